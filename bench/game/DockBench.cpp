// The dock and the boat ride: the hoist's link rows 0-6 (17 spheres of 80)
// on a navigation mesh of 10,000 faces under the container, beside a plain
// loop that tests every face against every sphere with the same triangle
// test and writes the same links (both must mark the same faces first); and
// the boat's speed sampling with its engine value over 10^6 frames of a
// route, beside a plain loop in doubles (the last engine value and the
// speed extremes within 1e-5 first), with the heap allocations of the
// sampling frames counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchNavGrid.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOm1307_Boat.h"
#include "game/view/sound/uSoundEngine.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomSphere.h"

namespace {

using Hoist = uOm0924_Container;
using Boat = uOm1307_Boat;

// 100 x 50 cells of 20 (two faces each) round the container's foot, at the
// height of its lowest spheres.
constexpr u32 kCellsX = 50, kCellsZ = 100;
constexpr f32 kCell = 20.0f, kX0 = -500.0f, kZ0 = -1000.0f, kHeight = 0.0f;

f32 ridged(u32 x, u32 z) { return kHeight + f32((x + z) % 7) * 30.0f; }

struct LinkWorld {
  cAIPathFinding finder{"PATH_FINDING"};
  std::vector<ZeTriangle> triangles;
  Hoist hoist;
  bool ready = false;
  LinkWorld() {
    if (!benchnav::setUp(finder, {kCellsX, kCellsZ, kCell, kX0, kZ0, &ridged}, triangles)) return;
    hoist.mPos = ZeVector3(20, 0, -40);
    hoist.setAngleY(0.3f);
    hoist.updateLocalMatrix();
    hoist.updateWorldMatrix();
    ready = true;
  }
  void ours(bool on) {
    for (s32 row = 0; row < 7; ++row) hoist.setLinkRowIn(finder, row, on);
  }
  void reference(bool on) {
    for (s32 row = 0; row < 7; ++row) {
      const s32* spheres = nullptr;
      const u32 num = Hoist::rowSpheres(row, &spheres);
      for (u32 i = 0; i < num; ++i) {
        const ZeVector3 c = hoist.mWorldMat.transformPoint(hoist.mLinkSpherePos[spheres[i]]);
        const ZeSphere sphere(c, hoist.mLinkSphereRad);
        for (u32 n = 0; n < triangles.size(); ++n)
          if (ZeGeom::testTriangleSphere(triangles[n], sphere))
            finder.setNodeLinkValue(finder.getGraphNode(n), on ? 1 : 0);
      }
    }
  }
  std::vector<u8> entered() const { return benchnav::entered(finder, u32(triangles.size())); }
  void clear() { benchnav::fill(finder, u32(triangles.size()), 7); }
};

LinkWorld& links() {
  static LinkWorld w;
  return w;
}

bool sameFaces() {
  LinkWorld& w = links();
  w.clear();
  w.ours(false);
  const std::vector<u8> ours = w.entered();
  w.clear();
  w.reference(false);
  const std::vector<u8> reference = w.entered();
  w.clear();
  u32 marked = 0;
  for (u8 v : ours) marked += v == 0 ? 1u : 0u;
  std::printf("faces %zu, marked by the link spheres %u\n", ours.size(), marked);
  if (ours != reference || marked == 0) {
    std::fprintf(stderr, "the link rows and the plain loop marked different faces (or none)\n");
    return false;
  }
  return true;
}

void BM_HoistLinkRows(benchmark::State& state) {
  LinkWorld& w = links();
  bool on = false;
  for (auto _ : state) {
    w.ours(on);
    on = !on;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HoistLinkRows)->Unit(benchmark::kMicrosecond);

void BM_EveryFaceEverySphere(benchmark::State& state) {
  LinkWorld& w = links();
  bool on = false;
  for (auto _ : state) {
    w.reference(on);
    on = !on;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EveryFaceEverySphere)->Unit(benchmark::kMicrosecond);

// ---- The boat's speed sampling

constexpr u32 kFrames = 1000000;
constexpr f32 kDt = 1.0f / 30.0f;

// The root joint's place on frame n: a winding route whose speed swings
// between about 5 and 19 cm a frame, so the wake switches now and then.
ZeVector3 routeAt(u32 n) {
  const f64 t = f64(n) * kDt;
  return ZeVector3(f32(400.0 * std::sin(t * 0.05)), 0.0f, f32(t * 360.0 + 900.0 * std::sin(t * 0.21)));
}

struct Sampled {
  f64 engine, speedMax, speedMin;
};

struct BoatRun {
  Boat boat;
  uSoundEngine engine;
  Boat::cActMove move;
  std::vector<ZeVector3> route;
  // The root joint's matrix row of each frame, written whole as the model's
  // matrix pass writes it.
  std::vector<ZeVector4> rows;
  BoatRun() {
    route.reserve(kFrames);
    rows.reserve(kFrames);
    for (u32 n = 0; n < kFrames; ++n) {
      route.push_back(routeAt(n));
      rows.push_back(ZeVector4(route[n].x, route[n].y, route[n].z, 1.0f));
    }
    boat.mpEngineSound = &engine;
  }
  ~BoatRun() { boat.mpEngineSound = nullptr; }
  Sampled ours() {
    move.mSamples = 0;
    boat.mSpeedMax = 0.0f;
    boat.mSpeedMin = Boat::kSpeedMinStart;
    for (u32 n = 0; n < kFrames; ++n) {
      boat.mWorldMat.m[3] = rows[n];
      move.sample(boat, kDt);
      move.mResample -= kDt;
    }
    return {engine.mCtrlParam, boat.mSpeedMax, boat.mSpeedMin};
  }
};

BoatRun& boatRun() {
  static BoatRun r;
  return r;
}

Sampled reference(const std::vector<ZeVector3>& route) {
  f64 px = 0, py = 0, pz = 0, engine = 0, hi = 0, lo = 1e13;
  for (u32 n = 0; n < kFrames; ++n) {
    const ZeVector3& p = route[n];
    if (n >= 2) {
      const f64 dx = f64(p.x) - px, dy = f64(p.y) - py, dz = f64(p.z) - pz;
      const f64 speed = std::sqrt(dx * dx + dy * dy + dz * dz) / f64(kDt);
      hi = std::max(hi, speed);
      lo = std::min(lo, speed);
      engine = speed < 2000.0 ? speed * 0.0005 * 0.9 + 0.1 : 1.0;
    }
    px = p.x, py = p.y, pz = p.z;
  }
  return {engine, hi, lo};
}

bool sameSamples() {
  const Sampled ours = boatRun().ours();
  const Sampled ref = reference(boatRun().route);
  const auto near = [](f64 a, f64 b) { return std::fabs(a - b) <= 1e-5 * std::fmax(1.0, std::fabs(b)); };
  std::printf("engine %.6f / %.6f, speed max %.3f / %.3f, min %.3f / %.3f\n", ours.engine, ref.engine,
              ours.speedMax, ref.speedMax, ours.speedMin, ref.speedMin);
  if (!near(ours.engine, ref.engine) || !near(ours.speedMax, ref.speedMax) || !near(ours.speedMin, ref.speedMin)) {
    std::fprintf(stderr, "the boat's sampling and the plain loop differ\n");
    return false;
  }
  return true;
}

void BM_BoatSpeedSampling(benchmark::State& state) {
  BoatRun& r = boatRun();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(r.ours());
  state.counters["allocs/frame"] =
      f64(benchHeapAllocations() - before) / (f64(state.iterations()) * f64(kFrames));
}
BENCHMARK(BM_BoatSpeedSampling)->Unit(benchmark::kMillisecond);

void BM_PlainDoubleLoop(benchmark::State& state) {
  BoatRun& r = boatRun();
  for (auto _ : state) benchmark::DoNotOptimize(reference(r.route));
}
BENCHMARK(BM_PlainDoubleLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!links().ready || !sameFaces() || !sameSamples()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_HoistLinkRows", "BM_EveryFaceEverySphere", 5.0,
        "the hoist's link rows 0-6 on 10,000 faces vs every face tested against every sphere"},
       {"BM_BoatSpeedSampling", "BM_PlainDoubleLoop", 0.8,
        "the boat's speed sampling and engine value, 10^6 frames, vs a plain double loop"}});
}
