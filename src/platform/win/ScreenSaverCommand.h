#pragma once
// The registered screen saver of "system.ini" and the command line that runs it at once.

#include "common/IniFile.h"

#include <string>

namespace quorvel {

// The Windows directory followed by "\system.ini".
std::string systemIniPath(const std::string& windowsDirectory);

// The value of "scrnsave.exe" in section "boot", empty when there is none.
std::string registeredScreenSaver(const IniDocument& systemIni);

// Empty for an empty value (nothing is started); otherwise the value, exactly as
// registered and unquoted, followed by " /s".
std::string screenSaverCommand(const std::string& registered);

}  // namespace quorvel
