// The scenario system: the story progress of the stages. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sScenario : public cSystem {
  ZE_DTI_DECLARE(sScenario)
public:
  sScenario();
  ~sScenario() override;
  static sScenario* get() { return spInstance; }

private:
  static sScenario* spInstance;
};
