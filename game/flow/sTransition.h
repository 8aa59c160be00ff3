// The transition system: the screen transitions between areas. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sTransition : public cSystem {
  ZE_DTI_DECLARE(sTransition)
public:
  sTransition();
  ~sTransition() override;
  static sTransition* get() { return spInstance; }
  void moveExtra();

private:
  static sTransition* spInstance;
};
