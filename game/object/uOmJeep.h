// The armed jeep the players ride. Enemies ask whether one is on the stage
// (sObjModel::getJeep) to choose how they aim; on its first move it makes
// the vehicle HUD of each seat, and it kills them when it goes. Its drive
// and guns come with the vehicle stage.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"

class uIdCockpit01;

class uOmJeep : public uObjModel {
  ZE_DTI_DECLARE(uOmJeep)
public:
  static constexpr s32 kSeatNum = 2;

  uOmJeep() = default;
  ~uOmJeep() override;

  void move() override;
  uIdCockpit01* getHud(s32 seat) const;
  // Makes the two seats' HUDs once: seat n for player slot n.
  void makeHuds();

  cUnitRef<uIdCockpit01> mpHud[kSeatNum];
  u8 mbHudsMade = 0;
};
