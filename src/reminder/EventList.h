#pragma once
// The event list of the reminder and its stored form in section [Reminder].

#include "common/FileSystem.h"
#include "common/IniFile.h"
#include "common/Recovery.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

inline constexpr std::string_view kReminderSection = "Reminder";
// The key that holds the end of the last run, in UTC: RunEnded=2026-12-21T19:18:42Z
inline constexpr std::string_view kRunEndedKey = "RunEnded";
// The time text of an event stored without a time: what an empty time field yields
// with ':' as separator.
inline constexpr std::string_view kBlankTime = "  :  ";
// The most empty rows a load makes between and after the stored events.
inline constexpr std::int64_t kMostEmptyRows = 10'000;

// The live list in the recovery file: every row, empty ones included, at its position.
inline constexpr RecoveryList kReminderRecovery{"ReminderList", "time", "event"};

struct ReminderRow {
    ReminderRow() = default;
    // A row of a time and a note alone is an event of every day.
    ReminderRow(std::string t, std::string e, std::string d = {}, std::string w = {})
        : time(std::move(t)), event(std::move(e)), date(std::move(d)), days(std::move(w)) {}

    std::string time;   // compared as a whole with the minute stamp, never parsed
    std::string event;  // empty: an empty row, never saved, never due
    // Empty for an event of every day; otherwise as stored (reminder/EventSchedule.h
    // says what they mean), kept as they stand also when they do not read.
    std::string date;  // Date<i>: the one day it falls due
    std::string days;  // Days<i>: the weekdays it falls due on
    bool operator==(const ReminderRow&) const = default;
};

// The ordered rows, never fewer than one.
class EventList {
public:
    EventList() : rows_(1) {}

    // Replaces the whole list from the section: the rows 0..count, row i holding
    // Event<i> when it is not empty. A count beyond the highest Event<i> is taken as
    // that i + 1, so a huge stored count costs nothing; rows that would leave more than
    // kMostEmptyRows of them empty are the events in order and one empty row instead.
    // The count (nombre) is decimal, or hexadecimal after 0x/0X, of 32 bits; absent or
    // unreadable it is 0, and a negative one leaves one empty row.
    void load(const IniDocument& doc);
    void load(const SettingsFile& file);
    // The same over a file's single-byte text, as already read; readAs: what that read
    // found the file to be, so that a later reload can tell whether it changed since.
    void loadText(std::string_view fileText, const fs::FileIdentity* readAs = nullptr);
    // load(file) unless the list is still what a load made of that very file and the
    // file is unchanged since (another program may have written it): the rows are then
    // kept as they are. True when the file was read.
    bool reload(const SettingsFile& file);

    // The keys a save writes, in order: Time<r>, Event<r> (then Date<r>, Days<r> where
    // the event has them) for each event at position r, then nombre, and after it
    // RunEnded when the section held that key at the load.
    std::vector<std::pair<std::string, std::string>> storedKeys() const;
    // Rewrites the section in one atomic replacement of the file. Throws the write
    // Failure "Ne peut écrire dans <path>"; the list is unchanged either way.
    void save(const SettingsFile& file) const;

    // Fills the last row when it is empty, appends a row otherwise.
    void addEvent(std::string time, std::string event);
    void addEvent(ReminderRow row);
    void replaceRow(std::size_t position, std::string time, std::string event);
    void replaceRow(std::size_t position, ReminderRow row);
    // The rows after it move up; a one-row list keeps its row, emptied.
    void deleteRow(std::size_t position);

    // The rows as the recovery file keeps them, and back (no rows: one empty row).
    RecoveryRows recoveryRows() const;
    void restore(const RecoveryRows& rows);

    // The moment a save writes as RunEnded (the run's latest, in UTC) where that key is kept.
    void setRunMark(std::string utc) { runMark_ = std::move(utc); }
    // RunEnded as the last load read it, where the section held it.
    std::optional<std::string> storedRunMark() const {
        return keepsRunMark_ ? std::optional<std::string>(storedRunMark_) : std::nullopt;
    }

    std::size_t rowCount() const { return rows_.size(); }
    // The bytes of every time and event text together, kept as the list changes.
    std::size_t textBytes() const { return bytes_; }
    // A position at or beyond the row count reads as an empty row.
    ReminderRow row(std::size_t position) const { return at(position); }
    // The same without a copy: a note may be huge.
    const ReminderRow& at(std::size_t position) const;

private:
    using KeyWalk = std::function<void(const std::function<bool(const IniDocument::KeyValue&)>&)>;
    void loadKeys(const KeyWalk& forEachKey);
    void countBytes();

    std::vector<ReminderRow> rows_;
    // The file the rows were loaded from, while they are still what that load made.
    std::optional<fs::FileIdentity> source_;
    bool keepsRunMark_ = false;
    std::string storedRunMark_;
    std::string runMark_;
    std::size_t bytes_ = 0;
};

}  // namespace quorvel
