#include "common/FailureTexts.h"

#include "common/Failure.h"

namespace quorvel {

std::string failureText(const SystemFailure& failure) {
    switch (failure.code) {
    case FailureCode::None:
        return {};
    case FailureCode::AccessDenied:
        return "Accès au fichier refusé";
    case FailureCode::BadFileName:
        return "Nom de fichier incorrect";
    case FailureCode::FileNotFound:
        return "Fichier introuvable";
    case FailureCode::TooManyOpenFiles:
        return "Trop de fichiers ouverts";
    case FailureCode::InputOutput:
        return "Erreur E/S " + std::to_string(failure.systemNumber);
    case FailureCode::WrongRecentValueType:
        return "Type de données incorrect pour 'Recent'";
    case FailureCode::NoScreenSaverProgram:
        return "No screen saver can be started: xdg-screensaver is not installed.";
    case FailureCode::NoScreenSaverRegistered:
        return "No valid Screen Saver registered in \"system.ini\".";
    case FailureCode::ScreenSaverNotStarted:
        return "The screen saver could not be started.";
    case FailureCode::StartAtLoginNotOn:
        return "Start at login cannot be switched on: the entry that starts Quorvel cannot be written "
               "(error " +
               std::to_string(failure.systemNumber) + ").";
    case FailureCode::StartAtLoginBadPath:
        return "Start at login cannot be switched on: the path of Quorvel's program holds a character that "
               "the desktop's autostart entry cannot pass on (%, \", `, $, \\, a control character or a byte "
               "that is no UTF-8). Move the program to a folder whose path has none of them.";
    case FailureCode::StartAtLoginNotOff:
        return "Start at login cannot be switched off: the entry that starts Quorvel cannot be removed "
               "(error " +
               std::to_string(failure.systemNumber) + ").";
    }
    return {};
}

std::string cannotWriteText(const std::string& path) { return formatText("Ne peut écrire dans %s", path); }

std::string notAnIntegerText(const std::string& text) {
    return formatText("'%s' n'est pas une valeur entière correcte", text);
}

std::string tooLargeText(const std::string& path) {
    return formatText("The settings file %s is larger than 256 MiB; it is not read and not saved", path);
}

std::string unreadableText(const std::string& path, fs::Unreadable why) {
    const char* reason = "";
    switch (why) {
    case fs::Unreadable::None:
        return {};
    case fs::Unreadable::TooLarge:
        return tooLargeText(path);
    case fs::Unreadable::Folder:
        reason = "it is a folder";
        break;
    case fs::Unreadable::NotAFile:
        reason = "it is no regular file but a FIFO, a device or a socket";
        break;
    case fs::Unreadable::NoPermission:
        reason = "permission denied";
        break;
    case fs::Unreadable::LinkLoop:
        reason = "its symbolic links lead round in a loop";
        break;
    case fs::Unreadable::DanglingLink:
        reason = "it is a symbolic link into a folder that does not exist";
        break;
    case fs::Unreadable::Other:
        reason = "the system refuses to open it";
        break;
    }
    return formatText(std::string("The settings file %s cannot be read (") + reason +
                          "); the lists start empty and cannot be saved",
                      path);
}

std::string unsafePlaceText(const std::string& path, const std::string& unsafe) {
    return "The settings file " + path + " is neither read nor saved: " + unsafe +
           " could be changed by another user (it must be yours or root's, and writable by no one else)";
}

std::string cannotLockText(const LockFailure& failure) {
    std::string why;
    switch (failure.problem) {
    case LockProblem::FolderOpenToOthers:
        why = failure.folder + " could be changed by another user";
        break;
    case LockProblem::NotAFile:
        why = "something that is no plain file has its name";
        break;
    case LockProblem::NotYours:
        why = "a file of another user has its name";
        break;
    case LockProblem::ReadOnly:
        why = "the file system is read-only";
        break;
    case LockProblem::DiskFull:
        why = "the disk is full";
        break;
    case LockProblem::AccessDenied:
        why = "access is denied";
        break;
    case LockProblem::System:
        why = "error " + std::to_string(failure.systemNumber);
        break;
    }
    return "Quorvel cannot make its lock file " + failure.lockPath + ": " + why + ".";
}

std::string hotkeyProblemText(const std::string& keys, HotkeyProblem why) {
    switch (why) {
    case HotkeyProblem::HeldByOther:
        return "Another program holds the key " + keys +
               ", so it does not open Quorvel's menu. Choose another one for Hotkey= in the [Options] "
               "section of the settings file.";
    case HotkeyProblem::NotHere:
        return "This desktop lets no program take the key " + keys +
               " for itself. Bind the command \"quorvel --menu\" to it in the desktop's keyboard settings.";
    case HotkeyProblem::Unknown:
        break;
    }
    return "\"" + keys +
           "\" (Hotkey= in the [Options] section of the settings file) is no key combination "
           "that Quorvel can take, such as Ctrl+Alt+Space.";
}

namespace {

std::string encodingFaultText(EncodingFault fault) {
    switch (fault) {
    case EncodingFault::None:
        break;
    case EncodingFault::OddLength:
        return "UTF-16 text with an odd number of bytes";
    case EncodingFault::UnpairedSurrogate:
        return "UTF-16 text with an unpaired surrogate";
    case EncodingFault::Utf32:
        return "UTF-32 text";
    case EncodingFault::NulWithoutMark:
        return "NUL bytes at its start without a byte-order mark";
    }
    return "text in an unknown encoding";
}

}  // namespace

std::string unreadableEncodingText(const std::string& path, EncodingFault fault) {
    return formatText("The settings file %s holds ", path) + encodingFaultText(fault) +
           ", which cannot be read; it is not read and not saved";
}

std::string cannotWriteEncodingText(const std::string& path, EncodingFault fault) {
    return cannotWriteText(path) + ": the file holds " + encodingFaultText(fault) + ", which cannot be read";
}

std::string invalidInputText() {
    return "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications";
}

std::string unexpectedFailureText() { return "An unexpected failure occurred"; }

std::string noTrayNoticeText() {
    return "No system tray is there to show Quorvel's icon. Its menu comes up with the command "
           "\"quorvel --menu\" (bind it to a key in the desktop's keyboard settings); "
           "\"quorvel --manage\" opens the manage dialog. A tray (on GNOME, the AppIndicator "
           "extension) shows the icon as soon as it starts.";
}

}  // namespace quorvel
