// The trigger area object: a zone built from its placement record's shape
// (attribute word 0x3200010 with the angle window, 0x3000010 without). What
// the zone starts comes with the object kinds.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class uOmArea : public uObjModel {
  ZE_DTI_DECLARE(uOmArea)
public:
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  uOmArea() = default;
  ~uOmArea() override { removeZone(mpZone); }
  void setAreaShape(AreaHitShape* shape) { mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain); }
  cAreaHit* mpZone = nullptr;
};
