// What the partner reads of the players (follow record, stance, order
// timer, hold value, override word, grab slot, the ring's item request),
// the player's and the enemy's questions answered from the think, and the
// think states these open: handing the leader an item it asked for (the
// state test and the hand-over branch of the main chain), the obstacle of
// scan slot 5, following far, taking a hold, the flag rebuild's weapon rule
// and the follow goal behind a leader whose target is in the clear.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/uEmKinds.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmLadder.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "game/pawn/work/cAction.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "tests/game/ai/partner/PartnerStageScene.h"

namespace partnerrequesttest {

using namespace partnersandbox;
constexpr f32 kPi = 3.14159265f;

class PartnerRequest : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    if (HasFatalFailure()) return;
    sEnemy::get()->killAll();
    mThink->linkLeader();
    ASSERT_EQ(mThink->mpLeader.get(), mLeader);
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    if (!mLeader->mpOpeWepSlot) mLeader->mpOpeWepSlot = new cOpeWepSlot;  // the player deletes it
    mLeader->mpOpeWepSlot->mRequestItemId = 0;
  }
  void TearDown() override {
    sEnemy::get()->killAll();
    for (uNoxModel* unit : mObjects) sObjModel::get()->remove(unit);
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    mLeader->mStatus = mLeader->mState = mPartner->mStatus = mPartner->mState = 0;
    mLeader->mReadyWaitKind = 0;
    mLeader->mStatusTimer[0] = 0;
    mPartner->mPlFlag = 0;
    mPartner->mPadLockTime = 0;
    mPartner->mSideFlag = 0;
    mPartner->mPartnerEvaluation = 0;
    mPartner->mPartnerRequestKind = 0;
    mPartner->mpPartnerRequestTarget = nullptr;
    mPartner->mSignalDelay = 0;
    for (u32 n = 0; n < uCharacter::kRecordNum; ++n) mLeader->releaseRequest(n);
    PartnerSandbox::TearDown();
  }
  // An item the partner may hand over and the leader may take: one of the
  // supplies whose item row lets it pass.
  u32 passableItem() const {
    for (u32 id = 0x300; id < 0x320; ++id) {
      const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
      if (row && row->mItemExecB != 0 && mLeader->canPickUpItem(id, 1)) return id;
    }
    return 0;
  }
  cItem* give(uPlayer* p, u32 id) {
    const u8 levels[cItem::kLevelNum] = {};
    return p->mItemManager.requestItemSet(id, 1, cItemManager::kSlotAny, levels, *p);
  }
  // An inventory entry written in place (the supplies have no unit class
  // for the item set to make).
  cItem* carry(uPlayer* p, u32 id, u32 slot) {
    cItem* e = p->mItemManager.getEntry(s32(slot));
    e->Id = id, e->Num = 1, e->Max = 1, e->SlotNo = slot, e->EquipType = 0, e->Alive = true;
    return e;
  }
  std::vector<uNoxModel*> mObjects;
};

// ---- The readings of the players

TEST_F(PartnerRequest, ReadingsOfThePlayersFields) {
  using namespace npcowner;
  // Follow record n: the word of the move-target record n while in use.
  EXPECT_EQ(followRecordWord(mLeader, 1), 0);
  mLeader->setRequest(at(0, 0), ZeVector3(0, 0, 0), 3, 1, 0.0f);
  EXPECT_EQ(followRecordWord(mLeader, 1), 3);
  EXPECT_EQ(followRecordWord(mLeader, 0), 0) << "record 0 is not in use";
  EXPECT_EQ(followRecordWord(mLeader, 7), 0) << "no such record";
  // Stance: the ready-wait kind.
  mLeader->mReadyWaitKind = 3;
  EXPECT_EQ(stanceKind(mLeader), 3);
  // Order timer: the partner's signal delay.
  mPartner->mSignalDelay = 0.15f;
  EXPECT_FLOAT_EQ(orderTimer(mPartner), 0.15f);
  // Hold value: the seconds of the stage-object hold, only while in it.
  mLeader->mStatusTimer[0] = 1.5f;
  EXPECT_FLOAT_EQ(holdValue(mLeader), 0.0f);
  mLeader->mStatus = kStatusStageHold;
  EXPECT_FLOAT_EQ(holdValue(mLeader), 1.5f);
  // The extra-player mark (script option bit 0), the timed hold (the pad
  // lock) and the side byte (the side flag).
  EXPECT_FALSE(isExtraPlayer(mPartner));
  mPartner->mPlFlag = 0x1;
  EXPECT_TRUE(isExtraPlayer(mPartner));
  EXPECT_FALSE(isTimedHold(mPartner));
  mPartner->setPadLockTime(0.0f);
  EXPECT_TRUE(isTimedHold(mPartner));
  EXPECT_EQ(sideByte(mPartner), 0);
  mPartner->mSideFlag = 1;
  EXPECT_EQ(sideByte(mPartner), 1);
  // The partner counters: the evaluation against the upper and lower marks.
  const struct {
    s32 evaluation;
    bool below0, below1;
  } counters[] = {{0, true, true}, {999, true, true}, {1000, false, true}, {-1000, true, false}};
  for (const auto& c : counters) {
    mPartner->mPartnerEvaluation = c.evaluation;
    EXPECT_EQ(isPartnerCountBelow(mPartner, 0), c.below0) << c.evaluation;
    EXPECT_EQ(isPartnerCountBelow(mPartner, 1), c.below1) << c.evaluation;
  }
  // Override word: the script override word.
  mPartner->mPlFlag = 0x80;
  EXPECT_EQ(overrideWord(mPartner), 0x80u);
  // Request record: the ring holds an item id.
  EXPECT_FALSE(hasRequestRecord(mLeader));
  mLeader->mpOpeWepSlot->mRequestItemId = 0x301;
  EXPECT_TRUE(hasRequestRecord(mLeader));
  EXPECT_EQ(requestItemId(mLeader), 0x301);
  EXPECT_FALSE(hasRequestRecord(nullptr));
}

// An enemy's grab slot: the player whose event action it runs while held.
TEST_F(PartnerRequest, AGrabbingEnemyNamesThePlayerItHolds) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 1, at(1000, 800), 0);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(npcowner::grabSlotOf(enemy), -1);
  auto* act = new cAction;
  act->init(enemy, 0);
  mLeader->mRunAction.set(act);
  mLeader->mActionNo = uPawn::kEventAction;
  EXPECT_EQ(npcowner::grabSlotOf(enemy), -1) << "an event action without the grab status";
  mLeader->mStatus = npcowner::kStatusHeld;
  EXPECT_EQ(npcowner::grabSlotOf(enemy), s32(mLeader->mPlayerNo));
  EXPECT_EQ(npcowner::grabSlotOf(nullptr), -1);
  mLeader->mActionNo = 0;
  mLeader->mRunAction.release();
}

// The player's and the enemy's questions of the think.
TEST_F(PartnerRequest, PlayerAndEnemyQuestionsAnsweredFromTheThink) {
  EXPECT_TRUE(mPartner->hasPartnerThink());
  EXPECT_EQ(mPartner->getPartnerWaitLong(), 0);
  mThink->mbPathLong = 1;
  EXPECT_EQ(mPartner->getPartnerWaitLong(), 1);
  EXPECT_FALSE(mPartner->getPartnerNavBlocking());
  mThink->mbPathFallback = 1;
  EXPECT_TRUE(mPartner->getPartnerNavBlocking());
  mThink->mbPathLong = mThink->mbPathFallback = 0;
  // The ring is up while it is open or its timer still runs.
  cOpeWepSlot* ring = mLeader->mpOpeWepSlot;
  ring->mRingOpen = 0, ring->mOpenTime = 0.0f;
  EXPECT_FALSE(mLeader->isWeaponRingUp());
  ring->mOpenTime = 0.5f;
  EXPECT_TRUE(mLeader->isWeaponRingUp());
  ring->mOpenTime = 0.0f;
  // A common enemy's intel is busy (no idle voices) while it has a target.
  auto* enemy = partnerstagescene::placeEnemy<uEm23>(0, 2, at(1000, 800), 0);
  ASSERT_NE(enemy, nullptr);
  uEmIntel10* intel = enemy->getIntel() ? enemy->getIntel()->castTo<uEmIntel10>() : uEmIntel10::create(enemy);
  ASSERT_NE(intel, nullptr);
  intel->mpTargetPawn = nullptr;
  EXPECT_FALSE(intel->isBusy(enemy));
  intel->mpTargetPawn = mLeader;
  EXPECT_TRUE(intel->isBusy(enemy));
  intel->mpTargetPawn = nullptr;
}

// ---- The item the leader asked for

TEST_F(PartnerRequest, TheLeaderAsksThroughItsRingAndThePartnerBringsTheItem) {
  const u32 id = passableItem();
  ASSERT_NE(id, 0u) << "no supply item passes between the players";
  cItem* carried = carry(mPartner, id, 2);
  ASSERT_NE(carried, nullptr);
  mThink->mStateOld = mThink->mState = 12;
  // Nothing asked: the chain ends in the follow state.
  mThink->decideState();
  EXPECT_EQ(mThink->mState, 12);
  mLeader->mpOpeWepSlot->mRequestItemId = s32(id);
  mThink->mStateOld = 12;
  mThink->decideState();
  EXPECT_EQ(mThink->mState, 9);
  EXPECT_EQ(mThink->mRequestItem, s32(id));
  // Its provider readies the item and walks to the leader.
  mPad->beginFrame();
  mThink->mFrameFlagsC = 0;
  mThink->runProvider();
  EXPECT_EQ(mPad->RequestEquipSlotNo, carried->SlotNo);
  EXPECT_TRUE(mPad->isRequest(32) && mPad->isRequest(33));
  EXPECT_TRUE(mThink->mbMoveGoal);
  EXPECT_LT(cSub::distXZ(mThink->mMoveGoalPos, mLeader->mPos), 200.0f);
  // A request the partner cannot serve: an item it does not carry, or one
  // the situation's override replaces with nothing.
  mLeader->mpOpeWepSlot->mRequestItemId = s32(id + 1);
  EXPECT_FALSE(mThink->tryState(9));
  mLeader->mpOpeWepSlot->mRequestItemId = s32(id);
  mThink->mSituation = 0x800;
  mThink->mRequestItemOverride = 0;
  EXPECT_FALSE(mThink->tryState(9));
  mThink->mSituation = 0;
  EXPECT_TRUE(mThink->tryState(9));
}

// Busy with a request (think bit 17) the main chain still hands the item
// over, once the partner can reach the leader.
TEST_F(PartnerRequest, TheHandOverBranchNeedsTheLeaderInReach) {
  const u32 id = passableItem();
  ASSERT_NE(id, 0u);
  carry(mPartner, id, 2);
  mLeader->mpOpeWepSlot->mRequestItemId = s32(id);
  const struct {
    const char* name;
    f32 leaderZ;
    s32 expect;
  } cases[] = {{"in reach", 250.0f, 9}, {"out of reach", 1500.0f, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    place(mLeader, at(1000, c.leaderZ), kPi);
    mThink->mThinkFlags = 0x20000;
    mThink->mStateOld = mThink->mState = 12;
    mThink->decideState();
    EXPECT_EQ(mThink->mState, c.expect);
  }
  mThink->mThinkFlags = 0;
}

// ---- States of the chain

TEST_F(PartnerRequest, EnteringAStateLowersTheEnemiesAttentionOnThePartner) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 3, at(1000, 300), 0);
  ASSERT_NE(enemy, nullptr);
  const u32 slot = mPartner->mPlayerNo;
  enemy->mHate[slot] = 100;
  mThink->setState(12, true);
  EXPECT_EQ(enemy->mHate[slot], 100) << "the guard state keeps it";
  mThink->setState(1, true);
  EXPECT_EQ(enemy->mHate[slot], 0);
}

TEST_F(PartnerRequest, ALadderAboveTheWayIsTakenAndGivenUpAfterFiveSeconds) {
  auto* ladder = partnerstagescene::placeObject<uOm002a>(40, 1, at(1100, 100));
  ASSERT_NE(ladder, nullptr);
  mObjects.push_back(ladder);
  mThink->mStateOld = mThink->mState = 12;
  mThink->mCycleTimerScan = 0;
  mThink->mCycleScan = 5;
  // The way goes on level ground: no obstacle is asked for.
  mThink->mSteerPoint = mPartner->mPos;
  EXPECT_FALSE(mThink->tryState(3));
  mThink->mSteerPoint = mPartner->mPos + ZeVector3(0, 300, 0);
  ASSERT_TRUE(mThink->tryState(3));
  EXPECT_EQ(mThink->mpScan5.get(), ladder);
  EXPECT_EQ(mThink->mState, 3);
  mThink->mStateOld = 3;
  mThink->mStateTimer = 4.9f;
  EXPECT_TRUE(mThink->tryState(3));
  mThink->mStateTimer = 5.1f;
  EXPECT_FALSE(mThink->tryState(3));
  EXPECT_EQ(mThink->mpScan5.get(), nullptr) << "the next scan must find it again";
}

TEST_F(PartnerRequest, FollowFarAndTakeHoldByTheLeadersRecords) {
  // Follow far: entered from another state when the leader's record 1
  // holds a count of 2 or more.
  mThink->mStateOld = 12;
  EXPECT_FALSE(mThink->tryState(11));
  mLeader->setRequest(at(0, 0), ZeVector3(0, 0, 0), 2, 1, 0.0f);
  EXPECT_TRUE(mThink->tryState(11));
  EXPECT_EQ(mThink->mFollowCount, 2);
  // Take hold: a stage object has held the leader at least a second.
  mLeader->mStatus = npcowner::kStatusStageHold;
  mLeader->mStatusTimer[0] = 0.5f;
  EXPECT_FALSE(mThink->tryState(5));
  mLeader->mStatusTimer[0] = 1.5f;
  EXPECT_TRUE(mThink->tryState(5));
  // Its formation point for the side stance (3) faces away from the leader.
  mLeader->mReadyWaitKind = 3;
  mThink->mState = 5;
  mThink->runProvider();
  EXPECT_NEAR(std::fabs(cSub::angleDiff(mThink->mMoveGoalYaw, mLeader->getAngleY())), kPi, 1e-3f);
}

// ---- The flag rebuild's weapon rule

TEST_F(PartnerRequest, HeldWeaponsSetTheFightingBitsAndItem304BlocksModeOne) {
  const struct {
    const char* name;
    u32 id;
    u32 situation;  // 0x4 mode 0, 0x8 mode 1
    u32 set, clear;
  } cases[] = {
      {"special weapon over mode 0", 300, 0x4, 0x3f800000u, 0xc0000000u},
      {"item 304 keeps mode 1 off", 304, 0x8, 0x10000u, 0x3f800000u},
      {"item 529 keeps mode 1 off", 529, 0x8, 0, 0x3f800000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mItemManager.clearAll();
    cItem* held = give(mPartner, c.id);
    ASSERT_NE(held, nullptr);
    mPartner->mItemManager.setEquip(s32(held->SlotNo));
    ASSERT_EQ(cPlIntelNpcThink::equipIdOf(mPartner), c.id);
    mThink->mThinkFlags = 0;
    mThink->mSituation = c.situation;
    mThink->preThink();
    EXPECT_EQ(mThink->mThinkFlags & c.set, c.set) << std::hex << mThink->mThinkFlags;
    EXPECT_EQ(mThink->mThinkFlags & c.clear, 0u) << std::hex << mThink->mThinkFlags;
  }
  mThink->mSituation = 0;
}

// ---- The follow goal

TEST_F(PartnerRequest, WithATargetInTheClearThePartnerKeepsBehindTheLeader) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 4, at(1000, 1400), 0);
  ASSERT_NE(enemy, nullptr);
  mThink->mpTarget = enemy;
  mThink->mTargetPos = enemy->mPos;
  mThink->mbLineOfFire = 1;
  mThink->followGoal();
  // 100 behind the leader, on the line from the enemy through him.
  const ZeVector3 behind = mLeader->mPos + ZeVector3(0, 0, -100);
  EXPECT_LT(cSub::distXZ(mThink->mMoveGoalPos, behind), 1.0f)
      << mThink->mMoveGoalPos.x << ", " << mThink->mMoveGoalPos.z;
  // Without the line it follows at its distance, facing its own way.
  mThink->mbLineOfFire = 0;
  mThink->followGoal();
  EXPECT_GT(cSub::distXZ(mThink->mMoveGoalPos, behind), 1.0f);
  mThink->mpTarget = nullptr;
}

// ---- What the player asks of the partner think and the player system

TEST_F(PartnerRequest, ThePlayersMoveResetHoldAndFlashQuestions) {
  // A put player's partner walks straight again only after a line test.
  mThink->mbGoalLineBlocked = 0;
  mThink->mPathState = 3;
  mThink->mGoalLineTimer = mThink->mSteerTimer2 = 0.5f;
  mPartner->resetPartnerMove();
  EXPECT_EQ(mThink->mbGoalLineBlocked, 1);
  EXPECT_EQ(mThink->mPathState, 0);
  EXPECT_EQ(mThink->mGoalLineTimer, 0.0f);
  EXPECT_EQ(mThink->mSteerTimer2, 0.0f);
  // No relax while the player system's shared hold timer runs.
  EXPECT_FALSE(mLeader->isProximityBlocked());
  sPlayer::get()->startHoldTimer();
  EXPECT_TRUE(mLeader->isProximityBlocked());
  sPlayer::get()->mHoldTimer = 0.0f;
  EXPECT_FALSE(mLeader->isProximityBlocked());
  // A hit whose root is the flash grenade is a flash, a plain grenade's not.
  uWp08 flash;
  uWp06 grenade;
  EXPECT_TRUE(mLeader->isFlashObject(&flash));
  EXPECT_FALSE(mLeader->isFlashObject(&grenade));
  EXPECT_FALSE(mLeader->isFlashObject(nullptr));
}

// ---- The riding gun of state 21

class PartnerRideGun : public PartnerRequest {
protected:
  void SetUp() override {
    PartnerRequest::SetUp();
    if (HasFatalFailure()) return;
    mGun.setState(cUnit::kStateActive);
    partnerstagescene::placePawn(&mGun, at(1300, 300), kPi / 2);
    mGun.mLimitAngle = ZeVector3(0, kPi / 2, 0);  // it turns about +x
    mGun.mLimitRange = 0.5f;
    mPartner->mPartnerRequestKind = 1;
    mPartner->mpPartnerRequestTarget = &mGun;
  }
  void TearDown() override {
    mPartner->mState &= ~uWpGunEmpRide::kStateOnGun;
    mThink->mpTarget = nullptr;
    PartnerRequest::TearDown();
  }
  void useBy(s32 slot) { mGun.mRequestByte = u8(uWpGunEmpRide::kReqUsed | slot << uWpGunEmp::kReqUserShift); }
  uWp2c mGun;
};

TEST_F(PartnerRideGun, TheGunAskedForIsMannedUnlessAnotherPlayerHasIt) {
  const struct {
    const char* name;
    s32 user;  // -1 free
    bool taken;
  } cases[] = {{"free", -1, true}, {"on it already", 1, true}, {"the leader on it", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mGun.mRequestByte = 0;
    mPartner->mState &= ~uWpGunEmpRide::kStateOnGun;
    mLeader->mState &= ~uWpGunEmpRide::kStateOnGun;
    if (c.user >= 0) {
      useBy(c.user);
      mP[c.user]->mState |= uWpGunEmpRide::kStateOnGun;
    }
    mThink->mStateOld = mThink->mState = 12;
    EXPECT_EQ(mThink->tryState(21), c.taken);
    EXPECT_EQ(mThink->mState, c.taken ? 21 : 12);
  }
  mLeader->mState &= ~uWpGunEmpRide::kStateOnGun;
  // Something else asked for: no gun to man.
  mGun.mRequestByte = 0;
  mPartner->mpPartnerRequestTarget = mLeader;
  EXPECT_FALSE(mThink->tryState(21));
}

TEST_F(PartnerRideGun, TheAimedTestWantsTheTargetInsideTheGunsTurn) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 5, at(1800, 300), 0);
  ASSERT_NE(enemy, nullptr);
  mThink->mpTarget = enemy;
  const struct {
    const char* name;
    ZeVector3 target;
    bool taken;
  } cases[] = {{"ahead of the gun", at(1800, 300), true}, {"behind it", at(800, 300), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mThink->mTargetPos = c.target;
    mThink->mStateOld = mThink->mState = 12;
    mThink->mFrameFlagsB = mThink->mFrameFlagsC = 0;
    mThink->decideState();
    EXPECT_EQ(mThink->mState == 21, c.taken) << "state " << mThink->mState;
  }
}

TEST_F(PartnerRideGun, ItsProviderWalksBehindTheGunAndUsesItOnceOnIt) {
  mThink->mStateOld = mThink->mState = 21;
  mThink->mFrameFlagsB = mThink->mFrameFlagsC = 0;
  mPartner->mActivity = 0;
  mThink->runProvider();
  // 100 behind the gun, as the gun's angles turn the offset (0, 0, -100).
  const ZeVector3 behind = mGun.mPos + ZeVector3(-100, 0, 0);
  EXPECT_LT(cSub::distXZ(mThink->mMoveGoalPos, behind), 1.0f) << mThink->mMoveGoalPos.x << ", " << mThink->mMoveGoalPos.z;
  EXPECT_TRUE(mThink->mFrameFlagsC & 0x2000);
  EXPECT_FALSE(mThink->mFrameFlagsB & 0x1) << "not on it yet";
  EXPECT_FALSE(mPartner->mActivity & 0x10);
  useBy(s32(mPartner->mPlayerNo));
  mPartner->mState |= uWpGunEmpRide::kStateOnGun;
  mThink->runProvider();
  EXPECT_TRUE(mThink->mFrameFlagsB & 0x1) << "its button pressed";
  EXPECT_TRUE(mPartner->mActivity & 0x10) << "the owner shows a gun in use";
}

// ---- Cover, the goal line and item 304

// In cover the partner holds its fire a moment while the enemy it aims at
// is engaged with the partner itself (holds it in its grab exchange); an
// enemy that only has the partner as its target is fired at.
TEST_F(PartnerRequest, FromCoverThePartnerHoldsItsFireAtAnEnemyEngagedWithIt) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 6, at(1000, 1400), 0);
  ASSERT_NE(enemy, nullptr);
  mThink->mpTarget = enemy;
  const struct {
    const char* name;
    uPlayer* held;  // the player the enemy holds in its exchange, or none
    uPawn* enemyTarget;
    f32 pause;
  } cases[] = {{"after the partner, holding nobody", nullptr, mPartner, 0.0f},
               {"holding the leader", mLeader, mLeader, 0.0f},
               {"holding the partner", mPartner, mPartner, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    enemy->mpTarget = c.enemyTarget;
    auto* act = new cAction;
    act->init(enemy, 0);
    if (c.held) {
      c.held->mRunAction.set(act);
      c.held->mActionNo = uPawn::kEventAction;
      c.held->mStatus |= npcowner::kStatusHeld;
    } else {
      delete act;
    }
    // The crouch after the hold's status: the cover fire needs it.
    mPartner->mState = uPlayer::kStateCrouch;
    mThink->mCoverPauseTimer = 0.0f;
    mThink->mCoverTime = 2.0f;
    mThink->fireFromCover();
    EXPECT_FLOAT_EQ(mThink->mCoverPauseTimer, c.pause);
    if (c.held) {
      c.held->mStatus &= ~npcowner::kStatusHeld;
      c.held->mActionNo = 0;
      c.held->mRunAction.release();
    }
  }
  enemy->mpTarget = nullptr;
  mThink->mpTarget = nullptr;
}

// Near its goal the partner walks straight only while neither the stage
// nor a placed object's shape (50 up) lies across the line.
TEST_F(PartnerRequest, APlacedObjectAcrossTheLineKeepsThePartnerOffTheStraightWalk) {
  auto* door = partnerstagescene::placeObject<uOm1000>(40, 7, at(1000, 250));
  ASSERT_NE(door, nullptr);
  mObjects.push_back(door);
  door->mObjAdj.setup(door, 1);
  cObjAdjTree tree;
  cObjAdj::Node* node = tree.createShapeNode(door, cNoxTree::kShapeSphere)->castTo<cObjAdj::Node>();
  door->mObjAdj.mppNode[0] = node;
  door->mObjAdj.mUseNum = 1;
  sObjModel::get()->buildKindTable();
  const ZeVector3 centre = door->mPos + ZeVector3(0, 50, 0);
  const struct {
    const char* name;
    bool entry;
    u8 blocked;
  } cases[] = {{"door shape across", true, 1}, {"no shape", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    node->mEntry = c.entry;
    node->setShapeFromPoints(40.0f, &centre, nullptr);
    mThink->mMoveGoalPos = at(1000, 380);
    mThink->mbGoalNear = 1;
    mThink->mGoalLineTimer = 0.0f;
    mThink->mbDirectMove = 0;
    mThink->updateSteering();
    EXPECT_EQ(mThink->mbGoalLineBlocked, c.blocked);
    EXPECT_EQ(mThink->mMoveMode == 0, !c.blocked) << "mode " << mThink->mMoveMode;
  }
}

// With item 304 in hand the following partner faces the way the leader
// faces and keeps its follow point fresh.
TEST_F(PartnerRequest, Item304InHandFacesTheLeadersWayAndRenewsTheFollowPoint) {
  place(mLeader, at(1000, 900), 1.0f);
  mLeader->mActionNo = 5;  // on the move: not idle
  mThink->mStateOld = 12;
  mThink->mbGuardAlert = 1;
  mThink->mbArrivePending = 0;
  mThink->mFollowPoint = at(0, 0);
  const struct {
    const char* name;
    u32 held;
    bool kept;
  } cases[] = {{"nothing special", 0x301, true}, {"item 304", 304, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mItemManager.clearAll();
    cItem* e = carry(mPartner, c.held, 2);
    mPartner->mItemManager.setEquip(s32(e->SlotNo));
    ASSERT_EQ(cPlIntelNpcThink::equipIdOf(mPartner), c.held);
    mThink->mFollowPoint = at(0, 0);
    mThink->mbGuardAlert = 1;
    mThink->followGoal();
    EXPECT_EQ(cSub::distXZ(mThink->mMoveGoalPos, at(0, 0)) < 1.0f, c.kept);
    if (!c.kept) {
      EXPECT_NEAR(cSub::angleDiff(mThink->mMoveGoalYaw, mLeader->getAngleY()), 0.0f, 1e-3f);
    }
  }
  mLeader->mActionNo = 0;
}

}  // namespace partnerrequesttest

// ---- The hold kind, heal refusal, threat unit, escape and carry readings

namespace partnerrequesttest {

// A leader offering the empty launcher (co-op wait kind 1) is taken over
// only by a partner whose current equip is the ammunition (529), or that
// has none; another hold kind asks nothing of the equip.
TEST_F(PartnerRequest, TheLaunchersLoadHoldWantsTheAmmunitionInHand) {
  EXPECT_EQ(npcowner::holdKind(mLeader), 0);
  mLeader->mCoopWaitKind = 1;
  EXPECT_EQ(npcowner::holdKind(mLeader), 0) << "no hold: no hold kind";
  mLeader->mStatus = npcowner::kStatusStageHold;
  EXPECT_EQ(npcowner::holdKind(mLeader), 1);
  const struct {
    const char* name;
    s32 kind;
    u32 equip;  // 0 none
    bool taken;
  } cases[] = {
      {"load offer, nothing in hand", 1, 0, true},
      {"load offer, the ammunition", 1, 529, true},
      {"load offer, another item", 1, 0x103, false},
      {"another hold, another item", 0, 0x103, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mPartner->mItemManager.clearAll();
    if (c.equip) {
      cItem* held = give(mPartner, c.equip);
      ASSERT_NE(held, nullptr);
      mPartner->mItemManager.setEquip(s32(held->SlotNo));
      ASSERT_EQ(cPlIntelNpcThink::equipIdOf(mPartner), c.equip);
    }
    mLeader->mCoopWaitKind = c.kind;
    mLeader->mStatusTimer[0] = 1.5f;
    mThink->mStateOld = mThink->mState = 0;
    EXPECT_EQ(mThink->tryState(5), c.taken);
  }
  mLeader->mCoopWaitKind = 0;
}

// A player that may not be given an item (held by an enemy or a stage
// object, or dead) is not healed, however low its life.
TEST_F(PartnerRequest, AHeldPlayerIsNotHealed) {
  const struct {
    const char* name;
    s16 life;
    u32 status;
    bool heal;
  } cases[] = {
      {"free at life 1", 1, 0, true},
      {"free, in danger", 2, 0, true},
      {"held by an enemy at life 1", 1, npcowner::kStatusHeld, false},
      {"held by a stage object, in danger", 2, npcowner::kStatusStageHold, false},
      {"free and well", 1000, 0, false},
  };
  const s16 life = mLeader->mLife;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mLeader->mLife = c.life;
    mLeader->mStatus = c.status;
    EXPECT_EQ(npcowner::refusesHeal(mLeader), c.status != 0);
    EXPECT_EQ(mThink->needsHealing(mLeader), c.heal);
  }
  mLeader->mLife = life;
}

// The enemy that last hurt a player is tagged as spotted by the partner,
// wherever it stands.
TEST_F(PartnerRequest, TheEnemyThatHurtALeaderIsSpotted) {
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 1, at(9000, 9000), 0);
  ASSERT_NE(enemy, nullptr);
  const u32 slot = mPartner->mPlayerNo;
  mThink->spotEnemies();
  EXPECT_EQ(enemy->mPlayerMark[slot], 0u) << "out of every search";
  EXPECT_EQ(npcowner::threatUnit(mLeader), nullptr);
  mLeader->setKiller(enemy);
  EXPECT_EQ(npcowner::threatUnit(mLeader), enemy);
  enemy->mPlayerTimer[slot] = 2.0f;
  mThink->spotEnemies();
  EXPECT_EQ(enemy->mPlayerMark[slot], 1u);
  EXPECT_FLOAT_EQ(enemy->mPlayerTimer[slot], 0.0f);
  // The partner's own attacker as well.
  enemy->mPlayerMark[slot] = 0;
  mLeader->setKiller(nullptr);
  mPartner->setKiller(enemy);
  mThink->spotEnemies();
  EXPECT_EQ(enemy->mPlayerMark[slot], 1u);
  mPartner->setKiller(nullptr);
  EXPECT_EQ(npcowner::threatUnit(nullptr), nullptr);
}

// A held leader whose struggle has raised his down timer past the dying
// time frees himself: the partner no longer counts him held for help.
TEST_F(PartnerRequest, AHeldLeaderPastHisEscapeLimitIsNotHelped) {
  const f32 limit = mLeader->getDyingTime();
  EXPECT_FLOAT_EQ(npcowner::escapeLimit(mLeader), limit);
  const struct {
    f32 downTimer;
    bool within;
  } cases[] = {{0.0f, true}, {limit, true}, {limit + 0.5f, false}};
  mLeader->mStatus = npcowner::kStatusHeld;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downTimer);
    mLeader->mDownTimer = c.downTimer;
    EXPECT_EQ(npcowner::isEscapeWithinLimit(mLeader), c.within);
    EXPECT_EQ(mThink->isLeaderDowned(), c.within);
  }
  mLeader->mDownTimer = 0.0f;
}

// The partner is carried by its current equip while it is attached to that
// item's unit (a mounted gun); then it closes in on nothing.
TEST_F(PartnerRideGun, APartnerCarriedByItsEquipDoesNotCloseIn) {
  cItem* held = give(mPartner, 529);
  ASSERT_NE(held, nullptr);
  mPartner->mItemManager.setEquip(s32(held->SlotNo));
  EXPECT_FALSE(npcowner::evalParentState(mPartner, 14));
  mPartner->setParent(&mGun, -1);
  EXPECT_FALSE(npcowner::evalParentState(mPartner, 14)) << "the parent is not the equip's unit";
  held->mpUnit = &mGun;
  EXPECT_TRUE(npcowner::evalParentState(mPartner, 14));
  mThink->mpTarget = mLeader;
  EXPECT_FALSE(mThink->tryCloseIn());
  mPartner->setParent(nullptr, -1);
  EXPECT_FALSE(npcowner::evalParentState(mPartner, 14));
  held->mpUnit = nullptr;
  EXPECT_FALSE(npcowner::evalParentState(nullptr, 14));
}

}  // namespace partnerrequesttest
