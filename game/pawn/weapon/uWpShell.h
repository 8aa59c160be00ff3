// The projectile kind: rounds, rockets, arrows and thrown enemy shells that
// fly on their own once fired. Their flight fields and steps come with the
// projectiles' behaviour; their blasts lift bodies by their mass.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpShell : public uWeapon {
  ZE_DTI_DECLARE(uWpShell)
public:
  uWpShell() = default;

  // The projectiles' flight: how long it has flown and may fly, seconds.
  f32 mFlightTime = 0.0f;
  f32 mLifeTime = 0.0f;
};
