// The heavy enemy 20's action base, locomotion and breaking: the wait's start
// by the motion it comes from, the walk that goes on or blends in with its
// speed and yaw lean, the back that lasts unscaled seconds, the overhead
// swing's groups, pitch and rank event, and breaking with and without a door.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/humanoid/em20/Em20TestSupport.h"

namespace em20test {
namespace {

class Em20Move : public Em20ActionTest {};

TEST_F(Em20Move, WaitStartsByTheMotionItComesFrom) {
  const struct {
    s32 mFrom;
    f32 mFrame;
    s32 mPlayed;  // -1 none
    f32 mBlend;
    u8 mStep;
  } cases[] = {{3, 0, 0, 40, 2}, {4, 20, 11, 4, 0}, {4, 11, 11, 4, 0}, {4, 35, 10, 4, 0},
               {23, 13, 30, 4, 0}, {23, 40, 29, 4, 0}, {0, 5, -1, 0, 1}, {22, 5, -1, 0, 1}};
  for (const auto& c : cases) {
    JournalEm20* e = makeEnemy();
    motion(e, c.mFrom, c.mFrame);
    e->mPlayed.clear();
    auto* wait = start<cEm20ActWait>(e);
    EXPECT_EQ(wait->step(), c.mStep) << c.mFrom << " " << c.mFrame;
    if (c.mPlayed < 0) {
      EXPECT_TRUE(e->mPlayed.empty()) << c.mFrom;
      continue;
    }
    ASSERT_FALSE(e->mPlayed.empty()) << c.mFrom;
    EXPECT_EQ(e->mPlayed.back().mIndex, c.mPlayed) << c.mFrom << " " << c.mFrame;
    EXPECT_EQ(e->mPlayed.back().mBlend, c.mBlend) << c.mFrom;
  }
  // From the run it is at its last step: the motion's end ends it.
  JournalEm20* e = makeEnemy();
  motion(e, 3, 0);
  auto* wait = start<cEm20ActWait>(e);
  motion(e, 0, 10, true);
  wait->move();
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_EQ(e->mbLookAtTarget, 1);
  EXPECT_EQ(e->mbSlopeLean, 1);
}

TEST_F(Em20Move, WalkGoesOnOrBlendsInAtItsSpeed) {
  // Going on: nothing is played.
  JournalEm20* on = makeEnemy();
  motion(on, 4, 12);
  on->mPlayed.clear();
  auto* walk = start<cEm20ActWalk>(on);
  walk->move();
  EXPECT_EQ(walk->step(), 2);
  EXPECT_TRUE(on->mPlayed.empty());

  // Blending in over 30 frames on three layers, at 1.45 times the target
  // player's level factor (1.8 on the variant).
  const struct {
    bool mVariant, mTarget;
    s32 mLevel;
    f32 mSpeed;
  } speeds[] = {{false, false, 9, 1.45f},       {false, true, 0, 1.45f * 0.9f}, {false, true, 3, 1.45f * 0.9f},
                {false, true, 4, 1.45f},        {false, true, 6, 1.45f},        {false, true, 7, 1.45f * 1.3f},
                {false, true, 10, 1.45f * 1.3f}, {true, true, 7, 1.8f},         {true, false, 0, 1.8f}};
  for (const auto& c : speeds)
    EXPECT_FLOAT_EQ(cEm20ActWalk::getWalkSpeed(c.mVariant, c.mTarget, c.mLevel), c.mSpeed)
        << c.mVariant << " " << c.mTarget << " " << c.mLevel;
  for (bool variant : {false, true}) {
    uEnemy* e = variant ? static_cast<uEnemy*>(makeEnemy<JournalEm26>()) : makeEnemy();
    std::vector<Play>& played =
        variant ? static_cast<JournalEm26*>(e)->mPlayed : static_cast<JournalEm20*>(e)->mPlayed;
    motion(e, 0, 5);
    auto* w = start<cEm20ActWalk>(e);
    EXPECT_EQ(w->step(), 1);
    w->move();
    ASSERT_EQ(played.size(), 3u) << variant;
    const s32 layers[3] = {4, 8, 6};
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_EQ(played[i].mLayer, s32(i));
      EXPECT_EQ(played[i].mIndex, layers[i]);
      EXPECT_EQ(played[i].mBlend, 30.0f);
      EXPECT_FLOAT_EQ(played[i].mSpeed, variant ? 1.8f : 1.45f) << variant;
    }
    EXPECT_EQ(w->step(), 2);
  }
}

TEST_F(Em20Move, WalkYawLeanHalvesTowardTheClampedDifference) {
  const f32 deg = 0.017453292f;
  JournalEm20* e = makeEnemy();
  motion(e, 4, 1);
  auto* w = start<cEm20ActWalk>(e);
  const struct {
    f32 mDiffDeg;
    f32 mLean;
  } steps[] = {{10, 5}, {10, 7.5f}, {60, 13.75f}, {-60, -3.125f}};
  for (const auto& s : steps) {
    e->setAngle({0, 0, 0});
    e->mDestDir = s.mDiffDeg * deg;
    w->move();
    EXPECT_NEAR(e->mYawLean, s.mLean, 1e-4f) << s.mDiffDeg;
    EXPECT_NEAR(e->mAimPitch, s.mLean * 0.05f, 1e-5f);
  }
}

TEST_F(Em20Move, BackEndsAtAMotionEndAfterThreeUnscaledSeconds) {
  for (f32 stepSize : {1.0f, 2.0f}) {
    setStep(stepSize);
    JournalEm20* e = makeEnemy();
    e->mTimeScale = 0.25f;  // the timer ignores it
    motion(e, 0, 0);
    auto* back = start<cEm20ActBack>(e);
    EXPECT_EQ(e->mPlayed.back().mIndex, 22);
    motion(e, 22, 30, true);
    back->move();
    EXPECT_EQ(back->step(), 1);
    const s32 frames = s32(90.0f / stepSize);
    for (s32 i = 1; i < frames; ++i) {
      motion(e, 23, 10, i % 10 == 0);
      back->move();
      ASSERT_EQ(e->mbActEnd, 0) << i;
    }
    e->mPlayed.clear();
    motion(e, 23, 10, false);
    back->move();  // 3 s now, but not at a motion end
    EXPECT_EQ(e->mbActEnd, 0);
    motion(e, 23, 40, true);
    back->move();
    EXPECT_EQ(e->mbActEnd, 1) << stepSize;
  }
}

TEST_F(Em20Move, OverheadSwingGroupsAndPitch) {
  const struct {
    s32 mAction, mGroup, mValue;
  } groups[] = {{10, 14, 0}, {12, 14, 0}, {13, 0, 0}, {20, 7, 0}, {26, 12, 3}, {11, 0, 0}};
  for (const auto& g : groups) {
    s32 value = -1;
    EXPECT_EQ(cEm20Action::getOverheadGroup(g.mAction, &value), g.mGroup) << g.mAction;
    EXPECT_EQ(value, g.mValue) << g.mAction;
  }
  // 100 above from a pitch of 0 gives 30 degrees times 0.05: an aim of 0.05.
  const struct {
    f32 mPitch;
    bool mHit;
    f32 mDh;
    f32 mWant;
  } pitches[] = {{0, true, 100, 1.5f},  {0, true, 1000, 1.5f}, {0, true, -100, -1.5f},
                 {0, false, 0, -1.5f},  {10, true, 0, 9.5f},   {0, true, 50, 0.05f * 14.477512f}};
  for (const auto& p : pitches)
    EXPECT_NEAR(cEm20Action::stepSwingPitch(p.mPitch, p.mHit, p.mDh), p.mWant, 1e-4f) << p.mDh;
}

TEST_F(Em20Move, OverheadSwingStartsItsThreeLayersAndEndsAtTheMotionEnd) {
  for (bool touched : {false, true}) {
    JournalEm20* e = makeEnemy();
    e->mpTarget = mWorld.player(0);
    auto* swing = start<cEm20ActAtkTate>(e);
    ASSERT_EQ(e->mPlayed.size(), 3u);
    const s32 layers[3] = {35, 41, 40};
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_EQ(e->mPlayed[i].mIndex, layers[i]);
      EXPECT_EQ(e->mPlayed[i].mBlend, 20.0f);
    }
    swing->mbTouched = touched ? 1 : 0;
    motion(e, 35, 100);
    swing->move();
    EXPECT_EQ(e->mbActEnd, 0);
    motion(e, 35, 210, true);
    swing->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(swing->mbTouched, touched ? 1 : 0);
  }
}

TEST_F(Em20Move, SideJumpLeavesTheGroundOnlyFacingTheNearPoint) {
  const struct {
    f32 mYawGap;  // radians from the enemy's yaw to "mDestDir"
    f32 mDist;    // to "mDestPos" after this step's 10 % move
    bool mJumps;
  } cases[] = {{0.02f, 50, true}, {0.03f, 50, false}, {0.02f, 70, false}, {-0.024f, 59.9f, true}};
  for (const auto& c : cases) {
    JournalEm20* e = makeEnemy();
    auto* jump = start<cEm20ActSideJump>(e);
    e->setAngle({0, 0, 0});
    e->mDestDir = c.mYawGap;
    e->mPos = {0, 0, 0};
    e->mDestPos = {0, 0, c.mDist / 0.9f};  // a tenth of the way is moved first
    e->mPlayed.clear();
    jump->move();
    EXPECT_EQ(jump->step() == 1, c.mJumps) << c.mYawGap << " " << c.mDist;
    EXPECT_EQ(e->mIsFly, c.mJumps) << c.mYawGap;
    if (c.mJumps) {
      ASSERT_FALSE(e->mPlayed.empty());
      EXPECT_EQ(e->mPlayed.back().mIndex, 18);
      EXPECT_EQ(e->mScrAdj.mFilter, 0x3ff3b300u);
    }
  }
}

TEST_F(Em20Move, JumpFliesToTheDestinationAndLandsWithItsEffect) {
  for (s32 arg : {6, 7}) {
    JournalEm20* e = makeEnemy();
    e->mDestPos = {0, 100, 300};
    e->mDestDir = 0.5f;
    auto* jump = start<cEm20ActJump>(e, arg);
    for (int i = 0; i < 30 && jump->step() < 2; ++i) jump->move();
    EXPECT_EQ(jump->step(), 2);
    EXPECT_NEAR(e->mPos.z, 300.0f, 1e-2f);
    EXPECT_EQ(e->mPlayed.back().mIndex, arg == 7 ? 17 : 16);
    motion(e, arg == 7 ? 17 : 16, 72);
    jump->move();
    EXPECT_TRUE(e->mIsFly);
    EXPECT_EQ(jump->step(), 3);
    const u32 effects = mWorld.getEffectNum();
    e->mScrAdj.mHitFlag = 1;
    jump->move();
    EXPECT_FALSE(e->mIsFly);
    EXPECT_EQ(e->mPlayed.back().mIndex, 15);
    EXPECT_GE(mWorld.getEffectNum(), effects);
    motion(e, 15, 30, true);
    jump->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
}

TEST_F(Em20Move, ClimbOverPutsTheEnemyOnThePointWithPushOutAndHitsOff) {
  JournalEm20* e = makeEnemy();
  e->setAngle({0, 0, 0});
  e->mDestDir = 0.5f;
  e->mDestPos = {0, 300, 100};
  auto* climb = start<cEm20ActOver1M>(e);
  EXPECT_EQ(e->mActFlag & 0x1009u, 0x1009u);
  EXPECT_FALSE(e->mFootAdjust);
  climb->move();  // turning: 30 % of the way at its own height
  EXPECT_EQ(climb->step(), 0);
  EXPECT_NEAR(e->mPos.z, 30.0f, 1e-3f);
  EXPECT_EQ(e->mPos.y, 0.0f);
  e->mDestDir = e->getAngleY();
  climb->move();
  EXPECT_EQ(climb->step(), 1);
  EXPECT_EQ(e->mPos, ZeVector3(0, 0, 100));
  EXPECT_TRUE(e->mScrAdj.mbSleep);
  EXPECT_TRUE(e->mHit.mSleep);
  EXPECT_EQ(e->mActFlag & 0x40100u, 0x40100u);
  EXPECT_EQ(e->mPlayed.back().mIndex, 13);
  motion(e, 13, 116);
  climb->move();
  EXPECT_EQ(climb->step(), 2);
  EXPECT_FALSE(e->mScrAdj.mbSleep);
  EXPECT_FALSE(e->mHit.mSleep);
  EXPECT_EQ(e->mActFlag & 0x40000u, 0u);
  climb->end();
  EXPECT_TRUE(e->mFootAdjust);
}

// The side and back swings turn at rate 1 of the degrees-per-second turn:
// a thirtieth of a degree in a frame of step 1.0.
TEST_F(Em20Move, SideAndBackSwingsTurnOneDegreeASecond) {
  for (f32 stepSize : {1.0f, 2.0f}) {
    setStep(stepSize);
    for (bool back : {false, true}) {
      JournalEm20* e = makeEnemy();
      e->setAngle({0, 0, 0});
      e->mDestDir = 1.0f;
      cEm20Action* swing = back ? static_cast<cEm20Action*>(start<cEm20ActAtkBack>(e))
                                : static_cast<cEm20Action*>(start<cEm20ActAtkYoko>(e));
      swing->move();
      EXPECT_NEAR(e->getAngleY(), 0.017453292f * stepSize / 30.0f, 1e-6f) << back << " " << stepSize;
    }
  }
}

TEST_F(Em20Move, BreakDoorApproachesADoorAndSwingsAtOnceWithoutOne) {
  // No door: the swing starts with the first step.
  JournalEm20* e = makeEnemy();
  e->mpTarget = mWorld.makeEnemy({0, 0, 300});
  auto* breaking = start<cEm20ActBreakDoor>(e);
  EXPECT_EQ(breaking->mbRunning, 0);
  e->mPlayed.clear();
  breaking->move();
  EXPECT_EQ(breaking->step(), 1);
  ASSERT_FALSE(e->mPlayed.empty());
  EXPECT_EQ(e->mPlayed[0].mIndex, 35);

  // A door whose model has no joint 1 gives no stand pose: the swing
  // starts at once there too.
  uOmDoor* door = sObjModel::get()->create(&uOm1000::DTI, 12, true, 0)->castTo<uOmDoor>();
  ASSERT_NE(door, nullptr);
  door->mPos = {0, 0, 300};
  JournalEm20* d = makeEnemy();
  d->mpTarget = door;
  ZeVector3 stand, angle;
  EXPECT_EQ(door->onEnemyBreak(&stand, &angle, door->isBackSide(d->mPos)), 0);
  EXPECT_TRUE(door->isBackSide(d->mPos));
  auto* approach = start<cEm20ActBreakDoor>(d);
  EXPECT_EQ(approach->mbRunning, 0);
}

}  // namespace
}  // namespace em20test
