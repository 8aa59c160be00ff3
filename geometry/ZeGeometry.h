// Shape base classes: every stored shape is a ZeGeometry with a kind number;
// convex shapes add a margin and a support function for GJK and EPA.
#pragma once

#include "core/object/ZeObject.h"
#include "geometry/ZeGeomRecords.h"

class ZeGeometry : public ZeObject {
  ZE_DTI_DECLARE(ZeGeometry)
public:
  enum Kind : u32 {
    kKindConvex = 0,
    kKindLineSegment = 2,
    kKindRay = 3,
    kKindPlane = 4,
    kKindSphere = 5,
    kKindCapsule = 6,
    kKindAABB = 7,
    kKindOBB = 8,
    kKindTriangle = 10,
    kKindMinkowskiDiff = 15,
  };

  ZeGeometry() = default;
  void registerProperties(ZePropertyList* list) override;  // mType
  virtual void getAABB(ZeAABB& out) const;                 // slot 5
  virtual void getBoundingSphere(ZeSphere& out) const;     // slot 6
  virtual void update() {}                                 // slot 7
  // The box covered while the shape's frame moves from p to p + m.
  void getSweptAABB(const ZeVector3& p, const ZeVector3& m, ZeAABB& out) const;

  u32 mType = kKindConvex;
};

class ZeGeomConvex : public ZeGeometry {
  ZE_DTI_DECLARE(ZeGeomConvex)
public:
  static constexpr f32 kDefaultMargin = 0.04f;

  ZeGeomConvex() = default;
  void registerProperties(ZePropertyList* list) override;  // the base list, then mMargin
  // The core support point moved by the margin along d. A zero direction
  // takes (1, 0, 0), so callers always get a finite point.
  ZeVector3& getSupportWithMargin(ZeVector3& out, const ZeVector3& d) const;
  virtual ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const;  // slot 9: the origin
  virtual void setMargin(f32 margin) { mMargin = margin; }
  virtual f32 getMargin() const { return mMargin; }
  virtual void scale(f32 factor) {}

  f32 mMargin = kDefaultMargin;
};

// Kind 2: the probe of segment queries; built by value, it has no class record.
class ZeGeomLineSegment : public ZeGeomConvex {
public:
  ZeGeomLineSegment() { mType = kKindLineSegment; }
  ZeGeomLineSegment(const ZeVector3& p0, const ZeVector3& p1) : ZeGeomLineSegment() { mSegment = {p0, p1}; }
  void getAABB(ZeAABB& out) const override;
  void getBoundingSphere(ZeSphere& out) const override;
  ZeVector3& getSupport(ZeVector3& out, const ZeVector3& d) const override;

  ZeSegment mSegment;  // p0 in a, p1 in b
};
