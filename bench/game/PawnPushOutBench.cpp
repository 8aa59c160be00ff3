// The push-out frame of 64 pawns (spheres and capsules, each touching 2 to 4
// others, on the flat test stage): the game's node entry, pair step,
// push-out sums and stage push-out, beside Bullet finding the same contacts
// (btDbvtBroadphase pairs and their narrowphase manifolds, fed to the same
// push-out arithmetic and shares), a convexSweepTest and a rayTest on the same
// triangles. Both sides put every pawn on the same place (checked before
// timing). Also: heap allocations per push-out frame and per thrown-object
// update, both of which must be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/motion/cParabola.h"
#include "tests/game/pawn/PawnCrowd.h"

namespace {

constexpr u32 kSeed = 2024;
constexpr u32 kCheckFrames = 8;
constexpr f32 kTolerance = 1e-3f;
constexpr f32 kStep = 1.0f / 30.0f;

struct Scene {
  pawncrowd::Stage stage;
  pawncrowd::Crowd ours{kSeed, false};
  pawncrowd::Crowd bullet{kSeed, true};
  sFps fps;
  Scene() { fps.mDeltaSec = kStep; }
};

Scene& scene() {
  static Scene s;
  return s;
}

bool samePlaces(Scene& s) {
  for (u32 frame = 0; frame < kCheckFrames; ++frame) {
    s.ours.frame(s.stage);
    s.bullet.frame(s.stage);
    for (u32 i = 0; i < pawncrowd::kPawnNum; ++i) {
      const ZeVector3 d = s.ours.pawn(i).out - s.bullet.pawn(i).out;
      if (std::fabs(d.x) > kTolerance || std::fabs(d.y) > kTolerance || std::fabs(d.z) > kTolerance) {
        std::fprintf(stderr, "pawn %u differs from Bullet's at frame %u: (%g, %g, %g)\n", i, frame, d.x, d.y, d.z);
        return false;
      }
    }
  }
  return true;
}

void BM_PushOutFrame(benchmark::State& state) {
  Scene& s = scene();
  s.ours.frame(s.stage);
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    s.ours.frame(s.stage);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = double(benchHeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_PushOutFrame);

void BM_BulletPushOutFrame(benchmark::State& state) {
  Scene& s = scene();
  s.bullet.frame(s.stage);
  for (auto _ : state) {
    s.bullet.frame(s.stage);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BulletPushOutFrame);

// A thrown object bouncing across the crowd's floor against pawn 0's
// push-out set, started again whenever it stops.
void BM_ParabolaUpdate(benchmark::State& state) {
  Scene& s = scene();
  cParabola flight;
  cObjAdj* pushOut = &s.ours.pawn(0).set;
  auto launch = [&flight] {
    flight.mMoveSpd = ZeVector3(120, 300, 40);
    flight.mRollSpd = ZeVector3(2, 1, 0);
    flight.start(ZeVector3(-300, 60, -300), ZeQuaternion{}, 1);
  };
  launch();
  const u64 before = benchHeapAllocations();
  u64 stops = 0;
  for (auto _ : state) {
    if (flight.update(kStep, 2, pushOut) == cParabola::kResultStop) {
      ++stops;
      launch();
    }
    benchmark::DoNotOptimize(flight.mPos);
  }
  state.counters["allocs/update"] = double(benchHeapAllocations() - before) / double(state.iterations());
  state.counters["stops"] = double(stops);
}
BENCHMARK(BM_ParabolaUpdate);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!samePlaces(scene())) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_PushOutFrame", "BM_BulletPushOutFrame", 1.5,
           "64-pawn push-out frame vs Bullet's broadphase, contacts, convexSweepTest and rayTest"},
      },
      {
          {"BM_PushOutFrame", "allocs/frame", 0, "the push-out frame allocates nothing"},
          {"BM_ParabolaUpdate", "allocs/update", 0, "a thrown object's update allocates nothing"},
      });
}
