#include "common/Failure.h"
#include "platform/fake/FakePlatform.h"
#include "utils/RecentCleaner.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

DirEntry file(std::string name) { return DirEntry{std::move(name)}; }
DirEntry folder(std::string name) {
    DirEntry e{std::move(name)};
    e.directory = true;
    return e;
}

class RecentCleanerTest : public ::testing::Test {
protected:
    FakePlatform platform;
    const std::string recent = "/home/ann/.local/share/RecentDocuments";

    void SetUp() override { platform.recent.path = recent; }
};

TEST_F(RecentCleanerTest, DeletesOnlyPlainFilesFromLastNameToFirstIgnoringCase) {
    DirEntry hidden = file(".directory");
    hidden.hidden = true;
    DirEntry system = file("desktop.ini");
    system.system = true;
    const DirEntry readOnlyLink = file("link to notes.lnk");  // read-only and links are plain files
    platform.folders[recent] = {
        file("beta.txt"), folder("sub"), hidden,      file("Alpha.doc"), file("my report.v2.final.odt"),
        system,           readOnlyLink,  file("ZETA")};
    clearRecentFolder(platform);
    EXPECT_EQ(platform.deleted, (std::vector<std::string>{
                                    recent + "/ZETA",
                                    recent + "/my report.v2.final.odt",
                                    recent + "/link to notes.lnk",
                                    recent + "/beta.txt",
                                    recent + "/Alpha.doc",
                                }));
}

TEST_F(RecentCleanerTest, AFailedDeletionIsIgnoredAndTheOthersStillGo) {
    platform.folders[recent] = {file("a"), file("b"), file("c")};
    platform.undeletable.insert(recent + "/b");
    EXPECT_NO_THROW(clearRecentFolder(platform));
    EXPECT_EQ(platform.deleted, (std::vector<std::string>{recent + "/c", recent + "/a"}));
}

TEST_F(RecentCleanerTest, EachUseListsAfresh) {
    platform.folders[recent] = {file("first")};
    clearRecentFolder(platform);
    platform.folders[recent].push_back(file("since"));
    clearRecentFolder(platform);
    EXPECT_EQ(platform.deleted, (std::vector<std::string>{recent + "/first", recent + "/since"}));
}

TEST_F(RecentCleanerTest, OneSeparatorBetweenFolderAndName) {
    struct Case {
        std::string folder;
        char separator;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\Users\\ann\\Recent", '\\', "C:\\Users\\ann\\Recent\\a b.txt"},
        {"C:\\Users\\ann\\Recent\\", '\\', "C:\\Users\\ann\\Recent\\a b.txt"},
        {"/r", '/', "/r/a b.txt"},
        {"/r/", '/', "/r/a b.txt"},
        {"C:/Recent/", '\\', "C:/Recent/a b.txt"},
    };
    for (const Case& c : cases) {
        FakePlatform p;
        p.separator = c.separator;
        p.recent.path = c.folder;
        p.folders[c.folder] = {file("a b.txt")};
        clearRecentFolder(p);
        EXPECT_EQ(p.deleted, std::vector<std::string>{c.expected}) << c.folder;
    }
}

TEST_F(RecentCleanerTest, NoFolderOrAnEmptyOneDoesNothing) {
    platform.folders[recent] = {};
    EXPECT_NO_THROW(clearRecentFolder(platform));
    platform.recent.path.clear();
    platform.folders[""] = {file("never")};
    EXPECT_NO_THROW(clearRecentFolder(platform));
    EXPECT_TRUE(platform.deleted.empty());
}

TEST_F(RecentCleanerTest, ErrorsStopBeforeAnythingIsDeleted) {
    platform.folders[recent] = {file("a")};
    platform.folderFailures[recent] = {FailureCode::FileNotFound};
    try {
        clearRecentFolder(platform);
        FAIL() << "no failure";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "Fichier introuvable");
    }
    platform.folderFailures.clear();
    platform.recent.failure = {FailureCode::WrongRecentValueType};
    try {
        clearRecentFolder(platform);
        FAIL() << "no failure";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "Type de données incorrect pour 'Recent'");
    }
    EXPECT_TRUE(platform.deleted.empty());
}

}  // namespace
}  // namespace quorvel
