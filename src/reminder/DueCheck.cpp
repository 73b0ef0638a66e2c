#include "reminder/DueCheck.h"

#include <algorithm>

namespace quorvel {

std::string reminderMessage(const ReminderRow& row) { return row.time + " --> " + row.event; }

std::string DueCheck::stampNow() {
    std::string now = stamp_();
    std::erase_if(shownThisMinute_, [&](const Shown& s) { return s.row.time != now; });
    return now;
}

bool DueCheck::takeDue(std::size_t position, const ReminderRow& row, const std::string& now) {
    if (row.event.empty() || row.time != now) return false;
    for (const Shown& s : shownThisMinute_)
        if (s.position == position && s.row == row) return false;
    shownThisMinute_.push_back({position, row});
    return true;
}

bool DueCheck::stillListed(const Waiting& waiting) {
    for (std::size_t p = std::min(waiting.position + 1, waiting.list->rowCount()); p-- > 0;)
        if (waiting.list->row(p) == waiting.row) return true;
    return false;
}

void DueCheck::show(const std::string& message) {
    open_ = true;
    popUp_(message);
    while (!waiting_.empty()) {
        const Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        // Deleted or changed while it waited: the event it was is gone. Rows above it
        // may have been deleted, so it is looked for from its place upwards.
        if (!stillListed(next)) continue;
        popUp_(reminderMessage(next.row));
    }
    open_ = false;
}

void DueCheck::tick(const EventList& list) {
    const std::size_t count = list.rowCount();
    // The clock is read again after every pop-up the user closed: the rows between two
    // pop-ups are visited without a pause, and reading the clock and the locale for
    // each of them would cost more than the rest of the tick.
    std::string now = stampNow();
    for (std::size_t i = 0; i < count; ++i) {
        // Read afresh: the list may change while a pop-up waits.
        const ReminderRow row = list.row(i);
        if (!takeDue(i, row, now)) continue;
        if (open_) {
            waiting_.push_back({&list, i, row});
        } else {
            show(reminderMessage(row));
            now = stampNow();
        }
    }
}

}  // namespace quorvel
