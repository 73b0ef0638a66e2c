// Settings files that are not the user's to write: a link another user planted, a
// link swapped in between a save's read and its rename, a file or folder another user
// planted or can change, and a file too large to hold; the mode and group a save keeps.
// Whatever they do, no file but the settings file changes and nothing ends the process.

#include "ReliabilitySupport.h"

#include "common/Failure.h"
#include "launch/Launch.h"
#include "launch/MenuModel.h"
#include "common/FileSystem.h"
#include "platform/fake/FakePlatform.h"
#include "support/OtherUser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>

namespace quorvel::test {
namespace {

// Plain numeric ids: chown, setuid and setgid accept them without an account of that number on the
// machine. Each also serves as its user's group id in the chown calls below.
constexpr uid_t kVictim = 61001;
constexpr uid_t kAttacker = 61002;

const std::string kVictimText = "export PATH=$HOME/bin:$PATH\n";

// A victim's own file in a folder of the victim's, a shared folder for both users.
struct TwoUsers {
    TempFolder root;
    std::string home, victimFile, shared;
    // Must run as root, because giving files to another uid needs it. The root folder gets 0755 so
    // that both users can pass through it. The shared folder stays root's, and its mode alone
    // decides what the two users may do there.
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
        // The mode create_directory uses is cut by the umask; an explicit chmod is not, so 01777
        // and 0777 arrive with their write bits for others.
        EXPECT_EQ(::chmod(shared.c_str(), sharedMode), 0);
    }
};

TEST(ForeignFile, LinkPlantedByAnotherUserIsNeverFollowed) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    // Under 01777 a user can rename or remove only entries of their own, so the read is expected
    // to give an empty list. Under 0777 anyone can replace any entry, and the read must refuse the
    // place itself.
    for (mode_t sharedMode : {mode_t{01777}, mode_t{0777}}) {  // sticky like /tmp, and not
        TwoUsers users(sharedMode);
        const std::string ini = users.shared + "/quorvel.ini";
        // The link is made under the other user's id, so that user owns it; made by the test
        // itself it would be root's.
        ASSERT_TRUE(asUser(kAttacker, [&] { return ::symlink(users.victimFile.c_str(), ini.c_str()) == 0; }));
        // True needs both halves: the read ended as this mode demands, and the save failed with
        // the expected text. A save that goes through reaches the final return false.
        const bool saved = asUser(kVictim, [&] {
            SettingsFile file(ini);
            // A folder that anyone may write is refused whole, and says so.
            bool readEmpty = false;
            try {
                readEmpty = readLaunchList(file.read()).empty();
            } catch (const Failure& e) {
                // With the sticky folder a Failure from the read sets this to false and fails the
                // case. With 0777 the text must also name the shared folder, not the link, as the
                // reason.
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
        // is_symlink looks at the entry without following it, so this also catches a save that
        // renamed its own file over the link.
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
    // The file has to belong to the other user and be open to all. The chmod is separate because
    // the umask would strip write bits from a newly created file.
    ASSERT_TRUE(asUser(kAttacker, [&] {
        writeBytes(ini, attackerText);
        return ::chmod(ini.c_str(), 0666) == 0;
    }));
    // The pipe is the stop signal and carries no data. Closing the parent's write end after the
    // saves gives the swapper end of file.
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    pid_t swapper = ::fork();
    if (swapper == 0) {
        ::close(stop[1]);
        // The group has to go first: once setuid has given up root, the process may no longer
        // change its group.
        if (::setgid(kAttacker) != 0 || ::setuid(kAttacker) != 0) ::_exit(2);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        // Both are prepared beside the settings file, because a rename within one folder replaces
        // the target in one step: the path holds either the link or the plain file and is not
        // absent in between.
        const std::string link = users.shared + "/l", file = users.shared + "/f";
        char c;
        // The read end is non-blocking: read gives -1 while the parent still holds the write end,
        // which keeps the loop going, and 0 once it is closed, which ends it. The child closed its
        // own copy of the write end first, since that copy would hold off the end of file for
        // good.
        for (int i = 0; ::read(stop[0], &c, 1) < 0; ++i) {
            ::unlink(link.c_str());
            (void)::symlink(users.victimFile.c_str(), link.c_str());
            ::rename(link.c_str(), ini.c_str());
            // Written anew on each pass, because the rename below moves the file away to the
            // settings path.
            writeBytes(file, attackerText);
            ::chmod(file.c_str(), 0666);
            ::rename(file.c_str(), ini.c_str());
        }
        ::_exit(0);
    }
    ::close(stop[0]);
    EXPECT_TRUE(asUser(kVictim, [&] {
        SettingsFile file(ini);
        // Each save races with the swapper, so it may succeed or fail with Failure, and both are
        // accepted. What counts is the state of the victim's file once all 300 are over.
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
    // Checked after waitpid, when the swapper has ended and nothing can change the files any more.
    EXPECT_EQ(readBytes(users.victimFile), kVictimText);
    struct stat st {};
    ASSERT_EQ(::stat(users.victimFile.c_str(), &st), 0);
    // The same text would not reveal a change of owner made through the link, so the owner is
    // compared as well.
    EXPECT_EQ(st.st_uid, kVictim);
}

// What a failing step says; empty when it did not fail.
std::string failureOf(const std::function<void()>& step) {
    // Only Failure is turned into text; any other exception passes on to the caller. The message
    // is copied into the returned string before the exception object goes away.
    try {
        step();
    } catch (const Failure& e) {
        return e.what();
    }
    return {};
}

// Every reader of the file refuses it with unsafeText, opens nothing, and every save
// fails with the write failure; run as the victim.
bool refusedByEveryReaderAndSave(const std::string& ini, const std::string& unsafeText) {
    SettingsFile file(ini);
    bool ok = true;
    // A mismatch is printed and remembered instead of ending the run, so one run shows all the
    // calls that differ. A reader that accepts the file yields an empty text from failureOf, which
    // does not match either.
    auto expect = [&](const std::string& got, const std::string& wanted) {
        if (got != wanted) {
            std::fprintf(stderr, "got \"%s\", wanted \"%s\"\n", got.c_str(), wanted.c_str());
            ok = false;
        }
    };
    expect(failureOf([&] { readLaunchList(file); }), unsafeText);
    // The list can be read from the file directly or from a document read beforehand; both ways
    // have to refuse with the same text.
    expect(failureOf([&] { readLaunchList(file.read()); }), unsafeText);
    MenuModel menu;
    expect(failureOf([&] { menu.startupBuild(file); }), unsafeText);
    FakePlatform platform;
    expect(failureOf([&] { launchEntry(platform, file, "Mine", 1); }), unsafeText);
    EventList events;
    expect(failureOf([&] { events.load(file); }), unsafeText);
    const std::string writeFailure = "Ne peut écrire dans " + ini;
    expect(failureOf([&] { writeLaunchList(file, {{"Mine", "/home/mine"}}); }), writeFailure);
    // Added after the refused load, so that the save below has an event to write.
    events.addEvent("09:00", "secret");
    expect(failureOf([&] { events.save(file); }), writeFailure);
    // The right messages are not enough: the menu must have stayed empty, and the platform must
    // not have been asked to open anything.
    return ok && menu.launchCount() == 0 && platform.openedEntries.empty();
}

// The entry bears the name "Mine", the one launchEntry asks for above. A reader that accepted this
// file would therefore find it, and its path would show up in openedEntries.
const std::string kPlanted = "[taskdir]\nnombre=1\nmenu0=Mine\npath0=/tmp/attackers-script\n";

TEST(ForeignFile, SettingsFileInAPlaceAnotherUserCanChangeIsNeverUsed) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    constexpr gid_t kSharedGroup = 61010;
    enum class Planter { Attacker, Victim };
    struct Case {
        const char* name;
        mode_t sharedMode;    // of the shared folder, root's
        const char* folder;   // the settings folder, under the shared one
        Planter folderOwner;  // who made that folder
        mode_t folderMode;
        gid_t folderGroup;  // 0: its owner's
        Planter fileOwner;
        mode_t fileMode;
        // "." stands for the shared folder itself; any other text is a name below it.
        const char* unsafe;  // under the shared folder; "" is the file itself
    };
    // In the first row the file, its folder and the shared folder are all open to the other user,
    // and the folder is the place to be named. The shared folder is named in the third row, where
    // the folder and the file are the user's own. The last row leaves the file's own mode as the
    // sole reason.
    const Case cases[] = {
        {"XDG folder planted in a shared folder", 0777, "quorvel", Planter::Attacker, 0755, 0,
         Planter::Attacker, 0666, "quorvel"},
        {"XDG folder planted in a sticky shared folder", 01777, "quorvel", Planter::Attacker, 0755, 0,
         Planter::Attacker, 0644, "quorvel"},
        {"the user's own folder in a folder anyone may write", 0777, "quorvel", Planter::Victim, 0700, 0,
         Planter::Victim, 0600, "."},
        {"portable copy in another user's folder", 0755, "app", Planter::Attacker, 0755, 0, Planter::Victim,
         0600, "app"},
        {"folder a shared group may write", 0755, "app", Planter::Victim, 0770, kSharedGroup, Planter::Victim,
         0600, "app"},
        {"the user's file that anyone may write", 0755, "app", Planter::Victim, 0700, 0, Planter::Victim,
         0666, ""},
    };
    for (const Case& c : cases) {
        TwoUsers users(c.sharedMode);
        const std::string folder = users.shared + "/" + c.folder, ini = folder + "/quorvel.ini";
        const uid_t folderOwner = c.folderOwner == Planter::Attacker ? kAttacker : kVictim;
        const uid_t fileOwner = c.fileOwner == Planter::Attacker ? kAttacker : kVictim;
        std::filesystem::create_directory(folder);
        writeBytes(ini, kPlanted);
        // Group 0 falls back to the owner's number: the shared group row gives 61001:61010, while
        // a folder of the other user gets 61002:61002.
        ASSERT_EQ(::chown(folder.c_str(), folderOwner, c.folderGroup ? c.folderGroup : folderOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(ini.c_str(), fileOwner, fileOwner), 0);
        ASSERT_EQ(::chmod(ini.c_str(), c.fileMode), 0);
        // For example "app" becomes the shared folder plus "/app", "." the shared folder, and ""
        // the settings file.
        const std::string unsafe = std::string(c.unsafe).empty()  ? ini
                                   : std::string(c.unsafe) == "." ? users.shared
                                                                  : users.shared + "/" + c.unsafe;
        EXPECT_TRUE(asUser(kVictim, [&] {
            return refusedByEveryReaderAndSave(ini, unsafePlaceText(ini, unsafe));
        })) << c.name;
        // Root reads the file here, so a mode of 0600 does not stand in the way of the comparison.
        EXPECT_EQ(readBytes(ini), kPlanted) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(ini.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.fileMode) << c.name;
    }
}

TEST(ForeignFile, PlaceIsCheckedAgainAtEveryReadAndSave) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    // A portable copy: the user's own file in the user's own folder, read at the start;
    // then the folder above is opened to everyone and another user swaps the folder.
    TwoUsers users(0755);
    const std::string app = users.shared + "/app", ini = app + "/quorvel.ini";
    const std::string mine = "[taskdir]\nnombre=1\nmenu0=Mine\npath0=/home/mine\n";
    std::filesystem::create_directory(app);
    writeBytes(ini, mine);
    ASSERT_EQ(::chown(app.c_str(), kVictim, kVictim), 0);
    ASSERT_EQ(::chown(ini.c_str(), kVictim, kVictim), 0);
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    // The place is in order at first and the entry has to open. Without this step, the refusals
    // below could come from a faulty setup instead of the changes made in between.
    EXPECT_TRUE(asUser(kVictim, [&] {
        FakePlatform platform;
        launchEntry(platform, SettingsFile(ini), "Mine", 1);
        return platform.openedEntries == std::vector<std::string>{"/home/mine"};
    }));
    // Nothing about the file or its own folder changes here, yet the next read and save must
    // refuse and name the folder above.
    ASSERT_EQ(::chmod(users.shared.c_str(), 0777), 0);
    EXPECT_TRUE(asUser(kVictim,
                       [&] { return refusedByEveryReaderAndSave(ini, unsafePlaceText(ini, users.shared)); }));
    // Renaming the victim's folder works because the shared folder is now 0777 without the sticky
    // bit. The comma expression writes the planted file first and then yields the result of chmod.
    ASSERT_TRUE(asUser(kAttacker, [&] {
        return ::rename(app.c_str(), (app + ".old").c_str()) == 0 && ::mkdir(app.c_str(), 0755) == 0 &&
               (writeBytes(ini, kPlanted), ::chmod(ini.c_str(), 0666) == 0);
    }));
    // The shared folder is still open to all, but the nearer folder now belongs to the other user,
    // so that one is expected in the message.
    EXPECT_TRUE(asUser(kVictim, [&] { return refusedByEveryReaderAndSave(ini, unsafePlaceText(ini, app)); }));
    EXPECT_EQ(readBytes(ini), kPlanted);
    // The user's own file, moved aside with its folder, must not have been touched by the refused
    // saves either.
    EXPECT_EQ(readBytes(app + ".old/quorvel.ini"), mine);
}

TEST(ForeignFile, SaveKeepsTheModeWithinTheUmaskAndTheGroupTheUserMayKeep) {
    if (!runningAsRoot()) GTEST_SKIP() << "two users are needed";
    constexpr gid_t kSharedGroup = 61010;
    struct Case {
        const char* name;
        bool exists;
        mode_t oldMode;
        gid_t oldGroup;
        bool member;  // of the shared group
        mode_t umask;
        mode_t newMode;
        gid_t newGroup;
    };
    // An existing file ends with its old mode minus the umask bits: 0644 under 077 gives 0600, and
    // 0600 under umask 0 stays 0600, as a wide umask adds nothing. A first save starts from 0666,
    // so 027 leaves 0640. A group the user is not in gives way to the user's own, with the mode
    // kept.
    const Case cases[] = {
        {"private file", true, 0600, kVictim, false, 022, 0600, kVictim},
        {"readable by all", true, 0644, kVictim, false, 022, 0644, kVictim},
        {"shared group the user is in", true, 0640, kSharedGroup, true, 022, 0640, kSharedGroup},
        {"group the user is not in", true, 0640, kSharedGroup, false, 022, 0640, kVictim},
        {"umask narrower than the old mode", true, 0644, kVictim, false, 077, 0600, kVictim},
        {"umask narrower, shared group", true, 0640, kSharedGroup, true, 027, 0640, kSharedGroup},
        {"umask wider than the old mode", true, 0600, kVictim, false, 0, 0600, kVictim},
        {"first save", false, 0, 0, false, 027, 0640, kVictim},
    };
    for (const Case& c : cases) {
        TempFolder root;
        ::chmod(root.path().c_str(), 0755);
        const std::string folder = root.file("config"), ini = folder + "/quorvel.ini";
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), kVictim, kVictim), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        // The first save row skips this, so its old mode and old group are not used.
        if (c.exists) {
            writeBytes(ini, "[Other]\nkeep=1\n");
            ASSERT_EQ(::chown(ini.c_str(), kVictim, c.oldGroup), 0);
            ASSERT_EQ(::chmod(ini.c_str(), c.oldMode), 0);
        }
        // Membership matters because a process without root may give its file only to a group it
        // belongs to.
        const std::vector<gid_t> groups = c.member ? std::vector<gid_t>{kSharedGroup} : std::vector<gid_t>{};
        EXPECT_TRUE(asUser(
            kVictim,
            [&] {
                ::umask(c.umask);
                writeLaunchList(SettingsFile(ini), {{"Mine", "/home/mine"}});
                return readLaunchList(SettingsFile(ini)).size() == 1;
            },
            groups))
            << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(ini.c_str(), &st), 0);
        // The mask 07777 takes in the setuid, setgid and sticky bits, so a save that added one of
        // them would fail here too.
        EXPECT_EQ(st.st_mode & 07777, c.newMode) << c.name;
        EXPECT_EQ(st.st_gid, c.newGroup) << c.name;
        EXPECT_EQ(st.st_uid, kVictim) << c.name;
    }
}

TEST(ForeignFile, HugeSparseFileIsRefusedByEveryReaderAndNeverReplaced) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    // The first size is 100 GiB; the second is one byte over the limit and pins the boundary
    // itself.
    for (off_t size : {off_t{100} << 30, static_cast<off_t>(fs::kMaxFileSize) + 1}) {
        { std::ofstream(path, std::ios::trunc) << "[taskdir]\nnombre=1\nmenu0=A\npath0=/a\n"; }
        // Growing the file this way adds a hole that reads as zeros, so on file systems with
        // sparse files it takes hardly any disk space. A valid list still stands at the start, so
        // a reader that took just the beginning would find entry A.
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
        SettingsFile file(path);
        const std::string tooLarge = tooLargeText(path);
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
        // The refused load has added no event; an event list without events is expected to count
        // one row, not zero.
        EXPECT_EQ(events.rowCount(), 1u);
        events.addEvent("09:00", "x");
        const std::string writeFailure = "Ne peut écrire dans " + path;
        EXPECT_EQ(failureOf([&] { events.save(file); }), writeFailure);
        EXPECT_EQ(failureOf([&] { writeLaunchList(file, {{"B", "/b"}}); }), writeFailure);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // A save that had replaced the file would have left a short one, so the unchanged size
        // shows that the original is still in place.
        EXPECT_EQ(st.st_size, size);
        EXPECT_EQ(strayFiles(folder.path(), "quorvel.ini"), std::vector<std::string>{});
    }
    EXPECT_NE(tooLargeText(path).find("256 MiB"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::test
