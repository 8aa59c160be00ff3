// The group build from an effect list: which entries play, record layouts
// and pools in one allocation, start values by seed, draw types, the unit
// generator's child records, the refusals of a list whose blocks lie; the
// group matrices by relation, scale and hold mode; the scheduled updates;
// integer curves, the emission curve and the model spawn kind dispatch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/EffectChain.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sGpuParticle.h"
#include "effect/system/sEffectVFR.h"
#include "resource/sResource.h"
#include "tests/effect/UnitHeapRefused.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/DemoLists.h"
#include "tools/effect/EffectKit.h"
#include "tools/effect/EflBuilder.h"

namespace effectbuildtest {

using Group = uEffectVFR::Group;
using GF = uEffectVFR::GeneratorField;
using PF = uEffectVFR::ParticleField;
using MF = uEffectVFR::MotionField;
using effectkit::EflBuilder;

// Records the hooks of slots 23-58 the build and the step call; work
// blocks come from the C heap and are counted.
class uTestEffect : public uEffectVFR {
public:
  ~uTestEffect() override {
    releaseGroups();
    setEffectList(nullptr);
  }
  void* allocWork(u32 size) override {
    mCalls.push_back(23);
    if (mbFailAlloc) return nullptr;
    ++mAllocs;
    return std::aligned_alloc(32, (size + 31) & ~31u);
  }
  void freeWork(void* block) override {
    if (!block) return;
    mCalls.push_back(24);
    ++mFrees;
    std::free(block);
  }
  void updateGroup(Group& group) override { mCalls.push_back(35); }
  bool spawnModelPoint(u32 kind, Group& group, bool firstUse, u32 serial, ZeVector3* point, ZeVector3* direction,
                       void* record) override {
    mCalls.push_back(37 + kind);
    return true;
  }
  u32 getCustomPartSize(const u8* block) const override { return 20; }
  // Children of this class, kept to be read; none while the unit heap refuses.
  uEffectVFR* createChildUnit() override {
    auto* child = new uTestEffect;
    if (child) mChildren.push_back(child);
    return child;
  }
  std::vector<uTestEffect*> mChildren;
  u32 count(u32 slot) const {
    u32 n = 0;
    for (u32 c : mCalls) n += c == slot;
    return n;
  }
  std::vector<u32> mCalls;
  u32 mAllocs = 0, mFrees = 0;
  bool mbFailAlloc = false;
};

// One entry's blocks, written field by field.
struct EntryShape {
  u32 mGroupBits = 1;
  u16 mCapacity = 4;
  u8 mEmitMode = 1;
  u8 mParticleType = 0;
  u8 mOptionByte = 0;
  u8 mBlend = 0;
  u16 mPoints = 0;
  u8 mShape = 0;
  u8 mFadeType = 0;
  s32 mMotionKind = -1;  // none
  std::vector<s32> mSeeds{5};
  u16 mDelay = 0;
  u32 mDistanceFadeAt = PF::kMinSize - uEffectVFR::FadeField::kSize;
};

struct ListMaker {
  explicit ListMaker(u32 entries) : mB(entries) {}
  // The block offsets of the entry written.
  struct Blocks {
    u32 mGen, mPart, mFade, mMotion;
  };
  // A generator block of the shape's masks, capacity, seeds and delay,
  // emitting one a step, at unit scale.
  u32 generator(const EntryShape& s) {
    const u32 gen = mB.addBlock(GF::kSize);
    mB.putU32(gen + 0, s.mGroupBits);
    mB.putU32(gen + 4, 0xFFFFFFFFu);
    mB.putU16(gen + GF::kCapacity, s.mCapacity);
    mB.putU16(gen + GF::kEmitPair, 1);
    mB.data()[gen + GF::kSeedNum] = u8(s.mSeeds.size());
    for (size_t i = 0; i < s.mSeeds.size(); ++i) mB.putU32(gen + GF::kSeeds + 4 * u32(i), u32(s.mSeeds[i]));
    mB.putF32(gen + GF::kSizeFactor, 1.0f);
    for (u32 a = 0; a < 3; ++a) mB.putF32(gen + GF::kBaseScale + 8 * a, 1.0f);
    mB.putU16(gen + GF::kDelay, s.mDelay);
    mB.putF32(gen + GF::kFixedQuat + 12, 1.0f);
    mB.putF32(gen + GF::kHoldQuat + 12, 1.0f);
    return gen;
  }
  Blocks entry(u32 e, const EntryShape& s) {
    Blocks b{};
    b.mGen = generator(s);
    b.mPart = mB.addBlock(PF::kMinSize);
    mB.data()[b.mPart + PF::kBlend] = s.mBlend;
    mB.data()[b.mPart + PF::kOptionByte] = s.mOptionByte;
    // A fade form's distance-fade record, in the block's last 48 bytes.
    if (s.mOptionByte & 1) mB.putU16(b.mPart + PF::kDistanceFadeAt, u16(s.mDistanceFadeAt));
    mB.data()[b.mPart + PF::kAxisCode] = 6;
    // Type 7's count is its element count at 64; the point chains keep
    // theirs in the chain word.
    if (s.mParticleType == 7) mB.data()[b.mPart + 64] = u8(s.mPoints);
    const u32 chainWord = b.mPart + uEffectVFR::getChainWordAt(s.mParticleType);
    if (s.mParticleType != 7) mB.data()[chainWord + uEffectVFR::ChainField::kPointNum] = u8(s.mPoints);
    mB.putPath(b.mPart + rEffectList::Field::kPartAnim, "effect\\ean\\a");
    if (s.mParticleType == 7 || s.mParticleType == 8)
      mB.putPath(b.mPart + rEffectList::Field::kPartAnimAlt, "effect\\ean\\a");
    if (s.mParticleType != 7) mB.data()[chainWord] = s.mShape;
    b.mFade = s.mFadeType ? mB.addBlock(16) : 0;
    b.mMotion = s.mMotionKind >= 0 ? mB.addBlock(MF::kMinSize) : 0;
    if (s.mMotionKind == 3) mB.putPath(b.mMotion + rEffectList::Field::kMoveStrip, "effect\\efs\\s");
    mB.setEntry(e, EflBuilder::typed(b.mGen, s.mEmitMode), EflBuilder::typed(b.mPart, s.mParticleType),
                b.mFade ? EflBuilder::typed(b.mFade, s.mFadeType) : 0,
                b.mMotion ? EflBuilder::typed(b.mMotion, u32(s.mMotionKind)) : 0);
    return b;
  }
  EflBuilder mB;
};

// A resource manager over a folder of its own with the animation and the
// strip the lists name: each list is loaded through it.
class EffectGroupBuild : public ::testing::Test {
public:
  void SetUp() override {
    static std::atomic<u32> serial{0};
    mRoot = std::filesystem::temp_directory_path() /
            ("gw_efb_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    mManager = std::make_unique<sResource>(sResource::kRingSize, 1);
    mManager->setRootDirectory(mRoot.string().c_str());
    put("effect/ean/a.ean", "nativePC", effectkit::emberAnim());
    put("effect/efs/s.efs", "resource", effectkit::buildStrip(effectkit::rimStrip()));
  }
  void TearDown() override {
    for (cResource* list : mLists) mManager->releaseResource(list);
    mManager.reset();
    std::filesystem::remove_all(mRoot);
  }
  void put(const std::string& name, const char* folder, const std::vector<u8>& bytes) {
    const std::filesystem::path file = mRoot / folder / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  rEffectList* load(ListMaker& maker) {
    const std::string name = "case" + std::to_string(mLists.size());
    put("effect/efl/" + name + ".efl", "nativePC", maker.mB.build());
    cResource* list = mManager->getResource(&rEffectList::DTI, ("effect\\efl\\" + name).c_str(), sResource::kLoadNow);
    if (list) mLists.push_back(list);
    return static_cast<rEffectList*>(list);
  }
  // A unit that played a list of the one entry given.
  std::unique_ptr<uTestEffect> play(const EntryShape& shape, u32 waitFrame = 0) {
    ListMaker maker(1);
    maker.entry(0, shape);
    rEffectList* list = load(maker);
    EXPECT_NE(list, nullptr);
    auto unit = std::make_unique<uTestEffect>();
    unit->mWaitFrame = u16(waitFrame);
    unit->setEffectList(list);
    return unit;
  }
  std::filesystem::path mRoot;
  std::unique_ptr<sResource> mManager;
  std::vector<cResource*> mLists;
};

TEST_F(EffectGroupBuild, EnabledEntriesBecomeGroupsInOneBlock) {
  ListMaker maker(3);
  EntryShape a, b;
  b.mGroupBits = 2;
  a.mCapacity = 3;
  maker.entry(0, a);
  maker.entry(1, b);
  maker.entry(2, a);
  rEffectList* list = load(maker);
  ASSERT_NE(list, nullptr);
  uTestEffect unit;
  unit.mGeneratorMask[0] = 1;
  unit.setEffectList(list);
  ASSERT_EQ(unit.getGeneratorNum(), 2u);
  EXPECT_EQ(unit.getGroup(0)->mEntryIndex, 0u);
  EXPECT_EQ(unit.getGroup(1)->mEntryIndex, 2u) << "entry 1 misses the group mask";
  EXPECT_EQ(unit.mAllocs, 1u) << "one block for every pool";
  const u32 pool = 3 * 176;
  EXPECT_EQ(unit.getGeneratorBuffSize(), 2 * pool + 2 * u32(sizeof(Group)));
  EXPECT_EQ(unit.getGroup(0)->mCapacity, 3u);
  EXPECT_EQ(unit.getGroup(1)->mpPool, unit.getGroup(0)->mpPool + pool);
  EXPECT_EQ(unit.getGroup(1), unit.getGroup(0) + 1);
  EXPECT_EQ(unit.getGroup(0)->mpPool, reinterpret_cast<u8*>(unit.getGroup(0)) + uEffectVFR::getGroupHeadSize(2))
      << "the groups first, then their pools, in the one block";
  EXPECT_EQ(unit.mMode & uEffectVFR::kModeFailures, 0u);
  EXPECT_NE(uEffectVFR::takeParticle(*unit.getGroup(1)), nullptr);

  // Nothing meets the masks: no groups, nothing to play.
  uTestEffect none;
  none.mGeneratorMask[0] = 4;
  none.setEffectList(list);
  EXPECT_EQ(none.getGeneratorNum(), 0u);
  EXPECT_TRUE(none.mMode & uEffectVFR::kNothingToPlay);
  EXPECT_EQ(none.mAllocs, 0u);
}

TEST_F(EffectGroupBuild, RecordLayoutsAndDrawTypesFromTheBlocks) {
  const struct {
    u8 mType, mOption, mBlend;
    u16 mPoints;
    u8 mShape, mFade;
    s32 mMotion;
    u32 mSize;  // record size
    u16 mOffsets[4];
    u8 mDrawType, mBlendKind;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, -1, 176, {0, 0, 0, 176}, 0, 8},
      {0, 1, 2, 0, 0, 1, 0, 176 + 16 + 64, {0, 0, 176, 192}, 18, 9},  // fade form, blend byte 2
      {1, 0, 1, 8, 0, 0, 3, 208 + 384 + 128, {208, 0, 0, 592}, 1, 10},
      {1, 0x84, 3, 8, 1, 0, 6, 208 + 336 + 48 + 112, {208, 544, 0, 592}, 1, 7},
      {16, 0, 0, 0, 0, 0, 1, 144 + 32 + 96, {144, 0, 0, 176}, 30, 8},  // the hook's 20 bytes, rounded
      {7, 0, 0, 5, 0, 0, -1, 176 + 48, {176, 0, 0, 224}, 7, 8},  // a word a key for each of 5 elements
      {18, 0, 0, 0, 0, 0, 2, 272 + 80, {0, 0, 0, 272}, 17, 8},
  };
  for (const auto& c : cases) {
    EntryShape s;
    s.mParticleType = c.mType;
    s.mOptionByte = c.mOption;
    s.mBlend = c.mBlend;
    s.mPoints = c.mPoints;
    s.mShape = c.mShape;
    s.mFadeType = c.mFade;
    s.mMotionKind = c.mMotion;
    const auto unit = play(s);
    ASSERT_EQ(unit->getGeneratorNum(), 1u) << int(c.mType) << " mode " << std::hex << unit->mMode;
    const Group& g = *unit->getGroup(0);
    EXPECT_EQ(g.mRecordSize, c.mSize) << int(c.mType);
    EXPECT_EQ(g.mLayoutSize, c.mSize) << int(c.mType);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(g.mBlockOffset[i], c.mOffsets[i]) << int(c.mType) << " part " << i;
    EXPECT_EQ(g.mDrawType, c.mDrawType) << int(c.mType);
    EXPECT_EQ(g.mBlendKind, c.mBlendKind) << int(c.mType);
  }
}

TEST_F(EffectGroupBuild, SeedsGiveTheStartValues) {
  EntryShape s;
  s.mSeeds = {77};
  s.mDelay = 3;
  const auto a = play(s, 2), b = play(s, 2);
  ASSERT_EQ(a->getGeneratorNum(), 1u);
  const Group& ga = *a->getGroup(0);
  const Group& gb = *b->getGroup(0);
  EXPECT_EQ(ga.mRandomStart, 77u);
  EXPECT_EQ(ga.mRandomCounter, 77u) << "the timers start the counter at the seed";
  EXPECT_EQ(ga.mStartDelay, 5u) << "delay base 3 and the unit's wait 2";
  EXPECT_EQ(ga.mSizeFactor, gb.mSizeFactor);
  EXPECT_EQ(ga.mPosOffset.x, gb.mPosOffset.x);
  EXPECT_EQ(ga.mBaseScale.y, gb.mBaseScale.y);

  // A negative seed draws a fresh one from the program's generator.
  const u32 state[4] = {1, 2, 3, 4};
  ZeRandom::setState(state);
  s.mSeeds = {-1};
  const auto c = play(s), d = play(s);
  EXPECT_NE(c->getGroup(0)->mRandomStart, d->getGroup(0)->mRandomStart);
  EXPECT_LT(c->getGroup(0)->mRandomStart, 4096u);
}

// A group with move-type data takes one block more: move type 3's path
// table, measured by the first step along the list's strip (the rim's eight
// points, closed: one chord of 2 r sin(pi / 8) a segment).
TEST_F(EffectGroupBuild, AGroupWithMoveTypeDataTakesOneBlockMoreAndTheStepMeasuresItsPath) {
  ListMaker maker(1);
  EntryShape shape;
  shape.mMotionKind = 3;
  const ListMaker::Blocks blocks = maker.entry(0, shape);
  maker.mB.putU32(blocks.mMotion + MF::kPathWord, 0x800u | 1u);  // path 0, closed polyline
  maker.mB.putU16(blocks.mMotion + MF::kSamples, 1);
  rEffectList* list = load(maker);
  ASSERT_NE(list, nullptr);
  // The effect system's slices take the path's points.
  sEffectVFR effects;
  effects.setViewBufferSize(4096);
  uTestEffect unit;
  unit.setEffectList(list);
  ASSERT_EQ(unit.getGeneratorNum(), 1u);
  EXPECT_EQ(unit.mAllocs, 2u) << "the group block and the path table";
  Group& group = *unit.getGroup(0);
  ASSERT_NE(group.mpExtra, nullptr);
  ASSERT_GE(group.mExtraSize, 8u * 4);
  unit.move();
  const f32* table = reinterpret_cast<const f32*>(group.mpExtra);
  const f32 chord = 2.0f * 30.0f * std::sin(0.39269908f);
  for (u32 i = 0; i < 8; ++i) EXPECT_NEAR(table[i], f32(i + 1) * chord, 1e-3f) << i;
  unit.releaseGroups();
  EXPECT_EQ(unit.mFrees, 2u);
}

// A simulated chain (types 12-14) takes a record a particle slot and its
// points in the group's block: a rope and a jitter with their second
// vectors; mode 3 none.
TEST_F(EffectGroupBuild, SimulatedChainsGetARecordAndPointsForEveryParticleSlot) {
  const struct {
    u8 mType, mMode;
    u32 mPointBlocks;  // ZeVector4 a point
  } cases[] = {{12, 0, 2}, {13, 1, 1}, {14, 2, 2}, {12, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mType) * 10 + c.mMode);
    ListMaker maker(1);
    EntryShape shape;
    shape.mParticleType = c.mType;
    shape.mPoints = 5;
    shape.mShape = 5;
    const ListMaker::Blocks blocks = maker.entry(0, shape);
    maker.mB.data()[blocks.mPart + uEffectVFR::getChainWordAt(c.mType) + uEffectVFR::ChainField::kVariant] = c.mMode;
    rEffectList* list = load(maker);
    ASSERT_NE(list, nullptr);
    uTestEffect unit;
    unit.setEffectList(list);
    ASSERT_EQ(unit.getGeneratorNum(), 1u);
    const Group& group = *unit.getGroup(0);
    if (c.mPointBlocks == 0) {
      EXPECT_EQ(group.mpChainRecords, nullptr);
      continue;
    }
    ASSERT_NE(group.mpChainRecords, nullptr);
    const u8* begin = group.mpExtra;
    for (u32 i = 0; i < group.mCapacity; ++i) {
      const EffectChain::Record& r = group.mpChainRecords[i];
      EXPECT_EQ(r.mMode, c.mMode);
      EXPECT_EQ(r.mPointNum, 5u);
      ASSERT_NE(r.mpPoints, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(r.mpPoints) % 16, 0u);
      // Each slot's points end inside the block, none shared.
      EXPECT_LE(reinterpret_cast<const u8*>(r.mpPoints + 5 * c.mPointBlocks), begin + group.mExtraSize);
      if (i) {
        EXPECT_EQ(r.mpPoints, group.mpChainRecords[i - 1].mpPoints + 5 * c.mPointBlocks);
      }
    }
  }
}

TEST_F(EffectGroupBuild, AShapeBandAskingMoreWorkThanTheSystemsSlicesIsRefused) {
  sEffectVFR effects;
  effects.setViewBufferSize(4096);
  const struct {
    u16 mSegLast;
    u32 mGroups;  // 32 bytes a segment and 64 more
  } cases[] = {{126, 1}, {127, 0}};
  for (const auto& c : cases) {
    ListMaker maker(1);
    EntryShape shape;
    shape.mParticleType = 6;
    const ListMaker::Blocks blocks = maker.entry(0, shape);
    maker.mB.putU16(blocks.mPart + 390, c.mSegLast);
    rEffectList* list = load(maker);
    ASSERT_NE(list, nullptr);
    uTestEffect unit;
    unit.setEffectList(list);
    EXPECT_EQ(unit.getGeneratorNum(), c.mGroups) << c.mSegLast;
  }
}

TEST_F(EffectGroupBuild, AListWhoseBlocksLieBuildsNothing) {
  enum Fault {
    kCurvePastData,
    kNoPoints,
    kType8WithoutBatch,
    kKind5WithoutSubBlock,
    kAllocFails,
    kFadeFormUnfaded,
    kNoDistanceFade,
    kDistanceFadePastData
  };
  const struct {
    Fault mFault;
    u32 mModeBit;
  } cases[] = {
      {kCurvePastData, uEffectVFR::kSetupFailed},
      {kNoPoints, uEffectVFR::kNothingToPlay},
      {kType8WithoutBatch, uEffectVFR::kSharedMissing},
      {kKind5WithoutSubBlock, uEffectVFR::kSetupFailed},
      {kAllocFails, uEffectVFR::kOutOfMemory},
      {kFadeFormUnfaded, uEffectVFR::kSetupFailed},
      {kNoDistanceFade, uEffectVFR::kSetupFailed},
      {kDistanceFadePastData, uEffectVFR::kSetupFailed},
  };
  for (const auto& c : cases) {
    ListMaker maker(1);
    EntryShape s;
    if (c.mFault == kNoPoints) s.mParticleType = 1;
    if (c.mFault == kType8WithoutBatch) s.mParticleType = 8;
    if (c.mFault == kKind5WithoutSubBlock) s.mMotionKind = 5;
    if (c.mFault == kFadeFormUnfaded) s.mOptionByte = 1;  // a fade form without a fade block
    if (c.mFault == kNoDistanceFade || c.mFault == kDistanceFadePastData) {
      // A fade form with its fade block, but its distance-fade record at 0
      // or running past the data's end.
      s.mOptionByte = 1, s.mFadeType = 1;
      s.mDistanceFadeAt = c.mFault == kNoDistanceFade ? 0u : 0xFFF0u;
    }
    const ListMaker::Blocks b = maker.entry(0, s);
    if (c.mFault == kCurvePastData) maker.mB.putU32(b.mGen + GF::kPosCurve, 0x100000);
    rEffectList* list = load(maker);
    ASSERT_NE(list, nullptr);
    uTestEffect unit;
    unit.mbFailAlloc = c.mFault == kAllocFails;
    unit.setEffectList(list);
    EXPECT_EQ(unit.getGeneratorNum(), 0u) << c.mFault;
    EXPECT_TRUE(unit.mMode & c.mModeBit) << c.mFault << " mode " << std::hex << unit.mMode;
    EXPECT_EQ(unit.mAllocs, unit.mFrees) << "what was built is released";
    unit.move();
    EXPECT_FALSE(unit.isAlive()) << "the next move ends the unit";
  }
}

TEST_F(EffectGroupBuild, APooledUnitBuildsAtItsFirstMoveAndANewListReleasesTheOld) {
  ListMaker maker(1);
  maker.entry(0, EntryShape{});
  rEffectList* list = load(maker);
  ASSERT_NE(list, nullptr);
  uTestEffect unit;
  unit.setModeBit(uEffectVFR::kSchedulerMode, true);
  unit.mKillNo = 9;
  unit.setEffectList(list);
  EXPECT_EQ(unit.getGeneratorNum(), 0u) << "not at once in SchedulerMode";
  EXPECT_EQ(unit.getKillNo(), 0u) << "setting a list releases the groups and the kill number";
  unit.move();
  EXPECT_EQ(unit.getGeneratorNum(), 1u);
  EXPECT_EQ(unit.getStepCount(), 1u) << "the start move steps mLoopFrame";
  const u32 allocs = unit.mAllocs;
  unit.setEffectList(nullptr);
  EXPECT_EQ(unit.getGeneratorNum(), 0u);
  EXPECT_EQ(unit.mFrees, allocs) << "every block returned";
  unit.move();
  EXPECT_TRUE(unit.isAlive());
  EXPECT_TRUE(unit.isSleep()) << "a pooled unit with nothing to play sleeps";
}

TEST_F(EffectGroupBuild, AListOfNoEntriesHasNothingToPlayAndEndsItsUnit) {
  ListMaker maker(0);
  maker.mB.data().resize(16, 0);  // the valid empty list: 16 zero data bytes
  rEffectList* list = load(maker);
  ASSERT_NE(list, nullptr);
  uTestEffect unit;
  unit.setEffectList(list);
  EXPECT_EQ(unit.getGeneratorNum(), 0u);
  EXPECT_NE(unit.mMode & uEffectVFR::kNothingToPlay, 0u);
  unit.move();
  EXPECT_FALSE(unit.isAlive());
  EXPECT_EQ(unit.mAllocs, 0u);
}

TEST_F(EffectGroupBuild, AUnitGeneratorHoldsOneGroupAndAChildRecordAnEntry) {
  ListMaker maker(3);
  for (u32 e = 0; e < 3; ++e) maker.entry(e, EntryShape{});
  const u32 gen = maker.mB.addBlock(GF::kSize);
  maker.mB.putU32(gen + GF::kModeWord, 2 << 4);
  maker.mB.data()[gen + GF::kEndType] = 1;
  maker.mB.mUnitGeneratorType = EflBuilder::typed(gen, 2);
  rEffectList* list = load(maker);
  ASSERT_NE(list, nullptr);
  uTestEffect unit;
  unit.setEffectList(list);
  EXPECT_TRUE(unit.isUnitGenerator());
  EXPECT_EQ(unit.getGeneratorNum(), 1u);
  EXPECT_EQ(unit.getChildUnitGeneratorNum(), 3u);
  ASSERT_NE(unit.getChildRecord(2), nullptr);
  EXPECT_EQ(unit.getChildRecord(2)->mEntryIndex, 2u);
  EXPECT_EQ(unit.getChildRecord(2)->mSeed, -1);
  EXPECT_EQ(unit.getChildRecord(3), nullptr);
  EXPECT_EQ(unit.getGroup(0)->mParticleType, 19u);
  EXPECT_EQ(unit.getRelationType(), 2u);
  EXPECT_EQ(unit.getEndType(), 1u);
  EXPECT_EQ(sizeof(uEffectVFR::ChildRecord), 48u);
}

// A unit generator emitting three children in its first step, each thrown
// along +Z at speed 1: its list also has one entry, which the children
// build as their groups.
rEffectList* loadGeneratorList(EffectGroupBuild& fixture, bool childrenFinish) {
  ListMaker maker(1);
  maker.entry(0, EntryShape{});
  EntryShape shape;
  shape.mSeeds = {5};
  const u32 gen = maker.generator(shape);
  maker.mB.putU16(gen + GF::kEmitPair, 3);
  maker.mB.putU16(gen + GF::kEmitPhase, 1);
  maker.mB.putU16(gen + GF::kRepeatPair, 1);
  maker.mB.data()[gen + GF::kFinishOption] = childrenFinish ? 1 : 0;
  const u32 motion = maker.mB.addBlock(MF::kMinSize);
  maker.mB.putU32(motion + 4, 4u << 8);  // +Z
  maker.mB.putF32(motion + 40, 1.0f);    // speed
  maker.mB.mUnitGeneratorType = EflBuilder::typed(gen, 2);
  maker.mB.mUnitMoveType = EflBuilder::typed(motion, 1);
  return fixture.load(maker);
}

TEST_F(EffectGroupBuild, AUnitGeneratorEmitsChildrenThatRideItsParticlesOnTheNextLine) {
  sUnit units;
  rEffectList* list = loadGeneratorList(*this, true);
  ASSERT_NE(list, nullptr);
  uTestEffect parent;
  parent.mFlags = (parent.mFlags & ~cUnit::kLineMask) | (19u << cUnit::kLineShift);
  parent.mParticleScale = 1.25f;
  parent.setChildLifeFrame(40);
  parent.setChildWaitFrame(2);
  parent.setParticleVolume(3);
  parent.setModeBit(uEffectVFR::kTextureOmitMode, true);
  parent.setEffectList(list);
  parent.mKillNo = 7;
  ASSERT_TRUE(parent.isUnitGenerator());
  parent.move();
  ASSERT_EQ(parent.mChildren.size(), 3u) << "a count of 3 in one step";
  for (u32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    uTestEffect& child = *parent.mChildren[i];
    EXPECT_EQ(child.getMoveLine(), 20u) << "the parent's line + 1";
    EXPECT_EQ(child.mDrawCounter, 5u + i) << "emitted counter + seed";
    EXPECT_EQ(child.mChildSerial, s32(5 + i));
    EXPECT_FLOAT_EQ(child.mBirthFraction, f32(i) / 3.0f);
    EXPECT_EQ(child.mpParentEffect.get(), &parent);
    EXPECT_EQ(child.getEffectListRef(), list);
    EXPECT_EQ(child.mParticleScale, 1.25f);
    EXPECT_EQ(child.getLifeFrame(), 40u);
    EXPECT_EQ(child.getWaitFrame(), 2u);
    EXPECT_EQ(child.getParticleVolume(), 3u) << "3 stays 3";
    EXPECT_TRUE(child.getModeFlag<uEffectVFR::kTextureOmitMode>());
    EXPECT_EQ(child.getKillNo(), 7u);
  }
  parent.moveAfter();
  EXPECT_EQ(parent.mChildAliveNum, 0u) << "cleared by the generator, raised by each child";
  for (uTestEffect* child : parent.mChildren) {
    child->move();
    child->moveAfter();
  }
  EXPECT_EQ(parent.mChildAliveNum, 3u);
  for (uTestEffect* child : parent.mChildren) {
    SCOPED_TRACE(child->mChildSerial);
    EXPECT_EQ(child->getGeneratorNum(), 1u) << "the second generation built its groups";
    EXPECT_FALSE(child->isUnitGenerator());
    const uEffectVFR::ParticleRecord* p = child->getRideOnParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mEmitIndex, u32(child->mChildSerial));
    EXPECT_NE(child->mMode & uEffectVFR::kRiddenFollowed, 0u);
    EXPECT_EQ(child->mMode & uEffectVFR::kRiddenBorn, 0u);
    // On the particle's line between its keys, by the carried fraction.
    const ZeVector3 want = p->mPos[p->mKeySelect ^ 1] +
                           (p->mPos[p->mKeySelect] - p->mPos[p->mKeySelect ^ 1]) * child->mTimeInterpolationRate;
    EXPECT_FLOAT_EQ(child->mPos.z, want.z);
    EXPECT_FLOAT_EQ(child->mWorldMat.m[3].z, want.z);
  }
  const uEffectVFR::ParticleRecord& thrown = *parent.mChildren[0]->getRideOnParticle();
  EXPECT_GT(thrown.mPos[thrown.mKeySelect].z, 0.0f) << "thrown along +Z";
  // The generator has ended its emission but lives while a child does.
  parent.move();
  EXPECT_TRUE(parent.isAlive());
  EXPECT_EQ(parent.mChildren.size(), 3u) << "nothing more emitted";
  // The finish signal finishes each child once.
  parent.finish();
  EXPECT_NE(parent.getGroup(0)->mState & uEffectVFR::Group::kEndMark, 0u);
  parent.moveAfter();
  for (uTestEffect* child : parent.mChildren) {
    parent.getGroup(0)->mState |= uEffectVFR::Group::kEndMark;
    child->moveAsParticle();
    EXPECT_TRUE(child->isFinished());
    EXPECT_EQ(child->mMode & uEffectVFR::kRiddenFollowed, 0u) << "later signals do nothing";
    child->kill();
  }
  // No child reported itself alive: the first step after ends the generator.
  parent.getGroup(0)->mState &= u16(~0x3000u);
  parent.move();
  EXPECT_FALSE(parent.isAlive());
}

TEST_F(EffectGroupBuild, ChildrenTheUnitHeapCannotHoldAreNotEmittedAndAGoneParentEndsItsChild) {
  sUnit units;
  rEffectList* list = loadGeneratorList(*this, false);
  ASSERT_NE(list, nullptr);
  auto parent = std::make_unique<uTestEffect>();
  parent->mFlags = (parent->mFlags & ~cUnit::kLineMask) | (19u << cUnit::kLineShift);
  parent->setEffectList(list);
  {
    effecttest::UnitHeapRefused refused;
    parent->move();
  }
  EXPECT_TRUE(parent->mChildren.empty());
  EXPECT_EQ(parent->getGroup(0)->mEmitCounter[0], 0u) << "no birth counted";
  parent->restart();
  parent->move();
  ASSERT_EQ(parent->mChildren.size(), 3u);
  uTestEffect* child = parent->mChildren[0];
  child->move();
  // The hold-off signal turns the child's hold off.
  child->getGroup(0)->mFlags |= 0x40000u;
  parent->getGroup(0)->mState |= 0x2000;
  child->moveAsParticle();
  EXPECT_EQ(child->getGroup(0)->mFlags & 0x40000u, 0u);
  parent.reset();
  child->move();
  EXPECT_FALSE(child->isAlive()) << "through the family check, not a stale pointer";
}

// A unit turned a quarter about +Z (its Y is world -X) at (5, 0, 0), one
// group of the block's fields.
class EffectGroupMatrix : public ::testing::Test {
protected:
  void SetUp() override {
    const f32 h = std::sqrt(0.5f);
    mUnit.placeAt(ZeQuaternion{0, 0, h, h}, ZeVector3(5, 0, 0), 0);
    put<f32>(GF::kFixedQuat + 12, 1.0f);
    put<f32>(GF::kHoldQuat + 12, 1.0f);
    mGroup.mpGenerator = mBlock.data();
  }
  template <class T>
  void put(u32 at, T v) {
    std::memcpy(mBlock.data() + at, &v, sizeof(T));
  }
  std::vector<u8> mBlock = std::vector<u8>(GF::kSize, 0);
  uTestEffect mUnit;
  Group mGroup;
};

TEST_F(EffectGroupMatrix, RelationAndScaleModesPlaceTheEmitter) {
  const struct {
    u32 mRelation, mScaleMode;
    ZeVector3 mPos;       // translation
    ZeVector3 mRow0;      // the emitter's first rotation row
    f32 mParticleScale;
  } cases[] = {
      {0, 0, {-15, 0, 0}, {0, 1, 0}, 3.0f},  // 20 along the reference's Y
      {1, 0, {-5, 0, 0}, {0, 1, 0}, 3.0f},   // the position not scaled
      {2, 0, {-5, 0, 0}, {1, 0, 0}, 3.0f},   // the block's own rotation
      {3, 1, {0, 10, 0}, {1, 0, 0}, 1.5f},   // absolute; the size factor alone
  };
  for (const auto& c : cases) {
    put<u32>(GF::kModeWord, (c.mRelation << 4) | (c.mScaleMode << 20));
    put<f32>(GF::kFixedPos + 4, 10.0f);
    mGroup.mBaseScale = ZeVector3(2, 2, 2);
    mGroup.mSizeFactor = 1.5f;
    mUnit.updateGroupMatrix(mGroup);
    const ZeMatrix& m = mGroup.mMatrix;
    EXPECT_NEAR(m.m[3].x, c.mPos.x, 1e-5f) << c.mRelation;
    EXPECT_NEAR(m.m[3].y, c.mPos.y, 1e-5f) << c.mRelation;
    EXPECT_NEAR(m.m[0].x, c.mRow0.x, 1e-5f) << c.mRelation;
    EXPECT_NEAR(m.m[0].y, c.mRow0.y, 1e-5f) << c.mRelation;
    EXPECT_NEAR(mGroup.mParticleScale, c.mParticleScale, 1e-5f) << c.mRelation;
    EXPECT_EQ(mGroup.mScale.x, 2.0f);
  }
}

TEST_F(EffectGroupMatrix, TheHoldMatrixAndALostParent) {
  mGroup.mFlags |= Group::kHold;
  put<u32>(GF::kModeWord, 3u << 12);
  put<f32>(GF::kHoldPos, 4.0f);
  mGroup.mBaseScale = ZeVector3(1, 1, 1);
  mUnit.updateGroupMatrix(mGroup);
  EXPECT_EQ(mGroup.mBaseMatrix.m[3].x, 4.0f) << "hold mode 3: absolute";
  put<u32>(GF::kModeWord, 0u << 12);
  mUnit.updateGroupMatrix(mGroup);
  EXPECT_NEAR(mGroup.mBaseMatrix.m[3].x, 5.0f, 1e-5f) << "on the unit";
  EXPECT_NEAR(mGroup.mBaseMatrix.m[3].y, 4.0f, 1e-5f) << "along the unit's X";

  mUnit.placeAt(ZeQuaternion{}, ZeVector3(50, 0, 0), 0);
  mUnit.mControl |= uEffectVFR::kStatusParentLost;
  mUnit.updateGroupMatrix(mGroup);
  EXPECT_NEAR(mGroup.mMatrix.m[3].x, 5.0f, 1e-5f) << "frozen";
}

TEST_F(EffectGroupMatrix, ScheduledUpdatesRefreshWhenNoFrameStepped) {
  Group& group = *mUnit.addGroup(nullptr, 0);
  group.mpGenerator = mBlock.data();
  mUnit.followPass(false);
  EXPECT_EQ(mUnit.count(35), 0u);
  EXPECT_EQ(group.mMatrix.m[3].x, 0.0f) << "the emission steps placed it";
  mUnit.followPass(true);
  EXPECT_EQ(mUnit.count(35), 1u);
  EXPECT_NEAR(group.mMatrix.m[3].x, 5.0f, 1e-5f);
  EXPECT_NEAR(group.mEmitterMove.x, 5.0f, 1e-5f);
  group.mState &= u16(~Group::kActive);
  mUnit.followPass(true);
  EXPECT_EQ(mUnit.count(35), 1u) << "inactive groups wait";
}

// An integer curve of two keys written by hand: frame, u16 base, u16 range.
std::vector<u8> intCurve(u16 base0, u16 range0, u16 base1, u16 range1) {
  const u8 bytes[] = {2, 0, 0, 0,                                          // two keys, linear, driver 0
                      0, 0, 0, 0, u8(base0), u8(base0 >> 8), u8(range0), u8(range0 >> 8),
                      10, 0, 0, 0, u8(base1), u8(base1 >> 8), u8(range1), u8(range1 >> 8)};
  return std::vector<u8>(bytes, bytes + sizeof(bytes));
}

TEST(EffectGroupCurves, IntegerCurvesAndTheEmissionCurve) {
  const std::vector<u8> curve = intCurve(10, 0, 20, 0);
  const struct {
    u32 mInput, mRandom, mValue;
  } cases[] = {{0, 0, 10}, {5, 0, 15}, {10, 7, 20}, {30, 0, 20}};
  for (const auto& c : cases) EXPECT_EQ(uEffectVFR::evalCurveU16(curve.data(), c.mInput, c.mRandom), c.mValue) << c.mInput;
  const std::vector<u8> ranged = intCurve(4, 3, 4, 3);
  EXPECT_EQ(uEffectVFR::evalCurveU16(ranged.data(), 0, 5), 5u) << "4 + 5 mod 4";

  // A continuous generator with the emission curve counts by it: the group's
  // age 5 gives 15 a step (one emit phase of 2, no pause, no repeat).
  std::vector<u8> g(GF::kSize + curve.size(), 0);
  const u32 at = GF::kSize;
  std::memcpy(g.data() + at, curve.data(), curve.size());
  std::memcpy(g.data() + GF::kEmitCurve, &at, 4);
  const u16 phase = 2, repeat = 1;
  std::memcpy(g.data() + GF::kEmitPhase, &phase, 2);
  std::memcpy(g.data() + GF::kRepeatPair, &repeat, 2);
  Group group;
  group.mpGenerator = g.data();
  group.mEmitMode = 2;
  group.mState |= Group::kEmitCurve;
  group.mAge = 5;
  uTestEffect unit;
  std::vector<u32> counts;
  for (int i = 0; i < 4; ++i) counts.push_back(unit.stepGenerator(group));
  EXPECT_EQ(counts, (std::vector<u32>{15, 15, 0, 0}));
}

TEST(EffectGroupCurves, ModelSpawnKindsDispatchToTheirRoutine) {
  std::vector<u8> g(GF::kSize, 0);
  Group group;
  group.mpGenerator = g.data();
  uTestEffect unit;
  ZeVector3 point, direction;
  for (u8 kind : {0, 4, 5, 0xFF}) {
    g[GF::kSpawnKind] = kind;
    unit.mCalls.clear();
    const bool found = unit.spawnKindDispatch(group, true, 0, &point, &direction, nullptr);
    EXPECT_EQ(found, kind <= 4) << int(kind);
    EXPECT_EQ(unit.mCalls, kind <= 4 ? std::vector<u32>{37u + kind} : std::vector<u32>{}) << int(kind);
  }
  Group bare;
  EXPECT_FALSE(unit.spawnKindDispatch(bare, true, 0, &point, &direction, nullptr));
}

}  // namespace effectbuildtest

namespace effectbuildtest {

// A list written byte by byte at the fields' documented offsets: one entry
// (continuous generator, particle type 4 of two points naming nothing,
// motion kind 0)
// with a position curve behind the blocks.
TEST(EffectGroupBuildBytes, AHandWrittenListPlaysAsWritten) {
  std::vector<u8> data(1232, 0);
  auto put32 = [&](u32 at, u32 v) { std::memcpy(&data[at], &v, 4); };
  auto putF = [&](u32 at, f32 v) { std::memcpy(&data[at], &v, 4); };
  const u32 gen = 16, part = 544, motion = 976, curve = 1168;
  put32(0, (gen << 8) | 2);
  put32(4, (part << 8) | 4);
  put32(12, (motion << 8) | 0);
  put32(gen + 0, 0xFFFFFFFFu);
  put32(gen + 4, 0xFFFFFFFFu);
  data[gen + 8] = 4;     // capacity
  data[gen + 16] = 1;    // one seed
  put32(gen + 20, 7);    // the seed
  putF(gen + 32, 1.0f);  // size factor base
  putF(gen + 36, 0.5f);  // and range
  data[gen + 40] = 2;    // start delay
  for (u32 a = 0; a < 3; ++a) putF(gen + 88 + 8 * a, 1.0f);  // base scale
  putF(gen + 140, 1.0f);                                     // fixed quaternion's w
  put32(gen + 472, curve - gen);                             // the position curve
  put32(curve, 2);                                           // two linear keys
  put32(curve + 4, 0);
  putF(curve + 16, 2.0f);  // key 0: y base 2
  put32(curve + 32, 20);
  putF(curve + 52, 6.0f);  // key 1 at frame 20: z base 6
  data[part + 62] = 6;     // no axis
  data[part + 81] = 2;     // two points, in type 4's chain word
  std::vector<u8> file(32, 0);
  const u32 header[8] = {0x004C4645u, 0x20080415u, u32(data.size()), 1, 0, 0, 0x41F00000u /* 30.0 */, 0};
  std::memcpy(file.data(), header, sizeof(header));
  file.insert(file.end(), data.begin(), data.end());

  rEffectList list;
  ASSERT_TRUE(effecttest::loadBytes(list, file));
  uTestEffect unit;
  unit.placeAt(ZeQuaternion{}, ZeVector3(0, 0, 0), 0);
  unit.setEffectList(&list);
  ASSERT_EQ(unit.getGeneratorNum(), 1u) << std::hex << unit.mMode;
  EXPECT_EQ(unit.mBaseFps, 30.0f) << "the list's rate";
  const Group& g = *unit.getGroup(0);
  EXPECT_EQ(g.mEmitMode, 2u);
  EXPECT_EQ(g.mParticleType, 4u);
  EXPECT_EQ(g.mDrawType, 4u);
  EXPECT_EQ(g.mRecordSize, 144u + 96u + 64u);
  EXPECT_EQ(g.mRandomStart, 7u);
  EXPECT_EQ(g.mStartDelay, 2u);
  EXPECT_GE(g.mSizeFactor, 1.0f);
  EXPECT_LE(g.mSizeFactor, 1.5f);
  EXPECT_TRUE(g.mState & Group::kPosCurve);
  EXPECT_NEAR(g.mMatrix.m[3].y, 2.0f, 1e-5f) << "the curve at the group's age 0";
  EXPECT_NEAR(g.mMatrix.m[3].z, 0.0f, 1e-5f);
  EXPECT_EQ(unit.getGeneratorBuffSize(), 4 * 304u + u32(sizeof(Group)));
  unit.setEffectList(nullptr);
}

TEST_F(EffectGroupBuild, TheArcsRecordAndTheGroupChainsMoveDataHoldWhatTheirStepsWrite) {
  // The fuzzer's chain seed: an arc of 4 strands of 3 points (a record one
  // anchor count short would have been 12 bytes too small), a rope of type
  // 12, and move type 4's chain of 4 points (16 + 64 a point would be 48
  // bytes short of its record and points).
  put("effect/ean/wp/cell64.ean", "nativePC", effectkit::cellAnim());
  put("effect/efl/chains.efl", "nativePC", effectkit::chainSeedList());
  auto* list = static_cast<rEffectList*>(
      mManager->getResource(&rEffectList::DTI, "effect\\efl\\chains", sResource::kLoadNow));
  ASSERT_NE(list, nullptr);
  mLists.push_back(list);
  uTestEffect unit;
  unit.placeAt(ZeQuaternion{}, ZeVector3(0, 0, 0), 0);
  unit.setEffectList(list);
  ASSERT_EQ(unit.getGeneratorNum(), 3u) << std::hex << unit.mMode;
  Group& arc = *unit.getGroup(0);
  auto* particle = static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(arc));
  ASSERT_NE(particle, nullptr);
  EXPECT_NE(uEffectVFR::getStrandChain(arc, *particle), nullptr);
  EXPECT_NE(unit.getGroup(1)->mpChainRecords, nullptr);
  Group& path = *unit.getGroup(2);
  EXPECT_GE(path.mExtraSize, uEffectVFR::getGroupChainSize(4));
  unit.stepMoveTypeData(path);
  ASSERT_NE(uEffectVFR::getGroupChain(path), nullptr);
  EXPECT_EQ(uEffectVFR::getGroupChain(path)->mPointNum, 4u);
  unit.setEffectList(nullptr);
}

}  // namespace effectbuildtest
