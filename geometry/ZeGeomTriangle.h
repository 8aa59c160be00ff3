// Triangle shape (kind 10).
#pragma once

#include "geometry/ZeGeometry.h"

// Presents three corners as a convex shape: box, circumsphere and support corner are worked out
// from the public mTriangle on each call, and scaling changes it in place.
class ZeGeomTriangle : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomTriangle)
public:
  ZeGeomTriangle() { mType = kKindTriangle; }
  void registerProperties(ZePropertyList* list) override;  // the convex list, then mTriangle
  void getAABB(ZeAABB& out) const override;
  void getBoundingSphere(ZeSphere& out) const override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;
  void scale(f32 factor) override;

  ZeTriangle mTriangle;
};
