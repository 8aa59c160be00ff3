// The pair and counter judge shared by every benchmark program.
#include "bench/common/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace {

// Every benchmark program draws on the headless null backend, whatever
// display the run has; the GL device's program chooses its backend itself
// (bench/gpu/GlDeviceBench.cpp). Set before main, ahead of any device.
const bool gNullBackend = [] { return setenv("SDL_VIDEODRIVER", "dummy", 1) == 0; }();

// The best (least) time per iteration of one benchmark over its repetitions,
// in nanoseconds, and the counters of its first measured run.
struct Measured {
  double real = 0;
  double cpu = 0;
  bool wall = false;         // measured on the wall clock: several threads, real or manual time
  bool processCpu = false;   // cpu counts every thread of the process (MeasureProcessCPUTime)
  bool ok = false;           // at least one run finished without an error
  std::map<std::string, double> counters;
};

// A benchmark's name without the settings that only say how long or how often
// it ran (min_time, iterations, repeats): the same work under any of them.
std::string workName(const benchmark::BenchmarkName& n) {
  std::string name = n.function_name;
  for (const std::string* part : {&n.args, &n.time_type, &n.threads})
    if (!part->empty()) name += "/" + *part;
  return name;
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, Measured> mRuns;        // every benchmark reported, errors included
  std::map<std::string, std::string> mByWork;   // work name -> full name; "" when two share it

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string full = r.benchmark_name();
      const auto [at, added] = mByWork.emplace(workName(r.run_name), full);
      if (!added && at->second != full) at->second.clear();
      Measured& m = mRuns[full];
      if (r.error_occurred) continue;
      // Adjusted times are in the run's display unit; the multiplier turns seconds into it.
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const double real = r.GetAdjustedRealTime() * toNs;
      const double cpu = r.GetAdjustedCPUTime() * toNs;
      if (!m.ok || real < m.real) m.real = real;
      if (!m.ok || cpu < m.cpu) m.cpu = cpu;
      if (!m.ok)
        for (const auto& [name, counter] : r.counters) m.counters[name] = counter.value;
      const std::string& type = r.run_name.time_type;
      m.wall = r.threads > 1 || type.find("real_time") != std::string::npos ||
               type.find("manual_time") != std::string::npos;
      m.processCpu = type.find("process_time") != std::string::npos;
      m.ok = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The run of a name as written in a pair: the full name, or a work name
  // that only one benchmark has.
  const Measured* find(const std::string& name) const {
    if (auto it = mRuns.find(name); it != mRuns.end()) return &it->second;
    auto work = mByWork.find(name);
    if (work == mByWork.end() || work->second.empty()) return nullptr;
    return &mRuns.at(work->second);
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
      " the least over repetitions; cpu = CPU time of one thread (of every thread in the scaling\n"
      " rows), wall = real time; count: the counter's value beside its limit)\n");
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

// A speed row: reference / ours on the given measure, judged against `goal`.
void judgeSpeed(Row& row, const char* measure, double ours, double reference, double goal, bool& failed) {
  row.measure = measure;
  row.ourValue = ours;
  row.referenceValue = reference;
  row.ratio = ours > 0 ? reference / ours : 0;
  if (goal <= 0) {
    row.verdict = "shown (no goal)";
  } else if (row.ratio >= goal) {
    row.verdict = "met";
  } else {
    row.verdict = "missed";
    failed = true;
  }
}

std::string goalText(double goal) { return goal > 0 ? formatNumber(">=%.2fx", goal) : "none"; }

// Names a pair gave that ran under no name, with the names that did run, so a
// renamed run is found at once.
void reportUnknownName(const RecordingReporter& reporter, const std::string& name) {
  std::fprintf(stderr, "bench: no benchmark ran as \"%s\"; these ran:\n", name.c_str());
  for (const auto& [full, measured] : reporter.mRuns) std::fprintf(stderr, "  %s\n", full.c_str());
}

}  // namespace

int runBenchmarksWithRatios(const std::vector<BenchRatio>& ratios, const std::vector<BenchCounterLimit>& limits,
                            const std::vector<BenchScaling>& scalings) {
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool filtered = filterSelectsSome();
  std::vector<Row> rows;
  bool failed = false;
  bool namesShown = false;
  // Both runs of a row, or null with the row's verdict set.
  auto lookUp = [&](Row& row, const std::string& a, const std::string& b, const Measured** ma,
                    const Measured** mb) {
    *ma = reporter.find(a);
    *mb = b.empty() ? *ma : reporter.find(b);
    if ((!*ma || !*mb) && filtered) {
      row.verdict = "not run (filter)";
      return false;
    }
    if (!*ma || !*mb || !(*ma)->ok || !(*mb)->ok) {
      row.verdict = "FAILED: no measurement";
      failed = true;
      if (!namesShown && (!*ma || !*mb)) reportUnknownName(reporter, *ma ? b : a);
      namesShown = namesShown || !*ma || !*mb;
      return false;
    }
    return true;
  };

  for (const BenchRatio& pair : ratios) {
    Row row;
    row.label = pair.label.empty() ? pair.ours + " vs " + pair.reference : pair.label;
    row.ours = pair.ours;
    row.reference = pair.reference;
    row.goal = goalText(pair.goal);
    const Measured *a, *b;
    if (lookUp(row, pair.ours, pair.reference, &a, &b)) {
      // Both sides on the same clock: the wall clock when either side needs it.
      const bool wall = a->wall || b->wall;
      judgeSpeed(row, wall ? "wall" : "cpu", wall ? a->real : a->cpu, wall ? b->real : b->cpu, pair.goal, failed);
    }
    rows.push_back(row);
  }

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (const BenchScaling& scaling : scalings) {
    const std::string label = scaling.label.empty() ? scaling.many + " vs " + scaling.one : scaling.label;
    const unsigned usable = std::min(std::max(scaling.threads, 1u), cores);
    Row wall, cpu;
    wall.label = label + formatNumber(", wall, %.0f", double(usable)) + formatNumber(" of %.0f cores", cores);
    cpu.label = label + ", cpu of all threads";
    wall.ours = cpu.ours = scaling.many;
    wall.reference = cpu.reference = scaling.one;
    wall.goal = goalText(scaling.perCore * usable);
    cpu.goal = goalText(scaling.cpuGoal);
    const Measured *many, *one;
    if (lookUp(wall, scaling.many, scaling.one, &many, &one)) {
      judgeSpeed(wall, "wall", many->real, one->real, scaling.perCore * usable, failed);
      if (many->processCpu && one->processCpu) {
        judgeSpeed(cpu, "cpu", many->cpu, one->cpu, scaling.cpuGoal, failed);
      } else {
        cpu.verdict = "FAILED: not measured on process CPU time";
        failed = true;
      }
    } else {
      cpu.verdict = wall.verdict;
    }
    rows.push_back(wall);
    rows.push_back(cpu);
  }

  for (const BenchCounterLimit& limit : limits) {
    Row row;
    row.label = limit.label.empty() ? limit.benchmark + " " + limit.counter : limit.label;
    row.ours = limit.benchmark;
    row.reference = limit.counter;
    row.goal = formatNumber("<=%g", limit.most);
    const Measured *a, *same;
    const bool seen = lookUp(row, limit.benchmark, {}, &a, &same);
    if (seen && !a->counters.count(limit.counter)) {
      row.verdict = "FAILED: no measurement";
      failed = true;
    } else if (seen) {
      row.measure = "count";
      row.ourValue = a->counters.at(limit.counter);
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
