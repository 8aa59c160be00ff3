// The camera system: the game's view cameras. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sNoxCamera : public cSystem {
  ZE_DTI_DECLARE(sNoxCamera)
public:
  sNoxCamera();
  ~sNoxCamera() override;
  static sNoxCamera* get() { return spInstance; }

private:
  static sNoxCamera* spInstance;
};
