// The item light: a directional light circling about the vertical axis; the
// stage keeps one on move line 29 for dropped items.
#pragma once

#include "render/light/uInfiniteLight.h"

class uItemLight : public uInfiniteLight {
  ZE_DTI_DECLARE(uItemLight)
public:
  static constexpr u32 kMoveLine = 29;
  static constexpr u32 kGroup = 2048;
  // The main system's frame-state bit that holds the turning.
  static constexpr u32 kFrameStateHold = 0x800;
  uItemLight();
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  // One turn step of `degrees`, wrapped into (-180, 180].
  static f32 wrapYaw(f32 degrees);

  f32 mYaw = 0.0f;     // degrees
  f32 mDirY = 30.0f;   // elevation, degrees
  f32 mSpeed = 200.0f;  // degrees per second
};
