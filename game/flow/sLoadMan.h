// The load manager: the background loads of the areas. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sLoadMan : public cSystem {
  ZE_DTI_DECLARE(sLoadMan)
public:
  sLoadMan();
  ~sLoadMan() override;
  static sLoadMan* get() { return spInstance; }

private:
  static sLoadMan* spInstance;
};
