#include "reminder/EventList.h"

#include <algorithm>
#include <limits>

namespace quorvel {

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The highest i of a key Event<i> (decimal, no leading zero) in the section; -1 when none.
std::int64_t highestEventPosition(const IniDocument& doc) {
    std::int64_t highest = -1;
    doc.forEachKey(kReminderSection, [&](const IniDocument::KeyValue& kv) {
        constexpr std::string_view word = "event";
        if (kv.key.size() <= word.size() || kv.key.size() > word.size() + 10 ||
            !equalsIgnoreCase(kv.key.substr(0, word.size()), word))
            return true;
        const std::string_view digits = kv.key.substr(word.size());
        if (digits.size() > 1 && digits[0] == '0') return true;
        std::int64_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return true;
            value = value * 10 + (c - '0');
        }
        highest = std::max(highest, value);
        return true;
    });
    return highest;
}

}  // namespace

std::int32_t reminderCount(const IniDocument& doc) {
    const std::string text = doc.text(kReminderSection, "nombre", "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // Hexadecimal fills 32 bits and wraps into the sign, as the framework does.
        std::uint64_t value = 0;
        for (std::size_t i = 2; i < text.size(); ++i) {
            int d = digitValue(text[i]);
            if (d < 0 || d > 15) return 0;
            value = value * 16 + static_cast<unsigned>(d);
            if (value > std::numeric_limits<std::uint32_t>::max()) return 0;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i]);
        if (d < 0 || d > 9) return 0;
        value = value * 10 + d;
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return 0;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

void EventList::load(const IniDocument& doc) {
    rows_.assign(1, ReminderRow{});
    const std::int64_t stored = reminderCount(doc);
    if (stored < 0) return;
    // Positions above the highest stored event hold nothing: they are not read.
    const std::int64_t count = std::min<std::int64_t>(stored, highestEventPosition(doc) + 1);
    rows_.reserve(static_cast<std::size_t>(count) + 2);
    for (std::int64_t i = 0; i <= count; ++i) {
        rows_.emplace_back();
        const std::string suffix = std::to_string(i);
        std::string event = doc.text(kReminderSection, "Event" + suffix, "");
        if (!event.empty())
            rows_[static_cast<std::size_t>(i)] = {doc.text(kReminderSection, "Time" + suffix, ""), std::move(event)};
    }
    if (rows_.size() > 1) rows_.pop_back();
}

std::vector<std::pair<std::string, std::string>> EventList::storedKeys() const {
    std::vector<std::pair<std::string, std::string>> keys;
    std::size_t saved = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].event.empty()) continue;
        keys.emplace_back("Time" + std::to_string(r), rows_[r].time);
        keys.emplace_back("Event" + std::to_string(r), rows_[r].event);
        ++saved;
    }
    keys.emplace_back("nombre", std::to_string(saved));
    return keys;
}

void EventList::save(const SettingsFile& file) const {
    file.replaceSection(kReminderSection, storedKeys());
}

void EventList::addEvent(std::string time, std::string event) {
    if (!rows_.back().event.empty()) rows_.emplace_back();
    rows_.back() = {std::move(time), std::move(event)};
}

void EventList::replaceRow(std::size_t position, std::string time, std::string event) {
    if (position >= rows_.size()) return;
    rows_[position] = {std::move(time), std::move(event)};
}

void EventList::deleteRow(std::size_t position) {
    if (position >= rows_.size()) return;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    if (rows_.empty()) rows_.emplace_back();
}

ReminderRow EventList::row(std::size_t position) const {
    return position < rows_.size() ? rows_[position] : ReminderRow{};
}

}  // namespace quorvel
