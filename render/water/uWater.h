// Abstract base of the water units: the flag that a derived unit sets once
// its construction is complete, the fog switch and the render type, and
// their two properties; the angle conversion the placed water units share.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"

class uWater : public cUnit {
  ZE_DTI_DECLARE(uWater)
public:
  uWater() = default;
  void registerProperties(ZePropertyList* list) override;

  // The "mAngle" of the water units: Euler angles in radians (x pitch,
  // y yaw, z roll) of the rotation Rz(z)·Rx(x)·Ry(y), row vectors. The two
  // are inverses of each other (within rounding, pitch inside ±π/2).
  static ZeQuaternion quatOfAngle(const ZeVector3& angle);
  static ZeVector3 angleOfQuat(const ZeQuaternion& q);

  // 0 at construction; a derived unit sets it to 1 when its own
  // construction has ended (the interactive water: its pass lists exist).
  u8 mConstructed = 0;
  bool mFog = true;
  u32 mRenderType = 2;
};
