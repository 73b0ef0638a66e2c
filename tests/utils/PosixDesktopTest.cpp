// The desktop services of the freedesktop platform, on real folders and programs.
#include "support/TempFolder.h"
#include "common/Failure.h"
#include "common/FileSystem.h"
#include "platform/posix/PosixPlatform.h"
#include "support/RecordingOpener.h"
#include "support/ScopedVariable.h"
#include "utils/RecentCleaner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

namespace stdfs = std::filesystem;

void write(const stdfs::path& path, const std::string& content) { std::ofstream(path) << content; }

std::string read(const stdfs::path& path) {
    std::string content;
    fs::readWholeFile(path.string(), content);
    return content;
}

class PosixRecentTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    stdfs::path root = folder.path();
    stdfs::path data = root / "data";
    stdfs::path recent = data / "RecentDocuments";
    const test::ScopedVariable dataHome{"XDG_DATA_HOME", data.string()};
    PosixPlatform platform;

    void SetUp() override { stdfs::create_directories(recent); }
};

TEST_F(PosixRecentTest, PlainFilesAndLinksGoWhileTheirTargetsReadOnlyAndHiddenFilesAndSubfoldersStay) {
    const stdfs::path outside = root / "precious.txt";
    write(outside, "keep me");
    write(recent / "report 2024.v2.odt.desktop", "x");
    write(recent / "Notes", "x");
    write(recent / "read-only.txt", "x");
    ::chmod((recent / "read-only.txt").c_str(), 0444);
    write(recent / ".hidden", "x");
    stdfs::create_directory(recent / "sub");
    write(recent / "sub" / "inner.desktop", "x");
    stdfs::create_symlink(outside, recent / "precious.desktop");
    stdfs::create_directory_symlink(root, recent / "to root");
    ASSERT_EQ(::mkfifo((recent / "pipe").c_str(), 0600), 0);

    clearRecentFolder(platform);

    std::vector<std::string> left;
    for (const auto& e : stdfs::directory_iterator(recent)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", "pipe", "read-only.txt", "sub"}));
    EXPECT_TRUE(stdfs::exists(recent / "sub" / "inner.desktop"));
    EXPECT_EQ(read(outside), "keep me");
    EXPECT_TRUE(stdfs::exists(data));
}

TEST_F(PosixRecentTest, AMissingFolderIsNoError) {
    stdfs::remove_all(recent);
    EXPECT_NO_THROW(clearRecentFolder(platform));
    write(recent, "a file where the folder should be");
    EXPECT_NO_THROW(clearRecentFolder(platform));
    EXPECT_EQ(read(recent), "a file where the folder should be");
}

TEST_F(PosixRecentTest, AFolderThatCannotBeEnteredIsReportedBeforeAnythingGoes) {
    // A link that points at itself cannot be entered, even by root.
    stdfs::remove_all(recent);
    stdfs::create_symlink(recent, recent);
    try {
        clearRecentFolder(platform);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "Nom de fichier incorrect");
    }
    EXPECT_TRUE(stdfs::is_symlink(recent));
}

TEST_F(PosixRecentTest, SharedListBecomesAValidXbelWithoutBookmarks) {
    const stdfs::path xbel = data / "recently-used.xbel";
    write(xbel,
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n"
          "  <bookmark href=\"file:///home/ann/secret.pdf\"/>\n</xbel>\n");
    ::chmod(xbel.c_str(), 0600);

    platform.clearSharedRecentList();

    const std::string content = read(xbel);
    EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << content;
    EXPECT_NE(content.find("<xbel version=\"1.0\""), std::string::npos);
    EXPECT_NE(content.find("</xbel>"), std::string::npos);
    EXPECT_EQ(content.find("bookmark href"), std::string::npos);
    EXPECT_EQ(content.find("secret"), std::string::npos);
    EXPECT_EQ(stdfs::status(xbel).permissions() & stdfs::perms::all,
              stdfs::perms::owner_read | stdfs::perms::owner_write);
}

TEST_F(PosixRecentTest, NoSharedListIsNoneCreated) {
    platform.clearSharedRecentList();
    EXPECT_FALSE(stdfs::exists(data / "recently-used.xbel"));
}

// Programs on a PATH of the test's own, which holds no screen saver until one is added.
class PosixProgramsTest : public test::RecordingOpener {
protected:
    PosixPlatform platform;
};

TEST_F(PosixProgramsTest, ScreenSaverIsTheSessionsOrXdgScreensaverWatched) {
    const ScreenSaverStart missing = platform.startScreenSaver();
    EXPECT_TRUE(missing.askSession);
    EXPECT_TRUE(missing.command.empty());
    EXPECT_EQ(failureText(missing.failure),
              "No screen saver can be started: xdg-screensaver is not installed.");
    recording("xdg-screensaver");
    const ScreenSaverStart found = platform.startScreenSaver();
    EXPECT_TRUE(found.askSession);
    EXPECT_EQ(found.command, (std::vector<std::string>{"xdg-screensaver", "activate"}));
    EXPECT_FALSE(found.failure);
}

}  // namespace
}  // namespace quorvel
