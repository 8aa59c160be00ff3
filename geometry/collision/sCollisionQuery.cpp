// The stage queries game code asks: segment, sphere and capsule checks, the
// nearest segment and sphere hits with their surface class, and the sphere
// and capsule casts with their stopping position.
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// Replaces the 1e-5 skin a cast record starts with, for sphere and capsule casts alike. It is set
// where the record is built, not in castWith, so a record passed to castWith from elsewhere keeps
// its own skin.
constexpr f32 kCastRecordSkin = 0.01f;
constexpr f32 kNodeCastPush = 0.1f;

// A null info is passed on as it is, not swapped for QueryInfo::kDefault, so code that reads the
// record's mpQueryInfo has to allow for null.
sCollision::QueryCallbacks queryDefaults(sCollision* system, const sCollision::QueryInfo* info,
                                         sCollision::QueryCallbacks::TriangleFunc tri,
                                         sCollision::QueryCallbacks::FrameFunc enter,
                                         sCollision::QueryCallbacks::FrameFunc leave,
                                         sCollision::QueryCallbacks::NodeFunc node) {
  return sCollision::QueryCallbacks(system, tri, enter, leave, node, info);
}

// Tolerates missing parameters. Even with parameters present, callHit does nothing unless both the
// user pointer and the function are set.
void callQueryHit(const sCollision::QueryCallbacks* callbacks, sCollision::HitRecord* hit) {
  if (callbacks->mpQueryInfo) callbacks->mpQueryInfo->callHit(hit);
}

// Copies only the identity of the hit. The corners, plane, point and distances need the query's
// own record, so each caller fills them after this.
void fillReportHead(sCollision::HitInfo* report, const sCollision::HitRecord& hit) {
  report->mHandle = hit.mHandle;
  report->mPart = hit.mPart;
  report->mpPartsInfo = hit.mpPartsInfo;
  report->mpTriangle = hit.mpTriangle;
  report->mpVertices = hit.mpVertices;
}

}  // namespace

bool sCollision::checkSegment(const ZeSegment& segment, const QueryInfo* info) {
  QueryCallbacks callbacks = queryDefaults(this, info, &sCollision::segmentAnyHit, &sCollision::segmentToLocal,
                                           &sCollision::segmentCopy, &sCollision::nodeCheckOverlap);
  return checkSegmentWith(segment, &callbacks);
}

// The record is a plain ScrColInfoBasic, so the callbacks passed in must not cast it to a larger
// type as segmentNearest does. It lives on this stack frame, which makes callbacks->mpInfo valid
// only until the function returns.
bool sCollision::checkSegmentWith(const ZeSegment& segment, QueryCallbacks* callbacks) {
  // Three copies with separate roles: world stays fixed, local is rewritten by the frame callbacks
  // for each part, and shape is the bounds handed to the walk. Sharing one object between them
  // would lose the world segment as soon as a part frame is entered.
  ZeGeomLineSegment world(segment.a, segment.b), local(segment.a, segment.b), shape(segment.a, segment.b);
  ScrColInfoBasic record(ZeVector3(), ZeVector3(), &world, &local);
  record.mpQueryInfo = callbacks->mpQueryInfo;
  callbacks->mpInfo = &record;
  if (traverseFirst(&shape, callbacks) == 0) return false;
  callQueryHit(callbacks, &record.mHit);
  return true;
}

bool sCollision::checkSphere(const ZeSphere& sphere, QueryCallbacks* callbacks) {
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = sphere;
  ScrColInfoBasic record(ZeVector3(), ZeVector3(), &world, &local);
  record.mpQueryInfo = callbacks->mpQueryInfo;
  callbacks->mpInfo = &record;
  ZeGeomCapsule shape;
  // A capsule with both ends at the centre covers exactly the sphere. sphereToLocal knows this
  // kind of bounds and refits it for each part, so a change of bounds type here has to be matched
  // there.
  shape.mCapsule = ZeCapsule(cs::centreOf(sphere), cs::centreOf(sphere), sphere.radius());
  traverseFirst(&shape, callbacks);
  // The flag set by the callbacks decides, not the answer of the walk. A callback that returns
  // nonzero without setting mHitFound counts as a miss here, unlike in checkCapsule.
  if (!record.mHitFound) return false;
  callQueryHit(callbacks, &record.mHit);
  return true;
}

bool sCollision::checkCapsule(const ZeCapsule& capsule, QueryCallbacks* callbacks) {
  ZeGeomCapsule world, local;
  world.mCapsule = local.mCapsule = capsule;
  ScrColInfoBasic record(ZeVector3(), ZeVector3(), &world, &local);
  record.mpQueryInfo = callbacks->mpQueryInfo;
  callbacks->mpInfo = &record;
  ZeGeomAABB shape;
  // The walk gets a box around the capsule, the only kind of bounds capsuleToLocal refits. Other
  // bounds would stay in world space while the local capsule moves into the part's frame.
  shape.mAABB = cs::boxAround(capsule.p0, capsule.p1, capsule.r, capsule.r);
  if (traverseFirst(&shape, callbacks) == 0) return false;
  callQueryHit(callbacks, &record.mHit);
  return true;
}

u32 sCollision::findSegment(const ZeSegment& segment, u8 acceptBack, HitInfo* hitInfo, const QueryInfo* info) {
  QueryCallbacks callbacks = queryDefaults(this, info, &sCollision::segmentNearest, &sCollision::segmentToLocal,
                                           &sCollision::segmentCopy, &sCollision::nodeFindSegment);
  return findSegmentWith(segment, acceptBack, hitInfo, &callbacks);
}

// Walks every candidate, since a later triangle can be nearer than the first one found. The record
// must be a ScrColInfoFind because segmentNearest casts to it to compare fractions and fill the
// report.
u32 sCollision::findSegmentWith(const ZeSegment& segment, u8 acceptBack, HitInfo* hitInfo,
                                QueryCallbacks* callbacks) {
  ZeGeomLineSegment world(segment.a, segment.b), local(segment.a, segment.b), shape(segment.a, segment.b);
  ScrColInfoFind record(ZeVector3(), ZeVector3(), &world, &local);
  record.mAcceptBack = acceptBack;
  record.mpResult = hitInfo;
  record.mpQueryInfo = callbacks->mpQueryInfo;
  callbacks->mpInfo = &record;
  const u32 answer = traverseAll(&shape, callbacks);
  if (answer == 0) {
    // A miss still gives the caller a usable end point and direction: for a segment from (0,10,0)
    // to (0,0,0), the point is (0,0,0) and the away direction (0,1,0). The other report fields
    // keep what the caller had in them.
    if (hitInfo) {
      hitInfo->mPoint = segment.b;
      hitInfo->mAway = cs::unitOrKeep(segment.a - segment.b);
    }
    return 0;
  }
  callQueryHit(callbacks, &record.mHit);
  f32 y = record.mHitPlane.n.y;
  if (record.mHit.mpNode) {
    // Only a node answered: its contact normal, in world space, turned to face
    // the segment's start.
    ZeVector3 n = cs::mapDir(record.mHitNormal, record.mHit.mEnd);
    // For a segment running down from (0,5,0) to the origin, a normal of (0,-1,0) gives a dot
    // product of 5 and is flipped to (0,1,0), so the surface is classified with y = 1.
    if (n.dot(segment.b - segment.a) > 0) n = -n;
    y = cs::unitOrKeep(n).y;
  }
  // Only bits 4 and 5 of the walk's answer are passed on beside the surface class; its other bits
  // are dropped.
  return classifySurface(y) | (answer & 0x30u);
}

u32 sCollision::findSphere(const ZeSphere& sphere, HitInfo* hitInfo, const QueryInfo* info) {
  QueryCallbacks callbacks = queryDefaults(this, info, &sCollision::sphereNearestPlane, &sCollision::sphereToLocal,
                                           &sCollision::sphereToLocal, &sCollision::nodeSweepSphere);
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = sphere;
  ScrColInfoFind record(ZeVector3(), ZeVector3(), &world, &local);
  record.mpResult = hitInfo;
  record.mpQueryInfo = info;
  callbacks.mpInfo = &record;
  ZeGeomCapsule shape;
  shape.mCapsule = ZeCapsule(cs::centreOf(sphere), cs::centreOf(sphere), sphere.radius());
  // A miss returns before the report is touched, so unlike findSegmentWith this leaves hitInfo
  // exactly as the caller passed it.
  if (traverseAll(&shape, &callbacks) == 0) return 0;
  callQueryHit(&callbacks, &record.mHit);
  if (record.mHit.mpNode) {
    // The node callback keeps its point and normal in the node's frame; the
    // report is in world space like the triangle path's.
    const ZeVector3 point = cs::mapPoint(record.mHitPoint, record.mHit.mEnd);
    const ZeVector3 away = cs::mapDir(record.mHitNormal, record.mHit.mEnd);
    // With no triangle behind a node hit, the triangle pointers are cleared, while mV keeps its
    // earlier contents. Test mpTriangle before reading the corners.
    if (hitInfo) {
      hitInfo->mHandle = kHandleNone;
      hitInfo->mPart = 0;
      hitInfo->mpPartsInfo = nullptr;
      hitInfo->mpTriangle = nullptr;
      hitInfo->mpVertices = nullptr;
      hitInfo->mPoint = point;
      hitInfo->mAway = away;
      hitInfo->mPlane.setNormalPoint(away, point);
      hitInfo->mParam = record.mNearestParam;
    }
    return classifySurface(cs::unitOrKeep(away).y);
  }
  if (hitInfo) {
    fillReportHead(hitInfo, record.mHit);
    ZeTriangle tri;
    // The corners are fetched in world space to match mHitPoint, which sphereNearestPlane has
    // already mapped out of the part's frame.
    getTriangleWorld(record.mHit, tri);
    hitInfo->mV[0] = tri.p0;
    hitInfo->mV[1] = tri.p1;
    hitInfo->mV[2] = tri.p2;
    hitInfo->mPoint = record.mHitPoint;
    hitInfo->mPlane = record.mHitPlane;
    hitInfo->mAway = record.mHitPlane.n;
    hitInfo->mParam = record.mNearestParam;
  }
  return classifySurface(record.mHitPlane.n.y);
}

namespace {

u32 castSphereSetUp(sCollision* system, ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere,
                    sCollision::HitInfo* hitInfo, sCollision::QueryCallbacks* callbacks) {
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = sphere;
  // The move is taken from end before castWith overwrites it with the stopping position, so end
  // serves as both target and result.
  sCollision::ScrColInfoCastConvex record(end - start, start, &world, &local);
  record.mpResult = hitInfo;
  // Starting at FLT_MAX lets the first contact win any nearer-than comparison.
  record.mContact.distance = FLT_MAX;
  record.mContact.time = FLT_MAX;
  record.mCastSkin = kCastRecordSkin;
  record.mpQueryInfo = callbacks->mpQueryInfo;
  return system->castWith(end, start, callbacks, &record);
}

}  // namespace

u32 sCollision::castSphere(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere, HitInfo* hitInfo,
                           const QueryInfo* info) {
  QueryCallbacks callbacks = queryDefaults(this, info, &sCollision::sphereCastNearest, &sCollision::sphereCastToLocal,
                                           &sCollision::sphereCastCopy, &sCollision::nodeCastConvex);
  return castSphereSetUp(this, end, start, sphere, hitInfo, &callbacks);
}

u32 sCollision::castSphere(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere, const QueryInfo* info) {
  // The five arguments select the overload with a report, so this does not call itself; castWith
  // accepts the null report.
  return castSphere(end, start, sphere, nullptr, info);
}

// Differs from castSphere only in its enter callback, sphereCastToLocalMoving, and in offering no
// report.
u32 sCollision::castSphereMoving(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere,
                                 const QueryInfo* info) {
  QueryCallbacks callbacks =
      queryDefaults(this, info, &sCollision::sphereCastNearest, &sCollision::sphereCastToLocalMoving,
                    &sCollision::sphereCastCopy, &sCollision::nodeCastConvex);
  return castSphereSetUp(this, end, start, sphere, nullptr, &callbacks);
}

u32 sCollision::castCapsule(const ZeCapsule& capsule, ZeVector3& end, const ZeVector3& start, HitInfo* hitInfo,
                            QueryCallbacks* callbacks) {
  ZeGeomCapsule world, local;
  world.mCapsule = local.mCapsule = capsule;
  ScrColInfoCastConvex record(end - start, start, &world, &local);
  record.mpResult = hitInfo;
  record.mContact.distance = FLT_MAX;
  record.mContact.time = FLT_MAX;
  record.mCastSkin = kCastRecordSkin;
  // Code that reads parameters through the record sees the defaults here, while castWith still
  // takes the hit callback from the parameters in callbacks.
  record.mpQueryInfo = &QueryInfo::kDefault;
  return castWith(end, start, callbacks, &record);
}

// Shared end of the sphere and capsule casts. It writes end only on a hit; with no bounds or no
// contact it returns 0 and end keeps the caller's target, so the full move stands.
u32 sCollision::castWith(ZeVector3& end, const ZeVector3& start, QueryCallbacks* callbacks,
                         ScrColInfoCastConvex* info) {
  callbacks->mpInfo = info;
  ZeGeometry* bounds = getCastBounds(info);
  if (!bounds) return 0;
  traverseAll(bounds, callbacks);
  // mCastHit is the test for a hit, and the answer of the walk is ignored. A cast callback must
  // therefore set this flag along with mHit and mContact.
  if (!info->mCastHit) return 0;
  const ZeContact& contact = info->mContact;
  HitInfo* report = info->mpResult;
  if (info->mHit.mpNode) {
    if (contact.time == 0) end = start + contact.normal * (contact.distance + kNodeCastPush);
    else end = start + info->mMove * info->mNearestParam + contact.normal * kNodeCastPush;
    if (report) {
      report->mHandle = kHandleNone;
      report->mPart = kHandleNone;
      report->mpPartsInfo = nullptr;
      report->mpTriangle = nullptr;
      report->mpVertices = nullptr;
      report->mV[0] = report->mV[1] = report->mV[2] = ZeVector3();
      report->mParam = contact.time;
      report->mDistance = contact.distance;
      report->mPoint = cs::mapPoint(contact.point, info->mHit.mEnd);
      report->mAway = -contact.normal;
      report->mPlane.setNormalPoint(report->mAway, report->mPoint);
      report->mNode = 0;
    }
    return classifySurface(-contact.normal.y) | kSurfaceNode;
  }
  callQueryHit(callbacks, &info->mHit);
  // A time of exactly 0 marks a contact already present at the start, where the normal points into
  // the surface and an overlap has a negative distance. With normal (0,-1,0) and distance -0.2,
  // end is 0.2 above start.
  if (contact.time == 0) end = start + contact.normal * contact.distance;
  else end = cs::mapPoint(info->getStopPosition(true), info->mHit.mEnd);
  const ZeVector3 away = cs::unitOrKeep(-contact.normal);
  // The class comes from the contact direction, not the triangle's face: a contact normal of
  // (0.6,-0.8,0) is classified with y = 0.8 even if the face itself is level.
  const u32 surface = classifySurface(away.y);
  if (report) {
    fillReportHead(report, info->mHit);
    ZeTriangle tri;
    getTriangleWorld(info->mHit, tri);
    report->mV[0] = tri.p0;
    report->mV[1] = tri.p1;
    report->mV[2] = tri.p2;
    ZeVector3 n;
    tri.getNormal(n);
    // The plane is that of the triangle's face, whereas mAway is the reversed contact normal. The
    // two can differ when the shape meets an edge or corner.
    report->mPlane.setNormalPoint(n, tri.p0);
    report->mPoint = cs::mapPoint(contact.point, info->mHit.mEnd);
    report->mAway = -contact.normal;
    report->mParam = contact.time;
    report->mDistance = -contact.distance;
    report->mNode = 0;
  }
  return surface;
}
