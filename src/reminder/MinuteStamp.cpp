/*
 * Builds the stamp by plain arithmetic, so only the separator varies with the caller.
 */
#include "reminder/MinuteStamp.h"

namespace quorvel {

namespace {

void appendTwoDigits(std::string& out, int value) {
    // The % 10 keeps one digit per place: 9 gives "09".
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string minuteStamp(int hour, int minute, std::string_view separator) {
    std::string stamp;
    appendTwoDigits(stamp, hour);
    stamp += separator;
    appendTwoDigits(stamp, minute);
    return stamp;
}

}  // namespace quorvel
