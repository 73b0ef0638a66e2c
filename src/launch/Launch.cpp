#include "launch/Launch.h"

#include "common/Failure.h"
#include "common/FileSystem.h"
#include "common/IniLines.h"
#include "common/Text.h"
#include "launch/LaunchList.h"
#include "launch/LaunchLines.h"
#include "launch/NextKey.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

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
    [[gnu::always_inline]] bool line(std::string_view text) { return lines_.line(text) && !found_; }

    // The section's launch keys, from its lines.
    bool alias(std::int64_t i, std::string_view value) {
        onAlias(i, value);
        return true;
    }
    bool path(std::int64_t j, std::string_view value) {
        onPath(j, value);
        return true;
    }
    bool count(std::string_view value) {
        if (!countSeen_) onCount(value);
        return true;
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
        wanted_ = index;
        lines_.restart();
    }
    std::int64_t pathIndex() const { return best_.index; }
    std::string pathSought() { return found_ ? std::move(*found_) : std::string(kAbsent); }

private:
    struct Match {
        std::int64_t index = -1;
        std::optional<std::string> path;
        bool pathBefore = false;  // its first path key came before it: not kept
    };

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
    bool countSeen_ = false;
    std::int64_t bound_ = -1;
    launch_lines::SectionLines<PathScan> lines_{*this};
    IndexSet aliases_, paths_;
    Match best_;
    std::int64_t wanted_ = -1;          // the second walk's index
    std::optional<std::string> found_;  // and its path
    std::vector<Match> above_;
};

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
        launch_lines::scanLines(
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
        return launch_lines::walkLinesInFile(
                   path, block, [&](std::string_view line) { return scan.line(line); }) == fs::ReadStatus::Ok;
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
