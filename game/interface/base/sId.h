// The interface system: the screens and their id maps. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class sId : public cSystem {
  ZE_DTI_DECLARE(sId)
public:
  sId();
  ~sId() override;
  static sId* get() { return spInstance; }
  void releaseIdMap();

private:
  static sId* spInstance;
};
