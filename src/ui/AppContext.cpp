/*
 * Keeps a pointer to the platform services and two settings paths in file-level variables, and
 * hands them out on request.
 */
#include "ui/AppContext.h"

#include <cassert>
#include <utility>

namespace quorvel {

namespace {
Platform* installedPlatform = nullptr;
std::string installedSettingsPath;
std::string installedSettingsFolder;
}  // namespace

void installAppContext(Platform& platform, std::string settingsPath, std::string settingsFolderToMake) {
    // Only the address is kept, so the Platform must outlive every later call to platform().
    installedPlatform = &platform;
    installedSettingsPath = std::move(settingsPath);
    installedSettingsFolder = std::move(settingsFolderToMake);
}

Platform& platform() {
    assert(installedPlatform && "installAppContext must run before any window is created");
    return *installedPlatform;
}

// Opened anew by every operation: nothing of the file is cached.
SettingsFile settingsFile() { return SettingsFile(installedSettingsPath, installedSettingsFolder); }

}  // namespace quorvel
