// The manage dialog and the alias dialog, offscreen, driven through their buttons,
// accelerators and double clicks; modal dialogs are answered from timers.

#include "common/IniFile.h"
#include "launch/LaunchList.h"
#include "support/TempFolder.h"
#include "manage/AliasRules.h"
#include "manage/ManageSession.h"
#include "manage/ui/Unit2.h"
#include "manage/ui/Unit6.h"
#include "support/GuiTestSupport.h"
#include "support/ModalSteps.h"
#include "utils/ui/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractProxyModel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <deque>
#include <filesystem>
#include <functional>
#include <source_location>
#include <string>

using namespace quorvel;
using quorvel::test::child;
using quorvel::test::inModal;
using quorvel::test::readBytes;
using quorvel::test::TempFolder;
using quorvel::test::trayAction;
using quorvel::test::trayMenuActions;
using quorvel::test::writeBytes;

namespace {

// Alt with the letter, then waits for the click it gives (a button's shortcut
// clicks it a moment later).
void pressAccelerator(QWidget* window, Qt::Key letter, QAbstractButton* button) {
    // The offscreen platform leaves the focus with a box that was closed.
    window->activateWindow();
    // A failed ASSERT returns from this helper alone, so the calling test goes on without the key
    // press having been sent.
    ASSERT_TRUE(
        QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    // The spy has to exist before the key is sent. A click given within keyClick is already
    // counted by then, and wait() would miss it because it sees later signals only; the condition
    // below therefore takes either case, and waits up to five seconds for the late one.
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::keyClick(window, letter, Qt::AltModifier);
    EXPECT_TRUE(clicks.count() == 1 || clicks.wait(5000)) << "no click from the accelerator";
}

// Reads each row from the model through the view's own model column, so the same helper gives
// aliases for lb1 and paths for LBDirs. The texts are those the model holds, not what the view
// paints after fitting them to its width.
QStringList rows(const QListView* list) {
    QStringList texts;
    const QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        texts << model->index(i, list->modelColumn()).data().toString();
    return texts;
}

// Leaves out the last six actions of the tray menu, which stay when the launch list is empty. With
// nine actions i runs from 0 to 2 and gives three captions; with six or fewer the loop does not
// run and the list is empty.
QStringList launchCaptions() {
    QStringList captions;
    const QList<QAction*> actions = trayMenuActions();
    for (qsizetype i = 0; i + 6 < actions.size(); ++i) captions << actions[i]->text();
    return captions;
}

// Goes by the selection, not by the current index: after an edit the keyboard can still stand on a
// row while this returns -1.
int selectedRow(const QListView* list) {
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Clicks the middle of the row on the viewport, where an item view takes its mouse events. A row
// that does not exist gives an invalid index, so on an empty list the click meets no item. A
// double click that opens the alias dialog needs its answer queued beforehand, because the dialog
// runs its own loop inside the event.
void clickRow(QListView* list, int row, bool twice = false) {
    const QPoint at = list->visualRect(list->model()->index(row, list->modelColumn())).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (!twice) return;
    // The second press of a double click arrives as the double click itself.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// Two entries share the alias "Home" but have different paths, so a test can tell whether an
// operation goes by alias or by row. The lower-case section and key names differ from the
// "[TASKDIR]", "Nombre" and "Path" that a save writes, which makes an untouched file
// distinguishable from a rewritten one.
const char* const kThreeEntries =
    "[taskdir]\nnombre=3\nmenu0=Home\npath0=/home/ann\nmenu1=Tools\npath1=/opt/tools\nmenu2=Home\npath2=/srv/"
    "home\n";

// Gives each test its own folder, settings file, platform and message record around the global
// forms. A test normally calls start(), queues answers for the nested dialogs, and works inside
// manage(); what it checks after manage() is the state once the dialog has closed.
class ManageWindows : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, which matters because the picker installed
    // by start() captures this fixture. One test has already destroyed the forms itself by then,
    // so destroyForms() has to bear a second call.
    void TearDown() override { destroyForms(); }

    // A start of the system with this settings file.
    void start(const std::string& ini) {
        // An empty text writes nothing, so start("") begins without a settings file rather than
        // with an empty one.
        if (!ini.empty()) writeBytes(settings, ini);
        installAppContext(platform, settings);
        createForms();
        Form1->setTrayIconActive(true);
        // Replaces the real folder picker with the queue in folders. Each call counts as a run and
        // takes the front entry; an empty queue, like a queued nullopt, is a cancelled picker. The
        // entry is copied before pop_front, which would leave a reference to it dangling.
        Form2->pickFolder = [this]() -> std::optional<QString> {
            ++pickerRuns;
            if (folders.empty()) return std::nullopt;
            auto folder = folders.front();
            folders.pop_front();
            return folder;
        };
    }

    // Opens the dialog from the tray menu and runs the steps inside its modal loop; a
    // dialog the steps leave open is then closed without saving.
    void manage(std::string what, std::function<void()> steps,
                std::source_location where = std::source_location::current()) {
        // The steps are queued before the menu action is triggered, because trigger() does not
        // return until the dialog's modal loop has ended. For the same reason the steps may
        // capture the test's locals by reference.
        inModal(
            Form2, std::move(what),
            [steps = std::move(steps)] {
                // An ASSERT that fails in the steps leaves only the steps, so the check after them
                // still closes the dialog and the test goes on behind manage().
                steps();
                if (Form2->isVisible()) Form2->done(0);
            },
            where);
        trayAction(QStringLiteral("&Manage Directories and Applications"))->trigger();
    }

    // Answers the next alias dialog: optionally types an alias, then presses its button.
    void answerAlias(std::optional<QString> typed = std::nullopt,
                     std::source_location where = std::source_location::current()) {
        // The description shows at most 20 characters of the alias: one of 40001 characters
        // appears as its first 20 followed by "...", which keeps a failure report readable.
        const std::string what = typed ? "types the alias \"" + typed->left(20).toStdString() +
                                             (typed->size() > 20 ? "...\"" : "\"")
                                       : "confirms the alias unchanged";
        inModal(
            Form6, what,
            [this, typed] {
                // Prompt and button text are noted before the click, in the order the dialogs
                // come, so a test can compare the whole sequence at its end. The step runs after
                // answerAlias() has returned, which is why it holds its own copy of the typed
                // text.
                aliasPrompts << child<QLabel>(Form6, "Label1")->text();
                aliasButtons << child<QToolButton>(Form6, "Button1")->text();
                // Without a typed text the field keeps what the dialog proposed, and confirming it
                // tests the unchanged case.
                if (typed) child<QLineEdit>(Form6, "Edit1")->setText(*typed);
                child<QToolButton>(Form6, "Button1")->click();
            },
            where);
    }

    // Has to be called before Clear List is pressed, since the question holds up the click until
    // it is answered. The box is a child of Form2 and can be found before it is shown.
    void answerClear(QMessageBox::StandardButton answer,
                     std::source_location where = std::source_location::current()) {
        inModal(
            child<QMessageBox>(Form2, "MsgBox1"),
            answer == QMessageBox::Yes ? "answers Clear List with Yes" : "answers Clear List with No",
            [answer] { child<QMessageBox>(Form2, "MsgBox1")->button(answer)->click(); }, where);
    }

    // The paths in the order of the aliases in lb1: row i here belongs to row i there.
    QStringList paths() const { return rows(child<QListView>(Form1, "LBDirs")); }
    RecoveryFile recovery() const { return RecoveryFile::besideSettings(settings); }

    TempFolder folder;
    // Initialised from folder, so folder has to stay declared above it.
    std::string settings = folder.file("quorvel.ini");
    FakePlatform platform;
    std::deque<std::optional<QString>> folders;
    // Counts the cancelled runs too, and stays 0 when entries come in by a drop.
    int pickerRuns = 0;
    std::vector<test::RecordedMessage> messages;
    // Declared after messages, so it is built once the vector exists and is gone before the vector
    // is destroyed.
    test::MessageRecorder recorder{messages};
    QStringList aliasPrompts, aliasButtons;
};

TEST_F(ManageWindows, DialogLooksAsDesignedAndOpensWithTheStoredListAndTheIconOff) {
    start(kThreeEntries);
    // Starts with the value the test does not expect, so steps that never ran would fail the check
    // below.
    bool iconWhileOpen = true;
    manage("looks at the dialog and minimizes it", [&] {
        iconWhileOpen = Form1->trayIconActive();
        EXPECT_EQ(Form2->windowTitle(), "Quorvel 1.0 - Manage directories");
        EXPECT_EQ(Form2->size(), QSize(392, 216));
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton4")->text(), "  &Add       ");
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton3")->text(), " &Remove  ");
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton1")->text(), "&Clear List");
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton5")->text(), " A&bout    ");
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton2")->text(), "&Minimize");
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton4")->geometry(), QRect(14, 9, 77, 27));
        EXPECT_EQ(child<QToolButton>(Form2, "SpeedButton7")->geometry(), QRect(341, 38, 42, 52));
        EXPECT_EQ(child<QListView>(Form2, "lb1")->geometry(), QRect(93, 21, 236, 180));
        EXPECT_EQ(child<QListView>(Form2, "lb1")->toolTip(), "Double-click an item to modify it's alias.");
        EXPECT_TRUE(child<QListView>(Form2, "lb1")->font().bold());
        EXPECT_EQ(child<QLabel>(Form2, "Label2")->text(), "Registered Directories and Files");
        EXPECT_EQ(child<QMessageBox>(Form2, "MsgBox1")->windowTitle(), "Clear Directories List ?");
        EXPECT_EQ(child<QMessageBox>(Form2, "MsgBox1")->text(),
                  "Are tyou sure you want to clear all listes directories ?");
        EXPECT_EQ(child<QMessageBox>(Form2, "MsgBox1")->icon(), QMessageBox::Information);
        EXPECT_EQ(child<QMessageBox>(Form2, "MsgBox1")->button(QMessageBox::Yes)->text(), "&Yes");
        EXPECT_EQ(child<QMessageBox>(Form2, "MsgBox1")->button(QMessageBox::No)->text(), "&No");
        EXPECT_EQ(child<QFileDialog>(Form2, "bddlg1")->windowTitle(), "Choose a directory to add");
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "Home"}));
        EXPECT_EQ(paths(), QStringList({"/home/ann", "/opt/tools", "/srv/home"}));
        // isVisibleTo() asks whether the list would show if Form1 did. A plain isVisible() would
        // also be false merely because Form1 is hidden.
        EXPECT_FALSE(child<QListView>(Form1, "LBDirs")->isVisibleTo(Form1));
        // Opening selects nothing, so Remove has no entry to act on until a row is chosen.
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), -1);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_FALSE(iconWhileOpen);
    EXPECT_FALSE(Form2->isVisible());
    // Minimize ends the dialog with 2. Had manage() closed it after the steps, the result would be
    // 0.
    EXPECT_EQ(Form2->result(), 2);
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ManageWindows, FolderPickerGivesTheFolderInTheSystemsSeparators) {
    installAppContext(platform, settings);
    createForms();  // the picker of Add itself, not a stand-in
    const QString pictures = QString::fromStdString(folder.file("Pictures"));
    std::filesystem::create_directory(pictures.toStdString());
    std::optional<QString> picked;
    manage("runs the folder picker", [&] {
        auto* picker = child<QFileDialog>(Form2, "bddlg1");
        // Into the folder, then "Choose": selecting it instead would leave the focused
        // name field as it is.
        inModal(picker, "opens the Pictures folder and chooses it", [picker, pictures] {
            // The step is queued before pickFolder() is called, because that call runs the
            // picker's modal loop and comes back only when the picker has closed.
            picker->setDirectory(pictures);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(picker, "accept");
        });
        picked = Form2->pickFolder();
    });
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, QDir::toNativeSeparators(QDir::cleanPath(pictures)));  // backslashes on Windows
}

TEST_F(ManageWindows, AddRefusesAListedFolderAndTakesItInAnotherLetterCase) {
    start(kThreeEntries);
    manage("adds a listed folder, then one in another case", [&] {
        // The first press of Add takes "/opt/tools", which is listed, and the second takes
        // "/OPT/Tools". Paths are compared with regard to letter case, so the second one counts as
        // new.
        folders = {QString("/opt/tools"), QString("/OPT/Tools")};
        child<QToolButton>(Form2, "SpeedButton4")->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, ui::MessageKind::Plain);
        // The message names the alias of the entry already there, not the path just picked.
        EXPECT_EQ(messages[0].text, "Directory is already listed !\n\r\n\rALIAS : Tools");
        // The refusal comes before the alias dialog, so no prompt has been seen yet.
        EXPECT_TRUE(aliasPrompts.isEmpty());

        answerAlias("Big");
        pressAccelerator(Form2, Qt::Key_A, child<QToolButton>(Form2, "SpeedButton4"));
        EXPECT_EQ(aliasPrompts, QStringList({"Enter an alias for the directory /OPT/Tools"}));
        EXPECT_EQ(aliasButtons, QStringList({"&add"}));
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "Home", "Big"}));
        EXPECT_EQ(paths().last(), "/OPT/Tools");
    });
}

TEST_F(ManageWindows, AddConfirmedUnchangedUsesThePathAndACancelledPickerAddsNothing) {
    start("");
    manage("cancels the picker, then adds two folders", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 0);         // nothing to click: the list is empty
        // The queue is still empty, so the picker returns nothing. Add then stops before the alias
        // dialog and leaves the list as it was.
        child<QToolButton>(Form2, "SpeedButton4")->click();  // the picker is cancelled
        EXPECT_EQ(pickerRuns, 1);
        EXPECT_FALSE(Form6->isVisible());
        EXPECT_EQ(child<QListView>(Form2, "lb1")->model()->rowCount(), 0);

        folders = {QString("/data/pictures"), QString("/data/music")};
        // Each Add opens its own alias dialog, so each press gets its own answer just ahead of it.
        answerAlias();
        child<QToolButton>(Form2, "SpeedButton4")->click();
        answerAlias();
        child<QToolButton>(Form2, "SpeedButton4")->click();
        // The dialog proposes the path as the alias, so confirming it unchanged gives entries
        // whose alias and path are equal.
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"/data/pictures", "/data/music"}));
        EXPECT_EQ(paths(), QStringList({"/data/pictures", "/data/music"}));
        EXPECT_TRUE(launchCaptions().isEmpty()) << "Add leaves the tray menu until the save";
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // Reads the file back through the launch list reader, which shows that the save itself took
    // place and not just a change of the menu.
    EXPECT_EQ(
        readLaunchList(SettingsFile(settings).read()),
        (std::vector<LaunchEntry>{{"/data/pictures", "/data/pictures"}, {"/data/music", "/data/music"}}));
    EXPECT_EQ(launchCaptions(), QStringList({"/data/pictures", "/data/music"}));
}

TEST_F(ManageWindows, RemoveTakesBothItemsOfASharedAliasOutOfTheMenuAtOnce) {
    start(kThreeEntries);
    manage("removes the second Home", [&] {
        child<QToolButton>(Form2, "SpeedButton3")->click();  // nothing selected: nothing happens
        EXPECT_EQ(child<QListView>(Form2, "lb1")->model()->rowCount(), 3);
        // Row 2 is the "Home" of /srv/home. The list loses this row alone, but the menu items are
        // taken out by alias, so both "Home" captions go and "Tools" is the one left until the
        // save.
        clickRow(child<QListView>(Form2, "lb1"), 2);
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), 2);
        pressAccelerator(Form2, Qt::Key_R, child<QToolButton>(Form2, "SpeedButton3"));
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools"}));
        EXPECT_EQ(paths(), QStringList({"/home/ann", "/opt/tools"}));
        EXPECT_EQ(launchCaptions(), QStringList({"Tools"}));
        // A removal leaves nothing selected, so pressing Remove twice does not take the next row
        // as well.
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), -1);
        child<QToolButton>(Form2, "SpeedButton7")->click();  // no current entry: the arrows do nothing
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools"}));
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(launchCaptions(), QStringList({"Home", "Tools"})) << "the save rebuilds the menu from the list";
}

TEST_F(ManageWindows, ClearListAsksAndEmptiesListAndLaunchItemsOnlyOnYes) {
    start(kThreeEntries);
    manage("answers No, then Yes", [&] {
        // Each answer is queued just before the press that raises the question. The first press is
        // declined, so the three rows and the three menu items have to be there still.
        answerClear(QMessageBox::No);
        child<QToolButton>(Form2, "SpeedButton1")->click();
        EXPECT_EQ(child<QListView>(Form2, "lb1")->model()->rowCount(), 3);
        EXPECT_EQ(launchCaptions().size(), 3);
        answerClear(QMessageBox::Yes);
        pressAccelerator(Form2, Qt::Key_C, child<QToolButton>(Form2, "SpeedButton1"));
        EXPECT_EQ(child<QListView>(Form2, "lb1")->model()->rowCount(), 0);
        EXPECT_EQ(child<QListView>(Form1, "LBDirs")->model()->rowCount(), 0);
        // Clearing reaches the menu at once, before any save, as removing does and adding does
        // not.
        EXPECT_TRUE(launchCaptions().isEmpty());
        // The six actions left are those that launchCaptions() leaves out.
        EXPECT_EQ(trayMenuActions().size(), 6);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // Saving an empty list writes the section with a count of 0 and drops the old menu and path
    // keys.
    EXPECT_EQ(readBytes(settings), "[TASKDIR]\nNombre=0\n");
}

TEST_F(ManageWindows, ArrowsMoveTheSelectedEntryAndStopAtTheEnds) {
    start(
        "[taskdir]\nnombre=4\nmenu0=A\npath0=/a\nmenu1=B\npath1=/b\nmenu2=C\npath2=/c\nmenu3=D\npath3=/d\n");
    manage("moves entries with the arrows", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 0);
        // Moving past an end has to leave the order alone rather than wrap round to the other end.
        child<QToolButton>(Form2, "SpeedButton7")->click();  // the first entry cannot go up
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"A", "B", "C", "D"}));
        clickRow(child<QListView>(Form2, "lb1"), 3);
        child<QToolButton>(Form2, "SpeedButton8")->click();  // the last cannot go down
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"A", "B", "C", "D"}));
        // D starts at row 3, so three presses bring it to the top and the fourth finds it there
        // and changes nothing. The presses work one after the other without a new click because
        // the selection travels with the entry.
        for (int i = 0; i < 4; ++i) child<QToolButton>(Form2, "SpeedButton7")->click();
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"D", "A", "B", "C"}));
        EXPECT_EQ(paths(), QStringList({"/d", "/a", "/b", "/c"}));
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), 0);
        // From row 0 down to row 1: D changes places with A, and the selection goes along.
        child<QToolButton>(Form2, "SpeedButton8")->click();
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"A", "D", "B", "C"}));
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), 1);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(launchCaptions(), QStringList({"A", "D", "B", "C"}));
}

// LBDirs holds no rows of its own: it shows the paths of the very model lb1 shows.
TEST_F(ManageWindows, TheAliasesAndThePathsAreViewsOfOneModel) {
    start(kThreeEntries);
    manage("looks at both lists", [&] {
        const QListView* lb1 = child<QListView>(Form2, "lb1");
        const QListView* paths = child<QListView>(Form1, "LBDirs");
        // The cast gives null when the model is not a proxy, and the ASSERT then stops the steps
        // before the pointer is used.
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(paths->model());
        ASSERT_NE(proxy, nullptr);
        // Compares the model pointers, not the contents: a second model holding equal rows would
        // fail.
        EXPECT_EQ(proxy->sourceModel(), lb1->model());
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
}

// Edits change only their own rows; the list and the paths beside it stay in step with
// the working list, as a list shown anew would be.
TEST_F(ManageWindows, EditsKeepTheListAndItsPathsInStepRowByRow) {
    start(
        "[taskdir]\nnombre=4\nmenu0=A\npath0=/a\nmenu1=B\npath1=/b\nmenu2=C\npath2=/c\nmenu3=D\npath3=/d\n");
    manage("removes, moves, renames and adds rows", [&] {
        QListView* list = child<QListView>(Form2, "lb1");
        clickRow(list, 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();  // the first row goes
        EXPECT_EQ(rows(list), QStringList({"B", "C", "D"}));
        EXPECT_EQ(paths(), QStringList({"/b", "/c", "/d"}));
        // After the removal the rows are B, C, D, so row 2 is D, and moving it up gives B, D, C.
        clickRow(list, 2);
        child<QToolButton>(Form2, "SpeedButton7")->click();
        EXPECT_EQ(rows(list), QStringList({"B", "D", "C"}));
        EXPECT_EQ(paths(), QStringList({"/b", "/d", "/c"}));
        EXPECT_EQ(selectedRow(list), 1);
        // Row 1 is D by now. The rename changes its alias to "Dee" and leaves its path /d, which
        // the path lists further down confirm.
        answerAlias("Dee");
        clickRow(list, 1, true);
        EXPECT_EQ(rows(list), QStringList({"B", "Dee", "C"}));
        // A rename ends with nothing selected, whereas a move keeps the moved entry selected.
        EXPECT_EQ(selectedRow(list), -1);
        folders = {QString("/e")};
        answerAlias("E");
        child<QToolButton>(Form2, "SpeedButton4")->click();
        // The rows are now B, Dee, C, E, so this takes C out of the middle; E moves up to row 2,
        // where the next click finds it as the last row.
        clickRow(list, 2);
        child<QToolButton>(Form2, "SpeedButton3")->click();  // a middle row goes
        EXPECT_EQ(rows(list), QStringList({"B", "Dee", "E"}));
        EXPECT_EQ(paths(), QStringList({"/b", "/d", "/e"}));
        clickRow(list, 2);
        child<QToolButton>(Form2, "SpeedButton3")->click();  // the last row goes
        EXPECT_EQ(rows(list), QStringList({"B", "Dee"}));
        EXPECT_EQ(paths(), QStringList({"/b", "/d"}));
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(readLaunchList(SettingsFile(settings).read()),
              (std::vector<LaunchEntry>{{"B", "/b"}, {"Dee", "/d"}}));
}

TEST_F(ManageWindows, DoubleClickEditsTheAliasWithTheApplicationPromptOnlyForLowerCaseExe) {
    start(
        "[taskdir]\nnombre=2\nmenu0=Edit\npath0=C:\\WINDOWS\\NOTEPAD.exe\nmenu1=Game\npath1=C:\\GAME.EXE\n");
    manage("renames both entries", [&] {
        answerAlias("Notepad");
        // The path ends in ".exe" in lower case, which makes the prompt speak of an application.
        // "C:\GAME.EXE" below differs in letter case and gets the directory prompt.
        clickRow(child<QListView>(Form2, "lb1"), 0, true);
        // Read after the dialog has closed; the title set for it stays on the form.
        EXPECT_EQ(Form6->windowTitle(), "Directory alias");
        answerAlias();
        clickRow(child<QListView>(Form2, "lb1"), 1, true);
        EXPECT_EQ(aliasPrompts, QStringList({"Alias for the application C:\\WINDOWS\\NOTEPAD.exe",
                                             "Alias for the directory C:\\GAME.EXE"}));
        // The button reads "&Save" when an entry is renamed and "&add" when one is added.
        EXPECT_EQ(aliasButtons, QStringList({"&Save", "&Save"}));
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Notepad", "Game"}));
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), -1);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(launchCaptions(), QStringList({"Notepad", "Game"}));
}

TEST_F(ManageWindows, AliasesKeepTheirBytesWhenConfirmedUnchangedAndHaveNoLengthLimit) {
    // The single byte \351 is the accented e of Latin-1 and is not valid UTF-8 where it stands.
    // The test follows it from the file to the screen and back.
    const std::string latin1 = "Donn\351es", longAlias(40000, 'x');
    start("[taskdir]\nnombre=3\nmenu0=" + latin1 + "\npath0=/srv/d\xE9p\xF4t\nmenu1=" + longAlias +
          "\npath1=/long\nmenu2=Other\npath2=/other\n");
    manage("confirms aliases unchanged and lengthens one", [&] {
        const QStringList shown = rows(child<QListView>(Form2, "lb1"));
        ASSERT_EQ(shown.size(), 3);
        // The row shows the decoded letter. The bytes are written in octal because an octal escape
        // ends after three digits, while a hexadecimal one would take in the "e" that follows.
        EXPECT_EQ(shown[0], QString::fromUtf8("Donn\303\251es"));
        // The row holds a cut text ending in an ellipsis, not the 40000 characters of the alias.
        EXPECT_TRUE(shown[1].startsWith("xxxx") &&
                    shown[1].endsWith(QChar(0x2026)));  // wider than the screen
        EXPECT_EQ(shown[2], "Other");
        answerAlias();
        clickRow(child<QListView>(Form2, "lb1"), 0, true);
        // Confirms the long alias while its row is cut. The file check below expects 40000
        // characters, so the dialog has to work on the alias itself and not on the text of the
        // row.
        answerAlias();
        clickRow(child<QListView>(Form2, "lb1"), 1, true);
        answerAlias(QString::fromStdString(longAlias + "y"));
        clickRow(child<QListView>(Form2, "lb1"), 2, true);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // value(0) gives an empty string when no prompt was recorded, so a missing dialog shows as a
    // failed comparison and not as an index out of range.
    EXPECT_EQ(aliasPrompts.value(0), QString::fromUtf8("Alias for the directory /srv/d\xC3\xA9p\xC3\xB4t"));
    const quorvel::IniDocument saved = quorvel::IniDocument::parse(readBytes(settings));
    // The byte is written back as it was read. Had the confirmed text been encoded anew as UTF-8,
    // two bytes would stand here instead of one.
    EXPECT_EQ(saved.text("taskdir", "menu0", ""), latin1);
    EXPECT_EQ(saved.text("taskdir", "path0", ""), "/srv/d\xE9p\xF4t");
    EXPECT_EQ(saved.text("taskdir", "menu1", ""), longAlias);
    EXPECT_EQ(saved.text("taskdir", "menu2", ""), longAlias + "y");
}

TEST_F(ManageWindows, AboutShowsTheAboutWindowOverTheOpenDialog) {
    start(kThreeEntries);
    bool aboutShown = false;
    manage("opens About by its accelerator", [&] {
        // Selects a row first, so that the check after About can show that the selection outlives
        // the other window.
        clickRow(child<QListView>(Form2, "lb1"), 1);
        // Queued before the accelerator, since the About window runs a modal loop that the click
        // has to wait for.
        inModal(Form3, "closes the About window", [&] {
            aboutShown = true;
            child<QToolButton>(Form3, "SpeedButton1")->click();
        });
        pressAccelerator(Form2, Qt::Key_B, child<QToolButton>(Form2, "SpeedButton5"));
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_FALSE(Form1->trayIconActive());
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "Home"}));
        EXPECT_EQ(selectedRow(child<QListView>(Form2, "lb1")), 1);
    });
    EXPECT_TRUE(aboutShown);
}

// The names that Tab gives the focus to, from the focused widget on, once round.
QStringList tabRound(QWidget* window) {
    QStringList names;
    QWidget* first = QApplication::focusWidget();
    // Gives a reason in place of names, so the caller's comparison fails with a text that explains
    // it.
    if (!first || first->window() != window) return {"no focus in " + window->objectName()};
    // Ends when the focus is back at the first widget. The limit of 20 names stops a round that
    // never returns there, for instance when Tab is held in a smaller circle of widgets.
    do {
        names << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != first && names.size() < 20);
    return names;
}

// A screen reader finds a name on every control; Tab goes round them as they lie.
TEST_F(ManageWindows, EveryControlIsNamedAndTabFollowsTheLayout) {
    start(kThreeEntries);
    QStringList unnamed, aliasUnnamed, boxUnnamed, order, aliasOrder;
    // Queued before manage() because the alias dialog opens inside its steps, with the F2 at their
    // end.
    inModal(Form6, "looks at the alias dialog", [&] {
        aliasUnnamed = test::unnamedControls(Form6);
        aliasOrder = tabRound(Form6);
        child<QToolButton>(Form6, "Button1")->click();
    });
    manage("looks at the dialog, its box and the alias dialog", [&] {
        unnamed = test::unnamedControls(Form2);
        order = tabRound(Form2);
        // The question is answered with No, so the rows survive for the rename by F2 that follows.
        inModal(child<QMessageBox>(Form2, "MsgBox1"), "looks at the box", [&] {
            boxUnnamed = test::unnamedControls(child<QMessageBox>(Form2, "MsgBox1"));
            child<QMessageBox>(Form2, "MsgBox1")->button(QMessageBox::No)->click();
        });
        child<QToolButton>(Form2, "SpeedButton1")->click();
        QListView* list = child<QListView>(Form2, "lb1");
        // Sets the keyboard's row and gives the list the focus, since F2 acts on that row.
        list->setCurrentIndex(list->model()->index(0, 0));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F2);
    });
    // Comparing with an empty list prints the names of the offending controls on a failure, which
    // a check for emptiness would not.
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(aliasUnnamed, QStringList());
    EXPECT_EQ(boxUnnamed, QStringList());
    // The round begins with lb1, so this also shows that the list has the focus when the dialog
    // opens.
    EXPECT_EQ(order, (QStringList{"lb1", "SpeedButton7", "SpeedButton8", "SpeedButton4", "SpeedButton3",
                                  "SpeedButton1", "SpeedButton5", "SpeedButton2"}));
    EXPECT_EQ(aliasOrder, (QStringList{"Edit1", "Button1"}));
}

// The list's keys do what the buttons and the double click do: F2 and Return rename,
// Delete removes, Alt+Up and Alt+Down move; with nothing selected they take the row the
// keyboard is on, also after an edit that left nothing selected.
TEST_F(ManageWindows, KeysOnTheListRenameRemoveAndMove) {
    start(
        "[taskdir]\nnombre=4\nmenu0=A\npath0=/a\nmenu1=B\npath1=/b\nmenu2=C\npath2=/c\nmenu3=D\npath3=/d\n");
    manage("works the list by keys", [&] {
        QListView* list = child<QListView>(Form2, "lb1");
        Form2->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == Form2->windowHandle(); }));
        ASSERT_EQ(QApplication::focusWidget(), list);
        list->setCurrentIndex(list->model()->index(0, 0));  // the keyboard's row, not selected
        // setCurrentIndex() selects the row as well. Clearing the selection leaves the current
        // index alone, which gives the state wanted here: a keyboard row with nothing selected.
        list->clearSelection();
        // A goes from row 0 to row 2 (B, C, A, D), and the single Up after it brings it back to
        // row 1 (B, A, C, D).
        for (int i = 0; i < 2; ++i) QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(rows(list), QStringList({"B", "A", "C", "D"}));
        EXPECT_EQ(paths(), QStringList({"/b", "/a", "/c", "/d"}));
        answerAlias(QStringLiteral("Renamed"));
        QTest::keyClick(list, Qt::Key_F2);
        EXPECT_EQ(rows(list), QStringList({"B", "Renamed", "C", "D"}));
        EXPECT_EQ(selectedRow(list), -1);
        // Row 1, just renamed, goes, and the keyboard then stands on C, which moved up into its
        // place. The Return below therefore renames C.
        QTest::keyClick(list, Qt::Key_Delete);  // the renamed row, where the keyboard stayed
        EXPECT_EQ(rows(list), QStringList({"B", "C", "D"}));
        answerAlias(QStringLiteral("Cee"));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(rows(list), QStringList({"B", "Cee", "D"}));
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // The prompts name the paths, so they prove which entries the keys reached: /a for F2 and /c
    // for Return.
    EXPECT_EQ(aliasPrompts, QStringList({"Alias for the directory /a", "Alias for the directory /c"}));
    EXPECT_EQ(launchCaptions(), QStringList({"B", "Cee", "D"}));
}

TEST_F(ManageWindows, AliasDialogRefusesEmptyAndErreurAndIgnoresEscapeAndCloseRequests) {
    start("");
    // The dialog is prepared by hand and opened with show(), not in a modal loop, so the test can
    // press keys in it directly without queued steps.
    Form6->prepare({"", "Alias for the directory /x", "&Save"});
    Form6->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form6));
    QTest::keyClick(child<QLineEdit>(Form6, "Edit1"), Qt::Key_Escape);
    // Return does not confirm here, and the count of messages below shows that it is not refused
    // with a message either.
    QTest::keyClick(child<QLineEdit>(Form6, "Edit1"), Qt::Key_Return);
    Form6->windowHandle()->close();  // as the window system asks
    EXPECT_TRUE(Form6->isVisible());

    // Both texts are refused with the dialog left open and the focus put back in the field, ready
    // for another try.
    for (const char* refused : {"", "ERREUR"}) {
        child<QLineEdit>(Form6, "Edit1")->setText(refused);
        pressAccelerator(Form6, Qt::Key_S, child<QToolButton>(Form6, "Button1"));
        EXPECT_TRUE(Form6->isVisible()) << refused;
        EXPECT_TRUE(child<QLineEdit>(Form6, "Edit1")->hasFocus()) << refused;
    }
    // One message for each refused text; Escape, Return and the request to close added none.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "You must specify an alias !");
    EXPECT_EQ(messages[1].text, "\"ERREUR\" cannot be used as an alias !");

    // Two spaces are not an empty text, so they are accepted as an alias.
    child<QLineEdit>(Form6, "Edit1")->setText("  ");
    child<QToolButton>(Form6, "Button1")->click();
    EXPECT_FALSE(Form6->isVisible());
    // An accepted alias ends the dialog with 5.
    EXPECT_EQ(Form6->result(), 5);
}

TEST_F(ManageWindows, TheSaveWritesTheSectionAndNewIdentifiersEachTime) {
    start(kThreeEntries);
    QStringList firstIds, secondIds;
    // Collects the identifiers from the menu model in launch order; they go down as the row goes
    // up.
    auto ids = [] {
        QStringList names;
        for (std::size_t i = 0; i < Form1->menuModel().launchCount(); ++i)
            names << QString::fromStdString(Form1->menuModel().at(i).identifier);
        return names;
    };
    EXPECT_EQ(ids(), QStringList({"Menu5", "Menu4", "Menu3"}));
    manage("removes one, adds x=y and saves", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 1);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        // Both the path and the alias contain "=". In the file each stands as it is after the
        // first "=" of its line, and the last opening in this test reads the alias back whole.
        folders = {QString("/srv/a=b")};
        answerAlias("x=y");
        child<QToolButton>(Form2, "SpeedButton4")->click();
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(readBytes(settings),
              "[TASKDIR]\nNombre=3\nmenu0=Home\nPath0=/home/ann\nmenu1=Home\nPath1=/srv/home\n"
              "menu2=x=y\nPath2=/srv/a=b\n");
    firstIds = ids();
    // A save without any edit renumbers the items too. Each save moves the numbers on by 12: Menu5
    // becomes Menu17, then Menu29.
    manage("saves unchanged", [&] { child<QToolButton>(Form2, "SpeedButton2")->click(); });
    secondIds = ids();
    EXPECT_EQ(firstIds, QStringList({"Menu17", "Menu16", "Menu15"}));
    EXPECT_EQ(secondIds, QStringList({"Menu29", "Menu28", "Menu27"}));
    manage("looks at the saved list", [&] {
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Home", "x=y"}));
    });
}

TEST_F(ManageWindows, AnAliasWiderThanTheScreenIsShownShortenedAndKeptWhole) {
    const std::string alias = "Long & wide " + std::string(20000, 'w') + " end";
    const std::string ini =
        "[TASKDIR]\nNombre=2\nmenu0=" + alias + "\nPath0=/srv/long\nmenu1=Short\nPath1=/srv/short\n";
    start(ini);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The shortened text has to keep its beginning, end in an ellipsis and fit the screen when
    // measured in the font that will draw it.
    auto expectShortened = [&](const QString& shown, const QFont& font) {
        EXPECT_TRUE(shown.startsWith("Long & wide www"));
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), screenWidth);
    };
    expectShortened(launchCaptions().at(0), child<QMenu>(Form1, "PopupMenu1")->font());
    EXPECT_EQ(launchCaptions().at(1), "Short");
    manage("moves the short entry up and saves", [&] {
        QListView* list = child<QListView>(Form2, "lb1");
        // The row holds the alias cut, and is fitted to the list as it is painted.
        const QString row = rows(list).at(0);
        EXPECT_TRUE(row.startsWith("Long & wide www") && row.endsWith(QChar(0x2026)));
        // The row is limited by its number of characters, not by measured width: half the screen's
        // width in pixels, and one more for the ellipsis. On a screen 800 pixels wide that makes
        // 401.
        EXPECT_LE(row.size(), screenWidth / 2 + 1);
        EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
        EXPECT_EQ(rows(list).at(1), "Short");
        clickRow(list, 1);
        child<QToolButton>(Form2, "SpeedButton7")->click();  // moved: the save writes the list anew
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // EXPECT_TRUE on the comparison keeps a failure from printing two texts of more than 20000
    // characters each.
    EXPECT_TRUE(readBytes(settings) ==
                "[TASKDIR]\nNombre=2\nmenu0=Short\nPath0=/srv/short\nmenu1=" + alias + "\nPath1=/srv/long\n");
    // The long entry is the second one now. Its caption is cut, yet the item still opens the full
    // path.
    trayMenuActions().at(1)->trigger();
    EXPECT_EQ(platform.openedEntries, std::vector<std::string>{"/srv/long"});
}

TEST_F(ManageWindows, AliasesAndPathsThatLookLikeMarkupShowAsTheirOwnCharacters) {
    start(
        "[taskdir]\nnombre=4\nmenu0=<b>x</b>\npath0=/srv/a\nmenu1=<a href=x>click me</a>\npath1=/srv/b\n"
        "menu2=&lt;b&gt;\npath2=/srv/c\nmenu3=<span>t</span>\npath3=/srv/d\n");
    const QStringList aliases{"<b>x</b>", "<a href=x>click me</a>", "&lt;b&gt;", "<span>t</span>"};
    EXPECT_EQ(launchCaptions(), aliases);
    bool plainPrompts = true;
    manage("looks at the list, adds a folder named like markup and renames an entry", [&] {
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), aliases);
        EXPECT_TRUE(quorvel::test::showsOwnCharacters(child<QLabel>(Form2, "Label2")));
        // The first folder is new. The second is the path of the first entry, so it leads to the
        // message that quotes an alias containing markup.
        folders = {QString("/srv/<i>new</i>"), QString("/srv/a")};
        inModal(Form6, "looks at the prompt and confirms", [&] {
            aliasPrompts << child<QLabel>(Form6, "Label1")->text();
            // Noted here and checked after manage(). The comparison of aliasPrompts below shows
            // that this step ran at all.
            plainPrompts = plainPrompts && quorvel::test::showsOwnCharacters(child<QLabel>(Form6, "Label1"));
            child<QToolButton>(Form6, "Button1")->click();
        });
        child<QToolButton>(Form2, "SpeedButton4")->click();
        EXPECT_EQ(aliasPrompts, QStringList({"Enter an alias for the directory /srv/<i>new</i>"}));
        // Confirmed unchanged, so the path with its angle brackets is also the alias in the row.
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")).last(), "/srv/<i>new</i>");
        child<QToolButton>(Form2, "SpeedButton4")->click();  // listed already
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Directory is already listed !\n\r\n\rALIAS : <b>x</b>");
    });
    EXPECT_TRUE(plainPrompts) << "the alias dialog reads its prompt as markup";
}

TEST(MessageBoxes, ShowTheirTextAsItsOwnCharacters) {
    for (const bool error : {false, true}) {
        QString text;
        // Starts as AutoText, under which Qt may take the text for markup; the check passes only
        // if the box itself was set to plain text.
        Qt::TextFormat format = Qt::AutoText;
        // The box comes into being inside the show function, so there is no object to name
        // beforehand and the step takes whichever modal opens next.
        quorvel::test::inNextModal(error ? "reads the error box" : "reads the plain message", [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            format = box->textFormat();
            // Closing the box ends its modal loop and lets the show function below return.
            box->done(0);
        });
        if (error)
            ui::showErrorBox("Ne peut écrire dans /srv/<b>x</b>");
        else
            ui::showPlainMessage("Directory is already listed !\n\r\n\rALIAS : <a href=x>click me</a>");
        EXPECT_EQ(format, Qt::PlainText) << text.toStdString();
        // The error box adds a full stop to its text; the plain message is shown as given.
        EXPECT_EQ(text, error ? "Ne peut écrire dans /srv/<b>x</b>."
                              : "Directory is already listed !\n\r\n\rALIAS : <a href=x>click me</a>");
    }
}

TEST_F(ManageWindows, TheFolderPickerKeepsNoStateOfQtsOwn) {
    // Before anything of Qt's has looked for its settings folders.
    struct Variable {
        // Keeps the old value before it sets the new one, as the member initialisers run ahead of
        // the body.
        Variable(const char* name, const std::string& value) : name(name), old(qgetenv(name)) {
            qputenv(name, QByteArray::fromStdString(value));
        }
        // A null array means that the variable was not set before, so it is removed again. An
        // empty but set value is not null and is put back as empty.
        ~Variable() { old.isNull() ? qunsetenv(name) : qputenv(name, old); }
        const char* name;
        QByteArray old;
    };
    // Both stay in force until the end of the test body, past the destruction of the forms and the
    // search of the folders below.
    const Variable config("XDG_CONFIG_HOME", folder.file("config")), home("HOME", folder.file("home"));
    // The two folders have to exist, because the directory iterator used at the end throws for a
    // missing one.
    std::filesystem::create_directories(folder.file("config"));
    std::filesystem::create_directories(folder.file("home"));
    installAppContext(platform, settings);
    createForms();  // the picker of Add itself, not a stand-in
    const QString pictures = QString::fromStdString(folder.file("Pictures"));
    std::filesystem::create_directory(pictures.toStdString());
    manage("chooses a folder in the picker", [&] {
        auto* picker = child<QFileDialog>(Form2, "bddlg1");
        inModal(picker, "opens the Pictures folder and chooses it", [picker, pictures] {
            picker->setDirectory(pictures);
            QMetaObject::invokeMethod(picker, "accept");
        });
        EXPECT_TRUE(Form2->pickFolder());
    });
    destroyForms();  // a file dialog keeps its state as it goes
    // Whatever is found under either folder, a directory as well as a file, is reported as a
    // failure with its path.
    for (const char* place : {"config", "home"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file(place)))
            ADD_FAILURE() << "written: " << entry.path();
}

TEST_F(ManageWindows, AFailedSaveKeepsTheFileTheListAndTheDialogAndARetrySucceeds) {
    start(kThreeEntries);
    const std::string old = readBytes(settings);
    // Replaces the permissions with read-only ones, so the save cannot write the file while the
    // test can still read it for comparison.
    std::filesystem::permissions(settings,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // Both flags start opposite to what is expected, so steps that break off early cannot pass for
    // a success.
    bool openAfterFailure = false, iconAfterFailure = true;
    test::SaveFailedBoxSeen box;
    manage("saves over a read-only file, keeps editing, then retries", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        // With false the box is answered by keeping the dialog open; the test that closes without
        // saving passes true.
        test::answerSaveFailed(false, box);
        pressAccelerator(Form2, Qt::Key_M, child<QToolButton>(Form2, "SpeedButton2"));
        openAfterFailure = Form2->isVisible();
        iconAfterFailure = Form1->trayIconActive();
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Tools", "Home"}));
        EXPECT_EQ(readBytes(settings), old);
        // The failed save must not remove the recovery file, which at this point is the one copy
        // of the edit on disk.
        EXPECT_EQ(recovery().recovered(kManageRecovery),
                  (RecoveryRows{{"Tools", "/opt/tools"}, {"Home", "/srv/home"}}))
            << "the unsaved list is still kept";
        // Adds write permission to the current ones, after which the same button saves the same
        // list.
        std::filesystem::permissions(settings, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // The successful save removes the recovery file, since nothing unsaved is left.
    EXPECT_FALSE(std::filesystem::exists(recovery().path()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(box.text, QString::fromStdString("Ne peut écrire dans " + settings + "."));
    EXPECT_TRUE(openAfterFailure);
    EXPECT_FALSE(iconAfterFailure);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(readLaunchList(SettingsFile(settings).read()),
              (std::vector<LaunchEntry>{{"Tools", "/opt/tools"}, {"Home", "/srv/home"}}));
}

TEST_F(ManageWindows, ACloseRequestAndEscapeSaveAsMinimizeDoes) {
    start(kThreeEntries);
    manage("removes one and presses Escape in the list", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 1);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        // The key goes to the list, which has to let Escape through to the dialog. Unlike the
        // done(0) of manage(), Escape saves.
        QTest::keyClick(child<QListView>(Form2, "lb1"), Qt::Key_Escape);
        EXPECT_FALSE(Form2->isVisible());
    });
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(readLaunchList(SettingsFile(settings).read()),
              (std::vector<LaunchEntry>{{"Home", "/home/ann"}, {"Home", "/srv/home"}}));
    manage("removes another and asks the dialog to close", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        // Closes through the window handle, as the window system does, and not through the button.
        // Of the two "Home" entries the first was removed, so /srv/home is left.
        Form2->windowHandle()->close();
    });
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(readLaunchList(SettingsFile(settings).read()),
              (std::vector<LaunchEntry>{{"Home", "/srv/home"}}));
}

// The access key saves and closes within the key press, as Escape does: no pressed look
// is shown first.
TEST_F(ManageWindows, TheAccessKeyOfMinimizeSavesWithinTheKeyPress) {
    start(kThreeEntries);
    manage("removes one and presses Alt+M", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        Form2->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == Form2->windowHandle(); }));
        // Sent directly and not through pressAccelerator(), which would wait for a click that
        // comes later. The checks follow with no event loop in between, so the save has to be
        // finished when keyClick returns.
        QTest::keyClick(Form2, Qt::Key_M, Qt::AltModifier);
        EXPECT_FALSE(Form2->isVisible());
        EXPECT_TRUE(Form1->trayIconActive());
        EXPECT_EQ(readLaunchList(SettingsFile(settings).read()),
                  (std::vector<LaunchEntry>{{"Tools", "/opt/tools"}, {"Home", "/srv/home"}}));
    });
    EXPECT_EQ(launchCaptions(), QStringList({"Tools", "Home"}));
}

// A long list would hold its memory until the next opening: the working list, and the
// rows shown of it, go once the dialog has closed; the next opening loads it again.
TEST_F(ManageWindows, TheWorkingListIsLetGoOnceTheDialogHasClosed) {
    start(kThreeEntries);
    manage("minimizes", [&] { child<QToolButton>(Form2, "SpeedButton2")->click(); });
    EXPECT_FALSE(Form2->isVisible());
    // The rows may go a little after the dialog has closed, so the check waits for it instead of
    // looking at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return child<QListView>(Form2, "lb1")->model()->rowCount() == 0; }));
    // No second wait is needed, as LBDirs shows the same model through a proxy.
    EXPECT_EQ(child<QListView>(Form1, "LBDirs")->model()->rowCount(), 0);
    manage("opens again", [&] {
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "Home"}));
        EXPECT_EQ(paths(), QStringList({"/home/ann", "/opt/tools", "/srv/home"}));
        // Escape saves the reloaded list, and the unchanged menu afterwards shows that the emptied
        // working list was not what got saved.
        QTest::keyClick(child<QListView>(Form2, "lb1"), Qt::Key_Escape);
    });
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(launchCaptions(), QStringList({"Home", "Tools", "Home"}));
}

TEST_F(ManageWindows, AFailedSaveClosedWithoutSavingShowsTheStoredListInTheMenuAgain) {
    start(kThreeEntries);
    const std::string old = readBytes(settings);
    std::filesystem::permissions(settings,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // Set up after start(), because Form2 is created there.
    QSignalSpy discarded(Form2.get(), &TForm2::editsDiscarded);
    test::SaveFailedBoxSeen box;
    manage("clears the list, renames nothing, and closes without saving", [&] {
        answerClear(QMessageBox::Yes);
        child<QToolButton>(Form2, "SpeedButton1")->click();
        // Clearing has already emptied the menu although nothing is saved. Closing without saving
        // must therefore build the menu again from the stored list and not just drop the edits.
        EXPECT_EQ(launchCaptions(), QStringList());
        EXPECT_TRUE(std::filesystem::exists(recovery().path()));
        test::answerSaveFailed(true, box);
        child<QToolButton>(Form2, "SpeedButton2")->click();
        EXPECT_FALSE(Form2->isVisible());
    });
    EXPECT_EQ(box.text, QString::fromStdString("Ne peut écrire dans " + settings + "."));
    EXPECT_EQ(box.closeButton, "&Close without saving");
    EXPECT_EQ(box.keepButton, "&Keep editing");
    EXPECT_EQ(discarded.count(), 1);
    EXPECT_FALSE(std::filesystem::exists(recovery().path())) << "the edits were let go";
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(readBytes(settings), old);
    EXPECT_EQ(launchCaptions(), QStringList({"Home", "Tools", "Home"}));
    // The restored items have to work as well as show: the second one opens the path stored for
    // "Tools".
    trayMenuActions().at(1)->trigger();
    EXPECT_EQ(platform.openedEntries, std::vector<std::string>{"/opt/tools"});
    manage("opens again with the stored list", [&] {
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "Home"}));
    });
}

TEST_F(ManageWindows, AnUnreadableCountOpensEmptyWithTheErrorAndIsKeptByMinimize) {
    // The count is not a number, so the entry after it cannot be loaded even though its keys are
    // in the file.
    const std::string stored = "[taskdir]\nnombre=zwei\nmenu0=Kept\npath0=/kept\n";
    start(stored);
    messages.clear();  // the start-up build's own report
    manage("finds the list empty and the error told", [&] {
        // Lets a report that is still queued arrive before the messages are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QListView>(Form2, "lb1")->model()->rowCount(), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "'zwei' n'est pas une valeur entière correcte.");
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    // The list shown is empty but nobody edited it, so Minimize leaves the file alone. Writing it
    // would replace the entry with a count of 0.
    EXPECT_EQ(readBytes(settings), stored);
    EXPECT_TRUE(Form1->trayIconActive());
}

// Every edit is in the recovery file at once, and the file alone: a run that ends with
// the dialog open leaves it, and the next opening shows that list and says so, once.
// "&Minimize" saves it and removes the file.
TEST_F(ManageWindows, EditsAreKeptForRecoveryUntilTheSaveAndTheNextOpeningRestoresThem) {
    start(kThreeEntries);
    folders = {QStringLiteral("/srv/new")};
    manage("removes, moves up and adds, then goes unsaved", [&] {
        QListView* lb1 = child<QListView>(Form2, "lb1");
        // The file first appears with an edit, so opening and closing the dialog does not lead to
        // a report of restored changes.
        EXPECT_FALSE(recovery().recovered(kManageRecovery)) << "an opening alone is no change";
        clickRow(lb1, 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        EXPECT_EQ(recovery().recovered(kManageRecovery),
                  (RecoveryRows{{"Tools", "/opt/tools"}, {"Home", "/srv/home"}}));
        // The rows are Tools, Home after the removal. Moving row 1 up gives Home, Tools, and the
        // added entry goes to the end.
        clickRow(lb1, 1);
        child<QToolButton>(Form2, "SpeedButton7")->click();
        answerAlias(QStringLiteral("New"));
        child<QToolButton>(Form2, "SpeedButton4")->click();
        EXPECT_EQ(recovery().recovered(kManageRecovery),
                  (RecoveryRows{{"Home", "/srv/home"}, {"Tools", "/opt/tools"}, {"New", "/srv/new"}}));
        // The edits are in the recovery file alone; the settings stay byte for byte as they were
        // until the save.
        EXPECT_EQ(readBytes(settings), kThreeEntries);
    });
    EXPECT_TRUE(messages.empty());

    manage("finds the edits and minimizes", [&] {
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "New"}));
        EXPECT_EQ(paths(), QStringList({"/srv/home", "/opt/tools", "/srv/new"}));
        // The message may come after the dialog has opened, so the steps wait for it before they
        // minimize.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, ui::MessageKind::Plain);
    EXPECT_EQ(messages[0].text, "Unsaved changes from the last run were restored.");
    EXPECT_EQ(
        readLaunchList(SettingsFile(settings).read()),
        (std::vector<LaunchEntry>{{"Home", "/srv/home"}, {"Tools", "/opt/tools"}, {"New", "/srv/new"}}));
    EXPECT_EQ(launchCaptions(), QStringList({"Home", "Tools", "New"}));
    EXPECT_FALSE(std::filesystem::exists(recovery().path()));

    manage("opens the saved list", [&] {
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Home", "Tools", "New"}));
        // Gives a second message time to appear; without the wait the count at the end could pass
        // too early.
        QTest::qWait(50);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(messages.size(), 1u) << "said once";
}

// The end of the session's save and a discard remove the file too; a save that fails
// keeps it.
TEST_F(ManageWindows, TheSaveAtTheEndAndADiscardForgetTheRecovery) {
    start(kThreeEntries);
    manage("removes; discards; removes; saves at the end", [&] {
        clickRow(child<QListView>(Form2, "lb1"), 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        ASSERT_TRUE(std::filesystem::exists(recovery().path()));
        // Drops the recovery file but not the working list: Tools and Home stay in the dialog, so
        // the next removal of row 0 leaves /srv/home alone.
        Form2->forgetRecovery();
        EXPECT_FALSE(std::filesystem::exists(recovery().path()));
        clickRow(child<QListView>(Form2, "lb1"), 0);
        child<QToolButton>(Form2, "SpeedButton3")->click();
        // A directory in place of the file makes the write fail whatever the permissions are.
        std::filesystem::remove(settings);
        std::filesystem::create_directory(settings);
        // The failure is returned to the caller, and the recovery file has to outlive it.
        EXPECT_FALSE(Form2->saveAtEnd());
        EXPECT_EQ(recovery().recovered(kManageRecovery), (RecoveryRows{{"Home", "/srv/home"}}));
        // With the directory gone the path is free, and the same call creates the file anew and
        // removes the recovery file.
        std::filesystem::remove(settings);
        EXPECT_TRUE(Form2->saveAtEnd());
        EXPECT_FALSE(std::filesystem::exists(recovery().path()));
    });
}

}  // namespace

// A file manager may name the machine in a file's address, as the drag-and-drop
// protocol suggests: the file is a local one all the same.
TEST_F(ManageWindows, DroppedAddressesNamingThisMachineAreLocalFiles) {
    const std::string music = folder.file("Music"), films = folder.file("Films");
    std::filesystem::create_directory(music);
    std::filesystem::create_directory(films);
    start("");
    // The name the system gives for this machine. An empty one would turn the last case into an
    // address without a host, hence the ASSERT.
    const QString here = QSysInfo::machineHostName();
    ASSERT_FALSE(here.isEmpty());
    const struct {
        QString host;
        std::string path;
    } cases[] = {{"localhost", music}, {"LocalHost", music}, {here, films}};
    manage("drops addresses with a host", [&] {
        QWidget* viewport = child<QListView>(Form2, "lb1")->viewport();
        const QPoint at = viewport->rect().center();
        // Each address is only dragged in, not dropped, so these cases add no entries and need no
        // answers.
        for (const auto& c : cases) {
            QUrl url = QUrl::fromLocalFile(QString::fromStdString(c.path));
            url.setHost(c.host);
            QMimeData data;
            data.setUrls({url});
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &enter);
            EXPECT_TRUE(enter.isAccepted()) << url.toString().toStdString();
        }
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : {music, films}) {
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
            urls.back().setHost(here);
        }
        data.setUrls(urls);
        // Queues the answer for the second folder from inside the first dialog, because both drops
        // use the same Form6 one after the other.
        inModal(Form6, "names the first dropped folder", [&] {
            child<QLineEdit>(Form6, "Edit1")->setText("Tunes");
            answerAlias("Cinema");
            child<QToolButton>(Form6, "Button1")->click();
        });
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The folders are added after the drop event has been answered, so the rows have to be
        // waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows(child<QListView>(Form2, "lb1")).size() == 2; }));
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")), QStringList({"Tunes", "Cinema"}));
        EXPECT_EQ(paths(), QStringList({QDir::toNativeSeparators(QString::fromStdString(music)),
                                        QDir::toNativeSeparators(QString::fromStdString(films))}));
    });
}

TEST_F(ManageWindows, DroppedFoldersAndProgramsAreAddedOneAfterTheOtherByTheAddRules) {
    const std::string music = folder.file("Music"), films = folder.file("Films");
    // ".cmd": a program by its mode on Linux, by its name on Windows.
    const std::string tool = folder.file("tool.cmd"), notes = folder.file("notes.txt");
    std::filesystem::create_directory(music);
    std::filesystem::create_directory(films);
    // The file needs no working content: the mode set below or its name makes it a program, and it
    // is never run here.
    writeBytes(tool, "#!/bin/sh\n");
    writeBytes(notes, "text\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // Films is listed from the start, so dropping it has to end in the message about a listed
    // directory.
    start("[taskdir]\nnombre=1\nmenu0=Films\npath0=" + films + "\n");

    // The caller owns the returned data and has to keep it alive while the events that point to it
    // are in use. Each drag also carries a web address, so each case shows that it is passed over.
    const auto dragOf = [](const std::vector<std::string>& files) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const std::string& file : files) urls << QUrl::fromLocalFile(QString::fromStdString(file));
        urls << QUrl(QStringLiteral("https://example.org/"));  // not a local file: passed over
        data->setUrls(urls);
        return data;
    };
    manage("drops two folders, a program and a text file", [&] {
        QWidget* viewport = child<QListView>(Form2, "lb1")->viewport();
        const QPoint at = viewport->rect().center();
        // Only a text file: the drop is refused.
        std::unique_ptr<QMimeData> text(dragOf({notes}));
        QDragEnterEvent refused(at, Qt::CopyAction, text.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &refused);
        EXPECT_FALSE(refused.isAccepted());

        // Of the four files music and the tool are added, the text file is skipped and films is
        // refused, which makes three rows with the one already there.
        std::unique_ptr<QMimeData> data(dragOf({music, notes, films, tool}));
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // The first alias dialog answered, the second is scheduled inside it.
        inModal(Form6, "names the dropped folder", [&] {
            aliasPrompts << child<QLabel>(Form6, "Label1")->text();
            child<QLineEdit>(Form6, "Edit1")->setText("Tunes");
            // Queued for the tool's dialog, which opens after this one; confirmed unchanged, the
            // tool has its path as its alias.
            answerAlias();
            child<QToolButton>(Form6, "Button1")->click();
        });
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // sendEvent has returned by now and no dialog has been seen, so the program the files were
        // dragged from is not kept waiting for the user's answers.
        EXPECT_TRUE(aliasPrompts.isEmpty()) << "the dialogs come after the drop's answer";
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows(child<QListView>(Form2, "lb1")).size() == 3; }));
        EXPECT_EQ(rows(child<QListView>(Form2, "lb1")),
                  QStringList({"Films", "Tunes", QString::fromStdString(tool)}));
        EXPECT_EQ(paths(), QStringList({QString::fromStdString(films), QString::fromStdString(music),
                                        QString::fromStdString(tool)}));
        // The prompt for an added program says "directory" too, and no prompt came for films.
        EXPECT_EQ(aliasPrompts,
                  QStringList({"Enter an alias for the directory " + QString::fromStdString(music),
                               "Enter an alias for the directory " + QString::fromStdString(tool)}));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Directory is already listed !\n\r\n\rALIAS : Films");
        // A drop goes through the rules of Add but not through its folder picker.
        EXPECT_EQ(pickerRuns, 0);
        child<QToolButton>(Form2, "SpeedButton2")->click();
    });
    EXPECT_EQ(readLaunchList(SettingsFile(settings).read()).size(), 3u);
}
