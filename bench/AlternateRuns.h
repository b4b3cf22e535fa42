#pragma once
// Comparing the project's code with the bare library doing the same work. Timed one after the other in separate
// benchmarks, the two sides meet different moments of a busy machine and their ratio swings widely; timed in
// turn inside one loop, in a random order each round, a busy moment falls on both alike. Each round gives one
// ratio, and the median of the rounds is the figure reported, with each side's median time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace Bench {

inline double Median(std::vector<double> Values) {
    if (Values.empty())
        return 0;
    const auto middle = Values.begin() + static_cast<std::ptrdiff_t>(Values.size() / 2);
    std::nth_element(Values.begin(), middle, Values.end());
    if (Values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(Values.begin(), middle)) / 2;
}

// One round per benchmark iteration: Project() and Bare() once each, in a random order, each after Between(),
// which is not timed (a pause that lets the caches go cold, as between a detector's values). Counters: the median
// milliseconds of each side and "ratio_median", the median of project time over bare time.
template <typename TProject, typename TBare, typename TBetween>
void RunAlternately(benchmark::State& State, TProject&& Project, TBare&& Bare, TBetween&& Between) {
    using TClock = std::chrono::steady_clock;
    std::mt19937 random(20261214);
    std::vector<double> projectMs, bareMs, ratios;
    for (auto _ : State) {
        double project = 0, bare = 0;
        for (const bool projectFirst = (random() & 1) != 0; const bool runProject : {projectFirst, !projectFirst}) {
            Between();
            const auto start = TClock::now();
            if (runProject)
                Project();
            else
                Bare();
            const double ms = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
            (runProject ? project : bare) = ms;
        }
        projectMs.push_back(project);
        bareMs.push_back(bare);
        if (bare > 0)
            ratios.push_back(project / bare);
    }
    State.counters["project_ms"] = Median(projectMs);
    State.counters["bare_ms"] = Median(bareMs);
    State.counters["ratio_median"] = Median(ratios);
}

// The same with nothing between the sides.
template <typename TProject, typename TBare>
void RunAlternately(benchmark::State& State, TProject&& Project, TBare&& Bare) {
    RunAlternately(State, Project, Bare, [] {});
}

} // namespace Bench
