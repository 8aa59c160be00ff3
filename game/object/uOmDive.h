// The dive spot: it takes its place and turn from its placement shape, then
// builds its zone round its origin. The dive itself comes with the object kinds.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmDive : public uObjModel {
  ZE_DTI_DECLARE(uOmDive)
public:
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  uOmDive() = default;
  ~uOmDive() override { removeZone(mpZone); }
  void setAreaShape(AreaHitShape* shape);
  cAreaHit* mpZone = nullptr;
  f32 mDiveAngle = 0.0f;
};
