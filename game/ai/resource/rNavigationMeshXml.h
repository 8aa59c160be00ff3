// The editable navigation mesh ("nav.xml"): the native mesh's vertices and
// groups with its polygons as intermediate nodes of fixed corner and link
// slots, an object document the serializer reads and writes and the authoring
// passes rework in place. Converting fills the native node array and tree.
#pragma once

#include <vector>

#include "game/ai/resource/rNavigationMesh.h"
#include "resource/cResourceRef.h"

class rNavigationMeshDae;

class rNavigationMeshXml : public rNavigationMesh {
  ZE_DTI_DECLARE(rNavigationMeshXml)
public:
  static constexpr const char* kExtension = "nav.xml";
  static constexpr u32 kAttr = 0x0E;
  static constexpr u32 kSlots = 32;

  // One polygon with up to 32 corners and 32 links. The valid links are the
  // first mNumberOfLink non-empty slots (linkNode not negative), in slot order.
  class IntermidiateNode : public ZeObject {
    ZE_DTI_DECLARE(IntermidiateNode)
  public:
    IntermidiateNode();
    IntermidiateNode(const IntermidiateNode& other);
    IntermidiateNode& operator=(const IntermidiateNode& other) {
      assign(other);
      return *this;
    }
    ~IntermidiateNode() override = default;
    void assign(const IntermidiateNode& other);
    IntermidiateNode* clone() const;
    void registerProperties(ZePropertyList* list) override;

    // The slots the first mNumberOfLink valid links take (empty ones between
    // them counted), at most 32.
    u32 getLinkSlotCount() const;
    u32 getUsedLinkNum() const;  // non-empty slots among the 32
    void clearLink(u32 slot);

    // The property list's accessors.
    u32 getNumberOfAttribute() { return u32(mpAttribute.size()); }
    void setNumberOfAttribute(u32) {}  // the array that follows carries the count
    u32 getAttributeAt(u32 n) { return n < mpAttribute.size() ? mpAttribute[n] : 0; }
    void setAttributeAt(u32 w, u32 n) {
      if (n < mpAttribute.size()) mpAttribute[n] = w;
    }
    bool resizeAttribute(u32 n) {
      mpAttribute.resize(n, 0);
      return true;
    }
    s32 getVertexIndexAt(u32 n) { return n < kSlots ? mVertexIndex[n] : -1; }
    void setVertexIndexAt(s32 v, u32 n) {
      if (n < mNumberOfIndex && n < kSlots) mVertexIndex[n] = v;
    }
    u32 getVertexIndexCount() { return mNumberOfIndex; }
    void resizeVertexIndex(u32 n) { mNumberOfIndex = n; }
    s32 getLinkNodeAt(u32 n) { return n < kSlots ? linkNode[n] : -1; }
    void setLinkNodeAt(s32 v, u32 n) {
      if (n < kSlots) linkNode[n] = v;
    }
    u32 getLinkAttributeAt(u32 n) { return n < kSlots ? attribute[n] : 0; }
    void setLinkAttributeAt(u32 v, u32 n) {
      if (n < kSlots) attribute[n] = v;
    }
    u32 getPortalNumberAt(u32 n) { return n < kSlots ? portalNumber[n] : 0; }
    void setPortalNumberAt(u32 v, u32 n) {
      if (n < kSlots) portalNumber[n] = v;
    }
    f32 getLinkCostAt(u32 n) { return n < kSlots ? linkCost[n] : 0.0f; }
    void setLinkCostAt(f32 v, u32 n) {
      if (n < kSlots) linkCost[n] = v;
    }
    u32 getLinkCount() { return getLinkSlotCount(); }
    void resizeLink(u32) {}

    s32 mIndex = -1;
    std::vector<u32> mpAttribute;
    s32 mVertexIndex[kSlots];
    u32 mNumberOfIndex = 0;
    u32 mNumberOfLink = 0;
    s32 linkNode[kSlots];
    u32 attribute[kSlots];
    u32 portalNumber[kSlots];
    f32 linkCost[kSlots];
  };

  rNavigationMeshXml();
  ~rNavigationMeshXml() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // Keeps the walk mesh of the resource's own path as the source; false when
  // there is none.
  bool create() override;
  // The XML document (the NAV file with attribute bit 0x10), then the cell
  // tree. False, with one diagnostic line, for a document the serializer
  // refuses, without a group, or with a node of over 32 corners, more links
  // than its slots hold, or a corner or link outside the mesh; the mesh is
  // then left empty.
  bool load(ZeStream* stream) override;
  // The writer's result.
  bool save(ZeStream* stream) override;
  void unload() override;
  // The native form: conversion, then the NAV writer's result.
  bool convert(ZeStream* stream, u32 target) override;

  // Header, node array and cell tree from the intermediate nodes; false when
  // the tree cannot be built over them.
  bool convertToNavigationMesh();

  // ---- Authoring (false from the passes that would need a 33rd slot) ------------
  bool buildFromDae(u32 kind, u32 attributeNum, rNavigationMeshDae* dae);
  bool weldVertices(f32 distance);
  bool removeDegenerateNodes();
  ZeVector3 getIntermidiateCenter(u32 n) const;
  void getIntermidiateBox(const IntermidiateNode& node, ZeVector3& boxMin, ZeVector3& boxMax) const;
  bool isConvexPolygon(const IntermidiateNode& node, f32 tolerance, u32* counter) const;
  bool linkCoincidentSides();
  // True when no pair was joined; false also after a refusal (see hasOverflowed).
  // Both passes leave every link costing 0.01 x the distance of its nodes' centres.
  bool mergeNodePairs(f32 normalLimit, f32 tolerance);
  bool repairSides(f32 tolerance);
  // A pass stopped because a node would need more than 32 corners or links.
  bool hasOverflowed() const { return mbOverflow; }

  rNavigationMeshDae* getNavigationMeshDae() const;
  ZeObject* getNavigationMeshDaeObject();
  void setNavigationMeshDaeObject(ZeObject* dae);

  // The property list's accessors.
  u32 getNumberOfVertex() { return getVertexNum(); }
  void setNumberOfVertex(u32) {}  // the arrays that follow carry the counts
  ZeVector3 getVertexAt(u32 n) { return getVertex(n); }
  void setVertexAt(const ZeVector3& v, u32 n) { setVertex(n, v); }
  u32 getVertexCount() { return getVertexNum(); }
  void resizeVertexArray(u32 n) { resizeVertex(n); }
  u32 getNumberOfNodeInfo() { return getNodeInfoNum(); }
  void setNumberOfNodeInfo(u32) {}
  u32 getNumberOfIntermidiate() { return u32(mpIntermidiate.size()); }
  void setNumberOfIntermidiate(u32) {}
  ZeObject* getIntermidiateAt(u32 n) { return n < mpIntermidiate.size() ? &mpIntermidiate[n] : nullptr; }
  void setIntermidiateAt(ZeObject* node, u32 n);
  u32 getIntermidiateCount() { return u32(mpIntermidiate.size()); }
  bool resizeIntermidiate(u32 n);

  std::vector<IntermidiateNode> mpIntermidiate;

  // The mesh's own arrays, for the authoring passes and the tools.
  std::vector<ZeVector3>& vertices() { return mpVertex; }
  std::vector<nodeInfo>& groups() { return mpNodeInfo; }

private:
  bool checkDocument();
  // Corners on a straight line whose two sides lead to the same place go.
  void removeStraightCorners(IntermidiateNode& node) const;
  void setCentreCosts();
  cResourceRef mpNavigationMeshDae;
  bool mbOverflow = false;
};
