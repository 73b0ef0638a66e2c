#pragma once
// A due check's clock driven by a minute stamp "HH:MM" alone, as the tests of daily
// events set it: the moment is that minute of day 0, and of the next day whenever the
// stamp goes back (09:06, then 09:05 "the next day").

#include "reminder/DueCheck.h"
#include "reminder/MinuteStamp.h"

#include <functional>
#include <memory>
#include <string>

namespace quorvel::test {

inline ReminderClock stampClock(std::function<std::string()> stamp) {
    struct State {
        std::int64_t day = 0;
        int lastMinute = -1;
    };
    auto state = std::make_shared<State>();
    return {[stamp, state]() -> std::int64_t {
                const std::string s = stamp();
                const int minute =
                    s.size() == 5 ? ((s[0] - '0') * 10 + (s[1] - '0')) * 60 + (s[3] - '0') * 10 + (s[4] - '0')
                                  : 0;
                if (minute < state->lastMinute) ++state->day;
                state->lastMinute = minute;
                return state->day * 86400 + minute * 60 + 30;
            },
            [](std::int64_t t) {
                const std::int64_t day = t / 86400;
                const int minute = static_cast<int>(t % 86400 / 60);
                return LocalMinute{dateOfDay(day + 20000), minuteStamp(minute / 60, minute % 60, ":")};
            }};
}

}  // namespace quorvel::test
