// The push-out tree of a pawn ("oba", identifier "OBJA", version 101): the
// shapes with which pawns push each other apart. Each record adds a type and
// the weight a push-out node takes.
#pragma once

#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rNoxTree.h"

class rObjAdj : public rNoxTree {
  ZE_DTI_DECLARE(rObjAdj)
public:
  class Node;
  static constexpr const char* kExtension = "oba";
  static constexpr u32 kIdentifier = 0x414A424F;  // "OBJA"
  static constexpr u32 kVersion = 101;

  rObjAdj();
  const char* getExtension() override { return kExtension; }  // slot 6
  rNoxTree::Node* createNode() override;                      // slot 14
  rNoxTree::Node* constructNode(void* at) override;
  u32 getNodeSize() const override;
  u32 getRecordSize() const override;

protected:
  friend class rObjAdjXml;
};

class rObjAdj::Node : public rNoxTree::Node {
  ZE_DTI_DECLARE(Node)
public:
  static constexpr u32 kRecordSize = 46;

  Node() = default;
  void registerProperties(ZePropertyList* list) override;
  void write(ZeStreamWriter& out) const override;  // slot 5
  void read(const u8* record) override;            // slot 6
  // The base's fill; a push-out node (cObjAdjTree::Node) also takes the weight.
  void fillCollisionNode(ZeObject* target) const override;  // slot 7

  s8 mType = 0;
  u8 mTypeSpare[3] = {};
  f32 mWeight = 0.0f;
};

// The editable form ("oba.xml", root "ObjAdj"), attribute 14. It writes the
// tree's binary form through a temporary rObjAdj.
class rObjAdjXml : public cGameResourceXml<rObjAdjXml, rObjAdj> {
  ZE_DTI_DECLARE(rObjAdjXml)
public:
  static constexpr const char* kXmlExtension = "oba.xml";
  static constexpr const char* kRootName = "ObjAdj";
  rObjAdjXml() { mAttr = cGameResource::kTreeXmlAttr; }
  void lendRecords(rObjAdj& binary);
  void takeRecordsBack(rObjAdj& binary) { swapNodes(binary); }
};
