#include "app/Forms.h"

#include "app/Unit1.h"
#include "app/Unit4.h"
#include "manage/ui/Unit2.h"
#include "manage/ui/Unit6.h"
#include "reminder/EventReminder.h"
#include "reminder/ui/QtClock.h"
#include "reminder/ui/Unit7.h"
#include "reminder/ui/Unit8.h"
#include "reminder/ui/Unit9.h"
#include "ui/AppContext.h"
#include "utils/ui/Unit3.h"

#include <QString>
#include <QTimer>

#include <memory>

namespace {

// The live event list and the due check over it, from start-up to the end of the run:
// stored reminders fall due whether or not the list window was ever made.
std::unique_ptr<quorvel::EventReminder> reminder;

TForm2* makeForm2() {
    auto* form = new TForm2(Form1->menuModel());
    QObject::connect(form, &TForm2::launchListChanged, Form1, &TForm1::refreshPopupMenu);
    QObject::connect(form, &TForm2::workingPathsShown, Form1, &TForm1::showWorkingPaths);
    QObject::connect(form, &TForm2::trayIconWanted, Form1, &TForm1::setTrayIconActive);
    QObject::connect(form, &TForm2::aboutRequested, form, [] { Form3->exec(); });
    return form;
}

TForm7* makeForm7() {
    auto* form = new TForm7(reminder->liveEvents());
    QObject::connect(form, &TForm7::trayIconWanted, Form1, &TForm1::setTrayIconActive);
    return form;
}

}  // namespace

void createForms() {
    Form1 = new TForm1();
    Form4 = new TForm4();
    Form2.makeWith(makeForm2);
    Form3.makeWith([] { return new TForm3(); });
    Form6.makeWith([] { return new TForm6(); });
    Form7.makeWith(makeForm7);
    Form8.makeWith([] { return new TForm8(); });
    Form9.makeWith([] {
        auto* popUp = new TForm9();
        // Direct: the snooze is for the event the pop-up shows, before its showing ends.
        QObject::connect(
            popUp, &TForm9::snoozeChosen, popUp, [](int minutes) { reminder->snoozeShown(minutes); },
            Qt::DirectConnection);
        return popUp;
    });

    reminder = std::make_unique<quorvel::EventReminder>(
        quorvel::localReminderClock(),
        [](const std::string& message) { Form9->showReminder(QString::fromStdString(message)); });
    // What fell due since the last run ended comes once the splash is gone. The settings
    // file as the menu's start-up build read it, from the section on: one read serves both.
    if (reminder->loadAtStart(quorvel::settingsFile(),
                              Form1->menuModel().startupSectionText(quorvel::kReminderSection),
                              Form1->menuModel().startupFileIdentity()))
        QTimer::singleShot(2000, Form1, [] { reminder->tick(); });
    // Queued: Qt does not deliver a timer's timeout again while its slot still runs,
    // and a pop-up waits for the user. Run from the event loop, the check lets the next
    // ticks in while a pop-up is open, and they queue what falls due meanwhile.
    QObject::connect(
        Form1, &TForm1::dueCheckTime, Form1, [] { reminder->tick(); }, Qt::QueuedConnection);
}

void recordRunEnd() { reminder->recordEnd(quorvel::settingsFile()); }

void destroyForms() {
    // The windows that were made, the others referring to Form1: it goes last.
    Form9.destroy();
    Form8.destroy();
    Form7.destroy();
    Form6.destroy();
    Form3.destroy();
    Form2.destroy();
    delete Form4;
    Form4 = nullptr;
    delete Form1;
    Form1 = nullptr;
    reminder.reset();
}
