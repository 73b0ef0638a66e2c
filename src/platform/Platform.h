#pragma once
// The operating-system services Quorvel relies on. One interface, a POSIX/freedesktop
// implementation (posix/), a Windows one (win/) and a fake for tests (fake/).
// Plain C++: the logic of every subsystem talks to the system only through this.
// What fails is reported as a code; common/FailureTexts gives the user's text.

#include "common/FailureTexts.h"

#include <string>
#include <vector>

namespace quorvel {

struct DirEntry {
    std::string name;  // without directory
    bool directory = false;
    bool hidden = false;
    bool system = false;
    bool volumeLabel = false;

    bool isPlainFile() const { return !directory && !hidden && !system && !volumeLabel; }
};

// Where the recent-documents folder is. An empty path means there is none.
// A failure is to be shown in the standard error box.
struct RecentFolder {
    std::string path;
    SystemFailure failure;
};

// A folder's entries, or why it could not be listed.
struct FolderListing {
    std::vector<DirEntry> entries;
    SystemFailure failure;
};

// What starting the screen saver leaves to the caller.
struct ScreenSaverStart {
    // Why nothing started, shown when nothing (more) can be tried; none: say nothing.
    SystemFailure failure;
    // Ask the desktop session's screen saver first (over its message bus).
    bool askSession = false;
    // Otherwise run this program and watch it: a start that fails or an exit status
    // other than 0 means that the screen saver could not be started.
    std::vector<std::string> command;
};

// What a launch entry's path is on this machine, as far as the platform looks.
enum class LocalPath {
    Unknown,  // not there, or the platform does not look: the textual rule decides
    Folder,
    File,  // any other file: a program, a document
};

class Platform {
public:
    virtual ~Platform() = default;

    // Full path of "quorvel.ini" by the platform's placement rule. Asking creates nothing.
    virtual std::string settingsFilePath() = 0;
    // The settings file's folder when it is the platform's own, to be made when it is
    // missing (SettingsFile's folderToMake); empty when the folder is never made.
    virtual std::string settingsFolderToMake() { return {}; }
    // The native separator between a folder and a name ('\\' or '/').
    virtual char pathSeparator() = 0;

    // The opener: show a folder or start an application, given a launch entry's path.
    // Not waited for; a failure to start is not reported.
    virtual void openEntry(const std::string& path) = 0;

    // The recent-documents folder, read afresh at each call.
    virtual RecentFolder recentFolder() = 0;
    // A folder's entries (not recursive). A missing folder on a platform where that
    // is no failure gives no entries.
    virtual FolderListing listFolder(const std::string& path) = 0;
    // Deletes one file (a link itself, never its target). True when it is gone.
    virtual bool deleteFile(const std::string& fullPath) = 0;
    // Empties the desktop's shared recent-files list, where the platform has one.
    virtual void clearSharedRecentList() = 0;

    // Starts the registered screen saver at once where the platform does so itself
    // (the result then holds at most the failure telling why nothing started), or
    // says how the caller is to start it.
    virtual ScreenSaverStart startScreenSaver() = 0;
    // Opens "readme.txt" of the executable's folder in the text viewer.
    virtual void openReadme() = 0;

    // What a launch entry's path is, looked up afresh.
    virtual LocalPath localPath(const std::string& path) = 0;

    // Whether the entry that starts Quorvel at login exists (the autostart file, the
    // registry value), looked up afresh.
    virtual bool startsAtLogin() = 0;
    // Switches the start at login on or off: no failure when done.
    virtual SystemFailure setStartAtLogin(bool on) = 0;
};

}  // namespace quorvel
