// Weapons as the physics passes tell them apart: the weapon base, the melee
// weapons (knife, its long variant, stun rod) and shells. The weapon class
// bits come from the parameter tables by the class's kind id word.
#pragma once

#include "game/pawn/item/uItem.h"

class uWeapon : public uItem {
  ZE_DTI_DECLARE(uWeapon)
public:
  uWeapon() = default;

  // The two option bytes that choose where the inventory hangs the weapon on
  // its player (the second item joint, then the first); the empty-magazine
  // mark that a refill clears.
  u8 mOption[2] = {};
  bool mbBulletEmpty = false;
  // Cleared by every reset of its player's action state.
  u8 mbPlayerHold = 0;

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
  // The knife's own ready motion while its player takes it in hand; the
  // knife keeps the last one asked for.
  virtual void playReadyMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    mReadyMotion = no;
    ++mReadyMotionCount;
  }
  u8 mbKept = 0;  // the player keeps the knife out after its action
  u32 mReadyMotion = 0;
  u32 mReadyMotionCount = 0;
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

// The launcher: the weapon id of the round it is loaded with (0 none).
class uWpLauncher : public uWeapon {
  ZE_DTI_DECLARE(uWpLauncher)
public:
  uWpLauncher() = default;
  u32 mShellId = 0;
};

// Thrown and fired shells: their blasts lift bodies by their mass.
class uWpShell : public uWeapon {
  ZE_DTI_DECLARE(uWpShell)
public:
  uWpShell() = default;
};

// The shell that can be shot down: its blast may hurt the enemy that fired it.
// The prop weapons character 3 carries from its set-up.
class uWp10 : public uWeapon {
  ZE_DTI_DECLARE(uWp10)
public:
  static constexpr u32 kKindId = 0x07011000;
  uWp10() = default;
};

class uWp29 : public uWeapon {
  ZE_DTI_DECLARE(uWp29)
public:
  static constexpr u32 kKindId = 0x07012900;
  uWp29() = default;
};

class uWp83 : public uWpShell {
  ZE_DTI_DECLARE(uWp83)
public:
  static constexpr u32 kKindId = 0x07018300;
  uWp83() = default;
};
