// Weapons as the physics passes tell them apart: the weapon base, the melee
// weapons (knife, its long variant, stun rod) and shells. The weapon class
// bits come from the parameter tables by the class's kind id word.
#pragma once

#include "game/pawn/work/uPawn.h"

class uWeapon : public uPawn {
  ZE_DTI_DECLARE(uWeapon)
public:
  uWeapon() = default;

  // The range band of a distance from the two range thresholds of the
  // weapon's parameter row: 2 from the second (non-zero) threshold on, else 1
  // from the first (non-zero), else 0. A weapon without a row is in band 0.
  s32 getRangeBand(f32 distance) const;
  static s32 getRangeBand(const f32 (&thresholds)[2], f32 distance);
};

// Knife swings: melee blasts.
class uWpKnife : public uWeapon {
  ZE_DTI_DECLARE(uWpKnife)
public:
  uWpKnife() = default;
};

// The long blade: a knife whose swing segments start further back.
class uWp24 : public uWpKnife {
  ZE_DTI_DECLARE(uWp24)
public:
  uWp24() = default;
};

class uWpStunrod : public uWeapon {
  ZE_DTI_DECLARE(uWpStunrod)
public:
  uWpStunrod() = default;
};

// Thrown and fired shells: their blasts lift bodies by their mass.
class uWpShell : public uWeapon {
  ZE_DTI_DECLARE(uWpShell)
public:
  uWpShell() = default;
};

// The shell that can be shot down: its blast may hurt the enemy that fired it.
class uWp83 : public uWpShell {
  ZE_DTI_DECLARE(uWp83)
public:
  static constexpr u32 kKindId = 0x07018300;
  uWp83() = default;
};
