// The debug tool system: the tool pages of the systems. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

class sNoxTool : public cSystem {
  ZE_DTI_DECLARE(sNoxTool)
public:
  sNoxTool();
  ~sNoxTool() override;
  static sNoxTool* get() { return spInstance; }

private:
  static sNoxTool* spInstance;
};
