/*
 * Answers each question about the launch list with a separate read of the whole file.
 * profileString keeps nothing between calls, and both the list read and the lookup are loops over
 * it, so the number of reads grows with the indexes asked while the file grows too. A missing key
 * comes back as the caller's fallback, which the list read uses to skip gaps.
 */
#include "PerKeyBaseline.h"

#include "common/FileSystem.h"

namespace quorvel::bench {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string profileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback) {
    std::string bytes;
    if (fs::readWholeFile(path, bytes) != fs::ReadStatus::Ok) return std::string(fallback);
    std::string_view rest(bytes);
    bool inside = false;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = trim(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        // Only the first section of that name is searched, since the next header of any name ends
        // the scan.
        if (!line.empty() && line.front() == '[') {
            if (inside) break;  // the section ended without the key
            // In [TASKDIR] the closing bracket is at 8, so 7 characters are taken; without one,
            // the rest of the line is the name.
            const auto close = line.find(']');
            inside = equalsIgnoreCase(
                trim(line.substr(1, close == std::string_view::npos ? close : close - 1)), section);
            continue;
        }
        if (!inside) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || !equalsIgnoreCase(trim(line.substr(0, eq)), key)) continue;
        std::string_view value = trim(line.substr(eq + 1));
        return std::string(value.substr(0, 1023));
    }
    return std::string(fallback);
}

std::vector<LaunchEntry> perKeyReadLaunchList(const std::string& path) {
    const std::int32_t count = toInteger(profileString(path, kLaunchSection, "nombre", "250"));
    std::vector<LaunchEntry> reversed;
    if (count == kNoListCount) return reversed;
    // Entries are collected from the highest index down and turned round on return. A zero or
    // negative count gives an empty list.
    for (std::int32_t i = count - 1; i >= 0; --i) {
        const std::string n = std::to_string(i);
        std::string alias = profileString(path, kLaunchSection, "menu" + n, kAbsent);
        std::string entryPath = profileString(path, kLaunchSection, "path" + n, kAbsent);
        if (alias != kAbsent) reversed.push_back({std::move(alias), std::move(entryPath)});
    }
    return {reversed.rbegin(), reversed.rend()};
}

std::optional<std::string> perKeyLaunchLookup(const std::string& path, const std::string& caption,
                                              std::int64_t highest) {
    std::optional<std::string> found;
    // There is no early exit: among duplicate aliases the highest index wins, and a match without
    // a path yields kAbsent, not nullopt.
    for (std::int64_t i = 0; i <= highest; ++i) {
        const std::string n = std::to_string(i);
        if (profileString(path, kLaunchSection, "menu" + n, kAbsent) == caption)
            found = profileString(path, kLaunchSection, "path" + n, kAbsent);
    }
    return found;
}

}  // namespace quorvel::bench
