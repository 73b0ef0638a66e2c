#pragma once
// One running copy per settings file: a lock file beside it for the whole run.

#include <QLockFile>

#include <memory>
#include <string>

// The run's lock of this settings file, with the leftovers of killed saves removed;
// null when another copy holds it. A lock that cannot be made at all (a folder that
// cannot be written) does not stop the run.
std::unique_ptr<QLockFile> lockSettingsFile(const std::string& settingsPath, bool& anotherCopyRuns);
