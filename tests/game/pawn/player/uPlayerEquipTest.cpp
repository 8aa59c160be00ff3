// Player equipment: the taking rule, the slot and item queries, showing the
// weapon (hide flag, hand light, sub items, hand pose), equipping (second
// equip, empty selector, the ring's equip choice), the item-get sounds with
// their screen offsets, damage with armour and the ridden gun let go; the
// scope view, the weapon sound and layer motion, the inventory's set-up and
// the flash-blind effect.
#include <gtest/gtest.h>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "effect/particle/rEffectList.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/SdlWriter.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace uPlayerEquipTest {

using playerrig::tPlayer;

struct Equip : ::testing::Test {
  Equip() {
    mPlayer = mWorld.create(0, uPlayer::kControlPad);
    mPartner = mWorld.create(1, uPlayer::kControlComputer);
    info().mProgress.mStage = 200;
    info().mProgress.mProgress = 3000;
  }
  cGameInfo& info() { return sInfoMan::get()->getLiveGameInfo(); }
  // A live entry placed by hand.
  static cItem* put(uPlayer* p, u32 id, u32 slot, s32 num = 1, s32 max = 50, u32 equip = 0) {
    cItem* e = p->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = num;
    e->Max = max;
    e->EquipType = equip;
    e->Alive = true;
    return e;
  }
  // Fills grid slots 0-8 (and the knife slot) with a treasure-free filler.
  void fillGrid(uPlayer* p) {
    for (u32 slot = 0; slot < 9; ++slot)
      if (p->mItemManager.isSlotFree(s32(slot))) put(p, 0x0301, slot);
  }
  // A unit of the game's class of an id, kept by the item manager.
  uNoxModel* makeUnit(u32 id) {
    uItem* unit = sItem::get()->createById(uItem::kKindItem, id, 0, 1);
    if (unit) unit->setState(cUnit::kStateActive);
    sItem::get()->update();  // the new unit joins the managed list
    return unit;
  }
  // The first weapon id whose row forbids a second copy.
  static u32 singleCopyWeapon() {
    for (u32 id = 0x101; id < 0x150; ++id)
      if (const auto* row = sParameter::findWeaponInfo(id); row && !row->mbSecondCopy && sParameter::findItemInfo(id))
        return id;
    return 0;
  }

  playerrig::PlayerWorld mWorld;
  tPlayer* mPlayer = nullptr;
  tPlayer* mPartner = nullptr;
};

TEST_F(Equip, TakingRuleFirstMatchWins) {
  ASSERT_NE(mPlayer, nullptr);
  mPlayer->mpPartner[1] = mPartner;
  const u32 single = singleCopyWeapon();
  ASSERT_NE(single, 0u);
  EXPECT_EQ(mPlayer->canTakeItem(cItem::kNoId, 0, 1), 1);
  // A free grid: a weapon not yet held is taken.
  EXPECT_EQ(mPlayer->canTakeItem(single, 0, 1), 1);
  put(mPlayer, single, 0);
  EXPECT_EQ(mPlayer->canTakeItem(single, 0, 1), 0) << "a second copy despite free slots";
  // The mine launcher's rounds while it is held.
  EXPECT_EQ(mPlayer->canTakeItem(294, 0, 1), 1);
  put(mPlayer, 268, 1);
  EXPECT_EQ(mPlayer->canTakeItem(294, 0, 1), 0);
  EXPECT_EQ(mPlayer->canTakeItem(314, 0, 1), 0);
  fillGrid(mPlayer);
  // Full grid: only items of their own slot, stacks with room, money and
  // special kinds, or a caller that needs no slot.
  EXPECT_EQ(mPlayer->canTakeItem(0x130, 0, 1), 1) << "extra-slot item";
  EXPECT_EQ(mPlayer->canTakeItem(0x105, 0, 1), 0);
  EXPECT_EQ(mPlayer->canTakeItem(0x105, 0, 0), 1);
  EXPECT_EQ(mPlayer->canTakeItem(0x401, 0, 1), 1);
  EXPECT_EQ(mPlayer->canTakeItem(0x601, 0, 1), 1);
  EXPECT_EQ(mPlayer->canTakeItem(0x200, 0, 1), 0) << "no stack of it held";
  mPlayer->mItemManager.clearSlot(8);
  put(mPlayer, 0x200, 8, 10, 50);
  fillGrid(mPlayer);
  EXPECT_EQ(mPlayer->canTakeItem(0x200, 0, 1), 1) << "its stack has room";
  mPlayer->mItemManager.getSlot(8)->Num = 50;
  EXPECT_EQ(mPlayer->canTakeItem(0x200, 0, 1), 0) << "its stack is full";
  // A partner being rescued (or marked) blocks everything but extra-slot items.
  mPartner->mStatus |= 0x2;
  EXPECT_EQ(mPlayer->canTakeItem(0x401, 0, 1), 0);
  EXPECT_EQ(mPlayer->canTakeItem(0x130, 0, 1), 1);
  mPartner->mStatus = 0;
  mPartner->mPlFlag |= 0x2;
  EXPECT_EQ(mPlayer->canTakeItem(0x401, 0, 0), 0);
  mPartner->mPlFlag = 0;
  // An entry being handed over: a pick-up is allowed unless the partner
  // already holds that weapon.
  mPlayer->mItemManager.getSlot(0)->EquipType = 3;
  EXPECT_EQ(mPlayer->canTakeItem(0x105, 1, 1), 1);
  put(mPartner, single, 0);
  EXPECT_EQ(mPlayer->canTakeItem(0x105, 1, 1), 0);
  EXPECT_EQ(mPlayer->canTakeItem(0x105, 0, 0), 1) << "not a pick-up";
}

TEST_F(Equip, SlotAndItemQueries) {
  cItem* gun = put(mPlayer, 0x105, 0, 0, 10, 1);
  put(mPlayer, 0x101, 9);    // knife, ready kind 2
  put(mPlayer, 0x106, 2, 0);  // ready kind 3, empty
  put(mPlayer, 262, 3);       // not a firearm
  // Ready kind 1 is usable without rounds; kind 3 needs a count.
  EXPECT_TRUE(mPlayer->isSlotUsable(cItemManager::kSelectEquip1));
  EXPECT_FALSE(mPlayer->isSlotUsable(2));
  EXPECT_FALSE(mPlayer->isSlotUsable(5)) << "empty slot";
  EXPECT_FALSE(mPlayer->isSlotUsable(cItemManager::kSlotNoEquip));
  EXPECT_TRUE(mPlayer->isSlotUsable(9));
  info().mProgress.mStage = 100;
  info().mProgress.mProgress = 1176;
  EXPECT_FALSE(mPlayer->isSlotUsable(9)) << "knife out of reach early in stage 100";
  info().mProgress.mProgress = 1177;
  EXPECT_TRUE(mPlayer->isSlotUsable(9));

  struct Firearm {
    u32 mId;
    bool mFirearm;
  };
  for (const Firearm& f : {Firearm{0x105, true}, Firearm{262, false}, Firearm{263, false}, Firearm{264, false},
                           Firearm{266, false}, Firearm{316, false}, Firearm{318, false}, Firearm{0x200, false},
                           Firearm{0x12345, false}})
    EXPECT_EQ(uPlayer::isFirearm(f.mId), f.mFirearm) << f.mId;
  EXPECT_EQ(mPlayer->findFirearmSlot(), 0);
  gun->EquipType = 3;
  EXPECT_EQ(mPlayer->findFirearmSlot(), cItemManager::kSlotNoEquip) << "being handed over";
  gun->EquipType = 1;

  EXPECT_EQ(mPlayer->getShotLineMask(), 0x80005400u);
  for (u32 id : {268u, 269u, 309u}) {
    gun->Id = id;
    EXPECT_EQ(mPlayer->getShotLineMask(), 0x80005800u) << id;
  }
  gun->Id = 0x105;
  EXPECT_TRUE(mPlayer->isLaserAllowed());
  mPlayer->mStatus2 |= 0x8;
  EXPECT_FALSE(mPlayer->isLaserAllowed());
  mPlayer->mStatus2 = 0;
  gun->Id = 304;
  EXPECT_FALSE(mPlayer->isLaserAllowed());
  gun->Id = 0x101;  // ready kind 2
  EXPECT_FALSE(mPlayer->isLaserAllowed());
  gun->Id = 0x105;

  mPlayer->mLife = mPlayer->mLifeMax = 1000;
  EXPECT_EQ(mPlayer->getItemMenuKind(0x301), 0x300u);
  EXPECT_EQ(mPlayer->getItemMenuKind(0x105), 0x100u);
  mPlayer->mLife = 500;
  EXPECT_EQ(mPlayer->getItemMenuKind(0x301), 0x301u);
  EXPECT_TRUE(mPlayer->hasItem(262));
  EXPECT_FALSE(mPlayer->hasItem(263));
}

TEST_F(Equip, HandOverIdOfTheMineLauncherFollowsItsRound) {
  cItem* launcher = put(mPlayer, 268, 0);
  EXPECT_EQ(uPlayer::getHandOverId(268, launcher), 268u) << "no unit";
  uNoxModel* unit = makeUnit(268);
  ASSERT_NE(unit, nullptr);
  auto* round = unit->castTo<uWpLauncher>();
  ASSERT_NE(round, nullptr);
  launcher->mpUnit = unit;
  const u32 pairs[][2] = {{320, 293}, {321, 294}, {322, 295}, {333, 313}, {334, 314}, {335, 315}, {323, 268}};
  for (const auto& pair : pairs) {
    round->mShellId = pair[0];
    EXPECT_EQ(uPlayer::getHandOverId(268, launcher), pair[1]) << pair[0];
  }
  EXPECT_EQ(uPlayer::getHandOverId(0x105, launcher), 0x105u);
}

TEST_F(Equip, WeaponDrawHidesWithTheFlagAndTheLightNeedsAVisibleActivePlayer) {
  cItem* gun = put(mPlayer, 0x105, 0, 10, 10, 1);
  cItem* light = put(mPlayer, 277, 1);
  uNoxModel* lamp = makeUnit(277);
  ASSERT_NE(lamp, nullptr);
  light->mpUnit = lamp;
  auto lampLit = [&] { return (lamp->mFlags & cUnit::kFlagTrans) && lamp->getPartDisp(0) && lamp->getPartDisp(1); };

  mPlayer->setWeaponDraw(1, 1, 1);
  EXPECT_EQ(mPlayer->mbWeaponInHand, 1);
  EXPECT_TRUE(lampLit());
  mPlayer->mPlFlag |= uPlayer::kPlFlagWeaponHidden;
  mPlayer->setWeaponDraw(1, 1, 1);
  EXPECT_EQ(mPlayer->mbWeaponInHand, 0);
  mPlayer->mPlFlag = 0;

  struct Case {
    const char* mWhat;
    s32 mStage;
    u32 mState;
    bool mHidden;
    s32 mLightAllowed;
    bool mLit;
  };
  const Case cases[] = {
      {"plain", 200, 0, false, 1, true},           {"stage 100", 100, 0, false, 1, false},
      {"stage 109", 109, 0, false, 1, false},      {"stage 111", 111, 0, false, 1, false},
      {"riding", 200, 0x20, false, 1, false},      {"player hidden", 200, 0, true, 1, false},
      {"light not allowed", 200, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    info().mProgress.mStage = c.mStage;
    mPlayer->mState = c.mState;
    mPlayer->setVisible(!c.mHidden);
    mPlayer->setWeaponDraw(1, 1, c.mLightAllowed);
    EXPECT_EQ(lampLit(), c.mLit) << c.mWhat;
  }
  mPlayer->setVisible(true);
  mPlayer->mState = 0;
  info().mProgress.mStage = 200;
  gun->Id = 289;
  mPlayer->setWeaponDraw(1, 1, 1);
  EXPECT_FALSE(lamp->mFlags & cUnit::kFlagTrans) << "289 in hand";
  // The light itself in hand: its lamp parts follow the weapon's show.
  gun->EquipType = 0;
  light->EquipType = 1;
  mPlayer->setWeaponDraw(0, 0, 1);
  EXPECT_TRUE(lamp->mFlags & cUnit::kFlagTrans);
  EXPECT_FALSE(lamp->getPartDisp(0));
  mPlayer->setWeaponDraw(1, 0, 1);
  EXPECT_TRUE(lampLit());
}

TEST_F(Equip, HandPoseFromTheKnifeSlotTheSecondGripAndThePlainCostume) {
  // Words A/B to the montage variant.
  struct Pose {
    s32 mA, mB, mVariant;
  };
  for (const Pose& p : {Pose{1, 1, 0}, Pose{1, 0, 1}, Pose{0, 1, 2}, Pose{0, 0, 3}}) {
    mPlayer->mHandPoseA = p.mA;
    mPlayer->setHandPoseB(p.mB);
    EXPECT_EQ(mPlayer->getMontageNo(), p.mVariant) << p.mA << p.mB;
  }
  // Showing the knife of slot 9 takes the knife grip.
  put(mPlayer, 0x101, 9, 1, 1, 1);
  mPlayer->setWeaponDraw(1, 0, 0);
  EXPECT_EQ(mPlayer->mHandPoseA, 0);
  EXPECT_EQ(mPlayer->mHandPoseB, 1);
  EXPECT_EQ(mPlayer->getMontageNo(), 2);
  mPlayer->setWeaponDraw(0, 0, 0);
  EXPECT_EQ(mPlayer->getMontageNo(), 0) << "hidden: both words normal";
  // Character 0's part 6 always goes; the parts-off state clears 1, 2 and 8.
  mPlayer->setPartDisp(true, 6);
  mPlayer->mState |= uPlayer::kStatePartsOff;
  EXPECT_EQ(mPlayer->refreshHandPose(), 0);
  EXPECT_FALSE(mPlayer->getPartDisp(6));
  for (u32 part : {1u, 2u, 8u}) EXPECT_FALSE(mPlayer->getPartDisp(part)) << part;
  EXPECT_TRUE(mPlayer->getPartDisp(3));
  // The plain costume of characters 0 and 1: 1 on stage 100, else 0.
  for (const ZeDTI* record : {static_cast<const ZeDTI*>(&uPl00DorinPlain::DTI), static_cast<const ZeDTI*>(&uPl01IlsePlain::DTI)}) {
    uPlayer* plain = const_cast<ZeDTI*>(record)->newInstance()->castTo<uPlayer>();
    plain->mHandPoseA = plain->mHandPoseB = 0;
    info().mProgress.mStage = 100;
    plain->refreshHandPose();
    EXPECT_EQ(plain->getMontageNo(), 1) << record->getName();
    info().mProgress.mStage = 101;
    plain->refreshHandPose();
    EXPECT_EQ(plain->getMontageNo(), 0) << record->getName();
    delete plain;
  }
  // Character 3's coat part follows the coat word.
  uPlayer* halloran = uPl03HalloranCos1::DTI.newInstance()->castTo<uPlayer>();
  EXPECT_EQ(halloran->setCoatFlag(1), 3);
  EXPECT_TRUE(halloran->getPartDisp(5));
  halloran->setCoatFlag(0);
  EXPECT_FALSE(halloran->getPartDisp(5));
  delete halloran;
}

TEST_F(Equip, EquipSlotSecondEquipEmptySelectorAndTheRingsChoice) {
  put(mPlayer, 0x105, 0, 10, 10, 1);
  put(mPlayer, 0x10c, 4, 10, 10, 0);
  put(mPlayer, 0x115, 6, 10, 10, 2);
  ASSERT_NE(mPlayer->mpOpeWepSlot, nullptr);
  cOpeWepSlot& ring = *mPlayer->mpOpeWepSlot;
  ring.mSelector[cOpeWepSlot::kChoiceEquip] = 6;
  ring.mOpenTime = 0.2f;
  mPlayer->equipSlot(cItemManager::kSelectEquip2, 1);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 6u) << "the second's slot";
  EXPECT_EQ(ring.mSelector[0], cOpeWepSlot::kNoSelection);
  EXPECT_FLOAT_EQ(ring.mOpenTime, 1.5f);
  // A closed choice leaves the open time alone.
  ring.mOpenTime = 0.2f;
  mPlayer->mEquipRequest = 0;
  mPlayer->equipSlot(7, 1);
  EXPECT_FLOAT_EQ(ring.mOpenTime, 0.2f);
  EXPECT_EQ(mPlayer->mEquipRequest, 4) << "an empty selector records 4";
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 4u);
  EXPECT_EQ(mPlayer->mbWeaponInHand, 1);
  // An inactive player equips with the weapon hidden.
  mPlayer->setState(cUnit::kStateInit);
  mPlayer->equipSlot(0, 1);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 0u);
  EXPECT_EQ(mPlayer->mbWeaponInHand, 0);
  mPlayer->setState(cUnit::kStateActive);
}

// Equipping puts the weapon's list for this body into motion slot 5; a
// weapon without one, and any other item, take the player's own list 2,
// never the last weapon's list nor an empty slot.
TEST_F(Equip, EquipMotionListFallsBackToThePlayersOwnList) {
  ASSERT_NE(mPlayer->mpModel, nullptr);
  rMotionList* own = new rMotionList;
  rMotionList* firstBody = new rMotionList;
  rMotionList* secondBody = new rMotionList;
  mPlayer->setMotionList(own, 2);
  cItem* listed = put(mPlayer, 0x105, 0, 10, 10, 0);
  cItem* bare = put(mPlayer, 0x10c, 1, 10, 10, 0);
  put(mPlayer, 0x301, 2);
  uNoxModel* listedUnit = makeUnit(0x105);
  uNoxModel* bareUnit = makeUnit(0x10c);
  ASSERT_TRUE(listedUnit && bareUnit);
  listed->mpUnit = listedUnit;
  bare->mpUnit = bareUnit;
  uWeapon* weapon = listedUnit->castTo<uWeapon>();
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(bareUnit->castTo<uWeapon>(), nullptr);
  weapon->mMotionList[0].set(firstBody);
  weapon->mMotionList[1].set(secondBody);
  const struct {
    s32 mSlot;
    u8 mBody;
    rMotionList* mWant;
  } cases[] = {
      {0, 0, firstBody}, {1, 0, own}, {0, 1, secondBody}, {2, 1, own}, {0, 0, firstBody}, {1, 1, own},
  };
  for (const auto& c : cases) {
    mPlayer->mBodyByte = c.mBody;
    mPlayer->setWeaponMotionList(c.mSlot, 5);
    EXPECT_EQ(mPlayer->mpMotionList[5], c.mWant) << c.mSlot << " body " << int(c.mBody);
  }
  mPlayer->mBodyByte = 0;
  mPlayer->setMotionList(nullptr, 5);
  mPlayer->setMotionList(nullptr, 2);
  weapon->mMotionList[0].set(nullptr);
  weapon->mMotionList[1].set(nullptr);
  own->release();
  firstBody->release();
  secondBody->release();
}

TEST_F(Equip, ItemGetSoundsAndTheirScreenOffsets) {
  struct Sound {
    u32 mId;
    s32 mForce;
    s32 mNo;
  };
  const Sound sounds[] = {{262, 0, 50}, {266, 0, 50}, {0x101, 0, 0}, {0x101, 1, 50}, {310, 0, 51}, {316, 1, 51},
                          {0x200, 0, 50}, {0x301, 0, 51}, {1025, 0, 52}, {1027, 0, 52}, {0x405, 0, 51},
                          {0x501, 0, 2}, {0x601, 0, 0}};
  for (const Sound& s : sounds) EXPECT_EQ(uPlayer::getItemGetSeNo(s.mId, s.mForce), s.mNo) << s.mId;

  cGameSys& gs = *sInfoMan::env().mpGameSys;
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  struct Screen {
    s32 mScene;
    s32 mView;
    s32 mControl;
    s32 mNo;
  };
  const Screen screens[] = {{0, 0, cGameSys::kControlLocal, 50},  {0, 0, cGameSys::kControlNetwork, 450},
                            {1, 0, cGameSys::kControlNetwork, 50}, {1, 1, cGameSys::kControlLocal, 250}};
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  for (const Screen& s : screens) {
    gs.mSceneState = s.mScene;
    gs.mActiveMask |= 1;
    gs.setControlKind(0, s.mControl);
    tcameraviews::setPlayerView(*cameras, 0, s.mView);
    mPlayer->playItemGetSe(262, 0);
    EXPECT_EQ(sound->mLastSystemSe, s.mNo) << s.mScene << " " << s.mView << " " << s.mControl;
  }
}

TEST_F(Equip, DamageWithArmourAndTheUnforcedFloor) {
  struct Case {
    s32 mLife;
    s32 mPoints;
    s32 mKind;
    u32 mArmor;
    s32 mForce;
    s32 mLifeAfter;
    bool mResult;
  };
  const Case cases[] = {
      {100, 7, 2, 0x606, 0, 97, false},  // 7 x 5 / 10 = 3
      {100, 7, 1, 0x606, 0, 93, false},  // the other armour
      {100, 7, 1, 0x601, 0, 97, false},
      {100, 1, 2, 0x606, 0, 99, false},  // never below 1
      {4, 10, 0, 0, 0, 3, false},        // stops at 3
      {2, 10, 0, 0, 0, 2, false},        // stops at 2
      {1, 10, 0, 0, 0, 1, false},        // takes nothing
      {1, 10, 0, 0, 1, 0, true},         // forced
      {5, 10, 2, 0x606, 1, 1, false},  // forced to 0 by 5: the player goes down instead
  };
  for (const Case& c : cases) {
    mPlayer->mItemManager.clearAll();
    if (c.mArmor) put(mPlayer, c.mArmor, 10);
    mPlayer->mLifeMax = 1000;
    mPlayer->mLife = s16(c.mLife);
    mPlayer->mDamageState = 1;
    // Each case starts up: an earlier case's fall to 2 leaves a down timer,
    // and a down player's hit keeps life 1 while down time remains.
    mPlayer->mDownTimer = 0.0f;
    EXPECT_EQ(mPlayer->applyDamage(c.mPoints, c.mKind, 0.0f, c.mForce), c.mResult) << c.mLife << "/" << c.mPoints;
    EXPECT_EQ(mPlayer->mLife, c.mLifeAfter) << c.mLife << "/" << c.mPoints << " kind " << c.mKind;
    if (!c.mForce && c.mLife > 1) {
      EXPECT_EQ(mPlayer->mDamageState, 0);
    }
  }
  mPlayer->mbArmorIgnore = 1;
  put(mPlayer, 0x606, 10);
  mPlayer->mLife = 100;
  mPlayer->applyDamage(7, 2, 0.0f, 0);
  EXPECT_EQ(mPlayer->mLife, 93) << "armour ignored";
}

TEST_F(Equip, OverheatAndTheRiddenGunLetGo) {
  cItem* entry = put(mPlayer, 0x12c, 0, 1, 1, 1);
  uNoxModel* unit = makeUnit(0x12c);
  ASSERT_NE(unit, nullptr);
  auto* ride = unit->castTo<uWpGunEmpRide>();
  ASSERT_NE(ride, nullptr);
  entry->mpUnit = unit;
  ride->Enable = 0;  // the mounted guns have the meter on: off here to see it asked
  mPlayer->setWeaponOverheat();
  EXPECT_EQ(ride->Now, 0) << "overheating not enabled";
  ride->Enable = 1;
  mPlayer->setWeaponOverheat();
  EXPECT_EQ(ride->Now, 1);
  EXPECT_FLOAT_EQ(ride->TimerNow, 1.0f);

  ride->attachUser(mPlayer);
  EXPECT_EQ(mPlayer->mState & uWpGunEmp::kUserState, uWpGunEmp::kUserState);
  mPlayer->resetEquippedWeapon(1);
  EXPECT_EQ(ride->mDetachAtExitCount, 1u);
  EXPECT_EQ(ride->mLastExitMode, 1);
  EXPECT_EQ(ride->mResetMode, 0);
  EXPECT_EQ(mPlayer->mState & uWpGunEmp::kUserState, 0u);
  EXPECT_EQ(ride->getUser(), nullptr);
}

TEST_F(Equip, PlacedItemsTakeAWorkIdFromTheMembersRangeAndHeldUnitsFollowTheBody) {
  sInfoMan::env().mpGameSys->mMemberIndex = 1;
  uItem* placed = sItem::get()->createById(uItem::kKindItem, 277, 0, 0);
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(placed->mWorkId, 0u);
  const u32 id = mPlayer->sendItemPlaced(placed, 1);
  EXPECT_EQ(id & 0x10000u, 0x10000u);
  EXPECT_GE(id & 0xffffu, 0x100u) << "from the member's range";
  EXPECT_EQ(placed->mWorkId, id & 0xffffu);
  EXPECT_EQ(mPlayer->mLastItemPlacedType, 12u);
  // A unit with a work id keeps it and the notice carries no mark.
  EXPECT_EQ(mPlayer->sendItemPlaced(placed, 0), placed->mWorkId);
  EXPECT_EQ(mPlayer->mLastItemPlacedType, 11u);
  EXPECT_EQ(mPlayer->sendItemPlaced(placed, 3), 0u) << "no such notice";
  sInfoMan::env().mpGameSys->mMemberIndex = 0;

  cItem* gun = put(mPlayer, 0x105, 0, 10, 10, 1);
  uNoxModel* unit = makeUnit(0x105);
  ASSERT_NE(unit, nullptr);
  gun->mpUnit = unit;
  unit->mWorldMat.m[3] = ZeVector4{1, 2, 3, 1};
  mPlayer->mMoveDelta = ZeVector3{10, 0, -5};
  mPlayer->shiftHeldUnits();
  EXPECT_FLOAT_EQ(unit->mWorldMat.m[3].x, 11.0f);
  EXPECT_FLOAT_EQ(unit->mWorldMat.m[3].z, -2.0f);
  EXPECT_TRUE(mPlayer->isBelowItem266Limit());
}


// A weapon held in slot 0 with its unit, a sound bank, and the player's own
// camera controller and scope overlay.
struct Scope : Equip {
  Scope() {
    mBank = new rSoundRequest;
    mCamera = new uCameraCtrl;
    EXPECT_TRUE(sUnit::get()->addUnit(uCameraCtrl::kMoveLine, mCamera));
    mPlayer->setCameraCtrl(mCamera);
    if (!mPlayer->mpIdScope.get()) mPlayer->mpIdScope = uIdScope00::create(0, 0, mPlayer, false);
    tcameraviews::setPlayerView(*sNoxCamera::get(), 0, 1);
    mPlayer->setViewportMask(0x0f);
  }
  ~Scope() override {
    if (mWeapon) mWeapon->mSoundResource.set(nullptr);
    mBank->release();
  }
  // The first weapon with (or without) a scope that has a unit class.
  uWeapon* hold(bool scoped) {
    for (u32 id = 0x102; id < 0x150; ++id) {
      const auto* row = sParameter::findWeaponInfo(id);
      if (!row || (row->mScopeType != 0) != scoped || id == 302 || !sParameter::findItemInfo(id)) continue;
      uNoxModel* unit = makeUnit(id);
      uWeapon* weapon = unit ? unit->castTo<uWeapon>() : nullptr;
      if (!weapon) continue;
      mEntry = put(mPlayer, id, 0, 5, 5, 1);
      mEntry->mpUnit = unit;
      weapon->mSoundResource.set(mBank);
      return mWeapon = weapon;
    }
    return nullptr;
  }
  const sNoxSound::SeRequest& lastSe() { return sNoxSound::get()->mLastSe; }

  rSoundRequest* mBank = nullptr;
  uCameraCtrl* mCamera = nullptr;
  uWeapon* mWeapon = nullptr;
  cItem* mEntry = nullptr;
};

TEST_F(Scope, OpensOnceWithAScopedWeaponAndClosesOnlyWhenOpen) {
  ASSERT_NE(hold(false), nullptr);
  mPlayer->setScopeView(1);
  EXPECT_EQ(mPlayer->mbScopeView, 0) << "no scope on this weapon";
  mPlayer->mItemManager.clearAll();
  ASSERT_NE(hold(true), nullptr);
  uIdScope00* overlay = mPlayer->mpIdScope.get();
  ASSERT_NE(overlay, nullptr);
  const f32 zoom = mPlayer->getZoomMagnification(mEntry->mLevel[cItem::kLvScope]);
  const u32 sounds = sNoxSound::get()->mSeRequestNum;
  mPlayer->setScopeView(1);
  EXPECT_EQ(mPlayer->mbScopeView, 1);
  EXPECT_EQ(mCamera->mbScope[0], 1);
  EXPECT_FLOAT_EQ(mCamera->mFov, zoom > 1.0f ? 42.5f / zoom : 33.0f);
  EXPECT_FLOAT_EQ(mCamera->mScopeFov2, 33.0f);
  EXPECT_EQ(mPlayer->getTransView(), 0x0du) << "hidden in its own view (1)";
  EXPECT_TRUE(overlay->mFlags & cUnit::kFlagTrans);
  EXPECT_EQ(overlay->getTransView(), 0x02u) << "the overlay in view 1 only";
  EXPECT_EQ(sNoxSound::get()->mSeRequestNum, sounds + 1);
  EXPECT_EQ(lastSe().mRequest, 42);
  // A second open changes nothing (no second sound).
  mCamera->mFov = 99.0f;
  mPlayer->setScopeView(1);
  EXPECT_FLOAT_EQ(mCamera->mFov, 99.0f);
  EXPECT_EQ(sNoxSound::get()->mSeRequestNum, sounds + 1);
  mPlayer->mbScopeExtra = 1;
  mPlayer->setScopeView(0);
  EXPECT_EQ(mPlayer->mbScopeView, 0);
  EXPECT_EQ(mPlayer->mbScopeExtra, 0);
  EXPECT_EQ(mCamera->mbScope[0] | mCamera->mbScope[1], 0);
  EXPECT_EQ(mPlayer->getTransView(), 0x0fu);
  EXPECT_FALSE(overlay->mFlags & cUnit::kFlagTrans);
  EXPECT_EQ(overlay->getTransView(), 0u);
  // A close while closed does nothing.
  mPlayer->setViewportMask(0x01);
  mPlayer->setScopeView(0);
  EXPECT_EQ(mPlayer->getTransView(), 0x01u);
  // The silent flag or a computer player opens without the sound.
  mPlayer->mbScopeSilent = 1;
  const u32 before = sNoxSound::get()->mSeRequestNum;
  mPlayer->setScopeView(1);
  EXPECT_EQ(mPlayer->mbScopeView, 1);
  EXPECT_EQ(sNoxSound::get()->mSeRequestNum, before);
  // The zoom reset needs the scope weapon and the camera.
  mPlayer->resetScopeZoom();
  EXPECT_EQ(mCamera->mZoomMode, 1);
  EXPECT_EQ(mCamera->mZoomLevel, 0);
}

TEST_F(Scope, WeaponSoundByScopeAndViewAndTheLayerMotionByTheHeldItem) {
  ASSERT_NE(hold(true), nullptr);
  struct Case {
    s32 mControl;
    s32 mView;
    s32 mEntry;
  };
  for (const Case& c : {Case{uPlayer::kControlPad, 0, 0}, Case{uPlayer::kControlPad, 1, 41},
                        Case{uPlayer::kControlComputer, 0, 40}}) {
    mPlayer->mControlKind = c.mControl;
    tcameraviews::setPlayerView(*sNoxCamera::get(), 0, c.mView);
    mPlayer->playWeaponSe();
    EXPECT_EQ(lastSe().mRequest, c.mEntry) << c.mControl << " " << c.mView;
  }
  mPlayer->mControlKind = uPlayer::kControlPad;
  mWeapon->mSoundResource.set(nullptr);
  mPlayer->mItemManager.clearAll();
  ASSERT_NE(hold(false), nullptr);
  mPlayer->playWeaponSe();
  EXPECT_EQ(lastSe().mRequest, 0);
  EXPECT_EQ(lastSe().mJoint, -1);
  // 302 sounds at its far muzzle joint.
  mEntry->Id = 302;
  mPlayer->playWeaponSe();
  EXPECT_EQ(lastSe().mJoint, 103);

  // Item 266 maps list-2 code 22 to list 5's 115; a code of list 1 maps to nothing.
  mEntry->Id = 266;
  EXPECT_TRUE(mPlayer->playWeaponLayerMotion(3, 0x216, 0));
  EXPECT_EQ(mPlayer->mMotion[3].mMotionNo, 0x573);
  EXPECT_FALSE(mPlayer->playWeaponLayerMotion(4, 0x116, 0));
}

TEST_F(Equip, InventorySetUpPlaysTheDrawMotionForTheEquip) {
  cPlayerInfo::Item records[cPlayerInfo::kItemNum] = {};
  records[0].mId = 0x105;
  records[0].mCount = 10;
  records[0].mValue[0] = 10;
  records[0].mSlotNo = 0;
  records[0].mEquip = 1;
  records[1].mId = 0x10c;
  records[1].mSlotNo = 1;
  records[1].mEquip = 2;
  mPlayer->mMotion[0].mMotionNo = uModel::kNoMotion;
  mPlayer->setupInventory(records, 2);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 0u);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip2), 1u);
  EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, 622);
  // Without an equip record nothing plays.
  records[0].mEquip = 0;
  mPlayer->mMotion[0].mMotionNo = uModel::kNoMotion;
  mPlayer->setupInventory(records, 2);
  EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, uModel::kNoMotion);
}

// The flash-blind effect over a five-frame schedule and its camera effect.
struct FlashBlind : Equip {
  FlashBlind() {
    SdlWriter w;
    w.frameWord = kFrames;
    mTimeline = static_cast<rScheduler*>(
        sResource::get()->createArchivedResource(&rScheduler::DTI, "pawn\\wp\\wp08\\effect\\wp08", 0, 0));
    EXPECT_TRUE(mTimeline && loadBytes(*mTimeline, w.build()));
    mList = static_cast<rEffectList*>(
        sResource::get()->createArchivedResource(&rEffectList::DTI, "effect\\efl\\wp\\wp08\\wp0805", 0, 0));
    tcameraviews::setPlayerView(*sNoxCamera::get(), 0, 2);
  }
  ~FlashBlind() override {
    mPlayer->destroyScheduler();
    if (mTimeline) mTimeline->release();
    if (mList) mList->release();
  }
  uScheduler* scheduler() {
    cUnit* unit = mPlayer->mpScheduler.get();
    return unit ? unit->castTo<uScheduler>() : nullptr;
  }
  static constexpr u32 kFrames = 5;
  rScheduler* mTimeline = nullptr;
  rEffectList* mList = nullptr;
};

TEST_F(FlashBlind, StartsOnRequestRunsToItsLastFrameAndStopsWithThePlayer) {
  mPlayer->stepFlashBlind();
  EXPECT_EQ(mPlayer->mFlashBlindStage, 0) << "no request";
  mPlayer->requestFlashBlind(1);
  mPlayer->stepFlashBlind();
  ASSERT_EQ(mPlayer->mFlashBlindStage, 1);
  EXPECT_EQ(mPlayer->mbFlashBlindRequest, 0);
  ASSERT_NE(scheduler(), nullptr);
  EXPECT_EQ(scheduler()->getFrame(), 1u);
  EXPECT_FALSE(scheduler()->mPause);
  EXPECT_TRUE(scheduler()->isFix());
  uEfCam* effect = mPlayer->mpSchedUnit.get() ? mPlayer->mpSchedUnit.get()->castTo<uEfCam>() : nullptr;
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getTransView(), 0x04u) << "the player's view only";
  EXPECT_EQ(effect->getEffectList(), mList);
  // A request while it plays waits.
  mPlayer->requestFlashBlind(0);
  s32 frames = 0;
  while (mPlayer->mFlashBlindStage == 1 && frames < 20) {
    mPlayer->stepFlashBlind();
    ++frames;
  }
  EXPECT_EQ(frames, s32(kFrames) - 1) << "ends once the frame reaches the count minus 1";
  EXPECT_EQ(scheduler(), nullptr);
  EXPECT_EQ(mPlayer->mbFlashBlindRequest, 1) << "the waiting request is still there";

  // A paused effect system ends it at once, with the effect unit.
  mPlayer->requestFlashBlind(1);
  mPlayer->stepFlashBlind();
  ASSERT_EQ(mPlayer->mFlashBlindStage, 1);
  cUnit* second = mPlayer->mpSchedUnit.get();
  ASSERT_NE(second, nullptr);
  sNoxEffect::get()->mPause = true;
  mPlayer->stepFlashBlind();
  sNoxEffect::get()->mPause = false;
  EXPECT_EQ(mPlayer->mFlashBlindStage, 0);
  EXPECT_EQ(mPlayer->mbFlashBlindRequest, 0);
  EXPECT_EQ(scheduler(), nullptr);
  EXPECT_EQ(mPlayer->mpSchedUnit.get(), nullptr);
}

}  // namespace uPlayerEquipTest
