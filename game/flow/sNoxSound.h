// The game sound system: the game's sound requests over the sound output. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxSound : public cSystem {
  ZE_DTI_DECLARE(sNoxSound)
public:
  sNoxSound();
  ~sNoxSound() override;
  static sNoxSound* get() { return spInstance; }

private:
  static sNoxSound* spInstance;
};
