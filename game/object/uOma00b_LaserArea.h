// The laser area: a projector sweeping a spot along its list of path points
// through a zone built from its placement shape. The sweep comes with the
// stage objects; here the zone, the copied points and the record's values.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/object/uObjModel.h"

class uOma00b_LaserArea : public uObjModel {
  ZE_DTI_DECLARE(uOma00b_LaserArea)
public:
  static constexpr u32 kKindId = 0x06a00b00u;
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  // One path point: the spot's place, its time stamp and its hit radius.
  class Pos : public ZeObject {
    ZE_DTI_DECLARE(Pos)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 mPos{0, 0, 0};
    f32 mSec = 0.0f;
    f32 mHitRad = 100.0f;
  };
  uOma00b_LaserArea() = default;
  ~uOma00b_LaserArea() override;
  void setAreaShape(AreaHitShape* shape) { mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain); }
  // Copies of the list's points (entries of other classes skipped).
  void setPosList(const ZeArray& list);
  cAreaHit* mpZone = nullptr;
  ZeArray mPosList;  // owned copies
  f32 mSleepSec = 0.0f;
  u8 mProjector = 0;
  // Whether the beam is on (the partner waits while it is); the sweep sets it.
  bool isFiring() const { return mbFiring != 0; }
  u8 mbFiring = 0;
};
