// Contact events: after each step the contact points of pairs with a listener
// are compared with the previous step's, and the differences are delivered in
// pair order once the step is over.
#include "platform/physics/BulletWorldImpl.h"

#include <algorithm>
#include <cstdint>

namespace phys {
namespace {

// Turns Bullet's contact points into listener events. recordVelocities runs before the step and
// saves what the solver will change; gatherContacts runs after it, compares the sorted points with
// the previous step's and queues events; deliverContacts then calls the listeners and carries out
// the body removals that waited for it. Sorting by the two body serials and then the point id
// keeps a pair's points side by side and lets both lists be compared in one pass.
bool pointOrder(const TrackedPoint& a, const TrackedPoint& b) {
  if (a.mSerialA != b.mSerialA) return a.mSerialA < b.mSerialA;
  if (a.mSerialB != b.mSerialB) return a.mSerialB < b.mSerialB;
  return a.mPoint.mId < b.mPoint.mId;
}
ContactEvent eventOf(Handle a, Handle b, const ContactPointInfo& point) {
  ContactEvent event;
  event.mBodyA = a;
  event.mBodyB = b;
  event.mPoint = point;
  return event;
}
bool samePair(const TrackedPoint& a, const TrackedPoint& b) {
  return a.mSerialA == b.mSerialA && a.mSerialB == b.mSerialB;
}

}  // namespace

// These values feed the approach speed of new points and the process events, both of which
// describe the bodies as they were before the collision response.
void World::Impl::recordVelocities() {
  for (BodyRecord& record : mBodies) {
    if (!record.alive()) continue;
    record.mPreLinear = record.mpBody->getLinearVelocity();
    record.mPreAngular = record.mpBody->getAngularVelocity();
    record.mPreCenter = record.mpBody->getCenterOfMassPosition();
  }
}

void World::Impl::gatherContacts(f32 dt) {
  // The last step's points become the previous list, and the older buffer is reused for the new
  // ones.
  std::swap(mPoints, mPreviousPoints);
  mPoints.clear();
  mEvents.clear();
  mEventPoints.clear();
  // With no listener left, remaining old points still go through the comparison below.
  if (mListenerCount == 0 && mPreviousPoints.empty()) return;

  int manifolds = mDispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = mDispatcher.getManifoldByIndexInternal(m);
    int count = manifold->getNumContacts();
    if (count == 0) continue;
    BodyRecord* r0 = const_cast<BodyRecord*>(recordOf(manifold->getBody0()));
    BodyRecord* r1 = const_cast<BodyRecord*>(recordOf(manifold->getBody1()));
    if (!r0 || !r1 || !r0->alive() || !r1->alive() || (!r0->mpListener && !r1->mpListener)) continue;
    // A is the body with the listener when only one has one, otherwise the one with the lower
    // serial. With serials 7 and 3, A is 7 if it alone has a listener, and 3 if both have one.
    bool firstIsA = r0->mpListener && !r1->mpListener   ? true
                    : r1->mpListener && !r0->mpListener ? false
                                                        : r0->mSerial < r1->mSerial;
    BodyRecord& a = firstIsA ? *r0 : *r1;
    BodyRecord& b = firstIsA ? *r1 : *r0;
    for (int i = 0; i < count; ++i) {
      btManifoldPoint& cp = manifold->getContactPoint(i);
      TrackedPoint point;
      point.mSerialA = a.mSerial;
      point.mSerialB = b.mSerial;
      point.mBodyA = handleOf(a);
      point.mBodyB = handleOf(b);
      // Bullet's normal points from its second body to its first.
      btVector3 normal = firstIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      // The position is taken on B's surface, whichever of Bullet's two bodies B is; the normal
      // runs from B to A.
      btVector3 at = firstIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
      point.mPoint.mPosition = fromBt(at);
      point.mPoint.mNormal = fromBt(normal);
      point.mPoint.mDistance = cp.getDistance();
      // Bullet keeps this pointer with a contact point for as long as the point persists, so it
      // carries the id from step to step. Null marks a point not seen before.
      if (!cp.m_userPersistentData) {
        u32 id = mNextPointId++;
        // Id 0 would be stored as null and read as a new point, so the counter skips it when it
        // wraps.
        if (mNextPointId == 0) mNextPointId = 1;
        cp.m_userPersistentData = reinterpret_cast<void*>(uintptr_t(id));
        point.mNew = true;
        // The closing speed the solver met: velocities before the step plus
        // the gravity it added to dynamic bodies.
        auto velocityAt = [&](const BodyRecord& body) {
          btVector3 linear = body.mPreLinear;
          if (body.mMotion == kMotionDynamic) linear += mWorld.getGravity() * dt;
          btVector3 arm = at - body.mpBody->getCenterOfMassPosition();
          return linear + body.mPreAngular.cross(arm);
        };
        // Positive when the bodies close in: A falling at (0, -3, 0) onto a resting B with normal
        // (0, 1, 0) gives 3.
        point.mApproachSpeed = -(velocityAt(a) - velocityAt(b)).dot(normal);
      }
      point.mPoint.mId = u32(reinterpret_cast<uintptr_t>(cp.m_userPersistentData));
      mPoints.push_back(point);
    }
  }
  std::sort(mPoints.begin(), mPoints.end(), pointOrder);

  // Removed: in the previous step's list and not in this one.
  size_t j = 0;
  // Both lists have the same order, so j only moves forward.
  for (const TrackedPoint& old : mPreviousPoints) {
    while (j < mPoints.size() && pointOrder(mPoints[j], old)) ++j;
    // mPoints[j] is not before old here; if old is not before it either, they are the same point.
    bool kept = j < mPoints.size() && !pointOrder(old, mPoints[j]);
    if (kept) {
      // Confirmation comes one step after the added event, for a point that was new then and still
      // exists. It carries the point as it was in the previous step.
      if (old.mNew) mEvents.push_back({ContactKind::kConfirmed, eventOf(old.mBodyA, old.mBodyB, old.mPoint), 0, old.mSerialA, old.mSerialB});
      continue;
    }
    mEvents.push_back({ContactKind::kRemoved, eventOf(old.mBodyA, old.mBodyB, old.mPoint), 0, old.mSerialA, old.mSerialB});
  }

  // Added points with the pair's other points, then one process call per pair.
  for (size_t begin = 0; begin < mPoints.size();) {
    size_t end = begin + 1;
    while (end < mPoints.size() && samePair(mPoints[begin], mPoints[end])) ++end;
    // An added event lists the pair's other points, earlier ones first. With point 1 old and 5 and
    // 6 new, the event for 5 lists 1, then 6, with an earlier count of 1; the event for 6 lists 1
    // and 5, with an earlier count of 2.
    for (size_t i = begin; i < end; ++i) {
      if (!mPoints[i].mNew) continue;
      // The start of the list is kept as an index because mEventPoints may still grow and move;
      // deliverContacts turns it into a pointer.
      PendingContact added{ContactKind::kAdded, eventOf(mPoints[i].mBodyA, mPoints[i].mBodyB, mPoints[i].mPoint),
                           u32(mEventPoints.size()), mPoints[i].mSerialA, mPoints[i].mSerialB};
      added.mEvent.mApproachSpeed = mPoints[i].mApproachSpeed;
      for (size_t k = begin; k < end; ++k)
        if (k != i && (!mPoints[k].mNew || k < i)) mEventPoints.push_back(mPoints[k].mPoint);
      added.mEvent.mEarlierCount = u32(mEventPoints.size() - added.mPointsBegin);
      for (size_t k = begin; k < end; ++k)
        if (k != i && mPoints[k].mNew && k > i) mEventPoints.push_back(mPoints[k].mPoint);
      added.mEvent.mPointCount = u32(end - begin - 1);
      mEvents.push_back(added);
    }
    // The process event has an empty point of its own; the pair's points, new and old, come in its
    // list.
    PendingContact process{ContactKind::kProcess, eventOf(mPoints[begin].mBodyA, mPoints[begin].mBodyB, {}),
                           u32(mEventPoints.size()), mPoints[begin].mSerialA, mPoints[begin].mSerialB};
    for (size_t k = begin; k < end; ++k) mEventPoints.push_back(mPoints[k].mPoint);
    process.mEvent.mPointCount = u32(end - begin);
    const BodyRecord& a = mBodies[mPoints[begin].mBodyA.mIndex];
    const BodyRecord& b = mBodies[mPoints[begin].mBodyB.mIndex];
    process.mEvent.mLinearA = fromBt(a.mPreLinear), process.mEvent.mAngularA = fromBt(a.mPreAngular);
    process.mEvent.mCenterA = fromBt(a.mPreCenter);
    process.mEvent.mLinearB = fromBt(b.mPreLinear), process.mEvent.mAngularB = fromBt(b.mPreAngular);
    process.mEvent.mCenterB = fromBt(b.mPreCenter);
    mEvents.push_back(process);
    begin = end;
  }
}

void World::Impl::deliverContacts() {
  if (mEvents.empty()) return;
  mDelivering = true;
  for (PendingContact& pending : mEvents) {
    // An index may by now belong to another body, so the serials saved when gathering are compared
    // as well.
    BodyRecord* a = pending.mEvent.mBodyA.mIndex < mBodies.size() ? &mBodies[pending.mEvent.mBodyA.mIndex] : nullptr;
    BodyRecord* b = pending.mEvent.mBodyB.mIndex < mBodies.size() ? &mBodies[pending.mEvent.mBodyB.mIndex] : nullptr;
    // A body removed before or during delivery gets no more events.
    if (!a || !b || !a->alive() || !b->alive() || a->mSerial != pending.mSerialA || b->mSerial != pending.mSerialB ||
        a->mDying || b->mDying)
      continue;
    pending.mEvent.mpPoints = pending.mEvent.mPointCount ? mEventPoints.data() + pending.mPointsBegin : nullptr;
    // A listener shared by both bodies is called once per event.
    ContactListener* listeners[2] = {a->mpListener, b->mpListener != a->mpListener ? b->mpListener : nullptr};
    for (ContactListener* listener : listeners) {
      if (!listener) continue;
      switch (pending.mKind) {
        case ContactKind::kAdded: listener->contactAdded(pending.mEvent); break;
        case ContactKind::kConfirmed: listener->contactConfirmed(pending.mEvent); break;
        case ContactKind::kRemoved: listener->contactRemoved(pending.mEvent); break;
        case ContactKind::kProcess: listener->contactProcess(pending.mEvent); break;
      }
      // The first listener may have removed one of the bodies; the second is then not called.
      if (a->mDying || b->mDying) break;
    }
  }
  // Cleared before the waiting removals are carried out; each handle is looked up again first, and
  // one that peek no longer finds is passed over.
  mDelivering = false;
  for (Handle body : mPendingRemovals)
    if (peek(body)) destroyBody(body.mIndex);
  mPendingRemovals.clear();
}

}  // namespace phys
