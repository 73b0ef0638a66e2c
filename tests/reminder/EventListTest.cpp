/*
 * Checks how the reminder list is read from the settings text, edited, written back and recovered
 * after a run that did not save it. Most tests take one path: settings text goes into an
 * EventList, the rows are compared as a whole, and after a save the file is compared byte for
 * byte. The loading rules are tested in memory, and the fixture adds a file in a temporary folder
 * for saving, the recovery file and the mark of the run's end. The last group checks when a reload
 * may keep the rows it has and when it must read the file again; there the order of write, pause
 * and load matters.
 */
#include "reminder/EventList.h"
#include "reminder/EventReminder.h"
#include "RowPrinter.h"
#include "StampClock.h"

#include "common/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace quorvel;

namespace {

// Goes through the parser but touches no file, so the loading rules can be tested on text alone.
EventList loaded(const std::string& ini) {
    EventList list;
    list.load(IniDocument::parse(ini));
    return list;
}

// Takes the empty rows too, so a comparison also checks gaps and the empty row at the end.
std::vector<ReminderRow> rowsOf(const EventList& list) {
    std::vector<ReminderRow> rows;
    for (std::size_t i = 0; i < list.rowCount(); ++i) rows.push_back(list.row(i));
    return rows;
}

using Rows = std::vector<ReminderRow>;

}  // namespace

// One stored text and the rows it must give. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct LoadCase {
    const char* name;
    const char* ini;
    Rows rows;
};

class EventListLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(EventListLoad, GivesTheRowsOfTheStore) { EXPECT_EQ(rowsOf(loaded(GetParam().ini)), GetParam().rows); }

// The count nombre is the last position read, not the number of rows: with nombre=2 positions 0, 1
// and 2 are read, and two events give two rows and an empty one. A count beyond the highest Event
// key is cut to one position after it, so nombre=50 with Event1 as the highest gives three rows.
// Time9, Event09 and Eventual3 do not raise that highest position. A count that is no number reads
// as 0, which still loads position 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventListLoad,
    ::testing::Values(
        LoadCase{"TwoEventsAndATrailingEmptyRow",
                 "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=\"  :  \"\nEvent1=Call back\nnombre=2\n",
                 {{"09:05", "Dentist"}, {"  :  ", "Call back"}, {}}},
        LoadCase{"GapKeptInPlace",
                 "[Reminder]\nTime0=a\nEvent0=A\nTime2=c\nEvent2=C\nnombre=2\n",
                 {{"a", "A"}, {}, {"c", "C"}}},
        LoadCase{"SuffixAboveTheCountNotRead",
                 "[Reminder]\nTime0=a\nEvent0=A\nTime3=d\nEvent3=D\nnombre=2\n",
                 {{"a", "A"}, {}, {}}},
        LoadCase{"NegativeCount", "[Reminder]\nTime0=a\nEvent0=A\nnombre=-1\n", {{}}},
        LoadCase{"NoSection", "[taskdir]\nnombre=3\n", {{}}},
        LoadCase{"CountNotANumberReadsPositionZero",
                 "[Reminder]\nTime0=a\nEvent0=A\nTime1=b\nEvent1=B\nnombre=two\n",
                 {{"a", "A"}}},
        LoadCase{
            "CountHexadecimal", "[Reminder]\nEvent0=A\nEvent1=B\nnombre=0X2\n", {{"", "A"}, {"", "B"}, {}}},
        LoadCase{"CountReadRegardlessOfCase", "[REMINDER]\nEVENT0=A\nTIME0=t\nNOMBRE=1\n", {{"t", "A"}, {}}},
        LoadCase{"MissingTimeGivesEmptyTime", "[Reminder]\nEvent0=A\nnombre=1\n", {{"", "A"}, {}}},
        LoadCase{"HugeCountClampedToTheHighestEvent",
                 "[Reminder]\nTime0=a\nEvent0=A\nnombre=2147483647\n",
                 {{"a", "A"}, {}}},
        LoadCase{"CountAboveTheKeysStillReachesTheHighestEvent",
                 "[Reminder]\nTime4=e\nEvent4=E\nnombre=5\n",
                 {{}, {}, {}, {}, {"e", "E"}, {}}},
        LoadCase{"OnlyEventKeysSetTheHighestPosition",
                 "[Reminder]\nTime9=x\nEvent09=y\nEventual3=z\nEvent1=B\nnombre=50\n",
                 {{}, {"", "B"}, {}}},
        LoadCase{"KeysInAnyOrderAndTheFirstOfEqualKeys",
                 "[Reminder]\nnombre=2\nEvent1=B\nTIME1=b\nevent1=X\nTime0=a\ntime1=y\nEvent0=A\nNombre=0\n",
                 {{"a", "A"}, {"b", "B"}, {}}},
        LoadCase{"LaterSectionOfTheNameNotRead",
                 "[Reminder]\nEvent0=A\nnombre=3\n[reminder]\nEvent1=B\nTime0=t\n",
                 {{"", "A"}, {}}},
        LoadCase{"FarSuffixClosesTheGaps",
                 "[Reminder]\nTime0=a\nEvent0=A\nTime2000000000=z\nEvent2000000000=Z\nnombre=2147483647\n",
                 {{"a", "A"}, {"z", "Z"}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventList, EmptyRowsAreKeptInPlaceUpToTheirLimit) {
    // The two positions lie on either side of the limit. An event at position p has p empty rows
    // before it and one after, p + 1 in all, so kMostEmptyRows - 1 just fits and kMostEmptyRows is
    // one too many.
    for (const std::int64_t position : {kMostEmptyRows - 1, kMostEmptyRows}) {
        const std::string suffix = std::to_string(position);
        const EventList list =
            loaded("[Reminder]\nTime" + suffix + "=t\nEvent" + suffix + "=E\nnombre=2147483647\n");
        const ReminderRow event{"t", "E"};
        if (position < kMostEmptyRows) {
            // position empty rows before the event and the one after it: the limit
            ASSERT_EQ(list.rowCount(), static_cast<std::size_t>(kMostEmptyRows) + 1);
            EXPECT_EQ(list.row(static_cast<std::size_t>(position)), event);
            EXPECT_EQ(list.row(0), ReminderRow{});
            EXPECT_EQ(list.row(list.rowCount() - 1), ReminderRow{});
        } else {
            EXPECT_EQ(rowsOf(list), (Rows{event, {}})) << "one empty row too many: the gaps close";
        }
    }
}

// The count, read as a load reads it, over 300 stored events: rows 0 to the count, none
// but an empty one for a negative count.
TEST(ReminderCount, ReadsDecimalAndHexadecimalElseZero) {
    // A load cuts the count to one past the highest event. With events 0 to 299 that is 300, above
    // the largest count in the table, 255, so the number of rows shows the count as it was read.
    std::string events;
    for (int i = 0; i < 300; ++i) events += "Event" + std::to_string(i) + "=e\n";
    // Hexadecimal text is taken as a 32-bit pattern, so 0xFFFFFFFF is -1, while 0x100000000 needs
    // a 33rd bit and reads as 0. Decimal text must fit the signed range: 2147483648 is one too
    // large and gives 0, -2147483648 just fits. Trailing letters, inner blanks and a bare 0x make
    // the whole text 0.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"12", 12},
        {"+3", 3},
        {"-4", -4},
        {"0x1f", 31},
        {"0XFF", 255},
        {"0xFFFFFFFF", -1},
        {"0x100000000", 0},
        {"2147483648", 0},
        {"-2147483648", INT32_MIN},
        {"", 0},
        {"0x", 0},
        {"12a", 0},
        {"- 1", 0},
        {"1.5", 0},
    };
    for (const auto& [text, count] : cases) {
        EventList list;
        list.load(IniDocument::parse("[Reminder]\nnombre=" + text + "\n" + events));
        // 0x1f is 31 and gives the 32 rows 0 to 31. A negative count gives a single empty row
        // whatever its value, and a count of 0 still reads Event0, which is why the first row's
        // event tells the two apart.
        EXPECT_EQ(list.rowCount(), count < 0 ? 1u : static_cast<std::size_t>(count) + 1) << text;
        EXPECT_EQ(list.row(0).event, count < 0 ? "" : "e") << text;
    }
}

TEST(EventList, SaveWritesEventsByPositionAndTheCountLast) {
    EventList list;
    list.addEvent("09:05", "Dentist");
    list.addEvent("  :  ", "Call back");
    list.addEvent("x", "Gone");
    // Emptied and not deleted: the row stays in the list, but a save writes no keys for it and
    // does not count it.
    list.replaceRow(2, "", "");
    using Keys = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(list.storedKeys(), (Keys{{"Time0", "09:05"},
                                       {"Event0", "Dentist"},
                                       {"Time1", "  :  "},
                                       {"Event1", "Call back"},
                                       {"nombre", "2"}}));

    // Empty rows are skipped without renumbering.
    EventList gap = loaded("[Reminder]\nTime0=a\nEvent0=A\nTime2=c\nEvent2=C\nnombre=2\n");
    // nombre is the number of events written, here two, and not the number of rows. The second
    // event keeps its suffix 2, and as a load reads up to and including position nombre, it is
    // found again.
    EXPECT_EQ(gap.storedKeys(),
              (Keys{{"Time0", "a"}, {"Event0", "A"}, {"Time2", "c"}, {"Event2", "C"}, {"nombre", "2"}}));

    EventList empty;
    EXPECT_EQ(empty.storedKeys(), (Keys{{"nombre", "0"}}));
}

// With nombre=1 the load leaves an empty row at position 1. The first new event takes that row, so
// the list does not grow; the second finds no empty row at the end and is appended.
TEST(EventList, AddFillsAnEmptyLastRowThenAppends) {
    EventList list = loaded("[Reminder]\nTime0=a\nEvent0=A\nnombre=1\n");
    list.addEvent("b", "B");
    EXPECT_EQ(rowsOf(list), (Rows{{"a", "A"}, {"b", "B"}}));
    list.addEvent("c", "C");
    EXPECT_EQ(rowsOf(list), (Rows{{"a", "A"}, {"b", "B"}, {"c", "C"}}));
}

// The list never falls below one row: deleting the last event leaves an empty row, and deleting
// that one changes nothing. Reading a position past the end, such as 5, gives an empty row.
TEST(EventList, DeleteMovesLaterRowsUpAndKeepsOneRow) {
    EventList list;
    list.addEvent("a", "A");
    list.addEvent("b", "B");
    list.addEvent("c", "C");
    list.deleteRow(1);
    EXPECT_EQ(rowsOf(list), (Rows{{"a", "A"}, {"c", "C"}}));
    list.deleteRow(0);
    list.deleteRow(0);
    EXPECT_EQ(rowsOf(list), (Rows{{}}));
    list.deleteRow(0);
    EXPECT_EQ(list.rowCount(), 1u);
    EXPECT_EQ(list.row(5), ReminderRow{});
}

// The empty row at the end is a row like the others: it moves up from position 2 to 1 and is not
// dropped with the deleted event.
TEST(EventList, DeleteFirstOfTwoEventsAndAnEmptyRow) {
    EventList list = loaded("[Reminder]\nEvent0=A\nEvent1=B\nnombre=2\n");
    list.deleteRow(0);
    EXPECT_EQ(rowsOf(list), (Rows{{"", "B"}, {}}));
}

class EventListFile : public ::testing::Test {
protected:
    void writeFile(const std::string& text) { test::writeBytes(path, text); }
    std::string readFile() { return test::readBytes(path); }

    // Must stand before path, whose initial value is made from it: members are initialized in the
    // order of their declaration. The settings file itself does not exist until a test writes it.
    test::TempFolder folder;
    std::string path = folder.file("quorvel.ini");
};

// The section is replaced in its place, between its neighbours, whose bytes stay as they were.
// Time7 and Event7 lie above the old count, so they were never loaded, and the save removes them
// with the rest of the old section.
TEST_F(EventListFile, SaveReplacesOnlyTheReminderSectionAndRoundTrips) {
    writeFile(
        "[taskdir]\nnombre=1\n[Reminder]\nTime0=a\nEvent0=Old\nTime7=z\nEvent7=Stale\nnombre=1\n[Other]\nk="
        "v\n");
    SettingsFile file(path);
    EventList list;
    list.load(file);
    // Takes the empty row at position 1 that the load left. Its time begins and ends with blanks,
    // so the file holds it in quotes, and the second load below shows that the blanks come back.
    list.addEvent("  :  ", "Call back");
    list.save(file);
    EXPECT_EQ(
        readFile(),
        "[taskdir]\nnombre=1\n[Reminder]\nTime0=a\nEvent0=Old\nTime1=\"  :  \"\nEvent1=Call back\nnombre=2\n"
        "[Other]\nk=v\n");
    EventList again;
    again.load(file);
    EXPECT_EQ(rowsOf(again), (Rows{{"a", "Old"}, {"  :  ", "Call back"}, {}}));
}

TEST_F(EventListFile, FailedSaveReportsThePathAndKeepsList) {
    // The folder in between is never made, so the save has nowhere to write and must throw. The
    // message names the full path, and the list keeps its row, so a later save can still write it.
    const std::string folderPath = (folder.path() / "missing" / "quorvel.ini").string();
    EventList list;
    list.addEvent("09:05", "Dentist");
    try {
        list.save(SettingsFile(folderPath));
        FAIL() << "save did not fail";
    } catch (const Failure& e) {
        EXPECT_EQ(std::string(e.what()), "Ne peut écrire dans " + folderPath);
    }
    EXPECT_EQ(rowsOf(list), (Rows{{"09:05", "Dentist"}}));
}

// The live list of a run that ended before the window saved it: every row at its
// position, empty ones included, and the due check of the next start reads it.
TEST_F(EventListFile, TheRecoveredLiveListComesBackRowForRowAndAtTheStart) {
    EventList live;
    // The four rows cover what saved events would not keep as it stands: a time without an event,
    // and an event without a time. The recovery must return both, at the same positions.
    live.addEvent("09:05", "Dentist");
    live.addEvent("  :  ", "");
    live.addEvent("10:00", "Call back");
    live.addEvent("", "No time key");
    EventList back;
    back.restore(live.recoveryRows());
    EXPECT_EQ(rowsOf(back), rowsOf(live));
    back.restore({});
    EXPECT_EQ(rowsOf(back), Rows{{}});  // never fewer than one row

    writeFile("[Reminder]\nTime0=08:00\nEvent0=Stored\nnombre=1\n");
    // This first start has no recovery file yet, so it takes the stored event. It has to run
    // before the keep() below, after which a start prefers the recovered rows to the settings
    // file.
    EventReminder stored(test::stampClock([] { return std::string("08:00"); }), [](const std::string&) {});
    stored.loadAtStart(SettingsFile(path));
    EXPECT_EQ(rowsOf(stored.liveEvents()), (Rows{{"08:00", "Stored"}, {}}));

    ASSERT_EQ(RecoveryFile::besideSettings(path).keep(kReminderRecovery, live.recoveryRows()),
              RecoveryKept::Kept);
    std::vector<std::string> shown;
    // The clock stands at the time of the recovered "Call back" row, which the settings file does
    // not have. The message at the tick therefore proves that the due check works on the recovered
    // list.
    EventReminder recovered(test::stampClock([] { return std::string("10:00"); }),
                            [&](const std::string& message) { shown.push_back(message); });
    recovered.loadAtStart(SettingsFile(path));
    EXPECT_EQ(rowsOf(recovered.liveEvents()), rowsOf(live));
    recovered.tick();
    EXPECT_EQ(shown, std::vector<std::string>{"10:00 --> Call back"});
}

// Daily files keep their bytes; the dated and weekday keys stand beside their event's
// and come back as they were, also when they do not read.
TEST_F(EventListFile, DatesAndWeekdaysRoundTripAndMalformedOnesAreKept) {
    struct Case {
        const char* name;
        std::string stored;
        Rows rows;
        std::string saved;  // empty: the stored bytes
    };
    // A save writes an event's keys in the order Time, Event, Date, Days, whatever their order and
    // case in the file. Dates and weekdays that do not read are written back untouched, but an
    // empty Days2= is the same as no key and disappears. An event with an empty text loses its
    // time and date at the load, so position 0 becomes an empty row and the count falls from 2 to
    // 1.
    const std::vector<Case> cases = {
        {"DailyOnly",
         "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=\"  :  \"\nEvent1=Call\nnombre=2\n",
         {{"09:05", "Dentist"}, {"  :  ", "Call"}, {}},
         ""},
        {"DatedAndWeekdays",
         "[Reminder]\nTime0=10:01\nEvent0=Dentist\nDate0=2027-01-14\nTime1=07:30\nEvent1=Bus\nDays1=1-5\n"
         "Time2=08:00\nEvent2=Daily\nnombre=3\n",
         {{"10:01", "Dentist", "2027-01-14"}, {"07:30", "Bus", "", "1-5"}, {"08:00", "Daily"}, {}},
         ""},
        {"MalformedKeptAsTheyStand",
         "[Reminder]\nTime0=10:01\nEvent0=A\nDate0=14.01.2027\nTime1=10:02\nEvent1=B\nDays1=Mon-Fri\n"
         "Time2=10:03\nEvent2=C\nDays2=\nnombre=3\n",
         {{"10:01", "A", "14.01.2027"}, {"10:02", "B", "", "Mon-Fri"}, {"10:03", "C"}, {}},
         "[Reminder]\nTime0=10:01\nEvent0=A\nDate0=14.01.2027\nTime1=10:02\nEvent1=B\nDays1=Mon-Fri\n"
         "Time2=10:03\nEvent2=C\nnombre=3\n"},
        {"KeysInAnyOrderAndCase",
         "[Reminder]\nDAYS0=1,3\nEvent0=A\nTime0=10:01\nnombre=1\n",
         {{"10:01", "A", "", "1,3"}, {}},
         "[Reminder]\nTime0=10:01\nEvent0=A\nDays0=1,3\nnombre=1\n"},
        {"RulesOfAnEmptyEventDropLikeItsTime",
         "[Reminder]\nTime0=10:01\nEvent0=\nDate0=2027-01-14\nTime1=10:02\nEvent1=B\nnombre=2\n",
         {{}, {"10:02", "B"}, {}},
         "[Reminder]\nTime1=10:02\nEvent1=B\nnombre=1\n"},
    };
    for (const Case& c : cases) {
        writeFile(c.stored);
        SettingsFile file(path);
        EventList list;
        list.load(file);
        EXPECT_EQ(rowsOf(list), c.rows) << c.name;
        // Writes over the file just loaded, so the comparison that follows covers load and save
        // together.
        list.save(file);
        EXPECT_EQ(readFile(), c.saved.empty() ? c.stored : c.saved) << c.name;
        // The recovery file keeps the rules too.
        EventList back;
        back.restore(list.recoveryRows());
        EXPECT_EQ(rowsOf(back), c.rows) << c.name;
    }
}

TEST_F(EventListFile, TheEndOfTheRunIsOneKeyBesideTheEvents) {
    const std::string daily = "[taskdir]\nnombre=0\n[Reminder]\nTime0=10:01\nEvent0=A\nnombre=1\n";
    writeFile(daily);
    {
        EventReminder reminder(
            {[] { return std::int64_t{1'798'000'000}; }, [](std::int64_t) { return LocalMinute{}; }},
            [](const std::string&) {});
        // The call succeeds though it writes nothing: with daily events alone the file does not
        // need the end of the run, and its bytes must stay the same.
        ASSERT_TRUE(reminder.recordEnd(SettingsFile(path)));
        EXPECT_EQ(readFile(), daily) << "a file of daily events changed";
    }
    const std::string stored =
        "[taskdir]\nnombre=0\n[Reminder]\nTime0=10:01\nEvent0=A\nDays0=1-5\nnombre=1\n";
    writeFile(stored);
    std::int64_t now = 1'798'000'000;  // 2026-12-23T04:26:40Z
    EventReminder reminder({[&] { return now; }, [](std::int64_t) { return LocalMinute{}; }},
                           [](const std::string&) {});
    // The result tells whether the file held a readable end of the last run. It is false here, as
    // RunEnded has not been written yet, and true for the same file further down.
    EXPECT_FALSE(reminder.loadAtStart(SettingsFile(path)));
    ASSERT_TRUE(reminder.recordEnd(SettingsFile(path)));
    EXPECT_EQ(readFile(), stored + "RunEnded=2026-12-23T04:26:40Z\n");
    // One hour later the key is replaced and not added a second time: 04:26:40 becomes 05:26:40
    // and the other bytes stay.
    now += 3600;
    ASSERT_TRUE(reminder.recordEnd(SettingsFile(path)));
    EXPECT_EQ(readFile(), stored + "RunEnded=2026-12-23T05:26:40Z\n");
    EXPECT_TRUE(reminder.loadAtStart(SettingsFile(path)));
    EXPECT_EQ(rowsOf(reminder.liveEvents()), (Rows{{"10:01", "A", "", "1-5"}, {}}));
    // Each text breaks one rule: a blank in place of the T, an hour of 24, a day that February
    // does not have, and no date at all.
    for (const char* bad :
         {"2026-12-23 05:26:40Z", "2026-12-22T24:00:00Z", "2026-02-30T10:00:00Z", "yesterday"})
        EXPECT_FALSE(readUtc(bad)) << bad;
    EXPECT_EQ(readUtc("1970-01-01T00:00:00Z"), 0);
    // One second before the epoch belongs to the previous day, so negative times must be rounded
    // down and not towards zero.
    EXPECT_EQ(utcText(-1), "1969-12-31T23:59:59Z");
}

TEST_F(EventListFile, ASaveKeepsTheEndOfTheRunCurrentWhereTheFileHasIt) {
    writeFile("[Reminder]\nTime0=10:01\nEvent0=A\nnombre=1\nRunEnded=2026-12-20T08:00:00Z\n");
    std::int64_t now = 1'798'000'000;
    EventReminder reminder({[&] { return now; }, [](std::int64_t) { return LocalMinute{}; }},
                           [](const std::string&) {});
    reminder.loadAtStart(SettingsFile(path));
    reminder.liveEvents().save(SettingsFile(path));  // no tick yet: as it was
    EXPECT_EQ(readFile(), "[Reminder]\nTime0=10:01\nEvent0=A\nnombre=1\nRunEnded=2026-12-20T08:00:00Z\n");
    // From the first tick on, the list carries the tick's time as the end of the run, so the save
    // that follows writes 2026-12-23T04:26:40Z in place of the stored 2026-12-20.
    reminder.tick();
    reminder.liveEvents().addEvent("10:02", "B");
    reminder.liveEvents().save(SettingsFile(path));
    EXPECT_EQ(readFile(),
              "[Reminder]\nTime0=10:01\nEvent0=A\nTime1=10:02\nEvent1=B\nnombre=2\nRunEnded=2026-12-23T04:26:"
              "40Z\n");
    // Without the key, a save after a tick writes the events alone.
    writeFile("[Reminder]\nTime0=10:01\nEvent0=A\nnombre=1\n");
    // Loading a file without the key also clears what the list knew of it. The tick after this
    // must not bring it back, or a save would add RunEnded to a file that never had it.
    reminder.liveEvents().load(SettingsFile(path));
    reminder.tick();
    reminder.liveEvents().save(SettingsFile(path));
    EXPECT_EQ(readFile(), "[Reminder]\nTime0=10:01\nEvent0=A\nnombre=1\n");
}

// The bytes of all texts follow every change, as a count over the rows gives them.
TEST(EventList, TextBytesFollowEveryChange) {
    // The slow way to the same number: a fresh sum over the four texts of each row, against which
    // the list's running total is checked. The list loaded first has 5 + 7 bytes for "10:00" and
    // "Dentist" and 5 for "Later", 17 together.
    auto counted = [](const EventList& list) {
        std::size_t bytes = 0;
        for (const ReminderRow& row : rowsOf(list))
            bytes += row.time.size() + row.event.size() + row.date.size() + row.days.size();
        return bytes;
    };
    EventList list = loaded("[Reminder]\nTime0=10:00\nEvent0=Dentist\nEvent2=Later\nnombre=3\n");
    EXPECT_EQ(list.textBytes(), counted(list));
    // The edits run one after another on the same list, so an error in one carries on into the
    // later ones. Adding "11:00" and "Lunch" raises 17 to 27. deleteRow(99) lies past the end and
    // must not take anything off the total.
    const std::vector<std::function<void(EventList&)>> edits = {
        [](EventList& l) { l.addEvent("11:00", "Lunch"); },
        [](EventList& l) { l.replaceRow(0, "  :  ", "A much longer note than before"); },
        [](EventList& l) { l.deleteRow(2); },
        [](EventList& l) { l.deleteRow(99); },
        [](EventList& l) {
            l.restore({{"a", "bb"}, {"", ""}});
        },
        [](EventList& l) { l.load(IniDocument::parse("[Reminder]\nnombre=-1\n")); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i](list);
        EXPECT_EQ(list.textBytes(), counted(list)) << "after edit " << i;
    }
}

// A file's text already read loads as the document parsed from it would.
TEST(EventList, LoadOfTheFilesTextMatchesTheDocument) {
    // The texts differ in what a reader could treat differently: a byte order mark, line ends of
    // CR LF or CR alone, a hexadecimal count, key names in other cases, repeated keys and
    // sections, a negative count, a far suffix, and an empty text.
    const char* files[] = {
        "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=\"  :  \"\nEvent1=Call\nnombre=2\n",
        "\xEF\xBB\xBF[reminder]\r\nNOMBRE=0x3\r\nevent2=Late\r\ntime2= 10:00 \r\nEvent0=First\r\n",
        "[Reminder]\rEvent0=a\rEvent0=second wins not\rnombre=1\r[Reminder]\rEvent1=b\r",
        "[taskdir]\nnombre=1\n[Reminder]\n; note\nEvent1=x\nnombre=-1\n",
        "[Reminder]\nEvent2000000000=far\nnombre=2000000001\n",
        "",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        EventList fromText;
        // An event from before the load: it must be gone afterwards, since the text replaces the
        // rows and does not add to them.
        fromText.addEvent("old", "Old");
        fromText.loadText(text);
        EXPECT_EQ(rowsOf(fromText), rowsOf(loaded(text)));
        EXPECT_EQ(fromText.textBytes(), loaded(text).textBytes());
    }
}

// The load straight from the file walks a single-byte file as read, and hands any other
// to the document's reader: both give the rows the document gives.
TEST_F(EventListFile, LoadFromTheFileMatchesTheDocument) {
    // The third text is UTF-16 with a zero byte after each character, so its length is given: 2
    // bytes of mark and 20 characters of 2 bytes make 42. Its literal is split before the digit 0,
    // as a digit right after \0 would be read as part of the same escape.
    const std::string files[] = {
        "[Reminder]\nTime0=09:05\nEvent0=Dentist\nnombre=1\n",
        "\xEF\xBB\xBF[taskdir]\r\nnombre=0\r\n[REMINDER]\r\nEvent1=Late\r\nTime1=10:00\r\nnombre=2\r\n",
        std::string("\xFF\xFE[\0R\0e\0m\0i\0n\0d\0e\0r\0]\0\n\0E\0v\0e\0n\0t\0"
                    "0\0=\0x\0\n\0",
                    42),
        "no section at all",
    };
    const SettingsFile file(path);
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        writeFile(bytes);
        // Two separate lists, so neither load can profit from rows or file details that the other
        // one left.
        EventList direct, viaDocument;
        direct.load(file);
        viaDocument.load(file.read());
        EXPECT_EQ(rowsOf(direct), rowsOf(viaDocument));
    }
}

namespace {

// A change's time comes from a clock that moves in ticks: a read this long after the
// last change cannot miss a later one that carries the same times.
void pastTheClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

const std::string kStoredEvents =
    "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=10:00\nEvent1=Train\nnombre=2\n";
// The third, empty row comes from nombre=2, which makes a load read position 2 as well.
const Rows kStoredRows{{"09:05", "Dentist"}, {"10:00", "Train"}, {}};

}  // namespace

// What another program does to the file while the list is held is seen at the reload,
// however little it changes what a look at the file shows.
TEST_F(EventListFile, AReloadSeesEveryOutsideChange) {
    namespace fsys = std::filesystem;
    struct Case {
        const char* name;
        std::function<void()> change;
        Rows rows;
    };
    // In the first two cases the new text has the length of the old one, and the modification time
    // is put back, so neither size nor that time gives the change away. The appended section
    // repeats a name and is not read: the file counts as changed, though the rows stay the same. A
    // removed file loads as one empty row.
    const Case cases[] = {
        {"TheSameSizeWrittenInPlaceWithTheOldModificationTime",
         [&] {
             const auto modified = fsys::last_write_time(path);
             writeFile("[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=10:00\nEvent1=Trams\nnombre=2\n");
             // Has to follow the write, which would otherwise set a new modification time itself.
             fsys::last_write_time(path, modified);
         },
         {{"09:05", "Dentist"}, {"10:00", "Trams"}, {}}},
        {"ReplacedByRenameWithTheSameSizeAndTime",
         [&] {
             const auto modified = fsys::last_write_time(path);
             test::writeBytes(
                 path + ".new",
                 "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=11:00\nEvent1=Train\nnombre=2\n");
             // Set before the rename, which puts a different file under the old name with the old
             // file's size and time.
             fsys::last_write_time(path + ".new", modified);
             fsys::rename(path + ".new", path);
         },
         {{"09:05", "Dentist"}, {"11:00", "Train"}, {}}},
        {"OneEventAppended", [&] { writeFile(kStoredEvents + "[Reminder]\nTime2=12:00\nEvent2=Lunch\n"); },
         kStoredRows},
        {"Removed", [&] { fsys::remove(path); }, {{}}},
    };
    const SettingsFile file(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(kStoredEvents);
        // The pause comes between write and load. Without it the load would fall too close to the
        // change to be relied on, and the reload below would read again even an unchanged file.
        pastTheClockTick();
        EventList list;
        list.load(file);
        // Without this check the test would prove little: a reload that always reads would also
        // pass the one after the change.
        ASSERT_FALSE(list.reload(file)) << "an unchanged file is read again";
        c.change();
        EXPECT_TRUE(list.reload(file));
        EXPECT_EQ(rowsOf(list), c.rows);
    }
}

// The rows are kept only while they are what a load of the unchanged file made, and
// that load could not have missed a change.
TEST_F(EventListFile, AReloadKeepsOnlyTheRowsAReadOfTheUnchangedFileMade) {
    struct Case {
        const char* name;
        std::function<void(EventList&)> step;
        bool read;
    };
    // Each step runs between a load and a reload, and read is what the reload must return. What
    // counts is that the list was touched, not whether its rows differ: putting row 0 back as it
    // was also forces a read. So does loading the same text without details of the file it came
    // from.
    const Case cases[] = {
        {"NothingDone", [](EventList&) {}, false},
        {"EventAdded", [](EventList& l) { l.addEvent("12:00", "Lunch"); }, true},
        {"RowReplaced", [](EventList& l) { l.replaceRow(0, "08:00", "Bus"); }, true},
        {"RowDeleted", [](EventList& l) { l.deleteRow(1); }, true},
        {"Restored",
         [](EventList& l) {
             l.restore({{"08:00", "Bus"}});
         },
         true},
        {"LoadedFromADocument", [](EventList& l) { l.load(IniDocument::parse("[Reminder]\n")); }, true},
        {"LoadedFromTextWithoutItsRead", [](EventList& l) { l.loadText(kStoredEvents); }, true},
        {"TheSameRowsPutBack", [](EventList& l) { l.replaceRow(0, l.row(0)); }, true},
    };
    const SettingsFile file(path);
    // Written once for all the cases, since the steps change the list and never the file.
    writeFile(kStoredEvents);
    pastTheClockTick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventList list;
        list.load(file);
        c.step(list);
        EXPECT_EQ(list.reload(file), c.read);
        EXPECT_EQ(rowsOf(list), kStoredRows);
    }

    // A change of the file so close before the read that a later one could carry the
    // same times: the rows of that read are never kept.
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    EventList list;
    list.load(file);
    EXPECT_TRUE(list.reload(file));
    // The second call shows that the reload's own read is not relied on either: as long as the
    // file carries that time, each reload reads it.
    EXPECT_TRUE(list.reload(file));
    EXPECT_EQ(rowsOf(list), kStoredRows);
}

// The start-up's load from the text the start-up read is kept by the first reload when
// the file is unchanged since that read, unless the recovery file replaced the list.
TEST_F(EventListFile, TheStartUpLoadIsKeptWhenTheFileIsUnchangedSinceItsRead) {
    writeFile(kStoredEvents);
    pastTheClockTick();
    const SettingsFile file(path);
    std::string text;
    fs::FileIdentity read;
    // Fills both the text and the identity of the file as it was at this read. They belong
    // together: the identity vouches for this text alone.
    ASSERT_EQ(fs::readWholeFile(path, text, &read), fs::ReadStatus::Ok);

    EventReminder atStart(test::stampClock([] { return std::string("08:00"); }), [](const std::string&) {});
    atStart.loadAtStart(file, text, &read);
    // False means that the rows were kept: the identity given at the start still fits the file, so
    // the first reload does not need to read.
    EXPECT_FALSE(atStart.liveEvents().reload(file));
    EXPECT_EQ(rowsOf(atStart.liveEvents()), kStoredRows);

    EventReminder withoutTheRead(test::stampClock([] { return std::string("08:00"); }),
                                 [](const std::string&) {});
    withoutTheRead.loadAtStart(file, text);
    // The same text without the identity gives the list nothing to compare the file with, so the
    // reload has to read, though the file has not changed.
    EXPECT_TRUE(withoutTheRead.liveEvents().reload(file));

    // Comes after the two starts above, which would otherwise have loaded the recovered row
    // instead of the text.
    ASSERT_EQ(RecoveryFile::besideSettings(path).keep(kReminderRecovery, {{"08:00", "Bus"}}),
              RecoveryKept::Kept);
    EventReminder recovered(test::stampClock([] { return std::string("08:00"); }), [](const std::string&) {});
    recovered.loadAtStart(file, text, &read);
    // The settings file is unchanged, but the list holds the recovered row and not the text's
    // rows. Had the identity been kept here, the reload would have left "Bus" in place of the
    // stored events.
    EXPECT_TRUE(recovered.liveEvents().reload(file));
    EXPECT_EQ(rowsOf(recovered.liveEvents()), kStoredRows);
}

// The save makes its keys one at a time: the file it writes is the one the list of
// storedKeys() gives, for every shape of list and of file.
TEST_F(EventListFile, TheSaveWritesWhatItsStoredKeysSay) {
    // Positions 1, 2 and 5 are empty, and the last event has both a date that does not read and
    // weekdays, so keys are skipped and each optional key occurs.
    EventList gaps = loaded(
        "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime3=\"  :  \"\nEvent3=Call back\nDate3=2027-01-14\n"
        "Time4=07:30\nEvent4=Bus\nDays4=1-5\nTime6=x\nEvent6=Both\nDate6=bad\nDays6=1,3\nnombre=7\n");
    EventList marked =
        loaded("[Reminder]\nTime0=08:00\nEvent0=Gym\nRunEnded=2026-12-21T19:18:42Z\nnombre=1\n");
    EventList markedLater = marked;
    markedLater.setRunMark("2026-12-22T00:00:00Z");
    EventList many;
    // Long enough to give the save far more than a few keys. Rows whose number is divisible by 7
    // get a date, those divisible by 5 weekdays, and so each 35th has both.
    for (int i = 0; i < 2500; ++i)
        many.addEvent(ReminderRow{"10:00", "Note " + std::to_string(i), i % 7 == 0 ? "2027-02-01" : "",
                                  i % 5 == 0 ? "6,7" : ""});
    // Moves the rows after 17 up by one, so that their suffixes no longer match the numbers in
    // their texts. The row emptied next leaves a gap in the middle.
    many.deleteRow(17);
    many.replaceRow(40, ReminderRow{});
    const std::pair<const char*, EventList> lists[] = {{"empty", EventList()},
                                                       {"gaps, dates and days", gaps},
                                                       {"the end of the run", marked},
                                                       {"the end of the run moved on", markedLater},
                                                       {"long", many}};
    // A file with the section between two others, one without the section and with CR LF line
    // ends, and one in UTF-16. The length of 12 is needed because of the zero bytes: 2 bytes of
    // mark and 5 characters of 2 bytes.
    const std::string files[] = {
        "[taskdir]\nnombre=0\n[Reminder]\nTime0=a\nEvent0=Old\nnombre=1\n[Other]\nk=v\n",
        "[taskdir]\r\nnombre=0\r\n",
        std::string("\xFF\xFE[\0t\0]\0\r\0\n\0", 12),
    };
    for (const auto& [name, list] : lists)
        for (const std::string& bytes : files) {
            SCOPED_TRACE(std::string(name) + " in " + bytes);
            writeFile(bytes);
            SettingsFile(path).replaceSection(kReminderSection, list.storedKeys());
            const std::string expected = readFile();
            // The first write has changed the file, so the same starting bytes are put back;
            // otherwise the save would begin from a file that already holds the expected result.
            writeFile(bytes);
            list.save(SettingsFile(path));
            EXPECT_EQ(readFile(), expected);
        }
}
