// Way-point resources ("way"): a stage's numbered positions with their link
// and attribute lists, and a cell tree over the ground plane that finds the
// way points near a position. The position pick-up takes every way point as
// a candidate; the visibility evaluations look up the one nearest their
// centre. "way.xml" is the editable form, saved back as a "way" file.
#pragma once

#include <memory>
#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "game/ai/cAIOwnedList.h"
#include "resource/cResource.h"

class cAIQuadTree;

class rAIWayPoint : public cResource {
  ZE_DTI_DECLARE(rAIWayPoint)
public:
  static constexpr const char* kExtension = "way";
  static constexpr u32 kMagic = 0x00594157;  // "WAY" and a zero byte
  static constexpr u32 kVersion = 2;
  static constexpr u32 kAttr = 0x16;
  // The tree a build makes: depth 5 over the nodes' box grown by 50 units.
  static constexpr u8 kBuildDepth = 5;
  static constexpr f32 kBuildMargin = 50.0f;

  struct CoreHeader {
    u32 magic = kMagic;
    u32 version = kVersion;
  };

  class Node;

  rAIWayPoint();
  ~rAIWayPoint() override;
  rAIWayPoint(const rAIWayPoint&) = delete;
  rAIWayPoint& operator=(const rAIWayPoint&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False, with one diagnostic line, for a file that is not a version-2 way
  // point file (the header then holds what was read) or whose counts, tree
  // depth, box or cell entries do not hold; the nodes and tree are then
  // left as they were.
  bool load(ZeStream* stream) override;
  // False, with one diagnostic line, without a tree, with an empty node
  // slot, or when the stream takes fewer bytes than the file has.
  bool save(ZeStream* stream) override;

  Node* getNode(u32 n) const;  // null past the count
  // The node table: getNodeNum() entries, any of them possibly null.
  ZeObject* const* getNodeTable() const { return mNodeList.mItems.data(); }
  u32 getNodeNum() const { return mNodeList.count(); }
  // Appends (owned); null for null. The tree is not touched.
  Node* addNode(Node* node);
  // Deletes every node and makes n empty slots; the tree goes with them.
  void resizeNodes(u32 n);
  cAIQuadTree* getCellTree() const { return mpCellTree.get(); }

  // The node nearest p within the first ring of deepest cells around p's
  // cell that holds one; null without a tree, for p outside the tree's box
  // (bounds inclusive) or when no ring below the cells per side holds one.
  Node* findNearestNode(const ZeVector3& p) const;
  // A depth-5 tree over the nodes' box grown by 50 units on every side, one
  // entry (value 0) per node in the deepest cell holding it.
  bool buildCellTree();
  // Fills wayPoints[0..count) from the positions, each linked to its
  // neighbours in a triangulation of the positions. Authoring only.
  static void linkByTriangulation(const ZeVector3* positions, u32 count, Node* wayPoints);

  CoreHeader mCoreHeader;

protected:
  bool loadBinary(ZeStream* stream);
  bool saveBinary(ZeStream* stream);

  // The property list's accessors.
  ZeObject* getNodeAt(u32 n) { return mNodeList.get(n); }
  void setNodeAt(ZeObject* node, u32 n);
  u32 getNodeCount() { return getNodeNum(); }

  std::unique_ptr<cAIQuadTree> mpCellTree;
  cAIOwnedList mNodeList;  // the node table ("mpNode"); only Node objects go in
};

class rAIWayPoint::Node : public ZeObject {
  ZE_DTI_DECLARE(Node)
public:
  // Longest list a document may ask for.
  static constexpr u32 kMaxList = 65536;

  void registerProperties(ZePropertyList* list) override;

  u32 getLinkNum() const { return u32(mpLink.size()); }
  u32 getAttributeNum() const { return u32(mpAttribute.size()); }
  // Either resize drops the old values: n zero words (none past kMaxList).
  void resizeLink(u32 n);
  void resizeAttribute(u32 n);

  u32 mID = 0;
  ZeVector3 mPos;
  ZeVector3 mNormal;  // not stored in the binary file
  std::vector<u32> mpLink;
  std::vector<u32> mpAttribute;

private:
  u32 getLinkAt(u32 n) { return n < mpLink.size() ? mpLink[n] : 0; }
  void setLinkAt(u32 v, u32 n) {
    if (n < mpLink.size()) mpLink[n] = v;
  }
  u32 getLinkCount() { return getLinkNum(); }
  u32 getAttributeAt(u32 n) { return n < mpAttribute.size() ? mpAttribute[n] : 0; }
  void setAttributeAt(u32 v, u32 n) {
    if (n < mpAttribute.size()) mpAttribute[n] = v;
  }
  u32 getAttributeCount() { return getAttributeNum(); }
};

inline rAIWayPoint::Node* rAIWayPoint::getNode(u32 n) const { return static_cast<Node*>(mNodeList.get(n)); }
