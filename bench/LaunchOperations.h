#pragma once
// The launch list's measured operations, each made ready for one settings file, shared
// by the benchmark cases and the paired growth measurement.

#include "common/IniFile.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace quorvel::bench {

// One run of an operation on the file it was made ready for. Throws when the run's
// result is wrong, so that a broken operation cannot pass for a fast one.
using Step = std::function<void()>;

struct Operation {
    std::string_view name;
    // Work that a run does not pay for (the caption to look up, the list to save) is
    // done here, once; entries is the number of launch entries in the file.
    std::function<Step(const SettingsFile& file, std::size_t entries)> prepare;
};

// The two floors first, the mapped one at the front; then the readers and the save.
std::span<const Operation> launchOperations();

}  // namespace quorvel::bench
