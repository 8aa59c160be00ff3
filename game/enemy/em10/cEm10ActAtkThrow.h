// The common humanoid enemy's throws: the held weapon thrown at the release
// frame (blades, hatchets and the charges), the dash with a charge and the
// torch attacks. The grenade from cover shares this file's move
// (cEm10ActAtkGun.h declares those classes with the gun family).
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/em10/cEm10Action.h"

namespace em10 {
// Where a throw toward a point lands (before any scatter) for each class of
// thrown weapon: `dist` is the distance from the enemy to the point.
// The bottle charge: min(dist, 2200) x 0.65, at least 360; in the tall stage
// (111) dist held in [360, 3000].
f32 getBottleThrowDist(f32 dist, bool tallStage);
// The timed charge: min(dist, 2200) x 0.65, at least 360.
f32 getChargeThrowDist(f32 dist);
// The mine charge: the horizontal distance capped at `reach`, x 0.8 when
// loose, at least 1300.
f32 getMineThrowDist(f32 dist, f32 reach, bool loose);
// The grenade from cover: min(dist, 1700) x 0.65.
f32 getCoverGrenadeDist(f32 dist);
}  // namespace em10

class cEm10ActAtkThrow : public cEm10Action {
  GW_EM10_ACTION_BODY(84, cEm10ActAtkThrow)
  void start() override;
  void move() override;
  static constexpr s32 kVoiceThrow = 16;
  // The charge enemy's weapon type: it takes out its next charge between
  // these frames of the follow-through.
  static constexpr s32 kWepTypeCharges = 16;
  static constexpr f32 kRetakeFrom = 50.0f, kRetakeTo = 150.0f;
  static constexpr u32 kRetakeKeyBits = 0x70000;

private:
  // Throws the held weapon by its class; true when it left the hand.
  bool throwHeld(uWeapon* weapon, uPlayer* target);
};

// The held weapon thrown where the target will be (starts and move in
// cEm10ActAtkThrowStart.cpp).
class cEm10ActAtkThrowTrack : public cEm10Action {
  GW_EM10_ACTION_BODY(85, cEm10ActAtkThrowTrack)
  void start() override;
  void move() override;

private:
  void aim(uPlayer* target);
  void throwHeld(uWeapon* weapon, uPlayer* target);
};

class cEm10ActAtkDashBomb : public cEm10Action {
  GW_EM10_ACTION_BODY(86, cEm10ActAtkDashBomb)
  void start() override;
  void move() override;
  static constexpr u32 kFirstNode = 13, kLastNode = 16;
  static constexpr s32 kHitParam = 0x10003;
};

class cEm10ActAtkTorchFire : public cEm10Action {
  GW_EM10_ACTION_BODY(93, cEm10ActAtkTorchFire)
  void start() override;
  void move() override;
  void end() override;
};

class cEm10ActAtkTorchDash : public cEm10Action {
  GW_EM10_ACTION_BODY(94, cEm10ActAtkTorchDash)
  void start() override;
  void move() override;
  static constexpr s32 kHitParam = 0x10015;
  static constexpr u32 kAllPlayers = 15;
};

class cEm10ActAtkTorchRanda : public cEm10Action {
  GW_EM10_ACTION_BODY(95, cEm10ActAtkTorchRanda)
  void start() override;
  void move() override;
};

namespace em10 {
// Where the tracked throw of a dynamite-type charge lands: toward `lead` at
// most 3500 away, scattered by the unit seed read as a signed number
// (x and z each move by -150 ... 50, in steps of 10).
ZeVector3 getTrackedChargeLanding(const ZeVector3& from, const ZeVector3& lead, u32 unitSeed);
// The tracked throw of a bottle-type charge: 0.65 x min(1700, distance)
// toward the destination, no scatter.
ZeVector3 getTrackedBottleLanding(const ZeVector3& from, const ZeVector3& dest);
}  // namespace em10
