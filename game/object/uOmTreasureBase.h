// The base of the treasure boxes: where in the box an item made for it sits
// (the seat offset in the frame of the seat joint, the item's yaw there) and
// the seating itself, which the item manager asks for when it makes an item
// held inside the box.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uItem;

class uOmTreasureBase : public uObjModel {
  ZE_DTI_DECLARE(uOmTreasureBase)
public:
  // Item ids 0x106-0x108 and 0x10a sit lower than other weapons on a seat.
  static f32 getWeaponSeatHeight(u32 id);

  void receiveItem(uItem* item) override { placeItem(item); }
  // Seats an item made for this box. An item whose record asks for an
  // automatic position takes the seat (parented to the seat joint, weapons
  // raised); every item then takes its record's position (when in range)
  // and angles.
  virtual void placeItem(uItem* item);

  ZeVector3 mItemOfs;
  f32 mItemYaw = 0.0f;
  s32 mItemJoint = -1;  // -1: the box's own frame
};
