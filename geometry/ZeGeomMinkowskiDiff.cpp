// Minkowski difference shape.
#include "geometry/ZeGeomMinkowskiDiff.h"

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"

// Presents two placed convex shapes as one convex shape. A support query sends the direction to A
// and its opposite to B, each in its own frame, and subtracts the resulting points. Both operands
// must be set before getSupport, which uses them unchecked, while the other methods skip a null
// one.
ZE_DTI_DEFINE(ZeGeomMinkowskiDiff, ZeGeomConvex, 0, 0)

void ZeGeomMinkowskiDiff::registerProperties(ZePropertyList* list) {
  ZeGeomConvex::registerProperties(list);
  list->addMember(this, "mpConvexA", ZeProperty::kClassRef, &mpConvexA);
  list->addMember(this, "mpConvexB", ZeProperty::kClassRef, &mpConvexB);
  list->addMember(this, "mTransA", ZeProperty::kMatrix44, &mTransA);
  list->addMember(this, "mTransB", ZeProperty::kMatrix44, &mTransB);
}

void ZeGeomMinkowskiDiff::update() {
  if (mpConvexA) mpConvexA->update();
  if (mpConvexB) mpConvexB->update();
}

ZeVector3& ZeGeomMinkowskiDiff::getSupport(ZeVector3& out, const ZeVector3& d) const {
  ZeVector3 dA = ZeGeomMath::toFrameDir(d, mTransA);
  ZeVector3 dB = -ZeGeomMath::toFrameDir(d, mTransB);
  ZeVector3 sA, sB;
  mpConvexA->getSupport(sA, dA);
  mpConvexB->getSupport(sB, dB);
  // Both points are brought into the common space before subtracting. The members hold only the
  // latest query, so read them before the next one.
  mWitnessA = ZeGeomMath::transformPoint(sA, mTransA);
  mWitnessB = ZeGeomMath::transformPoint(sB, mTransB);
  out = mWitnessA - mWitnessB;
  return out;
}

f32 ZeGeomMinkowskiDiff::getMargin() const {
  f32 margin = mpConvexA ? mpConvexA->getMargin() : 0.0f;
  return margin + (mpConvexB ? mpConvexB->getMargin() : 0.0f);
}

f32 ZeGeomMinkowskiDiff::getSize() const {
  f32 size = getMargin();
  for (const ZeGeomConvex* convex : {mpConvexA, mpConvexB}) {
    if (!convex) continue;
    ZeSphere bound;
    convex->getBoundingSphere(bound);
    // Bounds how far the difference can spread: radii 2 and 3 with margins of 0.1 each give 5.2.
    size += bound.radius();
  }
  return size;
}

void ZeGeomMinkowskiDiff::scale(f32 factor) {
  // The operands are borrowed, so other holders of the same shapes see the new size.
  if (mpConvexA) mpConvexA->scale(factor);
  if (mpConvexB) mpConvexB->scale(factor);
  for (int k = 0; k < 2; ++k) {
    ZeMatrix& m = k == 0 ? mTransA : mTransB;
    ZeVector3 t = ZeGeomMath::row(m, 3) * factor;
    m = ZeGeomMath::translation(t);
  }
}
