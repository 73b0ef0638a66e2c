#pragma once
// The reminder of the run: its one live event list, loaded at start-up so that stored
// events fall due before the list window is first opened, and the due check over it.
// The list window shows and edits this same list.

#include "common/IniFile.h"
#include "reminder/DueCheck.h"
#include "reminder/EventList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel {

// The moments of RunEnded.
std::string utcText(std::int64_t seconds);
std::optional<std::int64_t> readUtc(std::string_view text);

class EventReminder {
public:
    EventReminder(ReminderClock clock, DueCheck::PopUp popUp)
        : clock_(clock), check_(clock, std::move(popUp)) {}

    // The stored events, or the live list that the recovery file beside the settings
    // file kept of a run that ended unsaved. A file that cannot be read leaves the list
    // as it was: the start-up build of the menu has told what is wrong with it. True
    // when the file says when the last run ended: the first tick shows what fell due
    // since, late. fileText: the file's single-byte text when the start-up has read it
    // already, and readAs what that read found the file to be (the list window's first
    // opening keeps the list when the file is unchanged since).
    bool loadAtStart(const SettingsFile& file, std::optional<std::string_view> fileText = std::nullopt,
                     const fs::FileIdentity* readAs = nullptr);
    // Writes the end of this run into the file, leaving every other key as it is, where
    // [Reminder] holds the key already or a dated or weekday event (a file of daily
    // events is left as it is). False when the file could not be read or written.
    bool recordEnd(const SettingsFile& file) const;

    EventList& liveEvents() { return events_; }
    // One tick of the main window's timer.
    void tick() {
        // A save of the list keeps the key current where the file has it.
        events_.setRunMark(utcText(clock_.now()));
        check_.tick(events_);
    }
    // From the pop-up: the event it shows falls due again in that many minutes.
    void snoozeShown(int minutes) { check_.snoozeShown(minutes); }

private:
    EventList events_;
    ReminderClock clock_;
    DueCheck check_;
};

}  // namespace quorvel
