// The About window and the Utils commands, driven offscreen through the tray menu.
#include "manage/ui/Unit2.h"
#include "ui/QtServices.h"
#include "support/GuiTestSupport.h"
#include "support/ModalSteps.h"
#include "utils/ui/Unit3.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <source_location>
#include <string>

namespace {

using quorvel::test::child;
using quorvel::test::inModal;
using quorvel::test::trayAction;

// Initialised before main, so the environment is registered before the tests run. Only the
// platform exists at this point; the forms are made in the environment's SetUp, so Form1, Form2
// and Form3 are usable only inside tests.
quorvel::FakePlatform* const fake = &quorvel::test::formsForTheRun().platform;

// Receives the addresses handed to the desktop instead of opening them.
class AddressRecorder : public QObject {
    Q_OBJECT
public:
    // In the order they were opened, which the tests compare along with the addresses.
    QStringList opened;
public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it must stay a
    // slot of that name in a Q_OBJECT class.
    void open(const QUrl& url) { opened << url.toString(); }
};

// Runs step inside the About window's modal loop that the trigger opens, then closes
// the window should the step have left it open.
void whileOpen(const std::function<void()>& trigger, std::string what, std::function<void()> step,
               std::source_location where = std::source_location::current()) {
    // The step is scheduled before the trigger because the trigger does not return until the
    // window closes, and a step takes only showings that begin after it was scheduled.
    inModal(
        Form3, std::move(what),
        [step = std::move(step)] {
            step();
            // A failed ASSERT in the step returns from the step alone, so this still runs and the
            // window's loop still ends. A step that closed the window itself skips the click.
            if (Form3->isVisible()) child<QToolButton>(Form3, "SpeedButton1")->click();
        },
        where);
    // Blocks until the window has closed. Steps may therefore capture the test's locals by
    // reference, and the test reads them afterwards.
    trigger();
}

// The caption is compared whole, so the "&" of the shortcut belongs to it.
void openFromTray() { trayAction(QStringLiteral("&About Quorvel"))->trigger(); }

QColor textColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Sends the event straight to the label, so its handler has run on return. The buttons argument is
// the state after the event: left held after a press, none after a release. The point may lie
// outside the label, which is how a release beside a link is played.
void mouse(QLabel* label, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), QPointF(label->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &event);
}

TEST(AboutWindowTest, OpensFromTheTrayMenuCentredWithItsDesign) {
    // Filled in while the window is open, since it is already hidden when the expectations below
    // run.
    bool visible = false, modal = false;
    QRect frame;
    whileOpen(openFromTray, "looks at the window", [&] {
        visible = Form3->isVisible();
        modal = QApplication::activeModalWidget() == Form3;
        frame = Form3->geometry();
    });
    EXPECT_TRUE(visible);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(frame.size(), QSize(281, 194));
    const QPoint middle = Form3->screen()->availableGeometry().center();
    // The distance is the horizontal plus the vertical offset, so the 2 pixels leave one for
    // rounding in each direction: centres are whole pixels, and an even size has no exact middle.
    EXPECT_LE((frame.center() - middle).manhattanLength(), 2);
    EXPECT_EQ(child<QLabel>(Form3, "Label1")->text(), QStringLiteral(" Quorvel 1.0"));
    EXPECT_EQ(child<QLabel>(Form3, "Label2")->text(), QStringLiteral("By : The Quorvel developers"));
    EXPECT_EQ(child<QLabel>(Form3, "URLLabel1")->text(), QStringLiteral("quorvel@example.org"));
    EXPECT_EQ(child<QLabel>(Form3, "URLLabel1")->toolTip(), QStringLiteral("Send me an E-mail"));
    EXPECT_EQ(child<QLabel>(Form3, "URLLabel2")->text(), QStringLiteral("Quorvel 1.0 Homepage"));
    for (const char* link : {"URLLabel1", "URLLabel2"})
        EXPECT_EQ(child<QLabel>(Form3, link)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(child<QToolButton>(Form3, "SpeedButton1")->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    EXPECT_TRUE(Form3->windowFlags() & Qt::FramelessWindowHint);
    // right() is the last pixel inside, left + width - 1: a part at x 10 that is 264 wide ends at
    // 273, the largest value that passes.
    for (QWidget* part :
         child<QFrame>(Form3, "Panel1")->findChildren<QWidget*>())  // nothing runs under the bevel
        EXPECT_LE(part->geometry().right(), 281 - 8) << part->objectName().toStdString();
}

TEST(AboutWindowTest, EscapeLeavesItOpen) {
    bool stillOpen = false;
    whileOpen(openFromTray, "presses Escape", [&] {
        // Escape goes to the window and then to its button, since a key press may be handled by
        // either. Pending events run before the check, so that a close put off to the event loop
        // would show too.
        QTest::keyClick(Form3, Qt::Key_Escape);
        QTest::keyClick(quorvel::test::child<QToolButton>(Form3, "SpeedButton1"), Qt::Key_Escape);
        QApplication::processEvents();
        stillOpen = Form3->isVisible();
    });
    EXPECT_TRUE(stillOpen);
}

TEST(AboutWindowTest, ReadmeTwiceStartsTwoViewersAndTheWindowStays) {
    // The fake platform serves the whole run and this count is not reset between tests, so the
    // test compares the difference.
    const int before = fake->readmeOpens;
    bool stillOpen = false;
    whileOpen(openFromTray, "presses Readme twice", [&] {
        child<QToolButton>(Form3, "SpeedButton2")->click();
        child<QToolButton>(Form3, "SpeedButton2")->click();
        QApplication::processEvents();
        stillOpen = Form3->isVisible();
    });
    EXPECT_EQ(fake->readmeOpens - before, 2);
    EXPECT_TRUE(stillOpen);
}

TEST(AboutWindowTest, LinksOpenTheirAddressesAndAreWhiteAfterAClickAndAtEachOpening) {
    AddressRecorder recorder;
    // The handlers catch both schemes before anything is clicked, so no mail program or browser
    // starts. They are taken off again below while the recorder still exists, because later tests
    // must not reach a local that is gone.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QColor pressed, released, leftPressed;
    whileOpen(openFromTray, "clicks the mail link, then presses the home page's", [&] {
        mouse(child<QLabel>(Form3, "URLLabel1"), QEvent::MouseButtonPress, QPoint(3, 3));
        pressed = textColour(child<QLabel>(Form3, "URLLabel1"));
        mouse(child<QLabel>(Form3, "URLLabel1"), QEvent::MouseButtonRelease, QPoint(3, 3));
        released = textColour(child<QLabel>(Form3, "URLLabel1"));
        mouse(child<QLabel>(Form3, "URLLabel2"), QEvent::MouseButtonPress, QPoint(3, 3));
        // Released beside it: no click.
        mouse(child<QLabel>(Form3, "URLLabel2"), QEvent::MouseButtonRelease, QPoint(-20, 3));
        // Pressed again and never released: the window closes with this link still red, which
        // gives the second opening a colour to put right.
        mouse(child<QLabel>(Form3, "URLLabel2"), QEvent::MouseButtonPress, QPoint(3, 3));
        leftPressed = textColour(child<QLabel>(Form3, "URLLabel2"));  // closed while still pressed
    });
    QColor atReopening1, atReopening2;
    whileOpen(openFromTray, "looks at the links again and clicks the home page's", [&] {
        // Both colours are read before the new press, which would turn the second link red again.
        atReopening1 = textColour(child<QLabel>(Form3, "URLLabel1"));
        atReopening2 = textColour(child<QLabel>(Form3, "URLLabel2"));
        mouse(child<QLabel>(Form3, "URLLabel2"), QEvent::MouseButtonPress, QPoint(3, 3));
        mouse(child<QLabel>(Form3, "URLLabel2"), QEvent::MouseButtonRelease, QPoint(3, 3));
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(pressed, QColor(Qt::red));
    EXPECT_EQ(released, QColor(Qt::white));
    EXPECT_EQ(leftPressed, QColor(Qt::red));
    EXPECT_EQ(atReopening1, QColor(Qt::white));
    EXPECT_EQ(atReopening2, QColor(Qt::white));
    // Exactly two addresses: the mail link's click in the first opening and the home page's in the
    // second. The release beside the link and the press cut short by closing added none.
    EXPECT_EQ(recorder.opened, (QStringList{QStringLiteral("mailto:quorvel@example.org"),
                                            QStringLiteral("https://example.org/quorvel")}));
}

// Every control has a name; the links are links a screen reader can press, and the
// keyboard reaches them and Readme by Tab and by Alt+E, Alt+H and Alt+R.
TEST(AboutWindowTest, LinksAndReadmeWorkByKeysAndByTheirAccessibleActions) {
    AddressRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    const int readmesBefore = fake->readmeOpens;
    QStringList unnamed, order, roles;
    whileOpen(openFromTray, "works the links and Readme by keys and actions", [&] {
        // Focus and shortcuts depend on the window being active, so the keys wait for that. If it
        // fails, only this step ends; whileOpen still closes the window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form3));
        unnamed = quorvel::test::unnamedControls(Form3);
        EXPECT_EQ(QApplication::focusWidget(), child<QToolButton>(Form3, "SpeedButton1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The Tab above has already left SpeedButton1. Each pass notes the focused widget and then
        // moves on, so the fifth entry is SpeedButton1 again, which proves that the Tab cycle has
        // five stops.
        for (int i = 0; i < 5; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        child<QLabel>(Form3, "URLLabel1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(child<QLabel>(Form3, "URLLabel1"), Qt::Key_Return);  // the mail link
        QTest::keyClick(child<QLabel>(Form3, "URLLabel1"), Qt::Key_Space);   // again
        QTest::keyClick(Form3, Qt::Key_H, Qt::AltModifier);                  // the home page
        QTest::keyClick(Form3, Qt::Key_E, Qt::AltModifier);                  // the mail link
        QTest::keyClick(Form3, Qt::Key_R, Qt::AltModifier);                  // Readme
        // The home page comes first here, the reverse of the Tab order, so the last two recorded
        // addresses show which link each action pressed.
        for (const char* name : {"URLLabel2", "URLLabel1"}) {
            QAccessibleInterface* link = QAccessible::queryAccessibleInterface(child<QLabel>(Form3, name));
            roles << QString::number(link->role()) + " " + link->text(QAccessible::Name);
            // Presses the link as a screen reader would, with no key or mouse event.
            link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        EXPECT_TRUE(Form3->isVisible());
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(order, (QStringList{"AboutQtLabel", "URLLabel1", "URLLabel2", "SpeedButton2", "SpeedButton1"}));
    const QString link = QString::number(QAccessible::Link);
    EXPECT_EQ(roles, (QStringList{link + " Quorvel 1.0 Homepage", link + " quorvel@example.org"}));
    const QString mail = QStringLiteral("mailto:quorvel@example.org"),
                  home = QStringLiteral("https://example.org/quorvel");
    // In order: Return and Space on the mail link, Alt+H, Alt+E, then the two accessible actions,
    // home page first. Alt+R adds no address and is counted by readmeOpens below.
    EXPECT_EQ(recorder.opened, (QStringList{mail, mail, home, mail, home, mail}));
    EXPECT_EQ(fake->readmeOpens - readmesBefore, 1);
}

TEST(AboutWindowTest, AboutQtOpensFromASmallLinkBelowTheButtons) {
    QString title, text;
    bool aboutUnder = false, aboutAfter = false;
    QRect link;
    QList<QRect> others;
    whileOpen(openFromTray, "clicks About Qt and closes its box", [&] {
        QLabel* label = child<QLabel>(Form3, "AboutQtLabel");
        link = label->geometry();
        // Geometry is relative to the parent, so only siblings of the label can be compared with
        // it.
        for (QWidget* part : child<QFrame>(Form3, "Panel1")->findChildren<QWidget*>())
            if (part != label && part->parent() == label->parent()) others << part->geometry();
        // The box is made when the link is clicked, so the step cannot name it and waits for the
        // next modal window. The About window does not count, as it was shown before this step was
        // scheduled.
        quorvel::test::inNextModal("reads the box and closes it", [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            aboutUnder = Form3->isVisible();
            // Ends the box's loop, which lets the mouseClick below return to this step.
            box->accept();
        });
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        aboutAfter = Form3->isVisible();
    });
    EXPECT_EQ(title, QStringLiteral("About Qt"));
    // The number comes from the Qt headers the test is built with, so a Qt upgrade needs no change
    // here.
    EXPECT_TRUE(text.contains(QLatin1String(QT_VERSION_STR))) << text.toStdString();
    EXPECT_TRUE(aboutUnder);
    EXPECT_TRUE(aboutAfter);
    // Below the buttons and inside the bevel, over nothing of the window's design.
    EXPECT_GE(link.top(), 173);
    // bottom() is the last pixel row inside, so the lowest row allowed is 186 of the window's 194.
    EXPECT_LE(link.bottom(), 194 - 8);
    EXPECT_GE(link.left(), 8);
    EXPECT_LE(link.right(), 281 - 8);
    for (const QRect& other : others) EXPECT_FALSE(link.intersects(other)) << other.x() << "," << other.y();
}

TEST(AboutWindowTest, OpensFromTheManageDialogWhichStaysOpen) {
    bool aboutOpen = false, aboutOverManage = false, manageOpenAfter = false;
    // Two modal loops nest here: this step runs in the Manage dialog's loop, and whileOpen inside
    // it opens About and returns once that has closed. Only then can the dialog be checked as the
    // active modal window again.
    inModal(Form2, "opens About and minimizes", [&] {
        whileOpen([] { child<QToolButton>(Form2, "SpeedButton5")->click(); },
                  "looks at About over the dialog",
                  [&] {
                      aboutOpen = Form3->isVisible();
                      aboutOverManage = QApplication::activeModalWidget() == Form3 && Form2->isVisible();
                  });
        manageOpenAfter = Form2->isVisible() && QApplication::activeModalWidget() == Form2;
        // Object names are unique only within a form: SpeedButton2 is Minimize here and Readme in
        // the About window. Without this click the trigger below would not return.
        child<QToolButton>(Form2, "SpeedButton2")->click();  // "&Minimize", its one way out
    });
    trayAction(QStringLiteral("&Manage Directories and Applications"))->trigger();
    EXPECT_TRUE(aboutOpen);
    EXPECT_TRUE(aboutOverManage);
    EXPECT_TRUE(manageOpenAfter);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form3->isVisible());
}

// Runs the tray commands against the fake platform and collects their message boxes. The list is
// declared before the recorder, which keeps a reference to it, so it is built first and destroyed
// last.
class UtilsMenuTest : public ::testing::Test {
protected:
    std::vector<quorvel::test::RecordedMessage> messages;
    const quorvel::test::MessageRecorder recorder{messages};
    // The fake is shared by all tests of the program, so what these tests fill or count is emptied
    // here. screenSaverStarts is not reset, which is why its test takes a difference.
    void SetUp() override {
        fake->deleted.clear();
        fake->folders.clear();
        fake->folderFailures.clear();
        fake->sharedRecentListClears = 0;
        fake->recent = {"/home/ann/.local/share/RecentDocuments", {}};
    }
    void choose(const char* caption) { trayAction(QString::fromUtf8(caption))->trigger(); }
};

TEST_F(UtilsMenuTest, ClearDocumentsEmptiesTheFolderAndTheSharedListSilently) {
    // One entry in the listing: the expected deletion is the folder's path, a slash and the
    // entry's name.
    fake->folders[fake->recent.path] = {quorvel::DirEntry{"a.desktop"}};
    choose("&Clear \"Documents\" menu");
    EXPECT_EQ(fake->deleted, std::vector<std::string>{fake->recent.path + "/a.desktop"});
    EXPECT_EQ(fake->sharedRecentListClears, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UtilsMenuTest, AFolderThatCannotBeListedGoesToTheErrorBoxAndNothingIsCleared) {
    fake->folderFailures[fake->recent.path] = {quorvel::FailureCode::AccessDenied};
    choose("&Clear \"Documents\" menu");
    // Stops the test when the list is empty, since the next lines index its first entry.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Error);
    EXPECT_EQ(messages[0].text, QStringLiteral("Accès au fichier refusé."));
    // The failed listing ends the command before it reaches the shared list.
    EXPECT_EQ(fake->sharedRecentListClears, 0);
}

TEST_F(UtilsMenuTest, ScreenSaverStartsOrTellsWhyNot) {
    const int before = fake->screenSaverStarts;
    choose("Start &Screen Saver");
    EXPECT_EQ(fake->screenSaverStarts - before, 1);
    EXPECT_TRUE(messages.empty());
    fake->screenSaverFailure = {quorvel::FailureCode::NoScreenSaverProgram};
    choose("Start &Screen Saver");
    // Put back before the ASSERT, which may leave the test early; SetUp does not reset it, and a
    // later test would inherit the failure.
    fake->screenSaverFailure = {};
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Plain);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("No screen saver can be started: xdg-screensaver is not installed."));
}

// Notes that an object got a child (the watched process), however short its life.
class ChildWatch : public QObject {
public:
    // The parent must outlive the watch, because the destructor takes the filter off it again.
    explicit ChildWatch(QObject* parent) : parent_(parent) { parent->installEventFilter(this); }
    ~ChildWatch() override { parent_->removeEventFilter(this); }
    bool added = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Once true it stays true, even when the child is gone before anyone looks. Returning
        // false lets the parent handle the event as usual.
        added = added || event->type() == QEvent::ChildAdded;
        return false;
    }

private:
    QObject* parent_;
};

TEST_F(UtilsMenuTest, AWatchedScreenSaverThatFailsIsToldWithoutHoldingTheTray) {
    // A real program each, watched on the event loop; the session is asked first where
    // the platform says so, and the tests' session has no bus.
    for (const char* program : {"true", "false", "sh"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << "needs the POSIX program " << program;  // the Windows build
    // "told" is whether the message is expected. "true" exits with 0 and stays silent; "false"
    // exits with 1, the shell kills itself by a signal, and the last path does not exist, so
    // failing, crashing and not starting are each covered.
    const struct {
        std::vector<std::string> command;
        bool askSession;
        bool told;
    } cases[] = {
        {{"true"}, false, false},
        {{"true"}, true, false},
        {{"false"}, true, true},
        {{"sh", "-c", "kill -9 $$"}, false, true},
        {{"/nonexistent/xdg-screensaver", "activate"}, false, true},
    };
    for (const auto& c : cases) {
        messages.clear();
        fake->screenSaverCommand = c.command;
        fake->screenSaverAsksSession = c.askSession;
        // Must exist before the command is chosen: a program as short as "true" could come and go
        // between two polls.
        ChildWatch watch(Form1);
        choose("Start &Screen Saver");
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Done when a message has come, or when a process was added and none is left. Without
            // the added flag, the time before the process exists would look like its end.
            if (!messages.empty() || (watch.added && Form1->findChildren<QProcess*>().isEmpty())) loop.quit();
        });
        poll.start(10);
        // Bounds the wait at ten seconds. The loop is the timer's context object, so a timer still
        // pending dies with it and cannot reach the next case.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Lets a message still queued arrive, which matters most for the cases that expect none.
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.size(), c.told ? 1u : 0u) << c.command.front();
        if (c.told) {
            EXPECT_EQ(messages[0].kind, quorvel::ui::MessageKind::Plain);
            EXPECT_EQ(messages[0].text, QStringLiteral("The screen saver could not be started."));
        }
    }
    // SetUp does not touch these two, so the test puts them back itself.
    fake->screenSaverCommand.clear();
    fake->screenSaverAsksSession = false;
}

// Last: "&Exit" ends the run, so nothing may follow it in this process.
TEST(AboutWindowExitTest, ExitWhileTheAboutWindowIsOpenEndsTheRun) {
    bool wasOpen = false, aboutReturned = false;
    // Runs once exec below has started, because "&Exit" needs a running main loop to end. It uses
    // inModal directly, without the closing click of whileOpen, so that Exit alone has to close
    // the window.
    QTimer::singleShot(0, [&] {
        inModal(Form3, "chooses Exit", [&] {
            wasOpen = Form3->isVisible();
            trayAction(QStringLiteral("&Exit"))->trigger();
        });
        openFromTray();
        // Reached only when the About window's own loop has returned, so it shows that Exit
        // unwound the nested loop as well as the main one.
        aboutReturned = true;
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If Exit does not end the run within ten seconds, exec returns 7 instead of 0 and the test
    // fails rather than hangs.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    watchdog.start(10000);
    const int result = QApplication::exec();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wasOpen);
    EXPECT_TRUE(aboutReturned);
    EXPECT_FALSE(Form3->isVisible());
}

}  // namespace

#include "AboutWindowTest.moc"
