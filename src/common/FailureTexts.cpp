/*
 * Turns failure codes, and the paths, keys and numbers that come with them, into finished
 * sentences for the user. A function picks its text by a switch or has just one, has localText
 * translate the fixed literal, and only then fills in the values, so the text handed to localText
 * never varies with a path or a number. One value goes through formatText at "%s"; two go through
 * formatNumbered at "%1" and "%2". Some texts are built from others, as a reason phrase set into a
 * sentence. Nothing here keeps state or reports a failure itself: the caller gets a string, empty
 * where there is nothing to tell.
 */
#include "common/FailureTexts.h"

#include "common/Failure.h"
#include "common/LocalText.h"

namespace quorvel {

// The switch has no default, so a compiler that checks enum switches can point out a new
// FailureCode without a text. systemNumber is read just for the codes whose text has a "%s"; for
// the others it may stay 0.
std::string failureText(const SystemFailure& failure) {
    switch (failure.code) {
    case FailureCode::None:
        return {};
    case FailureCode::AccessDenied:
        return localText("FailureTexts", "Accès au fichier refusé");
    case FailureCode::BadFileName:
        return localText("FailureTexts", "Nom de fichier incorrect");
    case FailureCode::FileNotFound:
        return localText("FailureTexts", "Fichier introuvable");
    case FailureCode::TooManyOpenFiles:
        return localText("FailureTexts", "Trop de fichiers ouverts");
    // With systemNumber 5 this gives "Erreur E/S 5". A translation has to keep the "%s":
    // formatText returns a pattern without it unchanged, and the number would be lost without
    // notice.
    case FailureCode::InputOutput:
        return formatText(localText("FailureTexts", "Erreur E/S %s"), std::to_string(failure.systemNumber));
    case FailureCode::WrongRecentValueType:
        return localText("FailureTexts", "Type de données incorrect pour 'Recent'");
    case FailureCode::NoScreenSaverProgram:
        return localText("FailureTexts", "No screen saver can be started: xdg-screensaver is not installed.");
    case FailureCode::NoScreenSaverRegistered:
        return localText("FailureTexts", "No valid Screen Saver registered in \"system.ini\".");
    case FailureCode::ScreenSaverNotStarted:
        return localText("FailureTexts", "The screen saver could not be started.");
    case FailureCode::StartAtLoginNotOn:
        return formatText(localText("FailureTexts",
                                    "Start at login cannot be switched on: the entry that starts Quorvel "
                                    "cannot be written (error %s)."),
                          std::to_string(failure.systemNumber));
    // Returned without formatText: the "%" in the list of characters is meant literally. It is
    // followed by a comma, so it would not be taken for a "%s" either.
    case FailureCode::StartAtLoginBadPath:
        return localText(
            "FailureTexts",
            "Start at login cannot be switched on: the path of Quorvel's program holds a character that "
            "the desktop's autostart entry cannot pass on (%, \", `, $, \\, a control character or a byte "
            "that is no UTF-8). Move the program to a folder whose path has none of them.");
    case FailureCode::StartAtLoginNotOff:
        return formatText(localText("FailureTexts",
                                    "Start at login cannot be switched off: the entry that starts Quorvel "
                                    "cannot be removed (error %s)."),
                          std::to_string(failure.systemNumber));
    }
    // Reached just by a value outside the enumerators; it reads as no failure text, like None.
    return {};
}

// Also serves as the first half of cannotWriteEncodingText, so it must still read well with a
// colon and a reason after it. It ends in the path, without a full stop of its own.
std::string cannotWriteText(const std::string& path) {
    return formatText(localText("FailureTexts", "Ne peut écrire dans %s"), path);
}

// The quotes belong to the pattern, so an empty input still shows as a visible pair: "'' n'est pas
// une valeur entière correcte". An input of "12a" gives "'12a' n'est pas une valeur entière
// correcte".
std::string notAnIntegerText(const std::string& text) {
    return formatText(localText("FailureTexts", "'%s' n'est pas une valeur entière correcte"), text);
}

// The 256 MiB is written out in the text and not taken from fs::kMaxFileSize (256 << 20 bytes);
// whoever changes the bound must change this text too.
std::string tooLargeText(const std::string& path) {
    return formatText(localText("FailureTexts",
                                "The settings file %s is larger than 256 MiB; it is not read and not saved"),
                      path);
}

// Two cases return at once; the others set a short reason and fall out of the switch to the shared
// sentence, where it stands in brackets. A new reason should therefore be a phrase without capital
// or full stop.
std::string unreadableText(const std::string& path, fs::Unreadable why) {
    std::string reason;
    switch (why) {
    case fs::Unreadable::None:
        return {};
    // Has a whole sentence of its own, which already names the cause, so it skips the shared one
    // below.
    case fs::Unreadable::TooLarge:
        return tooLargeText(path);
    case fs::Unreadable::Folder:
        reason = localText("FailureTexts", "it is a folder");
        break;
    case fs::Unreadable::NotAFile:
        reason = localText("FailureTexts", "it is no regular file but a FIFO, a device or a socket");
        break;
    case fs::Unreadable::NoPermission:
        reason = localText("FailureTexts", "permission denied");
        break;
    case fs::Unreadable::LinkLoop:
        reason = localText("FailureTexts", "its symbolic links lead round in a loop");
        break;
    case fs::Unreadable::DanglingLink:
        reason = localText("FailureTexts", "it is a symbolic link into a folder that does not exist");
        break;
    case fs::Unreadable::Other:
        reason = localText("FailureTexts", "the system refuses to open it");
        break;
    }
    return formatNumbered(
        localText("FailureTexts",
                  "The settings file %1 cannot be read (%2); the lists start empty and cannot be saved"),
        {path, reason});
}

std::string unsafePlaceText(const std::string& path, const std::string& unsafe) {
    return formatNumbered(localText("FailureTexts",
                                    "The settings file %1 is neither read nor saved: %2 could be changed by "
                                    "another user (it must be yours or root's, and writable by no one else)"),
                          {path, unsafe});
}

// The problem decides which other fields count: folder for FolderOpenToOthers, systemNumber for
// System, lockPath for each of them. The reason comes before the full stop of the final sentence,
// so it carries none itself.
std::string cannotLockText(const LockFailure& failure) {
    std::string why;
    switch (failure.problem) {
    case LockProblem::FolderOpenToOthers:
        why = formatText(localText("FailureTexts", "%s could be changed by another user"), failure.folder);
        break;
    case LockProblem::NotAFile:
        why = localText("FailureTexts", "something that is no plain file has its name");
        break;
    case LockProblem::NotYours:
        why = localText("FailureTexts", "a file of another user has its name");
        break;
    case LockProblem::ReadOnly:
        why = localText("FailureTexts", "the file system is read-only");
        break;
    case LockProblem::DiskFull:
        why = localText("FailureTexts", "the disk is full");
        break;
    case LockProblem::AccessDenied:
        why = localText("FailureTexts", "access is denied");
        break;
    case LockProblem::System:
        why = formatText(localText("FailureTexts", "error %s"), std::to_string(failure.systemNumber));
        break;
    }
    return formatNumbered(localText("FailureTexts", "Quorvel cannot make its lock file %1: %2."),
                          {failure.lockPath, why});
}

// The use is settled first, because the two keys differ in the setting and the command that their
// texts name. Within each half, Unknown breaks out to the text after the switch, which quotes keys
// as given since it may be no key at all.
std::string hotkeyProblemText(const std::string& keys, HotkeyProblem why, HotkeyUse use) {
    if (use == HotkeyUse::QuickFind) {
        switch (why) {
        case HotkeyProblem::HeldByOther:
            return formatText(
                localText("FailureTexts",
                          "Another program holds the key %s, so it does not open Quorvel's quick "
                          "find. Choose another one for FindHotkey= in the [Options] section of the "
                          "settings file."),
                keys);
        case HotkeyProblem::NotHere:
            return formatText(
                localText("FailureTexts",
                          "This desktop lets no program take the key %s for itself. Bind the command "
                          "\"quorvel --find\" to it in the desktop's keyboard settings."),
                keys);
        case HotkeyProblem::Unknown:
            break;
        }
        return formatText(
            localText("FailureTexts",
                      "\"%s\" (FindHotkey= in the [Options] section of the settings file) is no "
                      "key combination that Quorvel can take, such as Ctrl+Alt+F."),
            keys);
    }
    // Reached for the menu key alone: the quick-find branch above returns on each path. NotHere
    // with "Ctrl+Alt+Space" names that key and "quorvel --menu", where the other branch would name
    // "quorvel --find".
    switch (why) {
    case HotkeyProblem::HeldByOther:
        return formatText(localText("FailureTexts",
                                    "Another program holds the key %s, so it does not open Quorvel's menu. "
                                    "Choose another one for Hotkey= in the [Options] section of the settings "
                                    "file."),
                          keys);
    case HotkeyProblem::NotHere:
        return formatText(
            localText("FailureTexts",
                      "This desktop lets no program take the key %s for itself. Bind the command "
                      "\"quorvel --menu\" to it in the desktop's keyboard settings."),
            keys);
    case HotkeyProblem::Unknown:
        break;
    }
    return formatText(localText("FailureTexts",
                                "\"%s\" (Hotkey= in the [Options] section of the settings file) is no key "
                                "combination that Quorvel can take, such as Ctrl+Alt+Space."),
                      keys);
}

namespace {

// Gives a noun phrase that fits after "holds" in both callers below. None is no fault, yet it ends
// in the general phrase at the bottom instead of an empty string, so the callers' sentences never
// have a gap.
std::string encodingFaultText(EncodingFault fault) {
    switch (fault) {
    case EncodingFault::None:
        break;
    case EncodingFault::OddLength:
        return localText("FailureTexts", "UTF-16 text with an odd number of bytes");
    case EncodingFault::UnpairedSurrogate:
        return localText("FailureTexts", "UTF-16 text with an unpaired surrogate");
    case EncodingFault::Utf32:
        return localText("FailureTexts", "UTF-32 text");
    case EncodingFault::NulWithoutMark:
        return localText("FailureTexts", "NUL bytes at its start without a byte-order mark");
    }
    return localText("FailureTexts", "text in an unknown encoding");
}

}  // namespace

std::string unreadableEncodingText(const std::string& path, EncodingFault fault) {
    return formatNumbered(
        localText("FailureTexts",
                  "The settings file %1 holds %2, which cannot be read; it is not read and not saved"),
        {path, encodingFaultText(fault)});
}

// The finished cannotWriteText becomes "%1". For /a/q.ini and Utf32, untranslated, the result is
// "Ne peut écrire dans /a/q.ini: the file holds UTF-32 text, which cannot be read".
std::string cannotWriteEncodingText(const std::string& path, EncodingFault fault) {
    return formatNumbered(localText("FailureTexts", "%1: the file holds %2, which cannot be read"),
                          {cannotWriteText(path), encodingFaultText(fault)});
}

std::string invalidInputText() {
    return localText("FailureTexts",
                     "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications");
}

std::string unexpectedFailureText() { return localText("FailureTexts", "An unexpected failure occurred"); }

// The "--menu" command is also named in hotkeyProblemText; if it is ever renamed, both texts must
// follow.
std::string noTrayNoticeText() {
    return localText("FailureTexts",
                     "No system tray is there to show Quorvel's icon. Its menu comes up with the command "
                     "\"quorvel --menu\" (bind it to a key in the desktop's keyboard settings); "
                     "\"quorvel --manage\" opens the manage dialog. A tray (on GNOME, the AppIndicator "
                     "extension) shows the icon as soon as it starts.");
}

}  // namespace quorvel
