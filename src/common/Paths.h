#pragma once
// Path helpers shared by the subsystems and the platform.

#include <string>
#include <string_view>

namespace quorvel {

// The user's readme, beside the executable.
inline const std::string kReadmeFileName = "readme.txt";

// The full path of a name in a folder: one separator between them, none added when
// the folder already ends in '\\' or '/'.
std::string pathInFolder(const std::string& folder, const std::string& name, char separator);

// The folder part of a path up to its last separator (any of separators), the separator
// kept; noFolder when there is none.
std::string folderOf(const std::string& path, std::string_view separators, const std::string& noFolder);

}  // namespace quorvel
