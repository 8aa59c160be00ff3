// The directional light: one colour from one direction, everywhere.
#pragma once

#include "render/light/uLight.h"

class uInfiniteLight : public uLight {
  ZE_DTI_DECLARE(uInfiniteLight)
public:
  uInfiniteLight();
  void registerProperties(ZePropertyList* list) override;
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }

  // From the scene towards the light; expected of unit length, used as it is.
  ZeVector3 mDir{0.0f, 0.0f, 1.0f};
};
