// Foot ground adjustment of the model unit on the 50,000-triangle terrain
// (the mesh bench/common/BenchTerrain.h holds, in stage collision form):
// 1,000 feet adjusted per frame over 1-8 job threads, beside the bare
// sCollision::findSegment calls of the same segments (both sides find the
// same contacts, checked before timing), with the heap allocations per
// adjustment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchJobs.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "render/model/uModel.h"
#include "render/model/uModelFoot.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kFootNum = 1000;
constexpr u32 kJobNum = 40;
constexpr u32 kTerrainTriangles = 50000;
constexpr f32 kHipHeight = 90.0f;

struct Scene {
  std::unique_ptr<sMain> main;
  sCollision* system = nullptr;
  rCollision mesh;
  uModel unit;
  std::vector<uModel::Joint> feet;
  std::vector<ZeMatrix> animated;  // each foot's pose before the adjustment
  std::vector<ZeVector3> hips;     // the start points
  std::vector<ZeSegment> segments;  // what the adjustment casts, for the bare side

  Scene() : feet(kFootNum) {
    main = std::make_unique<sMain>();
    main->setFrameWait(false);
    system = new sCollision();
    SbcBuilder::Mesh terrain = SbcTestMeshes::terrain(kTerrainTriangles, 5000.0f, 1);
    for (SbcBuilder::Part& part : terrain.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    SbcBuilder::buildInto(terrain, mesh);
    system->registerSbc(&mesh, 1, true, 0);
    // Seeded legs standing on the terrain: the hip above the ground, the
    // animated foot a little above or below it.
    std::mt19937 random(2026);
    std::uniform_real_distribution<f32> across(-4500.0f, 4500.0f), stride(-25.0f, 25.0f), depth(-12.0f, 4.0f);
    for (u32 i = 0; i < kFootNum; ++i) {
      const f32 x = across(random);
      const f32 z = across(random);
      const f32 dx = stride(random);
      const f32 dz = stride(random);
      const f32 dy = depth(random);
      sCollision::HitInfo hit;
      f32 ground = 0.0f;
      if (system->findSegment(ZeSegment({x, 3000, z}, {x, -3000, z}), 0, &hit, &mfoot::queryInfo())) ground = hit.mPoint.y;
      const ZeVector3 hip(x, ground + kHipHeight, z);
      ZeMatrix m;
      m[3] = {x + dx, ground + dy, z + dz, 1.0f};
      hips.push_back(hip);
      animated.push_back(m);
      const ZeVector3 d = ZeVector3(m[3].x, m[3].y, m[3].z) - hip;
      segments.emplace_back(hip, hip + d * ((d.length() + unit.mHeelHeight) / d.length()));
    }
  }
  ~Scene() { delete system; }
};

Scene& scene() {
  static Scene s;
  return s;
}

void runAdjusts(Scene& s, u32 from, u32 to) {
  for (u32 i = from; i < to; ++i) {
    uModel::Joint& foot = s.feet[i];
    foot.mWorldMat = s.animated[i];
    benchmark::DoNotOptimize(s.unit.adjustFoot(&foot, &s.hips[i]));
  }
}

void runFinds(Scene& s, u32 from, u32 to) {
  for (u32 i = from; i < to; ++i) {
    sCollision::HitInfo hit;
    benchmark::DoNotOptimize(s.system->findSegment(s.segments[i], 0, &hit, &mfoot::queryInfo()));
  }
}

// Both sides find the same contacts, and the adjusted feet stand on them.
bool sameContacts(Scene& s) {
  runAdjusts(s, 0, kFootNum);
  u32 placed = 0, differ = 0;
  for (u32 i = 0; i < kFootNum; ++i) {
    sCollision::HitInfo hit;
    const bool ground = (s.system->findSegment(s.segments[i], 0, &hit, &mfoot::queryInfo()) & 3u) != 0;
    const bool contact = (s.feet[i].mAttr & uModel::Joint::kAttrContact) != 0;
    placed += contact;
    const ZeVector4& p = s.feet[i].mWorldMat[3];
    if (ground != contact || (ground && (ZeVector3(p.x, p.y, p.z) - hit.mPoint).length() > 1e-3f)) ++differ;
  }
  std::printf("feet: %u of %u on the ground; %u differ from the bare finds\n", placed, kFootNum, differ);
  return differ == 0 && placed > 0;
}

// One frame's work cut into jobs and run on `threads` participants.
template <void (*Work)(Scene&, u32, u32)>
void runFrame(benchmark::State& state) {
  Scene& s = scene();
  benchRunOnJobs(state, s.main.get(), kFootNum, kJobNum, [&s](u32 from, u32 to) { Work(s, from, to); });
}

void BM_FootAdjustFrame(benchmark::State& state) { runFrame<runAdjusts>(state); }
BENCHMARK(BM_FootAdjustFrame)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_FootFindSegmentFrame(benchmark::State& state) { runFrame<runFinds>(state); }
BENCHMARK(BM_FootFindSegmentFrame)->DenseRange(1, 8)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// Heap allocations of the adjustment itself, on the calling thread.
void BM_FootAdjustAllocs(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) runAdjusts(s, 0, kFootNum);
  state.counters["allocs/adjust"] =
      f64(benchHeapAllocations() - before) / f64(state.iterations() * kFootNum);
}
BENCHMARK(BM_FootAdjustAllocs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameContacts(scene())) return 1;
  std::vector<BenchRatio> ratios;
  std::vector<BenchScaling> scalings;
  // Within 1.1x of the bare finds at every thread count: the adjustment
  // scales as the collision queries do. How each scales with threads is
  // shown, wall and the CPU of every thread, without a goal of its own.
  for (const char* n : {"1", "2", "4", "8"}) {
    const std::string adjust = std::string("BM_FootAdjustFrame/") + n + "/process_time/real_time";
    const std::string finds = std::string("BM_FootFindSegmentFrame/") + n + "/process_time/real_time";
    ratios.push_back({adjust, finds, 1.0 / 1.1,
                      std::string("1,000 foot adjustments vs bare findSegment, ") + n + " job threads"});
    if (n[0] == '1') continue;
    const u32 threads = u32(n[0] - '0');
    scalings.push_back({adjust, "BM_FootAdjustFrame/1/process_time/real_time", threads, 0, 0,
                        std::string("foot adjustments: ") + n + " vs 1 job threads"});
    scalings.push_back({finds, "BM_FootFindSegmentFrame/1/process_time/real_time", threads, 0, 0,
                        std::string("bare findSegment: ") + n + " vs 1 job threads"});
  }
  return runBenchmarksWithRatios(ratios, {{"BM_FootAdjustAllocs", "allocs/adjust", 0, "adjustments allocate nothing"}},
                                 scalings);
}
