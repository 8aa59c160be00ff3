// The walks' copy of a collision mesh's node array.
#include "geometry/collision/sCollisionCompactTree.h"

#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"

namespace {

// Copies a mesh's nodes, index for index, into an aligned block with both child boxes side by
// side. build drops the old copy first and records the mesh, array, count and stamp last, which
// matches later compares to tell whether the copy is still current.
constexpr u32 kCompactAlignment = 64;  // one node per cache line

ZeAllocator* compactHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

bool compactFinite(const ZeVector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

sCollision::Sbc::CompactTree::~CompactTree() { clear(); }

void sCollision::Sbc::CompactTree::clear() {
  if (mpNodes) compactHeap()->free(mpNodes);
  mpNodes = nullptr;
  mNodeNum = 0;
  mpMesh = nullptr;
  mpMeshNodes = nullptr;
}

bool sCollision::Sbc::CompactTree::build(const rCollision* mesh) {
  clear();
  if (!mesh || !mesh->getNodes() || mesh->getNodeNum() == 0) return false;
  const u32 nodeNum = mesh->getNodeNum();
  // The product is taken in 64 bits so that the check below sees the true size: at 64 bytes a
  // node, 67,108,863 nodes still fit and one more does not.
  const u64 bytes = u64(nodeNum) * sizeof(Node);
  if (bytes > 0xFFFFFFFFu) return false;
  mpNodes = static_cast<Node*>(compactHeap()->alloc(u32(bytes), kCompactAlignment));
  if (!mpNodes) return false;
  const rCollision::Node* source = mesh->getNodes();
  for (u32 i = 0; i < nodeNum; ++i) {
    const rCollision::Node& from = source[i];
    Node& to = mpNodes[i];
    // Gives the absent children's boxes and the unused bytes a defined value.
    std::memset(static_cast<void*>(&to), 0, sizeof(to));
    to.mChild[0] = from.mChild[0];
    to.mChild[1] = from.mChild[1];
    to.mFlags = from.mFlags & (rCollision::Node::kLeaf0 | rCollision::Node::kLeaf1);
    for (u32 k = 0; k < 2; ++k) {
      // An absent child keeps zero boxes: its lanes are computed and ignored.
      if (!from.isLeaf(k) && from.mChild[k] == 0) continue;
      const ZeVector3& lo = from.getMin(k);
      const ZeVector3& hi = from.getMax(k);
      // Lane order would matter to the reductions once a NaN appears.
      if (!compactFinite(lo) || !compactFinite(hi)) to.mFlags |= Node::kPlain;
      to.mMinXY[k] = lo.x;
      to.mMinXY[2 + k] = lo.y;
      to.mMaxXY[k] = hi.x;
      to.mMaxXY[2 + k] = hi.y;
      to.mZ[k] = lo.z;
      to.mZ[2 + k] = hi.z;
    }
  }
  mNodeNum = nodeNum;
  mpMesh = mesh;
  mpMeshNodes = source;
  mStamp = mesh->getNodeStamp();
  return true;
}
