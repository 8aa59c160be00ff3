// Object kinds named by class only: class records under the object unit;
// their own work comes with the stage objects that carry them.
#pragma once

#include "game/object/uObjModel.h"

// The truck of stage 109: its wheel and axle joints take no contact effects.
class uOm1303_S109_Truck : public uObjModel {
  ZE_DTI_DECLARE(uOm1303_S109_Truck)
public:
  u8 mMoveType = 0;  // from its placement record
};
