// The player manager: the player units. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sPlayer : public cSystem {
  ZE_DTI_DECLARE(sPlayer)
public:
  sPlayer();
  ~sPlayer() override;
  static sPlayer* get() { return spInstance; }

private:
  static sPlayer* spInstance;
};
