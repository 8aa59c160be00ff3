// The effect unit's frame step: effect frames per move by the authored rate
// and the speed factor, the accumulator's pull back to one frame, life and
// end types, kill checks, the property accessors with behaviour of their own,
// the name and the joint matrices.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "resource/cResource.h"

namespace {

// The effect code takes the frame rate from the main system, so the tests need an instance whose
// mFps they can set.
class effectUnitTestMain : public sMain {
  ZE_DTI_DECLARE(effectUnitTestMain)
};

}  // namespace

// The unnamed namespace is closed for this line and opened again after it, which puts the
// definition at global scope; the class can still be named from there.
ZE_DTI_DEFINE(effectUnitTestMain, sMain, 0, 0)

namespace {

using Group = uEffectVFR::Group;
using ParticleRecord = uEffectVFR::ParticleRecord;

class EffectUnitStep : public ::testing::Test {
protected:
  // Steps per move are the authored rate divided by this 60, times the speed factor: a unit
  // authored at 15 gains 0.25 a move.
  void SetUp() override { mMain.mFps = 60.0f; }
  // A unit with one group, authored at `fps`.
  static void prepare(uEffectVFR& unit, f32 fps) {
    // A unit without groups does nothing in move(), so one is added. It has room for 0 particles,
    // which is enough for steps and life to be counted.
    unit.addGroup(nullptr, 0);
    unit.mBaseFps = fps;
  }
  // The step counts and fraction bits of `n` moves.
  static void run(uEffectVFR& unit, u32 n, std::vector<u32>* steps, std::vector<bool>* fraction = nullptr) {
    // Results are appended, so callers hand in empty vectors. The value recorded for a move is the
    // one left after it.
    for (u32 i = 0; i < n; ++i) {
      unit.move();
      steps->push_back(unit.getStepCount());
      if (fraction) fraction->push_back(unit.isFractionPending());
    }
  }
  // The main system is declared first and so is constructed before the effect system and destroyed
  // after it.
  effectUnitTestMain mMain;
  sEffectVFR mEffects;
};

TEST_F(EffectUnitStep, ANewUnitStartsWithTheStartAndRiddenBits) {
  uEffectVFR unit;
  EXPECT_EQ(unit.mMode, 0x20001u);
  EXPECT_EQ(unit.getAxisType(), 6u);
  EXPECT_EQ(unit.mChildSerial, -1);
  EXPECT_EQ(unit.mBaseFps, 60.0f) << "the main system's rate";
  EXPECT_EQ(unit.getParticleVolume(), 2u) << "the system's volume level";
  EXPECT_EQ(unit.getFilterVolume(), 2u);
  EXPECT_EQ(unit.getLifeFrameVolume(), 2u);
  EXPECT_EQ(unit.getCullingGroup(), 8u);
}

TEST_F(EffectUnitStep, FramesPerMoveFollowTheAuthoredRateAndTheSpeedFactor) {
  // For 15 x 3 each move after the first adds 0.75. The sums run 0.75, 1.5, 1.25, 1.0, giving 0,
  // 1, 1, 1 steps and carrying 0.75, 0.5, 0.25, 0. These values are exact in binary, so the last
  // sum really reaches 1.
  const struct {
    f32 mFps, mCoef;
    std::vector<u32> mSteps;
  } cases[] = {
      {15, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1}},  // the start move steps mLoopFrame
      {15, 3, {1, 0, 1, 1, 1, 0, 1, 1, 1}},
      {30, 1, {1, 0, 1, 0, 1}},
      {120, 1, {1, 2, 2}},
  };
  for (const auto& c : cases) {
    uEffectVFR unit;
    prepare(unit, c.mFps);
    unit.mDeltaTimeCoef = c.mCoef;
    std::vector<u32> steps;
    std::vector<bool> fraction;
    run(unit, u32(c.mSteps.size()), &steps, &fraction);
    EXPECT_EQ(steps, c.mSteps) << c.mFps << " x " << c.mCoef;
    for (size_t i = 1; i < steps.size(); ++i) {
      // With a factor of 3 a move can step and still carry a fraction, as 1.5 does, so the bit
      // matches a move without steps only in the cases with factor 1.
      if (c.mCoef == 1) {
        EXPECT_EQ(fraction[i], steps[i] == 0) << c.mFps << " move " << i;
      }
    }
    EXPECT_EQ(unit.mMode & uEffectVFR::kModeStart, 0u) << "cleared by the first move that stepped";
  }
  // A start move steps mLoopFrame whatever the rate.
  uEffectVFR loop;
  prepare(loop, 15);
  loop.setLoopFrame(5);
  loop.move();
  EXPECT_EQ(loop.getStepCount(), 5u);
}

TEST_F(EffectUnitStep, AtOneFrameAMoveTheCarriedFractionIsPulledBack) {
  uEffectVFR unit;
  prepare(unit, 60);
  // The start move is used up first; the moves after it go by the rate, which is exactly one frame
  // here.
  unit.move();
  unit.mTimeInterpolationRate = 0.4f;
  // The carried part shrinks by 0.1 a move and stops at 0 instead of going negative, while the
  // step count stays 1 throughout.
  const f32 expected[] = {0.3f, 0.2f, 0.1f, 0.0f, 0.0f};
  for (f32 e : expected) {
    unit.move();
    EXPECT_EQ(unit.getStepCount(), 1u);
    EXPECT_NEAR(unit.mTimeInterpolationRate, e, 1e-6f);
  }
  EXPECT_FALSE(unit.isFractionPending());

  // Without the switch the fraction stays.
  mEffects.mEnableTIR = false;
  // The fraction was pulled down to 0 above, so it is set anew after the switch is turned off.
  unit.mTimeInterpolationRate = 0.4f;
  unit.move();
  EXPECT_NEAR(unit.mTimeInterpolationRate, 0.4f, 1e-6f);
}

TEST_F(EffectUnitStep, TheEndTypeAppliesWhenTheLifeRunsOut) {
  for (u32 endType : {0u, 1u, 2u}) {
    uEffectVFR unit;
    prepare(unit, 60);
    unit.setLifeFrame(6);
    // Type 0 marks the unit finished and lets it run out, type 1 ends it without that mark, and
    // type 2 leaves it alive with no life left.
    unit.mEndType = u8(endType);
    for (u32 move = 1; move <= 5; ++move) {
      unit.move();
      ASSERT_TRUE(unit.isAlive()) << endType << " move " << move;
      EXPECT_FALSE(unit.isFinished());
    }
    // Five moves of one frame leave 6 - 5 = 1, so the end must fall on the sixth move and not on
    // the one after.
    EXPECT_EQ(unit.mRemainingLife, 1u);
    unit.move();
    EXPECT_EQ(unit.mRemainingLife, 0u);
    switch (endType) {
      case 0:  // finished; without particles the group has no work left
        EXPECT_TRUE(unit.isFinished());
        EXPECT_FALSE(unit.isAlive());
        break;
      case 1:
        EXPECT_FALSE(unit.isFinished()) << "ended at once";
        EXPECT_FALSE(unit.isAlive());
        break;
      default:
        EXPECT_TRUE(unit.isAlive()) << "keep-hold-off";
    }
  }
}

TEST_F(EffectUnitStep, ALifeStoredBeforeTheFirstMoveCountsInFull) {
  uEffectVFR unit;
  prepare(unit, 60);
  // A direct store leaves mRemainingLife alone, unlike the property. The start move therefore has
  // to take the life over itself: 3 frames give two moves alive and an end on the third.
  unit.mLifeFrame = 3;  // as the effect systems store it, not through the property
  unit.mEndType = 1;
  unit.move();
  unit.move();
  EXPECT_TRUE(unit.isAlive());
  unit.move();
  EXPECT_FALSE(unit.isAlive());
}

TEST_F(EffectUnitStep, KillNumbersWatchedUnitsAndFailuresEndTheUnit) {
  mEffects.setKillNoMin(3);
  mEffects.setKillNoMax(5);
  for (u32 killNo : {0u, 2u, 3u, 5u, 6u}) {
    uEffectVFR unit;
    prepare(unit, 60);
    unit.mKillNo = u16(killNo);
    unit.move();
    // Both ends of the range belong to it: 3 and 5 end the unit, 2 and 6 do not.
    EXPECT_EQ(unit.isAlive(), killNo < 3 || killNo > 5) << killNo;
  }
  // The system's range can hold 0, a kill number 0 still never matches.
  mEffects.setKillNoMin(0);
  uEffectVFR none;
  prepare(none, 60);
  // The range is now 0 to 5, so a plain comparison would end every unit that was never given a
  // kill number.
  none.move();
  EXPECT_TRUE(none.isAlive());

  uEffectVFR watching;
  prepare(watching, 60);
  // The watched unit is on the heap so that it can be destroyed while the watcher lives. The test
  // doesn't touch mpWatchUnit after the delete; the watcher has to notice by itself.
  auto* watched = new uEffectVFR;
  watching.mpWatchUnit = watched;
  watching.move();
  EXPECT_TRUE(watching.isAlive());
  delete watched;
  watching.move();
  EXPECT_FALSE(watching.isAlive()) << "the watched unit is gone";

  // A failed build ends the unit: pooled units go to sleep instead.
  uEffectVFR failed;
  // No group is added here: the failure bit must be acted on even when the unit has nothing to
  // step.
  failed.mMode |= uEffectVFR::kNothingToPlay;
  failed.move();
  EXPECT_FALSE(failed.isAlive());
  uEffectVFR pooled;
  pooled.mMode |= uEffectVFR::kSchedulerMode | uEffectVFR::kNothingToPlay;
  pooled.move();
  EXPECT_TRUE(pooled.isAlive());
  EXPECT_TRUE(pooled.isSleep());
  // No groups and no failure: nothing to do, nothing ends.
  uEffectVFR empty;
  empty.move();
  EXPECT_TRUE(empty.isAlive());
}

TEST_F(EffectUnitStep, AChildFollowsItsParentEffectAndEndsWithIt) {
  uEffectVFR parent;
  prepare(parent, 60);
  parent.mFamilySerial = 9;
  parent.mDeltaTimeCoef = 2.0f;
  parent.mParticleScale = 1.5f;
  uEffectVFR child;
  prepare(child, 60);
  child.mpParentEffect = &parent;
  // The child belongs to the parent only while both serials agree. The pointer alone isn't enough,
  // as the same parent object can go on to play another family.
  child.mFamilySerial = 9;
  child.move();
  EXPECT_TRUE(child.isAlive());
  EXPECT_EQ(child.mDeltaTimeCoef, 2.0f);
  EXPECT_EQ(child.mParticleScale, 1.5f);
  // The child adds itself to the parent's count in moveAfter, not in move.
  child.moveAfter();
  EXPECT_EQ(parent.mChildAliveNum, 1u);
  parent.mFamilySerial = 10;  // a new family: the child is no longer its
  child.move();
  EXPECT_FALSE(child.isAlive());
}

TEST_F(EffectUnitStep, TheTimerAdvancesByTheStepsUnlessControlledFromOutside) {
  uEffectVFR unit;
  prepare(unit, 60);
  unit.setLoopFrame(3);
  unit.move();
  unit.moveAfter();
  EXPECT_EQ(unit.mTimer, 3u);
  // The next move still steps one frame, so a timer that ignored the bit would read 4.
  unit.setModeBit(uEffectVFR::kTimerControlMode, true);
  unit.move();
  unit.moveAfter();
  EXPECT_EQ(unit.mTimer, 3u);
}

class EffectUnitProperties : public EffectUnitStep {
protected:
  void SetUp() override {
    EffectUnitStep::SetUp();
    mUnit.registerProperties(&mList);
  }
  // The list is emptied while the unit its properties refer to still exists.
  void TearDown() override { mList.clear(); }
  ZeProperty* prop(const char* name) {
    ZeProperty* p = mList.findByName(name);
    // ASSERT can't be used in a function that returns a value. A wrong name is reported here
    // before the caller uses the null pointer.
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  // The unit is constructed before SetUp runs, so it doesn't see the rate of 60 set there. The
  // test on this fixture never moves it.
  uEffectVFR mUnit;
  ZePropertyList mList;
};

TEST_F(EffectUnitProperties, AccessorsWithBehaviourOfTheirOwn) {
  prop("mTimer")->setU32(40);
  EXPECT_EQ(mUnit.mTimer, 0u) << "ignored without TimerControlMode";
  prop("TimerControlMode")->setU8(1);
  prop("mTimer")->setU32(40);
  EXPECT_EQ(mUnit.mTimer, 40u);

  prop("mEffectScale")->setF32(1.5f);
  EXPECT_EQ(mUnit.mParticleScale, 1.5f);
  EXPECT_EQ(mUnit.mScale.x, 1.5f);
  EXPECT_EQ(mUnit.mScale.y, 1.5f);
  EXPECT_EQ(mUnit.mScale.z, 1.5f);
  EXPECT_EQ(prop("mEffectScale")->getF32(), 1.5f);

  // The two update modes exclude each other: setting one clears the other. Both orders are tried,
  // so neither has a fixed priority.
  prop("SyncUpdateMode")->setU8(1);
  prop("MoveExUpdateMode")->setU8(1);
  EXPECT_EQ(mUnit.mMode & (uEffectVFR::kSyncUpdateMode | uEffectVFR::kMoveExUpdateMode),
            u32(uEffectVFR::kMoveExUpdateMode));
  prop("SyncUpdateMode")->setU8(1);
  EXPECT_EQ(mUnit.mMode & (uEffectVFR::kSyncUpdateMode | uEffectVFR::kMoveExUpdateMode),
            u32(uEffectVFR::kSyncUpdateMode));

  prop("mLifeFrame")->setU32(12);
  EXPECT_EQ(mUnit.mRemainingLife, 12u);
  // The value is moved away from 12 so that a repeated reset would show.
  mUnit.mRemainingLife = 4;
  prop("mLifeFrame")->setU32(12);
  EXPECT_EQ(mUnit.mRemainingLife, 4u) << "the same value resets nothing";

  mEffects.mEffectVolume = sEffectVFR::kVolumeMedium;
  prop("mParticleVolume")->setU32(2);
  EXPECT_EQ(mUnit.getParticleVolume(), 1u) << "capped by the system's level";
  // Level 2 was read back as 1 under the medium system level, but 3 comes back unchanged: the cap
  // doesn't apply to it.
  prop("mParticleVolume")->setU32(3);
  EXPECT_EQ(mUnit.getParticleVolume(), 3u);
  EXPECT_EQ(mUnit.getAxisType(), 6u) << "the volume shares the axis word";

  prop("mExclusionTrait")->setU32(0x5);
  prop("mCullingGroup")->setU32(3);
  // The fields share one word: trait 5 is 0x50000 and culling group 3 is 0x300. The low byte 0x22
  // was there before and must survive both writes.
  EXPECT_EQ(mUnit.mVolumeBits, 0x50322u);

  ZeProperty* group = prop("Group");
  group->mIndex = 4;
  group->setU8(0);
  EXPECT_EQ(mUnit.mGeneratorMask[0], ~0x10u);
  ZeProperty* material = prop("Material");
  material->mIndex = 31;
  material->setU8(0);
  // Index 31 is the last bit of the mask. Index 32 has to be refused before any shift, since
  // shifting a 32-bit value by 32 is undefined; the mask keeps just bit 31 cleared.
  material->mIndex = 32;
  EXPECT_FALSE(material->setU8(0)) << "32 bits";
  EXPECT_EQ(mUnit.mGeneratorMask[1], 0x7FFFFFFFu);
  prop("Clear")->invokeEvent();
  EXPECT_EQ(mUnit.mGeneratorMask[0], 0xFFFFFFFFu);
  EXPECT_EQ(mUnit.mGeneratorMask[1], 0xFFFFFFFFu);
  EXPECT_EQ(mUnit.mChildSerial, -1);
}

TEST_F(EffectUnitStep, TheNameIsTheListsLastPathPartAndJointsAreGroups) {
  uEffectVFR unit;
  EXPECT_STREQ(unit.getName(), "uEffectVFR");
  cResource list;
  list.setPath("effect\\efl\\wp\\wp02_flash");
  unit.setEffectList(&list);
  EXPECT_STREQ(unit.getName(), "wp02_flash");
  cResource plain;
  plain.setPath("flash");
  unit.setEffectList(&plain);
  EXPECT_STREQ(unit.getName(), "flash");
  // The two resources are declared after the unit and so are destroyed before it. Detaching here
  // keeps the unit from holding a list that is gone.
  unit.setEffectList(nullptr);

  unit.addGroup(nullptr, 0);
  unit.addGroup(nullptr, 0)->mMatrix.m[3] = ZeVector4(1, 2, 3, 1);
  unit.mWorldMat.m[3] = ZeVector4(7, 8, 9, 1);
  EXPECT_EQ(unit.getJointMatrix(1).m[3].y, 2.0f);
  EXPECT_EQ(unit.getJointMatrix(0).m[3].y, 0.0f);
  EXPECT_EQ(unit.getJointMatrix(2).m[3].y, 8.0f) << "past the groups: the world matrix";
  // A negative index falls back to the world matrix just like one past the end.
  EXPECT_EQ(unit.getJointMatrix(-1).m[3].y, 8.0f);
}

TEST_F(EffectUnitStep, LineParticlePointsAreTakenWithSkipsAndTheRestIsTheUnitsPosition) {
  uEffectVFR unit;
  unit.mPos = ZeVector3(7, 8, 9);
  unit.addGroup(nullptr, 2)->mParticleType = 2;  // not a line: not read
  Group* line = unit.addGroup(nullptr, 5);
  line->mParticleType = 11;
  ParticleRecord* taken[5];
  for (u32 i = 0; i < 5; ++i) {
    ParticleRecord& p = *static_cast<ParticleRecord*>(uEffectVFR::takeParticle(*line));
    // With key 1 selected, mPos[1] is the current position and mPos[0] the one before it.
    p.mKeySelect = 1;
    p.mPos[0] = ZeVector3(f32(i), 0, 0, 1);    // before
    p.mPos[1] = ZeVector3(f32(i), 10, 0, 3);   // now
    taken[i] = &p;
  }
  // This leaves 0, 1, 2 and 4 in the list, so the skip counts live particles and not pool slots.
  uEffectVFR::unlinkParticle(*line, taken[3]);  // ended: back in the pool
  unit.mTimeInterpolationRate = 0.25f;
  ZeVector4 out[6];
  EXPECT_EQ(unit.collectParticlePoints(out, 6, 1), 2u);  // 4 live: particles 0 and 2 (1 and 4 skipped)
  EXPECT_EQ(out[0].x, 0.0f);
  // At 0.25 between the two positions y is 0 + 0.25 * 10 = 2.5, and w is blended in the same way:
  // 1 + 0.25 * 2 = 1.5.
  EXPECT_EQ(out[0].y, 2.5f);
  EXPECT_EQ(out[0].w, 1.5f);
  EXPECT_EQ(out[1].x, 2.0f);
  // The unused tail is filled as well: each point gets the unit's position with w 0, so a reader
  // of the whole array meets no stale values.
  for (u32 i = 2; i < 6; ++i) {
    EXPECT_EQ(out[i].x, 7.0f) << i;
    EXPECT_EQ(out[i].w, 0.0f) << i;
  }
  EXPECT_EQ(unit.collectParticlePoints(out, 3, 0), 3u) << "capacity reached";
  // A hand-placed pool past the 4 MiB of a group is refused.
  EXPECT_EQ(unit.addGroup(nullptr, 60000), nullptr);
  EXPECT_EQ(unit.getGroupNum(), 2u);
  // This slot held the unit's x of 7 after the first call; 2 shows that the call without skips
  // wrote particles 0, 1 and 2 in order.
  EXPECT_EQ(out[2].x, 2.0f);
  // A null array or a capacity of 0 yields no points, even with live particles in the group.
  EXPECT_EQ(unit.collectParticlePoints(nullptr, 3, 0), 0u);
  EXPECT_EQ(unit.collectParticlePoints(out, 0, 0), 0u);
}

}  // namespace
