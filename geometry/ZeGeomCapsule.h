// Capsule shape (kind 6): the points within a radius of a segment.
#pragma once

#include "geometry/ZeGeometry.h"

class ZeGeomCapsule : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomCapsule)
public:
  ZeGeomCapsule() { mType = kKindCapsule; }
  void registerProperties(ZePropertyList* list) override;  // the convex list, then mCapsule
  void getAABB(ZeAABB& out) const override;
  void getBoundingSphere(ZeSphere& out) const override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;
  void scale(f32 factor) override;

  ZeCapsule mCapsule;
};
