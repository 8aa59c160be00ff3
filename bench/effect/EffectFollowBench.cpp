// The effect unit's follow pass and child emission:
// - one pass over 1,000 riding particles (moved by the emitter's movement
//   since the last pass) and 1,000 attached ones (both keys put on the
//   emitter at their offsets) beside a plain loop that adds the same
//   movement and writes the same keys (the keys compared first, exactly);
//   the pass allocates nothing and takes at most 0.1 ms;
// - one emission step of a unit generator making 50 children, which
//   allocates the 50 units and nothing else.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "effect/particle/uEffectVFR.h"

namespace {

using Group = uEffectVFR::Group;
using Record = uEffectVFR::ParticleRecord;

constexpr u32 kParticles = 1000;
constexpr u32 kRecordSize = 224, kMotionAt = 96;
const ZeVector3 kStep(0.5f, 0.0f, -0.25f);  // the emitter's movement a frame

ZeVector3 offsetOf(u32 i) { return ZeVector3(f32(i % 10), f32(i % 7) * 0.5f, f32(i % 3)); }

// The group step puts the emitter where the frame has it.
class uFollowBenchUnit : public uEffectVFR {
public:
  void updateGroupMatrix(Group& group) override { group.mMatrix.m[3] = ZeVector4(mEmitter.x, mEmitter.y, mEmitter.z, 1); }
  ZeVector3 mEmitter{0, 0, 0};
};

// A unit of two following groups: the riders (move type 1, move flag
// 0x200) and the attached (move type 0, each at its offset).
struct FollowScene {
  uFollowBenchUnit unit;
  std::vector<u8> pools[2];
  std::vector<u8> motion = std::vector<u8>(256, 0);
  FollowScene() {
    for (u32 g = 0; g < 2; ++g) {
      Group& group = *unit.addGroup(nullptr, 0);
      pools[g].assign(size_t(kParticles) * kRecordSize, 0);
      uEffectVFR::initGroup(group, pools[g].data(), kRecordSize, kParticles);
      group.mpMotionBlock = motion.data();
      group.mMotionRoom = u32(motion.size());
      group.mMotionKind = u8(g == 0 ? 1 : 0);
      group.mBlockOffset[3] = kMotionAt;
      group.mFlags |= Group::kFollow;
      for (u32 i = 0; i < kParticles; ++i) {
        auto& p = *static_cast<Record*>(uEffectVFR::takeParticle(group));
        u8* move = reinterpret_cast<u8*>(&p) + kMotionAt;
        move[0] = 2;  // moving, no collision test
        if (g == 0) {
          p.mPos[0] = p.mPos[1] = offsetOf(i);
          reinterpret_cast<uEffectVFR::MoveData*>(move)->mMoveFlags = 0x200;
        } else {
          reinterpret_cast<uEffectVFR::AttachedMoveData*>(move)->mStrip.mOffset = offsetOf(i);
        }
      }
    }
  }
  void frame() {
    unit.mEmitter += kStep;
    unit.followPass(true);
  }
  Record& at(u32 g, u32 i) { return *reinterpret_cast<Record*>(pools[g].data() + size_t(i) * kRecordSize); }
};

// The same work without the unit, over records of the same size and the
// same key places: the riders' keys moved by the frame's movement, the
// attached ones' put at the emitter matrix applied to the scaled offset.
struct PlainScene {
  struct alignas(16) Keys {
    ZeVector3 mKey[2];
    ZeVector3 mOffset;
    u8 mRest[kRecordSize - 3 * sizeof(ZeVector3)];
  };
  static_assert(sizeof(Keys) == kRecordSize);
  std::vector<Keys> riders = std::vector<Keys>(kParticles), attached = std::vector<Keys>(kParticles);
  ZeMatrix matrix;
  ZeVector3 scale{1, 1, 1};
  PlainScene() {
    for (u32 i = 0; i < kParticles; ++i) {
      riders[i].mKey[0] = riders[i].mKey[1] = offsetOf(i);
      attached[i].mOffset = offsetOf(i);
    }
  }
  void frame() {
    const ZeVector3 before(matrix.m[3].x, matrix.m[3].y, matrix.m[3].z);
    matrix.m[3] = ZeVector4(before.x + kStep.x, before.y + kStep.y, before.z + kStep.z, 1);
    const ZeVector3 d = ZeVector3(matrix.m[3].x, matrix.m[3].y, matrix.m[3].z) - before;
    for (Keys& r : riders) {
      r.mKey[0] += d;
      r.mKey[1] += d;
    }
    const ZeMatrix& m = matrix;
    for (Keys& a : attached) {
      const ZeVector3 p(a.mOffset.x * scale.x, a.mOffset.y * scale.y, a.mOffset.z * scale.z);
      a.mKey[0] = a.mKey[1] = ZeVector3(m.m[0].x * p.x + m.m[1].x * p.y + m.m[2].x * p.z + m.m[3].x,
                                        m.m[0].y * p.x + m.m[1].y * p.y + m.m[2].y * p.z + m.m[3].y,
                                        m.m[0].z * p.x + m.m[1].z * p.y + m.m[2].z * p.z + m.m[3].z);
    }
  }
};

bool sameKeys() {
  FollowScene ours;
  PlainScene plain;
  for (u32 f = 0; f < 8; ++f) {
    ours.frame();
    plain.frame();
  }
  for (u32 i = 0; i < kParticles; ++i)
    for (u32 k = 0; k < 2; ++k) {
      const ZeVector3 r = ours.at(0, i).mPos[k], a = ours.at(1, i).mPos[k];
      const ZeVector3 pr = plain.riders[i].mKey[k], pa = plain.attached[i].mKey[k];
      if (r.x != pr.x || r.y != pr.y || r.z != pr.z || a.x != pa.x || a.y != pa.y || a.z != pa.z) {
        std::fprintf(stderr, "particle %u key %u differs from the plain loop's\n", i, k);
        return false;
      }
    }
  return true;
}

void BM_FollowPass(benchmark::State& state) {
  FollowScene scene;
  u64 allocs = 0;
  f64 seconds = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    const auto start = std::chrono::steady_clock::now();
    scene.frame();
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    allocs += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(scene.pools[0].data());
  }
  state.counters["allocs"] = double(allocs);
  state.counters["pass_us"] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(s64(state.iterations()) * kParticles * 2);
}
BENCHMARK(BM_FollowPass)->Unit(benchmark::kMicrosecond);

void BM_FollowPlainLoop(benchmark::State& state) {
  PlainScene scene;
  for (auto _ : state) {
    scene.frame();
    benchmark::DoNotOptimize(scene.riders.data());
    benchmark::DoNotOptimize(scene.attached.data());
  }
  state.SetItemsProcessed(s64(state.iterations()) * kParticles * 2);
}
BENCHMARK(BM_FollowPlainLoop)->Unit(benchmark::kMicrosecond);

// ---- Child emission ----

constexpr u16 kChildren = 50;

// Children kept to be taken off their line after each step.
class uGeneratorBenchUnit : public uEffectVFR {
public:
  uEffectVFR* createChildUnit() override {
    uEffectVFR* child = new uEffectVFR;
    if (child) mChildren.push_back(child);
    return child;
  }
  std::vector<uEffectVFR*> mChildren;
};

void BM_ChildEmission(benchmark::State& state) {
  sUnit units;
  uGeneratorBenchUnit unit;
  unit.mFlags = (unit.mFlags & ~cUnit::kLineMask) | (19u << cUnit::kLineShift);
  unit.mMode |= uEffectVFR::kUnitGeneratorMode;
  unit.mChildren.reserve(kChildren);
  std::vector<u8> generator(uEffectVFR::GeneratorField::kSize, 0);
  auto put16 = [&generator](u32 at, u16 v) { std::memcpy(generator.data() + at, &v, 2); };
  put16(uEffectVFR::GeneratorField::kEmitPair, kChildren);
  put16(uEffectVFR::GeneratorField::kEmitPhase, 0x7FFF);
  Group& group = *unit.addGroup(nullptr, 0);
  uEffectVFR::initGroup(group, nullptr, 0, 0);
  group.mpGenerator = generator.data();
  group.mGeneratorRoom = u32(generator.size());
  group.mEmitMode = 2;
  u64 allocs = 0, made = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    unit.emitChildEffects();
    allocs += benchHeapAllocations() - before;
    made += unit.mChildren.size();
    state.PauseTiming();
    for (uEffectVFR* child : unit.mChildren) {
      units.removeUnit(child);
      delete child;
    }
    unit.mChildren.clear();
    state.ResumeTiming();
  }
  state.counters["allocs_per_child"] = made ? double(allocs) / double(made) : 99.0;
  state.counters["children"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChildEmission)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameKeys()) return 1;
  return runBenchmarksWithRatios(
      {{"BM_FollowPass", "BM_FollowPlainLoop", 0.8,
        "a follow pass over 1,000 riding and 1,000 attached particles vs a plain loop writing the same keys"}},
      {{"BM_FollowPass", "allocs", 0, "the follow pass allocates nothing"},
       {"BM_FollowPass", "pass_us", 100, "a pass takes at most 0.1 ms"},
       {"BM_ChildEmission", "allocs_per_child", 1, "50 children allocate only their units"}});
}
