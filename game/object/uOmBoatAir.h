// The hovercraft object. Only its class record is here yet: a thrown
// floating charge asks whether a touching unit is one.
#pragma once

#include "game/object/uObjModel.h"

class uOmBoatAir : public uObjModel {
  ZE_DTI_DECLARE(uOmBoatAir)
public:
  uOmBoatAir() = default;
};
