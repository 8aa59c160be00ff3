// The light linker: binds lights to the units they reach. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sLightLinker : public cSystem {
  ZE_DTI_DECLARE(sLightLinker)
public:
  sLightLinker();
  ~sLightLinker() override;
  static sLightLinker* get() { return spInstance; }
  void shutdown();

private:
  static sLightLinker* spInstance;
};
