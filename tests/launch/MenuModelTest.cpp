/*
 * Checks how a MenuModel turns the [taskdir] keys into launch rows above six fixed rows, and how
 * those rows survive removals and rebuilds. Most tests feed ini text to startupBuild, as a parsed
 * document or as a file on disk, then read rows back by position; rebuildLaunchItems is the second
 * way in and takes a list of entries. Pictures are settled late, on the first request for a row,
 * so several tests watch the order in which rows are asked. Where no path lookup is set, a picture
 * goes by the text of the path. The text of the start-up file is a further result of the build,
 * and it is gone after the next rebuild.
 */
#include "common/Failure.h"
#include "common/IniLines.h"
#include "launch/MenuModel.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

// Three path shapes with known pictures: C:\WINDOWS has no extension and shows as a directory,
// NOTEPAD.EXE as an application although its extension is in capitals, and /home/u/docs as a
// directory.
const char* kThreeEntries =
    "[taskdir]\nnombre=3\nmenu0=Windows\npath0=C:\\WINDOWS\nmenu1=Notepad\npath1=C:\\WINDOWS\\NOTEPAD.EXE\n"
    "menu2=Docs\npath2=/home/u/docs\n";

// A count that cannot be read throws out of this helper, so the test for that case builds its own
// model and catches the failure there.
MenuModel builtFrom(const std::string& file) {
    MenuModel menu;
    menu.startupBuild(IniDocument::parse(file));
    return menu;
}

// Covers the fixed rows too, since count() includes them; the launch rows come first, so the low
// indexes are theirs.
std::vector<std::string> identifiers(const MenuModel& menu) {
    std::vector<std::string> ids;
    for (size_t p = 0; p < menu.count(); ++p) ids.push_back(menu.at(p).identifier);
    return ids;
}

// Both levels have to be walked, because at() covers the main menu and the Utils children are
// reached only through submenuAt().
bool noPictures(const MenuModel& menu) {
    for (size_t p = 0; p < menu.count(); ++p)
        if (menu.at(p).picture != Picture::None) return false;
    for (std::size_t k = 0; k < kSubmenuItems; ++k)
        if (menu.submenuAt(k).picture != Picture::None) return false;
    return true;
}

}  // namespace

TEST(MenuModel, StartupBuildLaysOutLaunchItemsAboveTheFixedBlock) {
    MenuModel menu = builtFrom(kThreeEntries);
    // Three launch rows and the six fixed ones make nine, so N1 stands at position 3 and Exit1 at
    // position 8.
    ASSERT_EQ(menu.count(), 9u);
    ASSERT_EQ(menu.launchCount(), 3u);
    // One expected row. The separators and the Utils submenu carry MenuCommand::None, and the
    // launch rows alone start out checked.
    struct Row {
        const char* identifier;
        const char* caption;
        ItemKind kind;
        Picture picture;
        bool checked;
        MenuCommand command;
    };
    // Listed from top to bottom. The stored order is kept on screen while the identifiers count
    // down: index 0 is Menu5 and index 2 is Menu3.
    const std::vector<Row> rows = {
        {"Menu5", "Windows", ItemKind::Launch, Picture::Directory, true, MenuCommand::Launch},
        {"Menu4", "Notepad", ItemKind::Launch, Picture::Application, true, MenuCommand::Launch},
        {"Menu3", "Docs", ItemKind::Launch, Picture::Directory, true, MenuCommand::Launch},
        {"N1", "-", ItemKind::Separator, Picture::None, false, MenuCommand::None},
        {"Utils1", "Utils", ItemKind::Submenu, Picture::Utils, false, MenuCommand::None},
        {"ManageDirectories1", "&Manage Directories and Applications", ItemKind::Command, Picture::Manage,
         false, MenuCommand::ManageDirectories},
        {"About1", "&About Quorvel", ItemKind::Command, Picture::About, false, MenuCommand::About},
        {"N2", "-", ItemKind::Separator, Picture::None, false, MenuCommand::None},
        {"Exit1", "&Exit", ItemKind::Command, Picture::Exit, false, MenuCommand::Exit},
    };
    for (size_t p = 0; p < rows.size(); ++p) {
        const MenuItem item = menu.at(p);
        EXPECT_EQ(item.identifier, rows[p].identifier) << p;
        EXPECT_EQ(item.caption, rows[p].caption) << p;
        EXPECT_EQ(item.kind, rows[p].kind) << p;
        EXPECT_EQ(item.picture, rows[p].picture) << p;
        EXPECT_EQ(item.checked, rows[p].checked) << p;
        EXPECT_EQ(item.command, rows[p].command) << p;
    }
    const std::vector<MenuItem> utils = {menu.submenuAt(0), menu.submenuAt(1), menu.submenuAt(2)};
    // The submenu holds three items, so 3 is the first position past its end, and it must throw
    // rather than give an empty item.
    EXPECT_THROW(menu.submenuAt(3), std::out_of_range);
    EXPECT_EQ(utils[0].identifier, "ClearDocumentsmenu1");
    EXPECT_EQ(utils[0].caption, "&Clear \"Documents\" menu");
    EXPECT_EQ(utils[0].picture, Picture::ClearDocuments);
    EXPECT_EQ(utils[0].command, MenuCommand::ClearDocuments);
    EXPECT_EQ(utils[1].identifier, "ScreenSaver1");
    EXPECT_EQ(utils[1].caption, "Start &Screen Saver");
    EXPECT_EQ(utils[1].picture, Picture::ScreenSaver);
    EXPECT_EQ(utils[1].command, MenuCommand::ScreenSaver);
    EXPECT_EQ(utils[2].identifier, "NoteBook1");
    EXPECT_EQ(utils[2].caption, "Quorvel's Event &Reminder");
    EXPECT_EQ(utils[2].picture, Picture::Reminder);
    EXPECT_EQ(utils[2].command, MenuCommand::NoteBook);
}

// The counter lives on through a rebuild, which is what keeps new identifiers apart from old ones.
// Three start-up entries leave it at 9; rebuilding with two entries moves it to 19 and hands out
// 15 and 14, the higher number again on the top row. The numbers between are skipped, so the
// counter is no count of rows.
TEST(MenuModel, IdentifiersFollowTheCounterThroughARebuild) {
    MenuModel menu = builtFrom(kThreeEntries);
    EXPECT_EQ(identifiers(menu)[0], "Menu5");
    EXPECT_EQ(menu.counter(), 9);
    menu.rebuildLaunchItems({{"a", "C:\\A"}, {"b", "C:\\b.exe"}});
    ASSERT_EQ(menu.launchCount(), 2u);
    EXPECT_EQ(menu.at(0).identifier, "Menu15");
    EXPECT_EQ(menu.at(1).identifier, "Menu14");
    EXPECT_EQ(menu.at(0).caption, "a");
    EXPECT_EQ(menu.at(1).picture, Picture::Application);
    EXPECT_TRUE(menu.at(1).checked);
    EXPECT_EQ(menu.counter(), 19);
    // The rebuild replaces the launch rows alone: N1 follows straight after the two new rows with
    // its identifier unchanged.
    EXPECT_EQ(menu.at(2).identifier, "N1");
}

TEST(MenuModel, GapsKeepIndexOrderAndIdentifiersStayDistinct) {
    // The expected numbers fit index + 1 + 2 for each launch row already placed, going from the
    // highest index down. Here index 3 comes first and gives 3 + 1 = 4, then index 0 gives 0 + 1 +
    // 2 = 3, so the top row has the lower number for once.
    MenuModel gaps = builtFrom("[taskdir]\nnombre=4\nmenu0=a\npath0=/a\nmenu3=d\npath3=/d\n");
    ASSERT_EQ(gaps.launchCount(), 2u);
    EXPECT_EQ(gaps.at(0).caption, "a");
    EXPECT_EQ(gaps.at(0).identifier, "Menu3");
    EXPECT_EQ(gaps.at(1).identifier, "Menu4");

    // Indexes 0 and 2: the rule gives 3 twice, the second takes the next free number.
    MenuModel clash = builtFrom("[taskdir]\nnombre=3\nmenu0=a\npath0=/a\nmenu2=c\npath2=/c\n");
    // Index 2 is placed first and takes 2 + 1 = 3. Index 0 then gives 0 + 1 + 2 = 3 as well, which
    // is taken, so it moves on to 4.
    EXPECT_EQ(clash.at(0).identifier, "Menu4");
    EXPECT_EQ(clash.at(1).identifier, "Menu3");

    // High indexes at start-up meet the numbers of a later rebuild; a number the rebuild
    // skips must not meet the one its next item is given.
    for (const char* file :
         {"[taskdir]\nnombre=13\nmenu12=x\npath12=/x\n", "[taskdir]\nnombre=18\nmenu0=\nmenu15=\nmenu5=\n"}) {
        SCOPED_TRACE(file);
        MenuModel later = builtFrom(file);
        // Holds the identifiers given so far, from start-up and from each round. A rebuild must
        // not reuse even those of rows it has just removed, so nothing is taken out of the set
        // between rounds.
        std::set<std::string> seen;
        for (size_t p = 0; p < later.launchCount(); ++p) seen.insert(later.at(p).identifier);
        // One rebuild may miss the high start-up number by luck; three rounds move the counter
        // further along, past the numbers that the high indexes took.
        for (int round = 0; round < 3; ++round) {
            later.rebuildLaunchItems({{"a", "/a"}, {"b", "/b"}, {"c", "/c"}});
            for (size_t p = 0; p < later.launchCount(); ++p)
                EXPECT_TRUE(seen.insert(later.at(p).identifier).second) << later.at(p).identifier;
        }
    }
}

TEST(MenuModel, PicturesFollowThePathThatALaunchOpens) {
    // Two entries share the alias "same". A launch goes by alias and finds the highest index, so
    // row 0 shows the picture of C:\WINDOWS from index 2 and not that of its own C:\tool.exe.
    MenuModel menu = builtFrom(
        "[taskdir]\nnombre=4\nmenu0=same\npath0=C:\\tool.exe\nmenu1=nopath\nmenu2=same\npath2=C:\\WINDOWS\n"
        "menu3=dot\npath3=/usr/bin/x.sh\n");
    ASSERT_EQ(menu.launchCount(), 4u);
    EXPECT_EQ(menu.at(0).picture, Picture::Directory);  // the higher index of "same" is a directory
    EXPECT_EQ(menu.at(1).picture, Picture::Directory);  // absent path key
    EXPECT_EQ(menu.at(2).picture, Picture::Directory);
    EXPECT_EQ(menu.at(3).picture, Picture::Application);
}

TEST(MenuModel, NoListEmptyListAndBadCount) {
    // Without a usable count (no file text, no nombre key, or 250 here) no launch row appears even
    // though menu0 is present, and the six fixed rows stay without pictures.
    for (const char* file : {"", "[taskdir]\nmenu0=a\n", "[taskdir]\nnombre=250\nmenu0=a\npath0=/a\n"}) {
        MenuModel menu = builtFrom(file);
        EXPECT_EQ(menu.count(), 6u) << file;
        EXPECT_TRUE(noPictures(menu)) << file;
    }
    // A count of zero or below is still a readable count: no launch rows, but the fixed block gets
    // its pictures. This is the difference from the group above.
    for (const char* file : {"[taskdir]\nnombre=0\nmenu0=a\n", "[taskdir]\nnombre=-1\n"}) {
        MenuModel menu = builtFrom(file);
        EXPECT_EQ(menu.count(), 6u) << file;
        EXPECT_EQ(menu.at(5).picture, Picture::Exit) << file;
        EXPECT_EQ(menu.submenuAt(2).picture, Picture::Reminder) << file;
    }
    MenuModel bad;
    try {
        bad.startupBuild(IniDocument::parse("[taskdir]\nnombre=deux\nmenu0=a\n"));
        // ADD_FAILURE lets the test go on, so the state of the model is still checked below when
        // nothing was thrown.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()), "'deux' n'est pas une valeur entière correcte");
    }
    // The model stays usable after the failure: the fixed rows are there, in the same form without
    // pictures as for a missing list.
    EXPECT_EQ(bad.count(), 6u);
    EXPECT_TRUE(noPictures(bad));
}

TEST(MenuModel, RemovalsTakeOnlyLaunchItems) {
    MenuModel menu = builtFrom(
        "[taskdir]\nnombre=4\nmenu0=x\npath0=/1\nmenu1=y\npath1=/2\nmenu2=x\npath2=/3\nmenu3=-\npath3=/4\n");
    EXPECT_TRUE(menu.at(3).isSeparatorLine());
    // Removal goes by caption and takes each launch row that bears it, here indexes 0 and 2, and
    // returns how many went.
    EXPECT_EQ(menu.removeLaunchItems("x"), 2u);
    EXPECT_EQ(menu.removeLaunchItems("&Exit"), 0u);  // the fixed block is never touched
    ASSERT_EQ(menu.launchCount(), 2u);
    MenuModel many = builtFrom("[taskdir]\nnombre=4\nmenu0=x\nmenu1=y\nmenu2=z\nmenu3=x\n");
    // Two rows named x and one named z make 3. "&Exit" and "Utils" are captions of fixed rows, so
    // they match nothing and add nothing to the result.
    EXPECT_EQ(many.removeLaunchItems(std::vector<std::string>{"x", "z", "&Exit", "Utils"}), 3u);
    ASSERT_EQ(many.count(), 7u);
    EXPECT_EQ(many.at(0).caption, "y");
    EXPECT_EQ(menu.at(0).caption, "y");
    EXPECT_EQ(menu.removeLaunchItems("y"), 1u);
    EXPECT_EQ(menu.at(0).caption, "-");
    // count() itself is one past the last valid position.
    EXPECT_THROW(menu.at(menu.count()), std::out_of_range);
    // The separators N1 and N2 have the caption "-" as well, yet the result is 1: only the launch
    // row goes, and N1 moves up to position 0.
    EXPECT_EQ(menu.removeLaunchItems(std::vector<std::string>{"-"}), 1u);
    EXPECT_EQ(menu.count(), 6u);
    EXPECT_EQ(menu.at(0).identifier, "N1");
}

// A removal moves the rows below it up: what each remaining item is stays with it.
TEST(MenuModel, RemovalsLeaveTheOtherItemsAsTheyWere) {
    // A row's state as plain values. The caption is copied into a string so that the snapshot
    // keeps its own text while the menu is changed, and the defaulted comparison lets two lists be
    // compared whole.
    struct Item {
        std::string identifier, caption;
        Picture picture;
        bool checked;
        bool operator==(const Item&) const = default;
    };
    auto items = [](const MenuModel& menu) {
        std::vector<Item> all;
        for (std::size_t p = 0; p < menu.launchCount(); ++p) {
            const MenuItem item = menu.at(p);
            all.push_back({item.identifier, std::string(item.caption), item.picture, item.checked});
        }
        return all;
    };
    const char* files[] = {
        "[taskdir]\nnombre=5\nmenu0=x\npath0=/a.exe\nmenu1=y\nmenu2=x\nmenu3=z\npath3=/z.sh\nmenu4=w\n",
        // A gap after the first rows, and one that gives the rule's number twice.
        "[taskdir]\nnombre=7\nmenu0=x\nmenu1=y\nmenu4=x\npath4=/e.exe\nmenu5=z\nmenu6=w\npath6=/w\n",
    };
    for (const char* file : files) {
        // The same removals run on rows from the start-up build and on rows from a rebuild, since
        // the two give out identifiers in different ways.
        for (const bool rebuilt : {false, true}) {
            SCOPED_TRACE(std::string(file) + (rebuilt ? " rebuilt" : ""));
            MenuModel menu = builtFrom(file);
            if (rebuilt) menu.rebuildLaunchItems(readLaunchList(IniDocument::parse(file)));
            // Row 3 is "z" in both files. Once the two "x" rows are gone it stands at row 1 and
            // must still be the unchecked one, so a check mark left at the old position would
            // show.
            menu.setChecked(3, false);
            std::vector<Item> expected = items(menu);
            EXPECT_EQ(menu.removeLaunchItems("x"), 2u);
            std::erase_if(expected, [](const Item& item) { return item.caption == "x"; });
            EXPECT_EQ(items(menu), expected);
            // "w" is the last row in both files, which is why pop_back below gives the expected
            // list. The alias "none" matches nothing and does not count.
            EXPECT_EQ(menu.removeLaunchItems(std::vector<std::string>{"w", "none"}), 1u);
            expected.pop_back();
            EXPECT_EQ(items(menu), expected);
        }
    }
    MenuModel gap = builtFrom(files[1]);
    // Indexes 6, 5 and 4 take 7, 8 and 9. Index 1 then gives 1 + 1 + 6 = 8, taken as 9 is, so it
    // gets 10; index 0 gives 0 + 1 + 8 = 9 and ends up at 11.
    EXPECT_EQ(identifiers(gap)[0], "Menu11");
    EXPECT_EQ(identifiers(gap)[1], "Menu10");
    EXPECT_EQ(identifiers(gap)[2], "Menu9");
}

// Captions and paths of any length come back whole, around the sizes a row holds itself.
TEST(MenuModel, LongTextsComeBackWhole) {
    std::string file = "[taskdir]\nnombre=5\n";
    std::vector<LaunchEntry> entries;
    // The sizes stand on both sides of 65535, with one far above it and one tiny text last, to
    // show that a long row does not disturb the row after it.
    for (const std::size_t size : {65534u, 65535u, 65536u, 200000u, 3u}) {
        const std::size_t k = entries.size();
        // Each alias has its own letter, so rows cannot be mixed up unseen. The extension is at
        // the very end of the path: a path cut short would lose it and show as a directory.
        entries.push_back(
            {std::string(size, static_cast<char>('a' + k)), "/" + std::string(size, 'p') + ".exe"});
        file += "menu" + std::to_string(k) + "=" + entries[k].alias + "\npath" + std::to_string(k) + "=" +
                entries[k].path + "\n";
    }
    test::TempFolder folder;
    const SettingsFile settings(folder.file("quorvel.ini"));
    test::writeBytes(settings.path(), file);
    MenuModel fromFile, fromDoc, rebuilt;
    fromFile.startupBuild(settings);
    fromDoc.startupBuild(IniDocument::parse(file));
    rebuilt.rebuildLaunchItems(entries);
    for (MenuModel* menu : {&fromFile, &fromDoc, &rebuilt}) {
        ASSERT_EQ(menu->launchCount(), entries.size());
        for (std::size_t p = 0; p < entries.size(); ++p) {
            EXPECT_EQ(menu->caption(p), entries[p].alias) << p;
            EXPECT_EQ(menu->picture(p), Picture::Application) << p;  // the whole path, to its extension
        }
        // The long row 1 goes, so entry 2 moves to row 1 and entry 4 to row 3. Their texts must
        // move along whole.
        menu->removeLaunchItems(entries[1].alias);
        EXPECT_EQ(menu->caption(1), entries[2].alias);
        EXPECT_EQ(menu->caption(3), entries[4].alias);
    }
}

namespace {

// The picture a start-up item gets by the lookup over the whole list, as a launch asks it.
Picture byLookup(const IniDocument& doc, std::string_view caption) {
    // Works out the expected picture without the model, so the tests below do not compare the
    // model with itself alone.
    const AliasLookup lookup(doc, storedCount(doc), "", "");
    // An alias that is not found counts as an empty path, and LocalPath::Unknown leaves the
    // decision to the path's text, as in a model without a lookup.
    return launchPicture(lookup.find(std::string(caption)).value_or(""), LocalPath::Unknown);
}

}  // namespace

// The start-up build from the file hands the file's text on (one read serves the
// reminder too) while it holds it whole: not after a rebuild, not for a file it did not
// read as single bytes.
TEST(MenuModel, StartupFileTextIsTheFileUntilTheNextBuild) {
    test::TempFolder folder;
    const SettingsFile file(folder.file("quorvel.ini"));
    const std::string cases[] = {
        "[taskdir]\nnombre=1\nmenu0=a\npath0=/a\n[Reminder]\nTime0=10:00\nEvent0=Tea\nnombre=1\n",
        "[Reminder]\nEvent0=Tea\n",                       // no launch list
        "[taskdir]\nnombre=x\n[Reminder]\nEvent0=Tea\n",  // a count that throws
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        test::writeBytes(file.path(), bytes);
        MenuModel model;
        // The third text throws at its count. The failure is swallowed because the file had
        // already been read by then, and its text must be on offer all the same.
        try {
            model.startupBuild(file);
        } catch (const Failure&) {
        }
        EXPECT_EQ(model.startupFileText(), std::optional<std::string_view>(bytes));
        model.rebuildLaunchItems(std::vector<LaunchEntry>{{"b", "/b"}});
        EXPECT_EQ(model.startupFileText(), std::nullopt);
    }
    MenuModel fromDoc;
    fromDoc.startupBuild(IniDocument::parse(cases[0]));
    EXPECT_EQ(fromDoc.startupFileText(), std::nullopt);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first "[".
    test::writeBytes(file.path(), std::string("\xFF\xFE[\0a\0]\0", 8));  // UTF-16
    MenuModel utf16;
    utf16.startupBuild(file);
    EXPECT_EQ(utf16.startupFileText(), std::nullopt);
    std::filesystem::remove(file.path());
    MenuModel missing;
    missing.startupBuild(file);
    EXPECT_EQ(missing.startupFileText(), std::nullopt) << "nothing was read";
}

// A reader of one section given the text from that section on reads what it would read
// over the whole file: before the launch list, after it, inside its values, in none.
TEST(MenuModel, StartupSectionTextGivesTheSectionsKeysAsTheWholeText) {
    test::TempFolder folder;
    const SettingsFile file(folder.file("quorvel.ini"));
    // Texts meant to mislead a search for headers: values that look like headers, a section given
    // twice, a byte order mark, spaces and other letter case in a header, a header without its
    // closing bracket, and a key before the first section.
    const std::string cases[] = {
        "[taskdir]\nnombre=2\nmenu0=[Reminder]\npath0=/a\nmenu1=\" [Options]\"\npath1=/b\n"
        "[Reminder]\nEvent0=Tea\n[Options]\nHotkey=F1\n[Reminder]\nEvent0=late\n",
        "\xEF\xBB\xBF[Options]\r\nHotkey=F2\r\n[TASKDIR]\r\nNombre=1\r\nmenu0=a\r\nPath0=/a\r\n [ reminder "
        "]\r\nx=1\r\n",
        "[taskdir]\nnombre=2\npath1=/b\nmenu1=b\nmenu0=a\n[Options\nk=no\n[options]\nk=yes\n",  // not in save order
        "[taskdir]\nnombre=1\nmenu0=a\n",
        "[Reminder]\nEvent0=Tea\n",
        "k=before\n[taskdir]\nnombre=x\n[Options]\nHotkey=F3\n",
    };
    for (const std::string& bytes : cases) {
        test::writeBytes(file.path(), bytes);
        MenuModel model;
        try {
            model.startupBuild(file);
        } catch (const Failure&) {
        }
        for (const std::string_view section : {"Reminder", "Options", "taskdir", "", "none"}) {
            // PrintToString escapes the control bytes and the byte order mark, so a failing case
            // can be read in the log.
            SCOPED_TRACE(testing::PrintToString(bytes) + " [" + std::string(section) + "]");
            // Collects the pairs in the order found, with duplicates kept, so a text that starts
            // too late or in the wrong section gives a different list.
            auto keys = [&](std::string_view text) {
                std::vector<std::pair<std::string, std::string>> found;
                ini_lines::forEachKeyIn(text, section, [&](const IniDocument::KeyValue& kv) {
                    found.emplace_back(kv.key, kv.value);
                    return true;
                });
                return found;
            };
            const std::optional<std::string_view> from = model.startupSectionText(section);
            // Even the section "none" must yield a text, one in which it has no keys. The
            // assertion also guards the dereference on the next line.
            ASSERT_TRUE(from.has_value());
            EXPECT_EQ(keys(*from), keys(bytes));
        }
    }
    MenuModel fromDoc;
    fromDoc.startupBuild(IniDocument::parse(cases[0]));
    EXPECT_EQ(fromDoc.startupSectionText("Reminder"), std::nullopt);
}

TEST(MenuModel, StartupBuildFromTheFileMatchesTheDocumentAndTheLookup) {
    const char* files[] = {
        kThreeEntries,
        "\xEF\xBB\xBF[TaskDir]\r\nNombre=3\r\nmenu0=a\r\nPath0=/a.exe\r\nmenu1=b\r\nPath1=/b\r\nmenu2=a\r\n",
        // Keys out of the order a save writes, and an index given twice: the first wins.
        "[taskdir]\npath1=/one.txt\nmenu1=x\nnombre=3\nmenu0=x\npath0=/zero\nmenu0=y\nmenu2=z\n",
        // The alias at the count's own index is looked up, never shown.
        "[taskdir]\nnombre=2\nmenu0=same\npath0=/d\nmenu1=other\nmenu2=same\npath2=/app.exe\n",
        // An empty alias also matches the highest index without one; below it, its own.
        "[taskdir]\nnombre=4\nmenu0=\npath0=/zero\nmenu1=b\npath2=/two.exe\nmenu3=c\n",
        "[taskdir]\nnombre=3\nmenu0=\npath0=/zero.exe\nmenu1=\npath1=/one\nmenu2=c\npath3=/3.exe\n",
        "[taskdir]\nnombre=3\nmenu0=ERREUR\npath0=/e.exe\nmenu1=\"quoted\"\npath1=' /p.exe '\n",
        "[taskdir]\rnombre=2\rmenu0=cr\rpath0=/cr.exe\rmenu1=-\rpath1=/x\r",
    };
    test::TempFolder folder;
    const SettingsFile file(folder.file("quorvel.ini"));
    for (const char* bytes : files) {
        SCOPED_TRACE(bytes);
        test::writeBytes(file.path(), bytes);
        const IniDocument doc = IniDocument::parse(bytes);
        MenuModel fromDoc, fromFile;
        fromDoc.startupBuild(doc);
        fromFile.startupBuild(file);
        // Stops here on a difference, since the loop below reads the same positions from both
        // models.
        ASSERT_EQ(fromFile.count(), fromDoc.count());
        EXPECT_EQ(fromFile.counter(), fromDoc.counter());
        for (std::size_t p = 0; p < fromDoc.count(); ++p) {
            const MenuItem a = fromDoc.at(p), b = fromFile.at(p);
            EXPECT_EQ(b.identifier, a.identifier) << p;
            EXPECT_EQ(b.caption, a.caption) << p;
            EXPECT_EQ(b.picture, a.picture) << p;
            // Fixed rows have pictures of their own and no alias to look up, so the third
            // comparison is for launch rows only.
            if (p < fromDoc.launchCount()) {
                EXPECT_EQ(a.picture, byLookup(doc, a.caption)) << p;
            }
        }
    }
}

// Pictures decided a few rows at a time, in any order, are those of the whole list's
// resolution: the highest index of each alias, the alias default, the count's own index.
TEST(MenuModel, PicturesDecidedByRangeMatchTheWholeList) {
    const char* files[] = {
        "[taskdir]\nnombre=6\nmenu0=a\npath0=/d0\nmenu1=b\npath1=/b.exe\nmenu2=a\npath2=/a.exe\n"
        "menu3=c\npath3=/c\nmenu4=b\npath4=/d4\nmenu5=a\npath5=/d5\nmenu6=c\npath6=/c6.exe\n",
        "[taskdir]\nnombre=4\nmenu0=\npath0=/zero\nmenu1=b\npath2=/two.exe\nmenu3=c\n",
        "[taskdir]\nnombre=3\nmenu0=\npath0=/zero.exe\nmenu1=\npath1=/one\nmenu2=c\npath3=/3.exe\n",
        "[taskdir]\nnombre=5\nmenu0=\npath0=/z.exe\nmenu1=x\npath1=/x\nmenu2=\npath2=/two\nmenu3=xy\n"
        "path3=/xy.exe\nmenu4=yx\npath4=/yx\nmenu5=\npath5=/five.exe\n",
        "[taskdir]\nnombre=3\nmenu0=ab\npath0=/ab\nmenu1=ba\npath1=/ba.exe\nmenu2=ab\npath2=/ab2.exe\n",
    };
    for (const char* bytes : files) {
        SCOPED_TRACE(bytes);
        const IniDocument doc = IniDocument::parse(bytes);
        MenuModel whole, single, ranges;
        whole.startupBuild(doc);
        single.startupBuild(doc);
        ranges.startupBuild(doc);
        // Nothing matches this alias, so no row is lost, and the model serves as the reference for
        // the other two.
        whole.removeLaunchItems(std::string("\x01 no such alias"));  // resolves the whole list
        const std::size_t n = whole.launchCount();
        // Goes from the end to the start in steps of two. Six rows give the ranges 4-5, 2-3 and
        // 0-1; three rows give 1-2 and then 0-1, so row 1 is decided twice and must not change.
        for (std::size_t first = n; first > 0; first = first > 2 ? first - 2 : 0)
            ranges.decidePictures(first > 2 ? first - 2 : 0, 2);
        // Asks single for one row at a time from the last to the first. The decrement inside the
        // condition lets the unsigned index reach 0 and stop.
        for (std::size_t p = n; p-- > 0;) {
            EXPECT_EQ(single.picture(p), whole.picture(p)) << p;
            EXPECT_EQ(ranges.picture(p), whole.picture(p)) << p;
            EXPECT_EQ(whole.picture(p), byLookup(doc, whole.caption(p))) << p;
        }
    }
}

TEST(MenuModel, PicturesAreDecidedWhenFirstAskedAndKeptUntilTheNextBuild) {
    FakePlatform platform;
    platform.localPaths = {{"/srv/tool", LocalPath::File}, {"/srv/v1.2", LocalPath::Folder}};
    const std::string file =
        "[taskdir]\nnombre=4\nmenu0=tool\npath0=/srv/v1.2\nmenu1=dir\npath1=/srv/v1.2\n"
        "menu2=tool\npath2=/srv/tool\nmenu3=gone.exe\npath3=/srv/gone.exe\n";
    MenuModel menu;
    // Set before the build, so the check below shows that the build itself leaves the lookup
    // alone.
    menu.setLocalPathLookup([&](const std::string& path) { return platform.localPath(path); });
    menu.startupBuild(IniDocument::parse(file));
    EXPECT_TRUE(platform.localPathsAsked.empty()) << "the build looked at a path";
    EXPECT_EQ(menu.at(menu.count() - 1).picture, Picture::Exit);
    EXPECT_EQ(menu.caption(0), "tool");
    EXPECT_TRUE(platform.localPathsAsked.empty());

    // Each row asks once, about the path its launch opens (the higher "tool" at index 2).
    const struct {
        std::size_t position;
        Picture picture;
        const char* asked;
    } rows[] = {
        {0, kApplicationPicture, "/srv/tool"},
        {1, kDirectoryPicture, "/srv/v1.2"},
        {0, kApplicationPicture, nullptr},
        {3, kApplicationPicture, "/srv/gone.exe"},
    };
    std::vector<std::string> asked;
    for (const auto& row : rows) {
        EXPECT_EQ(menu.at(row.position).picture, row.picture) << row.position;
        if (row.asked) asked.push_back(row.asked);
        // Compares the whole log and not just its last line, so a question about some other row
        // would be seen too.
        EXPECT_EQ(platform.localPathsAsked, asked) << row.position;
    }

    // After a removal, a row not yet asked still follows the path the build found for it.
    EXPECT_EQ(menu.removeLaunchItems("dir"), 1u);
    // The second "tool" has moved from position 2 to 1. Its path was already asked for row 0, yet
    // one more question is expected: the answer is kept for the row, not for the path.
    EXPECT_EQ(menu.picture(1), kApplicationPicture);
    EXPECT_EQ(platform.localPathsAsked.size(), asked.size() + 1);

    menu.rebuildLaunchItems({{"a", "/srv/tool"}, {"b", "/srv/v1.2"}, {"c", "/srv/c"}});
    // Cleared after the rebuild, so the log must hold the one question that picture(2) asks. Had
    // the rebuild decided that row already, the log would stay empty.
    platform.localPathsAsked.clear();
    EXPECT_EQ(menu.picture(2), kDirectoryPicture);
    EXPECT_EQ(platform.localPathsAsked, std::vector<std::string>{"/srv/c"});
}
