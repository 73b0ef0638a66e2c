#include "LaunchOperations.h"

#include "BenchFiles.h"

#include "launch/Launch.h"
#include "launch/LaunchList.h"
#include "launch/MenuModel.h"
#include "manage/ManageSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::bench {
namespace {

// The floors' walk: each line's "=" found, the keys counted. A text that is not the
// last stops before its cut last line, whose start goes to rest.
std::size_t walkLines(std::string_view text, bool last, std::size_t* rest = nullptr) {
    std::size_t keys = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            if (!last) break;
            end = text.size();
        }
        if (text.substr(pos, end - pos).find('=') != std::string_view::npos) ++keys;
        pos = end + 1;
    }
    if (rest) *rest = std::min(pos, text.size());
    return keys;
}

void checkWalk(std::size_t keys, std::size_t entries) {
    if (keys < 2 * entries) throw std::logic_error("short walk");
    benchmark::DoNotOptimize(keys);
}

// The floor that no reader of the file can go below: the file mapped and walked once,
// line by line, each line's "=" found. Every operation's growth from 10,000 to 100,000
// entries is held against this one's, measured in the same run on the same files.
Step mmapParseFloor(const SettingsFile& file, std::size_t entries) {
    return [path = file.path(), entries] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("cannot open");
        const auto length = static_cast<std::size_t>(st.st_size);
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED) throw std::runtime_error("cannot map");
        const std::size_t keys = walkLines(std::string_view(static_cast<const char*>(mapped), length), true);
        ::munmap(mapped, length);
        checkWalk(keys, entries);
    };
}

// The same walk over bytes read as the readers read them: in 64 KiB blocks into a
// buffer kept between runs, each line's "=" found, a line cut by a block's end carried
// into the next. A reader may not map the file (another program shortening it would
// end the process), so this is the floor of a reader that copies what it reads.
Step readParseFloor(const SettingsFile& file, std::size_t entries) {
    auto buffer = std::make_shared<std::string>();
    return [path = file.path(), entries, buffer] {
        constexpr std::size_t kBlock = 64 * 1024;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open");
        std::size_t keys = 0;
        std::size_t kept = 0;  // the start of a line cut by the last block's end
        for (;;) {
            if (buffer->size() < kept + kBlock) buffer->resize(kept + kBlock);
            const ssize_t got = ::read(fd, buffer->data() + kept, kBlock);
            if (got < 0) throw std::runtime_error("cannot read");
            const std::string_view text(buffer->data(), kept + static_cast<std::size_t>(got));
            std::size_t pos = 0;
            keys += walkLines(text, got == 0, &pos);
            if (got == 0) break;
            kept = text.size() - pos;
            std::memmove(buffer->data(), buffer->data() + pos, kept);
        }
        ::close(fd);
        checkWalk(keys, entries);
    };
}

Step readList(const SettingsFile& file, std::size_t entries) {
    return [&file, entries] {
        auto list = readLaunchList(file);
        if (list.size() != entries) throw std::logic_error("short read");
        benchmark::DoNotOptimize(list);
    };
}

// What the hidden main window does when it is created: read the file, build the model.
Step startupBuild(const SettingsFile& file, std::size_t entries) {
    return [&file, entries] {
        MenuModel menu;
        menu.startupBuild(file);
        if (menu.launchCount() != entries) throw std::logic_error("short menu");
        benchmark::DoNotOptimize(menu);
    };
}

// One click on a launch item: the file read afresh and the caption looked up.
Step lookup(const SettingsFile& file, std::size_t entries) {
    return [&file, entries, caption = sampleEntries(entries).back().alias] {
        std::string path = launchPath(file, caption, entries);
        if (path.empty()) throw std::logic_error("not found");
        benchmark::DoNotOptimize(path);
    };
}

// The manage dialog's save: the section replaced in one atomic write of the file.
Step save(const SettingsFile& file, std::size_t entries) {
    auto list = std::make_shared<const std::vector<LaunchEntry>>(sampleEntries(entries));
    return [&file, list] { writeLaunchList(file, *list); };
}

// The windows the loading never asks for.
class NoDialogs : public ManageDialogs {
public:
    std::optional<std::string> pickFolder() override { return std::nullopt; }
    void plainMessage(const std::string&) override {}
    std::string askAlias(const AliasRequest& request) override { return request.editText; }
    int confirmClear() override { return 2; }
};

Step manageLoad(const SettingsFile& file, std::size_t entries) {
    struct Kept {
        MenuModel menu;
        NoDialogs dialogs;
    };
    auto kept = std::make_shared<Kept>();
    return [&file, entries, kept] {
        ManageSession session(kept->menu, kept->dialogs);
        session.load(file);
        if (session.list().size() != entries) throw std::logic_error("short list");
        benchmark::DoNotOptimize(session);
    };
}

}  // namespace

std::span<const Operation> launchOperations() {
    // Made at the first call: the benchmark cases are registered while statics are made.
    static const Operation operations[] = {
        {"MmapParseFloor", mmapParseFloor}, {"ReadParseFloor", readParseFloor}, {"ReadLaunchList", readList},
        {"StartupBuild", startupBuild},     {"LaunchLookup", lookup},           {"SaveLaunchList", save},
        {"ManageLoad", manageLoad},
    };
    return operations;
}

}  // namespace quorvel::bench
