#pragma once
// Whole-file reading and atomic whole-file replacement, the two file operations the
// settings file needs. Implemented per operating system in posix/ and win/.

#include <string>

namespace quorvel::fs {

enum class ReadStatus {
    Ok,        // content holds the file's bytes
    Missing,   // no such file
    NotAFile,  // a directory, a FIFO, a device: never read (reading could block)
    Error,     // exists but cannot be read
};

ReadStatus readWholeFile(const std::string& path, std::string& content);

// Writes content to a temporary file in the target's folder, flushes it to disk and
// renames it over the target, keeping the target's permissions. A symbolic link is
// followed: the file it points to is replaced and the link stays. On failure the
// target is untouched, the temporary file removed, and false is returned. A target
// that is read-only (no write permission bit, or not writable for this user) is a failure.
bool replaceFileAtomically(const std::string& path, const std::string& content);

}  // namespace quorvel::fs
