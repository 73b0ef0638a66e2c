// The event list's load and save at scale.

#include "BenchFiles.h"

#include "reminder/EventList.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quorvel::bench {
namespace {

std::size_t size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void ReminderLoad(benchmark::State& state) {
    // Launch entries stay at ten, so the growth in time comes from the events.
    const SettingsFile file = makeSettingsFile(10, size(state));
    for (auto _ : state) {
        EventList list;
        list.load(file);
        // A full load has one row more than the events: 10 events must give 11 rows.
        if (list.rowCount() != size(state) + 1) throw std::logic_error("short load");
        benchmark::DoNotOptimize(list);
    }
}

void ReminderSave(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(10, size(state));
    // Built outside the loop from the same events the file already holds, so the first save meets
    // the same data as later ones.
    const EventList list = sampleEvents(size(state));
    for (auto _ : state) list.save(file);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ReminderLoad)->Apply(sizes);
BENCHMARK(ReminderSave)->Apply(sizes);

}  // namespace
}  // namespace quorvel::bench
