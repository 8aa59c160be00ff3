// The AI system: the analysis, position and state-machine modules. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sAI : public cSystem {
  ZE_DTI_DECLARE(sAI)
public:
  sAI();
  ~sAI() override;
  static sAI* get() { return spInstance; }

private:
  static sAI* spInstance;
};
