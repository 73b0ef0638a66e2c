#pragma once
// Launch keys told by their index, quickly for a section in the order a save writes.

#include "launch/LaunchList.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The index of a key "<word><i>", told first by comparing the key with the one that
// follows the last index found: a section in the order a save writes needs no number
// read per key.
class NextKey {
public:
    explicit NextKey(std::string_view word) : word_(word) {}
    std::optional<std::int64_t> indexOf(std::string_view key) {
        if (key.size() <= word_.size()) return std::nullopt;
        // The word is in lower-case letters: a letter of the key matches it in either case.
        for (std::size_t k = 0; k < word_.size(); ++k)
            if ((key[k] | 0x20) != word_[k]) return std::nullopt;
        if (key.size() == word_.size() + digits_.size() &&
            std::memcmp(key.data() + word_.size(), digits_.data(), digits_.size()) == 0)
            return found(next_);
        if (auto i = indexOfKey(key, word_)) return found(*i);
        return std::nullopt;
    }

private:
    std::int64_t found(std::int64_t index) {
        if (index != next_) {
            next_ = index + 1;
            digits_ = std::to_string(next_);
            return index;
        }
        ++next_;
        // The digits counted on in place.
        std::size_t d = digits_.size();
        while (d > 0 && digits_[d - 1] == '9') digits_[--d] = '0';
        if (d == 0)
            digits_.insert(digits_.begin(), '1');
        else
            ++digits_[d - 1];
        return index;
    }
    std::string_view word_;
    std::string digits_ = "0";
    std::int64_t next_ = 0;
};

}  // namespace quorvel
