#include "reminder/EventReminder.h"

#include <exception>

namespace quorvel {

void EventReminder::loadAtStart(const SettingsFile& file) {
    try {
        events_.load(file);
    } catch (const std::exception&) {
    }
}

}  // namespace quorvel
