#pragma once
// What the running copy does with a command of the command line: the same as the tray
// menu's items, refused while a window that holds the way is open.

#include "platform/CommandChannel.h"

#include <functional>

// Runs the command on the event loop; reply is called once, when it is done (for --add,
// after the alias dialog; for the windows, as they open).
void runCommand(const quorvel::CommandRequest& request,
                std::function<void(const quorvel::CommandReply&)> reply);
