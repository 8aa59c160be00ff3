// The inventory's entries: slots and lookups, counts, adding and removing,
// and the save image's entry.
#include "game/pawn/item/cItemManager.h"

#include <algorithm>
#include <functional>

#include "core/ZeError.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"

ZE_DTI_DEFINE(cItem, ZeObject, 0, 0)
ZE_DTI_DEFINE(cItemManager, ZeObject, 0, 0)

namespace item_manager {

constexpr u16 kGroupAttr = 0, kPageAttr = 6, kPageEndAttr = 2;

// Alive has to be tested too, since cItem::clear(cItem*) leaves the slot number in an emptied
// entry.
bool isLiveIn(const cItem& e, u32 slotNo) { return e.Alive && e.SlotNo == slotNo; }

// The item manager's removal of a unit it manages; other units are left.
void releaseUnit(uNoxModel* unit) {
  sItem* items = sItem::get();
  // Does nothing for a null unit, without an item manager, or for a unit the manager does not
  // hold.
  if (!unit || !items || !items->isManaged(unit)) return;
  unit->mFlags &= ~u32(cUnit::kFlagFix);
  unit->kill();
  items->remove(unit);
}

}  // namespace item_manager

// ---- cItem

void cItem::registerProperties(ZePropertyList* list) {
  using namespace item_manager;
  list->addMarker(this, ZeProperty::kGroup, "cItem", kGroupAttr);
  list->addMember(this, "Id", ZeProperty::kU32, &Id);
  list->addMember(this, "Num", ZeProperty::kS32, &Num);
  list->addMember(this, "Max", ZeProperty::kS32, &Max);
  list->addMember(this, "SlotNo", ZeProperty::kU32, &SlotNo);
  list->addMember(this, "EquipType", ZeProperty::kU32, &EquipType);
  // Must keep the order of the Level enum, because the same index picks the name and the byte.
  static constexpr const char* kLevelNames[kLevelNum] = {"LvPower",   "LvFireSpeed", "LvReloadSpeed",
                                                         "LvBulletMax", "LvBulrRate", "LvCritical",
                                                         "LvThrough", "LvRange",     "LvScope"};
  for (s32 i = 0; i < kLevelNum; ++i) list->addMember(this, kLevelNames[i], ZeProperty::kU8, &mLevel[i]);
  list->addMember(this, "Alive", ZeProperty::kBool, &Alive);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupAttr);
}

void cItem::clear(cItem* e) {
  if (!e) return;
  // Saved first because clear(false) resets SlotNo to 13.
  const u32 slotNo = e->SlotNo;
  e->clear(false);
  e->SlotNo = slotNo;
}

void cItem::clear(bool releaseUnit) {
  // Has to run before mpUnit is dropped at the end. With false the unit lives on and the entry
  // merely forgets it.
  if (releaseUnit) item_manager::releaseUnit(mpUnit.get());
  Id = 0;
  Num = Max = 0;
  mWord[0] = mWord[1] = 0;
  SlotNo = kNoSlot;
  EquipType = 0;
  std::fill(std::begin(mLevel), std::end(mLevel), u8(0));
  Alive = false;
  mHandJoint = -1;
  mpUnit = nullptr;
}

// Writes the fields before the slot and unit are settled, so a refusal past the table lookup
// leaves a partly filled entry with Alive unchanged; addItem clears it in that case.
bool cItem::set(u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, u32 slot, const u8 (&levels)[kLevelNum],
                uNoxModel* owner, s32 joint, uNoxModel* unit) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  if (!row) return false;
  if (num == -1) num = row->mNum;
  if (max == -1) max = row->mMax;
  if (numSub == -1) numSub = row->mNumSub;
  if (maxSub == -1) maxSub = row->mMaxSub;
  // A weapon's capacity ignores the caller's max: ids 0x100-0x14F get it from the bullet level,
  // ids from 0x150 up get 0.
  if ((id >> 8) == 1) max = id < 0x150 ? sItem::getBulletMax(id, levels[kLvBulletMax]) : 0;
  // Must follow the capacity line, so that -2 fills a weapon to the capacity of its own level.
  if (num == -2) num = max;
  // For ids 0x200-0x2FF, bullet level 1 marks an enlarged stack that replaces the requested
  // counts: a row count of 10 gives 50 of 100.
  if ((id >> 8) == 2 && levels[kLvBulletMax] == 1) {
    num = 5 * row->mNum;
    max = 10 * row->mNum;
  }
  Id = id;
  Num = num;
  Max = max;
  mWord[0] = numSub;
  mWord[1] = maxSub;
  std::copy(std::begin(levels), std::end(levels), mLevel);
  SlotNo = kNoSlot;
  EquipType = 0;
  mHandJoint = joint;
  // An item whose row has no slot flag, or one requested with slot 12, skips this block: it
  // becomes live with SlotNo 13 and no unit assigned.
  if (row->mbSlot && slot != u32(cItemManager::kSlotNoUnit)) {
    // With an owner a real slot is required and createUnit stores it. Without one the given unit,
    // possibly null, and the slot are taken as they are.
    if (owner) {
      if (slot == kNoSlot) return false;
      if (!createUnit(slot, owner, joint, unit, ZeVector3{0, 0, 0}, ZeVector3{0, 0, 0}, 1.0f)) return false;
      attachUnit();
    } else {
      mpUnit = unit;
      SlotNo = slot;
    }
  }
  // Covers both a unit made above and one handed in; a unit that is not a uItem is left as it is.
  if (uItem* item = mpUnit.get() ? mpUnit.get()->castTo<uItem>() : nullptr) {
    item->setParentWork(owner);
    item->mbHeld = true;
  }
  Alive = true;
  return true;
}

// ---- cItemManager: entries and slots

cItemManager::~cItemManager() {
  // Only units managed by the item manager are removed; releaseUnit leaves the rest alone.
  for (cItem& e : mItem)
    if (e.Alive) item_manager::releaseUnit(e.mpUnit.get());
}

void cItemManager::registerProperties(ZePropertyList* list) {
  using namespace item_manager;
  list->addMarker(this, ZeProperty::kPageBegin, "ItemManager", kPageAttr);
  list->addArray(this, "mItemTbl", ZeProperty::kClass, mItem);
  list->addMarker(this, ZeProperty::kPageEnd, "", kPageEndAttr);
}

cItem* cItemManager::getEntry(s32 n) { return n >= 0 && n < kItemNum ? &mItem[n] : nullptr; }

// Selectors 14 and 15 search by equip state and 16 asks for the carried weapon; other numbers are
// compared with SlotNo. Slot 13 is compared like the rest, so it finds the first live entry that
// has no slot.
cItem* cItemManager::getSlot(s32 slot) {
  if (slot == kSelectEquip1 || slot == kSelectEquip2) {
    const u32 equip = slot == kSelectEquip1 ? 1u : 2u;
    for (cItem& e : mItem)
      if (e.Alive && e.EquipType == equip) return &e;
    return nullptr;
  }
  if (slot == kSelectCarried) return findCarried();
  if (slot < 0 || slot > kSelectCarried) return nullptr;
  for (cItem& e : mItem)
    if (item_manager::isLiveIn(e, u32(slot))) return &e;
  return nullptr;
}

// Also turns a selector into a real slot: with the hand item in slot 3, 14 gives 3. Gives 13 when
// nothing is found.
u32 cItemManager::getSlotNo(s32 slot) {
  const cItem* e = getSlot(slot);
  return e ? e->SlotNo : cItem::kNoSlot;
}

bool cItemManager::isSlotFree(s32 slot) { return getSlot(slot) == nullptr; }

cItem* cItemManager::findItem(u32 id, s32 n) {
  // n counts down on matching entries alone, because the earlier tests short-circuit: n = 1
  // returns the second match. A negative n finds nothing.
  for (cItem& e : mItem)
    if (e.Alive && e.Id == id && n-- == 0) return &e;
  return nullptr;
}

cItem* cItemManager::findLargestStack(u32 id) {
  cItem* best = nullptr;
  // The strict comparison keeps the earliest entry when counts are equal.
  for (cItem& e : mItem)
    if (e.Alive && e.Id == id && (!best || e.Num > best->Num)) best = &e;
  return best;
}

// Matches the bullet id in the weapon's table row and does not look at what its unit has loaded.
// Ids outside 0x200-0x2FF are refused at once; n works as in findItem.
cItem* cItemManager::findWeaponUsingAmmo(u32 ammoId, s32 n) {
  if ((ammoId >> 8) != 2) return nullptr;
  for (cItem& e : mItem) {
    if (!e.Alive || !e.isWeapon()) continue;
    const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(e.Id);
    if (weapon && weapon->mBulletId == ammoId && n-- == 0) return &e;
  }
  return nullptr;
}

cItem* cItemManager::findEquipType3() {
  for (cItem& e : mItem)
    if (e.Alive && e.EquipType == 3) return &e;
  return nullptr;
}

cItem* cItemManager::findEquipType4() {
  for (cItem& e : mItem)
    if (e.Alive && e.EquipType == 4) return &e;
  return nullptr;
}

void cItemManager::clearPendingEntries() {
  // Takes back mark 3 alone; entries marked 4 keep their state.
  for (cItem& e : mItem)
    if (e.EquipType == 3) e.EquipType = 0;
}

// The first live entry in array order keeps each of the equip states 1 and 2, later ones with the
// same state drop to 0. getSlot returns the first match for 14 and 15, so its answer does not
// change.
void cItemManager::fixEquipDuplicates() {
  bool seen[2] = {};
  for (cItem& e : mItem) {
    if (!e.Alive || (e.EquipType != 1 && e.EquipType != 2)) continue;
    bool& first = seen[e.EquipType - 1];
    if (first) e.EquipType = 0;
    first = true;
  }
}

u32 cItemManager::getFirstUsedSlot() const {
  // Looks at the grid slots 0-8 alone, so an item in slot 10 or 11 is not reported.
  for (u32 slot = 0; slot < u32(kRingSlotNum); ++slot)
    if (isSlotTaken(slot)) return slot;
  return cItem::kNoSlot;
}

cItem* cItemManager::swapSlots(s32 a, s32 b) {
  cItem* ea = getSlot(a);
  cItem* eb = getSlot(b);
  // Both numbers are read before either is written. An argument that finds no entry serves as the
  // slot number itself, which makes this a plain move: with an entry in 2 and nothing in 5,
  // swapSlots(2, 5) puts it in 5 and returns null.
  const u32 slotA = ea ? ea->SlotNo : u32(a), slotB = eb ? eb->SlotNo : u32(b);
  if (ea) ea->SlotNo = slotB;
  if (eb) eb->SlotNo = slotA;
  return eb;
}

// Null for an empty slot, an entry without a unit, or a unit the item manager does not hold. The
// two typed getters below build on it and also give null when the cast fails.
uNoxModel* cItemManager::getManagedUnit(s32 slot) {
  cItem* e = getSlot(slot);
  uNoxModel* unit = e ? e->mpUnit.get() : nullptr;
  sItem* items = sItem::get();
  return unit && items && items->isManaged(unit) ? unit : nullptr;
}

uItem* cItemManager::getItemUnit(s32 slot) {
  uNoxModel* unit = getManagedUnit(slot);
  return unit ? unit->castTo<uItem>() : nullptr;
}

uWeapon* cItemManager::getWeaponUnit(s32 slot) {
  uNoxModel* unit = getManagedUnit(slot);
  return unit ? unit->castTo<uWeapon>() : nullptr;
}

void cItemManager::clearSelectedIf(const cItem* entry) {
  // Needs the entry still alive, so it has to be called before the entry is cleared.
  if (entry && entry->Alive && mpCarried == entry) mpCarried = nullptr;
}

bool cItemManager::isSlotTaken(u32 slotNo) const {
  return std::any_of(std::begin(mItem), std::end(mItem), [&](const cItem& e) { return item_manager::isLiveIn(e, slotNo); });
}

// ---- Counts

s32 cItemManager::sumNum(u32 id) const {
  s32 sum = 0;
  for (const cItem& e : mItem)
    if (e.Alive && e.Id == id) sum += e.Num;
  return sum;
}

s32 cItemManager::sumMax(u32 id) const {
  s32 sum = 0;
  for (const cItem& e : mItem)
    if (e.Alive && e.Id == id) sum += e.Max;
  return sum;
}

// Works the capacity out from the tables and the bullet level instead of reading the entry's
// stored Max.
s32 cItemManager::getCapacity(const cItem* e) {
  if (!e) return 0;
  if (e->isWeapon()) return e->Id < 0x150 ? sItem::getBulletMax(e->Id, e->getLvBulletMax()) : 0;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(e->Id);
  return row ? row->mMax : 0;
}

s32 cItemManager::countSupplyItems() const {
  s32 sum = 0;
  // Adds up the item counts, not the entries: stacks of 3 and 2 give 5.
  for (u32 id : {0x301u, 0x304u, 0x305u, 0x307u, 0x309u}) sum += sumNum(id);
  return sum;
}

// ---- Adding and removing

cItem* cItemManager::takeEntry(s32 n) {
  cItem* e = nullptr;
  // kTakeFirstFree is 24, one past the last index, so it cannot clash with a real entry number. A
  // numbered entry that is live gives null.
  if (n == kTakeFirstFree) {
    for (cItem& candidate : mItem)
      if (!candidate.Alive) {
        e = &candidate;
        break;
      }
  } else if (cItem* entry = getEntry(n); entry && !entry->Alive) {
    e = entry;
  }
  // The entry is emptied but not marked live, so a second call before cItem::set succeeds can
  // return the same one.
  if (e) e->clear(false);
  return e;
}

cItem* cItemManager::addItem(u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, s32 slot,
                             const u8 (&levels)[cItem::kLevelNum], uNoxModel* owner, s32 joint, uNoxModel* unit) {
  const sParameter::ITEM_INFO_STRUCT* row = id == cItem::kNoId ? nullptr : sParameter::findItemInfo(id);
  if (!row) return nullptr;
  cItem* e = takeEntry(kTakeFirstFree);
  if (!e) return nullptr;
  // Slot 13 asks for a choice: slot 10 for rows with flag 3, otherwise a free slot. If 13 comes
  // back there is no room, and the add fails with the entry still free.
  if (slot == kSlotAny) {
    const uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
    slot = row->mExSlotFlag == 3 ? kSlotSpecial : s32(findFreeSlotNo(id, player && player->getPadOptionFlag()));
    if (slot == kSlotAny) return nullptr;
  }
  // set may have written fields before refusing, so the entry is emptied again. The caller's unit
  // is not removed here.
  if (!e->set(id, num, max, numSub, maxSub, u32(slot), levels, owner, joint, unit)) {
    e->clear(false);
    return nullptr;
  }
  return e;
}

cItem* cItemManager::requestItemSet(u32 id, s32 num, s32 max, s32 numSub, s32 maxSub, s32 slot,
                                    const u8 (&levels)[cItem::kLevelNum], uNoxModel* owner, s32 joint,
                                    uNoxModel* unit) {
  if (sItem* items = sItem::get())
    return items->setupItem(*this, id, num, max, numSub, maxSub, slot, levels, owner, joint, unit);
  return addItem(id, num, max, numSub, maxSub, slot, levels, owner, joint, unit);
}

cItem* cItemManager::requestItemSet(u32 id, s32 count, s32 slot, const u8 (&levels)[cItem::kLevelNum],
                                    uPlayer& owner, uNoxModel* unit) {
  // The -1 values make cItem::set take the capacity and both sub-values from the item's table row.
  return requestItemSet(id, count, -1, -1, -1, slot, levels, &owner, owner.getHandJointNo(), unit);
}

void cItemManager::clearEntry(s32 n) { clearEntry(getEntry(n)); }

void cItemManager::clearEntry(cItem* e) {
  // std::less orders pointers even when they do not belong to the same array, which the built-in <
  // does not promise. That makes the range test valid for an entry of another inventory.
  const std::less<const cItem*> before;
  if (!e || before(e, std::begin(mItem)) || !before(e, std::end(mItem)) || !e->Alive) return;
  // Comes before the clear, because clearSelectedIf ignores an entry that is no longer alive.
  clearSelectedIf(e);
  e->clear(true);
}

void cItemManager::clearSlot(s32 slot) {
  // Goes through the index, so a selector frees the entry it names along with its unit.
  if (cItem* e = getSlot(slot)) clearEntry(s32(e - mItem));
}

void cItemManager::clearAll() {
  for (s32 n = 0; n < kItemNum; ++n) clearEntry(n);
  // clearEntry skips dead entries, so a carried pointer to one of them would otherwise survive the
  // loop.
  mpCarried = nullptr;
  mCurrentSlot = 0;
}

void cItemManager::resetEntries() {
  // Unlike clearAll, this leaves the units in place and does not touch mCurrentSlot.
  for (cItem& e : mItem) e.clear(false);
  mpCarried = nullptr;
}

// ---- The save image's entry

void cItemManager::writeEntry(const cItem& e, cPlayerInfo::Item* out) {
  *out = cPlayerInfo::Item();
  // A dead entry keeps the record's default values apart from slot 13.
  if (!e.Alive) {
    out->mSlotNo = s32(cItem::kNoSlot);
    return;
  }
  u32 id = e.Id;
  // A loaded launcher is saved as the combination that makes it.
  if (id == kLauncherId)
    if (const uWpLauncher* launcher = e.mpUnit.get() ? e.mpUnit.get()->castTo<uWpLauncher>() : nullptr)
      if (const u32 combined = getCombineResult(kLauncherId, getItemOfWeapon(launcher->mShellId))) id = combined;
  out->mId = id;
  out->mCount = e.Num;
  out->mValue[0] = e.Max;
  out->mValue[1] = e.mWord[0];
  out->mValue[2] = e.mWord[1];
  // A live entry without a slot goes back as slot 12, the one that makes no
  // slot and no unit: 13 would have the restore choose a slot for it, one
  // that a later entry of the same record holds.
  out->mSlotNo = s32(e.SlotNo == cItem::kNoSlot ? u32(kSlotNoUnit) : e.SlotNo);
  out->mEquip = s32(e.EquipType);
  // The first four levels are packed with the lowest byte first: 1, 2, 3, 4 become 0x04030201. The
  // other five go into the state bytes, and restoredLevels undoes both steps.
  out->mLevelWord = u32(e.mLevel[0]) | u32(e.mLevel[1]) << 8 | u32(e.mLevel[2]) << 16 | u32(e.mLevel[3]) << 24;
  for (s32 i = 0; i < 5; ++i) out->mState[i] = e.mLevel[4 + i];
  out->mState[5] = 1;  // Alive
}

bool cItemManager::canRestore(const cPlayerInfo::Item& in) {
  static constexpr const char* kWhat = "inventory restore";
  if (!sParameter::findItemInfo(in.mId) || in.mId == cItem::kNoId) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "%s: item id 0x%x has no table row; the entry is skipped", kWhat, in.mId);
    return false;
  }
  if (in.mSlotNo < 0 || in.mSlotNo > s32(cItem::kNoSlot)) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "%s: slot %d is outside 0-13; the entry is skipped", kWhat, in.mSlotNo);
    return false;
  }
  // Slot 10 holds the hand-only weapon a restore drops.
  if (in.mSlotNo == kSlotSpecial || (in.mSlotNo != s32(cItem::kNoSlot) && isSlotTaken(u32(in.mSlotNo)))) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "%s: slot %d cannot take item 0x%x; the entry is skipped", kWhat, in.mSlotNo, in.mId);
    return false;
  }
  return true;
}

namespace item_manager {
// The nine level bytes of a saved entry: the level word's four, then five state bytes.
void restoredLevels(const cPlayerInfo::Item& in, u8 (&out)[cItem::kLevelNum]) {
  // The cast keeps the low byte of the shifted word: 0x04030201 gives 1, 2, 3, 4. The sixth state
  // byte is not read.
  for (s32 i = 0; i < 4; ++i) out[i] = u8(in.mLevelWord >> (8 * i));
  for (s32 i = 0; i < 5; ++i) out[4 + i] = in.mState[i];
}
}  // namespace item_manager

void cItemManager::writeEntries(cPlayerInfo::Item (&out)[cPlayerInfo::kItemNum]) const {
  // Stops at the smaller of the two array sizes, so neither is overrun.
  for (u32 n = 0; n < cPlayerInfo::kItemNum && n < u32(kItemNum); ++n) writeEntry(mItem[n], &out[n]);
}

void cItemManager::setup(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot, uNoxModel* owner,
                         s32 handJoint) {
  // Comes first: it frees the slots that canRestore tests, and it resets mCurrentSlot, which is
  // why that is assigned afterwards.
  clearAll();
  mCurrentSlot = currentSlot;
  for (const cPlayerInfo::Item& src : items) {
    // 0 and 0xffff mark an empty entry: skipped without a word.
    if (src.mId == 0 || src.mId == cItem::kNoId || !canRestore(src)) continue;
    u8 levels[cItem::kLevelNum];
    item_manager::restoredLevels(src, levels);
    cItem* e = requestItemSet(src.mId, src.mCount, src.mValue[0], src.mValue[1], src.mValue[2], src.mSlotNo, levels,
                              owner, handJoint, nullptr);
    // Set only after the request, because cItem::set resets EquipType to 0.
    if (e && (src.mEquip == 1 || src.mEquip == 2)) e->EquipType = u32(src.mEquip);
  }
}

// ---- The player's older calls

s32 cItemManager::addStack(u32 id, s32 count) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  // An unknown or non-stacking item returns the full count, with nothing added.
  if (!row || !row->mbStack) return count;
  return addToStacks(id, count);
}

void cItemManager::removeEntry(cItem* e) {
  if (!e) return;
  // The kill comes before the clear drops the reference. In contrast to clearEntry, it does not
  // ask whether the item manager holds the unit, and the emptied entry keeps its slot number.
  if (uNoxModel* unit = e->mpUnit.get()) unit->kill();
  cItem::clear(e);
}

// Returns false for a slot or selector that finds no entry, leaving the equip states as they were.
bool cItemManager::equip(s32 slotNo) {
  if (!getSlot(slotNo)) return false;
  setEquip(slotNo);
  return true;
}

s32 cItemManager::countLive() const {
  return s32(std::count_if(std::begin(mItem), std::end(mItem), [](const cItem& e) { return e.Alive; }));
}
