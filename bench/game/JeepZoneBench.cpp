// The jeep's button-zone check (its joint's place and yaw against the three
// rotated boxes of area-hit list 0, first holder wins) over 10,000 seeded
// jeep places, beside a plain loop of the same oriented-box test (each box's
// point test in turn, no angle window). Both sides' answers are checked
// equal first; the check makes no heap allocation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/object/uOmJeep.h"

namespace {

constexpr u32 kPlaceNum = 10000;
constexpr u32 kSeed = 202;

// The places fill the yard the zones stand in.
const std::vector<ZeVector3>& places() {
  static const std::vector<ZeVector3> out = [] {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> across(-3000.0f, 3000.0f);
    std::uniform_real_distribution<f32> height(0.0f, 200.0f);
    std::vector<ZeVector3> p(kPlaceNum);
    for (ZeVector3& v : p) {
      const f32 x = across(random);
      const f32 y = height(random);
      const f32 z = across(random);
      v = ZeVector3(x, y, z);
    }
    return p;
  }();
  return out;
}

// Three boxes on the loop, each turned its own way.
struct Zones {
  std::unique_ptr<AreaHitShape> mBox[3];
  const AreaHitShape* mShapes[3] = {};
  Zones() {
    const ZeVector3 centre[3] = {{-1500, 0, -1000}, {1200, 0, 300}, {-200, 0, 1800}};
    const f32 yaw[3] = {0.4f, -1.1f, 2.3f};
    for (u32 n = 0; n < 3; ++n) {
      mBox[n].reset(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
      auto* box = static_cast<AHShapeBoxRotate*>(mBox[n].get());
      const ZeVector3 corners[4] = {{-600, 0, 400}, {600, 0, 400}, {600, 0, -400}, {-600, 0, -400}};
      for (u32 i = 0; i < 4; ++i) box->setCorner(corners[i], i);
      box->mCtr = centre[n];
      box->mHeight = 300.0f;
      box->setAngle(ZeVector3(0.0f, yaw[n], 0.0f));
      mShapes[n] = box;
    }
  }
};

s32 plainZone(const Zones& zones, const ZeVector3& p) {
  for (u32 n = 0; n < 3; ++n)
    if (zones.mBox[n]->isInside(p)) return s32(n);
  return -1;
}

bool sameAnswers() {
  const Zones zones;
  u32 inside = 0, differ = 0;
  for (const ZeVector3& p : places()) {
    const s32 ours = uOmJeep::findZoneIn(zones.mShapes, p, 0.0f);
    inside += ours >= 0;
    differ += ours != plainZone(zones, p);
  }
  std::printf("JeepZoneBench: %u of %u places in a zone, %u answers differ\n", inside, kPlaceNum, differ);
  return differ == 0 && inside > 0;
}

void BM_JeepZones(benchmark::State& state) {
  const Zones zones;
  const std::vector<ZeVector3>& p = places();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    s32 hits = 0;
    for (const ZeVector3& v : p) hits += uOmJeep::findZoneIn(zones.mShapes, v, 0.0f);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
  state.SetItemsProcessed(s64(state.iterations()) * kPlaceNum);
}

void BM_JeepZonesPlain(benchmark::State& state) {
  const Zones zones;
  const std::vector<ZeVector3>& p = places();
  for (auto _ : state) {
    s32 hits = 0;
    for (const ZeVector3& v : p) hits += plainZone(zones, v);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kPlaceNum);
}

BENCHMARK(BM_JeepZones);
BENCHMARK(BM_JeepZonesPlain);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameAnswers()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_JeepZones", "BM_JeepZonesPlain", 0.8, "button zones of 10,000 jeep places vs a plain box loop"}},
      {{"BM_JeepZones", "allocs_per_frame", 0.0, "heap allocations per frame of zone checks"}});
}
