#pragma once
// Where the command line's answer goes when the program has no console to print it to.

#include <string>

namespace quorvel {

// Shows text (UTF-8) in a message box when the program was started without a console
// and without output handles handed to it, as a GUI program on Windows is; returns
// false, showing nothing, where standard output can be printed to.
bool showWithoutConsole(const std::string& text);

}  // namespace quorvel
