/*
 * Answers platform calls from containers and flags that a test fills in, and records deletions,
 * screen saver starts and path queries, with a successful deletion also shrinking what later
 * listings return.
 */
#include "platform/fake/FakePlatform.h"

#include <algorithm>

namespace quorvel {

FolderListing FakePlatform::listFolder(const std::string& path) {
    FolderListing listing;
    // A failure set for a path wins over entries set for it.
    if (auto e = folderFailures.find(path); e != folderFailures.end())
        listing.failure = e->second;
    else if (auto f = folders.find(path); f != folders.end())
        listing.entries = f->second;
    return listing;
}

bool FakePlatform::deleteFile(const std::string& fullPath) {
    if (undeletable.count(fullPath)) return false;
    deleted.push_back(fullPath);
    // The file is gone from its folder, so that a later listing no longer shows it.
    for (auto& [folder, entries] : folders) {
        if (fullPath.rfind(folder, 0) != 0) continue;
        // For "/r/a.txt" in folder "/r" the rest is "/a.txt", then "a.txt". A folder that is only
        // a name prefix, "/r" for "/rx/b", leaves "x/b", which equals no plain name.
        std::string rest = fullPath.substr(folder.size());
        if (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [&](const DirEntry& d) { return d.name == rest; }),
            entries.end());
    }
    return true;
}

ScreenSaverStart FakePlatform::startScreenSaver() {
    // A start that the caller must run as a command is not counted here.
    if (!screenSaverFailure && screenSaverCommand.empty()) ++screenSaverStarts;
    return {screenSaverFailure, screenSaverAsksSession, screenSaverCommand};
}

LocalPath FakePlatform::localPath(const std::string& path) {
    localPathsAsked.push_back(path);
    auto found = localPaths.find(path);
    return found == localPaths.end() ? LocalPath::Unknown : found->second;
}

SystemFailure FakePlatform::setStartAtLogin(bool on) {
    if (startAtLoginFailure) return startAtLoginFailure;
    startAtLogin = on;
    return {};
}

}  // namespace quorvel
