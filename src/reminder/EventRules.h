#pragma once
// What the event editor is prepared with in each flow, and which notes it refuses.

#include "reminder/EventList.h"

#include <optional>
#include <string>
#include <utility>

namespace quorvel {

// The caller's preparation of the event editor.
struct EventRequest {
    EventRequest() = default;
    EventRequest(std::string title, std::string prompt, std::string buttonCaption, std::string event,
                 bool timed, std::string time, std::string date = {}, std::string days = {})
        : title(std::move(title)),
          prompt(std::move(prompt)),
          buttonCaption(std::move(buttonCaption)),
          event(std::move(event)),
          timed(timed),
          time(std::move(time)),
          date(std::move(date)),
          days(std::move(days)) {}

    std::string title;
    std::string prompt;         // above the note field
    std::string buttonCaption;  // the confirm button
    std::string event;          // the note field
    bool timed = false;         // the time box ticked, the time field showing time
    std::string time;           // the row's time text, kept when the field is left as shown
    std::string date;           // the row's Date and Days texts, kept when the rule is left as shown
    std::string days;
};

// An empty editor, unticked.
EventRequest addEventRequest();
// A row with a note opens ticked with its time; the empty row opens unticked and empty.
EventRequest editEventRequest(const ReminderRow& row);

// The plain message that refuses this note, or nothing when it is accepted. Blanks are
// a note.
std::optional<std::string> noteRefusal(const std::string& note);

}  // namespace quorvel
