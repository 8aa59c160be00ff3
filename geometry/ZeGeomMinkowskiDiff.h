// The Minkowski difference A' - B' of two placed convex shapes (kind 15):
// the set GJK and EPA search; its operands are borrowed, never owned.
#pragma once

#include "geometry/ZeGeometry.h"

class ZeGeomMinkowskiDiff : public ZeGeomConvex {
  ZE_DTI_DECLARE(ZeGeomMinkowskiDiff)
public:
  ZeGeomMinkowskiDiff() { mType = kKindMinkowskiDiff; }

  void setConvexA(const ZeMatrix& m, ZeGeomConvex* convex) {
    mTransA = m;
    mpConvexA = convex;
  }
  void setConvexB(const ZeMatrix& m, ZeGeomConvex* convex) {
    mTransB = m;
    mpConvexB = convex;
  }

  // The base list, then the operands and their placements as plain members.
  void registerProperties(ZePropertyList* list) override;
  void update() override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;
  f32 getMargin() const override;
  // Both operands' bounding radii and margins added up: the size of the
  // difference, which the searches' stop and degeneracy bounds scale with.
  f32 getSize() const;
  void scale(f32 factor) override;

  ZeGeomConvex* mpConvexA = nullptr;
  ZeGeomConvex* mpConvexB = nullptr;
  ZeMatrix mTransA;
  ZeMatrix mTransB;
  // Written by every support query: the points of A and B behind it.
  mutable ZeVector3 mWitnessA;
  mutable ZeVector3 mWitnessB;
};
