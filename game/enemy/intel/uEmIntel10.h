// The common humanoid enemy's intel. This form is made at the enemy's init
// and thinks nothing of its own yet: the enemy's requests come from its
// actions and scripts. Its per-frame query answers false, which lets the idle
// voices play.
#pragma once

#include "game/enemy/intel/uEmIntel.h"

class uEmIntel10 : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntel10)
public:
  // An intel owned by the enemy, kept (bit 0x2000) and in move line 5; null
  // for a null enemy.
  static uEmIntel10* create(uEnemy* enemy);
  // Asked with the enemy every frame; true holds the enemy's idle voices.
  virtual bool isBusy(uEnemy* enemy) { return false; }
};
