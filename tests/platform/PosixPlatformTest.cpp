/*
 * Checks the POSIX platform with real files, links and processes in temporary folders: how entries
 * are opened, where settings, data and socket files belong, and how the start-at-login entry is
 * written, read and removed. In the opening tests a recording script stands in for xdg-open;
 * openEntry() starts a program, which notes its path and arguments, and started() hands them back
 * for comparison. The other tests steer the platform through HOME and the XDG variables, set for a
 * scope by ScopedVariable. Checks that need root, dex or gio are skipped where these aren't
 * available, while desktop-file-validate has to be installed.
 */
#include "support/TempFolder.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/RunPlaces.h"
#include "support/RecordingOpener.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;
using quorvel::test::kRecorder;
using quorvel::test::makeExecutable;
using quorvel::test::readBytes;
using quorvel::test::Started;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

// The base class brings the temporary folder, the recording xdg-open and started(). As a member of
// the derived class, platform is built after the base class's constructor has run.
class Opener : public quorvel::test::RecordingOpener {
protected:
    PosixPlatform platform;
};

}  // namespace

TEST_F(Opener, PathGoesToTheOpenerAsExactlyOneArgument) {
    const std::string plain = folder.file("notes.txt");
    // The file exists but has no execute permission, so it must go to the opener and not be
    // started.
    writeBytes(plain, "not executable");
    // What an empty path is expected to open: the home folder, or the root folder when HOME isn't
    // set.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    struct Case {
        std::string path;
        std::string argument;
    };
    // Blanks, semicolons, substitutions and redirections would be split or run by a shell. Each
    // path has to arrive as a single argument, and one that starts with "-" gets "./" in front so
    // that the opener can't take it for an option.
    for (const Case& c :
         {Case{"a b; rm -rf ~", "a b; rm -rf ~"}, Case{"$(touch x) `id` * > y", "$(touch x) `id` * > y"},
          Case{"C:\\Program Files\\Tool\\tool.exe", "C:\\Program Files\\Tool\\tool.exe"}, Case{plain, plain},
          Case{folder.file("bin"), folder.file("bin")},  // a folder, not run
          Case{"-v", "./-v"},                            // never read as an option
          Case{"", home}}) {                             // no match: the default view
        platform.openEntry(c.path);
        Started s = started();
        EXPECT_EQ(s.program, folder.file("bin/xdg-open")) << c.path;
        EXPECT_EQ(s.args, std::vector<std::string>{c.argument}) << c.path;
    }
    // Had a shell run "$(touch x)", a file x would now lie in the test's folder or in the working
    // folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("x")));
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(Opener, ExecutableFileIsStartedDirectly) {
    // Both the folder and the program have names that a shell would take apart, so this works only
    // if the path goes to the system unchanged.
    std::filesystem::create_directory(folder.path() / "my tools; x");
    const std::string tool = folder.file("my tools; x/tool $(id).sh");
    makeExecutable(tool, kRecorder);
    platform.openEntry(tool);
    Started s = started();
    EXPECT_EQ(s.program, tool);
    EXPECT_TRUE(s.args.empty());

    // A bare name means the file in the home folder, never a program of that name on PATH.
    makeExecutable(folder.file("bin/tool"), "#!/bin/sh\necho wrong > \"$QUORVEL_TEST_RECORD\"\n");
    // Both files are called "tool". The one in bin would write "wrong" into the record, so the
    // path noted there shows which of the two was started.
    makeExecutable(folder.file("tool"), kRecorder);
    const quorvel::test::ScopedVariable home("HOME", folder.path().string());
    platform.openEntry("tool");
    s = started();
    EXPECT_EQ(s.program, folder.file("tool"));
}

TEST_F(Opener, RelativePathsMeanTheHomeFolderNeverTheWorkingFolder) {
    // The opener notes the folder it was started in before its arguments.
    makeExecutable(bin + "/xdg-open",
                   "#!/bin/sh\n{ printf '%s\\n' \"$0\"; printf '%s\\0' \"$(/bin/pwd)\"; "
                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$QUORVEL_TEST_RECORD.part\"\n"
                   "/bin/mv \"$QUORVEL_TEST_RECORD.part\" \"$QUORVEL_TEST_RECORD\"\n");
    // The two folders hold the same names. Each case thus shows whether a relative path was looked
    // up in the home folder or in the folder the test runs in.
    const std::string home = folder.file("home"), work = folder.file("work");
    std::filesystem::create_directories(home + "/docs");
    std::filesystem::create_directories(work + "/docs");
    writeBytes(home + "/docs/notes.txt", "mine");
    // The working folder holds what the names would mean there.
    for (const char* name : {"ls", "tool", "docs/notes.txt"}) makeExecutable(work + "/" + name, kRecorder);
    // This program records only the folder it runs in, as one line. That isn't the layout of the
    // opener's record, so it is read directly further down and not through started().
    makeExecutable(home + "/tool",
                   "#!/bin/sh\n/bin/pwd > \"$QUORVEL_TEST_RECORD.part\"\n"
                   "/bin/mv \"$QUORVEL_TEST_RECORD.part\" \"$QUORVEL_TEST_RECORD\"\n");
    const quorvel::test::ScopedVariable homeVariable("HOME", home);
    const auto cwd = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    std::filesystem::current_path(work);
    struct Case {
        std::string path, program;
        std::vector<std::string> args;  // the working folder first
    };
    const std::string opener = bin + "/xdg-open";
    // A relative name that exists in the home folder is passed on as an absolute path. One that
    // doesn't exist there stays as written, as does a web address. In each case the opener itself
    // is started in the home folder.
    const Case cases[] = {
        {"ls", opener, {home, "ls"}},  // nothing in the home folder: as it is
        {"docs/notes.txt", opener, {home, home + "/docs/notes.txt"}},
        {"docs", opener, {home, home + "/docs"}},
        {"-v", opener, {home, "./-v"}},
        {"https://example.org/x", opener, {home, "https://example.org/x"}},
        {work + "/docs", opener, {home, work + "/docs"}},  // absolute: as it is
    };
    for (const Case& c : cases) {
        platform.openEntry(c.path);
        const Started s = started();
        EXPECT_EQ(s.program, c.program) << c.path;
        EXPECT_EQ(s.args, c.args) << c.path;
    }
    platform.openEntry("tool");  // the program in the home folder, started there
    // openEntry() doesn't wait for the program, so the record is polled for up to 1000 times 10
    // ms, ten seconds. The script renames a finished file into place, so a record that exists is
    // complete.
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readBytes(record), home + "\n");
    std::filesystem::current_path(cwd);
}

TEST_F(Opener, ExecutableThatCannotStartGoesToTheOpener) {
    const std::string odd = folder.file("no interpreter line");
    // The file may be executed, but its contents are neither a program nor a script, so the system
    // refuses to start it. The entry must then still open, through the opener.
    makeExecutable(odd, "\177ELF not really\n");
    platform.openEntry(odd);
    Started s = started();
    EXPECT_EQ(s.program, folder.file("bin/xdg-open"));
    EXPECT_EQ(s.args, std::vector<std::string>{odd});
}

TEST_F(Opener, StartedProgramsAreNotOurChildren) {
    platform.openEntry("/somewhere");
    started();
    // waitpid() for any child fails with ECHILD only if there is none at all, neither running nor
    // ended and uncollected. errno is cleared first so that an earlier value can't pass for the
    // answer.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Opener, ReadmeOfTheExecutablesFolderGoesToTheOpener) {
    platform.openReadme();
    const Started s = started();
    EXPECT_EQ(s.program, folder.file("bin/xdg-open"));
    // executableDir() ends in a slash, so the name is appended directly.
    EXPECT_EQ(s.args, std::vector<std::string>{platform.executableDir() + "readme.txt"});
}

TEST_F(Opener, ProgramsAreFoundOnPath) {
    EXPECT_EQ(findOnPath("xdg-open"), folder.file("bin/xdg-open"));
    EXPECT_EQ(findOnPath("quorvel-no-such-program"), "");
    // A full path to an executable file comes back as it is, without a search.
    EXPECT_EQ(findOnPath(folder.file("bin/xdg-open")), folder.file("bin/xdg-open"));
    writeBytes(folder.file("bin/plain"), "x");  // not executable
    EXPECT_EQ(findOnPath("plain"), "");
    // startDetached() tells a program that can't be found, and an empty command, by returning
    // false.
    EXPECT_FALSE(startDetached({"quorvel-no-such-program"}));
    EXPECT_FALSE(startDetached({}));
    EXPECT_TRUE(startDetached({"xdg-open", "one", "two words"}));
    EXPECT_EQ(started().args, (std::vector<std::string>{"one", "two words"}));
}

TEST(PosixPlatform, ExecutableAndItsFolder) {
    PosixPlatform platform;
    const std::string exe = platform.executablePath();
    // /proc/self/exe is a link to the running program; canonical() follows it, so the platform has
    // to give the resolved path too.
    EXPECT_EQ(exe, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(platform.executableDir(), std::filesystem::path(exe).parent_path().string() + "/");
    EXPECT_EQ(platform.pathSeparator(), '/');
}

TEST(SettingsFilePlacement, BesideOnlyTheUsersOwnFileInAFolderNoOneElseCanWrite) {
    const bool root = ::geteuid() == 0;
    // Any user id other than that of the test's user would do. Giving files away takes root, hence
    // the rows marked needsRoot.
    const uid_t other = 61004;
    // What lies at the place beside the program: nothing, a file of the user or of someone else,
    // or a link, told apart by its owner and by whether its target exists.
    enum class Beside { None, Own, Others, OwnLinkToOwn, OwnLinkToNothing, OthersLink };
    struct Case {
        const char* name;
        Beside beside;
        mode_t folderMode;
        bool besideExpected;
        bool needsRoot;
    };
    // The file beside the program counts only if it exists, it and the link to it belong to the
    // user, and no one else can write to the folder. A sticky folder (01777) is turned down too:
    // others can't remove the user's file there, but can still create files of their own.
    const Case cases[] = {
        {"own file, closed folder", Beside::Own, 0755, true, false},
        {"own link to own file", Beside::OwnLinkToOwn, 0755, true, false},
        {"no file, writable folder", Beside::None, 0755, false, false},
        {"own file, folder the group can write", Beside::Own, 0775, false, false},
        {"own file, shared sticky folder", Beside::Own, 01777, false, false},
        {"dangling own link", Beside::OwnLinkToNothing, 0755, false, false},
        {"another user's file", Beside::Others, 0755, false, true},
        {"another user's link to own file", Beside::OthersLink, 0755, false, true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        TempFolder folder;
        const std::string exeDir = folder.file("app") + "/";
        std::filesystem::create_directory(exeDir);
        const std::string beside = exeDir + "quorvel.ini", mine = folder.file("mine.ini");
        // The target of the links. It belongs to the user in each row, so in the last row only the
        // owner of the link is wrong.
        writeBytes(mine, "[taskdir]\n");
        switch (c.beside) {
        case Beside::None:
            break;
        case Beside::Own:
            writeBytes(beside, "[taskdir]\n");
            break;
        case Beside::Others:
            writeBytes(beside, "[taskdir]\n");
            ASSERT_EQ(::chown(beside.c_str(), other, other), 0);
            break;
        case Beside::OwnLinkToOwn:
            std::filesystem::create_symlink(mine, beside);
            break;
        case Beside::OwnLinkToNothing:
            std::filesystem::create_symlink(folder.file("none.ini"), beside);
            break;
        case Beside::OthersLink:
            std::filesystem::create_symlink(mine, beside);
            // lchown() changes the link itself; chown() would follow it and give away mine.ini
            // instead.
            ASSERT_EQ(::lchown(beside.c_str(), other, other), 0);
            break;
        }
        // Set explicitly and only now, because the umask would otherwise have a say in the mode of
        // the new folder.
        ASSERT_EQ(::chmod(exeDir.c_str(), c.folderMode), 0);
        // Neither config nor nested exists, which lets the checks below see that
        // settingsPlaceFor() only names the folder and makes nothing.
        const quorvel::test::ScopedVariable config("XDG_CONFIG_HOME", folder.file("config/nested"));
        const std::string configured = folder.file("config/nested") + "/quorvel/quorvel.ini";
        const SettingsPlace place = settingsPlaceFor(exeDir);
        EXPECT_EQ(place.path, c.besideExpected ? beside : configured) << c.name;
        // The configuration folder is left to the first save.
        EXPECT_EQ(place.folderToMake, c.besideExpected ? "" : folder.file("config/nested/quorvel")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.file("config"))) << c.name;
    }
}

TEST(SettingsFilePlacement, RelativeFreedesktopFoldersAreIgnored) {
    TempFolder folder;
    const quorvel::test::ScopedVariable home("HOME", folder.path().string());
    // A relative value or an empty one has to count as unset, which leads back to the defaults
    // under HOME. Taken at its word, it would make the settings depend on the folder the program
    // was started in.
    for (const char* relative : {"relative/config", "./here", ""}) {
        const quorvel::test::ScopedVariable config("XDG_CONFIG_HOME", relative);
        const quorvel::test::ScopedVariable data("XDG_DATA_HOME", relative);
        EXPECT_EQ(settingsPlaceFor(folder.file("app") + "/").path, folder.file(".config/quorvel/quorvel.ini"))
            << relative;
        EXPECT_EQ(dataHome(), folder.file(".local/share")) << relative;
    }
    // An absolute value is used as given, even though the folder doesn't exist yet.
    const quorvel::test::ScopedVariable data("XDG_DATA_HOME", folder.file("data"));
    EXPECT_EQ(dataHome(), folder.file("data"));
}

TEST(LocalPath, FoldersAndFilesThatExistMissingOnesAreUnknown) {
    TempFolder folder;
    // The dot makes the folder's name look like a file with an extension, so the answer has to
    // come from the file system and not from the name.
    std::filesystem::create_directory(folder.file("v1.2"));
    makeExecutable(folder.file("tool"), "#!/bin/sh\n");
    writeBytes(folder.file("notes"), "x");
    std::filesystem::create_symlink(folder.file("v1.2"), folder.file("link to folder"));
    // A link is judged by its target, so one that leads nowhere is as unknown as a missing file.
    std::filesystem::create_symlink(folder.file("gone"), folder.file("dangling"));
    PosixPlatform platform;
    const struct {
        std::string path;
        LocalPath kind;
    } cases[] = {
        {folder.file("v1.2"), LocalPath::Folder},
        {folder.file("link to folder"), LocalPath::Folder},
        {folder.file("tool"), LocalPath::File},
        {folder.file("notes"), LocalPath::File},
        {folder.file("missing.exe"), LocalPath::Unknown},
        {folder.file("dangling"), LocalPath::Unknown},
        {"", LocalPath::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(platform.localPath(c.path), c.kind) << c.path;
}

TEST(DesktopExec, PathsAreQuotedSoThatTheyComeBackUnchanged) {
    // Two layers of escaping: inside the quotes a backslash goes before a dollar sign, backtick,
    // quote or backslash, and then the file's own rules double each backslash. So $ becomes \\$,
    // and a single backslash becomes four. A percent sign is doubled because it would start a
    // field code, and a line break or tab becomes \n or \t.
    const struct {
        std::string path;
        std::string value;  // as written in the file
    } cases[] = {
        {"/usr/bin/quorvel", R"("/usr/bin/quorvel")"},
        {"/opt/My Tools/quorvel", R"("/opt/My Tools/quorvel")"},
        {"/tmp/$HOME `id` \"q\"/quorvel", R"("/tmp/\\$HOME \\`id\\` \\"q\\"/quorvel")"},
        {"/tmp/back\\slash/quorvel", R"("/tmp/back\\\\slash/quorvel")"},
        {"/tmp/100%/%f/quorvel", R"("/tmp/100%%/%%f/quorvel")"},
        {"/tmp/a\nb\tc/quorvel", R"("/tmp/a\nb\tc/quorvel")"},
        {"/tmp/'single' ; & | < > * ? # ( ) ~/quorvel", R"("/tmp/'single' ; & | < > * ? # ( ) ~/quorvel")"},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopExecArgument(c.path), c.value) << c.path;
}

TEST(StartAtLogin, WritesTheInstalledEntryWithThisExecutableAndRemovesIt) {
    TempFolder folder;
    const quorvel::test::ScopedVariable config("XDG_CONFIG_HOME", folder.file("config"));
    PosixPlatform platform;
    const std::string entry = folder.file("config/autostart/org.example.Quorvel.desktop");
    // Before the first save there is no entry. From here on, note that setStartAtLogin() returns a
    // failure: EXPECT_FALSE on it means that it worked.
    EXPECT_FALSE(platform.startsAtLogin());
    EXPECT_FALSE(platform.setStartAtLogin(false));  // nothing to remove

    EXPECT_FALSE(platform.setStartAtLogin(true));
    EXPECT_TRUE(platform.startsAtLogin());
    const std::string text = readBytes(entry);
    // The line breaks around the text make sure that the whole line matches and not just a part of
    // one.
    EXPECT_NE(text.find("\nExec=\"" + platform.executablePath() + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=org.example.Quorvel\n"), std::string::npos) << text;
    // The window class the program sets, as the menu entry names it.
    EXPECT_NE(text.find("\nStartupWMClass=Quorvel\n"), std::string::npos) << text;
    // The command by its bare name must be gone: the session would look it up on PATH and might
    // start another copy than this one.
    EXPECT_EQ(text.find("\nExec=quorvel"), std::string::npos) << text;
    EXPECT_EQ(text.find("Action"), std::string::npos) << "the menu entry's actions stay out: " << text;
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "'").c_str()), 0);
    // Switching on twice is no failure and leaves the same bytes.
    EXPECT_FALSE(platform.setStartAtLogin(true));  // again: the same file
    EXPECT_EQ(readBytes(entry), text);

    EXPECT_FALSE(platform.setStartAtLogin(false));
    EXPECT_FALSE(platform.startsAtLogin());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

// Whether dex, which starts the autostart entries of sessions without their own
// (openbox, i3), would start this one.
bool startedByDex(const std::string& configHome) {
    // The system-wide folders are pointed at a path that doesn't exist, so that dex sees only the
    // entries under configHome. With --dry-run it starts nothing and only tells what it would
    // start.
    const std::string command = "XDG_CONFIG_HOME='" + configHome +
                                "' XDG_CONFIG_DIRS=/nonexistent dex --autostart --dry-run --verbose 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    std::string seen;
    char line[512];
    while (out && std::fgets(line, sizeof line, out)) seen += line;
    // If no pipe could be opened, the collected text stays empty and the answer is false.
    if (out) ::pclose(out);
    return seen.find("Autostart file: " + configHome + "/autostart/org.example.Quorvel.desktop") !=
           std::string::npos;
}

TEST(StartAtLogin, AnEntryTheDesktopSwitchedOffShowsOffAndTickingStartsItAgain) {
    TempFolder folder;
    const quorvel::test::ScopedVariable config("XDG_CONFIG_HOME", folder.file("config"));
    PosixPlatform platform;
    const std::string entry = folder.file("config/autostart/org.example.Quorvel.desktop");
    // dex is an extra witness: without it, the platform's own reading is still checked in full.
    const bool dex = !findOnPath("dex").empty();
    const std::string ours = autostartEntry(platform.executablePath());
    std::filesystem::create_directories(folder.file("config/autostart"));
    // Each row adds lines to a valid entry. A row with dexReads false is one where dex isn't
    // asked, and only startsAtLogin() is checked. The last row puts Hidden=true into another
    // group, where it must not switch the entry off.
    const struct {
        std::string added;  // to the written entry
        bool on;
        bool dexReads;  // dex reads this key as the desktops do
    } cases[] = {
        {"", true, true},
        {"Hidden=true\n", false, true},
        {"Hidden = true\r\n", false, false},  // blanks around "=", as the entry rules allow (dex reads none)
        {"Hidden=false\n", true, true},
        {"X-GNOME-Autostart-enabled=false\n", false, false},
        {"X-GNOME-Autostart-enabled=true\n", true, true},
        {"\n[Desktop Action other]\nHidden=true\n", true, true},  // another group's key
    };
    for (const auto& c : cases) {
        // The file is written anew for each row, so no key of an earlier row remains.
        writeBytes(entry, ours + c.added);
        EXPECT_EQ(platform.startsAtLogin(), c.on) << c.added;
        if (dex && c.dexReads) {
            EXPECT_EQ(startedByDex(folder.file("config")), c.on) << c.added;
        }
    }
    // Ticked again: an entry that starts the program at login.
    writeBytes(entry, ours + "Hidden=true\n");
    EXPECT_FALSE(platform.setStartAtLogin(true));
    EXPECT_TRUE(platform.startsAtLogin());
    // Switching on replaces the entry as a whole. A line added behind Hidden=true would leave the
    // old key in the file.
    EXPECT_EQ(readBytes(entry), ours);
    if (dex) {
        EXPECT_TRUE(startedByDex(folder.file("config")));
    }
}

TEST(StartAtLogin, OddExecutablePathGivesAValidEntry) {
    TempFolder folder;
    // autostartEntry() has to give a well-formed file even for a path like this one, which
    // writeAutostartEntry() refuses to install, as the table further down shows for its
    // characters.
    const std::string odd = "/opt/$HOME `x` \"q\" 100% back\\slash/quorvel";
    const std::string entry = folder.file("entry.desktop");
    writeBytes(entry, autostartEntry(odd));
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "'").c_str()), 0) << readBytes(entry);
}

// Starts an autostart entry as the desktop's session does, with GLib's reader; false
// when it does not start the program.
bool launchedByGio(const std::string& entry, const std::string& record) {
    // fork() and exec hand the entry's path over as one argument, so it needs no quoting for a
    // shell. If gio can't be started, the child ends with 127, which counts as not launched.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("gio", "gio", "launch", entry.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // gio may return before the program has written its record, so the file is awaited for up to
    // 500 times 10 ms, five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(record);
}

TEST(StartAtLogin, APathTheEntryCannotHoldIsRefusedAndEveryOtherStarts) {
    TempFolder folder;
    const quorvel::test::ScopedVariable config("XDG_CONFIG_HOME", folder.file("config"));
    const std::string record = folder.file("record");
    const quorvel::test::ScopedVariable recordVariable("QUORVEL_TEST_RECORD", record);
    const bool gio = !findOnPath("gio").empty();
    const std::string entry = folder.file("config/autostart/org.example.Quorvel.desktop");
    // Refused are the characters that would need escaping in the Exec line, control characters,
    // and bytes that aren't UTF-8. Blanks, shell signs within the quotes and letters beyond ASCII
    // are accepted.
    const struct {
        std::string name;  // of the program's folder
        bool fits;
    } cases[] = {
        {"My Tools", true},
        {"it's (old) [1] & co; a|b <x> * ? # ~ =", true},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", true},
        {"100%", false},
        {"%f", false},
        {"say \"hi\"", false},
        {"`id`", false},
        {"$HOME", false},
        {"back\\slash", false},
        {"new\nline", false},
        {"tab\there", false},
        {"del\x7F", false},
        {"latin \xE9", false},  // no UTF-8
    };
    for (const auto& c : cases) {
        const std::string program = folder.file(c.name) + "/quorvel";
        std::filesystem::create_directories(folder.file(c.name));
        makeExecutable(program, kRecorder);
        // A record left by the row before would make launchedByGio() report success at once.
        std::filesystem::remove(record);
        EXPECT_EQ(fitsAutostartEntry(program), c.fits) << c.name;
        const SystemFailure why = writeAutostartEntry(program);
        if (!c.fits) {
            EXPECT_EQ(why.code, FailureCode::StartAtLoginBadPath) << c.name;
            // The refusal must come before anything is written. This check relies on the accepted
            // rows removing their entry at the end of the loop.
            EXPECT_FALSE(std::filesystem::exists(entry)) << c.name;
            continue;
        }
        EXPECT_FALSE(why) << c.name;
        const std::string text = readBytes(entry);
        // Quoted whole, nothing escaped: no reader can take it otherwise.
        EXPECT_NE(text.find("\nExec=\"" + program + "\"\n"), std::string::npos) << text;
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >/dev/null").c_str()), 0) << c.name;
        if (gio) {
            EXPECT_TRUE(launchedByGio(entry, record)) << c.name;
            // The record begins with the path of the program that ran, so this shows that the
            // reader took the Exec line back to exactly the same path.
            EXPECT_EQ(readBytes(record).substr(0, program.size() + 1), program + "\n") << c.name;
        }
        std::filesystem::remove(entry);
    }
    EXPECT_FALSE(fitsAutostartEntry("quorvel"));  // relative
    EXPECT_FALSE(fitsAutostartEntry(""));
}

TEST(StartAtLogin, AFolderThatCannotBeMadeIsReported) {
    TempFolder folder;
    // With a plain file in the way, making the folder below it fails with ENOTDIR. This holds for
    // root too, whom missing permissions wouldn't stop.
    writeBytes(folder.file("config"), "a file where the folder should be");
    const quorvel::test::ScopedVariable config("XDG_CONFIG_HOME", folder.file("config"));
    PosixPlatform platform;
    // Here a failure is wanted, and it has to carry the system's error number along with its own
    // code.
    const SystemFailure why = platform.setStartAtLogin(true);
    EXPECT_EQ(why.code, FailureCode::StartAtLoginNotOn);
    EXPECT_EQ(why.systemNumber, static_cast<unsigned long>(ENOTDIR));
    EXPECT_FALSE(platform.startsAtLogin());
}

TEST(RunPlaces, LieOnlyWhereNoOtherUserCanWrite) {
    // The modes decide which places are offered. In the last row the runtime mode 0 gives the
    // variable a relative value, which has to count as no runtime folder.
    const struct {
        const char* name;
        mode_t runtime, settings;  // 0: no such variable / folder as given
        bool inRuntime, beside;
    } cases[] = {
        {"both closed", 0700, 0755, true, true},
        {"a runtime folder others can write", 0777, 0700, false, true},
        {"a settings folder others can write", 0700, 0777, true, false},
        {"no runtime folder", 0, 0700, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder runtime, home;
        ::chmod(runtime.path().c_str(), c.runtime ? c.runtime : 0700);
        ::chmod(home.path().c_str(), c.settings);
        const quorvel::test::ScopedVariable place("XDG_RUNTIME_DIR",
                                                  c.runtime ? runtime.path().string() : "relative");
        const std::string ini = home.file("quorvel.ini");
        const std::vector<std::string> places = quorvel::runFilePlaces(ini, ".sock");
        // Used only for its size. The name in the runtime folder has a part the test can't
        // foretell, so "runtime" merely holds its place and the real name is checked by its
        // beginning and end.
        std::vector<std::string> expected;
        if (c.inRuntime) expected.push_back("runtime");
        if (c.beside) expected.push_back(ini + ".sock");
        ASSERT_EQ(places.size(), expected.size());
        // Index of the place beside the settings file: 1 if a place in the runtime folder comes
        // before it, else 0. The order counts, as the runtime folder has to be offered first.
        std::size_t at = 0;
        if (c.inRuntime) {
            EXPECT_EQ(places[0].rfind(runtime.path().string() + "/quorvel-", 0), 0u) << places[0];
            EXPECT_EQ(places[0].substr(places[0].size() - 5), ".sock");
            at = 1;
        }
        if (c.beside) {
            EXPECT_EQ(places[at], ini + ".sock");
        }
    }
}
