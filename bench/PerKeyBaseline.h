#pragma once
// The launch list read and the alias lookup done as the system's profile functions make
// a program do them: every key asked opens, reads and scans the whole file again, and
// the scan stops at the key it finds. Kept only as the yardstick for the real readers.

#include "launch/LaunchList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bench {

// One profile-style read of one key: open, read whole, scan to the key.
std::string profileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view fallback);

// The read of the launch list, count down from nombre - 1, two keys per index.
std::vector<LaunchEntry> perKeyReadLaunchList(const std::string& path);

// The launch's lookup: menu<i> for every i in 0..highest, path<i> on each match.
std::optional<std::string> perKeyLaunchLookup(const std::string& path, const std::string& caption,
                                              std::int64_t highest);

}  // namespace quorvel::bench
