// The stage collision system: registered collision meshes (entries) with their
// moving parts and the tree over them, the collider of dynamic nodes, and the
// per-thread state that lets queries run on the frame and job threads at once.
#pragma once

#include <cstdint>

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "geometry/ZeGeomRecords.h"

class rCollision;
class ZeGeometry;
class ZeGeomLineSegment;
class ZeGeomRay;
class ZeGeomPlane;
class ZeGeomSphere;
class ZeGeomCapsule;
class ZeGeomAABB;
class ZeGeomOBB;
class ZeGeomTriangle;

class sCollision : public cSystem {
  ZE_DTI_DECLARE(sCollision)
public:
  // Arrays and trees (sCollisionTree.h).
  class cColArray;
  class cColTree;
  class cColArrayBP;
  class cSbcArrayBP;
  class cNodeListArrayBP;
  // Dynamic nodes, node lists and the collider (sCollisionNode.h, sCollisionNodeList.h,
  // sCollisionCollider.h).
  class Node;
  struct ContactRequest;
  class NodeList;
  class RadixSorter;
  class Collider;
  // Stage collision entries (sCollisionSbc.h).
  class Sbc;
  // Query records and callbacks (sCollisionQuery*.h).
  struct QueryInfo;
  struct HitRecord;
  struct HitInfo;
  struct QueryCallbacks;
  class ScrColInfoBasic;
  class ScrColInfoFind;
  class ScrColInfoCastConvex;
  class ScrColInfoAdjustPosition;
  class ScrColInfoGetAreaPoly;
  class ScrColInfoPreTraverse;

  // Surface classes reported by queries and adjustments.
  enum Surface : u32 {
    kSurfaceNone = 0,
    kSurfaceFloor = 1,
    kSurfaceSlope = 2,
    kSurfaceWall = 4,
    kSurfaceCeiling = 8,
    kSurfaceAny = 16,   // slide mode 3
    kSurfaceNode = 0x20,
  };
  // Entry handles: index in the low 16 bits, the upper 16 all set.
  static constexpr u32 kHandleTag = 0xFFFF0000u;
  static constexpr u32 kHandleNone = 0xFFFFFFFFu;
  static constexpr u32 kEntryMax = 0xFFFF;  // index 0xFFFF would read as "none"
  // Every type bit: an entry of this type takes part in queries of any type mask.
  static constexpr u32 kTypeAll = 0xFFFFFFFFu;
  static constexpr u32 kJobSlotNum = 8;
  static constexpr u32 kStackSize = 128;
  static constexpr u32 kScratchDepthNum = 6;
  static constexpr u32 kSystemVersion = 2008092200;
  static constexpr u32 kResourceVersion = 22;
  static constexpr f32 kDefaultRayLength = 300.0f;
  static constexpr f32 kDefaultSlopeDegree = 45.0f;
  static constexpr f32 kDefaultWallDegree = 80.0f;
  static constexpr u32 kDefaultColor = 0xff808080u;
  static constexpr u32 kDefaultMask = 0x3fffffffu;
  static constexpr f32 kDefaultSbcTreeExtent = 10000.0f;

  static constexpr u32 makeHandle(u32 index) { return kHandleTag | (index & 0xFFFFu); }
  static constexpr bool isHandleNone(u32 handle) { return handle == 0 || handle == kHandleNone; }

  sCollision();
  ~sCollision() override;
  static sCollision* get() { return spInstance; }
  static void* operator new(size_t size) noexcept;  // the "System" heap, 16-byte aligned
  static void operator delete(void* p) noexcept;

  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6
  void createToolPage(ZePropertyList* list) override {}    // slot 7
  virtual u32 getDefaultColor(u32, u32, u32) { return kDefaultColor; }  // slot 8
  virtual u32 getDefaultMask(u32, u32, u32) { return kDefaultMask; }    // slot 9
  virtual void moveLater() {}                                           // slot 10
  // Steps of the position adjustment (sCollisionAdjust*.cpp).
  virtual void onAdjustHit(const ZeVector3& normal, QueryInfo& settings, HitRecord& hit) {}  // slot 11
  virtual u8 pushOut(ZeVector3& out, ZeVector3& start, ZeVector3& move, const ZeVector3& normal,
                     QueryInfo& settings, HitRecord& hit, ZeContact& contact, bool& first,
                     ScrColInfoAdjustPosition& work);  // slot 12
  virtual u8 pushOutNode(ZeVector3& out, ZeVector3& start, ZeVector3& move, const ZeVector3& normal,
                         QueryInfo& settings, ZeContact& contact, bool& first,
                         ScrColInfoAdjustPosition& work);  // slot 13
  virtual u32 slide(ZeVector3& out, ZeVector3& start, ZeVector3& move, const ZeVector3& initialMove,
                    const ZeVector3& normal, f32 factor, QueryInfo& settings, HitRecord& hit,
                    ScrColInfoAdjustPosition& work);  // slot 14

  // Frame steps.
  void beginFrame();
  bool isFrameReady() const { return mFrameReady; }
  u16 getFrame() const { return mFrame; }

  // Collider access.
  Collider* getCollider() const { return mpCollider; }
  bool registerNode(Node* node, u32 mask);
  bool reserveNodeLists(u32 mask, u32 nodeCapacity, u32 requestCapacity, u32 unused = 0);
  // A node entered the query list: it counts as moving collision until the next frame.
  void countMovingNode();

  // Stage collision entries (sCollisionSbc.cpp).
  u32 registerSbc(rCollision* mesh, u32 type, bool unshared, u32 group);
  void releaseSbc(u32 index);
  void clearEntries();
  Sbc* getEntry(u32 handle) const;
  void setPartMatrix(const ZeMatrix* matrix, Sbc* entry, u32 index, bool reset);
  void setPartMatrixByKey(u32 handle, u32 key, const ZeMatrix* matrix, bool reset);
  bool getPartMatrixByKey(u32 handle, u32 key, ZeMatrix* out) const;
  bool getPartMatrix(u32 handle, ZeMatrix* out, u32 index) const;
  void rebuildSbcTree(u32 mode, u32 level);
  void rebuildTrees();
  u32 getSbcNum() const;
  void setSbcNum(u32 n);
  Sbc* getSbc(u32 index) const;
  void setSbc(Sbc* entry, u32 index);
  cSbcArrayBP* getSbcArray() const { return mpSbcArray; }
  cColTree& getSbcTree() const;
  u32 getRegisteredNum() const { return mRegisteredNum; }

  // Handle accessors.
  u8 getPartsActive(u32 handle, u32 key) const;
  u8 setPartsActive(u32 handle, u32 key, u8 value);
  u8 setSbcActive(u32 handle, u8 value);
  u8 getEntryState(u32 handle) const;
  u8 setSbcDisp(u32 handle, u8 value);
  // By index: the entry's mesh when it is active and passes both masks, else null.
  rCollision* filterSbc(u32 index, u32 typeMask, u64 groupMask) const;

  // Settings.
  void setCapsuleClosestXZMode(u8 flag, u32 typeMask);
  f32 getSlopeDegree() const { return mSlopeDegree; }
  void setSlopeDegree(f32 degrees);
  f32 getWallDegree() const { return mWallDegree; }
  void setWallDegree(f32 degrees);
  f32 getFloorThreshold() const { return mFloorThreshold; }
  f32 getWallThreshold() const { return mWallThreshold; }
  f32 getThresholdRayLength() const;
  void setThresholdRayLength(f32 length);
  f32 getRayLengthLimitSq() const { return mRayLengthSq; }
  u32 getSbcTreeMode() const;
  void setSbcTreeMode(u32 mode);
  u32 getSbcTreeLevel() const;
  void setSbcTreeLevel(u32 level);
  // Read-only figures of the property list: the system and collision mesh versions.
  u32 getSystemVersion() const { return kSystemVersion; }
  u32 getResourceVersion() const { return kResourceVersion; }
  void ignoreVersion(u32) {}
  // "ResetNodeSize": the zero-size reservation of cleanup, which changes nothing.
  void resetNodeSize();

  // Bounds and surfaces.
  void getWorldBounds(ZeAABB& out) const;
  // The standard rule of find and cast queries: floor, slope, wall or ceiling.
  u32 classifySurface(f32 normalY) const;
  // The slide rule's classes by mode (bit 31 ignored).
  u32 classifyNormal(u32 mode, const ZeVector3& normal) const;
  void getTriangleLocal(const HitRecord& hit, ZeTriangle& out) const;
  void getTriangleWorld(const HitRecord& hit, ZeTriangle& out) const;

  // Scratch shapes: one per (type, depth, job slot); null for other types.
  ZeGeometry* getScratch(u32 type, u32 depth, u32 slot) const;
  // The calling thread's job slot (0 when jobs are off).
  static u32 getJobSlot();

  // Node callbacks of the stage queries (sCollisionNodeCallback.cpp).
  bool prepareNodeHit(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info, HitRecord& hit);
  u8 nodeCheckOverlap(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info);
  u8 nodeFindSegment(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info);
  u8 nodeSweepSphere(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info);
  u8 nodeCastConvex(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info);
  u8 nodeForward(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info);

  // One diagnostic line through the message sink (warning output).
  static void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // The queries, adjustment, traversal and walks declare their members here.
#include "geometry/collision/sCollisionQueryMembers.inc"

  // Members, in the order of the system's description.
  bool mFrameReady = false;
  u32 mDefaultType = kTypeAll;
  f32 mSlopeDegree = kDefaultSlopeDegree;
  f32 mWallDegree = kDefaultWallDegree;
  f32 mFloorThreshold;
  f32 mWallThreshold;
  u32 mCurrentSbc[kJobSlotNum] = {};
  u32 mCurrentParts[kJobSlotNum] = {};
  Node* mCurrentNode[kJobSlotNum] = {};
  u32 mPartsStack[kJobSlotNum][kStackSize] = {};  // node indices of pending part-tree nodes
  u32 mTriStack[kJobSlotNum][kStackSize] = {};    // node indices of pending triangle-tree nodes
  f32 mAdjPosEpsilon = 0.0625f;
  f32 mAdjPosMvSkipEpsilon = 0.75f;
  u32 mAdjustPassCount[kJobSlotNum] = {};
  u32 mMatStartNo[kJobSlotNum] = {2, 2, 2, 2, 2, 2, 2, 2};
  u32 mMatEndNo[kJobSlotNum] = {};
  f32 mThresholdLen = 15.0f;
  f32 mStopLenSq = 5.0f;
  f32 mEpsilonLT = 0.001f;
  f32 mEpsilonGE = 1e-5f;
  cSbcArrayBP* mpSbcArray = nullptr;
  bool mFlgEnableSbcTree = false;
  bool mSbcTreeAABBDefault = false;
  ZeAABB mSbcTreeAABB{ZeVector3(-kDefaultSbcTreeExtent, -kDefaultSbcTreeExtent, -kDefaultSbcTreeExtent),
                      ZeVector3(kDefaultSbcTreeExtent, kDefaultSbcTreeExtent, kDefaultSbcTreeExtent)};
  Collider* mpCollider = nullptr;
  bool mFlgCapsuleClosestXZMode = false;
  u32 mTypeCapsuleClosestXZMode = 2;
  f32 mRayLengthSq = kDefaultRayLength * kDefaultRayLength;
  u32 mTotalMovingScrNum = 0;
  u32 mPendingLastListNum = 0;
  u32 mRegisteredNum = 0;
  u16 mFrame = 0;
  bool mbClearing = false;

  // Scratch shapes: kScratchDepthNum x kJobSlotNum of each, index depth * 8 + slot.
  static constexpr u32 kScratchNum = kScratchDepthNum * kJobSlotNum;
  ZeGeomLineSegment* mpScratchSegment = nullptr;
  ZeGeomRay* mpScratchRay = nullptr;
  ZeGeomPlane* mpScratchPlane = nullptr;
  ZeGeomSphere* mpScratchSphere = nullptr;
  ZeGeomCapsule* mpScratchCapsule = nullptr;
  ZeGeomAABB* mpScratchAABB = nullptr;
  ZeGeomOBB* mpScratchOBB = nullptr;
  ZeGeomTriangle* mpScratchTriangle = nullptr;

private:
  // sin((90 - degrees) in radians), formed as the system always has.
  static f32 thresholdOf(f32 degrees);
  void createScratch();
  void destroyScratch();

  static sCollision* spInstance;
};
