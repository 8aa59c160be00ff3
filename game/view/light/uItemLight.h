// Item light: the light the stage shines on dropped items, a colour and a
// flag word. The stage makes one on move line 29.
#pragma once

#include "core/unit/cUnit.h"

class uItemLight : public cUnit {
  ZE_DTI_DECLARE(uItemLight)
public:
  static constexpr u32 kMoveLine = 29;
  uItemLight() = default;
  void registerProperties(ZePropertyList* list) override;

  f32 mColor[3] = {1.0f, 1.0f, 1.0f};
  u32 mFlag = 0;
};
