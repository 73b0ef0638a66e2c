#include "app/Forms.h"

#include "app/Unit1.h"
#include "app/Unit4.h"
#include "manage/ui/Unit2.h"
#include "manage/ui/Unit6.h"
#include "reminder/DueCheck.h"
#include "reminder/ui/QtClock.h"
#include "reminder/ui/Unit7.h"
#include "reminder/ui/Unit8.h"
#include "reminder/ui/Unit9.h"
#include "utils/ui/Unit3.h"

#include <QString>

#include <exception>
#include <memory>

namespace {

// One due check for the run: it remembers what was shown this minute and what waits
// for the open pop-up.
std::unique_ptr<quorvel::DueCheck> dueCheck;

// What one window does reaches the others only through these connections.
void connectForms() {
    QObject::connect(Form2, &TForm2::launchListChanged, Form1, &TForm1::refreshPopupMenu);
    QObject::connect(Form2, &TForm2::workingPathsShown, Form1, &TForm1::showWorkingPaths);
    QObject::connect(Form2, &TForm2::workingPathsSpliced, Form1, &TForm1::spliceWorkingPaths);
    QObject::connect(Form2, &TForm2::trayIconWanted, Form1, &TForm1::setTrayIconActive);
    QObject::connect(Form2, &TForm2::aboutRequested, Form3, [] { Form3->exec(); });
    QObject::connect(Form7, &TForm7::trayIconWanted, Form1, &TForm1::setTrayIconActive);

    dueCheck = std::make_unique<quorvel::DueCheck>(
        quorvel::currentMinuteStamp,
        [](const std::string& message) { Form9->showReminder(QString::fromStdString(message)); });
    // Queued: Qt does not deliver a timer's timeout again while its slot still runs,
    // and a pop-up waits for the user. Run from the event loop, the check lets the next
    // ticks in while a pop-up is open, and they queue what falls due meanwhile.
    QObject::connect(
        Form1, &TForm1::dueCheckTime, Form7, [] { dueCheck->tick(Form7->liveEvents()); },
        Qt::QueuedConnection);
}

}  // namespace

void createForms() {
    Form1 = new TForm1();
    Form4 = new TForm4();
    Form2 = new TForm2(Form1->menuModel());
    Form3 = new TForm3();
    Form6 = new TForm6();
    Form7 = new TForm7();
    try {
        Form7->loadEventList();  // stored reminders fall due before the window is first opened
    } catch (const std::exception&) {
        // The start-up build of the menu has shown what is wrong with the file.
    }
    Form8 = new TForm8();
    Form9 = new TForm9();
    connectForms();
}

void destroyForms() {
    // In reverse order of creation, Form1 last: the others refer to it.
    delete Form9;
    Form9 = nullptr;
    delete Form8;
    Form8 = nullptr;
    delete Form7;
    Form7 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form1;
    Form1 = nullptr;
    dueCheck.reset();
}
