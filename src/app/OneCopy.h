#pragma once
// One running copy per settings file: the run's lock for the whole run.

#include "platform/RunLock.h"

#include <memory>
#include <string>

struct OneCopy {
    std::unique_ptr<quorvel::RunLock> lock;  // held for the run
    std::string refusal;                     // otherwise what the second copy says before it ends
    bool anotherRuns = false;                // refused since a copy runs already
};

// The run's lock of this settings file, with the leftovers of killed saves removed. A
// running copy gives "Quorvel is already running."; a lock that cannot be made says
// why, and the run does not start: two copies unguarded could lose each other's saves.
OneCopy lockSettingsFile(const std::string& settingsPath);
