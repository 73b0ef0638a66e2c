#include "platform/ConsoleOutput.h"

namespace quorvel {

// A POSIX program always has standard output, even when nothing reads it.
bool showWithoutConsole(const std::string&) { return false; }

}  // namespace quorvel
