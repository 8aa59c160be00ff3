// The effect set unit's per-step billboard update: 500 elements (100 units
// of 5) of 200 billboards each, moving by the Linear step and running out
// their alpha, sizes and angles, stepped 10 times through the unit's
// particle pass beside a plain loop that integrates the same particle
// records. Both end with the same drawn state (compared first); the pass's
// allocations are counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEdit.h"

namespace {

using effectset::BillboardBody;
using effectset::ElementWork;
using effectset::LinearMove;
using effectset::MoveRecord;
using effectset::Particle;

constexpr u32 kElements = 500;
constexpr u32 kPerElement = 200;
constexpr u32 kSteps = 10;
constexpr u32 kRecord = 224;
constexpr u16 kMoveAt = 144;

// The start values of billboard i, the same for both sides.
struct Start {
  f32 vel[3], alpha, alphaSpeed, size, sizeSpeed, angularSpeed;
};
Start startOf(u32 i) {
  return {{f32(i % 7) * 0.1f, 1.0f + f32(i % 5) * 0.2f, f32(i % 3) * -0.1f},
          15.0f,
          -0.25f - f32(i % 4) * 0.125f,
          8.0f + f32(i % 9),
          -0.5f,
          f32(i % 11)};
}

struct SetPool {
  std::vector<u8> bytes = std::vector<u8>(size_t(kElements) * kPerElement * kRecord + 16);
  std::vector<ElementWork> elements = std::vector<ElementWork>(kElements);
  std::vector<u8> param = std::vector<u8>(480, 0);
  uEffectEdit unit;
  Particle* at(u32 i) { return reinterpret_cast<Particle*>(bytes.data() + size_t(i) * kRecord); }
  SetPool() { reset(); }
  void reset() {
    for (u32 k = 0; k < kElements; ++k) {
      ElementWork& e = elements[k];
      e = ElementWork();
      e.mType = effectset::kBillboard;
      e.mRelationKind = effectset::kLinear;
      e.mRelationOffset = kMoveAt;
      e.mpParam = param.data();
      e.mRecordSize = kRecord;
      Particle* prev = nullptr;
      for (u32 j = 0; j < kPerElement; ++j) {
        const u32 i = k * kPerElement + j;
        Particle* p = new (at(i)) Particle();
        p->mAlive = 1;
        p->mKeyFlags = Particle::kKeySizeEveryFrame;
        p->mpPrev = prev;
        (prev ? prev->mpNext : e.mpLiveFirst) = p;
        prev = p;
        const Start s = startOf(i);
        auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
        for (auto& d : b.mDraw) d[BillboardBody::kAlpha] = s.alpha, d[BillboardBody::kSize] = s.size;
        b.mAlphaSpeed = s.alphaSpeed;
        b.mSizeSpeed = s.sizeSpeed;
        b.mAngularSpeed = s.angularSpeed;
        auto& m = *p->block<LinearMove>(kMoveAt);
        m = LinearMove{};
        m.mHitState = MoveRecord::kHitFree;
        for (u32 a = 0; a < 3; ++a) m.mVelocity[a] = s.vel[a];
      }
      e.mpLiveLast = prev;
    }
  }
  void run() {
    for (u32 s = 0; s < kSteps; ++s)
      for (ElementWork& e : elements) unit.runParticlePass(&e);
  }
};

// The same records walked by a plain loop: position by velocity, angle,
// size and alpha by their speeds, the dead unlinked from nothing (they are
// only marked).
struct HandLoop {
  SetPool records;
  void reset() { records.reset(); }
  void run() {
    for (u32 s = 0; s < kSteps; ++s)
      for (ElementWork& e : records.elements)
        for (Particle* p = e.mpLiveFirst; p; p = p->mpNext) {
          if (!p->mAlive) continue;
          p->mBuffer ^= 1;
          ++p->mAge;
          const u32 now = p->mBuffer, last = now ^ 1;
          auto& m = *p->block<LinearMove>(kMoveAt);
          auto& b = *p->block<BillboardBody>(effectset::kBodyAt);
          for (u32 a = 0; a < 3; ++a) p->mPos[now][a] = p->mPos[last][a] + m.mVelocity[a];
          f32* d = b.mDraw[now];
          const f32* l = b.mDraw[last];
          d[BillboardBody::kValue] = l[BillboardBody::kValue];
          d[BillboardBody::kAngle] = l[BillboardBody::kAngle] + b.mAngularSpeed;
          d[BillboardBody::kSize] = l[BillboardBody::kSize] + b.mSizeSpeed;
          d[BillboardBody::kAlpha] = std::fmin(l[BillboardBody::kAlpha] + b.mAlphaSpeed, 15.9375f);
          b.mColor[now] = b.mBaseColor;
          if (d[BillboardBody::kSize] <= 0 || d[BillboardBody::kAlpha] <= 0) p->mAlive = 0;
        }
  }
};

// The pass and the plain loop end with the same survivors in the same state.
bool checkSameState() {
  static SetPool ours;
  static HandLoop hand;
  ours.reset();
  hand.reset();
  ours.run();
  hand.run();
  for (u32 i = 0; i < kElements * kPerElement; ++i) {
    Particle* p = ours.at(i);
    Particle* q = hand.records.at(i);
    if (bool(p->mAlive) != bool(q->mAlive)) {
      std::fprintf(stderr, "billboard %u: alive %d beside %d\n", i, p->mAlive, q->mAlive);
      return false;
    }
    if (!p->mAlive) continue;
    const f32* d = p->block<BillboardBody>(effectset::kBodyAt)->mDraw[p->mBuffer & 1];
    const f32* e = q->block<BillboardBody>(effectset::kBodyAt)->mDraw[q->mBuffer & 1];
    const f32 ours4[4] = {p->mPos[p->mBuffer & 1][1], d[BillboardBody::kAlpha], d[BillboardBody::kSize],
                          d[BillboardBody::kAngle]};
    const f32 theirs[4] = {q->mPos[q->mBuffer & 1][1], e[BillboardBody::kAlpha], e[BillboardBody::kSize],
                           e[BillboardBody::kAngle]};
    for (u32 k = 0; k < 4; ++k)
      if (std::fabs(ours4[k] - theirs[k]) > 1e-4f * (1.0f + std::fabs(theirs[k]))) {
        std::fprintf(stderr, "billboard %u value %u: %g beside %g\n", i, k, double(ours4[k]), double(theirs[k]));
        return false;
      }
  }
  return true;
}

void BM_BillboardUpdate(benchmark::State& state) {
  SetPool pool;
  u64 allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pool.reset();
    state.ResumeTiming();
    const u64 before = benchHeapAllocations();
    pool.run();
    allocs += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(pool.bytes.data());
  }
  state.counters["allocs"] = double(allocs);
  state.SetItemsProcessed(s64(state.iterations()) * kElements * kPerElement * kSteps);
}
BENCHMARK(BM_BillboardUpdate)->Unit(benchmark::kMillisecond);

void BM_BillboardUpdateHandLoop(benchmark::State& state) {
  HandLoop hand;
  for (auto _ : state) {
    state.PauseTiming();
    hand.reset();
    state.ResumeTiming();
    hand.run();
    benchmark::DoNotOptimize(hand.records.bytes.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kElements * kPerElement * kSteps);
}
BENCHMARK(BM_BillboardUpdateHandLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!checkSameState()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_BillboardUpdate", "BM_BillboardUpdateHandLoop", 0.8,
        "500 elements x 200 billboards, 10 steps, vs a plain loop over the same records"}},
      {{"BM_BillboardUpdate", "allocs", 0, "the particle pass allocates nothing"}});
}
