// The vehicle body set: a body set with room for a physics vehicle, the
// constraint that keeps its chassis upright and the vehicle data that tunes
// it, and the tool pages that edit them. Nothing builds a vehicle yet, so
// both pages stay empty.
#pragma once

#include "game/flow/physics/cHavok.h"

class rHavokVehicleData;

class cHavokVehicle : public cHavok {
  ZE_DTI_DECLARE(cHavokVehicle)
public:
  static constexpr u32 kWheelPagesMax = 10;

  cHavokVehicle() = default;
  // The vehicle is let go under the world lock, then the body set empties.
  ~cHavokVehicle() override;
  void registerProperties(ZePropertyList* list) override;

  void* mpVehicle = nullptr;  // the kit's vehicle instance: none in this engine yet
  phys::Handle mpUprightConstraint;
  void* mpUprightData = nullptr;
  rHavokVehicleData* mpVehicleData = nullptr;  // one reference held
  bool mbUpright = true;
  s32 mUprightAxisIndex[2] = {-1, -1};
};
