#pragma once
// The Windows platform: the ANSI functions of the system, programs started from a
// command line with the show state SW_SHOW and never waited for.

#include "platform/Platform.h"

#include <string>
#include <vector>

namespace quorvel {

class WinPlatform : public Platform {
public:
    std::string settingsFilePath() override;
    char pathSeparator() override { return '\\'; }
    void openEntry(const std::string& path) override;
    RecentFolder recentFolder() override;
    FolderListing listFolder(const std::string& path) override;
    bool deleteFile(const std::string& fullPath) override;
    void clearSharedRecentList() override {}
    ScreenSaverStart startScreenSaver() override;
    void openReadme() override;
    // Windows keeps the textual rule for a launch entry's picture.
    LocalPath localPath(const std::string&) override { return LocalPath::Unknown; }
    bool startsAtLogin() override;
    SystemFailure setStartAtLogin(bool on) override;

    // Full path of the running executable.
    std::string executablePath();
    // Its folder, ending in the separator (empty when the path has none).
    std::string executableDir();
    // The operating system's directory.
    std::string windowsDirectory();
};

// Starts a command line with the show state SW_SHOW without waiting, as WinExec does.
// When program is given it is the file started (the command line is passed unchanged),
// so that blanks in a known program's path cannot make Windows start another file.
// Returns false when nothing could be started.
bool startCommandLine(const std::string& commandLine, const std::string& program = {});

// The registry's "Recent" value of the user's shell folders, read without creating
// the key. Exposed for tests, which write the value themselves.
RecentFolder readRecentFolderValue();

// The key of the programs the user's session starts at login, and Quorvel's value in it.
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValue[] = "Quorvel";

// The failure reported for a folder that cannot be entered, by the system's error code.
SystemFailure folderFailure(unsigned long code);

}  // namespace quorvel
