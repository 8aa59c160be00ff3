#include "bench/common/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> mTimes;  // real time per iteration, in ns

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) mTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int runBenchmarksWithRatios(const std::vector<BenchRatio>& ratios) {
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-40s %-40s %s\n", "ours", "reference", "speed (reference time / our time)");
  for (const BenchRatio& r : ratios) {
    auto a = reporter.mTimes.find(r.ours);
    auto b = reporter.mTimes.find(r.reference);
    if (a == reporter.mTimes.end() || b == reporter.mTimes.end() || a->second <= 0) continue;
    std::printf("%-40s %-40s %.2fx\n", r.ours.c_str(), r.reference.c_str(), b->second / a->second);
  }
  benchmark::Shutdown();
  return 0;
}
