// The launch list's operations at scale, and the per-key baseline beside them.

#include "BenchFiles.h"
#include "LaunchOperations.h"
#include "PerKeyBaseline.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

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
    const std::string caption = sampleEntries(size(state)).back().alias;
    for (auto _ : state) {
        auto path = perKeyLaunchLookup(file.path(), caption, static_cast<std::int64_t>(size(state)));
        if (!path) throw std::logic_error("not found");
        benchmark::DoNotOptimize(path);
    }
}

void runOperation(benchmark::State& state, const Operation& operation) {
    const SettingsFile file = makeSettingsFile(size(state), 10);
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

const bool registered = [] {
    for (const Operation& operation : launchOperations())
        benchmark::RegisterBenchmark(std::string(operation.name).c_str(), [&operation](
                                                                              benchmark::State& state) {
            runOperation(state, operation);
        })->Apply(allSizes);
    return true;
}();
BENCHMARK(PerKeyReadLaunchList)->Apply(baselineSizes);
BENCHMARK(PerKeyLaunchLookup)->Apply(baselineSizes);

}  // namespace
}  // namespace quorvel::bench
