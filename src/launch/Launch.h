#pragma once
// Launching an entry: its path found by the alias lookup on the file as it is at the
// click, then handed to the platform's opener.

#include "common/IniFile.h"
#include "platform/Platform.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The path that the launch item with this caption opens; empty when no index matches.
// The scan covers indexes 0 up to the larger of the launch item count and the stored
// count, the alias and path defaults being "ERREUR".
// A section in the order a save writes it (the indexes of menu<i> and of path<i> each
// ascending) is looked up in one pass over its keys, without a table of them.
std::string launchPath(const IniDocument& doc, const std::string& caption, std::size_t launchItemCount);
// The same straight over the file's bytes, in one pass over the section's lines in any
// order (a second walk only when the path found stood before its alias).
std::string launchPath(std::string_view fileBytes, const std::string& caption, std::size_t launchItemCount);

// The path of a click: the file read and looked up. A block-sized buffer is kept from
// click to click; a file read whole is not.
std::string launchPath(const SettingsFile& file, const std::string& caption, std::size_t launchItemCount);

// The whole launch of one click.
void launchEntry(Platform& platform, const SettingsFile& file, const std::string& caption,
                 std::size_t launchItemCount);

}  // namespace quorvel
