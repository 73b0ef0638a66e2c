/*
 * Computes launch entries and events from their index alone, so two files of the same size hold
 * the same data. Each file gets a new numbered name in one folder, which is created when the first
 * file is asked for and removed with its contents at a normal exit. The launch list is written
 * first, then the events are saved into the same file.
 */
#include "BenchFiles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quorvel::bench {

namespace {

// One scratch folder per run of the benchmark program.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern is the folder's real path only
        // after it succeeds.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string next() { return path_ + "/quorvel" + std::to_string(++files_) + ".ini"; }

private:
    std::string path_;
    int files_ = 0;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

std::string twoDigits(std::size_t value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::vector<LaunchEntry> sampleEntries(std::size_t count) {
    std::vector<LaunchEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 3 == 2)
            entries.push_back({"Tool " + n, "/opt/tools/tool-" + n + "/bin/tool-" + n + ".AppImage"});
        else
            entries.push_back({"Project " + n, "/home/user/Documents/projects/project-" + n});
    }
    return entries;
}

EventList sampleEvents(std::size_t count) {
    EventList list;
    for (std::size_t i = 0; i < count; ++i) {
        // 37 and 1440 share no factor, so minutes repeat only after 1440 events; i = 40 gives 1480
        // % 1440 = 40, or 00:40.
        const std::size_t minute = (i * 37) % (24 * 60);
        std::string time =
            i % 8 == 7 ? std::string(kBlankTime) : twoDigits(minute / 60) + ":" + twoDigits(minute % 60);
        list.addEvent(std::move(time), "Call back about order " + std::to_string(i));
    }
    return list;
}

SettingsFile makeSettingsFile(std::size_t entries, std::size_t events) {
    SettingsFile file(scratch().next());
    writeLaunchList(file, sampleEntries(entries));
    sampleEvents(events).save(file);
    return file;
}

}  // namespace quorvel::bench
