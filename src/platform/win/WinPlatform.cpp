/*
 * Answers the program's questions to Windows: where the settings belong, what a folder holds, what
 * the registry says of recent files and login, and how other programs are started. WinPlatform
 * adds no fields of its own, so paths are asked from the system anew on each call, and
 * settingsFilePath and settingsFolderToMake each go through settingsPlaceFor and its write probe.
 * The openers build a command line with the small helpers and pass it to startCommandLine. Folder
 * and login errors come back as SystemFailure values.
 */
#include "platform/win/WinPlatform.h"

#include "common/Failure.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "platform/win/ExplorerCommand.h"
#include "platform/win/ReadmeCommand.h"
#include "platform/win/ScreenSaverCommand.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

namespace quorvel {

namespace {

// The volume-label bit of the directory entry attributes (not named by the headers).
constexpr DWORD kVolumeLabelAttribute = 0x8;

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

// Without a program, Windows finds the file to start in the command line itself; startScreenSaver
// calls it that way, since the registered value is all it has.
bool startCommandLine(const std::string& commandLine, const std::string& program) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag Windows ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    std::string buffer = commandLine;  // CreateProcessA may write into it
    if (!CreateProcessA(program.empty() ? nullptr : program.c_str(), buffer.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles belong to the caller; closing them does not end the started program.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Only the default case passes the system's number on: ERROR_ACCESS_DENIED becomes plain
// AccessDenied, while ERROR_NOT_READY (21) becomes InputOutput with 21.
SystemFailure folderFailure(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return {FailureCode::FileNotFound};
    case ERROR_PATH_NOT_FOUND:
        return {FailureCode::BadFileName};
    case ERROR_TOO_MANY_OPEN_FILES:
        return {FailureCode::TooManyOpenFiles};
    case ERROR_ACCESS_DENIED:
        return {FailureCode::AccessDenied};
    default:
        return {FailureCode::InputOutput, code};
    }
}

// A missing key or value gives an empty path and leaves the failure unset; only a value that is
// not text sets one.
RecentFolder readRecentFolderValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    RecentFolder result;
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer the call tells just the type and the size in bytes, so the type is checked
    // before anything is read.
    LSTATUS status = RegQueryValueExA(key, "Recent", nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            result.failure = {FailureCode::WrongRecentValueType};
        } else {
            std::string value(size, '\0');
            // The value may grow between the two calls: ask again with the new size.
            while ((status = RegQueryValueExA(key, "Recent", nullptr, &type,
                                              reinterpret_cast<BYTE*>(value.data()), &size)) ==
                   ERROR_MORE_DATA)
                value.resize(size);
            if (status == ERROR_SUCCESS) {
                // The value may also have shrunk since the first call, and its size usually counts
                // the final zero: "C:\R" is stored as 5 bytes, and the loop below leaves 4.
                value.resize(size);
                while (!value.empty() && value.back() == '\0') value.pop_back();
                result.path = value;  // used as stored: no variables expanded
            }
        }
    }
    RegCloseKey(key);
    return result;
}

// A path that does not fit is cut and the full buffer size returned, so only a length below the
// size proves it whole. The buffer grows from 260 to 520, 1040 and so on; a failed call gives an
// empty path.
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

std::string WinPlatform::executableDir() { return folderOf(executablePath(), "\\/", ""); }

// Tries a real file instead of working out access rights. CREATE_NEW cannot overwrite a file
// already there, and the process id in the name keeps two running copies from colliding.
bool userCanWriteIn(const std::string& folder) {
    const std::string probe = folder + "~quorvel-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE file =
        CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;  // a probe of this process
    CloseHandle(file);
    return true;
}

std::string roamingAppData() {
    wchar_t wide[MAX_PATH] = {};
    // S_FALSE, the answer for a folder that does not exist, counts as no folder too.
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, wide) != S_OK) return {};
    // In UTF-8 whatever the code page, as the manifest makes the ANSI functions take it.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // Given -1 as the length, the call counts the final zero: 1 means an empty path, and "C:\A"
    // gives 5, which the resize below cuts to 4.
    if (size <= 1) return {};
    std::string path(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, path.data(), size, nullptr, nullptr);
    path.resize(static_cast<size_t>(size - 1));
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// A writable "D:\Tools\" gives "D:\Tools\quorvel.ini" and no folder to make; otherwise appData
// "C:\R" gives "C:\R\Quorvel\quorvel.ini" and the folder "C:\R\Quorvel". An empty appData is
// tested first, so that case makes no probe file.
SettingsPlace settingsPlaceFor(const std::string& executableDir, const std::string& appData) {
    // Without an application data folder there is nowhere else to go.
    if (appData.empty() || userCanWriteIn(executableDir)) return {executableDir + "quorvel.ini", {}};
    const std::string folder = appData + "\\Quorvel";
    return {folder + "\\quorvel.ini", folder};
}

std::string WinPlatform::settingsFilePath() {
    return settingsPlaceFor(executableDir(), roamingAppData()).path;
}

std::string WinPlatform::settingsFolderToMake() {
    return settingsPlaceFor(executableDir(), roamingAppData()).folderToMake;
}

std::string WinPlatform::windowsDirectory() {
    // The size call counts the final zero and the second call does not: for "C:\Windows" 11, then
    // 10. The last resize therefore drops the zero.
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

// The attributes are asked first to tell the cases apart: a path that cannot be reached gives a
// failure, a plain file an empty listing without one.
FolderListing WinPlatform::listFolder(const std::string& path) {
    FolderListing listing;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        listing.failure = folderFailure(GetLastError());
        return listing;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return listing;  // no folder: nothing to list

    const std::string pattern = pathInFolder(path, "*.*", '\\');
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        // An empty drive root has nothing to list.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES)
            listing.failure = folderFailure(code);
        return listing;
    }
    // FindFirstFileA has already filled in the first entry, so the body runs before the next is
    // fetched. The continue for "." and ".." jumps to the loop's condition and so still moves on.
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        DirEntry entry;
        entry.name = std::move(name);
        entry.directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        entry.system = (found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
        entry.volumeLabel = (found.dwFileAttributes & kVolumeLabelAttribute) != 0;
        listing.entries.push_back(std::move(entry));
    } while (FindNextFileA(search, &found));
    // A search handle must be closed with FindClose, not CloseHandle.
    FindClose(search);
    return listing;
}

// DeleteFileA refuses folders and read-only files, so these give false as well.
bool WinPlatform::deleteFile(const std::string& fullPath) { return DeleteFileA(fullPath.c_str()) != 0; }

ScreenSaverStart WinPlatform::startScreenSaver() {
    // Started here and never watched: a screen saver that fails is not reported.
    const SettingsFile systemIni(systemIniPath(windowsDirectory()));
    // Declared outside the try block, so that after a failed read it is still empty and leads to
    // NoScreenSaverRegistered below.
    IniDocument registered;
    try {
        registered = systemIni.read();
    } catch (const Failure&) {
        // A "system.ini" whose text cannot be read names no screen saver, as Windows reads it.
    }
    const std::string command = screenSaverCommand(registeredScreenSaver(registered));
    if (command.empty()) return {{FailureCode::NoScreenSaverRegistered}};
    startCommandLine(command);
    return {};
}

void WinPlatform::openReadme() {
    const std::string windows = windowsDirectory();
    startCommandLine(readmeCommand(windows, executableDir()), windows + "\\notepad.exe");
}

// Asks only whether the value exists: its type is free, and the path in it is not compared with
// the running executable.
bool WinPlatform::startsAtLogin() {
    return RegGetValueA(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// Turning on creates the key when it is missing; turning off only opens it. Turning off what is
// already off succeeds, whether the key or just the value is absent, because the wanted state
// holds.
SystemFailure WinPlatform::setStartAtLogin(bool on) {
    HKEY key = nullptr;
    LSTATUS status =
        on ? RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
           : RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    if (!on && status == ERROR_FILE_NOT_FOUND) return {};  // no key, no value
    if (status == ERROR_SUCCESS) {
        if (on) {
            // Quoted, so that blanks in the path cannot make the system start another file.
            const std::string command = "\"" + executablePath() + "\"";
            // The size of a REG_SZ value includes the final zero: "C:\q.exe" is 10 characters with
            // its quotes and is written as 11 bytes.
            status = RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                    static_cast<DWORD>(command.size() + 1));
        } else {
            status = RegDeleteValueA(key, kRunValue);
            if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
        }
        // Closed only here, since the key is valid only when opening it succeeded.
        RegCloseKey(key);
    }
    // By now status holds the result of the last step tried, be it opening, writing or deleting,
    // so one return reports them all.
    if (status == ERROR_SUCCESS) return {};
    return {on ? FailureCode::StartAtLoginNotOn : FailureCode::StartAtLoginNotOff,
            static_cast<unsigned long>(status)};
}

}  // namespace quorvel
