#pragma once
// The reminder of the run: its one live event list, loaded at start-up so that stored
// events fall due before the list window is first opened, and the due check over it.
// The list window shows and edits this same list.

#include "common/IniFile.h"
#include "reminder/DueCheck.h"
#include "reminder/EventList.h"

#include <optional>
#include <string_view>
#include <utility>

namespace quorvel {

class EventReminder {
public:
    EventReminder(DueCheck::StampSource stamp, DueCheck::PopUp popUp)
        : check_(std::move(stamp), std::move(popUp)) {}

    // The stored events, or the live list that the recovery file beside the settings
    // file kept of a run that ended unsaved. A file that cannot be read leaves the list
    // as it was: the start-up build of the menu has told what is wrong with it.
    // fileText: the file's single-byte text when the start-up has read it already.
    void loadAtStart(const SettingsFile& file, std::optional<std::string_view> fileText = std::nullopt);

    EventList& liveEvents() { return events_; }
    // One tick of the main window's timer.
    void tick() { check_.tick(events_); }

private:
    EventList events_;
    DueCheck check_;
};

}  // namespace quorvel
