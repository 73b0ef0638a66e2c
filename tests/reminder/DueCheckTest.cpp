/*
 * Checks which reminder rows a tick shows, in what order and how often, with a clock the tests set
 * instead of the machine's. A tick reads the clock, compares the list's rows with it and hands
 * each due message to a callback that stands for the pop-up; here that callback records the
 * message, and may tick again or edit the list while it is open. The fixture tests use a clock
 * that yields a time text, for the rules within a minute and for nested ticks. The table at the
 * end uses seconds since the epoch, for dates, weekdays, snoozes and spans without a tick.
 */
#include "reminder/DueCheck.h"
#include "reminder/EventSchedule.h"
#include "reminder/MinuteStamp.h"
#include "RowPrinter.h"
#include "StampClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;
using quorvel::test::stampClock;

TEST(MinuteStamp, TwoDigitTwentyFourHourClockWithTheSeparator) {
    struct Case {
        int hour, minute;
        const char* separator;
        const char* stamp;
    };
    // 9 and 21 must give different stamps, as must 1 and 13, so an hour folded onto twelve would
    // fail. The cases with one-digit values check the padding of both parts: 9 and 3 with "." give
    // "09.03".
    for (const Case& c : {Case{9, 5, ":", "09:05"}, Case{21, 5, ":", "21:05"}, Case{13, 5, ":", "13:05"},
                          Case{1, 5, ":", "01:05"}, Case{0, 0, ":", "00:00"}, Case{23, 59, ".", "23.59"},
                          Case{9, 3, ".", "09.03"}})
        EXPECT_EQ(minuteStamp(c.hour, c.minute, c.separator), c.stamp) << c.hour << c.separator << c.minute;
}

// A clock the test sets, and a pop-up that records its messages and runs what the
// test wants to happen while it is open.
class DueCheckTest : public ::testing::Test {
protected:
    std::string now = "09:05";
    std::vector<std::string> shown;
    std::function<void(const std::string&)> whileOpen;
    // Pop-ups open at this moment, and the most ever open at once. A deepest of 1 means that no
    // pop-up was opened over another.
    int depth = 0, deepest = 0;
    // The message is recorded before whileOpen runs, so a hook that reads shown.size() already
    // counts its own message. The depth falls again after the hook returns, which makes a tick
    // that shows a row from inside the hook visible as depth 2.
    DueCheck check{stampClock([this] { return now; }), [this](const std::string& message) {
                       shown.push_back(message);
                       deepest = std::max(deepest, ++depth);
                       if (whileOpen) whileOpen(message);
                       --depth;
                   }};
    EventList list;
};

// The time is compared as text: " 9:05" is not "09:05" and does not fall due. The last row has the
// right time but an empty event, and shows nothing either.
TEST_F(DueCheckTest, ShowsEqualRowsInListOrderAndNothingElse) {
    list.addEvent("09:05", "Dentist");
    list.addEvent("  :  ", "No time");
    list.addEvent(" 9:05", "Blank first digit");
    list.addEvent("09:06", "Later");
    list.addEvent("", "Empty time");
    list.addEvent("09:05", "Call back");
    list.addEvent("09:05", "");
    check.tick(list);
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> Dentist", "09:05 --> Call back"}));
    EXPECT_EQ(deepest, 1);
}

// The clock is read again for each row rather than once per tick. The first pop-up moves it to
// 09:06, so the second row, still at 09:05, no longer matches when its turn comes.
TEST_F(DueCheckTest, RowVisitedAfterThePopUpClosedIsComparedWithThatMinute) {
    list.addEvent("09:05", "Dentist");
    list.addEvent("09:05", "Call back");
    whileOpen = [this](const std::string&) { now = "09:06"; };
    check.tick(list);
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> Dentist"}));
}

// A row shown stays in the list and is held back just for its own minute. The tick at 09:06 ends
// that minute, so the return to 09:05 shows the row a second time.
TEST_F(DueCheckTest, ShowsARowOncePerMinuteAndAgainInALaterOne) {
    list.addEvent("09:05", "Dentist");
    check.tick(list);
    check.tick(list);  // the second tick the 58-second period puts into a minute
    EXPECT_EQ(shown.size(), 1u);
    now = "09:06";
    check.tick(list);
    now = "09:05";  // the next day
    check.tick(list);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(list.row(0), (ReminderRow{"09:05", "Dentist"}));
}

// What was shown is remembered by the row's content and not by its position alone: the same
// position with a new text in the same minute is due again.
TEST_F(DueCheckTest, RowChangedWithinItsMinuteIsShownAsANewEvent) {
    list.addEvent("09:05", "Dentist");
    check.tick(list);
    list.replaceRow(0, "09:05", "Dentist at ten past");
    check.tick(list);
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> Dentist", "09:05 --> Dentist at ten past"}));
}

TEST_F(DueCheckTest, TickDuringAnOpenPopUpQueuesItsRowsUntilItCloses) {
    list.addEvent("09:05", "Dentist");
    list.addEvent("09:06", "Call back");
    list.addEvent("09:06", "Train");
    int nested = 0;
    whileOpen = [&](const std::string& message) {
        // Lets the messages queued by the nested ticks pass; without it their own pop-ups would
        // tick again and overwrite nested.
        if (message != "09:05 --> Dentist") return;
        check.tick(list);  // same minute: nothing new, the open message is not shown again
        now = "09:06";
        check.tick(list);
        check.tick(list);  // the rows it queued are not queued twice
        nested = static_cast<int>(shown.size());
    };
    check.tick(list);
    EXPECT_EQ(nested, 1);  // nothing was shown over the open pop-up
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"09:05 --> Dentist", "09:06 --> Call back", "09:06 --> Train"}));
    // Closed again: the next due row is shown at its tick, not queued.
    whileOpen = [&](const std::string&) { nested = static_cast<int>(shown.size()); };
    // Three messages are recorded by now. The fourth is added before the hook runs, hence the 4
    // expected in nested.
    now = "09:07";
    list.addEvent("09:07", "Later");
    check.tick(list);
    EXPECT_EQ(nested, 4);
    EXPECT_EQ(shown.back(), "09:07 --> Later");
}

TEST_F(DueCheckTest, RowsRemovedWhileThePopUpWaitsReadAsEmpty) {
    list.addEvent("09:05", "A");
    list.addEvent("09:05", "B");
    list.addEvent("09:05", "C");
    // Deleting position 0 twice removes A and B and moves C to position 0, which the running tick
    // has already passed. It goes on to positions 1 and 2, finds empty rows there and shows
    // nothing more.
    whileOpen = [this](const std::string& message) {
        if (message == "09:05 --> A") {
            list.deleteRow(0);
            list.deleteRow(0);
        }
    };
    check.tick(list);  // position 1 and 2 are now beyond the end
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> A"}));
}

// A queued row is shown if the list still holds it unchanged, wherever it now stands. After the
// edits "Kept" has moved from position 2 to 1 and still shows, while the replaced row's old text
// is gone and its new text was never queued.
TEST_F(DueCheckTest, QueuedRowDeletedOrChangedBeforeItShowsIsNotShown) {
    list.addEvent("09:06", "Deleted");
    list.addEvent("09:06", "Changed");
    list.addEvent("09:06", "Kept");
    list.addEvent("09:05", "Open");
    whileOpen = [this](const std::string& message) {
        if (message != "09:05 --> Open") return;
        now = "09:06";
        check.tick(list);  // queues the three
        list.deleteRow(0);
        list.replaceRow(0, "09:06", "Changed to this");
    };
    check.tick(list);
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> Open", "09:06 --> Kept"}));
}

namespace {

// "2027-01-14 10:01:20" as seconds since the epoch, on a clock whose local time is UTC.
std::int64_t at(std::string_view text) {
    // The text must have exactly this layout and a date that reads, since the result is used
    // unchecked. The offsets 11, 14 and 17 are the first digits of hour, minute and second:
    // 10:01:20 adds 36000 + 60 + 20 = 36080 to the day's start.
    const std::optional<CivilDate> date = readDate(text.substr(0, 10));
    auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return dayNumber(*date) * 86400 + two(11) * 3600 + two(14) * 60 + two(17);
}

LocalMinute utcMinute(std::int64_t t) {
    // Integer division rounds towards zero, so times before the epoch are shifted to round down.
    // For t = -1 the day is -86400 / 86400 = -1 and the minute (-1 + 86400) / 60 = 1439, which is
    // 23:59 of the day before.
    const std::int64_t day = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const int minute = static_cast<int>((t - day * 86400) / 60);
    return {dateOfDay(day), minuteStamp(minute / 60, minute % 60, ":")};
}

struct Step {
    const char* at;
    std::vector<std::string> shown;  // by this tick, in order
    int snooze = 0;                  // chosen on each of its pop-ups
};

struct DueCase {
    const char* name;
    std::vector<ReminderRow> rows;
    std::vector<Step> steps;
};

}  // namespace

TEST(DueRule, FallsDueAsItsDateWeekdaysSnoozeAndSkippedSpansSay) {
    // Late rows come in the order they fell due, not in list order. After three skipped days the
    // daily 12:00 row shows once and last, as its latest time was on the 16th, after the dated row
    // of the 15th and Saturday's 07:00. A row without a readable date counts as daily. A snooze of
    // 10 chosen at 10:01 brings the row back at the 10:11 tick, not at 10:10.
    const std::vector<DueCase> cases = {
        {"Daily",
         {{"10:01", "Dentist"}},
         {{"2027-01-14 10:00:30", {}},
          {"2027-01-14 10:01:28", {"10:01 --> Dentist"}},
          {"2027-01-14 10:01:59", {}},
          {"2027-01-14 10:02:57", {}}}},
        {"DatedPastTodayFuture",
         {{"10:01", "Past", "2027-01-13"},
          {"10:01", "Today", "2027-01-14"},
          {"10:01", "Future", "2027-01-15"},
          {"10:01", "Unreadable date: daily", "2027-01-32"}},
         {{"2027-01-14 10:01:05", {"10:01 --> Today", "10:01 --> Unreadable date: daily"}}}},
        {"DatedOnceThenNeverAgain",
         {{"10:01", "Dentist", "2027-01-14"}},
         {{"2027-01-14 10:01:05", {"10:01 --> Dentist"}}, {"2027-01-15 10:01:05", {}}}},
        {"WeekdaysAcrossMidnightAndTheWeeksEnd",
         {{"23:59", "Workdays", "", "1-5"},
          {"00:00", "Workdays midnight", "", "1-5"},
          {"00:00", "Monday", "", "1"},
          {"00:00", "Weekend", "", "6,7"}},
         // 2027-01-15 is a Friday.
         {{"2027-01-15 23:59:10", {"23:59 --> Workdays"}},
          {"2027-01-16 00:00:08", {"00:00 --> Weekend"}},
          {"2027-01-16 23:59:06", {}},
          {"2027-01-17 00:00:04", {"00:00 --> Weekend"}},
          {"2027-01-18 00:00:02", {"00:00 --> Workdays midnight", "00:00 --> Monday"}}}},
        {"SnoozeComesBackOnceAfterItsSpan",
         {{"10:01", "Dentist"}},
         {{"2027-01-14 10:01:05", {"10:01 --> Dentist"}, 10},
          {"2027-01-14 10:10:03", {}},
          {"2027-01-14 10:11:10", {"10:01 --> Dentist"}},
          {"2027-01-14 10:12:08", {}},
          {"2027-01-14 10:20:05", {}}}},
        {"SkippedThreeMinutes",
         {{"10:01", "A"}, {"10:02", "B"}, {"10:03", "C"}, {"10:00", "Before"}},
         {{"2027-01-14 10:00:10", {"10:00 --> Before"}},
          {"2027-01-14 10:03:30", {"10:01 (late) --> A", "10:02 (late) --> B", "10:03 --> C"}},
          {"2027-01-14 10:04:28", {}}}},
        {"SkippedEightHours",
         {{"09:00", "Now"},
          {"05:00", "Early"},
          {"02:00", "Night"},
          {"03:00", "Other day", "2027-01-15"},
          {"04:00", "Not on Thursdays", "", "1,2"}},
         {{"2027-01-14 01:00:00", {}},
          {"2027-01-14 09:00:30", {"02:00 (late) --> Night", "05:00 (late) --> Early", "09:00 --> Now"}}}},
        {"SkippedThreeDaysShowsEachEventOnce",
         {{"12:00", "Daily"}, {"08:00", "Dated", "2027-01-15"}, {"07:00", "Saturdays", "", "6"}},
         {{"2027-01-14 09:00:00", {}},
          {"2027-01-17 09:00:00",
           {"08:00 (late) --> Dated", "07:00 (late) --> Saturdays", "12:00 (late) --> Daily"}},
          {"2027-01-17 09:00:58", {}}}},
        {"SkippedFortyDaysFindsADatedEventByItsDate",
         {{"08:00", "Dated", "2027-01-20"}, {"08:00", "Long gone", "2026-12-01"}},
         {{"2027-01-01 09:00:00", {}}, {"2027-02-10 09:00:00", {"08:00 (late) --> Dated"}}}},
        {"BackwardsJumpShowsNothingTwice",
         {{"10:05", "A"}, {"10:06", "B"}, {"23:59", "C"}},
         {{"2027-01-14 10:05:10", {"10:05 --> A"}},
          {"2027-01-14 10:06:08", {"10:06 --> B"}},
          {"2027-01-14 10:04:40", {}},
          {"2027-01-14 10:05:38", {}},
          {"2027-01-14 10:06:36", {}},
          {"2027-01-14 23:59:10", {"23:59 --> C"}},
          {"2027-01-14 09:00:00", {}},
          {"2027-01-14 23:59:50", {}}}},
    };
    for (const DueCase& c : cases) {
        std::int64_t now = 0;
        std::vector<std::string> shown;
        int snooze = 0;
        // The pop-up callback has to call the DueCheck it is passed to, which does not exist yet
        // while the callback is written. The pointer is set right after construction and before
        // the first tick, the first moment the callback can run.
        DueCheck* self = nullptr;
        DueCheck check({[&] { return now; }, utcMinute}, [&](const std::string& message) {
            shown.push_back(message);
            if (snooze) self->snoozeShown(snooze);
        });
        self = &check;
        EventList list;
        for (const ReminderRow& row : c.rows) list.addEvent(row);
        for (const Step& step : c.steps) {
            now = at(step.at);
            snooze = step.snooze;
            // Each step is compared with its own messages alone, while the check and the list live
            // on from step to step, as the skipped spans need.
            shown.clear();
            check.tick(list);
            EXPECT_EQ(shown, step.shown) << c.name << " at " << step.at;
        }
    }
}

TEST(DueRule, TheLastRunsEndIsASkippedSpan) {
    std::int64_t now = at("2027-01-14 09:00:00");
    std::vector<std::string> shown;
    DueCheck check({[&] { return now; }, utcMinute}, [&](const std::string& m) { shown.push_back(m); });
    EventList list;
    list.addEvent("08:00", "While not running");
    list.addEvent("06:00", "Before the end");
    // Must come before the first tick. It puts the start of the skipped span at 07:00, so the tick
    // at 09:00 looks back over two hours: 08:00 lies inside and shows as late, 06:00 lies before
    // it and stays silent.
    check.catchUpFrom(at("2027-01-14 07:00:00"));
    check.tick(list);
    EXPECT_EQ(shown, std::vector<std::string>{"08:00 (late) --> While not running"});
}
