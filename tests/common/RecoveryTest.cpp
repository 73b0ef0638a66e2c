// The recovery file: what one window keeps comes back byte for byte, the lists of two
// windows stay apart, and the file stays small, private and whole.

#include "common/FileSystem.h"
#include "common/Recovery.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace quorvel;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

constexpr RecoveryList kFirst{"First", "alias", "path"};
constexpr RecoveryList kSecond{"Second", "time", "event"};

class Recovery : public ::testing::Test {
protected:
    TempFolder folder;
    std::string settings = folder.file("quorvel.ini");
    RecoveryFile file = RecoveryFile::besideSettings(settings);
};

TEST_F(Recovery, LiesBesideTheSettingsFile) { EXPECT_EQ(file.path(), settings + ".recovery"); }

// Every byte of every row comes back: what the settings file's format would trim,
// unquote, cut at a line break or take for a comment or a section.
TEST_F(Recovery, RowsComeBackByteForByte) {
    const RecoveryRows cases[] = {
        {},
        {{"Home", "/home/ann"}},
        {{"", ""}, {"", "ERREUR"}, {"ERREUR", ""}},
        {{"  blanks around  ", "\ttab\t"}, {"\"quoted\"", "'single'"}, {"\"", "'"}},
        {{"back\\slash\\", "C:\\Program Files\\x.exe"}, {"\\n is no line break", "\\\\"}},
        {{"line\nbreak", "cr\rlf\r\n"}, {std::string("nul\0inside", 10), std::string(1, '\0')}},
        {{"a=b=c", ";not a comment"}, {"[Section]", "# hash"}, {"key=value\n[Other]\nx=y", "="}},
        {{"Donn\xe9"
          "es",
          "\xff\xfe"},
         {"\xef\xbb\xbf"
          "bom",
          "caf\xc3\xa9"}},
    };
    for (const RecoveryRows& rows : cases) {
        ASSERT_EQ(file.keep(kFirst, rows), RecoveryKept::Kept);
        EXPECT_EQ(file.recovered(kFirst), rows) << (rows.empty() ? "(no rows)" : rows.front().first);
    }
    // 250 rows are 250 rows, not the settings file's no-list count.
    RecoveryRows many;
    for (int i = 0; i < 250; ++i) many.emplace_back("a" + std::to_string(i), "/p" + std::to_string(i));
    ASSERT_EQ(file.keep(kFirst, many), RecoveryKept::Kept);
    EXPECT_EQ(file.recovered(kFirst), many);
}

TEST_F(Recovery, TwoListsStayApartAndTheFileGoesWithTheLast) {
    EXPECT_FALSE(file.recovered(kFirst));
    EXPECT_TRUE(file.forget(kFirst));  // nothing kept: nothing made
    EXPECT_FALSE(std::filesystem::exists(file.path()));

    ASSERT_EQ(file.keep(kFirst, {{"Home", "/home"}}), RecoveryKept::Kept);
    ASSERT_EQ(file.keep(kSecond, {{"09:05", "Dentist"}, {"", ""}}), RecoveryKept::Kept);
    ASSERT_EQ(file.keep(kFirst, {{"Tools", "/opt"}}), RecoveryKept::Kept);  // replaces, not appends
    EXPECT_EQ(file.recovered(kFirst), (RecoveryRows{{"Tools", "/opt"}}));
    EXPECT_EQ(file.recovered(kSecond), (RecoveryRows{{"09:05", "Dentist"}, {"", ""}}));

    EXPECT_TRUE(file.forget(kFirst));
    EXPECT_FALSE(file.recovered(kFirst));
    EXPECT_EQ(file.recovered(kSecond), (RecoveryRows{{"09:05", "Dentist"}, {"", ""}}));
    EXPECT_TRUE(file.forget(kSecond));
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    EXPECT_TRUE(file.forget(kSecond));
}

// An empty list kept is a list (the user cleared it), not the absence of one.
TEST_F(Recovery, AnEmptyListIsKept) {
    ASSERT_EQ(file.keep(kFirst, {}), RecoveryKept::Kept);
    EXPECT_EQ(file.recovered(kFirst), RecoveryRows{});
    EXPECT_FALSE(file.recovered(kSecond));
}

TEST_F(Recovery, ADamagedListIsNotRestored) {
    const char* const damaged[] = {
        "[First]\nalias0=a\npath0=b\n",                    // no count
        "[First]\nrows=two\nalias0=a\npath0=b\n",          // a count that is no number
        "[First]\nrows=-1\n",                              // nor a negative one
        "[First]\nrows=2\nalias0=a\npath0=b\nalias1=c\n",  // a row without its path
        "[First]\nrows=4294967295\nalias0=a\npath0=b\n",   // a huge count: found at once
        "[First]\nrows=99999999999999999999\n",            // beyond any count
        "[First]\nrows=1\nalias0=bad\\escape\npath0=b\n",  // an escape never written
        "[First]\nrows=1\nalias0=ends in\\\npath0=b\n",
    };
    for (const char* text : damaged) {
        writeBytes(file.path(), text);
        EXPECT_FALSE(file.recovered(kFirst)) << text;
    }
    writeBytes(file.path(), "[First]\r\nROWS=1\r\nAlias0=a\r\nPATH0=b\r\n");  // names in any case
    EXPECT_EQ(file.recovered(kFirst), (RecoveryRows{{"a", "b"}}));
}

// A list too large to keep is said so, and what the file held of it before is removed:
// restoring an older state of the list would bring back what the user has changed since.
TEST_F(Recovery, AListAboveTheBoundIsNotKeptAndItsOlderStateGoes) {
    ASSERT_EQ(file.keep(kFirst, {{"Old", "/old"}}), RecoveryKept::Kept);
    ASSERT_EQ(file.keep(kSecond, {{"08:00", "Kept"}}), RecoveryKept::Kept);
    const RecoveryRows huge{{std::string(kMaxRecoverySize, 'x'), "/big"}};
    EXPECT_EQ(file.keep(kFirst, huge), RecoveryKept::TooLarge);
    EXPECT_FALSE(file.recovered(kFirst));
    EXPECT_EQ(file.recovered(kSecond), (RecoveryRows{{"08:00", "Kept"}}));
    EXPECT_LE(std::filesystem::file_size(file.path()), kMaxRecoverySize);
    // Bytes within the bound that their escapes take beyond it.
    ASSERT_EQ(file.keep(kFirst, {{"Old", "/old"}}), RecoveryKept::Kept);
    EXPECT_EQ(file.keep(kFirst, {{std::string(kMaxRecoverySize / 2 + 1, '\\'), ""}}), RecoveryKept::TooLarge);
    EXPECT_FALSE(file.recovered(kFirst));

    // Just below the bound is kept.
    const RecoveryRows large{{std::string(kMaxRecoverySize - 1024, 'x'), "/big"}};
    EXPECT_EQ(file.keep(kFirst, large), RecoveryKept::Kept);
    EXPECT_EQ(file.recovered(kFirst), large);
}

// Rows whose texts alone pass the bound are not even made; rows that may fit are kept.
TEST_F(Recovery, RowsTooLargeByTheirBytesAreNotMade) {
    ASSERT_EQ(file.keep(kFirst, {{"Old", "/old"}}), RecoveryKept::Kept);
    bool made = false;
    const auto rows = [&made] {
        made = true;
        return RecoveryRows{{"New", "/new"}};
    };
    EXPECT_EQ(file.keep(kFirst, kMaxRecoverySize + 1, rows), RecoveryKept::TooLarge);
    EXPECT_FALSE(made);
    EXPECT_FALSE(file.recovered(kFirst)) << "the older state is outdated";
    EXPECT_EQ(file.keep(kFirst, kMaxRecoverySize, rows), RecoveryKept::Kept);
    EXPECT_TRUE(made);
    EXPECT_EQ(file.recovered(kFirst), (RecoveryRows{{"New", "/new"}}));
}

// A file above the bound (not one this program wrote) is never read, and the next keep
// replaces it.
TEST_F(Recovery, AFileAboveTheBoundIsIgnoredAndReplaced) {
    writeBytes(file.path(),
               "[First]\nrows=1\nalias0=a\npath0=b\n;" + std::string(kMaxRecoverySize, ' ') + "\n");
    EXPECT_FALSE(file.recovered(kFirst));
    ASSERT_EQ(file.keep(kSecond, {{"t", "e"}}), RecoveryKept::Kept);
    EXPECT_LT(std::filesystem::file_size(file.path()), 1024u);
    EXPECT_FALSE(file.recovered(kFirst));
    EXPECT_EQ(file.recovered(kSecond), (RecoveryRows{{"t", "e"}}));
}

TEST_F(Recovery, AFolderThatIsNotThereIsReportedAndNothingIsMade) {
    const RecoveryFile nowhere = RecoveryFile::besideSettings(folder.file("missing/quorvel.ini"));
    EXPECT_EQ(nowhere.keep(kFirst, {{"a", "b"}}), RecoveryKept::NotWritten);
    EXPECT_FALSE(nowhere.recovered(kFirst));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

#ifndef _WIN32
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// The user's lists are the user's alone, whatever the umask and whatever mode an
// earlier file had; a link in the file's place is replaced, not followed.
TEST_F(Recovery, TheFileIsPrivateAndReplacedWholeInItsOwnPlace) {
    const mode_t before = ::umask(0);
    const RecoveryKept kept = file.keep(kFirst, {{"a", "b"}});
    ::umask(before);
    ASSERT_EQ(kept, RecoveryKept::Kept);
    EXPECT_EQ(modeOf(file.path()) & 07777, 0600u);

    ::chmod(file.path().c_str(), 0644);
    ASSERT_EQ(file.keep(kFirst, {{"c", "d"}}), RecoveryKept::Kept);
    EXPECT_EQ(modeOf(file.path()) & 07777, 0600u);

    const std::string elsewhere = folder.file("elsewhere");
    writeBytes(elsewhere, "not ours to change");
    std::filesystem::remove(file.path());
    std::filesystem::create_symlink(elsewhere, file.path());
    ASSERT_EQ(file.keep(kFirst, {{"e", "f"}}), RecoveryKept::Kept);
    EXPECT_TRUE(S_ISREG(modeOf(file.path())));
    EXPECT_EQ(readBytes(elsewhere), "not ours to change");
    EXPECT_EQ(file.recovered(kFirst), (RecoveryRows{{"e", "f"}}));

    // No temporary file is left beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2u);  // the recovery file and "elsewhere"
}
#endif

}  // namespace
