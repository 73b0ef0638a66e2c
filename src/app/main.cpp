#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Forms.h"
#include "app/OneCopy.h"
#include "app/SessionEnd.h"
#include "app/TooltipNames.h"
#include "app/TrayReach.h"
#include "app/Unit1.h"
#include "common/FailureTexts.h"
#include "common/FileSystem.h"
#include "platform/CommandChannel.h"
#include "platform/ConsoleOutput.h"
#include "platform/SystemPlatform.h"
#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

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

int tell(const quorvel::CommandReply& reply) {
    std::cout << reply.out << std::flush;
    std::cerr << reply.err << std::flush;
    return reply.status;
}

quorvel::CommandRequest requestOf(const QStringList& command) {
    quorvel::CommandRequest request;
    for (const QString& field : command) request.push_back(field.toStdString());
    return request;
}

// A copy that holds the lock may still be starting: it is asked again for a while.
std::optional<int> sendWhileStarting(const std::string& settingsPath,
                                     const quorvel::CommandRequest& request) {
    QElapsedTimer waited;
    waited.start();
    do {
        const quorvel::CommandSending sending = quorvel::sendCommand(settingsPath, request);
        if (sending.outcome == quorvel::CommandSending::Outcome::Answered) return tell(sending.reply);
        if (sending.outcome == quorvel::CommandSending::Outcome::NoAnswer) break;
        QThread::msleep(100);
    } while (waited.elapsed() < 15000);
    std::cerr << "Quorvel is running but gave no answer." << std::endl;
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList given;
    for (int i = 0; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
    if (quorvel::commandline::answeredWithoutWindows(given)) {
        QCoreApplication printer(argc, argv);
        return tell(quorvel::commandline::read(QCoreApplication::arguments()));
    }
    // A command for a running copy needs no display.
    quorvel::CommandRequest request;
    if (quorvel::commandline::asksForCommand(given)) {
        QCoreApplication sender(argc, argv);
        request = requestOf(quorvel::commandline::read(QCoreApplication::arguments()).command);
        const std::string settingsPath = quorvel::makeSystemPlatform()->settingsFilePath();
        const quorvel::CommandSending sending = quorvel::sendCommand(settingsPath, request);
        switch (sending.outcome) {
        case quorvel::CommandSending::Outcome::Answered:
            return tell(sending.reply);
        case quorvel::CommandSending::Outcome::NoAnswer:
            std::cerr << "Quorvel is running but gave no answer." << std::endl;
            return 4;
        case quorvel::CommandSending::Outcome::NoneRuns:
            if (request.front() == "quit") {
                std::cerr << "Quorvel is not running." << std::endl;
                return 3;
            }
            break;  // the others start a copy and then do it
        }
    }
    Application app(argc, argv);
    // Qt has taken its own options (-platform, -display, ...) out of the arguments.
    if (const auto answer = quorvel::commandline::read(QCoreApplication::arguments()); !answer.start)
        return tell(answer);
    quorvel::ui::letPendingEventsRun();  // before any window is created
    // One identity for the task bars: the menu entry's id is the Wayland app_id (and the
    // desktop file hint on X11), "Quorvel" the class of WM_CLASS that the entry's
    // StartupWMClass names. The captions keep their own "Quorvel 1.0".
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quorvel"));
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
    if (!copy.lock && copy.anotherRuns && !request.empty()) return *sendWhileStarting(settingsPath, request);
    if (!copy.lock) {
        quorvel::ui::showPlainMessage(QString::fromStdString(copy.refusal));
        return 1;
    }
    quorvel::installAppContext(*platform, settingsPath, settingsFolder);
    createForms();
    endRunOnRequest();
    // The lock is held: the channel's name is ours. Without it the run goes on alone.
    quorvel::CommandServing serving = quorvel::serveCommands(settingsPath, runCommand);
    if (!serving.server)
        std::cerr << "Quorvel: commands cannot reach this copy: " << serving.failure << std::endl;
    // The command this start was made for: done once the run is up, answered here.
    if (!request.empty()) runCommand(request, [](const quorvel::CommandReply& reply) { tell(reply); });
    // The windows take the tray icon's picture: it is painted once.
    QApplication::setWindowIcon(Form1->trayPicture());

    // What the loop does first: show the main window (it stays out of sight) and
    // activate it, which runs the splash once and switches the tray icon on.
    QTimer::singleShot(0, Form1, &TForm1::FormShow);
    QTimer::singleShot(0, Form1, &TForm1::FormActivate);
    // A session without a tray host leaves no way to the menu: said once, after a
    // while, since panels start at login along with the programs.
    QTimer::singleShot(10000, Form1, &TForm1::tellMissingTray);
    const int result = app.exec();
    recordRunEnd();
    serving.server.reset();
    destroyForms();
    return result;
}
