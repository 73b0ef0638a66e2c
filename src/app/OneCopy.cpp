#include "app/OneCopy.h"

#include "common/FailureTexts.h"
#include "common/FileSystem.h"

#include <QCoreApplication>

OneCopy lockSettingsFile(const std::string& settingsPath) {
    quorvel::RunLocking locking = quorvel::lockRun(settingsPath);
    OneCopy copy;
    switch (locking.outcome) {
    case quorvel::RunLocking::Outcome::Held:
        copy.lock = std::move(locking.lock);
        // No save of this file runs now but ours: a temporary file beside it is a leftover.
        quorvel::fs::removeLeftoverTemporaries(settingsPath);
        break;
    case quorvel::RunLocking::Outcome::AnotherCopyRuns:
        copy.refusal = QCoreApplication::translate("OneCopy", "Quorvel is already running.").toStdString();
        copy.anotherRuns = true;
        break;
    case quorvel::RunLocking::Outcome::NotMade:
        copy.refusal = quorvel::cannotLockText(locking.failure);
        break;
    }
    return copy;
}
