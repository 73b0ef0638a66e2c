/*
 * Builds the call by plain concatenation, so the directory must come without a final backslash.
 */
#include "platform/win/ExplorerCommand.h"

namespace quorvel {

std::string explorerCommandLine(const std::string& windowsDirectory, const std::string& path) {
    return windowsDirectory + "\\explorer.exe " + path;
}

}  // namespace quorvel
