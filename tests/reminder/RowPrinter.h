/*
 * Prints a row as a tuple of quoted fields; date and days appear together once either is
 * non-empty.
 */
#pragma once
// Readable rows in test failures.

#include "reminder/EventList.h"

#include <ostream>

namespace quorvel {

inline void PrintTo(const ReminderRow& row, std::ostream* out) {
    *out << "(\"" << row.time << "\", \"" << row.event << "\"";
    if (!row.date.empty() || !row.days.empty()) *out << ", \"" << row.date << "\", \"" << row.days << "\"";
    *out << ")";
}

}  // namespace quorvel
