// Oriented box shape.
#include "geometry/ZeGeomOBB.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"

// Wraps an oriented box, half extents h in frame m, as a convex shape. Bounds and support points
// are built from corners in box space and then carried out through m.
ZE_DTI_DEFINE(ZeGeomOBB, ZeGeomConvex, 0, 0)

void ZeGeomOBB::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addMember(this, "mOBB", ZeProperty::kObb, &mOBB);
}

void ZeGeomOBB::getAABB(ZeAABB& out) const {
  out = ZeAABB();
  for (u32 bits = 0; bits < 8; ++bits) {
    // Each bit picks the sign on one axis: bits = 5 gives +x, -y, +z.
    ZeVector3 local{bits & 1 ? mOBB.h.x : -mOBB.h.x, bits & 2 ? mOBB.h.y : -mOBB.h.y,
                    bits & 4 ? mOBB.h.z : -mOBB.h.z};
    ZeVector3 p = ZeGeomMath::transformPoint(local, mOBB.m);
    out.min = ZeGeomMath::vmin(out.min, p);
    out.max = ZeGeomMath::vmax(out.max, p);
  }
}

void ZeGeomOBB::getBoundingSphere(ZeSphere& out) const {
  out = ZeSphere(ZeGeomMath::row(mOBB.m, 3), mOBB.h.length());
}

ZeVector3& ZeGeomOBB::getSupport(ZeVector3& out, const ZeVector3& d) const {
  // A zero direction has no furthest corner, so a fixed one stands in.
  ZeVector3 dir = d.lengthSq() == 0.0f ? ZeVector3(1, 1, 1) : d;
  ZeVector3 local = ZeGeomMath::transformDir(dir, ZeGeomMath::inverse(mOBB.m));
  // A component of exactly 0 takes the negative side, so ties give a repeatable corner.
  ZeVector3 corner{local.x > 0 ? mOBB.h.x : -mOBB.h.x, local.y > 0 ? mOBB.h.y : -mOBB.h.y,
                   local.z > 0 ? mOBB.h.z : -mOBB.h.z};
  out = ZeGeomMath::transformPoint(corner, mOBB.m);
  return out;
}

// Only the extents change; the centre stays put.
void ZeGeomOBB::scale(f32 factor) { mOBB.h *= factor; }
