// The collision system object: creation and defaults, frame steps, settings,
// surface classes and the per-thread scratch shapes.
#include "geometry/collision/sCollision.h"

#include <cmath>
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "core/memory/ZeAllocator.h"
#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/app/sMain.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomPlane.h"
#include "geometry/ZeGeomRay.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"

// Builds and tears down the collision system singleton and holds the state its queries share.
// Construction makes the entry array, the collider and the scratch shapes, publishes the instance
// and derives both surface thresholds from the default angles. Each frame, beginFrame clears the
// ready flag and retires last frame's moving count, countMovingNode adds to it as nodes enter the
// query list, and move steps the collider and sets the flag again. The classify methods read those
// thresholds, so the angles must be changed through their setters.
ZE_DTI_DEFINE(sCollision, cSystem, 0, 0)

sCollision* sCollision::spInstance = nullptr;

namespace {

constexpr f32 kCollisionDegreeToRadian = 0.017453292f;
constexpr u32 kCollisionReportSize = 512;

ZeAllocator* collisionSystemHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }

}  // namespace

// Being noexcept, a null result from the heap makes the new expression yield null without running
// the constructor.
void* sCollision::operator new(size_t size) noexcept { return collisionSystemHeap()->alloc(u32(size), 16); }

void sCollision::operator delete(void* p) noexcept {
  if (p) collisionSystemHeap()->free(p);
}

// Equals the cosine of the angle, which is the y of a unit normal tilted that far from straight
// up. The defaults give about 0.707 for 45 degrees and 0.174 for 80, so a larger angle means a
// lower threshold.
f32 sCollision::thresholdOf(f32 degrees) {
  // The angle is formed in single precision and its sine in double.
  const f32 radians = (90.0f - degrees) * kCollisionDegreeToRadian;
  return f32(std::sin(f64(radians)));
}

sCollision::sCollision() {
  mpSbcArray = new cSbcArrayBP();
  mpCollider = new Collider();
  createScratch();
  spInstance = this;
  mFloorThreshold = thresholdOf(mSlopeDegree);
  mWallThreshold = thresholdOf(mWallDegree);
}

sCollision::~sCollision() {
  // Entries go first, while the instance pointer, the entry array and the collider are all still
  // in place.
  clearEntries();
  // Another instance may have been constructed since and taken over the pointer, so it is cleared
  // only when it still names this one.
  if (spInstance == this) spInstance = nullptr;
  mpSbcArray->resize(0);
  destroyScratch();
  delete mpCollider;
  delete mpSbcArray;
  mpCollider = nullptr;
  mpSbcArray = nullptr;
}

void sCollision::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  constexpr u16 kAcc = ZeProperty::kAttrAccessor;
  list->addMarker(this, ZeProperty::kGroup, "Collision Version", 6);
  list->addAccessor<&sCollision::getSystemVersion, &sCollision::ignoreVersion>(this, "System", ZeProperty::kU32, kAcc);
  list->addAccessor<&sCollision::getResourceVersion, &sCollision::ignoreVersion>(this, "Resource", ZeProperty::kU32,
                                                                                  kAcc);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kGroup, "For ZEF1.3 System", 6);
  list->addMember(this, "mFlgCapsuleClosestXZMode", ZeProperty::kBool, &mFlgCapsuleClosestXZMode);
  list->addMember(this, "mTypeCapsuleClosestXZMode", ZeProperty::kU32, &mTypeCapsuleClosestXZMode);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kGroup, "Static Collision Detector", 6);
  list->addMember(this, "mDefaultType", ZeProperty::kU32, &mDefaultType);
  // The angles go through accessors rather than member addresses so that an edit also recomputes
  // the matching threshold.
  list->addAccessor<&sCollision::getSlopeDegree, &sCollision::setSlopeDegree>(this, "mSlopeDegree", ZeProperty::kF32,
                                                                              kAcc);
  list->addAccessor<&sCollision::getWallDegree, &sCollision::setWallDegree>(this, "mWallDegree", ZeProperty::kF32,
                                                                            kAcc);
  list->addMember(this, "AdjPosEpsilon", ZeProperty::kF32, &mAdjPosEpsilon);
  list->addMember(this, "mAdjPosMvSkipEpsilon", ZeProperty::kF32, &mAdjPosMvSkipEpsilon);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addAccessor<&sCollision::getSbcNum, &sCollision::setSbcNum>(this, "SbcNum", ZeProperty::kU32, 0x82);
  list->addMarker(this, ZeProperty::kGroup, "SBC Info", 6);
  list->addArrayAccessor<&sCollision::getSbc, &sCollision::setSbc, &sCollision::getSbcNum, &sCollision::setSbcNum>(
      this, "mSbcList", ZeProperty::kClassRef, 0xa2);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addAccessor<&sCollision::getThresholdRayLength, &sCollision::setThresholdRayLength>(
      this, "ThresholdRayLength", ZeProperty::kF32, kAcc);
  list->addMember(this, "mTotalMovingScrNum", ZeProperty::kU32, &mTotalMovingScrNum);
  list->addMarker(this, ZeProperty::kGroup, "adjPos Setting", 2);
  list->addMember(this, "ThresholdLen", ZeProperty::kF32, &mThresholdLen);
  list->addMember(this, "StopLenSq", ZeProperty::kF32, &mStopLenSq);
  list->addMember(this, "Epsilon(LT)", ZeProperty::kF32, &mEpsilonLT);
  list->addMember(this, "Epsilon(GE)", ZeProperty::kF32, &mEpsilonGE);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kPageBegin, "Sbc Detail Info", 2);
  list->addMember(this, "mSbcArray", ZeProperty::kClass, mpSbcArray, 4);
  list->addMarker(this, ZeProperty::kPageBegin, "SbcTree Setting", 2);
  list->addMember(this, "mFlgEnableSbcTree", ZeProperty::kBool, &mFlgEnableSbcTree);
  list->addAccessor<&sCollision::getSbcTreeMode, &sCollision::setSbcTreeMode>(this, "SbcTree Mode", ZeProperty::kU32,
                                                                              kAcc);
  list->addAccessor<&sCollision::getSbcTreeLevel, &sCollision::setSbcTreeLevel>(this, "SbcTree Level",
                                                                                ZeProperty::kU32, kAcc);
  list->addMarker(this, ZeProperty::kGroup, "Default AABB Setting", 2);
  list->addMember(this, "SbcTree AABB Default", ZeProperty::kBool, &mSbcTreeAABBDefault);
  list->addMember(this, "SbcTree AABB", ZeProperty::kAabb, &mSbcTreeAABB);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kPageEnd, "", 2);
  list->addMarker(this, ZeProperty::kPageEnd, "", 2);
  list->addMarker(this, ZeProperty::kPageBegin, "Collider Info", 2);
  list->addMember(this, "mCollider", ZeProperty::kClass, mpCollider, 4);
  list->addEvent<&sCollision::resetNodeSize>(this, "ResetNodeSize", 0xa);
  list->addMarker(this, ZeProperty::kPageEnd, "", 2);
}

void sCollision::resetNodeSize() { mpCollider->reserve(0, 0, 0); }

void sCollision::report(const char* format, ...) {
  char text[kCollisionReportSize];
  va_list args;
  va_start(args, format);
  // At most 510 characters are stored, which leaves room for the newline. vsnprintf returns the
  // untruncated length, so a 600-character message gives 600 and the clamp below puts the newline
  // at index 510 and the zero at 511. A negative result, a formatting error, yields an empty line.
  const int length = std::vsnprintf(text, sizeof(text) - 1, format, args);
  va_end(args);
  // One line per diagnostic.
  const size_t end = length < 0 ? 0 : (size_t(length) < sizeof(text) - 2 ? size_t(length) : sizeof(text) - 2);
  text[end] = '\n';
  text[end + 1] = 0;
  ZeMessageSink& sink = ZeMessageSink::global();
  if (sink.mOutput[ZeMessageSink::kOutputWarning])
    sink.mOutput[ZeMessageSink::kOutputWarning](text, sink.mpUser[ZeMessageSink::kOutputWarning]);
}

// Numbers outside 1 to 7 map to slot 0, so the result is always below kJobSlotNum and can index
// the per-slot arrays directly.
u32 sCollision::getJobSlot() {
  const s32 no = sMain::getJobThreadNo();
  return no > 0 && u32(no) < kJobSlotNum ? u32(no) : 0;
}

// ---- frame ----

void sCollision::cleanup() {
  clearEntries();
  resetNodeSize();
}

void sCollision::beginFrame() {
  mFrameReady = false;
  ++mFrame;
  mpCollider->beginFrame(mFrame);
  // Takes off what countMovingNode added since the previous call and keeps any other contribution:
  // a total of 4 with 3 pending becomes 1. The test stops the unsigned subtraction from wrapping
  // if the total was lowered through its property.
  mTotalMovingScrNum = mTotalMovingScrNum > mPendingLastListNum ? mTotalMovingScrNum - mPendingLastListNum : 0;
  mPendingLastListNum = 0;
}

void sCollision::move() {
  mpCollider->step();
  mFrameReady = true;
}

bool sCollision::registerNode(Node* node, u32 mask) { return node && mpCollider->addNodeToLists(node, mask); }

bool sCollision::reserveNodeLists(u32 mask, u32 nodeCapacity, u32 requestCapacity, u32) {
  return mpCollider->reserve(mask, nodeCapacity, requestCapacity);
}

// Both counters grow together, since beginFrame later subtracts one from the other. Relaxed order
// is enough for plain sums, but beginFrame accesses them without atomics and so must not overlap
// these calls.
void sCollision::countMovingNode() {
  // Job threads may register at the same time.
  std::atomic_ref<u32>(mTotalMovingScrNum).fetch_add(1, std::memory_order_relaxed);
  std::atomic_ref<u32>(mPendingLastListNum).fetch_add(1, std::memory_order_relaxed);
}

// ---- settings ----

void sCollision::setCapsuleClosestXZMode(u8 flag, u32 typeMask) {
  mFlgCapsuleClosestXZMode = flag;
  mTypeCapsuleClosestXZMode = typeMask;
}

void sCollision::setSlopeDegree(f32 degrees) {
  mSlopeDegree = degrees;
  mFloorThreshold = thresholdOf(degrees);
}

void sCollision::setWallDegree(f32 degrees) {
  mWallDegree = degrees;
  mWallThreshold = thresholdOf(degrees);
}

// Only the square is stored, so a length set as -5 reads back as 5.
f32 sCollision::getThresholdRayLength() const { return std::sqrt(mRayLengthSq); }

void sCollision::setThresholdRayLength(f32 length) { mRayLengthSq = length * length; }

// ---- surfaces ----

u32 sCollision::classifySurface(f32 y) const {
  // With the default thresholds, a y of 0.8 is floor, 0.5 slope, 0.1 or -0.1 wall and -0.5
  // ceiling. The order matters, as each test relies on the earlier classes having been ruled out;
  // a y equal to the floor threshold counts as slope.
  if (y > mFloorThreshold) return kSurfaceFloor;
  if (y > mWallThreshold) return kSurfaceSlope;
  if (std::fabs(y) <= mWallThreshold) return kSurfaceWall;
  return kSurfaceCeiling;
}

// Unlike classifySurface this has no ceiling class, so a downward normal is a wall in modes 0 to
// 2. With default angles a y of 0.5 is slope in modes 0 and 2 but floor in mode 1.
u32 sCollision::classifyNormal(u32 mode, const ZeVector3& normal) const {
  const f32 y = normal.y;
  // autoSettings sets bit 31 in the mode; it is masked off here so that the mode still selects the
  // same case.
  switch (mode & 0x7FFFFFFFu) {
    case 0: return y > mFloorThreshold ? kSurfaceFloor : y > mWallThreshold ? kSurfaceSlope : kSurfaceWall;
    case 1: return y > mWallThreshold ? kSurfaceFloor : kSurfaceWall;
    case 2: return y > mWallThreshold ? kSurfaceSlope : kSurfaceWall;
    case 3: return kSurfaceAny;
    default: return kSurfaceSlope;
  }
}

// ---- scratch shapes ----

void sCollision::createScratch() {
  // Plain array new: the shapes share one block per type, made once.
  mpScratchSegment = new ZeGeomLineSegment[kScratchNum];
  mpScratchRay = new ZeGeomRay[kScratchNum];
  mpScratchPlane = new ZeGeomPlane[kScratchNum];
  mpScratchSphere = new ZeGeomSphere[kScratchNum];
  mpScratchCapsule = new ZeGeomCapsule[kScratchNum];
  mpScratchAABB = new ZeGeomAABB[kScratchNum];
  mpScratchOBB = new ZeGeomOBB[kScratchNum];
  mpScratchTriangle = new ZeGeomTriangle[kScratchNum];
}

void sCollision::destroyScratch() {
  delete[] mpScratchSegment;
  delete[] mpScratchRay;
  delete[] mpScratchPlane;
  delete[] mpScratchSphere;
  delete[] mpScratchCapsule;
  delete[] mpScratchAABB;
  delete[] mpScratchOBB;
  delete[] mpScratchTriangle;
  mpScratchSegment = nullptr;
  mpScratchRay = nullptr;
  mpScratchPlane = nullptr;
  mpScratchSphere = nullptr;
  mpScratchCapsule = nullptr;
  mpScratchAABB = nullptr;
  mpScratchOBB = nullptr;
  mpScratchTriangle = nullptr;
}

// Each depth holds eight consecutive slots: depth 2, slot 3 is element 19, and the last valid
// pair, 5 and 7, is element 47. Different pairs never share a shape, so threads and nested users
// must each keep to their own. The system keeps ownership.
ZeGeometry* sCollision::getScratch(u32 type, u32 depth, u32 slot) const {
  if (depth >= kScratchDepthNum || slot >= kJobSlotNum) return nullptr;
  const u32 i = depth * kJobSlotNum + slot;
  switch (type) {
    case ZeGeometry::kKindLineSegment: return &mpScratchSegment[i];
    case ZeGeometry::kKindRay: return &mpScratchRay[i];
    case ZeGeometry::kKindPlane: return &mpScratchPlane[i];
    case ZeGeometry::kKindSphere: return &mpScratchSphere[i];
    case ZeGeometry::kKindCapsule: return &mpScratchCapsule[i];
    case ZeGeometry::kKindAABB: return &mpScratchAABB[i];
    case ZeGeometry::kKindOBB: return &mpScratchOBB[i];
    case ZeGeometry::kKindTriangle: return &mpScratchTriangle[i];
    default: return nullptr;
  }
}

// ---- triangles of hit records ----

void sCollision::getTriangleLocal(const HitRecord& hit, ZeTriangle& out) const {
  // The triangle stores three indices into the hit's vertex array, so both pointers must be set
  // before this is called.
  const u16* v = hit.mpTriangle->mVertex;
  out.set(hit.mpVertices[v[0]], hit.mpVertices[v[1]], hit.mpVertices[v[2]]);
}

void sCollision::getTriangleWorld(const HitRecord& hit, ZeTriangle& out) const {
  getTriangleLocal(hit, out);
  // out is both source and target; all three points are transformed before set is entered, so none
  // is read after being overwritten.
  out.set(hit.mEnd.transformPoint(out.p0), hit.mEnd.transformPoint(out.p1), hit.mEnd.transformPoint(out.p2));
}
