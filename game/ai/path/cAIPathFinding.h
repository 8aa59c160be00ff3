// The navigation module: the search graph over the stage's navigation mesh,
// the face lookup and the navigation marks units set on faces.
#pragma once

#include <mutex>
#include <vector>

#include "core/math/ZeVector.h"
#include "game/ai/toolkit/cAIGraph.h"
#include "game/ai/toolkit/cAIModule.h"
#include "resource/cResourceRef.h"

struct ZeAABB;
struct ZeCapsule;
struct ZeMatrix;
struct ZeOBB;
struct ZeSphere;
struct ZeTriangle;
class ZeArray;
class rNavigationMesh;

// The navigation module: the graph that paths are found over.
class cAIPathFinding : public cAIModule {
  ZE_DTI_DECLARE(cAIPathFinding)
public:
  using cAIModule::cAIModule;
  ~cAIPathFinding() override;
  void registerProperties(ZePropertyList* list) override;

  // Takes the stage's navigation mesh ("nav"), held by one reference, and
  // builds the search graph over it, one node per face in mesh order. Null
  // or the mesh already held: nothing happens. A mesh whose faces do not
  // hold together (fewer than three corners, a corner, neighbour or portal
  // past its table, over 255 links or attribute words) is held with an empty
  // graph and one diagnostic.
  void setNavigationMesh(cResource* mesh);
  cResource* getNavigationMesh() const { return mMesh.get(); }
  // Drops the mesh and its graph (the stage's end).
  void releaseGraph();
  bool hasGraph() const { return mMesh.get() != nullptr; }
  cAIGraph* getGraph() const { return mpGraph; }
  // Path finding switched off: the users walk straight.
  void setEnable(bool on) { mbEnable = on; }
  bool isEnable() const { return mbEnable; }

  // One link of a face as the graph copies it from the mesh.
  struct NodeLink {
    u32 mTarget = 0;  // the neighbour's face index
    f32 mCost = 0.0f;
    u32 mAttribute = 0;
  };
  // One face: the graph node's object. The graph built from the mesh fills
  // the face index, attribute words, links and centre. The straight-walk
  // users (intels, sub queries) read a face list of their own (`mNode`,
  // filled from the mesh with the graph) of triangles with up to three
  // neighbours (-1: none) and one attribute word.
  class Node : public ZeObject {
    ZE_DTI_DECLARE(Node)
  public:
    ZeVector3 getCenter() const { return (mVertex[0] + mVertex[1] + mVertex[2]) * (1.0f / 3.0f); }
    u8 getAttributeNum() const { return mNumberOfAttribute; }
    u8 getLinkNum() const { return mNumberOfLink; }
    // Each neighbour of a face-list entry: the fixed slots, then the link
    // list's entries past them (a face of the mesh's list may have more).
    template <class Each>
    void forEachNeighbour(Each each) const {
      for (s32 link : mLink) each(link);
      for (size_t k = 3; k < mpLink.size(); ++k) each(s32(mpLink[k].mTarget));
    }

    // First: the searches' estimates read it from every neighbour.
    ZeVector3 mCenter;
    s32 mIndex = -1;
    std::vector<u32> mpAttribute;
    std::vector<NodeLink> mpLink;
    u8 mNumberOfAttribute = 0;
    u8 mNumberOfLink = 0;

    ZeVector3 mVertex[3];
    s32 mLink[3] = {-1, -1, -1};
    u32 mAttr = 0;  // attribute bits (0x200000: a unit stands on it)
  };
  static constexpr f32 kNearestStart = 1.0e7f;
  // (x, y, z, 1) times the matrix (rows as vectors), divided by the
  // resulting w; the point as given without a matrix.
  static ZeVector3 transformPoint(const ZeMatrix* matrix, const ZeVector3& p);

  // Graph node n; null when n is not below the node count.
  cAIGraph::Node* getGraphNode(u32 n) const;
  // Corners 0, 1 and 2 of the node's face; false (out untouched) without one.
  bool getGraphNodeTriangle(const cAIGraph::Node* graphNode, ZeVector3* out) const;
  bool getNodeTriangle(const Node* node, ZeVector3* out) const;
  // The graph node of the face under the position: the nearest face hit by a
  // ray down from 5 above it within 100000; a miss with the fallback asks
  // findNearestNode. A position that is no finite number has no face.
  cAIGraph::Node* findNodeAt(const ZeVector3& position, bool fallback) const;
  // The graph node of the face with the nearest edge whose two ends are not
  // above the position, over the nine cells around it; null when none.
  cAIGraph::Node* findNearestNode(const ZeVector3& position) const;
  // The graph builder's iterator: link `*cursor` of the node's face.
  bool enumNodeLink(ZeObject* object, u32* cursor, u32* target, f32* cost, u32* value);
  const rNavigationMesh* getMesh() const;

  // Faces closed and opened, attribute bits set and cleared, one face or
  // every face a shape overlaps; under the module lock.
  // Appends the graph nodes of the faces listed in the cells the box covers, each once.
  void collectNodesInBox(ZeArray& out, const ZeAABB& box) const;
  // Enables or disables the links that lead into the node (in each
  // neighbour the first one back); the node's own links stay as they are.
  void setNodeOpen(cAIGraph::Node* graphNode, bool open);
  // The same links take the value (0 closes them; path searches take any other).
  void setNodeLinkValue(cAIGraph::Node* graphNode, u8 value);
  // Sets or clears bits in attribute word n; nothing when the face has no word n.
  void setNodeAttribute(cAIGraph::Node* graphNode, u32 n, u32 bits, bool set);
  // The shapes are carried by the matrix (rows as vectors, with the w
  // divide; null: as given). A sphere's radius is not scaled; a box's
  // corners are used as they come out, unsorted.
  void setCostInSphere(const ZeSphere& sphere, u8 value, const ZeMatrix* matrix);
  void setCostInCapsule(const ZeCapsule& capsule, u8 value, const ZeMatrix* matrix);
  void setCostInAabb(const ZeAABB& box, u8 value, const ZeMatrix* matrix);
  void setCostInObb(const ZeOBB& obb, u8 value, const ZeMatrix* matrix);
  void setAttrInSphere(const ZeSphere& sphere, u32 n, u32 bits, bool set, const ZeMatrix* matrix);
  void setAttrInCapsule(const ZeCapsule& capsule, u32 n, u32 bits, bool set, const ZeMatrix* matrix);
  void setAttrInAabb(const ZeAABB& box, u32 n, u32 bits, bool set, const ZeMatrix* matrix);
  void setAttrInObb(const ZeOBB& obb, u32 n, u32 bits, bool set, const ZeMatrix* matrix);
  // The start and goal of the next trace.
  struct Query {
    const Node* mpStart = nullptr;
    const Node* mpGoal = nullptr;
    u32 mValue = 0;
  };
  static constexpr f32 kProbeRaise = 5.0f;
  static constexpr f32 kSearchLimit = 100000.0f;

  // The face under the position (probe raised 5; the highest one below the
  // probe), else the face whose centre is nearest within the search limit;
  // null when none.
  const Node* findNodeAt(const ZeVector3& position) const;
  void setQuery(const Node* start, const Node* goal, u32 value);
  const Query& getQuery() const { return mQuery; }
  s32 getNodeIndex(const Node* node) const;
  // Sets (set) or clears the attribute bit on every face the capsule, carried
  // by the matrix (null: none), overlaps; under the module's lock.
  void setAttrInCapsule(const ZeCapsule& capsule, const ZeMatrix* matrix, u32 bit, bool set);

  std::vector<Node> mNode;
  bool mbEnable = true;

private:
  // The faces of the candidate box whose triangle passes the test, given to `apply`.
  template <class Test, class Apply>
  void forFacesInShape(const ZeAABB& candidates, Test overlaps, Apply apply);
  template <class Apply>
  void forFacesInSphere(const ZeSphere& sphere, const ZeMatrix* matrix, Apply apply);
  template <class Apply>
  void forFacesInCapsule(const ZeCapsule& capsule, const ZeMatrix* matrix, Apply apply);
  template <class Apply>
  void forFacesInAabb(const ZeAABB& box, const ZeMatrix* matrix, Apply apply);
  template <class Apply>
  void forFacesInObb(const ZeOBB& obb, const ZeMatrix* matrix, Apply apply);

  bool buildGraph(const rNavigationMesh& mesh);
  // The straight-walk face list (`mNode`) from the mesh and the built graph:
  // one entry per face, its corners, first attribute word and edge neighbours.
  void buildFaceList(const rNavigationMesh& mesh);
  bool rayHitNode(const rNavigationMesh& mesh, u32 face, const ZeVector3& probe, f32& best) const;

  cAIGraph* mpGraph = nullptr;  // owned
  cResourceRef mMesh;
  Query mQuery;
  std::mutex mAttrLock;
};
