#pragma once
// The due check run on every tick of the main window's timer: each row whose time text
// equals the minute stamp is shown in the reminder pop-up, one pop-up at a time.

#include "reminder/EventList.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// "09:05 --> Dentist"
std::string reminderMessage(const ReminderRow& row);

class DueCheck {
public:
    // The minute stamp of the current local time, asked at the start of a tick and
    // again after every pop-up.
    using StampSource = std::function<std::string()>;
    // Shows the pop-up with a message and returns once it has been closed. Further
    // ticks may arrive while it waits.
    using PopUp = std::function<void(const std::string& message)>;

    DueCheck(StampSource stamp, PopUp popUp) : stamp_(std::move(stamp)), popUp_(std::move(popUp)) {}

    // Visits the rows present at the start of the tick in list order. A row is shown
    // at most once per minute. A tick that comes while the pop-up is open queues the
    // rows it finds due; they are shown one after another once the pop-up has closed,
    // each only if its row still holds what it held (the list lives longer than a tick).
    void tick(const EventList& list);

private:
    struct Shown {
        std::size_t position;
        ReminderRow row;  // its time text is the minute it was shown in
    };

    // The minute stamp now; what was shown in other minutes is forgotten.
    std::string stampNow();
    // True when the row at that position is due at the stamp now and was not yet shown
    // this minute; it then counts as shown.
    bool takeDue(std::size_t position, const ReminderRow& row, const std::string& now);
    void show(const std::string& message);

    StampSource stamp_;
    PopUp popUp_;
    bool open_ = false;
    std::vector<Shown> shownThisMinute_;
    struct Waiting {
        const EventList* list;
        std::size_t position;
        ReminderRow row;
    };
    static bool stillListed(const Waiting& waiting);
    std::deque<Waiting> waiting_;
};

}  // namespace quorvel
