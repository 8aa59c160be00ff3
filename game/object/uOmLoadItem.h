// The object that hands out one item (its id from the placement record).
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmLoadItem : public uObjModel {
  ZE_DTI_DECLARE(uOmLoadItem)
public:
  uOmLoadItem() = default;
  u32 mItemId = 0;
};
