#include "platform/RunLock.h"
#include "platform/posix/RunPlaces.h"

#include "common/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// flock rather than a file holding a process id: the kernel lets it go with the
// process, so a lock left by a killed run, or a number that some other program now
// has, never stops a start.
class FlockLock : public RunLock {
public:
    explicit FlockLock(int fd) : fd_(fd) {}
    ~FlockLock() override { ::close(fd_); }
    FlockLock(const FlockLock&) = delete;
    FlockLock& operator=(const FlockLock&) = delete;

private:
    int fd_;
};

LockFailure failureOf(const std::string& path, int code) {
    LockFailure failure;
    failure.lockPath = path;
    failure.systemNumber = static_cast<unsigned long>(code);
    switch (code) {
    case EROFS:
        failure.problem = LockProblem::ReadOnly;
        break;
    case ENOSPC:
    case EDQUOT:
        failure.problem = LockProblem::DiskFull;
        break;
    case EACCES:
    case EPERM:
        failure.problem = LockProblem::AccessDenied;
        break;
    case ELOOP:
    case EISDIR:
    case ENXIO:
        failure.problem = LockProblem::NotAFile;
        break;
    default:
        failure.problem = LockProblem::System;
    }
    return failure;
}

LockFailure failureOf(const std::string& path, LockProblem problem, std::string folder = {}) {
    LockFailure failure;
    failure.problem = problem;
    failure.lockPath = path;
    failure.folder = std::move(folder);
    return failure;
}

std::pair<std::string, std::string> splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The settings file's real path: the file a link leads to, or (before the first save)
// its folder resolved and its name.
std::string realPath(const std::string& path) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string resolved = real;
        std::free(real);
        return resolved;
    }
    const auto [folder, base] = splitPath(path);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        std::string resolved = joinPath(real, base);
        std::free(real);
        return resolved;
    }
    return path;
}

// A name for the lock of that path in a folder of lock files: any path, any length.
std::string hashName(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

struct Attempt {
    enum class Result { Held, Busy, Failed } result = Result::Failed;
    int fd = -1;
    LockFailure failure;
};

// The lock file name in that folder, locked without waiting. The folder must be closed
// to other users, and whatever has the name must be a plain file of the user's: it is
// opened without following a link and without blocking (a FIFO, say), and a device or
// a folder is not opened at all.
Attempt lockIn(const std::string& folder, const std::string& name) {
    Attempt attempt;
    const std::string path = joinPath(folder, name);
    if (std::string open = fs::folderOpenToOthers(folder); !open.empty()) {
        attempt.failure = failureOf(path, LockProblem::FolderOpenToOthers, open);
        return attempt;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        attempt.failure = failureOf(path, errno);
        return attempt;
    }
    struct stat st {};
    const bool exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(dir);
        attempt.failure =
            failureOf(path, S_ISREG(st.st_mode) ? LockProblem::NotYours : LockProblem::NotAFile);
        return attempt;
    }
    constexpr int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dir, name.c_str(), flags, 0600);
    // A lock file of the user's that lost its permissions is given them back: nothing in
    // the file matters, only the lock on it.
    if (fd < 0 && errno == EACCES && exists && ::fchmodat(dir, name.c_str(), 0600, 0) == 0)
        fd = ::openat(dir, name.c_str(), flags, 0600);
    const int openError = errno;
    ::close(dir);
    if (fd < 0) {
        attempt.failure = failureOf(path, openError);
        return attempt;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        attempt.failure =
            failureOf(path, S_ISREG(st.st_mode) ? LockProblem::NotYours : LockProblem::NotAFile);
        return attempt;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int lockError = errno;
        ::close(fd);
        if (lockError == EWOULDBLOCK) {
            attempt.result = Attempt::Result::Busy;
            return attempt;
        }
        attempt.failure = failureOf(path, lockError);
        return attempt;
    }
    attempt.result = Attempt::Result::Held;
    attempt.fd = fd;
    return attempt;
}

// Both locks, when both are held.
class Pair : public RunLock {
public:
    Pair(std::unique_ptr<RunLock> a, std::unique_ptr<RunLock> b) : a_(std::move(a)), b_(std::move(b)) {}

private:
    std::unique_ptr<RunLock> a_, b_;
};

std::unique_ptr<RunLock> taken(Attempt& attempt) {
    if (attempt.result != Attempt::Result::Held) return nullptr;
    auto lock = std::make_unique<FlockLock>(attempt.fd);
    attempt.fd = -1;
    return lock;
}

}  // namespace

std::vector<std::string> runFilePlaces(const std::string& settingsPath, const std::string& suffix) {
    const std::string real = realPath(settingsPath);
    const auto [folder, base] = splitPath(real);
    std::vector<std::string> places;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && fs::folderOpenToOthers(runtime).empty())
        places.push_back(joinPath(runtime, "quorvel-" + hashName(real) + suffix));
    if (fs::folderOpenToOthers(folder).empty()) places.push_back(joinPath(folder, base + suffix));
    return places;
}

RunLocking lockRun(const std::string& settingsPath) {
    // In the session's own runtime folder, which no one else can write; beside the
    // settings file as well where its folder is the user's, so that a run of a session
    // without a runtime folder (su, ssh, cron) meets one with it.
    const std::string real = realPath(settingsPath);
    const auto [folder, base] = splitPath(real);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool haveRuntime = runtime && runtime[0] == '/';
    Attempt inRuntime;
    if (haveRuntime) inRuntime = lockIn(runtime, "quorvel-" + hashName(real) + ".lock");
    Attempt beside = lockIn(folder, base + ".lock");
    std::unique_ptr<RunLock> first = taken(inRuntime), second = taken(beside);

    RunLocking locking;
    if (inRuntime.result == Attempt::Result::Busy || beside.result == Attempt::Result::Busy) {
        locking.outcome = RunLocking::Outcome::AnotherCopyRuns;
        return locking;
    }
    if (first || second) {
        locking.outcome = RunLocking::Outcome::Held;
        locking.lock = first && second ? std::make_unique<Pair>(std::move(first), std::move(second))
                                       : std::move(first ? first : second);
        return locking;
    }
    locking.failure = haveRuntime ? inRuntime.failure : beside.failure;
    return locking;
}

}  // namespace quorvel
