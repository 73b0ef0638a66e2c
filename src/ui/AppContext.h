#pragma once
// What every window of the run shares: the platform services and the settings file.
// Set once at start-up (or by a test) before any window is created.

#include "common/IniFile.h"
#include "platform/Platform.h"

#include <string>

namespace quorvel {

// settingsFolderToMake: see SettingsFile.
void installAppContext(Platform& platform, std::string settingsPath, std::string settingsFolderToMake = {});
Platform& platform();
SettingsFile settingsFile();

}  // namespace quorvel
