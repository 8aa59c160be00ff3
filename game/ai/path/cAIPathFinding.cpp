// The navigation module: face lookup and navigation marks.
#include "game/ai/path/cAIPathFinding.h"

#include "core/math/ZeMatrix.h"
#include "game/ai/resource/rNavigationMeshXml.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomRecords.h"

ZE_DTI_DEFINE(cAIPathFinding, cAIModule, 0, 0)

// An editable mesh is turned into its native nodes first.
void cAIPathFinding::setNavigationMesh(cResource* mesh) {
  if (rNavigationMeshXml* xml = mesh ? mesh->castTo<rNavigationMeshXml>() : nullptr) xml->convertToNavigationMesh();
  mMesh.set(mesh);
}

namespace cAIPathFindingWork {

// The height of the face's plane at (x, z) when the point lies over the
// face in XZ (edges included).
bool heightOver(const cAIPathFinding::Node& node, f32 x, f32 z, f32& height) {
  const ZeVector3& a = node.mVertex[0];
  const ZeVector3& b = node.mVertex[1];
  const ZeVector3& c = node.mVertex[2];
  const f32 den = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
  if (den == 0.0f) return false;
  const f32 u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / den;
  const f32 v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / den;
  const f32 w = 1.0f - u - v;
  if (u < 0.0f || v < 0.0f || w < 0.0f) return false;
  height = u * a.y + v * b.y + w * c.y;
  return true;
}

}  // namespace cAIPathFindingWork

const cAIPathFinding::Node* cAIPathFinding::findNodeAt(const ZeVector3& position) const {
  const f32 probe = position.y + kProbeRaise;
  const Node* under = nullptr;
  f32 underHeight = 0.0f;
  const Node* nearest = nullptr;
  f32 nearestSq = kSearchLimit * kSearchLimit;
  for (const Node& node : mNode) {
    f32 height = 0.0f;
    if (cAIPathFindingWork::heightOver(node, position.x, position.z, height) && height <= probe &&
        probe - height <= kSearchLimit && (!under || height > underHeight)) {
      under = &node;
      underHeight = height;
    }
    const f32 d = (node.getCenter() - position).lengthSq();
    if (d <= nearestSq) {
      nearest = &node;
      nearestSq = d;
    }
  }
  return under ? under : nearest;
}

void cAIPathFinding::setQuery(const Node* start, const Node* goal, u32 value) {
  mQuery = Query{};
  mQuery.mpStart = start;
  mQuery.mpGoal = goal;
  mQuery.mValue = value;
}

s32 cAIPathFinding::getNodeIndex(const Node* node) const {
  if (!node || mNode.empty() || node < mNode.data() || node >= mNode.data() + mNode.size()) return -1;
  return s32(node - mNode.data());
}

void cAIPathFinding::setAttrInCapsule(const ZeCapsule& capsule, const ZeMatrix* matrix, u32 bit, bool set) {
  ZeCapsule world = capsule;
  if (matrix) {
    world.p0 = matrix->transformPoint(capsule.p0);
    world.p1 = matrix->transformPoint(capsule.p1);
  }
  std::lock_guard<std::mutex> guard(mAttrLock);
  for (Node& node : mNode) {
    const ZeTriangle face(node.mVertex[0], node.mVertex[1], node.mVertex[2]);
    if (!ZeGeom::testTriangleCapsule(face, world)) continue;
    node.mAttr = set ? (node.mAttr | bit) : (node.mAttr & ~bit);
  }
}
