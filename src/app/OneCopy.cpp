#include "app/OneCopy.h"

#include "common/FileSystem.h"

#include <QFile>

std::unique_ptr<QLockFile> lockSettingsFile(const std::string& settingsPath, bool& anotherCopyRuns) {
    auto lock =
        std::make_unique<QLockFile>(QFile::decodeName(QByteArray::fromStdString(settingsPath + ".lock")));
    lock->setStaleLockTime(0);  // held for the whole run; a dead holder is found by its process id
    anotherCopyRuns = false;
    if (!lock->tryLock(0)) {
        anotherCopyRuns = lock->error() == QLockFile::LockFailedError;
        return nullptr;
    }
    // No save of this file runs now but ours: a temporary file beside it is a leftover.
    quorvel::fs::removeLeftoverTemporaries(settingsPath);
    return lock;
}
