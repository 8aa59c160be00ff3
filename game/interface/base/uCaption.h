// A placeable caption: a message number and a screen position that data
// sets through properties. It neither moves nor draws by itself.
#pragma once

#include "core/unit/cUnit.h"

class uCaption : public cUnit {
  ZE_DTI_DECLARE(uCaption)
public:
  uCaption() { setTransMode(1); }
  void registerProperties(ZePropertyList* list) override;

  s32 mMessageNo = -1;
  u32 mPosX = 0;
  u32 mPosY = 600;
};
