// The shut leaf of a co-op door or gate as stage collision: the object's
// push-out shape 0 entered into the stage collision's query list for one
// frame, so that a unit's stage push-out (swept from its previous point to
// its new one) and the stage queries stop at the leaf. Kept to this header
// so that both objects share it without a source file of its own.
#pragma once

#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/hit/cNoxTree.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionNode.h"

namespace coopobject {

// Push-out shape 0 when its node exists and is switched on, an oriented box
// placed from its joint now. The gate's set skips every shape, so the set's
// own pass never places them; the door's first frame comes before the set
// places anything. Placing a box twice in one frame gives the same box (it
// has no timed radius), so a set that did place it loses nothing.
inline cObjAdj::Node* placedShape0(const cObjAdj& set) {
  cObjAdj::Node* node = set.getNode(0);
  if (!node || !node->mEntry) return nullptr;
  if (node->mShape == cNoxTree::kShapeOrientedBox) node->update();
  return node;
}

// The geometry of push-out shape 0 placed now, or null.
inline ZeGeometry* placedShape0Geometry(const cObjAdj& set) {
  const cObjAdj::Node* node = placedShape0(set);
  return node && node->getShapeNum() ? node->getShape(0) : nullptr;
}

// The oriented box of push-out shape 0 placed now; false (and `out` kept)
// when that shape is missing, switched off or of another kind.
inline bool shape0Box(const cObjAdj& set, ZeOBB& out) {
  const ZeGeometry* shape = placedShape0Geometry(set);
  if (!shape || shape->mType != ZeGeometry::kKindOBB) return false;
  out = static_cast<const ZeGeomOBB*>(shape)->mOBB;
  return true;
}

// Enters push-out shape 0 of `set` through `node` for this frame when that
// push-out node exists and is enabled. False when nothing was entered.
inline bool enterShape0(const cObjAdj& set, sCollision::Node& node) {
  ZeGeometry* shape = placedShape0Geometry(set);
  sCollision* system = sCollision::get();
  if (!shape || !system || !node.setShape(shape, 0)) return false;
  node.updateAABB();
  return system->registerNode(&node, sCollision::Collider::kQueryListBit);
}

}  // namespace coopobject
