// The 0b parasite's intel on the intels' test world: timers, distance bands,
// the target search, the grab and dodge checks, the kill volume, the grab's
// landing and miss, the turn choice and the damage and death answers.
#include "game/enemy/intel/uEmIntel0b.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/intel/uEmIntel0c.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em0bintel_test {

// A 0b without resource rows that journals the action requests it gets.
class Probe0b : public uEm0b {
  ZE_DTI_DECLARE(Probe0b)
public:
  u32 getResourceCount() override { return 0; }
  bool requestAction(s32 no, u32 flags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0) override {
    mRequests.push_back(no);
    return uEm0b::requestAction(no, flags, partner, priority, spare);
  }
  std::vector<s32> mRequests;
};

constexpr f32 kPi = 3.14159265f;

class EmIntel0b : public testing::Test {
protected:
  void SetUp() override {
    mWorld.setDeltaSec(0.1f);
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    mGame = inteltest::IntelTestWorld::startStoryGame();
    mEnemy = make(0);
    mIntel = uEmIntel0b::create(mEnemy);
    ASSERT_NE(mIntel, nullptr);
    mEnemy->setIntel(mIntel);
  }
  Probe0b* make(s32 appear) {
    auto* e = static_cast<Probe0b*>(sEnemy::get()->create(&Probe0b::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->mAppearType = appear;
    e->mPos = {0, 0, 0};
    sEnemy::get()->update();
    return e;
  }
  // Player n at the position, facing the enemy at the origin (or away).
  uPlayer* place(s32 n, const ZeVector3& pos, bool facing = true) {
    mWorld.placePlayer(n, pos);
    uPlayer* p = mWorld.player(n);
    const f32 toEnemy = std::atan2(-pos.x, -pos.z);
    p->setAngle({0, facing ? toEnemy : toEnemy + kPi, 0});
    p->mControlKind = uPlayer::kControlComputer;
    return p;
  }
  // A target in reach of a grab: thinking with a target, waiting, in the band.
  uPlayer* grabbable(f32 dist) {
    for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
    uPlayer* p = place(0, {0, 0, dist});
    mIntel->setTargetPawn(p);
    mIntel->mThinkMode = 1;
    mIntel->mTargetBand = uEmIntel0b::bandOf(dist);
    mIntel->mGrabTimer = 0.0f;
    mEnemy->mActionNo = uEm0b::kActWait;
    return p;
  }

  inteltest::IntelTestWorld mWorld;
  std::unique_ptr<aGame> mGame;
  Probe0b* mEnemy = nullptr;
  uEmIntel0b* mIntel = nullptr;
};

TEST_F(EmIntel0b, FactoryAndRequestTimers) {
  EXPECT_EQ(mIntel->mActionTimer, 1.0f);
  EXPECT_EQ(mIntel->mThinkTimer, 15.0f);
  EXPECT_EQ(mIntel->mpEmOwner.get(), mEnemy);
  uEmIntel0b* appearing = uEmIntel0b::create(make(4));
  ASSERT_NE(appearing, nullptr);
  EXPECT_EQ(appearing->mActionTimer, 8.0f);
  EXPECT_EQ(appearing->mThinkTimer, 15.0f);

  const struct {
    s32 mAction;
    f32 mAct, mThink;
  } cases[] = {{0, 1.0f, 15.0f}, {1, 0.6f, 4.0f}, {5, 8.0f, 15.0f}, {24, 8.0f, 15.0f}};
  for (const auto& c : cases) {
    mIntel->mbGrabDone = true;
    mIntel->requestOwnerAction(c.mAction);
    EXPECT_EQ(mIntel->mActionTimer, c.mAct) << c.mAction;
    EXPECT_EQ(mIntel->mThinkTimer, c.mThink) << c.mAction;
    EXPECT_FALSE(mIntel->mbGrabDone);
    EXPECT_EQ(mEnemy->mRequests.back(), c.mAction);
  }
  // The grab aims at a live player target.
  uPlayer* p = place(2, {300, 0, 400});
  mIntel->setTargetPawn(p);
  mIntel->requestOwnerAction(uEm0b::kActCatch);
  EXPECT_EQ(mEnemy->mDestPos.x, 300.0f);
  EXPECT_EQ(mEnemy->mDestPos.z, 400.0f);
  EXPECT_NEAR(mEnemy->mDestDir, std::atan2(300.0f, 400.0f), 1e-5f);
}

TEST_F(EmIntel0b, DistanceBandsNeedTheLimitAboveTheDistance) {
  const struct {
    f32 mDist;
    s32 mBand;
  } cases[] = {{2100, 0}, {2099, 1}, {1500, 1}, {1499, 2}, {900, 2}, {899, 3}, {500, 3}, {499, 4}, {300, 4}, {299, 5}, {0, 5}};
  for (const auto& c : cases) EXPECT_EQ(uEmIntel0b::bandOf(c.mDist), c.mBand) << c.mDist;
}

TEST_F(EmIntel0b, TargetSearchScoresDistanceFacingAndExclusions) {
  for (s32 n = 2; n < 4; ++n) mWorld.removePlayer(n);
  // 1000 facing away scores 1500 and loses to 1400 facing.
  uPlayer* away = place(0, {0, 0, 1000}, false);
  uPlayer* facing = place(1, {0, 0, -1400});
  EXPECT_EQ(mIntel->searchPlayer(), facing);
  away->setAngle({0, kPi, 0});
  EXPECT_EQ(mIntel->searchPlayer(), away);

  // Excluded players are skipped whatever their distance.
  const struct {
    u32 mStatus;
    s16 mLife;
    u8 mClaim;
  } excluded[] = {{0x1, 100, 0}, {0x80000000u, 100, 0}, {0, 1, 0}, {0, 100, 1}};
  for (const auto& c : excluded) {
    away->mStatus = c.mStatus;
    away->mLife = c.mLife;
    away->mClaim = c.mClaim;
    EXPECT_EQ(mIntel->searchPlayer(), facing) << c.mStatus << " " << c.mLife;
  }
  away->mStatus = 0;
  away->mLife = 100;
  away->mClaim = 0;

  // A tie goes to the later slot; the current target is no candidate, and
  // a candidate must do at least as well as it.
  place(0, {0, 0, 1400});
  EXPECT_EQ(mIntel->searchPlayer(), facing);
  mIntel->setTargetPawn(facing);
  EXPECT_EQ(mIntel->searchPlayer(), away);
  place(0, {0, 0, 1401});
  EXPECT_EQ(mIntel->searchPlayer(), nullptr);

  // Forced targets; the pad player first at difficulty 3 offline.
  mIntel->setTargetPawn(nullptr);
  mEnemy->mForceTarget = 5;
  EXPECT_EQ(mIntel->searchPlayer(), facing);
  mEnemy->mForceTarget = 4;
  EXPECT_EQ(mIntel->searchPlayer(), away);
  mEnemy->mForceTarget = 0;
  place(0, {0, 0, 3000})->mControlKind = uPlayer::kControlPad;
  EXPECT_EQ(mIntel->searchPlayer(), away);
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 2;
  EXPECT_EQ(mIntel->searchPlayer(), facing);
}

TEST_F(EmIntel0b, GrabCheckNeedsBandFourFacingAndAFreePlayer) {
  mGame->setPlayerLevel(0, 0);
  uPlayer* p = grabbable(499.0f);
  EXPECT_TRUE(mIntel->checkGrab());
  EXPECT_EQ(mIntel->mGrabTimer, 2.0f);  // level 0's interval
  EXPECT_FALSE(mIntel->checkGrab());    // until the interval has passed

  p = grabbable(500.0f);
  EXPECT_FALSE(mIntel->checkGrab());
  mGame->setPlayerLevel(0, 5);
  p = grabbable(499.0f);
  p->setAngle({0, 0, 0});  // facing away
  EXPECT_FALSE(mIntel->checkGrab());
  EXPECT_EQ(mIntel->mGrabTimer, 0.5f);  // level 5's interval

  // A protected or waiting player makes the next target choice search at once.
  p = grabbable(499.0f);
  p->mHoldOffTimer = 1.0f;
  mIntel->mRetargetTimer = 3.0f;
  EXPECT_FALSE(mIntel->checkGrab());
  EXPECT_EQ(mIntel->mRetargetTimer, 0.0f);

  p = grabbable(499.0f);
  p->mPos.y = 151.0f;
  EXPECT_FALSE(mIntel->checkGrab());
  p = grabbable(499.0f);
  mEnemy->mActionNo = uEm0b::kActWalk;
  EXPECT_FALSE(mIntel->checkGrab());
}

TEST_F(EmIntel0b, DodgeChanceFollowsTheLevel) {
  const struct {
    s32 mLevel;
    u32 mAimed;
    bool mDodges;
    f32 mInterval;
  } cases[] = {{0, 1, false, 2.5f}, {2, 1, false, 1.8f}, {7, 1, true, 0.6f}, {10, 1, true, 0.4f}, {10, 0, false, 0.4f}};
  for (const auto& c : cases) {
    uPlayer* p = grabbable(1000.0f);
    mGame->setPlayerLevel(0, c.mLevel);
    mEnemy->mAimedByMask = c.mAimed;
    for (s32 i = 0; i < 20; ++i) {
      mIntel->mDodgeTimer = 0.0f;
      EXPECT_EQ(mIntel->checkDodge(), c.mDodges) << c.mLevel;
    }
    EXPECT_EQ(mIntel->mDodgeTimer, c.mInterval);
    (void)p;
  }
}

TEST_F(EmIntel0b, KillVolumeKillsOnceWithTheInvalidDeath) {
  // Facing up; a floor without the kill bit under it changes nothing.
  mWorld.addQuad({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}, 0, inteltest::kStageAttr);
  EXPECT_EQ(mIntel->decide(), 0);
  EXPECT_TRUE(mEnemy->mRequests.empty());
  mWorld.addQuad({-200, -1, -200}, {-200, -1, 200}, {200, -1, 200}, {200, -1, -200}, 0, uEmIntel0b::kAttrKill);
  mEnemy->mLastAttacker = 1;
  EXPECT_EQ(mIntel->decide(), 0);
  EXPECT_EQ(mEnemy->mLife, 0);
  EXPECT_TRUE(mEnemy->isDead());
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineDying);
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(mEnemy->mRequests.back(), uEm0b::kActDieInvalid);
  mEnemy->mActionNo = uEm0b::kActDieInvalid;
  EXPECT_EQ(mIntel->decide(), 0);
  EXPECT_EQ(mEnemy->mRequests.size(), 1u);
}

TEST_F(EmIntel0b, GrabLandsByTheYawsAndAMissIsRanked) {
  const struct {
    f32 mPlayerYaw;
    s32 mAction;
  } cases[] = {{kPi, uEm0b::kActCatchHitFront}, {1.6f, uEm0b::kActCatchHitFront}, {0.5f, uEm0b::kActCatchHitBack}};
  for (const auto& c : cases) {
    uPlayer* p = grabbable(200.0f);
    p->mClaim = 0;
    p->setAngle({0, c.mPlayerYaw, 0});
    mEnemy->mActionNo = uEm0b::kActCatch;
    mEnemy->mbActEnd = 0;
    mEnemy->mHit.mpVictim = p;
    mEnemy->mRequests.clear();
    mIntel->mbGrabDone = false;
    mIntel->mGrabTimer = 10.0f;
    mIntel->mDodgeTimer = 10.0f;
    EXPECT_EQ(mIntel->decide(), 0);
    ASSERT_EQ(mEnemy->mRequests.size(), 1u) << c.mPlayerYaw;
    EXPECT_EQ(mEnemy->mRequests[0], c.mAction) << c.mPlayerYaw;
    EXPECT_EQ(p->mClaim & 1, 1);
  }
  // The grab ends without a catch: request 7 and the avoided rank event.
  uPlayer* p = grabbable(200.0f);
  mEnemy->mActionNo = uEm0b::kActCatch;
  mEnemy->mbActEnd = 1;
  mIntel->mbGrabDone = false;
  mIntel->mGrabTimer = 10.0f;
  mIntel->mDodgeTimer = 10.0f;
  const s32 before = mWorld.getRankPoints(0);
  EXPECT_EQ(mIntel->decide(), 1);
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel0b::kReqChoose);
  EXPECT_NE(mWorld.getRankPoints(0), before);
  (void)p;
}

TEST_F(EmIntel0b, TurnChoiceBySide) {
  const struct {
    f32 mDiff;
    s32 mAction;
  } cases[] = {{0.5f, 5}, {0.0f, 5}, {-0.5f, 6}, {2.61f, 5}, {2.62f, 7}, {-2.62f, 7}};
  for (const auto& c : cases) {
    mEnemy->setAngle({0, 0, 0});
    mEnemy->mDestDir = c.mDiff;
    EXPECT_EQ(mIntel->getTurnAction(), c.mAction) << c.mDiff;
  }
}

TEST_F(EmIntel0b, TimersRunHereAndHoldForThePeer) {
  mIntel->mRetargetTimer = mIntel->mGrabTimer = mIntel->mDodgeTimer = 1.0f;
  mIntel->thinkStep();
  EXPECT_NEAR(mIntel->mActionTimer, 0.9f, 1e-5f);
  EXPECT_NEAR(mIntel->mThinkTimer, 14.9f, 1e-5f);
  EXPECT_NEAR(mIntel->mGrabTimer, 0.9f, 1e-5f);
  mIntel->mMode = uIntel::kModeElsewhere;
  mIntel->thinkStep();
  EXPECT_EQ(mIntel->mActionTimer, 8.0f);
  EXPECT_EQ(mIntel->mThinkTimer, 15.0f);
  EXPECT_EQ(mIntel->mRetargetTimer, 5.0f);
  EXPECT_EQ(mIntel->mGrabTimer, 5.0f);
  EXPECT_EQ(mIntel->mDodgeTimer, 5.0f);
  // A goto order given up after 30 s of walking.
  mIntel->mMode = uIntel::kModeHere;
  mEnemy->mGoto[uEnemy::kGotoPriDefault].mbGoto = 1;
  mIntel->mbGoalUpdate = false;
  mIntel->mPointWalkTime = 29.95f;
  mIntel->thinkStep();
  EXPECT_EQ(mEnemy->mGoto[uEnemy::kGotoPriDefault].mbGoto, 0);
  EXPECT_TRUE(mIntel->mbGoalUpdate);
}

TEST_F(EmIntel0b, DamageAndDeathAnswers) {
  const struct {
    s32 mAction;
    u8 mBomb, mBlow, mFreeze;
    u32 mActFlag;
    bool mFly;
    s32 mSector;
    s32 mDamage, mDeath;
  } cases[] = {
      {12, 1, 0, 0, 0, false, 1, 18, 18}, {14, 0, 0, 0, 0, false, 1, 22, 22}, {13, 0, 1, 0, 0, false, 1, 23, 23},
      {15, 0, 0, 0, 0, false, 1, 23, 23}, {0, 1, 0, 0, 0, false, 1, 25, 25},  {0, 0, 0, 0, 0, false, 1, 19, 20},
      {0, 0, 1, 0, 0, false, 2, 21, 21},  {1, 0, 0, 0, 0, true, 1, 20, 20},   {19, 0, 0, 0, 0x1, false, 1, -1, 20},
      {19, 0, 1, 0, 0x1, false, 1, 20, 20}, {20, 0, 1, 0, 0x81, false, 1, -1, 20}, {20, 0, 1, 1, 0x81, false, 1, 20, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mAction << " " << c.mActFlag);
    mEnemy->mActionNo = c.mAction;
    mEnemy->mbDmgBurst = c.mBomb;
    mEnemy->mbDmgBlow = c.mBlow;
    mEnemy->mbDmgFreeze = c.mFreeze;
    mEnemy->mActFlag = c.mActFlag;
    mEnemy->mIsFly = c.mFly;
    mEnemy->mHitSector = c.mSector;
    mEnemy->mStateFlag = 0;
    mIntel->mPendingActionNo = 3;
    EXPECT_EQ(mIntel->getDamageActionNo(), c.mDamage);
    EXPECT_EQ(mIntel->mPendingActionNo, c.mDamage == -1 ? 3 : -1);
    EXPECT_EQ(mIntel->getDeathActionNo(), c.mDeath);
  }
  // A frozen death shatters; the freeze byte arms the next damage action.
  mEnemy->mActionNo = 0;
  mEnemy->mStateFlag = uEm0b::kStateFrozen;
  mEnemy->mbDmgFreeze = 1;
  mEnemy->mFlag3 = 0;
  EXPECT_EQ(mIntel->getDeathActionNo(), uEm0b::kActDieFreeze);
  EXPECT_EQ(mEnemy->mFlag3 & uEnemy::kDmgOptionFreeze, uEnemy::kDmgOptionFreeze);

  // The blown reaction faces the hit: atan2(-v.x, -v.z), turned around from behind.
  mEnemy->mStateFlag = 0;
  mEnemy->mbDmgBlow = 1;
  mEnemy->mActFlag = 0;
  mEnemy->mHitVec = {1, 0, 0};
  mEnemy->mHitSector = 1;
  EXPECT_EQ(mIntel->getDamageActionNo(), uEm0b::kActDmgBlown);
  EXPECT_NEAR(mEnemy->getAngle().y, -kPi / 2, 1e-5f);
  mEnemy->mHitSector = 2;
  EXPECT_EQ(mIntel->getDamageActionNo(), uEm0b::kActDmgBlownBack);
  EXPECT_NEAR(mEnemy->getAngle().y, kPi / 2, 1e-5f);
}

TEST_F(EmIntel0b, FrozenRecoveryOnTheGroundShatters) {
  mEnemy->mActionNo = uEm0b::kActDmgBlown;
  mEnemy->mStateFlag = uEm0b::kStateFrozen;
  mEnemy->mScrAdj.mHitFlag = 0x1;
  EXPECT_EQ(mIntel->decide(), 0);
  EXPECT_TRUE(mEnemy->isDead());
  ASSERT_FALSE(mEnemy->mRequests.empty());
  EXPECT_EQ(mEnemy->mRequests.back(), uEm0b::kActDieFreeze);
  // In the air the recovery waits for the action's end, then gets up.
  Probe0b* other = make(0);
  uEmIntel0b* intel = uEmIntel0b::create(other);
  other->mActionNo = uEm0b::kActKnockedOffFront;
  other->mbActEnd = 1;
  intel->decide();
  ASSERT_FALSE(other->mRequests.empty());
  EXPECT_EQ(other->mRequests.back(), uEm0b::kActGetup);
}

TEST_F(EmIntel0b, FeelerAheadFindsLedgesAndWallsToClimb) {
  const struct {
    u32 mFilter;
    f32 mGoalY;
    s32 mRequest;
  } cases[] = {{0x800 | inteltest::kStageAttr, 0.0f, uEmIntel0b::kReqJumpOver},
               {0x400 | inteltest::kStageAttr, -90.0f, uEmIntel0b::kReqJumpDown},
               {0x80000, -95.0f, uEmIntel0b::kReqJumpDown}};
  f32 x = 50.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mFilter);
    // A wall across x, 50 ahead of an enemy facing +x (both faces).
    mEnemy->mPos = {x - 50.0f, 0, 0};
    mEnemy->setAngle({0, kPi / 2, 0});
    mWorld.addQuad({x, 0, -100}, {x, 100, -100}, {x, 100, 100}, {x, 0, 100}, 0, c.mFilter);
    mWorld.addQuad({x, 0, 100}, {x, 100, 100}, {x, 100, -100}, {x, 0, -100}, 0, c.mFilter);
    x += 1000.0f;
    mIntel->mMode = uIntel::kModeElsewhere;  // casting and timers only
    mIntel->mFeelerNo = 0;
    mIntel->thinkStep();
    EXPECT_EQ(mIntel->mFeelerNo, 1);
    ASSERT_NE(mIntel->mFeeler[0].mHitFlags & 0x4, 0);
    EXPECT_EQ(u32(mIntel->mFeeler[0].mHitAttr), c.mFilter);
    EXPECT_NEAR(mIntel->mFeeler[0].mHitPos.x, x - 1000.0f, 1e-3f);
    mIntel->mMode = uIntel::kModeHere;
    mIntel->mbUsePath = false;
    mIntel->mGoalPos = {mEnemy->mPos.x, c.mGoalY, 0};
    mEnemy->mActionNo = uEm0b::kActWalk;
    mEnemy->mScrAdj.mHitFlag = 0x4;
    mIntel->mThinkTimer = 10.0f;
    EXPECT_EQ(mIntel->decide(), 1);
    EXPECT_EQ(mIntel->mThinkReqNo, c.mRequest);
  }
}

TEST_F(EmIntel0b, TargetKeptThroughTurnsAndGrabsAndRetargetedEveryFiveSeconds) {
  for (s32 n = 2; n < 4; ++n) mWorld.removePlayer(n);
  uPlayer* far = place(0, {0, 0, 1500});
  uPlayer* near = place(1, {0, 0, -500});
  mIntel->setTargetPawn(far);
  const struct {
    s32 mAction;
    f32 mTimer;
    bool mChanged;
  } cases[] = {{5, 0.0f, false}, {11, 0.0f, false}, {18, 0.0f, false}, {0, 1.0f, false}, {19, 0.0f, true}};
  for (const auto& c : cases) {
    mIntel->setTargetPawn(far);
    mEnemy->mActionNo = c.mAction;
    mIntel->mRetargetTimer = c.mTimer;
    EXPECT_EQ(mIntel->chooseTarget(), c.mChanged) << c.mAction;
    EXPECT_EQ(mIntel->getTargetPawn(), c.mChanged ? near : far) << c.mAction;
  }
  EXPECT_EQ(mIntel->mRetargetTimer, 5.0f);
  EXPECT_EQ(mIntel->mTargetBand, 3);  // 500 away: band 3
}

TEST_F(EmIntel0b, HitsThatMarkTheRecord) {
  const struct {
    u32 mA1, mA2, mState;
    bool mMarked;
  } cases[] = {{0x200, 0, 0, true}, {0, 0x2000000, 0, true}, {0, 0, uEm0b::kStateFrozen, true}, {0x2000, 0x8000000, 0, false}};
  for (const auto& c : cases) {
    DmgInfo record;
    record.Attribute1 = c.mA1;
    record.Attribute2 = c.mA2;
    mEnemy->mStateFlag = c.mState;
    mIntel->onHit(mEnemy, &record);
    EXPECT_EQ((record.Attribute1 & 0x10000000u) != 0, c.mMarked) << c.mA1 << " " << c.mA2;
  }
}

// ---- The protection after a grab: one humanoid and one player; the
// player is grabbed through the kind's own event, freed, and asked for by the
// kind's grab check every frame after.

class Probe0cHold : public uEm0c {
  ZE_DTI_DECLARE(Probe0cHold)
public:
  u32 getResourceCount() override { return 0; }
};

class GrabHoldOff : public testing::Test {
protected:
  struct Kind {
    const char* mName;
    const ZeDTI* mEnemy;
    const ZeDTI* mGrab;  // the grabbed player's event
    s32 mArg;
    uEmIntel* (*mMakeIntel)(uEnemy*);
    // The enemy's side of holding, every held frame; false lets go.
    void (*mHold)(uEnemy*, uPlayer*, bool);
    // The kind's grab check, its interval passed and the player its target.
    bool (*mCanGrab)(uEmIntel*, uPlayer*);
  };

  void SetUp() override {
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    mGame = inteltest::IntelTestWorld::startStoryGame();
    mGame->setPlayerLevel(0, 0);
    for (s32 n = 1; n < 4; ++n) mWorld.removePlayer(n);
  }
  uEnemy* make(const ZeDTI* record) {
    auto* e = static_cast<uEnemy*>(sEnemy::get()->create(const_cast<ZeDTI*>(record), sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->mPos = {0, 0, 0};
    sEnemy::get()->update();
    return e;
  }
  // Player 0 up and free, 300 in front of the enemy and facing it.
  uPlayer* freePlayer() {
    uPlayer* p = mWorld.player(0);
    mWorld.placePlayer(0, {0, 0, 300});
    p->setAngle({0, kPi, 0});
    p->mControlKind = uPlayer::kControlComputer;
    p->mLife = p->mLifeMax = 30000;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    return p;
  }

  inteltest::IntelTestWorld mWorld;
  std::unique_ptr<aGame> mGame;
};

TEST_F(GrabHoldOff, AFreedPlayerIsNotGrabbedAgainForTwoSecondsAtAnyFrameLength) {
  const Kind kinds[] = {
      {"0b latch", &Probe0b::DTI, &cEm0bActAtkCatchHit_PL::DTI, uEm0b::kActCatchHitFront,
       [](uEnemy* e) -> uEmIntel* { return uEmIntel0b::create(static_cast<uEm0b*>(e)); },
       [](uEnemy* e, uPlayer* p, bool on) {
         // The latch's hold flag and the hold word it rewrites every frame;
         // the player's release zeroes the word.
         e->mActFlag = on ? e->mActFlag | 0x400 : e->mActFlag & ~0x400u;
         p->mSkarnLevel = on ? 2 : 0;
       },
       [](uEmIntel* intel, uPlayer* p) {
         auto* i = static_cast<uEmIntel0b*>(intel);
         i->setTargetPawn(p);
         i->mThinkMode = 1;
         i->mTargetBand = uEmIntel0b::bandOf(300.0f);
         i->mGrabTimer = 0.0f;
         i->getOwner()->mActionNo = uEm0b::kActWait;
         return i->checkGrab();
       }},
      {"0c catch", &Probe0cHold::DTI, &cEm0cPlEvent_Caught::DTI, 0,
       [](uEnemy* e) -> uEmIntel* { return uEmIntel0c::create(static_cast<uEm0c*>(e)); },
       [](uEnemy* e, uPlayer*, bool on) {
         constexpr u32 kSeizing = 0x40020000;  // the bits that say it still holds him
         e->mStateFlag = on ? e->mStateFlag | kSeizing : e->mStateFlag & ~kSeizing;
       },
       [](uEmIntel* intel, uPlayer* p) {
         auto* i = static_cast<uEmIntel0c*>(intel);
         i->setTargetPawn(p);
         i->mThinkMode = 1;
         i->mTargetBand = 4;
         i->mCatchTimer = 0.0f;
         return i->checkCatch();
       }},
  };
  for (const Kind& kind : kinds) {
    uEnemy* e = make(kind.mEnemy);
    uEmIntel* intel = kind.mMakeIntel(e);
    ASSERT_NE(intel, nullptr) << kind.mName;
    e->setIntel(intel);
    for (const f32 dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
      SCOPED_TRACE(testing::Message() << kind.mName << " at " << 1.0f / dt << " Hz");
      mWorld.setDeltaSec(dt);
      uPlayer* p = freePlayer();
      ASSERT_TRUE(p->requestAction(0, 0, nullptr, -1, 0));
      p->move();
      ASSERT_TRUE(kind.mCanGrab(intel, p));  // never grabbed yet: nothing protects him

      kind.mHold(e, p, true);
      ASSERT_TRUE(p->startEventAction(const_cast<ZeDTI*>(kind.mGrab), e, kind.mArg, 0));
      for (s32 f = 0; f < 10; ++f) {
        kind.mHold(e, p, true);
        p->move();
      }
      // (The 0b's event has handed him to his struggle by now; the latch
      // holds him on by its hold word.)
      EXPECT_EQ(p->mHoldOffTimer, 0.0f);  // no protection while still held

      // Let go, and the player stands: the grab is over this frame.
      kind.mHold(e, p, false);
      ASSERT_TRUE(p->requestAction(0, 0, nullptr, -1, 0));
      p->move();
      ASSERT_FALSE(p->isInEnemyEvent());
      s32 frames = 0;  // played after the one the grab ended in
      while (frames < 1000 && !kind.mCanGrab(intel, p)) {
        p->move();
        ++frames;
      }
      // Refused for 2 s of play, then grabbable: the same time at either
      // frame length, give or take the one frame the step's rounding adds.
      EXPECT_GE(f32(frames) * dt, uPlayer::kHoldOffTime - 1e-3f) << frames;
      EXPECT_LE(f32(frames) * dt, uPlayer::kHoldOffTime + dt + 1e-3f) << frames;
      EXPECT_EQ(p->mHoldOffTimer, 0.0f);
    }
  }
}

}  // namespace em0bintel_test

ZE_DTI_DEFINE(em0bintel_test::Probe0b, uEm0b, 0, 0)
ZE_DTI_DEFINE(em0bintel_test::Probe0cHold, uEm0c, 0, 0)
