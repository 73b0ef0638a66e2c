#pragma once
// The launch section's lines read straight from a file's single-byte text: lines as a
// save writes them are told by their start alone, any other through the line reader.

#include "common/FileSystem.h"
#include "common/IniLines.h"
#include "common/Text.h"
#include "launch/LaunchList.h"
#include "launch/NextKey.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel::launch_lines {

// "<word><i>=" for the index after the last one met, which in the order a save writes is
// the next line's key: most lines are told by comparing their start with it, in two
// loads when the index has up to seven digits.
class ExpectedKey {
public:
    explicit ExpectedKey(const char (&word)[5]) {
        std::memcpy(text_, word, 4);
        std::memcpy(&word_, word, 4);
        set(0);
    }
    // The key's length when the line starts with it and "=", else 0.
    std::size_t at(std::string_view line) const {
        if (line.size() < length_) return 0;
        std::uint32_t word;
        std::memcpy(&word, line.data(), 4);
        if ((word | 0x20202020u) != word_) return 0;  // the word's letters in either case
        if (line.size() >= 12 && length_ <= 12) {
            std::uint64_t tail;
            std::memcpy(&tail, line.data() + 4, 8);
            return ((tail ^ tail_) & mask_) == 0 ? length_ - 1 : 0;
        }
        for (std::size_t k = 4; k < length_; ++k)
            if (line[k] != text_[k]) return 0;
        return length_ - 1;
    }
    std::int64_t index() const { return next_; }
    // The index i was met: i + 1 is expected next.
    [[gnu::always_inline]] void follow(std::int64_t i) {
        if (i != next_) {
            set(i + 1);
            return;
        }
        // The digits counted on in place, in the text and in the loaded tail alike: loading
        // the tail again right after a byte of it was written stalled every line.
        ++next_;
        std::size_t d = length_ - 1;
        while (d > 4 && text_[d - 1] == '9') {
            text_[--d] = '0';
            tail_ -= std::uint64_t{9} << tailShift(d);
        }
        if (d > 4) {
            ++text_[d - 1];
            tail_ += std::uint64_t{1} << tailShift(d - 1);
            return;
        }
        std::memmove(text_ + 5, text_ + 4, length_ - 4);
        text_[4] = '1';
        ++length_;
        loadTail();
    }

private:
    void set(std::int64_t next) {
        next_ = next;
        std::memset(text_ + 4, 0, sizeof text_ - 4);
        char* end = std::to_chars(text_ + 4, text_ + sizeof text_ - 1, next_).ptr;
        *end = '=';
        length_ = static_cast<std::size_t>(end + 1 - text_);
        loadTail();
    }
    // Where the byte of text_ at position k (4 to 11) lies in the loaded tail.
    static unsigned tailShift(std::size_t k) {
        const auto byte = static_cast<unsigned>(k - 4);
        return 8 * (std::endian::native == std::endian::little ? byte : 7 - byte);
    }
    // The tail and the mask of its bytes, loaded as at() loads the line's.
    void loadTail() {
        std::memcpy(&tail_, text_ + 4, 8);
        unsigned char mask[8] = {};
        std::memset(mask, 0xFF, std::min<std::size_t>(8, length_ - 4));
        std::memcpy(&mask_, mask, 8);
    }

    std::uint32_t word_ = 0;
    std::uint64_t tail_ = 0;
    std::uint64_t mask_ = 0;
    std::size_t length_ = 0;
    std::int64_t next_ = 0;
    char text_[32] = {};
};

// The launch keys of the launch section's lines, as ini_lines::walkKeys gives them, handed
// to the handler as h.alias(i, value), h.path(i, value) and h.count(value) (each "nombre"
// key), each returning false to end the walk. A line whose first character starts no
// launch key is passed by, and "menu<i>=" and "path<i>=" for the index expected next are
// told without the line reader.
template <class Handler>
class SectionLines {
public:
    explicit SectionLines(Handler& handler) : h_(handler) {}

    // False once the walk is to end.
    [[gnu::always_inline]] bool line(std::string_view text) {
        if (inside_ && text.size() > 4) {
            const char lower = static_cast<char>(text[0] | 0x20);
            if (lower == 'm')
                if (const std::size_t eq = savedKey(text, aliasKey_))
                    return h_.alias(aliasKey_.index() - 1, text.substr(eq + 1));
            if (lower == 'p')
                if (const std::size_t eq = savedKey(text, pathKey_))
                    return h_.path(pathKey_.index() - 1, text.substr(eq + 1));
        }
        return otherLine(text);
    }
    // For a walk from the start again.
    void restart() {
        inside_ = false;
        aliasKey_ = ExpectedKey("menu");
        pathKey_ = ExpectedKey("path");
        nextAlias_ = NextKey("menu");
        nextPath_ = NextKey("path");
    }

private:
    // The key's end when the line is of the key expected next as a save writes it, else 0;
    // then the key after it is expected.
    [[gnu::always_inline]] static std::size_t savedKey(std::string_view text, ExpectedKey& expected) {
        const std::size_t eq = expected.at(text);
        if (eq == 0) return 0;
        const std::string_view value = text.substr(eq + 1);
        if (!value.empty() && !plainValue(value)) return 0;
        expected.follow(expected.index());
        return eq;
    }

    [[gnu::noinline]] bool otherLine(std::string_view text) {
        if (!inside_) {
            // Before the section only a header counts: "[" is its first character past the blanks.
            if (text.empty() || (!ini_lines::isBlank(text[0]) && text[0] != '[')) return true;
            return anyLine(text);
        }
        if (text.empty()) return true;
        const char first = text[0];
        const char lower = static_cast<char>(first | 0x20);
        if (lower == 'm' || lower == 'p') {
            // Another index than the one expected, or a key that a save does not write.
            const bool alias = lower == 'm';
            const std::string_view word = alias ? std::string_view("menu") : std::string_view("path");
            if (const std::size_t eq = plainKeyEnd(text, word); eq != 0) {
                const std::string_view value = text.substr(eq + 1);
                if (value.empty() || plainValue(value)) {
                    if (const auto i = indexOfKey(text.substr(0, eq), word)) {
                        (alias ? aliasKey_ : pathKey_).follow(*i);
                        return alias ? h_.alias(*i, value) : h_.path(*i, value);
                    }
                    return true;
                }
            }
            return anyLine(text);
        }
        // Blanks before a key or a header, or the count: the line reader's.
        if (lower == 'n' || first == '[' || ini_lines::isBlank(first)) return anyLine(text);
        return true;  // a key of another name, a comment, no key at all
    }

    // The end of "<word><digits>" when "=" follows at once, else 0.
    static std::size_t plainKeyEnd(std::string_view line, std::string_view word) {
        if (line.size() <= word.size()) return 0;
        for (std::size_t k = 1; k < word.size(); ++k)
            if ((line[k] | 0x20) != word[k]) return 0;
        std::size_t k = word.size();
        while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
        return k > word.size() && k < line.size() && line[k] == '=' ? k : 0;
    }
    // A value that the line reader would give as it stands: no blank at either end, no quote.
    static bool plainValue(std::string_view value) {
        const char first = value.front();
        return !ini_lines::isBlank(first) && first != '"' && first != '\'' &&
               !ini_lines::isBlank(value.back());
    }

    // Any line, as ini_lines::walkKeys reads it.
    bool anyLine(std::string_view line) {
        IniDocument::KeyValue kv;
        if (ini_lines::plainKeyLine(line, kv)) return !inside_ || onKey(kv.key, kv.value);
        if (auto name = ini_lines::headerName(line)) {
            if (inside_) return false;  // later sections of a name are not read
            inside_ = equalsIgnoreCase(*name, kLaunchSection);
            return true;
        }
        if (!inside_) return true;
        if (auto key = ini_lines::keyLine(line)) return onKey(key->key, key->value);
        return true;
    }
    bool onKey(std::string_view key, std::string_view value) {
        if (const std::int64_t i = nextAlias_.indexOf(key); i != NextKey::kNone) return h_.alias(i, value);
        if (const std::int64_t j = nextPath_.indexOf(key); j != NextKey::kNone) return h_.path(j, value);
        if (equalsIgnoreCase(key, "nombre")) return h_.count(value);
        return true;
    }

    Handler& h_;
    bool inside_ = false;
    NextKey nextAlias_{"menu"}, nextPath_{"path"};
    ExpectedKey aliasKey_{"menu"}, pathKey_{"path"};
};

// The lines of text from start as ini_lines::splitLines cuts them. While every CR is
// part of a CRLF (a save writes CRLF, most editors on Linux LF) each line ends at an LF,
// found 16 bytes at a time where the processor compares that many at once: a search per
// line cost more than the line's reading. From a lone CR on, splitLines cuts the rest.
template <class Line>
std::size_t scanLines(std::string_view text, std::size_t start, Line&& line, bool last) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t pos = start;  // where the next line starts
    auto rest = [&] {
        return ini_lines::splitLines(
            text, pos,
            [&](std::size_t offset, std::size_t length, IniDocument::LineEnd, bool) {
                return line(text.substr(offset, length));
            },
            last);
    };
    // The line ended by the LF at end, without the CR of a CRLF.
    auto ended = [&](std::size_t end) {
        const std::size_t stop = end > pos && data[end - 1] == '\r' ? end - 1 : end;
        const bool more = line(text.substr(pos, stop - pos));
        pos = end + 1;
        return more;
    };
    std::size_t at = start;  // where the search goes on
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; at + 16 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        if (const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) {
            // Each CR's next byte an LF, the last one's in the next 16.
            const unsigned next = lfs | (at + 16 < size && data[at + 16] == '\n' ? 0x10000u : 0u);
            if ((crs << 1) & ~next) return rest();
        }
        for (; lfs != 0; lfs &= lfs - 1)
            if (!ended(at + static_cast<std::size_t>(std::countr_zero(lfs)))) return std::string_view::npos;
    }
#endif
    for (; at < size; ++at) {
        if (data[at] == '\r' && (at + 1 == size || data[at + 1] != '\n')) return rest();
        if (data[at] == '\n' && !ended(at)) return std::string_view::npos;
    }
    if (pos == size || !last) return pos;
    return line(text.substr(pos)) ? size : std::string_view::npos;
}

// The scan's lines of a file's single-byte text as walkKeysInBlocks cuts them, block by
// block; nothing when the file is in no single-byte text.
template <class Line>
fs::ReadStatus walkLinesInFile(const std::string& path, std::string& block, Line&& line) {
    bool started = false;
    bool otherEncoding = false;
    const fs::ReadStatus status = fs::readInBlocks(path, block, [&](std::string_view text, bool last) {
        std::size_t start = 0;
        if (!started) {
            if (text.size() < 4 && !last)
                return std::size_t{0};  // the encoding is told by the first four bytes
            started = true;
            if (!encodingOf(text).singleByte()) {
                otherEncoding = true;
                return fs::kStopReading;
            }
            start = ini_lines::bomLength(text);
        }
        const std::size_t rest = scanLines(text, start, line, last);
        return rest == std::string_view::npos ? fs::kStopReading : rest;
    });
    return status == fs::ReadStatus::Ok && otherEncoding ? fs::ReadStatus::OtherEncoding : status;
}

}  // namespace quorvel::launch_lines
