#include "reminder/EventList.h"

#include "common/Integer.h"

#include <algorithm>

namespace quorvel {

namespace {

// The highest i of a key Event<i> (up to ten digits) in the section; -1 when none.
std::int64_t highestEventPosition(const IniDocument& doc) {
    std::int64_t highest = -1;
    doc.forEachKey(kReminderSection, [&](const IniDocument::KeyValue& kv) {
        if (auto i = keyIndex(kv.key, "event", 9'999'999'999))
            highest = std::max(highest, static_cast<std::int64_t>(*i));
        return true;
    });
    return highest;
}

}  // namespace

std::int32_t reminderCount(const IniDocument& doc) {
    return settingInteger(doc.text(kReminderSection, "nombre", "")).value_or(0);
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
            rows_[static_cast<std::size_t>(i)] = {doc.text(kReminderSection, "Time" + suffix, ""),
                                                  std::move(event)};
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

void EventList::save(const SettingsFile& file) const { file.replaceSection(kReminderSection, storedKeys()); }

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
