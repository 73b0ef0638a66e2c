#pragma once
// The real platform of the system the program was built for.

#include "platform/Platform.h"

#include <memory>

namespace quorvel {

std::unique_ptr<Platform> makeSystemPlatform();

}  // namespace quorvel

namespace quorvel {

// A descriptor that becomes readable once the system asks the run to end (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT), to be watched by the event loop; -1 where no such request exists (the end
// of a Windows session comes to the application as a message instead).
int watchEndRequests();
// Empties that descriptor once its request has been taken.
void takeEndRequests();

}  // namespace quorvel
