// A player's inventory: 24 entries (`cItem`) with their counts, capacities,
// slot numbers, equip states, nine upgrade levels and the unit that shows
// each entry. Slots 0-8 are the grid, 10 and 11 special slots, 13 none;
// selectors 14, 15 and 16 name the hand item, the second item and the
// carried weapon.
// Sources: cItemManager.cpp (entries, slots, counts, adding and removing,
// the save entry), cItemManagerRules.cpp (free slots, equip, the carried
// weapon, stacks, ammunition, combining, supply, hand-over),
// cItemManagerUnit.cpp (the entry units and their display).
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameInfo.h"

class uItem;
class uNoxModel;
class uPlayer;
class uWeapon;

class cItem : public ZeObject {
  ZE_DTI_DECLARE(cItem)
public:
  static constexpr s32 kLevelNum = 9;
  static constexpr u32 kNoId = 0xffff;
  static constexpr u32 kNoSlot = 13;
  enum Level : s32 {
    kLvPower, kLvFireSpeed, kLvReloadSpeed, kLvBulletMax, kLvBulrRate, kLvCritical, kLvThrough, kLvRange, kLvScope
  };

  cItem() = default;
  void registerProperties(ZePropertyList* list) override;

  u8 getLvBulletMax() const { return mLevel[kLvBulletMax]; }
  // An entry whose bullet level is above 13 never runs out.
  static bool hasInfiniteLevel(const cItem* e) { return e && e->getLvBulletMax() > 13; }
  // Empties the entry but keeps its slot number, without touching its unit
  // (the player's exchanges reuse the slot at once).
  static void clear(cItem* e);
  // Frees the entry; with `releaseUnit` the item manager removes the unit it manages.
  void clear(bool releaseUnit);
  // Fills the entry as an add does (counts -1 from the tables, -2 full);
  // false when the item is refused (no slot for an owner, no unit).
  bool set(u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, u32 slot, const u8 (&levels)[kLevelNum],
           uNoxModel* owner, s32 joint, uNoxModel* unit);
  // The unit that shows the entry (slot stored); null when it already has
  // one or none can be made.
  uItem* createUnit(u32 slot, uNoxModel* owner, s32 joint, uNoxModel* unit, const ZeVector3& position,
                    const ZeVector3& angle, f32 scale);
  // Places the entry's unit on its player by the equip-offset table.
  void attachUnit();
  // The round a launcher variant id is made with (0 for other ids).
  static u32 getLauncherRound(u32 id);
  bool canHandOver(uNoxModel* receiver) const;
  bool isWeapon() const { return (Id >> 8) == 1; }

  u32 Id = 0;
  s32 Num = 0;
  s32 Max = 0;
  s32 mWord[2] = {};  // count and capacity sub-values
  u32 SlotNo = kNoSlot;
  u32 EquipType = 0;  // 0 none, 1 in hand, 2 second, 3 and 4 pending marks
  // LvPower, LvFireSpeed, LvReloadSpeed, LvBulletMax, LvBulrRate, LvCritical,
  // LvThrough, LvRange, LvScope.
  u8 mLevel[kLevelNum] = {};
  bool Alive = false;
  s32 mHandJoint = -1;
  cUnitRef<uNoxModel> mpUnit;  // the unit that shows the entry
};

class cItemManager : public ZeObject {
  ZE_DTI_DECLARE(cItemManager)
public:
  static constexpr s32 kItemNum = 24;
  static constexpr s32 kRingSlotNum = 9;
  static constexpr s32 kSlotSpecial = 10;
  static constexpr s32 kSlotNoEquip = 11;
  static constexpr s32 kSlotNoUnit = 12;
  static constexpr s32 kSlotAny = 13;
  static constexpr s32 kSelectEquip1 = 14;
  static constexpr s32 kSelectEquip2 = 15;
  static constexpr s32 kSelectCarried = 16;
  static constexpr s32 kTakeFirstFree = kItemNum;
  static constexpr u32 kLauncherId = 0x10C;

  cItemManager() = default;
  ~cItemManager() override;
  cItemManager(const cItemManager&) = delete;
  cItemManager& operator=(const cItemManager&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // ---- Entries and slots (slots take the selectors 14-16; anything else
  // outside 0-16 finds nothing).
  cItem* getEntry(s32 n);
  cItem* getSlot(s32 slot);
  u32 getSlotNo(s32 slot);
  bool isSlotFree(s32 slot);
  cItem* findItem(u32 id, s32 n = 0);
  cItem* findLargestStack(u32 id);
  cItem* findWeaponUsingAmmo(u32 ammoId, s32 n);
  cItem* findEquipType3();
  cItem* findEquipType4();
  void clearPendingEntries();
  void fixEquipDuplicates();
  u32 getFirstUsedSlot() const;
  cItem* swapSlots(s32 a, s32 b);
  uItem* getItemUnit(s32 slot);
  uWeapon* getWeaponUnit(s32 slot);
  uNoxModel* getManagedUnit(s32 slot);
  void clearSelectedIf(const cItem* entry);

  // ---- Counts (a null entry is ignored).
  s32 sumNum(u32 id) const;
  s32 sumMax(u32 id) const;
  static s32 getEntryNum(const cItem* e) { return e ? e->Num : 0; }
  static void setEntryNum(cItem* e, s32 n) {
    if (e) e->Num = n;
  }
  static void setEntryMax(cItem* e, s32 n) {
    if (e) e->Max = n;
  }
  static s32 subEntryNum(cItem* e, s32 n) {
    if (e) e->Num -= n;
    return 0;
  }
  static s32 getCapacity(const cItem* e);
  s32 addToStacks(u32 id, s32 amount);
  s32 consumeItem(u32 id, s32 amount);
  s32 addAmmo(u32 ammoId, s32 amount) { return addToStacks(ammoId, amount); }
  s32 addAmmoFor(const cItem* weapon, s32 amount);
  s32 countAmmoFor(const cItem* weapon);
  s32 countWeaponAmmo(const cItem* e);
  s32 consumeAmmoFor(const cItem* weapon, s32 amount);
  s32 ammoCapacityOf(const cItem* weapon);
  s32 totalCountOfItem(u32 ammoId);
  s32 totalAmmoCapacity(u32 ammoId);
  s32 countSupplyItems() const;
  // The round item a weapon draws on (the launcher's by its loaded round; 0 unknown).
  u32 getAmmoIdOf(const cItem* weapon) const;

  // ---- Rules.
  static bool isBulletInfinite(const cItem* e);
  static bool isWeaponAmmoFree(const cItem* e);
  static bool hasBullet(const cItem* e) { return e && (e->Num >= 1 || isBulletInfinite(e)); }
  bool canReload(const cItem* e);
  u32 findReloadableSlot();
  static bool hasParamFlag(const cItem* e);
  u32 findFreeSlotNo(u32 id, bool noPreference);
  void setEquip(s32 slot);
  u32 chooseSupplyItem(s32 need, bool fallback, bool wide);
  static u32 getCombineResult(u32 source, u32 target);
  static u32 getItemOfWeapon(u32 weaponId);
  static u32 getWeaponOfItem(u32 itemId);
  bool canMoveOnto(s32 a, s32 b);
  bool moveOnto(uNoxModel* owner, s32 a, s32 b);
  bool mixItems(uNoxModel* owner, s32 source, s32 target, s32 slot);

  // ---- Adding and removing.
  cItem* addItem(u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, s32 slot, const u8 (&levels)[cItem::kLevelNum],
                 uNoxModel* owner, s32 joint, uNoxModel* unit);
  // Through the item manager's set-up (it keeps the peer informed); the
  // inventory's own add without one.
  cItem* requestItemSet(u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, s32 slot,
                        const u8 (&levels)[cItem::kLevelNum], uNoxModel* owner, s32 joint, uNoxModel* unit);
  // A player's own entry: the row's default values, the player as owner and
  // his hand joint, so an item with a model gets its unit there (a weapon's
  // entry made without an owner has none, and is never drawn or fired).
  // `unit`: an existing item unit (a stage item picked up) the entry takes
  // instead of a new one.
  cItem* requestItemSet(u32 id, s32 count, s32 slot, const u8 (&levels)[cItem::kLevelNum], uPlayer& owner,
                        uNoxModel* unit = nullptr);
  cItem* takeEntry(s32 n);
  void clearEntry(s32 n);
  // Frees a live entry of this inventory, given by address, with the unit
  // it shows (so a handed-over item leaves nothing on the player); an entry
  // of another inventory is left.
  void clearEntry(cItem* e);
  void clearSlot(s32 slot);
  void clearAll();
  void resetEntries();
  void updateUnitDisplay(bool showSelected, bool showCarried, s32 slot);
  void setUnitViewMask(u8 mask, bool withCarried, s32 slot);

  // ---- The save image's entries (the game information's item records).
  // Writing folds a loaded launcher into its combined id and writes a live
  // entry without a slot as slot 12 (none made); `setup` reads them.
  static void writeEntry(const cItem& e, cPlayerInfo::Item* out);
  void writeEntries(cPlayerInfo::Item (&out)[cPlayerInfo::kItemNum]) const;

  // ---- The player's older calls.
  // Only items whose row says they stack fill existing entries.
  s32 addStack(u32 id, s32 count);
  // Clears the entry and kills its unit.
  void removeEntry(cItem* e);
  bool equip(s32 slotNo);
  // Whether a saved entry may be restored: an id with a table row, a slot
  // within 0-13 that is free and is not the hand-only slot 10 (a restore
  // drops that weapon). Each refusal is reported.
  bool canRestore(const cPlayerInfo::Item& in);
  // The entries of a saved inventory record: empty ones (id 0 or 0xffff)
  // skipped, each restorable one requested whole (its count, three values,
  // slot and nine level bytes), its unit made on the owner's joint; state 1
  // equips it, state 2 makes it the second equip, any other state none.
  void setup(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot, uNoxModel* owner,
             s32 handJoint);
  s32 countLive() const;

  cItem mItem[kItemNum];
  cItem* mpCarried = nullptr;  // the entry whose weapon hangs on the player's back
  s32 mCurrentSlot = 0;

private:
  cItem* findCarried();
  bool isSlotTaken(u32 slotNo) const;
  // Moves `amount` from the source entry into the target (filling up to its room).
  bool fillFrom(cItem* target, cItem* source);
  bool exchangeLauncherRound(uNoxModel* owner, cItem* launcher, cItem* source);
};
