// The key-framed area camera of the play camera controller (mAnim). This form
// keeps the state its reset gives and what the controller reads; playing the
// key poses comes with the area and list cameras, so its update does nothing.
#pragma once

#include "game/view/camera/uCameraBase.h"

class uCameraAnimation : public uCameraBase {
  ZE_DTI_DECLARE(uCameraAnimation)
public:
  static constexpr u32 kKeyMax = 32;

  uCameraAnimation() { reset(); }
  void registerProperties(ZePropertyList* list) override;
  // Aims = the current pose, no keys, time 0, a cut and a blend of 0 s asked
  // for, no wall push.
  void reset() override;
  void update(f32) override {}

  f32 Timer = 0.0f;
  u32 mKeyNum = 0;
};
