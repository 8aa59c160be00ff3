// The shotgun kind: one shot is a spread of pellets, shaped by nine values
// that the tools can edit as properties.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpShotGun : public uWeapon {
  ZE_DTI_DECLARE(uWpShotGun)
public:
  uWpShotGun() = default;
  void registerProperties(ZePropertyList* list) override;

  // The spread, in the order the properties list them.
  f32 SHOT_GUN_RANGE = 12.0f;
  f32 SHOT_GUN_OFFSET = 30.0f;
  f32 SHOT_GUN_X_HOSEI = 1.0f;
  f32 SHOT_GUN_Y_HOSEI = 0.5f;
  f32 SHOT_GUN_Z_OFFSET = 35.0f;
  s32 SHOT_NUM = 7;
  f32 RAND_RATE = 0.9f;
  f32 RAND_BASE = 0.1f;
  f32 HIT_RADIUS = 5.0f;
};
