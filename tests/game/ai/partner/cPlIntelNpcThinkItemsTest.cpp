// The partner's items: the ammunition it offers the leader and the states
// that steer it, the inventory tidy-up with its wait, the permission
// queries as tables, and the supply check of step 8.
#include <gtest/gtest.h>

#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/ai/partner/PartnerSandbox.h"
#include "tests/game/ai/partner/PartnerStageScene.h"

namespace partneritemstest {

using namespace partnersandbox;


class PartnerItems : public PartnerSandbox {
protected:
  void SetUp() override {
    PartnerSandbox::SetUp();
    if (HasFatalFailure()) return;
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    mThink->linkLeader();
    ASSERT_EQ(mThink->mpLeader.get(), mLeader);
  }
  void TearDown() override {
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    mLeader->mState = 0;
    PartnerSandbox::TearDown();
  }
  static cItem* give(uPlayer* p, u32 id, s32 count, s32 max = -1) {
    const u8 levels[cItem::kLevelNum] = {};
    cItem* e = p->mItemManager.requestItemSet(id, count, cItemManager::kSlotAny, levels, *p);
    EXPECT_NE(e, nullptr) << std::hex << id;
    if (e && max >= 0) e->Max = max;
    return e;
  }
};

// ---- Ammunition for the leader

TEST_F(PartnerItems, AmmunitionGoesOnlyToALeaderWhoFiresItAndHasLittle) {
  const u32 gun = weaponFiring(513), gun2 = weaponFiring(514);
  ASSERT_NE(gun, 0u);
  ASSERT_NE(gun2, 0u);
  struct Case {
    const char* label;
    bool leaderGun;
    s32 leaderAmmo;   // the leader's stack of 513 (0: none)
    s32 state;        // the hand-over state of 513
    bool leaderFull;  // its stack full and no free slot
    bool offered;     // the owner's largest stack of 513 is offered
  } cases[] = {
      {"no weapon for it", false, 0, 0, false, false},
      {"little", true, 0, 0, false, true},
      {"half the owner's or more", true, 25, 0, false, false},
      {"half, but asked", true, 25, 1, false, true},
      {"just under half", true, 24, 0, false, true},
      {"not to give", true, 0, 2, false, false},
      {"cannot take more", true, 5, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    give(mPartner, 513, 10);
    cItem* largest = give(mPartner, 513, 20);
    give(mPartner, 513, 20);  // a tie: the first one stays the choice
    ASSERT_NE(largest, nullptr);
    if (c.leaderGun) give(mLeader, gun, 0)->Num = 0;
    if (c.leaderAmmo > 0) give(mLeader, 513, c.leaderAmmo, c.leaderFull ? c.leaderAmmo : 100);
    if (c.leaderFull)
      while (mLeader->mItemManager.findFreeSlotNo(513, false) != cItem::kNoSlot) give(mLeader, 0x301, 1);
    mThink->mAmmoHandState[0] = c.state;
    EXPECT_EQ(mThink->findAmmoForLeader(), c.offered ? s32(largest->SlotNo) : s32(cItem::kNoSlot));
  }
  // 513 not given: the next id the leader fires is.
  mLeader->mItemManager.clearAll();
  mPartner->mItemManager.clearAll();
  mThink->mAmmoHandState[0] = 0;
  give(mPartner, 513, 30);
  cItem* other = give(mPartner, 514, 8);
  give(mLeader, gun2, 0);
  EXPECT_EQ(mThink->findAmmoForLeader(), s32(other->SlotNo));
  mThink->mpLeader = nullptr;
  EXPECT_EQ(mThink->findAmmoForLeader(), s32(cItem::kNoSlot));
}

TEST_F(PartnerItems, AmmunitionStatesFollowTheHandOversAndSurviveInit) {
  give(mPartner, 515, 10);
  give(mLeader, 515, 3);
  mThink->updateAmmoState(515);
  EXPECT_EQ(mThink->getAmmoState(515), 2);
  give(mLeader, 515, 7);
  mThink->updateAmmoState(515);
  EXPECT_EQ(mThink->getAmmoState(515), 0);
  mThink->updateAmmoState(517);  // not one of the four: nothing is written past them
  mThink->mAmmoHandState[3] = 1;
  for (u32 id : {512u, 517u, 0x301u}) EXPECT_EQ(mThink->getAmmoState(id), 2) << id;
  mThink->init(mPartner, mIntel, mPad);
  mThink->linkLeader();
  EXPECT_EQ(mThink->getAmmoState(516), 1);
  mThink->mpLeader = nullptr;
  EXPECT_EQ(mThink->getAmmoState(516), 2);
}

// The leader asks through its weapon-slot ring: the ring's asked item is
// the request the partner answers and clears.
TEST_F(PartnerItems, TheLeadersRingRequestIsAnsweredAndCleared) {
  ASSERT_NE(mLeader->mpOpeWepSlot, nullptr);
  cOpeWepSlot& ring = *mLeader->mpOpeWepSlot;
  struct Case {
    const char* label;
    s32 asked;        // the ring's asked item
    u32 id;           // the hand-over the partner deals with
    s32 ownerCount;   // the owner's and the leader's stacks of `id`
    s32 leaderCount;
    s32 askedAfter;   // the ring's asked item afterwards
    s32 stateAfter;   // the hand-over state of `id` (it starts at 2)
  } cases[] = {
      {"asked, the owner has less", 514, 514, 3, 10, 0, 1},
      {"asked, the owner has more", 514, 514, 10, 3, 0, 0},
      {"asked, the same", 514, 514, 5, 5, 0, 0},
      {"another id asked", 513, 514, 3, 10, 513, 2},
      {"nothing asked", 0, 514, 3, 10, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    mLeader->mItemManager.clearAll();
    mPartner->mItemManager.clearAll();
    give(mPartner, c.id, c.ownerCount);
    give(mLeader, c.id, c.leaderCount);
    ring.mRequestItemId = c.asked;
    mThink->mAmmoHandState[c.id - cPlIntelNpcThink::kAmmoFirst] = 2;
    mThink->onAmmoAsked(c.id);
    EXPECT_EQ(ring.mRequestItemId, c.askedAfter);
    EXPECT_EQ(mThink->getAmmoState(c.id), c.stateAfter);
  }
  EXPECT_EQ(npcowner::requestItemId(mLeader), 0);
  ring.mRequestItemId = 516;
  EXPECT_EQ(npcowner::requestItemId(mLeader), 516);
  // A leader without a ring asks for nothing.
  cOpeWepSlot* own = mLeader->mpOpeWepSlot;
  mLeader->mpOpeWepSlot = nullptr;
  EXPECT_FALSE(npcowner::hasRequestRecord(mLeader));
  EXPECT_EQ(npcowner::requestItemId(mLeader), 0);
  mThink->mAmmoHandState[3] = 2;
  give(mLeader, 516, 9);
  mThink->onAmmoAsked(516);
  EXPECT_EQ(mThink->getAmmoState(516), 2);
  mLeader->mpOpeWepSlot = own;
  EXPECT_EQ(own->mRequestItemId, 516);
  own->mRequestItemId = 0;
}

// ---- Tidy-up

TEST_F(PartnerItems, TidyUpCombinesTheFirstAidFirstAndWaitsBetweenMoves) {
  give(mPartner, 0x305, 1);
  give(mPartner, 774, 1);
  cItemManager& items = mPartner->mItemManager;
  s32 frames = 0;
  while (!items.findItem(0x309) && frames < 200) {
    ASSERT_TRUE(mThink->tidyInventory(false));
    ++frames;
  }
  // Over 2 s of frames, then the move.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 62);
  EXPECT_EQ(items.findItem(774), nullptr);
  EXPECT_EQ(mThink->mTidyTime, 0.0f);
  // Nothing left to move: the wait stays at 0.
  EXPECT_TRUE(mThink->tidyInventory(false));
  EXPECT_EQ(mThink->mTidyTime, 0.0f);

  // Two stacks of one id: the smaller goes onto the larger, at once when forced.
  items.clearAll();
  cItem* big = give(mPartner, 513, 10, 30);
  cItem* small = give(mPartner, 513, 4, 30);
  ASSERT_TRUE(mThink->tidyInventory(true));
  EXPECT_EQ(big->Num, 14);
  EXPECT_FALSE(small->Alive);
  // The shell box never moves, ammunition never goes into a weapon here.
  items.clearAll();
  give(mPartner, 268, 1);
  give(mPartner, 513, 5);
  give(mPartner, weaponFiring(513), 0)->Max = 10;
  ASSERT_TRUE(mThink->tidyInventory(true));
  EXPECT_EQ(items.sumNum(513), 5);
}

TEST_F(PartnerItems, TidyUpWaitsWhileTheLeadersRingIsOpen) {
  cOpeWepSlot ring;
  cOpeWepSlot* own = mLeader->mpOpeWepSlot;
  mLeader->mpOpeWepSlot = &ring;
  ring.mRingOpen = 1;
  ring.mOpenTime = 1.0f;
  give(mPartner, 0x305, 1);
  give(mPartner, 774, 1);
  EXPECT_FALSE(mThink->tidyInventory(false));
  EXPECT_TRUE(mPartner->mItemManager.findItem(774));
  EXPECT_FALSE(mThink->canUseRingWithLeader());
  EXPECT_TRUE(mThink->tidyInventory(true));  // forced: the healing states' tidy-up
  EXPECT_EQ(mPartner->mItemManager.findItem(774), nullptr);
  ring.mRingOpen = 0;
  EXPECT_TRUE(mThink->canUseRingWithLeader());
  mLeader->mpOpeWepSlot = own;
  // The owner's own ring, holding an item request, closed by its status
  // (held): no tidy-up unless forced; without a request on it, or without
  // a ring, there is no request record to wait for. Crouched at a spot (the
  // state word's 0x100) the ring stays usable.
  give(mPartner, 0x305, 1);
  give(mPartner, 774, 1);
  mPartner->mpOpeWepSlot->mRequestItemId = 0x305;
  mPartner->mState |= 0x100;
  EXPECT_TRUE(mThink->canUseRingWithLeader());
  mPartner->mState &= ~0x100u;
  mPartner->mStatus |= 0x100;
  EXPECT_FALSE(mThink->tidyInventory(false));
  EXPECT_FALSE(mThink->canUseRingWithLeader());
  mPartner->mpOpeWepSlot->mRequestItemId = 0;
  EXPECT_TRUE(mThink->canUseRingWithLeader());
  mPartner->mpOpeWepSlot->mRequestItemId = 0x305;
  cOpeWepSlot* ownersRing = mPartner->mpOpeWepSlot;
  mPartner->mpOpeWepSlot = nullptr;
  EXPECT_TRUE(mThink->canUseRingWithLeader());
  EXPECT_TRUE(mThink->tidyInventory(false));
  mPartner->mpOpeWepSlot = ownersRing;
  ownersRing->mRequestItemId = 0;
  mPartner->mStatus &= ~0x100u;
  EXPECT_TRUE(mThink->canUseRingWithLeader());
}

// ---- Permissions

TEST_F(PartnerItems, ButtonVerdictsAndSpecialActions) {
  // The verdict is asked by the button's sub-class, whatever its class.
  cActionButton button;
  button.mMode = cPlIntelNpcThink::kSubClassVerdict;
  button.mKindNo = 2;
  struct Case {
    s32 action;
    u32 flagsC;
    bool leader;
    s32 verdict;
  } cases[] = {
      {3, 0x8000, true, 1},   {3, 0, true, -1},     {143, 0x8000, true, 1}, {92, 0, true, 0},
      {121, 0, true, -1},     {3, 0x8000, false, 0}, {89, 0x8000, true, 1}, {95, 0x8000, true, 0},
  };
  for (const Case& c : cases) {
    button.mMessage = c.action;
    mThink->mFrameFlagsC = c.flagsC;
    mThink->mpLeader = c.leader ? mLeader : nullptr;
    EXPECT_EQ(mThink->buttonVerdict(mPartner, &button), c.verdict) << c.action << " " << c.flagsC;
    EXPECT_EQ(mThink->allowsButton(mPartner, &button), c.verdict != -1) << c.action;
  }
  // The player's button bit (bit 0 of its first exclusion word) refuses the
  // listed actions even with C bit 15; other actions keep their verdict.
  mThink->mpLeader = mLeader;
  mThink->mFrameFlagsC = 0x8000;
  mPartner->mExcludeFlag[0] = 0x1;
  button.mMessage = 3;
  EXPECT_EQ(mThink->buttonVerdict(mPartner, &button), -1);
  button.mMessage = 92;
  EXPECT_EQ(mThink->buttonVerdict(mPartner, &button), 0);
  mPartner->mExcludeFlag[0] = 0x2;  // the targeting bit is another one
  button.mMessage = 3;
  EXPECT_EQ(mThink->buttonVerdict(mPartner, &button), 1);
  mPartner->mExcludeFlag[0] = 0;
  // A player without a think gets no verdict; other kinds are always allowed.
  mThink->mpLeader = mLeader;
  mThink->mFrameFlagsC = 0;
  button.mMessage = 3;
  EXPECT_EQ(mThink->buttonVerdict(mLeader, &button), 0);
  EXPECT_FALSE(mThink->allowsButtonUnit(mLeader));
  EXPECT_TRUE(mThink->allowsButtonUnit(mPartner));
  // Another sub-class gets no verdict and is always allowed, a class of 4
  // included.
  button.mMode = 1;
  button.mKindNo = 4;
  EXPECT_EQ(mThink->buttonVerdict(mPartner, &button), 0);
  EXPECT_TRUE(mThink->allowsButton(mPartner, &button));

  struct Special {
    s32 code;
    u32 flagsC;
    bool allowed;
  } specials[] = {{36, 0x20000000, true}, {102, 0x40000000, true}, {36, 0, false},
                  {37, 0x60000000, false}, {102, 0x10000000, false}};
  for (const Special& s : specials) {
    mThink->mFrameFlagsC = s.flagsC;
    EXPECT_EQ(mThink->allowsSpecialAction(s.code), s.allowed) << s.code << " " << s.flagsC;
  }
}

TEST_F(PartnerItems, EnemiesOfferingTheLeaderAButtonAreLeftToIt) {
  sEnemy::get()->killAll();
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 1, at(1000, 700));
  ASSERT_NE(enemy, nullptr);
  // Leader at (1000, 400), partner at (1000, 100).
  struct Case {
    f32 z;  // the enemy's place on the line between them
    bool offers;
    f32 hold;
    bool left;
  } cases[] = {
      {700, false, 0, false},  // no offer, no hold
      {700, false, 0.5f, true},
      {700, true, 0, true},    // nearer the leader
      {250, true, 0, true},    // halfway: not 150 nearer the owner
      {140, true, 0, true},    // 220 nearer the owner, but not 300 and not the owner's grab
      {60, true, 0, false},    // 300 nearer the owner
  };
  for (const Case& c : cases) {
    partnerstagescene::placePawn(enemy, at(1000, c.z), 0);
    enemy->mPerPlayerByte[mLeader->mPlayerNo] = c.offers ? 1 : 0;
    mThink->mLeaderButtonHold = c.hold;
    EXPECT_EQ(mThink->isLeftToLeader(enemy), c.left) << c.z << " " << c.offers << " " << c.hold;
  }
  EXPECT_FALSE(mThink->isLeftToLeader(mLeader));  // no enemy
  mThink->mpLeader = nullptr;
  EXPECT_FALSE(mThink->isLeftToLeader(enemy));
  // The hold counts down with the frames.
  mThink->mpLeader = mLeader;
  mThink->mLeaderButtonHold = 1.0f;
  for (s32 i = 0; i < 31; ++i) mThink->preThink();
  EXPECT_EQ(mThink->mLeaderButtonHold, 0.0f);
  sEnemy::get()->killAll();
}

class PartnerPickUps : public PartnerItems {
protected:
  void SetUp() override {
    PartnerItems::SetUp();
    if (HasFatalFailure()) return;
    mItems = sItem::get();
    ASSERT_NE(mItems, nullptr);
    mThink->mStartTimer2 = 0;
  }
  void TearDown() override {
    for (uItem* item : mMade) mItems->remove(item);
    mMade.clear();
    PartnerItems::TearDown();
  }
  uItem* item(u32 id, f32 x, f32 z) {
    uItem* unit = mItems->createById(7, id, 0, 1);
    EXPECT_NE(unit, nullptr) << std::hex << id;
    if (!unit) return nullptr;
    unit->mDropItem.mItemSetInfo.ItemId = u16(id);
    unit->setState(cUnit::kStateActive);
    partnerstagescene::placePawn(unit, at(x, z), 0);
    mItems->update();
    mMade.push_back(unit);
    return unit;
  }
  sItem* mItems = nullptr;
  std::vector<uItem*> mMade;
};

TEST_F(PartnerPickUps, WhatTheOwnerMayPickUp) {
  const u32 gun = weaponFiring(513);
  ASSERT_NE(gun, 0u);
  uItem* ammo = item(513, 1000, 1500);
  ASSERT_NE(ammo, nullptr);
  // Ammunition nobody fires is refused; once someone fires it, taken.
  EXPECT_FALSE(mThink->canOwnerTake(mPartner, ammo));
  give(mLeader, gun, 0);
  EXPECT_TRUE(mThink->canOwnerTake(mPartner, ammo));
  // Locked, or within the leader's reach: the leader's.
  ammo->mbPickUpLock = 1;
  EXPECT_FALSE(mThink->canOwnerTake(mPartner, ammo));
  ammo->mbPickUpLock = 0;
  partnerstagescene::placePawn(ammo, at(1000, 500), 0);
  EXPECT_TRUE(mThink->isLeadersItem(ammo, true));
  EXPECT_FALSE(mThink->isLeadersItem(ammo, false));
  EXPECT_FALSE(mThink->canOwnerTake(mPartner, ammo));
  mThink->mbLeaderIsNpc = 1;  // a computer leader owns nothing by standing near
  EXPECT_FALSE(mThink->isLeadersItem(ammo, true));
  mThink->mbLeaderIsNpc = 0;
  partnerstagescene::placePawn(ammo, at(1000, 1500), 0);
  // No leader, no think for the player, no item.
  EXPECT_FALSE(mThink->canOwnerTake(mLeader, ammo));
  EXPECT_FALSE(mThink->canOwnerTake(mPartner, nullptr));
  mThink->mpLeader = nullptr;
  EXPECT_FALSE(mThink->canOwnerTake(mPartner, ammo));
}

// The id rules: weapons only those the leader carries (thrown ones aside,
// those of class word 3 never), 529 never, group 4 (only 1025-1027 have
// item classes).
TEST_F(PartnerPickUps, WhatTheOwnerMayPickUpByItsId) {
  struct Case {
    u32 mId;
    bool mbLeaderCarries, mbTaken;
  } cases[] = {
      {0x123, false, false}, {0x123, true, true},   {0x102, true, false},  // its class word 3: never
      {0x106, false, true},  {529, true, false},    {0x401, false, true},   {0x403, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << (c.mbLeaderCarries ? ", the leader's too" : ""));
    uItem* unit = item(c.mId, 1000, 1500);
    ASSERT_NE(unit, nullptr);
    mLeader->mItemManager.clearAll();
    if (c.mbLeaderCarries) give(mLeader, c.mId, 1);
    EXPECT_EQ(mThink->canOwnerTake(mPartner, unit), c.mbTaken);
  }
  mLeader->mItemManager.clearAll();
}

TEST_F(PartnerPickUps, FetchRefusalsAsATable) {
  uItem* ammo = item(513, 1000, 1500);
  ASSERT_NE(ammo, nullptr);
  EXPECT_TRUE(mThink->mayFetchItem(ammo));
  struct Case {
    const char* label;
    void (*set)(cPlIntelNpcThink&, uPlayer*);
    void (*reset)(cPlIntelNpcThink&, uPlayer*);
  } cases[] = {
      {"state 14", [](cPlIntelNpcThink& t, uPlayer*) { t.mState = 14; },
       [](cPlIntelNpcThink& t, uPlayer*) { t.mState = 0; }},
      {"state 15", [](cPlIntelNpcThink& t, uPlayer*) { t.mState = 15; },
       [](cPlIntelNpcThink& t, uPlayer*) { t.mState = 0; }},
      {"B bit 1", [](cPlIntelNpcThink& t, uPlayer*) { t.mFrameFlagsB = 0x2; },
       [](cPlIntelNpcThink& t, uPlayer*) { t.mFrameFlagsB = 0; }},
      {"second start timer", [](cPlIntelNpcThink& t, uPlayer*) { t.mStartTimer2 = 1.0f; },
       [](cPlIntelNpcThink& t, uPlayer*) { t.mStartTimer2 = 0; }},
      {"stay order", [](cPlIntelNpcThink& t, uPlayer*) { t.mStayOrderTimer = 1.0f; },
       [](cPlIntelNpcThink& t, uPlayer*) { t.mStayOrderTimer = 0; }},
      {"player flag bit 5", [](cPlIntelNpcThink&, uPlayer* p) { p->mPlFlag = 0x20; },
       [](cPlIntelNpcThink&, uPlayer* p) { p->mPlFlag = 0; }},
      {"button bit", [](cPlIntelNpcThink&, uPlayer* p) { p->mExcludeFlag[0] = 0x1; },
       [](cPlIntelNpcThink&, uPlayer* p) { p->mExcludeFlag[0] = 0; }},
      {"second candidate pending",
       [](cPlIntelNpcThink& t, uPlayer* p) {
         t.mpTargetCand2 = p;
         t.mbCand2Reachable = 1;
       },
       [](cPlIntelNpcThink& t, uPlayer*) {
         t.mpTargetCand2 = nullptr;
         t.mbCand2Reachable = 0;
       }},
  };
  for (const Case& c : cases) {
    c.set(*mThink, mPartner);
    EXPECT_FALSE(mThink->mayFetchItem(ammo)) << c.label;
    c.reset(*mThink, mPartner);
    EXPECT_TRUE(mThink->mayFetchItem(ammo)) << "after " << c.label;
  }
  // Online stages with the network flags set.
  mPartner->mNetFlags = 1;
  for (s32 stage : {200, 204, 315}) {
    setStage(stage, 1100);
    EXPECT_FALSE(mThink->mayFetchItem(ammo)) << stage;
  }
  setStage(201, 1100);
  EXPECT_TRUE(mThink->mayFetchItem(ammo));
  mPartner->mNetFlags = 0;
  // Near the leader it is the leader's; null is refused.
  partnerstagescene::placePawn(ammo, at(1000, 450), 0);
  EXPECT_FALSE(mThink->mayFetchItem(ammo));
  EXPECT_FALSE(mThink->mayFetchItem(nullptr));
}

TEST_F(PartnerPickUps, FetchingWaitsForAnEngagedTargetUnlessShort) {
  uItem* ammo = item(513, 1000, 1500);
  ASSERT_NE(ammo, nullptr);
  sEnemy::get()->killAll();
  auto* enemy = partnerstagescene::placeEnemy<uEm30>(0, 1, at(1000, 700));
  ASSERT_NE(enemy, nullptr);
  mThink->mpTarget = enemy;
  struct Case {
    u8 guard, line;
    f32 supplyTimer;
    u8 need;
    bool engaged, fetch;
  } cases[] = {
      {1, 1, 0, 0, true, false}, {1, 1, 5.0f, 0, true, true}, {1, 1, 0, 1, true, true},
      {1, 0, 0, 0, false, true}, {0, 1, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    mThink->mbTargetInGuard = c.guard;
    mThink->mbLineOfFire = c.line;
    mThink->mSupplyTimer = c.supplyTimer;
    mThink->mbNeedSupply = c.need;
    EXPECT_EQ(mThink->isTargetEngaged(), c.engaged);
    EXPECT_EQ(mThink->hasLineOnTarget(), c.line != 0);
    EXPECT_EQ(mThink->mayFetchItem(ammo), c.fetch) << int(c.guard) << int(c.line) << c.supplyTimer << int(c.need);
  }
  mThink->mpTarget = nullptr;
  EXPECT_FALSE(mThink->isTargetEngaged());
  EXPECT_FALSE(mThink->hasLineOnTarget());
  sEnemy::get()->killAll();
}

// The partner's own fetch (state 25 raises C bit 5) may press the pick-up
// prompt of the item it went for: that prompt has no owner and names its
// item by serial. Not another item's, not without the bit, not an empty one.
TEST_F(PartnerPickUps, TheFetchPressesThePickUpPromptOfTheItemItWentFor) {
  uItem* wanted = item(513, 1000, 1500);
  uItem* other = item(513, 1200, 1500);
  ASSERT_TRUE(wanted && other);
  wanted->AliveTimer = other->AliveTimer = 5.0f;
  mThink->mpItemFar = wanted;
  cActionButton prompt;
  prompt.mKindNo = 29;  // the item system's pick-up prompt, action 1
  prompt.mMessage = 1;
  const struct {
    const char* label;
    uItem* named;
    u32 bitsC;
    bool press;
  } cases[] = {
      {"the item it went for", wanted, 0x20, true},
      {"another item", other, 0x20, false},
      {"without the fetch's bit", wanted, 0, false},
      {"a prompt naming no item", nullptr, 0x20, false},
  };
  for (const auto& c : cases) {
    prompt.mFirst = c.named ? s32(c.named->mItemSerial) : 0;
    mThink->mFrameFlagsC = c.bitsC;
    EXPECT_EQ(mThink->mayPressButton(mPartner, &prompt), c.press) << c.label;
  }
  mThink->mFrameFlagsC = 0;
  mThink->mpItemFar = nullptr;
}

TEST_F(PartnerPickUps, WhenTheLeaderMayTakeAnItem) {
  uItem* ammo = item(513, 1000, 1500);
  ASSERT_NE(ammo, nullptr);
  // The leader has a think of its own in these cases (a computer leader).
  cPlIntelNpcThink* leaderThink = new cPlIntelNpcThink;
  uPlIntel* leaderIntel = mLeader->mpPlIntel.get();
  ASSERT_NE(leaderIntel, nullptr);
  cPlIntelNpcThink* before = leaderIntel->mpNpcThink;
  leaderIntel->mpNpcThink = leaderThink;
  leaderThink->init(mLeader, leaderIntel, &leaderIntel->mPadEx);
  ammo->AliveTimer = 5.0f;
  EXPECT_FALSE(mThink->mayLeaderTake(mLeader, ammo));
  struct Case {
    const char* label;
    void (*set)(cPlIntelNpcThink& leaderThink, cPlIntelNpcThink& own, uPlayer* leader, uItem* item);
  } cases[] = {
      {"blocked long", [](cPlIntelNpcThink& l, cPlIntelNpcThink&, uPlayer*, uItem*) { l.mBlockedTime = 1.0f; }},
      {"C bit 29", [](cPlIntelNpcThink& l, cPlIntelNpcThink&, uPlayer*, uItem*) { l.mFrameFlagsC = 0x20000000; }},
      {"crouching at a spot", [](cPlIntelNpcThink&, cPlIntelNpcThink&, uPlayer* p, uItem*) { p->mState = 0x100; }},
      {"stuck to a wall", [](cPlIntelNpcThink&, cPlIntelNpcThink&, uPlayer* p, uItem*) { p->mState = 0x400; }},
      {"owner in state 3", [](cPlIntelNpcThink&, cPlIntelNpcThink& o, uPlayer*, uItem*) { o.mState = 3; }},
      {"asked for this one",
       [](cPlIntelNpcThink& l, cPlIntelNpcThink&, uPlayer* p, uItem* i) {
         p->mPartnerRequestKind = 2;
         p->mpPartnerRequestTarget = i;
         l.mFrameFlagsD = 1;
       }},
      {"C bit 6", [](cPlIntelNpcThink& l, cPlIntelNpcThink&, uPlayer*, uItem*) { l.mFrameFlagsC = 0x40; }},
      {"dropped by the owner just now",
       [](cPlIntelNpcThink&, cPlIntelNpcThink& o, uPlayer*, uItem* i) {
         i->mOwnerSlot = s32(o.getOwner()->mPlayerNo);
         i->AliveTimer = 0.5f;
       }},
  };
  for (const Case& c : cases) {
    c.set(*leaderThink, *mThink, mLeader, ammo);
    EXPECT_TRUE(mThink->mayLeaderTake(mLeader, ammo)) << c.label;
    leaderThink->init(mLeader, leaderIntel, &leaderIntel->mPadEx);
    mThink->mState = 0;
    mLeader->mStatus = mLeader->mState = 0;
    mLeader->mPartnerRequestKind = 0;
    mLeader->mpPartnerRequestTarget = nullptr;
    ammo->mOwnerSlot = -1;
    ammo->AliveTimer = 5.0f;
    EXPECT_FALSE(mThink->mayLeaderTake(mLeader, ammo)) << "after " << c.label;
  }
  // The owner's button bit stops the cases after the move-target ones.
  mPartner->mExcludeFlag[0] = 0x1;
  leaderThink->mFrameFlagsC = 0x40;
  EXPECT_FALSE(mThink->mayLeaderTake(mLeader, ammo)) << "C bit 6 under the button bit";
  leaderThink->mFrameFlagsC = 0x20000000;
  EXPECT_TRUE(mThink->mayLeaderTake(mLeader, ammo)) << "C bit 29 comes first";
  mPartner->mExcludeFlag[0] = 0;
  leaderThink->init(mLeader, leaderIntel, &leaderIntel->mPadEx);
  EXPECT_FALSE(mThink->mayLeaderTake(mLeader, nullptr));
  leaderIntel->mpNpcThink = before;
  delete leaderThink;
}

// ---- Supplies

class PartnerSupply : public PartnerItems {
protected:
  void SetUp() override {
    PartnerItems::SetUp();
    if (HasFatalFailure()) return;
    // Past progress 8000 the drop table's rows hold counts: 40 of 514.
    setStage(100, 8000);
    mGun = weaponFiring(514);
    ASSERT_NE(mGun, 0u);
    mPartner->mLifeMax = 1000;
    mPartner->mLife = 1000;
  }
  u32 mGun = 0;
};

TEST_F(PartnerSupply, NeedsSuppliesWithoutAWeaponOrWithoutStock) {
  // No weapon: need, whatever the stock.
  give(mPartner, 514, 200, 300);
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 1);
  EXPECT_FLOAT_EQ(mThink->mSupplyTimer, 30.0f);
  // The flag stays on: the timer is not armed again.
  mThink->mSupplyTimer = 5.0f;
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 1);
  EXPECT_FLOAT_EQ(mThink->mSupplyTimer, 5.0f);

  // A weapon with its ammunition in stock: no need.
  cItem* gun = give(mPartner, mGun, 10, 10);
  ASSERT_NE(mThink->chooseWeaponSlot(6), s32(cItem::kNoSlot));
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 0);
  // The wide ratio wants the whole drop count (40).
  mThink->mThinkFlags = 0x40000000;
  mPartner->mItemManager.findItem(514)->Num = 30;  // 30 + 10 in the gun = 40: still low
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 1);
  mPartner->mItemManager.findItem(514)->Num = 31;
  mThink->mSupplyTimer = 0;
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 0);
  // With the ratio 0 only none at all is low: the gun's own rounds count.
  mThink->mThinkFlags = 0;
  mPartner->mItemManager.findItem(514)->Num = 0;
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 0);
  gun->Num = 0;
  mThink->checkSupply();
  EXPECT_EQ(mThink->mbNeedSupply, 1);
  EXPECT_FLOAT_EQ(mThink->mSupplyTimer, 30.0f);  // the rising edge
}

TEST_F(PartnerSupply, LowOnLifeWithoutRecoveryItems) {
  give(mPartner, mGun, 10, 10);
  give(mPartner, 514, 50, 100);
  struct Case {
    u32 flags;
    s16 life;
    s32 recovery;  // 0x301 items carried
    u8 need;
  } cases[] = {
      {0, 250, 0, 1},          {0, 251, 0, 0}, {0, 2, 0, 1}, {0, 1, 0, 0},  // life 1: off
      {0, 100, 1, 0},          {0x80000000u, 499, 1, 1},   {0x80000000u, 500, 1, 0},
      {0x80000000u, 100, 2, 0}, {0x80000000u, 1, 0, 1},
  };
  for (const Case& c : cases) {
    mPartner->mItemManager.clearAll();
    give(mPartner, mGun, 10, 10);
    give(mPartner, 514, 50, 100);
    if (c.recovery > 0) give(mPartner, 0x301, c.recovery, 10);
    mPartner->mLife = c.life;
    mThink->mThinkFlags = c.flags;
    mThink->checkSupply();
    EXPECT_EQ(mThink->mbNeedSupply, c.need) << std::hex << c.flags << std::dec << " " << c.life << " " << c.recovery;
  }
}

}  // namespace partneritemstest
