// The pair and counter judge shared by every benchmark program.
#include "bench/common/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// The best (least) time per iteration of one benchmark over its repetitions,
// in nanoseconds, and the counters of its first measured run.
struct Measured {
  double real = 0;
  double cpu = 0;
  bool wall = false;  // measured on the wall clock: several threads or UseRealTime
  bool ok = false;    // at least one run finished without an error
  std::map<std::string, double> counters;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, Measured> mRuns;  // every benchmark reported, errors included

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      Measured& m = mRuns[r.benchmark_name()];
      if (r.error_occurred) continue;
      // Adjusted times are in the run's display unit; the multiplier turns seconds into it.
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const double real = r.GetAdjustedRealTime() * toNs;
      const double cpu = r.GetAdjustedCPUTime() * toNs;
      if (!m.ok || real < m.real) m.real = real;
      if (!m.ok || cpu < m.cpu) m.cpu = cpu;
      if (!m.ok)
        for (const auto& [name, counter] : r.counters) m.counters[name] = counter.value;
      m.wall = r.threads > 1 || !r.run_name.time_type.empty();
      m.ok = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// A filter other than "run everything" may leave a named benchmark out on
// purpose; without one, a name that never ran is a fault of the program.
bool filterSelectsSome() {
  const std::string filter = benchmark::GetBenchmarkFilter();
  return !filter.empty() && filter != "." && filter != "all";
}

struct Row {
  std::string label, ours, reference, measure;
  double ourValue = 0, referenceValue = 0, ratio = 0;
  std::string goal, verdict;
};

std::string formatNumber(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Times in ns with one decimal; counts (often small fractions) in full.
std::string valueText(const Row& r, double value) {
  return formatNumber(r.measure == "count" ? "%.6g" : "%.1f", value);
}

// For reading: a time in ns shown in the largest unit that keeps it at 1 or more.
std::string shownValue(const Row& r, double value) {
  if (r.measure == "count") return valueText(r, value);
  if (value >= 1e9) return formatNumber("%.3g s", value / 1e9);
  if (value >= 1e6) return formatNumber("%.3g ms", value / 1e6);
  if (value >= 1e3) return formatNumber("%.3g us", value / 1e3);
  return formatNumber("%.3g ns", value);
}

void printRows(const std::vector<Row>& rows) {
  std::printf("\n%-56s %-7s %14s %14s %8s %8s  %s\n", "pair (ours vs reference) or counter", "measure",
              "ours", "reference", "ratio", "goal", "verdict");
  for (const Row& r : rows) {
    const bool measured = !r.measure.empty();
    const bool speed = measured && r.measure != "count";
    std::printf("%-56s %-7s %14s %14s %8s %8s  %s\n", r.label.c_str(), measured ? r.measure.c_str() : "-",
                measured ? shownValue(r, r.ourValue).c_str() : "-",
                measured ? shownValue(r, r.referenceValue).c_str() : "-",
                speed ? formatNumber("%.2fx", r.ratio).c_str() : "-", r.goal.c_str(), r.verdict.c_str());
  }
  std::printf(
      "(speed: ratio = reference time / our time, above 1 ours is faster; times per iteration,\n"
      " the least over repetitions; cpu = CPU time of one thread, wall = real time; count: the\n"
      " counter's value beside its limit)\n");
}

void appendRows(const std::vector<Row>& rows) {
  const char* path = std::getenv("GW_BENCH_RESULTS");
  if (!path || !*path) return;
  FILE* out = std::fopen(path, "a");
  if (!out) {
    std::fprintf(stderr, "bench: cannot append to GW_BENCH_RESULTS file %s\n", path);
    return;
  }
  for (const Row& r : rows)
    std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%.3f\t%s\t%s\n", r.label.c_str(), r.ours.c_str(),
                 r.reference.c_str(), r.measure.c_str(), valueText(r, r.ourValue).c_str(),
                 valueText(r, r.referenceValue).c_str(), r.ratio, r.goal.c_str(), r.verdict.c_str());
  std::fclose(out);
}

}  // namespace

int runBenchmarksWithRatios(const std::vector<BenchRatio>& ratios,
                            const std::vector<BenchCounterLimit>& limits) {
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool filtered = filterSelectsSome();
  std::vector<Row> rows;
  bool failed = false;

  for (const BenchRatio& pair : ratios) {
    Row row;
    row.label = pair.label.empty() ? pair.ours + " vs " + pair.reference : pair.label;
    row.ours = pair.ours;
    row.reference = pair.reference;
    row.goal = pair.goal > 0 ? formatNumber(">=%.2fx", pair.goal) : "none";
    auto a = reporter.mRuns.find(pair.ours);
    auto b = reporter.mRuns.find(pair.reference);
    const bool seenA = a != reporter.mRuns.end(), seenB = b != reporter.mRuns.end();
    if ((!seenA || !seenB) && filtered) {
      row.verdict = "not run (filter)";
    } else if (!seenA || !seenB || !a->second.ok || !b->second.ok) {
      row.verdict = "FAILED: no measurement";
      failed = true;
    } else {
      // Both sides on the same clock: the wall clock when either side needs it.
      const bool wall = a->second.wall || b->second.wall;
      row.measure = wall ? "wall" : "cpu";
      row.ourValue = wall ? a->second.real : a->second.cpu;
      row.referenceValue = wall ? b->second.real : b->second.cpu;
      row.ratio = row.ourValue > 0 ? row.referenceValue / row.ourValue : 0;
      if (pair.goal <= 0) {
        row.verdict = "shown (no goal)";
      } else if (row.ratio >= pair.goal) {
        row.verdict = "met";
      } else {
        row.verdict = "missed";
        failed = true;
      }
    }
    rows.push_back(row);
  }

  for (const BenchCounterLimit& limit : limits) {
    Row row;
    row.label = limit.label.empty() ? limit.benchmark + " " + limit.counter : limit.label;
    row.ours = limit.benchmark;
    row.reference = limit.counter;
    row.goal = formatNumber("<=%g", limit.most);
    auto a = reporter.mRuns.find(limit.benchmark);
    if (a == reporter.mRuns.end() && filtered) {
      row.verdict = "not run (filter)";
    } else if (a == reporter.mRuns.end() || !a->second.ok || !a->second.counters.count(limit.counter)) {
      row.verdict = "FAILED: no measurement";
      failed = true;
    } else {
      row.measure = "count";
      row.ourValue = a->second.counters.at(limit.counter);
      row.referenceValue = limit.most;
      row.verdict = row.ourValue <= limit.most ? "met" : "missed";
      if (row.ourValue > limit.most) failed = true;
    }
    rows.push_back(row);
  }

  if (!rows.empty()) printRows(rows);
  appendRows(rows);
  std::fflush(stdout);
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
