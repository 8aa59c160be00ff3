// Plane shape (kind 4): convex only by name; its support is the base's origin.
#pragma once

#include "geometry/ZeGeometry.h"

class ZeGeomPlane : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomPlane)
public:
  ZeGeomPlane() { mType = kKindPlane; }

  ZePlane mPlane;
};
