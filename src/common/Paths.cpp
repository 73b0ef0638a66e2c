/*
 * Joins and cuts paths purely as text, without asking the file system.
 */
#include "common/Paths.h"

namespace quorvel {

std::string pathInFolder(const std::string& folder, const std::string& name, char separator) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + separator + name;
}

std::string folderOf(const std::string& path, std::string_view separators, const std::string& noFolder) {
    // With "/" as separators, "a/b.txt" gives "a/" and "b.txt" gives noFolder.
    const auto cut = path.find_last_of(separators);
    return cut == std::string::npos ? noFolder : path.substr(0, cut + 1);
}

}  // namespace quorvel
