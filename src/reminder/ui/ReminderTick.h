#pragma once
// The due check of the main window's timer: over the live list of the reminder list
// window, with the current local time, into the reminder pop-up.

namespace quorvel {

void runDueCheck();

}  // namespace quorvel
