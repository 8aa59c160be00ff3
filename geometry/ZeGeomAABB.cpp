// Axis-aligned box shape.
#include "geometry/ZeGeomAABB.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"

// Answers bounds, support and scale queries straight from the two corners of mAABB; nothing is
// cached, so a changed box takes effect at once.
ZE_DTI_DEFINE(ZeGeomAABB, ZeGeomConvex, 0, 0)

void ZeGeomAABB::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addMember(this, "mAABB", ZeProperty::kAabb, &mAABB);
}

void ZeGeomAABB::getAABB(ZeAABB& out) const { out = mAABB; }

void ZeGeomAABB::getBoundingSphere(ZeSphere& out) const {
  ZeVector3 c = (mAABB.min + mAABB.max) * 0.5f;
  out = ZeSphere(c, (mAABB.max - c).length());
}

ZeVector3& ZeGeomAABB::getSupport(ZeVector3& out, const ZeVector3& d) const {
  // A zero direction becomes (1, 1, 1), which selects the max corner.
  ZeVector3 dir = d.lengthSq() == 0.0f ? ZeVector3(1, 1, 1) : d;
  out = {dir.x > 0 ? mAABB.max.x : mAABB.min.x, dir.y > 0 ? mAABB.max.y : mAABB.min.y,
         dir.z > 0 ? mAABB.max.z : mAABB.min.z};
  return out;
}

void ZeGeomAABB::scale(f32 factor) {
  // Scaling is about the origin, so an off-centre box also moves.
  mAABB.min *= factor;
  mAABB.max *= factor;
}
