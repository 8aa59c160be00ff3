// The enemy manager: the enemy units. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sEnemy : public cSystem {
  ZE_DTI_DECLARE(sEnemy)
public:
  sEnemy();
  ~sEnemy() override;
  static sEnemy* get() { return spInstance; }

private:
  static sEnemy* spInstance;
};
