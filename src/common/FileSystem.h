#pragma once
// Whole-file reading and atomic whole-file replacement, the two file operations the
// settings file needs. Implemented per operating system in platform/storage/.

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Never from the storage: a settings-file reader that walks the bytes as they come found
    // no single-byte text (UTF-16, or an encoding that cannot be read) and left the file
    // to the whole-file reader, which decodes it or says why it cannot.
    OtherEncoding,
};

// The file one operation read. A replacement that is given it writes into the same
// folder and only while the name still leads to that very file (or still to none).
struct FileIdentity {
    std::string resolved;  // the path after every symbolic link was followed
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Links are followed only as the kernel follows them in a shared sticky folder: a link
// must belong to the user (or to root), and the file it leads to must be the user's.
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
ReadStatus readInBlocks(const std::string& path, std::string& buffer, const BlockVisit& onBlock,
                        std::size_t blockSize = kReadBlock);
// The same, but the whole file stays in content as readWholeFile leaves it (onBlock is
// handed the bytes it is not done with, the views pointing into content), and it is read
// to its end also after onBlock stopped: one read for a reader that walks the bytes while
// they are in the cache and keeps them.
ReadStatus readWholeFile(const std::string& path, std::string& content, const BlockVisit& onBlock,
                         std::size_t blockSize = kReadBlock);

// Writes content to a temporary file in the real target's folder, flushes it to disk
// and renames it over the target, keeping the target's permissions, ACL and extended
// attributes. A symbolic link is followed: the file it points to is replaced and the
// link stays. With expected (from the read of the same operation) the target is the
// file read, and nothing is written when the name now leads elsewhere. On failure the
// target is untouched, the temporary file removed, and false is returned. A target
// that is read-only (no write permission bit, or not writable for this user) or
// larger than kMaxFileSize is a failure.
bool replaceFileAtomically(const std::string& path, const std::string& content,
                           const FileIdentity* expected = nullptr);

// Removes the temporary files that interrupted replacements of this file left in its
// folder. Only for the one process that owns the file (it holds the run's lock).
void removeLeftoverTemporaries(const std::string& path);

// Creates a folder and the folders above it that are missing, for this user alone
// (mode 0700 on POSIX). What cannot be made shows at the write that needs it.
void makeFolders(const std::string& folder);

}  // namespace quorvel::fs
