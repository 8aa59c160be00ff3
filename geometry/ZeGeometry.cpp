// Shape base classes and the line-segment shape.
#include "geometry/ZeGeometry.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"

ZE_DTI_DEFINE(ZeGeometry, ZeObject, 0, 0)
ZE_DTI_DEFINE(ZeGeomConvex, ZeGeometry, 0, 0)

void ZeGeometry::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU32, &mType);
}

void ZeGeomConvex::registerProperties(ZePropertyList* list) {
  ZeGeometry::registerProperties(list);
  list->addMember(this, "mMargin", ZeProperty::kF32, &mMargin);
}

// Fallback for shapes that don't override it: a cube of side 2 about the origin.
void ZeGeometry::getAABB(ZeAABB& out) const {
  out.min = {-1, -1, -1};
  out.max = {1, 1, 1};
}

void ZeGeometry::getBoundingSphere(ZeSphere& out) const { out = ZeSphere({0, 0, 0}, 1); }

void ZeGeometry::getSweptAABB(const ZeVector3& p, const ZeVector3& m, ZeAABB& out) const {
  ZeAABB box;
  getAABB(box);
  ZeVector3 lo = p + box.min, hi = p + box.max;
  // Joins the boxes at both ends of the move, so either sign of m works. With x from -1 to 1, p.x
  // = 5 and m.x = -3, lo is 4 and hi is 6, and the result spans 1 to 6.
  out.min = ZeGeomMath::vmin(lo, lo + m);
  out.max = ZeGeomMath::vmax(hi, hi + m);
}

ZeVector3& ZeGeomConvex::getSupportWithMargin(ZeVector3& out, const ZeVector3& d) const {
  f32 len = d.length();
  ZeVector3 dir = d;
  if (len == 0.0f) {
    dir = {1, 0, 0};
    len = 1;
  }
  f32 margin = getMargin();
  ZeVector3 s;
  getSupport(s, dir);
  // Dividing by len here spares normalizing d: a direction of length 2 with margin 0.04 is scaled
  // by 0.02. The zero case above set len to 1 to keep this finite.
  out = s + dir * (margin / len);
  return out;
}

ZeVector3& ZeGeomConvex::getSupport(ZeVector3& out, const ZeVector3& d) const {
  out = {0, 0, 0};
  return out;
}

void ZeGeomLineSegment::getAABB(ZeAABB& out) const {
  out.min = ZeGeomMath::vmin(mSegment.a, mSegment.b);
  out.max = ZeGeomMath::vmax(mSegment.a, mSegment.b);
}

void ZeGeomLineSegment::getBoundingSphere(ZeSphere& out) const {
  out = ZeSphere((mSegment.a + mSegment.b) * 0.5f, (mSegment.b - mSegment.a).length() * 0.5f);
}

ZeVector3& ZeGeomLineSegment::getSupport(ZeVector3& out, const ZeVector3& d) const {
  // A zero direction would make both products 0, so a fixed one is used. On a tie, b is returned.
  ZeVector3 dir = d.lengthSq() == 0.0f ? ZeVector3(1, 1, 1) : d;
  out = mSegment.a.dot(dir) > mSegment.b.dot(dir) ? mSegment.a : mSegment.b;
  // The copied end point brings its own fourth float, which is cleared here.
  out.w = 0;
  return out;
}
