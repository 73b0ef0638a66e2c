#pragma once
// Settings files of a chosen size, generated in a scratch folder that is removed at exit.

#include "common/IniFile.h"
#include "launch/LaunchList.h"
#include "reminder/EventList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::bench {

// The sizes every case runs at.
inline constexpr long kSizes[] = {10, 1000, 10000, 100000};

// A mix of folders and programs, aliases unique, paths of a usual length.
std::vector<LaunchEntry> sampleEntries(std::size_t count);
// Events spread over the day, one in eight without a time.
EventList sampleEvents(std::size_t count);

// A fresh settings file holding `entries` launch entries and `events` reminder events,
// written as the program's own saves write them.
SettingsFile makeSettingsFile(std::size_t entries, std::size_t events);

}  // namespace quorvel::bench
