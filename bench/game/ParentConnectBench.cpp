// Parent-connect units: the name search over 32 move lines of 1,000 units
// each (the parent the last unit of the last line), and the frame of a bound
// unit, which must not allocate. The search has no library counterpart: its
// time is printed with a hand loop over the same lines beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/view/model/uParentConnect.h"

namespace {

constexpr u32 kLines = 32;
constexpr u32 kPerLine = 1000;

class BenchNamedCoord : public uCoord {
  ZE_DTI_DECLARE(BenchNamedCoord)
public:
  const char* getName() override { return mName.c_str(); }
  std::string mName;
};
ZE_DTI_DEFINE(BenchNamedCoord, uCoord, 0, 0)

struct World {
  World() {
    for (u32 line = 0; line < kLines; ++line)
      for (u32 i = 0; i < kPerLine; ++i) {
        auto* unit = new BenchNamedCoord;
        char name[32];
        std::snprintf(name, sizeof(name), "om%02u_%04u", line, i);
        unit->mName = name;
        unit->setState(cUnit::kStateActive);
        units.addUnit(line, unit);
        all.push_back(unit);
      }
    parentName = all.back()->mName;
    connect = std::make_unique<uParentConnect>();
    connect->mParent = parentName.c_str();
    connect->mParentMoveLine = ~0u;
    connect->mChildMoveLine = 1u << 31;
    connect->setState(cUnit::kStateActive);
  }
  ~World() {
    for (BenchNamedCoord* unit : all) {
      units.removeUnit(unit);
      delete unit;
    }
  }
  // The same walk by hand: lines in order, each from its head.
  cUnit* handSearch() const {
    for (u32 line = 0; line < kLines; ++line)
      for (cUnit* unit = const_cast<sUnit&>(units).getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (std::strcmp(unit->getName(), parentName.c_str()) == 0) return unit;
    return nullptr;
  }

  sUnit units;
  std::vector<BenchNamedCoord*> all;
  std::string parentName;
  std::unique_ptr<uParentConnect> connect;
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_ParentConnectSearch(benchmark::State& state) {
  World& w = world();
  const ZeString name(w.parentName.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(uParentConnect::findUnit(name, ~0u));
}
BENCHMARK(BM_ParentConnectSearch);

void BM_HandLineSearch(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(w.handSearch());
}
BENCHMARK(BM_HandLineSearch);

// A bound unit's frame: matrices and the parent check, the parent shown throughout.
void BM_ParentConnectBoundFrame(benchmark::State& state) {
  World& w = world();
  w.connect->move();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.connect->move();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParentConnectBoundFrame);

bool sidesAgree() {
  World& w = world();
  const ZeString name(w.parentName.c_str());
  cUnit* found = uParentConnect::findUnit(name, ~0u);
  w.connect->move();
  return found && found == w.handSearch() && w.connect->getParent() == found &&
         w.connect->mConnectState == uParentConnect::kConnectBound;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the parent-connect search and the hand search found different units\n");
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_ParentConnectSearch", "BM_HandLineSearch", 0, "name search over 32 lines of 1,000 units"}},
      {{"BM_ParentConnectBoundFrame", "allocs_per_frame", 0, "heap allocations per bound frame"}});
  gWorld.reset();
  return result;
}
