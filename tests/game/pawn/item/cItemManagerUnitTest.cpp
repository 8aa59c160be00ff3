// The inventory's entry units on the player: which of them show (the hand
// entry, the carried weapon on the back by progress and play mode, its joint
// and scale by body) and which viewports see them.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

using itemunittest::ItemWorld;

class EntryUnits : public ItemWorld {
protected:
  void SetUp() override {
    ItemWorld::SetUp();
    mManager = std::make_unique<sItem>();
  }
  void TearDown() override {
    for (cItem& e : mInv.mItem) {
      if (e.mpUnit.get()) e.mpUnit.get()->castTo<uItem>()->setParent(nullptr, -1);
      e.mpUnit.clear();
      e.Alive = false;
    }
    mPlayer.reset();
    mManager.reset();
    ItemWorld::TearDown();
  }
  // A live entry of `id` in `slot` whose unit (a test item of `unitId`, made
  // by the item manager) hangs on the player and is drawn.
  cItem* put(u32 id, u32 slot, u32 equip, u32 unitId, s32 num = 1) {
    cItem* e = mInv.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = num;
    e->Max = 50;
    e->EquipType = equip;
    e->Alive = true;
    uItem* unit = mManager->createByClass(ZeDTI::findById(uItem::kindWordOf(unitId) | 0x80), 0);
    EXPECT_NE(unit, nullptr) << std::hex << unitId;
    mManager->update();
    unit->setState(cUnit::kStateActive);
    unit->setDrawEnable(true);
    unit->setParent(mPlayer.get(), -1);
    e->mpUnit = unit;
    return e;
  }
  static uItem* unitOf(const cItem* e) { return e->mpUnit.get()->castTo<uItem>(); }
  static bool shown(const cItem* e) { return unitOf(e)->isDraw(); }
  // The first weapon id below 0x150 whose row carries it on the back.
  static u32 carriedWeaponId() {
    for (u32 id = 0x101; id < 0x150; ++id)
      if (const auto* row = sParameter::findWeaponInfo(id); row && row->mbCarry && id != 0x10F && id != 0x115)
        return id;
    return 0;
  }
  // An item id with a row whose ready flag is not 1 (shown only while it counts).
  static u32 notReadyItemId() {
    for (u32 id = 0x201; id < 0x800; ++id)
      if (const auto* row = sParameter::findItemInfo(id); row && row->mItemReadyX != 1) return id;
    return 0;
  }
  void setProgress(s32 progress) { info().mProgress.mProgress = progress; }

  std::unique_ptr<sItem> mManager;
  std::unique_ptr<uPlayer> mPlayer = std::make_unique<uPlayer>();
  cItemManager mInv;
};

TEST_F(EntryUnits, OnlyTheSelectedEntryShowsAndAnEmptyNotReadyOneStaysHidden) {
  setProgress(0);
  cItem* hand = put(0x10F, 0, 1, 0x201);
  cItem* other = put(0x301, 1, 0, 0x301);
  cItem* special = put(0x130, 10, 0, 0x130);
  mInv.updateUnitDisplay(true, false, cItemManager::kSelectEquip1);
  EXPECT_TRUE(shown(hand));
  EXPECT_FALSE(shown(other));
  EXPECT_FALSE(shown(special)) << "slots up to 11 are hidden first";
  mInv.updateUnitDisplay(false, false, cItemManager::kSelectEquip1);
  EXPECT_FALSE(shown(hand));

  const u32 notReady = notReadyItemId();
  ASSERT_NE(notReady, 0u);
  cItem* empty = put(notReady, 2, 0, 0x201, 0);
  mInv.updateUnitDisplay(true, false, 2);
  EXPECT_FALSE(shown(empty)) << "count 0 and not ready";
  empty->Num = 1;
  mInv.updateUnitDisplay(true, false, 2);
  EXPECT_TRUE(shown(empty));
}

// The selection of an equip type is the first live entry of that type, found
// in the pass that hides the others: a dead entry ahead of it and a second
// one behind it stay hidden.
TEST_F(EntryUnits, TheFirstLiveEntryOfTheEquipTypeIsTheOneShown) {
  setProgress(0);
  cItem* dead = put(0x301, 0, 2, 0x301);
  cItem* first = put(0x302, 1, 2, 0x301);
  cItem* second = put(0x303, 2, 2, 0x301);
  dead->Alive = false;
  unitOf(dead)->setDrawEnable(true);
  mInv.updateUnitDisplay(true, false, cItemManager::kSelectEquip2);
  EXPECT_TRUE(shown(first));
  EXPECT_FALSE(shown(second));
  EXPECT_TRUE(shown(dead)) << "a dead entry's unit is left as it is";
  // Nothing of equip type 1: nothing shows.
  mInv.updateUnitDisplay(true, false, cItemManager::kSelectEquip1);
  EXPECT_FALSE(shown(first));
  EXPECT_FALSE(shown(second));
}

// Offline the carried weapon shows from progress 1,177 on (0x115 always); in
// network play always; and only when asked to.
TEST_F(EntryUnits, CarriedEntryShowsByProgressIdAndPlayMode) {
  cItem* carried = put(0x10F, 3, 0, 0x201);
  struct Case {
    s32 mProgress;
    u32 mId;
    bool mbOnline, mbAsked, mbShown;
  } const cases[] = {
      {1176, 0x10F, false, true, false}, {1177, 0x10F, false, true, true}, {0, 0x115, false, true, true},
      {0, 0x10F, true, true, true},      {5000, 0x10F, false, false, false},
  };
  for (const Case& c : cases) {
    setProgress(c.mProgress);
    carried->Id = c.mId;
    mInv.mpCarried = nullptr;
    mGameSys.mSessionWord[0] = c.mbOnline ? 1 : 0;
    unitOf(carried)->setDrawEnable(false);
    mInv.updateUnitDisplay(false, c.mbAsked, 0);
    EXPECT_EQ(shown(carried), c.mbShown) << c.mProgress << " " << std::hex << c.mId;
  }
  mGameSys.mSessionWord[0] = 0;
}

TEST_F(EntryUnits, CarriedWeaponHangsByBodyAtItsJointAndScale) {
  const u32 weapon = carriedWeaponId();
  ASSERT_NE(weapon, 0u);
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(weapon);
  setProgress(2000);
  cItem* carried = put(weapon, 3, 0, 0x201);
  struct Case {
    u8 mBody;
    s32 mJoint;
    f32 mScale;
    ZeVector3 mPos;
  } const cases[] = {{0, 117, 0.9f, row->mCarryPosM}, {1, 2, 0.85f, row->mCarryPosF}};
  for (const Case& c : cases) {
    mPlayer->mBodyByte = c.mBody;
    mInv.updateUnitDisplay(false, true, 0);
    const uItem* unit = unitOf(carried);
    EXPECT_EQ(unit->getParent(), mPlayer.get());
    EXPECT_EQ(unit->mParentNo, c.mJoint) << int(c.mBody);
    EXPECT_EQ(unit->mScale.x, c.mScale) << int(c.mBody);
    EXPECT_TRUE(unit->mPos == c.mPos) << int(c.mBody);
  }
  // 0x10F keeps the scale it has.
  carried->Id = 0x10F;
  unitOf(carried)->mScale = ZeVector3{1.5f, 1.5f, 1.5f};
  mPlayer->mBodyByte = 0;
  mInv.updateUnitDisplay(false, true, 0);
  EXPECT_EQ(unitOf(carried)->mScale.x, 1.5f);
  EXPECT_EQ(unitOf(carried)->mParentNo, 117);
}

// The carried unit takes the mask offline from progress 1,176 on, and only
// when asked; the slot's own unit always.
TEST_F(EntryUnits, ViewMaskOfTheSlotAndTheCarriedUnit) {
  cItem* hand = put(0x301, 0, 1, 0x301);
  cItem* carried = put(0x10F, 3, 0, 0x201);
  struct Case {
    s32 mProgress;
    bool mbOnline, mbWithCarried, mbCarriedMasked;
  } const cases[] = {{1175, false, true, false}, {1176, false, true, true}, {0, true, true, true},
                     {5000, false, false, false}};
  u8 mask = 0x10;
  for (const Case& c : cases) {
    setProgress(c.mProgress);
    mGameSys.mSessionWord[0] = c.mbOnline ? 1 : 0;
    unitOf(hand)->setViewportMask(0);
    unitOf(carried)->setViewportMask(0);
    mInv.mpCarried = nullptr;
    mInv.setUnitViewMask(mask, c.mbWithCarried, cItemManager::kSelectEquip1);
    EXPECT_EQ(unitOf(hand)->getTransView(), mask) << c.mProgress;
    EXPECT_EQ(unitOf(carried)->getTransView(), c.mbCarriedMasked ? mask : 0u) << c.mProgress;
    mask <<= 1;
  }
  mGameSys.mSessionWord[0] = 0;
}

// A saved inventory restored on the player: each slot entry gets its unit
// from the item manager, held by the player on the hand joint; record state
// 1 equips, 2 makes the second equip; an empty gun is marked; refused
// records are skipped.
TEST_F(EntryUnits, ASavedInventoryRestoresWithItsUnitsHeldByThePlayer) {
  cPlayerInfo::Item records[cPlayerInfo::kItemNum];
  records[0].mId = 0x101, records[0].mCount = 1, records[0].mSlotNo = 0, records[0].mEquip = 1;
  records[1].mId = 0x102, records[1].mCount = 0, records[1].mSlotNo = 1, records[1].mEquip = 2;
  records[2].mId = 0x0199, records[2].mSlotNo = 2;  // no table row
  records[3].mId = 0x102, records[3].mSlotNo = 10;  // the hand-only slot
  records[4].mId = 0x103, records[4].mSlotNo = 0;   // a taken slot
  mPlayer->setupInventory(records, 1);
  cItemManager& inv = mPlayer->mItemManager;
  EXPECT_EQ(inv.countLive(), 2);
  EXPECT_EQ(inv.mCurrentSlot, 1);
  for (const s32 slot : {0, 1}) {
    SCOPED_TRACE(slot);
    const cItem* e = inv.getSlot(slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EquipType, u32(slot + 1));
    EXPECT_EQ(e->mHandJoint, mPlayer->getHandJointNo());
    const uWeapon* unit = e->mpUnit.get() ? e->mpUnit.get()->castTo<uWeapon>() : nullptr;
    ASSERT_NE(unit, nullptr) << "the entry made no unit";
    EXPECT_EQ(unit->getItemId(), e->Id);
    EXPECT_EQ(unit->getParent(), mPlayer.get());
    EXPECT_EQ(unit->getParentWork(), mPlayer.get());
    EXPECT_TRUE(unit->mbHeld);
    EXPECT_EQ(unit->mbBulletEmpty, slot == 1 ? 1 : 0);
  }
}

}  // namespace
