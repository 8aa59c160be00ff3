// Plane shape (kind 4): convex only by name; its support is the base's origin.
#pragma once

#include "geometry/ZeGeometry.h"

class ZeGeomPlane : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomPlane)
public:
  ZeGeomPlane() { mType = kKindPlane; }
  // The base list, then mPlane as one "Plane" value: the normal in three floats,
  // the offset in the fourth.
  void registerProperties(ZePropertyList* list) override;
  const ZeVector4* getPlaneValue(ZeVector4* buffer);
  void setPlaneValue(const ZeVector4& value);

  ZePlane mPlane;
};
