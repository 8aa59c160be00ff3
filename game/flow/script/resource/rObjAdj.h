// The push-out node resource of a pawn: the shape, joints, size, attributes
// and weight of each push-out node. This form is filled in memory (tools and
// tests build it node by node); the pawn's push-out set builds its nodes from it.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rNoxTree.h"

class cNoxTree;

class rObjAdj : public rNoxTree {
  ZE_DTI_DECLARE(rObjAdj)
public:
  class Node;
  static constexpr const char* kExtension = "oba";
  static constexpr u32 kIdentifier = 0x414A424F;  // "OBJA"
  static constexpr u32 kVersion = 101;

  rObjAdj() = default;
  const char* getExtension() override { return kExtension; }  // slot 6

  ~rObjAdj() override;
  rObjAdj(const rObjAdj&) = delete;
  rObjAdj& operator=(const rObjAdj&) = delete;

  u32 getNodeNum() const { return u32(mNodes.size()); }
  // Node record n; null past the count.
  ZeObject* getNode(u32 n) const { return n < mNodes.size() ? mNodes[n] : nullptr; }
  // Appends a record; the resource owns it from here.
  void addNode(ZeObject* node) { mNodes.push_back(node); }
  // The nodes are not stored yet: a document leaves them as they are.
  void clearRecords() {}
  bool checkRecords() { return true; }

private:
  friend class rObjAdjXml;
  std::vector<ZeObject*> mNodes;
};

class rObjAdj::Node : public rNoxTree::Node {
  ZE_DTI_DECLARE(Node)
public:
  Node() = default;
  void registerProperties(ZePropertyList* list) override;
  // The record's shape data onto a created collision node: end points,
  // joints, radius and attribute words; a push-out node also takes the weight.
  virtual void apply(ZeObject* node) const;

  u8 mShape = 0;
  s8 mType = 0;
  f32 mWeight = 100.0f;
  ZeVector3 mPoint[2];
  s16 mJoint[2] = {-2, -2};
  f32 mRadius = 1.0f;
  u32 mAttr[3] = {};
};

// The editable form ("oba.xml", root "ObjAdj"), attribute 14. It writes the
// tree's binary form through a temporary rObjAdj.
class rObjAdjXml : public cGameResourceXml<rObjAdjXml, rObjAdj> {
  ZE_DTI_DECLARE(rObjAdjXml)
public:
  static constexpr const char* kXmlExtension = "oba.xml";
  static constexpr const char* kRootName = "ObjAdj";
  rObjAdjXml() { mAttr = cGameResource::kTreeXmlAttr; }
  void lendRecords(rObjAdj& binary) { binary.mNodes.swap(mNodes); }
  void takeRecordsBack(rObjAdj& binary) { binary.mNodes.swap(mNodes); }
};
