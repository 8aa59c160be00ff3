// The effect unit's pools and frame:
// - 100,000 take + unlink pairs on a group's pool beside a hand-written
//   first-in first-out free list of indices over a std::vector;
// - 64 units of 4 continuous-generator groups, each frame the units' moves
//   and every group's generator step, which must not allocate; printed
//   beside a plain loop of the same number of 4x4 matrix products;
// - 64 units built from a list of 4 entries, one of them with move-type data:
//   one work block a build for the groups and pools, one more for that
//   group's data, and no other heap allocation (the unit heap takes its
//   blocks from the C heap, so the heap count is those two).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "tools/effect/EflBuilder.h"

namespace {

constexpr u32 kPairs = 100000;
constexpr u32 kCapacity = 256;
constexpr u32 kRecordSize = 176;

using Group = uEffectVFR::Group;

void BM_PoolTakeUnlink(benchmark::State& state) {
  std::vector<u8> pool(size_t(kCapacity) * kRecordSize);
  Group group;
  uEffectVFR::initGroup(group, pool.data(), kRecordSize, kCapacity);
  // Half the pool stays live, so takes and frees run through a mixed list.
  std::vector<uEffectVFR::ParticleHeader*> live;
  for (u32 i = 0; i < kCapacity / 2; ++i) live.push_back(uEffectVFR::takeParticle(group));
  for (auto _ : state) {
    for (u32 i = 0; i < kPairs; ++i) {
      uEffectVFR::ParticleHeader* p = uEffectVFR::takeParticle(group);
      uEffectVFR::unlinkParticle(group, group.mpLiveHead);
      benchmark::DoNotOptimize(p);
    }
  }
}
BENCHMARK(BM_PoolTakeUnlink)->Unit(benchmark::kMicrosecond);

// The same records by index: next and previous index arrays, the free list
// first in, first out, the live list a second chain.
struct IndexPool {
  static constexpr u32 kNone = 0xFFFFFFFFu;
  std::vector<u32> mNext, mPrev;
  std::vector<u8> mRecords;
  u32 mFreeHead = kNone, mFreeTail = kNone, mLiveHead = kNone, mLiveTail = kNone;
  explicit IndexPool(u32 n) : mNext(n), mPrev(n), mRecords(size_t(n) * kRecordSize) {
    for (u32 i = 0; i < n; ++i) {
      mNext[i] = i + 1 < n ? i + 1 : kNone;
      mPrev[i] = i ? i - 1 : kNone;
    }
    mFreeHead = 0;
    mFreeTail = n - 1;
  }
  u32 take() {
    const u32 i = mFreeHead;
    if (i == kNone) return kNone;
    mFreeHead = mNext[i];
    if (mFreeHead == kNone)
      mFreeTail = kNone;
    else
      mPrev[mFreeHead] = kNone;
    std::memset(&mRecords[size_t(i) * kRecordSize], 0, kRecordSize);
    mPrev[i] = mLiveTail;
    mNext[i] = kNone;
    if (mLiveTail == kNone)
      mLiveHead = i;
    else
      mNext[mLiveTail] = i;
    mLiveTail = i;
    return i;
  }
  void unlink(u32 i) {
    if (mPrev[i] == kNone)
      mLiveHead = mNext[i];
    else
      mNext[mPrev[i]] = mNext[i];
    if (mNext[i] == kNone)
      mLiveTail = mPrev[i];
    else
      mPrev[mNext[i]] = mPrev[i];
    mPrev[i] = mFreeTail;
    mNext[i] = kNone;
    if (mFreeTail == kNone)
      mFreeHead = i;
    else
      mNext[mFreeTail] = i;
    mFreeTail = i;
  }
};

void BM_IndexFreeList(benchmark::State& state) {
  IndexPool pool(kCapacity);
  for (u32 i = 0; i < kCapacity / 2; ++i) pool.take();
  for (auto _ : state) {
    for (u32 i = 0; i < kPairs; ++i) {
      const u32 p = pool.take();
      pool.unlink(pool.mLiveHead);
      benchmark::DoNotOptimize(p);
    }
  }
}
BENCHMARK(BM_IndexFreeList)->Unit(benchmark::kMicrosecond);

// ---- the units' frame ----

constexpr u32 kUnits = 64;
constexpr u32 kGroups = 4;

struct UnitScene {
  std::vector<u8> mGenerator = std::vector<u8>(uEffectVFR::GeneratorField::kSize, 0);
  std::vector<std::unique_ptr<uEffectVFR>> mUnits;
  UnitScene() {
    using F = uEffectVFR::GeneratorField;
    const u16 emit[2] = {40, 0}, pause[2] = {5, 0}, count[2] = {3, 1};
    std::memcpy(&mGenerator[F::kEmitPhase], emit, 4);
    std::memcpy(&mGenerator[F::kPausePhase], pause, 4);
    std::memcpy(&mGenerator[F::kEmitPair], count, 4);
    for (u32 u = 0; u < kUnits; ++u) {
      auto unit = std::make_unique<uEffectVFR>();
      unit->mBaseFps = 60.0f;
      unit->mPos = ZeVector3(f32(u), 0, 0);
      for (u32 g = 0; g < kGroups; ++g) {
        Group* group = unit->addGroup(nullptr, 0);
        group->mpGenerator = mGenerator.data();
        group->mEmitMode = 2;
      }
      mUnits.push_back(std::move(unit));
    }
  }
  u32 frame() {
    u32 emitted = 0;
    for (auto& unit : mUnits) {
      unit->move();
      for (u32 g = 0; g < kGroups; ++g) emitted += unit->stepGenerator(*unit->getGroup(g));
    }
    return emitted;
  }
};

void BM_UnitsFrame(benchmark::State& state) {
  UnitScene scene;
  scene.frame();  // the first frame outside the count
  u32 emitted = 0;
  runFramesCountingAllocations(state, [&] { emitted += scene.frame(); });
  benchmark::DoNotOptimize(emitted);
  if (emitted == 0) state.SkipWithError("nothing was emitted");
}
BENCHMARK(BM_UnitsFrame)->Unit(benchmark::kMicrosecond);

// The same count of matrix products a frame (one world matrix a unit and
// one emitter matrix a group), written plainly.
void BM_PlainMatrixFrame(benchmark::State& state) {
  std::vector<ZeMatrix> a(kUnits * (kGroups + 1)), out(a.size());
  for (size_t i = 0; i < a.size(); ++i) a[i].m[3] = ZeVector4(f32(i), 0, 0, 1);
  ZeMatrix reference;
  reference.m[0] = ZeVector4(0, 1, 0, 0);
  reference.m[1] = ZeVector4(-1, 0, 0, 0);
  for (auto _ : state) {
    for (size_t i = 0; i < a.size(); ++i) out[i] = a[i] * reference;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainMatrixFrame)->Unit(benchmark::kMicrosecond);

// ---- the unit build ----

// Counts the work blocks a build takes through slot 23.
class CountingUnit : public uEffectVFR {
public:
  void* allocWork(u32 size) override {
    ++sBlocks;
    return uEffectVFR::allocWork(size);
  }
  static u64 sBlocks;
};
u64 CountingUnit::sBlocks = 0;

// Four entries of type 15 (which need no animation, so no entry names a
// resource), the last moved along its group chain (move type 4, whose data
// is a block of its own).
std::vector<u8> buildList() {
  using F = uEffectVFR::GeneratorField;
  using PF = uEffectVFR::ParticleField;
  effectkit::EflBuilder b(kGroups);
  for (u32 e = 0; e < kGroups; ++e) {
    const u32 gen = b.addBlock(F::kSize);
    b.putU32(gen + 0, 0xFFFFFFFFu);
    b.putU32(gen + 4, 0xFFFFFFFFu);
    b.putU16(gen + F::kCapacity, 32);
    b.putU16(gen + F::kEmitPair, 2);
    b.putF32(gen + F::kSizeFactor, 1.0f);
    for (u32 a = 0; a < 3; ++a) b.putF32(gen + F::kBaseScale + 8 * a, 1.0f);
    b.putF32(gen + F::kFixedQuat + 12, 1.0f);
    b.putF32(gen + F::kHoldQuat + 12, 1.0f);
    const u32 part = b.addBlock(PF::kMinSize);
    b.data()[part + PF::kPassBits] = 1;
    b.data()[part + PF::kAxisCode] = 6;
    b.data()[part + PF::kSegmentCount] = 4;
    b.data()[part + PF::kSegmentCount + 3] = 2;
    const bool chain = e + 1 == kGroups;
    const u32 motion = b.addBlock(uEffectVFR::MotionField::kMinSize);
    if (chain) b.data()[motion + uEffectVFR::MotionField::kJointCount] = 4;
    b.setEntry(e, effectkit::EflBuilder::typed(gen, 2), effectkit::EflBuilder::typed(part, 15), 0,
               effectkit::EflBuilder::typed(motion, chain ? 4 : 1));
  }
  return b.build();
}

void BM_UnitBuild(benchmark::State& state) {
  std::vector<u8> bytes = buildList();
  rEffectList list;
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  if (!list.load(&stream)) {
    state.SkipWithError("the list did not load");
    return;
  }
  std::vector<std::unique_ptr<CountingUnit>> units;
  for (u32 u = 0; u < kUnits; ++u) units.push_back(std::make_unique<CountingUnit>());
  // The same builds checked once before the count.
  for (auto& unit : units) {
    unit->setEffectList(&list);
    if (unit->getGeneratorNum() != kGroups) {
      state.SkipWithError("a unit did not build its four groups");
      return;
    }
    unit->setEffectList(nullptr);
  }
  CountingUnit::sBlocks = 0;
  u64 builds = 0;
  runFramesCountingAllocations(
      state,
      [&] {
        for (auto& unit : units) {
          unit->setEffectList(&list);
          unit->setEffectList(nullptr);
        }
        builds += kUnits;
      },
      "heap allocs/build", kUnits);
  state.counters["blocks/build"] = builds ? double(CountingUnit::sBlocks) / double(builds) : 0.0;
  list.unload();
}
BENCHMARK(BM_UnitBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_PoolTakeUnlink", "BM_IndexFreeList", 0.8,
        "100,000 take + unlink pairs vs a hand-written index free list"},
       {"BM_UnitsFrame", "BM_PlainMatrixFrame", 0, "64 units x 4 groups a frame vs the plain matrix products"}},
      {{"BM_UnitsFrame", "allocs/frame", 0, "the units' frame allocates nothing"},
       {"BM_UnitBuild", "blocks/build", 2, "a build: one block, one more for the group with move-type data"},
       {"BM_UnitBuild", "heap allocs/build", 2, "a build's heap allocations are those two blocks"}});
}
