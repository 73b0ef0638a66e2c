/*
 * Turns the program's arguments into an Answer: texts with an exit status, a command for the
 * running copy, or a plain start. The public functions each build a Parser of their own, parse
 * with it and let commandOf turn the options set into a request or an error text, so they share no
 * changing state and depend on no call order. A request is a list of strings: the command's name
 * and, for --add, the absolute path and the alias if one was given.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace quorvel::commandline {

namespace {

// Qt's own options, which QApplication takes out of the arguments: the value a
// single-dash word takes, and what --help-all says of it.
struct QtOption {
    const char* name;
    const char* value;  // nullptr: none
    const char* description;
};

// Each row becomes an option of Parser. The value column decides how the next argument is read: in
// "-platform xcb" the xcb is the option's value, while with nullptr in that row it would count as
// an unexpected argument and the whole line would be refused. Names stand without dashes and must
// differ from Parser's own options.
constexpr QtOption kQtOptions[] = {
    {"platform", "name", "The platform plugin: xcb, wayland, ..."},
    {"platformpluginpath", "path", "Where the platform plugins are looked for."},
    {"platformtheme", "name", "The platform theme."},
    {"plugin", "name", "An input plugin to load."},
    {"display", "name", "The X display (X11)."},
    {"geometry", "geometry", "The first window's geometry (X11)."},
    {"qwindowgeometry", "geometry", "The first window's geometry."},
    {"qwindowicon", "icon", "The windows' default icon."},
    {"qwindowtitle", "title", "The first window's title."},
    {"style", "style", "The widget style: Fusion, Windows, ..."},
    {"stylesheet", "file", "A style sheet for the widgets."},
    {"session", "id", "The session to restore."},
    {"dialogs", "mode", "The dialogs' kind (Windows)."},
    {"fontengine", "engine", "The font engine (Windows)."},
    {"qmljsdebugger", "settings", "The QML debugger's settings."},
    {"widgetcount", nullptr, "Print how many widgets were made, at the end."},
    {"reverse", nullptr, "Lay the windows out right to left."},
};

// Members are initialised in the order they stand: parser has to come first, because help and
// version are made by calls on it.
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
                            QStringLiteral("End the running copy, as the menu's \"Exit\" does.")};

    // withQtOptions: Qt's options are shown in the help (--help-all), not only taken.
    explicit Parser(bool withQtOptions = false) {
        parser.setApplicationDescription(
            QStringLiteral("Opens your folders and programs from the tray, and reminds you of short notes."));
        // Qt's own options are single-dash words; QApplication takes them out of the
        // arguments, but they must not count as unknown before it has.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({menu, manage, reminders, add, alias, find, quit});
        for (const QtOption& qt : kQtOptions) {
            // An empty value name tells Qt that the option takes no value, so -reverse leaves the
            // argument after it alone.
            QCommandLineOption option(QString::fromLatin1(qt.name), QString::fromLatin1(qt.description),
                                      qt.value ? QString::fromLatin1(qt.value) : QString());
            // A hidden option is still accepted by the parsing; only its line in the help goes.
            if (!withQtOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    // addHelpOption registers help-all too, but as a separate option that the returned one does
    // not cover, hence the question by name.
    bool wantsHelpAll() const { return parser.isSet(QStringLiteral("help-all")); }
    bool wantsHelp() const { return parser.isSet(help) || wantsHelpAll(); }

    // Why the arguments are refused, or nothing: an unknown option, or an argument that
    // no option takes (the commands take theirs as option values: --add PATH).
    QString refusal() const {
        // Relies on parse having set parsed; before that call the arguments would count as
        // refused.
        if (!parsed) return parser.errorText();
        const QStringList positional = parser.positionalArguments();
        if (!positional.isEmpty()) return QStringLiteral("Unexpected argument '%1'.").arg(positional.first());
        return QString();
    }

    // The first element must be the program's name, which Qt skips. Unlike
    // QCommandLineParser::process, parse neither prints nor ends the program, which leaves both to
    // the caller.
    bool parse(const QStringList& arguments) {
        parsed = parser.parse(arguments);
        return refusal().isEmpty();
    }

    QString helpText() const { return parser.helpText() + QString::fromUtf8(kStatuses); }

    // Statuses 0 and 1 are the ones read gives; 3 and 4 concern the exchange with a running copy.
    // Keep the text in step when a status changes.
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

    bool parsed = false;
};

// The command asked for: its name and arguments, or an error's text.
struct Command {
    QStringList request;
    QString error;
};

// Expects arguments that parsed. On an error the request may already hold a command's name, so
// callers must look at error before they use request.
Command commandOf(const Parser& p) {
    Command command;
    // --alias is left out since it only qualifies --add and is no command by itself.
    const QCommandLineOption* given[] = {&p.menu, &p.manage, &p.reminders, &p.add, &p.find, &p.quit};
    for (const QCommandLineOption* option : given) {
        if (!p.parser.isSet(*option)) continue;
        // A name already in the request means a second command: "--menu --quit" stops here at
        // --quit. The same flag given twice passes, as isSet is asked once for each option.
        if (!command.request.isEmpty()) {
            command.error = QStringLiteral("Give one command at a time.");
            return command;
        }
        // The long name without dashes, the very word runCommand compares with.
        command.request << option->names().constFirst();
    }
    // The loop above sees "--add a --add b" as one command, and value() would quietly give only
    // the last path, so repeats are counted here.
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
        // A relative path is resolved against this process's working folder. Started in /home/u,
        // "--add ../x/" is sent as /home/x if that exists.
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists()) {
            command.error = QStringLiteral("No such file or folder: %1").arg(path);
            return command;
        }
        // The running copy may have another working folder. Saved as the system writes
        // paths, as the folder picker's and dropped ones are.
        command.request << QDir::toNativeSeparators(QDir::cleanPath(file.absoluteFilePath()));
        // Tested by isSet and not by content: an empty alias still goes along as the third string
        // and is judged by the running copy, whereas a request of two strings makes it ask for
        // one.
        if (p.parser.isSet(p.alias)) command.request << p.parser.value(p.alias);
    }
    return command;
}

}  // namespace

// Covers the errors of commandOf as well, such as two commands or a missing path, so this looks at
// the file system for --add. The parse must come first, as the other tests read its result.
bool answeredWithoutWindows(const QStringList& arguments) {
    Parser p;
    return !p.parse(arguments) || p.wantsHelp() || p.parser.isSet(p.version) || !commandOf(p).error.isEmpty();
}

// Help and version are not weighed here: "--help --menu" gives true from this function and from
// answeredWithoutWindows alike.
bool asksForCommand(const QStringList& arguments) {
    Parser p;
    if (!p.parse(arguments)) return false;
    const Command command = commandOf(p);
    return command.error.isEmpty() && !command.request.isEmpty();
}

// The order of the tests sets what wins: a refusal by the parser, then the help, then the version,
// and only then the command's own errors. "--help --menu --quit" therefore prints the help with
// status 0.
Answer read(const QStringList& arguments) {
    Parser p;
    if (!p.parse(arguments))
        return {false, 1, QString(), p.refusal() + QStringLiteral("\n\n") + p.helpText(), {}};
    // Asked before wantsHelp, which is true for --help-all too. The hiding of Qt's options is
    // fixed when a Parser is built, so a second one is made just for its text.
    if (p.wantsHelpAll()) return {false, 0, Parser(true).helpText(), QString(), {}};
    if (p.wantsHelp()) return {false, 0, p.helpText(), QString(), {}};
    if (p.parser.isSet(p.version))
        return {false, 0, QStringLiteral("Quorvel " QUORVEL_VERSION "\n"), QString(), {}};
    const Command command = commandOf(p);
    if (!command.error.isEmpty())
        return {false, 1, QString(), command.error + QStringLiteral("\n\n") + p.helpText(), {}};
    // The defaults of Answer already mean a start with status 0; without a command the list stays
    // empty, which is the plain start.
    Answer answer;
    answer.command = command.request;
    return answer;
}

}  // namespace quorvel::commandline
