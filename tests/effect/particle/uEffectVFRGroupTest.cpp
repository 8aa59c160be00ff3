// Group pools and emission control: capacity by particle volume, the free
// and live lists (first in, first out), the two generators, thinning, phase
// ramps, emission by distance, the boundary pause without a camera, draw
// scratch needs, polyline and strip path lengths, sound and vibration on release and
// the end of life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/system/sEffectVFR.h"
#include "render/model/uModel.h"
#include "resource/cResource.h"
#include "tests/effect/particle/StripFiles.h"

namespace effectgrouptest {

using Group = uEffectVFR::Group;
using GenField = uEffectVFR::GeneratorField;

// A generator block written field by field.
struct GeneratorBlock {
  // The bytes start at zero, so a test puts just the fields it cares about and the rest read as 0.
  // Groups keep the raw pointer from data(), so the block must outlive them and must not be
  // resized; a later put() is seen by a group that already points here.
  std::vector<u8> mBytes = std::vector<u8>(GenField::kSize, 0);
  template <class T>
  GeneratorBlock& put(u32 offset, T v) {
    // Copied bytewise, so an offset need not be aligned for T. There is no bounds check: offset +
    // sizeof(T) must stay within kSize.
    std::memcpy(mBytes.data() + offset, &v, sizeof(T));
    return *this;
  }
  // The base lies at the offset and the range in the two bytes after it. A drawn value runs from
  // base to base + range, so a range of 0 fixes it and makes the expected counts exact.
  GeneratorBlock& pair(u32 offset, u16 base, u16 range) { return put<u16>(offset, base).put<u16>(offset + 2, range); }
  const u8* data() const { return mBytes.data(); }
};

// Records the sound hooks.
class RecordingEffect : public uEffectVFR {
public:
  // The override only notes the call and plays nothing. 57 marks a start and 58 a stop, which is
  // how the release test tells the two apart in one list.
  void playGroupSound(Group& group, cResource* request, u32 number) override {
    mCalls.push_back({57, request, number});
  }
  void stopGroupSound(Group& group, cResource* request, u32 number) override { mCalls.push_back({58, request, number}); }
  struct Call {
    u32 mSlot;
    cResource* mpRequest;
    u32 mNumber;
  };
  std::vector<Call> mCalls;
};

// Thinning depends on the volume and on base + range together. At volume 0 a sum of 5 cuts 24 to 7
// (24 / 4 + 1) while 3 leaves it; at volume 1 a sum of 3 cuts it to 13 (24 / 2 + 1) while 1 leaves
// it. Volume 2 keeps 24, and so does option 0x10 at volume 0.
TEST(EffectGroupPool, CapacityThinsByParticleVolume) {
  const struct {
    u32 mVolume;
    u16 mBase, mRange;
    u8 mOptions;
    u32 mCapacity;
  } cases[] = {
      {0, 3, 2, 0, 7}, {1, 2, 1, 0, 13}, {2, 3, 2, 0, 24}, {0, 3, 2, 0x10, 24},
      {0, 2, 1, 0, 24},  // a sum of 3 is not thinned at volume 0
      {1, 1, 0, 0, 24},  // nor a sum of 1 at volume 1
  };
  for (const auto& c : cases) {
    GeneratorBlock g;
    g.put<u16>(GenField::kCapacity, 24).pair(GenField::kEmitPair, c.mBase, c.mRange).put<u8>(GenField::kOptions, c.mOptions);
    EXPECT_EQ(uEffectVFR::getGroupCapacity(g.data(), c.mVolume), c.mCapacity) << c.mVolume << " " << c.mBase;
  }
}

TEST(EffectGroupPool, FreeSlotsComeBackFirstInFirstOut) {
  constexpr u32 kRecord = 48;
  // The 0xAB fill shows later that taking a slot clears what an earlier user left in its record.
  std::vector<u8> pool(3 * kRecord, 0xAB);
  Group group;
  // Cleared by hand so that the three low bits expected below can only come from initGroup.
  group.mState = 0;
  uEffectVFR::initGroup(group, pool.data(), kRecord, 3);
  EXPECT_EQ(group.mState, 0x7u);
  EXPECT_EQ(group.mVibration, -1);
  EXPECT_EQ(group.getGeneratorState(), 0u);
  std::vector<u16> order;
  for (auto* p = group.mpFreeHead; p; p = p->mpNext) order.push_back(p->mPoolIndex);
  EXPECT_EQ(order, (std::vector<u16>{0, 1, 2}));

  // Two different counters, so the index a particle gets tells which of them was read: 5 from the
  // first, 9 from the second once flag 0x20000 is set.
  group.mEmitCounter[0] = 5;
  group.mEmitCounter[1] = 9;
  uEffectVFR::ParticleHeader* taken[3];
  // The loop variable is a reference to a pointer, so the assignment inside the macro fills
  // taken[]. ASSERT rather than EXPECT, because the checks below dereference these pointers.
  for (auto*& p : taken) ASSERT_NE(p = uEffectVFR::takeParticle(group), nullptr);
  EXPECT_EQ(uEffectVFR::takeParticle(group), nullptr) << "an empty pool answers null";
  EXPECT_EQ(taken[0]->mEmitIndex, 5u);
  EXPECT_EQ(taken[1]->mbAlive, 1u);
  EXPECT_EQ(taken[1]->mpPrev, taken[0]) << "appended to the live list";
  EXPECT_EQ(taken[1]->mPoolIndex, 1u);
  // Byte 40 of the second record, which held 0xAB before the take.
  EXPECT_EQ(pool[kRecord + 40], 0u) << "the rest of the record is zeroed";
  EXPECT_EQ(group.mpLiveHead, taken[0]);
  EXPECT_EQ(group.mpLiveTail, taken[2]);

  // Unlinked out of order, first the middle slot and then the head, so both relinking cases run.
  // The free list is now 1, 0; a last in, first out list would hand slot 0 back first and fail
  // below.
  uEffectVFR::unlinkParticle(group, taken[1]);
  uEffectVFR::unlinkParticle(group, taken[0]);
  EXPECT_EQ(group.mpLiveHead, taken[2]);
  EXPECT_EQ(taken[2]->mpPrev, nullptr);
  group.mFlags |= 0x20000;  // the emission index from the second counter
  uEffectVFR::ParticleHeader* next = uEffectVFR::takeParticle(group);
  EXPECT_EQ(next, taken[1]) << "the slot freed first";
  EXPECT_EQ(next->mEmitIndex, 9u);
  EXPECT_EQ(uEffectVFR::takeParticle(group), taken[0]);
  // At this point the free list is empty and the live list holds slots 2, 1, 0. Counting three
  // free slots afterwards therefore proves that each one was returned.
  uEffectVFR::clearGroupParticles(group);
  EXPECT_EQ(group.mpLiveHead, nullptr);
  u32 free = 0;
  for (auto* p = group.mpFreeHead; p; p = p->mpNext) ++free;
  EXPECT_EQ(free, 3u);

  Group empty;
  // With no pool the record count of 3 must not be used to build a free list, since its links
  // would be written through null.
  uEffectVFR::initGroup(empty, nullptr, kRecord, 3);
  EXPECT_EQ(uEffectVFR::takeParticle(empty), nullptr) << "no pool";
}

class EffectGenerators : public ::testing::Test {
protected:
  // The steps act on the same group, so delay, phase and repeat state carry over from one count to
  // the next. Calling run() again on a group would go on where it stopped.
  std::vector<u32> run(Group& group, u32 steps) {
    std::vector<u32> counts;
    for (u32 i = 0; i < steps; ++i) counts.push_back(mUnit.stepGenerator(group));
    return counts;
  }
  RecordingEffect mUnit;
  GeneratorBlock mBlock;
};

TEST_F(EffectGenerators, ASingleGeneratorEmitsOnceAfterItsDelay) {
  Group group;
  group.mpGenerator = mBlock.data();
  group.mEmitMode = 1;
  group.mStartDelay = 2;
  // Two steps pass in the delay, the third emits the single particle and the group then ends. The
  // step counter below reaches 3 because 5 steps less the 2 of the delay are counted.
  EXPECT_EQ(run(group, 5), (std::vector<u32>{0, 0, 1, 0, 0}));
  EXPECT_NE(group.mState & Group::kEnded, 0u);
  EXPECT_EQ(group.getGeneratorState(), 5u);
  EXPECT_EQ(group.mStepCounter, 3u) << "the delay does not count";

  // Repeating: the repeat delay (2, 0) leads back to the delay state.
  mBlock.pair(GenField::kRepeatDelay, 2, 0);
  Group again;
  again.mpGenerator = mBlock.data();
  again.mEmitMode = 1;
  again.mFlags = 0x40000000u | 0x20000000u;
  // A repeating single generator comes round every 4 steps with a repeat delay of 2. It never
  // reaches kEnded, as it still has emissions to come, but it does set kEndMark, so code that
  // waits for the end must choose the right bit.
  EXPECT_EQ(run(again, 8), (std::vector<u32>{1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(again.mState & Group::kEnded, 0u);
  EXPECT_NE(again.mState & Group::kEndMark, 0u);
}

TEST_F(EffectGenerators, AContinuousGeneratorEmitsInPhasesAndEndsAfterItsRepeats) {
  mBlock.pair(GenField::kEmitPhase, 3, 0).pair(GenField::kPausePhase, 2, 0).pair(GenField::kRepeatPair, 2, 0);
  mBlock.pair(GenField::kEmitPair, 4, 0);
  Group group;
  group.mpGenerator = mBlock.data();
  group.mEmitMode = 2;
  // Two rounds of 3 emitting steps and 2 pausing ones, then nothing more. The full 4 comes through
  // because the unit's starting particle volume does not thin it.
  EXPECT_EQ(run(group, 12), (std::vector<u32>{4, 4, 4, 0, 0, 4, 4, 4, 0, 0, 0, 0}));
  EXPECT_EQ(group.getGeneratorState(), 5u);
  EXPECT_NE(group.mState & Group::kEnded, 0u);

  // A phase of length 0 still ends: no endless emission.
  mBlock.pair(GenField::kEmitPhase, 0, 0).pair(GenField::kPausePhase, 0, 0).pair(GenField::kRepeatPair, 1, 0);
  Group zero;
  zero.mpGenerator = mBlock.data();
  zero.mEmitMode = 2;
  EXPECT_EQ(run(zero, 3), (std::vector<u32>{4, 0, 0}));
  // Another generator type emits nothing.
  Group other;
  other.mpGenerator = mBlock.data();
  other.mEmitMode = 3;
  EXPECT_EQ(run(other, 2), (std::vector<u32>{0, 0}));
}

TEST_F(EffectGenerators, ThinningKeepsARemainderOrSkipsSteps) {
  // At volume 0 a count of 1 emits on the first and fourth step, and a count of 2 on every other
  // step. Larger counts alternate, so 5 gives 1, 2, 1, 2. Volume 2 passes 5 unchanged, and a count
  // of 0 must not be raised to 1.
  const struct {
    u32 mVolume, mN;
    std::vector<u32> mCounts;
  } cases[] = {
      {0, 5, {1, 2, 1, 2}}, {1, 3, {1, 2, 1, 2}}, {0, 1, {1, 0, 0, 1}}, {0, 2, {1, 0, 1, 0}},
      {0, 6, {1, 3, 1, 3}}, {1, 1, {1, 0, 1, 0}}, {2, 5, {5, 5, 5, 5}}, {0, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    mUnit.setParticleVolume(c.mVolume);
    // What thinning carries from step to step lives in the group, not in the unit. A fresh group
    // for each case keeps one sequence from shifting the next.
    Group group;
    group.mpGenerator = mBlock.data();
    std::vector<u32> counts;
    for (size_t i = 0; i < c.mCounts.size(); ++i) counts.push_back(mUnit.thinCount(group, c.mN));
    EXPECT_EQ(counts, c.mCounts) << "volume " << c.mVolume << " n " << c.mN;
  }
  // A block that keeps its counts is not thinned.
  mUnit.setParticleVolume(0);
  // The capacity test uses the same bit. Pool size and emitted count must both honour it, or a
  // group emitting whole counts would run out of slots.
  mBlock.put<u8>(GenField::kOptions, 0x10);
  Group kept;
  kept.mpGenerator = mBlock.data();
  EXPECT_EQ(mUnit.thinCount(kept, 5), 5u);
}

TEST_F(EffectGenerators, RampedPhasesStayInsideTheirRange) {
  mBlock.pair(GenField::kEmitPhase, 4, 3).put<f32>(GenField::kEmitRamp, 1.5f);
  mBlock.pair(GenField::kPausePhase, 2, 0);
  Group group;
  group.mpGenerator = mBlock.data();
  group.mEmitMode = 2;
  std::vector<u32> lengths;
  for (int i = 0; i < 4; ++i) lengths.push_back(mUnit.drawEmitPhase(group));
  // The ramp adds 1.5 a draw to the base 4: 4, then 5.5 cut to 5, then 7. The fourth would be 8.5
  // and is held at base + range = 7.
  EXPECT_EQ(lengths, (std::vector<u32>{4, 5, 7, 7}));
  EXPECT_EQ(mUnit.drawPausePhase(group), 2u) << "no ramp and no range: the base";

  // A falling ramp starts from the top of the range.
  mBlock.put<f32>(GenField::kEmitRamp, -1.0f);
  // The reset reads the sign of the ramp from the block, so the new ramp has to be written first.
  // It starts the accumulator at the range, 3, and the draws fall from 4 + 3 = 7 to the base and
  // stay there.
  uEffectVFR::resetGroupTimers(group);
  EXPECT_EQ(group.mPhaseAccum[0], 3.0f);
  lengths.clear();
  for (int i = 0; i < 5; ++i) lengths.push_back(mUnit.drawEmitPhase(group));
  EXPECT_EQ(lengths, (std::vector<u32>{7, 6, 5, 4, 4}));
}

TEST_F(EffectGenerators, EmissionByDistanceCountsAtLeastOne) {
  mBlock.put<f32>(GenField::kDistanceRate, 0.5f);
  Group group;
  group.mpGenerator = mBlock.data();
  group.mMatrix.m[3] = ZeVector4(3, 0, 0, 1);
  // Distance times rate times count: 3 x 0.5 x 2 = 3. At a distance of 0.2 the product is 0.2,
  // which is raised to 1.
  EXPECT_EQ(uEffectVFR::countByDistance(group, 2), 3u);
  group.mMatrix.m[3] = ZeVector4(0.2f, 0, 0, 1);
  EXPECT_EQ(uEffectVFR::countByDistance(group, 2), 1u);
  mBlock.put<u8>(GenField::kDistanceRef, 2);
  // It shares x = 0.2 with the emitter, so the distance is exactly 8 and the count 8 x 0.5 x 2 =
  // 8.
  group.mSecondRefPos = ZeVector3(0.2f, 0, 8);
  EXPECT_EQ(uEffectVFR::countByDistance(group, 2), 8u) << "from the second reference";
  // The product is far beyond a u32, and converting such a float is undefined in C++, so the count
  // has to be limited before the conversion.
  group.mMatrix.m[3] = ZeVector4(3e30f, 0, 0, 1);
  EXPECT_EQ(uEffectVFR::countByDistance(group, 2), 0xFFFFFFFFu) << "saturated";

  // Through the step: the flag turns the count into one by distance.
  mBlock.put<u8>(GenField::kDistanceRef, 0);
  Group moving;
  moving.mpGenerator = mBlock.data();
  moving.mEmitMode = 1;
  moving.mFlags = 0x80000000u;
  // The step places the emitter on the unit first: 12 units from where it stood.
  mUnit.placeAt(ZeQuaternion{}, ZeVector3(12, 0, 0), 0);
  // The single generator's count of 1 goes in as the factor: 12 x 0.5 x 1 = 6. A result of 1 would
  // mean the distance was measured before the emitter was placed.
  EXPECT_EQ(mUnit.stepGenerator(moving), 6u);
}

TEST_F(EffectGenerators, ABoundaryPauseWithoutACameraHoldsTheGroup) {
  mBlock.put<u32>(GenField::kOptions, GenField::kBoundSphere).put<f32>(GenField::kRadius, 5.0f);
  Group group;
  group.mpGenerator = mBlock.data();
  group.mEmitMode = 1;
  mUnit.setModeBit(uEffectVFR::kModeStart, false);
  mUnit.setModeBit(uEffectVFR::kBoundaryPauseMode, true);
  EXPECT_EQ(mUnit.stepGenerator(group), 0u);
  EXPECT_EQ(group.mState & Group::kRunning, 0u) << "seen in no viewport";
  mUnit.setModeBit(uEffectVFR::kBoundaryPauseMode, false);
  // The pause cleared kRunning, so the test puts it back by hand. The 1 that follows shows that
  // the held step did not use up the single emission.
  group.mState |= Group::kRunning;
  EXPECT_EQ(mUnit.stepGenerator(group), 1u);
}

TEST(EffectGroupScratch, DrawScratchNeedByParticleType) {
  std::vector<u8> block(512, 0);
  // The block is plain bytes, so fields are copied in at their offsets without relying on
  // alignment.
  auto put16 = [&](u32 at, u16 v) { std::memcpy(&block[at], &v, 2); };
  auto put32 = [&](u32 at, u32 v) { std::memcpy(&block[at], &v, 4); };
  block[371] = 4;
  block[368] = 8;
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(15, block.data(), 0), 480u);
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(1, block.data(), 6), 384u);
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(13, block.data(), 2), 128u);
  block[418] = 3;
  block[419] = 5;
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(17, block.data(), 0), 800u);
  // This word covers bytes 368 to 371, so it wipes the 8 and the 4 set above. The checks that
  // depend on those two bytes must stay before this line.
  put32(368, 0);
  put16(388, 0);
  put16(390, 7);
  // 0 to 7 is seven segments of 40 bytes, 280 in all, which becomes 288 as a multiple of 16.
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(6, block.data(), 0), 288u);
  put32(368, 0x10000000u);
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(6, block.data(), 0), 368u) << "(7 x 40 + 95) rounded down";
  put16(388, 9);
  // The start 9 lies past the end 7, and an unsigned difference would wrap to a huge count. Taken
  // as no segments, only the 95 remains, rounded down to 80.
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(6, block.data(), 0), 80u) << "a backwards range has no segments";
  EXPECT_EQ(uEffectVFR::getDrawScratchNeed(2, block.data(), 9), 0u);
}

TEST(EffectGroupPath, PolylineLengthsRunFromTheStart) {
  const ZeVector3 points[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  f32 table[4] = {-1, -1, -1, -1};
  EXPECT_FLOAT_EQ(uEffectVFR::buildPolylineLengths(points, 3, false, table, 4), 7.0f);
  EXPECT_FLOAT_EQ(table[0], 3.0f);
  EXPECT_FLOAT_EQ(table[1], 7.0f);
  // An open path of three points has two entries, so the -1 put there beforehand must survive.
  // Closing it adds the side of length 5 back to the start: 7 + 5 = 12.
  EXPECT_EQ(table[2], -1.0f);
  EXPECT_FLOAT_EQ(uEffectVFR::buildPolylineLengths(points, 3, true, table, 4), 12.0f);
  EXPECT_FLOAT_EQ(table[2], 12.0f);
  f32 small[1] = {-1};
  uEffectVFR::buildPolylineLengths(points, 3, true, small, 1);
  EXPECT_FLOAT_EQ(small[0], 3.0f) << "only what the table holds";
  // A single point has no segment, and closing it adds none.
  EXPECT_EQ(uEffectVFR::buildPolylineLengths(points, 1, true, table, 4), 0.0f);
}

// Move type 3's table from the move strip's path, built by the generator
// step's upkeep: S entries a segment, each the running length.
TEST(EffectGroupPath, TheGeneratorStepMeasuresTheMoveStripsPath) {
  rEffectStrip strip;
  ASSERT_TRUE(effecttest::loadBytes(strip, effecttest::stripFile({{{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, {}}})));
  EffectList::EntryResources resources;
  resources.mpMoveStrip = &strip;
  struct Case {
    u32 mKind, mSamples;
    bool mbClosed;
    u32 mScratch;  // bytes of the effect system's slices; 0: no effect system
    std::vector<f32> mTable;
  } cases[] = {
      {1, 1, false, 4096, {3, 7}},
      {1, 1, true, 4096, {3, 7, 12}},
      // A polyline takes S equal steps a segment, read as the curves' are.
      {1, 2, true, 4096, {1.5f, 3, 5, 7, 9.5f, 12}},
      // No samples: one zero entry a segment for the curves.
      {2, 0, false, 4096, {0, 0}},
      // No slice, or one too small for the three points: a zero table.
      {1, 1, false, 0, {0, 0}},
      {1, 1, true, 32, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The unit is never handed the effect system, so what counts is that one exists while the step
    // runs. The pointer ends with each round, which keeps two from being alive at once.
    std::unique_ptr<sEffectVFR> effects(c.mScratch ? new sEffectVFR : nullptr);
    if (effects) effects->setViewBufferSize(c.mScratch);
    std::vector<u8> motion(uEffectVFR::MotionField::kMinSize, 0);
    const u32 word = c.mKind | (c.mbClosed ? 0x800u : 0u);  // path 0 in the high half
    std::memcpy(&motion[uEffectVFR::MotionField::kPathWord], &word, 4);
    const u16 samples = u16(c.mSamples);
    std::memcpy(&motion[uEffectVFR::MotionField::kSamples], &samples, 2);
    GeneratorBlock generator;
    // Filled with 99 so that an expected 0 proves the entry was written. The size comes from the
    // expected table, so the group gets room for exactly those entries.
    std::vector<f32> table(c.mTable.size(), 99.0f);
    uEffectVFR unit;
    Group group;
    group.mpGenerator = generator.data();
    group.mpMotionBlock = motion.data();
    group.mMotionKind = 3;
    group.mpResources = &resources;
    group.mpExtra = reinterpret_cast<u8*>(table.data());
    group.mExtraSize = u32(table.size() * 4);
    unit.stepGenerator(group);
    // The flag is set even when only zeros could be written, so a failed measurement is not tried
    // again on the next step.
    EXPECT_TRUE(group.mFlags & uEffectVFR::kPathPrepared);
    EXPECT_EQ(table, c.mTable) << c.mKind << " " << c.mSamples << " " << c.mbClosed << " " << c.mScratch;
    // A path off the parent model is measured once.
    std::fill(table.begin(), table.end(), 99.0f);
    unit.stepGenerator(group);
    EXPECT_EQ(table, std::vector<f32>(table.size(), 99.0f));
  }

  // On a parent model (path word bit 0x4000) the points are posed by the
  // model, into the room behind the table, and measured again every step.
  {
    // No view buffer size is set here, as the posed points go into the group's own extra bytes.
    // The enclosing braces end this system before another is created below.
    sEffectVFR effects;
    uModel model;
    for (int r = 0; r < 3; ++r) model.mWorldMat.m[r][r] = 2.0f;
    uEffectVFR unit;
    unit.setParentUnit(&model);
    std::vector<u8> motion(uEffectVFR::MotionField::kMinSize, 0);
    const u32 word = 0x4000u | 1u;
    const u16 samples = 1;
    std::memcpy(&motion[uEffectVFR::MotionField::kPathWord], &word, 4);
    std::memcpy(&motion[uEffectVFR::MotionField::kSamples], &samples, 2);
    GeneratorBlock generator;
    // The table's 16 bytes, then a point's 16 bytes for each of the three.
    alignas(16) f32 extra[16] = {};
    Group group;
    group.mpGenerator = generator.data();
    group.mpMotionBlock = motion.data();
    group.mMotionKind = 3;
    group.mpResources = &resources;
    group.mpExtra = reinterpret_cast<u8*>(extra);
    // Two lengths take 8 bytes, padded to 16, and three points take 48, which fills the 64 bytes
    // exactly. With just the 16 bytes of the table, isPathPosed must answer false.
    group.mExtraSize = sizeof extra;
    ASSERT_TRUE(unit.isPathPosed(group));
    unit.stepGenerator(group);
    // The model's scale of 2 doubles the sides 3 and 4 to 6 and 8, so the running lengths are 6
    // and 14. Scale 3 gives 9 + 12 = 21.
    EXPECT_FLOAT_EQ(extra[0], 6.0f);
    EXPECT_FLOAT_EQ(extra[1], 14.0f);
    for (int r = 0; r < 3; ++r) model.mWorldMat.m[r][r] = 3.0f;
    unit.stepGenerator(group);
    EXPECT_FLOAT_EQ(extra[1], 21.0f) << "measured again as the model moves";
    group.mExtraSize = 16;
    EXPECT_FALSE(unit.isPathPosed(group)) << "no room for the points";
  }

  // Hermite segments: the curved first one at least its chord, the open
  // path's last one straight in S equal parts.
  std::unique_ptr<sEffectVFR> effects(new sEffectVFR);
  effects->setViewBufferSize(4096);
  std::vector<u8> motion(uEffectVFR::MotionField::kMinSize, 0);
  const u32 word = 2;
  const u16 samples = 2;
  std::memcpy(&motion[uEffectVFR::MotionField::kPathWord], &word, 4);
  std::memcpy(&motion[uEffectVFR::MotionField::kSamples], &samples, 2);
  std::vector<f32> table(4, 99.0f);
  uEffectVFR unit;
  Group group;
  group.mpMotionBlock = motion.data();
  group.mMotionKind = 3;
  group.mpResources = &resources;
  group.mpExtra = reinterpret_cast<u8*>(table.data());
  group.mExtraSize = 16;
  // Called directly, since this group has no generator block to step. Two segments of two samples
  // need 4 entries, the 16 bytes given above.
  unit.buildPathLengths(group, true);
  EXPECT_GT(table[0], 0.0f);
  EXPECT_GE(table[1], 3.0f);
  EXPECT_LT(table[1], 4.0f);
  // The last segment is 4 long and straight, so its two samples each add 2 to the length of the
  // curved one.
  EXPECT_FLOAT_EQ(table[2], table[1] + 2.0f);
  EXPECT_FLOAT_EQ(table[3], table[1] + 4.0f);
  // The strip is a local that resources merely points to. The pointer is taken out before the
  // strip is unloaded, so nothing that runs later can reach it through resources.
  resources.mpMoveStrip = nullptr;
  strip.unload();
}

TEST(EffectGroupRelease, ReleaseStopsTheVibrationAndTheSound) {
  RecordingEffect unit;
  GeneratorBlock block;
  block.put<u16>(GenField::kSoundNo, 17);
  cResource request;
  Group group;
  group.mpGenerator = block.data();
  group.mpSoundRequest = &request;
  group.mEmitMode = 1;
  unit.stepGenerator(group);  // starts the sound
  ASSERT_EQ(unit.mCalls.size(), 1u);
  EXPECT_EQ(unit.mCalls[0].mSlot, 57u);
  EXPECT_EQ(unit.mCalls[0].mNumber, 17u);
  EXPECT_NE(group.mState & Group::kSoundStarted, 0u);
  // The vibration state is set by hand, so release can be checked without a vibration being
  // started.
  group.mState |= Group::kVibrationRunning;
  group.mVibration = 3;
  unit.releaseGroup(group);
  EXPECT_EQ(group.mVibration, -1);
  EXPECT_EQ(group.mState & (Group::kSoundStarted | Group::kVibrationRunning), 0u);
  ASSERT_EQ(unit.mCalls.size(), 2u);
  EXPECT_EQ(unit.mCalls[1].mSlot, 58u);
  EXPECT_EQ(unit.mCalls[1].mpRequest, &request);
  EXPECT_EQ(unit.mCalls[1].mNumber, 17u);
  // The first release cleared kSoundStarted, and that bit is what keeps a second one from sending
  // another stop.
  unit.releaseGroup(group);
  EXPECT_EQ(unit.mCalls.size(), 2u) << "stopped once";
}

TEST(EffectGroupRelease, TheEndTypeDecidesTheEndOfLife) {
  const struct {
    u8 mEndType;
    // The two answers differ on purpose. Type 0 returns false from onLifeEnd yet leaves the unit
    // finished, type 1 returns true without being finished, and 2 and 3 do neither, so a caller
    // has to look at both.
    bool mEnds, mFinished;
  } cases[] = {{0, false, true}, {1, true, false}, {2, false, false}, {3, false, false}};
  for (const auto& c : cases) {
    uEffectVFR unit;
    unit.mEndType = c.mEndType;
    EXPECT_EQ(unit.onLifeEnd(), c.mEnds) << int(c.mEndType);
    EXPECT_EQ(unit.isFinished(), c.mFinished) << int(c.mEndType);
  }
}

}  // namespace effectgrouptest
