// The shut leaf of a co-op door or gate as stage collision: the object's
// push-out shape 0 entered into the stage collision's query list for one
// frame, so that a unit's stage push-out (swept from its previous point to
// its new one) and the stage queries stop at the leaf. Kept to this header
// so that both objects share it without a source file of its own.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/uCoord.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/hit/cNoxTree.h"
#include "game/pawn/sub/cSub.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionNode.h"

namespace coopobject {

// An upright box on the unit: its centre `local` in the unit's frame, its
// axes turned by the unit's yaw alone, so that a tilted placement still
// stands the leaf straight up.
inline ZeOBB uprightBox(const uCoord& unit, const ZeVector3& local, const ZeVector3& half) {
  ZeVector3 centre;
  cSub::transformPoint(centre, local, unit.mPos, unit.getAngle());
  ZeMatrix axes;
  cSub::setMatrixAngles(axes, ZeVector3(0, unit.getAngleY(), 0));
  cSub::setMatrixPos(axes, centre);
  return ZeOBB(half, axes);
}

// Enters push-out shape 0 of `set` through `node` for this frame when that
// push-out node exists and is enabled. Any shape but an oriented box is
// replaced by `leaf`, held in `keep`: a sphere about a hinge or a low strip
// along the sill would leave most of the leaf open to a walking unit. False
// when nothing was entered.
inline bool enterShutLeaf(const cObjAdj& set, const ZeOBB& leaf, sCollision::Node& node, ZeGeomOBB& keep) {
  const cObjAdj::Node* pushOut = set.getNode(0);
  sCollision* system = sCollision::get();
  if (!pushOut || !pushOut->mEntry || !system) return false;
  ZeGeometry* shape = pushOut->getShapeNum() ? pushOut->getShape(0) : nullptr;
  if (pushOut->mShape != cNoxTree::kShapeOrientedBox || !shape || shape->mType != ZeGeometry::kKindOBB) {
    keep.mOBB = leaf;
    shape = &keep;
  }
  if (!node.setShape(shape, 0)) return false;
  node.updateAABB();
  return system->registerNode(&node, sCollision::Collider::kQueryListBit);
}

}  // namespace coopobject
