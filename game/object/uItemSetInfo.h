// The item placement record of a stage's item layout: the item's own
// description and how its owner placement drops it. The item manager reads
// it from the records of its layout list.
#pragma once

#include "game/flow/script/cSetInfo.h"
#include "game/pawn/item/cItemSetInfo.h"

class cSetInfoItem : public cSetInfo {
  ZE_DTI_DECLARE(cSetInfoItem)
public:
  cSetInfoItem() = default;
  void registerProperties(ZePropertyList* list) override;

  // Applies the placement to a newly created item: its position and yaw.
  void apply(uNoxModel* unit) override;

  cItemSetInfo mItemSetInfo;
  u32 mDropMode = 0;  // 1 dropped by an enemy, 2 and 3 by an object
  s32 mJointNo = -1;  // joint of the owner at which the item appears
};
