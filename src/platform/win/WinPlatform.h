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
    std::string settingsFolderToMake() override;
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

// Where "quorvel.ini" is for an executable in this folder (ending in '\\'): beside it
// when the user may make files in that folder (a portable copy), otherwise in the
// user's roaming application data, appData\Quorvel\quorvel.ini, whose folder the first
// save makes. A save replaces the whole file, so the folder's right counts, not the
// file's. Asking leaves nothing behind.
struct SettingsPlace {
    std::string path;
    std::string folderToMake;  // appData\Quorvel; empty beside the executable
};
SettingsPlace settingsPlaceFor(const std::string& executableDir, const std::string& appData);

// True when the running user can make a file in this folder (ending in '\\'), tried
// with a file that the system deletes as it is closed.
bool userCanWriteIn(const std::string& folder);

// The user's roaming application data folder (%APPDATA%), without a final separator;
// empty when the system names none.
std::string roamingAppData();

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
