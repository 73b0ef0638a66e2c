/*
 * Tries the whole-file reading and replacing functions on real files in a temporary folder,
 * together with SettingsFile, which sits on top of them. Reading answers with a status, replacing
 * with true or false, and SettingsFile throws a Failure carrying the user's text. A refused
 * replace must leave the old bytes in place, and the folder is counted afterwards to see that no
 * temporary file stays behind. The identity taken at a read can be handed to a later replace,
 * which ties the two calls together.
 */
#include "common/FileSystem.h"

#include "WinTestSupport.h"
#include "common/Failure.h"
#include "common/IniFile.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::wintest;

namespace {

// Counts what lies directly in the folder, hidden entries included, without going into subfolders.
// With quorvel.ini alone the count is 1; a temporary file left by a replace would make it 2.
size_t entryCount(const std::string& folder) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace

TEST(WinFileSystem, ReadsFilesAndRefusesWhatIsNone) {
    TempFolder folder;
    std::string content;
    EXPECT_EQ(fs::readWholeFile(folder.file("missing.ini"), content), fs::ReadStatus::Missing);
    // A missing parent folder gives the same status as a missing file, although Windows has
    // separate error codes for the two.
    EXPECT_EQ(fs::readWholeFile(folder.file("missing\\deeper.ini"), content), fs::ReadStatus::Missing);
    EXPECT_EQ(fs::readWholeFile(folder.path(), content), fs::ReadStatus::NotAFile);
    // Devices would block a reader.
    EXPECT_EQ(fs::readWholeFile("NUL", content), fs::ReadStatus::NotAFile);
    EXPECT_NE(fs::readWholeFile("CON", content), fs::ReadStatus::Ok);

    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 12 bytes take in the literal's closing zero too, so the file has 200012 bytes and two
    // zeros, and a reader that stops at a zero or after one small block fails the comparison.
    const std::string bytes = std::string("[a]\r\nk=v\0w\n", 12) + std::string(200000, 'x');
    writeBytes(folder.file("big.ini"), bytes);
    ASSERT_EQ(fs::readWholeFile(folder.file("big.ini"), content), fs::ReadStatus::Ok);
    EXPECT_EQ(content, bytes);
}

TEST(WinFileSystem, ReplacesWholeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    ASSERT_TRUE(fs::replaceFileAtomically(path, "first\r\n"));
    EXPECT_EQ(readBytes(path), "first\r\n");
    // An attribute set on the old file must survive the replace; simply renaming a fresh file over
    // it would lose it.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(fs::replaceFileAtomically(path, "second"));
    EXPECT_EQ(readBytes(path), "second");
    EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);  // kept by the replace
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(WinFileSystem, FailedWriteLeavesTheOldFileAndTheErrorText) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, "[taskdir]\r\nnombre=0\r\n");
    // The read-only attribute is what makes the next write fail, both in the direct call and
    // through SettingsFile.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(fs::replaceFileAtomically(path, "lost"));
    EXPECT_EQ(readBytes(path), "[taskdir]\r\nnombre=0\r\n");
    EXPECT_EQ(entryCount(folder.path()), 1u);

    SettingsFile file(path);
    try {
        // The names differ in case from those in the file. The write is refused as before, but
        // here it has to surface as an exception naming the path.
        file.replaceSection("TASKDIR", {{"Nombre", "1"}});
        ADD_FAILURE() << "the write must fail";
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + path);
    }
    EXPECT_FALSE(fs::replaceFileAtomically(folder.file("no folder\\quorvel.ini"), "x"));
    EXPECT_FALSE(fs::replaceFileAtomically(folder.path(), "x"));  // a folder is never replaced
}

TEST(WinFileSystem, SymbolicLinkKeptAndItsTargetReplaced) {
    TempFolder folder;
    const std::string target = folder.file("real.ini");
    const std::string link = folder.file("link.ini");
    writeBytes(target, "old");
    // Wine 8 reports success and makes no link.
    if ((!CreateSymbolicLinkA(link.c_str(), target.c_str(), 0x2 /* unprivileged create */) &&
         !CreateSymbolicLinkA(link.c_str(), target.c_str(), 0)) ||
        !exists(link))
        GTEST_SKIP() << "symbolic links cannot be made here (" << GetLastError() << ")";
    // The replace has to follow the link: the new bytes land in real.ini, and link.ini stays a
    // link instead of becoming a plain file.
    ASSERT_TRUE(fs::replaceFileAtomically(link, "new"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_NE(GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
}

TEST(WinFileSystem, FileAboveTheBoundIsNeitherReadNorReplacedAndAReplacedFileIsNoLongerTheOneRead) {
    TempFolder folder;
    const std::string path = folder.file("quorvel.ini");
    writeBytes(path, "[taskdir]\r\nnombre=0\r\n");
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size{};
        // One byte above the bound is the smallest size to be refused. Moving the end of the file
        // gives it that size without writing the data.
        size.QuadPart = static_cast<LONGLONG>(fs::kMaxFileSize) + 1;
        ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        // The handle was opened without sharing, so it must be closed before the calls below can
        // open the file.
        CloseHandle(file);
    }
    std::string content;
    EXPECT_EQ(fs::readWholeFile(path, content), fs::ReadStatus::TooLarge);
    EXPECT_FALSE(fs::replaceFileAtomically(path, "lost"));
    try {
        SettingsFile(path).read();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()), tooLargeText(path));
    }

    // What was read is replaced only while the name still leads to it.
    writeBytes(path, "read");
    fs::FileIdentity identity;
    ASSERT_EQ(fs::readWholeFile(path, content, &identity), fs::ReadStatus::Ok);
    const std::string other = folder.file("other.ini");
    writeBytes(other, "put in its place");
    // The name stays the same but now leads to another file, so the identity taken above no longer
    // fits and the replace must refuse.
    ASSERT_TRUE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(fs::replaceFileAtomically(path, "lost", &identity));
    EXPECT_EQ(readBytes(path), "put in its place");
    // Reading again takes the identity of the file now in place, and with that the same replace
    // succeeds.
    ASSERT_EQ(fs::readWholeFile(path, content, &identity), fs::ReadStatus::Ok);
    EXPECT_TRUE(fs::replaceFileAtomically(path, "saved", &identity));
    EXPECT_EQ(readBytes(path), "saved");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}
