// A player's stage push-out walking at a co-op door's or gate's shut leaf,
// the object entering its collision every frame of the walk.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/adjust/cScrAdj.h"
#include "game/pawn/hit/cNoxTree.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace shutleaftest {

// Push-out shape 0 as the demo door's and gate's: a fixed oriented box
// spanned by two corners, here on the unit's own matrix (the test objects
// have no model; at rest the demo's hinge and root joints stand there).
inline bool addBoxShape0(cObjAdj& set, cUnit* unit, const ZeVector3& corner0, const ZeVector3& corner1) {
  if (!set.setup(unit, 1)) return false;
  cObjAdj::Node* box = set.addNode(cObjAdj::Node::kTypeFixed, 5, cNoxTree::kShapeOrientedBox);
  if (!box) return false;
  box->Jnt0 = box->Jnt1 = cNoxTree::Node::kJointWorld;
  box->setOffset(0, corner0);
  box->setOffset(1, corner1);
  box->mEntry = true;
  return true;
}

// The player is let go at `start` and walks `walk` units along -z in
// `frames` equal steps, with the pawn's set-up (sphere of 40, probe 30 / -15
// / -15); before each step the collision frame opens, the object moves and
// the collision step runs. Answers where he ends.
template <class Object>
ZeVector3 walkAlongMinusZ(pawntest::TestWorld& world, Object& object, const ZeVector3& start, f32 walk, s32 frames) {
  cScrAdj adj;
  adj.setup(40, 100, {}, 0x3fffff00);
  ZeVector3 p = start;
  adj.setMove(p, true);
  for (s32 i = 0; i < frames; ++i) {
    world->beginFrame();
    object.moveObject();
    world->move();
    p.z -= walk / f32(frames);
    adj.adjust(p, ZeQuaternion(), ZeMatrix(), 30, -15, -15);
  }
  return p;
}

}  // namespace shutleaftest
