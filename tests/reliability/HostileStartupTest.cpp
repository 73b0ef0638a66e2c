// The real start-up of the hidden main window on hostile settings files: the tray menu
// is built (the fixed block, the launch items the file holds) or the error box tells
// why not, and a launch item still opens its path. On the files that cannot be saved,
// the manage dialog and the reminder list can still be left every way, and "&Exit"
// then ends the run.

#include "app/AppFixture.h"
#include "app/Forms.h"
#include "common/Failure.h"
#include "common/IniFile.h"
#include "manage/ui/Unit2.h"
#include "reminder/ui/Unit7.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using quorvel::test::child;
using quorvel::test::trayAction;
using quorvel::test::trayMenuActions;

// Only Content takes its bytes from the caller; makeSettingsFile ignores the content argument for
// the other kinds.
enum class Make {
    Content,
    Folder,
    Fifo,
    LinkToItself,
    LinkToMissingFile,      // the first run through a link: the save makes the file
    LinkIntoMissingFolder,  // no save can make what it leads to
    LinkToDevZero,
    NoPermission,  // mode 0000; root reads it all the same, but never replaces it
    Sparse100GB,
    OpenToOthers,  // a file any user may change: neither read nor replaced
    InOpenFolder,  // in a folder any user may write; the folder is given back its mode after
};

// Puts that kind of settings file at path (content for the kinds that have one).
void makeSettingsFile(Make make, const std::string& path, const std::string& content = {}) {
    // ASSERT_EQ needs a function that returns void, and when it fails it leaves this helper only:
    // the calling test is marked as failed but goes on.
    switch (make) {
    case Make::Content:
        quorvel::test::writeBytes(path, content);
        break;
    case Make::Folder:
        std::filesystem::create_directory(path);
        break;
    case Make::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    case Make::LinkToItself:
        // A relative target is looked up from the link's own folder, so this is a loop only when
        // path itself is named quorvel.ini, as it is in both tests.
        std::filesystem::create_symlink("quorvel.ini", path);
        break;
    case Make::LinkToMissingFile:
        std::filesystem::create_symlink("real.ini", path);
        break;
    case Make::LinkIntoMissingFolder:
        std::filesystem::create_symlink("no-such-folder/quorvel.ini", path);
        break;
    case Make::LinkToDevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Make::NoPermission:
        quorvel::test::writeBytes(path, "[taskdir]\nnombre=1\nmenu0=A\npath0=/a\n");
        // The mode goes to 0000 after the write, because an ordinary user could no longer open the
        // file to fill it.
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        break;
    case Make::Sparse100GB:
        quorvel::test::writeBytes(path, "[taskdir]\nnombre=1\nmenu0=A\npath0=/a\n");
        // The file grows by a hole after the few bytes of text, to 100 * 2^30 = 107374182400
        // bytes. The shift is done in uintmax_t because that number does not fit in an int. The
        // text at the front is a readable list, so the size alone is what stands in the way.
        std::filesystem::resize_file(path, std::uintmax_t{100} << 30);
        break;
    case Make::OpenToOthers:
        quorvel::test::writeBytes(path, "[taskdir]\nnombre=1\nmenu0=Planted\npath0=/planted\n");
        // Set outright, since the umask may take the write bits away when the file is created.
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        break;
    case Make::InOpenFolder:
        quorvel::test::writeBytes(path, "[taskdir]\nnombre=1\nmenu0=Planted\npath0=/planted\n");
        // This changes the folder around the file, which outlives the file. The caller has to set
        // the mode back, or the cases after this one would also run in an open folder.
        ASSERT_EQ(::chmod(std::filesystem::path(path).parent_path().c_str(), 0777), 0);
        break;
    }
}

// The start-up's report of a file that cannot be read, as the error box shows it.
std::string unreadableReport(const std::string& path, const std::string& why) {
    // The box text ends with a full stop, which the report that HostileFileTest.cpp expects from
    // SettingsFile does not have.
    return "The settings file " + path + " cannot be read (" + why +
           "); the lists start empty and cannot be saved.";
}

// The effective user is the one whose rights count when a file is opened, so it decides what the
// mode 0000 cases expect.
bool runningAsRoot() { return ::geteuid() == 0; }

// One row of the start-up test. launchItems is both a count and an offset: the fixed block of the
// tray menu begins at that index.
struct StartCase {
    const char* name;
    Make make;
    std::string content;
    int launchItems;
    std::string error;  // the error box's text; empty: none
};

// The fixed seed gives the same bytes on each run, so a failure can be repeated and the expected
// result of no launch item and no error box stays put.
std::string randomBytes(std::size_t size) {
    std::mt19937_64 random(5);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

TEST_F(AppFixture, StartUpOnHostileFilesBuildsTheMenuOrSaysWhy) {
    const std::string path = folder.file("quorvel.ini");
    // The "NUL bytes" row needs its s suffix: as a plain literal it would end at the first NUL,
    // right after "menu0=a", and the rest would never reach the file.
    std::vector<StartCase> cases = {
        {"random 20 MB", Make::Content, randomBytes(20u << 20), 0, ""},
        {"alias of 50 MB", Make::Content,
         "[taskdir]\nnombre=1\nmenu0=" + std::string(50u << 20, 'a') + "\npath0=/big\n", 1, ""},
        {"NUL bytes", Make::Content, "[taskdir]\nnombre=1\nmenu0=a\0b\npath0=/nul\0path\n"s, 1, ""},
        {"invalid UTF-8", Make::Content, "[taskdir]\nnombre=1\nmenu0=\xff\xc3\x28\npath0=/bad\xe2\x82\n", 1,
         ""},
        {"only CR line ends", Make::Content, "[taskdir]\rnombre=1\rmenu0=A\rpath0=/a\r", 1, ""},
        {"count beyond 64 bits", Make::Content, "[taskdir]\nnombre=99999999999999999999\nmenu0=A\npath0=/a\n",
         0, "'99999999999999999999' n'est pas une valeur entière correcte."},
        {"a folder", Make::Folder, "", 0, unreadableReport(path, "it is a folder")},
        {"a FIFO", Make::Fifo, "", 0,
         unreadableReport(path, "it is no regular file but a FIFO, a device or a socket")},
        {"a link to itself", Make::LinkToItself, "", 0,
         unreadableReport(path, "its symbolic links lead round in a loop")},
        {"a link to a file not made yet", Make::LinkToMissingFile, "", 0, ""},
        {"a link into a missing folder", Make::LinkIntoMissingFolder, "", 0,
         unreadableReport(path, "it is a symbolic link into a folder that does not exist")},
        {"a link to /dev/zero", Make::LinkToDevZero, "", 0,
         unreadableReport(path, "it is no regular file but a FIFO, a device or a socket")},
        {"mode 0000", Make::NoPermission, "", runningAsRoot() ? 1 : 0,
         runningAsRoot() ? "" : unreadableReport(path, "permission denied")},
        {"sparse 100 GB", Make::Sparse100GB, "", 0, quorvel::errorBoxText(quorvel::tooLargeText(path))},
        {"writable by anyone", Make::OpenToOthers, "", 0,
         quorvel::errorBoxText(quorvel::unsafePlaceText(path, path))},
        {"in a folder anyone may write", Make::InOpenFolder, "", 0,
         quorvel::errorBoxText(quorvel::unsafePlaceText(path, std::filesystem::path(path).parent_path()))},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are counted from zero in each round, as the checks below expect exactly one
        // box or one opened entry.
        messages.clear();
        fake.openedEntries.clear();
        makeSettingsFile(c.make, path, c.content);
        start(std::nullopt);
        const QList<QAction*> actions = trayMenuActions();
        // The fixed block gives 6 actions, so a file with one launch item makes 7. This is an
        // ASSERT because the lines below index into the list.
        ASSERT_EQ(actions.size(), 6 + c.launchItems);
        EXPECT_EQ(actions.back()->text(), QStringLiteral("&Exit"));
        // The submenu is the second entry of the fixed block: index 1 with no launch item, index 2
        // with one. The pointer is used on the next line, so a null has to end the test here.
        ASSERT_NE(actions[c.launchItems + 1]->menu(), nullptr);
        EXPECT_EQ(actions[c.launchItems + 1]->menu()->actions().size(), 4);  // and Start at login
        if (!c.error.empty()) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.toStdString(), c.error);
        } else {
            // The text after << is evaluated only when the check fails, that is when there is a
            // message, so messages[0] is not read on an empty list.
            EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
        }
        // Launch items stand before the fixed block, so action 0 is one only when the file gave at
        // least one.
        if (c.launchItems > 0) {
            actions[0]->trigger();
            EXPECT_EQ(fake.openedEntries.size(), 1u);
        }
        // The main window goes before its settings file does, and the next round starts without
        // one left over.
        delete Form1;
        Form1 = nullptr;
        // remove_all takes away a link itself and never what it leads to, so /dev/zero is
        // untouched. The chmod after it undoes InOpenFolder and runs for every kind.
        std::filesystem::remove_all(path);
        ::chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
    }
}

// The two windows that save when they close, and the ways to close them.
enum class Window { Manage, Reminder };
enum class Way { Button, Escape, CloseRequest };

const char* nameOf(Window window) { return window == Window::Manage ? "manage dialog" : "reminder list"; }
const char* nameOf(Way way) {
    return way == Way::Button ? "its button" : way == Way::Escape ? "Escape" : "a close request";
}

// Fixture for rounds that build and destroy all the forms themselves. The window pointers that
// window() returns hold only between createForms and destroyForms.
class HostileWindows : public ::testing::Test {
protected:
    // Covers a test that an ASSERT ended in mid-round. After a full run the forms are already
    // gone, so destroyForms is then called a second time. It runs before the members below are
    // destroyed.
    void TearDown() override { destroyForms(); }

    QDialog* window(Window which) {
        if (which == Window::Manage) return Form2;
        return Form7;
    }

    // Asks the open window to close, the way the user does.
    void leave(Window which, Way way) {
        QDialog* open = window(which);
        switch (way) {
        case Way::Button:
            (which == Window::Manage ? child<QToolButton>(open, "SpeedButton2")
                                     : child<QToolButton>(open, "SpeedButton3"))
                ->click();
            break;
        case Way::Escape:
            // The key goes to the list or table inside the window, so it has to find its way up to
            // the dialog. The cast gives both branches a common type, which QListView* and
            // QTableView* lack.
            QTest::keyClick(which == Window::Manage ? static_cast<QWidget*>(child<QListView>(open, "lb1"))
                                                    : child<QTableView>(open, "StringGrid1"),
                            Qt::Key_Escape);
            break;
        case Way::CloseRequest:
            // Closing through the native window handle takes the path of a window manager's
            // request. The handle exists only once the window has been shown, so leave() needs an
            // open window.
            open->windowHandle()->close();
            break;
        }
    }

    quorvel::test::TempFolder folder;
    quorvel::FakePlatform fake;
    std::vector<quorvel::test::RecordedMessage> messages;
    // Declared after messages because it is built from it; members are destroyed in reverse order,
    // so the recorder goes first.
    quorvel::test::MessageRecorder recorder{messages};
};

// Runs 9 files * 2 windows * 3 ways = 54 rounds, each with a fresh file, fresh forms and its own
// event loop. Where the save fails, the window is left twice: the first answer keeps it open, the
// second closes it and drops the edits.
TEST_F(HostileWindows, EachWindowCanBeLeftEveryWayAndExitEndsTheRun) {
    const std::string path = folder.file("quorvel.ini");
    struct Case {
        const char* name;
        Make make;
        bool reported;  // at start-up, once
        // The manage dialog keeps a list it could not read rather than saving over it:
        // unchanged, it closes without writing.
        bool manageSaves = false;
    };
    // The last three rows set manageSaves, so there the manage dialog must close at the first try
    // with no box. The reminder list is expected to fail its save on all nine.
    const Case cases[] = {
        {"a folder", Make::Folder, true},
        {"a FIFO", Make::Fifo, true},
        {"a link to itself", Make::LinkToItself, true},
        {"a link into a missing folder", Make::LinkIntoMissingFolder, true},
        {"a link to /dev/zero", Make::LinkToDevZero, true},
        {"mode 0000", Make::NoPermission, !runningAsRoot()},
        {"sparse 100 GB", Make::Sparse100GB, true, true},
        {"writable by anyone", Make::OpenToOthers, true, true},
        {"in a folder anyone may write", Make::InOpenFolder, true, true},
    };
    const std::string saveFailure = "Ne peut écrire dans " + path + ".";
    for (const Case& c : cases) {
        for (Window which : {Window::Manage, Window::Reminder}) {
            for (Way way : {Way::Button, Way::Escape, Way::CloseRequest}) {
                SCOPED_TRACE(std::string(c.name) + ", " + nameOf(which) + ", left by " + nameOf(way));
                // The file has to be in place and the context installed before createForms, since
                // the start-up report is checked right after it.
                makeSettingsFile(c.make, path);
                messages.clear();
                fake.settingsPath = path;
                quorvel::installAppContext(fake, path);
                createForms();
                // Switched on here so that the later checks mean something: off while a window is
                // open, on again once it has closed, off after "&Exit".
                Form1->setTrayIconActive(true);
                if (c.reported) {
                    ASSERT_EQ(messages.size(), 1u);
                    // Only the path is looked for here; the full wording is checked by the
                    // start-up test above.
                    EXPECT_NE(messages[0].text.indexOf(QString::fromStdString(path)), -1)
                        << messages[0].text.toStdString();
                } else {
                    EXPECT_TRUE(messages.empty());
                }

                quorvel::test::SaveFailedBoxSeen kept, closed;
                // Each flag starts at the value that fails its check, so a callback that ends
                // early cannot pass unnoticed.
                bool keptOpen = false, iconWhileOpen = true, leftOpen = true;
                QSignalSpy discarded = which == Window::Manage
                                           ? QSignalSpy(Form2.get(), &TForm2::editsDiscarded)
                                           : QSignalSpy(Form7.get(), &TForm7::editsDiscarded);
                const bool saveFails = which == Window::Reminder || !c.manageSaves;
                // Set up before the action is triggered, because the trigger returns only when the
                // modal window has closed. An ASSERT inside leaves just this callback.
                quorvel::test::inModal(window(which), "keeps editing, then closes without saving", [&] {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(window(which)));
                    if (!saveFails) {
                        leave(which, way);
                        leftOpen = window(which)->isVisible();
                        // Closes a window that would not go, so that the modal loop ends and the
                        // failure is reported instead of a hang. leftOpen was taken before, so the
                        // check still sees it.
                        if (leftOpen) window(which)->done(0);
                        return;
                    }
                    // The answer is arranged before leave(), which does not come back while the
                    // box is waiting. False keeps editing, true closes without saving.
                    quorvel::test::answerSaveFailed(false, kept);
                    leave(which, way);
                    keptOpen = window(which)->isVisible();
                    iconWhileOpen = Form1->trayIconActive();
                    quorvel::test::answerSaveFailed(true, closed);
                    leave(which, way);
                    leftOpen = window(which)->isVisible();
                    if (leftOpen) window(which)->done(0);
                });
                trayAction(which == Window::Manage ? QStringLiteral("&Manage Directories and Applications")
                                                   : QStringLiteral("Quorvel's Event &Reminder"))
                    ->trigger();
                if (saveFails) {
                    EXPECT_EQ(kept.text.toStdString(), saveFailure);
                    EXPECT_EQ(closed.text.toStdString(), saveFailure);
                    EXPECT_TRUE(keptOpen);
                    EXPECT_FALSE(iconWhileOpen);
                }
                EXPECT_FALSE(leftOpen);
                // One signal for two attempts: choosing to keep editing must not count as
                // discarding, and a close without a failed save must not signal at all.
                EXPECT_EQ(discarded.count(), saveFails ? 1 : 0);
                EXPECT_TRUE(Form1->trayIconActive());

                const QList<QAction*> actions = trayMenuActions();
                ASSERT_FALSE(actions.isEmpty());
                EXPECT_EQ(actions.back()->text(), QStringLiteral("&Exit"));
                EXPECT_TRUE(actions.back()->isEnabled());
                // "&Exit" ends the loop it is chosen in; a run it would not end is ended
                // here with another status.
                QTimer giveUp;
                // The timer is local to the round, so it is gone before the next round's loop and
                // cannot end that one.
                giveUp.setSingleShot(true);
                QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
                giveUp.start(10000);
                // Queued to run inside exec(), because a request to quit made before the loop
                // starts has no effect on it.
                QTimer::singleShot(0, [] { trayAction(QStringLiteral("&Exit"))->trigger(); });
                EXPECT_EQ(QApplication::exec(), 0);
                EXPECT_FALSE(Form1->trayIconActive());

                // The forms go while the round's file is still there; then the path is cleared for
                // the next makeSettingsFile, whose create calls would fail on a name already
                // taken.
                destroyForms();
                std::filesystem::remove_all(path);
                ::chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
            }
        }
    }
}

}  // namespace
