// Motion and spawning of the effect set engine:
// - 10,000 Linear particles with gravity and wind stepped 60 times by the
//   unit's motion step beside the same integration with one Eigen::Array3f
//   per value and particle (positions compared first, to 1e-4), with the
//   allocations of the stepping counted;
// - 10,000 ring-shape spawns with their outward directions (the spawn shape
//   and direction of the effect set unit, drawing from the effect tables and
//   reading the sine table) beside a plain loop of the same shape with
//   std::mt19937 and std::sin / std::cos.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cmath>
#include <cstdio>
#include <new>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "effect/set/uEffectEdit.h"

namespace {

using effectset::ElementWork;
using effectset::LinearMove;
using effectset::MoveRecord;
using effectset::Particle;

// ---- Linear motion ----

constexpr u32 kParticles = 10000;
constexpr u32 kSteps = 60;
constexpr u32 kRecord = 128;
constexpr f32 kWindRate = 0.05f;
const ZeVector3 kForce(0.5f, 0, 0.25f);

// Start velocities of particle i, the same for both sides.
ZeVector3 startVelocity(u32 i) { return ZeVector3(f32(i % 7) * 0.1f, 1.0f + f32(i % 5) * 0.2f, f32(i % 3) * -0.1f); }

struct LinearPool {
  std::vector<u8> bytes = std::vector<u8>(size_t(kParticles) * kRecord + 16);
  ElementWork element;
  uEffectEdit unit;
  Particle* at(u32 i) { return reinterpret_cast<Particle*>(bytes.data() + size_t(i) * kRecord); }
  LinearPool() {
    element.mRelationKind = effectset::kLinear;
    element.mRelationOffset = 64;
    element.mSourceBytes[3] = 1;  // wind-follow: pushed by the force
    unit.mForceVec = kForce;
    for (u32 i = 0; i < kParticles; ++i) reset(i);
  }
  void reset(u32 i) {
    Particle* p = new (at(i)) Particle();
    auto& m = *p->block<LinearMove>(64);
    m = LinearMove{};
    m.mHitState = MoveRecord::kHitFree;
    m.mWindRate = kWindRate;
    const ZeVector3 v = startVelocity(i);
    m.mVelocity[0] = v.x, m.mVelocity[1] = v.y, m.mVelocity[2] = v.z;
    m.mAcceleration[0] = m.mAcceleration[2] = 0;
    m.mAcceleration[1] = -0.02f;  // gravity
  }
  void run() {
    for (u32 s = 0; s < kSteps; ++s)
      for (u32 i = 0; i < kParticles; ++i) {
        Particle* p = at(i);
        p->mBuffer ^= 1;
        unit.moveParticle(&element, p);
      }
  }
};

struct EigenParticles {
  std::vector<Eigen::Array3f> pos, vel, acc;
  EigenParticles() : pos(kParticles), vel(kParticles), acc(kParticles) { reset(); }
  void reset() {
    for (u32 i = 0; i < kParticles; ++i) {
      const ZeVector3 v = startVelocity(i);
      pos[i] = Eigen::Array3f::Zero();
      vel[i] = Eigen::Array3f(v.x, v.y, v.z);
      acc[i] = Eigen::Array3f(0, -0.02f, 0);
    }
  }
  void run() {
    const Eigen::Array3f wind = Eigen::Array3f(kForce.x, kForce.y, kForce.z) * kWindRate;
    for (u32 s = 0; s < kSteps; ++s)
      for (u32 i = 0; i < kParticles; ++i) {
        pos[i] += vel[i] + wind;
        vel[i] += acc[i];
      }
  }
};

// Both integrations end where the other does.
bool checkSamePositions() {
  LinearPool ours;
  EigenParticles eigen;
  ours.run();
  eigen.run();
  for (u32 i = 0; i < kParticles; ++i) {
    const Particle* p = ours.at(i);
    const f32* at = p->mPos[p->mBuffer & 1];
    for (u32 k = 0; k < 3; ++k)
      if (std::fabs(at[k] - eigen.pos[i][k]) > 1e-4f * (1.0f + std::fabs(eigen.pos[i][k]))) {
        std::fprintf(stderr, "particle %u axis %u: %g beside Eigen's %g\n", i, k, double(at[k]),
                     double(eigen.pos[i][k]));
        return false;
      }
  }
  return true;
}

void BM_LinearMotion(benchmark::State& state) {
  LinearPool pool;
  u64 allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (u32 i = 0; i < kParticles; ++i) pool.reset(i);
    state.ResumeTiming();
    const u64 before = benchHeapAllocations();
    pool.run();
    allocs += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(pool.bytes.data());
  }
  state.counters["allocs"] = double(allocs);
  state.SetItemsProcessed(s64(state.iterations()) * kParticles * kSteps);
}
BENCHMARK(BM_LinearMotion)->Unit(benchmark::kMillisecond);

void BM_LinearMotionEigen(benchmark::State& state) {
  EigenParticles particles;
  for (auto _ : state) {
    state.PauseTiming();
    particles.reset();
    state.ResumeTiming();
    particles.run();
    benchmark::DoNotOptimize(particles.pos.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kParticles * kSteps);
}
BENCHMARK(BM_LinearMotionEigen)->Unit(benchmark::kMillisecond);

// ---- ring spawns ----

constexpr u32 kSpawns = 10000;
// Ring about y: x centre 12, x range 2, y centre 0, y range 0.5, z centre
// 12, z range 2.
constexpr f32 kRanges[6] = {12, 2, 0, 0.5f, 12, 2};

void BM_RingSpawns(benchmark::State& state) {
  uEffectEdit unit;
  ElementWork e;
  e.mEmitBytes[0] = 1;  // ring about y
  e.mEmitBytes[2] = 1;  // outward
  e.mEmitWord = 0;      // the spawn fraction is a draw
  e.mpEmitRecord = reinterpret_cast<const u8*>(kRanges);
  unit.mpRandomCounter = &e.mRandomCounter;
  const ZeVector3 none(0, 0, 0);
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kSpawns; ++i) {
      ZeVector3 offset, dir;
      unit.pickSpawnOffset(e, &offset, i);
      unit.getSpawnDirection(&dir, e, offset, none);
      sum += offset.x + offset.z + dir.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kSpawns);
}
BENCHMARK(BM_RingSpawns)->Unit(benchmark::kMicrosecond);

void BM_RingSpawnsPlainLoop(benchmark::State& state) {
  std::mt19937 random(176);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  constexpr f32 kTwoPi = 6.2831853f, kHalfPi = 1.5707963f;
  for (auto _ : state) {
    f32 sum = 0;
    for (u32 i = 0; i < kSpawns; ++i) {
      const f32 k = unit(random);
      const f32 b = 1.0f - 2.0f * std::sin(unit(random) * kHalfPi);
      const f32 theta = kTwoPi * k;
      const f32 x = (kRanges[0] + kRanges[1] * b) * std::sin(theta);
      const f32 y = kRanges[2] + kRanges[3] * (2.0f * unit(random) - 1.0f);
      const f32 z = (kRanges[4] + kRanges[5] * b) * std::cos(theta);
      const f32 length = std::sqrt(x * x + y * y + z * z);
      const f32 inv = length < 1.1920929e-7f ? 1.0f : 1.0f / length;
      sum += x + z + y * inv;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kSpawns);
}
BENCHMARK(BM_RingSpawnsPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!checkSamePositions()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_LinearMotion", "BM_LinearMotionEigen", 1.0,
        "10,000 Linear particles with gravity and wind, 60 steps, vs Eigen::Array3f per particle"},
       {"BM_RingSpawns", "BM_RingSpawnsPlainLoop", 1.0,
        "10,000 ring-shape spawns with directions vs std::mt19937 and std::sin / std::cos"}},
      {{"BM_LinearMotion", "allocs", 0, "the motion step allocates nothing"}});
}
