#pragma once
// Launching an entry: its path found by the alias lookup on the file as it is at the
// click, then handed to the platform's opener.

#include "common/IniFile.h"
#include "platform/Platform.h"

#include <cstddef>
#include <string>

namespace quorvel {

// The path that the launch item with this caption opens; empty when no index matches.
// The scan covers indexes 0 up to the larger of the launch item count and the stored
// count, the alias and path defaults being "ERREUR".
std::string launchPath(const IniDocument& doc, const std::string& caption, std::size_t launchItemCount);

// The whole launch of one click.
void launchEntry(Platform& platform, const SettingsFile& file, const std::string& caption,
                 std::size_t launchItemCount);

}  // namespace quorvel
