// The 0b's movement, damage, death and entrance actions: the walk's steering
// blend, the turn's end, the jumps' steps, the freeze timeline, the blown
// timer, the deaths' hiding, erasing and item draws, the entrance, and an
// owner of another family.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/enemy/humanoid/em0b/Em0bTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using namespace em0btest;

// Runs single actions of an 0b by hand and checks what each leaves on its enemy. A test starts an
// action, feeds it motion frames, finished motions or ground contact, and calls move once per
// simulated frame. The results are read back from the enemy: the motion last played, its flags,
// its adjusters and the actions it requested. Limits in time are checked from both sides, a little
// before and a little after, so that rounding in summed frame times cannot decide a test.
class Em0bAction : public Em0bActionTest {};

// Walk and die are the pair tried because on an 0b they would show: die raises a bit of
// mStateFlag. With a foreign owner hasEm0b is false, and both move and end must still be callable
// and leave position and flags alone.
TEST_F(Em0bAction, OwnerOfAnotherFamilyDoesNothing) {
  uEnemy* other = mWorld.makeEnemy({0, 0, 0});
  const ZeVector3 before = other->mPos;
  auto* walk = start<cEm0bActWalk>(other);
  EXPECT_FALSE(walk->hasEm0b());
  walk->move();
  walk->end();
  auto* die = start<cEm0bActDie>(other);
  die->move();
  die->end();
  EXPECT_EQ(other->mPos, before);
  EXPECT_EQ(other->mStateFlag, 0u);
}

TEST_F(Em0bAction, WalkBlendFollowsTheClampedHeadingErrorByAtMostPointZeroFiveAFrame) {
  // The rows fit a target of error / 60 degrees, clamped to -1..1, approached by 0.05 a frame. For
  // -30 degrees the target is -0.5: ten frames reach it and fourteen stay there. For 90 degrees
  // the target is clamped to 1: ten frames give 0.5, twenty give 1, and twenty-five do not
  // overshoot.
  const struct {
    f32 mErrorDeg;
    s32 mFrames;
    f32 mBlend;
  } cases[] = {{-30.0f, 10, -0.5f}, {-30.0f, 14, -0.5f}, {90.0f, 10, 0.5f}, {90.0f, 20, 1.0f}, {90.0f, 25, 1.0f}};
  for (const auto& c : cases) {
    JournalEm0b* e = makeEnemy();
    // A yaw other than zero proves that the blend follows the difference between mDestDir and the
    // current heading, not mDestDir itself.
    e->setAngle({0, 0.3f, 0});
    e->mDestDir = 0.3f + c.mErrorDeg * 0.017453292f;
    auto* walk = start<cEm0bActWalk>(e);
    EXPECT_EQ(e->mWalkBlend, 0.0f);
    for (s32 i = 0; i < c.mFrames; ++i) walk->move();
    EXPECT_NEAR(e->mWalkBlend, c.mBlend, 2e-5f) << c.mErrorDeg << " " << c.mFrames;
    // The walk writes its blend to both the current and the target value, so no second easing can
    // lag behind mWalkBlend.
    EXPECT_EQ(e->mBlendDir, e->mWalkBlend);
    EXPECT_EQ(e->mBlendDirTarget, e->mWalkBlend);
  }
}

TEST_F(Em0bAction, TurnEndsWithinTwelveDegreesAFrameStepOrOnTheSpotWithItsMotion) {
  // Arguments 5 and 6 end on the heading error, with a tolerance of 12 degrees times the frame
  // step: at step 1, 11 ends and 13 does not; at step 2 the limit is 24, so 23 ends and -25 does
  // not. Argument 7 ignores the error: 0 degrees goes on while the motion runs, and 90 degrees
  // ends once it has finished.
  const struct {
    s32 mArg;
    f32 mStep, mErrorDeg;
    bool mFinished, mEnds;
  } cases[] = {{6, 1.0f, 11.0f, false, true}, {6, 1.0f, 13.0f, false, false}, {5, 2.0f, 23.0f, false, true},
               {5, 2.0f, -25.0f, false, false}, {7, 1.0f, 0.0f, false, false}, {7, 1.0f, 90.0f, true, true}};
  for (const auto& c : cases) {
    setStep(c.mStep);
    JournalEm0b* e = makeEnemy();
    e->mDestDir = c.mErrorDeg * 0.017453292f;
    auto* turn = start<cEm0bActTurn>(e, c.mArg);
    EXPECT_EQ(e->lastPlayed(), c.mArg == 7 ? 11u : 9u);
    motion(e, 5.0f, c.mFinished);
    turn->move();
    EXPECT_EQ(e->mbActEnd != 0, c.mEnds) << c.mArg << " " << c.mErrorDeg;
    if (!c.mEnds) continue;
    // The end takes two moves: the first sets mbActEnd, the next one requests action 0.
    turn->move();
    ASSERT_FALSE(e->mRequests.empty());
    EXPECT_EQ(e->mRequests.back(), 0);
  }
}

TEST_F(Em0bAction, JumpOverFallsThroughItsStepsInOneFrame) {
  JournalEm0b* e = makeEnemy();
  e->mPos = {0, 0, 0};
  e->mDestPos = {50, -20, 10};
  e->mDestDir = 1.0f;
  auto* jump = start<cEm0bActJumpOver>(e);
  // Against the normal 0x3fffff00, bits 0x40000 and 0x800 are cleared for the length of the jump;
  // end() puts them back.
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3ffbf700u);
  EXPECT_NE(e->mMotion[0].mAttr & 0x10, 0);
  // 0.16666667 s at 1/30 s a frame: five frames (six with the rounding of
  // the sum), the last ends on the goal.
  for (s32 i = 0; i < 4; ++i) jump->move();
  EXPECT_EQ(jump->step(), 0);
  // Up to two more moves are allowed, so the step may change on the fifth or the sixth frame,
  // whichever way the sum rounds.
  for (s32 i = 0; i < 2 && jump->step() == 0; ++i) jump->move();
  EXPECT_EQ(jump->step(), 1);
  EXPECT_EQ(e->mPos, ZeVector3(50, -20, 10));
  EXPECT_NEAR(e->getAngle().y, 1.0f, 1e-5f);
  EXPECT_EQ(e->lastPlayed(), 30u);
  motion(e, 120.0f, true, 0x3);
  ground(e, true);
  jump->move();
  // With the motion finished and the ground already touched, one move must pass from step 1 to at
  // least step 5. An action that handled one step per frame would stop at 2.
  EXPECT_GE(jump->step(), 5);
  EXPECT_FALSE(e->mIsFly);
  motion(e, 30.0f, true);
  jump->move();
  EXPECT_EQ(jump->step(), 6);
  ASSERT_FALSE(e->mRequests.empty());
  EXPECT_EQ(e->mRequests.back(), 0);
  jump->end();
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
}

TEST_F(Em0bAction, JumpDownClearsTheDropBitUntilItLands) {
  JournalEm0b* e = makeEnemy();
  e->mDestPos = {0, -100, 0};
  auto* jump = start<cEm0bActJumpDown>(e);
  // Only bit 0x400 is cleared here, unlike the two bits of the jump over. The filter is back to
  // normal on landing, before end() is called.
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3ffffb00u);
  for (s32 i = 0; i < 6 && jump->step() == 0; ++i) jump->move();
  EXPECT_EQ(e->lastPlayed(), 15u);
  motion(e, 20.0f);
  jump->move();
  EXPECT_TRUE(e->mIsFly);
  ground(e, true);
  jump->move();
  EXPECT_EQ(jump->step(), 4);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
  EXPECT_EQ(e->lastPlayed(), 29u);
}

// The freeze timeline of small damage at 30 frames a second: frozen at
// motion frame 10, thawing at 8 s left, the thaw effect at 1 s, over at 0.
TEST_F(Em0bAction, FreezeOfSmallDamageRunsItsTimelineAndResets) {
  for (u32 entry = 0; entry < 64; ++entry)
    effecttest::addListUnderRoot(effecttest::keyOf(3, 0, cEm0bAction::kEffectGroup, entry));  // the thaw's
  // The ground effects of the enemy's list as files, so that they are placed.
  for (u32 n : {1u, 3u, 4u, 5u, 6u, 13u, 34u}) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, cEm0bAction::kEffectGroup, n));
  JournalEm0b* e = makeEnemy();
  sNoxSound* sound = sNoxSound::get();
  e->mFlag3 |= uEnemy::kDmgOptionFreeze;
  auto* dmg = start<cEm0bActDmgS>(e);
  // Starting the action consumes the request bit in mFlag3 and turns it into the frozen state, so
  // a later damage action does not freeze again from the same hit.
  EXPECT_EQ(e->mFlag3 & uEnemy::kDmgOptionFreeze, 0);
  EXPECT_EQ(e->mStateFlag & uEm0b::kStateFrozen, uEm0b::kStateFrozen);
  EXPECT_EQ(dmg->mFreezeState, cEm0bDmgAction::kFreezeArmed);
  motion(e, 9.0f);
  dmg->move();
  EXPECT_EQ(dmg->mFreezeState, cEm0bDmgAction::kFreezeArmed);
  EXPECT_EQ(e->mFrozenLooks, 0);
  // The sound count is taken just before the freezing move, so the difference of one belongs to
  // that move alone.
  const u32 se = sound->mSystemSeNum;
  motion(e, 10.0f);
  dmg->move();  // 2 frames of the 300
  EXPECT_EQ(dmg->mFreezeState, cEm0bDmgAction::kFreezeFrozen);
  EXPECT_EQ(e->mFrozenLooks, 1);
  EXPECT_EQ(sound->mSystemSeNum, se + 1);
  EXPECT_EQ(sound->mLastSystemSe, 505);
  for (const uModel::Motion& m : e->mMotion) EXPECT_NE(m.mAttr & 0x10, 0);
  s32 frame = 2;
  // Takes a total frame count, not a number of moves to add: frame starts at 2 for the two moves
  // already made and carries over between calls.
  auto runTo = [&](s32 last) {
    for (; frame < last; ++frame) dmg->move();
  };
  // Ten seconds are 300 frames, so 8 s left falls on frame 60, 1 s left on frame 270 and the end
  // on frame 300. Each is checked one frame before, where needed, and one frame after.
  runTo(59);
  EXPECT_EQ(dmg->mFreezeState, cEm0bDmgAction::kFreezeFrozen);
  runTo(61);
  EXPECT_EQ(dmg->mFreezeState, cEm0bDmgAction::kFreezeThawing);
  // Counted once the thaw has begun, so that the ground effects placed earlier do not hide the
  // single thaw effect.
  const u32 effects = mWorld.getEffectNum();
  runTo(269);
  EXPECT_EQ(mWorld.getEffectNum(), effects);
  runTo(271);
  EXPECT_EQ(mWorld.getEffectNum(), effects + 1);
  EXPECT_EQ(e->mClearedLooks, 0);
  runTo(301);
  EXPECT_EQ(dmg->mFreezeState, cEm0bDmgAction::kFreezeNone);
  EXPECT_EQ(e->mClearedLooks, 1);
  for (const uModel::Motion& m : e->mMotion) EXPECT_EQ(m.mAttr & 0x10, 0);
  EXPECT_EQ(e->mStateFlag & uEm0b::kStateFrozen, 0u);
}

TEST_F(Em0bAction, AnEndResetsARunningFreeze) {
  JournalEm0b* e = makeEnemy();
  e->mFlag3 |= uEnemy::kDmgOptionFreeze;
  auto* dmg = start<cEm0bActDmgS>(e);
  motion(e, 10.0f);
  dmg->move();
  ASSERT_EQ(e->mFrozenLooks, 1);
  // An action cut short must undo the freeze itself: the look, the state bits and the 0x10 bit on
  // the motion layers would otherwise outlive it.
  dmg->end();
  EXPECT_EQ(e->mClearedLooks, 1);
  EXPECT_EQ(e->mStateFlag & uEm0b::kStateFrozen, 0u);
  EXPECT_EQ(e->mMotion[3].mAttr & 0x10, 0);
  // Unarmed: no freeze at all.
  auto* plain = start<cEm0bActDmgS>(e);
  // The first start used up the freeze request, so a second damage action on the same enemy stays
  // unarmed.
  EXPECT_EQ(plain->mFreezeState, cEm0bDmgAction::kFreezeNone);
  EXPECT_EQ(e->mActFlag & 1u, 1u);
}

TEST_F(Em0bAction, BlownTimerStopsWhileFrozenButContactStillLands) {
  // The timer runs 150 frames, 5 s at 30 a second: 148 moves do not land and 152 do. Frozen, even
  // 200 moves leave it in the air, while contact on the third move lands it at once.
  const struct {
    bool mFrozen;
    s32 mFrames;
    bool mContact;
    bool mLanded;
  } cases[] = {{false, 148, false, false}, {false, 152, false, true}, {true, 200, false, false}, {true, 3, true, true}};
  for (const auto& c : cases) {
    JournalEm0b* e = makeEnemy();
    if (c.mFrozen) e->mFlag3 |= uEnemy::kDmgOptionFreeze;
    auto* blown = start<cEm0bActDmgBlown>(e, 20);
    EXPECT_EQ(e->lastPlayed(), 44u);
    EXPECT_EQ(e->mActFlag & 0x81u, 0x81u);
    motion(e, 2.0f, false, 0x1);
    for (s32 i = 0; i < c.mFrames; ++i) {
      if (c.mContact && i == c.mFrames - 1) ground(e, true);
      blown->move();
      // The motion is set again as unfinished after each move, so a landing can come only from the
      // timer or from contact.
      motion(e, 2.0f);
    }
    EXPECT_EQ(blown->step() == 3, c.mLanded) << c.mFrozen << " " << c.mFrames;
    if (c.mLanded) {
      EXPECT_EQ(e->lastPlayed(), 27u);
    }
  }
}

TEST_F(Em0bAction, DieShowsItsLastMotionThenHidesFiveSecondsBeforeTheErase) {
  JournalEm0b* e = makeEnemy();
  // Drawing is switched on first, so that the hiding checked below is a real change.
  e->setDrawEnable(true);
  auto* die = start<cEm0bActDie>(e);
  EXPECT_EQ(e->lastPlayed(), 55u);
  EXPECT_EQ(e->mActFlag & 2u, 2u);
  motion(e, 40.0f, true);
  die->move();
  EXPECT_EQ(e->mStateFlag & 1u, 1u);
  EXPECT_TRUE(e->mScrAdj.mbSleep);
  EXPECT_TRUE(e->mObjAdj.mbSleep);
  // The finished first motion raises the state bit and puts both adjusters to sleep; the second
  // motion starts only on the following move.
  die->move();
  EXPECT_EQ(e->lastPlayed(), 56u);
  motion(e, 10.0f);
  die->move();
  EXPECT_TRUE(e->isDraw());
  motion(e, 30.0f, true);
  die->move();
  EXPECT_FALSE(e->isDraw());
  // The erase comes 150 frames after the hiding: 148 moves are too few, and four more pass the
  // limit.
  for (s32 i = 0; i < 148; ++i) die->move();
  EXPECT_EQ(e->mbActEnd, 0);
  for (s32 i = 0; i < 4; ++i) die->move();
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_EQ(e->getMode(), 3);
}

// The item draws come from the shared generator: the two deaths that may
// drop take a draw, the vanishing one leaves the sequence where it was.
TEST_F(Em0bAction, QuickDeathsDrawForTheirItemOrNever) {
  const struct {
    s32 mKind;  // 0 bomb, 1 freeze, 2 invalid
    bool mDraws;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    JournalEm0b* e = makeEnemy();
    // Seeding and the snapshot come after the enemy is made, so draws taken by its creation do not
    // count. The second snapshot comes before the first move, so the draw must happen when the
    // action starts.
    inteltest::IntelTestWorld::seed(99);
    u32 before[4];
    ZeRandom::getState(before);
    cEm0bAction* a = c.mKind == 0   ? static_cast<cEm0bAction*>(start<cEm0bActDieBomb>(e))
                     : c.mKind == 1 ? static_cast<cEm0bAction*>(start<cEm0bActDieFreeze>(e))
                                    : static_cast<cEm0bAction*>(start<cEm0bActDieInvalid>(e));
    u32 after[4];
    ZeRandom::getState(after);
    bool same = true;
    for (u32 w = 0; w < 4; ++w) same = same && after[w] == before[w];
    EXPECT_EQ(!same, c.mDraws) << c.mKind;
    EXPECT_FALSE(e->isDraw());
    EXPECT_TRUE(e->mObjAdj.mbSleep);
    EXPECT_EQ(e->mActFlag & 2u, 2u);
    // These deaths hide at the start and erase after 90 frames, 3 s, instead of playing motions
    // first: 88 moves are too few, 92 are enough.
    for (s32 i = 0; i < 88; ++i) a->move();
    EXPECT_EQ(e->mbActEnd, 0) << c.mKind;
    for (s32 i = 0; i < 4; ++i) a->move();
    EXPECT_EQ(e->mbActEnd, 1) << c.mKind;
    EXPECT_EQ(e->getMode(), 3);
  }
}

TEST_F(Em0bAction, AppearOutOfTheGroundWaitsTenFrameSteps) {
  // The wait is measured in frame steps, not in calls: at step 1 the tenth move shows the enemy,
  // at step 2 the fifth does. A count of -1 marks the types that are drawn and play motion 60 from
  // the start.
  const struct {
    s32 mType;
    f32 mStep;
    s32 mHiddenMoves;
  } cases[] = {{4, 1.0f, 9}, {4, 2.0f, 4}, {0, 1.0f, -1}, {2, 1.0f, -1}};
  for (const auto& c : cases) {
    setStep(c.mStep);
    JournalEm0b* e = makeEnemy();
    e->mAppearType = c.mType;
    auto* appear = start<cEm0bActAppear>(e);
    EXPECT_TRUE(e->mIsFly);
    EXPECT_EQ(e->mIsHitMuteki, 1);
    if (c.mHiddenMoves < 0) {
      EXPECT_TRUE(e->isDraw());
      EXPECT_EQ(e->lastPlayed(), 60u);
      continue;
    }
    EXPECT_FALSE(e->isDraw());
    for (s32 i = 0; i < c.mHiddenMoves; ++i) appear->move();
    EXPECT_FALSE(e->isDraw()) << c.mStep;
    appear->move();
    EXPECT_TRUE(e->isDraw()) << c.mStep;
    EXPECT_EQ(e->lastPlayed(), 16u);
    motion(e, 50.0f, true);
    appear->move();
    EXPECT_EQ(e->mbActEnd, 1);
    appear->move();
    EXPECT_EQ(e->mRequests.back(), 0);
  }
}

}  // namespace
