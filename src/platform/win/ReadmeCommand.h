#pragma once
// The command line that opens "readme.txt" of the executable's folder in the Windows
// text editor.

#include "common/Paths.h"

#include <string>

namespace quorvel {

// The Windows directory, "\notepad.exe ", the executable's folder (with its trailing
// backslash) and "readme.txt"; the file path is not quoted.
std::string readmeCommand(const std::string& windowsDirectory, const std::string& executableDir);

}  // namespace quorvel
