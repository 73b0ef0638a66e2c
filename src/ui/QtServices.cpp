/*
 * Finds the time separator in a Qt time format, passes addresses to the desktop and carries out a
 * screen saver start. Such a start asks the session first when askSession is set and falls to
 * runWatched if the answer is false. runWatched starts the command and returns; the process's
 * signals report a failure later through tell.
 */
#include "ui/QtServices.h"

#include "common/FailureTexts.h"
#include "platform/dbus/DesktopBus.h"

#include <QDesktopServices>
#include <QLocale>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace quorvel {

namespace {

QString notStarted() { return QString::fromStdString(failureText({FailureCode::ScreenSaverNotStarted})); }

void runWatched(const ScreenSaverStart& start, QObject* context,
                const std::function<void(const QString&)>& tell) {
    // Without a command there is nothing to run: a failure is told at once, inside this call, and
    // without one the function stays silent.
    if (start.command.empty()) {
        if (start.failure) tell(QString::fromStdString(failureText(start.failure)));
        return;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < start.command.size(); ++i)
        arguments << QString::fromStdString(start.command[i]);
    // The context owns the process: if it is destroyed first, the QProcess goes with it, which
    // kills a command still running.
    auto* process = new QProcess(context);
    process->setProgram(QString::fromStdString(start.command.front()));
    process->setArguments(arguments);
    // Output goes to Quorvel's own channels, so no pipe has to be read, and input is empty.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // One of the two signals ends the watch: a process that did not start, or its exit.
    // The message box waits for the event loop, outside the process object's signal.
    const auto failed = [context, tell] { QTimer::singleShot(0, context, [tell] { tell(notStarted()); }); };
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [process, failed](QProcess::ProcessError error) {
                         // Other errors are left to finished: a crash arrives there as an abnormal
                         // exit, so it is told once, not twice.
                         if (error != QProcess::FailedToStart) return;
                         process->deleteLater();
                         failed();
                     });
    QObject::connect(process, &QProcess::finished, context,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0) failed();
                     });
    // Started only after both connections are made, since a failing start may signal before this
    // call returns.
    process->start();
}

}  // namespace

// "HH:mm:ss" gives ':' and "h.mm" gives '.', but "H 'h' mm" has three characters between its
// fields and falls back to ':'.
QChar timeSeparatorIn(const QString& format) {
    // What stands between the hour field and the minute field; a letter there (a
    // designator, an hour word), a digit or more than one character is no separator.
    auto isField = [](QChar c) {
        return c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('m') ||
               c == QLatin1Char('s') || c == QLatin1Char('z') || c == QLatin1Char('a') ||
               c == QLatin1Char('A') || c == QLatin1Char('p') || c == QLatin1Char('P') ||
               c == QLatin1Char('t') || c == QLatin1Char('B');
    };
    const QChar fallback = QLatin1Char(':');
    qsizetype i = 0;
    bool quoted = false;
    for (; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H')))
            break;
    }
    while (i < format.size() && (format[i] == QLatin1Char('h') || format[i] == QLatin1Char('H'))) ++i;
    QString between;
    for (quoted = false; i < format.size(); ++i) {
        const QChar c = format[i];
        // Quote marks are dropped but the text inside them counts, even where it looks like a
        // field letter.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && isField(c)) break;
        between += c;
    }
    // The field after the hours must be the minutes; "hhmm" fails too, with nothing between.
    if (i >= format.size() || format[i] != QLatin1Char('m') || between.size() != 1) return fallback;
    const QChar c = between[0];
    if (c.isLetterOrNumber() || c.isSpace() || c.isMark() || !c.isPrint()) return fallback;
    return c;
}

QChar localeTimeSeparator() { return timeSeparatorIn(QLocale::system().timeFormat(QLocale::LongFormat)); }

void openAddress(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void carryOutScreenSaverStart(const ScreenSaverStart& start, QObject* context,
                              std::function<void(const QString&)> tell) {
    if (!start.askSession) {
        runWatched(start, context, tell);
        return;
    }
    // The callback holds copies of start and tell, so it does not depend on the caller's objects
    // when the answer comes.
    askSessionScreenSaver(context, [start, context, tell](bool started) {
        if (!started) runWatched(start, context, tell);
    });
}

}  // namespace quorvel
