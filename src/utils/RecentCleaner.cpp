/*
 * Deletes the plain files of the platform's recent-documents folder. The folder is looked up, then
 * listed, and the listing is filtered and sorted before the first deletion. A failed lookup or
 * listing throws, so nothing has been deleted by then, while a file that cannot be deleted does
 * not stop the rest.
 */
#include "utils/RecentCleaner.h"

#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "common/IniFile.h"
#include "common/Paths.h"

#include <algorithm>

namespace quorvel {

std::vector<std::string> plainFileNames(const std::vector<DirEntry>& entries) {
    // Pairs compare by the lower-case key, then by the real name: "b", "a", "A" come out as "A",
    // "a", "b".
    std::vector<std::pair<std::string, std::string>> keyed;  // lower-case name, name
    for (const DirEntry& e : entries)
        if (e.isPlainFile()) keyed.emplace_back(toLowerAscii(e.name), e.name);
    // Names equal but for case keep a fixed order, so that a run is repeatable.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& k : keyed) names.push_back(std::move(k.second));
    return names;
}

void clearFolderFiles(Platform& platform, const std::string& folder) {
    const FolderListing listing = platform.listFolder(folder);
    if (listing.failure) throw Failure(failureText(listing.failure));
    const std::vector<std::string> names = plainFileNames(listing.entries);
    const char separator = platform.pathSeparator();
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        (void)platform.deleteFile(pathInFolder(folder, *name, separator));  // a file that stays is no error
}

void clearRecentFolder(Platform& platform) {
    const RecentFolder recent = platform.recentFolder();
    if (recent.failure) throw Failure(failureText(recent.failure));
    // Checked after the failure, so a lookup that failed with an empty path still throws.
    if (recent.path.empty()) return;
    clearFolderFiles(platform, recent.path);
}

}  // namespace quorvel
