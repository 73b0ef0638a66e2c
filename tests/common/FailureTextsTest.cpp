#include "common/FailureTexts.h"
#include "common/Paths.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorvel;

namespace {

TEST(FailureTexts, EveryReportReadsAsTheUserSeesIt) {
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
    };
    for (const auto& [failure, text] : cases) {
        EXPECT_EQ(failureText(failure), text) << text;
        EXPECT_EQ(static_cast<bool>(failure), !text.empty()) << text;
    }
    EXPECT_EQ(cannotWriteText("C:\\Quorvel\\quorvel.ini"), "Ne peut écrire dans C:\\Quorvel\\quorvel.ini");
    EXPECT_EQ(notAnIntegerText("deux"), "'deux' n'est pas une valeur entière correcte");
    EXPECT_EQ(tooLargeText("/home/ann/quorvel.ini"),
              "The settings file /home/ann/quorvel.ini is larger than 256 MiB; it is not read and not saved");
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

TEST(Paths, FolderOfAPathByItsSeparators) {
    struct Case {
        std::string path, separators, noFolder, folder;
    };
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
    EXPECT_EQ(pathInFolder("C:\\Quorvel\\", "readme.txt", '\\'), "C:\\Quorvel\\readme.txt");
    EXPECT_EQ(pathInFolder("/opt/quorvel", "readme.txt", '/'), "/opt/quorvel/readme.txt");
}

}  // namespace
