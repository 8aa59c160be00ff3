// Node callbacks of the stage queries: the dynamic nodes that the query list
// offers are tested shape by shape in the node's own frame, and the nearest
// contact along the query's move is kept in the working record.
#include "geometry/ZeCollisionGjk.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionNode.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// Depth that the segment, sphere and convex callbacks hand to copyToScratch together with the job
// slot. Sharing one constant keeps the three in step.
constexpr u32 kNodeScratchDepth = 3;

// The callbacks' own query info wins over the one in the working record. Both may be null, so
// callers must test the result. info itself is read without a test as soon as the callbacks carry
// none.
const sCollision::QueryInfo* nodeQueryInfoOf(const sCollision::QueryCallbacks* callbacks,
                                             const sCollision::ScrColInfoBasic* info) {
  return callbacks->mpQueryInfo ? callbacks->mpQueryInfo : info->mpQueryInfo;
}

// The nearest-hit rule: the first contact beats the empty record, a contact
// earlier along the move beats a later one, and among contacts at fraction 0
// only a smaller distance value wins. Equal fractions keep the earlier hit.
bool nodeContactIsNearer(const sCollision::ScrColInfoFind* rec, f32 fraction, f32 distance) {
  // Example: with a record at fraction 0.5, a contact at 0.25 is taken and one at 0.5 is not. With
  // a record at fraction 0 and distance -0.1, another contact at fraction 0 is taken at distance
  // -0.3 but refused at 0.2.
  return (rec->mNearestParam <= 0 && rec->mNearestDist > distance) || fraction < rec->mNearestParam;
}

// Turns a distance along the move into a share of it: 2 travelled out of 8 gives 0.25. A query
// that does not move has length 0 and gets fraction 0 instead of a division by zero, which leaves
// the choice between its contacts to the distance value.
f32 nodeFractionOf(f32 travel, f32 length) { return length != 0 ? travel / length : 0.0f; }

// Goes by the DTI chain and not by mType, so shapes of classes derived from ZeGeomConvex pass too.
// Null in, null out.
const ZeGeomConvex* nodeConvexOf(const ZeGeometry* shape) {
  return shape && shape->isKindOf(&ZeGeomConvex::DTI) ? static_cast<const ZeGeomConvex*>(shape) : nullptr;
}

// The segment against one node shape by its type; false for types without a test.
bool nodeSegmentContact(const ZeSegment& segment, const ZeGeometry* shape, ZeContact* out) {
  // shape must not be null: the callers skip empty slots first. Each cast below relies on mType
  // naming the real class of the shape.
  switch (shape->mType) {
    case ZeGeometry::kKindSphere:
      return ZeGeom::contactSegmentSphere(segment, cs::sphereOf(shape), nullptr, out, nullptr);
    case ZeGeometry::kKindCapsule:
      return ZeGeom::contactSegmentCapsule(segment, cs::capsuleOf(shape), nullptr, out, nullptr);
    case ZeGeometry::kKindAABB:
      return ZeGeom::contactSegmentAABB(segment, static_cast<const ZeGeomAABB*>(shape)->mAABB, nullptr, out,
                                        nullptr);
    case ZeGeometry::kKindOBB:
      return ZeGeom::contactSegmentOBB(segment, static_cast<const ZeGeomOBB*>(shape)->mOBB, nullptr, out, nullptr);
    case ZeGeometry::kKindTriangle:
      return ZeGeom::contactSegmentTriangle(static_cast<const ZeGeomTriangle*>(shape)->mTriangle, segment, out);
    case ZeGeometry::kKindConvex: {
      // The kind is checked once more through the DTI before the solver sees the shape. A mismatch
      // counts as no contact.
      const ZeGeomConvex* convex = nodeConvexOf(shape);
      return convex && ZeCollisionGjk::castSegment(segment, convex, out);
    }
    default:
      return false;
  }
}

// The sphere moving along `move` against one node shape by its type.
bool nodeSphereSweep(const ZeGeometry* sphere, const ZeVector3& move, const ZeGeometry* shape, ZeContact* out) {
  // The caller has already checked that the moving shape is a sphere; nothing here tests it again.
  const ZeSphere& s = cs::sphereOf(sphere);
  switch (shape->mType) {
    case ZeGeometry::kKindSphere:
      return ZeGeom::sweepSphereSphere(s, cs::sphereOf(shape), move, nullptr, out, nullptr);
    case ZeGeometry::kKindCapsule:
      return ZeGeom::sweepSphereCapsule(s, cs::capsuleOf(shape), move, nullptr, out, nullptr);
    case ZeGeometry::kKindAABB:
      return ZeGeom::sweepSphereAABB(s, static_cast<const ZeGeomAABB*>(shape)->mAABB, move, nullptr, out, nullptr);
    case ZeGeometry::kKindOBB:
      return ZeGeom::sweepSphereOBB(s, static_cast<const ZeGeomOBB*>(shape)->mOBB, move, nullptr, out, nullptr);
    case ZeGeometry::kKindTriangle:
      return ZeGeom::sweepSphereTriangle(s, static_cast<const ZeGeomTriangle*>(shape)->mTriangle, move, nullptr,
                                         out);
    case ZeGeometry::kKindConvex: {
      // The solver takes two convex shapes, so the moving sphere has to pass as a ZeGeomConvex as
      // well. If either side does not, the pair counts as a miss.
      const ZeGeomConvex* moving = nodeConvexOf(sphere);
      const ZeGeomConvex* other = nodeConvexOf(shape);
      if (!moving || !other) return false;
      ZeCollisionGjk solver;
      return ZeCollisionGjk::sweepContact(out, move, &solver, moving, other);
    }
    default:
      return false;
  }
}

// Fills the caller's hit report from the last accepted node contact (in the
// node's frame): world point and the surface's outward normal.
void nodeFillReport(sCollision::HitInfo* report, const sCollision::HitRecord& hit, const ZeContact& contact) {
  // The report is optional: a query without one still gets its hit through the working record.
  if (!report) return;
  // The contact was found in the node's frame, so point and normal go through the end matrix of
  // the hit record to reach the world. The normal is also turned round on the way.
  const ZeVector3 point = cs::mapPoint(contact.point, hit.mEnd);
  const ZeVector3 away = -cs::mapDir(contact.normal, hit.mEnd);
  // A node hit has no stage part or triangle behind it. These fields are cleared so that nothing
  // from an earlier stage hit stays in a report that is reused, and mNode marks the new source.
  report->mHandle = sCollision::kHandleNone;
  report->mPart = 0;
  report->mpPartsInfo = nullptr;
  report->mpTriangle = nullptr;
  report->mpVertices = nullptr;
  report->mV[0] = report->mV[1] = report->mV[2] = ZeVector3();
  report->mPoint = point;
  report->mAway = away;
  report->mPlane.setNormalPoint(away, point);
  // The distance along the query, where segment finds report it too.
  report->mParam = contact.time;
  report->mDistance = contact.time;
  report->mNode = 1;
}

// What every accepted node contact records.
void nodeKeepHit(sCollision::ScrColInfoFind* rec, const sCollision::HitRecord& hit, f32 fraction,
                 const ZeContact& contact) {
  // The fraction and distance stored here are the bar that nodeContactIsNearer holds the next
  // contact against, for the remaining shapes of this node and for later nodes using the same
  // record. The point stays in the node's frame; the copied hit record carries the matrices that
  // belong to it.
  rec->mHitFound = 1;
  rec->mNodeOverlap = 1;
  rec->mHit = hit;
  rec->mNearestParam = fraction;
  rec->mNearestDist = contact.distance;
  rec->mHitPoint = contact.point;
}

}  // namespace

// Common entry of the node callbacks, to be called before any shape test. False means the node is
// to be skipped, and hit is then left empty. On true, hit holds the node's placement for this
// query.
bool sCollision::prepareNodeHit(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info, HitRecord& hit) {
  hit = HitRecord{};
  const QueryInfo* query = nodeQueryInfoOf(callbacks, info);
  // Nodes in the group of the querying node are passed over, which covers the node itself. Without
  // query info or a self node no node is excluded.
  if (query && query->mpSelfNode && query->mpSelfNode->mGroup == node->mGroup) return false;
  // The matrix numbers for the end and start of the move are kept per job slot, so each job reads
  // the choice made for its own query.
  const u32 slot = getJobSlot();
  hit.setFromNode(node, mMatEndNo[slot], mMatStartNo[slot]);
  // Moves the query's local start, move and shape into the node's frame.
  if (callbacks->mpUser && callbacks->enterCallback) (this->*callbacks->enterCallback)(nullptr, hit, info);
  return true;
}

// Yes-or-no test: the first touching shape ends the loop, as there is no nearest contact to look
// for. It writes only fields of the basic record, so info need not be a find record here.
u8 sCollision::nodeCheckOverlap(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info) {
  HitRecord hit;
  if (!prepareNodeHit(callbacks, node, info, hit)) return 0;
  for (u32 i = 0; i < node->getShapeNum(); ++i) {
    const ZeGeometry* shape = node->getShape(i);
    if (!shape || !ZeGeom::testShapes(info->mpLocalShape, shape)) continue;
    info->mHitFound = 1;
    info->mNodeOverlap = 1;
    info->mHit = hit;
    return 1;
  }
  return 0;
}

// Returns 1 only if this node gave a nearer contact than the record already held; a hit farther
// away leaves the record alone and returns 0. info must really be a ScrColInfoFind, since the cast
// is not checked.
u8 sCollision::nodeFindSegment(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info) {
  HitRecord hit;
  if (!prepareNodeHit(callbacks, node, info, hit)) return 0;
  auto* rec = static_cast<ScrColInfoFind*>(info);
  const u32 slot = getJobSlot();
  // The local shape is copied to scratch memory at the local start, and the tests run on the copy.
  // A failed copy or another shape type ends the callback without a hit.
  const ZeGeometry* copy = copyToScratch(info->mpLocalShape, kNodeScratchDepth, slot, info->mLocalStart);
  if (!copy || copy->mType != ZeGeometry::kKindLineSegment) return 0;
  const ZeSegment& segment = cs::segmentOf(copy);
  // Here the segment is the move, so its own length is the base for the fractions.
  const f32 length = (segment.b - segment.a).length();
  ZeContact kept;
  bool found = false;
  for (u32 i = 0; i < node->getShapeNum(); ++i) {
    const ZeGeometry* shape = node->getShape(i);
    ZeContact contact;
    if (!shape || !nodeSegmentContact(segment, shape, &contact)) continue;
    const f32 fraction = nodeFractionOf(contact.time, length);
    if (!nodeContactIsNearer(rec, fraction, contact.distance)) continue;
    rec->mSavedStart = info->mLocalStart;
    rec->mSavedMove = info->mLocalMove;
    nodeKeepHit(rec, hit, fraction, contact);
    rec->mHitNormal = contact.normal;
    // Holds the last accepted contact, which is the nearest one so far, so the report is filled
    // once after the loop and not for every improvement.
    kept = contact;
    found = true;
  }
  if (!found) return 0;
  nodeFillReport(rec->mpResult, hit, kept);
  return 1;
}

// Same course as the segment query, but the path comes from the local move and the copy must be a
// sphere. info must be a ScrColInfoFind here too.
u8 sCollision::nodeSweepSphere(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info) {
  HitRecord hit;
  if (!prepareNodeHit(callbacks, node, info, hit)) return 0;
  auto* rec = static_cast<ScrColInfoFind*>(info);
  const u32 slot = getJobSlot();
  const ZeGeometry* copy = copyToScratch(info->mpLocalShape, kNodeScratchDepth, slot, info->mLocalStart);
  if (!copy || copy->mType != ZeGeometry::kKindSphere) return 0;
  const f32 length = info->mLocalMove.length();
  ZeContact kept;
  bool found = false;
  for (u32 i = 0; i < node->getShapeNum(); ++i) {
    const ZeGeometry* shape = node->getShape(i);
    ZeContact contact;
    if (!shape || !nodeSphereSweep(copy, info->mLocalMove, shape, &contact)) continue;
    const f32 fraction = nodeFractionOf(contact.time, length);
    if (!nodeContactIsNearer(rec, fraction, contact.distance)) continue;
    rec->mSavedStart = contact.point;
    rec->mSavedMove = info->mLocalMove;
    nodeKeepHit(rec, hit, fraction, contact);
    // The record gets the turned normal, while the report is built from the contact as delivered,
    // because nodeFillReport does its own turning.
    rec->mHitNormal = -contact.normal;
    kept = contact;
    found = true;
  }
  if (!found) return 0;
  nodeFillReport(rec->mpResult, hit, kept);
  return 1;
}

// Takes any shape that copyToScratch can copy, as sweepShapes picks the test for the pair. info
// must be a ScrColInfoCastConvex. The result goes into its mContact and not into a hit report.
u8 sCollision::nodeCastConvex(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info) {
  HitRecord hit;
  if (!prepareNodeHit(callbacks, node, info, hit)) return 0;
  auto* rec = static_cast<ScrColInfoCastConvex*>(info);
  const u32 slot = getJobSlot();
  const ZeGeometry* copy = copyToScratch(info->mpLocalShape, kNodeScratchDepth, slot, info->mLocalStart);
  if (!copy) return 0;
  const f32 length = info->mLocalMove.length();
  ZeContact kept;
  bool found = false;
  for (u32 i = 0; i < node->getShapeNum(); ++i) {
    const ZeGeometry* shape = node->getShape(i);
    ZeContact contact;
    if (!shape || !ZeGeom::sweepShapes(info->mLocalMove, shape, copy, &contact)) continue;
    const f32 fraction = nodeFractionOf(contact.time, length);
    if (!nodeContactIsNearer(rec, fraction, contact.distance)) continue;
    rec->mSavedStart = info->mLocalStart;
    rec->mSavedMove = info->mLocalMove;
    nodeKeepHit(rec, hit, fraction, contact);
    rec->mHitNormal = contact.normal;
    kept = contact;
    found = true;
  }
  if (!found) return 0;
  // The collider turns the normal into world space once the lists are done.
  rec->mContact.point = kept.point;
  // Point and normal are still in the node's frame at this stage.
  rec->mContact.normal = kept.normal;
  rec->mContact.distance = kept.distance;
  rec->mContact.time = kept.time;
  rec->mContact.hit = 1;
  rec->mCastHit = 1;
  return 1;
}

// Tests no shapes itself: the placed node is handed to the query's triangle callback, and any
// non-zero answer becomes 1. The enter callback has already run by then, so the local shape and
// move are in the node's frame.
u8 sCollision::nodeForward(QueryCallbacks* callbacks, Node* node, ScrColInfoBasic* info) {
  HitRecord hit;
  if (!prepareNodeHit(callbacks, node, info, hit)) return 0;
  if (!callbacks->mpUser || !callbacks->triangleCallback) return 0;
  return (this->*callbacks->triangleCallback)(hit, info) != 0 ? 1 : 0;
}
