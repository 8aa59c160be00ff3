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
#include "game/object/uOmLadder.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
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
    mLeader->mActionTime = 0;
    mPartner->mPlFlag = 0;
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
  // Hold value: seconds of the ready wait, only while in it.
  mLeader->mActionTime = 90.0f;
  EXPECT_FLOAT_EQ(holdValue(mLeader), 0.0f);
  mLeader->mStatus = kStatusStageHold;
  EXPECT_FLOAT_EQ(holdValue(mLeader), 1.5f);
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
  auto* ladder = partnerstagescene::placeObject<uOmLadder>(40, 1, at(1100, 100));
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
  // Take hold: the leader stands in its ready wait at least a second.
  mLeader->mStatus = npcowner::kStatusStageHold;
  mLeader->mActionTime = 30.0f;
  EXPECT_FALSE(mThink->tryState(5));
  mLeader->mActionTime = 90.0f;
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

}  // namespace partnerrequesttest
