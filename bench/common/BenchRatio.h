// Runs the registered benchmarks and then judges the named pairs and counter
// limits of the program, so every benchmark program reports its goals the same
// way: speed = reference time / our time (above 1: ours is faster), printed with
// the goal and "met" or "missed". The exit code is non-zero when a stated goal
// is missed or a named pair or counter has no measurement.
//
// With GW_BENCH_RESULTS naming a file, each judged row is also appended to it
// as one tab-separated line (scripts/bench.sh collects them into one table):
//   label, ours, reference, measure, our time ns, reference time ns, ratio, goal, verdict
#pragma once

#include <string>
#include <vector>

struct BenchRatio {
  std::string ours;       // benchmark name as printed, e.g. "BM_HashString/4096"
  std::string reference;  // the well-known library's run of the same work
  // Least reference time / our time that meets the goal; 0: no goal stated,
  // the ratio is shown for information and cannot fail.
  double goal = 0;
  // What the pair compares, when the two names do not say it plainly.
  std::string label = {};
};

// A counter that a benchmark reports (state.counters) and that must not exceed
// `most`, e.g. heap allocations per build of a list that must not allocate.
struct BenchCounterLimit {
  std::string benchmark;  // benchmark name as printed
  std::string counter;    // counter name
  double most = 0;
  std::string label = {};
};

// How the same work scales with threads: `many` runs it on `threads`
// participants, `one` on one participant (or one thread of a plain loop).
// Both benchmarks measure wall time and the whole process's CPU time
// (UseRealTime and MeasureProcessCPUTime), so the pair gives two rows:
// - wall: one's wall time / many's; the goal is `perCore` times the cores the
//   run can use, min(threads, this machine's cores), so a smaller machine
//   asks no more than its cores allow; the row names the cores it ran on;
// - cpu: one's CPU time / many's, every thread counted; 1 means the threads
//   spent no CPU beyond the work, below 1 is what waking, waiting and
//   spinning cost. The goal is `cpuGoal`.
// A goal of 0 shows the row without judging it.
struct BenchScaling {
  std::string many;
  std::string one;
  unsigned threads = 1;
  double perCore = 0;
  double cpuGoal = 0;
  std::string label = {};
};

// Call from main after benchmark::Initialize. Returns the process exit code.
// A name may leave out the run settings that do not change the work
// (min_time, iterations, repeats) when no other benchmark shares the rest.
int runBenchmarksWithRatios(const std::vector<BenchRatio>& ratios,
                            const std::vector<BenchCounterLimit>& limits = {},
                            const std::vector<BenchScaling>& scalings = {});
