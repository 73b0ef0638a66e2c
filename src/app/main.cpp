#include "app/CommandLine.h"
#include "app/Forms.h"
#include "app/OneCopy.h"
#include "app/SessionEnd.h"
#include "app/TooltipNames.h"
#include "app/TrayReach.h"
#include "app/Unit1.h"
#include "common/FailureTexts.h"
#include "common/FileSystem.h"
#include "platform/ConsoleOutput.h"
#include "platform/SystemPlatform.h"
#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// A failure that no handler caught goes to the standard error box and the run goes
// on: whatever a file or the user does, nothing ends the process.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            quorvel::ui::showErrorBox(e.what());
        } catch (...) {
            quorvel::ui::showErrorBox(quorvel::unexpectedFailureText());
        }
        return false;
    }
};

// Prints what the command line answered; gives the status to end with.
int tell(const quorvel::commandline::Answer& answer) {
    if (quorvel::showWithoutConsole(answer.out.toStdString())) return answer.status;
    std::fputs(answer.out.toLocal8Bit().constData(), stdout);
    std::fputs(answer.err.toLocal8Bit().constData(), stderr);
    return answer.status;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList given;
    for (int i = 0; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
    if (quorvel::commandline::answeredWithoutWindows(given)) {
        QCoreApplication printer(argc, argv);
        return tell(quorvel::commandline::read(QCoreApplication::arguments()));
    }
    Application app(argc, argv);
    // Qt has taken its own options (-platform, -display, ...) out of the arguments.
    if (const auto answer = quorvel::commandline::read(QCoreApplication::arguments()); !answer.start)
        return tell(answer);
    quorvel::ui::letPendingEventsRun();  // before any window is created
    QApplication::setApplicationName(quorvel::ui::kAppTitle);
    quorvel::ui::installTranslations();  // before any text is made
    // The tray icon keeps the run alive while no window is shown.
    QApplication::setQuitOnLastWindowClosed(false);
    installTooltipWindowNames();
    keepTrayIconReachable();

    std::unique_ptr<quorvel::Platform> platform = quorvel::makeSystemPlatform();
    const std::string settingsPath = platform->settingsFilePath();
    const std::string settingsFolder = platform->settingsFolderToMake();
    // The run's lock is named after the settings file's real path, and may lie beside
    // it: its folder is made now, as the first save would make it.
    if (!settingsFolder.empty()) quorvel::fs::makeFolders(settingsFolder);
    const OneCopy copy = lockSettingsFile(settingsPath);
    if (!copy.lock) {
        quorvel::ui::showPlainMessage(QString::fromStdString(copy.refusal));
        return 1;
    }
    quorvel::installAppContext(*platform, settingsPath, settingsFolder);
    createForms();
    endRunOnRequest();
    // The windows take the tray icon's picture: it is painted once.
    QApplication::setWindowIcon(Form1->trayPicture());

    // What the loop does first: show the main window (it stays out of sight) and
    // activate it, which runs the splash once and switches the tray icon on.
    QTimer::singleShot(0, Form1, &TForm1::FormShow);
    QTimer::singleShot(0, Form1, &TForm1::FormActivate);
    const int result = app.exec();
    destroyForms();
    return result;
}
