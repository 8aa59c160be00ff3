// Abstract base of the water units: the flag that a derived unit sets once
// its construction is complete, the fog switch and the render type, and
// their two properties.
#pragma once

#include "core/unit/cUnit.h"

class uWater : public cUnit {
  ZE_DTI_DECLARE(uWater)
public:
  uWater() = default;
  void registerProperties(ZePropertyList* list) override;

  // 0 at construction; a derived unit sets it to 1 when its own
  // construction has ended.
  u8 mConstructed = 0;
  bool mFog = true;
  u32 mRenderType = 2;
};
