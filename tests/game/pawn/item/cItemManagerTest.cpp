// The inventory: entries and their record, free slots, adding, equip, the
// carried weapon, stacks, ammunition, combining, supply, hand-over and the
// save image's entries (against bytes written by hand).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "tests/core/app/AppTestSupport.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

using itemunittest::ItemWorld;

// Exercises an inventory owned by the fixture. Most tests place live entries directly with put,
// which skips the rules for choosing slots and capacities; those rules are tested through addItem,
// findFreeSlotNo and setup. Results are read back by slot, by id or through the entry pointers
// that put returned. The later tests follow the save path: writeEntries turns entries into
// records, encodeItem turns records into bytes, and decodeItem and setup lead back. The last test
// is disabled by default and writes seed files along the same path.
constexpr u8 kNoLevels[cItem::kLevelNum] = {};

class Inventory : public ItemWorld {
protected:
  // A live entry placed by hand.
  cItem* put(u32 id, u32 slot, s32 num = 1, s32 max = 50, u32 equip = 0) {
    // Nothing checks whether the slot is taken, and some tests rely on two entries sharing one.
    // The entry is used without a null check, so a test must stay within the 24 entries.
    cItem* e = mInv.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = num;
    e->Max = max;
    e->EquipType = equip;
    e->Alive = true;
    return e;
  }
  // The first weapon id below 0x150 whose row carries it on the back.
  static u32 carriedWeaponId() {
    // 0x10F and 0x115 are left out because the carried-weapon choice prefers them whenever they
    // are not in hand, which would hide the later rules. A result of 0 means that no row fits, and
    // callers assert against it.
    for (u32 id = 0x101; id < 0x150; ++id)
      if (const auto* row = sParameter::findWeaponInfo(id); row && row->mbCarry && id != 0x10F && id != 0x115)
        return id;
    return 0;
  }
  cItemManager mInv;
};

TEST_F(Inventory, EntryRecordAndFreeEntries) {
  cItem e;
  ZePropertyList list;
  e.registerProperties(&list);
  const char* want[] = {"cItem",      "Id",         "Num",       "Max",        "SlotNo",     "EquipType",
                        "LvPower",    "LvFireSpeed", "LvReloadSpeed", "LvBulletMax", "LvBulrRate", "LvCritical",
                        "LvThrough",  "LvRange",    "LvScope",   "Alive",      ""};
  // Checked before the loop, which would otherwise index past the list. Order counts as well as
  // names, so a new property needs its name at the same position above.
  ASSERT_EQ(list.count(), std::size(want));
  for (u32 i = 0; i < std::size(want); ++i) EXPECT_STREQ(list.getAt(i)->mpName, want[i]) << i;
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kGroup);
  EXPECT_EQ(e.Id, 0u);
  // A fresh entry has the no-slot number 13, not 0, since 0 is a real slot.
  EXPECT_EQ(e.SlotNo, 13u);
  EXPECT_FALSE(e.Alive);
  // Out-of-range numbers find nothing.
  EXPECT_EQ(mInv.getEntry(-1), nullptr);
  EXPECT_EQ(mInv.getEntry(24), nullptr);
  EXPECT_NE(mInv.getEntry(23), nullptr);
  EXPECT_EQ(mInv.takeEntry(25), nullptr);
  EXPECT_EQ(mInv.takeEntry(-1), nullptr);
  // 17 is the first number past 16, which getSlot accepts as the request for the carried weapon.
  EXPECT_EQ(mInv.getSlot(17), nullptr);
  EXPECT_EQ(mInv.getSlot(-1), nullptr);
  // getSlotNo returns a number and has no null to give, so a bad slot answers 13.
  EXPECT_EQ(mInv.getSlotNo(17), 13u);
}

TEST_F(Inventory, TwoEntriesInSlotTenAreBothFound) {
  put(0x130, 10);
  put(0x130, 10);
  // The second argument counts the matches from 0, so with two entries 0 and 1 are found and 2 is
  // null. A slot number is therefore no unique key.
  EXPECT_NE(mInv.findItem(0x130, 0), nullptr);
  EXPECT_NE(mInv.findItem(0x130, 1), nullptr);
  EXPECT_EQ(mInv.findItem(0x130, 2), nullptr);
}

// 0x201 and 0x302 take even slots first: with 0 and 2 taken the answer is 4, although 1 and 3 are
// free. 0x301 and 0x107 take odd ones first, and with 1, 3, 5 and 7 gone 0x107 falls back to 0.
// Without preference the lowest free slot wins, and with 0 to 8 taken the answer is 13.
TEST_F(Inventory, FreeSlotByGroupPreferenceAndPadOption) {
  struct Case {
    u32 mId;
    std::initializer_list<u32> mTaken;
    bool mNoPreference;
    u32 mSlot;
  } const cases[] = {
      {0x201, {0, 2}, false, 4}, {0x302, {}, false, 0},           {0x301, {}, false, 1},
      {0x107, {1, 3, 5, 7}, false, 0}, {0x301, {}, true, 0},      {0x201, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false, 13},
  };
  for (const Case& c : cases) {
    mInv.resetEntries();
    for (u32 slot : c.mTaken) put(0x305, slot);
    EXPECT_EQ(mInv.findFreeSlotNo(c.mId, c.mNoPreference), c.mSlot) << std::hex << c.mId;
  }
}

// The level at index 3 is the capacity level. For 0x201 the default count and maximum are 10 and
// 50 without levels, and 50 and 100 at level 1.
TEST_F(Inventory, AddItemCountsCapacitiesAndSlots) {
  const u8 lv1[cItem::kLevelNum] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
  cItem* ammo = mInv.addItem(0x201, -1, -1, -1, -1, 13, kNoLevels, nullptr, -1, nullptr);
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->Num, 10);
  EXPECT_EQ(ammo->Max, 50);
  EXPECT_EQ(ammo->SlotNo, 0u);
  cItem* big = mInv.addItem(0x201, -1, -1, -1, -1, 13, lv1, nullptr, -1, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->Num, 50);
  EXPECT_EQ(big->Max, 100);
  const u8 lv3[cItem::kLevelNum] = {0, 0, 0, 3, 0, 0, 0, 0, 0};
  // Max must be what getBulletMax gives for level 3, whatever 99 is passed along with the -2.
  cItem* weapon = mInv.addItem(0x102, -2, 99, -1, -1, 13, lv3, nullptr, -1, nullptr);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->Max, sItem::getBulletMax(0x102, 3));
  EXPECT_EQ(weapon->Num, weapon->Max) << "-2 asks for a full entry";
  cItem* enemySide = mInv.addItem(0x150, 0, -1, -1, -1, 13, kNoLevels, nullptr, -1, nullptr);
  ASSERT_NE(enemySide, nullptr);
  EXPECT_EQ(enemySide->Max, 0);
  EXPECT_EQ(enemySide->Num, 0);
  cItem* special = mInv.addItem(0x130, -1, -1, -1, -1, 13, kNoLevels, nullptr, -1, nullptr);
  ASSERT_NE(special, nullptr);
  // 0x130 goes to slot 10 even though slots of the grid are still free.
  EXPECT_EQ(special->SlotNo, 10u);
  // 12 is a request for an entry without a slot. The entry is made, and it stores 13.
  cItem* noUnit = mInv.addItem(0x305, -1, -1, -1, -1, 12, kNoLevels, nullptr, -1, nullptr);
  ASSERT_NE(noUnit, nullptr);
  EXPECT_EQ(noUnit->SlotNo, 13u);
  // Ids that are not known items give null and no entry.
  EXPECT_EQ(mInv.addItem(0xFFFF, 1, 1, 0, 0, 13, kNoLevels, nullptr, -1, nullptr), nullptr);
  EXPECT_EQ(mInv.addItem(0x0199, 1, 1, 0, 0, 13, kNoLevels, nullptr, -1, nullptr), nullptr);
}

TEST_F(Inventory, FullInventoryAddsNothing) {
  // Nine entries use up slots 0 to 8 but leave 15 of the 24 entries free, so the refusal comes
  // from the slots and not from the table.
  for (u32 slot = 0; slot < 9; ++slot) put(0x305, slot);
  const s32 live = mInv.countLive();
  EXPECT_EQ(mInv.addItem(0x301, -1, -1, -1, -1, 13, kNoLevels, nullptr, -1, nullptr), nullptr);
  // A refused add must not leave a half-made live entry behind.
  EXPECT_EQ(mInv.countLive(), live);
}

// EquipType 1 is the entry in hand, 2 the second entry and 0 neither. Taking a new entry in hand
// moves the old one to 2 and the old second one to 0.
TEST_F(Inventory, EquipRules) {
  cItem* gun = put(0x102, 0);
  cItem* herb = put(0x305, 1);
  cItem* slot9 = put(0x103, 9);
  cItem* noEquip = put(0x601, 3);
  cItem* fallback = put(0x101, 11);
  mInv.setEquip(0);
  EXPECT_EQ(gun->EquipType, 1u);
  mInv.setEquip(1);
  EXPECT_EQ(herb->EquipType, 1u);
  EXPECT_EQ(gun->EquipType, 2u);
  mInv.setEquip(1);  // already in hand: nothing changes
  EXPECT_EQ(gun->EquipType, 2u);
  // One call shifts the whole chain: slot 11 becomes 1, the herb goes from 1 to 2 and the gun from
  // 2 to 0.
  mInv.setEquip(3);  // cannot be held: slot 11 takes the hand
  EXPECT_EQ(noEquip->EquipType, 0u);
  EXPECT_EQ(fallback->EquipType, 1u);
  EXPECT_EQ(herb->EquipType, 2u);
  EXPECT_EQ(gun->EquipType, 0u);
  // Slot 9 is brought into the hand first, so that the next call has to push it out; it drops
  // straight to 0.
  mInv.setEquip(9);
  mInv.setEquip(0);
  EXPECT_EQ(slot9->EquipType, 0u) << "slot 9 never becomes the second entry";
  EXPECT_EQ(gun->EquipType, 1u);
  // Equipping what is already in hand still succeeds; slot 5 is empty and fails.
  EXPECT_TRUE(mInv.equip(0));
  EXPECT_FALSE(mInv.equip(5));
}

TEST_F(Inventory, CarriedWeaponSelection) {
  const u32 carry = carriedWeaponId();
  ASSERT_NE(carry, 0u) << "a weapon carried on the back";
  // Rule 1: 0x115 or 0x10F not in hand.
  cItem* rifle = put(0x10F, 2);
  // This one is a carried weapon and the second entry as well, yet the rifle must win, which shows
  // that rule 1 comes before rule 3.
  cItem* other = put(carry, 4, 1, 10, 2);
  EXPECT_EQ(mInv.getSlot(16), rifle);
  rifle->EquipType = 1;
  // Rule 3: a second entry that is carried (nothing remembered).
  mInv.mpCarried = nullptr;
  EXPECT_EQ(mInv.getSlot(16), other);
  // Rule 2: the hand is no carried weapon: the remembered entry stays.
  rifle->EquipType = 0;
  rifle->Id = 0x301;
  other->EquipType = 1;
  mInv.mpCarried = rifle;
  EXPECT_EQ(mInv.getSlot(16), rifle) << "rule 2 keeps the memory";
  // Rule 5: by slot order, not in hand.
  other->EquipType = 0;
  mInv.mpCarried = nullptr;
  EXPECT_EQ(mInv.getSlot(16), other);
  // Rule 6: none.
  other->EquipType = 1;
  // The only weapon left for the back is now in hand, so there is nothing to show, and the query
  // must leave the memory empty.
  mInv.mpCarried = nullptr;
  EXPECT_EQ(mInv.getSlot(16), nullptr);
  EXPECT_EQ(mInv.mpCarried, nullptr);
}

// The slot rule goes by slot number, not by entry, and looks in each slot at
// the entry getSlot finds there (the first live one) alone.
TEST_F(Inventory, CarriedWeaponBySlotTakesEachSlotsFirstEntry) {
  const u32 carry = carriedWeaponId();
  ASSERT_NE(carry, 0u) << "a weapon carried on the back";
  cItem* inSix = put(carry, 6);
  cItem* firstInThree = put(0x301, 3);
  put(carry, 3);  // behind a non-weapon in its slot: never looked at
  put(carry, cItemManager::kSlotNoUnit);  // past the ring and equip slots
  EXPECT_EQ(mInv.getSlot(cItemManager::kSlotNoUnit)->Id, carry);
  EXPECT_EQ(mInv.getSlot(3), firstInThree);
  EXPECT_EQ(mInv.getSlot(cItemManager::kSelectCarried), inSix);
  cItem* inTwo = put(carry, 2);  // a later entry in a lower slot comes first
  // Without this the remembered entry of slot 6 could answer again instead of the slot rule.
  mInv.mpCarried = nullptr;
  EXPECT_EQ(mInv.getSlot(cItemManager::kSelectCarried), inTwo);
  inTwo->EquipType = 1;  // in hand: the next slot with a carried weapon
  mInv.mpCarried = nullptr;
  EXPECT_EQ(mInv.getSlot(cItemManager::kSelectCarried), inSix);
}

TEST_F(Inventory, StacksFillLargestFirstAndEmptySmallestFirst) {
  cItem* small = put(0x201, 0, 20, 50);
  cItem* large = put(0x201, 2, 48, 50);
  // The larger stack takes 2 to reach 50 and the smaller one 30, so 8 of the 40 find no room and
  // are returned.
  EXPECT_EQ(mInv.addToStacks(0x201, 40), 8);
  EXPECT_EQ(large->Num, 50);
  EXPECT_EQ(small->Num, 50);

  mInv.resetEntries();
  cItem* seven = put(0x201, 0, 7, 50);
  cItem* thirty = put(0x201, 2, 30, 50);
  // The stack of 7 is used up first and its entry dies; the remaining 5 come out of the 30.
  EXPECT_EQ(mInv.consumeItem(0x201, 12), 0);
  EXPECT_FALSE(seven->Alive);
  EXPECT_EQ(thirty->Num, 25);

  mInv.resetEntries();
  put(0x201, 0, 5, 50);
  put(0x201, 2, 6, 50);
  // Only 11 are held, so both stacks empty and the 4 that are missing are returned.
  EXPECT_EQ(mInv.consumeItem(0x201, 15), 4);
  EXPECT_EQ(mInv.sumNum(0x201), 0);
}

TEST_F(Inventory, UnlimitedLevelNeverReloads) {
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(0x102);
  ASSERT_NE(row, nullptr);
  // The gun has room for more and its ammunition is in the inventory, so only the capacity level
  // can forbid the reload.
  cItem* gun = put(0x102, 0, 1, 10);
  put(row->mBulletId, 1, 30, 50);
  gun->mLevel[cItem::kLvBulletMax] = 14;
  EXPECT_TRUE(cItemManager::isBulletInfinite(gun));
  EXPECT_FALSE(mInv.canReload(gun));
  EXPECT_TRUE(cItemManager::hasBullet(gun));
  gun->mLevel[cItem::kLvBulletMax] = 13;
  // Level 13 is still finite. The expected value is worked out from the weapon's own row, so the
  // test holds for whatever modes the row has.
  EXPECT_EQ(mInv.canReload(gun), row->mReloadMode != 2 && row->mBulletMode != 1 && !row->mbKnife);
  EXPECT_EQ(mInv.countAmmoFor(gun), 30);
}

TEST_F(Inventory, CombiningAndMovingOnto) {
  // Combining gives the id of the product, and 0 means that the pair makes nothing.
  EXPECT_EQ(cItemManager::getCombineResult(0x210, 0x10C), 0x13Bu);
  EXPECT_EQ(cItemManager::getCombineResult(0x307, 0x305), 0u);
  EXPECT_EQ(cItemManager::getItemOfWeapon(0x14D), 0x20Eu);
  EXPECT_EQ(cItemManager::getWeaponOfItem(0x210), 0x14Fu);
  EXPECT_EQ(cItemManager::getWeaponOfItem(0x999), 0u);

  put(0x305, 1);
  put(0x305, 4);
  EXPECT_TRUE(mInv.canMoveOnto(1, 4));
  // The product 0x307 appears in the target slot 4 and the source slot 1 is emptied.
  EXPECT_TRUE(mInv.moveOnto(nullptr, 1, 4));
  const cItem* mixed = mInv.getSlot(4);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->Id, 0x307u);
  EXPECT_EQ(mInv.getSlot(1), nullptr);
  put(0x305, 2);
  EXPECT_FALSE(mInv.canMoveOnto(4, 2)) << "0x307 onto 0x305 makes nothing";
  // A slot cannot be moved onto itself, even though two 0x305 would combine.
  EXPECT_FALSE(mInv.canMoveOnto(2, 2));
}

// The item 0x210 loads round 0x14F. The 4 old rounds of 0x14D go back to slot 3, where the new
// ones came from, as item 0x20E; both pairs match the lookups of the combining test.
TEST_F(Inventory, LauncherRoundExchangeReturnsTheOldRounds) {
  std::unique_ptr<uWpLauncher> unit(new uWpLauncher);
  unit->mShellId = 0x14D;
  cItem* launcher = put(0x10C, 0, 4, 6);
  launcher->mpUnit = unit.get();
  put(0x210, 3, 5, 60);
  EXPECT_TRUE(mInv.canMoveOnto(3, 0));
  EXPECT_TRUE(mInv.moveOnto(nullptr, 3, 0));
  EXPECT_EQ(unit->mShellId, 0x14Fu);
  EXPECT_EQ(launcher->Num, 5);
  const cItem* back = mInv.getSlot(3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Id, 0x20Eu);
  EXPECT_EQ(back->Num, 4);
  // The same round fills the launcher.
  put(0x210, 5, 3, 60);
  launcher->Max = 6;
  unit->mbBulletEmpty = true;
  // The launcher holds 5 of 6, so one round goes in and 2 of the 3 stay in slot 5. Refilling also
  // clears the unit's empty flag.
  EXPECT_TRUE(mInv.moveOnto(nullptr, 5, 0));
  EXPECT_EQ(launcher->Num, 6);
  EXPECT_EQ(mInv.getSlot(5)->Num, 2);
  EXPECT_FALSE(unit->mbBulletEmpty);
  // The inventory belongs to the fixture and outlives the local unit, so the entry must let go of
  // it before the unit is deleted.
  launcher->mpUnit = nullptr;
}

TEST_F(Inventory, SupplyChoice) {
  put(0x13D, 6);
  // 0x13D answers the value 400 only with both flags set; with either one false the result is 13,
  // meaning no slot.
  EXPECT_EQ(mInv.chooseSupplyItem(400, false, true), 13u);
  EXPECT_EQ(mInv.chooseSupplyItem(400, true, true), 6u);
  EXPECT_EQ(mInv.chooseSupplyItem(400, true, false), 13u) << "the wide rows only in the wide search";
  put(0x307, 2);
  EXPECT_EQ(mInv.chooseSupplyItem(300, false, false), 2u);
  put(0x305, 7);
  // For 600 the 0x305 in slot 7 is chosen, although 0x13D and 0x307 are still there in lower
  // slots.
  EXPECT_EQ(mInv.chooseSupplyItem(600, true, false), 7u);
}

TEST_F(Inventory, HandOverRules) {
  uPlayer receiver;
  cItem herb;
  herb.Id = 0x305;  // mItemExecB 2
  herb.Alive = true;
  EXPECT_TRUE(herb.canHandOver(&receiver));
  // The same herb that could be given away is refused as soon as it is in hand.
  herb.EquipType = 1;
  EXPECT_FALSE(herb.canHandOver(&receiver));
  cItem none;
  none.Id = 0xFFFF;
  EXPECT_FALSE(none.canHandOver(&receiver));
  // A listed weapon stacks; an unlisted one the receiver holds is refused.
  cItem grenade;
  grenade.Id = 0x106;
  // The first free entry of a new inventory is entry 0, which is why the next line can mark it
  // live through mItem[0].
  receiver.mItemManager.takeEntry(cItemManager::kTakeFirstFree)->Id = 0x106;
  receiver.mItemManager.mItem[0].Alive = true;
  EXPECT_TRUE(grenade.canHandOver(&receiver));
}

TEST_F(Inventory, SaveEntryAgainstHandWrittenBytes) {
  cItem e;
  e.Id = 0x102;
  e.Num = 7;
  e.Max = 15;
  e.mWord[0] = 3;
  e.mWord[1] = -2;
  e.SlotNo = 4;
  e.EquipType = 2;
  // Every level gets a different value, so swapped or shifted levels would show in the bytes.
  for (s32 i = 0; i < cItem::kLevelNum; ++i) e.mLevel[i] = u8(i + 1);
  e.Alive = true;
  cPlayerInfo::Item record;
  cItemManager::writeEntry(e, &record);
  u8 bytes[cPlayerInfo::kItemBytes];
  cPlayerInfo::encodeItem(record, bytes);
  // Words are stored with the low byte first: 0x102 is 02 01 00 00 and -2 is FE FF FF FF. The slot
  // is at byte 20, the equip word at 24, the nine levels follow from 28, and the live flag comes
  // right after them at 37.
  const u8 want[cPlayerInfo::kItemBytes] = {
      0x02, 0x01, 0, 0,  7, 0, 0, 0,  15, 0, 0, 0,  3, 0, 0, 0,  0xFE, 0xFF, 0xFF, 0xFF,  4, 0, 0, 0,
      2,    0,    0, 0,  1, 2, 3, 4,  5,  6, 7, 8,  9, 1, 0, 0,  0,    0,    0,    0};
  EXPECT_EQ(std::memcmp(bytes, want, sizeof(want)), 0);

  cPlayerInfo::Item decoded[cPlayerInfo::kItemNum];
  ASSERT_TRUE(cPlayerInfo::decodeItem(want, sizeof(want), &decoded[0]));
  cItemManager other;
  other.setup(decoded, 0, nullptr, -1);
  const cItem* back = other.getSlot(4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Id, 0x102u);
  EXPECT_EQ(back->Num, 7);
  // A weapon's maximum follows its capacity level, not the saved word.
  EXPECT_EQ(back->Max, sItem::getBulletMax(0x102, 4));
  EXPECT_EQ(back->mWord[0], 3);
  EXPECT_EQ(back->mWord[1], -2);
  EXPECT_EQ(back->EquipType, 2u);
  for (s32 i = 0; i < cItem::kLevelNum; ++i) EXPECT_EQ(back->mLevel[i], u8(i + 1)) << i;
  // Input that is one byte short must be refused, not read in part.
  EXPECT_FALSE(cPlayerInfo::decodeItem(want, sizeof(want) - 1, &decoded[0]));
}

TEST_F(Inventory, LoadedLauncherSavesAsItsCombinationAndRestores) {
  std::unique_ptr<uWpLauncher> unit(new uWpLauncher);
  unit->mShellId = 0x14E;
  cItem* launcher = put(0x10C, 0, 4, 6);
  launcher->mpUnit = unit.get();
  cPlayerInfo::Item saved[cPlayerInfo::kItemNum];
  mInv.writeEntries(saved);
  // The loaded round is held by the unit and not by the entry, so it is saved through the id:
  // 0x10C loaded with 0x14E becomes 0x13A.
  EXPECT_EQ(saved[0].mId, 0x13Au);
  cItemManager restored;
  restored.setup(saved, 0, nullptr, -1);  // no owner: the entries make no unit
  cItem* e = restored.getSlot(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Id, 0x13Au);
  // Its entry unit is made as the launcher loaded with that round.
  EXPECT_EQ(cItem::getLauncherRound(e->Id), 0x14Eu);
  // The bare launcher id stands for round 0x140, and an id that is no launcher gives 0.
  EXPECT_EQ(cItem::getLauncherRound(0x10C), 0x140u);
  EXPECT_EQ(cItem::getLauncherRound(0x102), 0u);
  launcher->mpUnit = nullptr;
}

// An entry restored without a slot (slot 12) is saved as one: read back as
// "choose a slot" it would take slot 1 from the entry after it. The second
// save is the first one byte for byte.
TEST_F(Inventory, SavedInventoryRestoresToTheSameEntries) {
  cPlayerInfo::Item in[cPlayerInfo::kItemNum];
  in[0].mId = 0x301;
  in[0].mCount = 1;
  in[0].mSlotNo = cItemManager::kSlotNoUnit;
  in[1].mId = 0x200;
  in[1].mCount = 4;
  in[1].mSlotNo = 1;
  cItemManager first;
  first.setup(in, 0, nullptr, -1);
  ASSERT_EQ(first.countLive(), 2);
  EXPECT_EQ(first.getEntry(0)->SlotNo, cItem::kNoSlot);
  cPlayerInfo::Item saved[cPlayerInfo::kItemNum];
  first.writeEntries(saved);
  u8 slotless[cPlayerInfo::kItemBytes], free[cPlayerInfo::kItemBytes];
  cPlayerInfo::encodeItem(saved[0], slotless);
  // Only two records were filled, so saved[2] is an unused one. Its slot word is 13, which keeps
  // it distinct from the 12 of a live entry without a slot.
  cPlayerInfo::encodeItem(saved[2], free);
  const u8 slotField[4] = {12, 0, 0, 0}, freeSlotField[4] = {13, 0, 0, 0};
  EXPECT_EQ(std::memcmp(slotless + 20, slotField, 4), 0);
  EXPECT_EQ(std::memcmp(free + 20, freeSlotField, 4), 0);

  cItemManager second;
  SinkCapture sink;
  second.setup(saved, 0, nullptr, -1);
  EXPECT_EQ(sink.takeWarnings(), "");
  ASSERT_EQ(second.countLive(), 2);
  // 0x301 prefers odd slots and is restored first, so if its record said 13 it would take slot 1
  // and 0x200 would be refused.
  ASSERT_NE(second.getSlot(1), nullptr);
  EXPECT_EQ(second.getSlot(1)->Id, 0x200u);
  cPlayerInfo::Item again[cPlayerInfo::kItemNum];
  second.writeEntries(again);
  for (u32 n = 0; n < cPlayerInfo::kItemNum; ++n) {
    u8 a[cPlayerInfo::kItemBytes], b[cPlayerInfo::kItemBytes];
    cPlayerInfo::encodeItem(saved[n], a);
    cPlayerInfo::encodeItem(again[n], b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "entry " << n;
  }
}

// Each case restores one entry, after an entry of 0x301 in slot 2 when the
// slot is to be taken; a refusal is one warning, an empty entry none.
TEST_F(Inventory, RestoreRefusesBadEntries) {
  // Slot 13 is accepted because it asks for a free slot, while 14, -1 and, for 0x305, slot 10 are
  // refused. An equip value above 2 does not cost the entry; it is read as 0. The ids 0 and kNoId
  // mark empty records, which are passed over without a warning.
  struct Case {
    u32 mId;
    s32 mSlot;
    s32 mEquip;
    bool mTaken;
    bool mOk;
    u32 mEquipRead;
    int mWarnings;
  } const cases[] = {
      {0x0199, 1, 0, false, false, 0, 1}, {0x305, 14, 0, false, false, 0, 1}, {0x305, -1, 0, false, false, 0, 1},
      {0x305, 10, 0, false, false, 0, 1}, {0x305, 2, 0, true, false, 0, 1},   {0x305, 2, 5, false, true, 0, 0},
      {0x305, 13, 4, false, true, 0, 0},  {0x305, 3, 3, false, true, 0, 0},   {0x305, 3, 1, false, true, 1, 0},
      {0x305, 3, 2, false, true, 2, 0},   {cItem::kNoId, 3, 0, false, false, 0, 0}, {0, 3, 1, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    cPlayerInfo::Item in[cPlayerInfo::kItemNum];
    cPlayerInfo::Item* entry = &in[0];
    if (c.mTaken) {
      in[0].mId = 0x301;
      in[0].mCount = 1;
      in[0].mSlotNo = 2;
      entry = &in[1];
    }
    entry->mId = c.mId;
    entry->mCount = 1;
    entry->mSlotNo = c.mSlot;
    entry->mEquip = c.mEquip;
    cItemManager inv;
    SinkCapture sink;
    inv.setup(in, 0, nullptr, -1);
    const std::string what = std::to_string(c.mId) + " in " + std::to_string(c.mSlot);
    const std::string warnings = sink.takeWarnings();
    int reports = 0;
    // Refusals are counted by the word "skipped" in the captured text, so rewording the warning
    // means changing this search too.
    for (size_t at = warnings.find("skipped"); at != std::string::npos; at = warnings.find("skipped", at + 1))
      ++reports;
    EXPECT_EQ(reports, c.mWarnings) << what << ": " << warnings;
    // The entry that occupies slot 2 has the id 0x301, which no case uses, so a hit can only be
    // the entry under test. Unused entries have the id 0, so the case with id 0 also needs
    // findItem to pass over entries that are not live.
    const cItem* out = inv.findItem(c.mId);
    ASSERT_EQ(out != nullptr, c.mOk) << what;
    if (c.mOk) {
      EXPECT_EQ(out->EquipType, c.mEquipRead) << what;
    }
  }
}

}  // namespace

namespace {

// Writes the restore fuzz target's seeds from the inventory's own writer:
// GW_INVENTORY_SEEDS=<folder> ./game_tests --gtest_also_run_disabled_tests
// --gtest_filter=InventorySeeds.*
TEST(InventorySeeds, DISABLED_WriteFromTheWriter) {
  const char* folder = std::getenv("GW_INVENTORY_SEEDS");
  // The run fails without the variable, so no file ends up in an unexpected place. The folder must
  // already exist, since fopen creates none.
  ASSERT_NE(folder, nullptr);
  struct Seed {
    const char* mpName;
    std::initializer_list<std::array<u32, 5>> mEntries;  // id, num, slot, equip, bullet level
  } const seeds[] = {
      {"grid.inv", {{0x102, 12, 0, 1, 3}, {0x201, 30, 1, 0, 0}, {0x305, 1, 2, 2, 0}, {0x10F, 5, 4, 0, 13}}},
      {"full.inv", {{0x301, 1, 0, 0, 0}, {0x302, 1, 1, 0, 0}, {0x304, 1, 2, 0, 0}, {0x305, 1, 3, 0, 0},
                    {0x306, 1, 4, 0, 0}, {0x307, 1, 5, 0, 0}, {0x309, 1, 6, 0, 0}, {0x201, 50, 7, 0, 1},
                    {0x13A, 4, 8, 1, 0}, {0x101, 0, 11, 0, 0}, {0x401, 400, 13, 0, 0}}},
  };
  for (const Seed& seed : seeds) {
    cItemManager inv;
    for (const auto& v : seed.mEntries) {
      cItem* e = inv.takeEntry(cItemManager::kTakeFirstFree);
      e->Id = v[0];
      e->Num = s32(v[1]);
      // The saved maximum is simply twice the count; it only has to be a plausible number.
      e->Max = s32(v[1]) * 2;
      e->SlotNo = v[2];
      e->EquipType = v[3];
      e->mLevel[cItem::kLvBulletMax] = u8(v[4]);
      e->Alive = true;
    }
    cPlayerInfo::Item saved[cPlayerInfo::kItemNum];
    // All kItemNum records are written, used or not, so every seed file has the same size.
    inv.writeEntries(saved);
    std::string path = std::string(folder) + "/" + seed.mpName;
    // Binary mode matters, since text mode on Windows would insert a byte before every 0x0A.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    for (const cPlayerInfo::Item& item : saved) {
      u8 bytes[cPlayerInfo::kItemBytes];
      cPlayerInfo::encodeItem(item, bytes);
      std::fwrite(bytes, 1, sizeof(bytes), file);
    }
    std::fclose(file);
  }
}

}  // namespace
