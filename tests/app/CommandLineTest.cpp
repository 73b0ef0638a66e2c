// The command line read in the process: what it answers, and that it neither prints
// nor ends the run itself.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace quorvel;

namespace {

// The tests compare against this text instead of a copy of it, so a new wording of the help needs
// changes only where the tests look for particular phrases.
QString helpText() { return commandline::read({QStringLiteral("quorvel"), QStringLiteral("--help")}).out; }

}  // namespace

// Every case goes through both read() and answeredWithoutWindows(), which must agree: the program
// starts exactly when the arguments got no answer.
TEST(CommandLine, AnswersHelpVersionAndUnknownOptionsAndStartsOtherwise) {
    enum class Expect { Run, Help, Version, Unknown, Unexpected };
    // The rows also fix which answer wins: help beats a version asked for before it, an unknown
    // option beats both a stray argument and --version, a stray argument beats --version, and of
    // two stray arguments the first is named.
    const struct {
        QStringList arguments;
        Expect expect;
        const char* unknown = "";  // the option or argument named in the error
    } cases[] = {
        {{}, Expect::Run},
        {{"-platform", "xcb", "-style=fusion"}, Expect::Run},  // Qt's own options
        {{"--help"}, Expect::Help},
        {{"-h"}, Expect::Help},
        {{"--version", "--help"}, Expect::Help},
        {{"--version"}, Expect::Version},
        {{"-platform", "xcb", "-v"}, Expect::Version},
        {{"--tray-only"}, Expect::Unknown, "tray-only"},
        {{"extra", "-x", "--version"}, Expect::Unknown, "x"},
        // An argument that no option takes is refused as an unknown option is.
        {{"foo"}, Expect::Unexpected, "foo"},
        {{"help"}, Expect::Unexpected, "help"},
        {{"-"}, Expect::Unexpected, "-"},
        {{"--version", "later"}, Expect::Unexpected, "later"},
        {{"-platform", "xcb", "one", "two"}, Expect::Unexpected, "one"},
        {{"--", "--help"}, Expect::Unexpected, "--help"},
    };
    const QString help = helpText();
    for (const auto& c : cases) {
        // read() expects the program's name as the first item, as in argv; the cases leave it out.
        const QStringList arguments = QStringList{QStringLiteral("quorvel")} + c.arguments;
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Only read() runs while the streams are captured. Both captures must be collected before
        // the next round, since GoogleTest allows one capture per stream at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const commandline::Answer answer = commandline::read(arguments);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(commandline::answeredWithoutWindows(arguments), c.expect != Expect::Run);
        EXPECT_EQ(answer.start, c.expect == Expect::Run);
        const bool refused = c.expect == Expect::Unknown || c.expect == Expect::Unexpected;
        EXPECT_EQ(answer.status, refused ? 1 : 0);
        const QString out = c.expect == Expect::Help      ? help
                            : c.expect == Expect::Version ? QStringLiteral("Quorvel 1.0\n")
                                                          : QString();
        // A refusal is one line, an empty line and the whole help, on err with out left empty. An
        // unknown option is named without its dashes ("--tray-only" gives 'tray-only'), but a
        // stray argument as it was typed: after "--", "--help" is no option any more and is named
        // with them.
        const QString err =
            c.expect == Expect::Unknown
                ? QStringLiteral("Unknown option '%1'.\n\n").arg(QLatin1String(c.unknown)) + help
            : c.expect == Expect::Unexpected
                ? QStringLiteral("Unexpected argument '%1'.\n\n").arg(QLatin1String(c.unknown)) + help
                : QString();
        EXPECT_EQ(answer.out.toStdString(), out.toStdString());
        EXPECT_EQ(answer.err.toStdString(), err.toStdString());
    }
}

TEST(CommandLine, TheHelpShowsTheUsageAndTheProgramsOwnOptionsOnly) {
    const QString help = helpText();
    // The usage line carries the name the running process was started with, here the test
    // program's, not the "quorvel" passed to read(). This needs the application object to exist.
    EXPECT_TRUE(help.startsWith(
        QStringLiteral("Usage: %1 [options]\n").arg(QCoreApplication::arguments().constFirst())))
        << help.toStdString();
    EXPECT_TRUE(
        help.contains(QStringLiteral("Opens your folders and programs from the tray, and reminds you")));
    EXPECT_TRUE(help.contains(QStringLiteral("-h, --help")));
    EXPECT_TRUE(help.contains(QStringLiteral("-v, --version")));
    // The bare word is searched for, so this fails too if the program's own help texts come to use
    // "platform".
    EXPECT_FALSE(help.contains(QStringLiteral("platform")));
    EXPECT_TRUE(help.endsWith('\n'));
}

TEST(CommandLine, TheFullHelpAddsQtsOptionsToTheHelp) {
    const QString help = helpText();
    // The wider option column changes the line layout, so only the first four lines of --help are
    // expected word for word at the start of this text; the options are looked for one by one.
    const commandline::Answer all =
        commandline::read({QStringLiteral("quorvel"), QStringLiteral("--help-all")});
    EXPECT_FALSE(all.start);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.err, QString());
    for (const char* option : {"--platform <name>", "--display <name>", "--style <style>", "--reverse"})
        EXPECT_TRUE(all.out.contains(QLatin1String(option))) << option << "\n" << all.out.toStdString();
    // Everything --help says is said too (in wider columns).
    EXPECT_TRUE(all.out.startsWith(help.section('\n', 0, 3))) << all.out.toStdString();
    // The blank at the end marks where the option's name stops: "-h, --help " cannot be satisfied
    // by "--help-all".
    for (const char* option : {"-h, --help ", "--help-all ", "-v, --version "})
        EXPECT_TRUE(all.out.contains(QLatin1String(option))) << option;
}

TEST(CommandLine, TakesOneCommandForTheRunningCopyWithItsArguments) {
    // As the system writes the path made absolute (under Wine /tmp is Z:\tmp).
    const auto absolute = [](const char* path) {
        // The path is completed from the current folder, then cleanPath drops "." parts and a
        // trailing slash: "/tmp/" becomes "/tmp", and "." the current folder itself.
        return QDir::toNativeSeparators(
            QDir::cleanPath(QFileInfo(QString::fromUtf8(path)).absoluteFilePath()));
    };
    const QString here = absolute("."), tmp = absolute("/tmp");
    // An alias that is absent and one that is empty stay distinct: "--add /tmp" gives two items,
    // "--add=/tmp/" with an empty alias gives three. The path comes before the alias whichever
    // option was typed first. The accepted rows need /tmp to exist, as a missing path is refused.
    const struct {
        QStringList arguments;
        QStringList command;  // empty: refused, with this error
        const char* error = "";
    } cases[] = {
        {{"--menu"}, {"menu"}},
        {{"--manage"}, {"manage"}},
        {{"--reminders"}, {"reminders"}},
        {{"--quit"}, {"quit"}},
        {{"--find"}, {"find"}},
        {{"-platform", "xcb", "--quit"}, {"quit"}},
        {{"--add", "/tmp"}, {"add", tmp}},
        {{"--add=/tmp/", "--alias", ""}, {"add", tmp, ""}},
        {{"--alias", "Temp", "--add", "."}, {"add", here, "Temp"}},
        {{"--menu", "--quit"}, {}, "Give one command at a time."},
        {{"--add", "/tmp", "--add", "/"}, {}, "Give --add and --alias once each."},
        {{"--alias", "x"}, {}, "--alias goes with --add."},
        {{"--add", "/no/such/folder"}, {}, "No such file or folder: /no/such/folder"},
        {{"--add", ""}, {}, "No such file or folder: "},
    };
    const QString help = helpText();
    for (const auto& c : cases) {
        const QStringList arguments = QStringList{QStringLiteral("quorvel")} + c.arguments;
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const commandline::Answer answer = commandline::read(arguments);
        // Whether a command is expected decides all the checks below. One that is taken starts the
        // program and is no answer by itself; a refused one starts nothing and leaves the command
        // empty, even when a part of it was valid, as in "--menu --quit".
        EXPECT_EQ(commandline::asksForCommand(arguments), !c.command.isEmpty());
        EXPECT_EQ(commandline::answeredWithoutWindows(arguments), c.command.isEmpty());
        EXPECT_EQ(answer.start, !c.command.isEmpty());
        EXPECT_EQ(answer.command, c.command);
        if (c.command.isEmpty()) {
            EXPECT_EQ(answer.status, 1);
            EXPECT_EQ(answer.err.toStdString(),
                      (QString::fromUtf8(c.error) + QStringLiteral("\n\n") + help).toStdString());
        }
    }
    // A plain start carries no command, which keeps it apart from the accepted rows above, where
    // start is true as well.
    EXPECT_TRUE(commandline::read({QStringLiteral("quorvel")}).command.isEmpty());
}

TEST(CommandLine, TheHelpListsTheCommandsAndTheExitStatuses) {
    const QString help = helpText();
    // The blanks around the digits tie each status to its own row in the list, so a digit
    // elsewhere in the help does not match.
    for (const char* line :
         {"--menu", "--manage", "--reminders", "--add <path>", "--alias <text>", "--find", "--quit",
          "Exit status:", "  0  ", "  1  ", "  3  --quit: no copy runs", "  4  "})
        EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << line;
}
