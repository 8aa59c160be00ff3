// Runs the registered benchmarks and then prints the time ratio of named
// pairs ("ours / reference"), so every benchmark program reports its goal.
#pragma once

#include <string>
#include <vector>

struct BenchRatio {
  std::string ours;       // benchmark name as printed, e.g. "BM_HashString/4096"
  std::string reference;  // the well-known library's run of the same work
};

// Call from main after benchmark::Initialize. Returns the process exit code.
int runBenchmarksWithRatios(const std::vector<BenchRatio>& ratios);
