#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace quorvel::commandline {

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("Opens your folders and programs from the tray, and reminds you of short notes."));
        // Qt's own options are single-dash words; QApplication takes them out of the
        // arguments, but they must not count as unknown before it has.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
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
};

}  // namespace

bool answeredWithoutWindows(const QStringList& arguments) {
    Parser p;
    return !p.parser.parse(arguments) || p.wantsHelp() || p.parser.isSet(p.version);
}

Answer read(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments))
        return {false, 1, QString(), p.parser.errorText() + QStringLiteral("\n\n") + p.parser.helpText()};
    if (p.wantsHelp()) return {false, 0, p.parser.helpText(), QString()};
    if (p.parser.isSet(p.version))
        return {false, 0, QStringLiteral("Quorvel " QUORVEL_VERSION "\n"), QString()};
    return {};
}

}  // namespace quorvel::commandline
