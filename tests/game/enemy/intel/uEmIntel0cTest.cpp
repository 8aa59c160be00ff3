// The 0c flying parasite's intel on the intels' test world: request timers,
// distance bands, the drain and its limit, the catch interval, ground mode,
// the flight goal's draws and clamps, the avoid point and the damage and
// death answers.
#include "game/enemy/intel/uEmIntel0c.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em0cintel_test {

// A 0c without resource rows that journals the action requests it gets.
class Probe0c : public uEm0c {
  // ZE_DTI_DEFINE at the end of the file, outside the namespace, supplies the other half; the
  // record is what lets SetUp have the enemy manager build a Probe0c by its DTI.
  ZE_DTI_DECLARE(Probe0c)
public:
  u32 getResourceCount() override { return 0; }
  bool requestAction(s32 no, u32 flags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0) override {
    // Recorded before the base class decides, so a request it refuses is in the journal too.
    mRequests.push_back(no);
    return uEm0c::requestAction(no, flags, partner, priority, spare);
  }
  std::vector<s32> mRequests;
};

constexpr f32 kPi = 3.14159265f;

// SetUp builds world, game, enemy and intel in that order, since the intel is created for an
// existing enemy. The tests then write the intel's fields by hand and call one step at a time, so
// a result can be traced to the values set just before it.
class EmIntel0c : public testing::Test {
protected:
  void SetUp() override {
    mWorld.setDeltaSec(0.1f);
    // A fixed seed makes the random draws repeat; tests that predict a draw seed again themselves.
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    mGame = inteltest::IntelTestWorld::startStoryGame();
    mEnemy = static_cast<Probe0c*>(sEnemy::get()->create(&Probe0c::DTI, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(mEnemy, nullptr);
    mEnemy->setState(cUnit::kStateActive);
    mEnemy->buildActionTable(mEnemy->getActionTable(), mEnemy->getActionCount());
    mEnemy->mPos = {0, 0, 0};
    sEnemy::get()->update();
    mIntel = uEmIntel0c::create(mEnemy);
    ASSERT_NE(mIntel, nullptr);
    mEnemy->setIntel(mIntel);
  }
  // Player 0 held by the enemy, the others gone.
  uPlayer* holdPlayer() {
    // With the other players gone, no choice of target can fall on anyone but player 0.
    for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
    uPlayer* p = mWorld.player(0);
    // Far above what a drain test takes: the strongest case stops at 210 x 7 = 1470, and each call
    // here refills the life, so running out of life can't cut a count short.
    p->mLife = p->mLifeMax = 30000;
    mEnemy->mpTarget = p;
    mEnemy->mStateFlag = 0x20000000;
    mEnemy->mActionNo = uEmIntel0c::kActCatch;
    return p;
  }

  inteltest::IntelTestWorld mWorld;
  std::unique_ptr<aGame> mGame;
  Probe0c* mEnemy = nullptr;
  uEmIntel0c* mIntel = nullptr;
};

TEST_F(EmIntel0c, RequestTimersAndTheSwoopAim) {
  EXPECT_EQ(mIntel->mThinkTimer, 60.0f);
  EXPECT_EQ(mIntel->mpEmOwner.get(), mEnemy);
  // A request sets both timers from its action number: the first is 0.66 or 8, the second 4 or 15,
  // and the two vary independently, as actions 0 and 1 or 9 and 20 show.
  const struct {
    s32 mAction;
    f32 mAct, mThink;
  } cases[] = {{0, 0.66f, 15.0f}, {1, 0.66f, 4.0f}, {5, 0.66f, 4.0f}, {9, 8.0f, 15.0f},
               {20, 8.0f, 4.0f},  {23, 8.0f, 4.0f}, {28, 8.0f, 4.0f}, {24, 8.0f, 15.0f}};
  for (const auto& c : cases) {
    // Made dirty before each request, so the zeros and the false below can only come from the
    // request itself.
    mIntel->mDrainAcc = mIntel->mDrainTotal = 9;
    mIntel->mbCatchClaimed = true;
    mIntel->requestOwnerAction(c.mAction);
    EXPECT_EQ(mIntel->mActionTimer, c.mAct) << c.mAction;
    EXPECT_EQ(mIntel->mThinkTimer, c.mThink) << c.mAction;
    EXPECT_EQ(mIntel->mDrainAcc, 0);
    EXPECT_EQ(mIntel->mDrainTotal, 0);
    EXPECT_FALSE(mIntel->mbCatchClaimed);
  }
  uPlayer* p = mWorld.player(2);
  // Yaw is counted from +z toward +x, so from the enemy at the origin this spot lies at atan2(300,
  // 400), about 0.64 rad. With the target at y 0, the aimed height is just the hover height.
  mWorld.placePlayer(2, {300, 0, 400});
  mIntel->setTargetPawn(p);
  mIntel->mHoverHeight = 250.0f;
  mIntel->requestOwnerAction(uEmIntel0c::kActAttack);
  EXPECT_EQ(mEnemy->mDestPos.y, 250.0f);
  EXPECT_NEAR(mEnemy->mDestDir, std::atan2(300.0f, 400.0f), 1e-5f);
}

TEST_F(EmIntel0c, DistanceBands) {
  // Bands count up as the target comes nearer, and a limit belongs to the farther band: 700 is
  // still band 2, 699 is band 3.
  const struct {
    f32 mDist;
    s32 mBand;
  } cases[] = {{1500, 0}, {1499, 1}, {1100, 1}, {700, 2}, {699, 3}, {400, 3}, {399, 4}, {200, 4}, {199, 5}};
  for (const auto& c : cases) EXPECT_EQ(uEmIntel0c::bandOf(c.mDist), c.mBand) << c.mDist;
}

TEST_F(EmIntel0c, DrainPerLevelStopsAtItsLimit) {
  const struct {
    s32 mLevel;
    s32 mPerFrame;
  } cases[] = {{0, 2}, {4, 3}, {7, 5}, {10, 7}};
  for (const auto& c : cases) {
    uPlayer* p = holdPlayer();
    mGame->setPlayerLevel(0, c.mLevel);
    // Left alone, the level 4 case would begin with the 420 that level 0 had already taken and
    // stop short of its own full amount.
    mIntel->mDrainAcc = mIntel->mDrainTotal = 0;
    const s32 start = p->mLife;
    mIntel->drain(p);
    EXPECT_EQ(start - p->mLife, c.mPerFrame) << c.mLevel;
    // With the call above this makes 301 frames, past the 210 that may drain; the surplus frames
    // must take nothing.
    for (s32 i = 0; i < 300; ++i) mIntel->drain(p);
    EXPECT_EQ(mIntel->mDrainTotal, 210 * c.mPerFrame) << c.mLevel;
    EXPECT_EQ(start - p->mLife, 210 * c.mPerFrame) << c.mLevel;
  }
}

TEST_F(EmIntel0c, VersusDrainIsScaledInFixedPointAndSaturates) {
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeVersus;
  sInfoMan::env().mpGameSys->mPlayKind = 0;
  uPlayer* p = holdPlayer();
  // Level 6: 3 a frame; 3 x 65536 x 0.7 = 137625.6, kept as 137625.
  mIntel->drain(p);
  // 137625 is 2 x 65536 + 6553: two whole points leave the accumulator and the fraction 6553 waits
  // for the next frame.
  EXPECT_EQ(mIntel->mDrainAcc, 137625 & 0xffff);
  // Nine more frames make ten. Unrounded they would give exactly 21, but each drops 0.6 of a unit,
  // so the sum ends 6 short of 21 x 65536 = 1376256.
  for (s32 i = 1; i < 10; ++i) mIntel->drain(p);
  EXPECT_EQ(mIntel->mDrainTotal, 20);  // 1376250 >> 16 = 20, not 21
  for (s32 i = 0; i < 1000; ++i) mIntel->drain(p);
  // The limit isn't scaled by 0.7: it stays 210 x 3 = 630, which takes about 300 frames to reach
  // instead of 210.
  EXPECT_EQ(mIntel->mDrainTotal, 630);

  // A huge frame step takes only what is left of the limit.
  sInfoMan::env().mpGameSys->mPlayKind = 1;
  mIntel->mDrainAcc = mIntel->mDrainTotal = 0;
  // A step this size can't be held in an integer, so the amount has to be bounded before it is
  // converted.
  mIntel->mDeltaTime = 1e30f;
  const s32 before = p->mLife;
  mIntel->drain(p);
  EXPECT_EQ(mIntel->mDrainTotal, 630);
  EXPECT_LT(p->mLife, before);
  mIntel->drain(p);  // nothing past the limit
  EXPECT_EQ(mIntel->mDrainTotal, 630);
}

TEST_F(EmIntel0c, CatchIntervalByLevelAndForbiddenGroundUnderTheTarget) {
  for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  uPlayer* p = mWorld.player(0);
  mWorld.placePlayer(0, {0, 0, 300});
  // Turned by half a circle, the player at z 300 looks back at the enemy at the origin.
  p->setAngle({0, kPi, 0});
  mIntel->setTargetPawn(p);
  mIntel->mThinkMode = 1;
  // Written by hand because checkCatch is called without the step that measures the distance; 300
  // does lie in band 4, which runs from 200 up to 400.
  mIntel->mTargetBand = 4;
  const struct {
    s32 mLevel;
    f32 mInterval;
  } cases[] = {{10, 0.1f}, {1, 1.0f}, {0, 2.0f}};
  for (const auto& c : cases) {
    mGame->setPlayerLevel(0, c.mLevel);
    // A successful check starts the interval again, so the timer must be emptied before each case.
    mIntel->mCatchTimer = 0.0f;
    EXPECT_TRUE(mIntel->checkCatch()) << c.mLevel;
    EXPECT_EQ(mIntel->mCatchTimer, c.mInterval);
  }
  mIntel->mCatchTimer = 0.0f;
  mIntel->mTargetBand = 3;
  EXPECT_FALSE(mIntel->checkCatch());
  // Back to the band that just succeeded, so the refusal below is due to the ground alone.
  mIntel->mTargetBand = 4;
  // The quad covers z 200 to 400, under the player at z 300 but clear of the enemy at the origin:
  // it is the target's ground that counts here.
  mWorld.addQuad({-100, 0, 200}, {-100, 0, 400}, {100, 0, 400}, {100, 0, 200}, 0, uEmIntel0c::kAttrNoFly);
  mIntel->mCatchTimer = 0.0f;
  EXPECT_FALSE(mIntel->checkCatch());
}

TEST_F(EmIntel0c, ForbiddenGroundGivesGroundModeAndTheHomeGoal) {
  mEnemy->mPos = {0, 500, 0};
  // Odd values, so that the goal's x and z can be told apart from the enemy's own position. They
  // also have to survive checkFlight, which leaves them alone over forbidden ground.
  mIntel->mHomePos = {7, 8, 9};
  mWorld.addQuad({-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}, 0, uEmIntel0c::kAttrNoFly);
  mIntel->checkFlight();
  EXPECT_TRUE(mIntel->mbGroundMode);
  EXPECT_FALSE(mIntel->mbCanFly);
  EXPECT_EQ(mIntel->mGroundModeTimer, 5.0f);
  mIntel->updateGoal(true);
  EXPECT_FALSE(mIntel->mbGoalUpdate);
  EXPECT_EQ(mIntel->mGoalPos.x, 7.0f);
  EXPECT_EQ(mIntel->mGoalPos.z, 9.0f);
}

TEST_F(EmIntel0c, FlightCheckSetsTheHomeAboveGroundOrTarget) {
  mEnemy->mPos = {0, 200, 0};
  mWorld.addQuad({-500, 20, -500}, {-500, 20, 500}, {500, 20, 500}, {500, 20, -500});
  // Higher than the ground at 20, so the target is the base of the home height; at least 250 of
  // hover on top then puts it above the enemy's own 200.
  mWorld.placePlayer(0, {0, 100, 300});
  mIntel->setTargetPawn(mWorld.player(0));
  inteltest::IntelTestWorld::seed(5);
  // The draw is read in advance and the generator seeded again, so checkFlight meets the same
  // number as its first draw.
  const f32 r = ZeRandom::nextFloat();
  inteltest::IntelTestWorld::seed(5);
  mIntel->checkFlight();
  EXPECT_TRUE(mIntel->mbCanFly);
  EXPECT_FALSE(mIntel->mbGroundMode);
  EXPECT_NEAR(mIntel->mHoverHeight, 250.0f + 50.0f * r, 1e-3f);
  // max(enemy y, max(ground 20, target 100) + hover).
  EXPECT_NEAR(mIntel->mHomePos.y, 100.0f + mIntel->mHoverHeight, 1e-3f);
  EXPECT_NEAR(mIntel->mHomePos.x, 0.0f, 1e-3f);
}

TEST_F(EmIntel0c, GoalDrawsAroundTheTargetAndItsClamps) {
  for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  uPlayer* p = mWorld.player(0);
  mWorld.placePlayer(0, {0, 0, 1000});
  mIntel->setTargetPawn(p);
  inteltest::IntelTestWorld::seed(11);
  // The order of the draws is part of what is tested: hover height first, then distance from the
  // target, then angle. A draw added or moved in updateGoal shifts all three.
  const f32 r1 = ZeRandom::nextFloat();
  const f32 r2 = ZeRandom::nextFloat();
  const f32 r3 = ZeRandom::nextFloat();
  inteltest::IntelTestWorld::seed(11);
  mIntel->updateGoal(true);
  const f32 a = 250.0f + 50.0f * r1, b = 100.0f + 100.0f * r2;
  // The enemy at the origin lies toward -z from a target at z 1000, hence pi, with up to 10
  // degrees to either side.
  const f32 angle = kPi + (20.0f * r3 - 10.0f) * kPi / 180.0f;  // from the target toward the enemy
  EXPECT_NEAR(mIntel->mHoverHeight, a, 1e-3f);
  EXPECT_NEAR(mIntel->mGoalPos.y, a, 1e-3f);
  EXPECT_NEAR(mIntel->mGoalPos.x, b * std::sin(angle), 1e-2f);
  EXPECT_NEAR(mIntel->mGoalPos.z, 1000.0f + b * std::cos(angle), 1e-2f);
  EXPECT_EQ(mIntel->mGoalTimer, 2.5f);
  // A goal within 200 of the target (across the ground) stays.
  const ZeVector3 kept = mIntel->mGoalPos;
  mIntel->updateGoal(true);
  EXPECT_EQ(mIntel->mGoalPos.x, kept.x);

  // The territory keeps the goal inside 0.9 x radius; stage 105 caps y at 800.
  mEnemy->mTerritoryMode = 1;
  mEnemy->mTerritoryRadius = 100.0f;
  // Far from the last goal, so the rule that keeps a near goal doesn't apply and a new one is
  // drawn.
  mWorld.placePlayer(0, {0, 2000, 5000});
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 105;
  mIntel->updateGoal(true);
  // The whole vector is shortened, height included: 0.9 x 100 = 90.
  EXPECT_NEAR(mIntel->mGoalPos.length(), 90.0f, 1e-2f);
  mEnemy->mTerritoryMode = 0;
  mIntel->updateGoal(true);
  EXPECT_EQ(mIntel->mGoalPos.y, 800.0f);
}

TEST_F(EmIntel0c, AvoidPointWithOnlyUpFree) {
  mEnemy->mPos = {0, 500, 0};
  // Walls to both sides of the enemy block the side candidates.
  mWorld.addWallX(200.0f, -500.0f, 500.0f, 1000.0f);
  mWorld.addWallX(-200.0f, -500.0f, 500.0f, 1000.0f);
  mIntel->mProbeBits = 1;
  // Just under the 3 s a blocked probe must last; 3.0 itself is enough.
  mIntel->mProbeTime[0] = 2.9f;
  EXPECT_FALSE(mIntel->chooseAvoid());
  mIntel->mProbeTime[0] = 3.0f;
  ASSERT_TRUE(mIntel->chooseAvoid());
  EXPECT_EQ(mIntel->mAvoidNo, 0);
  EXPECT_EQ(mIntel->mAvoidTimer, 4.0f);
  EXPECT_NEAR(mIntel->mAvoidPos.x, 0.0f, 1e-3f);
  // Candidate 0 lies 180 above the enemy's 500 and 50 ahead.
  EXPECT_NEAR(mIntel->mAvoidPos.y, 680.0f, 1e-3f);
  EXPECT_NEAR(mIntel->mAvoidPos.z, 50.0f, 1e-3f);
  EXPECT_FALSE(mIntel->chooseAvoid());  // kept for its 4 s
}

TEST_F(EmIntel0c, DamageAndDeathAnswersBySide) {
  // The side adds 0, 2, 1 or 3 for sectors 1 to 4. Damage counts from 16 for 0x2 and from 12 for
  // the others; death counts from 20, or from 24 for 0x41, while the 0x8 and 0x80 rows give 28 and
  // 29. So 0x41 from side 2 is 12 + 2 = 14 and 24 + 2 = 26. Without a side there is no damage
  // action, yet death still gets 20.
  const struct {
    u32 mReact;
    s32 mSide;
    s32 mDamage, mDeath;
  } cases[] = {{0x2, 1, 16, 20}, {0x2, 2, 18, 22}, {0x2, 3, 17, 21}, {0x2, 4, 19, 23}, {0x1, 1, 12, 20},
               {0x1, 2, 14, 22}, {0x8, 3, 13, 28}, {0x41, 2, 14, 26}, {0x41, 1, 12, 24}, {0x80, 4, 15, 29},
               {0x1, 0, -1, 20}};
  for (const auto& c : cases) {
    mEnemy->mDmgReq = c.mReact;
    mEnemy->mHitSector = c.mSide;
    mEnemy->mIsHit = 1;
    EXPECT_EQ(mIntel->getDamageActionNo(), c.mDamage) << c.mReact << " " << c.mSide;
    EXPECT_EQ(mIntel->getDeathActionNo(), c.mDeath) << c.mReact << " " << c.mSide;
  }
  // The first row's input, which gave 16, so each -1 below comes from the flag set before it.
  mEnemy->mDmgReq = 0x2;
  mEnemy->mHitSector = 1;
  mEnemy->mStateFlag = 0x100000;
  EXPECT_EQ(mIntel->getDamageActionNo(), -1);
  mEnemy->mStateFlag = 0;
  mEnemy->mModelFlag = 0x80000000u;
  EXPECT_EQ(mIntel->getDamageActionNo(), -1);
}

TEST_F(EmIntel0c, SwoopApproachPicksAndKeepsItsAttackPoint) {
  for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  uPlayer* p = mWorld.player(0);
  mWorld.placePlayer(0, {0, 0, 300});
  p->setAngle({0, kPi, 0});
  mIntel->setTargetPawn(p);
  mIntel->mThinkMode = 1;
  mIntel->mTargetBand = 4;
  mIntel->mThinkReqNo = uEmIntel0c::kReqSwoop;
  inteltest::IntelTestWorld::seed(3);
  // Here the angle is drawn before the distance, the reverse of the flight goal's order.
  const f32 r1 = ZeRandom::nextFloat();
  const f32 r2 = ZeRandom::nextFloat();
  inteltest::IntelTestWorld::seed(3);
  mIntel->execute();
  const f32 angle = kPi + (30.0f * r1 - 15.0f) * kPi / 180.0f, d = 100.0f + 100.0f * r2;
  EXPECT_NEAR(mIntel->mAttackPos.x, d * std::sin(angle), 1e-2f);
  EXPECT_NEAR(mIntel->mAttackPos.y, 300.0f, 1e-3f);
  EXPECT_NEAR(mIntel->mAttackPos.z, 300.0f + d * std::cos(angle), 1e-2f);
  EXPECT_EQ(mEnemy->mDestPos.x, mIntel->mAttackPos.x);
  // The point is 300 up while the enemy is still on the ground, so it can't be within 100 whatever
  // was drawn.
  EXPECT_EQ(mEnemy->mRequests.back(), uEmIntel0c::kActReady);  // over 100 from the point
  // A new point within 200 of the old one leaves it; near it the swoop starts.
  const ZeVector3 kept = mIntel->mAttackPos;
  mEnemy->mPos = kept;
  mIntel->execute();
  EXPECT_EQ(mIntel->mAttackPos.x, kept.x);
  EXPECT_EQ(mEnemy->mRequests.back(), uEmIntel0c::kActAttack);
  // One band too far ends the approach even with the enemy already at its point.
  mIntel->mTargetBand = 3;
  mIntel->execute();
  EXPECT_EQ(mEnemy->mRequests.back(), uEmIntel0c::kActReadyEnd);
  mIntel->mbGroundMode = true;
  mIntel->mTargetBand = 4;
  mIntel->execute();
  EXPECT_EQ(mEnemy->mRequests.back(), uEmIntel0c::kActReadyEnd);
}

TEST_F(EmIntel0c, HitsThatMarkTheRecord) {
  // Either of the two Attribute2 bits marks the record alone, but the Attribute1 bits 0x2000 and
  // 0x200 must come together.
  const struct {
    u32 mA1, mA2;
    bool mMarked;
  } cases[] = {{0, 0x8000000, true}, {0, 0x2000000, true}, {0x2200, 0, true}, {0x2000, 0, false}, {0x200, 0, false}};
  for (const auto& c : cases) {
    // A fresh record per case, since the mark is written into the record and would otherwise carry
    // over.
    DmgInfo record;
    record.Attribute1 = c.mA1;
    record.Attribute2 = c.mA2;
    mIntel->onHit(mEnemy, &record);
    EXPECT_EQ((record.Attribute1 & 0x10000000u) != 0, c.mMarked) << c.mA1 << " " << c.mA2;
  }
}

}  // namespace em0cintel_test

ZE_DTI_DEFINE(em0cintel_test::Probe0c, uEm0c, 0, 0)
