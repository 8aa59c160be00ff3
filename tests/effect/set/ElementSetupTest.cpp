// The element block: the set-up's direction and model, draw flags, builds
// from a set and from a list (filter, pools, seeds, start delays, one
// allocation), the build's failures and the control operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;

// A set that names no resource (a value element, fixed relation) with
// `capacity` records and pass mask `pass`.
effectkit::SetData valueSet(u16 capacity, u8 pass, s32 seed = -1) {
  effectkit::SetData s;
  s.type = effectset::kValue;
  s.recordBytes = {{14, u8(capacity)}, {15, u8(capacity >> 8)}, {7, pass}};
  for (u32 b = 0; b < 4; ++b) s.recordBytes.push_back({8 + b, u8(u32(seed) >> (8 * b))});
  return s;
}

// A unit whose work allocator refuses and counts.
class RefusingUnit : public U {
public:
  void* allocWork(u32 size) override {
    ++mAsked;
    return mRefuse ? nullptr : U::allocWork(size);
  }
  bool mRefuse = true;
  u32 mAsked = 0;
};

TEST(ElementSetup, DirectionsNormaliseAndAModelAddsDirectionBits) {
  struct Case {
    ZeVector3 dir, stored;
  } cases[] = {{{0, 0, -4}, {0, 0, -1}}, {{0, 0, 1e-8f}, {0, 0, 1e-8f}}};
  for (const Case& c : cases) {
    U unit;
    unit.setup(nullptr, &c.dir, nullptr);
    EXPECT_EQ(unit.mDirectionVec, c.stored);
    EXPECT_EQ(unit.mDirectionFlag, 1);
    EXPECT_EQ(unit.mDir, c.stored);
  }
  uCoord model;
  U unit;
  const ZeVector3 dir(1, 0, 0);
  unit.setup(nullptr, &dir, &model);
  EXPECT_EQ(unit.mDirectionFlag, 0x7) << "bit 0 set: bits 1 and 2 added";
  EXPECT_EQ(unit.mModelBound, 1);
}

TEST(ElementSetup, DrawFlagsFollowTheRecordAndTheModes) {
  struct Case {
    u8 type;
    u32 drawFlags;
    u16 lightGroup;
    u8 byte175, typeByte, modes;
    u32 expected;
  } cases[] = {
      {0, 0x610, 0, 0, 0, 0, 0x103},
      {0, 0x80, 3, 0, 0, 0, 0x88},
      {0, 0x1, 3, 0, 0, 0, 0x0},
      {0, 0x1000, 0, 1, 0, 0, 0x800},
      {0, 0x800, 0, 1, 0, 0, 0x400},
      {0, 0x0, 0, 1, 0, 0, 0x200},
      {0, 0x400, 0, 1, 0, 0, 0x1},
      {7, 0x0, 0, 0, 1, 0, 0x20},
      {0, 0x0, 0, 0, 0, U::kNoFogMode | U::kNoReductionMode, 0x1002},
  };
  for (const Case& c : cases) {
    std::vector<u8> r(rEffectSetData::kElementSize[c.type], 0);
    r[0] = c.type;
    std::memcpy(&r[120], &c.drawFlags, 4);
    std::memcpy(&r[170], &c.lightGroup, 2);
    r[175] = c.byte175;
    if (c.type == 7) r[280] = c.typeByte;
    U unit;
    if (c.modes & U::kNoFogMode) unit.setNoFogMode(true);
    if (c.modes & U::kNoReductionMode) unit.setNoReductionMode(true);
    EXPECT_EQ(unit.calcDrawFlags(r.data()), c.expected) << std::hex << "drawFlags 0x" << c.drawFlags;
  }
}

struct ListScope {
  sEffect effects;
  rEffectSetDataList list;
  explicit ListScope(const effectkit::SetList& l) { EXPECT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l))); }
};

TEST(ElementSetup, AListBuildsThePassingEntriesInOneBlock) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 0x1), valueSet(9, 0x4), valueSet(3, 0x10, 77)};
  l.entries.resize(3);
  l.entries[0].groupNo = 1;  // filtered out
  l.entries[1].groupNo = 2;
  l.entries[1].seed = 1234;
  l.entries[1].jointNo = 5;
  l.entries[1].kind = 0x0301;  // entry kind 1, axis code 3
  l.entries[1].startDelay = 10;
  l.entries[1].startDelayRange = 4;
  l.entries[1].offset[1] = 2;
  l.entries[2].groupNo = -1;
  ListScope s(l);
  RefusingUnit unit;
  unit.mRefuse = false;
  unit.mGroupNo = 2;
  unit.setSetDataList(&s.list);
  ASSERT_EQ(unit.mControl & U::kFailMask, 0u);
  EXPECT_EQ(unit.mAsked, 1u) << "one block";
  EXPECT_EQ(unit.mWorkSize, 2 * ((sizeof(ElementWork) + 15) & ~15u) + ((9 * 112 + 15) & ~15u) + ((3 * 112 + 15) & ~15u));
  ASSERT_EQ(unit.mElementNum, 2u);
  EXPECT_EQ(unit.mSetUp, 1);
  EXPECT_EQ(unit.getTransMode(), 0x14u) << "the OR of the built elements' pass masks";
  const ElementWork& a = unit.mpElementWork[0];
  const ElementWork& b = unit.mpElementWork[1];
  EXPECT_EQ(a.mIndex, 0);
  EXPECT_EQ(a.mCapacity, 9);
  EXPECT_EQ(a.mSeed, 1234 & 0xFFFF) << "the entry's seed first";
  EXPECT_EQ(a.mJoint, 5);
  EXPECT_EQ(a.mAxisCode, 3);
  EXPECT_EQ(a.mMode >> ElementWork::kModeEntryKindShift, 1);
  EXPECT_EQ(a.mOffset[1], 2.0f);
  EXPECT_EQ(a.mStartDelay, 10 + U::sRandomWord[(1234 + 1) & 4095] % 5) << "the element's first draw";
  EXPECT_EQ(b.mSeed, 77) << "then the record's";
  EXPECT_EQ(b.mIndex, 1);
  EXPECT_EQ(b.mStartDelay, 0);
  for (const ElementWork* e : {&a, &b}) {
    EXPECT_EQ(e->mEmitState, ElementWork::kEmitStart);
    EXPECT_EQ(e->mState, ElementWork::kStateInitial);
    EXPECT_EQ(e->mpLiveFirst, nullptr);
    ASSERT_NE(e->mpFreeFirst, nullptr);
    u32 n = 0;
    for (const effectset::Particle* p = e->mpFreeFirst; p; p = p->mpNext) EXPECT_EQ(p->mPoolIndex, n++);
    EXPECT_EQ(n, e->mCapacity);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e->mpFreeFirst) % 16, 0u);
  }
  EXPECT_EQ(reinterpret_cast<const u8*>(b.mpFreeFirst) - reinterpret_cast<const u8*>(a.mpFreeFirst),
            s64((9 * a.mRecordSize + 15) & ~15)) << "pools in element order";
  unit.move();
  EXPECT_TRUE(unit.isAlive());
  unit.clear();
  EXPECT_EQ(unit.mpElementWork, nullptr);
  EXPECT_EQ(unit.mGroupNo, -1);
  EXPECT_EQ(unit.mMaterialNo, -1);
  EXPECT_EQ(unit.mMotionSeed, -1);
  EXPECT_EQ(unit.mpRandomCounter, &unit.mRandomCounter);
}

TEST(ElementSetup, BuildsFailWithTheirBits) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1)};
  l.entries.resize(1);
  l.entries[0].groupNo = 3;
  ListScope s(l);
  {
    U unit;
    unit.setupWithSetDataList(&s.list, nullptr, nullptr, nullptr, 0, 0, 4, -1, -1, false);
    EXPECT_TRUE(unit.mControl & U::kFailResource) << "no passing entry";
    EXPECT_EQ(unit.getState(), u32(cUnit::kStateKill));
    unit.clear();
  }
  {
    U unit;
    unit.mControl |= U::kSchedulerMode;
    unit.mGroupNo = 4;
    unit.setSetDataList(&s.list);
    EXPECT_EQ(unit.mControl & U::kFailMask, 0u) << "SchedulerMode builds at the move";
    unit.move();
    EXPECT_TRUE(unit.mControl & U::kFailResource);
    EXPECT_TRUE(unit.mControl & U::kSleep);
    EXPECT_TRUE(unit.isAlive());
    unit.clear();
  }
  // A set whose pattern animation is missing: the block is released.
  effectkit::SetList missing;
  missing.sets.emplace_back().type = effectset::kBillboard;
  missing.sets[0].patternPath = "effect\\efa\\nowhere";
  ListScope m(missing);
  RefusingUnit counted;
  counted.mRefuse = false;
  counted.setSetDataList(&m.list);
  EXPECT_TRUE(counted.mControl & U::kFailElement);
  EXPECT_EQ(counted.mpElementWork, nullptr);
  EXPECT_EQ(counted.mAsked, 1u);
  counted.clear();
  RefusingUnit refused;
  effectkit::SetList one;
  one.sets = {valueSet(4, 1)};
  ListScope o(one);
  refused.setSetDataList(&o.list);
  EXPECT_TRUE(refused.mControl & U::kFailWork);
  EXPECT_EQ(refused.mElementNum, 0u);
  refused.clear();
  // Pool sizes past 32 bits are refused before the heap is asked.
  RefusingUnit huge;
  huge.mRefuse = false;
  const u32 capacities[2] = {0x10000, 0x10000}, sizes[2] = {0x8000, 0x8000};
  EXPECT_FALSE(huge.allocElementBlock(2, capacities, sizes));
  EXPECT_TRUE(huge.mControl & U::kFailWork);
  EXPECT_EQ(huge.mAsked, 0u);
}

TEST(ElementSetup, AListWithoutTheSystemsScratchFails) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1)};
  rEffectSetDataList list;
  ASSERT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l)));
  ASSERT_EQ(sEffect::get(), nullptr);
  U unit;
  unit.setSetDataList(&list);
  EXPECT_TRUE(unit.mControl & U::kFailResource);
  unit.clear();
}

TEST(ElementSetup, ASetBuildsOneElementAndDecreaseModeShrinksItsPool) {
  effectkit::SetData set = valueSet(10, 2, 300);
  set.recordBytes.push_back({128, 2});  // spawn count base
  rEffectSetData data;
  ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(set)));
  for (bool decrease : {false, true}) {
    U unit;
    unit.setupWithSetData(&data, nullptr, nullptr, nullptr, 0, 0, decrease);
    ASSERT_EQ(unit.mControl & U::kFailMask, 0u);
    ASSERT_EQ(unit.mElementNum, 1u);
    EXPECT_EQ(unit.mpElementWork->mCapacity, decrease ? 5 : 10);
    EXPECT_EQ(unit.mpElementWork->mSeed, 300);
    EXPECT_EQ(unit.mpElementWork->mRandomCounter, 300u);
    EXPECT_EQ(unit.getTransMode(), 2u);
    unit.clear();
  }
}

TEST(ElementSetup, ControlOperationsReachEveryElement) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1), valueSet(2, 1)};
  ListScope s(l);
  U unit;
  unit.setSetDataList(&s.list);
  ASSERT_EQ(unit.mElementNum, 2u);
  ElementWork& e = unit.mpElementWork[0];
  ASSERT_NE(U::takeParticle(&e), nullptr);
  e.mState = 0x30;
  e.mEmitState = ElementWork::kEmitting;
  e.mMode |= ElementWork::kModeHold;
  unit.mTimer = 40;
  unit.cancel();
  EXPECT_FALSE(e.mMode & ElementWork::kModeHold);
  e.mMode |= ElementWork::kModeHold;
  unit.mRelationEndType = U::kEndCancel;
  EXPECT_FALSE(unit.applyRelationEnd()) << "relation end 3 keeps the unit running";
  EXPECT_FALSE(e.mMode & ElementWork::kModeHold);
  unit.finish();
  EXPECT_TRUE(e.mState & ElementWork::kStateFinished);
  EXPECT_EQ(e.mEmitState, ElementWork::kEmitFinished);
  unit.restart();
  EXPECT_EQ(e.mState, 0x33) << "flags & 0x7FFC | 3";
  EXPECT_EQ(e.mEmitState, ElementWork::kEmitStart);
  EXPECT_EQ(e.mpLiveFirst, nullptr) << "particles killed";
  EXPECT_EQ(unit.mElementLiveNum, 2u);
  EXPECT_EQ(unit.mTimer, 0u);
  unit.clear();
  unit.mTimer = 9;
  unit.restart();
  EXPECT_EQ(unit.mTimer, 0u) << "an unbuilt unit still resets its timers";
}

}  // namespace
