// The push-out tree and its nodes: unit shape nodes with up to eight contacts
// of a frame, a push-out type, a push priority and a weight.
#pragma once

#include <cfloat>

#include "game/pawn/hit/cNoxTree.h"
#include "geometry/ZeGeomRecords.h"

class cObjAdjTree : public cNoxTree {
  ZE_DTI_DECLARE(cObjAdjTree)
public:
  class Node;
  cObjAdjTree() = default;
  cNoxTree::Node* createNode() override;
};

class cObjAdjTree::Node : public cNoxTree::Node {
  ZE_DTI_DECLARE(Node)
public:
  // One contact of the frame: where, the push direction (the contact normal
  // negated, later the worked-out push), whom and how deep.
  class AdjUnit : public ZeObject {
    ZE_DTI_DECLARE(AdjUnit)
  public:
    AdjUnit() = default;
    void clear();
    // The other node, while its unit lives (the unit owns and destroys it).
    Node* getOther() const { return mpUnit.get() ? mpNode : nullptr; }

    ZeVector3 mPoint;
    ZeVector3 mDir;
    cUnitHandle mpUnit;
    Node* mpNode = nullptr;
    Node* mpOwn = nullptr;
    f32 mDepth = FLT_MAX;
  };
  // Push-out types: active nodes ask and can be pushed; fixed nodes are found
  // and push fully; any other value keeps the node out.
  enum Type : u32 { kTypeActive = 0, kTypeFixed = 1 };
  static constexpr u32 kContactMax = 8;
  static constexpr u32 kAttrUnpushable = 2;  // mAttr1 bit: other units' active nodes cannot push it
  static constexpr u32 kAttrTravel = 32;     // mAttr1 value of a travel node
  static constexpr u32 kDefaultPri = 5;
  static constexpr f32 kDefaultWeight = 100.0f;

  Node() = default;
  void registerProperties(ZePropertyList* list) override;

  // Stores a contact with another node; with all eight in use it replaces the
  // shallowest. Ignored when the other node has no unit.
  void addContact(Node* other, const ZeContact& contact);
  void clearContacts();
  bool isTravel() const { return mAttr1 == kAttrTravel; }

  AdjUnit mAdjUnit[kContactMax];
  u32 mAdjNum = 0;
  u32 mType = 0xFFFFFFFFu;
  u32 mAdjPri = kDefaultPri;
  f32 mWeight = kDefaultWeight;
};
