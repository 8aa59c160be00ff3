// Colour-bar test picture. Shown by the colour-bar area; the pad's button bit
// 0x8 asks the area system for the model viewer.
#pragma once

#include "core/unit/cUnit.h"

class uColorBar : public cUnit {
  ZE_DTI_DECLARE(uColorBar)
public:
  static constexpr u32 kViewerButton = 0x8;
  static constexpr const char* kViewerArea = "aViewer";
  uColorBar() = default;
  void move() override;
};
