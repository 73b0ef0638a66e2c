#include "common/Failure.h"
#include "common/IniFile.h"
#include "support/TempFolder.h"
#include "common/FileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

const std::string kOld = "; mine\r\n[Reminder]\r\nNombre=1\r\n\r\n[taskdir]\r\nnombre=0\r\n";

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

size_t entriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// The save of a list of one, expecting the write failure for this path.
void expectWriteFailure(const std::string& path) {
    try {
        SettingsFile(path).replaceSection("TASKDIR", {{"Nombre", "1"}, {"menu0", "a"}, {"Path0", "/a"}});
        ADD_FAILURE() << "no failure for " << path;
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + path);
    }
}

}  // namespace

TEST(ReplaceFile, KeepsPermissionsAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SettingsFile(path).replaceSection("TASKDIR", {{"Nombre", "0"}});
    EXPECT_EQ(readBytes(path), "; mine\r\n[Reminder]\r\nNombre=1\r\n\r\n[TASKDIR]\r\nNombre=0\r\n");
    EXPECT_EQ(modeOf(path) & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplaceFile, NewFileGetsTheUsualPermissionsAlsoByARelativePath) {
    TempFolder folder;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const mode_t mask = ::umask(022);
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
    for (const std::string& linkText : {target, std::string("real/quorvel.ini")}) {  // absolute, relative
        const std::string link = folder.file("link.ini");
        std::filesystem::remove(link);
        std::filesystem::create_symlink(linkText, link);
        SettingsFile(link).replaceSection("TASKDIR", {{"Nombre", "1"}, {"menu0", linkText}, {"Path0", "/a"}});
        EXPECT_TRUE(S_ISLNK(modeOf(link))) << linkText;
        EXPECT_EQ(std::filesystem::read_symlink(link), linkText);
        EXPECT_EQ(modeOf(target) & 07777, 0600u);
        EXPECT_EQ(SettingsFile(target).readText("taskdir", "menu0", ""), linkText);
        EXPECT_EQ(readBytes(target).rfind("; mine\r\n[Reminder]\r\nNombre=1\r\n\r\n[TASKDIR]\r\n", 0), 0u);
    }
    EXPECT_EQ(entriesIn(folder.path() / "real"), 1u);
}

TEST(ReplaceFile, ReadOnlyFileIsLeftAsItWas) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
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
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    expectWriteFailure(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplaceFile, ReadOnlyFolderLeavesTheOldFileIntact) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder; the other failure cases cover it";
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, kOld);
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
    const std::string bytes("by\0tes", 6);  // bytes as they are, NUL included
    writeBytes(folder.file("plain"), bytes);
    std::string content = "stale";
    EXPECT_EQ(fs::readWholeFile(fifo, content), fs::ReadStatus::NotAFile);  // would block if opened to read
    EXPECT_EQ(fs::readWholeFile(folder.path().string(), content), fs::ReadStatus::NotAFile);
    EXPECT_EQ(fs::readWholeFile(folder.file("none"), content), fs::ReadStatus::Missing);
    EXPECT_EQ(fs::readWholeFile(folder.file("plain") + "/under", content), fs::ReadStatus::Missing);
    EXPECT_EQ(fs::readWholeFile(folder.file("plain"), content), fs::ReadStatus::Ok);
    EXPECT_EQ(content, bytes);
    // A FIFO as settings file reads as empty and is not replaced.
    EXPECT_EQ(SettingsFile(fifo).readText("taskdir", "nombre", "250"), "250");
    expectWriteFailure(fifo);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}
