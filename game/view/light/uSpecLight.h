// The specular light: a directional light that leans its own direction toward
// the camera's view, by a rate and within a limit about each axis.
#pragma once

#include "render/light/uInfiniteLight.h"

class uSpecLight : public uInfiniteLight {
  ZE_DTI_DECLARE(uSpecLight)
public:
  uSpecLight() = default;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  // mDir from mLightDir, mViewDir, mViewRate and mViewMask.
  void lean();

  ZeVector3 mLightDir{0, 0, 1};
  ZeVector3 mViewDir{0, 0, 1};  // written from the viewport camera each frame
  f32 mViewRate = 0.0f;         // 0 keeps mLightDir, 1 turns all the way to the view
  f32 mViewMask = 0.0f;         // limit of the turn about each axis, degrees
};
