// The run's lock: whatever another user, or a run killed earlier, left under its name,
// the start neither blocks nor is told that Quorvel runs; only a running copy stops it,
// and a lock that cannot be made says why.

#include "ReliabilitySupport.h"

#include "common/FailureTexts.h"
#include "platform/RunLock.h"
#include "support/OtherUser.h"
#include "support/ScopedVariable.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

namespace quorvel::test {
namespace {

constexpr uid_t kVictim = 61001;
constexpr uid_t kAttacker = 61002;

const std::string kVictimText = "export PATH=$HOME/bin:$PATH\n";

enum class Left {
    Fifo,
    LinkToZero,
    DeadPid,
    LivePidOfAnother,
    NoPermissions,
    Folder,
    Garbage,
    LinkToVictimsFile
};

struct Variant {
    const char* name;
    Left left;
    bool isPlainFile;  // usable as a lock when it is the user's own
};
const Variant kVariants[] = {
    {"FIFO", Left::Fifo, false},
    {"link to /dev/zero", Left::LinkToZero, false},
    {"dead process id", Left::DeadPid, true},
    {"live process id of another program", Left::LivePidOfAnother, true},
    {"mode 000", Left::NoPermissions, true},
    {"folder", Left::Folder, false},
    {"garbage", Left::Garbage, true},
    {"link to a file of the victim", Left::LinkToVictimsFile, false},
};

// Puts the variant at path, as the user running this.
bool leave(Left left, const std::string& path, const std::string& victimFile) {
    switch (left) {
    case Left::Fifo:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case Left::LinkToZero:
        return ::symlink("/dev/zero", path.c_str()) == 0;
    case Left::DeadPid:
        writeBytes(path, "4194000\nquorvel\nlocalhost\n");
        return true;
    case Left::LivePidOfAnother:
        writeBytes(path, "1\nquorvel\nlocalhost\n");
        return true;
    case Left::NoPermissions:
        writeBytes(path, "4194000\n");
        return ::chmod(path.c_str(), 0) == 0;
    case Left::Folder:
        return ::mkdir(path.c_str(), 0777) == 0;
    case Left::Garbage:
        writeBytes(path, std::string("\x01\xff\0garbage\n", 12) + std::string(10000, 'x'));
        return true;
    case Left::LinkToVictimsFile:
        return ::symlink(victimFile.c_str(), path.c_str()) == 0;
    }
    return false;
}

// The victim's home with a runtime folder and a settings folder of the victim's own,
// and a shared folder, sticky like /tmp.
struct Place {
    TempFolder root;
    std::string home, runtime, config, ini, shared, victimFile;
    Place() {
        ::chmod(root.path().c_str(), 0755);
        home = root.file("home");
        runtime = home + "/run";
        config = home + "/config";
        ini = config + "/quorvel.ini";
        shared = root.file("shared");
        victimFile = home + "/.bashrc";
        for (const std::string& f : {home, runtime, config}) {
            std::filesystem::create_directory(f);
            EXPECT_EQ(::chown(f.c_str(), kVictim, kVictim), 0);
        }
        EXPECT_EQ(::chmod(runtime.c_str(), 0700), 0);
        std::filesystem::create_directory(shared);
        EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
        writeBytes(victimFile, kVictimText);
        EXPECT_EQ(::chown(victimFile.c_str(), kVictim, kVictim), 0);
    }
};

// What lockRun gave, told in one line for the failure messages.
std::string outcomeOf(const RunLocking& locking) {
    switch (locking.outcome) {
    case RunLocking::Outcome::Held:
        return "held";
    case RunLocking::Outcome::AnotherCopyRuns:
        return "Quorvel is already running.";
    case RunLocking::Outcome::NotMade:
        return cannotLockText(locking.failure);
    }
    return {};
}

// Runs as the victim with that runtime folder (none: unset): the outcome of a first
// lockRun and, while it holds, of a second; a start that blocks ends the child.
bool victimLocks(const std::string& ini, const std::optional<std::string>& runtime, const std::string& first,
                 const std::string& second) {
    return asUser(
        kVictim,
        [&] {
            if (runtime)
                ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
            const RunLocking one = lockRun(ini);
            const RunLocking two = lockRun(ini);
            const bool ok = outcomeOf(one) == first && outcomeOf(two) == second;
            if (!ok)
                std::fprintf(stderr, "got \"%s\" and \"%s\"\n", outcomeOf(one).c_str(),
                             outcomeOf(two).c_str());
            return ok;
        },
        {}, 20);
}

TEST(RunLock, WhatAnotherUserPlantsInASharedFolderNeitherBlocksNorStopsTheStart) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    for (const Variant& v : kVariants) {
        Place place;
        // The settings file in the shared folder, its old lock planted beside it.
        const std::string ini = place.shared + "/quorvel.ini", planted = ini + ".lock";
        ASSERT_TRUE(asUser(kAttacker, [&] { return leave(v.left, planted, place.victimFile); })) << v.name;
        EXPECT_TRUE(victimLocks(ini, place.runtime, "held", "Quorvel is already running.")) << v.name;
        // Without a runtime folder there is no place for the lock that is the victim's.
        EXPECT_TRUE(victimLocks(ini, std::nullopt,
                                "Quorvel cannot make its lock file " + planted + ": " + place.shared +
                                    " could be changed by another user.",
                                "Quorvel cannot make its lock file " + planted + ": " + place.shared +
                                    " could be changed by another user."))
            << v.name;
        EXPECT_EQ(readBytes(place.victimFile), kVictimText) << v.name;
        struct stat st {};
        ASSERT_EQ(::lstat(planted.c_str(), &st), 0) << v.name;
        EXPECT_EQ(st.st_uid, kAttacker) << v.name;
    }
}

TEST(RunLock, WhatALeftoverIsInTheUsersOwnFolderDecidesAndNothingBlocks) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    for (const Variant& v : kVariants) {
        Place place;
        // No runtime folder: the lock beside the settings file, in the victim's folder.
        const std::string lock = place.ini + ".lock";
        ASSERT_TRUE(asUser(kVictim, [&] { return leave(v.left, lock, place.victimFile); })) << v.name;
        const std::string notMade =
            "Quorvel cannot make its lock file " + lock + ": something that is no plain file has its name.";
        if (v.isPlainFile)
            EXPECT_TRUE(victimLocks(place.ini, std::nullopt, "held", "Quorvel is already running."))
                << v.name;
        else
            EXPECT_TRUE(victimLocks(place.ini, std::nullopt, notMade, notMade)) << v.name;
        EXPECT_EQ(readBytes(place.victimFile), kVictimText) << v.name;
    }
    Place place;
    const std::string lock = place.ini + ".lock";
    writeBytes(lock, "");
    ASSERT_EQ(::chown(lock.c_str(), kAttacker, kAttacker), 0);
    const std::string notYours =
        "Quorvel cannot make its lock file " + lock + ": a file of another user has its name.";
    EXPECT_TRUE(victimLocks(place.ini, std::nullopt, notYours, notYours));
}

TEST(RunLock, OnlyARunningCopyStopsTheStart) {
    struct {
        TempFolder root;
        std::string ini = root.file("quorvel.ini");
    } place;
    ::chmod(place.root.path().c_str(), 0700);
    const ScopedVariable runtime("XDG_RUNTIME_DIR", place.root.file("run"));
    std::filesystem::create_directory(place.root.file("run"));
    ::chmod(place.root.file("run").c_str(), 0700);
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    pid_t running = ::fork();
    if (running == 0) {
        ::close(stop[1]);
        const RunLocking held = lockRun(place.ini);
        const char c = held.outcome == RunLocking::Outcome::Held ? 'y' : 'n';
        (void)::write(ready[1], &c, 1);
        char end;
        (void)::read(stop[0], &end, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(outcomeOf(lockRun(place.ini)), "Quorvel is already running.");
    ::close(stop[1]);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(outcomeOf(lockRun(place.ini)), "held");
    // A later run of a session without a runtime folder meets it beside the file.
    const RunLocking again = lockRun(place.ini);
    {
        const ScopedVariable none("XDG_RUNTIME_DIR", "");
        ::unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(outcomeOf(again), "held");
        EXPECT_EQ(outcomeOf(lockRun(place.ini)), "Quorvel is already running.");
    }
    for (int fd : {ready[0], ready[1], stop[0]}) ::close(fd);
}

TEST(RunLock, ALockThatCannotBeMadeIsReported) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    {
        // Folders the user cannot write: the runtime folder and the settings folder.
        Place place;
        ASSERT_EQ(::chmod(place.runtime.c_str(), 0500), 0);
        ASSERT_EQ(::chmod(place.config.c_str(), 0500), 0);
        const std::string text =
            "Quorvel cannot make its lock file " + place.ini + ".lock: access is denied.";
        EXPECT_TRUE(victimLocks(place.ini, std::nullopt, text, text));
        EXPECT_TRUE(asUser(kVictim, [&] {
            ::setenv("XDG_RUNTIME_DIR", place.runtime.c_str(), 1);
            const RunLocking locking = lockRun(place.ini);
            return locking.outcome == RunLocking::Outcome::NotMade &&
                   locking.failure.problem == LockProblem::AccessDenied &&
                   locking.failure.lockPath.rfind(place.runtime + "/quorvel-", 0) == 0;
        }));
    }
    {
        // A read-only mount holding both.
        Place place;
        ScopedMount mount;
        if (!mount.readOnlyBind(place.home)) GTEST_SKIP() << "no mounts here";
        const std::string text =
            "Quorvel cannot make its lock file " + place.ini + ".lock: the file system is read-only.";
        EXPECT_TRUE(victimLocks(place.ini, std::nullopt, text, text));
    }
    {
        // A full disk: the lock needs no byte of it, only a name.
        Place place;
        ScopedMount mount;
        ASSERT_TRUE(mount.tmpfs(place.runtime, 64 * 1024));
        ::chown(place.runtime.c_str(), kVictim, kVictim);
        ::chmod(place.runtime.c_str(), 0700);
        writeBytes(place.runtime + "/fill", std::string(256 * 1024, 'x'));
        EXPECT_TRUE(victimLocks(place.ini, place.runtime, "held", "Quorvel is already running."));
        mount.undo();
        // And one without a name left to give.
        ASSERT_TRUE(mount.tmpfs(place.runtime, 64 * 1024, ",nr_inodes=8"));
        ::chown(place.runtime.c_str(), kVictim, kVictim);
        ::chmod(place.runtime.c_str(), 0700);
        for (int i = 0; i < 8; ++i) writeBytes(place.runtime + "/fill" + std::to_string(i), "");
        std::filesystem::remove(place.ini + ".lock");  // and none beside the file
        ASSERT_EQ(::chmod(place.config.c_str(), 0500), 0);
        EXPECT_TRUE(asUser(kVictim, [&] {
            ::setenv("XDG_RUNTIME_DIR", place.runtime.c_str(), 1);
            const RunLocking locking = lockRun(place.ini);
            return cannotLockText(locking.failure) ==
                   "Quorvel cannot make its lock file " + locking.failure.lockPath + ": the disk is full.";
        }));
    }
}

}  // namespace
}  // namespace quorvel::test
