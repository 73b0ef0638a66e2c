#pragma once
// When an event falls due beyond its time of day: once on one date, on some days of the
// week, or (neither) every day. The stored texts are kept as they were read; one that
// does not read as its form below counts as every day.
//   Date<i>  YYYY-MM-DD             "2027-01-14"
//   Days<i>  weekdays 1 (Monday) to 7 (Sunday), ascending, single or as ranges:
//            "1-5", "1,3", "1-3,6"

#include "reminder/EventList.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct CivilDate {
    int year = 1970, month = 1, day = 1;
    auto operator<=>(const CivilDate&) const = default;
};

// Days since 1970-01-01, and back.
std::int64_t dayNumber(const CivilDate& date);
CivilDate dateOfDay(std::int64_t day);
// 1 (Monday) to 7 (Sunday).
int weekdayOf(const CivilDate& date);

// A real day of the calendar in that form, or nothing.
std::optional<CivilDate> readDate(std::string_view text);
std::string dateText(const CivilDate& date);

// Bit d - 1 for weekday d.
using WeekdaySet = std::uint8_t;
inline constexpr WeekdaySet kEveryWeekday = 0x7F;
// A non-empty set in that form, or nothing.
std::optional<WeekdaySet> readDays(std::string_view text);
// The form with every run of three or more days as a range.
std::string daysText(WeekdaySet days);
// "Mon–Fri", "Mon,Wed", "Sat,Sun" (the day names in the user's language).
std::string daysShown(WeekdaySet days);
// A weekday's short name, 1 (Monday) to 7, in the user's language.
std::string weekdayName(int day);

// What a row's texts mean. A date and days both set (by hand): the date.
struct EventSchedule {
    std::optional<CivilDate> date;
    WeekdaySet days = 0;  // 0: no weekdays set
    bool daily() const { return !date && days == 0; }
    bool fallsOn(const CivilDate& day) const;
    bool operator==(const EventSchedule&) const = default;
};
EventSchedule scheduleOf(const ReminderRow& row);

// The time column's text: the time, and its date or days where one is set
// ("10:01 Mon–Fri", "10:01 2027-01-14").
std::string timeColumnText(const ReminderRow& row);

}  // namespace quorvel
