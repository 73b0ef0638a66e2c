#include "reminder/DueCheck.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace quorvel {

namespace {

constexpr std::int64_t kMinute = 60;

std::int64_t floorMinute(std::int64_t t) { return (t >= 0 ? t : t - (kMinute - 1)) / kMinute * kMinute; }

}  // namespace

std::string reminderMessage(const ReminderRow& row) { return row.time + " --> " + row.event; }

std::string lateReminderMessage(const ReminderRow& row) { return row.time + " (late) --> " + row.event; }

bool DueCheck::take(std::size_t position, const ReminderRow& row, std::int64_t day) {
    for (const Shown& s : shown_)
        if (s.day == day && s.position == position && s.row == row) return false;
    shown_.push_back({position, row, day});
    return true;
}

bool DueCheck::stillListed(const Due& due) {
    // Rows above it may have been deleted, so it is looked for from its place upwards.
    for (std::size_t p = std::min(due.position + 1, due.list->rowCount()); p-- > 0;)
        if (due.list->row(p) == due.row) return true;
    return false;
}

void DueCheck::present(Due due) {
    if (open_)
        waiting_.push_back(std::move(due));
    else
        show(std::move(due));
}

void DueCheck::show(Due due) {
    open_ = true;
    std::optional<Due> next = std::move(due);
    while (next) {
        showing_ = std::move(next);
        popUp_(showing_->late ? lateReminderMessage(showing_->row) : reminderMessage(showing_->row));
        showing_.reset();
        next.reset();
        while (!waiting_.empty() && !next) {
            Due waiting = std::move(waiting_.front());
            waiting_.pop_front();
            // Deleted or changed while it waited: the event it was is gone.
            if (stillListed(waiting)) next = std::move(waiting);
        }
    }
    open_ = false;
}

void DueCheck::snoozeShown(int minutes) {
    if (!showing_) return;
    Due again = *showing_;
    again.late = false;
    snoozed_.push_back({std::move(again), clock_.now() + std::int64_t{minutes} * kMinute});
}

void DueCheck::catchUpFrom(std::int64_t lastEnd) {
    if (!lastSeen_ || lastEnd < *lastSeen_) lastSeen_ = lastEnd;
}

void DueCheck::showSkipped(const EventList& list, std::int64_t from, std::int64_t to) {
    const std::int64_t start = std::max(from, to - kLongestScan);
    // The minutes after the last one seen up to the one before now, which this tick
    // visits on time.
    const std::int64_t first = floorMinute(start) + kMinute;
    const std::int64_t last = floorMinute(to) - kMinute;
    const std::size_t count = list.rowCount();
    std::unordered_map<std::string, std::vector<std::size_t>> byTime;
    std::vector<ReminderRow> rows(count);
    std::vector<EventSchedule> schedules(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = list.row(i);
        if (rows[i].event.empty()) continue;
        schedules[i] = scheduleOf(rows[i]);
        byTime[rows[i].time].push_back(i);
    }
    struct Found {
        std::int64_t at;
        std::int64_t day;
        std::size_t position;
    };
    std::vector<std::optional<Found>> latest(count);
    std::size_t left = 0;
    for (const auto& [time, positions] : byTime) left += positions.size();
    // Backwards, so that each event is found at its latest minute in the span.
    for (std::int64_t m = last; m >= first && left > 0; m -= kMinute) {
        const LocalMinute local = clock_.local(m);
        const auto rowsAt = byTime.find(local.stamp);
        if (rowsAt == byTime.end()) continue;
        for (std::size_t i : rowsAt->second)
            if (!latest[i] && schedules[i].fallsOn(local.date)) {
                latest[i] = Found{m, dayNumber(local.date), i};
                --left;
            }
    }
    // A dated event of the part of a long span not searched by the minute.
    if (start > from) {
        const std::int64_t after = dayNumber(clock_.local(from).date);
        const std::int64_t before = dayNumber(clock_.local(start).date);
        for (std::size_t i = 0; i < count; ++i) {
            if (latest[i] || rows[i].event.empty() || !schedules[i].date) continue;
            const std::int64_t day = dayNumber(*schedules[i].date);
            if (day > after && day < before && byTime.count(rows[i].time))
                latest[i] = Found{day * 86400, day, i};
        }
    }
    std::vector<Found> found;
    for (const std::optional<Found>& f : latest)
        if (f) found.push_back(*f);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.at, a.position) < std::tie(b.at, b.position);
    });
    for (const Found& f : found)
        if (take(f.position, rows[f.position], f.day)) present({&list, f.position, rows[f.position], true});
}

void DueCheck::tick(const EventList& list) {
    const std::size_t count = list.rowCount();
    std::int64_t t = clock_.now();
    const std::optional<std::int64_t> before = lastSeen_;
    lastSeen_ = t;
    if (before && t - *before > kSkippedSpan) showSkipped(list, *before, t);
    // The clock is read again after every pop-up the user closed: the rows between two
    // pop-ups are visited without a pause, and reading the clock and the locale for
    // each of them would cost more than the rest of the tick.
    auto readClock = [&] {
        t = clock_.now();
        lastSeen_ = std::max(*lastSeen_, t);
        return clock_.local(t);
    };
    LocalMinute now = readClock();
    // What was shown two days ago or earlier cannot come again, even with the clock
    // put back over midnight.
    const std::int64_t today = dayNumber(now.date);
    std::erase_if(shown_, [&](const Shown& s) { return s.day < today - 1; });
    for (auto s = snoozed_.begin(); s != snoozed_.end();) {
        if (s->at > t) {
            ++s;
            continue;
        }
        Due due = std::move(s->due);
        s = snoozed_.erase(s);
        if (!stillListed(due)) continue;
        const bool wasOpen = open_;
        present(std::move(due));
        if (!wasOpen) {
            now = readClock();
            s = snoozed_.begin();  // a snooze of the pop-up just closed may be due
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Read afresh: the list may change while a pop-up waits.
        const ReminderRow row = list.row(i);
        if (row.event.empty() || row.time != now.stamp || !scheduleOf(row).fallsOn(now.date)) continue;
        if (!take(i, row, dayNumber(now.date))) continue;
        const bool wasOpen = open_;
        present({&list, i, row});
        if (!wasOpen) now = readClock();
    }
}

}  // namespace quorvel
