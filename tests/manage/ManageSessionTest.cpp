/*
 * Drives ManageSession, which edits a working list of aliases and paths beside the tray menu,
 * through dialogs that answer from a script. A session is loaded first, then an entry is selected
 * and a command run, and at the end the list is saved or discarded. The two sides do not move
 * together: remove and clearList reach the menu at once, while add, editAlias and the moves show
 * there only after a save. A save rebuilds the menu before it writes the file, so a failed write
 * leaves a changed menu beside an unchanged file. WorkingList is also tested by itself against
 * plain strings.
 */
#include "common/Failure.h"
#include "support/TempFolder.h"
#include "support/IniKeys.h"
#include "manage/ManageSession.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <filesystem>
#include <random>
#include <thread>
#include <fstream>
#include <chrono>

using namespace quorvel;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::writeBytes;

namespace {

// Answers the dialogs from queues and records what they were shown.
class ScriptedDialogs : public ManageDialogs {
public:
    // An empty optional stands for a cancelled folder dialog, as does an empty queue.
    std::deque<std::optional<std::string>> folders;
    std::deque<std::string> aliases;  // empty queue: the field is confirmed unchanged
    // 1 is the answer Yes. The tests use 2 and 0 as answers that must leave the list alone. Unlike
    // the queues, the value stays in force for later questions.
    int clearAnswer = 1;

    std::vector<std::string> messages;
    std::vector<AliasRequest> aliasRequests;
    int clearQuestions = 0;

    std::optional<std::string> pickFolder() override {
        // A test that scripts no folder gets a cancel, so an add it did not plan for changes
        // nothing.
        if (folders.empty()) return std::nullopt;
        auto folder = folders.front();
        folders.pop_front();
        return folder;
    }
    void plainMessage(const std::string& text) override { messages.push_back(text); }
    std::string askAlias(const AliasRequest& request) override {
        aliasRequests.push_back(request);
        // Gives back the text the field was opened with, as a user who confirms without typing
        // would.
        if (aliases.empty()) return request.editText;
        std::string alias = aliases.front();
        aliases.pop_front();
        return alias;
    }
    int confirmClear() override {
        ++clearQuestions;
        return clearAnswer;
    }
};

// Launch rows only: the fixed rows would otherwise have to be repeated in each expected list.
std::vector<std::string> launchCaptions(const MenuModel& menu) {
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < menu.launchCount(); ++i) captions.emplace_back(menu.caption(i));
    return captions;
}

std::vector<std::string> launchIdentifiers(const MenuModel& menu) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < menu.launchCount(); ++i) ids.push_back(menu.at(i).identifier);
    return ids;
}

// "Home" is there twice with different paths, because the list works by position and the menu by
// caption. Entries 0 and 2 show where the two part.
const char* const kThreeEntries =
    "[taskdir]\nnombre=3\nmenu0=Home\npath0=/home/ann\nmenu1=Tools\npath1=/opt/tools\nmenu2=Home\npath2=/srv/"
    "home\n";

class ManageSessionTest : public ::testing::Test {
protected:
    // Menu and session start from the same document, as they would in a run. A bad count throws
    // from startupBuild and the session is then never loaded, so tests of that case use openFile
    // or load instead.
    void open(const std::string& ini) {
        IniDocument doc = IniDocument::parse(ini);
        menu.startupBuild(doc);
        session.load(doc);
    }
    // Position -1 selects nothing, which is how the tests run a command without a current entry.
    void selectAndRun(int position, void (ManageSession::*command)()) {
        session.list().select(position);
        (session.*command)();
    }

    MenuModel menu;
    ScriptedDialogs dialogs;
    // Built from menu and dialogs, so it has to stay below them: members are constructed in the
    // order of their declaration.
    ManageSession session{menu, dialogs};
};

TEST_F(ManageSessionTest, LoadKeepsStoredOrderAndSkipsEntriesWithoutAlias) {
    // Of the five counted indexes, 1 has the alias ERREUR and 2 is absent, so both are skipped.
    // Index 3 has an empty alias and is kept, and index 4 has no path and gets ERREUR in its
    // place.
    open(
        "[taskdir]\nnombre=5\nmenu0=A\nPath0=/a\nmenu1=ERREUR\npath1=/skipped\nmenu3=\npath3=/empty-alias\n"
        "menu4=NoPath\n");
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"A", "", "NoPath"}));
    EXPECT_EQ(session.list().paths(), (std::vector<std::string>{"/a", "/empty-alias", "ERREUR"}));
    EXPECT_EQ(session.list().current(), -1);
}

TEST_F(ManageSessionTest, LoadOfAnUnreadableCountThrowsAndLeavesTheListEmpty) {
    // Puts an entry in the list first, so an empty list afterwards proves that the failed load
    // cleared it rather than never having filled it.
    session.list().append("left", "/over");
    try {
        session.load(IniDocument::parse("[taskdir]\nnombre=abc\nmenu0=A\npath0=/a\n"));
        FAIL() << "no failure";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "'abc' n'est pas une valeur entière correcte");
    }
    EXPECT_TRUE(session.list().empty());
    // The session remembers the failure; a save relies on the difference between a list that is
    // empty and one that could not be read.
    EXPECT_TRUE(session.storedListUnreadable());
}

TEST_F(ManageSessionTest, AddCancelledAsksNothing) {
    open(kThreeEntries);
    session.add();
    EXPECT_EQ(session.list().size(), 3u);
    EXPECT_TRUE(dialogs.aliasRequests.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ManageSessionTest, AddOfAListedPathShowsItsAliasAndAddsNothing) {
    open(kThreeEntries);
    // The same path, letter for letter, as entry 1. The search finds it before an alias is asked
    // for, so the message names "Tools" and the alias dialog never opens.
    dialogs.folders = {"/opt/tools"};
    session.add();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Directory is already listed !\n\r\n\rALIAS : Tools");
    EXPECT_TRUE(dialogs.aliasRequests.empty());
    EXPECT_EQ(session.list().size(), 3u);
    EXPECT_FALSE(session.changed());
}

TEST_F(ManageSessionTest, AddAppendsTheChosenFolderUnderTheTypedOrUnchangedAlias) {
    open(kThreeEntries);
    session.list().select(1);
    // The first folder differs from /opt/tools in letter case alone. One alias is scripted for two
    // adds, so the second finds the queue empty and keeps the proposed text, its path.
    dialogs.folders = {"/OPT/TOOLS", "/data"};
    dialogs.aliases = {"Big tools"};
    session.add();  // another letter case is another folder
    session.add();  // confirmed unchanged: the path is the alias
    ASSERT_EQ(dialogs.aliasRequests.size(), 2u);
    EXPECT_EQ(dialogs.aliasRequests[0].editText, "/OPT/TOOLS");
    EXPECT_EQ(dialogs.aliasRequests[0].prompt, "Enter an alias for the directory /OPT/TOOLS");
    EXPECT_EQ(dialogs.aliasRequests[0].buttonCaption, "&add");
    EXPECT_EQ(session.list().aliases(),
              (std::vector<std::string>{"Home", "Tools", "Home", "Big tools", "/data"}));
    EXPECT_EQ(session.list().paths().back(), "/data");
    // An add appends and leaves the selection where it was, here on entry 1.
    EXPECT_EQ(session.list().current(), 1);
    EXPECT_EQ(menu.launchCount(), 3u) << "Add leaves the tray menu alone";
}

TEST_F(ManageSessionTest, RemoveTakesOutEveryLaunchItemOfTheAliasAtOnce) {
    open(kThreeEntries);
    // The list loses entry 2 and no other, but the menu removes by caption and loses both "Home"
    // rows. One "Home" stays in the list without a row in the menu until the next save.
    selectAndRun(2, &ManageSession::remove);
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"Home", "Tools"}));
    EXPECT_EQ(session.list().paths(), (std::vector<std::string>{"/home/ann", "/opt/tools"}));
    EXPECT_EQ(launchCaptions(menu), (std::vector<std::string>{"Tools"}));
    // One launch row and the six fixed ones.
    EXPECT_EQ(menu.count(), 7u);
    EXPECT_EQ(menu.at(menu.count() - 1).identifier, "Exit1");
    EXPECT_EQ(session.list().current(), -1);
}

TEST_F(ManageSessionTest, CommandsWithoutACurrentEntryDoNothing) {
    open(kThreeEntries);
    // These four need a current entry. With none they must neither open a dialog nor mark the list
    // as changed.
    for (auto command : {&ManageSession::remove, &ManageSession::moveUp, &ManageSession::moveDown,
                         &ManageSession::editAlias})
        selectAndRun(-1, command);
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"Home", "Tools", "Home"}));
    EXPECT_EQ(menu.launchCount(), 3u);
    EXPECT_TRUE(dialogs.aliasRequests.empty());
    EXPECT_FALSE(session.changed());
}

TEST_F(ManageSessionTest, ClearListOnlyOnYes) {
    open(kThreeEntries);
    // Answers other than 1 keep the list and the menu, whether that is a plain No or a dialog that
    // gave 0.
    for (int answer : {2, 0}) {
        dialogs.clearAnswer = answer;
        session.clearList();
        EXPECT_EQ(session.list().size(), 3u) << answer;
        EXPECT_EQ(menu.launchCount(), 3u) << answer;
    }
    dialogs.folders = {"/new"};
    // Adds a fourth entry that the menu does not have yet, so the clear starts from a list and a
    // menu that differ.
    session.add();
    dialogs.clearAnswer = 1;
    session.clearList();
    EXPECT_TRUE(session.list().empty());
    EXPECT_EQ(menu.count(), kFixedItems);
    // Two refusals and one Yes: the question is put each time, even after a refusal.
    EXPECT_EQ(dialogs.clearQuestions, 3);
}

TEST_F(ManageSessionTest, MovesKeepTheMovedEntryCurrentAndStopAtTheEnds) {
    struct Case {
        int from;
        void (ManageSession::*command)();
        std::vector<std::string> aliases;
        int current;
    };
    // The first two cases push against an end and change nothing, the selection included. In the
    // other two the selection follows the entry B from position 1 to 0 or to 2.
    const std::vector<Case> cases = {
        {0, &ManageSession::moveUp, {"A", "B", "C"}, 0},
        {2, &ManageSession::moveDown, {"A", "B", "C"}, 2},
        {1, &ManageSession::moveUp, {"B", "A", "C"}, 0},
        {1, &ManageSession::moveDown, {"A", "C", "B"}, 2},
    };
    for (const Case& c : cases) {
        // Opened afresh for each case, because a move changes the list the next case would start
        // from. Each path is the alias in small letters ('A' + 32 is 'a'), so the pairs can be
        // checked without a second table.
        open("[taskdir]\nnombre=3\nmenu0=A\npath0=/a\nmenu1=B\npath1=/b\nmenu2=C\npath2=/c\n");
        selectAndRun(c.from, c.command);
        EXPECT_EQ(session.list().aliases(), c.aliases) << c.from;
        EXPECT_EQ(session.list().current(), c.current) << c.from;
        // The paths move with their aliases.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(session.list().paths()[i],
                      "/" + std::string(1, char(session.list().aliases()[i][0] + 32)));
    }
}

TEST_F(ManageSessionTest, RepeatedMoveUpWalksAnEntryToTheTop) {
    open("[taskdir]\nnombre=4\nmenu0=A\npath0=/a\nmenu1=B\npath1=/b\nmenu2=C\npath2=/c\nmenu3=D\npath3=/d\n");
    session.list().select(3);
    // Three moves bring D to the top; the other two find it there already and must do nothing. No
    // new select is needed, since the selection travels with the entry.
    for (int i = 0; i < 5; ++i) session.moveUp();
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"D", "A", "B", "C"}));
    EXPECT_EQ(session.list().paths()[0], "/d");
    EXPECT_EQ(session.list().current(), 0);
    for (int i = 0; i < 5; ++i) session.moveDown();
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(session.list().current(), 3);
}

TEST_F(ManageSessionTest, AliasEditPromptsByTheExactExtensionAndClearsTheCurrentEntry) {
    // The wording depends on the path ending in ".exe" in small letters. GAME.EXE is called a
    // directory, and so is /opt/my.exe/bin, where the extension stands in the middle.
    open(
        "[taskdir]\nnombre=4\nmenu0=Edit\npath0=C:\\WINDOWS\\NOTEPAD.exe\nmenu1=Caps\npath1=C:\\GAME.EXE\n"
        "menu2=Dir\npath2=/opt/my.exe/bin\nmenu3=Home\npath3=/home\n");
    const std::vector<std::string> prompts = {
        "Alias for the application C:\\WINDOWS\\NOTEPAD.exe",
        "Alias for the directory C:\\GAME.EXE",
        "Alias for the directory /opt/my.exe/bin",
        "Alias for the directory /home",
    };
    dialogs.aliases = {"Notepad", "Game", "Bin", "Home"};
    // An alias edit clears the selection, so each entry has to be selected anew. The scripted
    // aliases are used up in the same order.
    for (int p = 0; p < 4; ++p) {
        selectAndRun(p, &ManageSession::editAlias);
        EXPECT_EQ(session.list().current(), -1);
    }
    ASSERT_EQ(dialogs.aliasRequests.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dialogs.aliasRequests[i].prompt, prompts[i]);
        EXPECT_EQ(dialogs.aliasRequests[i].buttonCaption, "&Save");
    }
    EXPECT_EQ(dialogs.aliasRequests[1].editText, "Caps");
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"Notepad", "Game", "Bin", "Home"}));
    EXPECT_EQ(session.list().paths()[1], "C:\\GAME.EXE");
    // The edit changes the working list alone: the menu still shows the caption it was built with.
    EXPECT_EQ(menu.at(0).caption, "Edit") << "the menu follows only at the save";
}

// The bytes of all aliases and paths follow every change of the working list.
TEST(WorkingListBytes, FollowEveryChange) {
    // Adds the sizes up from scratch, to be held against the total that the list reports through
    // textBytes.
    auto counted = [](const WorkingList& list) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            bytes += list.aliases()[i].size() + list.paths()[i].size();
        return bytes;
    };
    WorkingList list;
    // Each edit works on what the one before left, so their order matters. The totals are 29 after
    // the assign, 40 with the new entry, 53 once "Tools" has become an alias of 18 bytes, 53 after
    // the swap, 52 without "x", and 0 after the clear.
    const std::vector<std::function<void(WorkingList&)>> edits = {
        [](WorkingList& l) {
            l.assign({{"Home", "/home/ann"}, {"Tools", "/opt/tools"}, {"x", ""}});
        },
        [](WorkingList& l) { l.append("New", "/srv/new"); },
        [](WorkingList& l) { l.setAlias(1, "A far longer alias"); },
        [](WorkingList& l) { l.swapWithNext(0); },
        [](WorkingList& l) { l.eraseAt(2); },
        [](WorkingList& l) { l.clear(); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i](list);
        EXPECT_EQ(list.textBytes(), counted(list)) << "after edit " << i;
    }
}

// Any run of edits leaves the list as the same edits of plain strings would: texts of
// every size (none, a block's worth and more), texts taken from the list itself, and
// enough renames of a long alias that the list gathers its text up again.
TEST(WorkingListText, EditsReadAsTheSameEditsOfStrings) {
    // A fixed seed gives the same run each time, so a failing round can be repeated. Another draw
    // from the generator, or one moved elsewhere, changes all rounds after it.
    std::mt19937 random(28);
    auto text = [&](std::size_t most) {
        // Lengths run from 0 to the limit, both included, so empty texts turn up as well.
        std::string t(random() % (most + 1), ' ');
        for (char& c : t) c = static_cast<char>('a' + random() % 26);
        return t;
    };
    WorkingList list;
    std::vector<LaunchEntry> expected;
    // An ASSERT in here leaves the lambda and not the test, so the rounds go on after a mismatch;
    // the step text tells which round failed first.
    auto check = [&](const std::string& step) {
        ASSERT_EQ(list.size(), expected.size()) << step;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list.alias(i), expected[i].alias) << step << " at " << i;
            ASSERT_EQ(list.path(i), expected[i].path) << step << " at " << i;
            bytes += expected[i].alias.size() + expected[i].path.size();
        }
        ASSERT_EQ(list.textBytes(), bytes) << step;
    };
    // 9 MiB of text, appended once at round 2500, when the list has many edits behind it.
    const std::string huge(9 << 20, 'h');  // more than a block holds
    for (int round = 0; round < 3000; ++round) {
        if (round == 2500) {
            list.append(huge, "/huge");
            expected.push_back({huge, "/huge"});
        }
        const std::size_t n = expected.size();
        // An empty list can only be appended to, so it gets 0. Rounds 199, 399 and so on get 7,
        // the costly renames; the others draw 0 to 6, with three of the seven values appending so
        // that the list tends to grow.
        const unsigned what = n == 0 ? 0 : round % 200 == 199 ? 7 : random() % 7;
        std::string step = std::to_string(round) + ":" + std::to_string(what);
        if (what <= 2) {
            std::string alias = text(40), path = text(120);
            list.append(alias, path);
            expected.push_back({alias, path});
        } else if (what == 3) {
            const std::size_t from = random() % n;  // its own text handed back to it
            // Path and alias are views into the list's own text, handed back in swapped places.
            // The list must still read them correctly if storing the new entry moves its text.
            list.append(list.path(from), list.alias(from));
            expected.push_back({expected[from].path, expected[from].alias});
        } else if (what == 4) {
            const std::size_t at = random() % n, from = random() % n;
            const bool own = random() % 2;
            // Copied out before the edit, since at and from may be the same entry. The list gets
            // the view and the reference list gets the copy.
            const std::string alias = own ? expected[from].path : text(60);
            list.setAlias(at, own ? list.path(from) : std::string_view(alias));
            expected[at].alias = alias;
        } else if (what == 5) {
            const std::size_t at = random() % n;
            list.eraseAt(at);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (what == 6 && n >= 2) {
            // The last entry has no next one, so the draw stops at n - 2. A draw of 6 with a
            // single entry fails the n >= 2 test and falls through to the long renames.
            const std::size_t at = random() % (n - 1);
            list.swapWithNext(at);
            std::swap(expected[at], expected[at + 1]);
        } else {
            // A long alias renamed over and over leaves most of the stored text unused.
            const std::size_t at = random() % n;
            // Three aliases of 3 MiB replace each other and a text of at most 20 letters replaces
            // the last, so about 9 MiB of stored text falls out of use in one round.
            for (int k = 0; k < 4; ++k) {
                const std::string alias = k < 3 ? std::string(3 << 20, static_cast<char>('A' + k)) : text(20);
                list.setAlias(at, alias);
                expected[at].alias = alias;
            }
        }
        check(step);
    }
    // Compares the list as a whole once more, through entries() instead of the single accessors
    // that check uses.
    EXPECT_EQ(list.entries(), expected);
    list.clear();
    expected.clear();
    check("cleared");
    // An entry with no text at all still counts as an entry, and a cleared list must accept it.
    list.append("", "");
    expected.push_back({"", ""});
    check("empty texts");
}

TEST(AliasRules, RefusesOnlyTheEmptyAliasAndTheAbsentMarker) {
    // An empty optional means that the alias is accepted. The match is exact: other letter case or
    // a trailing space makes "ERREUR" an ordinary alias, and a single space is not empty.
    EXPECT_EQ(aliasRefusal(""), std::optional<std::string>("You must specify an alias !"));
    EXPECT_EQ(aliasRefusal("ERREUR"), std::optional<std::string>("\"ERREUR\" cannot be used as an alias !"));
    for (const char* accepted : {" ", "erreur", "ERREUR ", "Home"})
        EXPECT_EQ(aliasRefusal(accepted), std::nullopt);
}

// --- the save --------------------------------------------------------------------

class ManageSaveTest : public ManageSessionTest {
protected:
    // As at a start followed by an opening of the dialog.
    void openFile() {
        IniDocument doc = file.read();
        // The failure is swallowed for the menu only. The load below meets the same count and
        // throws it again, which is what the tests with an unreadable count expect from openFile.
        try {
            menu.startupBuild(doc);
        } catch (const Failure&) {
        }
        session.load(doc);
    }
    // Has to come before the settings file, whose path is made from it.
    TempFolder folder;
    SettingsFile file{folder.file("quorvel.ini")};
};

// The first opening after the start reads the list as the file holds it then, whether the
// start-up build's text still stands for the file or the file has changed since.
TEST_F(ManageSaveTest, OpeningReadsTheFileAsItIsNow) {
    // Written in the order a save uses, while the next text has its entries in reverse. Both must
    // load in index order.
    const std::string saved =
        "[TASKDIR]\r\nNombre=2\r\nmenu0=Home\r\nPath0=/h\r\nmenu1=Tools\r\nPath1=/t\r\n";
    const std::string handEdited = "[taskdir]\nnombre=2\nmenu1=Tools\npath1=/t\nmenu0=Home\npath0=/h\n";
    struct Case {
        const char* what;
        std::string atStart;
        std::function<void(const std::string& path)> change;
        std::vector<std::string> aliases, paths;
    };
    const std::vector<Case> cases = {
        {"unchanged", saved, [](const std::string&) {}, {"Home", "Tools"}, {"/h", "/t"}},
        {"unchanged, out of order", handEdited, [](const std::string&) {}, {"Home", "Tools"}, {"/h", "/t"}},
        {"edited in place, same size",
         saved,
         [&](const std::string& path) {
             std::string edited = saved;
             // "Tools" and "Games" have five letters each, so the size of the file gives no hint
             // of the change.
             edited.replace(edited.find("Tools"), 5, "Games");
             // Opening for reading and writing keeps the file and overwrites its bytes instead of
             // emptying it first. The stream is a temporary, so it is flushed and closed at the
             // end of this statement, before the load reads the file.
             std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << edited;
         },
         {"Home", "Games"},
         {"/h", "/t"}},
        {"replaced",
         saved,
         [](const std::string& path) {
             writeBytes(path + ".new", "[taskdir]\nnombre=1\nmenu0=New\npath0=/n\n");
             std::filesystem::rename(path + ".new", path);
         },
         {"New"},
         {"/n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file.path(), c.atStart);
        // Keeps the time of this write apart from the time of the change below; an edit in place
        // leaves little else to tell the two states by.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the clock's tick
        MenuModel started;
        started.startupBuild(file);
        // The build from a file must have noted which file it read, or the load would have nothing
        // to compare and the case would prove little.
        ASSERT_NE(started.startupFileIdentity(), nullptr);
        c.change(file.path());
        // A session of its own over the model started here; the fixture's menu and session take no
        // part.
        ManageSession opened(started, dialogs);
        opened.load(file);
        EXPECT_EQ(opened.list().aliases(), c.aliases);
        EXPECT_EQ(opened.list().paths(), c.paths);
    }
}

TEST_F(ManageSaveTest, WritesTheSectionInItsOrderAndKeepsOtherSections) {
    writeBytes(file.path(), "[Reminder]\nnombre=1\n\n[taskdir]\nnombre=1\nmenu0=Old\npath0=/old\n");
    openFile();
    dialogs.folders = {"/srv/app.bin", "/home/ann"};
    // An "=" inside an alias must survive the file: the line becomes menu1=a=b, and a reader has
    // to split it at the first "=".
    dialogs.aliases = {"a=b", "Ann"};
    session.add();
    session.add();
    session.save(file);
    EXPECT_EQ(
        readBytes(file.path()),
        "[Reminder]\nnombre=1\n\n[TASKDIR]\nNombre=3\nmenu0=Old\nPath0=/old\nmenu1=a=b\nPath1=/srv/app.bin\n"
        "menu2=Ann\nPath2=/home/ann\n");
    EXPECT_EQ(launchCaptions(menu), (std::vector<std::string>{"Old", "a=b", "Ann"}));
    // The picture goes by any extension such as ".bin", unlike the wording of the alias prompt,
    // which looks for ".exe".
    EXPECT_EQ(menu.at(1).picture, kApplicationPicture);
    EXPECT_EQ(menu.at(2).picture, kDirectoryPicture);
    EXPECT_EQ(menu.at(menu.count() - 1).picture, Picture::Exit);

    openFile();  // the next opening reads back the same list, "=" in the alias included
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"Old", "a=b", "Ann"}));
    EXPECT_EQ(session.list().paths(), (std::vector<std::string>{"/old", "/srv/app.bin", "/home/ann"}));
}

TEST_F(ManageSaveTest, AShorterListLeavesNoOldKeysAndAnEmptyOneIsCountedZero) {
    writeBytes(file.path(), kThreeEntries);
    openFile();
    selectAndRun(0, &ManageSession::remove);
    session.save(file);
    // Two entries are left, so menu2 and Path2 must be gone from the file; a save that only
    // overwrote keys would leave them behind.
    EXPECT_EQ(test::distinctKeys(file.read(), "taskdir"),
              (std::vector<std::string>{"Nombre", "menu0", "Path0", "menu1", "Path1"}));
    session.clearList();
    session.save(file);
    EXPECT_EQ(readBytes(file.path()), "[TASKDIR]\nNombre=0\n");
    EXPECT_EQ(menu.count(), kFixedItems);
    // Six fixed rows remain, so this is position 3, the About row, which must still have its
    // picture after the rebuild.
    EXPECT_EQ(menu.at(menu.count() - 3).picture, Picture::About);
}

TEST_F(ManageSaveTest, IdentifiersOfTwoSavesNeverRepeat) {
    writeBytes(file.path(), kThreeEntries);
    openFile();
    EXPECT_EQ(launchIdentifiers(menu), (std::vector<std::string>{"Menu5", "Menu4", "Menu3"}));
    // The list keeps "Home" and "Tools", but the menu is down to one row. The save brings it back
    // to two, both with new identifiers.
    selectAndRun(2, &ManageSession::remove);  // also takes out the first Home item
    session.save(file);
    EXPECT_EQ(launchIdentifiers(menu), (std::vector<std::string>{"Menu15", "Menu14"}));
    session.save(file);  // the same list again: same captions, new identifiers
    EXPECT_EQ(launchCaptions(menu), (std::vector<std::string>{"Home", "Tools"}));
    EXPECT_EQ(launchIdentifiers(menu), (std::vector<std::string>{"Menu25", "Menu24"}));
}

TEST_F(ManageSaveTest, TwoHundredFiftyEntriesReadBackWhole) {
    // There is no file yet, so the list starts out empty. The entries are appended to the list
    // directly, without the dialogs.
    openFile();
    for (int i = 0; i < 250; ++i) session.list().append("e" + std::to_string(i), "/d" + std::to_string(i));
    session.save(file);
    openFile();
    EXPECT_EQ(session.list().size(), 250u);
    EXPECT_EQ(session.list().aliases().back(), "e249");
    EXPECT_EQ(menu.launchCount(), 250u);
}

TEST_F(ManageSaveTest, AFailedWriteKeepsTheFileAndTheListAndARetrySucceeds) {
    const std::string old = "[taskdir]\r\nnombre=1\r\nmenu0=Old\r\npath0=/old\r\n";
    writeBytes(file.path(), old);
    openFile();
    dialogs.folders = {"/new"};
    session.add();

    // The settings path a folder; a missing folder cannot be written either.
    for (const std::string& unwritable : {folder.file("sub"), folder.file("missing/quorvel.ini")}) {
        // Turns the first path into a folder. On the second pass it is there already, and
        // create_directory then just reports that it made nothing.
        std::filesystem::create_directory(folder.file("sub"));
        SettingsFile blocked(unwritable);
        try {
            session.save(blocked);
            FAIL() << "no failure for " << unwritable;
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + unwritable);
        }
        EXPECT_EQ(launchCaptions(menu), (std::vector<std::string>{"Old", "/new"}))
            << "the menu is rebuilt first";
        EXPECT_EQ(menu.at(menu.count() - 1).picture, Picture::Exit);
    }
    // A failed save must not create the missing parent folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
    EXPECT_EQ(session.list().aliases(), (std::vector<std::string>{"Old", "/new"}));
    EXPECT_EQ(readBytes(file.path()), old);

    // The list was kept through both failures, so the same session can write it now without a new
    // edit.
    session.save(file);
    EXPECT_EQ(readLaunchList(file.read()), (std::vector<LaunchEntry>{{"Old", "/old"}, {"/new", "/new"}}));
}

TEST_F(ManageSaveTest, AnUnreadableCountIsKeptUntilTheListIsChanged) {
    const std::string stored = "[taskdir]\nnombre=x1\nmenu0=Kept\npath0=/kept\n";
    writeBytes(file.path(), stored);
    EXPECT_THROW(openFile(), Failure);
    // Nothing was changed since the failed load, so the save must not replace the stored text with
    // the empty working list. "Kept" is still there for someone to repair the count by hand.
    session.save(file);
    EXPECT_EQ(readBytes(file.path()), stored);
    EXPECT_EQ(menu.count(), kFixedItems);

    EXPECT_THROW(openFile(), Failure);
    dialogs.folders = {"/fresh"};
    // One add makes the list a changed one, and the save then replaces the stored section, the
    // unread "Kept" entry with it.
    session.add();
    session.save(file);
    EXPECT_EQ(readLaunchList(file.read()), (std::vector<LaunchEntry>{{"/fresh", "/fresh"}}));

    writeBytes(file.path(), stored);  // clearing the unreadable list on purpose stores the empty list
    EXPECT_THROW(openFile(), Failure);
    // The list is already empty, yet a confirmed clear counts as a change; otherwise the save
    // would keep the unreadable text.
    session.clearList();
    session.save(file);
    EXPECT_EQ(readBytes(file.path()), "[TASKDIR]\nNombre=0\n");
}

// The working list of a run that ended unsaved replaces the stored one as an edit of
// this opening: 250 entries and "ERREUR" aliases come back as they were, and the save
// writes it even over a stored count that could not be read.
TEST_F(ManageSaveTest, ARecoveredListIsAnEditAndIsSaved) {
    // Two odd rows and 248 plain ones make 250. "ERREUR" as an alias could not be typed in the
    // dialog, but a recovery must not drop it.
    RecoveryRows recovered{{"ERREUR", "/kept/anyway"}, {"", "C:\\Data"}};
    for (int i = 0; i < 248; ++i) recovered.emplace_back("a" + std::to_string(i), "/p");
    writeBytes(file.path(), "[taskdir]\nnombre=x1\nmenu0=Stored\npath0=/stored\n");
    EXPECT_THROW(openFile(), Failure);
    const unsigned before = session.edits();
    session.restore(recovered);
    EXPECT_NE(session.edits(), before);
    EXPECT_TRUE(session.changed());
    EXPECT_EQ(session.list().current(), -1);
    // Reading the rows back gives the same pairs in the same order, so a second interrupted run
    // would lose nothing either.
    EXPECT_EQ(session.recoveryRows(), recovered);
    session.save(file);
    const std::vector<LaunchEntry> saved = readLaunchList(file.read());
    ASSERT_EQ(saved.size(), 249u);  // all but the "ERREUR" entry, which every reader skips
    EXPECT_EQ(saved.front(), (LaunchEntry{"", "C:\\Data"}));
    // One more than the file yields: the menu is rebuilt from the working list, which still has
    // the "ERREUR" entry, and not from what was written.
    EXPECT_EQ(menu.launchCount(), 250u);
}

// Every command that changes the list raises the count the window keeps its recovery
// by; one that changes nothing leaves it.
TEST_F(ManageSessionTest, EveryChangeIsCountedAndNoOtherCommand) {
    open(kThreeEntries);
    struct Step {
        const char* what;
        int position;
        void (ManageSession::*command)();
        bool changes;
    };
    // The cancel comes first and the folder second, matching the two adds at the head of the
    // steps.
    dialogs.folders = {std::nullopt, "/new"};
    dialogs.clearAnswer = 2;
    // The steps share one list, so their positions depend on their order: the add makes four
    // entries, and 3 is the last one only after it. The alias edit is confirmed with its text
    // unchanged and still counts as a change.
    for (const Step& step :
         {Step{"cancelled add", -1, &ManageSession::add, false}, Step{"add", -1, &ManageSession::add, true},
          Step{"move up the first", 0, &ManageSession::moveUp, false},
          Step{"move down the last", 3, &ManageSession::moveDown, false},
          Step{"move up", 1, &ManageSession::moveUp, true},
          Step{"move down", 1, &ManageSession::moveDown, true},
          Step{"remove without a current entry", -1, &ManageSession::remove, false},
          Step{"remove", 0, &ManageSession::remove, true},
          Step{"alias edit", 0, &ManageSession::editAlias, true},
          Step{"clear answered No", -1, &ManageSession::clearList, false}}) {
        // Taken anew before each step. Only whether the number differs is checked, not by how
        // much.
        const unsigned before = session.edits();
        selectAndRun(step.position, step.command);
        EXPECT_EQ(session.edits() != before, step.changes) << step.what;
    }
    dialogs.clearAnswer = 1;
    const unsigned before = session.edits();
    session.clearList();
    EXPECT_NE(session.edits(), before) << "clear answered Yes";
    EXPECT_EQ(session.recoveryRows(), RecoveryRows{});
}

TEST_F(ManageSaveTest, DiscardGivesTheMenuTheStoredListBackAndWritesNothing) {
    writeBytes(file.path(), kThreeEntries);
    openFile();
    // Takes both "Home" rows out of the menu, while the folder added next stays out of it until a
    // save. The menu is left with "Tools" and matches neither the file nor the list.
    selectAndRun(0, &ManageSession::remove);
    dialogs.folders = {"/fresh"};
    session.add();
    EXPECT_EQ(launchCaptions(menu), (std::vector<std::string>{"Tools"}));
    const std::int64_t counter = menu.counter();
    // Rebuilds the menu from the file, so the two "Home" rows return and "/fresh" is dropped. The
    // working list ends up empty and no longer counts as changed.
    session.discard(file);
    EXPECT_EQ(launchCaptions(menu), (std::vector<std::string>{"Home", "Tools", "Home"}));
    EXPECT_GT(menu.counter(), counter);  // new identifiers, as after a save
    EXPECT_EQ(session.list().size(), 0u);
    EXPECT_FALSE(session.changed());
    EXPECT_EQ(readBytes(file.path()), kThreeEntries);

    // A stored list that cannot be read leaves the fixed block alone, as at a start.
    writeBytes(file.path(), "[taskdir]\nnombre=x1\nmenu0=Kept\npath0=/kept\n");
    // Unlike a load, this does not throw on the unreadable count. The launch rows of the earlier
    // discard are gone as well.
    session.discard(file);
    EXPECT_EQ(menu.count(), kFixedItems);
}

}  // namespace
