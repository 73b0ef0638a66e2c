/*
 * Keeps two copies of the program from running on one settings file by an exclusive lock on a
 * ".lock" file beside it. lockRun opens or creates that file and tries the lock without waiting;
 * failureOf sorts the system's error when either step fails for another reason than a running
 * copy. The lock lives in the returned object, so the caller must keep that object for as long as
 * the run is to count as locked.
 */
#include "platform/RunLock.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace quorvel {

namespace {

// LockFileEx: the system lets the lock go with the process, however it ends.
class FileLock : public RunLock {
public:
    explicit FileLock(HANDLE file) : file_(file) {}
    // Owns the handle: closing it releases the lock, while the file stays on disk for the next run
    // to open.
    ~FileLock() override { CloseHandle(file_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    HANDLE file_;
};

LockFailure failureOf(const std::string& path, DWORD code) {
    LockFailure failure;
    failure.lockPath = path;
    // The raw number is kept for the named problems too, not just for System.
    failure.systemNumber = code;
    switch (code) {
    case ERROR_WRITE_PROTECT:
        failure.problem = LockProblem::ReadOnly;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        failure.problem = LockProblem::DiskFull;
        break;
    case ERROR_ACCESS_DENIED:
        failure.problem = LockProblem::AccessDenied;
        break;
    default:
        failure.problem = LockProblem::System;
    }
    return failure;
}

}  // namespace

// Beside the settings file, wherever it lies. Who else may write there is
// told by the folder's ACL, which is not looked at.
RunLocking lockRun(const std::string& settingsPath) {
    RunLocking locking;
    const std::string path = settingsPath + ".lock";
    // Shared in all three ways, so that a second copy gets past the open and meets the lock
    // itself. A sharing violation here would be reported as a System failure, not as a running
    // copy.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        locking.failure = failureOf(path, GetLastError());
        return locking;
    }
    OVERLAPPED at{};
    // Locks the one byte at offset 0; Windows allows a range past the end, so an empty file will
    // do.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // Read before CloseHandle, which may change the last error.
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
            locking.outcome = RunLocking::Outcome::AnotherCopyRuns;
            return locking;
        }
        locking.failure = failureOf(path, code);
        return locking;
    }
    locking.outcome = RunLocking::Outcome::Held;
    locking.lock = std::make_unique<FileLock>(file);
    return locking;
}

}  // namespace quorvel
