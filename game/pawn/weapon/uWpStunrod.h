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
  static constexpr s32 kHitParamEntry = 9;
  // The player's holster joint (the second character variant's is joint 2).
  static constexpr s32 kHolsterJoint = 117, kHolsterJointVariant = 2;

  uWpStunrod() { mHitEffectInterval = kHitEffectReload; }

  // Out of the holster and shown (for a player, with its weapon status on).
  bool isLive();
  // The charge effect while live, the attack node by the attack flag, the
  // contact's sounds and flash, and the hum and crackle.
  void moveActive() override;
  // Both timers at their periods: hum and crackle sound at the next active step.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override {
    mHumTimer = kHumPeriod;
    mCrackleTimer = kCracklePeriod;
  }

  s32 mChargeEffect = 0;  // 0: none
  f32 mHumTimer = 0.0f;
  f32 mCrackleTimer = 0.0f;
  u8 mbCharged = 0;
  u8 mbStruck = 0;

private:
  void takeContact(uPlayer* player);
};
