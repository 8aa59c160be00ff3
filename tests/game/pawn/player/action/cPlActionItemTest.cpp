// The item actions on the player rig: the get pair's motions, sync frames and
// pick-up heights by id, the refused and vanished cases, the take with the
// carry slot equipped at once, the crouched get, a remote player that only
// applies, the dump with the ring open, the use that is interrupted or
// empties its entry, the hand-over online and offline, the special-spot put
// and the load to capacity.
#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <vector>

#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

struct Play {
  s32 mLayer;
  u32 mMotion;
  f32 mBlend, mFrame, mSpeed;
};

// The rig's player, recording its layer plays and answering the scenario
// area test and the online question as the test sets them.
class tItemPlayer : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tItemPlayer)
public:
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlays.push_back({layer, no, blend, frame, speed});
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  bool isInScenarioArea() const override { return mbInArea; }
  const Play& last() const { return mPlays.back(); }
  std::vector<Play> mPlays;
  bool mbInArea = false;
};
ZE_DTI_DEFINE(tItemPlayer, playerrig::tPlayer, 0, 0x010000f8u)

class PlayerItemAction : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mPlayer = mWorld.create<tItemPlayer>(0, uPlayer::kControlPad);
    mPartner = mWorld.create<tItemPlayer>(1, uPlayer::kControlComputer);
    ASSERT_NE(mPlayer, nullptr);
    ASSERT_NE(mPartner, nullptr);
    mPlayer->mPartnerNo = 1;
    mPartner->mPartnerNo = 0;
  }
  // A stage item of the id `height` above the player, the player's target.
  uItem* stageItem(u32 id, f32 height, u32 classId = 0) {
    uItem* item = sItem::get()->createById(uItem::kKindItem, classId ? classId : id, 0, 1);
    if (!item) return nullptr;
    item->setState(cUnit::kStateActive);
    sItem::get()->update();
    item->mDropItem.mItemSetInfo.ItemId = u16(id);
    item->mDropItem.mItemSetInfo.ItemNum = 1;
    item->mPos = mPlayer->mPos + ZeVector3(0.0f, height, 0.0f);
    mPlayer->mTargetItemSerial = item->mItemSerial;
    return item;
  }
  void request(uPlayer* p, s32 no) {
    ASSERT_TRUE(p->requestAction(no, uPawn::kNetFlagLocal));
    p->stepAction();
  }
  // Layer 0 at `frame` (the end passed when `end`), then one action step.
  static void at(uPlayer* p, f32 frame, bool end = false) {
    playerrig::setMotionClock(*p, frame, 400.0f, end);
    u16& state = p->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    p->stepAction();
  }
  // A live entry of the id in grid slot `slot`, made the equip.
  static cItem* equipAt(uPlayer* p, u32 id, s32 num, u32 slot = 3) {
    cItem* e = playerrig::equipItem(p, id, num);
    e->SlotNo = slot;
    p->mItemManager.setEquip(s32(slot));
    return e;
  }
  // Steps until the action plays a motion (a turn or walk first).
  static void stepUntilPlay(tItemPlayer* p) {
    for (s32 n = 0; n < 60 && p->mPlays.empty(); ++n) p->stepAction();
  }
  // The granted get pair of the player's target item (87, then 88).
  void takeTarget() {
    request(mPlayer, 87);
    at(mPlayer, 30.0f);
    mPlayer->mItemGetResult = 1;
    request(mPlayer, 88);
  }
  // The cell messages (player type 17) in the sent log, whole.
  static std::vector<std::vector<u8>> sentCells() {
    std::vector<std::vector<u8>> cells;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord& r = *nettest::sentLog().get(i);
      if (r.mChannel == cNetRecord::kChannelPlayer && r.mType == cNetRecordPlayer17::kType)
        cells.emplace_back(r.mBytes, r.mBytes + r.mSize);
    }
    return cells;
  }
  static bool done(const uPlayer* p) { return (p->mStatus & uPlayer::kStatusDone) != 0; }
  static bool held(const uPlayer* p) { return (p->mMotion[0].mAttr & plitem::kAttrHold) != 0; }

  playerrig::PlayerWorld mWorld;
  tItemPlayer* mPlayer = nullptr;
  tItemPlayer* mPartner = nullptr;
};

TEST_F(PlayerItemAction, GetPairPlaysByIdAndHeightHoldsAtTheSyncFrameAndPlaysOnFromTwoPast) {
  struct Case {
    u32 id;
    f32 height;
    u32 first;
    f32 sync;
    u8 lowFlag;
    u32 granted, refused;
  };
  const Case cases[] = {
      {0x301, 70.0f, 0x136, 30.0f, 0, 0x136, 0x1D5},  // exactly 70 above the feet is high
      {0x301, 69.9f, 0x134, 30.0f, 1, 0x134, 0x1D4},
      {0x130, 0.0f, 0x133, 27.0f, 1, 0x133, 0x1D4},
      {0x134, 80.0f, 0x1CD, 27.0f, 1, 0x1CD, 0x1D4},  // high only above 80
      {0x134, 80.5f, 0x1CE, 27.0f, 0, 0x1CE, 0x1D5},
      {0x211, 100.0f, 0x1CF, 30.0f, 0, 0x1CF, 0x1D5},
      {0x211, 10.0f, 0x1D3, 30.0f, 1, 0x1D3, 0x1D4},
      {0x121, 0.0f, 0x1C9, 27.0f, 1, 0x1C9, 0x1D4},  // not placed at its spot
  };
  for (bool grant : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.id << " height " << c.height << " granted " << grant);
      ASSERT_NE(stageItem(c.id, c.height), nullptr);
      request(mPlayer, 87);
      EXPECT_EQ(mPlayer->last().mMotion, c.first);
      EXPECT_EQ(mPlayer->mbPickUpHeight, c.lowFlag);
      at(mPlayer, c.sync - 1.0f);
      EXPECT_FALSE(done(mPlayer));
      at(mPlayer, c.sync);
      EXPECT_TRUE(done(mPlayer));
      EXPECT_TRUE(held(mPlayer));
      mPlayer->mItemGetResult = grant ? 1 : 0;
      mPlayer->mPlays.clear();
      request(mPlayer, 88);
      ASSERT_FALSE(mPlayer->mPlays.empty());
      const Play& second = mPlayer->mPlays.front();
      EXPECT_EQ(second.mMotion, grant ? c.granted : c.refused);
      EXPECT_EQ(second.mBlend, grant ? 0.0f : 20.0f);
      EXPECT_EQ(second.mFrame, grant ? c.sync + 2.0f : 0.0f);
      EXPECT_FALSE(held(mPlayer)) << "a new motion leaves the hold";
      request(mPlayer, 0);
      mPlayer->mItemManager.clearAll();
    }
  }
}

TEST_F(PlayerItemAction, ChargeGunPlacedAtItsSpotIsTakenHighFromItsOwnSyncFrame) {
  uItem* item = stageItem(0x121, 0.0f);
  ASSERT_NE(item, nullptr);
  uWp21* charge = item->castTo<uWp21>();
  ASSERT_NE(charge, nullptr);
  charge->placeAtFixedSpot();
  EXPECT_EQ(charge->mbFixedSpotPlaced, 1);
  item->mPos = mPlayer->mPos;
  request(mPlayer, 87);
  EXPECT_EQ(mPlayer->last().mMotion, 0x1CBu);
  EXPECT_EQ(mPlayer->mbPickUpHeight, 0);
  at(mPlayer, 31.0f);
  EXPECT_FALSE(done(mPlayer));
  at(mPlayer, 32.0f);
  EXPECT_TRUE(done(mPlayer));
}

TEST_F(PlayerItemAction, VanishedItemEndsTheFirstAtOnceAndTheSecondTakesNothing) {
  mPlayer->mTargetItemSerial = 0;
  request(mPlayer, 87);
  EXPECT_TRUE(done(mPlayer));
  EXPECT_EQ(mPlayer->getAction(87)->castTo<cPlAction_pl_act_item_get_first>()->mItemId, 0u);
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 88);
  EXPECT_EQ(mPlayer->mItemManager.countLive(), 0);
  request(mPlayer, 101);
  EXPECT_TRUE(done(mPlayer));
}

TEST_F(PlayerItemAction, ReservationIsGivenBackUnlessTheSecondGoesOnToTakeIt) {
  uItem* item = stageItem(0x301, 0.0f);
  ASSERT_NE(item, nullptr);
  sItem* items = sItem::get();
  items->setReservation(item->mItemSerial, 1);  // slot 0's bit
  ASSERT_EQ(items->getReservation(item->mItemSerial), 1);
  // Interrupted before the answer: the reservation goes back.
  request(mPlayer, 87);
  request(mPlayer, 0);
  EXPECT_EQ(items->getReservation(item->mItemSerial), 0);
  // Granted: the first hands over to the second with the reservation kept.
  items->setReservation(item->mItemSerial, 1);  // slot 0's bit
  ASSERT_EQ(items->getReservation(item->mItemSerial), 1);
  request(mPlayer, 87);
  at(mPlayer, 30.0f);
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 88);
  EXPECT_TRUE(mPlayer->getAction(88)->castTo<cPlAction_pl_act_item_get_second>()->mbTaken);
  // Refused: the first gives it back as the second starts, which takes nothing.
  uItem* other = stageItem(0x301, 0.0f);
  ASSERT_NE(other, nullptr);
  items->setReservation(other->mItemSerial, 1);
  request(mPlayer, 87);
  at(mPlayer, 30.0f);
  mPlayer->mItemGetResult = 0;
  request(mPlayer, 88);
  EXPECT_EQ(items->getReservation(other->mItemSerial), 0);
  EXPECT_FALSE(mPlayer->getAction(88)->castTo<cPlAction_pl_act_item_get_second>()->mbTaken);
}

// The host runs a guest's player from the guest's records and never learns
// its answer: the guest's own machine gives the reservation back, so the
// host's copy keeps it through either pair.
TEST_F(PlayerItemAction, APeersPlayerLeavesItsReservationToItsOwnMachine) {
  tItemPlayer* remote = mWorld.create<tItemPlayer>(2, uPlayer::kControlNetwork);
  ASSERT_NE(remote, nullptr);
  uItem* item = stageItem(0x301, 0.0f);
  ASSERT_NE(item, nullptr);
  sItem* items = sItem::get();
  remote->mTargetItemSerial = item->mItemSerial;
  const u8 slotBit = 1u << 2;
  const s32 pairs[][2] = {{87, 88}, {87, 0}, {101, 102}};
  for (const auto& pair : pairs) {
    items->setReservation(item->mItemSerial, slotBit);
    request(remote, pair[0]);
    request(remote, pair[1]);
    EXPECT_EQ(items->getReservation(item->mItemSerial), slotBit) << pair[0] << " then " << pair[1];
    request(remote, 0);
  }
}

// The pick-up byte holds from the first action of a get pair to the end of
// the pair: through the hand-over to the second, off when the first is left
// for anything else or the second ends.
TEST_F(PlayerItemAction, PickUpByteHoldsForTheWholeGetPairOnly) {
  ASSERT_NE(stageItem(0x301, 0.0f), nullptr);
  const auto picking = [&] { return (mPlayer->mItemUse & uPlayer::kItemUsePickUp) != 0; };
  const struct {
    s32 first, second;
    bool toSecond;
  } cases[] = {{87, 88, true}, {87, 88, false}, {89, 90, true}, {89, 90, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first * 10 + c.toSecond);
    request(mPlayer, c.first);
    EXPECT_TRUE(picking());
    if (c.toSecond) {
      at(mPlayer, 30.0f);
      mPlayer->mItemGetResult = 1;
      request(mPlayer, c.second);
      EXPECT_TRUE(picking()) << "the second goes on with the pick-up";
    }
    request(mPlayer, 0);
    EXPECT_FALSE(picking());
  }
  // Other item actions never set it.
  request(mPlayer, 91);
  EXPECT_FALSE(picking());
}

TEST_F(PlayerItemAction, GrantedGetTakesTheItemAndEquipsTheCarrySlotAtOnce) {
  uItem* item = stageItem(0x130, 0.0f);
  ASSERT_NE(item, nullptr);
  request(mPlayer, 87);
  at(mPlayer, 27.0f);
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 88);
  const cItem* taken = mPlayer->mItemManager.findItem(0x130);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->SlotNo, 10u);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 10u);
  EXPECT_EQ(mPlayer->getAction(88)->castTo<cPlAction_pl_act_item_get_second>()->mbTaken, 1);
  EXPECT_EQ(mPlayer->mpNetPlayer->mItemTakenCount, 1u);
}

TEST_F(PlayerItemAction, CrouchedGetStartsAtDoubleSpeedAndEndsStandingUp) {
  ASSERT_NE(stageItem(0x301, 0.0f), nullptr);
  mPlayer->mState |= plitem::kStateCrouch;
  request(mPlayer, 87);
  EXPECT_EQ(mPlayer->last().mMotion, 0x1A2u);
  EXPECT_EQ(mPlayer->last().mSpeed, 2.0f);
  at(mPlayer, 5.0f);
  EXPECT_EQ(mPlayer->last().mMotion, 0x1A2u) << "waits for the crouch motion's end";
  at(mPlayer, 10.0f, true);
  EXPECT_EQ(mPlayer->last().mMotion, 0x134u);
  at(mPlayer, 30.0f);
  mPlayer->mItemGetResult = 0;
  mPlayer->mState |= plitem::kStateCrouch;
  request(mPlayer, 88);
  at(mPlayer, 40.0f, true);
  EXPECT_EQ(mPlayer->last().mMotion, 0x1A0u);
  EXPECT_FALSE(done(mPlayer));
  at(mPlayer, 20.0f, true);
  EXPECT_TRUE(done(mPlayer));
}

TEST_F(PlayerItemAction, RemotePlayerAppliesThePeersChangeAndTakesNothing) {
  tItemPlayer* remote = mWorld.create<tItemPlayer>(2, uPlayer::kControlNetwork);
  ASSERT_NE(remote, nullptr);
  uItem* item = stageItem(0x130, 0.0f);
  ASSERT_NE(item, nullptr);
  remote->mTargetItemSerial = item->mItemSerial;
  remote->mItemGetResult = 1;
  request(remote, 88);
  EXPECT_EQ(remote->mItemManager.countLive(), 0);
  EXPECT_EQ(remote->mpNetPlayer->mPendingItemCount, 1u);
  // A dump on a remote player leaves its inventory as the peer sends it.
  equipAt(remote, 0x301, 3);
  request(remote, 94);
  EXPECT_NE(remote->mItemManager.findItem(0x301), nullptr);
}

TEST_F(PlayerItemAction, DumpWithTheRingOpenKeepsItsInputLockedAndUnlocksAtTheEnd) {
  cItem* e = equipAt(mPlayer, 0x301, 3);
  cOpeWepSlot* ring = mPlayer->mpOpeWepSlot;
  ASSERT_NE(ring, nullptr);
  ring->mOpenTime = 5.0f;
  ring->mSelector[cOpeWepSlot::kChoiceDump] = s32(e->SlotNo);
  request(mPlayer, 93);
  EXPECT_EQ(ring->mSelector[cOpeWepSlot::kChoiceDump], cOpeWepSlot::kNoSelection);
  EXPECT_EQ(mPlayer->last().mMotion, 0x131u);
  EXPECT_FLOAT_EQ(ring->mLockTime, 0.3f);
  ring->mLockTime = 0.0f;
  at(mPlayer, 12.0f);
  EXPECT_FLOAT_EQ(ring->mLockTime, 0.3f);
  EXPECT_TRUE(done(mPlayer));
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 94);
  EXPECT_EQ(mPlayer->last().mFrame, 14.0f);
  EXPECT_EQ(mPlayer->mItemManager.findItem(0x301), nullptr) << "the entry is thrown away";
  ring->mLockTime = 0.0f;
  at(mPlayer, 30.0f);
  EXPECT_FLOAT_EQ(ring->mLockTime, 0.3f);
  at(mPlayer, 40.0f, true);
  EXPECT_TRUE(done(mPlayer));
  EXPECT_EQ(ring->mLockTime, 0.0f);
}

// The frames are the parameter system's: a changed dump sync frame and
// second-action offset move where the first holds and the second plays on.
TEST_F(PlayerItemAction, FramesComeFromTheParameterSystem) {
  std::unique_ptr<sParameter> own;
  if (!sParameter::get()) own = std::make_unique<sParameter>();
  sParameter* params = sParameter::get();
  ASSERT_NE(params, nullptr);
  const sParameter::ItemFrames saved = params->mItemFrames;
  EXPECT_EQ(&plitem::frames(), &params->mItemFrames);
  params->mItemFrames.mDump = 15.0f;
  params->mItemFrames.mSecondOffset = 3.0f;
  equipAt(mPlayer, 0x301, 3);
  request(mPlayer, 93);
  at(mPlayer, 14.0f);
  EXPECT_FALSE(done(mPlayer));
  at(mPlayer, 15.0f);
  EXPECT_TRUE(done(mPlayer));
  EXPECT_TRUE(held(mPlayer));
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 94);
  EXPECT_EQ(mPlayer->last().mFrame, 18.0f);
  params->mItemFrames = saved;
}

TEST_F(PlayerItemAction, UseOnSelfKeepsResultTwoWhenInterruptedAndClearsAnEmptiedEntry) {
  u32 recovery = 0;
  for (u32 id = 0x301; id < 0x320 && !recovery; ++id)
    if (const auto* row = sParameter::findItemInfo(id); row && row->mItemExecX == 1) recovery = id;
  ASSERT_NE(recovery, 0u);
  equipAt(mPlayer, recovery, 1);
  mPlayer->mLife = 100;
  request(mPlayer, 95);
  EXPECT_EQ(mPlayer->last().mMotion, 0x536u);
  at(mPlayer, 22.0f);
  EXPECT_TRUE(done(mPlayer));
  // Interrupted before the second: nothing used.
  request(mPlayer, 0);
  EXPECT_NE(mPlayer->mItemManager.findItem(recovery), nullptr);
  request(mPlayer, 95);
  at(mPlayer, 22.0f);
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 96);
  auto* second = mPlayer->getAction(96)->castTo<cPlAction_pl_act_item_use_my_second>();
  EXPECT_EQ(mPlayer->last().mFrame, 24.0f);
  EXPECT_EQ(second->mUseResult, 0);
  at(mPlayer, 60.0f, true);
  EXPECT_TRUE(done(mPlayer));
  request(mPlayer, 0);
  EXPECT_EQ(mPlayer->mItemManager.findItem(recovery), nullptr) << "the used-up entry is cleared";
  // A second action that never got its answer keeps the result at 2.
  equipAt(mPlayer, recovery, 1);
  mPlayer->mItemGetResult = 0;
  request(mPlayer, 96);
  EXPECT_EQ(mPlayer->getAction(96)->castTo<cPlAction_pl_act_item_use_my_second>()->mUseResult, 2);
  request(mPlayer, 0);
  EXPECT_NE(mPlayer->mItemManager.findItem(recovery), nullptr);
}

TEST_F(PlayerItemAction, UseOnThePartnerFromTheWallHealsItAndTurnsBackFromFrame84) {
  u32 recovery = 0;
  for (u32 id = 0x301; id < 0x320 && !recovery; ++id)
    if (const auto* row = sParameter::findItemInfo(id); row && row->mItemExecX == 1 && (id >> 8) == 3) recovery = id;
  ASSERT_NE(recovery, 0u);
  equipAt(mPlayer, recovery, 2);
  mPartner->mLifeMax = 1000;
  mPartner->mLife = 100;
  mPartner->mPos = mPlayer->mPos + ZeVector3(100.0f, 0.0f, 0.0f);
  mPlayer->mState |= plitem::kStateWall;
  mPlayer->mActionTarget.mYaw = 0.0f;
  request(mPlayer, 97);
  EXPECT_EQ(mPlayer->mScrAdjSleepMode, 0);
  EXPECT_TRUE(mPlayer->mScrAdj.mbSleep);
  stepUntilPlay(mPlayer);
  EXPECT_NEAR(mPlayer->getAngleY(), 1.5707964f, 1e-3f) << "turned to the partner";
  EXPECT_EQ(mPlayer->last().mMotion, 0x538u);
  at(mPlayer, 22.0f);
  EXPECT_TRUE(done(mPlayer));
  mPlayer->mItemGetResult = 1;
  mPlayer->mState |= plitem::kStateWall;
  request(mPlayer, 98);
  EXPECT_GT(mPartner->mLife, 100) << "healed";
  EXPECT_EQ(mPartner->mVoiceCueKind, 0);
  EXPECT_EQ(mPlayer->last().mFrame, 24.0f);
  at(mPlayer, 83.0f);
  EXPECT_NEAR(mPlayer->getAngleY(), 1.5707964f, 1e-3f);
  for (s32 n = 0; n < 20; ++n) at(mPlayer, 84.0f + f32(n));
  EXPECT_NEAR(mPlayer->getAngleY(), 0.0f, 1e-3f) << "back to the wall's yaw";
  at(mPlayer, 120.0f, true);
  EXPECT_TRUE(done(mPlayer));
  request(mPlayer, 0);
  EXPECT_EQ(mPlayer->mScrAdjSleepMode, 1) << "back on the wall";
}

TEST_F(PlayerItemAction, HandOverOfflineMovesTheEntryAndTellsBothThinks) {
  equipAt(mPlayer, 0x301, 1);
  mPlayer->mPlays.clear();
  request(mPlayer, 99);
  stepUntilPlay(mPlayer);
  EXPECT_EQ(mPlayer->last().mMotion, 0x139u);
  at(mPlayer, 20.0f);
  EXPECT_TRUE(done(mPlayer));
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 100);
  EXPECT_EQ(mPlayer->mItemManager.findItem(0x301), nullptr);
  EXPECT_NE(mPartner->mItemManager.findItem(0x301), nullptr);
  EXPECT_EQ(mPartner->mPartnerEvaluation, 2);
  EXPECT_EQ(mPartner->mpPlIntel->mItemNoticeKind, plitem::kNoticeReceived);
  EXPECT_EQ(mPartner->mpPlIntel->mItemNoticeId, 0x301u);
  EXPECT_EQ(mPartner->mVoiceCueKind, 6);
  EXPECT_EQ(mPlayer->mpNetPlayer->mHandOverCount, 0u);
}

TEST_F(PlayerItemAction, HandOverOnlineSendsTheRecordInsteadOfMovingTheEntry) {
  sNoxNetwork* network = sNoxNetwork::get();
  cGameSys* gs = sInfoMan::env().mpGameSys;
  ASSERT_NE(network, nullptr);
  ASSERT_NE(gs, nullptr);
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  sInfoMan::env().mpGameSys->mOnlineSession = 1;  // the players' channel speaks in co-op play
  gs->mOnline = 1;
  nettest::sentLog().forget();
  equipAt(mPlayer, 0x301, 1);
  request(mPlayer, 99);
  stepUntilPlay(mPlayer);
  at(mPlayer, 20.0f);
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 100);
  gs->mOnline = 0;
  EXPECT_EQ(mPartner->mItemManager.findItem(0x301), nullptr) << "the peer's machine adds it";
  EXPECT_EQ(mPlayer->mItemManager.findItem(0x301), nullptr) << "the handed part leaves the giver";
  u32 found = 0;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord& r = *nettest::sentLog().get(i);
    if (r.mChannel != cNetRecord::kChannelPlayer || r.mType != cNetRecordPlayerHandOver::kType) continue;
    ++found;
    // Giver 0 (the target), receiver 1, the id, one.
    EXPECT_EQ(cNetRecord::Header::read(r.mBytes).mTarget, 0);
    const u8 payload[8] = {1, 0, 0, 0, 0x01, 0x03, 1, 0};
    ASSERT_EQ(r.mSize, 12u);
    EXPECT_EQ(std::memcmp(r.mBytes + 4, payload, sizeof payload), 0);
  }
  EXPECT_EQ(found, 1u);
}

// Online, a take tells the peer the cell it filled: the peer's copy of the
// player then holds the same item in the same cell, and the equip records,
// which name a cell, bring that item into its hand. Cells the take left
// alone are not sent.
TEST_F(PlayerItemAction, ATakeOnlineSendsTheCellItFilled) {
  sNoxNetwork* network = sNoxNetwork::get();
  cGameSys* gs = sInfoMan::env().mpGameSys;
  ASSERT_NE(network, nullptr);
  ASSERT_NE(gs, nullptr);
  ASSERT_TRUE(network->openSession(0, 0, &nettest::sentLog()));
  sInfoMan::env().mpGameSys->mOnlineSession = 1;  // the players' channel speaks in co-op play
  gs->mOnline = 1;
  for (u32 cell = 0; cell < 6; ++cell) equipAt(mPlayer, 0x301, 2, cell);
  mPlayer->mItemManager.setEquip(0);
  uItem* item = stageItem(0x102, 0.0f);
  ASSERT_NE(item, nullptr);
  nettest::sentLog().forget();
  takeTarget();
  gs->mOnline = 0;
  const cItem* taken = mPlayer->mItemManager.findItem(0x102);
  ASSERT_NE(taken, nullptr);
  // A weapon takes the odd cells first: 1, 3 and 5 are full, 7 is free.
  ASSERT_EQ(taken->SlotNo, 7u) << "the first free odd cell";
  const std::vector<std::vector<u8>> cells = sentCells();
  // Member 0, the player channel, player 0, type 17; cell 7, not in hand,
  // id 0x0102, its count, no upgrades, no launcher state.
  const u8 count = u8(taken->Num);
  const std::vector<u8> expected = {0x80, 0x02, 0x00, 0x11, 7, 0, 0x02, 0x01, count, 0,
                                    0,    0,    0,    0,    0, 0, 0,    0,    0,     0};
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], expected);
}

// With no session, or once the host has left a guest's session (the link
// still held, co-op ended), a take still fills its cell but tells nobody.
TEST_F(PlayerItemAction, ATakeWithoutALiveSessionSendsNoCell) {
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  for (const bool hostLeft : {false, true}) {
    SCOPED_TRACE(hostLeft ? "the host left" : "offline");
    network->clearSessionState();
    if (hostLeft) {
      ASSERT_TRUE(network->openSession(1, 0, &nettest::sentLog()));
      const u8 host[sNoxNetwork::kMemberRecordBytes] = {'h'};
      ASSERT_TRUE(network->addMember(0, host));
      network->onMemberLeft(0);
      ASSERT_TRUE(network->isSessionUp());
      ASSERT_TRUE(network->isCoopEnded());
    }
    ASSERT_NE(stageItem(0x102, 0.0f), nullptr);
    nettest::sentLog().forget();
    takeTarget();
    EXPECT_NE(mPlayer->mItemManager.findItem(0x102), nullptr);
    EXPECT_TRUE(sentCells().empty());
    request(mPlayer, 0);
  }
  network->clearSessionState();
}

TEST_F(PlayerItemAction, PutOfTheChargeGunInTheAreaWalksToTheSpotAndPlacesItThere) {
  uItem* unit = sItem::get()->createById(uItem::kKindItem, 0x121, 0, 1);
  ASSERT_NE(unit, nullptr);
  unit->setState(cUnit::kStateActive);
  sItem::get()->update();
  cItem* e = equipAt(mPlayer, 0x121, 1);
  e->mpUnit = unit;
  mPlayer->mbInArea = true;
  request(mPlayer, 91);
  auto* first = mPlayer->getAction(91)->castTo<cPlAction_pl_act_item_put_first>();
  EXPECT_EQ(first->mbSpecialSpot, 1);
  EXPECT_TRUE(mPlayer->mPlays.empty()) << "walks first";
  stepUntilPlay(mPlayer);
  ASSERT_FALSE(mPlayer->mPlays.empty());
  EXPECT_NEAR(mPlayer->mPos.x, plitem::kSpotX, 1e-2f);
  EXPECT_NEAR(mPlayer->mPos.z, plitem::kSpotZ, 1e-2f);
  EXPECT_EQ(mPlayer->last().mMotion, 0x1CAu);
  at(mPlayer, 32.0f);
  EXPECT_TRUE(done(mPlayer));
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 92);
  EXPECT_EQ(mPlayer->last().mFrame, 34.0f);
  EXPECT_EQ(unit->castTo<uWp21>()->mbFixedSpotPlaced, 1);
}

TEST_F(PlayerItemAction, LauncherAmmoIsLoadedLowOnlyBelow60) {
  struct Case {
    f32 height;
    u8 lowFlag;
    u32 first, second;
  };
  const Case cases[] = {{59.9f, 1, 0x530, 0x530}, {60.0f, 0, 0x52A, 0x52A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    ASSERT_NE(stageItem(0x211, c.height), nullptr);
    request(mPlayer, 101);
    EXPECT_EQ(mPlayer->mbPickUpHeight, c.lowFlag);
    EXPECT_EQ(u32(mPlayer->mLayer0List) << 8 | u32(mPlayer->mLayer0Index), c.first);
    at(mPlayer, 21.0f);
    EXPECT_FALSE(done(mPlayer));
    at(mPlayer, 22.0f);
    EXPECT_TRUE(done(mPlayer));
    mPlayer->mItemGetResult = 1;
    request(mPlayer, 102);
    EXPECT_EQ(u32(mPlayer->mLayer0List) << 8 | u32(mPlayer->mLayer0Index), c.second);
    request(mPlayer, 0);
  }
}

TEST_F(PlayerItemAction, LoadFillsTheEquippedWeaponToCapacity) {
  u32 weapon = 0;
  for (u32 id = 0x101; id < 0x150 && !weapon; ++id)
    if (sParameter::findWeaponInfo(id) && sParameter::findItemInfo(id) && sItem::getBulletMax(id, 0) > 1) weapon = id;
  ASSERT_NE(weapon, 0u);
  cItem* e = equipAt(mPlayer, weapon, 0);
  ASSERT_NE(stageItem(0x301, 0.0f), nullptr);
  request(mPlayer, 101);
  at(mPlayer, 30.0f);
  EXPECT_TRUE(done(mPlayer));
  mPlayer->mItemGetResult = 1;
  request(mPlayer, 102);
  EXPECT_EQ(e->Num, cItemManager::getCapacity(e));
  EXPECT_NE(mPlayer->mActivity & 0x10, 0u);
  EXPECT_EQ(mPlayer->getAction(102)->castTo<cPlAction_pl_act_item_load_second>()->mbLoaded, 1);
}

}  // namespace
