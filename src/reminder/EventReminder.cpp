/*
 * Carries the reminder from one run to the next by a UTC moment kept in the settings file. At the
 * start the list is loaded and the moment read from it, rows held by the recovery file then
 * replace the loaded ones, and the due check is told from when to catch up. At the end the moment
 * is written over a fresh read of the file, so the live list plays no part.
 */
#include "reminder/EventReminder.h"

#include "reminder/EventSchedule.h"

#include <exception>
#include <optional>

namespace quorvel {

std::string utcText(std::int64_t seconds) {
    // Division truncates toward zero, so negative seconds are shifted first to round down: -1
    // gives day -1 and rest 86399, hence 1969-12-31T23:59:59Z.
    const std::int64_t day = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t rest = seconds - day * 86400;
    auto two = [](std::int64_t v) {
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    return dateText(dateOfDay(day)) + "T" + two(rest / 3600) + ":" + two(rest / 60 % 60) + ":" +
           two(rest % 60) + "Z";
}

std::optional<std::int64_t> readUtc(std::string_view text) {
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const std::optional<CivilDate> date = readDate(text.substr(0, 10));
    if (!date) return std::nullopt;
    auto two = [&](std::size_t at) -> int {
        const char a = text[at], b = text[at + 1];
        // A non-digit yields 99, above all three limits, so the one range test below refuses bad
        // characters too.
        return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : 99;
    };
    const int h = two(11), m = two(14), s = two(17);
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    return dayNumber(*date) * 86400 + h * 3600 + m * 60 + s;
}

bool EventReminder::loadAtStart(const SettingsFile& file, std::optional<std::string_view> fileText,
                                const fs::FileIdentity* readAs) {
    std::optional<std::int64_t> ended;
    // A throw leaves ended empty, so nothing is caught up, but recovered rows are still put in
    // place.
    try {
        if (fileText)
            events_.loadText(*fileText, readAs);
        else
            events_.load(file);
        if (const std::optional<std::string> text = events_.storedRunMark()) ended = readUtc(*text);
    } catch (const std::exception&) {
    }
    // The live list of a run that ended before the list window saved it: its events
    // fall due as they would have.
    if (std::optional<RecoveryRows> recovered =
            RecoveryFile::besideSettings(file.path()).recovered(kReminderRecovery))
        events_.restore(*recovered);
    // A mark at or after the present starts no catch-up, yet the result is still true.
    if (ended && *ended < clock_.now()) check_.catchUpFrom(*ended);
    return ended.has_value();
}

bool EventReminder::recordEnd(const SettingsFile& file) const {
    try {
        const IniDocument doc = file.read();
        std::vector<std::pair<std::string, std::string>> keys;
        // A file of daily events alone stays as it was: the key goes only where the
        // section has it already or has a dated or weekday event.
        bool newForm = false;
        doc.forEachKey(kReminderSection, [&](const IniDocument::KeyValue& kv) {
            // Old marks stay out of the copy: however many there were, one new mark is written, as
            // the last key.
            if (equalsIgnoreCase(kv.key, kRunEndedKey)) {
                newForm = true;
                return true;
            }
            const std::string_view key = kv.key;
            if (key.size() > 4 &&
                (equalsIgnoreCase(key.substr(0, 4), "date") || equalsIgnoreCase(key.substr(0, 4), "days")))
                newForm = true;
            keys.emplace_back(kv.key, kv.value);
            return true;
        });
        if (!newForm) return true;
        keys.emplace_back(kRunEndedKey, utcText(clock_.now()));
        file.replaceSection(kReminderSection, keys);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace quorvel
