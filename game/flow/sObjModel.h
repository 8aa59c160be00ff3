// The object-model manager: the placed object models. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sObjModel : public cSystem {
  ZE_DTI_DECLARE(sObjModel)
public:
  sObjModel();
  ~sObjModel() override;
  static sObjModel* get() { return spInstance; }

private:
  static sObjModel* spInstance;
};
