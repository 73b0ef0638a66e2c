#pragma once
// The POSIX/freedesktop platform: programs started as argument vectors, never
// through a shell; the opener and viewers are xdg-open, found on PATH.

#include "platform/Platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class PosixPlatform : public Platform {
public:
    std::string settingsFilePath() override;
    std::string settingsFolderToMake() override;
    char pathSeparator() override { return '/'; }
    void openEntry(const std::string& path) override;
    RecentFolder recentFolder() override;
    FolderListing listFolder(const std::string& path) override;
    bool deleteFile(const std::string& fullPath) override;
    void clearSharedRecentList() override;
    ScreenSaverStart startScreenSaver() override;
    void openReadme() override;
    LocalPath localPath(const std::string& path) override;
    bool startsAtLogin() override;
    SystemFailure setStartAtLogin(bool on) override;

    // Full path of the running executable.
    std::string executablePath();
    // Its folder, ending in "/" ("./" when the path has none).
    std::string executableDir();
};

// Starts a program without waiting for it and without leaving a zombie, in the working
// folder given (the root when it cannot be entered; Quorvel's own when none is given).
// argv[0] is looked up on PATH. Returns false when it could not be started.
bool startDetached(const std::vector<std::string>& argv, const std::string& workingFolder = {});

// The full path of a program found on PATH; empty when there is none.
std::string findOnPath(const std::string& program);

// Where "quorvel.ini" is for an executable in this folder (ending in "/"): beside it
// only when a quorvel.ini is already there that is the running user's own, in a
// folder that no other user can write (a build tree, a portable copy); otherwise
// $XDG_CONFIG_HOME/quorvel/quorvel.ini (~/.config/quorvel; a relative value is
// ignored), whose folder the first save makes. An installed copy never writes beside
// itself. Nothing is created here.
struct SettingsPlace {
    std::string path;
    std::string folderToMake;  // the configuration folder; empty beside the executable
};
SettingsPlace settingsPlaceFor(const std::string& executableDir);

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative.
std::string dataHome();
// $XDG_CONFIG_HOME when it is an absolute path, or ~/.config.
std::string configHome();

// One argument of a desktop entry's Exec value, quoted and escaped by the desktop-entry
// quoting rules, so that any path comes back unchanged.
std::string desktopExecArgument(const std::string& argument);
// The desktop entry that starts this executable at login: the installed one, its Exec
// the executable's full path.
std::string autostartEntry(const std::string& executable);
// $XDG_CONFIG_HOME/autostart/org.example.Quorvel.desktop.
std::string autostartEntryPath();
// Whether an autostart entry can start this program: an absolute path in UTF-8 without
// a control character, '%', '"', '`', '$' or '\\'. The desktop-entry rules can quote
// those, but readers differ: GLib looks for the program before it reads "%%", others
// keep the backslashes of a quoted argument. Every reader reads the others alike.
bool fitsAutostartEntry(const std::string& executable);
// Whether an autostart entry's text switches it off by the keys the desktops' start-up
// settings write: Hidden=true, or X-GNOME-Autostart-enabled=false, in [Desktop Entry].
bool autostartEntrySwitchedOff(std::string_view entry);
// Writes the autostart entry for this program, or says why it cannot.
SystemFailure writeAutostartEntry(const std::string& executable);

}  // namespace quorvel
