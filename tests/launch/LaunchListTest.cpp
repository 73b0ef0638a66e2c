#include "common/Failure.h"
#include "launch/HighestOfEach.h"
#include "launch/LaunchList.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace quorvel;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;

namespace {

std::vector<LaunchEntry> listOf(const std::string& file) { return readLaunchList(IniDocument::parse(file)); }

std::string failureOf(const std::string& file) {
    try {
        listOf(file);
    } catch (const Failure& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace

TEST(LaunchList, WhatTheSaveWritesReadsBackThroughLowerCaseNames) {
    TempFolder folder;
    SettingsFile file(folder.file("quorvel.ini"));
    const std::vector<LaunchEntry> list = {
        {"Windows", "C:\\WINDOWS"},
        {"", "/home/u/empty alias"},
        {"Tool", "C:\\Program Files\\Tool\\tool.exe"},
        {"Tool", "/second/same alias"},
    };
    writeLaunchList(file, list);
    const std::string written = readBytes(file.path());
    EXPECT_EQ(written.rfind("[TASKDIR]\r\nNombre=4\r\nmenu0=Windows\r\nPath0=C:\\WINDOWS\r\nmenu1=\r\n", 0),
              0u)
        << written;
    IniDocument doc = file.read();
    EXPECT_EQ(doc.value("taskdir", "nombre"), "4");
    EXPECT_EQ(doc.value("taskdir", "path2"), "C:\\Program Files\\Tool\\tool.exe");
    EXPECT_EQ(readLaunchList(doc), list);
}

TEST(LaunchList, ReadingSkipsGapsAndTheWordERREUR) {
    // nombre=4 with keys for 0 and 3 only: index 0, then index 3, in either order.
    for (const char* file : {"[taskdir]\nnombre=4\nmenu0=a\npath0=/a\nmenu3=d\npath3=/d\n",
                             "[taskdir]\nnombre=4\nmenu3=d\npath3=/d\nmenu0=a\npath0=/a\n"})
        EXPECT_EQ(listOf(file), (std::vector<LaunchEntry>{{"a", "/a"}, {"d", "/d"}})) << file;

    EXPECT_EQ(listOf("[taskdir]\nnombre=3\nmenu0=a\npath0=/a\nmenu1=ERREUR\npath1=/b\nmenu2=c\npath2=/c\n"),
              (std::vector<LaunchEntry>{{"a", "/a"}, {"c", "/c"}}));
    // An absent path key reads as the word itself.
    EXPECT_EQ(listOf("[taskdir]\nnombre=2\nmenu0=a\npath0=/a\nmenu1=b\n"),
              (std::vector<LaunchEntry>{{"a", "/a"}, {"b", "ERREUR"}}));
    // Entries at and above the count are not read.
    EXPECT_EQ(listOf("[taskdir]\nnombre=1\nmenu0=a\npath0=/a\nmenu1=b\npath1=/b\n"),
              (std::vector<LaunchEntry>{{"a", "/a"}}));
}

TEST(LaunchList, StoredCounts) {
    std::string twoStored = "menu0=a\npath0=/a\nmenu1=b\npath1=/b\n";
    struct Case {
        std::string count;  // the nombre line, empty for none
        size_t entries;
    };
    for (const Case& c : {Case{"", 0}, Case{"nombre=250\n", 0}, Case{"nombre=251\n", 2},
                          Case{"nombre=0\n", 0}, Case{"nombre=-1\n", 0}, Case{"nombre=2\n", 2},
                          Case{"nombre=+2\n", 2}, Case{"nombre = 2 \n", 2}, Case{"nombre=2147483647\n", 2}})
        EXPECT_EQ(listOf("[taskdir]\n" + c.count + twoStored).size(), c.entries) << c.count;
}

TEST(LaunchList, CountThatIsNoWholeNumberFailsWithTheStoredText) {
    for (std::string text : {"abc", "", "1.5", "0x10", "2147483648", "-2147483649", "+", "12a", "\"\""}) {
        EXPECT_EQ(failureOf("[taskdir]\nnombre=" + text + "\nmenu0=a\n"),
                  "'" + (text == "\"\"" ? std::string() : text) + "' n'est pas une valeur entière correcte")
            << text;
    }
}

TEST(LaunchList, ToIntegerRange) {
    EXPECT_EQ(toInteger("2147483647"), 2147483647);
    EXPECT_EQ(toInteger("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(toInteger("-0"), 0);
    EXPECT_EQ(toInteger("007"), 7);
    EXPECT_THROW(toInteger("99999999999999999999999"), Failure);
}

TEST(LaunchList, ListOf250IsSavedAs251AndReadsBackWhole) {
    TempFolder folder;
    SettingsFile file(folder.file("quorvel.ini"));
    std::vector<LaunchEntry> list;
    for (int i = 0; i < 250; ++i) list.push_back({"alias " + std::to_string(i), "/p/" + std::to_string(i)});
    writeLaunchList(file, list);
    IniDocument doc = file.read();
    EXPECT_EQ(doc.value("taskdir", "nombre"), "251");
    EXPECT_EQ(readLaunchList(doc), list);

    list.pop_back();  // any other count is written as it is
    writeLaunchList(file, list);
    EXPECT_EQ(file.read().value("taskdir", "nombre"), "249");
    writeLaunchList(file, {});
    EXPECT_EQ(readBytes(file.path()), "[TASKDIR]\r\nNombre=0\r\n");
}

TEST(LaunchList, HugeCountCostsOnlyTheKeysPresent) {
    std::string file =
        "[taskdir]\nnombre=2147483647\nmenu7=a\npath7=/a\nmenu2000000000=b\npath2000000000=/b\n";
    const IniDocument doc = IniDocument::parse(file);
    const std::vector<LaunchEntry> both = {{"a", "/a"}, {"b", "/b"}};
    EXPECT_EQ(readLaunchList(doc), both);
    EXPECT_EQ(readLaunchListByTable(doc), both);
    AliasLookup lookup(doc, 2147483647, "ERREUR", "ERREUR");
    EXPECT_EQ(lookup.find("b"), "/b");
    EXPECT_EQ(lookup.find("ERREUR"), "ERREUR");  // index 2147483647 has no alias key
}

TEST(LaunchList, KeysWithLeadingZerosAreNotEntries) {
    EXPECT_EQ(listOf("[taskdir]\nnombre=2\nmenu01=a\npath01=/a\nMENU1=b\nPATH1=/b\n"),
              (std::vector<LaunchEntry>{{"b", "/b"}}));
}

TEST(EntryKind, TableOfPaths) {
    struct Case {
        const char* path;
        EntryKind kind;
    };
    for (const Case& c :
         {Case{"C:\\WINDOWS", EntryKind::Directory}, Case{"C:\\", EntryKind::Directory},
          Case{"D:", EntryKind::Directory}, Case{"C:\\WINDOWS\\NOTEPAD.EXE", EntryKind::Application},
          Case{"C:\\My.Files", EntryKind::Application}, Case{"C:\\Data.old\\readme", EntryKind::Directory},
          Case{"C:\\Data\\.", EntryKind::Application}, Case{"a.b:c", EntryKind::Directory},
          Case{"", EntryKind::Directory}, Case{"ERREUR", EntryKind::Directory},
          Case{"/usr/bin/tool.sh", EntryKind::Application}, Case{"/home/u/v1.2/docs", EntryKind::Directory}})
        EXPECT_EQ(entryKind(c.path), c.kind) << c.path;
    EXPECT_EQ(extensionOf("C:\\WINDOWS\\NOTEPAD.EXE"), ".EXE");
    EXPECT_EQ(extensionOf("C:\\Data\\."), ".");
}

TEST(AliasLookup, HighestMatchingIndexWins) {
    auto doc = IniDocument::parse(
        "[taskdir]\nnombre=4\nmenu0=same\npath0=/first\nmenu1=other\npath1=/o\nmenu2=same\npath2=/second\n"
        "menu3=same\n");
    // The scan stops at the highest index it is given.
    EXPECT_EQ(AliasLookup(doc, 2, "ERREUR", "ERREUR").find("same"), "/second");
    EXPECT_EQ(AliasLookup(doc, 1, "ERREUR", "ERREUR").find("same"), "/first");
    // Index 3 matches but has no path key: its default.
    EXPECT_EQ(AliasLookup(doc, 3, "ERREUR", "ERREUR").find("same"), "ERREUR");
    EXPECT_EQ(AliasLookup(doc, 3, "", "").find("same"), "");
    EXPECT_EQ(AliasLookup(doc, 3, "ERREUR", "ERREUR").find("Same"), std::nullopt);  // exact comparison
    EXPECT_EQ(AliasLookup(doc, -1, "ERREUR", "ERREUR").find("same"), std::nullopt);
}

TEST(AliasLookup, CaptionEqualToTheAliasDefaultMatchesAnIndexWithoutAlias) {
    auto doc = IniDocument::parse("[taskdir]\nnombre=2\nmenu0=a\npath0=/a\nmenu1=b\npath1=/b\npath2=/two\n");
    EXPECT_EQ(AliasLookup(doc, 2, "ERREUR", "ERREUR").find("ERREUR"), "/two");
    EXPECT_EQ(AliasLookup(doc, 1, "ERREUR", "ERREUR").find("ERREUR"), std::nullopt);
    // With an empty alias default, an empty caption meets every index without alias key.
    EXPECT_EQ(AliasLookup(doc, 2, "", "").find(""), "/two");
}

// The readers take the section in one pass; they must answer as key-by-key reads would.
TEST(LaunchList, HandEditedSectionReadsAsKeyByKey) {
    auto doc = IniDocument::parse(
        "[TaskDir]\nPATH1 = \"/b b\"\nmenu1=b\nNombre=3\nMENU0=a\nmenu0=ignored\npath0=/a\nnombre=1\n"
        "[other]\nmenu2=c\npath2=/c\n[taskdir]\nmenu2=c\npath2=/c\n");
    EXPECT_EQ(storedCount(doc), 3);
    EXPECT_EQ(readLaunchList(doc), (std::vector<LaunchEntry>{{"a", "/a"}, {"b", "/b b"}}));
    for (const std::string caption : {"a", "b", "ignored", "c"}) {
        std::optional<std::string> byKey;
        for (int i = 0; i <= 3; ++i)
            if (doc.text("taskdir", "menu" + std::to_string(i), "ERREUR") == caption)
                byKey = doc.text("taskdir", "path" + std::to_string(i), "ERREUR");
        AliasLookup lookup(doc, 3, "ERREUR", "ERREUR");
        EXPECT_EQ(lookup.find(caption), byKey) << caption;  // the first caption: one pass
        EXPECT_EQ(lookup.find(caption), byKey) << caption;  // later ones: the index
    }
}

// The list is read in one pass when the section is in the order a save writes, and
// through the table otherwise; both read every file alike.
TEST(LaunchList, SaveOrderAndAnyOtherOrderReadAlike) {
    const char* files[] = {
        "[taskdir]\nNombre=2\nmenu0=a\nPath0=/a\nmenu1=b\nPath1=/b\n",
        "[taskdir]\nNombre=2\nmenu0=a\nmenu1=b\nPath1=/b\n",                     // a path missing
        "[taskdir]\nNombre=2\nmenu0=ERREUR\nPath0=/x\nmenu1=b\nPath1=/b\n",      // the absent alias
        "[taskdir]\nNombre=1\nmenu0=a\nPath0=/a\nmenu1=b\nPath1=/b\n",           // beyond the count
        "[taskdir]\nNombre=3\nmenu0=a\nPath0=/a\nmenu2=c\nPath2=/c\n",           // a gap
        "[taskdir]\nmenu0=a\nPath0=/a\nNombre=1\n",                              // the count last
        "[taskdir]\nNombre=2\nPath0=/a\nmenu0=a\nmenu1=b\nPath1=/b\n",           // a path first
        "[taskdir]\nNombre=2\nmenu1=b\nPath1=/b\nmenu0=a\nPath0=/a\n",           // falling indexes
        "[taskdir]\nNombre=2\nmenu0=a\nPath0=/a\nmenu0=z\nPath0=/z\nmenu1=b\n",  // repeated keys
        "[taskdir]\nNombre=2\nmenu0=a\nPath0=/a\nPath1=/b\nmenu1=b\n",           // a path before its alias
        "[taskdir]\nNombre=2\nnombre=9\nMENU0=a\nPATH0=/a\nx=y\nmenu1=b\nPath1=/b\n",
        "[taskdir]\nNombre=250\nmenu0=a\nPath0=/a\n",
        "[taskdir]\nNombre=0\nmenu0=a\nPath0=/a\n",
        "[taskdir]\nmenu0=a\nPath0=/a\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const IniDocument doc = IniDocument::parse(file);
        EXPECT_EQ(readLaunchList(doc), readLaunchListByTable(doc));
    }
    EXPECT_EQ(listOf("[taskdir]\nNombre=3\nmenu0=a\nmenu1=ERREUR\nPath1=/x\nmenu2=c\nPath2=/c\n"),
              (std::vector<LaunchEntry>{{"a", "ERREUR"}, {"c", "/c"}}));
    EXPECT_THROW(readLaunchList(IniDocument::parse("[taskdir]\nNombre=two\nmenu0=a\n")), Failure);
}

// A receiver is handed the entries the list reads give, also when a section that began
// in save order turns out not to be (what it got first is then void) and when an entry
// lies across the blocks of the file's reading.
TEST(LaunchList, ReceiverGetsWhatTheListReadGives) {
    struct Recorder : LaunchListReceiver {
        void expect(std::size_t) override {}
        void receive(std::string_view alias, std::string_view path) override {
            got.push_back({std::string(alias), std::string(path)});
        }
        void clear() override { got.clear(); }
        std::vector<LaunchEntry> got;
    };
    const std::string wide(70000, 'w');  // wider than a block of the reading
    const std::string files[] = {
        "[taskdir]\nNombre=2\nmenu0=a\nPath0=/a\nmenu1=b\nPath1=/b\n",
        "[taskdir]\nNombre=3\nmenu0=a\nmenu1=b\nPath1=/b\nmenu2=c\n",            // paths missing
        "[taskdir]\nNombre=2\nmenu0=a\nPath0=/a\nmenu0=z\nPath0=/z\nmenu1=b\n",  // order broken late
        "[taskdir]\nNombre=3\nmenu0=a\nPath0=/a\nmenu1=b\nPath1=/b\nPath1=/c\nmenu2=c\n",
        "[taskdir]\nNombre=2\nmenu1=b\nPath1=/b\nmenu0=a\nPath0=/a\n",
        "[taskdir]\nNombre=0\nmenu0=a\nPath0=/a\n",
        "[taskdir]\nNombre=2\nmenu0=" + wide + "\nPath0=/" + wide + "\nmenu1=b\nPath1=" + wide + "\n",
        "[taskdir]\r\nNombre=2\r\nmenu0=" + wide + "\r\nmenu1=b\r\nPath1=/b\r\nmenu1=again\r\n",
    };
    TempFolder folder;
    SettingsFile file(folder.file("quorvel.ini"));
    for (const std::string& text : files) {
        SCOPED_TRACE(text.substr(0, 60));
        const IniDocument doc = IniDocument::parse(text);
        const std::vector<LaunchEntry> expected = readLaunchListByTable(doc);
        Recorder fromDoc, fromFile;
        readLaunchList(doc, fromDoc);
        EXPECT_EQ(fromDoc.got, expected);
        quorvel::test::writeBytes(file.path(), text);
        readLaunchList(file, fromFile);
        EXPECT_EQ(fromFile.got, expected);
        EXPECT_EQ(readLaunchList(file), expected);
    }
}

// The table answers as the plain scan does: of equal texts, the last position wins.
TEST(HighestOfEach, AnswersAsTheScanThatKeepsTheLastMatch) {
    std::vector<std::string> many;  // enough texts for their slots to collide
    for (int i = 0; i < 1000; ++i) many.push_back(std::to_string(i % 300));
    const std::vector<std::vector<std::string>> lists = {
        {}, {"a"}, {"a", "a", "a"}, {"a", "b", "a", "", "b", ""}, {"", "ERREUR", "x", "X"}, many,
    };
    HighestOfEach table;
    for (const std::vector<std::string>& texts : lists) {
        SCOPED_TRACE(texts.size());
        auto textAt = [&](std::size_t p) { return std::string_view(texts[p]); };
        auto scan = [&](std::string_view text) {
            std::optional<std::size_t> last;
            for (std::size_t p = 0; p < texts.size(); ++p)
                if (texts[p] == text) last = p;
            return last;
        };
        std::vector<std::size_t> visited;
        table.build(texts.size(), textAt, [&](std::size_t p, std::size_t last) {
            EXPECT_EQ(last, scan(texts[p])) << p;
            visited.push_back(p);
        });
        EXPECT_EQ(visited.size(), texts.size());
        EXPECT_TRUE(std::is_sorted(visited.rbegin(), visited.rend()));  // from the last down
        for (const std::string text : {"a", "b", "", "x", "X", "ERREUR", "7", "299", "300", "none"})
            EXPECT_EQ(table.find(text, textAt), scan(text)) << text;
    }
}
