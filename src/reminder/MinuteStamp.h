#pragma once
// The minute stamp that event times are compared with: the hour in two digits on a
// 24-hour clock, the locale's time separator, the minutes in two digits ("09:05").
// The same in every locale, so that an event at 13:05 falls due at 13:05 only.

#include <string>
#include <string_view>

namespace quorvel {

std::string minuteStamp(int hour, int minute, std::string_view separator);

}  // namespace quorvel
