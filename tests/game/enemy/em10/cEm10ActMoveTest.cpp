// The common humanoid enemy's locomotion, turning and cover: the walk's
// speed easing, the parasite's lean (and none from a stopped clock), the
// rifle's run starts, the rotate's end, the side jump's approach, flight and
// landing, the drop, the sit and cover approaches with their timeout, the
// door, and the seated waits' lengths.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

using Locomotion = Em10ActionTest;

// Drives locomotion and cover actions frame by frame through move(), with the motion's frame and
// end mark set by hand. Many tests first force an action's inner state after its start, such as a
// pending mark, a variant or a speed, so that one branch of move() can be checked alone. An action
// reports its phase through step() and its finish through the enemy's mbActEnd; a test that goes
// on after a finish has to clear that flag itself before it can see the next one.
TEST_F(Locomotion, WalkEasesItsSpeedToOneButAParasiteOrUEm23KeepsIt) {
  JournalEm10* e = makeEnemy();
  auto* walk = start<cEm10ActWalk>(e);
  walk->mSpeedFactor = 1.3f;
  // 59 steps of 0.005 take 0.295 off 1.3 and leave 1.005; the 60th reaches 1, and the one after it
  // must not go lower.
  for (s32 i = 0; i < 59; ++i) walk->move();
  EXPECT_NEAR(walk->mSpeedFactor, 1.005f, 1e-4f);
  walk->move();
  EXPECT_NEAR(walk->mSpeedFactor, 1.0f, 1e-5f) << "60 frames at 0.005";
  walk->move();
  EXPECT_EQ(walk->mSpeedFactor, 1.0f) << "never below 1";
  EXPECT_EQ(e->mMotion[0].mSpeed, 1.0f);

  auto* fixed = static_cast<uEnemy*>(sEnemy::get()->create(&uEm23::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(fixed, nullptr);
  fixed->setState(cUnit::kStateActive);
  auto* walk23 = start<cEm10ActWalk>(fixed);
  walk23->mSpeedFactor = 1.3f;
  // An odd value on purpose: it survives only if the move leaves the motion's speed alone too, not
  // just the factor.
  fixed->mMotion[0].mSpeed = 0.7f;
  walk23->move();
  EXPECT_EQ(walk23->mSpeedFactor, 1.3f);
  EXPECT_EQ(fixed->mMotion[0].mSpeed, 0.7f);
}

TEST_F(Locomotion, WalkPlaysItsLoopAfterTheStartMotionThenEnds) {
  JournalEm10* e = makeEnemy();
  auto* walk = start<cEm10ActWalk>(e);
  e->mBaseMotions.clear();  // the start's own motion
  // Set by hand because an ordinary start leaves nothing pending. The end mark then stays up for
  // both moves: the first spends it on switching to the loop, the second takes it as the loop's
  // end and finishes.
  walk->mbStartPending = 1;
  motion(e, 30, true);
  walk->move();
  EXPECT_EQ(e->mBaseMotions, std::vector<s32>{1});
  EXPECT_EQ(e->mbActEnd, 0);
  walk->move();
  EXPECT_EQ(e->mbActEnd, 1);
}

TEST_F(Locomotion, ParasiteLeanFollowsTheTurnAndAStoppedClockGivesNone) {
  JournalEm10* e = makeEnemy();
  JournalEm10* parasite = makeEnemy({0, 0, 50});
  e->mpSkarnUnit = parasite;
  e->mSkarnType = 2;
  e->mDestPos = {1000, 0, 1000};  // 45 degrees off: the goto turns every frame
  const struct {
    f32 mDeltaSec;
    f32 mLean;
  } cases[] = {{kFrame, -1.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDeltaSec);
    // The clock has to be set before the start, since the start already turns the enemy by one
    // frame's share.
    mWorld.setDeltaSec(c.mDeltaSec);
    e->setAngle({0, 0, 0});
    auto* walk = start<cEm10ActWalk>(e);
    motion(e, 10, true);
    walk->move();  // the parasite's loop
    ASSERT_EQ(walk->step(), 1);
    motion(e, 11);
    // Neither expected result is 0.25, so the check proves that move() writes the lean in both
    // cases, even when it writes 0.
    e->mAimPitch = 0.25f;
    walk->move();
    if (c.mDeltaSec > 0) {
      ASSERT_NE(e->getAngle().y, 0.0f) << "it turned toward +x";
      EXPECT_FLOAT_EQ(e->mAimPitch, c.mLean) << "a turn of a frame at full rate or more leans all the way";
    } else {
      // With the clock stopped, both the turn and the largest possible turn are 0. Their quotient
      // would be NaN, which this exact comparison would reject.
      EXPECT_EQ(e->mAimPitch, c.mLean) << "no lean from a zero divisor";
    }
  }
}

TEST_F(Locomotion, RifleRunStartsByVariantAndOthersPlayTheRunLoop) {
  const struct {
    s32 mWepType;
    s32 mVariant;
    // Variants 1 and 2 go on from their opening motions 0x97a and 0x97b to 0x97e and 0x97f;
    // variant 0 plays 0x908 again.
    u32 mMotion;  // 0: the base run motion
  } cases[] = {{11, 0, 0x908}, {11, 1, 0x97e}, {11, 2, 0x97f}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mVariant);
    JournalEm10* e = makeEnemy();
    e->mWepType = c.mWepType;
    auto* run = start<cEm10ActRun>(e);
    e->mBaseMotions.clear();  // the start's own motion
    run->mbStartPending[1] = 1;
    // Written after the start, which would otherwise replace it with the variant chosen from the
    // seed.
    run->mRifleVariant = c.mVariant;
    motion(e, 20, true);
    run->move();
    if (c.mMotion) {
      ASSERT_FALSE(e->mPlayed.empty());
      EXPECT_EQ(e->mPlayed.back().mNo, c.mMotion);
    } else {
      EXPECT_EQ(e->mBaseMotions, std::vector<s32>{3});
    }
    // The mark has to be used up by the first motion end; otherwise the second one would restart
    // the loop instead of ending the run.
    EXPECT_EQ(run->mbStartPending[1], 0);
    motion(e, 40, true);
    run->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
}

TEST_F(Locomotion, RotateEndsWithinFiveDegreesOfTheAttachDirection) {
  JournalEm10* e = makeEnemy();
  e->mbGotoAng = true;
  e->mDestDir = 1.0f;
  auto* rotate = start<cEm10ActRotate>(e);
  e->setAngle({0, 0.2f, 0});
  // The matrices are refreshed by hand after the yaw changes, because the rotate compares against
  // a yaw taken from a world matrix and not only against the angle.
  e->updateLocalMatrix();
  e->updateWorldMatrix();
  rotate->move();
  EXPECT_EQ(e->mMotion[0].mAttr & 0x1009u, 0x1009u);
  // The unit's own matrix stands for the joint: its yaw is the one the turn
  // left, so the test holds at once.
  e->updateLocalMatrix();
  e->updateWorldMatrix();
  rotate->move();
  EXPECT_EQ(e->mbActEnd, 1);
  // The finished rotate takes back the request for a goal angle, so it does not stay pending for
  // the next action.
  EXPECT_FALSE(e->mbGotoAng);
}

class SideJump : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mEnemy->setIntelTargetPos({0, 0, 100});
    mEnemy->mDestDir = 0;
  }
  JournalEm10* mEnemy = nullptr;
};

// Each frame covers 30 percent of what is left: 100, 70, 49. At 70 it still approaches and at 49
// it jumps, to the middle between 51 and 100, which is 75.5.
TEST_F(SideJump, ApproachesThirtyPercentAFrameThenJumpsToTheMidPoint) {
  auto* jump = start<cEm10ActSideJump>(mEnemy);
  EXPECT_EQ(mEnemy->mBaseMotions, std::vector<s32>{0});
  jump->move();
  EXPECT_NEAR(mEnemy->mPos.z, 30, 1e-4f) << "100 away -> 70";
  EXPECT_EQ(jump->step(), 0);
  jump->move();
  ASSERT_EQ(jump->step(), 1) << "49 away: it jumps on the second frame";
  EXPECT_NEAR(mEnemy->mPos.z, (100 + 51) * 0.5f, 1e-3f) << "the middle of the intel's target and where it stood";
  EXPECT_EQ(mEnemy->mScrAdj.mFilter, em10::kMaskJump);
  EXPECT_EQ(mEnemy->mPlayed.back().mNo, 0x308u);
  EXPECT_EQ(jump->mLandFrame, 62);
  EXPECT_TRUE(mEnemy->mIsFly);
  EXPECT_EQ(mEnemy->mActFlag & 0x20800u, 0x20800u);
  // 41 and 42 lie on either side of the frame from which the flight flag is set; 63 is the first
  // whole frame past the landing frame 62.
  motion(mEnemy, 41);
  jump->move();
  EXPECT_EQ(mEnemy->mActFlag & em10::kFlagFlight, 0u);
  motion(mEnemy, 42);
  jump->move();
  EXPECT_NE(mEnemy->mActFlag & em10::kFlagFlight, 0u) << "in flight from frame 42";
  motion(mEnemy, 63);
  jump->move();
  ASSERT_EQ(jump->step(), 2);
  motion(mEnemy, 69);
  jump->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mEnemy, 70);
  jump->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "never landed: done from frame 70";
  // Goes on from the fallback finish to the real landing: the end flag is cleared so that the
  // later finish is visible, and the hit flag stands for touching ground.
  mEnemy->mbActEnd = 0;
  mEnemy->mScrAdj.mHitFlag = 1;
  jump->move();
  EXPECT_EQ(jump->step(), 3);
  EXPECT_EQ(mEnemy->mScrAdj.mFilter, em10::kMaskNormal);
  EXPECT_FALSE(mEnemy->mIsFly);
  // The landing must drop the two bits raised at the jump and 0x1000000 as well; a bit left behind
  // would carry the airborne state into the next action.
  EXPECT_EQ(mEnemy->mActFlag & 0x1020800u, 0u);
  EXPECT_EQ(mEnemy->mBaseMotions.back(), 10);
  motion(mEnemy, 80, true);
  jump->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(SideJump, LandingFramesByWeaponKindAndUEm23JumpsTheWholeWay) {
  const struct {
    s32 mWepType;
    u32 mMotion;
    f32 mLand;
  } cases[] = {{13, 0x250, 55}, {8, 0x7b7, 55}, {0, 0x308, 62}};
  for (const auto& c : cases) {
    JournalEm10* e = makeEnemy();
    e->mWepType = c.mWepType;
    // 40 away becomes 28 after the first approach step, near enough to jump in the same move, so
    // one move is all each kind needs.
    e->setIntelTargetPos({0, 0, 40});
    auto* jump = start<cEm10ActSideJump>(e);
    jump->move();
    EXPECT_EQ(e->mPlayed.back().mNo, c.mMotion) << c.mWepType;
    EXPECT_EQ(jump->mLandFrame, c.mLand);
  }
  auto* e23 = static_cast<uEnemy*>(sEnemy::get()->create(&uEm23::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(e23, nullptr);
  e23->setState(cUnit::kStateActive);
  e23->setIntelTargetPos({0, 0, 40});
  auto* jump = start<cEm10ActSideJump>(e23);
  jump->move();
  EXPECT_EQ(jump->mLandFrame, 80);
  // An ordinary enemy would be put halfway between 12 and 40, at 26; this kind goes the full
  // distance.
  EXPECT_NEAR(e23->mPos.z, 40, 1e-4f) << "onto the goal itself";
  EXPECT_NE(e23->mActFlag & 0x100u, 0u);
}

TEST_F(Locomotion, FallGainsSpeedToThirtyAndDriftsAheadAHundredASecond) {
  JournalEm10* e = makeEnemy({0, 1000, 0});
  auto* fall = start<cEm10ActFall>(e);
  e->mVelocity = {5, 0, 5};
  // The fall speed counts downward as a positive number, so 1.98 lowers y by 1.98. The sideways 5
  // is discarded, and the drift along the facing comes from the clock: 100 / 30, about 3.33 a
  // frame.
  fall->move();
  EXPECT_FLOAT_EQ(e->mVelocity.y, 1.98f);
  EXPECT_EQ(e->mVelocity.x, 0.0f);
  EXPECT_NEAR(e->mPos.y, 1000 - 1.98f, 1e-3f);
  EXPECT_NEAR(e->mPos.z, 100 * kFrame, 1e-4f);
  // At 1.98 a frame the cap of 30 is reached on the 16th move; 21 moves in all leave a margin to
  // show that it holds.
  for (s32 i = 0; i < 20; ++i) fall->move();
  EXPECT_EQ(e->mVelocity.y, 30.0f) << "the fall speed stops at 30";
  EXPECT_EQ(e->mbActEnd, 0);
  e->mScrAdj.mHitFlag = 2;
  fall->move();
  EXPECT_EQ(e->mbActEnd, 1);
  // A position past the limit is not taken.
  e->mPos = {0, -99999984.0f, 0};
  e->mVelocity.y = 30;
  fall->move();
  EXPECT_EQ(e->mPos.y, -99999984.0f);
}

TEST_F(Locomotion, SitAndCoverApproachArriveOrCrouchAfterThreeSeconds) {
  // The approach covers 5 percent of the distance a frame, so dividing by 0.95 leaves exactly 39
  // or 19 after one step. From 5000, about 47 would still be left on frame 91, so only the time
  // limit can end that approach.
  const struct {
    bool mCover;
    f32 mDist;  // start distance
    s32 mFrames;
    u32 mMotion;
    f32 mBlend;
  } cases[] = {
      {false, 39 / 0.95f, 1, 0x926, 60},  // 39 left after the first step: within 40
      {true, 19 / 0.95f, 1, 0x929, 10},   // 19 left: onto the spot, (9, 41)
      {true, 5000, 91, 0x926, 60},        // past 3 s (90 frames sum a hair short): (9, 38)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDist);
    JournalEm10* e = makeEnemy();
    e->mDestPos = {0, 0, c.mDist};
    // Both branches are cast to the shared base, since the conditional operator cannot join two
    // unrelated action pointers.
    cEm10Action* a = c.mCover ? static_cast<cEm10Action*>(start<cEm10ActWallHydeL>(e))
                              : static_cast<cEm10Action*>(start<cEm10ActSitDown>(e));
    e->mPlayed.clear();
    for (s32 i = 0; i < c.mFrames - 1; ++i) a->move();
    EXPECT_EQ(a->step(), 0);
    if (c.mFrames > 1) {
      EXPECT_EQ(e->mMotion[0].mAttr & 0x1001u, 0x1001u) << "the approach's motion bits";
    }
    a->move();
    ASSERT_EQ(a->step(), 1);
    ASSERT_FALSE(e->mPlayed.empty());
    EXPECT_EQ(e->mPlayed.back().mNo, c.mMotion);
    EXPECT_EQ(e->mPlayed.back().mBlend, c.mBlend);
    // The timed-out case is left out: it crouches where it has got to, with the sitting motion,
    // and is never moved onto the spot.
    if (c.mCover && c.mDist < 100) {
      EXPECT_EQ(e->mPos.z, c.mDist) << "snapped onto the spot";
    }
    motion(e, 50, true);
    a->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
}

TEST_F(Locomotion, SittingStartsAtOnceNearTheSpotOrForTheSeatedKind) {
  const struct {
    s32 mWepType;
    f32 mDist;
    u32 mMotion;  // 0: walks first (base motion 1)
  } cases[] = {{16, 500, 0x378}, {0, 30, 0x926}, {0, 31, 0}};
  // Sitting at once needs 30 or less, a tighter limit than the 40 that ends an approach, so at 31
  // the enemy still begins with the walk. Kind 16 sits from any distance.
  for (const auto& c : cases) {
    JournalEm10* e = makeEnemy();
    e->mWepType = c.mWepType;
    e->mDestPos = {0, 0, c.mDist};
    auto* sit = start<cEm10ActSitDown>(e);
    if (c.mMotion) {
      EXPECT_EQ(sit->step(), 1) << c.mDist;
      EXPECT_EQ(e->mPlayed.back().mNo, c.mMotion);
    } else {
      EXPECT_EQ(sit->step(), 0);
      EXPECT_EQ(e->mBaseMotions, std::vector<s32>{1});
    }
  }
}

TEST_F(Locomotion, SeatedAndWallWaitsLastBySeedKindAndStance) {
  // The arguments are seed, weapon kind and stance. With seed 7, kind 16 gives 240 frames; for
  // kind 0 the stance raises 90 to 180.
  EXPECT_EQ(cEm10ActTimedWait::getWaitFrames(7, 16, 0), 240);
  EXPECT_EQ(cEm10ActTimedWait::getWaitFrames(7, 0, 1), 180);
  EXPECT_EQ(cEm10ActTimedWait::getWaitFrames(7, 0, 0), 90);
  JournalEm10* e = makeEnemy();
  e->mUnitSeed = 7;
  auto* sit = start<cEm10ActSitWait>(e);
  EXPECT_EQ(sit->mFrameLimit, 90);
  EXPECT_EQ(e->mActFlag & 0x200u, 0x200u);
  EXPECT_EQ(e->mPlayed.back().mNo, 0x903u);
  // Frame 90 itself still belongs to the wait; it ends only once the frame is past the limit.
  motion(e, 90);
  sit->move();
  EXPECT_EQ(e->mbActEnd, 0);
  motion(e, 91);
  sit->move();
  EXPECT_EQ(e->mbActEnd, 1);
  e->mStance = 1;
  auto* wall = start<cEm10ActWallWaitR>(e);
  EXPECT_EQ(wall->mFrameLimit, 180);
  EXPECT_EQ(e->mPlayed.back().mNo, 0x921u);
}

TEST_F(Locomotion, DoorOpensOnceFacingItAndTurnPosesPlayTheirMotion) {
  JournalEm10* e = makeEnemy();
  e->mDestDir = 1.0f;
  auto* door = start<cEm10ActOpenDoor>(e);
  door->move();
  EXPECT_EQ(door->step(), 0);
  // The yaw is set straight to the goal to skip the turning frames. Until then the door action
  // stays in step 0 with base motion 0, and the opening motion 42 is played once it faces the
  // door.
  e->setAngle({0, 1.0f, 0});
  door->move();
  EXPECT_EQ(door->step(), 1);
  EXPECT_EQ(e->mBaseMotions, (std::vector<s32>{0, 42}));
  start<cEm10ActWallAimR>(e);
  EXPECT_EQ(e->mPlayed.back(), (JournalEm10::Played{0, 0x92c, 10}));
  e->mWepType = 16;
  start<cEm10ActSitStand>(e);
  EXPECT_EQ(e->mPlayed.back(), (JournalEm10::Played{0, 0x37a, 60}));
}

}  // namespace
}  // namespace em10test
