// A save that the system cannot carry out (read-only file, read-only folder, full
// disk) reports "Ne peut écrire dans <path>", leaves the old file byte for byte and
// nothing beside it, and the same save succeeds once the cause is gone.

#include "ReliabilitySupport.h"

#include "common/Failure.h"
#include "launch/MenuModel.h"
#include "manage/ManageSession.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace quorvel::test {
namespace {

// Each value is one run of the test below: makeCause brings the condition about and removeCause
// lifts it.
enum class Cause { ReadOnlyFile, ReadOnlyFolder, FullDisk };

// gtest puts this at the end of the test's name, where only letters, digits and underscores are
// allowed, so the names have no spaces and differ from one another.
std::string causeName(const testing::TestParamInfo<Cause>& info) {
    switch (info.param) {
    case Cause::ReadOnlyFile:
        return "ReadOnlyFile";
    case Cause::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case Cause::FullDisk:
        return "FullDisk";
    }
    return "?";
}

// Stands in for the user so that a ManageSession runs unattended: picking a folder counts as
// cancelled, and an alias question gets the text it proposed.
class NoDialogs : public ManageDialogs {
public:
    std::optional<std::string> pickFolder() override { return std::nullopt; }
    void plainMessage(const std::string&) override {}
    std::string askAlias(const AliasRequest& request) override { return request.editText; }
    int confirmClear() override { return 1; }
};

// Two launch entries and one reminder. Failed saves are compared with this text byte for byte.
const char* kStored =
    "[TASKDIR]\nNombre=2\nmenu0=Home\nPath0=/home/ann\nmenu1=Editor\nPath1=/usr/bin/editor.bin\n"
    "[Reminder]\nTime0=09:05\nEvent0=Dentist\nnombre=1\n";

class WriteFailure : public testing::TestWithParam<Cause> {
protected:
    void SetUp() override {
        path_ = folder_.file("quorvel.ini");
        if (GetParam() == Cause::FullDisk) {
            if (!runningAsRoot()) GTEST_SKIP() << "the full-disk test mounts a small tmpfs and needs root";
            // The size has to leave room for the retried saves once the filler is gone.
            if (!mount_.tmpfs(folder_.path().string(), 256 * 1024))
                GTEST_SKIP() << "the system refused to mount a tmpfs: " << std::strerror(errno);
        }
        // Written after the mount, which would otherwise hide the file beneath an empty tmpfs.
        writeBytes(path_, kStored);
    }

    void makeCause() {
        switch (GetParam()) {
        // The folder stays writable, so replacing the file by a rename would still be possible;
        // the test demands that the save refuses all the same.
        case Cause::ReadOnlyFile:
            ::chmod(path_.c_str(), 0444);
            break;
        case Cause::ReadOnlyFolder:
            if (runningAsRoot()) {
                // A folder's permission bits do not stop root: bind it read-only instead.
                ASSERT_TRUE(mount_.readOnlyBind(folder_.path().string())) << std::strerror(errno);
            } else {
                ::chmod(folder_.path().c_str(), 0555);
            }
            break;
        case Cause::FullDisk: {
            int fd = ::open(folder_.file("filler").c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            std::string block(4096, 'x');
            // Writes until the disk refuses. Fewer than 64 blocks of 4096 bytes fit in 256 KiB,
            // since the settings file already takes some of it.
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            ::close(fd);
            break;
        }
        }
    }

    void removeCause() {
        switch (GetParam()) {
        case Cause::ReadOnlyFile:
            ::chmod(path_.c_str(), 0644);
            break;
        case Cause::ReadOnlyFolder:
            // Does nothing when no mount was made. It comes before the chmod, which a read-only
            // mount would refuse.
            mount_.undo();
            ::chmod(folder_.path().c_str(), 0755);
            break;
        case Cause::FullDisk:
            std::filesystem::remove(folder_.file("filler"));
            break;
        }
    }

    std::vector<std::string> besideTheFile() {
        std::vector<std::string> stray = strayFiles(folder_.path(), "quorvel.ini");
        // The filler is the test's own, not something a save left.
        std::erase(stray, "filler");
        return stray;
    }

    TempFolder folder_;
    // Declared after folder_, so it is destroyed first and the mount is gone before the folder is.
    ScopedMount mount_;
    std::string path_;
};

TEST_P(WriteFailure, SaveFailsWithTheWriteErrorKeepsTheFileAndSucceedsOnRetry) {
    SettingsFile file(path_);
    // Generation 3 on a base of 1500 gives 1500 + 3 * 97 = 1791 entries.
    std::vector<LaunchEntry> longer = launchGeneration(3, 1500);
    EventList events = reminderGeneration(2, 50);
    MenuModel menu;
    NoDialogs dialogs;
    ManageSession session(menu, dialogs);
    // Loaded while the file is still intact: two stored entries, and the appended one makes three.
    session.load(file.read());
    session.list().append("Music", "/home/ann/Music");

    const std::vector<std::pair<std::string, std::function<void()>>> saves = {
        {"launch list", [&] { writeLaunchList(file, longer); }},
        {"event list", [&] { events.save(file); }},
        {"manage dialog", [&] { session.save(file); }},
    };
    makeCause();
    const std::string expected = "Ne peut écrire dans " + path_;
    for (const auto& [what, save] : saves) {
        try {
            save();
            // Not fatal, so the file and its folder are still checked after a save that wrongly
            // succeeded.
            ADD_FAILURE() << what << ": the save reported no failure";
        } catch (const Failure& e) {
            EXPECT_EQ(e.what(), expected) << what;
        }
        EXPECT_EQ(readBytes(path_), kStored) << what;
        EXPECT_EQ(besideTheFile(), std::vector<std::string>{}) << what;
    }
    // The working list is what the user had before the failed save.
    EXPECT_EQ(session.list().size(), 3u);
    EXPECT_EQ(session.list().aliases().back(), "Music");

    removeCause();
    writeLaunchList(file, longer);
    EXPECT_EQ(readLaunchList(file.read()), longer);
    events.save(file);
    EventList back;
    back.load(file);
    EXPECT_EQ(back.storedKeys(), events.storedKeys());
    // Saved over the 1791 entries written above, so reading back just the session's three shows
    // that the old list was replaced, not merged.
    session.save(file);
    EXPECT_EQ(readLaunchList(file.read()), session.list().entries());
    EXPECT_EQ(besideTheFile(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Causes, WriteFailure,
                         testing::Values(Cause::ReadOnlyFile, Cause::ReadOnlyFolder, Cause::FullDisk),
                         causeName);

}  // namespace
}  // namespace quorvel::test
