#pragma once
// Helpers of the reliability tests: lists that identify the save that wrote them, mounts
// that a test run as root makes and always undoes, and the figures the run prints.

#include "common/IniFile.h"
#include "launch/LaunchList.h"
#include "support/OtherUser.h"
#include "support/TempFolder.h"
#include "reminder/EventList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvel::test {

// One line of the figures that scripts/test prints after the run.
inline void recordFigure(const std::string& line) {
    std::cout << "[figures] " << line << std::endl;
    std::ofstream(QUORVEL_FIGURES_FILE, std::ios::app) << line << '\n';
}

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Save number g of a launch list: every entry names g, and the length changes from
// one save to the next, so a mix of two saves or a cut-off save is never mistaken
// for a whole one.
inline std::vector<LaunchEntry> launchGeneration(int g, std::size_t base = 2000) {
    std::vector<LaunchEntry> list;
    const std::size_t n = base + static_cast<std::size_t>(g % 5) * 97;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back({"Entry " + std::to_string(g) + "." + std::to_string(i),
                        "/srv/data/" + std::to_string(g) + "/folder " + std::to_string(i) + ".d"});
    return list;
}

// Which launch generation a list read back is, when it is exactly one.
inline std::optional<int> launchGenerationOf(const std::vector<LaunchEntry>& list, std::size_t base = 2000) {
    if (list.empty()) return std::nullopt;
    int g = 0;
    if (std::sscanf(list.front().alias.c_str(), "Entry %d.", &g) != 1) return std::nullopt;
    if (list != launchGeneration(g, base)) return std::nullopt;
    return g;
}

inline EventList reminderGeneration(int g, std::size_t base = 1500) {
    EventList list;
    const std::size_t n = base + static_cast<std::size_t>(g % 4) * 61;
    for (std::size_t i = 0; i < n; ++i) {
        char time[8];
        std::snprintf(time, sizeof time, "%02zu:%02zu", i % 24, (i + static_cast<std::size_t>(g)) % 60);
        list.addEvent(time, "Note " + std::to_string(g) + "." + std::to_string(i));
    }
    return list;
}

inline std::optional<int> reminderGenerationOf(const EventList& list, std::size_t base = 1500) {
    int g = 0;
    if (std::sscanf(list.row(0).event.c_str(), "Note %d.", &g) != 1) return std::nullopt;
    if (list.storedKeys() != reminderGeneration(g, base).storedKeys()) return std::nullopt;
    return g;
}

// The file's text outside the given sections, as the reader sees it.
inline std::string textOutside(const IniDocument& doc, const std::vector<std::string>& sections) {
    IniDocument rest = doc;
    for (const std::string& s : sections) rest.replaceSection(s, {});
    std::string text = rest.serialize();
    // Each section is now its header line alone, the only header of that name: drop it.
    for (const std::string& s : sections) {
        const std::string header = "[" + s + "]";
        for (std::size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) {
            const bool lineStart =
                at == 0 || text[at - 1] == '\n' || (at == 3 && text.starts_with("\xEF\xBB\xBF"));
            if (!lineStart) continue;
            std::size_t end = at + header.size();
            if (text.compare(end, 2, "\r\n") == 0)
                end += 2;
            else if (end < text.size() && text[end] == '\n')
                ++end;
            else if (end != text.size())
                continue;
            text.erase(at, end - at);
            break;
        }
    }
    return text;
}

// Files that a save left behind beside the settings file (temporary files of a save
// that was killed).
inline std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::string& keep) {
    std::vector<std::string> stray;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != keep) stray.push_back(e.path().filename().string());
    return stray;
}

// A mount made by a test, undone when it goes out of scope.
class ScopedMount {
public:
    // A tmpfs of that many bytes on the folder (more options after a comma). False when
    // the system refuses.
    bool tmpfs(const std::string& folder, std::size_t bytes, const std::string& more = {}) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755" + more;
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
        folder_ = folder;
        return true;
    }
    // The folder bound onto itself, read-only.
    bool readOnlyBind(const std::string& folder) {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        folder_ = folder;
        return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    void undo() {
        if (!folder_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
        folder_.clear();
    }
    ~ScopedMount() { undo(); }

private:
    std::string folder_;
};

}  // namespace quorvel::test
