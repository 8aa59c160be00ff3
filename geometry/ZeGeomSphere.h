// Sphere shape (kind 5).
#pragma once

#include "geometry/ZeGeometry.h"

// Presents one ZeSphere as a convex shape: the constructor sets the kind, and bounds, support
// point and scaling work directly on the public mSphere, without cached results.
class ZeGeomSphere : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomSphere)
public:
  ZeGeomSphere() { mType = kKindSphere; }
  void registerProperties(ZePropertyList* list) override;  // the convex list, then mSphere
  void getAABB(ZeAABB& out) const override;
  void getBoundingSphere(ZeSphere& out) const override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;
  void scale(f32 factor) override;

  ZeSphere mSphere;
};
