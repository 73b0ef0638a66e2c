/*
 * Runs WinPlatform and its helpers against the real system: the registry, the file system,
 * system.ini and started processes. The tests of the Recent folder set a registry value, let
 * clearRecentFolder read it and list the folder, then look at what is left on disk. Those that
 * start programs copy a recorder under the expected program's name, pass it the record's path in
 * QUORVEL_RECORD and compare the command line it wrote. Listing and starting hand failures back in
 * their results, while clearRecentFolder throws them. Since user and system settings are touched,
 * tests work on a private user key or put the old state back.
 */
#include "platform/win/WinPlatform.h"

#include "WinTestSupport.h"
#include "common/Failure.h"
#include "common/FileSystem.h"
#include "common/Text.h"
#include "platform/RunLock.h"
#include "platform/win/ExplorerCommand.h"
#include "platform/win/ReadmeCommand.h"
#include "utils/RecentCleaner.h"
#include "platform/win/ScreenSaverCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace quorvel;
using namespace quorvel::wintest;

namespace {

// Sorted because a directory is walked in no promised order; the result can then be compared with
// a fixed list. Names of folders are included, their contents are not.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Text without a line end comes back whole, since find then gives npos; an empty record gives an
// empty line.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(WinPlatform, PathsOfTheExecutableAndTheSystem) {
    WinPlatform platform;
    const std::string exe = platform.executablePath();
    ASSERT_GT(exe.size(), 4u);
    EXPECT_EQ(exe.substr(exe.size() - 4), ".exe");
    const std::string dir = platform.executableDir();
    EXPECT_EQ(dir.back(), '\\');
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. With no further backslash after it, the folder is the executable's direct parent and
    // not one higher up.
    EXPECT_EQ(exe.rfind(dir, 0), 0u);
    EXPECT_EQ(exe.find('\\', dir.size()), std::string::npos);
    EXPECT_EQ(platform.settingsFilePath(), dir + "quorvel.ini");
    EXPECT_EQ(platform.pathSeparator(), '\\');

    char windows[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(windows, sizeof windows);
    EXPECT_EQ(platform.windowsDirectory(), windows);
    EXPECT_NE(GetFileAttributesA(platform.windowsDirectory().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// The registry value as the system's other programs write it: with reg.exe, started
// here as a user would start it.
TEST(WinPlatform, ClearsTheRecentFolderNamedInTheRegistry) {
    // Declared first, so it is destroyed last, after everything below has finished with the value
    // that reg.exe writes for the user.
    RecentValueGuard keepUsersValue;
    TempFolder recent;
    for (const char* name :
         {"a.lnk", "Report 2024.final.doc.lnk", "B.TXT", "read only.lnk", "hidden.lnk", "system.lnk"})
        writeBytes(recent.file(name), "x");
    // These three must outlive the clearing. The hidden and the system file do not count as plain
    // files; the read-only one does, but Windows refuses to delete it.
    SetFileAttributesA(recent.file("read only.lnk").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(recent.file("hidden.lnk").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(recent.file("system.lnk").c_str(), FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryA(recent.file("sub").c_str(), nullptr);
    writeBytes(recent.file("sub\\inner.lnk"), "x");

    // The value ends in a backslash: no second one may be added.
    ASSERT_EQ(runAndWait("reg.exe add \"HKCU\\" + std::string(kShellFolders) +
                         "\" /v Recent /t REG_SZ /d \"" + recent.path() + "\\\" /f"),
              0);
    WinPlatform platform;
    // On the command line the path's last backslash was doubled before the closing quote, where
    // two count as one. A single one would have escaped the quote. The stored value is therefore
    // the folder's path with one backslash at its end.
    ASSERT_EQ(platform.recentFolder().path, recent.path());

    clearRecentFolder(platform);
    // The three ordinary files are gone whatever their extension, B.TXT as well as the shortcuts.
    // One file that cannot be deleted does not make the call throw.
    EXPECT_EQ(namesIn(recent.path()),
              (std::vector<std::string>{"hidden.lnk", "read only.lnk", "sub", "system.lnk"}));
    // Clearing stays on the top level: the subfolder is kept and so is the plain file in it.
    EXPECT_TRUE(exists(recent.file("sub\\inner.lnk")));

    // A second use in the same run takes the files that came since.
    writeBytes(recent.file("new one.lnk"), "x");
    clearRecentFolder(platform);
    EXPECT_FALSE(exists(recent.file("new one.lnk")));
}

TEST(WinPlatform, RecentValueUsedExactlyAsStoredOrRefusedByType) {
    PrivateUserKey privateKey;
    WinPlatform platform;

    setRecentText(REG_SZ, "C:\\Users\\Someone\\Recent");
    EXPECT_EQ(platform.recentFolder().path, "C:\\Users\\Someone\\Recent");
    setRecentText(REG_EXPAND_SZ, "%USERPROFILE%\\Recent");  // never expanded
    EXPECT_EQ(platform.recentFolder().path, "%USERPROFILE%\\Recent");
    EXPECT_TRUE(!platform.recentFolder().failure);
    // An empty value gives an empty path, the same answer as the absent value at the end of this
    // test.
    setRecentText(REG_SZ, "");
    EXPECT_EQ(platform.recentFolder().path, "");

    // The same four bytes are stored under each type, so the refusal rests on the type and not on
    // the content.
    const DWORD number = 5;
    for (DWORD type : {DWORD(REG_DWORD), DWORD(REG_BINARY), DWORD(REG_MULTI_SZ)}) {
        setRecentValue(type, &number, sizeof number);
        RecentFolder read = platform.recentFolder();
        EXPECT_EQ(failureText(read.failure), "Type de données incorrect pour 'Recent'") << type;
        EXPECT_EQ(read.path, "");
        // What recentFolder returns as a failure, clearRecentFolder throws, so its caller has to
        // be ready to catch it.
        EXPECT_THROW(clearRecentFolder(platform), Failure);
    }

    HKEY key = nullptr;
    // Only the value is removed and the key stays. An absent value is no failure, unlike one of a
    // wrong type.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "Recent");
    RegCloseKey(key);
    EXPECT_EQ(platform.recentFolder().path, "");
    EXPECT_TRUE(!platform.recentFolder().failure);
}

TEST(WinPlatform, MissingShellFoldersKeyIsNotCreated) {
    PrivateUserKey privateKey;  // an empty HKEY_CURRENT_USER
    WinPlatform platform;
    RecentFolder read = platform.recentFolder();
    EXPECT_EQ(read.path, "");
    EXPECT_EQ(failureText(read.failure), "");
    HKEY key = nullptr;
    // The key must still be absent after the read above: asking for the folder may not create it
    // as a side effect.
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    clearRecentFolder(platform);  // nothing to do, nothing to report
}

TEST(WinPlatform, FolderThatCannotBeListed) {
    TempFolder folder;
    WinPlatform platform;

    // A missing last part and a missing parent are told apart. Their texts are the ones the table
    // below ties to the codes 2 and 3.
    EXPECT_EQ(failureText(platform.listFolder(folder.file("missing")).failure), "Fichier introuvable");
    EXPECT_EQ(failureText(platform.listFolder(folder.file("missing\\deeper")).failure),
              "Nom de fichier incorrect");

    // An existing path that is no folder: nothing listed, nothing to report.
    writeBytes(folder.file("plain.txt"), "x");
    const FolderListing plain = platform.listFolder(folder.file("plain.txt"));
    EXPECT_TRUE(plain.entries.empty());
    EXPECT_FALSE(plain.failure);
    PrivateUserKey privateKey;
    // The registry now names a plain file. Its listing is empty without a failure, so clearing
    // does nothing and the file itself must not be taken for an entry.
    setRecentText(REG_SZ, folder.file("plain.txt"));
    clearRecentFolder(platform);
    EXPECT_TRUE(exists(folder.file("plain.txt")));

    setRecentText(REG_SZ, folder.file("missing"));
    // Here the listing does fail, and clearRecentFolder passes that on as an exception with the
    // same text.
    try {
        clearRecentFolder(platform);
        ADD_FAILURE() << "a missing folder must be reported";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "Fichier introuvable");
    }

    const std::pair<unsigned long, const char*> texts[] = {
        {2, "Fichier introuvable"},     {3, "Nom de fichier incorrect"}, {4, "Trop de fichiers ouverts"},
        {5, "Accès au fichier refusé"}, {21, "Erreur E/S 21"},           {123, "Erreur E/S 123"}};
    // Codes 2 to 5 have texts of their own; 21 and 123 fall to the general form with the number in
    // it, such as "Erreur E/S 21".
    for (const auto& [code, text] : texts) EXPECT_EQ(failureText(folderFailure(code)), text) << code;
}

TEST(WinPlatform, ListsAttributesOfEveryEntry) {
    TempFolder folder;
    writeBytes(folder.file("plain.txt"), "x");
    writeBytes(folder.file("hidden"), "x");
    SetFileAttributesA(folder.file("hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    writeBytes(folder.file("sys"), "x");
    SetFileAttributesA(folder.file("sys").c_str(), FILE_ATTRIBUTE_SYSTEM);
    writeBytes(folder.file("ro"), "x");
    SetFileAttributesA(folder.file("ro").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA(folder.file("dir").c_str(), nullptr);

    WinPlatform platform;
    FolderListing listing = platform.listFolder(folder.path());  // with its trailing backslash
    ASSERT_FALSE(listing.failure);
    std::vector<DirEntry>& entries = listing.entries;
    // Sorting fixes the positions used below: dir, hidden, plain.txt, ro, sys at 0 to 4.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].directory && entries[0].name == "dir");
    EXPECT_TRUE(entries[1].hidden && !entries[1].isPlainFile());
    EXPECT_TRUE(entries[2].isPlainFile() && entries[2].name == "plain.txt");
    // Read-only does not stop an entry from being a plain file; the hidden, system and directory
    // marks are what the other entries differ by.
    EXPECT_TRUE(entries[3].isPlainFile() && entries[3].name == "ro");
    EXPECT_TRUE(entries[4].system && !entries[4].isPlainFile());

    EXPECT_TRUE(platform.deleteFile(folder.file("plain.txt")));
    // The file went with the first call, so a second delete reports false.
    EXPECT_FALSE(platform.deleteFile(folder.file("plain.txt")));
}

// The command line the start function is given reaches the program unchanged: the
// program stands in for the Explorer, the text editor and a screen saver.
TEST(WinPlatform, CommandLinesArriveAsBuilt) {
    TempFolder folder;
    const std::string record = folder.file("record.txt");
    // Started programs inherit the environment of this process, which is how the recorder learns
    // where to write.
    SetEnvironmentVariableA("QUORVEL_RECORD", record.c_str());
    // The folder's path already ends in a backslash, so the name is joined on directly; the result
    // has none at its end, as the command builders are given it here.
    const std::string windows = folder.path() + "FakeWindows";
    CreateDirectoryA(windows.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(recorderPath().c_str(), (windows + "\\explorer.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(recorderPath().c_str(), (windows + "\\notepad.exe").c_str(), FALSE));

    struct Case {
        // The program is the file to start. Left empty, it has to be found from the command line
        // itself, as for the screen saver.
        std::string commandLine, program;
        // What the recorder should see as its arguments after the program's name. The paths go
        // unquoted, so a blank splits them: C:\Program Files\Tool\tool.exe arrives as two
        // arguments.
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {explorerCommandLine(windows, "C:\\Program Files\\Tool\\tool.exe"),
         windows + "\\explorer.exe",
         {"C:\\Program", "Files\\Tool\\tool.exe"}},
        {explorerCommandLine(windows, ""), windows + "\\explorer.exe", {}},
        {readmeCommand(windows, "C:\\My Tools\\Quorvel\\"),
         windows + "\\notepad.exe",
         {"C:\\My", "Tools\\Quorvel\\readme.txt"}},
        // A screen saver in a folder with blanks, unquoted, found as WinExec finds it.
        {screenSaverCommand(windows + "\\explorer.exe -x"), "", {"-x", "/s"}},
    };
    for (const Case& c : cases) {
        // Without this the wait below could return the record of the case before.
        DeleteFileA(record.c_str());
        ASSERT_TRUE(startCommandLine(c.commandLine, c.program)) << c.commandLine;
        std::string recorded = waitForRecord(record);
        ASSERT_FALSE(recorded.empty()) << c.commandLine;
        EXPECT_EQ(firstLine(recorded), c.commandLine);
        // The whole record is the command line followed by one argument per line, so a missing,
        // extra or differently split argument shows up here.
        std::string expected = c.commandLine + "\n";
        for (const std::string& a : c.arguments) expected += a + "\n";
        EXPECT_EQ(recorded, expected);
    }
    // With no program file given and none to be found, the start must report false rather than
    // seem to succeed.
    EXPECT_FALSE(startCommandLine(folder.file("no such program.exe") + " /s"));
    // Removes the variable from this process, so programs started by later tests do not inherit
    // it.
    SetEnvironmentVariableA("QUORVEL_RECORD", nullptr);
}

TEST(WinPlatform, ScreenSaverFromSystemIni) {
    const std::string kNoScreenSaver = "No valid Screen Saver registered in \"system.ini\".";
    WinPlatform platform;
    const std::string systemIni = systemIniPath(platform.windowsDirectory());
    // The system's own file is put back however the test ends.
    struct Restore {
        std::string path;
        // Tells an absent file from an empty one: when there was none, the destructor deletes what
        // the test wrote instead of leaving an empty file.
        bool had;
        std::string bytes;
        ~Restore() {
            if (had)
                writeBytes(path, bytes);
            else
                DeleteFileA(path.c_str());
        }
    } restore{systemIni, exists(systemIni), exists(systemIni) ? readBytes(systemIni) : std::string()};
    TempFolder folder;
    const std::string record = folder.file("record.txt");
    SetEnvironmentVariableA("QUORVEL_RECORD", record.c_str());
    // The folder name has a blank on purpose, so the unquoted path in system.ini is ambiguous and
    // the program has to be searched for.
    const std::string saver = folder.path() + "Screen Savers\\saver.scr";
    CreateDirectoryA((folder.path() + "Screen Savers").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(recorderPath().c_str(), saver.c_str(), FALSE));

    // Section and key are in capitals here and in small letters further down; both spellings must
    // be found. Other sections before it are passed over.
    writeBytes(systemIni,
               "[drivers]\r\nwave=mmdrv.dll\r\n\r\n[BOOT]\r\nSCRNSAVE.EXE=" + saver + " -extra\r\n");
    EXPECT_FALSE(platform.startScreenSaver().failure);
    std::string recorded = waitForRecord(record);
    // Unquoted as registered, the program is found as WinExec finds it. Windows hands
    // the line over as it is; Wine puts quotes around the program it found.
    std::string line = firstLine(recorded);
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    // The registered line keeps its own argument, and the start adds /s after it.
    EXPECT_EQ(line, saver + " -extra /s");
    EXPECT_TRUE(recorded.ends_with("\n-extra\n/s\n")) << recorded;

    // An empty value, a boot section without the key and a file without the section all count as
    // no screen saver and give the same message.
    for (const char* content :
         {"[boot]\r\nscrnsave.exe=\r\n", "[boot]\r\nshell=explorer.exe\r\n", "[386Enh]\r\n"}) {
        writeBytes(systemIni, content);
        EXPECT_EQ(failureText(platform.startScreenSaver().failure), kNoScreenSaver) << content;
    }
    // Saved by Notepad as "Unicode", it registers the same; a text that cannot be read
    // (UTF-16 with an odd byte count) registers none.
    std::string unicode;
    encodeText("[boot]\r\nscrnsave.exe=" + saver + "\r\n", FileEncoding::Utf16Le, unicode);
    // The record of the first start must go, or the wait below could return it and hide that
    // nothing was started.
    DeleteFileA(record.c_str());
    writeBytes(systemIni, unicode);
    EXPECT_FALSE(platform.startScreenSaver().failure);
    line = firstLine(waitForRecord(record));
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    EXPECT_EQ(line, saver + " /s");
    // One more byte makes the length odd, so the last UTF-16 unit is incomplete. The otherwise
    // valid entry must then not be used.
    writeBytes(systemIni, unicode + "x");
    EXPECT_EQ(failureText(platform.startScreenSaver().failure), kNoScreenSaver);
    // A missing system.ini is the last way to have no screen saver. The restoring object still
    // puts the original back when the test ends.
    DeleteFileA(systemIni.c_str());
    EXPECT_EQ(failureText(platform.startScreenSaver().failure), kNoScreenSaver);

    SetEnvironmentVariableA("QUORVEL_RECORD", nullptr);
}

namespace {

// A value of the user's Run key as text; nullopt when it is absent.
std::optional<std::string> runValue(const char* name, DWORD* type = nullptr) {
    char data[4096] = {};
    DWORD size = sizeof data;
    // Any registry type is accepted, so that the caller can check the type itself and a wrong one
    // is not mistaken for an absent value.
    if (RegGetValueA(HKEY_CURRENT_USER, kRunKey, name, RRF_RT_ANY, type, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The text ends at the first zero, so the terminator stored with the value is not part of the
    // result.
    return std::string(data);
}

}  // namespace

TEST(WinPlatform, StartAtLoginIsTheQuotedExecutableInTheUsersRunKey) {
    PrivateUserKey user;
    WinPlatform platform;
    EXPECT_FALSE(platform.startsAtLogin());
    // The result is a failure, not the new state: false means that all went well, here and in the
    // calls below.
    EXPECT_FALSE(platform.setStartAtLogin(false));  // no key yet: nothing to remove

    EXPECT_FALSE(platform.setStartAtLogin(true));  // the key is made
    EXPECT_TRUE(platform.startsAtLogin());
    DWORD type = 0;
    // The quotes keep a path with blanks together as one program name when the line is run at
    // login.
    EXPECT_EQ(runValue("Quorvel", &type), "\"" + platform.executablePath() + "\"");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

    // Another program's value in the same key is left alone.
    const std::string other = "\"C:\\Other Tools\\other.exe\" /tray";
    // The size is in bytes and counts the closing zero, which a text value is stored with.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kRunKey, "Other", REG_SZ, other.c_str(),
                              static_cast<DWORD>(other.size() + 1)),
              ERROR_SUCCESS);
    EXPECT_FALSE(platform.setStartAtLogin(false));
    EXPECT_FALSE(platform.startsAtLogin());
    EXPECT_EQ(runValue("Quorvel"), std::nullopt);
    EXPECT_EQ(runValue("Other"), other);
    // Switching off what is already off is no failure, even though the key now exists.
    EXPECT_FALSE(platform.setStartAtLogin(false));
}

TEST(WinPlatform, LaunchPicturesKeepTheTextualRule) {
    WinPlatform platform;
    // Both paths exist on this machine, and still the answer has to be Unknown.
    EXPECT_EQ(platform.localPath(platform.windowsDirectory()), LocalPath::Unknown);
    EXPECT_EQ(platform.localPath(platform.executablePath()), LocalPath::Unknown);
}

// A folder the user may write keeps the settings beside the executable; any other goes
// to the user's application data, and so does the run's lock.
TEST(WinPlatform, SettingsBesideAWritableExecutableFolderElseInApplicationData) {
    TempFolder exeFolder;
    TempFolder appData;
    // A plain file whose name is used as a folder in one of the cases: nothing can be written
    // below it, so the settings go to application data.
    writeBytes(exeFolder.file("a file"), "x");
    // Cuts the trailing backslash, because the expected paths add their own before Quorvel.
    const std::string data = appData.path().substr(0, appData.path().size() - 1);
    const std::string inData = data + "\\Quorvel\\quorvel.ini";
    struct Case {
        // Where the executable lies, with its trailing backslash.
        std::string folder;
        std::string appData;
        std::string path;
        // Empty when the settings stay beside the executable; otherwise the folder the caller has
        // to make before writing there.
        std::string folderToMake;
    } cases[] = {
        {exeFolder.path(), data, exeFolder.file("quorvel.ini"), ""},
        {exeFolder.file("missing\\"), data, inData, data + "\\Quorvel"},
        {exeFolder.file("a file\\"), data, inData, data + "\\Quorvel"},
        {"Q:\\no drive\\", data, inData, data + "\\Quorvel"},
        // No application data folder named: the executable's folder is all there is.
        {exeFolder.file("missing\\"), "", exeFolder.file("missing\\quorvel.ini"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " with " + c.appData);
        const SettingsPlace place = settingsPlaceFor(c.folder, c.appData);
        EXPECT_EQ(place.path, c.path);
        EXPECT_EQ(place.folderToMake, c.folderToMake);
    }
    // Asking leaves nothing behind, in either folder.
    EXPECT_EQ(namesIn(exeFolder.path()), std::vector<std::string>{"a file"});
    EXPECT_TRUE(namesIn(appData.path()).empty());

    const SettingsPlace place = settingsPlaceFor(exeFolder.file("missing\\"), data);
    // settingsPlaceFor only names the folder, so it is made here before the lock file can be
    // created in it.
    fs::makeFolders(place.folderToMake);
    {
        const RunLocking locking = lockRun(place.path);
        EXPECT_EQ(locking.outcome, RunLocking::Outcome::Held);
        // The lock's name is the settings path with .lock added, so it follows the settings into
        // application data.
        EXPECT_TRUE(exists(place.path + ".lock"));
    }
}

TEST(WinPlatform, ApplicationDataIsTheUsersRoamingFolder) {
    const char* fromEnvironment = std::getenv("APPDATA");
    // Must stop the test when the variable is unset, since the comparison below cannot take a null
    // pointer as text.
    ASSERT_NE(fromEnvironment, nullptr);
    EXPECT_EQ(roamingAppData(), fromEnvironment);
    EXPECT_NE(GetFileAttributesA(roamingAppData().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}
