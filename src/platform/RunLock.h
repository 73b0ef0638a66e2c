#pragma once
// One running copy per settings file: a lock held for the whole run, in a place where
// no other user can plant a file under its name.

#include "common/FailureTexts.h"

#include <memory>
#include <string>

namespace quorvel {

// Held until destroyed; the system lets it go when the process ends, however it ends.
class RunLock {
public:
    virtual ~RunLock() = default;
};

struct RunLocking {
    enum class Outcome {
        Held,             // lock holds the run's lock
        AnotherCopyRuns,  // a running copy holds it
        NotMade,          // failure says why: the run must not start unguarded
    };
    Outcome outcome = Outcome::NotMade;
    std::unique_ptr<RunLock> lock;
    LockFailure failure;
};

// The lock of the settings file at settingsPath (its folder made already). Never
// blocks, whatever has the lock file's name.
RunLocking lockRun(const std::string& settingsPath);

}  // namespace quorvel
