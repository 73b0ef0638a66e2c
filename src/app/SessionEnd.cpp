#include "app/SessionEnd.h"

#include "app/Unit1.h"
#include "manage/ui/Unit2.h"
#include "platform/SystemPlatform.h"
#include "reminder/ui/Unit7.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

void endRunSaving() {
    static bool ending = false;
    if (ending) return;
    ending = true;
    // Closing the reminder list saves it; closing the manage dialog is "&Minimize".
    // A dialog above them (the alias dialog, the event editor) is left unconfirmed.
    // A window never made is not open and holds nothing.
    if (TForm7* list = Form7.made(); list && list->isVisible()) list->saveAtEnd();
    if (TForm2* manage = Form2.made(); manage && manage->isVisible()) manage->saveAtEnd();
    if (Form1) Form1->endRun();
}

void endRunOnRequest() {
    const int fd = quorvel::watchEndRequests();
    if (fd >= 0) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            quorvel::takeEndRequests();
            endRunSaving();
        });
    }
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { endRunSaving(); },
        Qt::DirectConnection);
}
