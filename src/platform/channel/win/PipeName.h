#pragma once
// The name of the command channel's pipe for a settings file.

#include <string>

namespace quorvel {

// \\.\pipe\quorvel- and a hash of the settings file's full path, in any letter case.
std::wstring commandPipeName(const std::string& settingsPath);

}  // namespace quorvel
