// Axis-aligned box shape (kind 7).
#pragma once

#include "geometry/ZeGeometry.h"

// Tags itself as a box on construction and answers its queries from the public mAABB, which
// callers such as sweepCapsuleAABB fill in directly.
class ZeGeomAABB : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomAABB)
public:
  ZeGeomAABB() { mType = kKindAABB; }
  void registerProperties(ZePropertyList* list) override;  // the convex list, then mAABB
  void getAABB(ZeAABB& out) const override;
  void getBoundingSphere(ZeSphere& out) const override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;
  void scale(f32 factor) override;

  ZeAABB mAABB;
};
