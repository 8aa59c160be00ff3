// The storage system: the save device and its requests. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxStorage : public cSystem {
  ZE_DTI_DECLARE(sNoxStorage)
public:
  sNoxStorage();
  ~sNoxStorage() override;
  static sNoxStorage* get() { return spInstance; }

private:
  static sNoxStorage* spInstance;
};
