// Enemy 22's intel on the intels' test world: the executor's waits, the run
// and the stop behind a player, the cut choice and the cutting grab, the
// frenzy and the computer partner's holder, the damage and death answers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "sound/rSoundRequest.h"
#include "tests/game/enemy/intel/Intel22TestSupport.h"

namespace em22intel_test {

// A fresh intel is already bound to its enemy and holds -1 as target distance, a value no measured
// distance can have. Creating one without an enemy answers null instead of an unbound intel.
TEST_F(EmIntel22, FactoryAndConstruction) {
  EXPECT_EQ(mIntel->mpEm22.get(), mEnemy);
  EXPECT_EQ(mIntel->mTargetDist, -1.0f);
  EXPECT_EQ(mIntel->mbReplanToDest, 0);
  EXPECT_EQ(mIntel->mMode, u32(uIntel::kModeHere));
  EXPECT_EQ(uEmIntel22::create(nullptr), nullptr);
}

// The rows sit on both edges of the three level bands: up to 3 waits 2.5, 4 to 6 waits 1.5, and 7
// upward waits 0.5. Levels off the scale take the nearest band, so -5 waits like 0 and 99 like 10.
TEST_F(EmIntel22, PauseWaitFollowsTheTargetLevel) {
  const struct {
    s32 mLevel;
    f32 mWait;
  } cases[] = {{0, 2.5f}, {3, 2.5f}, {4, 1.5f}, {6, 1.5f}, {7, 0.5f}, {10, 0.5f}, {-5, 2.5f}, {99, 0.5f}};
  for (const auto& c : cases) {
    mGame->setPlayerLevel(0, c.mLevel);
    mIntel->mpTargetPawn = place(0, {0, 0, 300});
    mIntel->mThinkReqNo = uEmIntel22::kReqPause;
    mIntel->executeThinkRequest();
    EXPECT_EQ(mEnemy->mWaitTime, c.mWait) << c.mLevel;
    EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActWait) << c.mLevel;
  }
  // Without a live player target: 1.0; requests outside the table wait 1.5.
  mIntel->mpTargetPawn = nullptr;
  // The request is still the pause left by the loop. Its last row had level 99 and waited 0.5, so
  // 1.0 here can come from the missing target alone.
  mIntel->executeThinkRequest();
  EXPECT_EQ(mEnemy->mWaitTime, 1.0f);
  for (s32 n : {0, 4, 9, -1}) {
    mIntel->mThinkReqNo = n;
    // Each of these requests ends with the same 1.5, so the wait is zeroed first; otherwise a
    // request that wrote nothing would pass on the value of the one before.
    mEnemy->mWaitTime = 0;
    mIntel->executeThinkRequest();
    EXPECT_EQ(mEnemy->mWaitTime, 1.5f) << n;
    EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActWait) << n;
  }
}

// These requests map straight to one action, whatever the level or the draw. The numbers 0 and 4
// are left out because they take the default wait, and 8 because it depends on the frenzy and on a
// random draw.
TEST_F(EmIntel22, ExecutorRows) {
  const struct {
    s32 mRequest;
    s32 mAction;
  } cases[] = {{1, uEm22::kActWait2},
               {2, uEm22::kActWalk},
               {3, uEm22::kActRun},
               {5, uEm22::kActAtkRanbu},
               {7, uEm22::kActGetup}};
  place(0, {0, 0, 300});
  for (const auto& c : cases) {
    mIntel->mThinkReqNo = c.mRequest;
    mIntel->executeThinkRequest();
    EXPECT_EQ(mEnemy->mRequests.back(), c.mAction) << c.mRequest;
  }
  // Request 8 in the frenzy is always the frenzy attack.
  mEnemy->mIsRanbu = true;
  // No seed is set here: in the frenzy the answer must not hang on the draw that request 8
  // otherwise makes.
  mIntel->mThinkReqNo = uEmIntel22::kReqNext;
  mIntel->executeThinkRequest();
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActAtkRanbu);
}

// Request 8 draws: an even draw waits 1.5 s, an odd one turns toward a
// target behind, else runs.
TEST_F(EmIntel22, NextRequestDrawsWaitTurnOrRun) {
  // The frenzy must be off, or request 8 would answer with the frenzy attack and the draw would
  // not matter.
  mEnemy->mIsRanbu = false;
  for (const bool behind : {false, true}) {
    uPlayer* p = place(0, {0, 0, behind ? -300.0f : 300.0f});
    for (u32 seed = 1; seed <= 8; ++seed) {
      inteltest::IntelTestWorld::seed(seed);
      // The generator's state is saved, one number is drawn and the state is put back, so the
      // executor draws the very number the test has seen. This holds as long as the executor's
      // choice rests on its first draw; another draw placed before it would break the expectation.
      u32 state[4];
      ZeRandom::getState(state);
      const u32 draw = ZeRandom::next();
      ZeRandom::setState(state);
      mIntel->mpTargetPawn = p;
      mIntel->mThinkReqNo = uEmIntel22::kReqNext;
      mEnemy->mWaitTime = 0;
      mIntel->executeThinkRequest();
      // A draw of 6 is even and waits, wherever the player stands. A draw of 7 is odd: with the
      // player at z -300 the enemy turns, at z 300 it runs.
      const s32 expected = (draw & 1) == 0 ? uEm22::kActWait : behind ? uEm22::kActTurnL : uEm22::kActRun;
      EXPECT_EQ(mEnemy->mRequests.back(), expected) << seed << " " << behind;
      if ((draw & 1) == 0) {
        EXPECT_EQ(mEnemy->mWaitTime, 1.5f);
      }
    }
  }
}

// The angle is settled first: past 90 degrees it is the turning cut, even at level 7 on the run.
// Ahead, a running enemy strikes the critical blow from level 5, while level 4 on the run or level
// 5 at a wait still gives the plain cut. The hold before a cut is 1.0 up to level 3 and 0.5 from
// level 4.
TEST_F(EmIntel22, CutChoiceByAngleRunAndLevel) {
  const struct {
    s32 mLevel;
    f32 mAngleDeg;
    s32 mOwnerAction;
    s32 mAction;
    f32 mHold;  // -1: mWaitTime untouched
  } cases[] = {
      {2, 6.34f, uEm22::kActWait, uEm22::kActAtkCut, 1.0f},  // 90 ahead and 10 aside
      {3, 89.0f, uEm22::kActWait, uEm22::kActAtkCut, 1.0f},
      {2, 91.0f, uEm22::kActWait, uEm22::kActAtkTurnCut, 1.0f},
      {4, 0.0f, uEm22::kActWait, uEm22::kActAtkCut, 0.5f},
      {4, 0.0f, uEm22::kActRun, uEm22::kActAtkCut, 0.5f},
      {5, 0.0f, uEm22::kActRun, uEm22::kActAtkCritical, -1.0f},
      {5, 0.0f, uEm22::kActWait, uEm22::kActAtkCut, 0.5f},
      {7, 120.0f, uEm22::kActRun, uEm22::kActAtkTurnCut, 0.5f},
  };
  for (const auto& c : cases) {
    mGame->setPlayerLevel(0, c.mLevel);
    const f32 a = c.mAngleDeg * kPi / 180.0f;
    // The angle is measured from straight ahead along +z at a fixed distance of 90. For 120
    // degrees the player lands at about x 78, z -45, which is behind the enemy's side.
    mIntel->mpTargetPawn = place(0, {90.0f * std::sin(a), 0, 90.0f * std::cos(a)});
    mIntel->mOwnerActionNo = c.mOwnerAction;
    // Set to the table's mark, so that the critical row can show that no hold was written.
    mEnemy->mWaitTime = -1.0f;
    EXPECT_TRUE(mIntel->requestCut(4));
    EXPECT_EQ(mEnemy->mRequests.back(), c.mAction) << c.mAngleDeg << " " << c.mLevel;
    EXPECT_EQ(mEnemy->mWaitTime, c.mHold) << c.mAngleDeg << " " << c.mLevel;
  }
  // A refused cut must leave no trace: with the argument 3, or with 4 but no target, the answer is
  // false and the number of requests stays the same.
  const size_t before = mEnemy->mRequests.size();
  EXPECT_FALSE(mIntel->requestCut(3));
  mIntel->mpTargetPawn = nullptr;
  EXPECT_FALSE(mIntel->requestCut(4));
  EXPECT_EQ(mEnemy->mRequests.size(), before);
}

// The timer's limit is inclusive, 0.5 passing and 0.49 not, while the reach is exclusive, 99
// passing and 100 not. A target 90 up and 40 out is about 98.5 away and can still be cut; at 151
// up, with the same 40 out, it cannot.
TEST_F(EmIntel22, AttackGateTimerHeightAndReach) {
  const struct {
    f32 mTimer;
    ZeVector3 mPos;
    bool mCut;
  } cases[] = {
      {0.5f, {0, 0, 99}, true},    {0.49f, {0, 0, 99}, false}, {0.5f, {0, 90, 40}, true},
      {0.5f, {0, 151, 40}, false}, {0.5f, {0, 0, 100}, false},
  };
  for (const auto& c : cases) {
    onlyPlayers({0});
    mIntel->mpTargetPawn = place(0, c.mPos);
    mIntel->mActionTimer = c.mTimer;
    // The distances are kept per player slot and renewed only by this call. It has to follow the
    // placing, or the gate would judge the row before.
    mIntel->updatePlayerRelations();
    const size_t before = mEnemy->mRequests.size();
    EXPECT_EQ(mIntel->chooseAttack(), c.mCut) << c.mPos.y << " " << c.mPos.z;
    EXPECT_EQ(mEnemy->mRequests.size() - before, c.mCut ? 1u : 0u);
  }
}

// A protected target yields to another player when that one is no farther,
// within 350, or the enemy waits; the switch ends the running action.
TEST_F(EmIntel22, ProtectedTargetYields) {
  // The protected target stands 600 away. Another player at 600 ties and is taken; at 700 it is
  // farther, so a running enemy keeps its target, but one in kActWait2 switches all the same.
  const struct {
    f32 mQ;
    s32 mOwnerAction;
    bool mSwitch;
  } cases[] = {{600, uEm22::kActRun, true},
               {700, uEm22::kActRun, false},
               {350, uEm22::kActRun, true},
               {700, uEm22::kActWait2, true}};
  for (const auto& c : cases) {
    onlyPlayers({0, 1});
    uPlayer* p = place(0, {0, 0, 600});
    uPlayer* q = place(1, {c.mQ, 0, 0});
    // The running hold-off timer is what marks this target as protected.
    p->mHoldOffTimer = 1.0f;
    mIntel->mpTargetPawn = p;
    mIntel->mActionTimer = 0.5f;
    mIntel->mOwnerActionNo = c.mOwnerAction;
    // Cleared beforehand, so that a 1 afterwards can only come from the switch ending the running
    // action.
    mEnemy->mbActEnd = 0;
    mIntel->updatePlayerRelations();
    EXPECT_EQ(mIntel->chooseAttack(), c.mSwitch) << c.mQ;
    EXPECT_EQ(mIntel->mpTargetPawn.get(), c.mSwitch ? q : p) << c.mQ;
    EXPECT_EQ(mEnemy->mbActEnd, c.mSwitch ? 1 : 0) << c.mQ;
  }
}

TEST_F(EmIntel22, StopBehindOncePerApproach) {
  onlyPlayers({0});
  // The player at 80 ahead of the enemy, looking away from it.
  uPlayer* p = place(0, {0, 0, 80}, 0.0f);
  mIntel->mpTargetPawn = p;
  // 0.5 is the least action time that allows the stop; the last check of this test refuses 0.49.
  mIntel->mActionTimer = 0.5f;
  mIntel->mTargetDist = 80.0f;
  mIntel->mbTargetInSight = 1;
  mIntel->mbSneakTried = 0;
  // The question changes state: a true answer also sets mbSneakTried, so asking twice spends the
  // chance. Callers must ask once per decision and keep the answer.
  EXPECT_TRUE(mIntel->isSneakChance());
  EXPECT_FALSE(mIntel->isSneakChance()) << "once per approach";
  // Being farther than 100 answers false but clears the mark, which is how the next approach gets
  // its chance. Exactly 100 still counts as near, as the next step shows.
  mIntel->mTargetDist = 101.0f;
  EXPECT_FALSE(mIntel->isSneakChance());
  EXPECT_EQ(mIntel->mbSneakTried, 0) << "leaving 100 allows it again";
  mIntel->mTargetDist = 100.0f;
  EXPECT_TRUE(mIntel->isSneakChance());
  mIntel->mbSneakTried = 0;
  // An unseen target is refused without setting the mark, so a wall in between does not use up the
  // approach's one chance.
  mIntel->mbTargetInSight = 0;
  EXPECT_FALSE(mIntel->isSneakChance());
  EXPECT_EQ(mIntel->mbSneakTried, 0);

  // The player's yaw is given off the direction away from the enemy.
  const struct {
    // With an offset of 0 the player looks straight away and the enemy is pi off its view. An
    // offset of pi - 2.0944 - 0.05 leaves the enemy 2.1444 radians off, about 123 degrees and
    // outside the 120, so there is a chance. With + 0.05 it is about 117 degrees off, and the
    // player can see it.
    f32 mPlayerOff, mTargetDeg;
    bool mChance;
  } cases[] = {
      {0.0f, 0.0f, true},   // behind a player looking away
      {kPi, 0.0f, false},   // the player faces the enemy
      {0.0f, 71.0f, true},  // within 72 degrees ahead
      {0.0f, 73.0f, false},
      {kPi - 2.0944f - 0.05f, 0.0f, true},  // the enemy just outside the player's 120 degrees
      {kPi - 2.0944f + 0.05f, 0.0f, false},
  };
  for (const auto& c : cases) {
    const f32 a = c.mTargetDeg * kPi / 180.0f;
    // The player's yaw starts from the direction a, so turning the place does not change how far
    // it looks away. The rows at 71 and 73 degrees therefore test the enemy's side alone. The
    // distance tested is still the 100 stored in mTargetDist above, not the new place.
    place(0, {80.0f * std::sin(a), 0, 80.0f * std::cos(a)}, a + c.mPlayerOff);
    mIntel->mbTargetInSight = 1;
    mIntel->mbSneakTried = 0;
    EXPECT_EQ(mIntel->isSneakChance(), c.mChance) << c.mPlayerOff << " " << c.mTargetDeg;
  }
  mIntel->mbSneakTried = 0;
  mIntel->mActionTimer = 0.49f;
  EXPECT_FALSE(mIntel->isSneakChance());
}

TEST_F(EmIntel22, CuttingGrabNeedsTheWeaponsHitLevelGroundAndAClearLine) {
  onlyPlayers({0});
  uPlayer* p = place(0, {0, 0, 90});
  mIntel->mpTargetPawn = p;
  uPawn* weapon = makeWeapon();
  // A sound bank, so that the failure's sound is asked.
  rSoundRequest* bank = new rSoundRequest;
  mEnemy->mSoundResource.set(bank);
  // A height difference of 10 still grabs and 10.5 either way does not. The sound tells the
  // failures apart: a blow that hit but could not grab asks for it, while demo play and a missing
  // hit fail in silence.
  const struct {
    f32 mHeight;
    bool mDemo;
    bool mHit;
    bool mGrab;
    bool mSound;
  } cases[] = {
      {10.0f, false, true, true, false},  {10.5f, false, true, false, true},
      {-10.5f, false, true, false, true}, {0.0f, true, true, false, false},
      {0.0f, false, false, false, false},
  };
  for (const auto& c : cases) {
    p->mPos.y = c.mHeight;
    // The claim and the weapon's victim are set anew for each row, so that no answer depends on a
    // grab made by the row before.
    p->mClaim = 0;
    sInfoMan::env().mpGameSys->mDemoPlay = c.mDemo;
    weapon->mHit.mpVictim = c.mHit ? p : nullptr;
    const u32 sounds = mWorld.getSoundNum();
    const size_t before = mEnemy->mRequests.size();
    EXPECT_EQ(mIntel->tryCuttingGrab(uEm22::kActAtkCutting), c.mGrab) << c.mHeight;
    EXPECT_EQ(mWorld.getSoundNum() - sounds, c.mSound ? 1u : 0u) << c.mHeight;
    EXPECT_EQ(mEnemy->mRequests.size() - before, c.mGrab ? 1u : 0u);
    if (c.mGrab) {
      EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActAtkCutting);
    }
  }
  // Demo play must be off for the wall case, since it would fail silently and this case expects
  // the sound.
  sInfoMan::env().mpGameSys->mDemoPlay = 0;
  // A wall between them fails with the sound.
  p->mPos.y = 0;
  p->mClaim = 0;
  weapon->mHit.mpVictim = p;
  // Quads are met from one side only, so the wall is built twice in the same plane with opposite
  // windings. It stands at z 60, between the enemy and the player at 90, and blocks the line
  // whichever way it is traced.
  mWorld.addQuad({-200, 0, 60}, {-200, 300, 60}, {200, 300, 60}, {200, 0, 60});
  mWorld.addQuad({200, 0, 60}, {200, 300, 60}, {-200, 300, 60}, {-200, 0, 60});
  const u32 sounds = mWorld.getSoundNum();
  EXPECT_FALSE(mIntel->tryCuttingGrab(uEm22::kActAtkCutting));
  EXPECT_EQ(mWorld.getSoundNum() - sounds, 1u);
  // The enemy gives up the bank before the test drops its own hold, so the enemy never keeps a
  // pointer to a freed bank.
  mEnemy->mSoundResource.release();
  bank->release();
}

TEST_F(EmIntel22, CutDeciderKillsOnTheGrabElseGoesOn) {
  onlyPlayers({0});
  uPlayer* p = place(0, {0, 0, 90});
  mIntel->mpTargetPawn = p;
  makeWeapon()->mHit.mpVictim = p;
  // A running critical blow that caught the player: the cutting-down grab.
  mIntel->mOwnerActionNo = uEm22::kActAtkCritical;
  // The answer is false although something happened: the grab has already put its action in the
  // request list, and true would mean that a think request is waiting to be executed. The player's
  // life is 0 as soon as the grab is decided, not when its motion ends.
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActAtkCutsDown);
  EXPECT_EQ(p->mLife, 0);
  // A miss: the next decision once the cut ends.
  p->mLife = 100;
  p->mClaim = 0;
  makeWeapon()->mHit.mpVictim = nullptr;
  mIntel->mOwnerActionNo = uEm22::kActAtkCut;
  // Without a victim the decider has nothing to do while the cut runs and answers false. The end
  // of the action then turns the same state into kReqNext, and the player's life is untouched.
  mEnemy->mbActEnd = 0;
  EXPECT_FALSE(mIntel->decideByAction());
  mEnemy->mbActEnd = 1;
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel22::kReqNext);
  EXPECT_EQ(p->mLife, 100);
}

TEST_F(EmIntel22, DeciderRowsAtActionEnd) {
  // mPost uses the executor's request numbers: 2 walks, 3 runs, 5 is the frenzy attack, 7 gets up
  // and 8 draws the next action. Action 13 also looks at SArg0, where 2 runs and 0 or 1 walks.
  // Actions 31, 33, 34 and the event action answer false even when they have ended, so nothing
  // follows them from here.
  const struct {
    s32 mAction;
    bool mRanbu;
    s32 mSubType;
    s32 mPost;  // -1: answers false
  } cases[] = {
      {0, false, 0, 8},   {5, false, 0, 8},   {12, false, 0, 8},
      {14, false, 0, 8},  {16, false, 0, 8},  {19, false, 0, 8},
      {21, false, 0, 8},  {35, false, 0, 8},  {3, false, 0, 3},
      {13, false, 0, 2},  {13, false, 2, 3},  {13, false, 1, 2},
      {23, false, 0, 3},  {30, false, 0, 3},  {26, true, 0, 5},
      {31, false, 0, -1}, {33, false, 0, -1}, {34, false, 0, -1},
      {32, false, 0, 7},  {1, true, 0, 5},    {uPawn::kEventAction, false, 0, -1},
  };
  for (const auto& c : cases) {
    mIntel->mOwnerActionNo = c.mAction;
    mEnemy->mIsRanbu = c.mRanbu;
    mEnemy->SArg0 = c.mSubType;
    mEnemy->mbActEnd = 1;
    // -7 is no request, so a row passes only if the decider wrote a number itself.
    mIntel->mThinkReqNo = -7;
    EXPECT_EQ(mIntel->decideByAction(), c.mPost >= 0) << c.mAction;
    if (c.mPost >= 0) {
      EXPECT_EQ(mIntel->mThinkReqNo, c.mPost) << c.mAction;
    }
  }
}

TEST_F(EmIntel22, WaitBehindCountsDownThenAttacks) {
  onlyPlayers({0});
  mIntel->mpTargetPawn = place(0, {0, 0, 50});
  mIntel->mOwnerActionNo = uEm22::kActWait2;
  mIntel->mActionTimer = 1.0f;
  mIntel->mWaitTimer = 0.15f;
  mEnemy->mbActEnd = 0;
  // The player is 50 away and the action timer is at 1.0, so the attack gate is open and the wait
  // alone holds the cut back. Each decision takes 0.1 off: 0.15 becomes 0.05 and nothing is asked,
  // then the timer runs out and the cut is requested. The answer stays false because the cut is
  // requested directly.
  mIntel->updatePlayerRelations();
  const size_t before = mEnemy->mRequests.size();
  EXPECT_FALSE(mIntel->decideByAction());  // 0.05 left
  EXPECT_EQ(mEnemy->mRequests.size(), before);
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActAtkCut);
}

// Three conditions meet: the frenzy is allowed, it has not begun, and the life is at or below the
// set 2000. So 2000 feigns death and 2001 does not, and an enemy already in the frenzy does not
// feign again even with 1 left.
TEST_F(EmIntel22, FeignedDeathAtTheFrenzyLife) {
  const struct {
    bool mOk, mRanbu;
    s32 mLife;
    bool mDieLie;
  } cases[] = {
      {true, false, 2000, true}, {true, false, 2001, false}, {true, false, 1, true},
      {false, false, 1, false},  {true, true, 1, false},
  };
  for (const auto& c : cases) {
    mEnemy->mRanbuSetLife = 2000;
    mEnemy->mIsRanbuOk = c.mOk;
    mEnemy->mIsRanbu = c.mRanbu;
    mEnemy->mLife = c.mLife;
    mEnemy->mActFlag = 0;
    // Hit bit 0x10 brings an ordinary reaction, so the rows without the feigned death have a
    // definite action to fall back on.
    mEnemy->mHitBits = 0x10;
    EXPECT_EQ(mIntel->getDamageActionNo(), c.mDieLie ? uEm22::kActDieLie : uEm22::kActDmg24) << c.mLife;
  }
  // -1 means that no damage action is to be started; flag 0x100 brings it although the hit bits
  // are still set.
  mEnemy->mActFlag = 0x100;
  EXPECT_EQ(mIntel->getDamageActionNo(), -1) << "airborne";
}

TEST_F(EmIntel22, DamageReactions) {
  // With the frenzy not allowed, the feigned death cannot take the place of the reactions below,
  // whatever life the enemy has.
  mEnemy->mIsRanbuOk = false;
  // Under action flag 0x1 the first four rows also carry hit bit 0x1, and the other bits choose
  // among 27 to 30; 0x40 without it answers -1. With the flag clear, bit 0x10 is split by the hit
  // sector, 1 giving 23 and 2 giving 24. With mbShrinkReq set, even a hit without bits gets an
  // action, here 24 for sector 2.
  const struct {
    u32 mFlag, mBits;
    u8 mStrong;
    s32 mSector;
    s32 mAction;
    u32 mSkip;
  } cases[] = {
      {0x1 | 0x200, 0x1 | 0x80, 0, 1, 27, 0x4},
      {0x1 | 0x200, 0x1 | 0x40, 0, 2, 28, 0x2},
      {0x1 | 0x200 | 0x2000, 0x1 | 0x200, 0, 1, 29, 0x10},
      {0x1 | 0x2000, 0x1, 0, 3, 30, 0},
      {0x1 | 0x200, 0x40, 0, 1, -1, 0},
      {0x1, 0x8, 1, 1, -1, 0},
      {0, 0x8, 0, 1, 26, 0},
      {0, 0x10, 0, 1, 23, 0},
      {0, 0x10, 0, 2, 24, 0},
      {0, 0x20, 0, 1, -1, 0},
      {0, 0x20 | 0x2, 1, 1, 23, 0},
      {0, 0x2, 1, 1, 25, 0},
      {0, 0x4, 1, 1, 26, 0},
      {0, 0x0, 1, 2, 24, 0},
  };
  for (const auto& c : cases) {
    mEnemy->mActFlag = c.mFlag;
    mEnemy->mHitBits = c.mBits;
    mEnemy->mbShrinkReq = c.mStrong;
    mEnemy->mHitSector = c.mSector;
    // Cleared for each row, or bits set by an earlier row would show up in the rows that expect
    // none.
    mEnemy->mButtonSkip = 0;
    EXPECT_EQ(mIntel->getDamageActionNo(), c.mAction) << std::hex << c.mFlag << " " << c.mBits;
    EXPECT_EQ(mEnemy->mButtonSkip, c.mSkip) << std::hex << c.mFlag << " " << c.mBits;
  }
}

TEST_F(EmIntel22, FrenzyRepeatsUntilAFellingBlow) {
  onlyPlayers({0});
  uPlayer* p = place(0, {0, 0, 300});
  mIntel->mpTargetPawn = p;
  mEnemy->mIsRanbu = true;
  mIntel->mOwnerActionNo = uEm22::kActAtkRanbu;
  // The frenzy attack is decided in steps. Step 0 only moves on to step 1 and answers false; the
  // end of the action is weighed in step 1, which is why the rows below set it directly.
  mIntel->setRanbuStep(0);
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->getRanbuStep(), 1);
  // Rage on while no blow has felled the target.
  mEnemy->mbActEnd = 1;
  mIntel->mActionTimer = 0.6f;
  mEnemy->mMotion[0].mSequence[0] = 0x1;
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel22::kReqRanbu);
  // A felled player (status 0x2 or a blow-away action) and the blow's event: the pause.
  const struct {
    // The pause, 6, needs everything at once: a felled player, at least 0.5 on the timer, and
    // event bit 0x1 newly set. Actions 134 and 138 count as felled, 139 does not. In the last row
    // the bit was already set in the frame before, so it is no new blow and the frenzy goes on
    // with 5.
    u32 mStatus;
    s32 mAction;
    f32 mTimer;
    u32 mEvent;
    s32 mRequest;
    u32 mPrevEvent = 0;  // the event bits of the frame before
  } cases[] = {{0x2, 0, 0.5f, 0x1, 6}, {0x10, 0, 0.5f, 0x1, 6}, {0, 134, 0.5f, 0x1, 6},
               {0, 138, 0.5f, 0x1, 6}, {0, 139, 0.5f, 0x1, 5},  {0x2, 0, 0.49f, 0x1, 5},
               {0x2, 0, 0.5f, 0x2, 5}, {0x2, 0, 0.5f, 0x1, 5, 0x1}};
  for (const auto& c : cases) {
    mEnemy->mbRanbuFlag = 0;
    p->mStatus = c.mStatus;
    p->mActionNo = c.mAction;
    mIntel->mActionTimer = c.mTimer;
    mEnemy->mMotion[0].mSequence[0] = c.mEvent;
    mEnemy->mMotion[0].mPrevSequence[0] = c.mPrevEvent;
    mIntel->setRanbuStep(1);
    EXPECT_TRUE(mIntel->decideByAction());
    EXPECT_EQ(mIntel->mThinkReqNo, c.mRequest) << c.mStatus << " " << c.mAction << " " << c.mTimer << " " << c.mPrevEvent;
  }
  mEnemy->mMotion[0].mPrevSequence[0] = 0;
  // The pause: a wait by the target's level.
  mGame->setPlayerLevel(0, 7);
  mIntel->mThinkReqNo = uEmIntel22::kReqPause;
  mIntel->executeThinkRequest();
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActWait);
  EXPECT_EQ(mEnemy->mWaitTime, 0.5f);
}

// Two enemies 22 and a computer partner: the first holds the partner, the
// second takes a human; the first's death frees the partner.
TEST_F(EmIntel22, ComputerPartnerIsHeldByOneEnemy) {
  // On difficulty 3 the computer partner is passed over while another player is left, and the
  // first enemy would take the human at once.
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 2;
  onlyPlayers({0, 1});
  uPlayer* human = place(0, {0, 0, 900});
  uPlayer* partner = place(1, {0, 0, 300});
  partner->mControlKind = uPlayer::kControlComputer;
  // From z 100 the partner is 200 away and the human 800. By distance the second enemy would
  // choose the partner too, so the holder alone can send it to the human.
  Probe22* second = make({0, 0, 100});
  uEmIntel22* other = intelOf(second);
  ASSERT_NE(other, nullptr);

  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), partner);
  EXPECT_EQ(mEnemy->mpTarget.get(), partner);
  EXPECT_EQ(sEnemy::get()->getHolder(1), mEnemy);
  other->chooseTarget(nullptr);
  EXPECT_EQ(other->mpTargetPawn.get(), human);
  EXPECT_EQ(sEnemy::get()->getHolder(1), mEnemy);
  // Given the partner, the second still cannot hold it.
  other->chooseTarget(partner);
  EXPECT_EQ(other->mpTargetPawn.get(), human);

  // The first turns to the human: it lets the partner go.
  mIntel->chooseTarget(human);
  EXPECT_EQ(sEnemy::get()->getHolder(1), nullptr);
  // The first enemy takes the partner again, so that there is a hold for its death to release.
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(sEnemy::get()->getHolder(1), mEnemy);
  // Its death releases the partner.
  mEnemy->mActFlag = 0;
  // Asking for the death action has a side effect: it also gives up the held partner. The second
  // enemy's next choice can then take and hold it.
  EXPECT_EQ(mIntel->getDeathActionNo(), uEm22::kActDie);
  EXPECT_EQ(sEnemy::get()->getHolder(1), nullptr);
  other->chooseTarget(nullptr);
  EXPECT_EQ(other->mpTargetPawn.get(), partner);
  EXPECT_EQ(sEnemy::get()->getHolder(1), second);
  mEnemy->mActFlag = 0x100;
  EXPECT_EQ(mIntel->getDeathActionNo(), -1) << "airborne";
}

TEST_F(EmIntel22, TargetChoiceSkips) {
  onlyPlayers({0, 1, 2});
  uPlayer* near = place(0, {0, 0, 200});
  uPlayer* mid = place(1, {0, 0, 400});
  uPlayer* far = place(2, {0, 0, 800});
  // Difficulty 3 skips the computer partner unless nobody else is left.
  near->mControlKind = uPlayer::kControlComputer;
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), mid);
  // A tie keeps the earlier slot.
  place(2, {0, 0, -400});
  // With slot 2 moved to z -400 and slot 0 to z 400, all three players are 400 away, and slot 0
  // wins the tie.
  near->mControlKind = uPlayer::kControlPad;
  near->mPos = {0, 0, 400};
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), near);
  // Versus skips the dead; slots outside the active mask are never taken.
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeVersus;
  near->mLife = 0;
  // Slots 1 and 2 are still level at 400, so once the dead slot 0 is skipped the earlier one, slot
  // 1, is taken.
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), mid);
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
  // The mask holds one bit per slot; 0x4 leaves slot 2 alone. With an empty mask the choice ends
  // in null, and the enemy's own target is cleared along with the intel's.
  sInfoMan::env().mpGameSys->mActiveMask = 0x4;
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), far);
  sInfoMan::env().mpGameSys->mActiveMask = 0;
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), nullptr);
  EXPECT_EQ(mEnemy->mpTarget.get(), nullptr);
}

TEST_F(EmIntel22, ThinkRoutinesAndSurroundings) {
  onlyPlayers({0});
  uPlayer* p = place(0, {0, 0, 300});
  mIntel->setRoutine(uEmIntel::kRoutineStart);
  mIntel->thinkStart();
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineMain);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p);
  mIntel->thinkMain();
  mIntel->thinkMain();
  EXPECT_EQ((mIntel->mRno >> 8) & 0xffu, 2u);
  // One local think: the timer steps, the distance and the sight line.
  mIntel->mActionTimer = 0.0f;
  // A walk that has not ended gives the decider nothing to ask for, so this think shows just the
  // measuring.
  mEnemy->mActionNo = uEm22::kActWalk;
  mEnemy->mbActEnd = 0;
  mIntel->thinkLocal();
  EXPECT_NEAR(mIntel->mActionTimer, 0.1f, 1e-6f);
  EXPECT_EQ(mIntel->mTargetDist, 300.0f);
  EXPECT_EQ(mIntel->mbTargetInSight, 1);
  mWorld.addQuad({-200, 0, 150}, {-200, 300, 150}, {200, 300, 150}, {200, 0, 150});
  mWorld.addQuad({200, 0, 150}, {200, 300, 150}, {-200, 300, 150}, {-200, 0, 150});
  mIntel->thinkLocal();
  EXPECT_EQ(mIntel->mbTargetInSight, 0);
  // A done walk runs: the think asks for the run at once.
  mEnemy->mbActEnd = 1;
  // One think goes the whole way from decision to executed request. Afterwards mThinkEnableFlag is
  // down.
  mIntel->thinkLocal();
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActRun);
  EXPECT_FALSE(mIntel->mThinkEnableFlag);
}

TEST_F(EmIntel22, DyingAsksTheDeathAndTheBombDeath) {
  mIntel->enterDyingRoutine(mEnemy);
  // Any ordinary action that has ended leads to the death. The loop below then shows that deaths
  // already under way and the event action are left alone, so thinking again does not restart
  // them.
  mEnemy->mActionNo = uEm22::kActDmg23;
  mEnemy->mbActEnd = 1;
  mIntel->thinkDying();
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActDie);
  const size_t before = mEnemy->mRequests.size();
  for (s32 a :
       {s32(uEm22::kActDieLie), s32(uEm22::kActDieBomb), s32(uEm22::kActDieIce), uPawn::kEventAction}) {
    mEnemy->mActionNo = a;
    mIntel->thinkDying();
  }
  EXPECT_EQ(mEnemy->mRequests.size(), before);
  // The death turns into the bomb death on a flagged bomb hit with points.
  DmgInfo record;
  // The record lives on this test's stack, so the enemy's own pointer is kept and put back at the
  // end, before the record goes out of scope.
  DmgInfo* const kept = mEnemy->mHit.mpDmgInfo;
  record.Flag = true;
  record.DmgPoint = 5;
  mEnemy->mHit.mpDmgInfo = &record;
  mEnemy->mActionNo = uEm22::kActDie;
  mEnemy->mActFlag = 0x800000;
  mIntel->thinkDying();
  EXPECT_EQ(mEnemy->mRequests.back(), uEm22::kActDieBomb);
  // Action and flags stay as they were and only the points go to 0, which is enough to stop the
  // bomb death.
  record.DmgPoint = 0;
  const size_t now = mEnemy->mRequests.size();
  mIntel->thinkDying();
  EXPECT_EQ(mEnemy->mRequests.size(), now);
  mEnemy->mHit.mpDmgInfo = kept;
}

// The run on a straight way: arrived after 1.0 s it runs on beyond 200 or
// asks the default wait; a chance behind a player stops it there.
TEST_F(EmIntel22, RunArrivesRunsOnOrStopsBehind) {
  onlyPlayers({0});
  uPlayer* p = place(0, {0, 0, 300});
  mIntel->mpTargetPawn = p;
  mIntel->mbPathMode = false;
  mIntel->mOwnerActionNo = uEm22::kActRun;
  mEnemy->mbActEnd = 0;
  const struct {
    f32 mTimer, mDist;
    bool mAnswer;
    s32 mRequest;
  } cases[] = {
      {1.0f, 300.0f, true, 3}, {1.0f, 200.0f, true, 3}, {1.0f, 199.0f, true, 0}, {0.9f, 300.0f, false, -7}};
  for (const auto& c : cases) {
    // A way point 50 ahead counts as reached, so the timer and the target's distance decide the
    // row. At 0.9 the arrival is not taken yet and -7 stays in place.
    mIntel->mWayPoint = {0, 0, 50};
    mIntel->mActionTimer = c.mTimer;
    mIntel->mTargetDist = c.mDist;
    mIntel->mThinkReqNo = -7;
    mIntel->updatePlayerRelations();
    EXPECT_EQ(mIntel->decideByAction(), c.mAnswer) << c.mTimer << " " << c.mDist;
    EXPECT_EQ(mIntel->mThinkReqNo, c.mRequest) << c.mTimer << " " << c.mDist;
  }
  // Straight on toward a far way point, right behind a protected player
  // who looks away: the stop behind, once.
  place(0, {0, 0, 80}, 0.0f);
  // At 80 the player is inside the cutting reach and the timer is past 0.5, so an unprotected one
  // would be attacked before the stop behind was considered.
  p->mHoldOffTimer = 1.0f;
  mIntel->updatePlayerRelations();
  mIntel->mWayPoint = {0, 0, 500};
  // 0.6 is enough for the stop behind but short of the 1.0 for an arrival, and the way point is
  // now 500 away, so the answer cannot be an arrival.
  mIntel->mActionTimer = 0.6f;
  mIntel->mTargetDist = 80.0f;
  mIntel->mbTargetInSight = 1;
  mIntel->mbSneakTried = 0;
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel22::kReqWaitBehind);
  mIntel->mThinkReqNo = -7;
  EXPECT_FALSE(mIntel->decideByAction()) << "tried once";
  // With the chance spent, the end of the run motion simply asks for another run.
  mEnemy->mbActEnd = 1;
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mThinkReqNo, uEmIntel22::kReqRun);
}

}  // namespace em22intel_test
ZE_DTI_DEFINE(em22intel_test::Probe22, uEm22, 0, 0)
