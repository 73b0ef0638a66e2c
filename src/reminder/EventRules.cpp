#include "reminder/EventRules.h"

namespace quorvel {

EventRequest addEventRequest() { return {"Add an event", "Event to add : ", "&Add", "", false, "", "", ""}; }

EventRequest editEventRequest(const ReminderRow& row) {
    return {"Edit an event",    "Event : ", "&Save",  row.event,
            !row.event.empty(), row.time,   row.date, row.days};
}

std::optional<std::string> noteRefusal(const std::string& note) {
    if (note.empty()) return "You must specify a note to add !";
    return std::nullopt;
}

}  // namespace quorvel
