/*
 * Runs the program's start and end with its real windows: the main window out of sight, the splash
 * that counts itself down, the tray icon that follows it, and Exit from within a modal window. The
 * fixture's start() makes the forms, after which a test calls the form's handlers itself or enters
 * the event loop. Code that must act while a modal window blocks the test is queued before that
 * window opens. Two tests need no fixture: one feeds bytes to the splash's picture reader, and the
 * others check the message boxes and their full stop.
 */
#include "AppFixture.h"

#include "app/SplashText.h"
#include "common/Failure.h"
#include "support/ModalSteps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include <source_location>
#include <string>

using quorvel::test::child;
using quorvel::test::inModal;
using quorvel::test::inNextModal;
using quorvel::test::trayAction;

namespace {

// The bytes of a literal, the zero bytes in it included.
template <std::size_t N>
QByteArray literal(const char (&bytes)[N]) {
    // N counts the zero that ends the literal, hence N - 1. The length is passed because a bare
    // pointer would stop at the first zero byte: "a\000b" has N = 4 and gives three bytes.
    return QByteArray(bytes, N - 1);
}

// Counts how often a window is shown.
class ShowCounter : public QObject {
public:
    int shows = 0;

protected:
    // The event is counted and then passed on, so the watched window still gets it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TEST_F(AppFixture, MainWindowStaysOutOfSight) {
    start(std::nullopt);
    EXPECT_EQ(Form1->x(), -5000);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(Form1->windowFlags() & Qt::Tool);
    EXPECT_EQ(child<QSystemTrayIcon>(Form1, "TrayIcon1")->toolTip(), QStringLiteral("Quorvel 1.0"));
    EXPECT_EQ(child<QTimer>(Form1, "Timer1")->interval(), 58000);
    EXPECT_TRUE(child<QTimer>(Form1, "Timer1")->isActive());
    EXPECT_FALSE(Form1->trayIconActive());
    // The working list's paths box is made when the manage dialog first fills it.
    EXPECT_EQ(Form1->findChild<QListView*>(QStringLiteral("LBDirs")), nullptr);
}

TEST_F(AppFixture, SplashClosesAfterFiveTicksAndTheIconComesOnOnce) {
    start(std::nullopt, true);
    EXPECT_EQ(Form4->size(), QSize(328, 136));
    EXPECT_TRUE(Form4->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Form4->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(child<QLabel>(Form4, "Label1")->text(), QStringLiteral("    Quorvel 1.0"));
    EXPECT_EQ(child<QLabel>(Form4, "Label2")->text(),
              QStringLiteral("Retrieving directories, Please wait  ..."));
    EXPECT_EQ(child<QProgressBar>(Form4, "pg1")->minimum(), 1);
    EXPECT_EQ(child<QProgressBar>(Form4, "pg1")->maximum(), 6);
    EXPECT_EQ(child<QTimer>(Form4, "Timer1")->interval(), 150);

    // Installed before FormShow and FormActivate, so a show made by either is counted.
    ShowCounter counter;
    Form4->installEventFilter(&counter);
    int ticks = 0;
    QObject::connect(child<QTimer>(Form4, "Timer1"), &QTimer::timeout, [&] { ++ticks; });
    // Starts as true so that the check below fails if the timer does not fire at all; each tick
    // overwrites it, and the last tick's reading is the one checked.
    bool iconOnWhileSplash = true;
    QObject::connect(child<QTimer>(Form4, "Timer1"), &QTimer::timeout,
                     [&] { iconOnWhileSplash = Form1->trayIconActive(); });

    Form1->FormShow();
    Form1->FormActivate();  // returns when the splash has closed itself
    // The bar runs from 1 to 6, which is five steps, so five ticks of 150 ms bring it to its end
    // after about three quarters of a second.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(child<QProgressBar>(Form4, "pg1")->value(), 6);
    EXPECT_EQ(child<QTimer>(Form4, "Timer1")->interval(), 0);
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(counter.shows, 1);
    EXPECT_FALSE(iconOnWhileSplash);
    EXPECT_TRUE(Form1->trayIconActive());

    // Later activations neither bring the splash back nor switch the icon on.
    Form1->setTrayIconActive(false);
    // The icon was switched off by hand just before, so a second activation that switched it on
    // again would show here.
    Form1->FormActivate();
    EXPECT_EQ(counter.shows, 1);
    EXPECT_FALSE(Form1->trayIconActive());
}

// The splash shows its lines as pictures drawn beforehand; a line whose text changed
// without its picture being drawn again would show the old text.
TEST_F(AppFixture, SplashLinesArePicturesOfTheirOwnText) {
    start(std::nullopt, true);
    for (const char* name : {"Label1", "Label2"}) {
        SCOPED_TRACE(name);
        // A plain QLabel under this name gives null here, and the test stops before using it.
        auto* line = dynamic_cast<quorvel::splash::PictureLabel*>(child<QLabel>(Form4, name));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->pictureText(), line->text());
        const QImage shown = line->grab().toImage();
        EXPECT_GT(line->width(), 100);
        // Counts the pixels that are exactly white. A blank picture has the right size and text
        // too, so only its pixels tell that something was drawn.
        int white = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) white += shown.pixelColor(x, y) == Qt::white;
        EXPECT_GT(white, 20);  // the text is there, white
    }
    EXPECT_EQ(child<QLabel>(Form4, "Label1")->geometry(), QRect(16, 15, 297, 25));
    EXPECT_EQ(child<QLabel>(Form4, "Label2")->pos(), QPoint(24, 54));
}

// The reader takes a P5 header with a top value of 255 and exactly width times height bytes after
// it. For "2 1" that is two bytes, so one byte or three are refused. The "# Text:" line is
// optional and leaves the text empty when absent.
TEST(SplashPicture, ReadsItsOwnFormAndRefusesAnyOther) {
    const struct {
        QByteArray bytes;
        QSize size;
        QString text;
    } cases[] = {
        {literal("P5\n# Text: A b\n2 1\n255\n\000\377"), {2, 1}, "A b"},
        {literal("P5\n2 1\n255\n\000\377"), {2, 1}, ""},
        {literal("P5\n2 1\n255\n\000"), {}, ""},          // short of pixels
        {literal("P5\n2 1\n255\n\000\377\000"), {}, ""},  // one too many
        {literal("P6\n2 1\n255\n\000\377"), {}, ""},
        {literal("P5\n-2 1\n255\n"), {}, ""},
        {literal("P5\n2 1\n65535\n\000\377\000\377"), {}, ""},
        {QByteArray(), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const quorvel::splash::Picture picture = quorvel::splash::readPicture(c.bytes);
        EXPECT_EQ(picture.size, c.size);
        // A refused picture has the default QSize, which is -1 by -1 and counts as empty; its text
        // is then not checked.
        if (!c.size.isEmpty()) {
            EXPECT_EQ(picture.text, c.text);
        }
    }
}

TEST_F(AppFixture, ExitClosesAnOpenModalWindowAndEndsTheRun) {
    start(std::nullopt);
    Form1->setTrayIconActive(true);
    QDialog modal;
    bool modalReturned = false;
    // The timer fires once QApplication::exec runs, so the modal window's loop is nested in the
    // application's. Exit has to end both: modal.exec() returns first and sets the flag, then the
    // outer exec returns 0.
    QTimer::singleShot(0, [&] {
        inModal(&modal, "chooses Exit", [] { trayAction(QStringLiteral("&Exit"))->trigger(); });
        modal.exec();
        modalReturned = true;
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(modalReturned);
    EXPECT_FALSE(modal.isVisible());
    EXPECT_FALSE(Form1->trayIconActive());
    // After Exit the icon must stay off even when it is asked for again.
    Form1->setTrayIconActive(true);  // what a closing window would do on its way out
    EXPECT_FALSE(Form1->trayIconActive());
}

// A full stop is added when the last byte sorts above '.', which is 0x2E. '!' (0x21) and '-'
// (0x2D) sort below it and get none, '/' (0x2F) gets one. The last byte of "voilà" is 0xA0 in
// UTF-8, so the comparison must be unsigned; as a signed char it would be negative.
TEST(ErrorBoxText, FullStopAfterACharacterSortingAboveIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ne peut écrire dans /x/quorvel.ini", "Ne peut écrire dans /x/quorvel.ini."},
        {"ends.", "ends."},
        {"ends!", "ends!"},
        {"a-", "a-"},
        {"a/", "a/."},
        {"voilà", "voilà."},
        {"", ""},
    };
    std::vector<quorvel::test::RecordedMessage> shown;
    {
        const quorvel::test::MessageRecorder recorder(shown);
        for (const auto& [failure, text] : cases) quorvel::ui::showErrorBox(failure);
    }
    ASSERT_EQ(shown.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(shown[i].text.toStdString(), cases[i].second);
}

// What a box showed, copied while it was open so that it can be compared after it has closed.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

TEST(MessageBoxes, ErrorBoxAndPlainMessage) {
    // The default argument is evaluated where run is called, so the location handed on is that of
    // the call and not of this lambda.
    auto run = [](const std::string& which, auto show,
                  std::source_location where = std::source_location::current()) {
        BoxSeen seen;
        // Queued before show(), because show() does not return until the box is closed.
        inNextModal(
            "reads " + which + " and presses its button",
            [&seen] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.icon = box->icon();
                // The '&' marks a button's shortcut letter and depends on the platform's texts, so
                // it is taken out before comparing.
                for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove(QLatin1Char('&'));
                // The click closes the box, so it comes after the readings.
                box->buttons().front()->click();
            },
            where);
        show();
        return seen;
    };
    const BoxSeen error = run("the error box", [] { quorvel::ui::showErrorBox("Ne peut écrire dans /x"); });
    EXPECT_EQ(error.title, QStringLiteral("Quorvel 1.0"));
    EXPECT_EQ(error.text, QStringLiteral("Ne peut écrire dans /x."));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.buttons, QStringList{QStringLiteral("OK")});

    // The plain message shows its text as given: no full stop is added, though 'y' sorts above
    // '.', and there is no icon.
    const BoxSeen plain = run(
        "the plain message", [] { quorvel::ui::showPlainMessage(QStringLiteral("Please choose an entry")); });
    EXPECT_EQ(plain.title, QStringLiteral("Quorvel 1.0"));
    EXPECT_EQ(plain.text, QStringLiteral("Please choose an entry"));
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.buttons, QStringList{QStringLiteral("OK")});
}
