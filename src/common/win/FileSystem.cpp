#include "common/FileSystem.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>

namespace quorvel::fs {

namespace {

bool isMissingCode(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    bool close() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

// The file that a chain of symbolic links ends at; the path itself when it is none,
// does not exist yet or cannot be resolved. "\\?\" is removed again from the result.
std::string resolveLinks(const std::string& path) {
    Handle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return path;
    std::string target(MAX_PATH, '\0');
    DWORD n = GetFinalPathNameByHandleA(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    if (n >= target.size()) {
        target.resize(n + 1);
        n = GetFinalPathNameByHandleA(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    }
    if (n == 0 || n >= target.size()) return path;
    target.resize(n);
    if (target.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + target.substr(8);
    if (target.rfind("\\\\?\\", 0) == 0) return target.substr(4);
    return target;
}

bool writeAll(HANDLE file, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

ReadStatus readWholeFile(const std::string& path, std::string& content) {
    content.clear();
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && isMissingCode(GetLastError())) return ReadStatus::Missing;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return ReadStatus::NotAFile;
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return isMissingCode(GetLastError()) ? ReadStatus::Missing : ReadStatus::Error;
    // Devices and pipes ("CON", "\\.\pipe\...") are never read: reading could block.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return ReadStatus::NotAFile;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) content.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[1 << 16];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
            content.clear();
            return ReadStatus::Error;
        }
        if (n == 0) break;
        content.append(buffer, n);
    }
    return ReadStatus::Ok;
}

bool replaceFileAtomically(const std::string& path, const std::string& content) {
    const std::string target = resolveLinks(path);
    DWORD attributes = GetFileAttributesA(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;  // never replace a folder
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return false;   // a read-only file stays as it is

    auto sep = target.find_last_of("\\/");
    const std::string folder = sep == std::string::npos ? std::string(".") : target.substr(0, sep + 1);
    char temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(folder.c_str(), "qvl", 0, temp)) return false;  // creates the empty file

    bool ok = false;
    {
        Handle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = file.valid() && writeAll(file.get(), content) && FlushFileBuffers(file.get());
        if (file.valid()) ok = file.close() && ok;
    }
    if (ok && exists) {
        // ReplaceFileA keeps the old file's security; where it cannot be used (another
        // file system) the rename does the job. The attributes (hidden, system) are put
        // back either way, as not every ReplaceFileA keeps them.
        ok = ReplaceFileA(target.c_str(), temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
             MoveFileExA(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (ok) SetFileAttributesA(target.c_str(), attributes);
    } else if (ok) {
        ok = MoveFileExA(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) DeleteFileA(temp);
    return ok;
}

}  // namespace quorvel::fs
