#include "reminder/EventList.h"

#include "common/IndexedValue.h"
#include "common/IniLines.h"
#include "common/Integer.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace quorvel {

namespace {

// A suffix as the keys spell it: up to ten digits.
constexpr std::uint64_t kHighestSuffix = 9'999'999'999;

// The stored count: decimal, or hexadecimal after 0x/0X (32 bits, as the framework
// reads it); absent or unreadable gives 0.
std::int32_t countOf(std::string_view text) { return settingInteger(text).value_or(0); }

}  // namespace

namespace {

// What a row adds to the recovery file's rows: its texts and its rule's.
std::size_t textBytesOf(const ReminderRow& row) {
    return row.time.size() + row.event.size() + row.date.size() + row.days.size();
}

}  // namespace

void EventList::countBytes() {
    bytes_ = 0;
    for (const ReminderRow& row : rows_) bytes_ += textBytesOf(row);
}

void EventList::load(const IniDocument& doc) {
    loadKeys([&doc](const auto& visit) { doc.forEachKey(kReminderSection, visit); });
}

void EventList::load(const SettingsFile& file) {
    // A file in single bytes is walked as read: the document would index every section
    // and key of it first. Any other goes to the document's reader, which decodes it or
    // says why it cannot.
    std::string bytes;
    fs::FileIdentity identity;
    const fs::ReadStatus status = ini_lines::forEachKeyReadingAll(
        file.path(), bytes, kReminderSection, [](const IniDocument::KeyValue&) { return false; },
        fs::kReadBlock, &identity);
    if (status == fs::ReadStatus::Ok) {
        loadText(bytes, &identity);
        return;
    }
    load(file.read());
}

bool EventList::reload(const SettingsFile& file) {
    if (source_ && fs::unchangedSinceRead(file.path(), *source_)) return false;
    load(file);
    return true;
}

void EventList::loadText(std::string_view fileText, const fs::FileIdentity* readAs) {
    loadKeys([fileText](const auto& visit) { ini_lines::forEachKeyIn(fileText, kReminderSection, visit); });
    if (readAs) source_ = *readAs;
}

void EventList::loadKeys(const KeyWalk& forEachKey) {
    rows_.assign(1, ReminderRow{});
    source_.reset();
    bytes_ = 0;
    // One walk over the section's keys: asking each Event<i> and Time<i> through the
    // section's index costs a hash probe and a copy per key, slow for a long list.
    std::optional<std::string_view> countText;
    std::optional<std::string_view> runMark;
    std::vector<IndexedValue> events;
    std::vector<IndexedValue> times;
    std::vector<IndexedValue> dates;
    std::vector<IndexedValue> days;
    forEachKey([&](const IniDocument::KeyValue& kv) {
        if (auto i = keyIndex(kv.key, "event", kHighestSuffix))
            events.push_back({static_cast<std::int64_t>(*i), kv.value});
        else if (auto j = keyIndex(kv.key, "time", kHighestSuffix))
            times.push_back({static_cast<std::int64_t>(*j), kv.value});
        else if (auto d = keyIndex(kv.key, "date", kHighestSuffix))
            dates.push_back({static_cast<std::int64_t>(*d), kv.value});
        else if (auto w = keyIndex(kv.key, "days", kHighestSuffix))
            days.push_back({static_cast<std::int64_t>(*w), kv.value});
        else if (!countText && equalsIgnoreCase(kv.key, "nombre"))
            countText = kv.value;
        else if (!runMark && equalsIgnoreCase(kv.key, kRunEndedKey))
            runMark = kv.value;
        return true;
    });
    // Kept as read until a tick of this run gives the moment to write instead.
    keepsRunMark_ = runMark.has_value();
    storedRunMark_ = std::string(runMark.value_or(""));
    const std::int64_t stored = countOf(countText.value_or(""));
    if (stored < 0) return;
    sortFirstWins(events);
    sortFirstWins(times);
    sortFirstWins(dates);
    sortFirstWins(days);
    // Positions above the highest stored event hold nothing: they are not read.
    const std::int64_t highest = events.empty() ? -1 : events.back().index;
    const std::int64_t count = std::min(stored, highest + 1);
    // The events read: those at positions 0 to count.
    const auto read = std::upper_bound(events.begin(), events.end(), count,
                                       [](std::int64_t p, const IndexedValue& e) { return p < e.index; });
    std::size_t shown = 0;
    for (auto e = events.begin(); e != read; ++e) shown += e->value.empty() ? 0 : 1;
    // A file whose suffixes leave more empty rows than anyone keeps (edited by hand or
    // damaged: one event under suffix 2000000000) loads with its gaps closed, its
    // events in order, rather than as millions of rows.
    const bool closeGaps = count + 1 - static_cast<std::int64_t>(shown) > kMostEmptyRows;
    rows_.clear();
    rows_.reserve(closeGaps ? shown + 1 : static_cast<std::size_t>(count) + 1);
    // The value at the event's suffix of keys sorted by suffix, walked along with it.
    struct Walk {
        const std::vector<IndexedValue>& keys;
        std::vector<IndexedValue>::const_iterator at = keys.begin();
        std::string valueAt(std::int64_t index) {
            while (at != keys.end() && at->index < index) ++at;
            return at != keys.end() && at->index == index ? std::string(at->value) : std::string();
        }
    };
    Walk time{times}, date{dates}, day{days};
    for (auto e = events.begin(); e != read; ++e) {
        if (e->value.empty()) continue;
        if (!closeGaps) rows_.resize(static_cast<std::size_t>(e->index));
        rows_.push_back(
            {time.valueAt(e->index), std::string(e->value), date.valueAt(e->index), day.valueAt(e->index)});
    }
    if (closeGaps)
        rows_.emplace_back();  // as after a list stored without gaps
    else
        rows_.resize(static_cast<std::size_t>(count) + 1);  // positions 0 to count
    countBytes();
}

std::vector<std::pair<std::string, std::string>> EventList::storedKeys() const {
    std::vector<std::pair<std::string, std::string>> keys;
    std::size_t saved = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].event.empty()) continue;
        keys.emplace_back("Time" + std::to_string(r), rows_[r].time);
        keys.emplace_back("Event" + std::to_string(r), rows_[r].event);
        if (!rows_[r].date.empty()) keys.emplace_back("Date" + std::to_string(r), rows_[r].date);
        if (!rows_[r].days.empty()) keys.emplace_back("Days" + std::to_string(r), rows_[r].days);
        ++saved;
    }
    keys.emplace_back("nombre", std::to_string(saved));
    if (keepsRunMark_) keys.emplace_back(kRunEndedKey, runMark_.empty() ? storedRunMark_ : runMark_);
    return keys;
}

namespace {

// How many keys a save writes for the row: none for an empty one.
std::size_t keysOf(const ReminderRow& row) {
    return row.event.empty() ? 0 : 2 + (row.date.empty() ? 0 : 1) + (row.days.empty() ? 0 : 1);
}

}  // namespace

void EventList::save(const SettingsFile& file) const {
    // The keys of storedKeys() made one at a time as the file is composed: a long list
    // costs no string per key.
    std::size_t saved = 0;
    std::size_t rowKeys = 0;
    for (const ReminderRow& row : rows_) {
        const std::size_t keys = keysOf(row);
        saved += keys ? 1 : 0;
        rowKeys += keys;
    }
    const std::string count = std::to_string(saved);
    const std::string_view runMark = runMark_.empty() ? storedRunMark_ : runMark_;
    // The key the walk stands at: its number, its row and which of the row's keys it is.
    std::size_t at = 0, row = 0, field = 0;
    auto firstFrom = [&](std::size_t r) {
        while (r < rows_.size() && keysOf(rows_[r]) == 0) ++r;
        return r;
    };
    row = firstFrom(0);
    file.replaceSection(kReminderSection, rowKeys + 1 + (keepsRunMark_ ? 1 : 0),
                        [&](std::size_t k, std::string& key) -> std::string_view {
                            if (k >= rowKeys) {
                                key = k == rowKeys ? std::string_view("nombre") : kRunEndedKey;
                                return k == rowKeys ? std::string_view(count) : runMark;
                            }
                            if (k < at) {  // asked out of order: walked again from the start
                                at = 0;
                                row = firstFrom(0);
                                field = 0;
                            }
                            for (; at < k; ++at)
                                if (++field == keysOf(rows_[row])) {
                                    row = firstFrom(row + 1);
                                    field = 0;
                                }
                            const ReminderRow& r = rows_[row];
                            const bool dated = !r.date.empty();
                            std::string_view name, value;
                            if (field == 0) {
                                name = "Time";
                                value = r.time;
                            } else if (field == 1) {
                                name = "Event";
                                value = r.event;
                            } else if (field == 2 && dated) {
                                name = "Date";
                                value = r.date;
                            } else {
                                name = "Days";
                                value = r.days;
                            }
                            key.clear();
                            key.append(name);
                            char digits[24];
                            const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
                            key.append(digits, static_cast<std::size_t>(end - digits));
                            return value;
                        });
}

void EventList::addEvent(std::string time, std::string event) {
    addEvent(ReminderRow{std::move(time), std::move(event)});
}

void EventList::addEvent(ReminderRow row) {
    source_.reset();
    if (!rows_.back().event.empty()) rows_.emplace_back();
    bytes_ = bytes_ - textBytesOf(rows_.back()) + textBytesOf(row);
    rows_.back() = std::move(row);
}

void EventList::replaceRow(std::size_t position, std::string time, std::string event) {
    replaceRow(position, ReminderRow{std::move(time), std::move(event)});
}

void EventList::replaceRow(std::size_t position, ReminderRow row) {
    if (position >= rows_.size()) return;
    source_.reset();
    bytes_ = bytes_ - textBytesOf(rows_[position]) + textBytesOf(row);
    rows_[position] = std::move(row);
}

void EventList::deleteRow(std::size_t position) {
    if (position >= rows_.size()) return;
    source_.reset();
    bytes_ -= textBytesOf(rows_[position]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    if (rows_.empty()) rows_.emplace_back();
}

RecoveryRows EventList::recoveryRows() const {
    RecoveryRows rows;
    rows.reserve(rows_.size());
    // A stored value holds no line end: the date and days follow the time after one.
    for (const ReminderRow& row : rows_)
        rows.emplace_back(
            row.date.empty() && row.days.empty() ? row.time : row.time + '\n' + row.date + '\n' + row.days,
            row.event);
    return rows;
}

void EventList::restore(const RecoveryRows& rows) {
    source_.reset();
    rows_.clear();
    for (const auto& [time, event] : rows) {
        ReminderRow row{time, event};
        if (const std::size_t end = time.find('\n'); end != std::string::npos) {
            row.time = time.substr(0, end);
            const std::string rest = time.substr(end + 1);
            const std::size_t split = rest.find('\n');
            row.date = rest.substr(0, split);
            if (split != std::string::npos) row.days = rest.substr(split + 1);
        }
        rows_.push_back(std::move(row));
    }
    if (rows_.empty()) rows_.emplace_back();
    countBytes();
}

const ReminderRow& EventList::at(std::size_t position) const {
    static const ReminderRow empty;
    return position < rows_.size() ? rows_[position] : empty;
}

}  // namespace quorvel
