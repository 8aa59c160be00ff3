// The stun-rod kind: a melee weapon with a charge effect that hums and
// crackles while it is out. Firing restarts both sounds at once.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpStunrod : public uWeapon {
  ZE_DTI_DECLARE(uWpStunrod)
public:
  // The two sound periods, seconds; a timer at its period plays its sound.
  static constexpr f32 kHumPeriod = 2.5f, kCracklePeriod = 2.0f;
  static constexpr f32 kHitEffectReload = 0.3f;

  uWpStunrod() { mHitEffectInterval = kHitEffectReload; }

  // Both timers at their periods: hum and crackle sound at the next active step.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override {
    mHumTimer = kHumPeriod;
    mCrackleTimer = kCracklePeriod;
  }

  s32 mChargeEffect = 0;
  f32 mHumTimer = 0.0f;
  f32 mCrackleTimer = 0.0f;
  u8 mbCharged = 0;
  u8 mbStruck = 0;
};
