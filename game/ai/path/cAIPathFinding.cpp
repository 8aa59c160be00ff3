// The navigation module: the search graph built from the mesh, the face
// under a point, and the straight-walk users' face lookup and marks.
#include "game/ai/path/cAIPathFinding.h"

#include <cmath>

#include "core/ZeError.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/resource/rNavigationMeshXml.h"
#include "game/ai/toolkit/cAIQuadTree.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomRecords.h"

// Builds a search graph from a navigation mesh, one node per face, and finds the face under or
// nearest to a point. A new mesh is checked first, then its faces are copied into graph nodes, the
// graph pulls the links through enumNodeLink, and a flat copy goes into mNode. The two sets share
// the face order but hold separate attribute words, so a change to one does not reach the other.
// Graph lookups read the mesh and its quad tree, while the mNode lookup scans the whole list, so
// graph and list must be rebuilt together when the mesh changes.
ZE_DTI_DEFINE(cAIPathFinding, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIPathFinding::Node, ZeObject, 0, 0)

namespace cAIPathFindingWork {

// Starting distance for the downward ray. A hit must be strictly nearer, so one at exactly this
// distance is ignored.
constexpr f32 kProbeBest = 100000.0f;
constexpr u32 kCountMax = 255;  // link and attribute counts are single bytes
constexpr u32 kCornerMin = 3;

// Why the mesh cannot make a graph, or null when it can. Meshes come from
// files, from code and from the XML form, so the graph checks for itself.
const char* findMeshFault(const rNavigationMesh& mesh, u32& face) {
  // On a fault, `face` is left at the face that failed, for the caller's message. A mesh without
  // faces passes.
  const u32 faceNum = mesh.getNodeNum();
  if (faceNum > cAIGraph::kNodeMax) return "too many faces";
  for (face = 0; face < faceNum; ++face) {
    const rNavigationMesh::nodeData& node = *mesh.getNode(face);
    const u32 corners = node.getNumberOfIndex();
    if (corners < kCornerMin) return "fewer than three corners";
    // The cast turns a negative index into a huge one, so the single comparison rejects both ends
    // of the range.
    for (u32 k = 0; k < corners; ++k)
      if (u32(node.getVertexIndex(k)) >= mesh.getVertexNum()) return "a corner past the vertices";
    // Without this limit the u8 casts in buildGraph would wrap: 256 links would be stored as 0.
    if (node.getNumberOfLink() > kCountMax) return "over 255 links";
    if (node.mpAttribute.size() > kCountMax) return "over 255 attribute words";
    for (u32 k = 0; k < node.getNumberOfLink(); ++k) {
      const rNavigationMesh::linkData& link = node.getLink(k);
      // buildFaceList and the graph take link targets as face indices without testing them again,
      // so a bad one has to stop here.
      if (link.linkNode < 0 || u32(link.linkNode) >= faceNum) return "a \"linkNode\" past the faces";
      if (link.portalNumber >= corners) return "a \"portalNumber\" past the corners";
    }
  }
  return nullptr;
}

bool isFinite(const ZeVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Does not check `k`; callers compare it with getNumberOfIndex first.
ZeVector3 corner(const rNavigationMesh& mesh, const rNavigationMesh::nodeData& node, u32 k) {
  return mesh.getVertex(u32(node.getVertexIndex(k)));
}

}  // namespace cAIPathFindingWork

cAIPathFinding::~cAIPathFinding() { delete mpGraph; }

void cAIPathFinding::registerProperties(ZePropertyList* list) {
  cAIModule::registerProperties(list);
  // Loading goes through the setter, so a restored mesh also gets its graph. The graph itself is
  // not stored because it can be derived from the mesh.
  list->addCustomAccessor<&cAIPathFinding::getNavigationMesh, &cAIPathFinding::setNavigationMesh>(
      this, "mpNavigationMesh", cResource::kPropertyTypeName);
  list->addMember(this, "mpGraph", ZeProperty::kClassRef, &mpGraph, ZeProperty::kAttrNotStored);
}

// Null also when the held resource is of another type, so callers need only this one test.
const rNavigationMesh* cAIPathFinding::getMesh() const {
  cResource* mesh = mMesh.get();
  return mesh ? mesh->castTo<rNavigationMesh>() : nullptr;
}

// Handing in the held mesh again does not rebuild anything; after a change to its faces,
// releaseGraph has to come first.
void cAIPathFinding::setNavigationMesh(cResource* mesh) {
  if (!mesh || mesh == mMesh.get()) return;
  // An editable mesh is turned into its native nodes first.
  if (rNavigationMeshXml* xml = mesh->castTo<rNavigationMeshXml>()) xml->convertToNavigationMesh();
  // The reference is set before the build because getMesh and the fault message in buildGraph both
  // read it.
  mMesh.set(mesh);
  delete mpGraph;
  mpGraph = nullptr;
  const rNavigationMesh* navMesh = getMesh();
  // buildGraph can fail after it has allocated the graph, so the partial graph is deleted here;
  // when the check failed earlier the pointer is still null and the delete does nothing.
  if (navMesh && !buildGraph(*navMesh)) {
    delete mpGraph;
    mpGraph = nullptr;
  }
}

// Graph nodes and mNode entries that callers got earlier are invalid after this.
void cAIPathFinding::releaseGraph() {
  mMesh.set(nullptr);
  delete mpGraph;
  mpGraph = nullptr;
  mNode.clear();
}

// Expects mpGraph to be null on entry, since it overwrites the pointer without deleting. On false
// the caller disposes of whatever was allocated.
bool cAIPathFinding::buildGraph(const rNavigationMesh& mesh) {
  u32 face = 0;
  if (const char* fault = cAIPathFindingWork::findMeshFault(mesh, face)) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "navigation mesh \"%s\": face %u: %s; no search graph\n",
                    mMesh.get()->getPath(), face, fault);
    return false;
  }
  mpGraph = new cAIGraph;
  mpGraph->mOwnObject = 1;
  if (!mpGraph->setNodeCount(mesh.getNodeNum())) return false;
  // The nodes first, one after another, their tables after them: searches
  // read the centres of neighbours, which then lie close together.
  for (u32 i = 0; i < mesh.getNodeNum(); ++i) mpGraph->setNode(new Node, i);
  for (u32 i = 0; i < mesh.getNodeNum(); ++i) {
    const rNavigationMesh::nodeData& data = *mesh.getNode(i);
    auto* node = static_cast<Node*>(mpGraph->getNode(i)->mpObject);
    // getNodeTriangle later finds the face in the mesh by this stored index, not by the graph
    // slot.
    node->mIndex = data.mIndex;
    node->mpAttribute = data.mpAttribute;
    node->mNumberOfAttribute = u8(data.mpAttribute.size());
    node->mNumberOfLink = u8(data.getNumberOfLink());
    node->mpLink.resize(data.getNumberOfLink());
    for (u32 k = 0; k < data.getNumberOfLink(); ++k) {
      const rNavigationMesh::linkData& link = data.getLink(k);
      node->mpLink[k] = {u32(link.linkNode), link.linkCost, link.attribute};
    }
    // The centre averages all corners, while mVertex keeps the first three. For a square (0,0),
    // (2,0), (2,2), (0,2) in XZ, mCenter is (1, 1), but getCenter() gives (1.33, 0.67).
    ZeVector3 sum;
    for (u32 k = 0; k < data.getNumberOfIndex(); ++k) sum = sum + cAIPathFindingWork::corner(mesh, data, k);
    node->mCenter = sum * (1.0f / f32(data.getNumberOfIndex()));
    for (u32 k = 0; k < 3; ++k) node->mVertex[k] = cAIPathFindingWork::corner(mesh, data, k);
  }
  // Runs after the loop because enumNodeLink reads each node's mpLink and mNumberOfLink, which
  // must be filled by then.
  mpGraph->buildLinksByIterator(cAIGraph::IteratorCallback::bind<&cAIPathFinding::enumNodeLink>(this));
  buildFaceList(mesh);
  return true;
}

void cAIPathFinding::buildFaceList(const rNavigationMesh& mesh) {
  // Replaces every entry, so pointers from the mNode lookup and those kept in the query do not
  // survive a new mesh.
  mNode.assign(mesh.getNodeNum(), Node());
  for (u32 i = 0; i < mesh.getNodeNum(); ++i) {
    const auto& graphNode = *static_cast<const Node*>(mpGraph->getNode(i)->mpObject);
    Node& face = mNode[i];
    face.mIndex = graphNode.mIndex;
    for (u32 k = 0; k < 3; ++k) face.mVertex[k] = graphNode.mVertex[k];
    // Only the first attribute word is carried over, 0 when there is none. Later changes to the
    // graph's words do not show up here.
    face.mAttr = graphNode.mpAttribute.empty() ? 0u : graphNode.mpAttribute[0];
    // Every linked face: the first three in the fixed slots, the rest (a
    // mesh links faces along any shared stretch of edge) in the link list.
    face.mpLink = graphNode.mpLink;
    face.mNumberOfLink = graphNode.mNumberOfLink;
    // Slots without a link keep the -1 from the constructor: two links to faces 7 and 9 give {7,
    // 9, -1}. With five links, forEachNeighbour takes entries 3 and 4 from mpLink.
    for (u32 k = 0; k < 3 && k < graphNode.mpLink.size(); ++k) face.mLink[k] = s32(graphNode.mpLink[k].mTarget);
  }
}

// Hands out one link per call and moves the cursor on. With two links, cursors 0 and 1 return true
// and cursor 2 returns false with the outputs untouched.
bool cAIPathFinding::enumNodeLink(ZeObject* object, u32* cursor, u32* target, f32* cost, u32* value) {
  const Node* node = static_cast<const Node*>(object);
  if (!node || *cursor >= node->mNumberOfLink) return false;
  const NodeLink& link = node->mpLink[*cursor];
  *target = link.mTarget;
  *cost = link.mCost;
  *value = link.mAttribute;
  ++*cursor;
  return true;
}

cAIGraph::Node* cAIPathFinding::getGraphNode(u32 n) const {
  return mpGraph && n < mpGraph->mNodeNum ? mpGraph->getNode(n) : nullptr;
}

// The cast relies on buildGraph having put a Node into each graph node's mpObject.
bool cAIPathFinding::getGraphNodeTriangle(const cAIGraph::Node* graphNode, ZeVector3* out) const {
  return graphNode && getNodeTriangle(static_cast<const Node*>(graphNode->mpObject), out);
}

// Reads the corners from the held mesh, not from mVertex, so it fails once the mesh is released. A
// default Node with index -1 is turned away as well.
bool cAIPathFinding::getNodeTriangle(const Node* node, ZeVector3* out) const {
  const rNavigationMesh* mesh = getMesh();
  if (!node || !mesh || node->mIndex < 0) return false;
  const rNavigationMesh::nodeData* data = mesh->getNode(u32(node->mIndex));
  if (!data || data->getNumberOfIndex() < 3) return false;
  for (u32 k = 0; k < 3; ++k) out[k] = cAIPathFindingWork::corner(*mesh, *data, k);
  return true;
}

// `best` goes in as the nearest distance so far and is lowered only on a nearer hit, so a caller
// can run it over many faces and keep the last one that returned true.
bool cAIPathFinding::rayHitNode(const rNavigationMesh& mesh, u32 face, const ZeVector3& probe, f32& best) const {
  const rNavigationMesh::nodeData* data = mesh.getNode(face);
  if (!data || data->getNumberOfIndex() < 3) return false;
  const ZeVector3 a = cAIPathFindingWork::corner(mesh, *data, 0);
  const ZeVector3 b = cAIPathFindingWork::corner(mesh, *data, 1);
  const ZeVector3 c = cAIPathFindingWork::corner(mesh, *data, 2);
  f32 t = 0.0f;
  ZeContact hit;
  // The direction has length 1, so t is the drop from the probe. For a position at height 10 the
  // probe is at 15; faces at 12 and 4 give 3 and 11, and the one at 12 wins.
  if (!ZeGeom::intersectRayPlane(ZeRay(probe, ZeVector3(0, -1, 0)), ZePlane(a, b, c), &t, &hit, nullptr)) return false;
  if (!ZeGeom::testTrianglePoint(ZeTriangle(a, b, c), hit.point) || !(t < best)) return false;
  best = t;
  return true;
}

cAIGraph::Node* cAIPathFinding::findNodeAt(const ZeVector3& position, bool fallback) const {
  const rNavigationMesh* mesh = getMesh();
  const cAIQuadTree* tree = mesh ? mesh->getCellTree() : nullptr;
  // With no levels, the level number below would wrap from -1 to 255.
  if (!tree || !mpGraph || !cAIPathFindingWork::isFinite(position) || tree->getLevelNum() == 0) return nullptr;
  const cAIQuadTree::Node* cell = tree->getCellAt(position, u8(tree->getLevelNum() - 1));
  // Outside the tree the answer is null even with the fallback, which only serves a miss inside a
  // cell.
  if (!cell) return nullptr;
  const ZeVector3 probe(position.x, position.y + kProbeRaise, position.z);
  f32 best = cAIPathFindingWork::kProbeBest;
  cAIGraph::Node* result = nullptr;
  for (const cAIQuadTree::Entry& entry : cell->mEntry) {
    const s32 face = mesh->getNodePosition(entry.mpObject);
    if (face < 0 || !rayHitNode(*mesh, u32(face), probe, best)) continue;
    result = getGraphNode(u32(face));
  }
  if (!result && fallback) return findNearestNode(position);
  return result;
}

cAIGraph::Node* cAIPathFinding::findNearestNode(const ZeVector3& position) const {
  const rNavigationMesh* mesh = getMesh();
  const cAIQuadTree* tree = mesh ? mesh->getCellTree() : nullptr;
  // The divide count is a divisor below, so zero has to leave here.
  if (!tree || !mpGraph || !cAIPathFindingWork::isFinite(position) || tree->getLevelNum() == 0 ||
      tree->getDivideNum() == 0)
    return nullptr;
  ZeAABB bounds;
  tree->getBounds(bounds);
  // Size of one cell on the finest level: a tree 3200 wide with 32 divisions gives steps of 100.
  const f32 cellX = (bounds.max.x - bounds.min.x) / f32(tree->getDivideNum());
  const f32 cellZ = (bounds.max.z - bounds.min.z) / f32(tree->getDivideNum());
  f32 best = kNearestStart;
  cAIGraph::Node* result = nullptr;
  // A face listed in several cells is measured again each time, which is harmless: only a strictly
  // smaller distance replaces the result.
  for (f32 dx : {-cellX, 0.0f, cellX})
    for (f32 dz : {-cellZ, 0.0f, cellZ}) {
      const ZeVector3 at(position.x + dx, position.y, position.z + dz);
      const cAIQuadTree::Node* cell = tree->getCellAt(at, u8(tree->getLevelNum() - 1));
      if (!cell) continue;
      for (const cAIQuadTree::Entry& entry : cell->mEntry) {
        const s32 face = mesh->getNodePosition(entry.mpObject);
        const rNavigationMesh::nodeData* data = face < 0 ? nullptr : mesh->getNode(u32(face));
        if (!data || data->getNumberOfIndex() < 3) continue;
        for (u32 k = 0; k < 3; ++k) {
          const ZeVector3 p = cAIPathFindingWork::corner(*mesh, *data, k);
          // The modulo closes the triangle: edges 0-1, 1-2 and 2-0.
          const ZeVector3 q = cAIPathFindingWork::corner(*mesh, *data, (k + 1) % 3);
          // Skips edges that reach above the position, so a ledge overhead is not picked; an edge
          // at the same height still counts.
          if (p.y > position.y || q.y > position.y) continue;
          const f32 distance = std::sqrt(ZeGeom::distSqPointSegment(ZeSegment(p, q), position));
          if (!(distance < best)) continue;
          best = distance;
          result = getGraphNode(u32(face));
        }
      }
    }
  return result;
}

namespace cAIPathFindingWork {

// The height of the face's plane at (x, z) when the point lies over the
// face in XZ (edges included).
bool heightOver(const cAIPathFinding::Node& node, f32 x, f32 z, f32& height) {
  const ZeVector3& a = node.mVertex[0];
  const ZeVector3& b = node.mVertex[1];
  const ZeVector3& c = node.mVertex[2];
  // Twice the signed area in XZ; zero means a vertical or collapsed face. Dividing by it cancels
  // the sign, so either winding works. For a (0,0), b (4,0), c (0,4) and point (1,1) it is 16, and
  // the weights are 0.5, 0.25 and 0.25.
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
    // Among faces stacked below the probe the highest wins, so a point on a bridge gets the bridge
    // and not the ground.
    if (cAIPathFindingWork::heightOver(node, position.x, position.z, height) && height <= probe &&
        probe - height <= kSearchLimit && (!under || height > underHeight)) {
      under = &node;
      underHeight = height;
    }
    // Uses getCenter() because buildFaceList does not fill mCenter in this list.
    const f32 d = (node.getCenter() - position).lengthSq();
    if (d <= nearestSq) {
      nearest = &node;
      nearestSq = d;
    }
  }
  return under ? under : nearest;
}

// Keeps plain pointers without owning them.
void cAIPathFinding::setQuery(const Node* start, const Node* goal, u32 value) {
  mQuery = Query{};
  mQuery.mpStart = start;
  mQuery.mpGoal = goal;
  mQuery.mValue = value;
}

// The range test gives -1 for a Node outside the list, such as the objects held by the graph.
s32 cAIPathFinding::getNodeIndex(const Node* node) const {
  if (!node || mNode.empty() || node < mNode.data() || node >= mNode.data() + mNode.size()) return -1;
  return s32(node - mNode.data());
}

// Changes mAttr in the mNode list only, not the graph's attribute words. The matrix moves the two
// ends and leaves the radius as it is.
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
