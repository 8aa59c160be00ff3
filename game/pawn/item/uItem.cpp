// The item unit: its class record, the set info's properties and the reads of
// its pick-up area.
#include "game/pawn/item/uItem.h"

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/cAreaHit.h"
#include "game/object/uItemSetInfo.h"

ZE_DTI_DEFINE(cItemSetInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(uItem, uPawn, 0, 0)
ZE_DTI_DEFINE(cSetInfoItem, cSetInfo, 0, 0)

void cItemSetInfo::registerProperties(ZePropertyList* list) {
  list->addMember(this, "ItemFlagNo", ZeProperty::kS32, &ItemFlagNo);
  list->addMember(this, "ItemId", ZeProperty::kU32, &ItemId);
  list->addMember(this, "ItemNum", ZeProperty::kS32, &ItemNum);
  list->addMember(this, "SetType", ZeProperty::kU32, &SetType);
  list->addMember(this, "SetLotNo", ZeProperty::kS32, &SetLotNo);
  list->addMember(this, "SetNo", ZeProperty::kS32, &SetNo);
  list->addMember(this, "LevelPower", ZeProperty::kU8, &LevelPower);
  list->addMember(this, "LevelFireSpeed", ZeProperty::kU8, &LevelFireSpeed);
  list->addMember(this, "LevelReloadSpeed", ZeProperty::kU8, &LevelReloadSpeed);
  list->addMember(this, "LevelBulletMax", ZeProperty::kU8, &LevelBulletMax);
  list->addMember(this, "LevelCritical", ZeProperty::kU8, &LevelCritical);
  list->addMember(this, "LevelThrough", ZeProperty::kU8, &LevelThrough);
  list->addMember(this, "LevelRange", ZeProperty::kU8, &LevelRange);
  list->addMember(this, "LevelScope", ZeProperty::kU8, &LevelScope);
}

void cSetInfoItem::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  list->addMember(this, "mItemSetInfo", ZeProperty::kClass, &mItemSetInfo);
  list->addMember(this, "mDropMode", ZeProperty::kU32, &mDropMode);
  list->addMember(this, "mJointNo", ZeProperty::kS32, &mJointNo);
}

void cSetInfoItem::apply(uNoxModel* unit) {
  cSetInfo::apply(unit);
  uItem* item = unit ? unit->castTo<uItem>() : nullptr;
  if (!item) return;
  item->mPos = mItemSetInfo.mPos;
  item->mPrevPos = mItemSetInfo.mPos;
  item->setAngleY(mItemSetInfo.mAngle);
}

u32 uItem::getItemId(const uItem* item) {
  if (!item) return kNoItem;
  const u32 kind = item->getKindWord();
  return kind >> 24 == kKindItem ? (kind >> 8) & 0xffff : kNoItem;
}

void uItem::setPickUpEnable(uItem* item, bool on) {
  if (!item || !item->mDropItem.mpAreaHit) return;
  item->mDropItem.mpAreaHit->mbEnable = on ? 1 : 0;
}

bool uItem::isPickUpActive() const { return mDropItem.mpAreaHit && mDropItem.mpAreaHit->mbEnable; }

// The zone's result: the player slots (bits 0-3) found inside and accepted at
// its last update.
u32 uItem::getPickUpPlayerMask() const {
  return mDropItem.mpAreaHit ? mDropItem.mpAreaHit->mResult & 0xf : 0;
}

u32 uItem::getPickUpFlags() const { return mDropItem.mpAreaHit ? mDropItem.mpAreaHit->mFlags : 0; }

ZeVector3 uItem::getPickUpCenter() const {
  return mDropItem.mpAreaHit ? mDropItem.mpAreaHit->getCenterPos() : mPos;
}
