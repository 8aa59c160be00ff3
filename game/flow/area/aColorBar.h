// The colour-bar area: a test picture on a grey screen; the picture's unit
// asks for the model viewer.
#pragma once

#include "core/unit/cArea.h"

class aColorBar : public cArea {
  ZE_DTI_DECLARE(aColorBar)
public:
  static constexpr u32 kBackground = 0x00404040u;
  static constexpr u32 kBarLine = 1;
  aColorBar() = default;
  bool load() override { return true; }
  void start() override;
  void end() override;
};
