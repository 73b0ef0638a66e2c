// The windows made at their first use, each test a start of its own: what works before
// a window was ever made, and a window made inside another one's modal loop.
#include "manage/ui/Unit2.h"
#include "manage/ui/Unit6.h"
#include "reminder/ui/QtClock.h"
#include "reminder/ui/Unit7.h"
#include "reminder/ui/Unit8.h"
#include "reminder/ui/Unit9.h"
#include "support/GuiTestSupport.h"
#include "support/ModalSteps.h"
#include "utils/ui/Unit3.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using quorvel::test::child;
using quorvel::test::inModal;
using quorvel::test::trayAction;

// The object names of the windows made so far, besides the main window and the splash.
QStringList madeWindows() {
    QStringList names;
    for (QWidget* form : std::initializer_list<QWidget*>{Form2.made(), Form3.made(), Form6.made(),
                                                         Form7.made(), Form8.made(), Form9.made()})
        if (form) names << form->objectName();
    return names;
}

class FirstUse : public ::testing::Test {
protected:
    void SetUp() override {
        quorvel::test::writeBytes(settings, "[Reminder]\nTime0=13:05\nEvent0=Dentist\nnombre=1\n");
        quorvel::setLocalTimeSource([this] { return now; });
        quorvel::installAppContext(platform, settings);
        createForms();
        Form1->setTrayIconActive(true);
    }
    void TearDown() override {
        destroyForms();
        quorvel::setLocalTimeSource({});
    }

    // The main window's due-check timer, quick for the test.
    static void quickTicks() { child<QTimer>(Form1, "Timer1")->start(20); }
    bool waitForPopUps(qsizetype n) {
        return QTest::qWaitFor([&] { return seen.size() >= n; }, 5000);
    }

    quorvel::test::TempFolder folder;
    const std::string settings = folder.file("quorvel.ini");
    quorvel::FakePlatform platform;
    std::vector<quorvel::test::RecordedMessage> messages;
    const quorvel::test::MessageRecorder recorder{messages};
    QTime now{13, 5, 12};
    QStringList seen;
    // Every pop-up is answered with OK as soon as its loop runs, its message noted.
    const quorvel::test::ModalAnswerer answerer{Form9, "notes the pop-up's message and presses OK", [this] {
                                                    seen << child<QLabel>(Form9.made(), "Label2")->text();
                                                    child<QToolButton>(Form9.made(), "SpeedButton1")->click();
                                                }};
};

TEST_F(FirstUse, StoredReminderFallsDueBeforeTheListWindowIsMadeWhichThenEditsThatList) {
    EXPECT_EQ(madeWindows(), QStringList{});
    quickTicks();
    ASSERT_TRUE(waitForPopUps(1));
    EXPECT_EQ(seen, QStringList{"13:05 --> Dentist"});
    EXPECT_EQ(madeWindows(), QStringList{"Form9"});

    // Opened now for the first time: the stored list, and a note added there is what
    // the next ticks check.
    QStringList rows;
    inModal(Form7, "reads the rows and adds Lunch", [&] {
        const QAbstractItemModel* grid = child<QTableView>(Form7, "StringGrid1")->model();
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->index(r, 0).data().toString() + "|" + grid->index(r, 1).data().toString();
        inModal(Form8, "adds Lunch at the current minute", [] {
            QTest::keyClicks(child<QLineEdit>(Form8, "Edit1"), "Lunch");
            child<QCheckBox>(Form8, "CheckBox1")->click();  // the time now, 13:05
            child<QToolButton>(Form8, "SpeedButton1")->click();
        });
        child<QToolButton>(Form7, "SpeedButton1")->click();
        child<QToolButton>(Form7, "SpeedButton3")->click();
    });
    trayAction(QStringLiteral("Quorvel's Event &Reminder"))->trigger();
    EXPECT_EQ(rows, (QStringList{"13:05|Dentist", "|"}));  // the empty row after the last
    EXPECT_FALSE(Form7->isVisible());
    ASSERT_TRUE(waitForPopUps(2));
    EXPECT_EQ(seen, (QStringList{"13:05 --> Dentist", "13:05 --> Lunch"}));
    EXPECT_EQ(quorvel::test::readBytes(settings),
              "[Reminder]\nTime0=13:05\nEvent0=Dentist\nTime1=13:05\nEvent1=Lunch\nnombre=2\n");
    EXPECT_EQ(madeWindows(), (QStringList{"Form7", "Form8", "Form9"}));
}

TEST_F(FirstUse, PopUpMadeWhileTheManageDialogWaitsAndAboutMadeFromThere) {
    now = QTime(13, 4, 0);
    quickTicks();
    bool manageStillOpen = false;
    inModal(Form2, "waits for the pop-up and opens About", [&] {
        now = QTime(13, 5, 0);
        EXPECT_TRUE(waitForPopUps(1));
        inModal(Form3, "closes About", [] {
            child<QToolButton>(Form3, "SpeedButton1")->click();  // "&Close"
        });
        child<QToolButton>(Form2, "SpeedButton5")->click();  // "&About"
        manageStillOpen = Form2->isVisible();
        Form2->done(0);
    });
    trayAction(QStringLiteral("&Manage Directories and Applications"))->trigger();
    EXPECT_EQ(seen, QStringList{"13:05 --> Dentist"});
    EXPECT_TRUE(manageStillOpen);
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(madeWindows(), (QStringList{"Form2", "Form3", "Form9"}));
}

}  // namespace
