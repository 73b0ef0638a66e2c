#pragma once
// Launch keys told by their index, quickly for a section in the order a save writes.

#include "launch/LaunchList.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

// The index of a key "<word><i>", told first by comparing the key with the one that
// follows the last index found: a section in the order a save writes needs no number
// read per key. A plain index, -1 for another key: an optional returned through memory
// stalled every call.
class NextKey {
public:
    static constexpr std::int64_t kNone = -1;
    explicit NextKey(std::string_view word) : word_(word) { setNext(0); }

    std::int64_t indexOf(std::string_view key) {
        if (key.size() <= word_.size()) return kNone;
        // The word is in lower-case letters: a letter of the key matches it in either case.
        for (std::size_t k = 0; k < word_.size(); ++k)
            if ((key[k] | 0x20) != word_[k]) return kNone;
        if (key.size() != word_.size() + digitCount_) return other(key);
        // A few digits: compared here, a call to memcmp cost more than the comparison.
        for (std::size_t d = 0; d < digitCount_; ++d)
            if (key[word_.size() + d] != digits_[d]) return other(key);
        countOn();
        return next_ - 1;
    }

private:
    // Any other index: read, and the expected one set after it.
    [[gnu::noinline]] std::int64_t other(std::string_view key) {
        const auto i = indexOfKey(key, word_);
        if (!i) return kNone;
        setNext(*i + 1);
        return *i;
    }
    void setNext(std::int64_t next) {
        next_ = next;
        digitCount_ =
            static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, next).ptr - digits_);
    }
    // The digits counted on in place.
    void countOn() {
        ++next_;
        std::size_t d = digitCount_;
        while (d > 0 && digits_[d - 1] == '9') digits_[--d] = '0';
        if (d > 0) {
            ++digits_[d - 1];
            return;
        }
        std::memmove(digits_ + 1, digits_, digitCount_++);
        digits_[0] = '1';
    }

    std::string_view word_;
    char digits_[20] = {};
    std::size_t digitCount_ = 0;
    std::int64_t next_ = 0;
};

}  // namespace quorvel
