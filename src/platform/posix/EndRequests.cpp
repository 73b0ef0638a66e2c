#include "platform/SystemPlatform.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quorvel {

namespace {

int writeEnd = -1;

// Only what is safe in a signal handler: one byte into the pipe.
extern "C" void onEndSignal(int) {
    const int saved = errno;
    if (writeEnd >= 0) (void)::write(writeEnd, "x", 1);
    errno = saved;
}

extern "C" void onHarmlessSignal(int) {}

int readEnd = -1;

}  // namespace

void takeEndRequests() {
    char drained[64];
    while (readEnd >= 0 && ::read(readEnd, drained, sizeof drained) > 0) {
    }
}

int watchEndRequests() {
    if (readEnd >= 0) return readEnd;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    readEnd = fds[0];
    writeEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) ::sigaction(sig, &action, nullptr);
    // A broken pipe and a stray user signal must not end the run. Caught, not ignored:
    // an ignored signal stays ignored in the programs that a launch starts.
    struct sigaction nothing {};
    nothing.sa_handler = onHarmlessSignal;
    sigemptyset(&nothing.sa_mask);
    nothing.sa_flags = SA_RESTART;
    for (int sig : {SIGPIPE, SIGUSR1, SIGUSR2}) ::sigaction(sig, &nothing, nullptr);
    return readEnd;
}

}  // namespace quorvel
