#pragma once
// The due check run on every tick of the main window's timer: each row whose time text
// equals the minute stamp, on a day its date or weekdays allow, is shown in the
// reminder pop-up, one pop-up at a time. Events whose minute the clock skipped (a
// suspend, a stopped process, a blocked loop, the time between two runs) are shown
// late; a snoozed event comes back once after its span.

#include "reminder/EventList.h"
#include "reminder/EventSchedule.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// "09:05 --> Dentist"
std::string reminderMessage(const ReminderRow& row);
// "09:05 (late) --> Dentist"
std::string lateReminderMessage(const ReminderRow& row);

// A moment on the local clock: its day and its minute stamp.
struct LocalMinute {
    CivilDate date;
    std::string stamp;
};

struct ReminderClock {
    std::function<std::int64_t()> now;               // seconds since the epoch
    std::function<LocalMinute(std::int64_t)> local;  // that moment on the local clock
};

// A forward move of the clock between two ticks beyond this is a skipped span.
inline constexpr std::int64_t kSkippedSpan = 120;
// How far back a skipped span is searched minute by minute; dated events before that
// are found by their date.
inline constexpr std::int64_t kLongestScan = 8 * 86400;
// The snooze spans the pop-up offers, in minutes, and the one it offers first.
inline constexpr int kSnoozeMinutes[] = {5, 10, 30};
inline constexpr int kDefaultSnooze = 10;

class DueCheck {
public:
    // Shows the pop-up with a message and returns once it has been closed. Further
    // ticks may arrive while it waits.
    using PopUp = std::function<void(const std::string& message)>;

    DueCheck(ReminderClock clock, PopUp popUp) : clock_(std::move(clock)), popUp_(std::move(popUp)) {}

    // Visits the rows present at the start of the tick in list order. An event is shown
    // at most once a day. A tick that comes while the pop-up is open queues the rows it
    // finds due; they are shown one after another once the pop-up has closed, each only
    // if its row still holds what it held (the list lives longer than a tick). When the
    // clock moved forward by more than kSkippedSpan since the last tick, every event
    // that fell due in between is shown first, oldest first, marked late; each once.
    void tick(const EventList& list);

    // While the pop-up shows an event: it falls due again after that many minutes,
    // once (the snooze lives as long as this check).
    void snoozeShown(int minutes);

    // The end of the last run: the next tick shows what fell due since, late.
    void catchUpFrom(std::int64_t lastEnd);
    // The last moment a tick saw.
    std::optional<std::int64_t> lastSeen() const { return lastSeen_; }

private:
    struct Due {
        const EventList* list;
        std::size_t position;
        ReminderRow row;
        bool late = false;
    };
    struct Shown {
        std::size_t position;
        ReminderRow row;
        std::int64_t day;  // the day it fell due on
    };
    struct Snoozed {
        Due due;
        std::int64_t at;
    };

    // True when the row at that position was not yet shown for that day; it then is.
    bool take(std::size_t position, const ReminderRow& row, std::int64_t day);
    // Every event the clock skipped between the two moments, late.
    void showSkipped(const EventList& list, std::int64_t from, std::int64_t to);
    void present(Due due);
    void show(Due due);
    static bool stillListed(const Due& due);

    ReminderClock clock_;
    PopUp popUp_;
    bool open_ = false;
    std::optional<Due> showing_;
    std::optional<std::int64_t> lastSeen_;
    std::vector<Shown> shown_;
    std::deque<Due> waiting_;
    std::vector<Snoozed> snoozed_;
};

}  // namespace quorvel
