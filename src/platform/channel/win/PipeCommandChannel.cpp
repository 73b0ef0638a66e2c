#include "platform/CommandChannel.h"

namespace quorvel {

// Not served on Windows yet: a command starts no copy of its own there and finds none.
CommandServing serveCommands(const std::string&, CommandHandler) {
    CommandServing serving;
    serving.failure = "not served on this system";
    return serving;
}

CommandSending sendCommand(const std::string&, const CommandRequest&) { return {}; }

}  // namespace quorvel
