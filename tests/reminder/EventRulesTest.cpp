/*
 * Checks the editor's rules without opening a window: the captions, note, tick and time it starts
 * with for an addition and for each kind of stored row, and which note is refused.
 */
#include "reminder/EventRules.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Compares field by field, so that a failure names the field that differs instead of two whole
// requests.
void expectRequest(const EventRequest& got, const EventRequest& want) {
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.prompt, want.prompt);
    EXPECT_EQ(got.buttonCaption, want.buttonCaption);
    EXPECT_EQ(got.event, want.event);
    EXPECT_EQ(got.timed, want.timed);
    EXPECT_EQ(got.time, want.time);
}

TEST(EventRules, TheEditorIsPreparedPerFlow) {
    expectRequest(addEventRequest(), {"Add an event", "Event to add : ", "&Add", "", false, ""});
    expectRequest(editEventRequest({"09:05", "Dentist"}),
                  {"Edit an event", "Event : ", "&Save", "Dentist", true, "09:05"});
    // A note stored without a time still opens ticked, with the blank time.
    expectRequest(editEventRequest({"  :  ", "Call"}),
                  {"Edit an event", "Event : ", "&Save", "Call", true, "  :  "});
    // The empty row: unticked, its time field empty.
    expectRequest(editEventRequest({"10:00", ""}),
                  {"Edit an event", "Event : ", "&Save", "", false, "10:00"});
}

TEST(EventRules, OnlyAnEmptyNoteIsRefused) {
    EXPECT_EQ(noteRefusal(""), std::optional<std::string>("You must specify a note to add !"));
    // Only the length decides: a single blank passes as a note, so nothing may be trimmed before
    // the check.
    for (const char* accepted : {" ", "Lunch", "-"})
        EXPECT_EQ(noteRefusal(accepted), std::nullopt) << accepted;
}

}  // namespace
