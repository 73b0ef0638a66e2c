#pragma once
// A second local user for a test run as root: a body run in a child process that has
// taken that user's identity (fork and setuid), so that the test's own process stays root.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace quorvel::test {

// Runs body as user uid (group uid, and the extra groups given); true when it returned
// true. A body that has not returned after seconds (it blocks) counts as false.
inline bool asUser(uid_t uid, const std::function<bool()>& body, const std::vector<gid_t>& groups = {},
                   unsigned seconds = 60) {
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quorvel::test
