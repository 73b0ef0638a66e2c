/*
 * Reads a regular file whole, and replaces one whole through a temporary file in the same folder.
 * A replacement follows links to the real file, refuses targets that must stay, then writes, syncs
 * and renames in that order. Until the rename the old content stays in place, so a failure on the
 * way leaves it untouched.
 */
#include "common/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace quorvel::fs {

ReadStatus readWholeFile(const std::string& path, std::string& content) {
    content.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // ENOTDIR means that a part of the path is no folder, so the file cannot exist either.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Error;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadStatus::Error;
    }
    // Asked of the open descriptor, not the path, so that the file tested is the one read. A
    // folder can be opened for reading and is turned away here.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::NotAFile;
    }
    // Only a hint for the memory: the loop reads to the end whatever size was reported.
    if (st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // A failed read must not pass for a shorter file.
            content.clear();
            return ReadStatus::Error;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

namespace {

// The file a chain of symbolic links ends at; the path itself when it is no link.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    // Links can form a circle; the bound ends the walk.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return current;
        // readlink adds no terminator; its result is the length.
        target.resize(static_cast<size_t>(n));
        // A relative target counts from the link's own folder: /a/b linking to c gives /a/c.
        if (!target.empty() && target[0] != '/') {
            auto slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
    }
    return current;
}

bool writeAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        // write may take only part of the bytes, so each turn goes on from done.
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, const std::string& content) {
    // Renaming onto a link would replace the link and leave the file behind it unchanged.
    const std::string target = resolveLinks(path);
    auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return false;  // never replace a folder or a FIFO
    // A read-only file stays as it is, even for root, which the rename would not stop.
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) return false;

    // In the target's folder, because rename cannot cross file systems.
    std::string temp = folder + "." + base + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, content);
    if (ok) {
        mode_t mode = exists ? (old.st_mode & 07777) : 0644;
        // umask can only be read by setting it, so it is put back at once. With 022 a new file
        // gets 0644, where mkstemp alone would leave 0600.
        if (!exists) {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ok = ::fchmod(fd, mode) == 0;
        if (ok && exists && ::geteuid() == 0) (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    // Before the rename, or a power loss could leave the new name on incomplete content.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is ignored, as the file has already been replaced.
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace quorvel::fs
