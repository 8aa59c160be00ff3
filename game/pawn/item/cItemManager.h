// A player's inventory: 24 entries (`cItem`) with their counts, slot numbers,
// equip types, nine level bytes and the unit that shows each entry. Slots 0-8
// hold the ring, 10 the special hand-held weapon; selectors 14 and 15 name the
// current first and second equip, 13 asks for any free ring slot.
#pragma once

#include "core/ZeTypes.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameInfo.h"

class uNoxModel;

struct cItem {
  static constexpr s32 kLevelNum = 9;
  static constexpr u32 kNoId = 0xffff;

  u32 Id = 0;
  s32 Num = 0;
  s32 Max = 0;
  s32 mWord[2] = {};
  u32 SlotNo = 0;
  u32 EquipType = 0;  // 1 first equip, 2 second equip, 3 the entry a hand-over swaps
  // LvPower, LvFireSpeed, LvReloadSpeed, LvBulletMax, LvBulrRate, LvCritical,
  // LvThrough, LvRange, LvScope.
  u8 mLevel[kLevelNum] = {};
  bool Alive = false;
  s32 mHandJoint = -1;
  cUnitRef<uNoxModel> mpUnit;  // the unit that shows the entry

  u8 getLvBulletMax() const { return mLevel[3]; }
  // An entry whose bullet level is above 13 never runs out.
  static bool hasInfiniteLevel(const cItem* e) { return e && e->getLvBulletMax() > 13; }
  static void clear(cItem* e);
};

class cItemManager {
public:
  static constexpr s32 kItemNum = 24;
  static constexpr s32 kRingSlotNum = 9;
  static constexpr s32 kSlotSpecial = 10;
  static constexpr s32 kSlotAny = 13;
  static constexpr s32 kSelectEquip1 = 14;
  static constexpr s32 kSelectEquip2 = 15;

  // The live entry of slot number n (0-12), or of the first / second equip
  // for 14 / 15; null for any other selector or an empty slot.
  cItem* getSlot(s32 selector);
  cItem* findItem(u32 id);
  cItem* findEquipType3();
  // Adds to the live entries of the id up to their maxima; answers the rest.
  s32 addStack(u32 id, s32 count);
  // Loads the weapons whose rounds are the id first, then stacks; answers the rest.
  s32 addAmmo(u32 id, s32 count);
  // A new entry in slot number `slotNo` (13: the lowest free ring slot); null
  // when the slot is taken or none is free, or for an id without a table row.
  cItem* requestItemSet(u32 id, s32 count, s32 slotNo, const u8 (&level)[cItem::kLevelNum], s32 handJoint,
                        uNoxModel* unit);
  bool isBulletInfinite(const cItem* e) const { return cItem::hasInfiniteLevel(e); }
  // Clears the entry and kills its unit (the entry's unit leaves with it).
  void removeEntry(cItem* e);
  // Makes the entry the first equip (selector 14) and drops the mark from the others.
  bool equip(s32 slotNo);
  // The entries of a saved inventory record; an entry whose slot number lies
  // outside 0-23 or whose slot is already taken is skipped.
  void setup(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot);
  void clearAll();
  s32 countLive() const;

  cItem mItem[kItemNum];
  s32 mCurrentSlot = 0;

private:
  cItem* freeEntry();
  bool isSlotTaken(u32 slotNo) const;
};
