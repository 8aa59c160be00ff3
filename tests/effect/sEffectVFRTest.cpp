// The effect control system: construction and cleanup, the kill range, the
// level-of-detail bands and culling distances as properties and as the units
// read them, serials, and the radial-blur filter unit's life.
#include <gtest/gtest.h>

#include <cstring>

#include "core/app/sMain.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/system/sEffect.h"
#include "effect/system/sEffectVFR.h"
#include "render/filter/uMultiRadialBlurFilter.h"

// Adds nothing to sMain but a class record; the fixture needs an instance for the pause switch.
class effectTestMain : public sMain {
  ZE_DTI_DECLARE(effectTestMain)
};

ZE_DTI_DEFINE(effectTestMain, sMain, 0, 0)

class EffectControl : public ::testing::Test {
protected:
  // The members, main object and unit system included, already exist here, so the effect system is
  // built after them and TearDown deletes it before them.
  void SetUp() override {
    mpEffect = new sEffectVFR;
    mpEffect->registerProperties(&mList);
  }
  void TearDown() override {
    // The properties refer to the effect system's fields, so the list is emptied while that object
    // still exists.
    mList.clear();
    delete mpEffect;
  }
  // An unknown name is recorded as a failure and comes back as null; a function with a return
  // value cannot use ASSERT here.
  ZeProperty* prop(const char* name) {
    ZeProperty* p = mList.findByName(name);
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  // The unit system's passes until killed units are deleted.
  void runUnitFrames(u32 n = 3) {
    for (u32 i = 0; i < n; ++i) {
      mUnits.move();
      mUnits.moveAfter();
      mUnits.moveLast();
    }
  }
  // Asked anew at each use, since the system's unit can go away or be replaced between two calls.
  uMultiRadialBlurFilter* filter() { return mpEffect->getRadialBlurFilter(); }

  effectTestMain mMain;
  sUnit mUnits;
  sEffectVFR* mpEffect = nullptr;
  ZePropertyList mList;
  u8 mEntry[uMultiRadialBlurFilter::kEntryBytes] = {};
};

TEST(EffectControlSeed, ConstructionSeedsTheEventGeneratorWith0x19700709) {
  // Both runs start from the same state, so a state word that seeding did not set would still
  // match. The fixture is not used because it would build an effect system before the state is
  // set.
  const u32 start[4] = {1, 2, 3, 4};
  u32 expected[4], got[4];
  ZeRandom::setState(start);
  ZeRandom::seed(ZeRandom::kDefaultSeed);  // the event generator's own seeding
  ZeRandom::seed(0x19700709);
  ZeRandom::getState(expected);
  ZeRandom::setState(start);
  sEffectVFR effect;
  ZeRandom::getState(got);
  EXPECT_EQ(std::memcmp(got, expected, sizeof(got)), 0);
  EXPECT_EQ(effect.getEventRandomSeed(), 0x19700709u);
  EXPECT_EQ(sEffectVFR::get(), &effect);
  // The global generator is the program's one object, not a second seeded copy.
  EXPECT_EQ(effect.getRandom(), ZeRandom::global());
}

// Values are changed first, so that cleanup shows which it resets (kill range, serial, filter
// table size, viewport, force) and which it keeps (flag, bands, cull distances, exclusion trait,
// default type).
TEST_F(EffectControl, DefaultsAndCleanupKeepsTheTables) {
  EXPECT_TRUE(mpEffect->mEnableTIR);
  EXPECT_EQ(mpEffect->mCullDist[7].mSquare, 1000.0f * 1000.0f);
  EXPECT_EQ(mpEffect->mMRBFilterNum, 16u);
  EXPECT_EQ(mpEffect->mMRBFilterTransPriority, 4100u);
  mpEffect->mEnableTIR = false;
  mpEffect->mBand[2] = {10, 20};
  // The distance comes first and the slot second: slot 0 then holds 7 x 7 = 49.
  mpEffect->setCullDist(7, 0);
  mpEffect->mExclusionTrait = 0x30;
  mpEffect->mDefaultLODType = 4;
  mpEffect->setKillNoMax(9);
  // Uses up serial 0, so getting 0 again after cleanup shows that the count restarted.
  mpEffect->nextSerial();
  mpEffect->mMRBFilterNum = 3;
  mpEffect->mEffect2DViewport = 2;
  mpEffect->mForcePower = 5;
  mpEffect->cleanup();
  EXPECT_FALSE(mpEffect->mEnableTIR);
  EXPECT_EQ(mpEffect->mBand[2].mEnd, 20.0f);
  EXPECT_EQ(mpEffect->mCullDist[0].mSquare, 49.0f);
  EXPECT_EQ(mpEffect->mExclusionTrait, 0x30u);
  EXPECT_EQ(mpEffect->mDefaultLODType, 4u);
  EXPECT_EQ(mpEffect->mKillNoMax, 1);
  EXPECT_EQ(mpEffect->nextSerial(), 0u);
  EXPECT_EQ(mpEffect->mMRBFilterNum, 16u);
  EXPECT_EQ(mpEffect->mEffect2DViewport, 0u);
  EXPECT_EQ(mpEffect->mForcePower, 0.0f);
}

TEST_F(EffectControl, KillRangeSettersKeepMinimumBelowMaximum) {
  ZeProperty* min = prop("mKillNoMin");
  ZeProperty* max = prop("mKillNoMax");
  max->setU32(5);
  // A minimum of 10 above the maximum of 5 pulls the maximum up to 10; a maximum of 3 then pulls
  // the minimum down to 3. The two may be equal.
  min->setU32(10);
  EXPECT_EQ(max->getU32(), 10u);
  max->setU32(3);
  EXPECT_EQ(min->getU32(), 3u);
  // Values out of range are ignored by both setters, so the range stays at 3 to 3, both ends
  // included.
  for (u32 bad : {0u, 70000u}) {
    min->setU32(bad);
    max->setU32(bad);
  }
  EXPECT_EQ(min->getU32(), 3u);
  EXPECT_EQ(max->getU32(), 3u);
  EXPECT_TRUE(mpEffect->isKilled(3));
  EXPECT_FALSE(mpEffect->isKilled(4));
  EXPECT_FALSE(mpEffect->isKilled(0));
}

TEST_F(EffectControl, BandsReadAsStartAndLength) {
  ZeProperty* band = prop("mHMLDist");
  struct Case {
    ZeRangeF mWrite;
    f32 mStart, mEnd;
  } cases[] = {{{2000, 3000}, 2000, 5000}, {{5000, -3000}, 5000, 2000}};
  for (const Case& k : cases) {
    // A range is written as start and length but stored as start and end: 5000 with length -3000
    // is kept as 5000 to 2000.
    ASSERT_TRUE(band->set(k.mWrite));
    EXPECT_EQ(mpEffect->mBand[0].mStart, k.mStart);
    EXPECT_EQ(mpEffect->mBand[0].mEnd, k.mEnd);
    ZeRangeF read;
    ASSERT_TRUE(band->get(&read));
    // Both cases read back alike, as the lower end and a positive length; the direction of a
    // reversed band does not show in the property.
    EXPECT_EQ(read.mStart, 2000.0f);
    EXPECT_EQ(read.mLength, 3000.0f);
  }
}

TEST_F(EffectControl, LevelOfDetailByTypeAndDistance) {
  struct Case {
    u32 mType;
    f32 mDistance;
    u32 mLevel;
  } cases[] = {{0, 1999, 0}, {0, 2500, 1}, {0, 5000, 3}, {1, 6000, 1}, {2, 2500, 0}, {2, 5000, 1},
               {3, 100, 3},  {3, 2000, 1}, {3, 6000, 0}, {4, 0, 1},    {5, 3000, 0}, {6, 100000, 0}, {6, 0, 0}};
  for (const Case& k : cases)
    EXPECT_EQ(mpEffect->getLodLevel(k.mType, k.mDistance), k.mLevel) << k.mType << " at " << k.mDistance;
}

TEST_F(EffectControl, CullingComparesSquares) {
  // The caller passes a squared distance. Slot 3 has a limit of 5000, and a distance exactly on
  // the limit is not culled.
  EXPECT_TRUE(mpEffect->isCulled(3, 5000.5f * 5000.5f));
  EXPECT_FALSE(mpEffect->isCulled(3, 5000.0f * 5000.0f));
  // Slot 8 lies past the table of 8, so even a huge distance is not culled.
  EXPECT_FALSE(mpEffect->isCulled(8, 1e30f));
  ZeProperty* cull = prop("mCullDist");
  EXPECT_EQ(cull->getCount(), 8u);
  // mIndex picks the array element that the next set and get work on. The 100 written is stored as
  // 10000 and read back as 100.
  cull->mIndex = 3;
  ASSERT_TRUE(cull->setF32(100));
  EXPECT_EQ(mpEffect->mCullDist[3].mSquare, 10000.0f);
  EXPECT_EQ(cull->getF32(), 100.0f);
}

TEST_F(EffectControl, SerialsAndMoveLines) {
  EXPECT_EQ(mpEffect->nextSerial(), 0u);
  EXPECT_EQ(mpEffect->nextSerial(), 1u);
  struct Case {
    u32 mSlot, mLine;
  } cases[] = {{11, 8}, {12, 30}, {13, 30}, {14, 30}, {15, 30}, {18, 30}};
  for (const Case& k : cases) EXPECT_EQ(mpEffect->getUnitMoveLine(k.mSlot), k.mLine) << k.mSlot;
}

TEST_F(EffectControl, FilterUnitTakesSixteenEntriesAFrame) {
  mpEffect->prepareRadialBlur(0x3);
  uMultiRadialBlurFilter* unit = filter();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getTransView(), 0x3u);
  EXPECT_EQ(unit->getMoveLine(), 30u);
  EXPECT_EQ(unit->mPass, 5);
  EXPECT_EQ(unit->mPriority, 4100u);
  for (u32 i = 0; i < 17; ++i) {
    mEntry[30] = u8(i);  // the request's sample count
    // The table has room for 16, so the posts 0 to 15 are taken and the seventeenth is refused.
    EXPECT_EQ(mpEffect->addRadialBlurEntry(mEntry), i < 16) << i;
  }
  EXPECT_EQ(unit->mRadialBlurEntry, 16u);
  // The buffer holds 16 by now, yet the last entry still reads 15: entries are copied, and the
  // refused post overwrote nothing.
  EXPECT_EQ(unit->mpRadialBlurEntry[15].mSamples, 15);
  // The property reaches the unit that already exists, not just the next one made.
  prop("mMRBFilterTransPriority")->setU32(7);
  EXPECT_EQ(unit->mPriority, 7u);
  // A new table size drops what the frame posted.
  prop("mMRBFilterNum")->setU32(4);
  EXPECT_EQ(unit->mRadialBlurNum, 4u);
  EXPECT_EQ(unit->mRadialBlurEntry, 0u);
}

// Entries are cleared at the next frame start; a frame without entries ends
// the unit; the next entry makes a new one. The effect system holds the unit
// weakly: once deleted it reads null.
TEST_F(EffectControl, FilterUnitLivesWhileEntriesArrive) {
  ASSERT_TRUE(mpEffect->addRadialBlurEntry(mEntry));
  uMultiRadialBlurFilter* first = filter();
  // This frame start drops the one entry but keeps the unit, because the frame before had posted
  // something.
  mpEffect->moveExtra();
  EXPECT_EQ(filter(), first);
  EXPECT_EQ(first->mRadialBlurEntry, 0u);
  mMain.setPause(true);  // a frozen frame changes nothing
  mpEffect->moveExtra();
  EXPECT_EQ(filter(), first);
  mMain.setPause(false);
  // Now a whole frame has passed without entries, so the system lets go of the unit and marks it
  // killed.
  mpEffect->moveExtra();
  EXPECT_EQ(filter(), nullptr);
  // The old pointer can still be read because the unit system has not run its passes, and those do
  // the deleting.
  EXPECT_EQ(first->getState(), cUnit::kStateKill);
  ASSERT_TRUE(mpEffect->addRadialBlurEntry(mEntry));
  EXPECT_NE(filter(), nullptr);
  // The unit is killed from outside this time, so the system's weak reference must turn null once
  // the passes have deleted it.
  filter()->kill();
  runUnitFrames();
  EXPECT_EQ(filter(), nullptr);
  ASSERT_TRUE(mpEffect->addRadialBlurEntry(mEntry));
  EXPECT_TRUE(filter()->isAlive());
}

TEST_F(EffectControl, NoEntryTableKillsTheNewUnit) {
  prop("mMRBFilterNum")->setU32(0);
  EXPECT_FALSE(mpEffect->addRadialBlurEntry(mEntry));
  EXPECT_EQ(filter(), nullptr);
  EXPECT_EQ(mUnits.getLine(30)->getTop()->getState(), cUnit::kStateKill);
  runUnitFrames();
  EXPECT_TRUE(mUnits.getLine(30)->isEmpty());
}

// The effect set system is a system of its own beside the particle one.
TEST_F(EffectControl, TheEffectSetSystemIsNotTheEffectControlSystem) {
  // Both systems exist at once here, and each class's get() must answer with its own object.
  sEffect sets;
  EXPECT_EQ(sEffectVFR::get(), mpEffect);
  EXPECT_EQ(sEffect::get(), &sets);
  EXPECT_EQ(sets.getEventRandomSeed(), 0x19700709u);
}
