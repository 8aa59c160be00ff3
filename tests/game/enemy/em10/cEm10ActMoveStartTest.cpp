// The common humanoid enemy's locomotion starts: the wait's gun pose and
// warning burst, the walk and run rules (speed steps by level and seed, the
// voices, the rifle's turning start), and the starts that only pick their
// motion; the noticing and landing moves.
#include <gtest/gtest.h>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

// Builds a journaling enemy, starts one locomotion action on it and compares what the enemy and
// its weapon logged. Seed, weapon kind, target, request bits and previous action must be written
// before the start, because start() makes its choice from them. Later frames are played by hand:
// motion() sets the frame and the end mark, then move() reads them. The journals keep growing from
// one start to the next on the same enemy, so expectations read the last entry, clear the list
// first or count on the whole sequence.
class MoveStart : public Em10ActionTest {
protected:
  // An enemy at the origin facing +z, the player ahead (or behind).
  JournalEm10* enemyFacing(bool playerAhead, s32 kind, u32 seed) {
    JournalEm10* e = makeEnemy();
    // The enemy looks along +z, so the sign of z alone decides whether the player counts as ahead;
    // 300 is the distance in both cases.
    place(mWorld.player(0), {0, 0, playerAhead ? 300.0f : -300.0f});
    e->mpTarget = mWorld.player(0);
    e->mWepType = kind;
    e->mUnitSeed = seed;
    return e;
  }
  // Gives 0 while nothing has been played, so a start that plays no motion fails its expectation
  // instead of calling back() on an empty vector.
  static u32 lastPlayed(const JournalEm10* e) { return e->mPlayed.empty() ? 0 : e->mPlayed.back().mNo; }
};

// Each row changes one condition of the pose. For kind 11, seed 7 gets no pose until request bit
// 0x80 is set, which then gives 0x968; the same bit does nothing for kind 3. A player behind or an
// event action before the wait cancels even seed 10, which otherwise gets 0x953.
TEST_F(MoveStart, WaitTakesTheGunPoseBySeedRequestAndFacing) {
  const struct {
    s32 mKind;
    u32 mSeed;
    bool mbAhead;
    u32 mReq;
    s32 mPrev;
    u32 mPose;  // 0: the plain wait (key 0)
  } cases[] = {
      {11, 10, true, 0, 1, 0x953},  {11, 5, true, 0, 1, 0x968},   {11, 7, true, 0, 1, 0},
      {11, 7, true, 0x80, 1, 0x968}, {14, 5, true, 0, 1, 0x953},  {14, 7, true, 0, 1, 0},
      {11, 10, false, 0, 1, 0},     {11, 10, true, 0, uPawn::kEventAction, 0}, {3, 0, true, 0x80, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mKind << " seed " << c.mSeed << " prev " << c.mPrev);
    JournalEm10* e = enemyFacing(c.mbAhead, c.mKind, c.mSeed);
    e->mActReqFlags = c.mReq;
    e->mActionPrev = c.mPrev;
    auto* wait = start<cEm10ActWait>(e);
    if (c.mPose) {
      EXPECT_EQ(wait->mMode, cEm10ActWait::kModeNeckPiece);
      ASSERT_FALSE(e->mPlayed.empty());
      EXPECT_EQ(e->mPlayed.back(), (JournalEm10::Played{0, c.mPose, 30.0f}));
      // The pose replaces the wait's base motion: exactly one of the two journals is filled, so an
      // enemy never gets both from one start.
      EXPECT_TRUE(e->mBaseMotions.empty());
    } else {
      EXPECT_EQ(wait->mMode, cEm10ActWait::kModePlain);
      EXPECT_EQ(e->mBaseMotions, std::vector<s32>{0});
    }
  }
}

TEST_F(MoveStart, GunPoseEndsAtFrame115ForKind14AndAtMotionEndOtherwise) {
  for (s32 kind : {14, 11}) {
    SCOPED_TRACE(kind);
    JournalEm10* e = enemyFacing(true, kind, 5);
    e->mActionPrev = 1;
    auto* wait = start<cEm10ActWait>(e);
    ASSERT_EQ(wait->mMode, cEm10ActWait::kModeNeckPiece);
    // One frame past 115 and with no end mark, so only the frame rule of kind 14 can end the
    // action here; kind 11 has to stay in its pose.
    motion(e, 116);
    wait->move();
    EXPECT_EQ(e->mbActEnd, kind == 14 ? 1 : 0);
    motion(e, 200, true);
    wait->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(wait->mMode, cEm10ActWait::kModePlain) << "an ordinary wait afterwards";
    EXPECT_EQ(e->mBaseMotions, std::vector<s32>{0});
  }
}

// The flourish brings the head piece out: its motion 0 with the piece's
// effect on its joint 0 and the enemy's on joint 61, then motion 1 from 105.
TEST_F(MoveStart, GunPoseFlourishLightsThePieceAndTheEnemy) {
  JournalEm10* e = enemyFacing(true, 11, 10);
  e->mActionPrev = 1;
  auto* wait = start<cEm10ActWait>(e);
  ASSERT_EQ(wait->mMode, cEm10ActWait::kModeNeckPiece);
  ASSERT_EQ(wait->mbNeckPieceAnim, 1);
  const sNoxEffect::EffectKey pieceKey = effecttest::keyOf(4, 0x12, 3, 0), enemyKey = effecttest::keyOf(3, 0, 0x10, 2);
  // Both effect lists have to be in place before the pose moves, since the spawned effects are
  // looked up by these two keys afterwards.
  effecttest::addListUnderRoot(pieceKey);
  effecttest::addListUnderRoot(enemyKey);
  motion(e, 10);
  // Two steps on the same frame 10: the child model and both effects are expected only after the
  // second one.
  wait->move();
  wait->move();
  uPawn* piece = e->mpChildModel.get();
  ASSERT_NE(piece, nullptr);
  const std::vector<uNoxEffect*> onPiece = effecttest::listedOf(pieceKey), onEnemy = effecttest::listedOf(enemyKey);
  ASSERT_EQ(onPiece.size(), 1u);
  ASSERT_EQ(onEnemy.size(), 1u);
  EXPECT_EQ(onPiece[0]->getParent(), piece);
  EXPECT_EQ(onPiece[0]->getJoint(), 0);
  EXPECT_EQ(onEnemy[0]->getParent(), e);
  EXPECT_EQ(onEnemy[0]->getJoint(), 61);
  // A third step on the unchanged frame: the sum below stays 1 + 1, so the effects are raised on a
  // one-time condition and not for every step in which the frame matches.
  wait->move();
  EXPECT_EQ(effecttest::listedOf(pieceKey).size() + effecttest::listedOf(enemyKey).size(), 2u) << "once per pose";
}

// The option word's plain-run bit holds every run at speed 1.0.
TEST_F(MoveStart, TheOptionWordHoldsTheRunAtSpeedOne) {
  JournalEm10* e = enemyFacing(true, 3, 4);
  // Seed 4 suits this test because it gives a speed other than 1.0 in each level band (0.95, 0.9
  // or 1.05 by the steps the speed test shows). With a seed that gives 1.0 anyway, the option
  // would change nothing visible.
  const f32 byLevel = cEm10ActRun::getSpeedForLevel(cEmAction::getPlayerLevel(mWorld.player(0)), 4);
  ASSERT_NE(byLevel, 1.0f);
  auto* run = start<cEm10ActRun>(e);
  EXPECT_FLOAT_EQ(run->mSpeedFactor, byLevel);
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  main->setOptionFlag(cNoxMainState::kOptionPlainRunSpeed);
  // Starts the same action again, because the speed is chosen in start(); setting the option alone
  // leaves the factor of a run already under way to the next start.
  run->start();
  // The main state is shared through get(), so the bit is taken back at once; left set, it would
  // hold the speed of runs started by later tests too.
  main->clearOptionFlag(cNoxMainState::kOptionPlainRunSpeed);
  EXPECT_EQ(run->mSpeedFactor, 1.0f);
}

TEST_F(MoveStart, WarningBurstFiresEverySixFramesFrom100To180ThenWaits) {
  // Seen first past frame 180: no shot at all.
  {
    JournalEm10* e = enemyFacing(true, 15, 2);
    JournalWeapon* w = arm(e);
    auto* wait = start<cEm10ActWait>(e);
    ASSERT_EQ(wait->mMode, cEm10ActWait::kModeGunWarmUp);
    // The first move comes after the whole firing span. Thresholds that went by unseen are not
    // made up for.
    motion(e, 190);
    wait->move();
    EXPECT_TRUE(w->mShots.empty());
  }
  JournalEm10* e = enemyFacing(true, 15, 2);
  JournalWeapon* w = arm(e);
  auto* wait = start<cEm10ActWait>(e);
  ASSERT_EQ(wait->mMode, cEm10ActWait::kModeGunWarmUp);
  EXPECT_EQ(lastPlayed(e), 0x246u);
  EXPECT_EQ(w->mActions, std::vector<s32>{10});
  // The trigger is pulled once by the start itself, while mShots grows only in the moves; the
  // block above shows it empty after a start.
  EXPECT_EQ(w->mTriggerShots, 1);
  std::vector<f32> at;
  for (s32 f = 90; f <= 200; ++f) {
    const size_t shots = w->mShots.size();
    // The half frame puts each sample clearly past the whole number: threshold 100 is still ahead
    // at 99.5 and passed at 100.5, so the shot is logged under f = 100 whether the comparison is
    // strict or not.
    motion(e, f32(f) + 0.5f);
    wait->move();
    if (w->mShots.size() > shots) at.push_back(f32(f));
  }
  // Thresholds 100, 106 ... 178: the frame passes each once; 184 lies past 180.
  ASSERT_EQ(at.size(), 14u);
  // From 100 to 178 in steps of 6 is 78 / 6 + 1 = 14 shots, which is the count asserted above.
  EXPECT_EQ(at.front(), 100.0f);
  EXPECT_EQ(at.back(), 178.0f);
  for (const auto& s : w->mShots) EXPECT_EQ(s.mDir, ZeVector3(-100, 0, 0));
  // The shots stop after 178, but the trigger stays held through frame 200. Only the motion's end
  // releases it, ends the action and puts the mode back to the plain wait.
  EXPECT_EQ(w->mTriggerOffs, 0);
  EXPECT_EQ(e->mbActEnd, 0);
  motion(e, 201, true);
  wait->move();
  EXPECT_EQ(w->mTriggerOffs, 1);
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_EQ(wait->mMode, cEm10ActWait::kModePlain);
  // The odd seed or a player behind: the plain wait.
  for (auto [ahead, seed] : {std::pair{true, 3u}, std::pair{false, 2u}}) {
    JournalEm10* other = enemyFacing(ahead, 15, seed);
    EXPECT_EQ(start<cEm10ActWait>(other)->mMode, cEm10ActWait::kModePlain);
  }
}

// The rows fit steps of 0.05 picked by the seed's remainder: 0.9 plus seed % 3 steps up to level
// 3, 0.9 plus seed % 4 up to level 6, 1.0 plus seed % 3 above. Level 6 with seed 7 gives 0.9 + 3 *
// 0.05 = 1.05. Read as signed, 0xffffffff would be -1 and give 0.95 at level 10, below that band.
// Levels -3 and 14 fall into the lowest and highest band.
TEST_F(MoveStart, RunSpeedStepsByLevelAndReadsTheSeedUnsigned) {
  const struct {
    s32 mLevel;
    u32 mSeed;
    f32 mSpeed;
  } cases[] = {{6, 7, 1.05f}, {8, 5, 1.1f}, {3, 4, 0.95f}, {0, 2, 1.0f}, {10, 0, 1.0f},
               {5, 0x80000001u, 0.95f}, {10, 0xffffffffu, 1.0f}, {-3, 1, 0.95f}, {14, 1, 1.05f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mLevel << " seed " << c.mSeed);
    EXPECT_NEAR(cEm10ActRun::getSpeedForLevel(c.mLevel, c.mSeed), c.mSpeed, 1e-5f);
  }
  // Every seed stays in its level's range.
  for (s32 level = 0; level <= 10; ++level)
    for (u32 seed : {0u, 1u, 2u, 3u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu}) {
      const f32 v = cEm10ActRun::getSpeedForLevel(level, seed);
      EXPECT_GE(v, level <= 6 ? 0.9f - 1e-5f : 1.0f - 1e-5f) << level << " " << seed;
      // The upper limits by band are 1.0 up to level 3, 1.05 up to level 6 and 1.1 above; the 1e-5
      // absorbs the rounding of the float steps.
      EXPECT_LE(v, level <= 3 ? 1.0f + 1e-5f : level <= 6 ? 1.05f + 1e-5f : 1.1f + 1e-5f) << level << " " << seed;
    }
}

TEST_F(MoveStart, WalkAndRunStartRules) {
  JournalEm10* e = makeEnemy();
  e->mDestPos = {300, 0, 300};  // 45 degrees to the right
  // Two bits go in so that the check below can tell a single cleared bit from a wiped word: the
  // start uses up 0x20 and leaves 0x1 alone.
  e->mActReqFlags = 0x20 | 0x1;
  e->mActionPrev = cEm10ActWait::kActionNo;
  auto* walk = start<cEm10ActWalk>(e);
  EXPECT_NEAR(e->getAngle().y, 10.0f * 0.017453292f, 1e-4f) << "300 degrees a second, one frame";
  EXPECT_EQ(e->mActReqFlags, 0x1u);
  EXPECT_EQ(e->mVoices, std::vector<s32>{308});
  EXPECT_EQ(e->mBaseMotions, std::vector<s32>{1});
  EXPECT_EQ(walk->mSpeedFactor, 1.0f);
  // Coming out of a run, the walk begins at 1.5 instead of 1.0. The walk's moves then ease it down
  // by 0.005 a frame, so it takes about 100 frames to reach the normal pace.
  e->mActionPrev = cEm10ActRun::kActionNo;
  walk->start();
  EXPECT_EQ(walk->mSpeedFactor, 1.5f);
  // The rifle toward a destination behind: the turning start first, no 1.5.
  e->mWepType = 11;
  e->mDestPos = {0, 0, -500};
  // The starts above have already turned the enemy, so the yaw goes back to 0 to put the
  // destination exactly behind it. The previous action is still the run, which shows that the
  // turning start wins over the 1.5 rule.
  e->setAngle({0, 0, 0});
  walk->start();
  EXPECT_EQ(lastPlayed(e), 0x90fu);
  EXPECT_EQ(walk->mbStartPending, 1);
  // The pending mark tells move() to go on to the walk loop when the turning motion ends, rather
  // than finish the action.
  EXPECT_EQ(walk->mSpeedFactor, 1.0f);

  // The run faces the destination at once and keeps its speed without a player target.
  e->mWepType = 3;
  e->mActReqFlags = 0x20;
  e->mActionPrev = cEm10ActWalk::kActionNo;
  e->mVoices.clear();
  e->mBaseMotions.clear();
  auto* run = start<cEm10ActRun>(e);
  // The destination is still straight behind, where +pi and -pi mean the same direction; without
  // the wrap, a difference of a full turn would fail the check.
  EXPECT_NEAR(cSub::wrapAngle(e->getAngle().y - cSub::yawTo(e->mPos, e->mDestPos)), 0.0f, 1e-4f);
  EXPECT_EQ(e->mActReqFlags, 0u);
  EXPECT_EQ(e->mActFlag & 0x1000u, 0x1000u);
  EXPECT_EQ(e->mVoices, std::vector<s32>{310});
  EXPECT_EQ(e->mBaseMotions, std::vector<s32>{3});
  // A value the start would have to overwrite if it chose a speed; finding 1.1 again proves that
  // it left the factor untouched.
  run->mSpeedFactor = 1.1f;
  run->start();
  EXPECT_EQ(run->mSpeedFactor, 1.1f);
}

// Seeds 3, 4 and 5 give variants 0, 1 and 2. Think bit 0x200 forces variant 0, and 0x8 swaps 1 and
// 2: seed 4 becomes 2 and seed 5 becomes 1. With previous action 6, variant 1 skips its opening
// motion 0x97a and begins with 0x97e, the motion that run's move() otherwise plays next.
TEST_F(MoveStart, RifleRunVariantBySeedAndThinkBits) {
  const struct {
    u32 mSeed;
    u32 mThink;
    s32 mPrev;
    u32 mMotion;
    s32 mVariant;
  } cases[] = {
      {3, 0, 0, 0x908, 0},      {4, 0, 0, 0x97a, 1},       {5, 0, 0, 0x97b, 2},
      {4, 0, 6, 0x97e, 1},      {4, 0x200, 0, 0x908, 0},   {4, 0x8, 0, 0x97b, 2},
      {5, 0x8, 6, 0x97e, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mSeed << " " << c.mThink << " " << c.mPrev);
    JournalEm10* e = makeEnemy();
    e->mWepType = 11;
    e->mUnitSeed = c.mSeed;
    e->mThinkAttr = c.mThink;
    e->mActionPrev = c.mPrev;
    e->mDestPos = {0, 0, 500};
    auto* run = start<cEm10ActRun>(e);
    EXPECT_EQ(lastPlayed(e), c.mMotion);
    EXPECT_EQ(run->mRifleVariant, c.mVariant);
  }
}

TEST_F(MoveStart, StartsThatPickTheirMotion) {
  struct Case {
    const char* mName;
    s32 mKind;
    u32 mSeed;
    u32 mActFlag;  // the previous action's flags
    // A plain function pointer is enough because the lambdas capture nothing. Each one names its
    // action class, which a table of values cannot pass to the start template by itself.
    cEm10Action* (*mStart)(MoveStart*, uEnemy*);
    u32 mMotion;
    // The complete flag word after the start, not a mask. The down rolls show how the old word
    // matters: 0x20 is kept and becomes 0x28, while 0x40 is dropped and leaves 0x8.
    u32 mFlags;
  };
  const Case cases[] = {
      {"side L rifle", 11, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActSideStep_L>(e); }, 0x956, 0},
      {"side L two-hand", 2, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActSideStep_L>(e); }, 0x41e, 0},
      {"side L even", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActSideStep_L>(e); }, 0x404, 0},
      {"side L odd", 3, 1, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActSideStep_L>(e); }, 0x400, 0},
      {"side R bare", 7, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActSideStep_R>(e); }, 0x774, 0},
      {"side R odd", 3, 1, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActSideStep_R>(e); }, 0x420, 0},
      {"down roll after roll", 3, 0, 0x20, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActDownRoll_L>(e); }, 0x9a4, 0x28},
      {"down roll", 3, 0, 0x40, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActDownRoll_L>(e); }, 0x9a2, 0x8},
      {"down roll R", 3, 0, 0x20, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActDownRoll_R>(e); }, 0x9a5, 0x28},
      {"roll", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActRoll>(e); }, 0x955, 0},
      {"back step", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActBackStep>(e); }, 0x775, 0},
      {"hop", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActIndiJump>(e); }, 0x776, 0x1000000},
      {"duck rifle", 11, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActBobDown>(e); }, 0x969, 0},
      {"duck", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActBobDown>(e); }, 0x402, 0},
      {"fall", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActFall>(e); }, 0x315, 0x100},
      {"landing", 3, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActLanding>(e); }, 0x30f, 0},
      {"landing kind 13", 13, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActLanding>(e); }, 0x251, 0},
      {"landing kind 8", 8, 0, 0, [](MoveStart* t, uEnemy* e) -> cEm10Action* { return t->start<cEm10ActLanding>(e); }, 0x7b5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    JournalEm10* e = makeEnemy();
    e->mWepType = c.mKind;
    e->mUnitSeed = c.mSeed;
    e->mActFlag = c.mActFlag;
    c.mStart(this, e);
    EXPECT_EQ(lastPlayed(e), c.mMotion);
    EXPECT_EQ(e->mActFlag, c.mFlags);
    EXPECT_TRUE(e->mBaseMotions.empty());
    // Starts that set action flag 0x8 must raise the same bit in the work flags as well.
    if (c.mFlags & 0x8) {
      EXPECT_EQ(e->mWorkFlag & 0x8, 0x8);
    }
  }
  // Keys: search wait 58, search walk 59, back 4, turn 5, parries 6 and 7, find 45.
  JournalEm10* e = makeEnemy();
  // The seven starts share one enemy without clearing its journal, so the single comparison below
  // checks each key and also that no start adds a second base motion.
  start<cEm10ActWaitSearch>(e);
  start<cEm10ActWalkSearch>(e);
  start<cEm10ActBack>(e);
  start<cEm10ActTurn>(e);
  start<cEm10ActPara_L>(e);
  start<cEm10ActPara_R>(e);
  start<cEm10ActFind>(e);
  EXPECT_EQ(e->mBaseMotions, (std::vector<s32>{58, 59, 4, 5, 6, 7, 45}));
}

TEST_F(MoveStart, RotateTurnsOnlyBeyond110DegreesOfTheGotoYaw) {
  // The enemy begins at yaw 0, so the goal is also the angle to turn: 1.8 is about 103 degrees and
  // stays below the limit, 2.0 and -2.0 are about 115 degrees on either side.
  for (f32 goal : {1.8f, 2.0f, -2.0f}) {
    SCOPED_TRACE(goal);
    JournalEm10* e = makeEnemy();
    e->mGoto[uEm10::kGotoPriDefault].mAngle = {0, goal, 0};
    auto* rotate = start<cEm10ActRotate>(e);
    const bool beyond = std::fabs(goal) > 1.9198622f;
    EXPECT_EQ(rotate->mbFine, beyond ? 1 : 0);
    EXPECT_EQ(e->mBaseMotions, std::vector<s32>{beyond ? 5 : 0});
  }
}

TEST_F(MoveStart, FindRaisesNode22EveryFrameAndLandingTurnsOnlyInItsHighMotion) {
  JournalEm10* e = makeEnemy();
  place(mWorld.player(0), {300, 0, 0});
  e->mpTarget = mWorld.player(0);
  e->mHit.clear();
  // Node 22 is addressed by index, so 23 nodes have to exist before the action touches it.
  ASSERT_TRUE(e->mHit.setup(e, 23, true));
  for (u32 n = 0; n < 23; ++n) ASSERT_NE(e->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
  auto* find = start<cEm10ActFind>(e);
  for (s32 f = 0; f < 3; ++f) {
    // Lowered by hand before every move, so a raised entry can only come from this frame's move
    // and not from an earlier one.
    e->mHit.getNode(22)->mEntry = false;
    motion(e, f32(f), false, 0);  // no attack window
    find->move();
    const cHit::Node* node = e->mHit.getNode(22);
    EXPECT_TRUE(node->mEntry) << f;
    EXPECT_EQ(node->mAttackMask, 512u);
    // In hit table 1 this row has 0 attack points, so the node marks a contact without taking
    // health.
    EXPECT_EQ(node->getHitParamId(), 0x1002f);
  }
  EXPECT_GT(e->getAngle().y, 0.0f) << "turning toward the player";
  EXPECT_EQ(e->mbActEnd, 0);
  motion(e, 40, true);
  find->move();
  EXPECT_EQ(e->mbActEnd, 1);

  JournalEm10* lander = makeEnemy();
  lander->mpTarget = mWorld.player(0);
  auto* landing = start<cEm10ActLanding>(lander);
  // The motion number is stamped by hand to choose the branch: (3, 15) is the ordinary landing
  // 0x30f, in which the enemy must keep its yaw although its target stands to the side.
  lander->mMotion[0].mMotionNo = uEnemy::packMotion(3, 15);
  motion(lander, 5);
  landing->move();
  EXPECT_EQ(lander->getAngle().y, 0.0f);
  // Frame, position and target are unchanged from the step before, so the turn that follows is due
  // to the motion number alone.
  lander->mMotion[0].mMotionNo = uEnemy::packMotion(7, 92);
  landing->move();
  EXPECT_GT(lander->getAngle().y, 0.0f);
  motion(lander, 30, true);
  landing->move();
  EXPECT_EQ(lander->mbActEnd, 1);
}

}  // namespace
}  // namespace em10test

namespace em10test {
namespace {

TEST_F(MoveStart, WeaponStartsAndTheGatlingKindsOwnRun) {
  JournalEm10* e = makeEnemy();
  e->mWorkFlag = 0x2 | 0x8;
  start<cEm10ActTakeWeapon>(e);
  EXPECT_EQ(e->mBaseMotions, std::vector<s32>{15});
  // Only bit 0x2 is used up by taking the weapon; 0x8 was set beside it to show that the other
  // bits survive.
  EXPECT_EQ(e->mWorkFlag, 0x8);
  // Without a fire bottle in hand the ignite plays variation 0 of entry 98.
  start<cEm10ActIgniteWeapon>(e);
  // The first ignite ran with empty hands and the second runs with a weapon that is no fire
  // bottle; both have to log the same entry, number 98 above a low byte of 0.
  arm(e);
  start<cEm10ActIgniteWeapon>(e);
  EXPECT_EQ(e->mEntries, (std::vector<s32>{98 << 8, 98 << 8}));
  e->mWepType = 14;
  // Kind 14 has a run motion of its own only in weapon mode 1; mode 0 falls back to base motion 3.
  e->mWepMode = 1;
  start<cEm10ActRun>(e);
  ASSERT_FALSE(e->mPlayed.empty());
  EXPECT_EQ(e->mPlayed.back().mNo, 0x214u);
  e->mWepMode = 0;
  e->mBaseMotions.clear();
  start<cEm10ActRun>(e);
  EXPECT_EQ(e->mBaseMotions, std::vector<s32>{3});
}

}  // namespace
}  // namespace em10test

namespace em10test {
namespace {

// The high landing is a uEm12's or uEm24's, once per raised bit 27.
TEST_F(MoveStart, LandingTakesBit27OnlyOnTheKindsWithTheHighLanding) {
  // Made through the enemy manager because the class itself matters here. It keeps no journal, so
  // the test can only look at the bit and not at the motion played.
  auto* high = static_cast<uEm10*>(sEnemy::get()->create(&uEm24::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(high, nullptr);
  high->setState(cUnit::kStateActive);
  // Bit 0x1 rides along to show that the landing removes bit 27 and nothing else.
  high->mThinkAttr = 1u << 27 | 0x1;
  start<cEm10ActLanding>(high);
  EXPECT_EQ(high->mThinkAttr, 0x1u);
  JournalEm10* plain = makeEnemy();
  plain->mThinkAttr = 1u << 27;
  start<cEm10ActLanding>(plain);
  EXPECT_EQ(plain->mThinkAttr, 1u << 27);
  EXPECT_EQ(plain->mPlayed.back().mNo, 0x30fu);
}

}  // namespace
}  // namespace em10test
