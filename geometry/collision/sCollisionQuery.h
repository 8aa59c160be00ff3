// The records of every stage-collision query: the caller's parameters
// (QueryInfo), the hit record of one candidate, the caller's hit report, the
// callback record handed to the traversal, and the query working records.
#pragma once

#include "geometry/ZeGeometry.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"

// The caller's query parameters: filters, traversal flags, hit callback and
// the settings of the position adjustment and the fitting routines.
struct sCollision::QueryInfo {
  // Called for the chosen hit; its answer is not used.
  using HitCallback = void (*)(void* user, HitRecord* hit, void* argument);
  // Traversal flags.
  enum Traverse : u32 {
    kTraverseMovingFree = 1,  // moving parts whose reset flag is clear
    kTraverseStatic = 2,      // static parts and reset moving parts
    kTraverseStage = 4,       // stage entries at all
    kTraverseNodes = 8,       // dynamic node lists
    kTraverseAll = 15,
  };

  u32 mTypeMask = 0xFFFFFFFFu;
  u32 mAttrMask = rCollision::kAttrQueryMask;
  u64 mGroupMask = ~u64(0);
  u8 mNodeList = 1;
  Node* mpSelfNode = nullptr;
  void* mpHitUser = nullptr;
  HitCallback mHitCallback = nullptr;
  void* mpHitArgument = nullptr;
  u8 mFrontSide = 1;
  u32 mSlideMode = 0;
  u32 mAdjustPassLimit = 10;
  u8 mSetting = 1;
  u8 mVerticalSnap = 1;
  u8 mFitEachPass = 0;
  f32 mEndLimit1 = FLT_MAX;  // capsule fitting: limit of the second end
  f32 mEndLimit0 = FLT_MAX;  // and of the first end
  f32 mMinFitRadius = 0;
  u32 mTraverseFlags = kTraverseAll;
  u8 mViewCheck = 0;
  u8 mBackCheck = 0;
  f32 mCastSkin = 1e-5f;
  u32 mPushOutCount = 3;
  u8 mPartFrame = 0;
  // The long form (particle collision) continues here.
  u8 mLongFlag = 0;
  ZeVector3 mUp{0, 1, 0};
  f32 mLongValue = 0;

  void init(u32 typeMask, u32 attrMask, u32, u32, u32 passLimit, u32, u8 setting, u32 groupLow, u32 groupHigh,
            u8 fitEachPass, f32 endLimit1, f32 endLimit0, f32 minFitRadius, u32 slideMode, u8 verticalSnap);
  // Every default, the node lists left out, and the long form's fields.
  void initLong();
  void callHit(HitRecord* hit) const {
    if (mpHitUser && mHitCallback) mHitCallback(mpHitUser, hit, mpHitArgument);
  }
  // The record that castCapsule and the defaults share.
  static const QueryInfo kDefault;
};

// One candidate of a query: the entry, part and triangle, or a dynamic node,
// and the matrices that place it at the start and the end of the move.
struct sCollision::HitRecord {
  u32 mHandle = kHandleNone;  // entry index with the upper 16 bits set; none for a node
  u32 mEntry = 0;
  u32 mPartSub = 0;           // moving-part index (0 in the part-tree walk)
  u32 mPart = 0;
  u32 mTriangle = 0;          // triangle index within the part
  const rCollision::Parts* mpPartsInfo = nullptr;
  const rCollision::Triangle* mpTriangle = nullptr;
  const rCollision::Vertex* mpVertices = nullptr;  // the part's first vertex
  Node* mpNode = nullptr;
  u8 mMoving = 0;  // the matrices below are in use
  u8 mReset = 0;
  ZeMatrix mEnd;    // part or node frame to world at the end of the move
  ZeMatrix mStart;  // and at its start

  void init(u32 handle, u32 entry, u32 partSub, u32 part, const rCollision::Parts* partsInfo, u8 moving, u8 reset,
            const ZeMatrix& end, const ZeMatrix& start);
  // Matrix numbers: 0 Now, 1 Half, 2 Old.
  void setFromNode(Node* node, u32 endNo, u32 startNo);
};

// The caller's report of a find or cast hit.
struct sCollision::HitInfo {
  u32 mHandle = kHandleNone;
  u32 mPart = 0;
  const rCollision::Parts* mpPartsInfo = nullptr;
  const rCollision::Triangle* mpTriangle = nullptr;
  const rCollision::Vertex* mpVertices = nullptr;
  ZeVector3 mV[3];    // the triangle in world space
  ZePlane mPlane;
  ZeVector3 mPoint;
  ZeVector3 mAway;    // unit direction out of the surface
  f32 mParam = 0;
  f32 mDistance = 0;
  u8 mNode = 0;       // set by the node callbacks when they fill the report
};

// What a query hands to the traversal: the callbacks that decide what a hit
// is, the working record and the caller's parameters.
struct sCollision::QueryCallbacks {
  using TriangleFunc = u32 (sCollision::*)(HitRecord& hit, ScrColInfoBasic* info);
  using FrameFunc = u32 (sCollision::*)(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  using NodeFunc = u8 (sCollision::*)(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info);

  sCollision* mpUser = nullptr;  // a record without it gets no callback calls
  TriangleFunc triangleCallback = nullptr;
  FrameFunc enterCallback = nullptr;
  FrameFunc leaveCallback = nullptr;
  NodeFunc nodeCallback = nullptr;
  ScrColInfoBasic* mpInfo = nullptr;
  const QueryInfo* mpQueryInfo = nullptr;
  u8 mNormalInPartFrame = 0;  // read by the position adjustment

  QueryCallbacks() = default;
  QueryCallbacks(sCollision* user, TriangleFunc tri, FrameFunc enter, FrameFunc leave, NodeFunc node,
                 const QueryInfo* info)
      : mpUser(user), triangleCallback(tri), enterCallback(enter), leaveCallback(leave), nodeCallback(node),
        mpQueryInfo(info) {}
  u32 callTriangle(HitRecord& hit) { return mpUser && triangleCallback ? (mpUser->*triangleCallback)(hit, mpInfo) : 0; }
  void callEnter(ZeGeometry* bounds, HitRecord& hit) {
    if (mpUser && enterCallback) (mpUser->*enterCallback)(bounds, hit, mpInfo);
  }
  void callLeave(ZeGeometry* bounds, HitRecord& hit) {
    if (mpUser && leaveCallback) (mpUser->*leaveCallback)(bounds, hit, mpInfo);
  }
  u8 callNode(Node* node) { return mpUser && nodeCallback ? (mpUser->*nodeCallback)(this, node, mpInfo) : 0; }
};

// Working record of every query: the shape, the move and the nearest hit.
class sCollision::ScrColInfoBasic : public ZeObject {
  ZE_DTI_DECLARE(ScrColInfoBasic)
public:
  ScrColInfoBasic() = default;
  ScrColInfoBasic(const ZeVector3& move, const ZeVector3& start, ZeGeometry* shape, ZeGeometry* localShape);
  void setStartMove(const ZeVector3& move, const ZeVector3& start);

  ZeVector3 mStart, mLocalStart, mSavedStart;
  ZeVector3 mMove, mLocalMove, mSavedMove;
  ZeGeometry* mpShape = nullptr;       // world copy
  ZeGeometry* mpLocalShape = nullptr;  // what the triangle callbacks read
  HitRecord mHit;                      // the nearest hit so far
  u8 mHitFound = 0;
  const QueryInfo* mpQueryInfo = nullptr;
  u8 mNodeOverlap = 0;                 // the nearest hit is a dynamic node
};

class sCollision::ScrColInfoFind : public sCollision::ScrColInfoBasic {
  ZE_DTI_DECLARE(ScrColInfoFind)
public:
  using ScrColInfoBasic::ScrColInfoBasic;

  ZeVector3 mHitPoint;
  ZeVector3 mHitNormal;  // segment finds keep the unit reversed direction here
  ZePlane mHitPlane;
  u8 mAcceptBack = 0;
  f32 mNearestParam = FLT_MAX;  // fraction along the move
  f32 mNearestDist = FLT_MAX;
  HitInfo* mpResult = nullptr;
};

class sCollision::ScrColInfoCastConvex : public sCollision::ScrColInfoFind {
  ZE_DTI_DECLARE(ScrColInfoCastConvex)
public:
  using ScrColInfoFind::ScrColInfoFind;
  // Clears the hit state before a pass: flags, bytes and the nearest values.
  void resetHit();
  // Where the cast stops, 0.01 short of its contact: from the start and move,
  // or in the query's local frame from the saved start and move.
  ZeVector3 getStopPosition(bool local) const;
  // The cast hit filter: whether a contact at fraction f (contact normal d,
  // triangle normal n) may replace the nearest hit. A touch at fraction 0 is
  // kept unless a start contact is recorded.
  bool acceptFraction(f32 f, const ZeVector3& d, const ZeVector3& n) const;
  // The cast contact: the reference point moved to the contact along the
  // direction, and the contact's normal (rotated by the matrix when asked).
  void setCastContact(const ZeVector3& direction, const ZeContact& contact, const ZeVector3& start, bool rotate,
                      const ZeMatrix& matrix);

  ZeContact mContact;  // distance: contact distance; time: travelled distance
  u8 mCastHit = 0;
  f32 mCastSkin = 1e-5f;
  u8 mEdge = 0;
  u8 mTouched = 0;
  u8 mBack = 0;
};

class sCollision::ScrColInfoAdjustPosition : public sCollision::ScrColInfoCastConvex {
  ZE_DTI_DECLARE(ScrColInfoAdjustPosition)
public:
  ScrColInfoAdjustPosition() = default;
  ScrColInfoAdjustPosition(ZeGeometry* localShape, ZeGeometry* shape, const ZeVector3& move, const ZeVector3& start,
                           f32 castSkin, u8 verticalSnap);

  u32 mUnused = 0;
  u8 mVerticalSnap = 1;
  // The unit normal out of the surface of the adjustment's last contact.
  ZeVector3 mLastNormal;
};

// One element of a collection: a triangle (id and world corners) or a node.
struct sCollision::CollectedHit {
  u32 mTriangleId = 0xFFFFFFFFu;  // the part's first triangle + the index; -1 for a node
  ZeVector3 mV[3];
  HitRecord mHit;
};

class sCollision::ScrColInfoGetAreaPoly : public sCollision::ScrColInfoBasic {
  ZE_DTI_DECLARE(ScrColInfoGetAreaPoly)
public:
  ScrColInfoGetAreaPoly() = default;
  ScrColInfoGetAreaPoly(u32 maxCount, u8 facing, const ZeVector3& facingDir, f32 facingLimit);

  CollectedHit* mpHits = nullptr;
  ZeTriangle* mpTriangles = nullptr;
  u32 mMaxCount = 0;
  u32 mCount = 0;
  u8 mFacing = 0;
  ZeVector3 mFacingDir;
  f32 mFacingLimit = 0;
};

class sCollision::ScrColInfoPreTraverse : public sCollision::ScrColInfoBasic {
  ZE_DTI_DECLARE(ScrColInfoPreTraverse)
public:
  using ScrColInfoBasic::ScrColInfoBasic;
};
