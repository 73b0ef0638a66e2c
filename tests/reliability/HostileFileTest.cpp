// Settings files that no editor would write, and names that are no file at all. Every
// reader (start-up build of the menu, loading of the manage dialog, the launch, the
// reminder load) ends with the fixed block or a clear error, never a crash or a hang,
// and the saves that follow keep what the readers could not read.
// A hang shows as the CTest timeout of this test.

#include "ReliabilitySupport.h"

#include "common/Failure.h"
#include "common/FileSystem.h"
#include "launch/Launch.h"
#include "launch/MenuModel.h"
#include "manage/ManageSession.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <utility>

namespace quorvel::test {
namespace {

enum class Kind { File, Folder, Fifo, LinkToFile, DanglingLink, LinkLoop };

struct Hostile {
    const char* name;
    Kind kind;
    std::function<std::string()> bytes;  // the content, for the kinds that have one
    std::size_t launchItems;             // what the start-up build shows above the fixed block
    std::string startupFailure;          // the error box's text, empty when none
    bool keptVerbatim = false;           // nothing in it can be read: the saves add, never alter
    fs::Unreadable unreadable = fs::Unreadable::None;  // what the start-up tells
};

std::string randomBytes(std::size_t size) {
    std::mt19937_64 random(9);
    std::string out(size, '\0');
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint64_t v = random();
        std::memcpy(&out[i], &v, 8);
    }
    return out;
}

std::string millionSections() {
    std::string out;
    out.reserve(20'000'000);
    for (int i = 0; i < 1'000'000; ++i) out += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    return out + "[taskdir]\nnombre=1\nmenu0=Last\npath0=/last\n";
}

using namespace std::string_literals;
const std::string kNul =
    "[taskdir]\nnombre=2\nmenu0=Nul\0Alias\npath0=/a\0b\nmenu1=Two\npath1=/two\n"
    "\0\0\0\n[Reminder]\nnombre=1\nTime0=09:05\nEvent0=x\0y\n"s;

const Hostile kHostile[] = {
    {"Random100MB", Kind::File, [] { return randomBytes(100u << 20); }, 0, "", true},
    {"OneLineOf50MB", Kind::File, [] { return std::string(50u << 20, 'k'); }, 0, "", true},
    {"ValueOf50MB", Kind::File,
     [] { return "[taskdir]\nnombre=1\nmenu0=" + std::string(50u << 20, 'a') + "\npath0=/tmp\n"; }, 1, ""},
    {"NulBytes", Kind::File, [] { return kNul; }, 2, ""},
    {"InvalidUtf8", Kind::File,
     [] { return std::string("[taskdir]\nnombre=1\nmenu0=\xff\xfe\xc3\x28 bad\npath0=/tmp/\xe2\x82\n"); }, 1,
     ""},
    {"OnlyCarriageReturns", Kind::File,
     [] { return std::string("[taskdir]\rnombre=1\rmenu0=Home\rpath0=/home\r\r; old editor\r"); }, 1, ""},
    {"MillionSections", Kind::File, millionSections, 1, ""},
    {"CountOfInt32Max", Kind::File,
     [] {
         return std::string(
             "[taskdir]\nnombre=2147483647\nmenu0=A\npath0=/a\nmenu7=B\npath7=/b.exe\n"
             "[Reminder]\nnombre=2147483647\nTime0=01:00\nEvent0=x\n");
     },
     2, ""},
    {"CountBeyondInt64", Kind::File,
     [] {
         return std::string(
             "[taskdir]\nnombre=99999999999999999999\nmenu0=A\npath0=/a\n"
             "[Reminder]\nnombre=99999999999999999999\nTime0=01:00\nEvent0=x\n");
     },
     0, "'99999999999999999999' n'est pas une valeur entière correcte"},
    {"Folder", Kind::Folder, nullptr, 0, "", false, fs::Unreadable::Folder},
    {"Fifo", Kind::Fifo, nullptr, 0, "", false, fs::Unreadable::NotAFile},
    {"LinkToFile", Kind::LinkToFile,
     [] { return std::string("[taskdir]\nnombre=1\nmenu0=Linked\npath0=/srv\n[Other]\nkeep=1\n"); }, 1, ""},
    {"DanglingLink", Kind::DanglingLink, nullptr, 0, ""},
    {"LinkToItself", Kind::LinkLoop, nullptr, 0, "", false, fs::Unreadable::LinkLoop},
};

// The folder picker answers with one folder, then is cancelled.
// Test names show the case's name, not its bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class OneFolderDialogs : public ManageDialogs {
public:
    std::optional<std::string> pickFolder() override { return std::exchange(folder_, std::nullopt); }
    void plainMessage(const std::string&) override {}
    std::string askAlias(const AliasRequest& request) override { return request.editText; }
    int confirmClear() override { return 1; }

private:
    std::optional<std::string> folder_ = "/added";
};

class HostileFile : public testing::TestWithParam<Hostile> {
protected:
    void SetUp() override {
        const Hostile& h = GetParam();
        path_ = folder_.file("quorvel.ini");
        target_ = folder_.file("real.ini");
        switch (h.kind) {
        case Kind::File:
            writeBytes(path_, h.bytes());
            break;
        case Kind::Folder:
            std::filesystem::create_directory(path_);
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0);
            break;
        case Kind::LinkToFile:
            writeBytes(target_, h.bytes());
            std::filesystem::create_symlink("real.ini", path_);
            break;
        case Kind::DanglingLink:
            std::filesystem::create_symlink("real.ini", path_);
            break;
        case Kind::LinkLoop:
            std::filesystem::create_symlink("quorvel.ini", path_);
            break;
        }
        if (h.kind == Kind::File || h.kind == Kind::LinkToFile) before_ = readBytes(path_);
    }

    TempFolder folder_;
    std::string path_, target_, before_;
};

using Clock = std::chrono::steady_clock;
long msSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST_P(HostileFile, ReadersEndCleanlyAndSavesKeepWhatTheyCouldNotRead) {
    const Hostile& h = GetParam();
    SettingsFile file(path_);
    auto t0 = Clock::now();

    // What the start-up tells before it reads: nothing for a file it can read.
    EXPECT_EQ(fs::whyUnreadable(path_), h.unreadable);
    EXPECT_EQ(file.unreadableReport().empty(), h.unreadable == fs::Unreadable::None);

    // Start-up build of the tray menu.
    MenuModel menu;
    std::string failure;
    try {
        menu.startupBuild(file.read());
    } catch (const Failure& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, h.startupFailure);
    ASSERT_EQ(menu.launchCount(), h.launchItems);
    EXPECT_EQ(menu.at(menu.count() - 1).identifier, "Exit1");
    EXPECT_EQ(menu.at(menu.count() - 5).identifier, "Utils1");

    // The launch of every item, and of a caption that is no alias.
    for (std::size_t i = 0; i < menu.launchCount(); ++i)
        EXPECT_FALSE(launchPath(file.read(), std::string(menu.caption(i)), menu.launchCount()).empty()) << i;
    EXPECT_EQ(launchPath(file.read(), "no such alias", menu.launchCount()), "");

    // Loading of the manage dialog.
    OneFolderDialogs dialogs;
    ManageSession session(menu, dialogs);
    std::string loadFailure;
    try {
        session.load(file.read());
    } catch (const Failure& e) {
        loadFailure = e.what();
    }
    EXPECT_EQ(loadFailure, h.startupFailure);
    EXPECT_EQ(session.list().size(), h.launchItems);

    // The reminder load.
    EventList events;
    events.load(file);
    EXPECT_GE(events.rowCount(), 1u);
    const long readMs = msSince(t0);

    // The saves that follow: the reminder window closing with what it loaded, then the
    // manage dialog's "&Minimize" without a change, then with one.
    t0 = Clock::now();
    const std::string saveFailure = "Ne peut écrire dans " + path_;
    auto expectSaveFails = [&](const std::function<void()>& save) {
        try {
            save();
            ADD_FAILURE() << "the save reported no failure";
        } catch (const Failure& e) {
            EXPECT_EQ(e.what(), saveFailure);
        }
    };
    if (h.kind == Kind::Folder || h.kind == Kind::Fifo || h.kind == Kind::LinkLoop) {
        expectSaveFails([&] { events.save(file); });
        expectSaveFails([&] { session.save(file); });
        struct stat st {};
        ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
        EXPECT_TRUE(h.kind == Kind::Folder ? S_ISDIR(st.st_mode)
                    : h.kind == Kind::Fifo ? S_ISFIFO(st.st_mode)
                                           : S_ISLNK(st.st_mode));
        EXPECT_EQ(strayFiles(folder_.path(), "quorvel.ini"), std::vector<std::string>{});
        recordFigure(std::string("hostile file ") + h.name + ": readers " + std::to_string(readMs) +
                     " ms, both saves refused");
        return;
    }
    if (!h.startupFailure.empty()) {
        // The list that could not be read stays as it was.
        session.save(file);
        EXPECT_EQ(readBytes(path_), before_);
    }
    events.save(file);
    session.add();
    session.save(file);
    const long saveMs = msSince(t0);

    const IniDocument after = file.read();
    EXPECT_EQ(readLaunchList(after), session.list().entries());
    EventList back;
    back.load(after);
    EXPECT_EQ(back.storedKeys(), events.storedKeys());
    if (h.keptVerbatim) {
        EXPECT_EQ(readBytes(path_).compare(0, before_.size(), before_), 0)
            << "the unreadable content was altered";
    } else if (!before_.empty()) {
        EXPECT_EQ(textOutside(after, {"taskdir", "Reminder"}),
                  textOutside(IniDocument::parse(before_), {"taskdir", "Reminder"}));
    }
    if (h.kind == Kind::LinkToFile || h.kind == Kind::DanglingLink) {
        EXPECT_TRUE(std::filesystem::is_symlink(path_)) << "the link was replaced by a file";
        EXPECT_EQ(readBytes(target_), readBytes(path_));
    }
    EXPECT_EQ(strayFiles(folder_.path(), "quorvel.ini").size(), h.kind == Kind::File ? 0u : 1u);
    recordFigure(std::string("hostile file ") + h.name + ": readers " + std::to_string(readMs) +
                 " ms, saves " + std::to_string(saveMs) + " ms");
}

// The names the table above has no file for: why each cannot be read, found without
// reading (a FIFO is never opened, a device never read), and the report that names it.
TEST(UnreadableSettingsFile, EachReasonIsFoundWithoutReading) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);  // for the second user
    const std::string path = folder.file("quorvel.ini");
    struct Case {
        const char* name;
        std::function<void()> make;
        fs::Unreadable why;
    };
    const Case cases[] = {
        {"missing", [] {}, fs::Unreadable::None},
        {"a link to a file not made yet", [&] { std::filesystem::create_symlink("real.ini", path); },
         fs::Unreadable::None},
        {"a link into a missing folder", [&] { std::filesystem::create_symlink("gone/quorvel.ini", path); },
         fs::Unreadable::DanglingLink},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
         fs::Unreadable::NotAFile},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);
             std::filesystem::create_symlink("fifo", path);
         },
         fs::Unreadable::NotAFile},
        {"sparse 300 MiB",
         [&] {
             writeBytes(path, "[taskdir]\nnombre=0\n");
             std::filesystem::resize_file(path, std::uintmax_t{300} << 20);
         },
         fs::Unreadable::TooLarge},
        {"a regular file", [&] { writeBytes(path, "[taskdir]\nnombre=0\n"); }, fs::Unreadable::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(fs::whyUnreadable(path), c.why);
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(folder.file("fifo"));
    }
    // The first run, also in a folder still to be made.
    EXPECT_EQ(fs::whyUnreadable(folder.file("gone/quorvel.ini")), fs::Unreadable::None);
    EXPECT_EQ(SettingsFile(folder.file("missing.ini")).unreadableReport(), "");
    std::filesystem::create_directory(path);
    EXPECT_EQ(SettingsFile(path).unreadableReport(),
              "The settings file " + path +
                  " cannot be read (it is a folder); the lists start empty and cannot be saved");
}

// Mode 0000: the modes bind every user but root, so a second user reads it when the
// test runs as root.
TEST(UnreadableSettingsFile, AFileTheUserMayNotReadIsToldSo) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, "[taskdir]\nnombre=1\nmenu0=A\npath0=/a\n");
    constexpr uid_t kUser = 61003;
    auto told = [&] {
        return fs::whyUnreadable(path) == fs::Unreadable::NoPermission &&
               SettingsFile(path).unreadableReport() ==
                   "The settings file " + path +
                       " cannot be read (permission denied); the lists start empty and cannot be saved";
    };
    if (runningAsRoot()) {
        ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        EXPECT_TRUE(asUser(kUser, told));
        // Root reads it all the same: nothing to tell.
        EXPECT_EQ(fs::whyUnreadable(path), fs::Unreadable::None);
    } else {
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        EXPECT_TRUE(told());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvel::test
