// Hemisphere light unit: a sky and a ground colour lighting the light group
// it names. The model viewer area makes one for group 127.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"

class uHemiSphereLight : public cUnit {
  ZE_DTI_DECLARE(uHemiSphereLight)
public:
  uHemiSphereLight() = default;
  void registerProperties(ZePropertyList* list) override;

  u32 mGroup = 0;
  ZeVector4 mSkyColor{1.0f, 1.0f, 1.0f, 1.0f};
  ZeVector4 mGroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};
