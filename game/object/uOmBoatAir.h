// The hovercraft object. Only its class record and what its driver hands it
// are here yet: a thrown floating charge asks whether a touching unit is one.
#pragma once

#include "game/object/uObjModel.h"

class uOmBoatAir : public uObjModel {
  ZE_DTI_DECLARE(uOmBoatAir)
public:
  uOmBoatAir() = default;
  // What the driver's wait hands over every frame: throttle, reverse and
  // steer, and the driver's smoothed steer for the steering visuals. The
  // boat's driving model takes them from here.
  f32 mDriveInput[3] = {};
  f32 mSteerView = 0.0f;
  // The driving model's motion word, copied as is to the other members'
  // copies with the boat's state.
  u32 mMotionWord = 0;
};
