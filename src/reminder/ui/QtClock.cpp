/*
 * Turns Qt's clock readings into civil dates and minute stamps. A replaced time source feeds both
 * currentMinuteStamp and localReminderClock and is looked up at each call, so clocks already
 * handed out follow a later change; reminderClockIn ignores it.
 */
#include "reminder/ui/QtClock.h"

#include "ui/QtServices.h"
#include "reminder/MinuteStamp.h"

#include <QDateTime>
#include <QString>

#include <utility>

namespace quorvel {

namespace {

std::function<QTime()>& timeSource() {
    static std::function<QTime()> source;
    return source;
}

LocalMinute localMinuteOf(const QDateTime& at) {
    const QDate d = at.date();
    const QTime t = at.time();
    return {CivilDate{d.year(), d.month(), d.day()},
            minuteStamp(t.hour(), t.minute(), QString(localeTimeSeparator()).toStdString())};
}

}  // namespace

void setLocalTimeSource(std::function<QTime()> now) { timeSource() = std::move(now); }

std::string currentMinuteStamp() {
    const QTime now = timeSource() ? timeSource()() : QTime::currentTime();
    return minuteStamp(now.hour(), now.minute(), QString(localeTimeSeparator()).toStdString());
}

ReminderClock localReminderClock() {
    return {[]() -> std::int64_t {
                // The source gives only a time of day, so today's date completes it: 10:01 becomes
                // today at 10:01 local time.
                if (timeSource()) return QDateTime(QDate::currentDate(), timeSource()()).toSecsSinceEpoch();
                return QDateTime::currentSecsSinceEpoch();
            },
            [](std::int64_t t) { return localMinuteOf(QDateTime::fromSecsSinceEpoch(t)); }};
}

ReminderClock reminderClockIn(const QTimeZone& zone, std::function<std::int64_t()> now) {
    // Captured by value, since the returned clock may outlive the caller's zone.
    return {std::move(now),
            [zone](std::int64_t t) { return localMinuteOf(QDateTime::fromSecsSinceEpoch(t, zone)); }};
}

}  // namespace quorvel
