// The heavy enemy 20's intel on the intels' test world, decisions: life
// levels, the sensed room and sight, target choice, the attack and catch
// choice by band and angle, the protected-player switch, the extended combo,
// the catch after the vertical blow, the lift, the executor, and the damage
// and death answers.
#include "game/enemy/intel/uEmIntel20.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMAct.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/object/uObjModel.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/intel/uEmIntel20TestSupport.h"

ZE_DTI_DEFINE(em20inteltest::Probe20, uEm20, 0, 0)

namespace em20intel_test {

using em20inteltest::Em20IntelTest;
using em20inteltest::TestAreas;
using I = uEmIntel20;

// An explosive placed object (kind 0x0018).
class Explosive : public uObjModel {
  // The class adds nothing to uObjModel but its own class record. The kind comes from the id given
  // where that record is defined, at the end of the file.
  ZE_DTI_DECLARE(Explosive)
};

// The limits belong to the lower share: exactly half of the maximum (9000 of 18000) is already
// level 1, and exactly a quarter (4500) is level 2. A maximum of zero or less gives level 0,
// whatever the life.
TEST(EmIntel20Levels, LifeLevelByShareOfTheMaximum) {
  const struct {
    s32 mLife, mMax;
    u8 mLevel;
  } cases[] = {{18000, 18000, 0}, {9001, 18000, 0}, {9000, 18000, 1}, {4501, 18000, 1}, {4500, 18000, 2},
               {0, 18000, 2},     {100, 0, 0},      {100, -5, 0}};
  for (const auto& c : cases) EXPECT_EQ(I::getLifeLevel(c.mLife, c.mMax), c.mLevel) << c.mLife << "/" << c.mMax;
}

TEST_F(Em20IntelTest, SurroundingsTimerRoomAndSight) {
  mEnemy->mTimeScale = 0.5f;
  mIntel->mActionTimer = 1.0f;
  mIntel->setTargetPawn(place(0, {0, 0, 600}));
  mIntel->updateSurroundings();
  EXPECT_FLOAT_EQ(mIntel->mActionTimer, 1.05f);  // scale 0.5 x 0.1 s
  EXPECT_EQ(mIntel->mbRoomAround, 1);
  EXPECT_EQ(mIntel->mbTargetInSight, 1);
  EXPECT_EQ(mIntel->mLifeLevel, 0);

  // A wall 231 to the side leaves the room; at 229 it takes it; a wall
  // between enemy and target hides the target.
  mWorld.addWallX(231, -100, 100, 300);
  mIntel->updateSurroundings();
  EXPECT_EQ(mIntel->mbRoomAround, 1);
  // The second wall stands on the other side of the enemy, so both sides are probed. The probe's
  // reach lies between 229 and 231. The wall at z = 300 cuts the line to the target at z = 600 in
  // the same update.
  mWorld.addWallX(-229, -100, 100, 300);
  addWallZ(300, -100, 100, 300);
  mEnemy->mLife = 4500;
  mIntel->updateSurroundings();
  EXPECT_EQ(mIntel->mbRoomAround, 0);
  EXPECT_EQ(mIntel->mbTargetInSight, 0);
  EXPECT_EQ(mIntel->mLifeLevel, 2);
}

// Distances start at 500, 500, 900 and 400 for slots 0 to 3. The intel's target and the enemy's
// own mpTarget must agree after a choice, so both are read.
TEST_F(Em20IntelTest, TargetIsTheNearestUsablePlayer) {
  place(0, {0, 0, 500});
  uPlayer* p1 = place(1, {0, 0, -500});
  place(2, {0, 0, 900});
  uPlayer* p3 = place(3, {400, 0, 0});
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p3);
  EXPECT_EQ(mEnemy->mpTarget.get(), p3);

  // A tie goes to the lower slot.
  p3->mPos = {0, 0, 500};
  // Slots 0, 1 and 3 are now all 500 away, which makes the slot order alone decide.
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), mWorld.player(0));

  // Slots out of the active mask are skipped; in versus the dead are.
  sInfoMan::env().mpGameSys->mActiveMask = 0xe;
  // Mask 0xe is binary 1110, so slot 0 drops out. Of the two players left at 500, slot 1 wins the
  // tie against slot 3.
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p1);
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeVersus;
  p1->mLife = 0;
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p3);
  sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
  p1->mLife = 100;

  // At difficulty 3 the computer partner only when no one else is left.
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;
  sInfoMan::env().mpGameSys->mActiveMask = 0xa;
  p1->mControlKind = uPlayer::kControlComputer;
  // Mask 0xa leaves slots 1 and 3, still level at 500. The tie rule alone would give p1, so p3 as
  // the answer shows that the computer partner was passed over.
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p3);
  sInfoMan::env().mpGameSys->mActiveMask = 0x2;
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p1);

  // No player at all: no target; a given unit is taken as it is.
  sInfoMan::env().mpGameSys->mActiveMask = 0;
  mIntel->chooseTarget(nullptr);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), nullptr);
  // The mask is still 0 here, so a unit handed in is not put through the slot tests at all.
  mIntel->chooseTarget(p3);
  EXPECT_EQ(mEnemy->mpTarget.get(), p3);
}

TEST_F(Em20IntelTest, AttackByLifeLevelBandAngleAndRoom) {
  enum Side { kFront, kSide, kBack };
  // In front, a combo needs room and a band that depends on the life level: at level 0 it is 550
  // to 750, while levels 1 and 2 already have theirs at 500. At 350 the vertical blow needs no
  // room. Beside or behind the enemy, missing room turns the blow into a catch. The front catch at
  // 200 needs a player with at least 2 life, and with 1 life the vertical blow comes instead.
  const struct {
    u8 mLevel;
    bool mRoom;
    Side mSide;
    f32 mDist;
    s16 mLife;
    s32 mAction;  // -1 none
  } cases[] = {
      {0, true, kFront, 750, 100, I::kActAtkCombo2},  {0, true, kFront, 751, 100, -1},
      {0, true, kFront, 550, 100, I::kActAtkCombo2},  {0, true, kFront, 549, 100, -1},
      {0, true, kFront, 400, 100, -1},                {0, true, kFront, 350, 100, I::kActAtkTate},
      {1, true, kFront, 500, 100, I::kActAtkCombo4},  {2, true, kFront, 500, 100, I::kActComboExtStart},
      {2, false, kFront, 500, 100, -1},               {2, false, kFront, 350, 100, I::kActAtkTate},
      {0, true, kSide, 300, 100, I::kActAtkYoko},     {0, false, kSide, 300, 100, I::kActAtkCatch},
      {0, true, kSide, 351, 100, -1},                 {0, true, kBack, 300, 100, I::kActAtkBack},
      {0, false, kBack, 300, 100, I::kActAtkCatch},   {0, true, kFront, 200, 2, I::kActAtkCatch},
      {0, true, kFront, 200, 1, I::kActAtkTate},      {0, true, kSide, 200, 1, I::kActAtkYoko},
  };
  for (const auto& c : cases) {
    const ZeVector3 at = c.mSide == kFront ? ZeVector3{0, 0, c.mDist}
                         : c.mSide == kSide ? ZeVector3{c.mDist, 0, 0}
                                            : ZeVector3{0, 0, -c.mDist};
    uPlayer* p = attackable(at);
    p->mLife = c.mLife;
    // Level and room are written straight into the intel. Calling updateSurroundings here would
    // work them out again from the enemy's life and the walls, and the row's values would be lost.
    mIntel->mLifeLevel = c.mLevel;
    mIntel->mbRoomAround = c.mRoom ? 1 : 0;
    // Requests pile up over the whole table, so a row is judged by growth: exactly one more when
    // an attack is expected, none when it is refused.
    const size_t before = mEnemy->mRequests.size();
    EXPECT_EQ(mIntel->chooseAttack(), c.mAction >= 0) << c.mDist << " level " << int(c.mLevel);
    if (c.mAction >= 0) {
      ASSERT_EQ(mEnemy->mRequests.size(), before + 1) << c.mDist;
      EXPECT_EQ(mEnemy->mRequests.back(), c.mAction) << c.mDist << " level " << int(c.mLevel);
      EXPECT_EQ(mIntel->mActionTimer, 0.0f);  // every request restarts the wait
    } else {
      EXPECT_EQ(mEnemy->mRequests.size(), before) << c.mDist;
    }
  }
}

// Each gate starts from a new attackable() call, which brings back a player who can be attacked,
// so that one condition at a time is out of order. Without it a closed timer or lost sight would
// carry over and hide the gate under test.
TEST_F(Em20IntelTest, AttackGates) {
  uPlayer* p = attackable({0, 0, 300});
  mIntel->mActionTimer = 0.49f;
  EXPECT_FALSE(mIntel->chooseAttack());
  p = attackable({0, 0, 300});
  // The flat distance of 300 is still in reach; only the height difference of 151 refuses the
  // attack.
  p->mPos.y = 151;
  EXPECT_FALSE(mIntel->chooseAttack());
  p = attackable({0, 0, 300});
  mIntel->mbTargetInSight = 0;
  EXPECT_FALSE(mIntel->chooseAttack());
  // Below level 4 the enemy must stand within 120 degrees of the player's
  // facing; from level 4 it need not.
  p = attackable({0, 0, 300});
  p->setAngleY(0.0f);  // facing away from the enemy
  mGame->setPlayerLevel(0, 3);
  EXPECT_FALSE(mIntel->chooseAttack());
  // Position and facing stay as they were for the refusal at level 3, so the level alone opens the
  // gate.
  mGame->setPlayerLevel(0, 4);
  EXPECT_TRUE(mIntel->chooseAttack());
  // A player number outside the four slots reads no per-player entry.
  p = attackable({0, 0, 300});
  p->mPlayerNo = 7;
  EXPECT_FALSE(mIntel->chooseAttack());
  p->mPlayerNo = 0;
  // An object target gets no attack.
  mIntel->setTargetPawn(mEnemy);
  EXPECT_FALSE(mIntel->chooseAttack());
  // Over all the gates one attack was posted, the one at level 4. The refusals left no request
  // behind.
  EXPECT_EQ(mEnemy->mRequests.size(), 1u);
}

TEST_F(Em20IntelTest, CatchIsBlockedByWallsExplosivesAndAreas) {
  // Beside the enemy without room, a blocked catch gives nothing.
  uPlayer* p = attackable({300, 0, 0});
  mIntel->mbRoomAround = 0;
  // At 300 to the side without room, the catch is the enemy's choice, and nothing blocks it yet.
  // This is the baseline for the wall that follows.
  EXPECT_FALSE(mIntel->isCatchBlocked());
  addWallZ(-100, 200, 400, 300);  // 100 from the target, on the side the enemy's back faces
  EXPECT_TRUE(mIntel->isCatchBlocked());
  EXPECT_FALSE(mIntel->chooseAttack());
  EXPECT_TRUE(mEnemy->mRequests.empty());

  p = attackable({-300, 0, 0});
  // The wall spans x from 200 to 400, so it does not touch a player at x = -300. The answer must
  // be false before the explosive is added.
  EXPECT_FALSE(mIntel->isCatchBlocked());
  Explosive* bomb = makeObject<Explosive>({-300, 0, 249});
  EXPECT_TRUE(mIntel->isCatchBlocked());
  // The explosive blocks at 249 beside the target and no longer at 251 above it, so height counts
  // in the distance. It stays out of reach from here on, which leaves the later answers to the
  // areas.
  bomb->mPos = {-300, 251, 0};
  EXPECT_FALSE(mIntel->isCatchBlocked());

  // In stage 101 the scenario areas 4-9, 11 and 12 that hold the target block it.
  TestAreas areas;
  areas.add(10, p->mPos, 0x10);
  setStage(101);
  // Area 10 holds the target but is not one of the blocking numbers. Area 11 is, and it alone
  // changes the answer.
  EXPECT_FALSE(mIntel->isCatchBlocked());
  areas.add(11, p->mPos, 0x10);
  EXPECT_TRUE(mIntel->isCatchBlocked());
  // The areas still hold the target. Stage 102 does not consult them, while stage 400 does, as
  // stage 101 did.
  setStage(102);
  EXPECT_FALSE(mIntel->isCatchBlocked());
  setStage(400);
  EXPECT_TRUE(mIntel->isCatchBlocked());
}

// While the enemy walks, the other player is taken when no farther than the protected target, or
// when within 350: 400 against 400 and 350 against 300 switch, 401 against 400 and 351 against 300
// do not. While it waits, even 900 is near enough.
TEST_F(Em20IntelTest, ProtectedTargetYieldsToAnother) {
  const struct {
    f32 mDistP, mDistQ;
    s32 mOwnerAction;
    bool mSwitch;
  } cases[] = {{400, 400, I::kActWalk, true},
               {400, 401, I::kActWalk, false},
               {300, 350, I::kActWalk, true},
               {300, 351, I::kActWalk, false},
               {300, 900, I::kActWait, true}};
  // With slots 2 and 3 gone, player 1 is the only one the target can be exchanged for.
  mWorld.removePlayer(2);
  mWorld.removePlayer(3);
  for (const auto& c : cases) {
    uPlayer* p = attackable({0, 0, c.mDistP}, false);
    p->mHoldOffTimer = 1.0f;
    uPlayer* q = place(1, {0, 0, c.mDistQ});
    mIntel->mOwnerActionNo = c.mOwnerAction;
    // Cleared so that a switch shows: giving up the protected target also marks the running action
    // as ended, and keeping the target leaves the mark at 0.
    mEnemy->mbActEnd = 0;
    mIntel->chooseAttack();
    EXPECT_EQ(mIntel->mpTargetPawn.get(), c.mSwitch ? q : p) << c.mDistP << " " << c.mDistQ;
    EXPECT_EQ(mEnemy->mbActEnd, c.mSwitch ? 1 : 0);
    q->mHoldOffTimer = 1.0f;  // a protected one is no candidate
    // The first call may have moved the target to q, so p is put back. The timer is raised too, so
    // that the wait between attacks is not what refuses.
    mIntel->setTargetPawn(p);
    mIntel->mActionTimer = 1.0f;
    EXPECT_FALSE(mIntel->chooseAttack());
    EXPECT_EQ(mIntel->mpTargetPawn.get(), p);
    // Ends q's protection, or the next row would find no candidate.
    q->mHoldOffTimer = 0.0f;
  }
}

TEST_F(Em20IntelTest, ExtendedComboLoopsFiveTimesThenEnds) {
  mIntel->setTargetPawn(place(0, {0, 0, 300}));
  mEnemy->mActionNo = I::kActComboExtStart;
  mEnemy->mbActEnd = 1;
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mComboExtNum, 5);
  // The enemy's action number follows the requests, so the loop stops by itself once the end blow
  // is asked for. The bound of 10 only keeps a combo that never ends from hanging the test.
  for (s32 n = 0; n < 10 && mEnemy->mActionNo == I::kActComboExtLoop; ++n) {
    mEnemy->mbActEnd = 1;
    mIntel->decideByAction();
  }
  // The first 19 is asked for when the start blow ends, which also sets the count to 5. The ends
  // of four loops ask for the next four, and the end of the fifth loop asks for 20, the end blow.
  const std::vector<s32> expected = {19, 19, 19, 19, 19, 20};
  EXPECT_EQ(mEnemy->mRequests, expected);

  // A downed, marked or blown-away target ends the loop with the end blow.
  const struct {
    u32 mStatus;
    s32 mAction;
  } stops[] = {{0x2, 0}, {0x10, 0}, {0, 137}};
  for (const auto& s : stops) {
    uPlayer* p = place(0, {0, 0, 300});
    // Asking for the loop anew clears the stop mark left by the row before, so each cause has to
    // set it again.
    mIntel->requestOwnerAction(I::kActComboExtLoop);
    EXPECT_EQ(mIntel->mbComboStop, 0);
    p->mStatus = s.mStatus;
    p->mActionNo = s.mAction;
    // The stop is noted while the loop blow still runs, and nothing cuts the blow short. Only when
    // it ends does the mark turn the next request into the end blow.
    mEnemy->mbActEnd = 0;
    mIntel->decideByAction();
    EXPECT_EQ(mIntel->mbComboStop, 1);
    mEnemy->mbActEnd = 1;
    mIntel->decideByAction();
    EXPECT_EQ(mEnemy->mRequests.back(), I::kActComboExtEnd);
    p->mStatus = 0;
    p->mActionNo = 0;
  }
}

TEST_F(Em20IntelTest, VerticalBlowCatchesOnTheNewMotionEvent) {
  const struct {
    u32 mNow, mBefore;
    s32 mLevel;
    f32 mDist;
    s16 mLife;
    bool mCatch;
  } cases[] = {{0x20, 0, 4, 200, 100, true},    {0x20, 0x20, 4, 200, 100, false}, {0, 0, 4, 200, 100, false},
               {0x20, 0, 3, 200, 100, false},   {0x20, 0, 4, 201, 100, false},    {0x20, 0, 4, 200, 1, false},
               {0x21, 0x1, 10, 100, 2, true}};
  // The event bit 0x20 must be set now and not in the step before, so a bit that stays up catches
  // once: 0x21 after 0x1 counts, 0x20 after 0x20 does not. The player must also be at level 4 or
  // more, no farther than 200, and have at least 2 life.
  for (const auto& c : cases) {
    uPlayer* p = place(0, {0, 0, c.mDist});
    p->mLife = c.mLife;
    mGame->setPlayerLevel(0, c.mLevel);
    mIntel->setTargetPawn(p);
    // Refreshes what the intel holds about each player, the distance included, after the player
    // was moved for this row.
    mIntel->updatePlayerRelations();
    mEnemy->mMotion[0].mSequence[0] = c.mNow;
    mEnemy->mMotion[0].mPrevSequence[0] = c.mBefore;
    mEnemy->mActionNo = I::kActAtkTate;
    mEnemy->mbActEnd = 1;
    mEnemy->mRequests.clear();
    // The return value tells who acts next. True means a think request was posted in mThinkReqNo
    // for the executor; false means that the action was requested from the enemy at once, or that
    // there is nothing to do.
    const bool think = mIntel->decideByAction();
    if (c.mCatch) {
      EXPECT_FALSE(think);
      EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{I::kActAtkCatch}) << c.mNow << " " << c.mLevel;
    } else {
      EXPECT_TRUE(think) << c.mNow << " " << c.mLevel << " " << c.mDist;
      EXPECT_EQ(mIntel->mThinkReqNo, I::kReqGoForTarget);
    }
  }
}

TEST_F(Em20IntelTest, CaughtPlayerIsLiftedWhenThereIsRoom) {
  uPlayer* p = place(0, {0, 0, 150});
  mIntel->setTargetPawn(p);
  mEnemy->mActionNo = I::kActAtkCatch;
  mEnemy->mbActEnd = 1;
  // Not the hit set's victim: no claim, back to the chase.
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(mIntel->mThinkReqNo, I::kReqGoForTarget);

  // The catch counts only when the enemy's hit set names this very player as its victim.
  mEnemy->mHit.mpVictim = p;
  Explosive* bomb = makeObject<Explosive>({0, 0, 390});
  EXPECT_TRUE(mIntel->decideByAction());
  EXPECT_EQ(p->mClaim, 0);  // a lift that cannot be made claims nobody
  // Measured from the player at 150, the explosive moves from 240 to 251 away, the same reach that
  // decides whether a catch is blocked.
  bomb->mPos = {0, 0, 401};
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActAtkHanging);
  EXPECT_NE(p->mClaim, 0);
}

TEST_F(Em20IntelTest, HoldEndsWithSkewerOrOverheadStrike) {
  uPlayer* p = place(0, {0, 0, 219});
  mIntel->setTargetPawn(p);
  mIntel->updatePlayerRelations();
  mEnemy->mActionNo = I::kActAtkHanging;
  mEnemy->mbActEnd = 0;
  EXPECT_FALSE(mIntel->decideByAction());
  mEnemy->mbActEnd = 1;
  EXPECT_TRUE(mIntel->decideByAction());  // the hold never reached its strike
  EXPECT_EQ(mIntel->mThinkReqNo, I::kReqGoForTarget);
  // This flag is what tells a hold that reached its strike from one that broke off. With it set, a
  // player nearer than 220 is skewered, and from 220 on the overhead strike follows.
  mEnemy->mActFlag = 0x2000;
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActHangingSkewer);
  p->mPos.z = 220;
  mIntel->updatePlayerRelations();
  // The skewer request changed the running action, so the hold is put back before the second
  // distance is tried.
  mEnemy->mActionNo = I::kActAtkHanging;
  mIntel->decideByAction();
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActHangingTate);
  // An object target asks for nothing.
  mIntel->setTargetPawn(mEnemy);
  mEnemy->mActionNo = I::kActAtkHanging;
  const size_t before = mEnemy->mRequests.size();
  EXPECT_FALSE(mIntel->decideByAction());
  EXPECT_EQ(mEnemy->mRequests.size(), before);
}

TEST_F(Em20IntelTest, DecidersByRunningAction) {
  const struct {
    s32 mAction;
    bool mThink;
    s32 mRequest;  // the think request posted, or the action requested at once
  } cases[] = {{I::kActDmgBreakHold, true, 6}, {I::kActBack, true, 19},     {I::kActAtkYoko, true, 19},
               {I::kActDmgComboBack, true, 19}, {39, true, 19},              {I::kActDie, false, -1},
               {I::kActInterpolation, false, -1}, {uPawn::kEventAction, false, -1},
               {I::kActDmgSpin, false, I::kActAtkCombo2}};
  for (const auto& c : cases) {
    mEnemy->mActionNo = c.mAction;
    mEnemy->mbActEnd = 1;
    // No row expects -5, so a request left over from the row before cannot pass for a new one.
    mIntel->setThinkReqNo(-5);
    mEnemy->mRequests.clear();
    EXPECT_EQ(mIntel->decideByAction(), c.mThink) << c.mAction;
    if (c.mThink) {
      EXPECT_EQ(mIntel->mThinkReqNo, c.mRequest) << c.mAction;
    } else if (c.mRequest >= 0) {
      EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{c.mRequest}) << c.mAction;
    } else {
      EXPECT_TRUE(mEnemy->mRequests.empty()) << c.mAction;
    }
    // Nothing is posted before the running action ends.
    mEnemy->mActionNo = c.mAction;
    mEnemy->mbActEnd = 0;
    // The spin is left out because its follow-up is a direct request and not a posted one.
    if (c.mAction != I::kActDmgSpin) {
      EXPECT_FALSE(mIntel->decideByAction()) << c.mAction;
    }
  }
}

TEST_F(Em20IntelTest, ExecutorTurnsRoundOnlyWithAFreeLine) {
  const struct {
    s32 mReq;
    ZeVector3 mTarget;
    bool mWall;
    s32 mAction;
  } cases[] = {{19, {0, 0, -600}, false, I::kActTurn}, {19, {0, 0, -600}, true, I::kActWalk},
               {19, {0, 0, 600}, false, I::kActWalk},  {19, {600, 0, 0}, false, I::kActWalk},
               {1, {0, 0, 600}, false, I::kActWalk},   {5, {0, 0, 600}, false, I::kActOver1M},
               {0, {0, 0, 600}, false, I::kActWait},   {6, {0, 0, 600}, false, I::kActWait}};
  // The request numbers here are not action numbers: request 19 is the chase, while action 19 is
  // the extended combo's loop. The chase turns round only for a target behind the enemy; one
  // straight to the side, at x = 600, is walked to.
  for (const auto& c : cases) {
    mIntel->mActionTimer = 0.0f;
    // The wall is not taken away after its row. The row that needs a free line behind the enemy
    // must therefore come before it, and the later rows have no target behind.
    if (c.mWall) addWallZ(-300, -100, 100, 300);
    mIntel->setTargetPawn(place(0, c.mTarget));
    mIntel->setThinkReqNo(c.mReq);
    mEnemy->mRequests.clear();
    mIntel->executeThinkRequest();
    ASSERT_FALSE(mEnemy->mRequests.empty());
    EXPECT_EQ(mEnemy->mRequests[0], c.mAction) << c.mReq << " " << c.mTarget.z;
  }
  // In stage 407 the chase first tries an attack.
  setStage(407);
  attackable({0, 0, 300});
  mIntel->setThinkReqNo(I::kReqGoForTarget);
  mEnemy->mRequests.clear();
  mIntel->executeThinkRequest();
  // The attack takes the place of the chase: no walk or turn is requested beside it.
  EXPECT_EQ(mEnemy->mRequests, std::vector<s32>{I::kActAtkTate});
}

TEST_F(Em20IntelTest, AttackKindsAndTheCatchOfANetworkPlayer) {
  mIntel->setTargetPawn(place(0, {0, 0, 300}));
  const s32 actions[] = {13, 14, 15, 16, 17, 18, 19, 20, 21};
  // Kinds 6 to 14 map in order to actions 13 to 21, which is the kind plus 7. Kind 16 is the
  // catch, and numbers without an attack return false and request nothing.
  for (s32 kind = 6; kind <= 14; ++kind) {
    EXPECT_TRUE(mIntel->requestAttackKind(kind)) << kind;
    EXPECT_EQ(mEnemy->mRequests.back(), actions[kind - 6]) << kind;
  }
  const size_t before = mEnemy->mRequests.size();
  for (s32 kind : {-1, 0, 5, 15, 17, 100}) EXPECT_FALSE(mIntel->requestAttackKind(kind)) << kind;
  EXPECT_EQ(mEnemy->mRequests.size(), before);
  EXPECT_TRUE(mIntel->requestAttackKind(16));
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActAtkCatch);

  // A player the peer drives is caught on its own machine.
  mWorld.openCoop(0);
  mIntel->setTargetPawn(mWorld.player(1));
  mEnemy->mRequests.clear();
  // The call still reports success, but the enemy gets no request here. A record sent to the peer
  // stands in for it.
  EXPECT_TRUE(mIntel->requestAttackKind(16));
  EXPECT_TRUE(mEnemy->mRequests.empty());
  EXPECT_GT(mWorld.sentRecordNum(), 0u);
}

TEST_F(Em20IntelTest, DamageReactions) {
  const struct {
    u32 mFlags, mBits;
    s32 mSector;
    u8 mStrong;
    s32 mAction;
    u32 mSkip;
  } cases[] = {
      {0x100, 0x1, 1, 1, -1, 0},        // airborne
      {0x201, 0x41, 1, 0, 32, 0x2},     // kneeling: combo, attacker 0 marked
      {0x201, 0x81, 2, 0, 33, 0x4},     {0x201, 0x101, 2, 0, 33, 0x8},
      {0x201, 0x201, 1, 0, 32, 0x10},   {0x201, 0x8, 1, 0, -1, 0},
      {0x2001, 0x1, 1, 0, 34, 0},       {0x1, 0x1, 1, 1, -1, 0},
      {0, 0x9, 1, 0, 28, 0},            {0x400, 0x81, 1, 0, 31, 0x4},
      {0, 0x1, 1, 0, 29, 0},            {0, 0x1, 2, 0, 30, 0},
      {0, 0x10, 1, 0, 29, 0},           {0, 0x20, 2, 0, 30, 0},
      {0, 0, 1, 1, 28, 0},              {0, 0x4, 1, 0, -1, 0},
  };
  // The mark for the attacker is the hit bit shifted down by 5: 0x40 gives 0x2, and 0x200 gives
  // 0x10. Sector 1 picks the first action of a pair and sector 2 the second, as with 32 and 33 or
  // 29 and 30. The airborne flag comes before all of this and refuses even a strong hit.
  for (const auto& c : cases) {
    mEnemy->mActFlag = c.mFlags;
    mEnemy->mDmgReq = c.mBits;
    mEnemy->mHitSector = c.mSector;
    mEnemy->mIsShrink = c.mStrong;
    // The marks are compared exactly, so those of the row before must be gone.
    mEnemy->mButtonSkip = 0;
    EXPECT_EQ(mIntel->getDamageActionNo(), c.mAction) << std::hex << c.mFlags << " " << c.mBits;
    EXPECT_EQ(mEnemy->mButtonSkip, c.mSkip) << std::hex << c.mFlags << " " << c.mBits;
  }
}

TEST_F(Em20IntelTest, DeathActionsAndTheBlowUpInTheFirstFrames) {
  const struct {
    u8 mHeavy, mFreeze;
    u32 mFlags;
    s32 mAction;
  } cases[] = {{1, 1, 0x100, 36}, {0, 1, 0x100, -1}, {0, 1, 0, 37}, {0, 0, 0, 35}};
  // A heavy hit decides first, even in the air and together with a freeze. A freeze alone gives 37
  // on the ground and no action while the 0x100 flag is up. With neither, the plain death 35 is
  // used.
  for (const auto& c : cases) {
    mEnemy->mbHitHeavy = c.mHeavy;
    mEnemy->mbHitFreeze = c.mFreeze;
    mEnemy->mActFlag = c.mFlags;
    EXPECT_EQ(mIntel->getDeathActionNo(), c.mAction);
  }

  DmgInfo& record = *mEnemy->mHit.getDmgInfo();
  mIntel->setRoutine(uEmIntel::kRoutineDying);
  const struct {
    s32 mAction;
    u32 mFlags;
    bool mHit;
    s32 mPoints;
    u8 mEnd;
    s32 mRequest;  // -1 none
  } dying[] = {{35, 0x800000, true, 10, 0, 36}, {35, 0x800000, true, 0, 0, -1}, {35, 0, true, 10, 1, -1},
               {35, 0x800000, false, 10, 0, -1}, {29, 0, false, 0, 1, 35},       {29, 0, false, 0, 0, -1},
               {36, 0, false, 0, 1, -1},         {37, 0, false, 0, 1, -1}};
  // Death 35 turns into the blow-up 36 only while its flag 0x800000 is up and a hit with points
  // above zero arrives. Action 29 is a damage reaction that was still running: when it ends, death
  // 35 is requested. Actions 35, 36 and 37 ask for nothing more at their own end.
  for (const auto& d : dying) {
    mEnemy->mActionNo = d.mAction;
    mEnemy->mActFlag = d.mFlags;
    record.Flag = d.mHit;
    record.DmgPoint = d.mPoints;
    mEnemy->mbActEnd = d.mEnd;
    mEnemy->mRequests.clear();
    mIntel->thinkDying();
    if (d.mRequest < 0) {
      EXPECT_TRUE(mEnemy->mRequests.empty()) << d.mAction;
      continue;
    }
    ASSERT_FALSE(mEnemy->mRequests.empty()) << d.mAction;
    EXPECT_EQ(mEnemy->mRequests[0], d.mRequest) << d.mAction;
  }
}

// Unlike the common humanoid, this kind drops the hits of a stage script's
// action too: the script's motion keeps its life.
TEST_F(Em20IntelTest, EventActionDropsTheFramesHits) {
  DmgInfo& record = *mEnemy->mHit.getDmgInfo();
  // The event action is reached in two ways: by its number alone, and through setEventAction with
  // a script's action object. The hit must be dropped in both.
  for (const bool script : {false, true}) {
    mEnemy->mRequests.clear();
    mEnemy->mLife = uEm20::kLife;
    if (script) {
      ASSERT_TRUE(mEnemy->setEventAction(new cFSMAct, nullptr));
    } else {
      mEnemy->mActionNo = uPawn::kEventAction;
    }
    record.Flag = true;
    record.DmgPoint = 500;
    mEnemy->mDmgReq = 0x1;
    mEnemy->mIsHit = 1;
    mIntel->thinkStep();
    // The record is cleared by the step itself, and its 500 points are never taken from the life.
    EXPECT_FALSE(record.Flag) << script;
    EXPECT_EQ(mEnemy->mLife, uEm20::kLife) << script;
    EXPECT_TRUE(mEnemy->mRequests.empty()) << script;
    EXPECT_NE(mIntel->getRoutine(), uEmIntel::kRoutineDying) << script;
  }
}

TEST_F(Em20IntelTest, ThinkCycleStartsWithTheNearestPlayer) {
  uPlayer* p = place(2, {0, 0, 100});
  mIntel->mbThinkPause = false;
  // The first move only picks the target and enters the main routine. No request may come out
  // before the fourth.
  mIntel->move();
  EXPECT_EQ(mIntel->getRoutine(), uEmIntel::kRoutineMain);
  EXPECT_EQ(mIntel->mpTargetPawn.get(), p);
  mIntel->move();  // path tracers reset
  mIntel->move();  // one frame's wait
  EXPECT_TRUE(mEnemy->mRequests.empty());
  // The intel decides from the running action, so an ended back step is set up for it. The fourth
  // move both posts the chase and carries it out, which gives a walk because the player stands in
  // front.
  mEnemy->mActionNo = I::kActBack;
  mEnemy->mbActEnd = 1;
  mIntel->move();  // decides: go for the target, in front
  ASSERT_FALSE(mEnemy->mRequests.empty());
  EXPECT_EQ(mEnemy->mRequests.back(), I::kActWalk);
  EXPECT_EQ(mIntel->mpEm20.get(), mEnemy);
  // The intel copies the enemy's action number before it decides, so the copy still names the back
  // step although a walk has just been requested.
  EXPECT_EQ(mIntel->mOwnerActionNo, I::kActBack);
}

TEST_F(Em20IntelTest, PropertiesOfItsPage) {
  ZePropertyList list;
  mIntel->registerProperties(&list);
  const ZeProperty* page = list.findProperty(ZeProperty::kPageBegin, "EM20");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->mAttribute, 2);
  EXPECT_NE(list.findProperty(ZeProperty::kU8, "mLifeLevel"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kS8, "mComboExtNum"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kBool, "mIsModePatrol"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kS8, "mPatrolPosNo"), nullptr);
  // The page of the base intel must be in the list too, so registering this kind's own properties
  // does not replace the inherited ones.
  EXPECT_NE(list.findProperty(ZeProperty::kPageBegin, "uEmIntel"), nullptr);
}

}  // namespace em20intel_test

// The kind sits in the middle sixteen bits of the id: 0x06001801 shifted down by 8 and cut to
// sixteen bits is 0x0018.
ZE_DTI_DEFINE(em20intel_test::Explosive, uObjModel, 0, 0x06001801u)
