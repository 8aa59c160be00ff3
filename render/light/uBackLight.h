// The back light: a directional ambient light that shines along a camera's
// viewing direction, lighting what the viewer faces. It has no direction of
// its own; the registry's query uses viewport 0's camera, and the game's
// light system asks per view.
#pragma once

#include "render/light/uLight.h"

class uBackLight : public uLight {
  ZE_DTI_DECLARE(uBackLight)
public:
  uBackLight();
  bool evaluateSH(const ZeVector3& point, f32* sample) override { return evaluateSHForView(point, sample, 0); }
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }
  // Slot 16: the light of viewport `viewportNo`'s camera; false without one.
  virtual bool evaluateSHForView(const ZeVector3& point, f32* sample, u32 viewportNo);
};
