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
    std::string exePath = "/opt/quorvel/quorvel";
    std::string settingsPath = "/opt/quorvel/quorvel.ini";
    char separator = '/';
    std::string windowsDir;
    RecentFolder recent;
    std::map<std::string, std::vector<DirEntry>> folders;  // folder path -> entries
    std::map<std::string, std::string> folderErrors;       // folder path -> listing error
    std::set<std::string> undeletable;                     // full paths whose deletion fails
    std::string screenSaverMessage;                        // empty: the start succeeds

    // Recorded.
    std::vector<std::string> openedEntries;
    std::vector<std::string> deleted;           // full paths, in deletion order
    int sharedRecentListClears = 0;
    int screenSaverStarts = 0;
    int readmeOpens = 0;

    std::string executablePath() override { return exePath; }
    std::string executableDir() override;
    std::string settingsFilePath() override { return settingsPath; }
    char pathSeparator() override { return separator; }
    std::string windowsDirectory() override { return windowsDir; }
    void openEntry(const std::string& path) override { openedEntries.push_back(path); }
    RecentFolder recentFolder() override { return recent; }
    bool listFolder(const std::string& path, std::vector<DirEntry>& entries, std::string& error) override;
    bool deleteFile(const std::string& fullPath) override;
    void clearSharedRecentList() override { ++sharedRecentListClears; }
    std::string startScreenSaver() override;
    void openReadme() override { ++readmeOpens; }
};

}  // namespace quorvel
