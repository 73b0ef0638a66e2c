/*
 * Pins the wording of the failure texts, the hook that translates them, and two small helpers for
 * paths. The tables go from a failure value to the full sentence, so a changed word, a lost number
 * or a misplaced path shows up as a difference. The second test installs a translator in place of
 * the source texts and removes it at its end. That order matters, since the translator stays set
 * after the test and would alter the texts of later ones.
 */
#include "common/FailureTexts.h"
#include "common/LocalText.h"
#include "common/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorvel;

namespace {

TEST(FailureTexts, EveryReportReadsAsTheUserSeesIt) {
    // The empty failure stands for success and has no text. The number given with InputOutput is
    // printed unsigned: 4294967295, the largest 32-bit value, must not come out as -1.
    const std::vector<std::pair<SystemFailure, std::string>> cases = {
        {{}, ""},
        {{FailureCode::AccessDenied}, "Accès au fichier refusé"},
        {{FailureCode::BadFileName}, "Nom de fichier incorrect"},
        {{FailureCode::FileNotFound}, "Fichier introuvable"},
        {{FailureCode::TooManyOpenFiles}, "Trop de fichiers ouverts"},
        {{FailureCode::InputOutput, 21}, "Erreur E/S 21"},
        {{FailureCode::InputOutput, 4294967295ul}, "Erreur E/S 4294967295"},
        {{FailureCode::WrongRecentValueType}, "Type de données incorrect pour 'Recent'"},
        {{FailureCode::NoScreenSaverProgram},
         "No screen saver can be started: xdg-screensaver is not installed."},
        {{FailureCode::NoScreenSaverRegistered}, "No valid Screen Saver registered in \"system.ini\"."},
        {{FailureCode::ScreenSaverNotStarted}, "The screen saver could not be started."},
        {{FailureCode::StartAtLoginBadPath},
         "Start at login cannot be switched on: the path of Quorvel's program holds a character that the "
         "desktop's autostart entry cannot pass on (%, \", `, $, \\, a control character or a byte that is "
         "no UTF-8). Move the program to a folder whose path has none of them."},
    };
    for (const auto& [failure, text] : cases) {
        EXPECT_EQ(failureText(failure), text) << text;
        // A failure tests as true exactly when it has a text to show, so callers may test it
        // before they report it.
        EXPECT_EQ(static_cast<bool>(failure), !text.empty()) << text;
    }
    EXPECT_EQ(cannotWriteText("C:\\Quorvel\\quorvel.ini"), "Ne peut écrire dans C:\\Quorvel\\quorvel.ini");
    EXPECT_EQ(notAnIntegerText("deux"), "'deux' n'est pas une valeur entière correcte");
    EXPECT_EQ(tooLargeText("/home/ann/quorvel.ini"),
              "The settings file /home/ann/quorvel.ini is larger than 256 MiB; it is not read and not saved");
    // Each reason is a phrase without a capital or full stop, because it is put between brackets
    // inside a longer sentence.
    const std::vector<std::pair<fs::Unreadable, std::string>> unreadable = {
        {fs::Unreadable::None, ""},
        {fs::Unreadable::Folder, "it is a folder"},
        {fs::Unreadable::NotAFile, "it is no regular file but a FIFO, a device or a socket"},
        {fs::Unreadable::NoPermission, "permission denied"},
        {fs::Unreadable::LinkLoop, "its symbolic links lead round in a loop"},
        {fs::Unreadable::DanglingLink, "it is a symbolic link into a folder that does not exist"},
        {fs::Unreadable::Other, "the system refuses to open it"},
    };
    // None yields an empty text, not a sentence with empty brackets.
    for (const auto& [why, reason] : unreadable)
        EXPECT_EQ(unreadableText("/home/ann/.config/quorvel/quorvel.ini", why),
                  reason.empty()
                      ? ""
                      : "The settings file /home/ann/.config/quorvel/quorvel.ini cannot be read (" + reason +
                            "); the lists start empty and cannot be saved")
            << reason;
    // Too large is no bracketed reason: unreadableText hands it to the sentence that tooLargeText
    // gives.
    EXPECT_EQ(unreadableText("/x/quorvel.ini", fs::Unreadable::TooLarge), tooLargeText("/x/quorvel.ini"));

    // Two paths go in: the settings file, and the folder above it that others could change. The
    // sentence names both, so the user knows which one to mend.
    EXPECT_EQ(unsafePlaceText("/home/ann/.config/quorvel/quorvel.ini", "/home/ann/.config"),
              "The settings file /home/ann/.config/quorvel/quorvel.ini is neither read nor saved: "
              "/home/ann/.config "
              "could be changed by another user (it must be yours or root's, and writable by no one else)");
    const std::string lock = "Quorvel cannot make its lock file /run/user/1000/quorvel-1.lock: ";
    // The fields are the problem, the lock file, the folder at fault and the system's error
    // number. Only the first entry prints the folder and only the last prints its number, 37; the
    // full stop comes from the sentence around the reason.
    const std::vector<std::pair<LockFailure, std::string>> locks = {
        {{LockProblem::FolderOpenToOthers, "/run/user/1000/quorvel-1.lock", "/run/user/1000"},
         "/run/user/1000 could be changed by another user."},
        {{LockProblem::NotAFile, "/run/user/1000/quorvel-1.lock", "", 0},
         "something that is no plain file has its name."},
        {{LockProblem::NotYours, "/run/user/1000/quorvel-1.lock", "", 0},
         "a file of another user has its name."},
        {{LockProblem::ReadOnly, "/run/user/1000/quorvel-1.lock", "", 0}, "the file system is read-only."},
        {{LockProblem::DiskFull, "/run/user/1000/quorvel-1.lock", "", 0}, "the disk is full."},
        {{LockProblem::AccessDenied, "/run/user/1000/quorvel-1.lock", "", 0}, "access is denied."},
        {{LockProblem::System, "/run/user/1000/quorvel-1.lock", "", 37}, "error 37."},
    };
    for (const auto& [failure, why] : locks) EXPECT_EQ(cannotLockText(failure), lock + why);
    // The phrase for a fault serves two sentences, one for a file that was not read and one for a
    // save that was refused. OddLength is checked in the first, the other faults in the second.
    EXPECT_EQ(unreadableEncodingText("/home/ann/quorvel.ini", EncodingFault::OddLength),
              "The settings file /home/ann/quorvel.ini holds UTF-16 text with an odd number of bytes, which "
              "cannot be read; it is not read and not saved");
    EXPECT_EQ(cannotWriteEncodingText("C:\\q.ini", EncodingFault::UnpairedSurrogate),
              "Ne peut écrire dans C:\\q.ini: the file holds UTF-16 text with an unpaired surrogate, which "
              "cannot be read");
    EXPECT_EQ(cannotWriteEncodingText("q.ini", EncodingFault::Utf32),
              "Ne peut écrire dans q.ini: the file holds UTF-32 text, which cannot be read");
    EXPECT_EQ(cannotWriteEncodingText("q.ini", EncodingFault::NulWithoutMark),
              "Ne peut écrire dans q.ini: the file holds NUL bytes at its start without a byte-order mark, "
              "which cannot be read");
    EXPECT_EQ(invalidInputText(),
              "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications");
    EXPECT_EQ(unexpectedFailureText(), "An unexpected failure occurred");
}

// The windows' translator sees each text's source whole, a sentence with its placeholders,
// and may move them; a placeholder inside a path or a reason is the user's, kept as it is.
TEST(FailureTexts, ATranslatorGetsWholeSentencesAndMovesTheirPlaceholders) {
    setTextTranslator([](const char* context, const char* source) -> std::string {
        const std::string text = source;
        EXPECT_EQ(std::string(context), "FailureTexts") << text;
        if (text == "The settings file %1 cannot be read (%2); the lists start empty and cannot be saved")
            return "(%2) %1 %3";
        if (text == "it is a folder") return "a folder %1";
        if (text == "Ne peut écrire dans %s") return "Kann nicht in %s schreiben";
        if (text == "Quorvel cannot make its lock file %1: %2.") return "%2 <- %1";
        if (text == "error %s") return "Fehler %s";
        return "?" + text;
    });
    // Both values hold placeholders of their own. The answer "(%2) %1 %3" takes "a folder %1" and
    // "/tmp/%2%s%1" in one go; filling %1 first and then searching the result again for %2 would
    // also replace the %2 inside the path.
    EXPECT_EQ(unreadableText("/tmp/%2%s%1", fs::Unreadable::Folder), "(a folder %1) /tmp/%2%s%1 %3");
    EXPECT_EQ(cannotWriteText("/tmp/%s"), "Kann nicht in /tmp/%s schreiben");
    // Two texts are translated here: "error %s" becomes "Fehler 5", and that goes into the lock
    // sentence, where it now stands before the path.
    EXPECT_EQ(cannotLockText({LockProblem::System, "/run/q%1.lock", "", 5}), "Fehler 5 <- /run/q%1.lock");
    EXPECT_EQ(failureText({FailureCode::FileNotFound}), "?Fichier introuvable");
    // Null brings back the source texts, as the next line checks.
    setTextTranslator(nullptr);
    EXPECT_EQ(failureText({FailureCode::FileNotFound}), "Fichier introuvable");
}

TEST(Paths, FolderOfAPathByItsSeparators) {
    // Here separators is a set of characters, each of which ends a folder name, and noFolder is
    // the answer when the path holds none of them.
    struct Case {
        std::string path, separators, noFolder, folder;
    };
    // The path is cut just after its last separator, which stays: "/quorvel" gives "/". With both
    // separators allowed, "C:/Quorvel\\bin/quorvel.exe" is cut after "bin/", whichever kind comes
    // last. With "/" alone, a backslash is an ordinary character, so the first Windows path has no
    // folder and gives "./".
    const std::vector<Case> cases = {
        {"/opt/quorvel/quorvel", "/", "./", "/opt/quorvel/"},
        {"quorvel", "/", "./", "./"},
        {"/quorvel", "/", "./", "/"},
        {"C:\\Quorvel\\quorvel.exe", "/", "./", "./"},
        {"C:\\Quorvel\\quorvel.exe", "\\/", "", "C:\\Quorvel\\"},
        {"C:/Quorvel\\bin/quorvel.exe", "\\/", "", "C:/Quorvel\\bin/"},
        {"quorvel.exe", "\\/", "", ""},
        {"", "\\/", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(folderOf(c.path, c.separators, c.noFolder), c.folder) << c.path;
    // A separator is added only where the folder does not end in one: the first folder already has
    // it, the second gets it.
    EXPECT_EQ(pathInFolder("C:\\Quorvel\\", "readme.txt", '\\'), "C:\\Quorvel\\readme.txt");
    EXPECT_EQ(pathInFolder("/opt/quorvel", "readme.txt", '/'), "/opt/quorvel/readme.txt");
}

}  // namespace
