// The launch list's operations at scale, and the per-key baseline beside them.

#include "BenchFiles.h"
#include "LaunchOperations.h"
#include "PerKeyBaseline.h"

#include "launch/Launch.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::bench {
namespace {

std::size_t size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void PerKeyReadLaunchList(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    for (auto _ : state) {
        auto list = perKeyReadLaunchList(file.path());
        if (list.size() != size(state)) throw std::logic_error("short read");
        benchmark::DoNotOptimize(list);
    }
}

void PerKeyLaunchLookup(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    // The lookup tries every index up to the size itself, one past the last entry, and does not
    // stop at a match, so 1,000 entries cost 1,001 alias scans and one path scan.
    const std::string caption = sampleEntries(size(state)).back().alias;
    for (auto _ : state) {
        auto path = perKeyLaunchLookup(file.path(), caption, static_cast<std::int64_t>(size(state)));
        if (!path) throw std::logic_error("not found");
        benchmark::DoNotOptimize(path);
    }
}

// A click on a section edited by hand: the entries in descending order, each path before
// its alias, as no save writes them. The caption is the last entry's.
void LaunchLookupHandEdited(benchmark::State& state) {
    // Made for its path alone; the text written below replaces all its contents, the ten events
    // included.
    const SettingsFile file = makeSettingsFile(0, 10);
    const std::vector<LaunchEntry> entries = sampleEntries(size(state));
    std::string text = "[TASKDIR]\r\nNombre=" + std::to_string(entries.size()) + "\r\n";
    // Testing before the decrement lets the unsigned i run from size - 1 down to 0 without
    // wrapping.
    for (std::size_t i = entries.size(); i-- > 0;)
        text += "Path" + std::to_string(i) + "=" + entries[i].path + "\r\nmenu" + std::to_string(i) + "=" +
                entries[i].alias + "\r\n";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the first timed read.
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << text;
    for (auto _ : state) {
        std::string path = launchPath(file, entries.back().alias, entries.size());
        if (path != entries.back().path) throw std::logic_error("not found");
        benchmark::DoNotOptimize(path);
    }
}

void runOperation(benchmark::State& state, const Operation& operation) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
    // Prepared outside the loop, so that its one-time work is not timed. The step may hold a
    // reference to file, which therefore has to be declared first and outlive it.
    const Step step = operation.prepare(file, size(state));
    for (auto _ : state) step();
}

void sizes(benchmark::internal::Benchmark* b, long largest) {
    for (long n : kSizes)
        if (n <= largest) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
void allSizes(benchmark::internal::Benchmark* b) { sizes(b, 100000); }
// The per-key way costs the square of the size: 100,000 entries would take hours.
void baselineSizes(benchmark::internal::Benchmark* b) { sizes(b, 10000); }

// Registration is the side effect of this initializer, run while statics are made. Each lambda
// keeps a reference to its operation, which stays valid because launchOperations returns a view of
// a static array.
const bool registered = [] {
    for (const Operation& operation : launchOperations())
        benchmark::RegisterBenchmark(std::string(operation.name).c_str(), [&operation](
                                                                              benchmark::State& state) {
            runOperation(state, operation);
        })->Apply(allSizes);
    return true;
}();
BENCHMARK(LaunchLookupHandEdited)->Apply(allSizes);
BENCHMARK(PerKeyReadLaunchList)->Apply(baselineSizes);
BENCHMARK(PerKeyLaunchLookup)->Apply(baselineSizes);

}  // namespace
}  // namespace quorvel::bench
