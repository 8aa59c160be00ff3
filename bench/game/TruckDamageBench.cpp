// The stage 109 truck's hit rules over 10^6 seeded hit records: the
// driver's sector rule (where the shot came from against his facing, a
// guarded sector ignored) and the body parts' pass-through to the truck's
// life, beside a plain hand loop of std::atan2 and the same sums (the angle wrapped by
// the game's own wrap). Both
// sides' sums are checked equal first; the rules make no heap allocation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/object/truck/uOmS109_Crew.h"
#include "game/pawn/sub/cSub.h"

namespace {

constexpr u32 kHitNum = 1000000;
constexpr u32 kSeed = 204;
constexpr f32 kPi = 3.14159265358979f;

struct Hit {
  f32 mFacing;
  ZeVector3 mAt, mPos, mVec;
  u8 mGuard;
  s32 mPoints;
  f32 mInvincible;
  u8 mMoveType;
};

const std::vector<Hit>& hits() {
  static const std::vector<Hit> out = [] {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> angle(-kPi, kPi);
    std::uniform_real_distribution<f32> across(-2000.0f, 2000.0f);
    std::uniform_int_distribution<u32> guard(0, 15);
    std::uniform_int_distribution<s32> points(1, 400);
    std::uniform_int_distribution<u32> moveType(0, 5);
    std::uniform_int_distribution<u32> invincible(0, 3);
    std::vector<Hit> h(kHitNum);
    for (Hit& v : h) {
      const f32 facing = angle(random);
      const f32 ax = across(random);
      const f32 az = across(random);
      const f32 px = across(random);
      const f32 pz = across(random);
      const f32 way = angle(random);
      const u8 g = u8(guard(random));
      const s32 p = points(random);
      const f32 inv = invincible(random) == 0 ? 1.0f : 0.0f;
      const u8 type = u8(moveType(random));
      v = {facing, ZeVector3(ax, 0, az), ZeVector3(px, 100, pz), ZeVector3(std::sin(way), 0, std::cos(way)), g, p,
           inv, type};
    }
    return h;
  }();
  return out;
}

// Driver hits taken (points) and the truck's life sum after the parts' hits.
struct Sums {
  s64 mDriver = 0, mTruck = 0;
  bool operator==(const Sums& o) const { return mDriver == o.mDriver && mTruck == o.mTruck; }
};

Sums ours(const std::vector<Hit>& h) {
  Sums s;
  for (const Hit& v : h) {
    const u8 sector = uOmS109_Driver::sectorOf(v.mFacing, v.mAt, v.mPos, v.mVec);
    if (!(v.mGuard & sector)) s.mDriver += v.mPoints;
    s.mTruck += uOm1303_S109_Truck::lifeAfterPartHit(500, v.mInvincible, v.mMoveType, v.mPoints);
  }
  return s;
}

Sums plain(const std::vector<Hit>& h) {
  Sums s;
  for (const Hit& v : h) {
    const f32 fx = v.mPos.x - v.mVec.x * 200.0f - v.mAt.x;
    const f32 fz = v.mPos.z - v.mVec.z * 200.0f - v.mAt.z;
    // The turn wrapped as the game wraps every angle, so both sides agree
    // on the sector boundaries to the last bit.
    const f32 deg = cSub::wrapAngle(std::atan2(fx, fz) - v.mFacing) * (180.0f / kPi);
    const u8 sector = deg > -45.0f && deg < 45.0f ? 1 : deg >= 45.0f && deg <= 135.0f ? 4
                                                    : deg >= -135.0f && deg <= -45.0f ? 8
                                                                                       : 2;
    if (!(v.mGuard & sector)) s.mDriver += v.mPoints;
    s32 life = 500;
    if (!(v.mInvincible > 0.0f)) life -= v.mPoints;
    if (v.mMoveType == 5 && life < 1) life = 1;
    s.mTruck += life;
  }
  return s;
}

bool sameSums() {
  const Sums a = ours(hits());
  const Sums b = plain(hits());
  std::printf("TruckDamageBench: driver %lld / %lld, truck %lld / %lld\n", static_cast<long long>(a.mDriver),
              static_cast<long long>(b.mDriver), static_cast<long long>(a.mTruck), static_cast<long long>(b.mTruck));
  return a == b && a.mDriver > 0;
}

void BM_TruckHits(benchmark::State& state) {
  const std::vector<Hit>& h = hits();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    const Sums s = ours(h);
    benchmark::DoNotOptimize(s.mDriver);
    benchmark::DoNotOptimize(s.mTruck);
  }
  state.counters["allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
  state.SetItemsProcessed(s64(state.iterations()) * kHitNum);
}

void BM_TruckHitsPlain(benchmark::State& state) {
  const std::vector<Hit>& h = hits();
  for (auto _ : state) {
    const Sums s = plain(h);
    benchmark::DoNotOptimize(s.mDriver);
    benchmark::DoNotOptimize(s.mTruck);
  }
  state.SetItemsProcessed(s64(state.iterations()) * kHitNum);
}

BENCHMARK(BM_TruckHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruckHitsPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameSums()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_TruckHits", "BM_TruckHitsPlain", 0.8, "10^6 truck hits: sector rule and pass-through vs a plain atan2 loop"}},
      {{"BM_TruckHits", "allocs_per_frame", 0.0, "heap allocations of the hit rules"}});
}
