#pragma once
// Readable rows in test failures.

#include "reminder/EventList.h"

#include <ostream>

namespace quorvel {

inline void PrintTo(const ReminderRow& row, std::ostream* out) {
    *out << "(\"" << row.time << "\", \"" << row.event << "\")";
}

}  // namespace quorvel
