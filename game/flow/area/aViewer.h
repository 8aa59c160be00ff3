// The model viewer area: a free camera and a hemisphere light on a grey
// screen, for looking at models placed by the tools.
#pragma once

#include "core/unit/cArea.h"

class aViewer : public cArea {
  ZE_DTI_DECLARE(aViewer)
public:
  static constexpr u32 kBackground = 0xFF404040u;
  static constexpr u32 kLightGroup = 127;
  static constexpr u32 kCameraLine = 1;
  static constexpr u32 kLightLine = 2;
  aViewer() = default;
  bool load() override { return true; }
  void start() override;
  void end() override;
};
