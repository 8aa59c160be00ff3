// A unit's push-out set against other units: nodes of the push-out tree bound
// to its joints, entered into the collision system each frame; their contacts
// become one push vector the unit adds to its position in its next move.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "resource/cResourceRef.h"

class cUnit;
class rObjAdj;

class cObjAdj : public ZeObject {
  ZE_DTI_DECLARE(cObjAdj)
public:
  using Node = cObjAdjTree::Node;
  static constexpr s32 kFixedHold = 5;  // calculations a fixed push is held
  static constexpr u32 kAdjListMask = 2;

  cObjAdj() = default;
  ~cObjAdj() override;
  void registerProperties(ZePropertyList* list) override;

  bool setup(cUnit* unit, u32 count);
  // Nodes from the resource's node records, one slot kept for a travel node;
  // holds the resource. False (no nodes, no resource) without a resource or
  // when the table cannot be allocated.
  bool buildFromResource(cUnit* unit, rObjAdj* resource);
  void clearNodes();
  // A node of the owner from the game's push-out tree; null for a shape
  // outside 0-3 or without memory. Not yet in the table.
  Node* createNode(u32 type, u32 priority, u32 shape);
  // Creates into the next slot (used even when creation failed); null when full.
  Node* addNode(u32 type, u32 priority, u32 shape);
  void addTravelNode(f32 length);
  Node* getNode(u32 n) const { return mppNode && n < mNum ? mppNode[n] : nullptr; }
  void setNodeEnable(u32 n, bool on);
  void enableAll();
  // One attribute word in every node of the table.
  void setNodeAttrAll(u32 attribute);
  // Skipped (on): no shape of the set takes part in the push-out pass.
  void setAllSkip(bool on) { mbSleep = on; }
  bool isAllSkip() const { return mbSleep; }
  // The list's off byte, apart from the skip: set, the set takes no part in
  // the push-out pass either, and a placed piece that registers a shape of
  // its own in the stage collision (a mirror's capsule) leaves it out.
  bool isOff() const { return mbSleep || mbOff; }
  void scaleNodes(f32 factor);

  void updateTravelNode(const ZeVector3& from, const ZeVector3& to, const ZeVector3& facing);
  void frameBegin(bool withGroup);
  void calcAdjust(const ZeVector3& move);
  bool applyAdjust(ZeVector3& position, const ZeVector3& old, bool useOld, bool applyY);
  // The share g of a contact's depth that node a takes against node b, or a
  // negative value when the contact pushes nothing.
  static f32 getShare(const Node* a, const Node* b);
  // The collision system's contact callback (user: the set).
  static void onContact(ZeObject* user, u32 code, sCollision::Node* node, sCollision::Node* other, ZeContact* contact,
                        u32 userValue, u32 shapeIndex, u32 otherShapeIndex, u32 earlierHit);

  cUnit* getUnit() const { return mpUnit.get(); }
  cUnit* getAdjUnit() const { return mpAdjUnit.get(); }
  u32 getNum() const { return mNum; }
  void setNum(u32 n);
  u32 getUseNum() const { return mUseNum; }

  ZeVector3 mAdjVec;
  ZeVector3 mLastAdj;
  ZeVector3 mLastUnitAdj;
  f32 mLastUnitLen = 0;
  ZeVector3 mLastFixAdj;
  f32 mLastFixLen = 0;
  ZeVector3 mHoldFixAdj;
  f32 mHoldFixLen = 0;
  s32 mHoldCount = 0;
  Node** mppNode = nullptr;
  cUnitHandle mpUnit;
  u32 mNum = 0;
  u32 mUseNum = 0;
  u32 mAdjNum = 0;
  cUnitHandle mpAdjUnit;
  bool mbSleep = false;
  u8 mbOff = 0;
  bool mInitCalc = false;
  bool mbTravelNode = false;
  f32 mTravelLength = 0;
  Node* mpTravelNode = nullptr;
  cResourceRef mpRes;

private:
  cUnit* getUnitProperty() const { return mpUnit.get(); }
  void setUnitProperty(cUnit* unit) { mpUnit = unit; }
  cUnit* getAdjUnitProperty() const { return mpAdjUnit.get(); }
  void setAdjUnitProperty(cUnit* unit) { mpAdjUnit = unit; }
  cResource* getResProperty() const { return mpRes.get(); }
  void setResProperty(cResource* resource) { mpRes.set(resource); }
  Node* getNodeProperty(u32 n) { return getNode(n); }
  void setNodeProperty(Node* node, u32 n);
  u32 getNodeCount() { return mNum; }
  bool allocTable(u32 count);
  void adjustUnitPush(ZeVector3& unitSum, u32 nU, u32 nF, const ZeVector3& move);
  void keepPushes(const ZeVector3& unitSum, const ZeVector3& fixedSum);
  void enterNode(Node* node, bool withGroup);
};
