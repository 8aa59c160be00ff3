// Navigation mesh resources ("nav"): the walkable ground of a stage as
// polygons with their corners, attribute words and links across their sides,
// and the cell tree that turns a position into the few polygons that can
// hold it. The path finders build their search graphs over it.
#pragma once

#include <memory>
#include <vector>

#include "core/math/ZeVector.h"
#include "geometry/ZeGeomRecords.h"
#include "resource/cResource.h"

class cAIQuadTree;

class rNavigationMesh : public cResource {
  ZE_DTI_DECLARE(rNavigationMesh)
public:
  static constexpr const char* kExtension = "nav";
  static constexpr u32 kMagic = 0x0056414E;  // "NAV" and a zero byte
  static constexpr u32 kVersion = 2;
  static constexpr u8 kBuildDepth = 7;
  static constexpr u32 kAttr = 0x16;

  struct CoreHeader {
    u32 magic = kMagic;
    u32 version = kVersion;
    u32 type = 0;  // a kind word kept as read; the "mpNode" setter works only while 0
  };

  struct linkData {
    s32 linkNode = 0;      // the neighbour's position in the node array
    u32 attribute = 0;
    u32 portalNumber = 0;  // the side of this node the link crosses
    f32 linkCost = 0.0f;
  };

  // One polygon. Side k runs from corner k to corner k + 1, the last back to
  // corner 0; the first three corners are the triangle the queries use.
  class nodeData : public ZeObject {
    ZE_DTI_DECLARE(nodeData)
  public:
    void registerProperties(ZePropertyList* list) override;

    s32 getVertexIndex(u32 k) const { return k < mpVertexIndex.size() ? s32(mpVertexIndex[k]) : -1; }
    void setVertexIndex(u32 k, u32 v) {
      if (k < mpVertexIndex.size()) mpVertexIndex[k] = v;
    }
    void setVertexIndexList(const u32* list, u32 n) { mpVertexIndex.assign(list, list + n); }
    u32 getNumberOfIndex() const { return u32(mpVertexIndex.size()); }
    u32 getAttribute(u32 k) const { return k < mpAttribute.size() ? mpAttribute[k] : 0; }
    void setAttribute(u32 w, u32 k) {
      if (k < mpAttribute.size()) mpAttribute[k] = w;
    }
    // Keeps the first min(old, n) words and zeroes the rest.
    bool resizeAttribute(u32 n);
    u32 getNumberOfAttribute() { return u32(mpAttribute.size()); }
    void setNumberOfAttribute(u32 n) { resizeAttribute(n); }
    u32 getAttributeAt(u32 k) { return getAttribute(k); }
    u32 getNumberOfLink() const { return u32(mpLink.size()); }
    const linkData& getLink(u32 n) const { return mpLink[n]; }
    // The node's own values and lists, not its place in a mesh.
    void copyFrom(const nodeData& other);

    s32 mIndex = -1;  // its position in the mesh's node array
    std::vector<u32> mpAttribute;
    std::vector<u32> mpVertexIndex;
    std::vector<linkData> mpLink;
  };

  // One group of nodes, made from one source mesh; group 0's box sizes the
  // cell tree.
  class nodeInfo : public ZeObject {
    ZE_DTI_DECLARE(nodeInfo)
  public:
    void registerProperties(ZePropertyList* list) override;
    u32 mNodeOffset = 0;
    ZeAABB mAABB{ZeAABB::kZero};
  };

  rNavigationMesh();
  ~rNavigationMesh() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False, with one diagnostic line, for a file that is not a version-2 NAV
  // file (the header words then hold what was read) or whose counts, corners,
  // links, groups or cells do not hold; the mesh is otherwise unchanged.
  bool load(ZeStream* stream) override;
  // False, with one diagnostic line, without a cell tree or when the stream
  // takes fewer bytes than the file has.
  bool save(ZeStream* stream) override;

  ZeVector3 getVertex(u32 n) const { return n < mpVertex.size() ? mpVertex[n] : ZeVector3(); }
  void setVertex(u32 n, const ZeVector3& v) {
    if (n < mpVertex.size()) mpVertex[n] = v;
  }
  void resizeVertex(u32 n) { mpVertex.assign(n, ZeVector3()); }
  u32 getVertexNum() const { return u32(mpVertex.size()); }
  nodeData* getNode(u32 n) { return n < mpNode.size() ? &mpNode[n] : nullptr; }
  const nodeData* getNode(u32 n) const { return n < mpNode.size() ? &mpNode[n] : nullptr; }
  u32 getNodeNum() const { return u32(mpNode.size()); }
  // Discards every node and makes n fresh ones (0 frees them all).
  bool resizeNode(u32 n);
  nodeInfo* getNodeInfo(u32 n) { return n < mpNodeInfo.size() ? &mpNodeInfo[n] : nullptr; }
  u32 getNodeInfoNum() const { return u32(mpNodeInfo.size()); }
  // Keeps the first min(old, n) groups.
  bool resizeNodeInfo(u32 n);
  // The mean of node n's corners; zero for a node without corners or past the array.
  ZeVector3 getNodeCenter(u32 n) const;
  // The position of a node of this mesh in its array, or -1.
  s32 getNodePosition(const ZeObject* node) const;

  cAIQuadTree* getCellTree() const { return mpCellTree.get(); }
  // A depth-7 tree over group 0's box with an entry for every node in each
  // deepest cell its triangle's box touches; false (no tree) without a group,
  // with a group box that is no finite number, or with a node of fewer than
  // three corners or a corner past the vertices.
  bool buildCellTree();

  // The property list's accessors.
  ZeObject* getNodeAt(u32 n) { return getNode(n); }
  void setNodeAt(ZeObject* node, u32 n);
  u32 getNodeCount() { return getNodeNum(); }
  ZeObject* getNodeInfoAt(u32 n) { return getNodeInfo(n); }
  void setNodeInfoAt(ZeObject* info, u32 n);
  u32 getNodeInfoCount() { return getNodeInfoNum(); }

  CoreHeader mCoreHeader;

protected:
  std::unique_ptr<cAIQuadTree> mpCellTree;
  std::vector<ZeVector3> mpVertex;
  std::vector<nodeData> mpNode;
  std::vector<nodeInfo> mpNodeInfo;

  friend class rNavigationMeshReader;
};
