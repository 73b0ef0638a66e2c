/*
 * Reads whole files and replaces them through a temporary file, using the ANSI Win32 calls.
 * readFile can fill a FileIdentity, which unchangedSinceRead later compares with the file on disk
 * and which a FileReplacement can demand still holds. A replacement is begun by its constructor,
 * filled by write() and put in place by commit(). Until that last step the target is untouched,
 * and a replacement that fails or is dropped deletes its temporary. Errors come back as status
 * values or false, with GetLastError sorted into "missing" and the rest.
 */
#include "common/FileSystem.h"
#include "platform/storage/FileReading.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::fs {

namespace {

// ERROR_INVALID_NAME counts as missing too, as no file can exist under a name the system rejects.
bool isMissingCode(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME;
}

// Sole owner of a Win32 handle, closed on destruction. Both nullptr and INVALID_HANDLE_VALUE count
// as empty, since Win32 calls differ in which one they return on failure.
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
    // Closes early so that the caller learns whether closing worked, which the destructor cannot
    // tell. The member is emptied first, so the destructor does not close the same handle again.
    // Call it only while valid() holds.
    bool close() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }
    void reset(HANDLE h) {
        if (valid()) CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_;
};

// The file that a chain of symbolic links ends at; the path itself when it is none,
// does not exist yet or cannot be resolved. "\\?\" is removed again from the result.
std::string resolveLinks(const std::string& path) {
    // Access 0 asks for metadata only, so a file whose content may not be read can still be
    // resolved. Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened this way, so a
    // folder's path comes back unchanged.
    Handle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return path;
    std::string target(MAX_PATH, '\0');
    DWORD n = GetFinalPathNameByHandleA(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    // On success the call returns the length without the terminating null; when the buffer is too
    // small it returns the size needed. So n >= size means "too small", and a second try follows
    // with a larger buffer.
    if (n >= target.size()) {
        target.resize(n + 1);
        n = GetFinalPathNameByHandleA(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    }
    if (n == 0 || n >= target.size()) return path;
    target.resize(n);
    // The UNC form is tested first because the shorter prefix matches it as well.
    // "\\?\UNC\srv\share\f" becomes "\\srv\share\f", and "\\?\C:\d\f" becomes "C:\d\f".
    if (target.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + target.substr(8);
    if (target.rfind("\\\\?\\", 0) == 0) return target.substr(4);
    return target;
}

bool writeAll(HANDLE file, std::string_view content) {
    size_t done = 0;
    while (done < content.size()) {
        // WriteFile counts in a DWORD, so large content goes out in pieces of at most 1 GiB: 2.5
        // GiB takes writes of 1, 1 and 0.5 GiB if each is written in full.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
        DWORD written = 0;
        // A write that succeeds with zero bytes is taken as a failure, or the loop would never
        // end.
        if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// The volume and file index of an open file: what stays the same across renames.
bool identityOf(HANDLE file, std::uint64_t& device, std::uint64_t& inode) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return false;
    device = info.dwVolumeSerialNumber;
    inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

std::int64_t nanoseconds(const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) *
           100;
}

std::int64_t systemTimeNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return nanoseconds(now);
}

// What tells an open file and its bytes apart (its path and settled aside).
bool stateOf(HANDLE file, FileIdentity& state) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(file, &info) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return false;
    state.exists = true;
    state.device = info.dwVolumeSerialNumber;
    state.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    state.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    state.modified = nanoseconds(info.ftLastWriteTime);
    state.changed = basic.ChangeTime.QuadPart * 100;
    return true;
}

// Whether the name now leads to the file that was read (or still to none).
bool stillTheFileRead(const std::string& target, const FileIdentity& expected) {
    Handle file(CreateFileA(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // With no file expected, the name must fail to open for the reason that nothing is there. Any
    // other failure, such as denied access, leaves the question open and counts as changed.
    if (!file.valid()) return !expected.exists && isMissingCode(GetLastError());
    std::uint64_t device = 0, inode = 0;
    // Only volume and file index are compared, not size or times: this answers whether it is the
    // same file, not whether its content is the same.
    return expected.exists && identityOf(file.get(), device, inode) && device == expected.device &&
           inode == expected.inode;
}

}  // namespace

ReadStatus readFile(const std::string& path, std::string& content, FileIdentity* identity,
                    BlockReading reading) {
    content.clear();
    // Set before anything can fail, so a Missing result leaves an identity with exists == false.
    // Given to a FileReplacement, that identity means the name must still be free.
    if (identity) *identity = FileIdentity{path, false, 0, 0};
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && isMissingCode(GetLastError())) return ReadStatus::Missing;
    // Folders are sorted out before the open, which would fail on them and be reported as Error.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ReadStatus::NotAFile;
    Handle file(CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return isMissingCode(GetLastError()) ? ReadStatus::Missing : ReadStatus::Error;
    // Devices and pipes ("CON", "\\.\pipe\...") are never read: reading could block.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return ReadStatus::NotAFile;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return ReadStatus::Error;
    if (static_cast<std::uint64_t>(size.QuadPart) > kMaxFileSize) return ReadStatus::TooLarge;
    const std::int64_t began = systemTimeNow();  // before the state the read is checked by
    // The state comes from the open handle, not from the path, so it describes the very file whose
    // bytes are read next, even if the name is given to another file meanwhile.
    if (identity) {
        FileIdentity state;
        if (!stateOf(file.get(), state)) return ReadStatus::Error;
        *identity = state;
        // These two fields are filled after the assignment, which overwrites the whole identity;
        // stateOf leaves both alone. The path is stored as given, and links are followed when a
        // replacement begins.
        identity->resolved = path;
        identity->settled = settledAt(began, state.modified, state.changed);
    }
    const ReadStatus status = appendBlocks(content, static_cast<std::uint64_t>(size.QuadPart), reading,
                                           [&](char* to, std::size_t most) -> long long {
                                               DWORD n = 0;
                                               const auto asked =
                                                   static_cast<DWORD>(std::min<std::size_t>(most, 1u << 30));
                                               // At the end of the file ReadFile succeeds with n ==
                                               // 0, so 0 means no more bytes and -1 means the read
                                               // failed.
                                               return ReadFile(file.get(), to, asked, &n, nullptr) ? n : -1;
                                           });
    return status;
}

// True only when volume, index, size and both times all match. A file that was missing, an
// identity not settled, or a file that cannot be opened or queried gives false, so false can also
// mean "cannot tell".
bool unchangedSinceRead(const std::string& path, const FileIdentity& read) {
    if (!read.exists || !read.settled) return false;
    Handle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FileIdentity now;
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK || !stateOf(file.get(), now)) return false;
    return now.device == read.device && now.inode == read.inode && now.size == read.size &&
           now.modified == read.modified && now.changed == read.changed;
}

// Repeats the checks of readFile without reading any content, to name the reason for a failure.
// None covers both a missing file and one that passes all checks now, for instance because a lock
// has since gone.
Unreadable whyUnreadable(const std::string& path) {
    auto because = [](DWORD code) {
        // A file another process holds open without sharing is reported like one with denied
        // access.
        if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) return Unreadable::NoPermission;
        if (code == ERROR_CANT_RESOLVE_FILENAME) return Unreadable::LinkLoop;
        return Unreadable::Other;
    };
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        return isMissingCode(code) ? Unreadable::None : because(code);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Unreadable::Folder;
    // Opened as the reader opens it, and nothing read.
    Handle file(CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD code = GetLastError();
        return isMissingCode(code) ? Unreadable::None : because(code);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return Unreadable::NotAFile;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return Unreadable::Other;
    if (static_cast<std::uint64_t>(size.QuadPart) > kMaxFileSize) return Unreadable::TooLarge;
    return Unreadable::None;
}

// State of one replacement. ok is true only from a successful begin() until commit() or the first
// failure, and while it is true, file is open on temp. The expected identity must be set before
// begin(), which reads it.
struct FileReplacement::Pending {
    std::string target;
    std::optional<FileIdentity> expected;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    bool exists = false;
    std::string temp;  // empty until made, and again once renamed or removed
    Handle file{INVALID_HANDLE_VALUE};
    // Bytes accepted so far, never more than kMaxFileSize.
    std::uint64_t written = 0;
    bool ok = false;

    bool begin(const std::string& path);
    bool finish();
    // Can be called repeatedly and after a successful commit, when temp is empty and nothing is
    // left to delete. The handle is closed first: it was opened without sharing, so the delete
    // would fail while it is open.
    void giveUp() {
        ok = false;
        file.reset(INVALID_HANDLE_VALUE);
        if (!temp.empty()) DeleteFileA(temp.c_str());
        temp.clear();
    }
};

bool FileReplacement::Pending::begin(const std::string& path) {
    // Writing to the end of the links replaces the file they lead to and leaves the links
    // themselves in place.
    target = resolveLinks(expected ? expected->resolved : path);
    if (expected && !stillTheFileRead(target, *expected)) return false;
    attributes = GetFileAttributesA(target.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;  // never replace a folder
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return false;   // a read-only file stays as it is
    if (exists) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data)) return false;
        if (((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > kMaxFileSize)
            return false;
    }
    auto sep = target.find_last_of("\\/");
    // The temporary is made in the target's own folder, because MoveFileExA without
    // MOVEFILE_COPY_ALLOWED cannot move between volumes. The separator is kept: "C:\a.txt" gives
    // "C:\", whereas "C:" would mean the current folder of that drive.
    const std::string folder = sep == std::string::npos ? std::string(".") : target.substr(0, sep + 1);
    char name[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(folder.c_str(), "qvl", 0, name)) return false;  // creates the empty file
    // Recorded before the open, so that giveUp() deletes the file if the open fails.
    temp = name;
    file.reset(
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

bool FileReplacement::Pending::finish() {
    bool done = FlushFileBuffers(file.get()) != 0;
    // close() stands on the left so that it runs even after a failed flush. The file has to be
    // closed before the rename, as the handle shares it with nobody.
    done = file.close() && done;
    // The name must still lead to the file read: the content was made from it.
    done = done && (!expected || stillTheFileRead(target, *expected));
    if (done && exists) {
        // ReplaceFileA keeps the old file's security; where it cannot be used (another
        // file system) the rename does the job. The attributes (hidden, system) are put
        // back either way, as not every ReplaceFileA keeps them.
        done = ReplaceFileA(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr) ||
               MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (done) SetFileAttributesA(target.c_str(), attributes);
    } else if (done) {
        // No file was there at begin(). If no identity was expected, one that has appeared since
        // is replaced.
        done = MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    // The temporary now bears the target's name; forgetting the old name leaves giveUp() nothing
    // to delete.
    if (done) temp.clear();
    return done;
}

// The identity is copied, so the caller's may go away. A failed start does not throw for it but
// shows in ok(), and write() and commit() then return false.
FileReplacement::FileReplacement(const std::string& path, const FileIdentity* expected)
    : pending_(std::make_unique<Pending>()) {
    if (expected) pending_->expected = *expected;
    pending_->ok = pending_->begin(path);
    if (!pending_->ok) pending_->giveUp();
}

// Dropping a replacement without commit() abandons it. pending_ is null after a move; the other
// methods use it unchecked and must not be called on a moved-from object.
FileReplacement::~FileReplacement() {
    if (pending_) pending_->giveUp();
}

FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        // Freeing the old Pending would close its handle but leave its temporary on disk, so it is
        // given up explicitly first.
        if (pending_) pending_->giveUp();
        pending_ = std::move(other.pending_);
    }
    return *this;
}

bool FileReplacement::ok() const { return pending_->ok; }

bool FileReplacement::write(std::string_view bytes) {
    Pending& p = *pending_;
    if (!p.ok) return false;
    // Comparing with the room left avoids a sum that could overflow. With a limit of 100 and 70
    // written, 30 more bytes pass and 31 fail. One refusal ends the whole replacement.
    if (bytes.size() > kMaxFileSize - p.written || !writeAll(p.file.get(), bytes)) {
        p.giveUp();  // it could never be read back, or the disk is full
        return false;
    }
    p.written += bytes.size();
    return true;
}

// The flush at commit() writes everything: nothing is started before it.
void FileReplacement::startFlush() {}

bool FileReplacement::commit() {
    Pending& p = *pending_;
    if (!p.ok) return false;
    // Cleared before the attempt, so whatever the outcome, a second commit() or a later write()
    // returns false.
    p.ok = false;
    if (p.finish()) return true;
    p.giveUp();
    return false;
}

bool replaceFileAtomically(const std::string& path, const std::string& content,
                           const FileIdentity* expected) {
    if (content.size() > kMaxFileSize) return false;  // it could never be read back
    FileReplacement replacement(path, expected);
    // If the constructor or the write failed, commit() is skipped and the destructor has nothing
    // more than cleanup to do. Empty content is valid and leaves an empty file.
    return replacement.write(content) && replacement.commit();
}

// Unlike replaceFileAtomically, this follows no links, checks no identity and does not carry over
// the old file's attributes or security.
bool replacePrivateFile(const std::string& path, const std::string& content) {
    if (content.size() > kMaxFileSize) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // The user's profile folders are the user's alone: the new file takes their security.
    auto sep = path.find_last_of("\\/");
    const std::string folder = sep == std::string::npos ? std::string(".") : path.substr(0, sep + 1);
    char temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(folder.c_str(), "qvl", 0, temp)) return false;
    bool ok = false;
    {
        // The inner block ends the handle's life before the move and the delete below, both of
        // which need the file closed.
        Handle file(
            CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok = file.valid() && writeAll(file.get(), content) && FlushFileBuffers(file.get());
        // A failed close also counts as a failed write, and it is tried even when an earlier step
        // failed.
        if (file.valid()) ok = file.close() && ok;
    }
    ok = ok && MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(temp);
    return ok;
}

// A file that is already gone counts as removed.
bool removeFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0 || isMissingCode(GetLastError());
}

// Who else may change a file or folder is told by its ACL, which is not looked at here:
// every place is taken as the user's, as the executable's own folder always was.
std::string unsafePlace(const std::string&) { return {}; }

std::string folderOpenToOthers(const std::string&) { return {}; }

// Creates each level in turn: "C:\a\b" tries "C:", "C:\a" and "C:\a\b". The search starts at 1 to
// skip a leading separator. Results are ignored, since levels that exist fail too, so callers
// learn of a real failure only when they use the folder.
void makeFolders(const std::string& folder) {
    for (std::size_t at = folder.find_first_of("\\/", 1);; at = folder.find_first_of("\\/", at + 1)) {
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
        if (at == std::string::npos) break;
    }
}

// Cleans up after a process that ended before giveUp() could run. Links are resolved because
// begin() makes its temporary beside the file they lead to, not beside the link.
void removeLeftoverTemporaries(const std::string& path) {
    // The temporary files of GetTempFileNameA with our prefix, in the file's folder.
    const std::string target = resolveLinks(path);
    auto sep = target.find_last_of("\\/");
    const std::string folder = sep == std::string::npos ? std::string(".\\") : target.substr(0, sep + 1);
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "qvl*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // A temporary that is open for writing is not shared, so the delete fails and it stays.
        // cFileName holds the bare name, hence the folder in front.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace quorvel::fs
