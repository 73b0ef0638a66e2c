#pragma once
// The command line: --help, --help-all and --version are answered before the run
// starts; an unknown option or an argument that nothing takes is an error. Nothing
// else changes the start.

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
};

// True when the arguments as given ask for the help or the version, or hold an unknown
// option or another argument: those are answered without the windowing system, so that they work without
// a display. Qt's own options (-platform, -display, -style, ...) are no error.
bool answeredWithoutWindows(const QStringList& arguments);

// Reads the arguments (an application object exists): the help (--help-all with Qt's
// options) or the version (status 0), or what is refused and the usage (status 1).
// Prints nothing itself.
Answer read(const QStringList& arguments);

}  // namespace quorvel::commandline
