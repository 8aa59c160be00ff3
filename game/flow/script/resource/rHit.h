// The hit tree of a pawn ("hit", identifier "HIT ", version 101): its attack,
// damage and sensor shapes. The header adds the damage-record flag and three
// reserved bytes; each record adds the hit node type.
#pragma once

#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rNoxTree.h"

class rHit : public rNoxTree {
  ZE_DTI_DECLARE(rHit)
public:
  class Node;
  static constexpr const char* kExtension = "hit";
  static constexpr u32 kIdentifier = 0x20544948;  // "HIT "
  static constexpr u32 kVersion = 101;
  static constexpr u32 kHeaderSize = 16;

  rHit();
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  rNoxTree::Node* createNode() override;                      // slot 14
  rNoxTree::Node* constructNode(void* at) override;
  u32 getNodeSize() const override;
  void writeHeader(ZeStreamWriter& out, u32 count) override;  // slot 15
  u32 readHeader(ZeStreamReader& in) override;                // slot 16
  u32 getHeaderSize() const override { return kHeaderSize; }
  u32 getRecordSize() const override;

  bool mDmgInfo = true;  // the hit set gets a damage record
  u8 mReserved[3] = {};

protected:
  friend class rHitXml;
};

class rHit::Node : public rNoxTree::Node {
  ZE_DTI_DECLARE(Node)
public:
  static constexpr u32 kRecordSize = 42;

  Node() = default;
  void registerProperties(ZePropertyList* list) override;
  void write(ZeStreamWriter& out) const override;  // slot 5
  void read(const u8* record) override;            // slot 6

  s8 mType = 1;  // 0 attack, 1 damage, 2 sensor
  u8 mTypeSpare[3] = {};
};

// The editable form ("hit.xml", root "Hit"), attribute 14. It writes the
// tree's binary form through a temporary rHit.
class rHitXml : public cGameResourceXml<rHitXml, rHit> {
  ZE_DTI_DECLARE(rHitXml)
public:
  static constexpr const char* kXmlExtension = "hit.xml";
  static constexpr const char* kRootName = "Hit";
  rHitXml() { mAttr = cGameResource::kTreeXmlAttr; }
  void lendRecords(rHit& binary);
  void takeRecordsBack(rHit& binary) { swapNodes(binary); }
};
