#include "common/FileSystem.h"
#include "platform/storage/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quorvel::fs {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Where a name leads: the folder really holding the file (open), the file's name in
// it and what the name is now. Every later step works relative to that folder, so a
// link planted on the way after this is never followed.
struct Located {
    ReadStatus status = ReadStatus::Ok;  // Ok or Missing when the folder is open
    Fd folder;
    std::string resolved;
    std::string base;
    bool viaLink = false;
    struct stat st {};  // of the name, not followed
};

std::pair<std::string, std::string> splitPath(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

Fd openFolder(const std::string& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that can be entered but not listed still holds files to replace.
    if (!fd.valid() && errno == EACCES) fd = Fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

// The kernel follows a link in a shared sticky folder only for its owner; a link of
// root's is as trusted as the system itself.
bool trustedLinkOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// A group that holds no one but the user: the user's own group of the same name (the
// usual umask 002 makes folders writable by it).
bool privateGroup(gid_t gid) {
    const uid_t me = ::geteuid();
    if (me == 0 && gid == 0) return true;
    passwd pw{}, *user = nullptr;
    group gr{}, *grp = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(me, &pw, buffer.data(), buffer.size(), &user) != 0 || !user || user->pw_gid != gid)
        return false;
    const std::string name = user->pw_name;
    if (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &grp) != 0 || !grp || name != grp->gr_name)
        return false;
    for (char** member = grp->gr_mem; member && *member; ++member)
        if (name != *member) return false;
    return true;
}

// Whether an access ACL beyond the mode is set: then the group's write bit is the ACL's
// mask, which may let named users write.
bool extendedAcl(const std::string& path) {
    return ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

// Whether no other user can change this file or folder (at path), or what a folder holds.
bool closedToOthers(const struct stat& st, bool stickyAllowed, const std::string& path) {
    if (!trustedLinkOwner(st.st_uid)) return false;
    // In a sticky folder of root's, only the owner of an entry may move or remove it.
    if (stickyAllowed && S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & S_ISVTX)) return true;
    if (st.st_mode & S_IWOTH) return false;
    return !(st.st_mode & S_IWGRP) || (privateGroup(st.st_gid) && !extendedAcl(path));
}

// The same for an open file or folder (an O_PATH one too).
bool closedToOthers(const struct stat& st, bool stickyAllowed, int fd) {
    return closedToOthers(st, stickyAllowed, "/proc/self/fd/" + std::to_string(fd));
}

bool sameNode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where the walk up ends: the user's home, when there is one.
bool homeNode(struct stat& home) {
    const char* path = std::getenv("HOME");
    return path && path[0] == '/' && ::stat(path, &home) == 0;
}

enum class Chain { Closed, Open, Unknown };

// The open folder and every folder above it, by "..", up to the user's home or the
// root: the folders themselves, not names that could be swapped meanwhile.
Chain folderChain(int folder, bool stickyAllowed) {
    struct stat home {};
    const bool haveHome = homeNode(home);
    int at = folder;
    Fd up;
    for (int depth = 0; depth < 4096; ++depth) {
        struct stat st {};
        if (::fstat(at, &st) != 0) return Chain::Unknown;
        if (!closedToOthers(st, stickyAllowed, at)) return Chain::Open;
        if (haveHome && sameNode(st, home)) return Chain::Closed;
        Fd parent(::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat pst {};
        if (!parent.valid() || ::fstat(parent.get(), &pst) != 0) return Chain::Unknown;
        if (sameNode(pst, st)) return Chain::Closed;  // the root
        up = std::move(parent);
        at = up.get();
    }
    return Chain::Unknown;
}

// The name without following a link at its end (resolved names one file already).
Located locateExactly(const std::string& path) {
    Located at;
    at.resolved = path;
    auto [folder, base] = splitPath(path);
    at.base = base;
    if (base.empty() || base == "." || base == "..") {
        at.status = ReadStatus::NotAFile;
        return at;
    }
    at.folder = openFolder(folder);
    if (!at.folder.valid()) {
        at.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Error;
        return at;
    }
    switch (folderChain(at.folder.get(), true)) {
    case Chain::Closed:
        break;
    case Chain::Open:
        at.status = ReadStatus::Unsafe;
        return at;
    case Chain::Unknown:
        at.status = ReadStatus::Error;
        return at;
    }
    if (::fstatat(at.folder.get(), base.c_str(), &at.st, AT_SYMLINK_NOFOLLOW) != 0)
        at.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Error;
    return at;
}

// Follows the links of a chain, each only when its owner may be trusted.
Located locate(const std::string& path) {
    std::string current = path;
    bool viaLink = false;
    for (int hops = 0; hops < 40; ++hops) {
        Located at = locateExactly(current);
        at.viaLink = viaLink;
        if (at.status != ReadStatus::Ok || !S_ISLNK(at.st.st_mode)) return at;
        if (!trustedLinkOwner(at.st.st_uid)) {
            at.status = ReadStatus::Error;
            return at;
        }
        std::string target(static_cast<size_t>(at.st.st_size > 0 ? at.st.st_size : PATH_MAX) + 1, '\0');
        ssize_t n = ::readlinkat(at.folder.get(), at.base.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            at.status = ReadStatus::Error;  // changed while being read
            return at;
        }
        target.resize(static_cast<size_t>(n));
        if (target[0] != '/') {
            auto slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
        viaLink = true;
    }
    Located loop;
    loop.status = ReadStatus::Error;
    return loop;
}

bool sameFile(const struct stat& a, std::uint64_t device, std::uint64_t inode) {
    return static_cast<std::uint64_t>(a.st_dev) == device && static_cast<std::uint64_t>(a.st_ino) == inode;
}

// Past this much written, the disk is set to work on it.
constexpr std::uint64_t kWriteAhead = 4 << 20;

bool writeAll(int fd, std::string_view content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

constexpr char kTempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempRandom = 6;
// Short, whatever the length of the file's own name: a name of 248 bytes and more
// would otherwise make the temporary name too long to create.
constexpr size_t kTempStem = 24;

std::string tempPrefix(const std::string& base) { return "." + base.substr(0, kTempStem) + "."; }

bool isTempName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (std::string_view(kTempAlphabet).find(name[i]) == std::string_view::npos) return false;
    return true;
}

// A new file of our own beside the target, created exclusively.
Fd createTemp(int folder, const std::string& base, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTempRandom];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return Fd();
        name = tempPrefix(base);
        for (unsigned char r : random) name += kTempAlphabet[r % (sizeof kTempAlphabet - 1)];
        Fd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.valid() || errno != EEXIST) return fd;
    }
    return Fd();
}

// The old file's extended attributes onto the new one. The access ACL must come
// along: the mode alone would give the owning group what the ACL's mask allowed
// named users and groups. Attributes of the system's own (security labels) that
// only it may set are left to it.
bool copyAttributes(int from, int to) {
    std::vector<char> names(1024);
    ssize_t n;
    while ((n = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (n < 0) return errno == ENOTSUP;  // a file system without them
    std::vector<char> value(4096);
    for (ssize_t at = 0; at < n;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        ssize_t size;
        while ((size = ::fgetxattr(from, name.c_str(), value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        const bool acl = name == "system.posix_acl_access";
        if (size < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) {
            if (acl) return false;
        }
    }
    return true;
}

mode_t currentUmask() {
    // One system call that sets it back at once; the program sets no umask of its own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whether the user may give a file of theirs this group.
bool memberOf(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t realtimeNow() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// What tells the file and its bytes apart (settled aside).
FileIdentity stateOf(const struct stat& st) {
    FileIdentity state;
    state.exists = true;
    state.device = static_cast<std::uint64_t>(st.st_dev);
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    state.size = static_cast<std::uint64_t>(st.st_size);
    state.modified = nanoseconds(st.st_mtim);
    state.changed = nanoseconds(st.st_ctim);
    return state;
}

// Room for a file kept whole. A large one's pages are made in one call rather than by
// a fault each as the reads reach them: the faults of 4 KiB pages were a good part of
// reading a file of many megabytes. A system without that call faults them as before.
void prepareRoom(std::string& content, std::size_t size) {
    const std::size_t had = content.capacity();
    content.reserve(size);
    // From 32 MiB on, the C library's largest threshold for mapping a block of its own,
    // a new buffer is a fresh mapping whose pages are all still to be made; a smaller
    // one, or one kept from an earlier read, may have its pages already, and the call
    // would only cost.
    constexpr std::size_t kPopulateFrom = 32u << 20;
    if (size < kPopulateFrom || content.capacity() == had) return;
#if defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(content.data());
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + content.capacity()) & ~(kPage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

ReadStatus readFile(const std::string& path, std::string& content, FileIdentity* identity,
                    BlockReading reading) {
    content.clear();
    Located at = locate(path);
    if (identity) *identity = FileIdentity{at.resolved, false, 0, 0};
    if (at.status != ReadStatus::Ok) return at.status;
    if (!S_ISREG(at.st.st_mode)) return ReadStatus::NotAFile;  // never opened: a FIFO could block
    // O_NOFOLLOW: a link put in the file's place since it was looked at is not followed.
    Fd fd(::openat(at.folder.get(), at.base.c_str(),
                   O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Error;
    const std::int64_t began = realtimeNow();  // before the state the read is checked by
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ReadStatus::Error;
    if (!S_ISREG(st.st_mode)) return ReadStatus::NotAFile;
    if (at.viaLink && st.st_uid != ::geteuid()) return ReadStatus::Error;
    if (!closedToOthers(st, false, fd.get())) return ReadStatus::Unsafe;
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) return ReadStatus::TooLarge;
    if (identity) {
        *identity = stateOf(st);
        identity->resolved = at.resolved;
        identity->settled = settledAt(began, identity->modified, identity->changed);
    }
    if (!reading.onBlock || reading.keepAll)
        prepareRoom(content, static_cast<std::size_t>(st.st_size) + reading.block);
    // Straight from the kernel into content.
    const ReadStatus status = appendBlocks(content, static_cast<std::uint64_t>(st.st_size), reading,
                                           [&](char* to, std::size_t most) -> long long {
                                               for (;;) {
                                                   const ssize_t n = ::read(fd.get(), to, most);
                                                   if (n >= 0 || errno != EINTR) return n;
                                               }
                                           });
    return status;
}

bool unchangedSinceRead(const std::string& path, const FileIdentity& read) {
    struct stat st {};
    if (!read.exists || !read.settled || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const FileIdentity now = stateOf(st);
    return now.device == read.device && now.inode == read.inode && now.size == read.size &&
           now.modified == read.modified && now.changed == read.changed;
}

Unreadable whyUnreadable(const std::string& path) {
    Located at = locate(path);
    switch (at.status) {
    case ReadStatus::Missing:
        // A link to a file still to be made is a first run too, unless no save could make it.
        return at.viaLink && !at.folder.valid() ? Unreadable::DanglingLink : Unreadable::None;
    case ReadStatus::NotAFile:
        return Unreadable::NotAFile;
    case ReadStatus::Unsafe:
        return Unreadable::Other;  // its own text comes from the place check
    case ReadStatus::Error: {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ELOOP) return Unreadable::LinkLoop;
            if (errno == EACCES) return Unreadable::NoPermission;
        }
        return Unreadable::Other;
    }
    default:
        break;
    }
    if (S_ISDIR(at.st.st_mode)) return Unreadable::Folder;
    if (!S_ISREG(at.st.st_mode)) return Unreadable::NotAFile;  // never opened: a FIFO could block
    // Opened as the reader opens it, and nothing read.
    Fd fd(::openat(at.folder.get(), at.base.c_str(),
                   O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return Unreadable::None;
        return errno == EACCES || errno == EPERM ? Unreadable::NoPermission : Unreadable::Other;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Unreadable::Other;
    if (!S_ISREG(st.st_mode)) return Unreadable::NotAFile;
    if (at.viaLink && st.st_uid != ::geteuid()) return Unreadable::Other;
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) return Unreadable::TooLarge;
    return Unreadable::None;
}

struct FileReplacement::Pending {
    Located at;
    bool exists = false;
    Fd old;
    struct stat oldSt {};
    std::string temp;  // empty until made, and again once renamed or removed
    Fd fd;
    std::uint64_t written = 0;
    std::uint64_t started = 0;  // written up to here is on its way to the disk
    bool ok = false;

    bool begin(const std::string& path, const FileIdentity* expected);
    bool finish();
    void giveUp() {
        ok = false;
        fd = Fd();
        if (!temp.empty()) ::unlinkat(at.folder.get(), temp.c_str(), 0);
        temp.clear();
    }
};

bool FileReplacement::Pending::begin(const std::string& path, const FileIdentity* expected) {
    at = expected ? locateExactly(expected->resolved) : locate(path);
    if (at.status != ReadStatus::Ok && at.status != ReadStatus::Missing) return false;
    if (!at.folder.valid()) return false;
    exists = at.status == ReadStatus::Ok;
    if (expected && exists != expected->exists) return false;
    if (exists) {
        if (!S_ISREG(at.st.st_mode)) return false;  // never replace a folder, a FIFO or a planted link
        old = Fd(::openat(at.folder.get(), at.base.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!old.valid() || ::fstat(old.get(), &oldSt) != 0 || !S_ISREG(oldSt.st_mode)) return false;
        if (!sameFile(oldSt, static_cast<std::uint64_t>(at.st.st_dev),
                      static_cast<std::uint64_t>(at.st.st_ino)))
            return false;
        if (expected && !sameFile(oldSt, expected->device, expected->inode)) return false;
        if (at.viaLink && oldSt.st_uid != ::geteuid()) return false;
        if (!closedToOthers(oldSt, false, old.get())) return false;
        if (static_cast<std::uint64_t>(oldSt.st_size) > kMaxFileSize) return false;
        // A read-only file stays as it is, even for root, which the rename would not stop.
        if ((oldSt.st_mode & 0222) == 0 ||
            ::faccessat(at.folder.get(), at.base.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
    }
    fd = createTemp(at.folder.get(), at.base, temp);
    if (!fd.valid()) temp.clear();
    return fd.valid();
}

bool FileReplacement::Pending::finish() {
    const mode_t mask = currentUmask();
    bool done = true;
    if (exists) {
        if (::geteuid() == 0)
            (void)::fchown(fd.get(), oldSt.st_uid, oldSt.st_gid);
        else if (oldSt.st_gid != ::getegid() && memberOf(oldSt.st_gid))
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), oldSt.st_gid);
        // The mode last: the ACL copied sets it too, and an ACL's mask is capped by it.
        done = copyAttributes(old.get(), fd.get()) && ::fchmod(fd.get(), oldSt.st_mode & 0777 & ~mask) == 0;
    } else {
        done = ::fchmod(fd.get(), 0666 & ~mask) == 0;
    }
    done = done && ::fsync(fd.get()) == 0;
    done = (::close(fd.release()) == 0) && done;
    if (done) {
        // The name must still be what was looked at: the same file, or still none.
        struct stat now {};
        const int rc = ::fstatat(at.folder.get(), at.base.c_str(), &now, AT_SYMLINK_NOFOLLOW);
        done = exists ? rc == 0 && sameFile(now, static_cast<std::uint64_t>(oldSt.st_dev),
                                            static_cast<std::uint64_t>(oldSt.st_ino))
                      : rc != 0 && errno == ENOENT;
    }
    done = done && ::renameat(at.folder.get(), temp.c_str(), at.folder.get(), at.base.c_str()) == 0;
    if (!done) return false;
    temp.clear();
    (void)::fsync(at.folder.get());  // makes the rename itself durable
    return true;
}

FileReplacement::FileReplacement(const std::string& path, const FileIdentity* expected)
    : pending_(std::make_unique<Pending>()) {
    pending_->ok = pending_->begin(path, expected);
    if (!pending_->ok) pending_->giveUp();
}

FileReplacement::~FileReplacement() {
    if (pending_) pending_->giveUp();
}

FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        if (pending_) pending_->giveUp();
        pending_ = std::move(other.pending_);
    }
    return *this;
}

bool FileReplacement::ok() const { return pending_->ok; }

bool FileReplacement::write(std::string_view bytes) {
    Pending& p = *pending_;
    if (!p.ok) return false;
    if (bytes.size() > kMaxFileSize - p.written || !writeAll(p.fd.get(), bytes)) {
        p.giveUp();  // it could never be read back, or the disk is full
        return false;
    }
    p.written += bytes.size();
    // The disk starts on what is written while the rest is made: the flush at the end
    // then waits for the last blocks alone.
    if (p.written - p.started >= kWriteAhead) startFlush();
    return true;
}

void FileReplacement::startFlush() {
    Pending& p = *pending_;
    if (!p.ok || p.written == p.started) return;
#ifdef __linux__
    (void)::sync_file_range(p.fd.get(), static_cast<off_t>(p.started),
                            static_cast<off_t>(p.written - p.started), SYNC_FILE_RANGE_WRITE);
#endif
    p.started = p.written;
}

bool FileReplacement::commit() {
    Pending& p = *pending_;
    if (!p.ok) return false;
    p.ok = false;
    if (p.finish()) return true;
    p.giveUp();
    return false;
}

bool replaceFileAtomically(const std::string& path, const std::string& content,
                           const FileIdentity* expected) {
    if (content.size() > kMaxFileSize) return false;  // it could never be read back
    FileReplacement replacement(path, expected);
    return replacement.write(content) && replacement.commit();
}

bool replacePrivateFile(const std::string& path, const std::string& content) {
    if (content.size() > kMaxFileSize) return false;
    Located at = locateExactly(path);
    if (at.status != ReadStatus::Ok && at.status != ReadStatus::Missing) return false;
    if (!at.folder.valid()) return false;
    if (at.status == ReadStatus::Ok && S_ISDIR(at.st.st_mode)) return false;
    std::string temp;
    Fd fd = createTemp(at.folder.get(), at.base, temp);
    if (!fd.valid()) return false;
    // 0600 whatever the umask: the file holds the user's own lists.
    bool ok = writeAll(fd.get(), content) && ::fchmod(fd.get(), 0600) == 0 && ::fsync(fd.get()) == 0;
    ok = (::close(fd.release()) == 0) && ok;
    ok = ok && ::renameat(at.folder.get(), temp.c_str(), at.folder.get(), at.base.c_str()) == 0;
    if (!ok) {
        ::unlinkat(at.folder.get(), temp.c_str(), 0);
        return false;
    }
    (void)::fsync(at.folder.get());
    return true;
}

bool removeFile(const std::string& path) {
    Located at = locateExactly(path);
    if (at.status == ReadStatus::Missing) return true;
    if (at.status != ReadStatus::Ok || !at.folder.valid() || S_ISDIR(at.st.st_mode)) return false;
    if (::unlinkat(at.folder.get(), at.base.c_str(), 0) != 0) return errno == ENOENT;
    (void)::fsync(at.folder.get());
    return true;
}

namespace {

// By names, for the text that tells the user which path it is: the first folder from
// this one up (links resolved; a missing one stands for the first that exists above
// it) to the user's home or the root that another user could change; empty when none.
std::string openFolderOnTheWay(const std::string& folder, bool stickyAllowed) {
    std::string existing = folder.empty() ? std::string(".") : folder;
    char* real = nullptr;
    while (!(real = ::realpath(existing.c_str(), nullptr))) {
        if (errno != ENOENT || existing == "/" || existing == ".") return {};
        existing = splitPath(existing).first;
    }
    std::string at = real;
    std::free(real);
    struct stat home {};
    const bool haveHome = homeNode(home);
    for (bool first = true;; first = false) {
        struct stat st {};
        if (::stat(at.c_str(), &st) != 0) return {};
        if (!closedToOthers(st, stickyAllowed || !first, at)) return at;
        if ((haveHome && sameNode(st, home)) || at == "/") return {};
        at = splitPath(at).first;
    }
}

}  // namespace

std::string unsafePlace(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const std::string folder = splitPath(current).first;
        if (std::string open = openFolderOnTheWay(folder, true); !open.empty()) return open;
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) return {};
        if (!S_ISLNK(st.st_mode)) return closedToOthers(st, false, current) ? std::string() : current;
        if (!trustedLinkOwner(st.st_uid)) return current;
        std::string target(PATH_MAX + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return {};
        target.resize(static_cast<size_t>(n));
        if (target[0] != '/') target = (folder == "/" ? std::string() : folder) + "/" + target;
        current = target;
    }
    return {};
}

std::string folderOpenToOthers(const std::string& folder) { return openFolderOnTheWay(folder, false); }

void makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

void removeLeftoverTemporaries(const std::string& path) {
    Located at = locate(path);
    if (at.status != ReadStatus::Ok && at.status != ReadStatus::Missing) return;
    Fd listing(::openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid()) return;
    DIR* dir = ::fdopendir(listing.get());
    if (!dir) return;
    listing.release();
    const std::string prefix = tempPrefix(at.base);
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        struct stat st {};
        if (isTempName(name, prefix) &&
            ::fstatat(at.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            leftovers.push_back(std::move(name));
    }
    ::closedir(dir);
    for (const std::string& name : leftovers) ::unlinkat(at.folder.get(), name.c_str(), 0);
}

}  // namespace quorvel::fs
