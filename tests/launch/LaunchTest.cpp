#include "launch/Launch.h"
#include "common/Failure.h"
#include "launch/LaunchList.h"
#include "support/TempFolder.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace quorvel;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

std::string pathFor(const std::string& file, const std::string& caption, size_t launchItems) {
    return launchPath(IniDocument::parse(file), caption, launchItems);
}

}  // namespace

TEST(LaunchPath, FindsTheHighestMatchingIndex) {
    const std::string file =
        "[taskdir]\nnombre=3\nmenu0=Tool\npath0=C:\\Program Files\\Tool\\tool.exe\nmenu1=dup\npath1=/one\n"
        "menu2=dup\npath2=/two\n";
    EXPECT_EQ(pathFor(file, "Tool", 3), "C:\\Program Files\\Tool\\tool.exe");
    EXPECT_EQ(pathFor(file, "dup", 3), "/two");
    EXPECT_EQ(pathFor(file, "tool", 3), "");  // exact comparison; no match opens the default view
    EXPECT_EQ(pathFor("", "Tool", 3), "");    // the file removed since the menu was built
}

TEST(LaunchPath, ScanReachesEntriesStoredAfterAGap) {
    // nombre=4 with keys for 0 and 3: two launch items, yet index 3 launches its own path.
    const std::string file = "[taskdir]\nnombre=4\nmenu0=a\npath0=/a\nmenu3=d\npath3=/d\n";
    EXPECT_EQ(pathFor(file, "a", 2), "/a");
    EXPECT_EQ(pathFor(file, "d", 2), "/d");
    // More launch items than the stored count: the items decide.
    EXPECT_EQ(pathFor("[taskdir]\nnombre=1\nmenu0=a\npath0=/a\nmenu2=c\npath2=/c\n", "c", 2), "/c");
    // An unreadable count leaves the scan to the launch items.
    EXPECT_EQ(pathFor("[taskdir]\nnombre=x\nmenu0=a\npath0=/a\nmenu5=f\npath5=/f\n", "a", 1), "/a");
    EXPECT_EQ(pathFor("[taskdir]\nnombre=x\nmenu0=a\npath0=/a\nmenu5=f\npath5=/f\n", "f", 1), "");
}

TEST(LaunchPath, CaptionERREURMatchesTheLastIndexWithoutAlias) {
    const std::string file = "[taskdir]\nnombre=2\nmenu0=a\npath0=/a\nmenu1=b\npath1=/b\n";
    EXPECT_EQ(pathFor(file, "ERREUR", 2), "ERREUR");
    EXPECT_EQ(pathFor(file + "path2=/behind\n", "ERREUR", 2), "/behind");
    // The matching entry has no path key: the word itself.
    EXPECT_EQ(pathFor("[taskdir]\nnombre=1\nmenu0=a\n", "a", 1), "ERREUR");
}

// The one-pass lookup answers as the lookup's table does, over files in the order a save
// writes and out of it, read whole or block by block.
TEST(LaunchPath, OnePassAgreesWithTheTable) {
    const std::vector<std::string> files = {
        "[TASKDIR]\r\nNombre=3\r\nmenu0=a\r\nPath0=/a\r\nmenu1=b\r\nPath1=/b\r\nmenu2=a\r\nPath2=/a2\r\n",
        "\xEF\xBB\xBF[taskdir]\nPath0=/before\nmenu0=a\nmenu1=b\npath1=/b\n",    // paths first
        "[taskdir]\nnombre=2\nmenu1=b\npath1=/b\nmenu0=a\npath0=/a\nmenu1=a\n",  // out of order
        "[taskdir]\nnombre=2\nmenu0=a\npath0=/a\npath0=/second\nmenu1=a\n",      // a path twice, one missing
        "[taskdir]\nmenu0=a\npath0=/a\nmenu7=a\npath7=/far\nnombre=7\n",  // beyond the count, count last
        "[other]\nmenu0=a\n[taskdir]\nnombre=1\n; menu0=a\n menu0 = \"a\" \npath0=/q\n[taskdir]\nmenu0=x\n",
        "[taskdir]\nnombre=x\nmenu0=a\npath0=/a\nMENU3=a\nPATH3=/3\n",
        "[taskdir]\nnombre=2\nmenu0=a\nmenu01=a\npath01=/lead\n",
    };
    TempFolder folder;
    const SettingsFile settings(folder.file("quorvel.ini"));
    for (const std::string& file : files) {
        const IniDocument doc = IniDocument::parse(file);
        writeBytes(settings.path(), file);
        for (const std::string caption : {"a", "b", "x", "ERREUR", ""}) {
            for (std::size_t items : {0u, 1u, 3u}) {
                SCOPED_TRACE(file + " / " + caption + " / " + std::to_string(items));
                std::int64_t highest = static_cast<std::int64_t>(items);
                try {
                    highest = std::max<std::int64_t>(highest, storedCount(doc));
                } catch (const Failure&) {
                }
                const AliasLookup table(doc, highest, "ERREUR", "ERREUR");
                const std::string expected(table.find(caption).value_or(std::string_view()));
                EXPECT_EQ(launchPath(doc, caption, items), expected);
                EXPECT_EQ(launchPath(std::string_view(file), caption, items), expected);
                EXPECT_EQ(launchPath(settings, caption, items), expected);
            }
        }
    }
}

namespace {

// A hand-edited section: its keys in any order, repeated, spelt in any case, with blanks,
// quotes, comments and other sections around, under any line end; now and then a line
// long enough to put the keys after it across the reader's block ends.
std::string shuffledFile(std::mt19937& random) {
    auto pick = [&](auto... choices) {
        const std::string options[] = {choices...};
        return options[random() % sizeof...(choices)];
    };
    auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    const std::string end = pick("\n", "\r\n", "\r");
    std::string file = chance(10) ? "\xEF\xBB\xBF" : "";
    if (chance(30)) file += "menu0=a" + end + "[Reminder]" + end + "menu1=a" + end;
    file += pick("[taskdir]", "[TASKDIR]", " [ TaskDir ] ", "[taskdir") + end;
    const int lines = static_cast<int>(random() % 14);
    for (int n = 0; n < lines; ++n) {
        const std::string index = std::to_string(random() % 9);
        const std::string value = pick("a", "b", "ERREUR", "", "/p" + index, "a ", "\"a\"", "'b'", "\"a");
        switch (random() % 9) {
        case 0:
        case 1:
        case 2:
            file += pick("menu", "MENU", "Menu") + index + pick("=", " = ", "=", "\t=") + value;
            break;
        case 3:
        case 4:
            file += pick("path", "Path", "PATH") + index + pick("=", " =", "=") + value;
            break;
        case 5:
            file += pick("nombre", "Nombre", " nombre") + "=" + pick("3", "x", "7", "0", "-1", "250", "1");
            break;
        case 6:
            file +=
                pick("; menu1=a", "", "  ", "menu01=a", "menux=a", "path=/q", "noise", "menu2", "mEnu3=b");
            break;
        case 7:
            file += pick("[other]", "[taskdir]", "[ taskdir ]x", "[x") + (chance(50) ? end + "menu4=a" : "");
            break;
        default:
            file += "; " + std::string(65400 + random() % 200, 'x');
            break;
        }
        file += chance(5) ? pick("\n", "\r\n", "\r") : end;  // now and then another line end
    }
    return file;
}

// A section as a save writes it, then edited by hand here and there: most lines still
// as saved, so that a reader's lines for the key expected next meet the odd ones.
std::string editedSavedFile(std::mt19937& random) {
    auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    const int entries = static_cast<int>(random() % 12);
    std::vector<std::string> lines = {"[TASKDIR]", "Nombre=" + std::to_string(entries)};
    for (int i = 0; i < entries; ++i) {
        lines.push_back("menu" + std::to_string(i) + "=" + (chance(30) ? "a" : "e" + std::to_string(i)));
        lines.push_back("Path" + std::to_string(i) + "=/p" + std::to_string(i));
    }
    const std::string edits[] = {"menu3=a",     "Path3=/edited", "MENU2=b",  "menu2 =b",      "path5= /q",
                                 "menu4=\"a\"", "menu04=a",      "Nombre=3", "; menu1=a",     "",
                                 "[other]",     "menu1=ERREUR",  "menu9=",   "Path1=",        "  menu6=a",
                                 "[taskdir]",   "Path7=/b ",     "menu12=a", "Path99999999=", "nombre=x"};
    const int changes = static_cast<int>(random() % 4);
    for (int n = 0; n < changes && lines.size() > 1; ++n) {
        const std::size_t at = 1 + random() % (lines.size() - 1);
        const std::string& edit = edits[random() % std::size(edits)];
        switch (random() % 4) {
        case 0:
            lines[at] = edit;
            break;
        case 1:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), edit);
            break;
        case 2:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default:
            std::swap(lines[at], lines[1 + random() % (lines.size() - 1)]);
            break;
        }
    }
    const std::string end = chance(80) ? "\r\n" : "\n";
    std::string file = chance(10) ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines) file += line + end;
    if (chance(20)) file += "[Reminder]" + end + "menu0=a" + end;
    return file;
}

// The list as read from a file's text.
std::vector<LaunchEntry> listFromText(std::string_view text) {
    struct Collector : LaunchListReceiver {
        void expect(std::size_t) override {}
        void receive(std::string_view alias, std::string_view path) override {
            list.push_back({std::string(alias), std::string(path)});
        }
        void clear() override { list.clear(); }
        std::vector<LaunchEntry> list;
    } collector;
    readLaunchListFromText(text, collector);
    return collector.list;
}

// The list as read, or that it could not be: a count that is no number fails both reads.
template <class Read>
std::string listRead(const Read& read) {
    try {
        std::string shown;
        for (const LaunchEntry& e : read()) shown += e.alias + " -> " + e.path + "\n";
        return shown;
    } catch (const Failure&) {
        return "(failed)";
    }
}

}  // namespace

namespace {

// The list read from the text and from the file, and each caption's lookup in both, as
// the tables give them for this file.
void expectScanAgreesWithTable(const std::string& file, const SettingsFile& settings, int round,
                               std::initializer_list<const char*> captions,
                               std::initializer_list<std::size_t> itemCounts) {
    const IniDocument doc = IniDocument::parse(file);
    writeBytes(settings.path(), file);
    const std::string shown =
        file.size() > 2000 ? "(a long file of round " + std::to_string(round) + ")" : file;
    const std::string byTable = listRead([&] { return readLaunchListByTable(doc); });
    ASSERT_EQ(listRead([&] { return listFromText(file); }), byTable) << shown;
    ASSERT_EQ(listRead([&] { return readLaunchList(settings); }), byTable) << shown;
    for (const std::string caption : captions) {
        for (const std::size_t items : itemCounts) {
            std::int64_t highest = static_cast<std::int64_t>(items);
            try {
                highest = std::max<std::int64_t>(highest, storedCount(doc));
            } catch (const Failure&) {
            }
            const AliasLookup table(doc, highest, "ERREUR", "ERREUR");
            const std::string expected(table.find(caption).value_or(std::string_view()));
            ASSERT_EQ(launchPath(std::string_view(file), caption, items), expected)
                << shown << " / " << caption << " / " << items;
            ASSERT_EQ(launchPath(settings, caption, items), expected)
                << shown << " / " << caption << " / " << items;
        }
    }
}

}  // namespace

// The lookup and the list over the file's lines read as the tables do, whatever the file holds.
TEST(LaunchPath, ScanAgreesWithTheTableOverHandEditedFiles) {
    std::mt19937 random(28);
    TempFolder folder;
    const SettingsFile settings(folder.file("quorvel.ini"));
    for (int round = 0; round < 400; ++round)
        ASSERT_NO_FATAL_FAILURE(expectScanAgreesWithTable(shuffledFile(random), settings, round,
                                                          {"a", "b", "ERREUR", "", "\"a"}, {0u, 2u, 5u, 9u}));
}

TEST(LaunchPath, ScanAgreesWithTheTableOverEditedSavedFiles) {
    std::mt19937 random(31);
    TempFolder folder;
    const SettingsFile settings(folder.file("quorvel.ini"));
    for (int round = 0; round < 600; ++round)
        ASSERT_NO_FATAL_FAILURE(expectScanAgreesWithTable(editedSavedFile(random), settings, round,
                                                          {"a", "b", "e1", "ERREUR"}, {0u, 5u}));
}

TEST(LaunchEntry, ReadsTheFileAsItIsAtTheClick) {
    TempFolder folder;
    SettingsFile file(folder.file("quorvel.ini"));
    FakePlatform platform;
    writeBytes(file.path(), "[TASKDIR]\r\nNombre=1\r\nmenu0=Windows\r\nPath0=C:\\WINDOWS\r\n");
    launchEntry(platform, file, "Windows", 1);
    writeBytes(file.path(), "[TASKDIR]\r\nNombre=1\r\nmenu0=Windows\r\nPath0=D:\\edited by hand\r\n");
    launchEntry(platform, file, "Windows", 1);
    launchEntry(platform, file, "Gone", 1);
    EXPECT_EQ(platform.openedEntries, (std::vector<std::string>{"C:\\WINDOWS", "D:\\edited by hand", ""}));
}

#ifdef __GLIBC__
// A click on a long file out of the saved order reads it whole; what it read is given
// back afterwards, not kept for the run.
TEST(LaunchPath, AClickKeepsNoneOfALongFile) {
    TempFolder folder;
    const SettingsFile settings(folder.file("quorvel.ini"));
    std::string file = "[taskdir]\nnombre=2\nmenu1=b\npath1=/b\nmenu0=a\npath0=/a\n";
    writeBytes(settings.path(), file);
    ASSERT_EQ(launchPath(settings, "a", 2), "/a");  // what a short file's click keeps
    const std::string line = "; " + std::string(60, 'x') + "\n";
    while (file.size() < (8u << 20)) file += line;
    writeBytes(settings.path(), file);
    auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const std::size_t before = inUse();
    for (const char* caption : {"a", "b"}) {
        ASSERT_EQ(launchPath(settings, caption, 2), std::string("/") + caption);
        EXPECT_LT(inUse(), before + (1u << 20)) << caption;
    }
}
#endif
