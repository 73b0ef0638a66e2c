#pragma once
// The command line: --help, --help-all and --version are answered before the run
// starts; an unknown option or an argument that nothing takes is an error. A command
// (--menu, --manage, --reminders, --add, --find, --quit) goes to the running copy.

#include <QString>
#include <QStringList>

namespace quorvel::commandline {

// What the arguments ask for: the run, or its end at once with status after the texts
// for standard output and standard error are printed.
struct Answer {
    bool start = true;
    int status = 0;
    QString out;
    QString err;
    // With start: the command for the running copy and its arguments (a path made
    // absolute), empty for a plain start.
    QStringList command;
};

// True when the arguments as given ask for the help or the version, or hold an unknown
// option or another argument: those are answered without the windowing system, so that they work without
// a display. Qt's own options (-platform, -display, -style, ...) are no error.
bool answeredWithoutWindows(const QStringList& arguments);

// True when the arguments ask for a command: it is sent without the windowing system.
bool asksForCommand(const QStringList& arguments);

// Reads the arguments (an application object exists): the help (--help-all with Qt's
// options) or the version (status 0), or what is refused and the usage (status 1), or
// the command asked for. Prints nothing itself.
Answer read(const QStringList& arguments);

}  // namespace quorvel::commandline
