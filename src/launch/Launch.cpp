#include "launch/Launch.h"

#include "common/Failure.h"
#include "launch/LaunchList.h"

#include <algorithm>

namespace quorvel {

std::string launchPath(const IniDocument& doc, const std::string& caption, std::size_t launchItemCount) {
    std::int64_t highest = static_cast<std::int64_t>(launchItemCount);
    try {
        highest = std::max<std::int64_t>(highest, storedCount(doc));
    } catch (const Failure&) {
        // an unreadable count leaves the scan to the launch items
    }
    AliasLookup lookup(doc, highest, std::string(kAbsent), std::string(kAbsent));
    return std::string(lookup.find(caption).value_or(std::string_view()));
}

void launchEntry(Platform& platform, const SettingsFile& file, const std::string& caption,
                 std::size_t launchItemCount) {
    platform.openEntry(launchPath(file.read(), caption, launchItemCount));
}

}  // namespace quorvel
