// The growth of each launch operation from 10,000 to 100,000 entries against the two
// floors' growth, measured in pairs: the floors' two sizes are timed right around the
// operation's, so that the machine's drift, which moves separate runs by a fifth, falls
// out of each ratio. Prints the median and quartiles over the rounds.
//
// Usage: quorvel_growth [ROUNDS]   (default 60, about half a minute)

#include "BenchFiles.h"
#include "LaunchOperations.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

namespace quorvel::bench {
namespace {

constexpr std::size_t kSmall = 10000;
constexpr std::size_t kLarge = 100000;
constexpr double kGoal = 1.1;

// A step with the number of runs that makes one timing last about 20 ms.
struct Timed {
    Step step;
    int runs = 1;
};

double secondsOf(const Step& step, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Timed calibrated(Step step) {
    step();  // warm: first-run allocations and page faults are not what grows
    const double once = std::max(secondsOf(step, 1), 1e-7);
    return {std::move(step), std::max(1, static_cast<int>(0.02 / once))};
}

double perRun(const Timed& timed) { return secondsOf(timed.step, timed.runs) / timed.runs; }

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

int run(int rounds) {
    const SettingsFile small = makeSettingsFile(kSmall, 10);
    const SettingsFile large = makeSettingsFile(kLarge, 10);
    struct Measured {
        std::string_view name;
        Timed small, large;
        std::vector<double> growth, againstMapped, againstCopying;
    };
    std::vector<Measured> measured;
    for (const Operation& operation : launchOperations())
        measured.push_back({operation.name,
                            calibrated(operation.prepare(small, kSmall)),
                            calibrated(operation.prepare(large, kLarge)),
                            {},
                            {},
                            {}});
    Measured& mapped = measured[0];
    Measured& copying = measured[1];

    std::mt19937 generator(20261221);  // fixed: runs shuffle alike
    std::vector<std::size_t> order;
    for (std::size_t i = 2; i < measured.size(); ++i) order.push_back(i);
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), generator);
        for (std::size_t i : order) {
            Measured& m = measured[i];
            // The floors, the operation at one size, the operation at the other, the
            // floors again; which size goes first is drawn each time.
            const bool smallFirst = generator() % 2 == 0;
            auto first = [&](Measured& x) { return perRun(smallFirst ? x.small : x.large); };
            auto second = [&](Measured& x) { return perRun(smallFirst ? x.large : x.small); };
            const double mapped1 = first(mapped), copying1 = first(copying), op1 = first(m);
            const double op2 = second(m), copying2 = second(copying), mapped2 = second(mapped);
            auto growth = [&](double a, double b) { return smallFirst ? b / a : a / b; };
            const double mappedGrowth = growth(mapped1, mapped2);
            const double copyingGrowth = growth(copying1, copying2);
            const double opGrowth = growth(op1, op2);
            mapped.growth.push_back(mappedGrowth);
            copying.growth.push_back(copyingGrowth);
            copying.againstMapped.push_back(copyingGrowth / mappedGrowth);
            m.growth.push_back(opGrowth);
            m.againstMapped.push_back(opGrowth / mappedGrowth);
            m.againstCopying.push_back(opGrowth / copyingGrowth);
        }
    }

    std::printf(
        "Growth from %zu to %zu entries in %d rounds, each against the floors' timed around it:\n"
        "median (quartiles); the goal is %.1f times the mapped floor's\n\n",
        kSmall, kLarge, rounds, kGoal);
    std::printf("| operation | growth | against the mapped floor's | against the copying floor's | goal |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    auto cell = [](const std::vector<double>& v) {
        if (v.empty()) return std::string("1");
        char text[64];
        std::snprintf(text, sizeof text, "%.2f (%.2f to %.2f)", quantile(v, 0.5), quantile(v, 0.25),
                      quantile(v, 0.75));
        return std::string(text);
    };
    for (const Measured& m : measured) {
        const bool isMapped = &m == &mapped;
        const bool isCopying = &m == &copying;
        std::printf("| %s | %.2f | %s | %s | %s |\n", std::string(m.name).c_str(), quantile(m.growth, 0.5),
                    cell(m.againstMapped).c_str(),
                    isMapped    ? ""
                    : isCopying ? "1"
                                : cell(m.againstCopying).c_str(),
                    isMapped                                  ? ""
                    : quantile(m.againstMapped, 0.5) <= kGoal ? "met"
                                                              : "MISSED");
    }
    return 0;
}

}  // namespace
}  // namespace quorvel::bench

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: quorvel_growth [ROUNDS]\n");
        return 2;
    }
    try {
        return quorvel::bench::run(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvel_growth: %s\n", e.what());
        return 1;
    }
}
