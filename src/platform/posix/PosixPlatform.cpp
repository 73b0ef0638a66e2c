#include "platform/posix/PosixPlatform.h"

#include "common/FileSystem.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "platform/posix/DesktopEntry.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>

extern char** environ;

namespace quorvel {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string home() { return envOr("HOME", "/"); }

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isExecutableFile(const std::string& path) {
    return isRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

// The nearest failure for a folder that cannot be entered.
SystemFailure listingFailure(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
        return {FailureCode::AccessDenied};
    case EMFILE:
    case ENFILE:
        return {FailureCode::TooManyOpenFiles};
    case ENAMETOOLONG:
    case ELOOP:
        return {FailureCode::BadFileName};
    default:
        return {FailureCode::InputOutput, static_cast<unsigned long>(code)};
    }
}

}  // namespace

std::string dataHome() {
    const std::string data = envOr("XDG_DATA_HOME", "");
    return data.empty() || data.front() != '/' ? home() + "/.local/share"
                                               : data;  // relative ones are ignored
}

std::string configHome() {
    std::string config = envOr("XDG_CONFIG_HOME", "");
    if (config.empty() || config.front() != '/') config = home() + "/.config";  // relative ones are ignored
    return config;
}

std::string findOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return isExecutableFile(program) ? program : std::string();
    std::string path = envOr("PATH", "/usr/local/bin:/usr/bin:/bin");
    size_t start = 0;
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + program;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

bool startDetached(const std::vector<std::string>& argv, const std::string& workingFolder) {
    if (argv.empty()) return false;
    std::string program = findOnPath(argv[0]);
    if (program.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The started program begins with no blocked signals and the usual SIGPIPE and
    // SIGCHLD handling, whatever this process has set up for itself.
    posix_spawnattr_t attr;
    if (::posix_spawnattr_init(&attr) != 0) return false;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &defaults);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Fork twice so that the started program is not our child and leaves no zombie.
    pid_t child = ::fork();
    if (child < 0) {
        ::posix_spawnattr_destroy(&attr);
        return false;
    }
    if (child == 0) {
        ::setsid();
        // Never left in Quorvel's working folder: the root when the folder cannot be entered.
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0 && ::chdir("/") != 0) ::_exit(1);
        pid_t grandchild = 0;
        int rc = ::posix_spawn(&grandchild, program.c_str(), nullptr, &attr, args.data(), environ);
        ::_exit(rc == 0 ? 0 : 1);
    }
    ::posix_spawnattr_destroy(&attr);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PosixPlatform::executablePath() {
    std::string buffer(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return {};
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

std::string PosixPlatform::executableDir() { return folderOf(executablePath(), "/", "./"); }

SettingsPlace settingsPlaceFor(const std::string& executableDir) {
    const std::string beside = executableDir + "quorvel.ini";
    const uid_t me = ::geteuid();
    struct stat name {
    }, file{}, folder{};
    // No other user can have put the file there or can swap it: it is the user's (and
    // so is the file a link of the user's leads to), in a folder only the user (or
    // root, who can write anywhere) owns and that neither group nor others may write,
    // in a place no one else can change (which every read and save checks again).
    const bool own = ::lstat(beside.c_str(), &name) == 0 && name.st_uid == me &&
                     ::stat(beside.c_str(), &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == me;
    const bool closed = ::stat(executableDir.c_str(), &folder) == 0 &&
                        (folder.st_uid == me || folder.st_uid == 0) &&
                        (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (own && closed && fs::unsafePlace(beside).empty()) return {beside, {}};
    const std::string folderPath = configHome() + "/quorvel";
    return {folderPath + "/quorvel.ini", folderPath};
}

std::string PosixPlatform::settingsFilePath() { return settingsPlaceFor(executableDir()).path; }

std::string PosixPlatform::settingsFolderToMake() { return settingsPlaceFor(executableDir()).folderToMake; }

void PosixPlatform::openEntry(const std::string& path) {
    // An application is started directly, anything else goes to the desktop's opener.
    // Nothing matched (empty path): the opener shows its default view, the home folder.
    // A relative path means a file in the home folder, as the Windows shell takes it
    // from its own default folder, never one in Quorvel's working folder: both are
    // started there, and a path that names nothing there goes to the opener as it is
    // (a web address, say). "./" goes before one that the opener would read as an option.
    const std::string folder = home();
    if (path.empty()) {
        startDetached({"xdg-open", folder}, folder);
        return;
    }
    std::string local = path;
    if (path.front() != '/') {
        struct stat st {};
        const std::string inHome = (folder.back() == '/' ? folder : folder + "/") + path;
        if (::stat(inHome.c_str(), &st) == 0) local = inHome;
    }
    // An executable that cannot be started (no interpreter line, say) goes to the opener.
    if (local.front() == '/' && isExecutableFile(local) && startDetached({local}, folder)) return;
    startDetached({"xdg-open", local.front() == '-' ? "./" + local : local}, folder);
}

RecentFolder PosixPlatform::recentFolder() { return {dataHome() + "/RecentDocuments", {}}; }

FolderListing PosixPlatform::listFolder(const std::string& path) {
    FolderListing listing;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        // A missing recent folder (or a file in its place) is nothing to clear.
        if (errno != ENOENT && errno != ENOTDIR) listing.failure = listingFailure(errno);
        return listing;
    }
    int dfd = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        DirEntry entry;
        entry.name = name;
        entry.directory = S_ISDIR(st.st_mode);
        entry.hidden = name[0] == '.';
        // Sockets, FIFOs and devices are no plain files of a recent list; a link is one.
        entry.system = !S_ISLNK(st.st_mode) && !entry.directory && !S_ISREG(st.st_mode);
        listing.entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return listing;
}

bool PosixPlatform::deleteFile(const std::string& fullPath) {
    // A read-only file stays, as it does where deleting it is refused by the system.
    struct stat st {};
    if (::lstat(fullPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        return false;
    return ::unlink(fullPath.c_str()) == 0;
}

void PosixPlatform::clearSharedRecentList() {
    const std::string xbel = dataHome() + "/recently-used.xbel";
    struct stat st {};
    if (::stat(xbel.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    fs::replaceFileAtomically(
        xbel,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
        ">\n"
        "</xbel>\n");
}

ScreenSaverStart PosixPlatform::startScreenSaver() {
    // The session's own screen saver first (it works where xdg-screensaver does not,
    // as under Wayland compositors); the command's exit status tells whether it worked.
    ScreenSaverStart start;
    start.askSession = true;
    if (findOnPath("xdg-screensaver").empty())
        start.failure = {FailureCode::NoScreenSaverProgram};
    else
        start.command = {"xdg-screensaver", "activate"};
    return start;
}

void PosixPlatform::openReadme() {
    std::string readme = executableDir() + kReadmeFileName;
    if (!isRegularFile(readme)) {
        // Not under share/doc, which packagers compress or leave out.
        const std::string installed = executableDir() + QUORVEL_README_FROM_BINDIR + kReadmeFileName;
        if (isRegularFile(installed)) readme = installed;
    }
    startDetached({"xdg-open", readme});
}

LocalPath PosixPlatform::localPath(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return LocalPath::Unknown;
    return S_ISDIR(st.st_mode) ? LocalPath::Folder : LocalPath::File;
}

std::string desktopExecArgument(const std::string& argument) {
    // Quoting first ('"', '`', '$' and '\' escaped inside the quotes, '%' doubled as
    // field codes are), then the escapes of every string value ('\' once more, and
    // the control characters a value cannot hold).
    std::string quoted = "\"";
    for (char c : argument) {
        if (std::strchr("\"`$\\", c) && c != '\0') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string autostartEntry(const std::string& executable) {
    std::string entry;
    const std::string_view installed = kDesktopEntry;
    for (size_t start = 0; start < installed.size();) {
        size_t end = installed.find('\n', start);
        if (end == std::string_view::npos) end = installed.size();
        const std::string_view line = installed.substr(start, end - start);
        // The menu entry's actions reach a running copy; started at login they mean nothing.
        if (line.substr(0, 1) == "[" && line != "[Desktop Entry]") break;
        if (line.substr(0, 8) == "Actions=") {
            start = end + 1;
            continue;
        }
        if (line.substr(0, 5) == "Exec=")
            entry += "Exec=" + desktopExecArgument(executable);
        else
            entry += line;
        entry += '\n';
        start = end + 1;
    }
    return entry;
}

std::string autostartEntryPath() { return configHome() + "/autostart/" + kDesktopEntryName; }

bool fitsAutostartEntry(const std::string& executable) {
    if (executable.empty() || executable.front() != '/' || !isValidUtf8(executable)) return false;
    for (char c : executable) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || std::strchr("%\"`$\\", c)) return false;
    }
    return true;
}

SystemFailure writeAutostartEntry(const std::string& executable) {
    if (!fitsAutostartEntry(executable)) return {FailureCode::StartAtLoginBadPath};
    fs::makeFolders(configHome() + "/autostart");
    errno = 0;
    if (fs::replaceFileAtomically(autostartEntryPath(), autostartEntry(executable))) return {};
    return {FailureCode::StartAtLoginNotOn, static_cast<unsigned long>(errno)};
}

namespace {

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool autostartEntrySwitchedOff(std::string_view entry) {
    bool inMainGroup = false;
    for (size_t start = 0; start < entry.size();) {
        size_t end = entry.find('\n', start);
        if (end == std::string_view::npos) end = entry.size();
        const std::string_view line = trimmedBlanks(entry.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        const std::string_view key = trimmedBlanks(line.substr(0, equals));
        const std::string_view value = trimmedBlanks(line.substr(equals + 1));
        // Booleans as GLib reads them.
        if (key == "Hidden" && (value == "true" || value == "1")) return true;
        if (key == "X-GNOME-Autostart-enabled" && (value == "false" || value == "0")) return true;
    }
    return false;
}

bool PosixPlatform::startsAtLogin() {
    const std::string path = autostartEntryPath();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    // An entry the desktop's settings switched off does not start the program.
    std::string entry;
    if (fs::readWholeFile(path, entry) != fs::ReadStatus::Ok) return true;
    return !autostartEntrySwitchedOff(entry);
}

SystemFailure PosixPlatform::setStartAtLogin(bool on) {
    const std::string path = autostartEntryPath();
    if (!on) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
        return {FailureCode::StartAtLoginNotOff, static_cast<unsigned long>(errno)};
    }
    return writeAutostartEntry(executablePath());
}

}  // namespace quorvel
