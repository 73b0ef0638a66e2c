// Settings files that are not the user's to write: a link another user planted, a
// link swapped in between a save's read and its rename, and a file too large to hold.
// Whatever they do, no file but the settings file changes and nothing ends the process.

#include "ReliabilitySupport.h"

#include "common/Failure.h"
#include "launch/Launch.h"
#include "launch/MenuModel.h"
#include "common/FileSystem.h"
#include "platform/fake/FakePlatform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>

namespace quorvel::test {
namespace {

constexpr uid_t kVictim = 61001;
constexpr uid_t kAttacker = 61002;

// Runs body in a child process under that user; true when it returned true.
bool asUser(uid_t uid, const std::function<bool()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string kVictimText = "export PATH=$HOME/bin:$PATH\n";

// A victim's own file in a folder of the victim's, a shared folder for both users.
struct TwoUsers {
    TempFolder root;
    std::string home, victimFile, shared;
    TwoUsers(mode_t sharedMode) {
        ::chmod(root.path().c_str(), 0755);
        home = root.file("home");
        shared = root.file("shared");
        std::filesystem::create_directory(home);
        std::filesystem::create_directory(shared);
        victimFile = home + "/.bashrc";
        writeBytes(victimFile, kVictimText);
        EXPECT_EQ(::chown(home.c_str(), kVictim, kVictim), 0);
        EXPECT_EQ(::chown(victimFile.c_str(), kVictim, kVictim), 0);
        EXPECT_EQ(::chmod(shared.c_str(), sharedMode), 0);
    }
};

TEST(ForeignFile, LinkPlantedByAnotherUserIsNeverFollowed) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    for (mode_t sharedMode : {mode_t{01777}, mode_t{0777}}) {  // sticky like /tmp, and not
        TwoUsers users(sharedMode);
        const std::string ini = users.shared + "/quorvel.ini";
        ASSERT_TRUE(asUser(kAttacker, [&] { return ::symlink(users.victimFile.c_str(), ini.c_str()) == 0; }));
        const bool saved = asUser(kVictim, [&] {
            SettingsFile file(ini);
            // A folder that anyone may write is refused whole, and says so.
            bool readEmpty = false;
            try {
                readEmpty = readLaunchList(file.read()).empty();
            } catch (const Failure& e) {
                readEmpty = sharedMode == 0777 && std::string(e.what()) == unsafePlaceText(ini, users.shared);
            }
            try {
                writeLaunchList(file, {{"Mine", "/home/mine"}});
            } catch (const Failure& e) {
                return readEmpty && std::string(e.what()) == "Ne peut écrire dans " + ini;
            }
            return false;
        });
        EXPECT_TRUE(saved) << std::oct << sharedMode;
        EXPECT_EQ(readBytes(users.victimFile), kVictimText) << std::oct << sharedMode;
        EXPECT_TRUE(std::filesystem::is_symlink(ini));
    }
}

TEST(ForeignFile, LinkSwappedInDuringSavesLeavesEveryOtherFileAlone) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    TwoUsers users(01777);
    const std::string ini = users.shared + "/quorvel.ini";
    // The other user's file, open to all, and a process that keeps swapping a link to
    // the victim's file in for it and back.
    const std::string attackerText = "[Other]\nkeep=1\n" + std::string(4096, ';') + "\n";
    ASSERT_TRUE(asUser(kAttacker, [&] {
        writeBytes(ini, attackerText);
        return ::chmod(ini.c_str(), 0666) == 0;
    }));
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    pid_t swapper = ::fork();
    if (swapper == 0) {
        ::close(stop[1]);
        if (::setgid(kAttacker) != 0 || ::setuid(kAttacker) != 0) ::_exit(2);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        const std::string link = users.shared + "/l", file = users.shared + "/f";
        char c;
        for (int i = 0; ::read(stop[0], &c, 1) < 0; ++i) {
            ::unlink(link.c_str());
            (void)::symlink(users.victimFile.c_str(), link.c_str());
            ::rename(link.c_str(), ini.c_str());
            writeBytes(file, attackerText);
            ::chmod(file.c_str(), 0666);
            ::rename(file.c_str(), ini.c_str());
        }
        ::_exit(0);
    }
    ::close(stop[0]);
    EXPECT_TRUE(asUser(kVictim, [&] {
        SettingsFile file(ini);
        for (int i = 0; i < 300; ++i) {
            try {
                writeLaunchList(file, {{"Mine " + std::to_string(i), "/home/mine"}});
            } catch (const Failure&) {
            }
        }
        return true;
    }));
    ::close(stop[1]);
    ::waitpid(swapper, nullptr, 0);
    EXPECT_EQ(readBytes(users.victimFile), kVictimText);
    struct stat st {};
    ASSERT_EQ(::stat(users.victimFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kVictim);
}

TEST(ForeignFile, HugeSparseFileIsRefusedByEveryReaderAndNeverReplaced) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    for (off_t size : {off_t{100} << 30, static_cast<off_t>(fs::kMaxFileSize) + 1}) {
        { std::ofstream(path, std::ios::trunc) << "[taskdir]\nnombre=1\nmenu0=A\npath0=/a\n"; }
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
        SettingsFile file(path);
        const std::string tooLarge = tooLargeText(path);
        auto failureOf = [](const std::function<void()>& step) {
            try {
                step();
            } catch (const Failure& e) {
                return std::string(e.what());
            }
            return std::string();
        };
        MenuModel menu;
        EXPECT_EQ(failureOf([&] { menu.startupBuild(file.read()); }), tooLarge);
        EXPECT_EQ(failureOf([&] { menu.startupBuild(file); }), tooLarge);
        EXPECT_EQ(menu.launchCount(), 0u);
        EXPECT_EQ(failureOf([&] { readLaunchList(file); }), tooLarge);
        FakePlatform platform;
        EXPECT_EQ(failureOf([&] { launchEntry(platform, file, "A", 1); }), tooLarge);
        EXPECT_EQ(platform.openedEntries, std::vector<std::string>{});
        EventList events;
        EXPECT_EQ(failureOf([&] { events.load(file); }), tooLarge);
        EXPECT_EQ(events.rowCount(), 1u);
        events.addEvent("09:00", "x");
        const std::string writeFailure = "Ne peut écrire dans " + path;
        EXPECT_EQ(failureOf([&] { events.save(file); }), writeFailure);
        EXPECT_EQ(failureOf([&] { writeLaunchList(file, {{"B", "/b"}}); }), writeFailure);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, size);
        EXPECT_EQ(strayFiles(folder.path(), "quorvel.ini"), std::vector<std::string>{});
    }
    EXPECT_NE(tooLargeText(path).find("256 MiB"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::test
