// The reminder windows driven offscreen through their buttons: the list window opened
// from the tray menu, the event editor, the pop-up of the due check.
#include "reminder/MinuteStamp.h"
#include "reminder/ui/QtClock.h"
#include "reminder/ui/TimeMaskEdit.h"
#include "reminder/ui/Unit7.h"
#include "reminder/ui/Unit8.h"
#include "reminder/ui/Unit9.h"
#include "support/GuiTestSupport.h"
#include "ui/QtServices.h"
#include "support/ModalSteps.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QTimeZone>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <source_location>
#include <string>

namespace {

namespace fsys = std::filesystem;
using quorvel::kReminderRecovery;
using quorvel::RecoveryRows;
using quorvel::test::child;
using quorvel::test::inModal;
using quorvel::test::trayAction;

// A 12-hour locale, whose own rendering of 13:05 would begin with 01; set before the
// application reads the locale.
[[maybe_unused]] const bool twelveHourLocale = qputenv("LC_ALL", "en_US.UTF-8");

// One settings path serves every test here, so whatever a test leaves at it is still there when
// the next one starts; SetUp clears it and writes it afresh.
const std::string& settingsPath = quorvel::test::formsForTheRun().settingsPath;
// Filled through the fixture's recorder. Several tests compare its exact size, so it has to be
// empty when a test begins.
std::vector<quorvel::test::RecordedMessage> messages;

void writeSettings(const std::string& text) { quorvel::test::writeBytes(settingsPath, text); }
std::string readSettings() { return quorvel::test::readBytes(settingsPath); }
// Objects of one source file are initialised from top to bottom, so this line must stay below
// settingsPath, which it reads.
const quorvel::RecoveryFile recovery = quorvel::RecoveryFile::besideSettings(settingsPath);

// Opens the list window from the tray menu, runs the step in it, and closes it with
// "&Close" unless the step did.
void withList(std::string what, std::function<void()> step,
              std::source_location where = std::source_location::current()) {
    // The step is handed over before the menu action is triggered, because trigger() returns only
    // after the list window has closed. The caller's location is passed on too, so that it is the
    // test's line and not this one that inModal receives.
    inModal(
        Form7, std::move(what),
        [step = std::move(step)] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(Form7));
            step();
            // An editor still open is cancelled before the list is closed. A step that has closed
            // the list itself finds Form7 hidden here, so the window is not closed a second time.
            if (Form8->isVisible()) Form8->reject();
            if (Form7->isVisible()) child<QToolButton>(Form7, "SpeedButton3")->click();
        },
        where);
    // A failed ASSERT_NE leaves only withList; the calling test runs on and its own checks follow.
    QAction* open = trayAction(QStringLiteral("Quorvel's Event &Reminder"));
    ASSERT_NE(open, nullptr);
    open->trigger();
}

// "time|event" for every grid row.
QStringList gridRows() {
    QStringList rows;
    const QAbstractItemModel* model = child<QTableView>(Form7, "StringGrid1")->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        // Reads the text the view displays, not the stored row. The first column therefore carries
        // the rule as well, as in "07:30 Mon–Fri|Bus", and an empty row gives just "|".
        auto cell = [r, model](int c) { return model->index(r, c).data().toString(); };
        rows << cell(0) + "|" + cell(1);
    }
    return rows;
}

QTableView* grid() { return child<QTableView>(Form7, "StringGrid1"); }

// A double click on the grid as the window system delivers it (press, release, press,
// release): on a row's note, or at a point of the grid's viewport.
void doubleClickAt(QPoint at) {
    // The click goes to the native window and Qt looks for the widget under the point, so the
    // viewport's point is first translated into Form7's coordinates. The window handle exists only
    // once the window has been created, which holds inside a withList step.
    QTest::mouseDClick(Form7->windowHandle(), Qt::LeftButton, {}, grid()->viewport()->mapTo(Form7, at));
}
// Aims at the note column. The row has to be scrolled into view, since the click lands wherever
// its rectangle lies.
void doubleClickRow(int row) { doubleClickAt(grid()->visualRect(grid()->model()->index(row, 1)).center()); }

// Gives each test the same start: Dentist at 09:05, Call back without a time, a clock standing at
// 13:05:12 and an active tray icon. The two stored events show as three rows in the list window,
// the third one empty, and many expectations below count on that row.
class ReminderWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // remove_all takes a file as well as a folder. One test puts a folder at this path, and a
        // run that broke off there would otherwise block the write below.
        fsys::remove_all(settingsPath);
        fsys::remove(recovery.path());
        writeSettings(
            "[taskdir]\nnombre=0\n[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=\"  :  \"\n"
            "Event1=Call back\nnombre=2\n");
        // The seconds are there to be dropped: a prefilled time reads "13:05".
        quorvel::setLocalTimeSource([] { return QTime(13, 5, 12); });
        Form1->setTrayIconActive(true);
    }
    // Some tests install a source that reads a local variable by reference. It has to be let go
    // here, because that variable is gone once the test body has returned.
    void TearDown() override { quorvel::setLocalTimeSource({}); }

    // As a member it lives from before SetUp until after TearDown, so messages raised anywhere in
    // a test are recorded.
    const quorvel::test::MessageRecorder recorder{messages};
};

TEST_F(ReminderWindows, OpensWithTheStoredEventsAndSavesOnClose) {
    // Rows 0 to nombre are read, both included. nombre=2 thus gives three rows: 0, the absent 1 as
    // an empty row, and 2, while entry 5 lies beyond the count and is dropped.
    writeSettings(
        "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime2=10:00\nEvent2=Train\nTime5=x\nEvent5=Dropped\n"
        "nombre=2\n");
    // Starts out true, so that the check below also fails if the step never ran.
    bool iconWhileOpen = true;
    withList("looks at the stored rows", [&] {
        iconWhileOpen = Form1->trayIconActive();
        EXPECT_EQ(Form7->windowTitle(), "Quorvel's Reminder");
        EXPECT_EQ(gridRows(), (QStringList{"09:05|Dentist", "|", "10:00|Train"}));
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->currentIndex().row(), 0);
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->columnWidth(0), 64);
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->columnWidth(1), 219);
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->selectionBehavior(),
                  QAbstractItemView::SelectRows);
    });
    EXPECT_FALSE(iconWhileOpen);
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_FALSE(Form7->isVisible());
    // Closing saves even without an edit, which is how entry 5 disappears from the file. The gap
    // at 1 keeps its place, and nombre is written as the number of events, 2, not as the number of
    // rows, 3.
    EXPECT_EQ(readSettings(),
              "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime2=10:00\nEvent2=Train\nnombre=2\n");
}

TEST_F(ReminderWindows, ColumnsFitTheViewOnceTheScrollBarAppears) {
    std::string stored = "[Reminder]\n";
    // Thirty rows are more than the view can hold, which brings up the vertical scroll bar and
    // takes width from the columns.
    for (int i = 0; i < 30; ++i)
        stored += "Time" + std::to_string(i) + "=10:00\nEvent" + std::to_string(i) + "=Note\n";
    writeSettings(stored + "nombre=30\n");
    withList("clicks the last visible note", [] {
        ASSERT_TRUE(grid()->verticalScrollBar()->isVisible());
        EXPECT_EQ(grid()->columnWidth(0), 64);
        EXPECT_LE(grid()->columnWidth(0) + grid()->columnWidth(1), grid()->viewport()->width());
        // A click makes the cell current, and a view scrolls a current cell that is partly hidden
        // into sight. With columns wider than the viewport this would push the time column out to
        // the left, which the two checks below would notice.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(2, 1)).center());
        EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(grid()->columnViewportPosition(0), 0) << "the time column scrolled sideways";
    });
}

TEST_F(ReminderWindows, AddFillsTheEmptyLastRowThenAppends) {
    // Each editor step is registered before the click on SpeedButton1, because that click does not
    // return until the editor has closed.
    withList("adds three events", [] {
        // Ticked: the time is the current minute on a 24-hour clock.
        inModal(Form8, "adds Lunch ticked, at the current minute", [] {
            EXPECT_EQ(Form8->windowTitle(), "Add an event");
            EXPECT_EQ(child<QLabel>(Form8, "Label1")->text(), "Event to add : ");
            EXPECT_EQ(child<QToolButton>(Form8, "SpeedButton1")->text(), "&Add");
            EXPECT_TRUE(child<QLineEdit>(Form8, "Edit1")->text().isEmpty());
            EXPECT_FALSE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            EXPECT_FALSE(child<TimeMaskEdit>(Form8, "MaskEdit1")->isEnabled());
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), "Lunch");
            // Ticking is what fills in the time: the field was disabled a moment ago and now holds
            // the clock's 13:05.
            child<QCheckBox>(Form8, "CheckBox1")->click();
            EXPECT_TRUE(child<TimeMaskEdit>(Form8, "MaskEdit1")->isEnabled());
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "13:05");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        // Unticked: stored with the blank time.
        inModal(Form8, "adds Someday unticked", [] {
            EXPECT_TRUE(
                child<QLineEdit>(Form8, "Edit1")->text().isEmpty());  // nothing stays from the last use
            EXPECT_FALSE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            child<QLineEdit>(Form8, "Edit1")->setText("Someday");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        // The list began with three rows. Lunch took over the empty third one, and only Someday,
        // finding no empty last row, was appended, so there are four rows and not five.
        EXPECT_EQ(gridRows(),
                  (QStringList{"09:05|Dentist", "  :  |Call back", "13:05|Lunch", "  :  |Someday"}));
        // An addition does not move the selection: row 0 has been current since the window opened.
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->currentIndex().row(), 0);
        // Cancelled: nothing changes.
        inModal(Form8, "cancels an addition", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Not this");
            child<QToolButton>(Form8, "SpeedButton2")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        EXPECT_EQ(gridRows().size(), 4);
    });
    // The blank time is written in quotes, just as SetUp stores it, while 13:05 needs none. The
    // [taskdir] section passes through the save unchanged, so the save must replace only its own
    // section.
    EXPECT_EQ(
        readSettings(),
        "[taskdir]\nnombre=0\n[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=\"  :  \"\nEvent1=Call back\n"
        "Time2=13:05\nEvent2=Lunch\nTime3=\"  :  \"\nEvent3=Someday\nnombre=4\n");
}

TEST_F(ReminderWindows, EditTickedUntickedAndCancelled) {
    withList("edits the rows", [] {
        // Row 0 is the plain case: the request carries the stored note and time, and the box is
        // ticked because the row has a note.
        inModal(Form8, "moves the timed row to 10:30", [] {
            EXPECT_EQ(Form8->windowTitle(), "Edit an event");
            EXPECT_EQ(child<QLabel>(Form8, "Label1")->text(), "Event : ");
            EXPECT_EQ(child<QToolButton>(Form8, "SpeedButton1")->text(), "&Save");
            EXPECT_EQ(child<QLineEdit>(Form8, "Edit1")->text(), "Dentist");
            EXPECT_TRUE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            // The row's time, not the current minute.
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "09:05");
            child<TimeMaskEdit>(Form8, "MaskEdit1")->setTimeText("10:30");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(0);
        // An event without a time opens ticked too; unticking keeps the changed note.
        inModal(Form8, "renames the untimed row and unticks it", [] {
            EXPECT_TRUE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "  :  ");
            child<QLineEdit>(Form8, "Edit1")->setText("Call back Ann");
            // The blank time was ticked on opening, so this click unticks it. The row then keeps
            // the blank time "  :  " and takes only the new note.
            child<QCheckBox>(Form8, "CheckBox1")->click();
            EXPECT_FALSE(child<TimeMaskEdit>(Form8, "MaskEdit1")->isEnabled());
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(1);
        // Changes both the note and the tick, so that a cancel that let either one through would
        // show up in gridRows below.
        inModal(Form8, "changes a row and cancels", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Changed");
            child<QCheckBox>(Form8, "CheckBox1")->click();
            child<QToolButton>(Form8, "SpeedButton2")->click();
        });
        doubleClickRow(0);
        // The empty row opens unticked and empty; confirmed, it becomes an event in place.
        inModal(Form8, "fills the empty row", [] {
            EXPECT_TRUE(child<QLineEdit>(Form8, "Edit1")->text().isEmpty());
            EXPECT_FALSE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "  :  ");
            child<QLineEdit>(Form8, "Edit1")->setText("Gym");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(2);
        // Filling the empty row changes it in place. No new empty row appears behind it, so the
        // count stays at three.
        EXPECT_EQ(gridRows(), (QStringList{"10:30|Dentist", "  :  |Call back Ann", "  :  |Gym"}));
        EXPECT_EQ(grid()->currentIndex().row(), 2);
        // The empty area below the last row edits the current row.
        grid()->setCurrentIndex(grid()->model()->index(1, 0));
        // Noted inside the editor's loop and compared after it, once the editor is closed again.
        QString opened;
        inModal(Form8, "notes what the area below the rows opens", [&] {
            opened = child<QLineEdit>(Form8, "Edit1")->text();
            child<QToolButton>(Form8, "SpeedButton2")->click();
        });
        // Row 1 was made current just before, so the result tells the current row from the last
        // one: row 2, Gym, would be the answer if the click chose the nearest row. Five pixels
        // above the lower edge lies well below three rows.
        doubleClickAt(QPoint(100, grid()->viewport()->height() - 5));
        EXPECT_EQ(opened, "Call back Ann");
    });
}

TEST_F(ReminderWindows, NotesConfirmedUnchangedKeepTheirBytesAndTheirLength) {
    // Neither high byte is valid UTF-8 in this place. In Windows-1252, 0xE9 is é and 0x80 is the
    // euro sign, which is what the grid has to show. The long note, at 200 characters, exceeds the
    // 150 that can be typed.
    const std::string latin1 = "Caf\xE9 \x80 5", longNote(200, 'n');
    writeSettings("[Reminder]\nTime0=09:05\nEvent0=" + latin1 + "\nTime1=10:00\nEvent1=" + longNote +
                  "\nTime2=11:00\nEvent2=" + longNote + "\nnombre=3\n");
    withList("confirms notes unchanged and shortens one", [&] {
        EXPECT_EQ(gridRows().value(0), QString::fromUtf8("09:05|Caf\xC3\xA9 \xE2\x82\xAC 5"));
        // Confirming an untouched note must store the original bytes. Encoding the displayed text
        // again could change row 0, and applying the length limit would cut row 1 to 150.
        for (int row : {0, 1}) {
            inModal(Form8, "confirms row " + std::to_string(row) + " unchanged",
                    [] { child<QToolButton>(Form8, "SpeedButton1")->click(); });
            doubleClickRow(row);
        }
        // Edited, the long note keeps what the user left of it.
        inModal(Form8, "shortens the long note by one", [] {
            child<QLineEdit>(Form8, "Edit1")->setFocus();
            // The End key puts the cursor behind the last character, so exactly one is deleted.
            // 199 are left, which shows that even an edited long note is not cut to 150.
            QTest::keyClick(child<QLineEdit>(Form8, "Edit1"), Qt::Key_End);
            QTest::keyClick(child<QLineEdit>(Form8, "Edit1"), Qt::Key_Backspace);
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(2);
    });
    EXPECT_EQ(readSettings(), "[Reminder]\nTime0=09:05\nEvent0=" + latin1 +
                                  "\nTime1=10:00\nEvent1=" + longNote +
                                  "\nTime2=11:00\nEvent2=" + std::string(199, 'n') + "\nnombre=3\n");
    // A note typed anew is held to 150 characters again.
    withList("types a note past its length", [] {
        // Typing 160 characters into an empty field stops at 150, although the previous editor
        // session let 199 through. The limit has to be set anew at each opening.
        inModal(Form8, "types 160 characters and cancels", [] {
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), QString(160, 'a'));
            EXPECT_EQ(child<QLineEdit>(Form8, "Edit1")->text().size(), 150);
            child<QToolButton>(Form8, "SpeedButton2")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
    });
}

// The grid is told of the rows an edit changed, never of the whole list again.
TEST_F(ReminderWindows, EditsTellTheGridOfTheirOwnRowsOnly) {
    withList("edits, adds and deletes", [] {
        const QAbstractItemModel* model = grid()->model();
        // The spies are attached after the window has opened, so the loading of the list does not
        // count among the resets. They stay valid only as long as the grid keeps this same model.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
        // Unfolds each dataChanged range, from its top left to its bottom right index, into single
        // row numbers. It then empties the spy, so each call reports only what has changed since
        // the one before.
        auto changedRows = [&changes] {
            QList<int> rows;
            for (const QList<QVariant>& change : changes) {
                const auto from = change.at(0).value<QModelIndex>(), to = change.at(1).value<QModelIndex>();
                for (int r = from.row(); r <= to.row(); ++r) rows << r;
            }
            changes.clear();
            return rows;
        };
        inModal(Form8, "renames the second row", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Call Ann");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(1);
        EXPECT_EQ(changedRows(), QList<int>{1});
        inModal(Form8, "fills the empty last row", [] {
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), "Lunch");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        // The first addition fills the empty last row, so the model reports a change of row 2 and
        // no insertion.
        EXPECT_EQ(changedRows(), QList<int>{2});
        inModal(Form8, "appends a row", [] {
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), "Tea");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        // Now no empty row is left, so this addition is a real insertion. Argument 1 of
        // rowsInserted and rowsRemoved is the first row concerned: 3 here, and 0 for the deletion
        // below.
        ASSERT_EQ(inserts.size(), 1);
        EXPECT_EQ(inserts.at(0).at(1).toInt(), 3);
        // The delete button works on the current row, so the row has to be chosen first.
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
        child<QToolButton>(Form7, "SpeedButton2")->click();
        ASSERT_EQ(removals.size(), 1);
        EXPECT_EQ(removals.at(0).at(1).toInt(), 0);
        // The rows behind the deleted one move up, but that is part of the removal itself.
        // Reporting them as changed as well would be superfluous.
        EXPECT_EQ(changedRows(), QList<int>{});
        EXPECT_EQ(resets.size(), 0);
        EXPECT_EQ(gridRows(), (QStringList{"  :  |Call Ann", "  :  |Lunch", "  :  |Tea"}));
    });
}

TEST_F(ReminderWindows, DeleteKeepsThePositionAndLeavesOneEmptyRow) {
    withList("deletes every row", [] {
        // Row 1 is deleted and the empty third row moves up into its place. The position stays at
        // 1, so the next deletion takes that empty row.
        grid()->setCurrentIndex(grid()->model()->index(1, 0));
        child<QToolButton>(Form7, "SpeedButton2")->click();
        EXPECT_EQ(gridRows(), (QStringList{"09:05|Dentist", "|"}));
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->currentIndex().row(), 1);
        child<QToolButton>(Form7, "SpeedButton2")->click();  // the last row: the new last row is current
        EXPECT_EQ(gridRows(), (QStringList{"09:05|Dentist"}));
        EXPECT_EQ(child<QTableView>(Form7, "StringGrid1")->currentIndex().row(), 0);
        // The first of these two clicks removes Dentist, the last event. The second meets a list
        // that holds nothing but the empty row, and one empty row must remain, since the grid
        // always needs a current row to work on.
        child<QToolButton>(Form7, "SpeedButton2")->click();
        child<QToolButton>(Form7, "SpeedButton2")->click();
        EXPECT_EQ(gridRows(), (QStringList{"|"}));
    });
    // With no events left only nombre=0 is written, and no Time0 or Event0 for the empty row.
    EXPECT_EQ(readSettings(), "[taskdir]\nnombre=0\n[Reminder]\nnombre=0\n");
}

// A screen reader names every control, the grid's columns and blank cells included.
TEST_F(ReminderWindows, EveryControlHasAnAccessibleName) {
    // Collected inside the windows and compared after they have closed, so a failed check does not
    // interrupt the modal loops.
    QStringList listUnnamed, editorUnnamed, columns, blankCells;
    withList("looks at the list and the editor", [&] {
        listUnnamed = quorvel::test::unnamedControls(Form7);
        columns = quorvel::test::columnNames(grid());
        QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(grid())->tableInterface();
        // Row 1 is the event without a time. Its time cell shows only blanks and a colon, so its
        // accessible name is put into words, while the note cell is named by its own text.
        for (int c = 0; c < 2; ++c) blankCells << cells->cellAt(1, c)->text(QAccessible::Name);
        inModal(Form8, "looks at the editor", [&] {
            editorUnnamed = quorvel::test::unnamedControls(Form8);
            Form8->reject();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
    });
    EXPECT_EQ(listUnnamed, QStringList());
    EXPECT_EQ(editorUnnamed, QStringList());
    EXPECT_EQ(columns, (QStringList{"Time", "Note"}));
    EXPECT_EQ(blankCells, (QStringList{"No time", "Call back"}));
}

// F2 and Return edit the current row, Delete deletes it, as the buttons do.
TEST_F(ReminderWindows, KeysOnTheGridEditAndDelete) {
    // The keys go to the grid, so it takes the focus first, and row 1 is made current for all
    // three keys. An edit leaves the current row where it was, so Return and Delete need no new
    // choice.
    withList("edits by F2 and Return, deletes by Delete", [] {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(1, 0));
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
            inModal(Form8, "renames the note", [key] {
                EXPECT_EQ(Form8->windowTitle(), "Edit an event");
                child<QLineEdit>(Form8, "Edit1")->setText(key == Qt::Key_F2 ? "By F2" : "By Return");
                child<QToolButton>(Form8, "SpeedButton1")->click();
            });
            // The key press opens the editor and returns only after it has closed, so the row can
            // be checked directly afterwards.
            QTest::keyClick(grid(), key);
            EXPECT_EQ(gridRows()[1], key == Qt::Key_F2 ? "  :  |By F2" : "  :  |By Return");
        }
        QTest::keyClick(grid(), Qt::Key_Delete);
        // Deleting Call back leaves the empty row that followed it, which is not counted in the
        // saved nombre=1.
        EXPECT_EQ(gridRows(), (QStringList{"09:05|Dentist", "|"}));
    });
    EXPECT_EQ(readSettings(), "[taskdir]\nnombre=0\n[Reminder]\nTime0=09:05\nEvent0=Dentist\nnombre=1\n");
}

TEST_F(ReminderWindows, EmptyNoteIsRefusedByButtonAndEnter) {
    withList("adds a blank note", [] {
        inModal(Form8, "tries an empty note, then a blank one", [] {
            // The focus checks below hold only in an active window, hence the assertion: without
            // it they would fail for a reason of their own.
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form8));
            child<QToolButton>(Form8, "SpeedButton1")->click();
            EXPECT_TRUE(Form8->isVisible());
            child<QLineEdit>(Form8, "Edit1")->setFocus();
            // Return in the note field confirms like the button, so it must meet the same refusal
            // and leave the editor open with the focus still in the note.
            QTest::keyClick(child<QLineEdit>(Form8, "Edit1"), Qt::Key_Return);
            EXPECT_TRUE(Form8->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(Form8, "Edit1"));
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), " ");  // blanks are a note
            QTest::keyClick(child<QLineEdit>(Form8, "Edit1"), Qt::Key_Return);
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        EXPECT_EQ(gridRows().last(), "  :  | ");
    });
    // One message for each refused attempt, the first by button and the second by Return. The
    // single blank was accepted and adds none.
    ASSERT_EQ(messages.size(), 2u);
    for (const quorvel::test::RecordedMessage& m : messages) {
        EXPECT_EQ(m.kind, quorvel::ui::MessageKind::Plain);
        EXPECT_EQ(m.text, "You must specify a note to add !");
    }
}

TEST_F(ReminderWindows, IncompleteTimeKeepsTheFocusAndEscapeRestoresIt) {
    withList("adds an event with an incomplete time", [] {
        inModal(Form8, "types part of a time, escapes, confirms", [] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form8));
            child<QLineEdit>(Form8, "Edit1")->setText("Partial");
            // Ticking fills in 13:05. This is the value that Escape has to bring back further
            // down.
            child<QCheckBox>(Form8, "CheckBox1")->click();
            TimeMaskEdit* time = child<TimeMaskEdit>(Form8, "MaskEdit1");
            time->setFocus(Qt::TabFocusReason);
            time->selectAll();
            QTest::keyClick(time, Qt::Key_Backspace);
            // After the field has been cleared, one digit leaves the other places blank: "1 :  ",
            // still five characters long.
            QTest::keyClicks(time, "1");
            EXPECT_EQ(time->timeText(), "1 :  ");
            // Leaving the field starts its check. The time is incomplete, so an error message
            // appears and the focus goes back to the field.
            child<QLineEdit>(Form8, "Edit1")->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(QApplication::focusWidget(), time);
            QTest::keyClick(time, Qt::Key_Escape);
            EXPECT_EQ(time->timeText(), "13:05");
            EXPECT_TRUE(Form8->isVisible());  // Escape is no Cancel
            // With the complete 13:05 restored, the same move succeeds, which shows that the
            // content and not the move was refused.
            child<QLineEdit>(Form8, "Edit1")->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(Form8, "Edit1"));
            // Confirming from the field stores what it holds, complete or not.
            time->setFocus(Qt::TabFocusReason);
            time->selectAll();
            QTest::keyClick(time, Qt::Key_Backspace);
            QTest::keyClicks(time, "2");
            // click() moves no focus, so the check made on leaving the field does not run. "2 :  "
            // is stored as it stands and no second message appears, which is why just one is
            // expected below.
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        EXPECT_EQ(gridRows().last(), "2 :  |Partial");
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Error);
    EXPECT_EQ(messages[0].text,
              "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications.");
}

TEST_F(ReminderWindows, LabelTogglesTheTimeBoxAndTickingPrefillsAnew) {
    withList("toggles the time box from its label", [] {
        inModal(Form8, "clicks the label three times and cancels", [] {
            // Label2 stands beside the box and passes its clicks on, so each call here turns the
            // tick over: on, off, on.
            auto clickLabel = [] { QTest::mouseClick(child<QLabel>(Form8, "Label2"), Qt::LeftButton); };
            clickLabel();
            EXPECT_TRUE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "13:05");
            // A time of the user's own, set so that unticking has something to lose. It must not
            // return at the next tick.
            child<TimeMaskEdit>(Form8, "MaskEdit1")->setTimeText("08:00");
            clickLabel();
            EXPECT_FALSE(child<QCheckBox>(Form8, "CheckBox1")->isChecked());
            EXPECT_FALSE(child<TimeMaskEdit>(Form8, "MaskEdit1")->isEnabled());
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "  :  ");
            // The clock is changed while the editor is open. 00:07 on the third click shows that
            // ticking reads the clock afresh, and that the hour after midnight is written 00 and
            // not 12.
            quorvel::setLocalTimeSource([] { return QTime(0, 7, 59); });
            clickLabel();
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->timeText(), "00:07");
            child<QToolButton>(Form8, "SpeedButton2")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
    });
}

TEST_F(ReminderWindows, CloseRequestIsCancelInTheEditorAndCloseInTheList) {
    withList("closes the editor and the list by request", [] {
        inModal(Form8, "closes the editor by request", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Closed");
            // close() stands for the window's own close request. For the editor it counts as a
            // cancel, so the row count stays at three and the typed note is lost.
            Form8->close();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        EXPECT_EQ(gridRows().size(), 3);
        grid()->setCurrentIndex(grid()->model()->index(0, 0));
        child<QToolButton>(Form7, "SpeedButton2")->click();
        // For the list window the same request is the full close: it saves the deletion and brings
        // the tray icon back. withList then finds the window hidden and does not press its button.
        Form7->close();
        EXPECT_FALSE(Form7->isVisible());
    });
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(readSettings(),
              "[taskdir]\nnombre=0\n[Reminder]\nTime0=\"  :  \"\nEvent0=Call back\nnombre=1\n");
}

TEST_F(ReminderWindows, FailedSaveKeepsTheWindowOpenAndCloseRetries) {
    withList("saves into a folder, keeps editing, then retries", [] {
        // A deletion first, so that the list differs from the stored one and there is an unsaved
        // state to keep.
        child<QToolButton>(Form7, "SpeedButton2")->click();
        // A folder where the settings file should be: it cannot be replaced.
        fsys::remove(settingsPath);
        fsys::create_directory(settingsPath);
        quorvel::test::SaveFailedBoxSeen box;
        // The answer is prepared before the click, since the click does not return while the box
        // is open. With false the user goes on editing; true, as a later test passes, closes
        // without saving.
        quorvel::test::answerSaveFailed(false, box);
        child<QToolButton>(Form7, "SpeedButton3")->click();
        EXPECT_TRUE(Form7->isVisible());
        // The icon comes back only with a completed close, so after a refused one it stays off.
        EXPECT_FALSE(Form1->trayIconActive());
        EXPECT_EQ(gridRows(), (QStringList{"  :  |Call back", "|"}));
        // The failure is told in a box of its own, which answerSaveFailed notes, and not through
        // the recorded messages.
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(box.text, QString::fromStdString("Ne peut écrire dans " + settingsPath + "."));
        // The recovery file keeps the rows as the grid has them, with the empty last one included.
        EXPECT_EQ(recovery.recovered(kReminderRecovery), (RecoveryRows{{"  :  ", "Call back"}, {"", ""}}))
            << "the unsaved list is still kept";
        // The path is free again and the retry writes a new file. It contains only [Reminder],
        // because the file that held [taskdir] was removed above.
        fsys::remove(settingsPath);
        child<QToolButton>(Form7, "SpeedButton3")->click();
        EXPECT_FALSE(Form7->isVisible());
    });
    EXPECT_TRUE(Form1->trayIconActive());
    // A file made anew has the line ends of its format.
    EXPECT_EQ(readSettings(), "[Reminder]\r\nTime0=\"  :  \"\r\nEvent0=Call back\r\nnombre=1\r\n");
}

// Every edit is in the recovery file at once; the save removes it. A run that ended
// before the save left it: the next opening shows that list and says so, once.
TEST_F(ReminderWindows, EditsAreKeptForRecoveryUntilTheSaveAndTheNextOpeningRestoresThem) {
    const std::string stored = readSettings();
    // The bytes have to be copied while the window is open, because the save at closing deletes
    // the recovery file.
    std::string leftByAnEndedRun;
    withList("deletes a row and adds one", [&] {
        EXPECT_FALSE(recovery.recovered(kReminderRecovery)) << "an opening alone is no change";
        child<QToolButton>(Form7, "SpeedButton2")->click();
        // One click is enough: the file is written with the edit itself, not by a timer or at
        // closing.
        EXPECT_EQ(recovery.recovered(kReminderRecovery), (RecoveryRows{{"  :  ", "Call back"}, {"", ""}}));
        inModal(Form8, "adds Lunch", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Lunch");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        inModal(Form8, "renames the first row", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Call Ann");
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(0);
        EXPECT_EQ(recovery.recovered(kReminderRecovery),
                  (RecoveryRows{{"  :  ", "Call Ann"}, {"  :  ", "Lunch"}}));
        // Edits go to the recovery file alone. The settings keep their old content until the
        // window closes.
        EXPECT_EQ(readSettings(), stored);
        leftByAnEndedRun = quorvel::test::readBytes(recovery.path());
    });
    // The regular close has saved the list, so there is nothing left to recover and nothing to
    // tell the user.
    EXPECT_FALSE(fsys::exists(recovery.path()));
    EXPECT_TRUE(messages.empty());

    // As after a run that ended with the window open: the stored list, and the edits beside it.
    writeSettings(stored);
    // Puts the copied edits next to the old settings, the state of a run that ended before its
    // save.
    quorvel::test::writeBytes(recovery.path(), leftByAnEndedRun);
    withList("finds the edits of the ended run", [] {
        // The recovered list is shown instead of the stored one, row for row. It had no empty last
        // row, so none is added.
        EXPECT_EQ(gridRows(), (QStringList{"  :  |Call Ann", "  :  |Lunch"}));
        // The message need not be there yet when the step begins, so the event loop is run until
        // it arrives.
        EXPECT_TRUE(QTest::qWaitFor([] { return !messages.empty(); }));
        EXPECT_TRUE(fsys::exists(recovery.path())) << "still unsaved";
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Plain);
    EXPECT_EQ(messages[0].text, "Unsaved changes from the last run were restored.");
    EXPECT_EQ(readSettings(),
              "[taskdir]\nnombre=0\n[Reminder]\nTime0=\"  :  \"\nEvent0=Call Ann\nTime1=\"  :  \"\n"
              "Event1=Lunch\nnombre=2\n");
    EXPECT_FALSE(fsys::exists(recovery.path()));

    withList("opens the saved list", [] {
        // Now the list comes from the settings. nombre=2 gives rows 0 to 2, and the third is empty
        // again.
        EXPECT_EQ(gridRows(), (QStringList{"  :  |Call Ann", "  :  |Lunch", "|"}));
        // Leaves time for a second message, which would come shortly after the opening. Without
        // the wait, the count below could pass too early.
        QTest::qWait(50);
    });
    EXPECT_EQ(messages.size(), 1u) << "said once";
}

// The end of the session's save and a discard remove the file too.
TEST_F(ReminderWindows, TheSaveAtTheEndAndADiscardForgetTheRecovery) {
    withList("deletes, saves at the end; deletes, discards", [] {
        // The deletion creates the recovery file, which the assertion confirms. Otherwise its
        // later absence would prove nothing.
        child<QToolButton>(Form7, "SpeedButton2")->click();
        ASSERT_TRUE(fsys::exists(recovery.path()));
        // Saves while the window stays open, and the file goes with the successful save, not with
        // the closing.
        EXPECT_TRUE(Form7->saveAtEnd());
        EXPECT_FALSE(fsys::exists(recovery.path()));
        // A second edit creates the file anew, so that forgetRecovery has something to remove. It
        // removes the file without a save.
        child<QToolButton>(Form7, "SpeedButton2")->click();
        ASSERT_TRUE(fsys::exists(recovery.path()));
        Form7->forgetRecovery();
        EXPECT_FALSE(fsys::exists(recovery.path()));
    });
}

TEST_F(ReminderWindows, FailedSaveClosedWithoutSavingMakesTheStoredListLiveAgain) {
    const std::string stored = readSettings();
    // Closing without saving must be announced exactly once, as the count below requires.
    QSignalSpy discarded(Form7.get(), &TForm7::editsDiscarded);
    // Only reading is left to the owner, so the save fails although the file exists and its
    // content stays intact.
    fsys::permissions(settingsPath, fsys::perms::owner_read);
    quorvel::test::SaveFailedBoxSeen box;
    withList("deletes the first event, closes without saving", [&] {
        child<QToolButton>(Form7, "SpeedButton2")->click();
        EXPECT_EQ(gridRows(), (QStringList{"  :  |Call back", "|"}));
        // Given true, the box is answered with closing without saving, so the one click on Close
        // ends with the window hidden.
        quorvel::test::answerSaveFailed(true, box);
        child<QToolButton>(Form7, "SpeedButton3")->click();
        EXPECT_FALSE(Form7->isVisible());
    });
    // Write permission is added to what is there, so the file is left writable for whatever uses
    // this path next.
    fsys::permissions(settingsPath, fsys::perms::owner_write, fsys::perm_options::add);
    EXPECT_EQ(box.text, QString::fromStdString("Ne peut écrire dans " + settingsPath + "."));
    EXPECT_EQ(discarded.count(), 1);
    EXPECT_FALSE(fsys::exists(recovery.path())) << "the edits were let go";
    EXPECT_TRUE(Form1->trayIconActive());
    EXPECT_EQ(readSettings(), stored);
    // The due check reads the stored events again, the deleted one included.
    EXPECT_EQ(Form7->liveEvents().row(0), (quorvel::ReminderRow{"09:05", "Dentist"}));
}

// The main window's own timer at a short interval while it lives, back to 58 s after.
class QuickTicks {
public:
    // Restarting the timer with 20 ms makes ticks come quickly enough for a test. The usual 58 s
    // is shorter than a minute, so that each minute gets at least one tick.
    QuickTicks() {
        counting_ = QObject::connect(timer(), &QTimer::timeout, [this] { ++count_; });
        timer()->start(20);
    }
    // The timer outlives this object and the connected lambda holds its address, so the connection
    // has to be cut here. A later tick would otherwise count into a dead object.
    ~QuickTicks() {
        timer()->start(58000);
        QObject::disconnect(counting_);
    }
    // Runs the event loop until n more ticks have come; false when they do not.
    bool waitFor(int n) {
        // The goal is set from the count at the time of the call, so earlier ticks do not help. It
        // also works inside a pop-up's loop, because a running modal loop serves the timer too.
        const int until = count_ + n;
        return QTest::qWaitFor([&] { return count_ >= until; }, 5000);
    }

private:
    static QTimer* timer() { return child<QTimer>(Form1, "Timer1"); }
    int count_ = 0;
    QMetaObject::Connection counting_;
};

// Closes every reminder pop-up with OK as soon as its loop runs, noting its message;
// the step runs first, inside the pop-up's loop, with the number of pop-ups seen so far.
class PopUpAnswerer {
public:
    // The step is optional. Without one, the pop-up is just noted and confirmed.
    explicit PopUpAnswerer(std::function<void(int)> step = {}) : step_(std::move(step)) {}
    QStringList seen;

private:
    // Declared before answerer_, since members are set up in this order: the answerer's function
    // uses step_ and seen, so both must exist first. They are also destroyed after it.
    std::function<void(int)> step_;
    // The text is noted before the step runs, so the step receives 1 for the first pop-up. OK
    // comes last, which lets a step examine the pop-up or keep it open as long as it needs. The
    // function holds this object's address, so the object must not move.
    const quorvel::test::ModalAnswerer answerer_{Form9, "notes the pop-up's message and presses OK", [this] {
                                                     seen << child<QLabel>(Form9, "Label2")->text();
                                                     if (step_) step_(int(seen.size()));
                                                     child<QToolButton>(Form9, "SpeedButton1")->click();
                                                 }};
};

// The pop-up comes while the user types elsewhere: it takes the keys itself, so that a
// Space meant for another window presses nothing, at every showing; Tab reaches OK.
TEST_F(ReminderWindows, ThePopUpIsNamedAndTakesTheFocusItselfAtEveryShowing) {
    quorvel::setLocalTimeSource([] { return QTime(7, 42, 3); });
    // Replaces the list in memory and leaves the file alone. The due check works on this list, so
    // the stored events play no part here.
    Form7->liveEvents() = quorvel::EventList();
    Form7->liveEvents().addEvent("07:42", "Dentist");
    Form7->liveEvents().addEvent("07:42", "Call back");
    // Started after the clock and the events are in place, so that no tick sees a half-prepared
    // state.
    QuickTicks ticks;
    QStringList unnamed, focusAfterTab;
    QList<bool> openAfterSpace;
    PopUpAnswerer answers([&](int) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form9));
        unnamed << quorvel::test::unnamedControls(Form9);
        QWidget* focus = QApplication::focusWidget();
        // The key goes to whatever has the focus, as a real keyboard would send it, or to the
        // pop-up itself if nothing has. If OK had the focus, this Space would press it and close
        // the window.
        QTest::keyClick(focus ? focus : Form9, Qt::Key_Space);
        QApplication::processEvents();
        openAfterSpace << Form9->isVisible();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form9, Qt::Key_Tab);
        // Both showings have to give the same result, since the second could inherit the focus
        // that Tab moved to OK in the first.
        focusAfterTab << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none");
    });
    // Two events at the same minute mean two showings. The second condition waits until the last
    // one is closed too, so no pop-up is still open when the locals go out of scope.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() == 2 && !Form9->isVisible(); }, 5000));
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(openAfterSpace, (QList<bool>{true, true}));
    EXPECT_EQ(focusAfterTab, (QStringList{"SpeedButton1", "SpeedButton1"}));
}

TEST_F(ReminderWindows, DueRowsArePoppedUpOnTopOneAfterAnother) {
    quorvel::setLocalTimeSource([] { return QTime(7, 42, 3); });
    Form7->liveEvents() = quorvel::EventList();
    Form7->liveEvents().addEvent(
        "07:42",
        "Dentist, then the long way home past the station, the bakery and the river, "
        "where the message has to wrap onto several lines of the pop-up");
    // The minute stamp always has two hour digits, so "07:42" does not match a time stored as "
    // 7:42". The expected count of two shows that this row is skipped.
    Form7->liveEvents().addEvent(" 7:42", "Never: a blank first hour digit");
    Form7->liveEvents().addEvent("07:42", "Call back");
    QuickTicks ticks;
    PopUpAnswerer answers([&](int shown) {
        EXPECT_EQ(Form9->windowTitle(), "Quorvel 1.0 Reminder");
        EXPECT_TRUE(Form9->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(child<QLabel>(Form9, "Label2")->geometry(), QRect(16, 40, 289, 153));
        EXPECT_TRUE(child<QLabel>(Form9, "Label2")->wordWrap());
        if (shown == 1) {
            // Other ticks arrive in the same minute while the first pop-up is open. They must
            // neither replace its text nor open another one over it.
            EXPECT_TRUE(ticks.waitFor(2));  // ticks while it is open: the same minute, nothing more
            EXPECT_TRUE(child<QLabel>(Form9, "Label2")->text().startsWith("07:42 --> Dentist"));
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() == 2 && !Form9->isVisible(); }, 5000));
    EXPECT_TRUE(answers.seen[0].startsWith("07:42 --> Dentist, then"));
    EXPECT_EQ(answers.seen[1], "07:42 --> Call back");
    // All of this still happens at 07:42, so a check that forgot what it had shown would bring the
    // pop-ups back at once.
    EXPECT_TRUE(ticks.waitFor(3));  // the same minute again: shown already
    EXPECT_EQ(answers.seen.size(), 2);
}

TEST_F(ReminderWindows, TicksGoOnWhileAPopUpIsOpenAndLaterMinutesFollowInOrder) {
    // The time source reads this variable by reference, so a step can move the clock on while a
    // pop-up is open.
    QTime now(10, 1, 0);
    quorvel::setLocalTimeSource([&] { return now; });
    Form7->liveEvents() = quorvel::EventList();
    Form7->liveEvents().addEvent("10:01", "First");
    Form7->liveEvents().addEvent("10:02", "Second");
    Form7->liveEvents().addEvent("10:03", "Third");
    QuickTicks ticks;
    PopUpAnswerer answers([&](int shown) {
        // Only the first pop-up is held open; the two that follow are confirmed straight away.
        if (shown != 1) return;
        // The first pop-up stays open across the ticks of the next two minutes.
        for (QTime later : {QTime(10, 2, 0), QTime(10, 3, 0)}) {
            now = later;
            // Two ticks per minute make sure that the due check has run with the new time. What
            // falls due meanwhile has to wait, so the label keeps the first event's text.
            EXPECT_TRUE(ticks.waitFor(2)) << "no tick while the pop-up is open";
            EXPECT_EQ(child<QLabel>(Form9, "Label2")->text(), "10:01 --> First");
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() >= 3 && !Form9->isVisible(); }, 10000))
        << answers.seen.join(", ").toStdString();
    EXPECT_TRUE(ticks.waitFor(3));
    // Second and Third come after First has been closed, in the order of their minutes, each once
    // and without a mark for being late.
    EXPECT_EQ(answers.seen, (QStringList{"10:01 --> First", "10:02 --> Second", "10:03 --> Third"}));
}

// The rows and columns of a widget's picture that hold the message's yellow.
QRect yellowArea(QWidget* widget) {
    const QImage picture = widget->grab().toImage();
    QRect area;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Red and green high with blue low is yellow. The limits are loose because the
            // smoothed edges of the letters are only partly yellow. Uniting the single pixels
            // gives the rectangle around all of them, and without a yellow pixel it stays empty
            // with height 0.
            if (c.red() > 128 && c.green() > 128 && c.blue() < 100) area |= QRect(x, y, 1, 1);
        }
    return area;
}

TEST_F(ReminderWindows, ALongNoteWithoutBlanksWrapsWithinThePopUp) {
    quorvel::setLocalTimeSource([] { return QTime(7, 42, 3); });
    Form7->liveEvents() = quorvel::EventList();
    // 150 letters without a blank offer no place to break between words, so the text can only be
    // wrapped inside the word.
    Form7->liveEvents().addEvent("07:42", std::string(150, 'W'));
    QuickTicks ticks;
    QRect area;
    int lineHeight = 0;
    PopUpAnswerer answers([&](int) {
        // The picture and the font height are taken while the pop-up is open, before it is
        // confirmed, and compared afterwards.
        QLabel* message = child<QLabel>(Form9, "Label2");
        area = yellowArea(message);
        lineHeight = message->fontMetrics().height();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() == 1 && !Form9->isVisible(); }, 5000));
    EXPECT_GT(area.height(), 3 * lineHeight) << "the note is not wrapped";
    EXPECT_LE(area.right(), 289);
    EXPECT_LE(area.bottom(), 153);
}

// Notes that look like markup, as the user typed them.
const QStringList kMarkupNotes{"<b>x</b>", "<a href=x>click me</a>", "&lt;b&gt;", "<span>t</span>"};

TEST_F(ReminderWindows, NotesThatLookLikeMarkupShowAsTheirOwnCharacters) {
    std::string stored = "[Reminder]\n";
    // Each note gets its own number and the same minute, so that all four are due together later.
    for (int i = 0; i < kMarkupNotes.size(); ++i)
        stored += "Time" + std::to_string(i) + "=07:42\nEvent" + std::to_string(i) + "=" +
                  kMarkupNotes[i].toStdString() + "\n";
    writeSettings(stored + "nombre=" + std::to_string(kMarkupNotes.size()) + "\n");
    withList("looks at the notes in the grid", [] {
        QStringList expected;
        for (const QString& note : kMarkupNotes) expected << "07:42|" + note;
        // nombre=4 reads rows 0 to 4, so an empty fifth row follows the four notes.
        expected << "|";
        EXPECT_EQ(gridRows(), expected);
    });
    // The pop-ups of the due check over the list as loaded.
    quorvel::setLocalTimeSource([] { return QTime(7, 42, 3); });
    QuickTicks ticks;
    // Stays true only while each pop-up passes. Once one has failed, later ones cannot make up for
    // it.
    bool plain = true;
    PopUpAnswerer answers(
        [&](int) { plain = plain && quorvel::test::showsOwnCharacters(child<QLabel>(Form9, "Label2")); });
    // Opening and closing the list above left the stored events in the live list, so four pop-ups
    // follow, one for each note.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() == 4 && !Form9->isVisible(); }, 5000));
    QStringList expected;
    for (const QString& note : kMarkupNotes) expected << "07:42 --> " + note;
    EXPECT_EQ(answers.seen, expected);
    EXPECT_TRUE(plain) << "a pop-up reads its message as markup";
}

TEST_F(ReminderWindows, ControlCharactersAndDirectionOverridesShowAsReplacementCharacters) {
    quorvel::setLocalTimeSource([] { return QTime(7, 42, 3); });
    Form7->liveEvents() = quorvel::EventList();
    // U+202E would show what follows it backwards; a tab or an escape would be hidden.
    Form7->liveEvents().addEvent("07:42", "Pay \u202Eexe.txt\tnow\x1B[0m \u2067isolated\u2069 caf\u00E9");
    QuickTicks ticks;
    PopUpAnswerer answers;
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() == 1 && !Form9->isVisible(); }, 5000));
    // Five characters are replaced one for one: U+202E, the tab, the escape, U+2067 and U+2069.
    // The "[0m" behind the escape is ordinary text and stays, and so does the é.
    EXPECT_EQ(
        answers.seen[0],
        QString::fromUtf8("07:42 --> Pay \uFFFDexe.txt\uFFFDnow\uFFFD[0m \uFFFDisolated\uFFFD caf\u00E9"));
}

TEST_F(ReminderWindows, AHugeNoteIsCutInTheGridAndThePopUpAndKeptWholeInTheListAndTheFile) {
    // 6, 4,000,000 and 4 characters make 4,000,010. The distinct beginning and end show which part
    // is left after a cut.
    const std::string huge = "Start " + std::string(4'000'000, 'n') + " end";
    writeSettings("[Reminder]\nTime0=07:42\nEvent0=" + huge + "\nnombre=1\n");
    withList("looks at the huge note's cell", [&] {
        const QString cell = grid()->model()->index(0, 1).data().toString();
        EXPECT_LT(cell.size(), 20000);
        EXPECT_TRUE(cell.startsWith("Start nnn"));
        // The ellipsis replaces the rest, so the " end" of the note is not in the cell. Only the
        // shown text is cut: the live row below still has its full length.
        EXPECT_TRUE(cell.endsWith(QChar(0x2026)));
        EXPECT_EQ(Form7->liveEvents().row(0).event, huge);
    });
    // The close saved the list again, and the note has to come through whole. Saving what the grid
    // shows would lose nearly all of it.
    EXPECT_EQ(readSettings(), "[Reminder]\nTime0=07:42\nEvent0=" + huge + "\nnombre=1\n");
    quorvel::setLocalTimeSource([] { return QTime(7, 42, 3); });
    QuickTicks ticks;
    PopUpAnswerer answers;
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.seen.size() == 1 && !Form9->isVisible(); }, 20000));
    // The pop-up cuts in the same way, counting its "07:42 --> " prefix. An uncut text would have
    // to be laid out in full before the window could appear.
    EXPECT_LT(answers.seen[0].size(), 20000);
    EXPECT_TRUE(answers.seen[0].startsWith("07:42 --> Start nnn"));
    EXPECT_TRUE(answers.seen[0].endsWith(QChar(0x2026)));
}

TEST(TimeMaskEdit, YieldsAndAcceptsFiveCharacterTexts) {
    // The separator is given explicitly, so the result does not depend on the locale. A point
    // rather than a colon shows that it is really used.
    TimeMaskEdit field(nullptr, QLatin1Char('.'));
    // The field always yields five characters, with blanks for empty places. It accepts digits by
    // place and not by value, so "24.99" stays as it is, while the letters of "ab.cd" are dropped.
    const std::vector<std::pair<QString, QString>> cases = {
        {"09.05", "09.05"}, {"", "  .  "},      {"  .  ", "  .  "}, {" 9.05", " 9.05"},
        {"1 .  ", "1 .  "}, {"  . 5", "  . 5"}, {"24.99", "24.99"}, {"ab.cd", "  .  "},
    };
    for (const auto& [given, yielded] : cases) {
        field.setTimeText(given);
        EXPECT_EQ(field.timeText(), yielded) << given.toStdString();
    }
    field.setTimeText(QString());
    // Four digits are enough when typing: the cursor steps over the separator by itself.
    QTest::keyClicks(&field, "0905");
    EXPECT_EQ(field.timeText(), "09.05");
    field.setTimeText(QString());
    // The x is refused without moving the cursor, and the point moves on past the separator, which
    // leaves the second hour digit blank.
    QTest::keyClicks(&field, "1x.");
    EXPECT_EQ(field.timeText(), "1 .  ");
}

TEST(MinuteStampInLocale, TwentyFourHourInATwelveHourLocale) {
    // In a 24-hour locale the checks below would pass even if the stamp followed the locale, so
    // that case is stopped here.
    ASSERT_TRUE(
        QLocale::system().timeFormat(QLocale::LongFormat).contains(QLatin1String("AP"), Qt::CaseInsensitive))
        << "the test runs in a 12-hour locale";
    quorvel::setLocalTimeSource([] { return QTime(13, 5, 30); });
    EXPECT_EQ(quorvel::currentMinuteStamp(), "13:05");
    quorvel::setLocalTimeSource([] { return QTime(0, 5, 30); });
    EXPECT_EQ(quorvel::currentMinuteStamp(), "00:05");
    // A plain TEST has no TearDown, so the time source has to be released by hand.
    quorvel::setLocalTimeSource({});
}

}  // namespace

namespace {

TEST(TimeSeparator, IsNeverALetterADigitOrABlankInAnyLocale) {
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QString format = locale.timeFormat(type);
            const QChar c = quorvel::timeSeparatorIn(format);
            // Any of these could be taken for part of the time or be invisible in the field. A
            // format without a usable separator must therefore fall back on another character.
            EXPECT_FALSE(c.isLetterOrNumber() || c.isSpace() || c.isMark() || !c.isPrint())
                << locale.name().toStdString() << " " << format.toStdString() << " gives U+" << std::hex
                << int(c.unicode());
            // The editor's field and the due check's stamp must agree on it.
            const QString stamp =
                QString::fromStdString(quorvel::minuteStamp(9, 0, QString(c).toStdString()));
            // Two digits, the separator and two digits make five. A separator of more than one
            // unit would make the stamp longer than the field's text, and the two could no longer
            // match.
            EXPECT_EQ(stamp.size(), 5) << locale.name().toStdString();
        }
    }
}

TEST(TimeSeparator, IsTheLocalesOwnBetweenHoursAndMinutes) {
    const std::vector<std::pair<const char*, QChar>> cases = {
        {"ko_KR", ':'}, {"ta_IN", ':'}, {"zh_TW", ':'}, {"ja_JP", ':'}, {"th_TH", ':'},
        {"en_US", ':'}, {"de_DE", ':'}, {"fi_FI", '.'}, {"da_DK", '.'}, {"fr_CA", ':'},
    };
    // These formats come from Qt's own locale data, so the check covers what users of these
    // locales get. The table further down covers forms chosen by hand.
    for (const auto& [name, separator] : cases) {
        const QLocale locale(QString::fromLatin1(name));
        const QString format = locale.timeFormat(QLocale::LongFormat);
        EXPECT_EQ(quorvel::timeSeparatorIn(format), separator) << name << " " << format.toStdString();
    }
    // Quoted text is no separator, so "'a'HH-mm" gives '-' although a letter comes first. Where a
    // letter, a digit, a blank or nothing stands between hours and minutes, as in "H'h'mm",
    // "HH5mm" or "HHmmss", the colon takes its place.
    const std::vector<std::pair<const char*, QChar>> formats = {
        {"AP h:mm:ss", ':'}, {"HH.mm.ss", '.'}, {"H'h'mm", ':'},      {"HH 'h' mm", ':'},
        {"h:mm:ss AP", ':'}, {"Bh:mm:ss", ':'}, {"H時mm分ss秒", ':'}, {"HHmmss", ':'},
        {"", ':'},           {"'a'HH-mm", '-'}, {"HH5mm", ':'},       {"h.mm.ss a", '.'},
    };
    for (const auto& [format, separator] : formats)
        EXPECT_EQ(quorvel::timeSeparatorIn(QString::fromUtf8(format)), separator) << format;
}

}  // namespace

namespace {

// Boxes are numbered like the stored days, 1 for Monday to 7 for Sunday, so ticking 2 and 4 is
// stored as Days=2,4.
QCheckBox* dayBox(int weekday) {
    return child<QCheckBox>(Form8, QStringLiteral("DayBox%1").arg(weekday).toStdString().c_str());
}

TEST_F(ReminderWindows, TheEditorSetsADateOrWeekdaysBelowItsOwnControls) {
    // One row for each case: a date, a range of weekdays, and a days value that cannot be read.
    // The last is shown as a daily event, with the time alone.
    writeSettings(
        "[Reminder]\nTime0=10:01\nEvent0=Dentist\nDate0=2027-01-14\nTime1=07:30\nEvent1=Bus\nDays1=1-5\n"
        "Time2=08:00\nEvent2=Odd\nDays2=weekdays\nnombre=3\n");
    withList("adds and edits dated and weekday events", [] {
        EXPECT_EQ(gridRows(), (QStringList{"10:01 2027-01-14|Dentist",
                                           QString::fromUtf8("07:30 Mon\u2013Fri|Bus"), "08:00|Odd", "|"}));
        // QTableView makes sizeHintForColumn protected, while the base class offers it publicly,
        // hence the cast. The time column has to grow beyond its usual 64 pixels here, yet both
        // columns must still fit the view.
        EXPECT_GE(grid()->columnWidth(0), static_cast<QAbstractItemView*>(grid())->sizeHintForColumn(0))
            << "the rule is cut";
        EXPECT_LE(grid()->columnWidth(0) + grid()->columnWidth(1), grid()->viewport()->width());
        inModal(Form8, "adds a dated event, then picks weekdays instead", [] {
            // The designed controls stay where they were.
            EXPECT_EQ(child<QLineEdit>(Form8, "Edit1")->geometry(), QRect(8, 25, 305, 21));
            EXPECT_EQ(child<QCheckBox>(Form8, "CheckBox1")->geometry(), QRect(8, 56, 15, 15));
            EXPECT_EQ(child<TimeMaskEdit>(Form8, "MaskEdit1")->geometry(), QRect(100, 54, 37, 21));
            EXPECT_EQ(child<QToolButton>(Form8, "SpeedButton2")->geometry(), QRect(327, 45, 87, 30));
            auto* once = child<QCheckBox>(Form8, "CheckBox2");
            auto* date = child<QDateEdit>(Form8, "DateEdit1");
            EXPECT_EQ(once->text(), "&Once on");
            EXPECT_GE(once->y(), 87);
            EXPECT_GE(date->y(), 87);
            // A new event starts with neither a date nor weekdays, which means every day.
            EXPECT_FALSE(once->isChecked());
            EXPECT_FALSE(date->isEnabled());
            for (int d = 1; d <= 7; ++d) EXPECT_FALSE(dayBox(d)->isChecked()) << d;
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), "Gym");
            child<QCheckBox>(Form8, "CheckBox1")->click();
            once->click();
            EXPECT_TRUE(date->isEnabled());
            date->setDate(QDate(2027, 3, 1));
            dayBox(2)->click();  // a weekday unticks the date
            EXPECT_FALSE(once->isChecked());
            EXPECT_FALSE(date->isEnabled());
            dayBox(4)->click();
            once->click();  // and the date every weekday
            EXPECT_FALSE(dayBox(2)->isChecked());
            EXPECT_FALSE(dayBox(4)->isChecked());
            // The box was ticked by the click before, so this one unticks it. Neither rule is set
            // at this point, and the two days ticked next are what gets stored.
            once->click();
            dayBox(2)->click();
            dayBox(4)->click();
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        inModal(Form8, "opens the dated event with its date and saves it unchanged", [] {
            EXPECT_TRUE(child<QCheckBox>(Form8, "CheckBox2")->isChecked());
            EXPECT_EQ(child<QDateEdit>(Form8, "DateEdit1")->date(), QDate(2027, 1, 14));
            // Confirmed without a change, to show that the date passes through the editor and back
            // into the row.
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(0);
        inModal(Form8, "opens the unreadable days as every day and saves them as they stand", [] {
            EXPECT_FALSE(child<QCheckBox>(Form8, "CheckBox2")->isChecked());
            for (int d = 1; d <= 7; ++d) EXPECT_FALSE(dayBox(d)->isChecked()) << d;
            // The boxes cannot show the value "weekdays", yet a plain confirmation must not erase
            // it: Days2=weekdays is expected in the file again.
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(2);
        inModal(Form8, "moves the bus to one date", [] {
            EXPECT_TRUE(dayBox(1)->isChecked());
            EXPECT_TRUE(dayBox(5)->isChecked());
            EXPECT_FALSE(dayBox(6)->isChecked());
            // Ticking the date clears the weekdays 1 to 5, so the row is saved with Date1 and
            // without Days1.
            child<QCheckBox>(Form8, "CheckBox2")->click();
            child<QDateEdit>(Form8, "DateEdit1")->setDate(QDate(2027, 2, 1));
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(1);
        // Gym took over the empty fourth row. Its 13:05 comes from ticking the time box, and its
        // weekdays from the last two boxes ticked.
        EXPECT_EQ(gridRows(), (QStringList{"10:01 2027-01-14|Dentist", "07:30 2027-02-01|Bus", "08:00|Odd",
                                           "13:05 Tue,Thu|Gym"}));
    });
    EXPECT_EQ(
        readSettings(),
        "[Reminder]\nTime0=10:01\nEvent0=Dentist\nDate0=2027-01-14\nTime1=07:30\nEvent1=Bus\n"
        "Date1=2027-02-01\nTime2=08:00\nEvent2=Odd\nDays2=weekdays\nTime3=13:05\nEvent3=Gym\nDays3=2,4\n"
        "nombre=4\n");
}

TEST_F(ReminderWindows, SnoozeOnThePopUpBringsTheEventBackAfterItsSpan) {
    QTime now(7, 42, 3);
    quorvel::setLocalTimeSource([&] { return now; });
    Form7->liveEvents() = quorvel::EventList();
    // A note of its own: an event is shown once a day, and other tests of this program
    // (one process under Wine) showed "Dentist" at 07:42 today already.
    Form7->liveEvents().addEvent("07:42", "Physio");
    QuickTicks ticks;
    QStringList seen;
    // PopUpAnswerer always finishes with OK, so this test brings its own answerer, which can press
    // Snooze instead.
    const quorvel::test::ModalAnswerer answerer{
        Form9, "snoozes the first showing, confirms the second", [&] {
            seen << child<QLabel>(Form9, "Label2")->text();
            auto* span = child<QComboBox>(Form9, "ComboBox1");
            auto* snooze = child<QToolButton>(Form9, "SpeedButton2");
            EXPECT_EQ(snooze->text(), "&Snooze");
            EXPECT_EQ(child<QToolButton>(Form9, "SpeedButton1")->geometry(), QRect(112, 207, 105, 44));
            EXPECT_FALSE(snooze->geometry().intersects(QRect(112, 207, 105, 44)));
            EXPECT_TRUE(Form9->rect().contains(snooze->geometry()));
            EXPECT_TRUE(Form9->rect().contains(span->geometry()));
            // The preset span is 10 minutes, so choosing 5 below also shows that the chosen span
            // counts and not the preset one.
            EXPECT_EQ(span->currentData().toInt(), 10);
            EXPECT_EQ(span->count(), 3);
            if (seen.size() == 1) {
                span->setCurrentIndex(span->findData(5));
                snooze->click();
            } else {
                child<QToolButton>(Form9, "SpeedButton1")->click();
            }
        }};
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1 && !Form9->isVisible(); }, 5000));
    // Snoozed at 07:42 for five minutes, the event is due again at 07:47. At 07:46:30 the ticks
    // must still bring nothing.
    now = QTime(7, 46, 30);
    EXPECT_TRUE(ticks.waitFor(3));
    EXPECT_EQ(seen.size(), 1) << "back before its span";
    now = QTime(7, 47, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2 && !Form9->isVisible(); }, 5000));
    // Later than either span after the second showing: 07:47 plus the preset 10 minutes is 07:57.
    // OK has ended the matter, so there is no third pop-up. The repeated message is the original
    // one, with the event's own time.
    now = QTime(7, 58, 0);
    EXPECT_TRUE(ticks.waitFor(3));
    EXPECT_EQ(seen, (QStringList{"07:42 --> Physio", "07:42 --> Physio"}));
}

// The due check's clock in a named time zone, over its changes of summer time.
TEST(DueRuleInATimeZone, SummerTimeChangesInBerlin) {
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    // The moments are given in UTC because local times are ambiguous or do not exist around a
    // change. The trailing Z makes the parser read them as UTC.
    auto utc = [](const char* text) {
        return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toSecsSinceEpoch();
    };
    struct Case {
        const char* name;
        std::vector<quorvel::ReminderRow> rows;
        std::vector<std::pair<const char*, std::vector<std::string>>> ticks;  // UTC moments
    };
    // Berlin is one hour ahead of UTC in winter and two in summer. So 00:59:10Z on 28 March is
    // 01:59:10, and 01:00:08Z is already 03:00:08. On 31 October 00:30:10Z and 01:30:10Z are both
    // 02:30:10, and the event must appear only at the first.
    const std::vector<Case> cases = {
        // 2027-03-28: 02:00 local does not exist; 01:59 CET is followed by 03:00 CEST.
        {"SpringForwardOnTime",
         {{"01:59", "Before"}, {"02:30", "Missing hour"}, {"03:00", "After"}},
         {{"2027-03-28T00:59:10Z", {"01:59 --> Before"}}, {"2027-03-28T01:00:08Z", {"03:00 --> After"}}}},
        // The jump of the clock is no skipped span: the instants are a minute apart.
        {"SpringForwardIsNoSkippedSpan",
         {{"02:30", "Missing hour"}},
         {{"2027-03-28T00:58:00Z", {}}, {"2027-03-28T00:59:58Z", {}}, {"2027-03-28T01:01:56Z", {}}}},
        // 2027-10-31: 02:00–02:59 come twice; an event among them falls due once.
        {"FallBackOnceADay",
         {{"02:30", "Twice over"}},
         {{"2027-10-31T00:30:10Z", {"02:30 --> Twice over"}}, {"2027-10-31T01:30:10Z", {}}}},
        // A span over the change: eight hours of UTC are nine on the wall clock.
        {"SkippedSpanOverTheChange",
         {{"01:30", "A"}, {"02:30", "B"}, {"04:00", "C"}, {"09:00", "D"}, {"10:00", "Not yet"}},
         {{"2027-10-30T23:00:00Z", {}},
          {"2027-10-31T08:00:30Z",
           {"01:30 (late) --> A", "02:30 (late) --> B", "04:00 (late) --> C", "09:00 --> D"}}}},
    };
    for (const Case& c : cases) {
        std::int64_t now = 0;
        std::vector<std::string> shown;
        // A new check for each case, because it remembers what it has shown and when it last ran.
        // It reads the time through a reference to now, so each moment has to be set before the
        // tick.
        quorvel::DueCheck check(quorvel::reminderClockIn(berlin, [&] { return now; }),
                                [&](const std::string& message) { shown.push_back(message); });
        quorvel::EventList list;
        for (const quorvel::ReminderRow& row : c.rows) list.addEvent(row);
        for (const auto& [moment, expected] : c.ticks) {
            now = utc(moment);
            // Emptied before each tick, so that the comparison covers this tick alone. A repeated
            // event would otherwise be hidden among earlier ones.
            shown.clear();
            check.tick(list);
            EXPECT_EQ(shown, expected) << c.name << " at " << moment;
        }
    }
}

}  // namespace

namespace {

TEST(EventEditor, TheDateShowsItsYearInFourDigits) {
    // The test's locale on Linux (en_US) writes short dates with a two-digit year; Wine's
    // writes four digits already.
    auto* date = child<QDateEdit>(Form8, "DateEdit1");
    // The editor need not be open for this: the text depends only on the field's date and display
    // format.
    date->setDate(QDate(2027, 1, 14));
    EXPECT_TRUE(date->text().contains(QLatin1String("2027"))) << date->text().toStdString();
}

}  // namespace

namespace {

// The live list as the start-up loads it: from a read of the file this long after its
// last change, so that the list is kept while the file stays as that read found it.
void holdTheStoredList() {
    // A file changed only just before the read might not be held at all, and the next opening
    // would then read it afresh in any case, proving nothing.
    QTest::qWait(60);
    Form7->liveEvents().load(quorvel::SettingsFile(settingsPath));
}

// Another program rewrites the file while the list is held, in ways a look at the file
// hardly shows: each is in the grid at the next opening, and the save keeps it.
TEST_F(ReminderWindows, AnOutsideChangeOfTheHeldListsFileIsShownAtTheNextOpening) {
    struct Case {
        const char* name;
        const char* note;  // in place of "Dentist"
        bool modificationTimePutBack;
    };
    // The first change alters neither size nor modification time, so comparing those two is not
    // enough to notice it. The second differs in both.
    const Case cases[] = {
        {"the same size in place, the modification time put back", "Dantist", true},
        {"one byte more", "Dentiste", false},
    };
    const std::string stored = readSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same content, which is then loaded and held before the outside
        // change is made.
        writeSettings(stored);
        holdTheStoredList();
        std::string changed = stored;
        // 7 is the length of "Dentist". The replacement may be longer, and the rest of the file
        // stays as it was.
        changed.replace(changed.find("Dentist"), 7, c.note);
        // Taken before the write, so that the old time can be put back after it.
        const auto modified = fsys::last_write_time(settingsPath);
        writeSettings(changed);
        if (c.modificationTimePutBack) fsys::last_write_time(settingsPath, modified);
        withList("finds the other program's note", [&] {
            EXPECT_EQ(gridRows(), (QStringList{QStringLiteral("09:05|") + c.note, "  :  |Call back", "|"}));
        });
        // The closing save writes the list that was read anew. If the held list had been used, the
        // other program's note would be overwritten here.
        EXPECT_EQ(readSettings(), changed);
    }
}

// The time column is as wide as its texts after every edit, also when the rows in view
// are the same before and after.
TEST_F(ReminderWindows, TheTimeColumnFollowsEveryEditOfItsTexts) {
    // The column should be as wide as its widest text, but at least 64 pixels. The cast reaches
    // the public sizeHintForColumn of the base class.
    auto fitted = [] {
        return grid()->columnWidth(0) ==
               std::max(64, static_cast<QAbstractItemView*>(grid())->sizeHintForColumn(0));
    };
    withList("gives an event weekdays, takes them away, adds a dated one", [&] {
        ASSERT_EQ(grid()->columnWidth(0), 64);
        inModal(Form8, "ticks three weekdays", [] {
            for (int d : {1, 3, 5}) dayBox(d)->click();
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(0);
        EXPECT_EQ(gridRows().value(0), "09:05 Mon,Wed,Fri|Dentist");
        EXPECT_GT(grid()->columnWidth(0), 64);
        EXPECT_TRUE(fitted());
        const int wide = grid()->columnWidth(0);
        inModal(Form8, "unticks them", [] {
            // Ticked by the edit before, so the same three clicks take the weekdays away and leave
            // an event for every day.
            for (int d : {1, 3, 5}) dayBox(d)->click();
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        doubleClickRow(0);
        EXPECT_EQ(gridRows().value(0), "09:05|Dentist");
        // The column must also shrink. A width that only ever grew would pass the first check and
        // fail here.
        EXPECT_EQ(grid()->columnWidth(0), 64) << "the widest text is gone";
        inModal(Form8, "adds an event of one day", [] {
            child<QLineEdit>(Form8, "Edit1")->setText("Train");
            child<QCheckBox>(Form8, "CheckBox2")->click();
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        EXPECT_GT(grid()->columnWidth(0), 64) << "an added row's rule";
        EXPECT_TRUE(fitted());
        // A date and three weekdays take up different widths, so an equal value would mean that
        // the earlier width had been kept and not measured again.
        EXPECT_NE(grid()->columnWidth(0), wide);
    });
}

}  // namespace
