// The network system (offline): sessions and their messages. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxNetwork : public cSystem {
  ZE_DTI_DECLARE(sNoxNetwork)
public:
  sNoxNetwork();
  ~sNoxNetwork() override;
  static sNoxNetwork* get() { return spInstance; }
  void moveExtra();

private:
  static sNoxNetwork* spInstance;
};
