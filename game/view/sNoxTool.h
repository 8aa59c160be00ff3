// The game's tool-page system: the engine's tool pages as they are; it adds
// only its own class record.
#pragma once

#include "media/sTool.h"

class sNoxTool : public sTool {
  ZE_DTI_DECLARE(sNoxTool)
public:
  sNoxTool();
  ~sNoxTool() override;
  static sNoxTool* get() { return spInstance; }

private:
  static sNoxTool* spInstance;
};
