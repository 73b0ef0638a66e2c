/*
 * Works on text alone: a registered "C:\a.scr" becomes "C:\a.scr /s", while an empty value stays
 * empty, which tells the caller there is nothing to start.
 */
#include "platform/win/ScreenSaverCommand.h"

namespace quorvel {

std::string systemIniPath(const std::string& windowsDirectory) { return windowsDirectory + "\\system.ini"; }

std::string registeredScreenSaver(const IniDocument& systemIni) {
    return systemIni.text("boot", "scrnsave.exe", "");
}

std::string screenSaverCommand(const std::string& registered) {
    if (registered.empty()) return {};
    return registered + " /s";
}

}  // namespace quorvel
