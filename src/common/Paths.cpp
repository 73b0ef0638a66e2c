#include "common/Paths.h"

namespace quorvel {

std::string pathInFolder(const std::string& folder, const std::string& name, char separator) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + separator + name;
}

}  // namespace quorvel
