/*
 * Reads the stored Date and Days texts of a row into a rule, tells whether a day matches it, and
 * writes rules back as text. Calendar work goes through a day count in which 1970-01-01 is 0, so
 * weekdays come from a plain remainder. A weekday set is a bit mask with Monday, day 1, in bit 0.
 * The readers give nothing for text they can't read in full, and scheduleOf turns that into a
 * wider rule rather than an error.
 */
#include "reminder/EventSchedule.h"

#include "common/LocalText.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::array<const char*, 7> kDayNames{
    QUORVEL_TEXT_NOOP("EventEditor", "Mon"), QUORVEL_TEXT_NOOP("EventEditor", "Tue"),
    QUORVEL_TEXT_NOOP("EventEditor", "Wed"), QUORVEL_TEXT_NOOP("EventEditor", "Thu"),
    QUORVEL_TEXT_NOOP("EventEditor", "Fri"), QUORVEL_TEXT_NOOP("EventEditor", "Sat"),
    QUORVEL_TEXT_NOOP("EventEditor", "Sun")};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The month must be 1 to 12, as it indexes the table; readDate tests it before calling. 1900 has
// 28 days in February, 2000 has 29.
int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[static_cast<std::size_t>(month - 1)];
}

// Runs of consecutive days in the set, as first and last.
template <typename F>
void forEachRun(WeekdaySet days, F&& run) {
    for (int d = 1; d <= 7; ++d) {
        if (!(days >> (d - 1) & 1)) continue;
        // Day d sits in bit d - 1, so shifting by last tests the day after it. The mask 23 (bits
        // 0, 1, 2 and 4) gives the runs 1 to 3 and 5 to 5.
        int last = d;
        while (last < 7 && (days >> last & 1)) ++last;
        run(d, last);
        d = last;
    }
}

}  // namespace

// The civil calendar's day count (proleptic Gregorian).
std::int64_t dayNumber(const CivilDate& date) {
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year and keeps it out of the month formula.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = date.month;
    // Days since 1 March: March gives 0, April (153 + 2) / 5 = 31, May (306 + 2) / 5 = 61.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

CivilDate dateOfDay(std::int64_t day) {
    const std::int64_t z = day + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the last term it would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the shift of January and February to the year before.
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

int weekdayOf(const CivilDate& date) {
    // 1970-01-01 was a Thursday.
    const std::int64_t d = dayNumber(date);
    // The added 7 keeps the remainder from going negative: day 0 gives 4, Thursday, and day -1
    // gives 3, Wednesday.
    return static_cast<int>(((d % 7 + 7 + 3) % 7) + 1);
}

std::optional<CivilDate> readDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i])) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const CivilDate date{number(0, 4), number(5, 2), number(8, 2)};
    // The month is tested before daysInMonth uses it. 2023-02-29 is refused here, as that month
    // has 28 days.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

std::string dateText(const CivilDate& date) {
    std::string text(10, '0');
    // Fills n digits leftward from end, so year 7 becomes 0007; four places hold years 0 to 9999.
    auto put = [&](std::size_t end, int value, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, value /= 10) text[end - i] = static_cast<char>('0' + value % 10);
    };
    put(3, date.year, 4);
    text[4] = '-';
    put(6, date.month, 2);
    text[7] = '-';
    put(9, date.day, 2);
    return text;
}

std::optional<WeekdaySet> readDays(std::string_view text) {
    WeekdaySet days = 0;
    int highest = 0;
    std::size_t i = 0;
    while (true) {
        // Also reached after a comma, so an empty text and a trailing comma are both refused, and
        // a set that is returned is never 0.
        if (i >= text.size() || text[i] < '1' || text[i] > '7') return std::nullopt;
        const int first = text[i++] - '0';
        int last = first;
        if (i < text.size() && text[i] == '-') {
            if (++i >= text.size() || text[i] < '1' || text[i] > '7') return std::nullopt;
            last = text[i++] - '0';
            if (last <= first) return std::nullopt;
        }
        // Days must rise: "1-3,5" gives 23, while "5,1" and "1-3,3" are refused.
        if (first <= highest) return std::nullopt;
        for (int d = first; d <= last; ++d) days |= static_cast<WeekdaySet>(1 << (d - 1));
        highest = last;
        if (i == text.size()) return days;
        if (text[i++] != ',') return std::nullopt;
    }
}

std::string daysText(WeekdaySet days) {
    std::string text;
    forEachRun(days, [&](int first, int last) {
        auto day = [&](int d) {
            if (!text.empty()) text += ',';
            text += static_cast<char>('0' + d);
        };
        // Two neighbouring days are listed, three or more become a range: 23 gives "1-3,5", 3
        // gives "1,2". An empty set gives an empty text, which readDays refuses.
        if (last - first >= 2) {
            day(first);
            text += '-';
            text += static_cast<char>('0' + last);
        } else {
            for (int d = first; d <= last; ++d) day(d);
        }
    });
    return text;
}

std::string weekdayName(int day) {
    if (day < 1 || day > 7) return {};
    return localText("EventEditor", kDayNames[static_cast<std::size_t>(day - 1)]);
}

std::string daysShown(WeekdaySet days) {
    std::string text;
    forEachRun(days, [&](int first, int last) {
        auto day = [&](int d) {
            if (!text.empty()) text += ',';
            text += weekdayName(d);
        };
        if (last - first >= 2) {
            day(first);
            text += "\u2013";
            text += weekdayName(last);
        } else {
            for (int d = first; d <= last; ++d) day(d);
        }
    });
    return text;
}

bool EventSchedule::fallsOn(const CivilDate& day) const {
    // A date outranks the weekdays; with neither, every day matches.
    if (date) return *date == day;
    if (days != 0) return (days >> (weekdayOf(day) - 1) & 1) != 0;
    return true;
}

EventSchedule scheduleOf(const ReminderRow& row) {
    EventSchedule schedule;
    if (!row.date.empty()) schedule.date = readDate(row.date);
    // Days count only when no date could be read: "2026-02-30" with "6-7" falls due at weekends.
    // If the days don't read either, 0 makes it an event of every day.
    if (!schedule.date && !row.days.empty()) schedule.days = readDays(row.days).value_or(0);
    return schedule;
}

std::string timeColumnText(const ReminderRow& row) {
    // Shows the rule as read, not as stored, so a row whose rule doesn't read shows its time
    // alone.
    const EventSchedule schedule = scheduleOf(row);
    if (schedule.date) return row.time + " " + dateText(*schedule.date);
    if (schedule.days != 0) return row.time + " " + daysShown(schedule.days);
    return row.time;
}

}  // namespace quorvel
