// The firearm actions: the weapon action each asks its weapon for, the
// ready-loop phase, the fire modes on the motion clock (refire, bursts of
// three, the automatic interval), the last-round voice cue, the reload's
// refill from the stock, a weapon change that still equips when cut short;
// the feet's turn motions and the cover's yaw range, the cover reload and
// change, the recoil shake and the fire end's message to the peer.
#include <gtest/gtest.h>

#include <algorithm>

// The action family header first: it ends by including the weapon and knife
// headers in the order they need.
#include "game/pawn/player/action/cPlAction.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActWeapon.h"
#include "game/pawn/player/uPlIntel.h"
#include "core/unit/sUnit.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace cPlActWeaponTest {

using playerrig::tPlayer;

// The player of these tests; the fire modes come from the held weapon's row.
class tGunner : public tPlayer {
  ZE_DTI_DECLARE(tGunner)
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
  // The weapon rows hold modes 0 and 1 only: the gun's row takes each mode in turn.
  sParameter::WEAPON_INFO_STRUCT& row = sParameter::sWeaponTable[id - 0x100];
  const u32 savedMode = row.mBurstMode;
  for (const Mode& m : modes) {
    mPlayer->mItemManager.clearAll();
    row.mBurstMode = u32(m.mMode);
    cItem* e = hold(id, m.mRounds);
    run(28);
    run(30);
    const s32 frames = s32(m.mSeconds * 60.0f);
    for (s32 f = 0; f < frames; ++f) frame(f32(f % 60), false);
    EXPECT_EQ(m.mRounds - e->Num, m.mShots) << "mode " << m.mMode;
    if (m.mMode == 1 || m.mMode == 2) {
      EXPECT_EQ(e->Num, 0);
    }
    EXPECT_EQ(mPlayer->getWeaponFireMode(), m.mMode);
  }
  row.mBurstMode = savedMode;
  // After 20 shot frames the automatic-fire bit is up (a single-shot gun).
  const u32 single = gunOfMode(0);
  ASSERT_NE(single, 0u);
  mPlayer->mItemManager.clearAll();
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

// A change asked for through the control state (a computer partner's think
// names the slot there and posts no ring choice) goes to that slot, here
// the plain item of slot 11; a slot left there from an earlier frame, without
// this frame's change request, does not redirect the next change.
TEST_F(Firearm, AChangeAskedByTheControlStateGoesToItsSlot) {
  hold(0x105, 5, 0);
  cItem* plain = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  plain->Id = 311, plain->SlotNo = 11, plain->Num = 0, plain->Max = 1, plain->Alive = true;
  mPlayer->mpPlIntel = uPlIntel::create(mPlayer);
  ASSERT_NE(mPlayer->getPlIntel(), nullptr);
  cPadEx& pad = *mPlayer->getPlIntel();
  mPlayer->mEquipRequest = 0;
  pad.RequestEquipSlotNo = 11;
  pad.setRequest(32);
  run(32);
  run(0);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 11u);
  pad.setRequest(32, false);
  run(32);
  run(0);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 0u) << "the stale slot took the change";
  mPlayer->mpPlIntel.clear();
}

TEST_F(Firearm, AChangeKeepsTheHandLightLitAndTheBowShown) {
  for (u32 id : {0x115u, 0x10Fu}) {
    for (s32 action : {32, 33}) {
      mPlayer->mItemManager.clearAll();
      cItem* e = hold(id, 1);
      uNoxModel* unit = e->mpUnit.get();
      ASSERT_NE(unit, nullptr) << id;
      unit->setDrawEnable(false);
      unit->setPartDisp(false, 0);
      run(action);
      EXPECT_TRUE(unit->mFlags & cUnit::kFlagTrans) << id << " " << action;
      EXPECT_EQ(unit->getPartDisp(0), id == 0x115) << id << " " << action;
      run(0);
    }
  }
}

TEST_F(Firearm, TheLoopMarksTheSecondScopeStateOfWeapon0x135) {
  if (!sParameter::findItemInfo(0x135)) GTEST_SKIP() << "no row for 0x135";
  hold(0x135, 5);
  mPlayer->mbScopeExtra = 0;
  run(28);
  frame(0.0f);
  EXPECT_EQ(mPlayer->mbScopeExtra, 1);
}

TEST_F(Firearm, FeetTurnWithTheAimAndStandStillByKind) {
  struct Step {
    f32 mTurn;
    s32 mKind;
    bool mForce;
    s8 mState;
    u32 mLayer3;  // kNoMotion: nothing played
  };
  const u32 none = uModel::kNoMotion;
  // Each row plays from the state the row before left.
  const Step steps[] = {
      {10.0f, 0, false, 1, 0x545},  {10.0f, 0, false, 1, none},  {-5.0f, 0, false, -1, 0x544},
      {0.0f, 1, false, 0, 0x540},   {0.0f, 2, false, 0, none},   {0.0f, 2, true, 0, 0x549},
  };
  mPlayer->mFootTurn = 0;
  for (const Step& st : steps) {
    mPlayer->mAimTurn = st.mTurn;
    for (s32 layer = 3; layer < 6; ++layer) mPlayer->mMotion[layer].mMotionNo = u16(none);
    cPlActWeaponBase::playFootTurnMotions(mPlayer, st.mKind, 0.0f, 1.0f, st.mForce);
    EXPECT_EQ(mPlayer->mFootTurn, st.mState) << st.mTurn << " " << st.mKind;
    EXPECT_EQ(mPlayer->mMotion[3].mMotionNo, st.mLayer3) << st.mTurn << " " << st.mKind;
  }
  EXPECT_EQ(mPlayer->mMotion[4].mMotionNo, 0x54A);
  EXPECT_EQ(mPlayer->mMotion[5].mMotionNo, 0x548);
}

// A body in a mirrored motion (layer 0 played with the mirror attribute)
// turns its feet with the other direction's set; the foot-turn state still
// follows the aim turn.
TEST_F(Firearm, AMirroredBodyTurnsItsFeetWithTheOtherSet) {
  const struct {
    u16 layer0Attr;
    f32 turn;
    u32 layer3;
  } cases[] = {{0, 10.0f, 0x545}, {0, -5.0f, 0x544}, {0x100, 10.0f, 0x544}, {0x100, -5.0f, 0x545}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "attr " << c.layer0Attr << " turn " << c.turn);
    mPlayer->mMotion[0].mAttr = c.layer0Attr;
    EXPECT_EQ(mPlayer->isMotionMirrored(), c.layer0Attr != 0);
    mPlayer->mFootTurn = 0;
    mPlayer->mAimTurn = c.turn;
    cPlActWeaponBase::playFootTurnMotions(mPlayer, 0, 0.0f, 1.0f, true);
    EXPECT_EQ(mPlayer->mMotion[3].mMotionNo, c.layer3);
    EXPECT_EQ(mPlayer->mFootTurn, c.turn > 0.0f ? 1 : -1);
  }
  mPlayer->mMotion[0].mAttr = 0;
}

TEST_F(Firearm, TheAimTurnsTheBodyButNeverOutOfTheCoversRange) {
  constexpr f32 kDeg = 0.017453292f;
  mPlayer->mAimPitch = 0.5f;
  mPlayer->mFootTurn = 0;
  mPlayer->mAimTurn = 10.0f;
  mPlayer->setAngle(ZeVector3(0, 0, 0));
  cPlActWeaponBase::updateAim(mPlayer);
  EXPECT_NEAR(mPlayer->getAngle().y, 10.0f * kDeg, 1e-4f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[3].mBlend, 1.0f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[4].mBlend, 0.5f);
  EXPECT_FLOAT_EQ(mPlayer->mMotion[5].mBlend, 0.0f);
  // 10 degrees in a 1/60 s frame: the feet run at 10 / (1/60 x 132).
  EXPECT_NEAR(mPlayer->mMotion[3].mSpeed, 10.0f * 60.0f / 132.0f, 1e-3f);

  // Aiming out of cover on side 1 with the wall's yaw 0: the body stays
  // within (180 - 70, 180 + 25) degrees; 190 + 30 is cut at 205.
  mPlayer->mState = uPlayer::kStateWall | uPlayer::kStateWallReady;
  mPlayer->mWallSide = 1;
  mPlayer->mWallYaw = 0.0f;
  struct Case {
    f32 mFrom, mTurn, mTo;  // degrees
    bool mFeetStop;
  };
  for (const Case& c : {Case{190.0f, 30.0f, 205.0f, true}, Case{170.0f, 10.0f, 180.0f, false},
                        Case{120.0f, -30.0f, 110.0f, true}}) {
    mPlayer->setAngle(ZeVector3(0, c.mFrom * kDeg, 0));
    mPlayer->mAimTurn = c.mTurn;
    cPlActWeaponBase::updateAim(mPlayer);
    EXPECT_NEAR(cSub::wrapAngle(mPlayer->getAngle().y - c.mTo * kDeg), 0.0f, 1e-3f) << c.mFrom << " " << c.mTurn;
    EXPECT_EQ(mPlayer->mMotion[3].mSpeed == 0.0f, c.mFeetStop) << c.mFrom << " " << c.mTurn;
  }
  // Without the sub-state the body does not turn at all.
  mPlayer->mState = uPlayer::kStateWall;
  mPlayer->setAngle(ZeVector3(0, 3.0f, 0));
  mPlayer->mAimTurn = 5.0f;
  cPlActWeaponBase::updateAim(mPlayer);
  EXPECT_NEAR(mPlayer->getAngle().y, 3.0f, 1e-5f);
  // A frame without time: the feet stand.
  mPlayer->mState = 0;
  sFps::get()->mDeltaSec = 0.0f;
  cPlActWeaponBase::updateAim(mPlayer);
  EXPECT_EQ(mPlayer->mMotion[3].mSpeed, 0.0f);
}

TEST_F(Firearm, ReloadInCoverPlaysTheCoverMotionFromBesideTheCoverPoint) {
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  hold(id, 0);
  struct Case {
    u8 mSide;
    f32 mX;  // the offset's x before the wall's turn
  };
  constexpr f32 kHalfPi = 1.5707964f;
  for (const Case& c : {Case{1, -30.0f}, Case{0, 30.0f}}) {
    mPlayer->mState = uPlayer::kStateWall | 0x200 | 0x800;
    mPlayer->mWallSide = c.mSide;
    mPlayer->mWallYaw = kHalfPi;  // the wall's X is (0, 0, -1), its Z (1, 0, 0)
    mPlayer->mWallTargetPos = ZeVector3(100, 0, 100);
    run(31);
    EXPECT_NEAR(mPlayer->mPos.x, 100.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(mPlayer->mPos.z, 100.0f - c.mX, 1e-3f);
    EXPECT_NEAR(mPlayer->getAngle().y, kHalfPi, 1e-5f);
    EXPECT_FALSE(mPlayer->mState & (0x200 | 0x800));
    frame(0.0f);
    EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, plweapon::kReloadCover);
    run(0);
  }
}

TEST_F(Firearm, AChangeInCoverPicksItsMotionByTheTargetWeapon) {
  hold(0x105, 5, 0);
  cItem* other = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  other->SlotNo = 6;
  other->Num = 1;
  other->Alive = true;
  // A weapon of neither group 4 nor 128 and not carried: the plain cover
  // change, swapping at 18.
  u32 plain = 0;
  for (u32 id = 0x102; id < 0x150 && !plain; ++id)
    if (const auto* row = sParameter::findWeaponInfo(id);
        row && row->mWepGroup != 4 && row->mWepGroup != 128 && !row->mbCarry)
      plain = id;
  ASSERT_NE(plain, 0u);
  other->Id = plain;
  mPlayer->mState = 0x100 | 0x200;
  mPlayer->mYawOffset = 12.0f;
  mPlayer->mpOpeWepSlot->mSelector[0] = 6;
  run(32);
  EXPECT_FALSE(mPlayer->mState & 0x200);
  EXPECT_EQ(mPlayer->mYawOffset, 0.0f);
  frame(0.0f);
  EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, plweapon::kChangeCoverPlain);
  frame(17.0f);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 0u);
  frame(18.0f);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 6u);
  EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, plweapon::kChangeCoverPlain) << "the second half is the same motion";
}

TEST_F(Firearm, AShotShakesTheCameraAndTheFireEndTellsThePeerItsSlot) {
  // A gun with a recoil class: its shot shakes by the class.
  u32 id = 0;
  for (u32 n = 0x101; n < 0x150 && !id; ++n) {
    const auto* row = sParameter::findWeaponInfo(n);
    const auto* item = sParameter::findItemInfo(n);
    if (row && item && row->mRecoilShock != 0 && row->mBurstMode <= 1 && item->mItemReadyX == 1 &&
        sParameter::findWeaponLevel(n) && n != 0x105 && n != 0x10D)
      id = n;
  }
  ASSERT_NE(id, 0u);
  auto* camera = new uCameraCtrl;
  ASSERT_TRUE(sUnit::get()->addUnit(uCameraCtrl::kMoveLine, camera));
  mPlayer->setCameraCtrl(camera);
  sNoxNetwork& net = *sNoxNetwork::get();
  ASSERT_TRUE(net.openSession(0, 0, &nettest::sentLog()));
  const u8 peer[sNoxNetwork::kMemberRecordBytes] = {'P'};
  ASSERT_TRUE(net.addMember(1, peer));
  nettest::sentLog().forget();
  hold(id, 5, 2);
  const auto* row = sParameter::findWeaponInfo(id);
  run(30);
  frame(0.0f);
  EXPECT_FLOAT_EQ(camera->mShakeStrength, f32(row->mRecoilShock));
  EXPECT_FLOAT_EQ(camera->mShakeTime, 0.1f);
  // The release turns the laser off; it is back once the motion passes the
  // weapon's laser frame after the fire interval.
  const f32 back = row->mFrameDispLaserFireAfter + sParameter::findWeaponLevel(id)->mFireSpeed.mD[0];
  if (back > 0.5f) {
    frame(0.0f);
    EXPECT_EQ(mPlayer->mbLaserDisp, 0);
  }
  frame(std::max(back, 0.0f));
  EXPECT_EQ(mPlayer->mbLaserDisp, 1);
  run(28);
  // Player channel, type 17, 16 bytes for player 0 (the target): inventory
  // slot 2 and the gun's id in it.
  bool found = false;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    if (r->mChannel != cNetRecord::kChannelPlayer || r->mType != 17) continue;
    found = true;
    ASSERT_EQ(r->mSize, cNetRecord::kHeaderBytes + 16u);
    EXPECT_EQ(cNetRecord::Header::read(r->mBytes).mTarget, 0u);
    const u8* payload = r->mBytes + cNetRecord::kHeaderBytes;
    EXPECT_EQ(payload[0], 2);
    EXPECT_EQ(u32(payload[2] | payload[3] << 8), id & 0xffffu);
  }
  EXPECT_TRUE(found);
  net.clearSessionState();
  nettest::sentLog().forget();
}

// A handgun taken from the stage: its entry gets a weapon unit of its own on
// the player, and a press of fire reaches that weapon (an entry without one
// spent the round and played the motion, but no weapon ever fired).
TEST_F(Firearm, AHandgunTakenFromTheStageFiresThroughItsOwnWeapon) {
  constexpr u32 kHandgun = 0x102;
  const auto* itemRow = sParameter::findItemInfo(kHandgun);
  ASSERT_NE(itemRow, nullptr);
  ASSERT_TRUE(itemRow->mbSlot && !itemRow->mbStack && itemRow->mExSlotFlag != 3 && itemRow->mItemReadyX == 1);
  uItem* lying = sItem::get()->createById(uItem::kKindItem, kHandgun, 0, 1);
  ASSERT_NE(lying, nullptr);
  lying->setState(cUnit::kStateActive);
  sItem::get()->update();
  lying->mDropItem.mItemSetInfo.ItemId = u16(kHandgun);
  lying->mDropItem.mItemSetInfo.ItemNum = 10;

  cItem* e = mPlayer->takeItemUnit(lying);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Num, 10);
  ASSERT_NE(e->mpUnit.get(), nullptr);
  EXPECT_TRUE(e->mpUnit.get()->isKindOf(&uWeapon::DTI));
  sItem::get()->update();  // the new unit joins the item manager's list
  uWeapon* gun = mPlayer->mItemManager.getWeaponUnit(s32(e->SlotNo));
  ASSERT_NE(gun, nullptr) << "the entry's unit is a managed weapon";
  EXPECT_NE(static_cast<uNoxModel*>(gun), static_cast<uNoxModel*>(lying));
  EXPECT_EQ(gun->getParent(), static_cast<uCoord*>(mPlayer));
  EXPECT_TRUE(gun->mbHeld);

  mPlayer->mItemManager.setEquip(s32(e->SlotNo));
  ASSERT_EQ(weapon(), gun);
  run(30);
  ASSERT_GT(gun->mActionJournalNum, 0u);
  EXPECT_EQ(gun->mActionJournal[gun->mActionJournalNum - 1], plweapon::kWpFire);
  EXPECT_EQ(gun->mbFireRequest, 1);
  EXPECT_EQ(gun->mpFireEntry, e);
  EXPECT_EQ(e->Num, 9);
}

TEST_F(Firearm, TheNotFiringByteDropsAtTheShotAndRisesAtTheFireEnd) {
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  hold(id, 5);
  EXPECT_EQ(mPlayer->mbNotFiring, 1);
  run(30);
  frame(0.0f);
  EXPECT_EQ(mPlayer->mbNotFiring, 0);
  run(28);
  EXPECT_EQ(mPlayer->mbNotFiring, 1);
}

TEST_F(Firearm, TheDebugBitFreezesTheReadyLoopAndGivesTheSpeedBack) {
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  hold(id, 5);
  run(28);
  frame(0.0f);
  for (s32 layer = 0; layer < 3; ++layer) mPlayer->mMotion[layer].mSpeed = 1.5f;
  mPlayer->mMotion[1].mSpeed = 0.5f;  // only layer 0's speed is kept
  mPlayer->mDebugFlag = uPlayer::kDebugFreezeMotion;
  frame(1.0f);
  frame(2.0f);  // a second frozen frame must not keep the frozen speed
  for (s32 layer = 0; layer < 3; ++layer) EXPECT_EQ(mPlayer->mMotion[layer].mSpeed, 0.0f) << layer;
  mPlayer->mDebugFlag = 0;
  frame(3.0f);
  for (s32 layer = 0; layer < 3; ++layer) EXPECT_EQ(mPlayer->mMotion[layer].mSpeed, 1.5f) << layer;
  mPlayer->mMotion[0].mSpeed = 0.75f;
  frame(4.0f);  // no freeze: the speed is the motion's own
  EXPECT_EQ(mPlayer->mMotion[0].mSpeed, 0.75f);
}

TEST_F(Firearm, AComputerPartnerSometimesCallsOutItsReloadInBattle) {
  const u32 id = gunOfMode(0) ? gunOfMode(0) : gunOfMode(1);
  ASSERT_NE(id, 0u);
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  struct Case {
    s32 mControl;
    u32 mCounter;
    bool mBattle, mVoice;
  };
  const Case cases[] = {
      {uPlayer::kControlComputer, 5, true, true},   {uPlayer::kControlComputer, 109, true, true},
      {uPlayer::kControlComputer, 10, true, false}, {uPlayer::kControlComputer, 5, false, false},
      {uPlayer::kControlPad, 5, true, false},
  };
  for (const Case& c : cases) {
    mPlayer->mItemManager.clearAll();
    hold(id, 0);
    mPlayer->mControlKind = c.mControl;
    mPlayer->mPawnCounter = c.mCounter;
    if (c.mBattle)
      main->setStatusFlag(0x4000000);
    else
      main->clearStatusFlag(0x4000000);
    mPlayer->mPlayVoiceCount = 0;
    mPlayer->mPlayVoice = {};
    run(31);
    frame(0.0f);
    EXPECT_EQ(mPlayer->mPlayVoiceCount, c.mVoice ? 1u : 0u) << c.mControl << " " << c.mCounter << " " << c.mBattle;
    if (c.mVoice) {
      EXPECT_EQ(mPlayer->mPlayVoice.mNo, 66);
      EXPECT_EQ(mPlayer->mPlayVoice.mOption, 0);
      EXPECT_EQ(mPlayer->mPlayVoice.mChannel, 1);
      EXPECT_EQ(mPlayer->mPlayVoice.mFlags, 0);
    }
  }
  main->clearStatusFlag(0x4000000);
  mPlayer->mControlKind = uPlayer::kControlPad;
}

}  // namespace cPlActWeaponTest

namespace cPlActWeaponTest {
// A weapon change, plain (32) or while aiming (33), from its start through
// its swap and end to the wait after it, leaves the player facing where he
// faced: a number key's change must not turn him.
TEST_F(Firearm, AChangeAndTheWaitAfterItKeepThePlayersYaw) {
  hold(0x105, 5, 0);
  cItem* other = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
  other->Id = 0x10C, other->SlotNo = 6, other->Num = 1, other->Alive = true;
  const f32 yaw = 1.2f;
  mPlayer->setAngleY(yaw);
  mPlayer->updateLocalMatrix();
  mPlayer->updateWorldMatrix();
  for (const s32 action : {32, 33}) {
    SCOPED_TRACE(action);
    mPlayer->mpOpeWepSlot->mSelector[0] = action == 32 ? 6 : 0;
    run(action);
    EXPECT_NEAR(mPlayer->getAngleY(), yaw, 1e-5f) << "at the start";
    for (f32 f = 0; f < 40; f += 2) frame(f);
    EXPECT_NEAR(mPlayer->getAngleY(), yaw, 1e-5f) << "through the swap";
    frame(40, true);
    frame(41, true);
    EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), action == 32 ? 6u : 0u);
    run(0);
    for (s32 n = 0; n < 5; ++n) mPlayer->stepAction();
    EXPECT_NEAR(mPlayer->getAngleY(), yaw, 1e-5f) << "in the wait after it";
  }
}
}  // namespace cPlActWeaponTest

namespace cPlActWeaponTest {
// Keyboard style 0 aims in camera mode: the raised aim turned by the mouse
// away from where the body faces stays turned through a shot, its fire
// action and the hold after it, so that the round goes where the view
// looks (the view rides on the aim yaw).
TEST_F(Firearm, AShotInCameraModeKeepsTheAimTheMouseTurned) {
  hold(0x102, 10, 0);
  sNoxPad::get()->mInputKind = sNoxPad::kInputKeyboardMouse;
  sInfoMan::get()->getLiveSystemInfo().mLive.mWordD = 0;
  const f32 body = 0.5f;
  mPlayer->setAngleY(body);
  mPlayer->updateLocalMatrix();
  mPlayer->updateWorldMatrix();
  ASSERT_NE(mPlayer->getCameraCtrl(), nullptr);
  const auto aimFrame = [&] {
    mPlayer->mFrameControlFlag = 0x10;  // the aim button held
    mPlayer->updateViewAndAimRay();
  };
  run(28);
  aimFrame();
  ASSERT_EQ(mPlayer->mAimOptionCopy, 0);
  EXPECT_NEAR(mPlayer->mAimYaw, body, 1e-5f);
  const f32 turned = body - 0.4f;  // the mouse turned the raised aim right
  mPlayer->mAimYaw = turned;
  aimFrame();
  EXPECT_NEAR(mPlayer->mAimYaw, turned, 1e-5f);
  run(30);
  for (f32 f = 0; f < 40; f += 2) {
    SCOPED_TRACE(f);
    aimFrame();
    EXPECT_NEAR(mPlayer->mAimYaw, turned, 1e-5f) << "action " << mPlayer->mActionNo;
    frame(f, f >= 38);
  }
  aimFrame();
  EXPECT_NEAR(mPlayer->mAimYaw, turned, 1e-5f) << "after the fire, action " << mPlayer->mActionNo;
}
}  // namespace cPlActWeaponTest
