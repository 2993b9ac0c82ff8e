#pragma once

// Ratios printed at the end of a benchmark run: the time of a benchmark over that of its
// reference, both measured in the same run, next to the goal it should stay within.
namespace BenchRatios {
// benchmark and reference are names as the run reports them, without "/iterations:N";
// goal 0 means none.
bool add(const char *benchmark, const char *reference, double goal = 0);
// A measured share (of one core, of a budget) printed in the same table, next to the goal it
// should stay under.
void addShare(const char *benchmark, double share, double goal);
// Whether this is a brief run (DREAMLOOM_BENCH_BRIEF set, as CI does): benchmarks with a fixed
// iteration count may run fewer, and leave out slow references.
bool brief();
} // namespace BenchRatios

#define DREAMLOOM_BENCH_RATIO(benchmark, reference, goal)                                          \
    static const bool benchRatio_##benchmark = BenchRatios::add(#benchmark, #reference, goal)
