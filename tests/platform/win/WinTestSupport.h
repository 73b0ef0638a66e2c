#pragma once
// Helpers of the Windows tests: a fresh folder, files, the registry value of the
// Recent folder, the recording program.

#include "support/TempFolder.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace quorvel::wintest {

using quorvel::test::readBytes;
using quorvel::test::writeBytes;

inline bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A folder of its own under the temporary folder, with a trailing backslash.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        char base[MAX_PATH + 1] = {};
        GetTempPathA(sizeof base, base);
        for (;;) {
            path_ = std::string(base) + "quorvel-win-" + std::to_string(random()) + "\\";
            if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        // Read-only files would keep the folder alive.
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ignored))
            SetFileAttributesA(e.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// The recording program built beside the test programs.
inline std::string recorderPath() {
    char self[MAX_PATH * 4] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    return path.substr(0, path.find_last_of('\\') + 1) + "quorvel_recorder.exe";
}

// Waits until the recording program has written its record; empty after the timeout.
inline std::string waitForRecord(const std::string& record) {
    for (int i = 0; i < 300; ++i) {
        if (exists(record)) return readBytes(record);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

// Runs a command line and waits for its end; the exit code, or -1 when it did not start.
inline long runAndWait(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string buffer = commandLine;
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

inline const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Keeps the user's "Recent" value as it was before the test and puts it back after.
class RecentValueGuard {
public:
    RecentValueGuard() {
        HKEY key = nullptr;
        keyExisted_ =
            RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS;
        if (!keyExisted_) return;
        DWORD size = sizeof data_;
        valueExisted_ = RegQueryValueExA(key, "Recent", nullptr, &type_, data_, &size) == ERROR_SUCCESS;
        size_ = size;
        RegCloseKey(key);
    }
    ~RecentValueGuard() {
        if (!keyExisted_) {
            RegDeleteKeyA(HKEY_CURRENT_USER, kShellFolders);
            return;
        }
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr);
        if (valueExisted_)
            RegSetValueExA(key, "Recent", 0, type_, data_, size_);
        else
            RegDeleteValueA(key, "Recent");
        RegCloseKey(key);
    }
    RecentValueGuard(const RecentValueGuard&) = delete;
    RecentValueGuard& operator=(const RecentValueGuard&) = delete;

private:
    bool keyExisted_ = false;
    bool valueExisted_ = false;
    DWORD type_ = 0;
    DWORD size_ = 0;
    BYTE data_[4096] = {};
};

// Points HKEY_CURRENT_USER of this process at an empty key of its own while it lives,
// so that the registry cases never touch the user's real settings.
class PrivateUserKey {
public:
    PrivateUserKey() {
        std::random_device random;
        name_ = "Software\\Quorvel tests\\" + std::to_string(random());
        RegCreateKeyExA(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, key_);
    }
    ~PrivateUserKey() {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(key_);
        RegDeleteTreeA(HKEY_CURRENT_USER, name_.c_str());
    }
    PrivateUserKey(const PrivateUserKey&) = delete;
    PrivateUserKey& operator=(const PrivateUserKey&) = delete;

private:
    std::string name_;
    HKEY key_ = nullptr;
};

inline void setRecentValue(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegSetValueExA(key, "Recent", 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

inline void setRecentText(DWORD type, const std::string& text) {
    setRecentValue(type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

}  // namespace quorvel::wintest
