#pragma once
// A platform for tests: records what would have been started or deleted, and serves
// folders, failures and paths that the test sets up.

#include "platform/Platform.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvel {

class FakePlatform : public Platform {
public:
    // Set up by the test.
    std::string settingsPath = "/opt/quorvel/quorvel.ini";
    char separator = '/';
    RecentFolder recent;
    std::map<std::string, std::vector<DirEntry>> folders;  // folder path -> entries
    std::map<std::string, SystemFailure> folderFailures;   // folder path -> why it cannot be listed
    std::set<std::string> undeletable;                     // full paths whose deletion fails
    SystemFailure screenSaverFailure;                      // none: the start succeeds
    bool screenSaverAsksSession = false;
    std::vector<std::string> screenSaverCommand;  // run by the caller when set
    std::map<std::string, LocalPath> localPaths;  // absent: LocalPath::Unknown
    bool startAtLogin = false;
    SystemFailure startAtLoginFailure;  // none: switching succeeds

    // Recorded.
    std::vector<std::string> openedEntries;
    std::vector<std::string> deleted;          // full paths, in deletion order
    std::vector<std::string> localPathsAsked;  // every path localPath was asked about
    int sharedRecentListClears = 0;
    int screenSaverStarts = 0;
    int readmeOpens = 0;

    std::string settingsFilePath() override { return settingsPath; }
    char pathSeparator() override { return separator; }
    void openEntry(const std::string& path) override { openedEntries.push_back(path); }
    RecentFolder recentFolder() override { return recent; }
    FolderListing listFolder(const std::string& path) override;
    bool deleteFile(const std::string& fullPath) override;
    void clearSharedRecentList() override { ++sharedRecentListClears; }
    ScreenSaverStart startScreenSaver() override;
    void openReadme() override { ++readmeOpens; }
    LocalPath localPath(const std::string& path) override;
    bool startsAtLogin() override { return startAtLogin; }
    SystemFailure setStartAtLogin(bool on) override;
};

}  // namespace quorvel
