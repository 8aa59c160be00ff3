// Query records: parameter defaults, hit records, the working records'
// construction, and the small routines that casts and walks share.
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionNode.h"
#include "geometry/collision/sCollisionQuery.h"

// Holds the records that collision queries carry through a traversal, and the geometric tests they
// share. A QueryInfo carries the caller's filters and limits, a HitRecord the part or node under
// test with its start and end matrices, and the ScrColInfo records the shape, the move and the
// best contact so far. A cast clears its record with resetHit, asks acceptFraction whether a new
// contact may replace the nearest one, stores it with setCastContact and reads the resting place
// from getStopPosition. The remaining routines are stateless box and triangle tests and the swept
// boxes of casts.
ZE_DTI_DEFINE(sCollision::ScrColInfoBasic, ZeObject, 0, 0)
ZE_DTI_DEFINE(sCollision::ScrColInfoFind, sCollision::ScrColInfoBasic, 0, 0)
ZE_DTI_DEFINE(sCollision::ScrColInfoCastConvex, sCollision::ScrColInfoFind, 0, 0)
ZE_DTI_DEFINE(sCollision::ScrColInfoAdjustPosition, sCollision::ScrColInfoCastConvex, 0, 0)
ZE_DTI_DEFINE(sCollision::ScrColInfoGetAreaPoly, sCollision::ScrColInfoBasic, 0, 0)
ZE_DTI_DEFINE(sCollision::ScrColInfoPreTraverse, sCollision::ScrColInfoBasic, 0, 0)

const sCollision::QueryInfo sCollision::QueryInfo::kDefault{};

namespace {
constexpr f32 kCastStopBack = 0.01f;     // a cast stops this far short of its contact
constexpr f32 kSphereCastGrow = 0.01f;   // swept boxes of sphere casts grow by r plus this
constexpr f32 kCapsuleCastGrow = 0.001f;
// A unit direction component below this counts as parallel to the slab, which keeps the division
// by it in testSegmentBox out of reach of zero.
constexpr f32 kSlabParallel = 1.0e-4f;
}  // namespace

// Starts from the defaults, so a field without an argument here loses whatever an earlier use left
// in it. The three unnamed arguments are ignored, and endLimit1 comes before endLimit0 in the
// list.
void sCollision::QueryInfo::init(u32 typeMask, u32 attrMask, u32, u32, u32 passLimit, u32, u8 setting, u32 groupLow,
                                 u32 groupHigh, u8 fitEachPass, f32 endLimit1, f32 endLimit0, f32 minFitRadius,
                                 u32 slideMode, u8 verticalSnap) {
  *this = QueryInfo{};
  mTypeMask = typeMask;
  mAttrMask = attrMask;
  mAdjustPassLimit = passLimit;
  mSetting = setting;
  // The cast has to come before the shift, since shifting a 32-bit value by 32 is undefined. High
  // 1 and low 2 give 0x100000002.
  mGroupMask = (u64(groupHigh) << 32) | groupLow;
  mFitEachPass = fitEachPass;
  mEndLimit1 = endLimit1;
  mEndLimit0 = endLimit0;
  mMinFitRadius = minFitRadius;
  mSlideMode = slideMode;
  mVerticalSnap = verticalSnap;
}

void sCollision::QueryInfo::initLong() {
  *this = QueryInfo{};
  mNodeList = 0;
}

// The triangle, vertex and node pointers start null, so a record used again can't show the
// previous hit's data.
void sCollision::HitRecord::init(u32 handle, u32 entry, u32 partSub, u32 part, const rCollision::Parts* partsInfo,
                                 u8 moving, u8 reset, const ZeMatrix& end, const ZeMatrix& start) {
  mHandle = handle;
  mEntry = entry;
  mPartSub = partSub;
  mPart = part;
  mpPartsInfo = partsInfo;
  mpTriangle = nullptr;
  mpVertices = nullptr;
  mpNode = nullptr;
  mMoving = moving;
  mReset = reset;
  mEnd = end;
  mStart = start;
}

void sCollision::HitRecord::setFromNode(Node* node, u32 endNo, u32 startNo) {
  // A node whose matrix was just reset counts as not moving. The node pointer is stored after this
  // call because init clears it.
  init(kHandleNone, 0, 0, 0, nullptr, node->mMatReset ? 0 : 1, node->mMatReset, node->getMatrix(endNo),
       node->getMatrix(startNo));
  mpNode = node;
}

sCollision::ScrColInfoBasic::ScrColInfoBasic(const ZeVector3& move, const ZeVector3& start, ZeGeometry* shape,
                                             ZeGeometry* localShape)
    : mpShape(shape), mpLocalShape(localShape) {
  setStartMove(move, start);
}

// World and local copies start out equal, so a query that never enters a part's frame can read
// either.
void sCollision::ScrColInfoBasic::setStartMove(const ZeVector3& move, const ZeVector3& start) {
  mStart = mLocalStart = start;
  mMove = mLocalMove = move;
}

// FLT_MAX stands for "nothing yet": the first fraction then passes as nearest, and acceptFraction
// reads an untouched mNearestDist as "no start contact". A record used for a second cast needs
// this call first.
void sCollision::ScrColInfoCastConvex::resetHit() {
  mHitFound = 0;
  mCastHit = 0;
  mEdge = 0;
  mBack = 0;
  mNodeOverlap = 0;
  mNearestParam = FLT_MAX;
  mNearestDist = FLT_MAX;
  mContact.time = FLT_MAX;
}

ZeVector3 sCollision::ScrColInfoCastConvex::getStopPosition(bool local) const {
  const ZeVector3& start = local ? mSavedStart : mStart;
  const ZeVector3& move = local ? mSavedMove : mMove;
  // Already touching at the start: back off against the contact normal, which points into the
  // surface, as the move may lead anywhere or be zero.
  if (mContact.time == 0 && mContact.distance <= 0) return start - mContact.normal * kCastStopBack;
  // The contact time is a distance along the move, not a fraction. From x = 0 with a move of 10
  // along x and a contact at 4, the shape stops at 3.99.
  return start + ZeGeomMath::normalizeOrKeep(move) * (mContact.time - kCastStopBack);
}

bool sCollision::ScrColInfoCastConvex::acceptFraction(f32 f, const ZeVector3& d, const ZeVector3& n) const {
  // A contact at fraction 0 is a touch that the start-contact test left out:
  // a capsule's sweep counts a triangle as touching a little farther out
  // than that test reaches. Refusing it would let the shape pass through the
  // triangle, so it is kept like the nearest hit unless a start contact (the
  // only thing that sets the nearest distance before the node search) is
  // already recorded.
  if (f == 0) return mNearestDist == FLT_MAX;
  // Equality passes, so of two contacts at the same fraction the later one wins.
  if (f <= mNearestParam) return true;
  // A face contact just after an edge contact of the same surface takes its
  // place, within the cast skin: a distance along the move. Taken as a
  // fraction it reached 1.75 units past the edge contact on a move of 175,
  // and the cast stopped that far inside the mesh.
  return mEdge && d.x == -n.x && d.y == -n.y && d.z == -n.z &&
         (f - mNearestParam) * mLocalMove.length() <= mCastSkin;
}

void sCollision::ScrColInfoCastConvex::setCastContact(const ZeVector3& direction, const ZeContact& contact,
                                                      const ZeVector3& start, bool rotate, const ZeMatrix& matrix) {
  // This is where the cast's start point has got to at the contact, not the touching point on the
  // surface; contact.point is not used.
  mContact.point = start + ZeGeomMath::normalizeOrKeep(direction) * contact.time;
  // Set rotate when the sweep ran in a part's own frame; otherwise the normal is already in world
  // space and the matrix is ignored.
  mContact.normal = rotate ? ZeGeomMath::transformDir(contact.normal, matrix) : contact.normal;
  mContact.distance = contact.distance;
  mContact.time = contact.time;
}

// The two shapes arrive here in the opposite order to the base constructor's, so check which is
// which when adding a call.
sCollision::ScrColInfoAdjustPosition::ScrColInfoAdjustPosition(ZeGeometry* localShape, ZeGeometry* shape,
                                                               const ZeVector3& move, const ZeVector3& start,
                                                               f32 castSkin, u8 verticalSnap)
    : ScrColInfoCastConvex(move, start, shape, localShape), mVerticalSnap(verticalSnap) {
  mContact.distance = FLT_MAX;
  mContact.time = FLT_MAX;
  mCastSkin = castSkin;
}

sCollision::ScrColInfoGetAreaPoly::ScrColInfoGetAreaPoly(u32 maxCount, u8 facing, const ZeVector3& facingDir,
                                                         f32 facingLimit)
    : mMaxCount(maxCount), mFacing(facing), mFacingDir(facingDir), mFacingLimit(facingLimit) {}

bool sCollision::testSegmentBox(const ZeAABB& box, const ZeSegment& segment) {
  ZeVector3 d = segment.b - segment.a;
  const f32 length = d.length();
  // With a unit direction, t1 and t2 are distances that compare directly with the length. A
  // zero-length segment keeps a zero direction, so every axis takes the parallel branch and the
  // test becomes point in box.
  ZeVector3 u = ZeGeomMath::normalizeOrKeep(d);
  f32 lo = -FLT_MAX, hi = FLT_MAX;
  for (int axis = 0; axis < 3; ++axis) {
    const f32 s = segment.a[axis];
    if (std::fabs(u[axis]) < kSlabParallel) {
      if (s < box.min[axis] || s > box.max[axis]) return false;
      continue;
    }
    f32 t1 = (box.min[axis] - s) / u[axis];
    f32 t2 = (box.max[axis] - s) / u[axis];
    // Each slab interval must meet 0..length by itself. Intervals on a line that overlap pairwise
    // share a common point, so lo and hi need no clamping to the segment. For a box from 0 to 2
    // and a segment from (-1,1,1) to (3,1,1), x gives 1 to 3 within length 4, and y and z pass as
    // parallel.
    if ((t1 < 0 && t2 < 0) || (t1 > length && t2 > length)) return false;
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
    if (lo > hi) return false;
  }
  return true;
}

bool sCollision::testShapeTriangle(const ZeGeometry* shape, const ZeTriangle& tri) {
  switch (shape->mType) {
    case ZeGeometry::kKindLineSegment: {
      const ZeSegment& s = static_cast<const ZeGeomLineSegment*>(shape)->mSegment;
      return ZeGeom::intersectSegmentTriangle(tri, s, nullptr);
    }
    case ZeGeometry::kKindSphere:
      return ZeGeom::testTriangleSphere(tri, static_cast<const ZeGeomSphere*>(shape)->mSphere);
    case ZeGeometry::kKindCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(shape)->mCapsule;
      // A capsule without an axis is a sphere, and is tested as one so that the capsule test never
      // gets a zero-length axis.
      if (c.p0 == c.p1) return ZeGeom::testTriangleSphere(tri, ZeSphere(c.p0, c.r));
      return ZeGeom::testTriangleCapsule(tri, c);
    }
    case ZeGeometry::kKindAABB:
      return ZeGeom::testTriangleAABB(tri, static_cast<const ZeGeomAABB*>(shape)->mAABB);
    case ZeGeometry::kKindOBB:
      return ZeGeom::testTriangleOBB(tri, static_cast<const ZeGeomOBB*>(shape)->mOBB);
    case ZeGeometry::kKindTriangle:
      return ZeGeom::testTriangleTriangle(tri, static_cast<const ZeGeomTriangle*>(shape)->mTriangle);
    // A shape of another kind overlaps nothing.
    default:
      return false;
  }
}

ZeAABB sCollision::getSphereCastBox(const ZeVector3& start, const ZeVector3& move, const ZeSphere& sphere) {
  const ZeVector3 c0 = start + sphere.c;
  const ZeVector3 c1 = c0 + move;
  const f32 g = sphere.radius() + kSphereCastGrow;
  const ZeVector3 grow(g, g, g);
  return ZeAABB(ZeGeomMath::vmin(c0, c1) - grow, ZeGeomMath::vmax(c0, c1) + grow);
}

ZeAABB sCollision::getCapsuleCastBox(const ZeVector3& start, const ZeVector3& move, const ZeCapsule& capsule) {
  const ZeVector3 a0 = start + capsule.p0, a1 = start + capsule.p1;
  const ZeVector3 b0 = a0 + move, b1 = a1 + move;
  // The four points are the axis ends before and after the move. The capsule doesn't turn on the
  // way, so their minimum and maximum bound everything its axis sweeps.
  ZeVector3 lo = ZeGeomMath::vmin(ZeGeomMath::vmin(a0, a1), ZeGeomMath::vmin(b0, b1));
  ZeVector3 hi = ZeGeomMath::vmax(ZeGeomMath::vmax(a0, a1), ZeGeomMath::vmax(b0, b1));
  const f32 down = capsule.r - kCapsuleCastGrow, up = capsule.r + kCapsuleCastGrow;
  return ZeAABB(lo - ZeVector3(down, down, down), hi + ZeVector3(up, up, up));
}
