/*
 * Pins down how a row's date and weekday texts turn into a schedule, how that schedule is written
 * and shown, and on which days it falls. The lower steps come first: day numbers and weekdays,
 * then the reading of single dates and day lists. The later tests build on them through
 * scheduleOf, timeColumnText and fallsOn. A value that cannot be read is ignored and never
 * reported as an error.
 */
#include "reminder/EventSchedule.h"
#include "RowPrinter.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(EventSchedule, CalendarDaysAndWeekdays) {
    struct Case {
        CivilDate date;
        std::int64_t day;
        int weekday;
    };
    // Day 0 is 1970-01-01, a Thursday, and weekdays run from 1 for Monday to 7 for Sunday.
    // 2027-01-14 is day 20832, which is 2976 whole weeks later and so a Thursday again.
    for (const Case& c :
         {Case{{1970, 1, 1}, 0, 4}, Case{{2027, 1, 14}, 20832, 4}, Case{{2000, 2, 29}, 11016, 2},
          Case{{1969, 12, 31}, -1, 3}, Case{{2026, 12, 21}, 20808, 1}, Case{{2027, 1, 3}, 20821, 7}}) {
        EXPECT_EQ(dayNumber(c.date), c.day) << dateText(c.date);
        EXPECT_EQ(dateOfDay(c.day), c.date) << c.day;
        EXPECT_EQ(weekdayOf(c.date), c.weekday) << dateText(c.date);
    }
}

TEST(EventSchedule, DatesReadOnlyInTheirFormAndAsRealDays) {
    EXPECT_EQ(readDate("2027-01-14"), (CivilDate{2027, 1, 14}));
    EXPECT_EQ(readDate("2028-02-29"), (CivilDate{2028, 2, 29}));
    for (const char* bad : {"", "2027-1-14", "2027-01-14 ", "2027/01/14", "2027-02-29", "2027-13-01",
                            "2027-00-10", "2027-04-31", "14.01.2027", "2027-01-1x", "+027-01-14"})
        EXPECT_FALSE(readDate(bad)) << bad;
    EXPECT_EQ(dateText({2027, 1, 14}), "2027-01-14");
    EXPECT_EQ(dateText({987, 12, 5}), "0987-12-05");
}

TEST(EventSchedule, DaysReadWrittenAndShown) {
    struct Case {
        const char* text;
        // Bit 0 is Monday and bit 6 is Sunday: "1,3" sets 0x01 and 0x04, giving 0x05.
        WeekdaySet days;
        const char* written;
        const char* shown;
    };
    for (const Case& c :
         {Case{"1-5", 0x1F, "1-5", "Mon\u2013Fri"}, Case{"1,3", 0x05, "1,3", "Mon,Wed"},
          Case{"6,7", 0x60, "6,7", "Sat,Sun"}, Case{"1-7", 0x7F, "1-7", "Mon\u2013Sun"},
          Case{"1,2,3", 0x07, "1-3", "Mon\u2013Wed"}, Case{"1-3,6", 0x27, "1-3,6", "Mon\u2013Wed,Sat"},
          Case{"4", 0x08, "4", "Thu"}, Case{"1-2", 0x03, "1,2", "Mon,Tue"}}) {
        EXPECT_EQ(readDays(c.text), std::optional<WeekdaySet>(c.days)) << c.text;
        // Writing normalises the list: three or more days in a row become a range, two stay a
        // list. So "1,2,3" comes back as "1-3", and "1-2" as "1,2".
        EXPECT_EQ(daysText(c.days), c.written) << c.text;
        EXPECT_EQ(daysShown(c.days), c.shown) << c.text;
    }
    // Days must rise strictly and a range must go upwards, so "1,1", "3,1" and "5-1" are refused
    // as a whole, not read in part.
    for (const char* bad :
         {"", "0", "8", "5-1", "1,1", "3,1", "1-", "-5", "1,,2", "1-5,", " 1", "1;3", "1-3-5", "mon"})
        EXPECT_FALSE(readDays(bad)) << bad;
}

TEST(EventSchedule, MalformedValuesMeanEveryDayAndShowTheTimeAlone) {
    struct Case {
        ReminderRow row;
        bool daily;
        const char* column;
    };
    // A readable date wins over weekdays. An unreadable one counts as absent, so "soon" with "1,3"
    // still gives Mon,Wed.
    for (const Case& c :
         {Case{{"10:01", "A"}, true, "10:01"}, Case{{"10:01", "A", "2027-01-14"}, false, "10:01 2027-01-14"},
          Case{{"10:01", "A", "", "1-5"}, false, "10:01 Mon\u2013Fri"},
          Case{{"10:01", "A", "2027-02-30"}, true, "10:01"},
          Case{{"10:01", "A", "", "weekdays"}, true, "10:01"},
          Case{{"10:01", "A", "soon", "1,3"}, false, "10:01 Mon,Wed"},
          Case{{"10:01", "A", "2027-01-14", "1,3"}, false, "10:01 2027-01-14"},
          Case{{"  :  ", "A", "2027-01-14"}, false, "  :   2027-01-14"}}) {
        EXPECT_EQ(scheduleOf(c.row).daily(), c.daily) << testing::PrintToString(c.row);
        EXPECT_EQ(timeColumnText(c.row), c.column) << testing::PrintToString(c.row);
    }
}

TEST(EventSchedule, FallsOnItsDateOnlyOrOnItsWeekdays) {
    const CivilDate thursday{2027, 1, 14}, friday{2027, 1, 15}, saturday{2027, 1, 16}, monday{2027, 1, 18};
    const EventSchedule daily, dated{thursday}, workdays{std::nullopt, 0x1F}, weekend{std::nullopt, 0x60};
    for (const CivilDate& d : {thursday, friday, saturday, monday}) EXPECT_TRUE(daily.fallsOn(d));
    EXPECT_TRUE(dated.fallsOn(thursday));
    EXPECT_FALSE(dated.fallsOn(friday));
    // A date holds for its own year only; the same day a year later is no match.
    EXPECT_FALSE(dated.fallsOn({2028, 1, 14}));
    EXPECT_TRUE(workdays.fallsOn(friday));
    EXPECT_FALSE(workdays.fallsOn(saturday));
    EXPECT_TRUE(workdays.fallsOn(monday));
    EXPECT_TRUE(weekend.fallsOn(saturday));
    EXPECT_FALSE(weekend.fallsOn(monday));
}
