#include "reminder/ui/ReminderTick.h"

#include "reminder/ui/QtClock.h"
#include "reminder/DueCheck.h"
#include "reminder/ui/Unit7.h"
#include "reminder/ui/Unit9.h"

#include <QString>

namespace quorvel {

void runDueCheck() {
    // One check for the run: it remembers what was shown this minute and what waits
    // for the open pop-up.
    static DueCheck check(currentMinuteStamp,
                          [](const std::string& message) { Form9->showReminder(QString::fromStdString(message)); });
    if (Form7 && Form9) check.tick(Form7->events);
}

}  // namespace quorvel
