// The hit node resource of a pawn: one record per attack, damage or sensor
// node (shape, joints, offsets, radius, attribute word, node type) and the
// flag that gives the hit set a damage record. This form is filled in memory
// (tools and tests build it node by node); the pawn's hit set builds its nodes
// from it.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rNoxTree.h"

class rHit : public rNoxTree {
  ZE_DTI_DECLARE(rHit)
public:
  class Node;
  static constexpr const char* kExtension = "hit";
  static constexpr u32 kIdentifier = 0x20544948;  // "HIT "
  static constexpr u32 kVersion = 101;

  rHit() = default;
  const char* getExtension() override { return kExtension; }  // slot 6

  ~rHit() override;
  rHit(const rHit&) = delete;
  rHit& operator=(const rHit&) = delete;

  u32 getNodeNum() const { return u32(mNodes.size()); }
  // Node record n; null past the count.
  ZeObject* getNode(u32 n) const { return n < mNodes.size() ? mNodes[n] : nullptr; }
  // Appends a record; the resource owns it from here.
  void addNode(ZeObject* node) { mNodes.push_back(node); }
  // The nodes are not stored yet: a document leaves them as they are.
  void clearRecords() {}
  bool checkRecords() { return true; }

  u8 mDmgInfo = 1;  // the hit set gets a damage record

private:
  friend class rHitXml;
  std::vector<ZeObject*> mNodes;
};

class rHit::Node : public rNoxTree::Node {
  ZE_DTI_DECLARE(Node)
public:
  Node() = default;
  void registerProperties(ZePropertyList* list) override;
  // The record onto a created hit node: joints, offsets, the attribute word
  // as the first attribute word (the second cleared), radius, and a fresh
  // shape from them.
  void fill(ZeObject* node) const;

  s8 mShape = 1;
  s16 mJnt0 = -2, mJnt1 = -2;
  u32 mAttr = 0;
  f32 mRadius = 30.0f;
  f32 mX0 = 0, mY0 = 0, mZ0 = 0;
  f32 mX1 = 0, mY1 = 0, mZ1 = 0;
  s8 mType = 1;
  u8 mSpare[3] = {};  // kept in the binary form
};

// The editable form ("hit.xml", root "Hit"), attribute 14. It writes the
// tree's binary form through a temporary rHit.
class rHitXml : public cGameResourceXml<rHitXml, rHit> {
  ZE_DTI_DECLARE(rHitXml)
public:
  static constexpr const char* kXmlExtension = "hit.xml";
  static constexpr const char* kRootName = "Hit";
  rHitXml() { mAttr = cGameResource::kTreeXmlAttr; }
  void lendRecords(rHit& binary) { binary.mNodes.swap(mNodes); }
  void takeRecordsBack(rHit& binary) { binary.mNodes.swap(mNodes); }
};
