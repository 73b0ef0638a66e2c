#include "platform/SystemPlatform.h"

namespace quorvel {

// The end of the session arrives as WM_QUERYENDSESSION, which Qt turns into
// commitDataRequest.
int watchEndRequests() { return -1; }
void takeEndRequests() {}

}  // namespace quorvel
