#pragma once
// The command line: --help and --version print and end the run before it starts; an
// unknown option is an error. Nothing else changes the start.

#include <QStringList>

namespace quorvel::commandline {

struct Outcome {
    bool start = true;  // false: end at once with status
    int status = 0;
};

// True when the arguments as given ask for the help or the version, or hold an unknown
// option: those are answered without the windowing system, so that they work without
// a display. Qt's own options (-platform, -display, -style, ...) are no error.
bool answeredWithoutWindows(const QStringList& arguments);

// Reads the arguments (an application object exists). Prints the help or the version
// to standard output, or an unknown option's error and the usage to standard error.
Outcome read(const QStringList& arguments);

}  // namespace quorvel::commandline
