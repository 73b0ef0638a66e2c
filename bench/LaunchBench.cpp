// The launch list's operations at scale, and the per-key baseline beside them.

#include "BenchFiles.h"
#include "PerKeyBaseline.h"

#include "launch/Launch.h"
#include "launch/LaunchList.h"
#include "launch/MenuModel.h"
#include "manage/ManageSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::bench {
namespace {

std::size_t size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

std::string lastAlias(std::size_t entries) { return sampleEntries(entries).back().alias; }

void ReadLaunchList(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    for (auto _ : state) {
        auto list = readLaunchList(file);
        if (list.size() != size(state)) throw std::logic_error("short read");
        benchmark::DoNotOptimize(list);
    }
}

void PerKeyReadLaunchList(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    for (auto _ : state) {
        auto list = perKeyReadLaunchList(file.path());
        if (list.size() != size(state)) throw std::logic_error("short read");
        benchmark::DoNotOptimize(list);
    }
}

// What the hidden main window does when it is created: read the file, build the model.
void StartupBuild(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    for (auto _ : state) {
        MenuModel menu;
        menu.startupBuild(file);
        if (menu.launchCount() != size(state)) throw std::logic_error("short menu");
        benchmark::DoNotOptimize(menu);
    }
}

// One click on a launch item: the file read afresh and the caption looked up.
void LaunchLookup(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    const std::string caption = lastAlias(size(state));
    for (auto _ : state) {
        std::string path = launchPath(file, caption, size(state));
        if (path.empty()) throw std::logic_error("not found");
        benchmark::DoNotOptimize(path);
    }
}

void PerKeyLaunchLookup(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    const std::string caption = lastAlias(size(state));
    for (auto _ : state) {
        auto path = perKeyLaunchLookup(file.path(), caption, static_cast<std::int64_t>(size(state)));
        if (!path) throw std::logic_error("not found");
        benchmark::DoNotOptimize(path);
    }
}

// The manage dialog's save: the section replaced in one atomic write of the file.
void SaveLaunchList(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    const std::vector<LaunchEntry> entries = sampleEntries(size(state));
    for (auto _ : state) writeLaunchList(file, entries);
}

// The windows the loading never asks for.
class NoDialogs : public ManageDialogs {
public:
    std::optional<std::string> pickFolder() override { return std::nullopt; }
    void plainMessage(const std::string&) override {}
    std::string askAlias(const AliasRequest& request) override { return request.editText; }
    int confirmClear() override { return 2; }
};

void ManageLoad(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    MenuModel menu;
    NoDialogs dialogs;
    for (auto _ : state) {
        ManageSession session(menu, dialogs);
        session.load(file);
        if (session.list().size() != size(state)) throw std::logic_error("short list");
        benchmark::DoNotOptimize(session);
    }
}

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

// The floor that no reader of the file can go below: the file mapped and walked once,
// line by line, each line's "=" found. Every operation's growth from 10,000 to 100,000
// entries is held against this one's, measured in the same run on the same files.
void MmapParseFloor(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    for (auto _ : state) {
        const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("cannot open");
        const auto length = static_cast<std::size_t>(st.st_size);
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED) throw std::runtime_error("cannot map");
        const std::size_t keys = walkLines(std::string_view(static_cast<const char*>(mapped), length), true);
        ::munmap(mapped, length);
        if (keys < 2 * size(state)) throw std::logic_error("short walk");
        benchmark::DoNotOptimize(keys);
    }
}

// The same walk over bytes read as the readers read them: in 64 KiB blocks into a
// buffer kept between runs, each line's "=" found, a line cut by a block's end carried
// into the next. A reader may not map the file (another program shortening it would
// end the process), so this is the floor of a reader that copies what it reads.
void ReadParseFloor(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    constexpr std::size_t kBlock = 64 * 1024;
    std::string buffer;
    for (auto _ : state) {
        const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open");
        std::size_t keys = 0;
        std::size_t kept = 0;  // the start of a line cut by the last block's end
        for (;;) {
            if (buffer.size() < kept + kBlock) buffer.resize(kept + kBlock);
            const ssize_t got = ::read(fd, buffer.data() + kept, kBlock);
            if (got < 0) throw std::runtime_error("cannot read");
            const std::string_view text(buffer.data(), kept + static_cast<std::size_t>(got));
            std::size_t pos = 0;
            keys += walkLines(text, got == 0, &pos);
            if (got == 0) break;
            kept = text.size() - pos;
            std::memmove(buffer.data(), buffer.data() + pos, kept);
        }
        ::close(fd);
        if (keys < 2 * size(state)) throw std::logic_error("short walk");
        benchmark::DoNotOptimize(keys);
    }
}

void sizes(benchmark::internal::Benchmark* b, long largest) {
    for (long n : kSizes)
        if (n <= largest) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
void allSizes(benchmark::internal::Benchmark* b) { sizes(b, 100000); }
// The per-key way costs the square of the size: 100,000 entries would take hours.
void baselineSizes(benchmark::internal::Benchmark* b) { sizes(b, 10000); }

BENCHMARK(MmapParseFloor)->Apply(allSizes);
BENCHMARK(ReadParseFloor)->Apply(allSizes);
BENCHMARK(ReadLaunchList)->Apply(allSizes);
BENCHMARK(PerKeyReadLaunchList)->Apply(baselineSizes);
BENCHMARK(StartupBuild)->Apply(allSizes);
BENCHMARK(LaunchLookup)->Apply(allSizes);
BENCHMARK(PerKeyLaunchLookup)->Apply(baselineSizes);
BENCHMARK(SaveLaunchList)->Apply(allSizes);
BENCHMARK(ManageLoad)->Apply(allSizes);

}  // namespace
}  // namespace quorvel::bench
