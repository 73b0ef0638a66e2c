#include "launch/Launch.h"

#include "common/Failure.h"
#include "common/FileSystem.h"
#include "common/IniLines.h"
#include "common/Text.h"
#include "launch/LaunchList.h"
#include "launch/NextKey.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

namespace {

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
    // The walk and its visit inlined into one loop over the bytes.
    auto walk = [&](const auto& visit) {
        ini_lines::forEachKeyIn(fileBytes, kLaunchSection, visit);
        return true;
    };
    if (auto path = onePassPath(walk, caption, launchItemCount)) return *path;
    return tablePath(IniDocument::parse(fileBytes), caption, launchItemCount);
}

std::string launchPath(const SettingsFile& file, const std::string& caption, std::size_t launchItemCount) {
    // Kept from click to click: a long file is read without new pages each time, one
    // block at a time, each walked while it is in the cache (a block grown for a long
    // line is given back by the read).
    static std::string block;
    const std::string& path = file.path();
    auto walk = [&](const auto& visit) {
        return ini_lines::forEachKeyInFile(path, block, kLaunchSection, visit) == fs::ReadStatus::Ok;
    };
    if (auto found = onePassPath(walk, caption, launchItemCount)) return *found;
    // Out of order, or not read: the whole file, which also reports a file too large.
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
