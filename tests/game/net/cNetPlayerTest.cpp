// The player's co-op sync record: its bytes, the checks of a received record,
// the round trip of every extra part, the deferred actions, the send timing
// and thresholds, and the remote watchdog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordPlayer23.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/NetRecordBytes.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using cooptest::Bytes;

// Keeps the equip requests the record makes.
class tSyncPlayer : public tPlainPlayer {
  ZE_DTI_DECLARE(tSyncPlayer)
public:
  bool equipSlot(s32 selector, s32 flag) override {
    mEquipCalls.push_back(selector * 10 + flag);
    return true;
  }
  std::vector<s32> mEquipCalls;
};
ZE_DTI_DEFINE(tSyncPlayer, tPlainPlayer, 0, 0)

// A launcher the item manager can make (the family's own class is abstract).
class tLauncher : public uWpLauncher {
  ZE_DTI_DECLARE(tLauncher)
};
ZE_DTI_DEFINE(tLauncher, uWpLauncher, 0, 0)

using netbytes::putF32;
using netbytes::putU32;

class PlayerSync : public cooptest::CoopModelWorld {
protected:
  void TearDown() override {
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(cNetPlayer::kStopStatus);
    CoopModelWorld::TearDown();
  }
  // The host's machine: slot 0 is its own pad player, slot 1 the guest's.
  tSyncPlayer* player(s32 slot, s32 control) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tSyncPlayer::DTI, slot);
    p->mControlKind = control;
    p->buildActionTable(p->getActionTable(), p->getActionCount());
    // The sync timers count the frame's seconds: 0.125 is exact in binary,
    // so they reach 0 on the frame they should.
    sFps::get()->mDeltaSec = 0.125f;
    p->mDeltaTime = 0.125f;
    p->mTimeScale = 1.0f;
    return static_cast<tSyncPlayer*>(p);
  }
  // The game's own clock: 30 frames a second, the units' delta time one
  // 30-fps frame (1.0) and the frame 1/30 s.
  static void gameRate(uPlayer* p) {
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    p->mDeltaTime = 1.0f;
  }
  void start() {
    openCoop(kHost);
    game().mOnlineSession = 1;
  }
  // Player type 1 from the guest for slot 1: the header, then `record`.
  static Bytes fromGuest(const Bytes& record) {
    Bytes out;
    putU32(out, cNetRecord::Header{cNetRecord::kChannelPlayer, 1, kGuest, 0, 1, 0}.pack());
    out.insert(out.end(), record.begin(), record.end());
    return out;
  }
  // The 28-byte record of `action` at (1, 2, -3), yaw 0.5, no parent.
  static Bytes record(s32 action, u32 state = 13u << 8) {
    Bytes b;
    putU32(b, u32(action));
    putU32(b, state);
    putF32(b, 1.0f), putF32(b, 2.0f), putF32(b, -3.0f);
    putF32(b, 0.5f);
    b.push_back(0), b.push_back(0xff), b.push_back(0), b.push_back(0);
    return b;
  }
  // `p`'s record as its own machine writes it, sent as the guest's.
  static Bytes written(uPlayer* p) {
    Bytes out(cNetPlayer::kBytesMax);
    out.resize(p->mpNetPlayer->write(out.data(), out.size(), 0));
    return out;
  }
  u32 sentCount(u8 type) { return u32(sentRecords(cNetRecord::kChannelPlayer, type).size()); }
};

TEST_F(PlayerSync, TheRecordAndItsExtraPartMatchBytesWrittenByHand) {
  start();
  uPlayer* p = player(0, uPlayer::kControlPad);
  p->mPos = ZeVector3(1, 2, -3);
  p->mActionNo = 7;
  p->mPartnerNo = 1;
  p->mCtlPadOption = 1;
  p->mbPadOption = 1;
  p->mNetSync.mStateFlags = 0x02;
  p->mEquipRequest = 0x15;  // the requested selector: only the low 4 bits travel
  p->mNetSync.mSyncByte = 9;
  p->mNetSync.mStance = 0.25f;
  Bytes expected;
  putU32(expected, 7);
  // Flags 2, no equip (13), requested 5, partner 1, sync byte, walk flag, option flag.
  expected.insert(expected.end(), {0x02, 0x5D, 0x51, 0x01});
  expected.insert(expected.end(), {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0xC0, 0, 0, 0, 0});
  expected.insert(expected.end(), {0, 0xFF, 0, 0});
  expected.insert(expected.end(), {0, 0, 0x80, 0x3E});  // the stance value
  EXPECT_EQ(written(p), expected);

  // Sent as player 1 with the header in front; the hold-off then starts.
  ASSERT_TRUE(net().sendActionRequest(p, 0));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 4), (Bytes{0x80, 0x02, 0x00, 0x01}));
  EXPECT_EQ(Bytes(sent[0].begin() + 4, sent[0].end()), expected);
  EXPECT_FLOAT_EQ(p->mNetSync.mHoldOff, 0.5f);
  EXPECT_FLOAT_EQ(p->mNetSync.mInterval, 0.0f);
  EXPECT_EQ(cNetPlayer::extraBytesOf(cNetPlayer::extraOf(3)), 12u);
  EXPECT_EQ(cNetPlayer::extraBytesOf(cNetPlayer::extraOf(140)), 0u);
}

TEST_F(PlayerSync, ABadRecordIsRefusedWholeAndChangesNothing) {
  start();
  player(0, uPlayer::kControlPad);
  uPlayer* remote = player(1, uPlayer::kControlNetwork);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  Bytes stance = record(7);
  putF32(stance, 0.5f);
  auto with = [](Bytes b, size_t at, std::initializer_list<u8> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    return b;
  };
  Bytes longer = stance;
  longer.push_back(0);
  Bytes nanStance = record(7);
  putF32(nanStance, nan);
  Bytes nanAim = record(23);
  for (int i = 0; i < 4; ++i) putF32(nanAim, 0.0f);
  putF32(nanAim, std::numeric_limits<f32>::infinity());
  struct Case {
    const char* mName;
    Bytes mBytes;
  };
  const Case cases[] = {
      {"short record", Bytes(stance.begin(), stance.begin() + 27)},
      {"extra part short", Bytes(stance.begin(), stance.end() - 1)},
      {"extra part long", longer},
      {"action past the table", with(stance, 0, {172, 0})},
      {"negative action", with(stance, 0, {0xff, 0xff, 0xff, 0xff})},
      {"state bits 25-31", with(stance, 7, {0x02})},
      {"equip slot 14", with(stance, 5, {0x0E})},
      {"partner 4", with(stance, 6, {0x04})},
      {"attached byte 2", with(stance, 24, {2})},
      {"position not finite", with(stance, 8, {0, 0, 0xC0, 0x7F})},
      {"stance not finite", nanStance},
      {"aim not finite", nanAim},
  };
  for (const Case& c : cases) {
    remote->mActionNo = 0;
    remote->mPos = ZeVector3(9, 9, 9);
    remote->mNetTargetPos = ZeVector3(9, 9, 9);
    remote->mNetSync.mStance = 0.0f;
    remote->mbActionChanged = false;
    // The checks alone refuse it too, reported once and not counted.
    const u32 refused = remote->mpNetPlayer->mRefusedNum;
    const u32 checked = cNetRecord::getReportCount();
    cNetPlayer::Record parsed;
    EXPECT_FALSE(remote->mpNetPlayer->check(c.mBytes.data(), c.mBytes.size(), &parsed)) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), checked + 1) << c.mName;
    EXPECT_EQ(remote->mpNetPlayer->mRefusedNum, refused) << c.mName;
    const u32 reports = cNetRecord::getReportCount();
    EXPECT_FALSE(deliver(fromGuest(c.mBytes))) << c.mName;
    EXPECT_EQ(cNetRecord::getReportCount(), reports + 1) << c.mName;
    EXPECT_EQ(remote->mActionNo, 0) << c.mName;
    EXPECT_FALSE(remote->mbActionChanged) << c.mName;
    EXPECT_FLOAT_EQ(remote->mNetTargetPos.x, 9.0f) << c.mName;
    EXPECT_FLOAT_EQ(remote->mNetSync.mStance, 0.0f) << c.mName;
  }
  // The host's own player is not the guest's to drive.
  Bytes own = fromGuest(stance);
  own[1] = 0x02, own[2] = 0x00;  // target 0
  EXPECT_FALSE(deliver(own));
  // The good record passes the checks alone with its fields, and nothing is
  // applied.
  cNetPlayer::Record parsed;
  ASSERT_TRUE(remote->mpNetPlayer->check(stance.data(), stance.size(), &parsed));
  EXPECT_EQ(parsed.mAction, 7);
  EXPECT_EQ(parsed.mExtra, cNetPlayer::kExtraStance);
  EXPECT_FLOAT_EQ(parsed.mPos.z, -3.0f);
  EXPECT_FLOAT_EQ(parsed.mYaw, 0.5f);
  EXPECT_EQ(parsed.mWord[0], 0x3F000000u);  // the stance 0.5
  EXPECT_EQ(remote->mActionNo, 0);
  EXPECT_FALSE(remote->mbActionChanged);
  EXPECT_FLOAT_EQ(remote->mNetSync.mStance, 0.0f);
  // The good record is taken.
  EXPECT_TRUE(deliver(fromGuest(stance)));
  EXPECT_EQ(remote->mActionNo, 7);
  EXPECT_FLOAT_EQ(remote->mNetSync.mStance, 0.5f);
  EXPECT_FLOAT_EQ(remote->mPos.z, -3.0f) << "snapped";
  // A sync object whose player is gone names the player, not the length.
  cNetPlayer lone;
  const u32 reports = cNetRecord::getReportCount();
  EXPECT_FALSE(lone.read(stance.data(), stance.size()));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  EXPECT_STREQ(cNetRecord::getLastReport().mpFault, cNetRecord::kFaultSlot);
}

// Every extra part written on the driving machine comes back on the copy:
// the values are scrambled between write and read.
TEST_F(PlayerSync, EachExtraPartRoundTripsOntoTheNetworkCopy) {
  start();
  player(0, uPlayer::kControlPad);
  uPlayer* p = player(1, uPlayer::kControlComputer);
  struct Case {
    s32 mAction;
    bool mSnap;
  };
  const Case cases[] = {{3, false}, {7, true},   {12, true},  {19, true},  {30, true}, {43, true},
                        {48, true}, {105, true}, {106, false}, {129, true}, {133, true}, {140, true}};
  for (const Case& c : cases) {
    ASSERT_NE(p->getAction(c.mAction), nullptr) << c.mAction;
    p->mControlKind = uPlayer::kControlComputer;
    p->mActionNo = c.mAction;
    p->mPos = ZeVector3(4, 5, 6);
    p->setAngleY(0.25f);
    p->mActRandom = 0x1234;
    p->mCtlWalkAngleY = 33.0f, p->mCtlWalkSideRate = 0.5f;
    p->mCtlAccel = 0.5f, p->mCtlBreak = 0.25f, p->mCtlSteer = -0.5f;
    p->mCtlWaistAngleY = 1.5f, p->mCtlAimAngleY = 0.75f, p->mCtlAimRateX = 0.125f;
    p->mNetSync.mStance = 0.75f;
    p->mNetSync.mActVec = ZeVector3(7, 8, 9);
    p->mNetSync.mActWord[0] = 11, p->mNetSync.mActWord[1] = 12, p->mNetSync.mActWord[2] = 13;
    p->mNetSync.mActByte[0] = 0x55, p->mNetSync.mActByte[1] = 0x66;
    p->mNetSync.mActVec2[1] = 21, p->mNetSync.mActVec3[2] = 31;
    p->mActionTarget.mpUnit = sPlayer::get()->getPlayer(0);
    const Bytes bytes = written(p);
    ASSERT_EQ(bytes.size(), cNetPlayer::kRecordBytes + cNetPlayer::extraBytesOf(cNetPlayer::extraOf(c.mAction)));
    // Scrambled, then applied on the copy.
    p->mControlKind = uPlayer::kControlNetwork;
    p->mActionNo = 0;
    p->mPos = ZeVector3(0, 0, 0);
    p->mActRandom = 0;
    p->mCtlWalkAngleY = p->mCtlWalkSideRate = p->mCtlAccel = p->mCtlBreak = p->mCtlSteer = 0.0f;
    p->mNetSync = uPlayer::NetSync{};
    p->mActionTarget.mpUnit = nullptr;
    for (uPlayer::Smooth& s : p->mSmooth) s = uPlayer::Smooth{};
    ASSERT_TRUE(deliver(fromGuest(bytes))) << c.mAction;
    EXPECT_EQ(p->mActionNo, c.mAction);
    EXPECT_FLOAT_EQ(p->mNetTargetPos.x, 4.0f) << c.mAction;
    EXPECT_EQ(p->mPos.x == 4.0f, c.mSnap) << c.mAction;
    switch (cNetPlayer::extraOf(c.mAction)) {
      case cNetPlayer::kExtraWalk:
        EXPECT_EQ(p->mActRandom, 0x1234u);
        EXPECT_FLOAT_EQ(p->mCtlWalkAngleY, 33.0f);
        EXPECT_FLOAT_EQ(p->mCtlWalkSideRate, 0.5f);
        break;
      case cNetPlayer::kExtraStance: EXPECT_FLOAT_EQ(p->mNetSync.mStance, 0.75f); break;
      case cNetPlayer::kExtraVector:
      case cNetPlayer::kExtraVector13:
      case cNetPlayer::kExtraVector12:
        EXPECT_FLOAT_EQ(p->mNetSync.mActVec.y, 8.0f) << c.mAction;
        EXPECT_EQ(p->mNetSync.mActWord[0], 11u) << c.mAction;
        if (cNetPlayer::extraOf(c.mAction) == cNetPlayer::kExtraVector13) {
          EXPECT_EQ(p->mNetSync.mActWord[2], 13u);
        }
        if (cNetPlayer::extraOf(c.mAction) == cNetPlayer::kExtraVector12) {
          EXPECT_EQ(p->mNetSync.mActWord[1], 12u);
        }
        break;
      case cNetPlayer::kExtraAim:
        EXPECT_FLOAT_EQ(p->mSmooth[uPlayer::kSmoothWaistYaw].mValue, 1.5f) << c.mAction;
        EXPECT_FLOAT_EQ(p->mSmooth[uPlayer::kSmoothAimRate].mValue, 0.125f) << c.mAction;
        break;
      case cNetPlayer::kExtraTarget:
        EXPECT_FLOAT_EQ(p->mNetSync.mActVec.z, 9.0f);
        EXPECT_EQ(p->mActionTarget.mpUnit.get(), sPlayer::get()->getPlayer(0));
        break;
      case cNetPlayer::kExtraByte1: EXPECT_EQ(p->mNetSync.mActByte[0], 0x55u); break;
      case cNetPlayer::kExtraRide:
        EXPECT_FLOAT_EQ(p->mCtlBreak, 0.25f);
        EXPECT_FLOAT_EQ(p->mCtlSteer, -0.5f);
        break;
      case cNetPlayer::kExtraByte2: EXPECT_EQ(p->mNetSync.mActByte[1], 0x66u); break;
      case cNetPlayer::kExtraVector23:
        EXPECT_EQ(p->mNetSync.mActVec2[1], 21u);
        EXPECT_EQ(p->mNetSync.mActVec3[2], 31u);
        break;
      default: break;
    }
  }
}

// The pick-up part names the item by its work id; an id that names no item
// clears the copy's pick-up target.
TEST_F(PlayerSync, APickUpRecordNamesTheItemByItsWorkId) {
  start();
  player(0, uPlayer::kControlPad);
  uPlayer* p = player(1, uPlayer::kControlComputer);
  sItem& items = *sItem::get();
  uItem* item = items.createAt(ZeVector3(0, 0, 0), 0.0f, 0x21e, 1);
  ASSERT_NE(item, nullptr);
  items.update();
  ASSERT_NE(item->mWorkId, 0u);
  p->mActionNo = 87;
  p->mNetSync.mpPickUpTarget = item;
  const Bytes bytes = written(p);
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(bytes[28] | bytes[29] << 8, s32(item->mWorkId));
  p->mControlKind = uPlayer::kControlNetwork;
  p->mNetSync.mpPickUpTarget = nullptr;
  ASSERT_TRUE(deliver(fromGuest(bytes)));
  EXPECT_EQ(p->mNetSync.mpPickUpTarget.get(), item);
  Bytes none = record(87);
  putU32(none, 0);
  ASSERT_TRUE(deliver(fromGuest(none)));
  EXPECT_EQ(p->mNetSync.mpPickUpTarget.get(), nullptr);
  item->kill();
  items.update();
}

// Aim records: 23 sets the values at once and leaves the position; 28
// smooths them over 15 frames and snaps. A ride record for a copy already
// in 106 stores the values and requests nothing.
TEST_F(PlayerSync, AimAndRideRecordsSmoothSnapOrHoldAsTheirActionAsks) {
  start();
  player(0, uPlayer::kControlPad);
  uPlayer* remote = player(1, uPlayer::kControlNetwork);
  for (s32 action : {23, 28}) {
    ASSERT_NE(remote->getAction(action), nullptr) << action;
    remote->mPos = ZeVector3(0, 0, 0);
    remote->mSmoothFlag = 0;
    for (uPlayer::Smooth& s : remote->mSmooth) s = uPlayer::Smooth{};
    Bytes b = record(action);
    for (f32 v : {3.0f, 1.0f, 0.5f, 0.25f, 0.125f}) putF32(b, v);
    ASSERT_TRUE(deliver(fromGuest(b))) << action;
    if (action == 23) {
      EXPECT_FLOAT_EQ(remote->mSmooth[uPlayer::kSmoothWaistYaw].mValue, 3.0f);
      EXPECT_FLOAT_EQ(remote->mPos.x, 0.0f) << "no snap";
    } else {
      EXPECT_NE(remote->mSmoothFlag & uPlayer::smoothBit(uPlayer::kSmoothWaistYaw), 0u);
      EXPECT_FLOAT_EQ(remote->mSmooth[uPlayer::kSmoothWaistYaw].mValue, 0.0f) << "still on its way";
      EXPECT_FLOAT_EQ(remote->mSmooth[uPlayer::kSmoothAimAngle].mValue, 1.0f) << "the yaw at once";
      EXPECT_FLOAT_EQ(remote->mPos.x, 1.0f) << "snapped";
    }
  }
  ASSERT_NE(remote->getAction(106), nullptr);
  remote->mActionNo = 106;
  remote->mbActionChanged = false;
  Bytes ride = record(106);
  for (f32 v : {0.5f, 0.25f, 0.75f}) putF32(ride, v);
  putU32(ride, 0), putU32(ride, 0);
  ASSERT_TRUE(deliver(fromGuest(ride)));
  EXPECT_FLOAT_EQ(remote->mCtlSteer, 0.75f);
  EXPECT_FALSE(remote->mbActionChanged) << "no request while already in 106";
}

// The state messages hold: nothing changes on a copy that is down or whose
// sync is suspended (the ride message tests only down), nor while the game
// area is stopped.
TEST_F(PlayerSync, StateMessagesHoldForADownOrSuspendedCopyAndAStoppedArea) {
  start();
  player(0, uPlayer::kControlPad);
  uPlayer* remote = player(1, uPlayer::kControlNetwork);
  remote->mActionNo = 0;
  const auto message = [](u8 type, const Bytes& payload) {
    Bytes out;
    putU32(out, cNetRecord::Header{cNetRecord::kChannelPlayer, type, kGuest, 0, 1, 0}.pack());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  };
  Bytes stance;  // type 3: action 0, stance 0.75
  putU32(stance, 0), putF32(stance, 0.75f);
  Bytes ride;  // type 7: the ride's place and yaw, accelerator 0xffff, brake 0, steer 0
  putF32(ride, 0.0f), putF32(ride, 0.0f), putF32(ride, 0.0f);
  ride.insert(ride.end(), {0, 0, 0xff, 0xff, 0, 0, 0, 0});
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  const struct {
    const char* mName;
    bool mDown, mSuspended;
    u32 mStatus;
    bool mStance, mRide;  // whether each message takes effect
  } cases[] = {
      {"up", false, false, 0, true, true},
      {"down", true, false, 0, false, false},
      {"sync suspended", false, true, 0, false, true},
      {"area stopped (0x10000000)", false, false, 0x10000000, false, false},
      {"area stopped (0x400)", false, false, 0x400, false, false},
      {"area stopped (0x200)", false, false, 0x200, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    remote->mLifeMax = 100;
    remote->mLife = c.mDown ? 0 : 100;
    ASSERT_EQ(remote->isDownOrDead(), c.mDown);
    remote->mNetSync.mbSuspended = c.mSuspended ? 1 : 0;
    main->clearStatusFlag(cNetPlayer::kStopStatus);
    if (c.mStatus) main->setStatusFlag(c.mStatus);
    remote->mNetSync.mStance = 0.0f;
    remote->mCtlAccel = 0.0f;
    deliver(message(3, stance));
    deliver(message(7, ride));
    EXPECT_FLOAT_EQ(remote->mNetSync.mStance, c.mStance ? 0.75f : 0.0f);
    EXPECT_NEAR(remote->mCtlAccel, c.mRide ? 1.0f : 0.0f, 1e-4f);
  }
  main->clearStatusFlag(cNetPlayer::kStopStatus);
  remote->mNetSync.mbSuspended = 0;
}

// A deferred action waits through records of the same action and runs
// once another arrives (or the action ends on the copy).
TEST_F(PlayerSync, ADeferredActionRunsWhenTheNextActionDiffers) {
  start();
  player(0, uPlayer::kControlPad);
  tSyncPlayer* remote = player(1, uPlayer::kControlNetwork);
  cNetPlayer& sync = *remote->mpNetPlayer;
  const u32 requested6 = 13u << 8 | 6u << 12;
  Bytes aim32 = record(32, requested6);
  for (int i = 0; i < 5; ++i) putF32(aim32, 0.0f);
  Bytes walk0 = record(0);
  putU32(walk0, 0), putF32(walk0, 0.0f), putF32(walk0, 0.0f);
  ASSERT_NE(remote->getAction(32), nullptr);
  ASSERT_TRUE(deliver(fromGuest(aim32)));
  EXPECT_EQ(sync.mDeferred.mbPending, 1u);
  ASSERT_TRUE(deliver(fromGuest(aim32)));
  EXPECT_EQ(sync.mDeferred.mbPending, 1u) << "the same action waits";
  const size_t before = remote->mEquipCalls.size();
  ASSERT_TRUE(deliver(fromGuest(walk0)));
  EXPECT_EQ(sync.mDeferred.mbPending, 0u);
  ASSERT_EQ(remote->mEquipCalls.size(), before + 1);
  EXPECT_EQ(remote->mEquipCalls.back(), 61) << "equipSlot (remembered slot 6, 1)";
  // 90 defers only while the exchange flag is set, and resolveDeferred runs it.
  ASSERT_NE(remote->getAction(90), nullptr);
  Bytes trade = record(90, 13u << 8 | 1u << 21);
  putU32(trade, 0);
  ASSERT_TRUE(deliver(fromGuest(trade)));
  EXPECT_EQ(sync.mDeferred.mbPending, 1u);
  sync.resolveDeferred();
  EXPECT_EQ(remote->mTradeItemCount, 1u);
  Bytes tradeNoExchange = record(90);
  putU32(tradeNoExchange, 0);
  ASSERT_TRUE(deliver(fromGuest(tradeNoExchange)));
  EXPECT_EQ(sync.mDeferred.mbPending, 0u);
}

// A change's record, sent at its request before the change starts, names
// the slot it equips (the ring's posted choice) as the requested slot; the
// peer's copy takes that word as its own change's target, whatever its own
// ring holds.
TEST_F(PlayerSync, AChangesRecordNamesItsTargetAndThePeersCopyChangesToIt) {
  start();
  uPlayer* p = player(0, uPlayer::kControlPad);
  cOpeWepSlot ring;
  p->mpOpeWepSlot = &ring;
  ring.mSelector[cOpeWepSlot::kChoiceEquip] = 6;
  p->mEquipRequest = 2;
  ASSERT_TRUE(p->requestAction(32));
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 1);
  ASSERT_FALSE(sent.empty());
  ASSERT_GE(sent.back().size(), 12u);
  EXPECT_EQ(sent.back()[9] & 0xf0, 0x60) << "requested slot 6 in state bits 12-15";
  p->mpOpeWepSlot = nullptr;

  tSyncPlayer* remote = player(1, uPlayer::kControlNetwork);
  cOpeWepSlot remoteRing;
  remote->mpOpeWepSlot = &remoteRing;
  remoteRing.mSelector[cOpeWepSlot::kChoiceEquip] = 3;
  Bytes change = record(32, 13u << 8 | 6u << 12);
  for (int i = 0; i < 5; ++i) putF32(change, 0.0f);
  ASSERT_TRUE(deliver(fromGuest(change)));
  EXPECT_EQ(remote->mEquipRequest, 6);
  EXPECT_EQ(cPlAction_pl_act_weapon_change::targetOf(remote), 6);
  remote->mpOpeWepSlot = nullptr;
}

// The send timing: half a second of hold-off after an action record, then
// one message every 0.5 s; a change past the threshold sends at once.
TEST_F(PlayerSync, TheWalkSyncKeepsItsTimingAndThresholds) {
  start();
  uPlayer* p = player(0, uPlayer::kControlPad);
  cNetPlayer& sync = *p->mpNetPlayer;
  p->mCtlWalkAngleY = 10.0f;
  sync.mSent.mWalkAngle = 10.0f;
  sync.mSent.mWalkMotion = p->mCtlWalkSideRate;
  ASSERT_TRUE(net().sendActionRequest(p, 0));
  nettest::sentLog().forget();
  // 0.125 s a frame: the hold-off runs out on the fourth call.
  for (int frame = 1; frame <= 3; ++frame) {
    sync.syncWalkParams();
    EXPECT_EQ(sentCount(5), 0u) << frame;
  }
  sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 1u);
  // Then every fourth call.
  for (int frame = 1; frame <= 3; ++frame) sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 1u);
  sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 2u);
  // 10.0 to 11.9 is below the threshold; 12.0 marks a change and sends.
  p->mCtlWalkAngleY = 11.9f;
  sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 2u);
  p->mCtlWalkAngleY = 12.0f;
  sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 3u);
  EXPECT_FLOAT_EQ(sync.mSent.mWalkAngle, 12.0f);
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 5);
  ASSERT_EQ(sent.back().size(), 32u);
  EXPECT_EQ(sent.back()[0] & 0xf, 1) << "frequent flag";
  // Walk angle 12 degrees as s16 (x 182.0389): 2184.
  EXPECT_EQ(sent.back()[22] | sent.back()[23] << 8, 2184);
  // Nothing while the main system's stop flags are set.
  cNoxMainState::get()->setStatusFlag(0x400);
  p->mCtlWalkAngleY = 20.0f;
  for (int frame = 0; frame < 10; ++frame) sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 3u);
  cNoxMainState::get()->clearStatusFlag(0x400);
  // A network-controlled copy never sends.
  p->mControlKind = uPlayer::kControlNetwork;
  p->mCtlWalkAngleY = 40.0f;
  sync.syncWalkParams();
  EXPECT_EQ(sentCount(5), 3u);
}

TEST_F(PlayerSync, LifeAndTheOtherThresholdsSendTheirOwnMessages) {
  start();
  uPlayer* p = player(0, uPlayer::kControlPad);
  cNetPlayer& sync = *p->mpNetPlayer;
  sync.mSent.mLife = p->mLife;
  sync.syncLife();
  EXPECT_EQ(sentCount(19), 0u) << "no change";
  p->mLife = s16(p->mLife - 10);
  sync.syncLife();
  ASSERT_EQ(sentCount(19), 1u);
  const Bytes life = sentRecords(cNetRecord::kChannelPlayer, 19)[0];
  ASSERT_EQ(life.size(), 12u);
  EXPECT_EQ(s16(life[8] | life[9] << 8), p->mLife);
  EXPECT_EQ(life[0] & 1, 0) << "a condition at 0 goes as argument 1, not frequent";
  // Stance 0.1, ride 0.1 and aim thresholds: below nothing (the interval
  // still running), at the step a message.
  sync.mSent.mStance = 0.0f;
  p->mNetSync.mHoldOff = 10.0f;
  p->mNetSync.mStance = 0.05f;
  sync.syncStance();
  EXPECT_EQ(sentCount(3), 0u);
  p->mNetSync.mStance = 0.1f;
  sync.syncStance();
  EXPECT_EQ(sentCount(3), 1u);
  p->mNetSync.mHoldOff = 10.0f;
  sync.mSent.mRide[2] = 0.0f;
  p->mCtlSteer = 0.2f;
  sync.syncVehiclePeriodic();
  EXPECT_EQ(sentCount(7), 1u);
  p->mNetSync.mHoldOff = 10.0f;
  f32 aim[5];
  cNetPlayer::currentAim(p, aim);
  p->mCtlWaistAngleY = sync.mSent.mAim[0] + 2.9f;
  sync.syncWeaponParams();
  EXPECT_EQ(sentCount(6), 0u);
  p->mCtlWaistAngleY = sync.mSent.mAim[0] + 3.0f;
  sync.syncWeaponParams();
  EXPECT_EQ(sentCount(6), 1u);
}

// Every state message (types 3-7) goes at its table length with the
// header's frequent bit.
TEST_F(PlayerSync, TheStateMessagesGoWithTheFrequentBit) {
  start();
  uPlayer* p = player(0, uPlayer::kControlPad);
  cNetPlayer& sync = *p->mpNetPlayer;
  const struct {
    u8 mType;
    void (cNetPlayer::*mSync)();
  } cases[] = {{3, &cNetPlayer::syncStance},
               {4, &cNetPlayer::syncStatePeriodic},
               {5, &cNetPlayer::syncWalkParams},
               {6, &cNetPlayer::syncWeaponParams},
               {7, &cNetPlayer::syncVehiclePeriodic}};
  for (const auto& c : cases) {
    // The shared interval runs out within four frames.
    for (int frame = 0; frame < 8 && sentCount(c.mType) == 0; ++frame) (sync.*c.mSync)();
    const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, c.mType);
    ASSERT_EQ(sent.size(), 1u) << int(c.mType);
    EXPECT_EQ(sent[0].size(), cNetRecord::messageLength(cNetRecord::kChannelPlayer, c.mType)) << int(c.mType);
    EXPECT_EQ(sent[0][0] & 1, 1) << int(c.mType);
  }
}

// A copy driven from the network tells the peer no voice (15) and no parent
// link (23): its driver does.
TEST_F(PlayerSync, ACopyDrivenFromTheNetworkSendsNoVoiceNorParentLink) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  uPlayer* copy = player(1, uPlayer::kControlNetwork);
  EXPECT_FALSE(net().sendVoice(copy, 12, 1, 0));
  EXPECT_FALSE(cNetRecordPlayer23::send(copy, nullptr, -1));
  EXPECT_EQ(sentCount(15) + sentCount(23), 0u);
  EXPECT_TRUE(net().sendVoice(own, 12, 1, 0));
  EXPECT_TRUE(cNetRecordPlayer23::send(own, nullptr, -1));
  EXPECT_EQ(sentCount(15), 1u);
  EXPECT_EQ(sentCount(23), 1u);
}

// The player's own frame sends its life when it changed, once: a hit taken
// on the machine that drives him shows on the other members' copies. His
// copy there sends nothing of its own.
TEST_F(PlayerSync, ThePlayersFrameSendsHisLifeOnceItChanged) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  uPlayer* copy = player(1, uPlayer::kControlNetwork);
  own->mpNetPlayer->mSent.mLife = own->mLife;
  copy->mpNetPlayer->mSent.mLife = copy->mLife;
  own->updateNetPlayer();
  EXPECT_EQ(sentCount(19), 0u) << "no change";
  own->mLife = s16(own->mLife - 180);
  copy->mLife = s16(copy->mLife - 180);
  for (uPlayer* p : {own, copy, own}) p->updateNetPlayer();
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 19);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(cNetRecord::Header::read(sent[0].data()).mTarget, 0) << "player 0's";
  EXPECT_EQ(s16(sent[0][8] | sent[0][9] << 8), own->mLife);
}

// The life message's condition value is the down timer. The host's own
// player down at 15 s left: header, the timer, the life and two spare bytes,
// as written by hand; a new down is marked (argument 1, no frequent flag),
// the timer's fall each frame goes frequent, and a timer that rose or ran
// out is marked again. The guest's message of his player down with 12.5 s
// left gives the host's copy that time with the life: not down or dead (past
// helping); his 0 s and life 0 end him.
TEST_F(PlayerSync, TheLifeMessageCarriesTheDownTimer) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  cNetPlayer& sync = *own->mpNetPlayer;
  sync.mSent.mLife = own->mLife;
  sync.mSent.mCondition = own->mDownTimer = 0.0f;
  own->mLife = 1;
  own->mDownTimer = 15.0f;
  sync.syncLife();
  std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 19);
  ASSERT_EQ(sent.size(), 1u);
  // 0x13000280: type 19, target 0, channel 5, member 0, flags 0; 15.0f is 0x41700000.
  EXPECT_EQ(sent[0], (Bytes{0x80, 0x02, 0x00, 0x13, 0x00, 0x00, 0x70, 0x41, 0x01, 0x00, 0x00, 0x00}));
  const struct {
    const char* name;
    f32 timer;
    u8 flags;
  } steps[] = {
      {"falling", 14.875f, 1},
      {"falling again", 14.75f, 1},
      {"rose (a struggle)", 15.25f, 0},
      {"ran out", 0.0f, 0},
  };
  for (const auto& c : steps) {
    own->mDownTimer = c.timer;
    sync.syncLife();
    sent = sentRecords(cNetRecord::kChannelPlayer, 19);
    ASSERT_FALSE(sent.empty());
    f32 timer = 0.0f;
    std::memcpy(&timer, sent.back().data() + 4, 4);
    EXPECT_EQ(sent.back()[0] & 0xf, c.flags) << c.name;
    EXPECT_FLOAT_EQ(timer, c.timer) << c.name;
  }
  EXPECT_EQ(sent.size(), 5u);
  sync.syncLife();
  EXPECT_EQ(sentCount(19), 5u) << "nothing moved";

  // Received: 0x13001290 from the guest (member 1) for player 1; 12.5f is 0x41480000.
  uPlayer* copy = player(1, uPlayer::kControlNetwork);
  copy->mLife = copy->mLifeMax;
  copy->mDownTimer = 0.0f;
  ASSERT_TRUE(deliver(Bytes{0x90, 0x12, 0x00, 0x13, 0x00, 0x00, 0x48, 0x41, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(copy->mLife, 1);
  EXPECT_FLOAT_EQ(copy->mDownTimer, 12.5f);
  EXPECT_FALSE(copy->isDownOrDead());
  ASSERT_TRUE(deliver(Bytes{0x90, 0x12, 0x00, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(copy->mLife, 0);
  EXPECT_FLOAT_EQ(copy->mDownTimer, 0.0f);
  EXPECT_TRUE(copy->isDownOrDead());
}

// A network-controlled copy with no record for a second goes back to idle,
// every frame until a record comes; not on stages 109 and 111.
TEST_F(PlayerSync, TheRemoteWatchdogIdlesACopyWhoseRecordsStopped) {
  start();
  player(0, uPlayer::kControlPad);
  uPlayer* remote = player(1, uPlayer::kControlNetwork);
  ASSERT_NE(remote->getAction(7), nullptr);
  Bytes stance = record(7);
  putF32(stance, 0.5f);
  ASSERT_TRUE(deliver(fromGuest(stance)));
  cNetPlayer& sync = *remote->mpNetPlayer;
  EXPECT_FLOAT_EQ(sync.mSyncCounter, 0.0f);
  for (int frame = 0; frame < 7; ++frame) sync.syncWalkParams();
  EXPECT_EQ(remote->mActionNo, 7) << "0.875 s";
  sync.syncWalkParams();
  EXPECT_EQ(remote->mActionNo, 0);
  remote->mActionNo = 7;
  sync.syncStance();
  EXPECT_EQ(remote->mActionNo, 0) << "again the next frame";
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 109;
  remote->mActionNo = 7;
  sync.syncWeaponParams();
  EXPECT_EQ(remote->mActionNo, 7) << "not on stage 109";
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
  // The ride values of a vehicle copy drop to 0.
  remote->mCtlAccel = 0.5f;
  sync.syncVehiclePeriodic();
  EXPECT_FLOAT_EQ(remote->mCtlAccel, 0.0f);
  // A record clears the count.
  ASSERT_TRUE(deliver(fromGuest(stance)));
  EXPECT_FLOAT_EQ(sync.mSyncCounter, 0.0f);
  remote->mNetTargetPos = remote->mPos + ZeVector3(99, 0, 0);
  EXPECT_FALSE(sync.isFarFromNetPos());
  remote->mNetTargetPos = remote->mPos + ZeVector3(100, 0, 0);
  EXPECT_TRUE(sync.isFarFromNetPos());
}

// The guest holds his aim (the ready loop, 28) for three seconds on the
// game's clock. His machine sends the loop's weapon message (6) twice a
// second, not every frame; the host's copy of him, given his messages on
// the frames they went, stays in the loop throughout and goes idle only a
// second after the last one. The timers once counted the units' delta time
// (30-fps frames) as seconds: the guest sent every frame and the copy's
// watchdog idled it after one frame without a message, so between messages
// the host saw him idle.
TEST_F(PlayerSync, AHeldAimKeepsTheHostsCopyInTheReadyLoop) {
  constexpr int kFrames = 90;
  // The guest's machine: his own player holds the aim.
  openCoop(kGuest);
  game().mOnlineSession = 1;
  uPlayer* guest = player(1, uPlayer::kControlPad);
  gameRate(guest);
  std::vector<std::vector<Bytes>> sentOn(kFrames);
  size_t records = 0, weaponMessages = 0;
  ASSERT_TRUE(guest->requestAction(28));
  for (int frame = 0; frame < kFrames; ++frame) {
    guest->stepAction();
    ASSERT_EQ(guest->mActionNo, 28) << frame;
    for (u8 type : {u8(cNetPlayer::kMsgAction), u8(cNetPlayer::kMsgWeapon)}) {
      const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, type);
      (type == cNetPlayer::kMsgAction ? records : weaponMessages) += sent.size();
      sentOn[size_t(frame)].insert(sentOn[size_t(frame)].end(), sent.begin(), sent.end());
    }
    nettest::sentLog().forget();
  }
  ASSERT_EQ(records, 1u) << "the loop's record, and no other";
  EXPECT_GE(weaponMessages, 5u) << "one every half second after the record's half second";
  EXPECT_LE(weaponMessages, 6u);
  // The host's machine: the same player is the guest's copy, idle until his
  // record comes.
  net().clearSessionState();
  openCoop(kHost);
  game().mOnlineSession = 1;
  uPlayer* copy = player(1, uPlayer::kControlNetwork);
  gameRate(copy);
  ASSERT_TRUE(copy->requestAction(0, uPawn::kNetFlagLocal));
  copy->stepAction();
  int lastMessage = 0, framesOutOfAim = 0, firstOut = -1;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (const Bytes& b : sentOn[size_t(frame)]) {
      ASSERT_TRUE(deliver(b)) << frame;
      lastMessage = frame;
    }
    copy->stepAction();
    if (copy->mActionNo == 28) continue;
    ++framesOutOfAim;
    if (firstOut < 0) firstOut = frame;
  }
  EXPECT_EQ(framesOutOfAim, 0) << "of " << kFrames << ", the first " << firstOut;
  // The guest falls silent: the watchdog idles the copy a second after his
  // last message.
  int idleAfter = 0;
  for (int frame = kFrames; frame < kFrames + 60 && copy->mActionNo == 28; ++frame) {
    copy->stepAction();
    idleAfter = frame - lastMessage;
  }
  EXPECT_EQ(copy->mActionNo, 0);
  EXPECT_NEAR(idleAfter / 30.0, 1.0, 0.05) << idleAfter << " frames";
}

// ---- Items between the players

class PlayerHandOver : public PlayerSync {
protected:
  static cItem* put(uPlayer* p, u32 id, u32 slot, s32 num, s32 max) {
    cItem* e = p->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id, e->SlotNo = slot, e->Num = num, e->Max = max, e->Alive = true;
    return e;
  }
  // An id the item table knows, that stacks and has no hand-over limit below
  // 20, with an item class (a new entry of it is shown by its own unit).
  static u32 stackingId() {
    for (u32 id = 0x200; id < 0x320; ++id)
      if (const auto* row = sParameter::findItemInfo(id);
          row && row->mbStack && row->mMax > 1 && (row->mThrowNum <= 0 || row->mThrowNum >= 20) &&
          !cNetPlayer::passesWithoutRoom(id) && ZeDTI::findById(uItem::kindWordOf(id)))
        return id;
    return 0;
  }
  // Player message 8 as sent: giver, receiver, the returned byte, id and count.
  static Bytes handOverBytes(u8 member, u32 from, u8 to, u32 id, u32 count, u8 returned = 0) {
    Bytes b;
    putU32(b, cNetRecord::Header{cNetRecord::kChannelPlayer, 8, member, 0, u16(from), 0}.pack());
    b.insert(b.end(), {to, returned, 0, 0, u8(id), u8(id >> 8), u8(count), u8(count >> 8)});
    return b;
  }
  // Grid slots 0-7 full stacks of `id`, slot 8 `last` items of it (kind `kind`).
  static void fillGrid(uPlayer* p, u32 id, s32 last, u32 kind) {
    for (u32 cell = 0; cell < 8; ++cell) put(p, id, cell, 50, 50);
    put(p, id, 8, last, 50)->EquipType = kind;
  }
  // The host's pad player 0 holds 12 of a stacking id in its hand; its
  // partner is the guest's player 1.
  void startHanding() {
    start();
    mOwn = player(0, uPlayer::kControlPad);
    mPartner = player(1, uPlayer::kControlNetwork);
    mOwn->mPartnerNo = 1;
    mId = stackingId();
    mHeld = put(mOwn, mId, 3, 12, 50);
    mHeld->EquipType = 1;
  }
  uPlayer* mOwn = nullptr;
  uPlayer* mPartner = nullptr;
  u32 mId = 0;
  cItem* mHeld = nullptr;
  // The session manager loses its transport: every send fails until the
  // log is cleared.
  void loseTransport() {
    nettest::sentLog().setTransport(false);
    const Bytes filler = handOverBytes(kHost, 0, 1, 1, 1);
    ASSERT_FALSE(net().sendRecord(filler.data(), filler.size()));
  }
};

// The amount is what the partner has room for over its nine grid slots; the
// rest stays with the giver.
TEST_F(PlayerHandOver, TheGiverHandsWhatThePartnerHasRoomFor) {
  startHanding();
  uPlayer* giver = mOwn;
  uPlayer* partner = mPartner;
  const u32 id = mId;
  ASSERT_NE(id, 0u);
  const u32 other = id + 1;
  cItem* held = mHeld;
  for (u32 cell = 0; cell < 8; ++cell) put(partner, other, cell, 5, 50);
  cItem* stack = put(partner, id, 8, 45, 50);  // room for 5
  EXPECT_EQ(giver->mpNetPlayer->handOverItem(), 5);
  EXPECT_EQ(held->Num, 7);
  const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 8);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], handOverBytes(kHost, 0, 1, id, 5));
  EXPECT_EQ(sentCount(17), 1u) << "the giver's slot";
  // No room left: nothing handed, nothing sent.
  stack->Num = 50;
  nettest::sentLog().forget();
  EXPECT_EQ(giver->mpNetPlayer->handOverItem(), 0);
  EXPECT_EQ(held->Num, 7);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  // A slot of kind 3 takes everything.
  stack->EquipType = 3;
  EXPECT_EQ(giver->mpNetPlayer->handOverItem(), 7);
  EXPECT_FALSE(held->Alive) << "an entry that reaches 0 is cleared";
  // The launcher's round kinds.
  const u32 kinds[][2] = {{320, 293}, {321, 294}, {322, 295}, {333, 313}, {334, 314}, {335, 315}, {323, 0}, {330, 0}};
  for (const auto& k : kinds) EXPECT_EQ(cNetPlayer::launcherHandOverId(k[0]), k[1]) << k[0];
}

// A partner whose nine slots hold another id still gets 278, 284 and 283
// whole, and a launcher (268) as its round kind; an ordinary id, or a 268
// without a launcher behind it, is not handed.
TEST_F(PlayerHandOver, TheFreeIdsPassWithoutRoom) {
  startHanding();
  const u32 id = mId;
  ASSERT_NE(id, 0u);
  for (u32 cell = 0; cell < 9; ++cell) put(mPartner, id + 1, cell, 50, 50);
  auto* launcher = static_cast<uWpLauncher*>(sItem::get()->createByClass(&tLauncher::DTI, 1));
  ASSERT_NE(launcher, nullptr);
  sItem::get()->update();
  ASSERT_TRUE(sItem::get()->isManaged(launcher));
  launcher->mShellId = 334;
  const struct {
    u32 mId;
    uNoxModel* mUnit;
    s32 mHanded;
    u32 mSentId;
  } cases[] = {{278, nullptr, 1, 278}, {284, nullptr, 1, 284}, {283, nullptr, 1, 283},
               {268, launcher, 1, 314},  {268, nullptr, 0, 0},   {id, nullptr, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    cItem::clear(mHeld);
    mHeld = put(mOwn, c.mId, 3, 1, 1);
    mHeld->EquipType = 1;
    mHeld->mpUnit = c.mUnit;
    nettest::sentLog().forget();
    EXPECT_EQ(mOwn->mpNetPlayer->handOverItem(), c.mHanded);
    const std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 8);
    ASSERT_EQ(sent.size(), c.mHanded ? 1u : 0u);
    if (c.mHanded) {
      EXPECT_EQ(sent[0], handOverBytes(kHost, 0, 1, c.mSentId, 1));
    }
  }
  cItem::clear(mHeld);
  launcher->kill();
}

// Received items fill the stacks of the id, then a free slot; what finds no
// room goes back to the giver as message 8. A kind-3 slot is swapped.
TEST_F(PlayerHandOver, TheReceiverFillsItsStacksAndSendsTheRestBack) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  uPlayer* giver = player(1, uPlayer::kControlNetwork);
  const u32 id = stackingId();
  ASSERT_NE(id, 0u);
  const u32 other = id + 1;
  cItem* stack = put(own, id, 0, 45, 50);
  for (u32 cell = 1; cell < 9; ++cell) put(own, other, cell, 5, 50);
  EXPECT_EQ(giver->mpNetPlayer->receiveItems(own, id, 20), 5);
  EXPECT_EQ(stack->Num, 50);
  std::vector<Bytes> back = sentRecords(cNetRecord::kChannelPlayer, 8);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], handOverBytes(kHost, 0, 1, id, 15, 1)) << "from our player to the giver, marked returned";
  EXPECT_EQ(sentCount(17), 1u);
  // The kind-3 entry goes back whole and the new items take its place.
  nettest::sentLog().forget();
  cItem* swap = own->mItemManager.getSlot(4);
  ASSERT_NE(swap, nullptr);
  swap->EquipType = 3;
  EXPECT_EQ(giver->mpNetPlayer->receiveItems(own, id, 3), 3);
  back = sentRecords(cNetRecord::kChannelPlayer, 8);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], handOverBytes(kHost, 0, 1, other, 5, 1));
  const cItem* now = own->mItemManager.getSlot(4);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->Id, id);
  EXPECT_EQ(now->Num, 3);
  // Over the wire from the giver's machine: the record names the giver in
  // its target and our player as the receiver.
  own->mItemManager.getSlot(4)->Num = 1;
  for (u32 cell = 5; cell < 9; ++cell) own->mItemManager.clearSlot(s32(cell));
  ASSERT_TRUE(deliver(handOverBytes(kGuest, 1, 0, id, 4)));
  EXPECT_EQ(own->mItemManager.sumNum(id), 50 + 1 + 4);
}

// A received weapon is the receiver's own: its entry gets a weapon unit on
// the receiving player (an entry without one could be chosen but never drawn
// or fired). A swapped entry goes back and leaves with the unit it had.
TEST_F(PlayerHandOver, AReceivedWeaponGetsItsUnitOnTheReceiver) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  player(1, uPlayer::kControlNetwork);
  const auto expectWeaponOn = [own](const cItem* e) {
    ASSERT_NE(e, nullptr);
    uWeapon* unit = e->mpUnit.get() ? e->mpUnit.get()->castTo<uWeapon>() : nullptr;
    ASSERT_NE(unit, nullptr) << "no weapon unit";
    EXPECT_EQ(unit->getParent(), static_cast<uCoord*>(own));
    EXPECT_EQ(unit->getParentWork(), static_cast<cUnit*>(own));
  };
  constexpr u32 kFirst = 278, kSecond = 284;  // weapons that pass without room
  ASSERT_TRUE(deliver(handOverBytes(kGuest, 1, 0, kFirst, 1)));
  cItem* first = own->mItemManager.findItem(kFirst);
  expectWeaponOn(first);
  ASSERT_TRUE(first && first->mpUnit.get());
  const u32 slotNo = first->SlotNo;

  // That entry marked to take everything: the next weapon swaps it.
  first->EquipType = 3;
  const cUnitRef<uNoxModel> swapped = first->mpUnit.get();
  swapped.get()->setState(cUnit::kStateActive);
  sItem::get()->update();
  ASSERT_TRUE(sItem::get()->isManaged(swapped.get()));
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(handOverBytes(kGuest, 1, 0, kSecond, 1)));
  const std::vector<Bytes> back = sentRecords(cNetRecord::kChannelPlayer, 8);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], handOverBytes(kHost, 0, 1, kFirst, 1, 1));
  EXPECT_TRUE(!swapped.get() || !swapped.get()->isAlive()) << "the swapped weapon's unit stayed on the player";
  const cItem* second = own->mItemManager.getSlot(s32(slotNo));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Id, kSecond);
  expectWeaponOn(second);
}

// A weapon handed whole leaves the giver with its unit: the gun is no longer
// in the giver's hands once the partner has it.
TEST_F(PlayerHandOver, AWeaponHandedWholeLeavesTheGiverWithItsUnit) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  player(1, uPlayer::kControlNetwork);
  own->mPartnerNo = 1;
  constexpr u32 kWeapon = 278;  // passes without room
  ASSERT_TRUE(deliver(handOverBytes(kGuest, 1, 0, kWeapon, 1)));
  cItem* held = own->mItemManager.findItem(kWeapon);
  ASSERT_TRUE(held && held->mpUnit.get());
  held->EquipType = 1;
  const cUnitRef<uNoxModel> unit = held->mpUnit.get();
  unit.get()->setState(cUnit::kStateActive);
  sItem::get()->update();
  ASSERT_TRUE(sItem::get()->isManaged(unit.get()));
  nettest::sentLog().forget();
  EXPECT_EQ(own->mpNetPlayer->handOverItem(), 1);
  EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, 8).size(), 1u);
  EXPECT_EQ(own->mItemManager.findItem(kWeapon), nullptr);
  EXPECT_TRUE(!unit.get() || !unit.get()->isAlive()) << "the handed weapon's unit stayed on the giver";
}

// The giver counts the room as the receiving machine checks it: a hand-over
// into a kind-3 slot crosses the wire whole, the swapped entry comes back
// marked returned, and returned items are stored where they fit and never
// sent again (no swap, no send-back).
TEST_F(PlayerHandOver, AKindThreeHandOverCrossesTheWireAndReturnsStayPut) {
  startHanding();
  uPlayer* own = mOwn;
  uPlayer* partner = mPartner;
  const u32 id = mId;
  ASSERT_NE(id, 0u);
  const u32 other = id + 1;
  cItem* held = mHeld;
  // The giving machine: the partner's copy full, its last slot of kind 3.
  fillGrid(partner, other, 5, 3);
  EXPECT_EQ(own->mpNetPlayer->handOverItem(), 12);
  EXPECT_FALSE(held->Alive);
  std::vector<Bytes> sent = sentRecords(cNetRecord::kChannelPlayer, 8);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], handOverBytes(kHost, 0, 1, id, 12));

  // The receiving machine holds the same inventory: the same message, from
  // the guest's player 1 to ours, is taken whole.
  own->mItemManager.clearAll();
  partner->mItemManager.clearAll();
  fillGrid(own, other, 5, 3);
  nettest::sentLog().forget();
  ASSERT_TRUE(deliver(handOverBytes(kGuest, 1, 0, id, 12)));
  const cItem* swapped = own->mItemManager.getSlot(8);
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(swapped->Id, id);
  EXPECT_EQ(swapped->Num, 12);
  sent = sentRecords(cNetRecord::kChannelPlayer, 8);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], handOverBytes(kHost, 0, 1, other, 5, 1)) << "the swapped entry, marked returned";

  // A returned message into a full grid with a kind-3 slot: nothing is
  // swapped or sent, and the drop is reported.
  own->mItemManager.getSlot(8)->EquipType = 3;
  nettest::sentLog().forget();
  const u32 reports = cNetRecord::getReportCount();
  const s32 before = own->mItemManager.sumNum(other);
  EXPECT_TRUE(deliver(handOverBytes(kGuest, 1, 0, other, 5, 1)));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  EXPECT_EQ(own->mItemManager.getSlot(8)->Id, id);
  EXPECT_EQ(own->mItemManager.sumNum(other), before);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  // With a free slot the returned items are stored, beyond the room check.
  own->mItemManager.clearSlot(0);
  EXPECT_TRUE(deliver(handOverBytes(kGuest, 1, 0, other, 5, 1)));
  EXPECT_EQ(own->mItemManager.sumNum(other), before - 50 + 5);
  EXPECT_EQ(nettest::sentLog().num(), 1u) << "only the new slot's message 17";
  EXPECT_FALSE(deliver(handOverBytes(kGuest, 1, 0, other, 5, 2))) << "a returned byte of 2";
}

// The message goes first: when it cannot be sent the giver keeps its items
// and nothing is reported as handed.
TEST_F(PlayerHandOver, TheGiverKeepsItsItemsWhenTheMessageCannotGo) {
  startHanding();
  ASSERT_NE(mId, 0u);
  loseTransport();
  EXPECT_EQ(mOwn->mpNetPlayer->handOverItem(), 0);
  EXPECT_TRUE(mHeld->Alive);
  EXPECT_EQ(mHeld->Num, 12);
  nettest::sentLog().forget();
  EXPECT_EQ(mOwn->mpNetPlayer->handOverItem(), 12);
  EXPECT_FALSE(mHeld->Alive);
}

// Every received item is stored, sent back, or reported as dropped; the
// answer is the count stored. The kind-3 swap waits for its return to go.
TEST_F(PlayerHandOver, ItemsWithoutAPlaceGoBackOrAreReported) {
  start();
  uPlayer* own = player(0, uPlayer::kControlPad);
  uPlayer* giver = player(1, uPlayer::kControlNetwork);
  const u32 id = stackingId();
  ASSERT_NE(id, 0u);
  const u32 other = id + 1;
  fillGrid(own, other, 50, 3);
  // The return cannot go: the kind-3 entry stays, the items are dropped
  // with a diagnostic and none are counted as taken.
  loseTransport();
  u32 reports = cNetRecord::getReportCount();
  EXPECT_EQ(giver->mpNetPlayer->receiveItems(own, id, 3), 0);
  EXPECT_EQ(own->mItemManager.getSlot(8)->Id, other);
  EXPECT_EQ(own->mItemManager.sumNum(id), 0);
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
  // Over the wire, the ids that arrive beyond the room (one passed without
  // room, one a launcher is handed as) go back marked returned.
  nettest::sentLog().forget();
  own->mItemManager.getSlot(8)->EquipType = 0;
  for (const u32 passed : {278u, 294u}) {
    ASSERT_NE(sParameter::findItemInfo(passed), nullptr) << passed;
    nettest::sentLog().forget();
    ASSERT_TRUE(deliver(handOverBytes(kGuest, 1, 0, passed, 1))) << passed;
    const std::vector<Bytes> back = sentRecords(cNetRecord::kChannelPlayer, 8);
    ASSERT_EQ(back.size(), 1u) << passed;
    EXPECT_EQ(back[0], handOverBytes(kHost, 0, 1, passed, 1, 1)) << passed;
  }
  // An ordinary id beyond the room is refused before anything changes.
  reports = cNetRecord::getReportCount();
  EXPECT_FALSE(deliver(handOverBytes(kGuest, 1, 0, id, 1)));
  EXPECT_EQ(cNetRecord::getReportCount(), reports + 1);
}

}  // namespace
