#include "launch/Launch.h"

#include "common/Failure.h"
#include "common/FileSystem.h"
#include "common/IniLines.h"
#include "common/Text.h"
#include "launch/LaunchList.h"
#include "launch/NextKey.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

// Indexes met so far, for the first-of-equal-keys rule in any order: a bit per index up
// to a bound, a set above it (an index has up to 11 digits).
class IndexSet {
public:
    // False when the index was there already.
    bool insert(std::int64_t i) {
        if (i >= kBits) return far_.insert(i).second;
        const auto word = static_cast<std::size_t>(i >> 6);
        if (word >= bits_.size()) bits_.resize(std::max(word + 1, 2 * bits_.size()), 0);
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        if (bits_[word] & bit) return false;
        bits_[word] |= bit;
        return true;
    }
    bool contains(std::int64_t i) const {
        if (i >= kBits) return far_.count(i) != 0;
        const auto word = static_cast<std::size_t>(i >> 6);
        return word < bits_.size() && (bits_[word] >> (i & 63) & 1) != 0;
    }

private:
    static constexpr std::int64_t kBits = std::int64_t{1} << 24;
    std::vector<std::uint64_t> bits_;
    std::unordered_set<std::int64_t> far_;
};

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

// The lookup in one pass over the section's lines in any order, which only looks at the
// lines that can matter: a line whose first character starts no launch key is passed
// by, and "menu<i>=" and "path<i>=" as a save writes them are told without the line
// reader; any other line goes through it. Only the caption's matches are kept, and the
// path of the best one. Its path standing before it is found by a second walk.
class PathScan {
public:
    PathScan(const std::string& caption, std::size_t launchItemCount)
        : caption_(caption), items_(static_cast<std::int64_t>(launchItemCount)) {}

    // False once the section has ended.
    [[gnu::always_inline]] bool line(std::string_view text) {
        if (inside_ && text.size() > 4) {
            const char lower = static_cast<char>(text[0] | 0x20);
            if (lower == 'm' && savedKey(text, aliasKey_, true)) return true;
            if (lower == 'p' && savedKey(text, pathKey_, false)) return !found_;
        }
        return otherLine(text) && !found_;
    }

    // The answer once every line is walked; nothing when the path stood before its alias
    // (then pathIndex() says whose).
    std::optional<std::string> answer() {
        bound(countSeen_ ? bound_ : std::max<std::int64_t>(items_, kNoListCount));
        if (caption_ == kAbsent) {
            // The alias default matches every index without an alias key.
            std::int64_t absent = bound_;
            while (absent >= 0 && aliases_.contains(absent)) --absent;
            if (absent > best_.index) best_ = {absent, {}, paths_.contains(absent)};
        }
        if (best_.index < 0) return std::string();
        if (best_.path) return std::move(best_.path);
        if (best_.pathBefore) return std::nullopt;
        return std::string(kAbsent);
    }
    // Then a second walk for the first path key of that index alone, which the scan's
    // lines then find; its path once walked.
    void seekPathOf(std::int64_t index) {
        inside_ = false;
        wanted_ = index;
        aliasKey_ = ExpectedKey("menu");
        pathKey_ = ExpectedKey("path");
        nextAlias_ = NextKey("menu");
        nextPath_ = NextKey("path");
    }
    std::int64_t pathIndex() const { return best_.index; }
    std::string pathSought() { return found_ ? std::move(*found_) : std::string(kAbsent); }

private:
    struct Match {
        std::int64_t index = -1;
        std::optional<std::string> path;
        bool pathBefore = false;  // its first path key came before it: not kept
    };

    // A line of the key expected next, as a save writes it.
    [[gnu::always_inline]] bool savedKey(std::string_view text, ExpectedKey& expected, bool alias) {
        const std::size_t eq = expected.at(text);
        if (eq == 0) return false;
        const std::string_view value = text.substr(eq + 1);
        if (!value.empty() && !plainValue(value)) return false;
        const std::int64_t i = expected.index();
        expected.follow(i);
        alias ? onAlias(i, value) : onPath(i, value);
        return true;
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
                        alias ? onAlias(*i, value) : onPath(*i, value);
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
        if (ini_lines::plainKeyLine(line, kv)) {
            if (inside_) onKey(kv.key, kv.value);
            return true;
        }
        if (auto name = ini_lines::headerName(line)) {
            if (inside_) return false;  // later sections of a name are not read
            inside_ = equalsIgnoreCase(*name, kLaunchSection);
            return true;
        }
        if (!inside_) return true;
        if (auto key = ini_lines::keyLine(line)) onKey(key->key, key->value);
        return true;
    }
    void onKey(std::string_view key, std::string_view value) {
        if (const std::int64_t i = nextAlias_.indexOf(key); i != NextKey::kNone)
            onAlias(i, value);
        else if (const std::int64_t j = nextPath_.indexOf(key); j != NextKey::kNone)
            onPath(j, value);
        else if (!countSeen_ && equalsIgnoreCase(key, "nombre"))
            onCount(value);
    }
    [[gnu::always_inline]] void onAlias(std::int64_t i, std::string_view value) {
        if (wanted_ >= 0) return;
        if (!aliases_.insert(i)) return;  // of equal keys the first counts
        // Most aliases differ from the caption in length or in their last character.
        if (value.size() != caption_.size() || (!value.empty() && value.back() != caption_.back()) ||
            value != caption_)
            return;
        Match match{i, {}, paths_.contains(i)};
        if (i <= items_ || (countSeen_ && i <= bound_)) {
            if (i > best_.index) best_ = std::move(match);
        } else if (!countSeen_) {
            above_.push_back(std::move(match));  // in range if the count, still to come, says so
        }
    }
    [[gnu::always_inline]] void onPath(std::int64_t j, std::string_view value) {
        if (wanted_ >= 0) {
            if (j == wanted_) found_.emplace(value);  // the first of the section: the walk stops
            return;
        }
        if (!paths_.insert(j)) return;
        if (j == best_.index) {
            best_.path.emplace(value);
            return;
        }
        for (Match& m : above_)
            if (m.index == j) m.path.emplace(value);
    }
    void onCount(std::string_view value) {
        countSeen_ = true;
        std::int64_t highest = items_;
        try {
            highest = std::max<std::int64_t>(highest, toInteger(std::string(value)));
        } catch (const Failure&) {
            // an unreadable count leaves the scan to the launch items
        }
        bound(highest);
    }
    // The highest index known: the matches above the launch items are in range or out.
    void bound(std::int64_t highest) {
        bound_ = highest;
        for (Match& m : above_)
            if (m.index <= bound_ && m.index > best_.index) best_ = std::move(m);
        above_.clear();
    }

    const std::string& caption_;
    const std::int64_t items_;
    bool inside_ = false;
    bool countSeen_ = false;
    std::int64_t bound_ = -1;
    NextKey nextAlias_{"menu"}, nextPath_{"path"};
    ExpectedKey aliasKey_{"menu"}, pathKey_{"path"};
    IndexSet aliases_, paths_;
    Match best_;
    std::int64_t wanted_ = -1;          // the second walk's index
    std::optional<std::string> found_;  // and its path
    std::vector<Match> above_;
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

std::int64_t highestIndex(const std::optional<std::string>& countText, std::size_t launchItemCount) {
    std::int64_t highest = static_cast<std::int64_t>(launchItemCount);
    try {
        highest =
            std::max<std::int64_t>(highest, toInteger(countText.value_or(std::to_string(kNoListCount))));
    } catch (const Failure&) {
        // an unreadable count leaves the scan to the launch items
    }
    return highest;
}

// The lookup in one pass over the section's keys; nothing when the section is not in
// the order a save writes, or the caption is the alias default (which also matches
// indexes without an alias): the lookup's table answers those. What it keeps it copies:
// the views of a walk over the file's blocks end with each visit.
template <class Walk>
std::optional<std::string> onePassPath(const Walk& walk, const std::string& caption,
                                       std::size_t launchItemCount) {
    if (caption == kAbsent) return std::nullopt;
    std::optional<std::string> countText;
    std::int64_t lastAlias = -1;
    std::int64_t lastPath = -1;
    bool ordered = true;
    struct Match {
        std::int64_t index;
        std::optional<std::string> path;  // when its path came after it
    };
    std::vector<Match> matches;
    NextKey nextAlias("menu"), nextPath("path");
    if (!walk([&](const IniDocument::KeyValue& kv) {
            if (const std::int64_t i = nextAlias.indexOf(kv.key); i != NextKey::kNone) {
                ordered = i > lastAlias;
                lastAlias = i;
                if (ordered && kv.value == caption) matches.push_back({i, std::nullopt});
            } else if (const std::int64_t j = nextPath.indexOf(kv.key); j != NextKey::kNone) {
                ordered = j > lastPath;
                lastPath = j;
                if (ordered && !matches.empty() && matches.back().index == j)
                    matches.back().path.emplace(kv.value);
            } else if (!countText && equalsIgnoreCase(kv.key, "nombre")) {
                countText.emplace(kv.value);
            }
            return ordered;
        }))
        return std::nullopt;
    if (!ordered) return std::nullopt;
    const std::int64_t highest = highestIndex(countText, launchItemCount);
    while (!matches.empty() && matches.back().index > highest) matches.pop_back();
    if (matches.empty()) return std::string();
    const Match& best = matches.back();
    if (best.path) return *best.path;
    // Its path stood before it, or nowhere.
    std::optional<std::string> path;
    if (!walk([&](const IniDocument::KeyValue& kv) {
            if (indexOfKey(kv.key, "path") == best.index) path = std::string(kv.value);
            return !path;
        }))
        return std::nullopt;
    return path.value_or(std::string(kAbsent));
}

std::string tablePath(const IniDocument& doc, const std::string& caption, std::size_t launchItemCount) {
    std::int64_t highest = static_cast<std::int64_t>(launchItemCount);
    try {
        highest = std::max<std::int64_t>(highest, storedCount(doc));
    } catch (const Failure&) {
        // an unreadable count leaves the scan to the launch items
    }
    AliasLookup lookup(doc, highest, std::string(kAbsent), std::string(kAbsent));
    return std::string(lookup.find(caption).value_or(std::string_view()));
}

}  // namespace

std::string launchPath(const IniDocument& doc, const std::string& caption, std::size_t launchItemCount) {
    auto walk = [&](const auto& visit) {
        doc.forEachKey(kLaunchSection, visit);
        return true;
    };
    if (auto path = onePassPath(walk, caption, launchItemCount)) return *path;
    return tablePath(doc, caption, launchItemCount);
}

std::string launchPath(std::string_view fileBytes, const std::string& caption, std::size_t launchItemCount) {
    // UTF-16 is read by the document, which decodes it.
    if (!encodingOf(fileBytes).singleByte())
        return launchPath(IniDocument::parse(fileBytes), caption, launchItemCount);
    PathScan scan(caption, launchItemCount);
    auto walk = [&] {
        scanLines(
            fileBytes, ini_lines::bomLength(fileBytes),
            [&](std::string_view line) { return scan.line(line); }, true);
    };
    walk();
    if (auto path = scan.answer()) return *path;
    scan.seekPathOf(scan.pathIndex());
    walk();
    return scan.pathSought();
}

std::string launchPath(const SettingsFile& file, const std::string& caption, std::size_t launchItemCount) {
    // Kept from click to click: a long file is read without new pages each time, one
    // block at a time, each walked while it is in the cache (a block grown for a long
    // line is given back by the read).
    static std::string block;
    const std::string& path = file.path();
    PathScan scan(caption, launchItemCount);
    auto walk = [&] {
        return walkLinesInFile(path, block, [&](std::string_view line) { return scan.line(line); }) ==
               fs::ReadStatus::Ok;
    };
    if (walk()) {
        if (auto found = scan.answer()) return *found;
        scan.seekPathOf(scan.pathIndex());
        if (walk()) return scan.pathSought();
    }
    // Not read: the whole file, which also reports a file too large.
    // Held for this click only: a long file's bytes are not kept for the run.
    std::string bytes;
    switch (fs::readWholeFile(path, bytes)) {
    case fs::ReadStatus::Ok:
        // UTF-16, or an encoding that cannot be read: the file's reader decodes it or says why.
        if (!encodingOf(bytes).singleByte()) return launchPath(file.read(), caption, launchItemCount);
        break;
    case fs::ReadStatus::TooLarge:
    case fs::ReadStatus::Unsafe:
        return launchPath(file.read(), caption, launchItemCount);  // which reports it
    default:
        bytes.clear();  // read as empty
    }
    return launchPath(std::string_view(bytes), caption, launchItemCount);
}

void launchEntry(Platform& platform, const SettingsFile& file, const std::string& caption,
                 std::size_t launchItemCount) {
    platform.openEntry(launchPath(file, caption, launchItemCount));
}

}  // namespace quorvel
