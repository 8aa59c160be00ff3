// The hemisphere light: an ambient light with mColor on the side of mDir and
// mRevColor on the side away from it, for every point of its groups. The
// model viewer area makes one for its group.
#pragma once

#include "render/light/uLight.h"

class uHemiSphereLight : public uLight {
  ZE_DTI_DECLARE(uHemiSphereLight)
public:
  uHemiSphereLight();
  void registerProperties(ZePropertyList* list) override;
  bool evaluateSH(const ZeVector3& point, f32* sample) override;
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }

  ZeVector3 mRevColor{0, 0, 0};  // seen from the side away from mDir
  ZeVector3 mDir{0, 1, 0};       // the side that gets mColor
};
