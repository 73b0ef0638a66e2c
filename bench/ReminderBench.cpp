// The event list's load and save, and one tick of the due check, at scale.

#include "BenchFiles.h"

#include "reminder/DueCheck.h"
#include "reminder/EventList.h"
#include "reminder/MinuteStamp.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <stdexcept>

namespace quorvel::bench {
namespace {

std::size_t size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void ReminderLoad(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(10, size(state));
    for (auto _ : state) {
        EventList list;
        list.load(file);
        if (list.rowCount() != size(state) + 1) throw std::logic_error("short load");
        benchmark::DoNotOptimize(list);
    }
}

void ReminderSave(benchmark::State& state) {
    const SettingsFile file = makeSettingsFile(10, size(state));
    const EventList list = sampleEvents(size(state));
    for (auto _ : state) list.save(file);
}

// The stamp of the current local time, read from the clock at every call.
std::string clockStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return minuteStamp(local.tm_hour, local.tm_min, ":");
}

void DueCheckTick(benchmark::State& state) {
    const EventList list = sampleEvents(size(state));
    std::size_t shown = 0;
    DueCheck check(clockStamp, [&](const std::string&) { ++shown; });
    for (auto _ : state) check.tick(list);
    benchmark::DoNotOptimize(shown);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : kSizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ReminderLoad)->Apply(sizes);
BENCHMARK(ReminderSave)->Apply(sizes);
BENCHMARK(DueCheckTick)->Apply(sizes);

}  // namespace
}  // namespace quorvel::bench
