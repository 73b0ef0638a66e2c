#pragma once
// The command line that opens a launch entry through the Windows shell.

#include <string>

namespace quorvel {

// The Windows command line: the Windows directory, "\explorer.exe ", the path unquoted.
std::string explorerCommandLine(const std::string& windowsDirectory, const std::string& path);

}  // namespace quorvel
