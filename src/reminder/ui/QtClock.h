#pragma once
// The minute stamp of the current local time, from Qt's clock and the locale's time
// separator.

#include <QTime>

#include <functional>
#include <string>

namespace quorvel {

std::string currentMinuteStamp();

// Tests: the local time that the stamp is taken from (an empty function: the clock).
void setLocalTimeSource(std::function<QTime()> now);

}  // namespace quorvel
