#pragma once
// The minute stamp of the current local time, from Qt's clock and the locale's time
// separator, and the due check's clock over the same.

#include "reminder/DueCheck.h"

#include <QTime>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <string>

namespace quorvel {

std::string currentMinuteStamp();

// The system's clock in the local time zone (or today at the test's time, below).
ReminderClock localReminderClock();
// A clock in that zone, whose moments come from `now` (seconds since the epoch).
ReminderClock reminderClockIn(const QTimeZone& zone, std::function<std::int64_t()> now);

// Tests: the local time that the stamp is taken from (an empty function: the clock).
void setLocalTimeSource(std::function<QTime()> now);

}  // namespace quorvel
