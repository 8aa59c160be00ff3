// The Bullet world's records, shared by the backend's world, query and
// constraint files. Included only inside platform/physics.
#pragma once

#include "platform/physics/BulletInternal.h"

#include "platform/os/Report.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace phys {

inline constexpr u32 kNoIndex = 0xFFFFFFFFu;

// Pairs combine friction and restitution by geometric mean, as the engine's
// materials expect, not by Bullet's product.
inline btScalar combineFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return btSqrt(a->getFriction() * b->getFriction());
}
inline btScalar combineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return btSqrt(a->getRestitution() * b->getRestitution());
}

inline u32 nextGeneration(u32 generation) {
  ++generation;
  if (generation == 0 || generation == 0xFFFFFFFFu) generation = 1;
  return generation;
}

// ---------------------------------------------------------------------------
struct BodyRecord {
  btRigidBody* mpBody = nullptr;
  Shape* mpShape = nullptr;
  btCompoundShape* mpFrame = nullptr;  // places the shape around the centre of mass
  btTransform mCom = btTransform::getIdentity();  // centre-of-mass frame in the body frame
  u32 mGeneration = 1;
  u64 mSerial = 0;
  u8 mMotion = kMotionDynamic;
  u16 mQuality = 0;
  u32 mFilterInfo = 0;
  f32 mMass = 1.0f;
  btVector3 mInertia{1, 1, 1};
  f32 mMaxLinear = 200.0f, mMaxAngular = 200.0f;
  f32 mAllowedPenetration = -1.0f;  // none set
  OwnerValue mOwner;
  bool mPhantom = false;  // no response; queries pass through
  std::unique_ptr<CharacterDesc> mpCharacter;
  Vec3 mCharacterVelocity;
  ContactListener* mpListener = nullptr;
  bool mDying = false;  // removal waits for the end of event delivery
  btVector3 mPreLinear{0, 0, 0}, mPreAngular{0, 0, 0};  // velocities before the step
  btVector3 mPreCenter{0, 0, 0};                         // and the centre of mass
  Vec3 mPosePosition;  // the pose record readers see
  Quat mPoseRotation;
  bool alive() const { return mpBody != nullptr; }
};

struct ConstraintRecord {
  btTypedConstraint* mpConstraint = nullptr;
  u32 mGeneration = 1;
  u32 mBodyA = kNoIndex, mBodyB = kNoIndex;
};

// One contact point seen after a step, keyed by its pair (serials of A and B).
struct TrackedPoint {
  u64 mSerialA = 0, mSerialB = 0;
  Handle mBodyA, mBodyB;
  ContactPointInfo mPoint;
  f32 mApproachSpeed = 0.0f;
  bool mNew = false;  // added in the step that saw it
};

enum class ContactKind : u8 { kAdded, kConfirmed, kRemoved, kProcess };
struct PendingContact {
  ContactKind mKind;
  ContactEvent mEvent;
  u32 mPointsBegin = 0;  // into mEventPoints, resolved at delivery
  u64 mSerialA = 0, mSerialB = 0;
};

// One edit made inside a job run, kept until the log is applied.
enum class EditOp : u8 {
  kMotionType, kQualityType, kPosition, kRotation, kFilterInfo, kMass, kFriction, kRestitution, kDamping,
  kVelocityLimits, kLinearVelocity, kAngularVelocity, kLinearImpulse, kPointImpulse, kAngularImpulse, kForce,
  kForceAtPoint, kTorque, kKeyframe, kActivate, kOwner, kListener, kCharacterVelocity, kIntegrateCharacter,
  kRemoveBody, kRemoveConstraint, kInertia, kAllowedPenetration
};
struct Edit {
  EditKey mKey;
  EditOp mOp = EditOp::kActivate;
  u8 mMotion = 0;
  u16 mQuality = 0;
  u32 mInfo = 0;
  Handle mHandle;
  Vec3 mA, mB;
  Quat mRotation;
  f32 mValue0 = 0.0f, mValue1 = 0.0f;
  ContactListener* mpListener = nullptr;
  OwnerValue mOwner;
};
inline bool editBefore(const Edit& a, const Edit& b) {
  if (a.mKey.mRun != b.mKey.mRun) return a.mKey.mRun < b.mKey.mRun;
  if (a.mKey.mEntry != b.mKey.mEntry) return a.mKey.mEntry < b.mKey.mEntry;
  return a.mKey.mSequence < b.mKey.mSequence;
}

struct World::Impl : btOverlapFilterCallback {
  btDefaultCollisionConfiguration mConfiguration;
  btCollisionDispatcher mDispatcher{&mConfiguration};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btDiscreteDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfiguration};
  btRigidBody mFixedBody{0, nullptr, nullptr};  // body B of constraints to the world
  std::recursive_mutex mLock;
  mutable std::mutex mPoseLock;
  LayerFilter mFilter;
  f32 mHalfEdge = 5000.0f;
  std::vector<BodyRecord> mBodies;
  std::vector<u32> mFreeBodies;
  std::vector<ConstraintRecord> mConstraints;
  std::vector<u32> mFreeConstraints;
  u32 mBodyCount = 0, mConstraintCount = 0;
  u64 mNextSerial = 1;
  u32 mNextPointId = 1;
  u32 mListenerCount = 0;
  std::vector<TrackedPoint> mPoints, mPreviousPoints;
  std::vector<PendingContact> mEvents;
  std::vector<ContactPointInfo> mEventPoints;
  std::vector<Handle> mPendingRemovals;
  bool mDelivering = false;
  EditKeySource mpKeySource = nullptr;
  void* mpKeyUser = nullptr;
  EditKey mKey;  // the key of the edit being logged
  std::vector<Edit> mLog;
  bool mApplyingLog = false;
  std::vector<u32> mLeaving;  // bodies leaving the region this step

  void recordVelocities();
  void gatherContacts(f32 dt);
  void deliverContacts();
  WorldStats mStats;

  explicit Impl(const WorldDesc& desc) {
    gCalculateCombinedFrictionCallback = combineFriction;
    gCalculateCombinedRestitutionCallback = combineRestitution;
    mWorld.setGravity(toBt(desc.mGravity));
    mWorld.getSolverInfo().m_numIterations = desc.mSolverIterations;
    // With four iterations joints need a firmer error correction than
    // Bullet's default to hold their pivots and limits to a centimetre.
    mWorld.getSolverInfo().m_erp = 0.8f;
    mHalfEdge = desc.mRegionEdge * 0.5f;
    mBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    mWorld.setInternalTickCallback(preTick, this, true);
  }

  ~Impl() override {
    for (u32 i = 0; i < mConstraints.size(); ++i)
      if (mConstraints[i].mpConstraint) destroyConstraint(i);
    for (u32 i = 0; i < mBodies.size(); ++i)
      if (mBodies[i].alive()) destroyBody(i);
  }

  // -- the edit log ---------------------------------------------------------
  // True while the caller is inside a job run (its key is in mKey); outside
  // one, the log is applied first. Called under the world lock.
  bool deferring() {
    if (mApplyingLog) return false;
    if (mpKeySource && mpKeySource(&mKey, mpKeyUser)) return true;
    if (!mLog.empty()) applyLog();
    return false;
  }
  // Readers, queries and creation: outside a run the log is applied first.
  void settle() { (void)deferring(); }
  bool log(Edit edit) {
    edit.mKey = mKey;
    mLog.push_back(edit);
    return true;
  }
  void applyLog();  // BulletWorld.cpp
  bool applyInertia(Handle handle, const Vec3& principal);  // BulletWorld.cpp
  void writePoseRecord(BodyRecord& record, const Vec3* position, const Quat* rotation);
  World* mpWorldFace = nullptr;  // the face whose operations apply the log

  // -- lookup -------------------------------------------------------------
  BodyRecord* find(Handle handle) {
    if (handle.isNone()) return nullptr;
    if (handle.mIndex < mBodies.size() && mBodies[handle.mIndex].alive() &&
        mBodies[handle.mIndex].mGeneration == handle.mGeneration)
      return &mBodies[handle.mIndex];
    ++mStats.mStaleHandles;
    if (!isReportMuted(kReportBadHandle))
      os::report(os::ReportKind::kWarning, "phys::World: stale body handle %u/%u ignored", handle.mIndex,
                 handle.mGeneration);
    return nullptr;
  }
  const BodyRecord* peek(Handle handle) const {
    if (handle.isNone() || handle.mIndex >= mBodies.size()) return nullptr;
    const BodyRecord& record = mBodies[handle.mIndex];
    return record.alive() && record.mGeneration == handle.mGeneration ? &record : nullptr;
  }
  const BodyRecord* recordOf(const btCollisionObject* object) const {
    int index = object->getUserIndex();
    if (index < 0 || u32(index) >= mBodies.size()) return nullptr;
    return &mBodies[index];
  }
  Handle handleOf(const BodyRecord& record) const {
    return {u32(&record - mBodies.data()), record.mGeneration};
  }

  bool refused() {
    ++mStats.mRefusedValues;
    if (!isReportMuted(kReportRefusedValue))
      os::report(os::ReportKind::kWarning, "phys::World: refused a NaN, infinite or huge value");
    return false;
  }

  // -- filter -------------------------------------------------------------
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const BodyRecord* ra = recordOf(a);
    const BodyRecord* rb = recordOf(b);
    if (!ra || !rb) return true;
    return mFilter.needsCollision(ra->mFilterInfo, rb->mFilterInfo);
  }
  bool queryAccepts(u32 info, const btCollisionObject* object) const {
    const BodyRecord* record = recordOf(object);
    return record && !record->mPhantom && mFilter.needsCollision(info, record->mFilterInfo);
  }

  // -- poses --------------------------------------------------------------
  btTransform originTransform(const BodyRecord& record) const {
    return record.mpBody->getWorldTransform() * record.mCom.inverse();
  }
  void publishPose(BodyRecord& record) {
    btTransform origin = originTransform(record);
    std::lock_guard guard(mPoseLock);
    record.mPosePosition = fromBt(origin.getOrigin());
    record.mPoseRotation = fromBt(origin.getRotation());
  }
  void placeOrigin(BodyRecord& record, const btTransform& origin) {
    btTransform com = origin * record.mCom;
    record.mpBody->setCenterOfMassTransform(com);
    record.mpBody->setInterpolationWorldTransform(com);
    if (record.mpBody->getBroadphaseHandle()) mWorld.updateSingleAabb(record.mpBody);
    publishPose(record);
  }

  // -- motion -------------------------------------------------------------
  // A body not yet in the world (inWorld false) is only prepared for its first add.
  void applyMotion(BodyRecord& record, bool inWorld = true) {
    btRigidBody* body = record.mpBody;
    if (inWorld) mWorld.removeRigidBody(body);
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (record.mMotion == kMotionDynamic) {
      body->setMassProps(record.mMass, record.mInertia);
      body->setCollisionFlags(flags);
      body->forceActivationState(ACTIVE_TAG);
      body->setDeactivationTime(0);
    } else {
      body->setMassProps(0, btVector3(0, 0, 0));
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      if (record.mMotion == kMotionKeyframed) {
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
      } else {
        body->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        body->forceActivationState(ACTIVE_TAG);
      }
    }
    body->updateInertiaTensor();
    if (inWorld) mWorld.addRigidBody(body);
  }

  void applyQuality(BodyRecord& record) {
    btRigidBody* body = record.mpBody;
    if (record.mQuality == kQualityContinuous) {
      btVector3 center;
      btScalar radius;
      body->getCollisionShape()->getBoundingSphere(center, radius);
      body->setCcdMotionThreshold(record.mAllowedPenetration >= 0.0f ? record.mAllowedPenetration : radius * 0.5f);
      body->setCcdSweptSphereRadius(radius * 0.5f);
    } else {
      body->setCcdMotionThreshold(0);
      body->setCcdSweptSphereRadius(0);
    }
  }

  static void preTick(btDynamicsWorld* world, btScalar) {
    auto* self = static_cast<Impl*>(world->getWorldUserInfo());
    for (BodyRecord& record : self->mBodies) {
      if (!record.alive() || record.mMotion != kMotionDynamic) continue;
      btRigidBody* body = record.mpBody;
      btVector3 v = body->getLinearVelocity();
      if (v.length2() > record.mMaxLinear * record.mMaxLinear) body->setLinearVelocity(v * (record.mMaxLinear / v.length()));
      btVector3 w = body->getAngularVelocity();
      if (w.length2() > record.mMaxAngular * record.mMaxAngular) body->setAngularVelocity(w * (record.mMaxAngular / w.length()));
    }
  }

  // -- bodies -------------------------------------------------------------
  void destroyBody(u32 index) {
    BodyRecord& record = mBodies[index];
    if (record.mpListener) --mListenerCount;
    for (u32 i = 0; i < mConstraints.size(); ++i)
      if (mConstraints[i].mpConstraint && (mConstraints[i].mBodyA == index || mConstraints[i].mBodyB == index))
        destroyConstraint(i);
    mWorld.removeRigidBody(record.mpBody);
    delete record.mpBody;
    delete record.mpFrame;
    release(record.mpShape);
    u32 generation = nextGeneration(record.mGeneration);
    {
      std::lock_guard guard(mPoseLock);  // readers look records up under it
      record = BodyRecord();
      record.mGeneration = generation;
    }
    mFreeBodies.push_back(index);
    --mBodyCount;
  }

  void destroyConstraint(u32 index) {
    ConstraintRecord& record = mConstraints[index];
    mWorld.removeConstraint(record.mpConstraint);
    delete record.mpConstraint;
    u32 generation = nextGeneration(record.mGeneration);
    record = ConstraintRecord();
    record.mGeneration = generation;
    mFreeConstraints.push_back(index);
    --mConstraintCount;
  }

  void leaveRegion() {
    mLeaving.clear();
    for (BodyRecord& record : mBodies) {
      if (!record.alive() || record.mMotion == kMotionFixed) continue;
      const btVector3& at = record.mpBody->getWorldTransform().getOrigin();
      if (std::fabs(at.x()) <= mHalfEdge && std::fabs(at.y()) <= mHalfEdge && std::fabs(at.z()) <= mHalfEdge)
        continue;
      mLeaving.push_back(u32(&record - mBodies.data()));
    }
    // Re-adding a body changes the library's order of bodies: do it in serial
    // order, whichever slots the bodies hold.
    std::sort(mLeaving.begin(), mLeaving.end(),
              [this](u32 a, u32 b) { return mBodies[a].mSerial < mBodies[b].mSerial; });
    for (u32 index : mLeaving) {
      BodyRecord& record = mBodies[index];
      record.mMotion = kMotionFixed;
      applyMotion(record);
      ++mStats.mLeftRegion;
      if (!isReportMuted(kReportLeftWorld))
        os::report(os::ReportKind::kWarning, "phys::World: body %u left the world's region and is now fixed",
                   u32(&record - mBodies.data()));
    }
  }
};

}  // namespace phys
