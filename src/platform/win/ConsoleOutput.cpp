#include "platform/ConsoleOutput.h"

#include <cstdlib>
#include <string>
#include <windows.h>

namespace quorvel {

// As Qt's own parser shows its help and version: a program started without a console
// and without handles handed to it has nowhere to print them but a box.
bool showWithoutConsole(const std::string& text) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (text.empty() || GetConsoleWindow() || (startup.dwFlags & STARTF_USESTDHANDLES) ||
        std::getenv("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES"))
        return false;
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    MessageBoxW(nullptr, wide.c_str(), L"Quorvel",
                MB_OK | MB_TOPMOST | MB_SETFOREGROUND | MB_ICONINFORMATION);
    return true;
}

}  // namespace quorvel
