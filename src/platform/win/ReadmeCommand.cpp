/*
 * Joins two folders of different form: only the second brings its own final backslash.
 */
#include "platform/win/ReadmeCommand.h"

namespace quorvel {

std::string readmeCommand(const std::string& windowsDirectory, const std::string& executableDir) {
    return windowsDirectory + "\\notepad.exe " + executableDir + kReadmeFileName;
}

}  // namespace quorvel
