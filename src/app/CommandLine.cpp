#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace quorvel::commandline {

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    // The commands to the running copy; the first four start one when none runs.
    QCommandLineOption menu{QStringLiteral("menu"),
                            QStringLiteral("Pop up the tray menu at the mouse pointer.")};
    QCommandLineOption manage{QStringLiteral("manage"), QStringLiteral("Open the manage dialog.")};
    QCommandLineOption reminders{QStringLiteral("reminders"), QStringLiteral("Open the reminder list.")};
    QCommandLineOption add{
        QStringLiteral("add"),
        QStringLiteral("Add a folder or program to the launch list, as the manage dialog's "
                       "Add does; the alias dialog asks for its alias."),
        QStringLiteral("path")};
    QCommandLineOption alias{QStringLiteral("alias"),
                             QStringLiteral("With --add: the alias, without asking."),
                             QStringLiteral("text")};
    QCommandLineOption find{QStringLiteral("find"),
                            QStringLiteral("Open the quick find: type words of an alias, Return opens it.")};
    QCommandLineOption quit{QStringLiteral("quit"),
                            QStringLiteral("End the running copy, as \"&Exit\" does.")};

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("Opens your folders and programs from the tray, and reminds you of short notes."));
        // Qt's own options are single-dash words; QApplication takes them out of the
        // arguments, but they must not count as unknown before it has.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({menu, manage, reminders, add, alias, find, quit});
        for (const char* name : {"widgetcount", "reverse"})
            hidden(QCommandLineOption(QString::fromLatin1(name)));
        for (const char* name : {"style", "stylesheet", "qmljsdebugger", "platform", "platformpluginpath",
                                 "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                                 "session", "display", "geometry", "dialogs", "fontengine"})
            hidden(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    }

    void hidden(QCommandLineOption option) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    bool wantsHelp() const { return parser.isSet(help) || parser.isSet(QStringLiteral("help-all")); }

    QString helpText() const { return parser.helpText() + QString::fromUtf8(kStatuses); }

    static constexpr const char* kStatuses =
        "\nWithout a command Quorvel starts, unless a copy runs already for the same\n"
        "settings file. A command goes to the running copy; --menu, --manage,\n"
        "--reminders, --add and --find start one first when none runs.\n"
        "\nExit status:\n"
        "  0  done (or the help, the version)\n"
        "  1  a bad command line; the command refused (a path already listed, an\n"
        "     empty alias, a window in the way); a plain start while a copy runs\n"
        "  3  --quit: no copy runs\n"
        "  4  the running copy gave no answer\n";
};

// The command asked for: its name and arguments, or an error's text.
struct Command {
    QStringList request;
    QString error;
};

Command commandOf(const Parser& p) {
    Command command;
    const QCommandLineOption* given[] = {&p.menu, &p.manage, &p.reminders, &p.add, &p.find, &p.quit};
    for (const QCommandLineOption* option : given) {
        if (!p.parser.isSet(*option)) continue;
        if (!command.request.isEmpty()) {
            command.error = QStringLiteral("Give one command at a time.");
            return command;
        }
        command.request << option->names().constFirst();
    }
    if (p.parser.values(p.add).size() > 1 || p.parser.values(p.alias).size() > 1) {
        command.error = QStringLiteral("Give --add and --alias once each.");
        return command;
    }
    if (p.parser.isSet(p.alias) && !p.parser.isSet(p.add)) {
        command.error = QStringLiteral("--alias goes with --add.");
        return command;
    }
    if (p.parser.isSet(p.add)) {
        const QString path = p.parser.value(p.add);
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists()) {
            command.error = QStringLiteral("No such file or folder: %1").arg(path);
            return command;
        }
        // The running copy may have another working folder.
        command.request << QDir::cleanPath(file.absoluteFilePath());
        if (p.parser.isSet(p.alias)) command.request << p.parser.value(p.alias);
    }
    return command;
}

}  // namespace

bool answeredWithoutWindows(const QStringList& arguments) {
    Parser p;
    return !p.parser.parse(arguments) || p.wantsHelp() || p.parser.isSet(p.version) ||
           !commandOf(p).error.isEmpty();
}

bool asksForCommand(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments)) return false;
    const Command command = commandOf(p);
    return command.error.isEmpty() && !command.request.isEmpty();
}

Answer read(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments))
        return {false, 1, QString(), p.parser.errorText() + QStringLiteral("\n\n") + p.helpText(), {}};
    if (p.wantsHelp()) return {false, 0, p.helpText(), QString(), {}};
    if (p.parser.isSet(p.version)) return {false, 0, QStringLiteral("Quorvel 1.0\n"), QString(), {}};
    const Command command = commandOf(p);
    if (!command.error.isEmpty())
        return {false, 1, QString(), command.error + QStringLiteral("\n\n") + p.helpText(), {}};
    Answer answer;
    answer.command = command.request;
    return answer;
}

}  // namespace quorvel::commandline
