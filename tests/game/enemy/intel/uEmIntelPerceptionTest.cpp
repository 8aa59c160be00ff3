// The enemy intel's perception (players' distances and angles, slots outside
// 0-3, emptied slots, invincibility timers) and its move planning (the
// straight-way tests, the traced path, way point following, facing).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/ai/toolkit/cAIModule.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace uEmIntelPerceptionTest {

using inteltest::IntelTestWorld;
using inteltest::ScriptedTrace;
using inteltest::TestEnemy;

constexpr f32 kPi = 3.14159265358979f;

// Every test gets its own world with one enemy at the origin at yaw 0, looking along +z, and an
// intel joined to it. Expected angles can therefore be read straight from the players' places.
class Perception : public ::testing::Test {
protected:
  Perception() {
    mEnemy = mWorld.makeEnemy({0, 0, 0}, 0.0f);
    mIntel = uIntel::create<uEmIntel>(mEnemy);
    mEnemy->setIntel(mIntel);
  }
  IntelTestWorld mWorld;
  TestEnemy* mEnemy = nullptr;
  uEmIntel* mIntel = nullptr;
};

TEST_F(Perception, DistancesAndAnglesPerSlot) {
  mWorld.placePlayer(0, {0, 0, -100});
  mWorld.placePlayer(1, {300, 400, 0});
  mWorld.placePlayer(2, {0, 0, 50});
  mWorld.placePlayer(3, {0, 100, 0});
  mIntel->updatePlayerRelations();
  f32 dist = 0, yaw = 0, diff = 0;
  mIntel->getPlayerRelation(0, &dist, &yaw, &diff);
  EXPECT_FLOAT_EQ(dist, 100.0f);
  EXPECT_FLOAT_EQ(yaw, -kPi) << "straight behind: -pi, the wrap keeps -pi";
  EXPECT_FLOAT_EQ(diff, -kPi);
  // The stored value is the squared distance: 300 and 400 give 250000, and its root is 500. The
  // 400 is height, so it adds to the distance but not to the yaw, which is the atan2 of x over z.
  EXPECT_FLOAT_EQ(mIntel->getPlayerValue(1), 250000.0f);
  EXPECT_FLOAT_EQ(mIntel->getPlayerDist(1), 500.0f);
  // The range is exclusive: a player exactly 500 away is not within 500.
  EXPECT_FALSE(mIntel->isPlayerWithin(500.0f, 1));
  EXPECT_TRUE(mIntel->isPlayerWithin(501.0f, 1));
  EXPECT_FLOAT_EQ(mIntel->mPlAngDiff[2], 0.0f) << "straight ahead";
  EXPECT_FLOAT_EQ(mIntel->getPlayerDist(3), 100.0f) << "the height counts";
  // The same through the player units.
  uPlayer* p1 = mWorld.player(1);
  EXPECT_FLOAT_EQ(mIntel->getDistToPlayer(p1), 500.0f);
  EXPECT_FLOAT_EQ(mIntel->getAngToPlayer(p1), std::atan2(300.0f, 0.0f));
  EXPECT_FLOAT_EQ(mIntel->getAngDiffToPlayer(p1), mIntel->mPlAngDiff[1]);
  // Without a player the outputs are still written, with -1 for the distance and 0 for both
  // angles.
  mIntel->getRelationToPlayer(nullptr, &dist, &yaw, &diff);
  EXPECT_EQ(dist, -1.0f);
  EXPECT_EQ(yaw, 0.0f);
  EXPECT_EQ(diff, 0.0f);
  EXPECT_EQ(mIntel->getAngToPlayer(nullptr), 0.0f);
}

// The angles are those of the shared yaw helpers exactly (a tolerance would
// hide a wrap that rounds differently), for facings and places all round,
// the player straight ahead, behind, level with the enemy and on top of it.
TEST_F(Perception, AnglesAreExactlyTheSharedYawHelpers) {
  // A fixed seed repeats the same places and facings on each run, so a mismatch can be found again
  // by its round and slot.
  std::mt19937 rng(0x9e11u);
  std::uniform_real_distribution<f32> place(-5000.0f, 5000.0f), facing(-3.2f, 3.2f);
  const ZeVector3 fixed[] = {{0, 0, 100}, {0, 0, -100}, {100, 0, 0}, {-100, 0, 0}, {0, 50, 0}, {-1e-30f, 0, -1}};
  for (int round = 0; round < 60; ++round) {
    // The first four rounds face -pi, -pi/2, 0 and pi/2, where the wrap is most delicate; the
    // later ones are random and reach a little past pi.
    const f32 ex = place(rng), ez = place(rng), yaw = round < 4 ? f32(round - 2) * kPi / 2.0f : facing(rng);
    const ZeVector3 e{ex, 0.0f, ez};
    mEnemy->mPos = e;
    mEnemy->setAngleY(yaw);
    for (s32 n = 0; n < 4; ++n) {
      // The three numbers are drawn even when a fixed place is used, which keeps the random
      // sequence independent of that choice. Every third round uses the fixed places: round 3
      // gives slots 0 to 3 the entries 3, 4, 5 and 0.
      const f32 px = place(rng), py = place(rng), pz = place(rng);
      const ZeVector3 p = round % 3 == 0 ? e + fixed[(round + n) % 6] : ZeVector3{px, py, pz};
      mWorld.placePlayer(n, p);
    }
    mIntel->updatePlayerRelations();
    // The facing is read back from the enemy instead of taken from yaw, since the exact comparison
    // needs the angle the intel itself works with.
    const f32 facingNow = mEnemy->getAngle().y;
    for (s32 n = 0; n < 4; ++n) {
      const ZeVector3 p = mWorld.player(n)->mPos;
      EXPECT_EQ(mIntel->mPlAng[n], cSub::yawTo(e, p)) << round << " " << n;
      EXPECT_EQ(mIntel->mPlAngDiff[n], cSub::yawDiffTo(e, p, facingNow)) << round << " " << n;
    }
  }
}

TEST_F(Perception, SlotsOutsideTheFourAndEmptiedSlotsAreUnknown) {
  mIntel->updatePlayerRelations();
  for (s32 n : {-1, 4, 1000}) {
    EXPECT_EQ(mIntel->getPlayerValue(n), -1.0f) << n;
    EXPECT_EQ(mIntel->getPlayerDist(n), -1.0f) << n;
    // The unknown distance is -1, which a bare comparison would find smaller than any range. A
    // huge range shows that unknown slots are turned away first.
    EXPECT_FALSE(mIntel->isPlayerWithin(1e9f, n)) << n;
    // The angles start at 1, so the zeros below prove that they were written.
    f32 dist = 0, yaw = 1, diff = 1;
    mIntel->getPlayerRelation(n, &dist, &yaw, &diff);
    EXPECT_EQ(dist, -1.0f);
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(diff, 0.0f);
  }
  mWorld.removePlayer(2);
  // The removal reaches the stored values through this update, which resets the distance to -1 and
  // both angles to 0.
  mIntel->updatePlayerRelations();
  EXPECT_EQ(mIntel->mPlDistSq[2], -1.0f);
  EXPECT_EQ(mIntel->mPlAng[2], 0.0f);
  EXPECT_EQ(mIntel->mPlAngDiff[2], 0.0f);
  EXPECT_EQ(mIntel->getPlayerDist(2), -1.0f);
  EXPECT_FALSE(mIntel->isPlayerWithin(1e9f, 2));
}

// One update takes off 0.5 x 2.0 = 1.0. The timer at 3.0 falls to 2.0, and the one at 0.5 stops at
// 0 instead of going to -0.5.
TEST_F(Perception, InvincibilityTimersFallByScaledFrameTime) {
  mWorld.setDeltaSec(0.5f);
  mEnemy->mTimeScale = 2.0f;
  mEnemy->mEmMutekiTimer[0] = 3.0f;
  mEnemy->mEmMutekiTimer[4] = 0.5f;
  mIntel->updatePlayerRelations();
  EXPECT_FLOAT_EQ(mEnemy->mEmMutekiTimer[0], 2.0f);
  EXPECT_EQ(mEnemy->mEmMutekiTimer[4], 0.0f);
}

// Move planning over a NAV grid, the tracer scripted.
class Moves : public Perception {
protected:
  // Starts and goals between 0 and 700 lie on this grid; the far goal of 900000 used below lies
  // off it.
  Moves() { mWorld.loadNavGrid(8, 100.0f, 0); }
  ScriptedTrace mScript;
};

TEST_F(Moves, BothTestsOffAlwaysTryAPathPathFindingOffWalksStraight) {
  mScript.mAnswers = {{cAIPathTrace::kNextPoint, {100, 0, 100}, 2}};
  // True means that a path is followed, false that the enemy walks straight. The last three
  // arguments are the stage test, the object test and the stage test's way back. With the first
  // two off nothing can prove the straight way free, so a path is sought.
  EXPECT_TRUE(mIntel->planMove({10, 0, 10}, {700, 0, 700}, 40.0f, 3, false, false, false));
  EXPECT_TRUE(mIntel->mbPathMode);
  ASSERT_EQ(mScript.mCalls.size(), 1u);
  EXPECT_EQ(mScript.mCalls[0].mToward, ZeVector3(10, 80, 10)) << "the trace steps from 80 above";
  EXPECT_EQ(mScript.mCalls[0].mRange, 40.0f);
  EXPECT_EQ(mScript.mCalls[0].mArg, 3);
  EXPECT_EQ(mIntel->mWayPoint, ZeVector3(100, 0, 100));
  EXPECT_EQ(mIntel->mPrevWayPoint, mIntel->mWayPoint);
  // With path finding off the tracer is not asked at all, so the number of recorded calls stays at
  // 1.
  mWorld.pathFinding()->setEnable(false);
  EXPECT_FALSE(mIntel->planMove({10, 0, 10}, {700, 0, 700}, 40.0f, 3, false, false, false));
  EXPECT_FALSE(mIntel->mbPathMode);
  EXPECT_EQ(mIntel->mWayPoint, ZeVector3(700, 50, 700)) << "the goal raised by 50";
  EXPECT_EQ(mScript.mCalls.size(), 1u);
}

TEST_F(Moves, StepFailureWalksStraightAndMarksTheFailure) {
  mScript.mAnswers = {{cAIPathTrace::kFailed, {}, 0}};
  // A failed trace and a goal off the mesh both end in a straight walk to the raised goal. Only
  // the failed trace sets mbPathFailed, and the second plan also clears the mark left by the
  // first.
  EXPECT_FALSE(mIntel->planMove({10, 0, 10}, {700, 0, 700}, 40.0f, 0, false, false, false));
  EXPECT_TRUE(mIntel->mbPathFailed);
  EXPECT_EQ(mIntel->mWayPoint, ZeVector3(700, 50, 700));
  // Off the mesh: straight, no failure mark.
  EXPECT_FALSE(mIntel->planMove({10, 0, 10}, {900000, 0, 700}, 40.0f, 0, false, false, false));
  EXPECT_FALSE(mIntel->mbPathFailed);
}

TEST_F(Moves, StageTestAt30AndTheReverseOnlyWhenAsked) {
  mScript.mAnswers = {{cAIPathTrace::kNextPoint, {100, 0, 100}, 2}};
  // A low kerb (20 high) at x = 300 stays under the raised test line.
  mWorld.addWallX(300.0f, -50.0f, 250.0f, 20.0f);
  EXPECT_FALSE(mIntel->planMove({10, 0, 100}, {600, 0, 100}, 40.0f, 0, true, false, false));
  // A one-sided wall at x = 400 facing -x: met on the way back only.
  mWorld.addQuad({400, 0, 250}, {400, 200, 250}, {400, 200, -50}, {400, 0, -50});
  // The wall at x 400 has one solid side, so one direction finds the way free and the other does
  // not. With the last argument set, both directions are tested and either start needs a path.
  const bool forward = mIntel->planMove({10, 0, 100}, {600, 0, 100}, 40.0f, 0, true, false, false);
  const bool reverse = mIntel->planMove({600, 0, 100}, {10, 0, 100}, 40.0f, 0, true, false, false);
  EXPECT_NE(forward, reverse) << "the wall is met from one side only";
  EXPECT_TRUE(mIntel->planMove({10, 0, 100}, {600, 0, 100}, 40.0f, 0, true, false, true));
  EXPECT_TRUE(mIntel->planMove({600, 0, 100}, {10, 0, 100}, 40.0f, 0, true, false, true));
  // With only the object test: straight until an object stands in the way.
  EXPECT_FALSE(mIntel->planMove({10, 0, 100}, {600, 0, 100}, 40.0f, 0, false, true, false));
  // The object stands on the line at z 100 and blocks it. The line at z 300 passes 200 to the side
  // of its radius of 20 and stays straight. The wall at 400 does not matter here, since the stage
  // test is off.
  ASSERT_NE(mWorld.makeObject({200, 30, 100}, 20.0f), nullptr);
  EXPECT_TRUE(mIntel->planMove({10, 0, 100}, {600, 0, 100}, 40.0f, 0, false, true, false));
  EXPECT_FALSE(mIntel->planMove({10, 0, 300}, {600, 0, 300}, 40.0f, 0, false, true, false));
}

TEST_F(Moves, FollowingAnswers) {
  // Straight: measured against the way point raised by 50.
  mWorld.pathFinding()->setEnable(false);
  // The way point becomes (500, 50, 500), so a unit standing on the goal is still 50 from it. A
  // range of 40 is too short and 50 just reaches, the limit being inclusive.
  mIntel->planMove({0, 0, 0}, {500, 0, 500}, 40.0f, 0, false, false, false);
  EXPECT_EQ(mIntel->followPath({500, 0, 500}, 40.0f, 0), uEmIntel::kFollowStraight);
  EXPECT_EQ(mIntel->followPath({500, 0, 500}, 50.0f, 0), uEmIntel::kFollowArrived);
  EXPECT_EQ(mIntel->checkUnitRange(mEnemy, 40.0f, 0), uEmIntel::kFollowStraight);
  // Along a path: a new point, the same point, arrival, failure.
  mWorld.pathFinding()->setEnable(true);
  // The plan takes the first answer and each follow the next one. A changed point gives
  // kFollowNewPoint, the same point again kFollowing, and an arrival also ends the path mode.
  mScript.mAnswers = {{cAIPathTrace::kNextPoint, {100, 0, 100}, 2},
                      {cAIPathTrace::kNextPoint, {200, 0, 100}, 3},
                      {cAIPathTrace::kNextPoint, {200, 0, 100}, 3},
                      {cAIPathTrace::kArrived, {}, 3}};
  ASSERT_TRUE(mIntel->planMove({10, 0, 10}, {700, 0, 700}, 40.0f, 0, false, false, false));
  EXPECT_EQ(mIntel->followPath({90, 0, 90}, 40.0f, 0), uEmIntel::kFollowNewPoint);
  // Following traces from 30 above the unit, while planning starts from 80 above.
  EXPECT_EQ(mScript.mCalls.back().mToward, ZeVector3(90, 30, 90));
  EXPECT_EQ(mIntel->followPath({90, 0, 90}, 40.0f, 0), uEmIntel::kFollowing);
  EXPECT_EQ(mIntel->followPath({190, 0, 90}, 40.0f, 0), uEmIntel::kFollowArrived);
  EXPECT_FALSE(mIntel->mbPathMode);
  // The arrival switched the path mode off; it is set again by hand so that the follow asks the
  // tracer and meets the failure.
  mIntel->mbPathMode = true;
  mScript.mAnswers = {{cAIPathTrace::kFailed, {}, 0}};
  mScript.mCalls.clear();
  EXPECT_EQ(mIntel->followPath({190, 0, 90}, 40.0f, 0), uEmIntel::kFollowFailed);
}

TEST_F(Moves, FacingTheDestination) {
  mEnemy->setAngleY(kPi / 2);
  // With true, mDestDir is the turn still needed: the goal lies at yaw 0 and the enemy faces pi/2,
  // which leaves -pi/2. With false, as in the next call, it is the plain yaw to the goal: pi/2
  // toward +x, where the remaining turn would be 0.
  mIntel->setDestPos({0, 0, 100}, true);
  EXPECT_NEAR(mEnemy->mDestDir, -kPi / 2, 1e-5f);
  EXPECT_EQ(mEnemy->mDestPos, ZeVector3(0, 0, 100));
  mIntel->updateTargetYawDiff({100, 0, 0}, false);
  EXPECT_NEAR(mEnemy->mDestDir, kPi / 2, 1e-5f);
}

}  // namespace uEmIntelPerceptionTest
