// Position adjustment: moves a sphere or capsule from a start towards an end
// through the stage as a series of casts, pushing it out of what it overlaps
// and sliding it along floors and walls; the entries, the two-half split and
// the loop with its replaceable steps.
#include <algorithm>

#include "geometry/ZeGeom.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// classifyNormal masks this bit off, so setting it leaves the slide class unchanged.
constexpr u32 kAutoSlideBit = 0x80000000u;
constexpr f32 kAutoCastSkin = 0.1f;
constexpr f32 kFirstClearance = 0.1f;
constexpr f32 kStopBack = 0.01f;
constexpr f32 kMoveDoneSq = 1e-5f;
constexpr f32 kDownTolerance = 0.001f;
constexpr f32 kParallelAxis = 1e-4f;
constexpr f32 kSnapTolerance = 1e-4f;
constexpr u32 kSecondHalfPasses = 3;
constexpr u32 kViewPlaneNum = 6;

// Works on a copy, so the caller's settings keep their own slide mode and skin. settings is
// dereferenced and must not be null.
sCollision::QueryInfo autoSettings(const sCollision::QueryInfo* settings) {
  sCollision::QueryInfo copy = *settings;
  copy.mSlideMode |= kAutoSlideBit;
  copy.mCastSkin = kAutoCastSkin;
  return copy;
}

// A vector with almost no horizontal part is returned unscaled; its dot product with a heading is
// then near zero, which adjustLoop reads as no progress.
ZeVector3 horizontalUnit(const ZeVector3& v) {
  const ZeVector3 h(v.x, 0, v.z);
  const f32 length = h.length();
  return length < 1.1920929e-7f ? h : h * (1.0f / length);
}

}  // namespace

// With no moving collision counted, the plain route is taken. Otherwise a sphere that fails the
// view check gets one undivided adjustment with the caller's own settings, and the rest move in
// two halves with the automatic ones.
u32 sCollision::adjustSphereAuto(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere,
                                 const QueryInfo* settings) {
  if (mTotalMovingScrNum == 0) return adjustSphereHalves(settings, end, start, sphere);
  if (settings->mViewCheck && !isInsideViewVolumes(start + cs::centreOf(sphere), 2 * sphere.radius()))
    return adjustSphereMoving(sphere, start, end, settings);
  QueryInfo copy = autoSettings(settings);
  copy.mPartFrame = 0;
  ZeGeomSphere shape;
  shape.mSphere = sphere;
  return adjustHalves(&shape, true, &copy, end, start);
}

u32 sCollision::adjustSphereHalves(const QueryInfo* settings, ZeVector3& end, const ZeVector3& start,
                                   const ZeSphere& sphere) {
  if (settings->mViewCheck && !isInsideViewVolumes(start + cs::centreOf(sphere), 2 * sphere.radius()))
    return adjustSphere(settings, start, end, sphere);
  const QueryInfo copy = autoSettings(settings);
  ZeGeomSphere shape;
  shape.mSphere = sphere;
  return adjustHalves(&shape, false, &copy, end, start);
}

u32 sCollision::adjustCapsuleAuto(ZeVector3& end, const ZeVector3& start, const ZeCapsule& capsule,
                                  const QueryInfo* settings) {
  QueryInfo copy = autoSettings(settings);
  ZeGeomCapsule shape;
  shape.mCapsule = capsule;
  if (mTotalMovingScrNum != 0) {
    copy.mPartFrame = 0;
    return adjustHalves(&shape, true, &copy, end, start);
  }
  return adjustHalves(&shape, false, &copy, end, start);
}

bool sCollision::isInsideViewVolumes(const ZeVector3& centre, f32 radius) const {
  for (const ViewVolume& volume : mViewVolumes) {
    if (!volume.mEnabled) continue;
    for (u32 i = 0; i < kViewPlaneNum; ++i)
      if (volume.mPlanes[i].distance(centre) < -radius) return false;
  }
  return true;
}

// planes must hold six entries. A null disables the volume without touching its stored planes, and
// a viewport of 8 or more is ignored.
void sCollision::setViewVolume(u32 viewport, const ZePlane* planes) {
  if (viewport >= 8) return;
  ViewVolume& volume = mViewVolumes[viewport];
  volume.mEnabled = planes ? 1 : 0;
  if (planes)
    for (u32 i = 0; i < kViewPlaneNum; ++i) volume.mPlanes[i] = planes[i];
}

// Splits the move at its midpoint and adjusts each half in turn, the second starting from wherever
// the first ended. Without a job slot it returns 0 and leaves end as it came.
u32 sCollision::adjustHalves(const ZeGeometry* shape, bool moving, const QueryInfo* settings, ZeVector3& end,
                             const ZeVector3& start) {
  u32 t;
  if (!takeJobSlot(t)) return 0;
  auto step = [&](const QueryInfo* info, const ZeVector3& from, ZeVector3& to) -> u32 {
    if (!moving) return adjustShape(shape, info, to, from);
    if (shape->mType == ZeGeometry::kKindSphere) return adjustSphereMoving(cs::sphereOf(shape), from, to, info);
    if (shape->mType == ZeGeometry::kKindCapsule) return adjustCapsuleMoving(cs::capsuleOf(shape), from, to, info);
    return 0;
  };
  const ZeVector3 d = end - start;
  const ZeVector3 u = cs::unitOrKeep(d);
  // The halves use consecutive ranges, 2 to 1 and then 1 to 0; together they make up the resting
  // range 2 to 0 that is restored before returning.
  mMatStartNo[t] = 2;
  mMatEndNo[t] = 1;
  QueryInfo aside = *settings;
  ZeVector3 middle = start + d * 0.5f;
  const u32 first = step(settings, start, middle);
  // step has corrected middle in place, so the second half keeps its requested offset but starts
  // from the corrected point: for a move from x 0 to 10 whose first half ends at 3, the new target
  // is 8.
  end = middle + d * 0.5f;
  mMatStartNo[t] = 1;
  mMatEndNo[t] = 0;
  u32 result;
  if (first != 0) {
    // After contact in the first half, the second gets a finite budget: the slide count so far,
    // but at least 3. The count is read now because adjustLoop resets it when it starts again.
    aside.mAdjustPassLimit = std::max(kSecondHalfPasses, mAdjustPassCount[t]);
    result = first | step(&aside, middle, end);
  } else {
    result = step(settings, middle, end);
  }
  // If the result lies horizontally behind the start, as seen along the requested move, the shape
  // is tested at the start with a zero move. If nothing is met there it is put back, yet the
  // surface bits already gathered are still returned.
  if (settings->mBackCheck) {
    const ZeVector3 w = cs::unitOrKeep(end - start);
    if (w.x * u.x + w.z * u.z < 0) {
      ZeVector3 stay = start;
      const u32 met = shape->mType == ZeGeometry::kKindSphere
                          ? adjustSphereMoving(cs::sphereOf(shape), start, stay, settings)
                          : adjustCapsuleMoving(cs::capsuleOf(shape), start, stay, settings);
      if (met == 0) end = start;
    }
  }
  mMatStartNo[t] = 2;
  mMatEndNo[t] = 0;
  return result;
}

u32 sCollision::adjustShape(const ZeGeometry* shape, const QueryInfo* settings, ZeVector3& end,
                            const ZeVector3& start) {
  if (shape->mType == ZeGeometry::kKindSphere) return adjustSphere(settings, start, end, cs::sphereOf(shape));
  if (shape->mType == ZeGeometry::kKindCapsule) return adjustCapsule(settings, start, end, cs::capsuleOf(shape));
  return 0;
}

u32 sCollision::adjustSphere(const QueryInfo* settings, const ZeVector3& start, ZeVector3& end,
                             const ZeSphere& sphere) {
  QueryCallbacks callbacks(this, &sCollision::sphereCastNearest, &sCollision::sphereCastToLocal,
                           &sCollision::sphereCastCopy, &sCollision::nodeCastConvex, settings);
  return adjustSphereWith(sphere, start, end, &callbacks, &sCollision::traverseAll);
}

u32 sCollision::adjustCapsule(const QueryInfo* settings, const ZeVector3& start, ZeVector3& end,
                              const ZeCapsule& capsule) {
  QueryCallbacks callbacks(this, &sCollision::capsuleCastNearest, &sCollision::capsuleCastToLocal,
                           &sCollision::capsuleCastCopy, &sCollision::nodeCastConvex, settings);
  return adjustCapsuleWith(capsule, start, end, &callbacks, &sCollision::traverseAll);
}

u32 sCollision::adjustSphereWith(const ZeSphere& sphere, const ZeVector3& start, ZeVector3& end,
                                 QueryCallbacks* callbacks, TraverseFunc driver) {
  ZeGeomSphere world, local;
  world.mSphere = local.mSphere = sphere;
  const QueryInfo& info = callbacks->mpQueryInfo ? *callbacks->mpQueryInfo : QueryInfo::kDefault;
  ScrColInfoAdjustPosition work(&local, &world, end - start, start, info.mCastSkin, info.mVerticalSnap);
  return adjustLoop(end, start, callbacks, driver, &work);
}

u32 sCollision::adjustCapsuleWith(const ZeCapsule& capsule, const ZeVector3& start, ZeVector3& end,
                                  QueryCallbacks* callbacks, TraverseFunc driver) {
  ZeGeomCapsule world, local;
  world.mCapsule = local.mCapsule = capsule;
  const QueryInfo& info = callbacks->mpQueryInfo ? *callbacks->mpQueryInfo : QueryInfo::kDefault;
  ScrColInfoAdjustPosition work(&local, &world, end - start, start, info.mCastSkin, info.mVerticalSnap);
  return adjustLoop(end, start, callbacks, driver, &work);
}

// Returns false both for an unsupported shape and for a move that met nothing; contact is written
// only on true, with the normal of the last hit.
bool sCollision::queryWithCallbacks(const ZeGeometry& shape, ZeVector3& position, const ZeVector3& from,
                                    ZeContact* contact, QueryCallbacks* callbacks) {
  ZeGeomSphere sphereWorld, sphereLocal;
  ZeGeomCapsule capsuleWorld, capsuleLocal;
  ZeGeometry* world;
  ZeGeometry* local;
  if (shape.mType == ZeGeometry::kKindSphere) {
    sphereWorld.mSphere = sphereLocal.mSphere = static_cast<const ZeGeomSphere&>(shape).mSphere;
    world = &sphereWorld;
    local = &sphereLocal;
  } else if (shape.mType == ZeGeometry::kKindCapsule) {
    capsuleWorld.mCapsule = capsuleLocal.mCapsule = static_cast<const ZeGeomCapsule&>(shape).mCapsule;
    world = &capsuleWorld;
    local = &capsuleLocal;
  } else {
    return false;
  }
  const QueryInfo& info = callbacks->mpQueryInfo ? *callbacks->mpQueryInfo : QueryInfo::kDefault;
  ScrColInfoAdjustPosition work(local, world, position - from, from, info.mCastSkin, info.mVerticalSnap);
  if (!adjustLoop(position, from, callbacks, &sCollision::traverseAll, &work)) return false;
  if (contact) contact->store(position, work.mLastNormal, 0, 0, 1);
  return true;
}

bool sCollision::queryWithDefaultCallbacks(ZeVector3& position, const ZeVector3& from, const ZeGeometry& shape,
                                           ZeContact* contact) {
  QueryCallbacks sphere(this, &sCollision::sphereCastNearest, &sCollision::sphereCastToLocal,
                        &sCollision::sphereCastCopy, &sCollision::nodeCastConvex, &QueryInfo::kDefault);
  QueryCallbacks capsule(this, &sCollision::capsuleCastNearest, &sCollision::capsuleCastToLocal,
                         &sCollision::capsuleCastCopy, &sCollision::nodeCastConvex, &QueryInfo::kDefault);
  return queryWithCallbacks(shape, position, from, contact,
                            shape.mType == ZeGeometry::kKindCapsule ? &capsule : &sphere);
}

// Repeats cast and response until nothing is hit, the move is spent or a budget runs out. A hit
// leads either to a push-out, which shifts start, or to a slide, which places start at the contact
// and bends the rest of the move. The result collects the surface bits met on the way.
u32 sCollision::adjustLoop(ZeVector3& end, const ZeVector3&, QueryCallbacks* callbacks, TraverseFunc driver,
                           ScrColInfoAdjustPosition* work) {
  u32 t;
  if (!takeJobSlot(t)) return 0;
  ZeVector3& start = work->mStart;
  ZeVector3& move = work->mMove;
  // Set-up: heading, tolerance, the settings copy and the pass budget.
  const f32 horizontal = std::sqrt(move.x * move.x + move.z * move.z);
  const ZeVector3 heading = horizontalUnit(move);
  const f32 tolerance = horizontal < mThresholdLen ? mEpsilonLT : mEpsilonGE;
  const ZeVector3 start0 = start;
  const ZeVector3 move0 = move;
  const QueryInfo* callerInfo = callbacks->mpQueryInfo ? callbacks->mpQueryInfo : &QueryInfo::kDefault;
  const QueryInfo* workInfo = work->mpQueryInfo;
  // The loop counts mPushOutCount down, so callbacks and work are pointed at a private copy. Their
  // own pointers are put back after the loop, which must therefore be left by break and not by
  // return.
  QueryInfo copy = *callerInfo;
  callbacks->mpQueryInfo = &copy;
  work->mpQueryInfo = &copy;
  callbacks->mpInfo = work;
  const bool limited = copy.mAdjustPassLimit != 0;
  u32 remaining = copy.mAdjustPassLimit;
  u32 result = 0;
  bool first = true;
  mAdjustPassCount[t] = 0;
  u32 passes = 0;
  for (;;) {
    // A push-out does not count against the pass limit, and a limit of 0 means
    // none: the cap keeps every loop finite.
    if (passes++ >= kAdjustPassCap) {
      report("sCollision: adjustment stopped after %u passes", kAdjustPassCap);
      break;
    }
    work->resetHit();
    work->mLocalStart = start;
    work->mLocalMove = move;
    if (copy.mFitEachPass) {
      if (work->mpShape->mType == ZeGeometry::kKindSphere)
        fitSphere(start, cs::sphereOf(work->mpShape), cs::sphereOf(work->mpShape), callerInfo);
      else if (work->mpShape->mType == ZeGeometry::kKindCapsule)
        fitCapsule(cs::capsuleOf(work->mpShape), start, cs::capsuleOf(work->mpShape), callerInfo);
      callbacks->mpInfo = work;
    }
    ZeGeometry* bounds = getCastBounds(work);
    if (bounds) (this->*driver)(bounds, callbacks);
    if (!work->mCastHit) break;
    ZeVector3 out = work->getStopPosition(false);
    // Flipped so that it points off the surface, which the skin offset and the push-outs below
    // rely on.
    const ZeVector3 n = -work->mContact.normal;
    work->mLastNormal = n;
    // There is no slope class here: with default angles a y of 0.5 is floor, -0.5 ceiling and 0.1
    // wall.
    const u32 kind = std::fabs(n.y) >= mWallThreshold ? (n.y >= 0 ? kSurfaceFloor : kSurfaceCeiling) : kSurfaceWall;
    ZeVector3 slideNormal = n;
    bool pushed = false;
    if (!work->mNodeOverlap) {
      onAdjustHit(n, copy, work->mHit);
      if (callbacks->mNormalInPartFrame) slideNormal = cs::mapDir(n, ZeGeomMath::inverse(work->mHit.mEnd));
      // The base pushOut returns 1 only while first is set. Later it still shifts start but
      // returns 0, and the pass continues as a slide.
      if (work->mContact.distance != 0 &&
          pushOut(out, start, move, n, copy, work->mHit, work->mContact, first, *work)) {
        const f32 y = work->mHitPlane.n.y;
        result |= std::fabs(y) < mWallThreshold ? kSurfaceWall : y < 0 ? kSurfaceCeiling : kSurfaceFloor;
        pushed = true;
      } else {
        result |= kind;
      }
    } else {
      result |= kind | kSurfaceNode;
      pushed = work->mContact.distance != 0 && pushOutNode(out, start, move, n, copy, work->mContact, first, *work);
    }
    if (pushed) {
      // A nonzero count allows that many push-outs: with 2, first is cleared after the second and
      // the next overlap becomes a slide. A count of 0 sets no such limit.
      if (copy.mPushOutCount != 0 && --copy.mPushOutCount == 0) first = false;
    } else {
      // Slide: stop short of the contact, one skin off the surface.
      first = false;
      if (!cs::isZero(move0)) move = move - (out - start);
      const ZeVector3 prev = start;
      start = out + n * work->mCastSkin;
      bool stopped = false;
      if (kind == kSurfaceWall || kind == kSurfaceCeiling) {
        const ZeVector3 d = horizontalUnit(start - start0);
        // A short remainder (under about 2.24 units by default) with no net progress along the
        // original heading means the shape is stuck, so it returns to where it began and skips the
        // slide.
        if (move.lengthSq() < mStopLenSq && heading.dot(d) < tolerance) {
          start = start0;
          move = ZeVector3();
          stopped = true;
        }
      }
      if (!stopped) {
        // The contact that uses up the budget ends the loop before its slide: a limit of 3 allows
        // two slides and stops at the third contact.
        if (limited && --remaining == 0) {
          move = ZeVector3();
          break;
        }
        copy.callHit(&work->mHit);
        const u32 answer = slide(out, start, move, move0, slideNormal, 1.0f, copy, work->mHit, *work);
        if (answer == 1) break;
        if (answer == 2) {
          start = prev;
          break;
        }
        ++mAdjustPassCount[t];
      }
    }
    if (!(work->mCastHit && move.lengthSq() > kMoveDoneSq)) break;
  }
  end = start + move;
  callbacks->mpQueryInfo = callerInfo;
  work->mpQueryInfo = workInfo;
  return result;
}

u8 sCollision::pushOut(ZeVector3&, ZeVector3& start, ZeVector3&, const ZeVector3&, QueryInfo& settings,
                       HitRecord& hit, ZeContact&, bool& first, ScrColInfoAdjustPosition& work) {
  const f32 clearance = first ? kFirstClearance : 0.0f;
  ZeTriangle tri;
  if (settings.mPartFrame) getTriangleLocal(hit, tri);
  else getTriangleWorld(hit, tri);
  ZePlane plane;
  ZePlane::setPoints(tri.p0, tri.p1, tri.p2, plane);
  if (work.mpShape->mType == ZeGeometry::kKindSphere) {
    const ZeSphere& sphere = cs::sphereOf(work.mpShape);
    ZeContact contact;
    ZeGeom::contactTrianglePoint(tri, start + cs::centreOf(sphere), &contact);
    // Brings the centre to radius plus clearance from the triangle: radius 1, distance 0.7 and
    // clearance 0.1 give a shift of 0.4, to 1.1.
    start += contact.normal * (sphere.radius() - (contact.distance - clearance));
  } else if (work.mpShape->mType == ZeGeometry::kKindCapsule) {
    const ZeCapsule& capsule = cs::capsuleOf(work.mpShape);
    const ZeVector3 a0 = start + capsule.p0, a1 = start + capsule.p1;
    const ZeVector3 axis = a1 - a0;
    f32 w = 0;
    // Picks the axis point to push from. With ends at heights 3 and 1 over the plane, w is 1.5 and
    // clamps to 1, the lower end. For an axis nearly parallel to the plane the division would be
    // by almost zero, so w stays 0.
    if (std::fabs(plane.n.dot(cs::unitOrKeep(axis))) >= kParallelAxis)
      w = std::clamp(-(plane.n.dot(a0) + plane.e) / plane.n.dot(axis), 0.0f, 1.0f);
    const ZeVector3 q = a0 + axis * w;
    start += plane.n * (capsule.r - (plane.distance(q) - clearance));
  }
  return first ? 1 : 0;
}

// While first is set, start itself is shifted: a distance of -0.3 moves it 0.4 along the normal.
// Afterwards out is corrected instead, here by 0.3, and the 0 returned lets adjustLoop slide from
// that point.
u8 sCollision::pushOutNode(ZeVector3& out, ZeVector3& start, ZeVector3&, const ZeVector3& normal, QueryInfo&,
                           ZeContact& contact, bool& first, ScrColInfoAdjustPosition&) {
  if (first) {
    start += normal * (kFirstClearance - contact.distance);
    return 1;
  }
  out -= normal * contact.distance;
  return 0;
}

// Returns 0 to go on with the bent move, 1 to end at start and 2 to make adjustLoop fall back to
// the start it held before this contact.
u32 sCollision::slide(ZeVector3&, ZeVector3& start, ZeVector3& move, const ZeVector3& initialMove,
                      const ZeVector3& normal, f32 factor, QueryInfo& settings, HitRecord& hit,
                      ScrColInfoAdjustPosition& work) {
  const u32 surface = classifyNormal(settings.mSlideMode, normal);
  if (surface == kSurfaceFloor) {
    const ZeVector3 u = cs::unitOrKeep(move);
    // A straight drop, or a move already zero, ends on a floor instead of sliding. A nearest
    // parameter of at most 0.0625, the default, gives 2, so a shape resting on the floor keeps its
    // place.
    if (std::fabs(u.x) <= kDownTolerance && u.y <= 1.1920929e-7f && std::fabs(u.z) <= kDownTolerance) {
      move = ZeVector3();
      return mAdjPosEpsilon >= work.mNearestParam ? 2 : 1;
    }
    const ZeVector3 flat(move.x, 0, move.z);
    // Only the horizontal part is bent along the floor, so a fall adds no sideways motion: normal
    // (0.6, 0.8, 0) and move (1, -5, 0) give (0.64, -0.48, 0) at factor 1.
    move = (flat - normal * normal.dot(flat)) * factor;
    return 0;
  }
  if (surface == kSurfaceSlope || surface == kSurfaceWall || surface == kSurfaceAny) {
    snapVertical(start, move, normal, hit, work);
    // Removes the part along the normal and keeps the rest, fall included: against normal (1, 0,
    // 0) the move (-3, -2, 1) becomes (0, -2, 1).
    move = (move - normal * normal.dot(move)) * factor;
    if (surface == kSurfaceAny && cs::unitOrKeep(move).dot(cs::unitOrKeep(initialMove)) < 0) {
      move = ZeVector3();
      return 1;
    }
  }
  return 0;
}

// Acts only on an exactly vertical drop met by an exactly vertical normal, and only when the
// surface's own normal differs, as when a tilted triangle is touched at an edge. start belongs to
// the running adjustment, so the shift carries into the next cast.
void sCollision::snapVertical(ZeVector3& start, const ZeVector3& move, const ZeVector3& normal, HitRecord& hit,
                              ScrColInfoAdjustPosition& work) {
  if (!work.mVerticalSnap) return;
  if (!(move.x == 0 && move.z == 0 && move.y < 0)) return;
  if (!(normal.x == 0 && normal.z == 0 && normal.y > 0)) return;
  ZeVector3 g;
  if (hit.mpNode) {
    g = work.mContact.normal;
  } else {
    ZeTriangle tri;
    getTriangleWorld(hit, tri);
    tri.getNormal(g);
  }
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(g[i] - normal[i]) > kSnapTolerance) {
      start += normal + g;
      return;
    }
  }
}
