// The player's inventory.
#include "game/pawn/item/cItemManager.h"

#include <algorithm>

#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/character/uNoxModel.h"

namespace item_manager {

s32 kindOf(u32 id) { return s32((id >> 8) & 0xff); }

s32 maxOf(u32 id, s32 count) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  return std::max(row ? row->mMax : 0, count);
}

}  // namespace item_manager

void cItem::clear(cItem* e) {
  if (!e) return;
  const u32 slotNo = e->SlotNo;
  *e = cItem();
  e->SlotNo = slotNo;
}

cItem* cItemManager::getSlot(s32 selector) {
  if (selector == kSelectEquip1 || selector == kSelectEquip2) {
    const u32 equip = selector == kSelectEquip1 ? 1u : 2u;
    for (cItem& e : mItem)
      if (e.Alive && e.EquipType == equip) return &e;
    return nullptr;
  }
  if (selector < 0 || selector >= kSlotAny) return nullptr;
  for (cItem& e : mItem)
    if (e.Alive && e.SlotNo == u32(selector)) return &e;
  return nullptr;
}

cItem* cItemManager::findItem(u32 id) {
  for (cItem& e : mItem)
    if (e.Alive && e.Id == id) return &e;
  return nullptr;
}

cItem* cItemManager::findEquipType3() {
  for (cItem& e : mItem)
    if (e.Alive && e.EquipType == 3) return &e;
  return nullptr;
}

s32 cItemManager::addStack(u32 id, s32 count) {
  // Only items whose table row says so stack with an entry of their id.
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  if (!row || !row->mbStack) return count;
  for (cItem& e : mItem) {
    if (count <= 0) break;
    if (!e.Alive || e.Id != id) continue;
    const s32 room = std::max(e.Max - e.Num, 0);
    const s32 put = std::min(room, count);
    e.Num += put;
    count -= put;
  }
  return count;
}

s32 cItemManager::addAmmo(u32 id, s32 count) {
  for (cItem& e : mItem) {
    if (count <= 0) break;
    if (!e.Alive || item_manager::kindOf(e.Id) != 1) continue;
    const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(e.Id);
    if (!weapon || weapon->mBulletId != id) continue;
    const s32 put = std::min(std::max(e.Max - e.Num, 0), count);
    e.Num += put;
    count -= put;
  }
  return addStack(id, count);
}

bool cItemManager::isSlotTaken(u32 slotNo) const {
  return std::any_of(std::begin(mItem), std::end(mItem), [&](const cItem& e) { return e.Alive && e.SlotNo == slotNo; });
}

cItem* cItemManager::freeEntry() {
  for (cItem& e : mItem)
    if (!e.Alive) return &e;
  return nullptr;
}

cItem* cItemManager::requestItemSet(u32 id, s32 count, s32 slotNo, const u8 (&level)[cItem::kLevelNum],
                                    s32 handJoint, uNoxModel* unit) {
  if (!sParameter::findItemInfo(id)) return nullptr;
  if (slotNo == kSlotAny) {
    slotNo = -1;
    for (s32 n = 0; n < kRingSlotNum && slotNo < 0; ++n)
      if (!isSlotTaken(u32(n))) slotNo = n;
  }
  if (slotNo < 0 || slotNo >= kItemNum || isSlotTaken(u32(slotNo))) return nullptr;
  cItem* e = freeEntry();
  if (!e) return nullptr;
  *e = cItem();
  e->Id = id;
  e->Num = count;
  e->Max = item_manager::maxOf(id, count);
  e->SlotNo = u32(slotNo);
  std::copy(std::begin(level), std::end(level), e->mLevel);
  e->Alive = true;
  e->mHandJoint = handJoint;
  e->mpUnit = unit;
  return e;
}

void cItemManager::removeEntry(cItem* e) {
  if (!e) return;
  if (uNoxModel* unit = e->mpUnit.get()) unit->kill();
  cItem::clear(e);
}

bool cItemManager::equip(s32 slotNo) {
  cItem* target = getSlot(slotNo);
  if (!target) return false;
  for (cItem& e : mItem)
    if (e.EquipType == 1) e.EquipType = 0;
  target->EquipType = 1;
  return true;
}

void cItemManager::setup(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot) {
  clearAll();
  mCurrentSlot = currentSlot;
  for (const cPlayerInfo::Item& src : items) {
    if (src.mId == 0 || src.mId == cItem::kNoId) continue;
    if (src.mSlotNo < 0 || src.mSlotNo >= kItemNum || isSlotTaken(u32(src.mSlotNo))) continue;
    cItem* e = freeEntry();
    if (!e) break;
    e->Id = src.mId;
    e->Num = src.mCount;
    e->Max = item_manager::maxOf(src.mId, src.mCount);
    e->SlotNo = u32(src.mSlotNo);
    e->EquipType = u32(src.mEquip);
    e->Alive = true;
  }
}

void cItemManager::clearAll() {
  for (cItem& e : mItem) e = cItem();
  mCurrentSlot = 0;
}

s32 cItemManager::countLive() const {
  return s32(std::count_if(std::begin(mItem), std::end(mItem), [](const cItem& e) { return e.Alive; }));
}
