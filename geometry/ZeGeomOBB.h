// Oriented box shape (kind 8).
#pragma once

#include "geometry/ZeGeometry.h"

class ZeGeomOBB : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomOBB)
public:
  ZeGeomOBB() { mType = kKindOBB; }
  void registerProperties(ZePropertyList* list) override;  // the convex list, then mOBB
  void getAABB(ZeAABB& out) const override;
  void getBoundingSphere(ZeSphere& out) const override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;
  void scale(f32 factor) override;

  ZeOBB mOBB;
};
