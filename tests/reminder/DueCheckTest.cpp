#include "reminder/DueCheck.h"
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
    int depth = 0, deepest = 0;
    DueCheck check{stampClock([this] { return now; }),
                   [this](const std::string& message) {
                       shown.push_back(message);
                       deepest = std::max(deepest, ++depth);
                       if (whileOpen) whileOpen(message);
                       --depth;
                   }};
    EventList list;
};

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

TEST_F(DueCheckTest, RowVisitedAfterThePopUpClosedIsComparedWithThatMinute) {
    list.addEvent("09:05", "Dentist");
    list.addEvent("09:05", "Call back");
    whileOpen = [this](const std::string&) { now = "09:06"; };
    check.tick(list);
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> Dentist"}));
}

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
    whileOpen = [this](const std::string& message) {
        if (message == "09:05 --> A") {
            list.deleteRow(0);
            list.deleteRow(0);
        }
    };
    check.tick(list);  // position 1 and 2 are now beyond the end
    EXPECT_EQ(shown, (std::vector<std::string>{"09:05 --> A"}));
}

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
