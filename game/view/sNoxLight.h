// The light system: the scene's light sets. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class sNoxLight : public cSystem {
  ZE_DTI_DECLARE(sNoxLight)
public:
  sNoxLight();
  ~sNoxLight() override;
  static sNoxLight* get() { return spInstance; }

private:
  static sNoxLight* spInstance;
};
