/*
 * Exercises, on a real POSIX file system, how a settings file is replaced as a whole and how whole
 * files are read. The tests set up files in a TempFolder, save through SettingsFile or call the fs
 * functions directly, then compare bytes, mode bits and the number of folder entries, since a
 * forgotten temporary file shows up as one entry too many. Refused saves go through
 * expectWriteFailure, after which the old content is checked. Some tests change state of the whole
 * process (working directory, umask, file size limit, signal handling) and put it back before they
 * check results.
 */
#include "common/Failure.h"
#include "common/IniFile.h"
#include "support/TempFolder.h"
#include "common/FileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace quorvel;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

// The section and its key are in lower case while the tests save "TASKDIR" and "Nombre", so a save
// has to match names in any case. The comment line and [Reminder] must survive it.
const std::string kOld = "; mine\r\n[Reminder]\r\nNombre=1\r\n\r\n[taskdir]\r\nnombre=0\r\n";

// lstat describes a link itself, not its target, which the S_ISLNK checks rely on. The result
// holds the file type too, so permission checks mask it with 07777. If lstat fails, the zeroed
// struct gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Counts hidden names as well, and a subfolder as one entry, without going into it.
size_t entriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// The save of a list of one, expecting the write failure for this path.
void expectWriteFailure(const std::string& path) {
    try {
        // Only a Failure is caught here; an exception of another type leaves the function and
        // fails the test.
        SettingsFile(path).replaceSection("TASKDIR", {{"Nombre", "1"}, {"menu0", "a"}, {"Path0", "/a"}});
        ADD_FAILURE() << "no failure for " << path;
    } catch (const Failure& e) {
        // The message names the path the caller gave: for a link, the link and not its target.
        EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + path);
    }
}

}  // namespace

TEST(ReplaceFile, KeepsPermissionsAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    // Differs from the 0644 a new file gets under the usual umask, so finding 0640 again shows
    // that the mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SettingsFile(path).replaceSection("TASKDIR", {{"Nombre", "0"}});
    // The section keeps its place but takes the caller's spelling: [taskdir] becomes [TASKDIR].
    EXPECT_EQ(readBytes(path), "; mine\r\n[Reminder]\r\nNombre=1\r\n\r\n[TASKDIR]\r\nNombre=0\r\n");
    EXPECT_EQ(modeOf(path) & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplaceFile, NewFileGetsTheUsualPermissionsAlsoByARelativePath) {
    TempFolder folder;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // Fixes the umask so that the expected mode does not depend on who runs the test: 0666 without
    // 022 is 0644.
    const mode_t mask = ::umask(022);
    // The result is only stored here. A failing ASSERT returns at once and would leave later tests
    // with this umask and working directory.
    const bool written = fs::replaceFileAtomically("quorvel.ini", "x");
    ::umask(mask);
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(folder.file("quorvel.ini")) & 07777, 0644u);
    EXPECT_EQ(readBytes(folder.file("quorvel.ini")), "x");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplaceFile, SymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "real");
    const std::string target = folder.file("real/quorvel.ini");
    writeBytes(target, kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // The second round starts from the file the first one saved. menu0 holds the link text, so
    // each round can tell its own save from the one before. The relative text is resolved from the
    // link's folder, not from the working directory.
    for (const std::string& linkText : {target, std::string("real/quorvel.ini")}) {  // absolute, relative
        const std::string link = folder.file("link.ini");
        std::filesystem::remove(link);
        std::filesystem::create_symlink(linkText, link);
        SettingsFile(link).replaceSection("TASKDIR", {{"Nombre", "1"}, {"menu0", linkText}, {"Path0", "/a"}});
        EXPECT_TRUE(S_ISLNK(modeOf(link))) << linkText;
        EXPECT_EQ(std::filesystem::read_symlink(link), linkText);
        EXPECT_EQ(modeOf(target) & 07777, 0600u);
        EXPECT_EQ(SettingsFile(target).read().text("taskdir", "menu0", ""), linkText);
        // rfind with position 0 tests for a prefix: what stands before the section is unchanged.
        EXPECT_EQ(readBytes(target).rfind("; mine\r\n[Reminder]\r\nNombre=1\r\n\r\n[TASKDIR]\r\n", 0), 0u);
    }
    // Looks in the target's folder, where a temporary file made beside the target would remain.
    EXPECT_EQ(entriesIn(folder.path() / "real"), 1u);
}

TEST(ReplaceFile, ReadOnlyFileIsLeftAsItWas) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    // Renaming over a file needs write permission on the folder only, so the save has to look at
    // the file's own mode. This test also runs as root, whom 0444 would not stop from opening the
    // file for writing.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    expectWriteFailure(path);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplaceFile, FailureWhileWritingLeavesTheOldFileIntact) {
    // A file size limit stops the write part-way, for root as well (a full disk alike).
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error that the save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. The new
    // content is longer than 16 bytes and cannot be written in full.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    expectWriteFailure(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal are restored before the checks, as the limit would also hit a test report
    // written to a file.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplaceFile, ReadOnlyFolderLeavesTheOldFileIntact) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder; the other failure cases cover it";
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    // With 0555 the folder can be listed but no entry in it can be made, renamed or removed. It
    // becomes writable again right after the save, so that its content can be deleted.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    expectWriteFailure(path);
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReadWholeFile, WhatIsNoFileIsNeverRead) {
    TempFolder folder;
    const std::string fifo = folder.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The length is given because the constructor would otherwise stop at the NUL and keep just
    // "by".
    const std::string bytes("by\0tes", 6);  // bytes as they are, NUL included
    writeBytes(folder.file("plain"), bytes);
    // Starts non-empty so that the last comparison shows the content is replaced, not appended to.
    std::string content = "stale";
    EXPECT_EQ(fs::readWholeFile(fifo, content), fs::ReadStatus::NotAFile);  // would block if opened to read
    EXPECT_EQ(fs::readWholeFile(folder.path().string(), content), fs::ReadStatus::NotAFile);
    EXPECT_EQ(fs::readWholeFile(folder.file("none"), content), fs::ReadStatus::Missing);
    // Here the system reports that "plain" is not a directory, another error than for an absent
    // name, yet it counts as Missing too.
    EXPECT_EQ(fs::readWholeFile(folder.file("plain") + "/under", content), fs::ReadStatus::Missing);
    EXPECT_EQ(fs::readWholeFile(folder.file("plain"), content), fs::ReadStatus::Ok);
    EXPECT_EQ(content, bytes);
    // A FIFO as settings file reads as empty and is not replaced.
    EXPECT_EQ(SettingsFile(fifo).read().text("taskdir", "nombre", "250"), "250");
    expectWriteFailure(fifo);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}

namespace {

// An access ACL in the kernel's stored form: version 2, then (tag, perm, id) entries.
std::string aclBytes(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string out;
    // Appends the low bytes of v, lowest first: put(2, 4) gives 02 00 00 00. An entry takes 2 + 2
    // + 4 = 8 bytes, so five entries after the version make 44 bytes.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const auto& [tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return out;
}

std::string xattrOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    return n < 0 ? std::string("<none>") : value.substr(0, static_cast<size_t>(n));
}

}  // namespace

TEST(ReplaceFile, KeepsAclAndExtendedAttributesWithoutWideningTheGroup) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The id of entries that name no particular user or group.
    constexpr std::uint32_t kAny = 0xffffffff;
    // Owner rw, one named user r, owning group r, mask r: the mode shows the mask. (A
    // mask that lets a named user write makes the file one that others can change.)
    const std::string acl =
        aclBytes({{0x01, 6, kAny}, {0x02, 4, 12345}, {0x04, 4, kAny}, {0x10, 4, kAny}, {0x20, 0, kAny}});
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.origin", "hand", 4, 0) != 0)
        GTEST_SKIP() << "no ACL or user attributes on this file system";
    // Read back from the kernel, so that before and after are compared in the same form.
    const std::string aclBefore = xattrOf(path, "system.posix_acl_access");
    // Owner 6, mask 4 and others 0 make 0640. The named user's entry does not show in the mode, so
    // copying the mode alone would lose it.
    const mode_t modeBefore = modeOf(path) & 07777;
    SettingsFile(path).replaceSection("TASKDIR", {{"Nombre", "0"}});
    EXPECT_EQ(SettingsFile(path).read().text("taskdir", "nombre", ""), "0");
    EXPECT_EQ(xattrOf(path, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(xattrOf(path, "user.origin"), "hand");
    EXPECT_EQ(modeOf(path) & 07777, modeBefore);
}

TEST(ReplaceFile, LinkTargetWithTheLongestNameIsSaved) {
    TempFolder folder;
    // A temporary name of the form ".name.XXXXXX" would take 1 + 255 + 1 + 6 = 263 bytes here and
    // could not be created, so the save needs a shorter one.
    const std::string longName = std::string(251, 'n') + ".ini";  // 255 bytes, the most a name can have
    writeBytes(folder.file(longName), kOld);
    std::filesystem::create_symlink(longName, folder.file("quorvel.ini"));
    SettingsFile(folder.file("quorvel.ini")).replaceSection("TASKDIR", {{"Nombre", "0"}});
    EXPECT_EQ(SettingsFile(folder.file(longName)).read().text("taskdir", "nombre", ""), "0");
    // The link and its target, nothing else.
    EXPECT_EQ(entriesIn(folder.path()), 2u);
}

TEST(ReplaceFile, LinksAreFollowedOnlyToTheUsersOwnFilesAndFromTrustedOwners) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made by root";
    struct Case {
        const char* name;
        uid_t linkOwner;
        uid_t targetOwner;
        bool followed;
    };
    const Case cases[] = {
        {"own link to own file", 0, 0, true},
        {"own link to another's file", 0, 61003, false},
        {"another's link to own file", 61003, 0, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string target = folder.file("target.ini"), link = folder.file("quorvel.ini");
        writeBytes(target, kOld);
        ASSERT_EQ(::chown(target.c_str(), c.targetOwner, c.targetOwner), 0);
        std::filesystem::create_symlink("target.ini", link);
        // lchown changes the link itself; chown would follow it and change the target's owner.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        SettingsFile file(link);
        // A link that is not followed reads like an empty settings file, so the default "none"
        // comes back instead of the stored 1.
        EXPECT_EQ(file.read().text("Reminder", "nombre", "none"), c.followed ? "1" : "none") << c.name;
        if (c.followed) {
            file.replaceSection("TASKDIR", {{"Nombre", "0"}});
            EXPECT_EQ(file.read().text("taskdir", "nombre", ""), "0") << c.name;
        } else {
            expectWriteFailure(link);
            EXPECT_EQ(readBytes(target), kOld) << c.name;
        }
        EXPECT_TRUE(S_ISLNK(modeOf(link))) << c.name;
    }
}

TEST(ReplaceFile, LeftoversOfKilledSavesAreRemovedAndNothingElse) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    // The pattern is a dot, the settings file's name, a dot and six letters or digits.
    const std::vector<std::string> leftovers = {".quorvel.ini.Ab3dE9", ".quorvel.ini.zzzzzz"};
    // Each name misses the pattern in one point: five characters, seven characters, another file's
    // name, no leading dot, a '-' among the six.
    const std::vector<std::string> kept = {".quorvel.ini.Ab3dE", ".quorvel.ini.Ab3dE9x", ".other.ini.Ab3dE9",
                                           "quorvel.ini.Ab3dE9", ".quorvel.ini.Ab-dE9"};
    for (const auto& name : leftovers) writeBytes(folder.file(name), "half a save");
    for (const auto& name : kept) writeBytes(folder.file(name), "someone else's");
    // This name fits the pattern in full; it must stay because it is a directory.
    std::filesystem::create_directory(folder.file(".quorvel.ini.Dir123"));
    fs::removeLeftoverTemporaries(path);
    for (const auto& name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(folder.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.file(".quorvel.ini.Dir123")));
    EXPECT_EQ(readBytes(path), kOld);
}
