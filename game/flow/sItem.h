// The item manager: the items in the field. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sItem : public cSystem {
  ZE_DTI_DECLARE(sItem)
public:
  sItem();
  ~sItem() override;
  static sItem* get() { return spInstance; }

private:
  static sItem* spInstance;
};
