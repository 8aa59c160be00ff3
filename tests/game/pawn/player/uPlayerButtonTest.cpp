// The player's own action buttons: the registered table, the item handlers'
// put-away and change-first rules, the revive prompts hiding the use
// prompts, the popped partner-use request, and the partner call's voices.
#include <gtest/gtest.h>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace buttontest {

// The first item id whose use kind is 1 (a supply item).
u32 supplyId() {
  for (u32 id = 0; id < 0x1000; ++id)
    if (const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id); row && row->mItemExecX == 1) return id;
  return 0;
}

// A live entry of the id in inventory slot n (entry n), made the equip
// whatever its parameter row says.
cItem* equipAt(uPlayer* p, s32 n, u32 id, s32 num) {
  cItem* e = p->mItemManager.takeEntry(n);
  if (!e) return nullptr;
  e->Id = id;
  e->Num = num;
  e->Alive = true;
  e->SlotNo = u32(n);
  for (s32 i = 0; i < cItemManager::kItemNum; ++i)
    if (cItem* other = p->mItemManager.getEntry(i)) other->EquipType = other == e ? 1 : 0;
  return e;
}

class PlayerButton : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    mPlayer = mWorld.create(0, uPlayer::kControlPad);
    mPartner = mWorld.create(1, uPlayer::kControlComputer);
    ASSERT_NE(mPlayer, nullptr);
    ASSERT_NE(mPartner, nullptr);
    for (uPlayer* p : {static_cast<uPlayer*>(mPlayer), static_cast<uPlayer*>(mPartner)}) p->mLife = 500;
    mPlayer->mPos = ZeVector3(-200, 0, 0);
    mPartner->mPos = ZeVector3(-150, 0, 0);
    for (s32 link : {0, 1}) {
      mPlayer->setPartnerLink(link, mPartner);
      mPartner->setPartnerLink(link, mPlayer);
    }
    mPlayer->mbKeepPartner = 1;
  }
  cPadEx* pad() { return mPlayer->getPlIntel(); }
  s32 queueTop() const { return mPlayer->mActNoQueueNum > 0 ? mPlayer->mActNoQueue[mPlayer->mActNoQueueNum - 1] : -1; }

  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mPlayer = nullptr;
  playerrig::tPlayer* mPartner = nullptr;
};

TEST_F(PlayerButton, RegistersTheTableWithTheFixedSlotsOfRows27To30) {
  ASSERT_NE(sActionButton::get(), nullptr);
  const struct {
    u32 row;
    s32 kind, flags, button;
  } pinned[] = {{0, 2, 0x101, 57},    {2, 23, 0x10c, 56},  {13, 48, 0x101, 58}, {26, 45, 0x104, 97},
                {27, 25, 0x101, 172}, {30, 25, 0x101, 172}, {31, 62, 0x519, 55}};
  for (const auto& c : pinned) {
    SCOPED_TRACE(c.row);
    const cActionButton* b = mPartner->mpActionButton[c.row];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mKindNo, c.kind);
    EXPECT_EQ(b->mCheckCode, c.flags);
    EXPECT_EQ(b->mMessage, c.button);
    EXPECT_TRUE(b->mbOwned);
  }
  // Every row has a condition; rows 27-30 answer for slots 0-3, the rest for
  // the owner's own slot (1).
  for (u32 row = 0; row < uPlayer::kActionButtonNum; ++row) {
    SCOPED_TRACE(row);
    const cActionButton* b = mPartner->mpActionButton[row];
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->mpTest, nullptr);
    EXPECT_EQ(b->mPlayer, row >= 27 && row <= 30 ? s32(row - 27) : 1);
  }
}

TEST_F(PlayerButton, ItemHandlersPutTheHandItemAwayOrChangeFirst) {
  const u32 supply = supplyId();
  ASSERT_NE(supply, 0u);
  ASSERT_NE(pad(), nullptr);
  // An item in the hand (slot 10): put away first (91 at priority 1).
  ASSERT_NE(equipAt(mPlayer, 10, supply, 1), nullptr);
  pad()->mRequestUseSlotNo = 2;
  EXPECT_TRUE(uPlayer::useItemOnSelf(0));
  // 95 waits under the change (32) the put-away hands on to.
  EXPECT_EQ(mPlayer->mActionNo, 91);
  ASSERT_EQ(mPlayer->mActNoQueueNum, 2);
  EXPECT_EQ(mPlayer->mActNoQueue[0], 95);
  EXPECT_EQ(queueTop(), 32);
  mPlayer->clearActionQueue();
  mPlayer->mItemManager.getEntry(10)->Alive = false;
  // Select word 13 (none): 95 at once; another slot than the equip: 95 waits for the change (32).
  ASSERT_NE(equipAt(mPlayer, 2, supply, 1), nullptr);
  const struct {
    u32 select;
    s32 action, queued;
  } cases[] = {{13, 95, -1}, {2, 95, -1}, {4, 32, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.select);
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->clearActionQueue();
    pad()->mRequestUseSlotNo = c.select;
    uPlayer::useItemOnSelf(0);
    EXPECT_EQ(mPlayer->mActionNo, c.action);
    EXPECT_EQ(queueTop(), c.queued);
  }
}

// The hand-over prompt by the equipped row's hand-over kind: kind 2 from
// either giver, kind 3 from the computer partner only; the rounds (513) go
// from the partner too. Then the blocks: the giver's state bits, an empty
// entry of a row with linked rounds, a receiver out of reach.
TEST_F(PlayerButton, HandOverPromptByTheRowsKindAndTheGiver) {
  // The first id whose row is of the kind (and, with `linked`, names its
  // rounds) that both players can take.
  const auto firstOfKind = [&](u32 kind, bool linked = false) {
    for (u32 id = 0; id < 0x1000; ++id)
      if (const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
          row && row->mItemExecB == kind && (!linked || row->mExSlotParentId != 0xFFFFFFFFu) &&
          mPlayer->canPickUpItem(id, 1) && mPartner->canPickUpItem(id, 1))
        return id;
    return 0u;
  };
  constexpr u32 kRounds = 513;
  const u32 kindTwo = firstOfKind(2), kindThree = firstOfKind(3), kindOne = firstOfKind(1);
  ASSERT_NE(kindTwo, 0u);
  ASSERT_NE(kindThree, 0u);
  ASSERT_NE(kindOne, 0u);
  ASSERT_EQ(sParameter::findItemInfo(kRounds)->mItemExecB, 2u);
  // Entry 2 of the pack in hand, of the id and count.
  const auto hold = [](uPlayer* p, u32 id, s32 num) {
    p->mItemManager.getEntry(2)->Alive = false;
    return equipAt(p, 2, id, num) != nullptr;
  };
  const struct {
    u32 id;
    bool fromPlayer, fromPartner;
  } cases[] = {{kindTwo, true, true}, {kRounds, true, true}, {kindThree, false, true}, {kindOne, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(hold(mPlayer, c.id, 5));
    EXPECT_EQ(uPlayer::canHandItemToPartner(0), c.fromPlayer);
    mPlayer->mItemManager.getEntry(2)->Alive = false;
    ASSERT_TRUE(hold(mPartner, c.id, 5));
    EXPECT_EQ(uPlayer::canHandItemToPartner(1), c.fromPartner);
    mPartner->mItemManager.getEntry(2)->Alive = false;
  }

  ASSERT_TRUE(hold(mPartner, kRounds, 5));
  ASSERT_TRUE(uPlayer::canHandItemToPartner(1));
  for (u32 bit : {0x10u, 0x20u}) {
    mPartner->mState |= bit;
    EXPECT_FALSE(uPlayer::canHandItemToPartner(1)) << bit;
    mPartner->mState &= ~bit;
  }
  // A row with linked rounds (a gun) is not handed empty.
  const u32 gun = firstOfKind(2, true);
  ASSERT_NE(gun, 0u);
  ASSERT_TRUE(hold(mPartner, gun, 1));
  EXPECT_TRUE(uPlayer::canHandItemToPartner(1)) << gun;
  mPartner->mItemManager.getEntry(2)->Num = 0;
  EXPECT_FALSE(uPlayer::canHandItemToPartner(1)) << gun;
  ASSERT_TRUE(hold(mPartner, kRounds, 5));
  mPartner->mPos = ZeVector3(5000, 0, 0);
  EXPECT_FALSE(uPlayer::canHandItemToPartner(1)) << "out of reach";
}

TEST_F(PlayerButton, RevivePromptsHideTheUsePrompts) {
  const u32 supply = supplyId();
  ASSERT_NE(equipAt(mPlayer, 2, supply, 1), nullptr);
  EXPECT_TRUE(uPlayer::canUseItemOnSelf(0));
  EXPECT_TRUE(uPlayer::canUseItemOnPartner(0));
  // The partner goes down: a revive prompt applies and both use prompts hide.
  mPartner->mLife = 1;
  mPartner->mDownTimer = 10.0f;
  ASSERT_TRUE(uPlayer::isRevivePromptUp(0));
  EXPECT_FALSE(uPlayer::canUseItemOnSelf(0));
  EXPECT_FALSE(uPlayer::canUseItemOnPartner(0));
  // With the supply item spent nothing is offered.
  mPartner->mLife = 500;
  mPlayer->mItemManager.getEntry(2)->Num = 0;
  EXPECT_FALSE(uPlayer::canUseItemOnSelf(0));
  EXPECT_FALSE(uPlayer::canUseItemOnPartner(0));
}

TEST_F(PlayerButton, PoppedPartnerUseRerunsTheChoiceAndNeverRequests171) {
  // A held 772 uses it at once.
  ASSERT_NE(equipAt(mPlayer, 2, 772, 1), nullptr);
  mPlayer->onPartnerUseQueued();
  EXPECT_EQ(mPlayer->mActionNo, 97);
  // Without any supply for the partner the request is dropped.
  mPlayer->mItemManager.getEntry(2)->Alive = false;
  mPlayer->requestAction(0, uPawn::kNetFlagLocal);
  mPlayer->clearActionQueue();
  mPlayer->onPartnerUseQueued();
  EXPECT_EQ(mPlayer->mActionNo, 0);
  EXPECT_EQ(queueTop(), -1);
  // The replay of the queue hands 171 to the hook.
  mPlayer->pushActionQueue(171);
  mPlayer->mStatus |= uPlayer::kStatusDone;
  EXPECT_EQ(mPlayer->replayQueuedAction(), 171);
  EXPECT_NE(mPlayer->mActionNo, 171);
}

TEST_F(PlayerButton, PartnerCallVoices) {
  // A human with status 0x40 calls the partner by its name (character 0: 37).
  mPlayer->mStatus |= uPlayer::kStatusReady;
  EXPECT_EQ(mPlayer->pickPartnerCallVoice(false), 37);
  EXPECT_TRUE(uPlayer::canCallPartnerVoice(0));
  // Never twice while the first still plays.
  EXPECT_EQ(mPlayer->speakVoice(mPlayer, 37, 0, 0), 1);
  EXPECT_EQ(mPlayer->pickPartnerCallVoice(false), 0);
  EXPECT_FALSE(uPlayer::canCallPartnerVoice(0));
  // A different voice of lower priority is refused, a higher one replaces it.
  EXPECT_EQ(mPlayer->speakVoice(mPlayer, 40, -1, 0), 0);
  EXPECT_EQ(mPlayer->speakVoice(mPlayer, 40, 1, 0), 1);
  EXPECT_EQ(mPlayer->mVoiceRecord.mVoice, 40);
  // A computer partner far from every local human speaks at its place as voice + 100.
  const struct {
    f32 x;
    s32 result, played;
  } cases[] = {{-150.0f, 1, 21}, {900.0f, 2, 121}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    mPartner->mVoiceRecord = uPlayer::VoiceRecord{};
    mPartner->mPos = ZeVector3(c.x, 0, 0);
    EXPECT_EQ(mPartner->speakVoice(mPartner, 21, 0, 0x2), c.result);
    EXPECT_EQ(mPartner->mVoiceStreamCue, c.played);
  }
  // A downed speaker says nothing.
  mPartner->mVoiceRecord = uPlayer::VoiceRecord{};
  mPartner->mLife = 1;
  mPartner->mDownTimer = 0.0f;
  EXPECT_EQ(mPartner->speakVoice(mPartner, 21, 0, 0), 0);
}

// The partner fetch: the pick-up condition for the partner, the item shown
// and not the plain ammunition 258; sending keeps the item as the partner's
// fetch target and points the request at it.
TEST_F(PlayerButton, PartnerFetchAsksThePickUpRuleAndSendsThePartnerToTheItem) {
  const u32 id = 0x0301;
  uItem* item = sItem::get()->createById(uItem::kKindItem, id, 0, 1);
  ASSERT_NE(item, nullptr);
  item->setState(cUnit::kStateActive);
  item->mDropItem.mItemSetInfo.ItemId = u16(id);
  item->mPos = ZeVector3(0, 0, 300);
  sItem::get()->update();
  ASSERT_NE(mPartner->mpPlIntel.get(), nullptr);
  if (!mPartner->getPartnerThink()) mPartner->mpPlIntel->mpNpcThink = new cPlIntelNpcThink;
  cPlIntelNpcThink* think = mPartner->getPartnerThink();
  EXPECT_TRUE(uPlayer::canPickUpPrompt(1, item));
  mPartner->mItemUse = uPlayer::kItemUsePickUp;
  EXPECT_FALSE(uPlayer::canPickUpPrompt(1, item)) << "a pick-up under way";
  mPartner->mItemUse = 0;
  mPartner->mActionNo = 32;
  EXPECT_FALSE(uPlayer::canPickUpPrompt(1, item)) << "changing weapons";
  EXPECT_FALSE(uPlayer::canPartnerFetchItem(0, item));
  mPartner->mActionNo = 0;
  const bool can = uPlayer::canPartnerFetchItem(0, item);
  think->mRequestWord = 2;
  EXPECT_FALSE(uPlayer::canPartnerFetchItem(0, item)) << "a fetch already asked";
  think->mRequestWord = 0;
  mPlayer->mActionNo = 32;
  EXPECT_FALSE(uPlayer::canPartnerFetchItem(0, item)) << "the caller changing weapons";
  mPlayer->mActionNo = 0;
  item->mDropItem.mItemSetInfo.ItemId = 258;
  EXPECT_FALSE(uPlayer::canPartnerFetchItem(0, item)) << "id 258 is never fetched";
  item->mDropItem.mItemSetInfo.ItemId = u16(id);
  // Never a second item of the held kind: the pick-up of one while another is in the hand.
  bool heldChecked = false;
  for (u32 held = 0; held < 0x1000 && !heldChecked; ++held) {
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(held);
    if (!row || row->mExSlotFlag != 3 || !mPartner->canTakeItem(held, 1, 0)) continue;
    item->mDropItem.mItemSetInfo.ItemId = u16(held);
    EXPECT_TRUE(uPlayer::canPickUpPrompt(1, item)) << held;
    equipAt(mPartner, 0, held, 1);
    EXPECT_FALSE(uPlayer::canPickUpPrompt(1, item)) << held;
    equipAt(mPartner, 0, 0x0301, 1);
    item->mDropItem.mItemSetInfo.ItemId = u16(id);
    heldChecked = true;
  }
  EXPECT_TRUE(heldChecked) << "an item of the held kind the partner can take";
  ASSERT_TRUE(can);
  uPlayer::callPartnerToFetch(0, item);
  EXPECT_EQ(think->mpFetchTarget.get(), item);
  EXPECT_EQ(mPlayer->mPartnerRequestPos.z, 300.0f);
  uPlayer::callPartnerToFetch(0, nullptr);  // no item: nothing
}

// The item system's two prompts for the player's slot: the pick-up starts
// the player's item-get with its reservation; the hand-over prompt shows by
// the partner fetch condition (so not while the partner picks something up)
// and pressing it sends the computer partner for the item.
TEST_F(PlayerButton, ItemPromptsRunTheGetCommandAndOfferTheFetchToThePartner) {
  sItem& items = *sItem::get();
  items.rebuildPrompts();
  const u32 id = 0x0301;
  uItem* item = items.createById(uItem::kKindItem, id, 0, 1);
  ASSERT_NE(item, nullptr);
  item->setState(cUnit::kStateActive);
  item->mDropItem.mItemSetInfo.ItemId = u16(id);
  item->mPos = ZeVector3(-200, 0, 40);
  items.update();
  cAreaHit zone;  // open, holding slot 0
  zone.mbEnable = true;
  zone.mResult = 0x1;
  zone.mOffset = item->mPos;
  item->mDropItem.mpAreaHit = &zone;
  ASSERT_NE(mPartner->mpPlIntel.get(), nullptr);
  if (!mPartner->getPartnerThink()) mPartner->mpPlIntel->mpNpcThink = new cPlIntelNpcThink;
  items.refreshPrompts();
  cActionButton* fetch = items.getPromptRequest(1, 0);
  ASSERT_NE(fetch, nullptr);
  ASSERT_NE(fetch->mpTest, nullptr);
  ASSERT_EQ(fetch->mTestArgument, s32(item->mItemSerial));
  const bool can = uPlayer::canPartnerFetchItem(0, item);
  ASSERT_TRUE(can);
  EXPECT_EQ(fetch->mpTest(nullptr, 0, fetch->mTestArgument), 1);
  mPartner->mItemUse = uPlayer::kItemUsePickUp;
  EXPECT_EQ(fetch->mpTest(nullptr, 0, fetch->mTestArgument), 0) << "the partner is picking up";
  mPartner->mItemUse = 0;
  fetch->mpCallback(nullptr, 0, fetch->mFirst, 0, 0.0f);
  EXPECT_EQ(mPartner->getPartnerThink()->mpFetchTarget.get(), item);

  cActionButton* pickUp = items.getPromptRequest(0, 0);
  ASSERT_NE(pickUp, nullptr);
  ASSERT_NE(pickUp->mpCallback, nullptr);
  pickUp->mpCallback(nullptr, 0, pickUp->mFirst, 0, 0.0f);
  EXPECT_EQ(mPlayer->mActionNo, 87);
  EXPECT_EQ(mPlayer->mTargetItemSerial, item->mItemSerial);
  EXPECT_EQ(items.getReservation(item->mItemSerial), 0x1) << "reserved for slot 0";
  item->mDropItem.mpAreaHit = nullptr;
}

}  // namespace buttontest

