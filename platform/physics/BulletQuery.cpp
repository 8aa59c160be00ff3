// Immediate queries of the physics world: rays, bodies inside a shape and
// capsule sweeps, filtered by the layer filter against a query's filter info.
#include "platform/physics/BulletWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace phys {
namespace {

// Answers ray, overlap and capsule sweep queries by giving Bullet a collector and putting its hits
// into an order that does not depend on the broad phase. The public methods take the world lock,
// call settle(), check their input, and then run one Bullet test. During that test Bullet asks the
// collector's needsCollision, which applies the query's filter info, and passes accepted hits to
// addSingleResult. Hits are ordered by fraction and then by body serial, and bodies in a shape by
// serial alone. The closest ray and the sweep share keepEarliest and shrink Bullet's closest
// fraction as they go.
bool before(f32 fraction, u64 serial, const RayHit& other) {
  return fraction < other.mFraction || (fraction == other.mFraction && serial < other.mSerial);
}

// The triangle index wins when there is one, otherwise the shape part is used. A hit without shape
// info gives -1.
s32 shapeKeyOf(const btCollisionWorld::LocalShapeInfo* info) {
  if (!info) return -1;
  return info->m_triangleIndex >= 0 ? info->m_triangleIndex : info->m_shapePart;
}

// The closest ray and the first sweep hit keep the earliest hit: the least
// fraction, ties to the lower body serial. A sweep that starts in contact
// (fraction 0) stops there, as Bullet's own sweep does, with the first body found.
void keepEarliest(const World::Impl& world, const btCollisionObject* object, btScalar fraction,
                  const btVector3& normalLocal, bool normalInWorldSpace,
                  const btCollisionWorld::LocalShapeInfo* shapeInfo, RayHit& best, bool& found) {
  const BodyRecord* record = world.recordOf(object);
  // The first hit is taken whatever best holds. After that an equal fraction wins only with a
  // lower serial, so a second hit on the same body at the same fraction changes nothing.
  if (found && !before(fraction, record->mSerial, best)) return;
  found = true;
  best.mFraction = fraction;
  best.mBody = world.handleOf(*record);
  // A normal in the object's space is turned by the basis alone, because a direction takes no
  // translation.
  best.mNormal = fromBt(normalInWorldSpace ? normalLocal : object->getWorldTransform().getBasis() * normalLocal);
  best.mShapeKey = shapeKeyOf(shapeInfo);
  best.mSerial = record->mSerial;
}

// Records each reported hit, so a body can appear more than once, for example with two triangles
// of one mesh.
struct AllHits : btCollisionWorld::RayResultCallback {
  const World::Impl& mWorld;
  u32 mInfo;
  RayHits& mHits;
  AllHits(const World::Impl& world, u32 info, RayHits& hits) : mWorld(world), mInfo(info), mHits(hits) {
    // The sub-simplex cast that Bullet uses by default misses curved surfaces by millimetres.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return mWorld.queryAccepts(mInfo, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const BodyRecord* record = mWorld.recordOf(result.m_collisionObject);
    RayHit hit;
    hit.mFraction = result.m_hitFraction;
    hit.mBody = mWorld.handleOf(*record);
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    hit.mNormal = fromBt(normal);
    hit.mShapeKey = shapeKeyOf(result.m_localShapeInfo);
    hit.mSerial = record->mSerial;
    mHits.push(hit);
    m_collisionObject = result.m_collisionObject;
    // The value is left as it was, so a hit does not shorten the ray for the objects tested after
    // it.
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
};

struct ClosestHit : AllHits {
  RayHit mBest;
  bool mFound = false;
  RayHits mUnused;
  // mUnused is not constructed yet when the base binds its reference. That holds because the base
  // constructor only stores the reference and the override below does not push into it.
  ClosestHit(const World::Impl& world, u32 info) : AllHits(world, info, mUnused) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    keepEarliest(mWorld, result.m_collisionObject, result.m_hitFraction, result.m_hitNormalLocal, normalInWorldSpace,
                 result.m_localShapeInfo, mBest, mFound);
    m_collisionObject = result.m_collisionObject;
    // Bullet reports only hits strictly nearer than this: one step further
    // lets an equal fraction arrive, so that the lower serial wins.
    m_closestHitFraction = std::nextafter(mBest.mFraction, 2.0f);
    return m_closestHitFraction;
  }
};

struct Penetrating : btCollisionWorld::ContactResultCallback {
  const World::Impl& mWorld;
  const btCollisionObject* mpProbe;
  u32 mInfo;
  BodyPairs& mBodies;
  Penetrating(const World::Impl& world, const btCollisionObject* probe, u32 info, BodyPairs& bodies)
      : mWorld(world), mpProbe(probe), mInfo(info), mBodies(bodies) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return mWorld.queryAccepts(mInfo, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // A positive distance is a gap between the surfaces. Exactly zero, a mere touch, still counts
    // as inside.
    if (point.getDistance() > 0.0f) return 0;
    // Bullet may pass the probe as either of the two objects, so the body is whichever one is not
    // the probe.
    const btCollisionObject* other = a->getCollisionObject() == mpProbe ? b->getCollisionObject() : a->getCollisionObject();
    const BodyRecord* record = mWorld.recordOf(other);
    if (!record) return 0;
    // One body can report several contact points, and a compound or mesh many more. Comparing
    // serials keeps a single entry per body.
    for (u32 i = 0; i < mBodies.size(); ++i)
      if (mBodies[i].mSerial == record->mSerial) return 0;
    mBodies.push({mWorld.handleOf(*record), record->mSerial});
    return 0;
  }
};

struct FirstSweepHit : btCollisionWorld::ConvexResultCallback {
  const World::Impl& mWorld;
  u32 mInfo;
  RayHit mBest;
  bool mFound = false;
  FirstSweepHit(const World::Impl& world, u32 info) : mWorld(world), mInfo(info) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return mWorld.queryAccepts(mInfo, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    keepEarliest(mWorld, result.m_hitCollisionObject, result.m_hitFraction, result.m_hitNormalLocal,
                 normalInWorldSpace, result.m_localShapeInfo, mBest, mFound);
    // After a hit at 0.5 the limit is the next float above 0.5, so a tie can still arrive. After a
    // hit at 0 the limit is 0, which nothing can be strictly below.
    m_closestHitFraction = mBest.mFraction > 0.0f ? std::nextafter(mBest.mFraction, 2.0f) : 0.0f;
    return m_closestHitFraction;
  }
};

}  // namespace

void World::castRay(const Vec3& from, const Vec3& to, u32 filterInfo, RayHits& hits) {
  // Cleared before the input check, so a refused ray leaves an empty list and not the hits of an
  // earlier call.
  hits.clear();
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  if (!isSane(from) || !isSane(to)) {
    w.refused();
    return;
  }
  AllHits collector(w, filterInfo, hits);
  w.mWorld.rayTest(toBt(from), toBt(to), collector);
  // Broad-phase order depends on the tree's shape; callers get one order.
  RayHit* data = hits.data();
  for (u32 i = 1; i < hits.size(); ++i) {
    // An insertion sort in place. Hits (0.4, serial 7), (0.4, serial 2), (0.1, serial 9) end as
    // 0.1/9, 0.4/2, 0.4/7. Hits equal in both keep the order in which Bullet found them.
    RayHit hit = data[i];
    u32 j = i;
    for (; j > 0 && before(hit.mFraction, hit.mSerial, data[j - 1]); --j) data[j] = data[j - 1];
    data[j] = hit;
  }
}

bool World::castRayClosest(const Vec3& from, const Vec3& to, u32 filterInfo, RayHit* hit) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  if (!isSane(from) || !isSane(to)) return w.refused();
  ClosestHit collector(w, filterInfo);
  w.mWorld.rayTest(toBt(from), toBt(to), collector);
  // On a miss the caller's hit stays untouched, and a null pointer asks for the yes or no alone.
  if (collector.mFound && hit) *hit = collector.mBest;
  return collector.mFound;
}

void World::bodiesInShape(Shape* shape, const Vec3& position, const Quat& rotation, u32 filterInfo,
                          BodyPairs& bodies) {
  bodies.clear();
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  if (!shape) return;
  if (!isSane(position) || !isSane(rotation)) {
    w.refused();
    return;
  }
  // The probe lives on the stack and is not added to the world. contactTest only compares it with
  // the objects that are there.
  btCollisionObject probe;
  probe.setCollisionShape(shape->mpShape);
  probe.setWorldTransform(btTransform(toBt(rotation).normalized(), toBt(position)));
  Penetrating collector(w, &probe, filterInfo, bodies);
  w.mWorld.contactTest(&probe, collector);
  BodyPair* data = bodies.data();
  // Serials in the list are distinct after the collector's check, so the order is fully
  // determined.
  std::sort(data, data + bodies.size(), [](const BodyPair& a, const BodyPair& b) { return a.mSerial < b.mSerial; });
}

bool World::sweepCapsule(const Vec3& a, const Vec3& b, f32 radius, const Vec3& move, u32 filterInfo, RayHit* hit) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  if (!isSane(a) || !isSane(b) || !isSane(move) || !isSaneValue(radius)) return w.refused();
  // The negated comparison rejects zero and negative radii. A move of practically zero length has
  // no direction to sweep along.
  if (!(radius > 0.0f) || toBt(move).fuzzyZero()) return false;
  btVector3 axis = toBt(b) - toBt(a);
  // Bullet's height is the segment without its round ends: from (0,0,0) to (0,2,0) with radius 0.5
  // it is 2, the whole capsule is 3 long and its centre is (0,1,0).
  btCapsuleShape capsule(radius, axis.length());
  // Equal end points give a zero axis, which rotationFromY could not normalise. The capsule is
  // then a sphere and needs no rotation.
  btQuaternion rotation = axis.fuzzyZero() ? btQuaternion::getIdentity() : rotationFromY(axis);
  btTransform start(rotation, (toBt(a) + toBt(b)) * 0.5f);
  // Both ends share one rotation, so the sweep is a pure translation and a hit's fraction is the
  // share of the move made before contact.
  btTransform end(rotation, start.getOrigin() + toBt(move));
  FirstSweepHit collector(w, filterInfo);
  w.mWorld.convexSweepTest(&capsule, start, end, collector, 0.0f);
  if (collector.mFound && hit) *hit = collector.mBest;
  return collector.mFound;
}

}  // namespace phys
