// The armed jeep the players ride. Only its class is here so far: enemies
// ask whether one is on the stage (sObjModel::getJeep) to choose how they
// aim; its drive, guns and heads-up display come with the vehicle.
#pragma once

#include "game/object/uObjModel.h"

class uOmJeep : public uObjModel {
  ZE_DTI_DECLARE(uOmJeep)
public:
  uOmJeep() = default;
};
