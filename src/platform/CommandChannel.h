#pragma once
// The command channel between a second start and the running copy of the same settings
// file: one request (the command and its arguments), one reply. Only the same user can
// reach it; the running copy never waits on a client.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {

struct CommandReply {
    int status = 0;
    std::string out;  // for the client's standard output
    std::string err;  // for its standard error
};

using CommandRequest = std::vector<std::string>;

// A request at most this long is read; a longer one ends its connection unanswered.
inline constexpr std::size_t kMaxCommandRequest = 64 * 1024;
// A client gets this long to send its whole request.
inline constexpr int kCommandRequestTimeoutMs = 3000;

// Serving for as long as it lives.
class CommandServer {
public:
    virtual ~CommandServer() = default;
};

// Called on the event loop, outside the channel's own handlers, so that it may show
// windows; reply is called once, then or later (it does nothing once the client is gone).
using CommandHandler =
    std::function<void(const CommandRequest& request, std::function<void(const CommandReply&)> reply)>;

struct CommandServing {
    std::unique_ptr<CommandServer> server;  // null when it could not be made
    std::string failure;                    // then why
};

// Serves the channel of the settings file at settingsPath. The run's lock is held: a
// leftover of an earlier run under the channel's name is taken over.
CommandServing serveCommands(const std::string& settingsPath, CommandHandler handler);

struct CommandSending {
    enum class Outcome {
        Answered,  // reply holds the running copy's answer
        NoneRuns,  // no copy serves this settings file
        NoAnswer,  // one was reached but gave no answer
    };
    Outcome outcome = Outcome::NoneRuns;
    CommandReply reply;
};

// Sends the request to the running copy of that settings file and waits for its reply.
CommandSending sendCommand(const std::string& settingsPath, const CommandRequest& request);

}  // namespace quorvel
