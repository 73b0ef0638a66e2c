/*
 * Supplies the editor's texts and starting values for adding and for changing an event, and turns
 * down an empty note.
 */
#include "reminder/EventRules.h"

#include "common/LocalText.h"

namespace quorvel {

EventRequest addEventRequest() {
    return {localText("EventEditor", "Add an event"),
            localText("EventEditor", "Event to add : "),
            localText("EventEditor", "&Add"),
            "",
            false,
            "",
            "",
            ""};
}

EventRequest editEventRequest(const ReminderRow& row) {
    return {localText("EventEditor", "Edit an event"),
            localText("EventEditor", "Event : "),
            localText("EventEditor", "&Save"),
            row.event,
            !row.event.empty(),
            row.time,
            row.date,
            row.days};
}

std::optional<std::string> noteRefusal(const std::string& note) {
    // A save skips rows whose event is empty.
    if (note.empty()) return localText("EventEditor", "You must specify a note to add !");
    return std::nullopt;
}

}  // namespace quorvel
