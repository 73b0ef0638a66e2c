#include "reminder/EventReminder.h"

#include <exception>
#include <optional>

namespace quorvel {

void EventReminder::loadAtStart(const SettingsFile& file, std::optional<std::string_view> fileText) {
    try {
        if (fileText)
            events_.loadText(*fileText);
        else
            events_.load(file);
    } catch (const std::exception&) {
    }
    // The live list of a run that ended before the list window saved it: its events
    // fall due as they would have.
    if (std::optional<RecoveryRows> recovered =
            RecoveryFile::besideSettings(file.path()).recovered(kReminderRecovery))
        events_.restore(*recovered);
}

}  // namespace quorvel
