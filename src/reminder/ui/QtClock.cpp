#include "reminder/ui/QtClock.h"

#include "ui/QtServices.h"
#include "reminder/MinuteStamp.h"

#include <QString>

#include <utility>

namespace quorvel {

namespace {

std::function<QTime()>& timeSource() {
    static std::function<QTime()> source;
    return source;
}

}  // namespace

void setLocalTimeSource(std::function<QTime()> now) { timeSource() = std::move(now); }

std::string currentMinuteStamp() {
    const QTime now = timeSource() ? timeSource()() : QTime::currentTime();
    return minuteStamp(now.hour(), now.minute(), QString(localeTimeSeparator()).toStdString());
}

}  // namespace quorvel
