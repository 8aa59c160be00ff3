// The launcher kind: rocket and grenade launchers. A launcher fires the
// projectile `mShellId`; some show their round as a model part that moves
// between the launcher and the off hand (the part-swap launchers).
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpLauncher : public uWeapon {
  ZE_DTI_DECLARE(uWpLauncher)
public:
  uWpLauncher() = default;

  // The weapon's page, then "mShellId".
  void registerProperties(ZePropertyList* list) override;

  // The weapon's placed hook; a part-swap launcher then shows its round in
  // the launcher, not in the off hand.
  void aliveStart() override;
  void swapToNormalPart();
  // A part-swap launcher shows its round in the off hand while a player
  // holding it that way has it, else in the launcher.
  void moveActive() override;
  // Creates the round `mShellId`, places it at the muzzle and hands it the
  // carrier's drift; a round of an unlimited level is powered.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override;
  // The shot itself: the round made (null when none could be).
  uWeapon* fireRound(cItem* entry);
  // The drift a round flying along `dir` (a unit vector) takes from a
  // carrier that moved `moved` in a frame of `dt` seconds: along the flight,
  // scaled by the cosine of the yaw between them, none for a turn of more
  // than a quarter, for a carrier standing still or a zero frame time.
  static ZeVector3 getCarrierDrift(const ZeVector3& moved, const ZeVector3& dir, f32 dt);
  static constexpr u32 kShellKind = 7;
  static constexpr u32 kLoadedRoundPart = 2, kLoadedRoundKept = 0x10D, kLoadedRoundHidden = 0x135;
  // A part-swap launcher's parts: the normal and off-hand part bits, the
  // shown part bit 0.
  void setSwapParts(u32 normal, u32 offHand) {
    mNormalPart = normal;
    mOffHandPart = offHand;
    mShownPart = 0;
    mbPartSwap = 1;
  }

  u32 mShellId = 0;  // the weapon id of the round it fires (0 none)
  u32 mShownPart = 0;
  u32 mOffHandPart = 0;
  u32 mNormalPart = 0;
  u8 mbPartSwap = 0;
  u8 mbMouseAim = 0;
};
