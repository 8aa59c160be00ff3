// A unit's list of push-out shapes against the stage collision. Each node is
// one shape (sphere, capsule, axis-aligned or oriented box) with its active
// flag and its skip flag; a skipped node stays in the list but pushes nothing
// (pawn actions skip them during grabs, jumps and events).
#pragma once

#include <vector>

#include "core/object/ZeObject.h"
#include "geometry/ZeGeomRecords.h"

class cObjAdj : public ZeObject {
  ZE_DTI_DECLARE(cObjAdj)
public:
  enum ShapeType : u8 { kShapeSphere, kShapeCapsule, kShapeBox, kShapeOrientedBox };
  struct Node {
    u8 mActive = 1;
    u8 mSkip = 0;
    u8 mType = kShapeSphere;
    // The shape in world space, the one of its type (the others unused).
    ZeSphere mSphere;
    ZeCapsule mCapsule;
    ZeAABB mBox;
    ZeOBB mOrientedBox;
  };

  cObjAdj() = default;
  // The same skip flag on every node of the list.
  void setAllSkip(bool flag);

  std::vector<Node> mNode;
};
