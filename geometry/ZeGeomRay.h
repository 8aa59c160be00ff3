// Ray shape (kind 3): not convex, no margin, no support function.
#pragma once

#include "geometry/ZeGeometry.h"

class ZeGeomRay : public ZeGeometry {
  ZE_DTI_DECLARE(ZeGeomRay)
public:
  ZeGeomRay() { mType = kKindRay; }

  ZeRay mRay;
};
