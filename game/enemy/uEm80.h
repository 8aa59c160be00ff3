// Enemy 80: what projectiles ask of it when one of them hits it. In its
// deflect state a projectile glances off without exploding; in its catch
// state the projectile's impact is cancelled and it flies on (the enemy's
// actions set the state; its behaviour comes with the enemy itself).
#pragma once

#include "game/pawn/enemy/uEnemy.h"

class uWpShell;

class uEm80 : public uEnemy {
  ZE_DTI_DECLARE(uEm80)
public:
  static constexpr u32 kKindId = 0x03008000;
  enum ShellAnswer : u8 { kShellHit, kShellDeflect, kShellCatch };

  uEm80() = default;

  virtual ShellAnswer answerShell(uWpShell* shell) { return ShellAnswer(mShellState); }

  u8 mShellState = kShellHit;
};
