// Dynamic collision bodies: a node holds shapes in slots, optional placement
// matrices (Now, Half, Old) and the swept box refreshed every frame; a contact
// request asks for the nodes of a list that touch it.
#pragma once

#include <cstdint>

#include "geometry/collision/sCollisionTree.h"

class ZeGeometry;
class ZeGeomCapsule;
class ZeGeomOBB;

class sCollision::Node : public ZeObject {
  ZE_DTI_DECLARE(Node)
public:
  struct Slot {
    ZeGeometry* mpShape = nullptr;
    u8 mUsed = 0;
    ZeVector3 mMin;
    ZeVector3 mMax;
  };
  enum MatrixNo : u32 { kMatNow = 0, kMatHalf = 1, kMatOld = 2 };

  explicit Node(ZeGeometry* shape = nullptr);
  ~Node() override;
  void registerProperties(ZePropertyList* list) override;

  ZeGeometry* getShape(u32 n) const { return mpSlots[n].mpShape; }
  // The two end points of the first shape: a capsule's ends, the centre of
  // the other shapes twice. A missing shape or another kind writes nothing;
  // a null output is skipped.
  void getShapeEnds(ZeVector3* a, ZeVector3* b) const;
  // Slots fill in order: n may be at most the used count. False (and nothing
  // changes) beyond it or when the slot storage cannot grow.
  bool setShape(ZeGeometry* shape, u32 n);
  void setMatrix(const ZeMatrix* matrix, bool reset);
  void updateAABB();
  // Node-against-node test of request `request` (whose node is this node)
  // against `other`; true when a shape pair touched.
  bool contact(ContactRequest* request, Node* other);

  // Matrix by number (Now, Half, Old); the identity without a matrix block.
  const ZeMatrix& getMatrix(u32 no) const;
  bool hasMatrix() const { return mpMatrices != nullptr; }
  u32 getShapeNum() const { return mShapeNum; }
  const Slot& getSlot(u32 n) const { return mpSlots[n]; }
  ZeAABB getAABB() const { return ZeAABB(mMin, mMax); }
  // 64-bit group word: nodes start as their own group (their address).
  bool sameGroup(const Node* other) const { return mGroup == other->mGroup; }
  // "mGroup" as the property list shows it: a 32-bit group number.
  u32 getGroupNumber() const { return u32(mGroup); }
  void setGroupNumber(u32 group) { mGroup = group; }

  ZeVector3 mMin{FLT_MAX, FLT_MAX, FLT_MAX};
  ZeVector3 mMax{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  // Group identity; wide enough for an address, which is the default.
  std::uintptr_t mGroup = 0;
  u32 mShapeNum = 0;
  u32 mSlotNum = 0;
  Slot* mpSlots = nullptr;
  u32 mData = 0;
  ZeObject* mpDataPtr = nullptr;
  u16 mNodeStamp = 0xFFFF;
  u16 mRequestStamp = 0xFFFE;
  u16 mRequestListMask = 0;
  // Bit i set when the node was registered as a body into node list i during
  // the frame of its registration stamp: sweep and prune opens a requesting
  // node as a body only where it is one.
  u16 mBodyListMask = 0;
  cColTree::Handle mTreeHandle;
  u8 mMatReset = 1;
  ZeMatrix* mpMatrices = nullptr;  // Now, Half, Old

private:
  bool contactShapes(ZeContact* out, const ZeGeometry* a, const ZeGeometry* b) const;
  static bool pushOutCapsuleCapsule(ZeContact* out, const ZeGeomCapsule& a, const ZeGeomCapsule& b);
  static bool pushOutCapsuleOBB(ZeContact* out, const ZeGeomCapsule& a, const ZeGeomOBB& b);
};

// Callback of a contact request: a method of the user object, reached through
// this plain function so requests need no class hierarchy of their own.
// Codes: 0 a shape pair touches, 1 the request touched at least one node,
// 2 end of the frame's contacts (other, contact and the indices are 0).
struct sCollision::ContactRequest {
  enum Code : u32 { kCodeContact = 0, kCodeTouched = 1, kCodeEnd = 2 };
  using Callback = void (*)(ZeObject* user, u32 code, Node* node, Node* other, ZeContact* contact,
                            u32 userValue, u32 shapeIndex, u32 otherShapeIndex, u32 earlierHit);

  Node* mpNode = nullptr;
  u32 mListMask = 0;
  ZeObject* mpUser = nullptr;
  Callback mCallback = nullptr;
  u32 mUserValue = 0;
  u8 mAllContacts = 0;
  u8 mHit = 0;

  void call(u32 code, Node* other, ZeContact* contact, u32 shapeIndex, u32 otherShapeIndex,
            u32 earlierHit) {
    if (mpUser && mCallback)
      mCallback(mpUser, code, mpNode, other, contact, mUserValue, shapeIndex, otherShapeIndex, earlierHit);
  }
};
