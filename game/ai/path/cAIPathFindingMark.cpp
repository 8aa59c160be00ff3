// The path finder's marks: faces closed and opened, and attribute bits set
// and cleared, per face or on every face a sphere, capsule or box overlaps.
#include <atomic>
#include <cmath>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/object/ZeArray.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomRecords.h"

// Marks faces of the search graph, either by writing a value to the links that lead into them or
// by changing bits of their attribute words. A shape is first carried by the matrix and boxed, the
// box picks candidate faces from the quad tree cells, and the exact triangle test decides which of
// them get the mark. The lock is taken anew for each face, so other threads can see a shape half
// applied. It is not recursive, so code that already holds mAttrLock must not call the marking
// methods.
ZeVector3 cAIPathFinding::transformPoint(const ZeMatrix* matrix, const ZeVector3& p) {
  if (!matrix) return p;
  const ZeMatrix& m = *matrix;
  const f32 x = p.x * m[0].x + p.y * m[1].x + p.z * m[2].x + m[3].x;
  const f32 y = p.x * m[0].y + p.y * m[1].y + p.z * m[2].y + m[3].y;
  const f32 z = p.x * m[0].z + p.y * m[1].z + p.z * m[2].z + m[3].z;
  // An affine matrix gives w = 1 and the divide changes nothing. With m[3].w = 2 on an otherwise
  // identity matrix, x = 4 comes out as 2.
  const f32 w = p.x * m[0].w + p.y * m[1].w + p.z * m[2].w + m[3].w;
  return ZeVector3(x / w, y / w, z / w);
}

namespace cAIPathFindingMarkWork {

// max.y is left out because the walk over the cells reads only min.y.
bool isFiniteBox(const ZeAABB& box) {
  return std::isfinite(box.min.x) && std::isfinite(box.min.z) && std::isfinite(box.max.x) &&
         std::isfinite(box.max.z) && std::isfinite(box.min.y);
}

}  // namespace cAIPathFindingMarkWork

void cAIPathFinding::collectNodesInBox(ZeArray& out, const ZeAABB& box) const {
  const rNavigationMesh* mesh = getMesh();
  const cAIQuadTree* tree = mesh ? mesh->getCellTree() : nullptr;
  if (!tree || !mpGraph || tree->getLevelNum() == 0 || tree->getDivideNum() == 0) return;
  ZeAABB bounds;
  tree->getBounds(bounds);
  const f32 stepX = (bounds.max.x - bounds.min.x) / f32(tree->getDivideNum());
  const f32 stepZ = (bounds.max.z - bounds.min.z) / f32(tree->getDivideNum());
  // A step of nothing or a box without finite corners would never end the walk.
  if (!(stepX > 0.0f) || !(stepZ > 0.0f) || !cAIPathFindingMarkWork::isFiniteBox(box)) return;
  // One flag per face, since a face can be listed in several cells and must be pushed only once.
  std::vector<u8> seen(mesh->getNodeNum(), 0);
  // Runs one step past the maximum so that the last cell is not missed. With cells of 100 and a
  // box from 95 to 105, x takes 95 and 195 and reaches both cells; stopping at 105 would visit
  // only the first.
  for (f32 x = box.min.x; x < box.max.x + stepX; x += stepX)
    for (f32 z = box.min.z; z < box.max.z + stepZ; z += stepZ) {
      const cAIQuadTree::Node* cell = tree->getCellAt(ZeVector3(x, box.min.y, z), u8(tree->getLevelNum() - 1));
      if (!cell) continue;
      for (const cAIQuadTree::Entry& entry : cell->mEntry) {
        const s32 face = mesh->getNodePosition(entry.mpObject);
        // The negative test must come first, because the face number then indexes `seen`.
        if (face < 0 || seen[u32(face)] || mesh->getNode(u32(face))->getNumberOfIndex() <= 1) continue;
        seen[u32(face)] = 1;
        if (cAIGraph::Node* node = getGraphNode(u32(face))) out.push(node);
      }
    }
}

// Opening writes 1, so another value set earlier through setNodeLinkValue is not restored.
void cAIPathFinding::setNodeOpen(cAIGraph::Node* graphNode, bool open) { setNodeLinkValue(graphNode, open ? 1 : 0); }

void cAIPathFinding::setNodeLinkValue(cAIGraph::Node* graphNode, u8 value) {
  if (!graphNode) return;
  std::lock_guard<std::mutex> guard(mAttrLock);
  // Neighbours are found through the node's own links, so a one-way link from a face that this
  // node does not link to keeps its value.
  for (u32 k = 0; k < graphNode->mNumberOfLink; ++k) {
    const cAIGraph::Node* neighbour = graphNode->getLinkTarget(k);
    if (!neighbour) continue;
    for (u32 m = 0; m < neighbour->mNumberOfLink; ++m) {
      cAIGraph::Link* back = neighbour->getLink(m);
      if (back->mpTarget != graphNode) continue;
      // Searches on other threads read the flag without the lock.
      std::atomic_ref<u8>(back->mEnable).store(value, std::memory_order_relaxed);
      break;
    }
  }
}

// Works on the graph node's words; mAttr in the mNode list stays as it was.
void cAIPathFinding::setNodeAttribute(cAIGraph::Node* graphNode, u32 n, u32 bits, bool set) {
  std::lock_guard<std::mutex> guard(mAttrLock);
  auto* face = graphNode ? static_cast<Node*>(graphNode->mpObject) : nullptr;
  if (!face || n >= face->mNumberOfAttribute || n >= face->mpAttribute.size()) return;
  // Atomic like the link flag, and only the given bits change: clearing 0x2 in 0x6 leaves 0x4.
  std::atomic_ref<u32> word(face->mpAttribute[n]);
  if (set)
    word.fetch_or(bits, std::memory_order_relaxed);
  else
    word.fetch_and(~bits, std::memory_order_relaxed);
}

// The cells only narrow the choice and may list faces well away from the shape. The lock is not
// held here, because `apply` takes it for each face.
template <class Test, class Apply>
void cAIPathFinding::forFacesInShape(const ZeAABB& candidates, Test overlaps, Apply apply) {
  ZeArray nodes;
  collectNodesInBox(nodes, candidates);
  for (u32 i = 0; i < nodes.mLength; ++i) {
    auto* node = static_cast<cAIGraph::Node*>(nodes.at(i));
    ZeVector3 corner[3];
    if (!getGraphNodeTriangle(node, corner)) continue;
    if (overlaps(ZeTriangle(corner[0], corner[1], corner[2]))) apply(node);
  }
}

template <class Apply>
void cAIPathFinding::forFacesInSphere(const ZeSphere& sphere, const ZeMatrix* matrix, Apply apply) {
  // With a null matrix the centre passes through unchanged. A centre at x = 10 with radius 3 gives
  // candidates from 7 to 13.
  const ZeSphere world(transformPoint(matrix, sphere.c), sphere.radius());
  const ZeVector3 reach(world.radius(), world.radius(), world.radius());
  forFacesInShape(ZeAABB(world.c - reach, world.c + reach),
                  [&](const ZeTriangle& tri) { return ZeGeom::testTriangleSphere(tri, world); }, apply);
}

template <class Apply>
void cAIPathFinding::forFacesInCapsule(const ZeCapsule& capsule, const ZeMatrix* matrix, Apply apply) {
  // The copy keeps the radius; only the ends are replaced.
  ZeCapsule world = capsule;
  world.p0 = transformPoint(matrix, capsule.p0);
  world.p1 = transformPoint(matrix, capsule.p1);
  const ZeVector3 reach(world.r, world.r, world.r);
  // The ends may lie in any order, so each axis is sorted before the radius is added on both
  // sides.
  const ZeVector3 lo(std::fmin(world.p0.x, world.p1.x), std::fmin(world.p0.y, world.p1.y),
                     std::fmin(world.p0.z, world.p1.z));
  const ZeVector3 hi(std::fmax(world.p0.x, world.p1.x), std::fmax(world.p0.y, world.p1.y),
                     std::fmax(world.p0.z, world.p1.z));
  forFacesInShape(ZeAABB(lo - reach, hi + reach),
                  [&](const ZeTriangle& tri) { return ZeGeom::testTriangleCapsule(tri, world); }, apply);
}

template <class Apply>
void cAIPathFinding::forFacesInAabb(const ZeAABB& box, const ZeMatrix* matrix, Apply apply) {
  // Only two corners are carried, so the result is still an axis-aligned box; the oriented box
  // version keeps a rotation.
  const ZeAABB world(transformPoint(matrix, box.min), transformPoint(matrix, box.max));
  forFacesInShape(world, [&](const ZeTriangle& tri) { return ZeGeom::testTriangleAABB(tri, world); }, apply);
}

template <class Apply>
void cAIPathFinding::forFacesInObb(const ZeOBB& obb, const ZeMatrix* matrix, Apply apply) {
  // The box's own matrix comes first and the given one second, as rows are used as vectors. The
  // half sizes stay unscaled in `h`.
  const ZeOBB world(obb.h, matrix ? obb.m * *matrix : obb.m);
  ZeVector3 corners[8];
  for (u32 k = 0; k < 8; ++k) {
    // Each bit of k picks the sign on one axis: k = 5 is +x, -y, +z.
    const ZeVector3 local((k & 1) ? obb.h.x : -obb.h.x, (k & 2) ? obb.h.y : -obb.h.y, (k & 4) ? obb.h.z : -obb.h.z);
    corners[k] = world.m.transformPoint(local);
  }
  // The upright box around the eight corners is larger than a turned box, and testTriangleOBB
  // removes the surplus faces.
  ZeAABB candidates;
  candidates.setFromPoints(corners, 8);
  forFacesInShape(candidates, [&](const ZeTriangle& tri) { return ZeGeom::testTriangleOBB(tri, world); }, apply);
}

// Value 0 closes every overlapped face to its linked neighbours, including neighbours inside the
// shape, while links out to faces beyond it stay usable.
void cAIPathFinding::setCostInSphere(const ZeSphere& sphere, u8 value, const ZeMatrix* matrix) {
  forFacesInSphere(sphere, matrix, [&](cAIGraph::Node* node) { setNodeLinkValue(node, value); });
}
void cAIPathFinding::setCostInCapsule(const ZeCapsule& capsule, u8 value, const ZeMatrix* matrix) {
  forFacesInCapsule(capsule, matrix, [&](cAIGraph::Node* node) { setNodeLinkValue(node, value); });
}
void cAIPathFinding::setCostInAabb(const ZeAABB& box, u8 value, const ZeMatrix* matrix) {
  forFacesInAabb(box, matrix, [&](cAIGraph::Node* node) { setNodeLinkValue(node, value); });
}
void cAIPathFinding::setCostInObb(const ZeOBB& obb, u8 value, const ZeMatrix* matrix) {
  forFacesInObb(obb, matrix, [&](cAIGraph::Node* node) { setNodeLinkValue(node, value); });
}
// Faces without word n are passed over silently, so one call can cover faces with differing word
// counts.
void cAIPathFinding::setAttrInSphere(const ZeSphere& sphere, u32 n, u32 bits, bool set, const ZeMatrix* matrix) {
  forFacesInSphere(sphere, matrix, [&](cAIGraph::Node* node) { setNodeAttribute(node, n, bits, set); });
}
void cAIPathFinding::setAttrInCapsule(const ZeCapsule& capsule, u32 n, u32 bits, bool set, const ZeMatrix* matrix) {
  forFacesInCapsule(capsule, matrix, [&](cAIGraph::Node* node) { setNodeAttribute(node, n, bits, set); });
}
void cAIPathFinding::setAttrInAabb(const ZeAABB& box, u32 n, u32 bits, bool set, const ZeMatrix* matrix) {
  forFacesInAabb(box, matrix, [&](cAIGraph::Node* node) { setNodeAttribute(node, n, bits, set); });
}
// Marks are not counted: where two shapes overlap, clearing one also clears the same bits set by
// the other on the shared faces.
void cAIPathFinding::setAttrInObb(const ZeOBB& obb, u32 n, u32 bits, bool set, const ZeMatrix* matrix) {
  forFacesInObb(obb, matrix, [&](cAIGraph::Node* node) { setNodeAttribute(node, n, bits, set); });
}
