#pragma once
// What the system reports as failed, and the one place that turns a report into the
// text the user reads. The French texts are the framework's own (the class library the
// program was designed on; see README), used exactly.
// Each is a source text of localText (common/LocalText.h): the windows show it in the
// user's language, and everywhere else it reads as it stands here.

#include "common/FileSystem.h"

#include "common/Text.h"

#include <string>

namespace quorvel {

enum class FailureCode {
    None,
    AccessDenied,             // "Accès au fichier refusé"
    BadFileName,              // "Nom de fichier incorrect"
    FileNotFound,             // "Fichier introuvable"
    TooManyOpenFiles,         // "Trop de fichiers ouverts"
    InputOutput,              // "Erreur E/S <the system's number>"
    WrongRecentValueType,     // the registry's "Recent" value is no text
    NoScreenSaverProgram,     // the desktop has no screen-saver starter
    NoScreenSaverRegistered,  // "system.ini" names no usable screen saver
    ScreenSaverNotStarted,    // the session's screen saver and the command both failed
    StartAtLoginNotOn,        // the entry that starts Quorvel at login cannot be written
    StartAtLoginNotOff,       // that entry cannot be removed
    StartAtLoginBadPath,      // the program's path is one that the entry cannot hold
};

// A failure as the platform reports it: what failed, and the system's own number
// where the text shows it.
struct SystemFailure {
    FailureCode code = FailureCode::None;
    unsigned long systemNumber = 0;

    explicit operator bool() const { return code != FailureCode::None; }
};

// The user's text for a failure; empty for none.
std::string failureText(const SystemFailure& failure);

// "Ne peut écrire dans <path>": the settings file could not be replaced.
std::string cannotWriteText(const std::string& path);
// "'<text>' n'est pas une valeur entière correcte": a count that is no whole number.
std::string notAnIntegerText(const std::string& text);
// A settings file above the size bound, neither read nor replaced.
std::string tooLargeText(const std::string& path);
// A settings file that is there but cannot be read, and why; empty for Unreadable::None.
std::string unreadableText(const std::string& path, fs::Unreadable why);

// A settings file whose place another user could change (unsafe: the file or the folder
// that makes it so), neither read nor saved.
std::string unsafePlaceText(const std::string& path, const std::string& unsafe);

// Why the run's lock file could not be made.
enum class LockProblem {
    FolderOpenToOthers,  // folder (or one above) another user could change: a file could be planted
    NotAFile,            // a folder, a link, a FIFO or a device has its name
    NotYours,            // a file of another user's has its name
    ReadOnly,            // the file system is mounted read-only
    DiskFull,
    AccessDenied,
    System,  // the system's own number
};
struct LockFailure {
    LockProblem problem = LockProblem::System;
    std::string lockPath;
    std::string folder;  // for FolderOpenToOthers
    unsigned long systemNumber = 0;
};
// "Quorvel cannot make its lock file <path>: <why>": the run does not start unguarded.
std::string cannotLockText(const LockFailure& failure);

// Why the key of [Options] Hotkey= could not be taken for the tray menu.
enum class HotkeyProblem {
    HeldByOther,  // another program holds it
    NotHere,      // the session lets no program take keys (Wayland)
    Unknown,      // no key combination that can be taken
};
// What the key was to open: the tray menu (Hotkey=) or the quick find (FindHotkey=).
enum class HotkeyUse { Menu, QuickFind };
std::string hotkeyProblemText(const std::string& keys, HotkeyProblem why, HotkeyUse use = HotkeyUse::Menu);

// A settings file whose text's encoding cannot be read: read as empty, never replaced.
std::string unreadableEncodingText(const std::string& path, EncodingFault fault);
// "Ne peut écrire dans <path>" and why: the file's text encoding cannot be read.
std::string cannotWriteEncodingText(const std::string& path, EncodingFault fault);
// A time field left with a text that its mask refuses.
std::string invalidInputText();
// A failure that carries no text of its own.
std::string unexpectedFailureText();

// Said once when no tray host has come some seconds after the start: how to reach the run.
std::string noTrayNoticeText();

}  // namespace quorvel
