#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace quorvel::commandline {

namespace {

// Qt's own options, which QApplication takes out of the arguments: the value a
// single-dash word takes, and what --help-all says of it.
struct QtOption {
    const char* name;
    const char* value;  // nullptr: none
    const char* description;
};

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

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    // withQtOptions: Qt's options are shown in the help (--help-all), not only taken.
    explicit Parser(bool withQtOptions = false) {
        parser.setApplicationDescription(
            QStringLiteral("Opens your folders and programs from the tray, and reminds you of short notes.\n"
                           "Exit status: 0 after Exit or an option that prints; 1 after a refused argument,\n"
                           "or when Quorvel is already running with the same settings file."));
        // Qt's own options are single-dash words; QApplication takes them out of the
        // arguments, but they must not count as unknown before it has.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const QtOption& qt : kQtOptions) {
            QCommandLineOption option(QString::fromLatin1(qt.name), QString::fromLatin1(qt.description),
                                      qt.value ? QString::fromLatin1(qt.value) : QString());
            if (!withQtOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    bool wantsHelpAll() const { return parser.isSet(QStringLiteral("help-all")); }
    bool wantsHelp() const { return parser.isSet(help) || wantsHelpAll(); }

    // Why the arguments are refused, or nothing: an unknown option, or an argument that
    // no option takes (none is a command's yet; one that takes it is told apart here).
    QString refusal() const {
        if (!parsed) return parser.errorText();
        const QStringList positional = parser.positionalArguments();
        if (!positional.isEmpty()) return QStringLiteral("Unexpected argument '%1'.").arg(positional.first());
        return QString();
    }

    bool parse(const QStringList& arguments) {
        parsed = parser.parse(arguments);
        return refusal().isEmpty();
    }

    bool parsed = false;
};

}  // namespace

bool answeredWithoutWindows(const QStringList& arguments) {
    Parser p;
    return !p.parse(arguments) || p.wantsHelp() || p.parser.isSet(p.version);
}

Answer read(const QStringList& arguments) {
    Parser p;
    if (!p.parse(arguments))
        return {false, 1, QString(), p.refusal() + QStringLiteral("\n\n") + p.parser.helpText()};
    if (p.wantsHelpAll()) return {false, 0, Parser(true).parser.helpText(), QString()};
    if (p.wantsHelp()) return {false, 0, p.parser.helpText(), QString()};
    if (p.parser.isSet(p.version))
        return {false, 0, QStringLiteral("Quorvel " QUORVEL_VERSION "\n"), QString()};
    return {};
}

}  // namespace quorvel::commandline
