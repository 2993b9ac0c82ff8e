#pragma once

#include <string>

// Ratios and figures printed at the end of a benchmark run next to their goals: the time of a
// benchmark over that of its reference, both measured in the same run, or a figure a benchmark
// measures itself (a ratio inside one benchmark, a percentile frame time). Missed goals are
// listed together in one table at the end; they do not fail the run (the machines are noisy),
// while an error in any benchmark (SkipWithError) or a benchmark past its deadline does.
namespace BenchRatios {
// benchmark and reference are names as the run reports them, without "/iterations:N";
// goal 0 means none.
bool add(const char *benchmark, const char *reference, double goal = 0);
// A figure measured by a benchmark and its goal: the figure should be at most goal, or at least
// goal when atLeast is set; goal 0 means none (the figure is only reported).
void figure(const std::string &name, double value, double goal = 0, bool atLeast = false);
// A measured share (of one core, of a budget), printed with the figures next to the goal it
// should stay under.
void addShare(const char *benchmark, double share, double goal);
// Whether this is a brief run (DREAMLOOM_BENCH_BRIEF set, as CI does): benchmarks with a fixed
// iteration count may run fewer, and leave out slow references.
bool brief();
} // namespace BenchRatios

#define DREAMLOOM_BENCH_RATIO(benchmark, reference, goal)                                          \
    static const bool benchRatio_##benchmark = BenchRatios::add(#benchmark, #reference, goal)
