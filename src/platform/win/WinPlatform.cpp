#include "platform/win/WinPlatform.h"

#include "common/Text.h"

#include "common/Failure.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "platform/win/ExplorerCommand.h"
#include "platform/win/ReadmeCommand.h"
#include "platform/win/ScreenSaverCommand.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>

namespace quorvel {

namespace {

// The volume-label bit of the directory entry attributes (not named by the headers).
constexpr DWORD kVolumeLabelAttribute = 0x8;

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string folderOf(const std::string& path) {
    auto sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

}  // namespace

bool startCommandLine(const std::string& commandLine, const std::string& program) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    std::string buffer = commandLine;  // CreateProcessA may write into it
    if (!CreateProcessA(program.empty() ? nullptr : program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string folderErrorText(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return "Fichier introuvable";
    case ERROR_PATH_NOT_FOUND:
        return "Nom de fichier incorrect";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Trop de fichiers ouverts";
    case ERROR_ACCESS_DENIED:
        return "Accès au fichier refusé";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "Erreur E/S %lu", code);
        return text;
    }
    }
}

RecentFolder readRecentFolderValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    RecentFolder result;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExA(key, "Recent", nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            result.error = formatText("Type de données incorrect pour '%s'", "Recent");
        } else {
            std::string value(size, '\0');
            // The value may grow between the two calls: ask again with the new size.
            while ((status = RegQueryValueExA(key, "Recent", nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                                              &size)) == ERROR_MORE_DATA)
                value.resize(size);
            if (status == ERROR_SUCCESS) {
                value.resize(size);
                while (!value.empty() && value.back() == '\0') value.pop_back();
                result.path = value;  // used as stored: no variables expanded
            }
        }
    }
    RegCloseKey(key);
    return result;
}

std::string WinPlatform::executablePath() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // the path was cut: try a larger buffer
    }
}

std::string WinPlatform::executableDir() { return folderOf(executablePath()); }

std::string WinPlatform::settingsFilePath() { return executableDir() + "quorvel.ini"; }

std::string WinPlatform::windowsDirectory() {
    UINT n = GetWindowsDirectoryA(nullptr, 0);
    if (n == 0) return {};
    std::string buffer(n, '\0');
    n = GetWindowsDirectoryA(buffer.data(), n);
    buffer.resize(n);
    return buffer;
}

void WinPlatform::openEntry(const std::string& path) {
    const std::string windows = windowsDirectory();
    // The manifest makes the ANSI functions take UTF-8; a path written by an ANSI
    // program in the Windows-1252 code page is brought into it first.
    startCommandLine(explorerCommandLine(windows, textAsUtf8(path)), windows + "\\explorer.exe");
}

RecentFolder WinPlatform::recentFolder() { return readRecentFolderValue(); }

bool WinPlatform::listFolder(const std::string& path, std::vector<DirEntry>& entries, std::string& error) {
    entries.clear();
    error.clear();
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = folderErrorText(GetLastError());
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;  // no folder: nothing to list

    const std::string pattern = pathInFolder(path, "*.*", '\\');
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return true;  // an empty drive root
        error = folderErrorText(code);
        return false;
    }
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        DirEntry entry;
        entry.name = std::move(name);
        entry.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        entry.system = (found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
        entry.volumeLabel = (found.dwFileAttributes & kVolumeLabelAttribute) != 0;
        entry.symlink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                        found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
        entries.push_back(std::move(entry));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

bool WinPlatform::deleteFile(const std::string& fullPath) { return DeleteFileA(fullPath.c_str()) != 0; }

std::string WinPlatform::startScreenSaver() {
    const SettingsFile systemIni(systemIniPath(windowsDirectory()));
    const std::string command = screenSaverCommand(registeredScreenSaver(systemIni.read()));
    if (command.empty()) return kNoScreenSaverRegistered;
    startCommandLine(command);
    return {};
}

void WinPlatform::openReadme() {
    const std::string windows = windowsDirectory();
    startCommandLine(readmeCommand(windows, executableDir()), windows + "\\notepad.exe");
}

}  // namespace quorvel
