// A copy of a collision mesh's node array that the segment and box walks read
// instead of the mesh's nodes: a node's two child boxes laid out across vector
// lanes so one pass tests both children, the child indices and flags beside
// them, one 64-byte cache line per node (a mesh node, 80 bytes, always spans
// two). Same indices as the mesh's nodes.
#pragma once

#include "geometry/collision/sCollisionSbc.h"

class sCollision::Sbc::CompactTree {
public:
  struct alignas(64) Node {
    // kPlain: a child box is not finite; the walks decide on the mesh's node.
    enum : u8 { kPlain = 0x01 };
    f32 mMinXY[4];  // x of child 0, x of child 1, y of child 0, y of child 1
    f32 mMaxXY[4];
    f32 mZ[4];      // minimum z of child 0 and 1, maximum z of child 0 and 1
    u16 mChild[2];  // as the mesh node's
    u8 mFlags;      // the mesh node's leaf bits and kPlain
    u8 mUnused[11];
  };

  CompactTree() = default;
  ~CompactTree();
  CompactTree(const CompactTree&) = delete;
  CompactTree& operator=(const CompactTree&) = delete;

  // Copies the mesh's current nodes; false (holding nothing) when it has none
  // or memory runs out.
  bool build(const rCollision* mesh);
  void clear();
  // True while the copy still stands for the mesh's node array.
  bool matches(const rCollision* mesh) const {
    return mpNodes && mesh == mpMesh && mesh->getNodes() == mpMeshNodes && mesh->getNodeNum() == mNodeNum &&
           mesh->getNodeStamp() == mStamp;
  }
  const Node* getNodes() const { return mpNodes; }
  u32 getNodeNum() const { return mNodeNum; }

private:
  Node* mpNodes = nullptr;
  u32 mNodeNum = 0;
  const rCollision* mpMesh = nullptr;
  const rCollision::Node* mpMeshNodes = nullptr;
  u32 mStamp = 0;
};

static_assert(sizeof(sCollision::Sbc::CompactTree::Node) == 64);
