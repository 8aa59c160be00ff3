// The contact of a segment with the slot-0 shape of a unit shape node, by the
// node's shape kind; a geometry of another class than the kind names, or any
// other kind, meets nothing. Object ray tests and the laser trace use it.
#pragma once

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "game/pawn/hit/cNoxTree.h"

namespace nodecontact {

inline bool contactSegment(const ZeSegment& segment, const cNoxTree::Node& node, ZeContact* segRec,
                           ZeContact* shapeRec) {
  const ZeGeometry* shape = node.getShapeNum() ? node.getShape(0) : nullptr;
  if (!shape) return false;
  switch (node.mShape) {
    case cNoxTree::kShapeSphere:
      return shape->mType == ZeGeometry::kKindSphere &&
             ZeGeom::contactSegmentSphere(segment, static_cast<const ZeGeomSphere*>(shape)->mSphere, nullptr, segRec,
                                          shapeRec);
    case cNoxTree::kShapeCapsule:
      return shape->mType == ZeGeometry::kKindCapsule &&
             ZeGeom::contactSegmentCapsule(segment, static_cast<const ZeGeomCapsule*>(shape)->mCapsule, nullptr,
                                           segRec, shapeRec);
    case cNoxTree::kShapeBox:
      return shape->mType == ZeGeometry::kKindAABB &&
             ZeGeom::contactSegmentAABB(segment, static_cast<const ZeGeomAABB*>(shape)->mAABB, nullptr, segRec,
                                        shapeRec);
    case cNoxTree::kShapeOrientedBox:
      return shape->mType == ZeGeometry::kKindOBB &&
             ZeGeom::contactSegmentOBB(segment, static_cast<const ZeGeomOBB*>(shape)->mOBB, nullptr, segRec, shapeRec);
    default:
      return false;
  }
}

}  // namespace nodecontact
