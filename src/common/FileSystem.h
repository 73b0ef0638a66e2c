#pragma once
// Whole-file reading and atomic whole-file replacement, the two file operations the
// settings file needs. Implemented per operating system in platform/storage/.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::fs {

// The largest settings file that is read. A bigger one is no settings file anyone
// wrote by hand or by a save: it is refused (read as empty, never replaced), so that
// its size can neither exhaust memory nor stall a start.
inline constexpr std::uint64_t kMaxFileSize = 256ull << 20;  // 256 MiB

enum class ReadStatus {
    Ok,        // content holds the file's bytes
    Missing,   // no such file
    NotAFile,  // a directory, a FIFO, a device: never read (reading could block)
    TooLarge,  // larger than kMaxFileSize: never read
    Error,     // exists but cannot be read, or is reached through a link it must not follow
    Unsafe,    // another user could have put it there or could change it: never read
    // Never from the storage: a settings-file reader that walks the bytes as they come found
    // no single-byte text (UTF-16, or an encoding that cannot be read) and left the file
    // to the whole-file reader, which decodes it or says why it cannot.
    OtherEncoding,
};

// Why a settings file that is there cannot be read at all, told once at start-up.
enum class Unreadable {
    None,  // readable, or missing (the first run): nothing to tell
    Folder,
    NotAFile,      // a FIFO, a device, a socket
    NoPermission,  // the user may not read it (or not reach it)
    LinkLoop,      // symbolic links that lead round in a circle
    DanglingLink,  // a link to a file that cannot be made: its folder does not exist
    TooLarge,      // larger than kMaxFileSize
    Other,         // the reader refuses it otherwise (an input/output error, a link it must not follow)
};

// What the reader would meet, found without reading the file's bytes.
Unreadable whyUnreadable(const std::string& path);

// The file one operation read. A replacement that is given it writes into the same
// folder and only while the name still leads to that very file (or still to none).
struct FileIdentity {
    std::string resolved;  // the path after every symbolic link was followed
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // The file's state as the read found it before its first byte, so that a change
    // made since shows in one of them (times in nanoseconds of the system's clock).
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;  // the status change (ctime, which no program sets back)
    // The last change lay more than a clock tick before the read began: one made after
    // it cannot carry the same times.
    bool settled = false;
};

// Whether the name still leads to the file a read described, unchanged since (the same
// file, size and times), and that read was settled: its bytes are still the ones read.
bool unchangedSinceRead(const std::string& path, const FileIdentity& read);

// Links are followed only as the kernel follows them in a shared sticky folder: a link
// must belong to the user (or to root), and the file it leads to must be the user's.
// A file is read and replaced only in a place that is the user's: the file and every
// folder from it up to the user's home (or to the root) belong to the user or to root
// and no one else may write them (a folder of root's with the sticky bit, like /tmp,
// aside: there no one moves what is another's). Checked anew at every read and every
// replacement; elsewhere the status is Unsafe and a replacement fails.
ReadStatus readWholeFile(const std::string& path, std::string& content, FileIdentity* identity = nullptr);

// The same file read block by block, for a reader that walks the bytes once while they
// are in the cache: buffer holds what the last call kept followed by the next block,
// and onBlock(text, last) returns how many bytes from the front it is done with; the
// rest is kept (a block that it keeps whole makes the buffer grow), and more than the
// text's size (kStopReading) ends the reading. Blocks may have been handed over before
// a status other than Ok: their reading is then void.
using BlockVisit = std::function<std::size_t(std::string_view text, bool last)>;
inline constexpr std::size_t kStopReading = static_cast<std::size_t>(-1);
inline constexpr std::size_t kReadBlock = 1 << 16;
// With identity, the file is named there before its first block is handed over (it is
// what a replacement written while the file is read must find).
ReadStatus readInBlocks(const std::string& path, std::string& buffer, const BlockVisit& onBlock,
                        std::size_t blockSize = kReadBlock, FileIdentity* identity = nullptr);
// The same, but the whole file stays in content as readWholeFile leaves it (onBlock is
// handed the bytes it is not done with, the views pointing into content), and it is read
// to its end also after onBlock stopped: one read for a reader that walks the bytes while
// they are in the cache and keeps them.
ReadStatus readWholeFile(const std::string& path, std::string& content, const BlockVisit& onBlock,
                         std::size_t blockSize = kReadBlock, FileIdentity* identity = nullptr);

// Writes content to a temporary file in the real target's folder, flushes it to disk
// and renames it over the target, keeping the target's permissions, ACL and extended
// attributes. A symbolic link is followed: the file it points to is replaced and the
// link stays. With expected (from the read of the same operation) the target is the
// file read, and nothing is written when the name now leads elsewhere. On failure the
// target is untouched, the temporary file removed, and false is returned. The new
// file never has more permissions than the old one had nor than the umask allows; it
// keeps the old one's group where the user may give it that group. A target
// that is read-only (no write permission bit, or not writable for this user) or
// larger than kMaxFileSize is a failure.
bool replaceFileAtomically(const std::string& path, const std::string& content,
                           const FileIdentity* expected = nullptr);

// The same replacement written in pieces, for content made while the old file is read,
// which then never lies whole in memory: the same checks when it is made, the same end
// at commit() (replaceFileAtomically is one of these written at once). Nothing shows at
// the target before commit(); one given up, or destroyed uncommitted, leaves the target
// untouched and removes its temporary file.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path, const FileIdentity* expected = nullptr);
    ~FileReplacement();
    // A moved-from one may only be destroyed.
    FileReplacement(FileReplacement&&) noexcept;
    FileReplacement& operator=(FileReplacement&&) noexcept;

    // False once a step failed: the target may not be replaced, a write failed, more
    // than kMaxFileSize bytes were given. Every later call then does nothing.
    bool ok() const;
    bool write(std::string_view bytes);
    // Sets the disk to work on everything written so far, without waiting: commit()
    // then has less to wait for.
    void startFlush();
    // Flushed to disk and renamed over the target: true when the target now holds
    // what was written. Once only.
    bool commit();

private:
    struct Pending;  // per operating system
    std::unique_ptr<Pending> pending_;
};

// Writes a file that only this user may read (mode 0600 on POSIX), flushed to disk and
// renamed over the old one: a crash finds the old file or the new one, whole. The name
// itself is replaced, never what a link there leads to. False on failure; the old file
// then stays as it was.
bool replacePrivateFile(const std::string& path, const std::string& content);

// Removes the file of that name (a link there, not what it leads to). True when it is
// gone, or was never there.
bool removeFile(const std::string& path);

// The first path that makes path's place unsafe as the readers above see it (the file,
// a link on the way, or a folder above one of them); empty when none does.
std::string unsafePlace(const std::string& path);

// Whether no user but this one (and root) can change what lies in this folder: the
// place check above, without the sticky exception, for a file that must not be planted
// even under a name of its own (the run's lock). Empty when it passes, or the first
// folder that fails.
std::string folderOpenToOthers(const std::string& folder);

// Removes the temporary files that interrupted replacements of this file left in its
// folder. Only for the one process that owns the file (it holds the run's lock).
void removeLeftoverTemporaries(const std::string& path);

// Creates a folder and the folders above it that are missing, for this user alone
// (mode 0700 on POSIX). What cannot be made shows at the write that needs it.
void makeFolders(const std::string& folder);

}  // namespace quorvel::fs
