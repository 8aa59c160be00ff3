// The firearm actions: the weapon action each asks its weapon for, the
// ready-loop phase, the fire modes on the motion clock (refire, bursts of
// three, the automatic interval), the last-round voice cue, the reload's
// refill from the stock, and a weapon change that still equips when cut short.
#include <gtest/gtest.h>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActWeapon.h"
#include "game/pawn/weapon/uWeapon.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cPlActWeaponTest {

using playerrig::tPlayer;

// A player whose held weapon fires in the mode the test sets (the weapon
// rows hold modes 0 and 1 only).
class tGunner : public tPlayer {
  ZE_DTI_DECLARE(tGunner)
public:
  s32 getWeaponFireMode() override { return mMode; }
  s32 mMode = 0;
};
ZE_DTI_DEFINE(tGunner, tPlayer, 0, 0x010000f6u)

struct Firearm : ::testing::Test {
  Firearm() {
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    mPlayer = mWorld.create<tGunner>(0, uPlayer::kControlPad);
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 200;
  }
  // A gun of fire mode `mode` that uses a round a shot and has a level row.
  static u32 gunOfMode(u32 mode) {
    for (u32 id = 0x101; id < 0x150; ++id) {
      const auto* row = sParameter::findWeaponInfo(id);
      const auto* item = sParameter::findItemInfo(id);
      if (row && item && row->mBurstMode == mode && item->mItemReadyX == 1 && sParameter::findWeaponLevel(id) &&
          id != 0x105 && id != 0x10D)
        return id;
    }
    return 0;
  }
  cItem* hold(u32 id, s32 rounds, u32 slot = 0) {
    cItem* e = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = rounds;
    e->Max = 15;
    e->EquipType = 1;
    e->Alive = true;
    uItem* unit = sItem::get()->createById(uItem::kKindItem, id, 0, 1);
    if (unit) {
      unit->setState(cUnit::kStateActive);
      sItem::get()->update();
      e->mpUnit = unit;
    }
    return e;
  }
  uWeapon* weapon() { return mPlayer->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1); }
  void run(s32 no) {
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
  }
  // One frame of the running action, the motion at `frame` (ended or not).
  void frame(f32 motionFrame, bool end = false) {
    playerrig::setMotionClock(*mPlayer, motionFrame, 60.0f, end);
    // The actions read the pass-end bit of layer 0.
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }

  playerrig::PlayerWorld mWorld;
  tGunner* mPlayer = nullptr;
};

TEST_F(Firearm, EachActionAsksItsWeaponActionAndTheLoopPhaseContinues) {
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  hold(id, 10);
  ASSERT_NE(weapon(), nullptr);
  struct Step {
    s32 mAction;
    s32 mWeaponAction;
  };
  for (const Step& s : {Step{27, 6}, Step{28, 8}, Step{29, 9}, Step{30, 10}, Step{31, 11}}) {
    run(s.mAction);
    if (s.mAction != 30) frame(0.0f);  // the first move plays and asks
    ASSERT_GT(weapon()->mActionJournalNum, 0u) << s.mAction;
    EXPECT_EQ(weapon()->mActionJournal[weapon()->mActionJournalNum - 1], s.mWeaponAction) << s.mAction;
    EXPECT_EQ(plweapon::firstWeaponAction(s.mAction), s.mWeaponAction);
  }
  EXPECT_EQ(plweapon::firstWeaponAction(109), 19);
  EXPECT_EQ(plweapon::firstWeaponAction(110), 20);
  // The loop phase: layer 0's progress times 41, below 41.
  EXPECT_FLOAT_EQ(plweapon::readyLoopPhase(30.0f, 60.0f), 20.5f);
  EXPECT_FLOAT_EQ(plweapon::readyLoopPhase(60.0f, 60.0f), 40.0f);
  EXPECT_FLOAT_EQ(plweapon::readyLoopPhase(5.0f, 0.0f), 0.0f);
  mPlayer->mActionPrev = 28;
  playerrig::setMotionClock(*mPlayer, 30.0f, 60.0f, false);
  EXPECT_FLOAT_EQ(cPlActWeaponBase::getReadyLoopPhase(mPlayer, false), 20.5f);
  mPlayer->mActionPrev = 27;
  EXPECT_FLOAT_EQ(cPlActWeaponBase::getReadyLoopPhase(mPlayer, false), 0.0f);
  EXPECT_FLOAT_EQ(cPlActWeaponBase::getReadyLoopPhase(mPlayer, true), 20.5f);
}

TEST_F(Firearm, FireModesOnTheMotionClock) {
  const u32 id = gunOfMode(1);
  ASSERT_NE(id, 0u);
  const auto* level = sParameter::findWeaponLevel(id);
  const f32 interval = level->mFireSpeed.mD[0];
  ASSERT_GT(interval, 0.0f);
  struct Mode {
    s32 mMode;
    s32 mRounds;
    f32 mSeconds;
    s32 mShots;  // rounds used in that time
  };
  // At 60 frames a second: mode 1 refires at every interval until the
  // rounds run out, mode 3 stops after a burst of three, mode 4 fires every
  // 0.2 s (the first shot at once).
  const Mode modes[] = {{1, 3, 3.0f, 3}, {3, 10, 3.0f, 3}, {4, 10, 0.5f, 3}, {2, 2, 3.0f, 2}};
  for (const Mode& m : modes) {
    mPlayer->mItemManager.clearAll();
    mPlayer->mMode = m.mMode;
    cItem* e = hold(id, m.mRounds);
    run(28);
    run(30);
    const s32 frames = s32(m.mSeconds * 60.0f);
    for (s32 f = 0; f < frames; ++f) frame(f32(f % 60), false);
    EXPECT_EQ(m.mRounds - e->Num, m.mShots) << "mode " << m.mMode;
    if (m.mMode == 1 || m.mMode == 2) {
      EXPECT_EQ(e->Num, 0);
    }
  }
  // After 20 shot frames the automatic-fire bit is up (a single-shot gun).
  const u32 single = gunOfMode(0);
  ASSERT_NE(single, 0u);
  mPlayer->mItemManager.clearAll();
  mPlayer->mMode = 0;
  hold(single, 5);
  mPlayer->mStatus = 0;  // the player's frame clears the action bits before each action
  run(30);
  for (s32 f = 0; f < 18; ++f) frame(1.0f);  // 19 shot frames with the first
  EXPECT_FALSE(mPlayer->mStatus & plweapon::kStatusAutoFire);
  frame(1.0f);
  EXPECT_TRUE(mPlayer->mStatus & plweapon::kStatusAutoFire);
}

TEST_F(Firearm, TheLastRoundCuesTheVoiceOnlyWhenThePartnerHasSomething) {
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  tPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  mPlayer->mpPartner[1] = partner;
  struct Case {
    bool mPartnerAmmo;
    bool mSuppress;
    bool mCue;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
    mPlayer->mItemManager.clearAll();
    partner->mItemManager.clearAll();
    if (c.mPartnerAmmo) {
      cItem* ammo = partner->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
      ammo->Id = 0x200;
      ammo->SlotNo = 3;
      ammo->Num = 10;
      ammo->Alive = true;
    }
    sInfoMan::env().mpGameSys->mbVoiceSuppress = c.mSuppress ? 1 : 0;
    hold(id, 1);
    mPlayer->mVoiceCueKind = 0;
    run(30);
    frame(0.0f);
    EXPECT_EQ(mPlayer->mVoiceCueKind, c.mCue ? 5 : 0) << c.mPartnerAmmo << c.mSuppress;
    if (c.mCue) {
      EXPECT_EQ(mPlayer->mVoiceCueTime, 3);
    }
    EXPECT_EQ(weapon()->mbBulletEmpty, 1);
  }
  sInfoMan::env().mpGameSys->mbVoiceSuppress = 0;
}

TEST_F(Firearm, ReloadRefillsFromTheStock) {
  struct Refill {
    s32 mCapacity, mNum, mStock, mAfter;
  };
  for (const Refill& r : {Refill{15, 4, 6, 10}, Refill{15, 4, 20, 15}, Refill{15, 15, 20, 15}, Refill{15, 4, 0, 4}})
    EXPECT_EQ(r.mNum + plweapon::refillCount(r.mCapacity, r.mNum, r.mStock), r.mAfter);
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  cItem* gun = hold(id, 0);
  const u32 ammoId = mPlayer->mItemManager.getAmmoIdOf(gun);
  ASSERT_NE(ammoId, 0u);
  cItem* ammo = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  ammo->Id = ammoId;
  ammo->SlotNo = 4;
  ammo->Num = 3;
  ammo->Max = 50;
  ammo->Alive = true;
  weapon()->mbBulletEmpty = 1;
  run(31);
  frame(0.0f);
  for (s32 f = 1; f < 200 && mPlayer->mActionNo == 31 && gun->Num == 0; ++f) frame(f32(f));
  EXPECT_EQ(gun->Num, 3);
  EXPECT_EQ(ammo->Num, 0);
  EXPECT_EQ(weapon()->mbBulletEmpty, 0);
  EXPECT_TRUE(mPlayer->mStatus & plweapon::kStatusReloading);
}

TEST_F(Firearm, AnInterruptedChangeStillEquips) {
  hold(0x105, 5, 0);
  cItem* other = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  other->Id = 0x10C;
  other->SlotNo = 6;
  other->Num = 1;
  other->Alive = true;
  mPlayer->mpOpeWepSlot->mSelector[0] = 6;
  run(32);
  EXPECT_EQ(mPlayer->mpOpeWepSlot->mSelector[0], 13) << "the start closes the equip choice";
  EXPECT_TRUE(mPlayer->mStatus & plweapon::kStatusChanging);
  frame(2.0f);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 0u) << "before the swap frame";
  run(0);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 6u);
  // Uninterrupted, the swap happens at frame 8.
  mPlayer->mpOpeWepSlot->mSelector[0] = 0;
  run(32);
  frame(7.0f);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 6u);
  frame(8.0f);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 0u);
}

}  // namespace cPlActWeaponTest
