/*
 * Seats an item in a treasure box: placeItem first completes the item's own placement record from
 * the box's seat, if the record asks for that, and then copies the record's position and angles to
 * the item.
 */
#include "game/object/uOmTreasureBase.h"

#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWeapon.h"

ZE_DTI_DEFINE_NOINSTANCE(uOmTreasureBase, uObjModel, 1, 0)

f32 uOmTreasureBase::getWeaponSeatHeight(u32 id) {
  if (id >= 0x106 && id <= 0x108) return 5.75f;
  return id == 0x10a ? 0.0f : 7.0f;
}

void uOmTreasureBase::placeItem(uItem* item) {
  if (!item) return;
  cItemSetInfo& info = item->mDropItem.mItemSetInfo;
  if (info.mbAutoPos) {
    info.mPos = mItemOfs;
    info.mAngle = ZeVector3(0, mItemYaw, 0);
    item->setParent(this, mItemJoint);
    if (item->isKindOf(&uWeapon::DTI)) info.mPos.y += getWeaponSeatHeight(uItem::getItemId(item));
  }
  if (uCoord::isPosInRange(info.mPos)) item->mPos = info.mPos;
  item->setAngle(info.mAngle);
}
