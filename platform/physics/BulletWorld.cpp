// The physics world over Bullet: bodies by handle, the layer filter and one
// library step per call.
#include "platform/physics/BulletWorldImpl.h"

#include <LinearMath/btTransformUtil.h>

namespace phys {

// ---------------------------------------------------------------------------
LayerFilter::LayerFilter() {
  // All 32 bits are set in each mask, so a new filter lets every layer collide with every layer,
  // itself included.
  for (u32& mask : mMask) mask = 0xFFFFFFFFu;
}

void LayerFilter::enablePair(u32 layerA, u32 layerB, bool enable) {
  if (layerA >= 32 || layerB >= 32) return;
  if (enable) {
    // The pair is stored in both masks, which makes isPairEnabled give the same answer in either
    // argument order.
    mMask[layerA] |= 1u << layerB;
    mMask[layerB] |= 1u << layerA;
  } else {
    mMask[layerA] &= ~(1u << layerB);
    mMask[layerB] &= ~(1u << layerA);
  }
}

bool LayerFilter::isPairEnabled(u32 layerA, u32 layerB) const {
  // The range tests come first, so an invalid layer neither reads past mMask nor shifts by 32 or
  // more. It simply counts as not enabled.
  return layerA < 32 && layerB < 32 && (mMask[layerA] & (1u << layerB)) != 0;
}

bool LayerFilter::needsCollision(u32 infoA, u32 infoB) const {
  // The info word holds the layer in bits 0 to 4, the subsystem in 5 to 9, the subsystem to avoid
  // in 10 to 14 and the system group in 16 to 31.
  u32 groupA = infoA >> 16, groupB = infoB >> 16;
  // Group 0 means no group, so two infos with group 0 go straight to the layer test. Within one
  // shared group a match in either direction is enough: if one side has subsystem 1 and the other
  // avoids 1, the pair is dropped whatever the layers say.
  if (groupA != 0 && groupA == groupB) {
    u32 subA = (infoA >> 5) & 31, subB = (infoB >> 5) & 31;
    u32 avoidA = (infoA >> 10) & 31, avoidB = (infoB >> 10) & 31;
    if (subA == avoidB || subB == avoidA) return false;
  }
  return isPairEnabled(infoA & 31, infoB & 31);
}

u32 LayerFilter::makeInfo(u32 layer, u32 systemGroup, u32 subsystem, u32 dontCollideWith) {
  // makeInfo(3, 2, 1, 4) gives 0x20000 | 0x1000 | 0x20 | 3 = 0x21023. The small fields are masked
  // to 5 bits, and bits of the group above its lower 16 are shifted out.
  return (systemGroup << 16) | ((dontCollideWith & 31) << 10) | ((subsystem & 31) << 5) | (layer & 31);
}

// ---------------------------------------------------------------------------
World::World(const WorldDesc& desc) : mpImpl(std::make_unique<Impl>(desc)) { mpImpl->mpWorldFace = this; }
// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
World::~World() = default;

void World::setEditKeySource(EditKeySource source, void* user) {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->mpKeySource = source;
  mpImpl->mpKeyUser = user;
}

u32 World::pendingEdits() const {
  std::lock_guard guard(mpImpl->mLock);
  return u32(mpImpl->mLog.size());
}

// Writes the pose that getPose returns, without touching the Bullet body. A null pointer leaves
// that half of the pose as it was. Only the pose lock is taken.
void World::Impl::writePoseRecord(BodyRecord& record, const Vec3* position, const Quat* rotation) {
  std::lock_guard guard(mPoseLock);
  if (position) record.mPosePosition = *position;
  if (rotation) record.mPoseRotation = fromBt(toBt(*rotation).normalized());
}

// The run's edits in key order, through the same operations as outside a run;
// an edit whose body went earlier in the order finds a stale handle and does nothing.
void World::Impl::applyLog() {
  std::sort(mLog.begin(), mLog.end(), editBefore);
  // Set before the first edit and cleared after the last, so it marks the whole replay, in which
  // the edits go through the same public methods that log them.
  mApplyingLog = true;
  World& world = *mpWorldFace;
  for (const Edit& edit : mLog) {
    Handle h = edit.mHandle;
    switch (edit.mOp) {
      case EditOp::kMotionType: world.setMotionType(h, edit.mMotion); break;
      case EditOp::kQualityType: world.setQualityType(h, edit.mQuality); break;
      case EditOp::kPosition: world.setPosition(h, edit.mA); break;
      case EditOp::kRotation: world.setRotation(h, edit.mRotation); break;
      case EditOp::kFilterInfo: world.setFilterInfo(h, edit.mInfo); break;
      case EditOp::kMass: world.setMass(h, edit.mValue0); break;
      case EditOp::kFriction: world.setFriction(h, edit.mValue0); break;
      case EditOp::kRestitution: world.setRestitution(h, edit.mValue0); break;
      case EditOp::kDamping: world.setDamping(h, edit.mValue0, edit.mValue1); break;
      case EditOp::kVelocityLimits: world.setVelocityLimits(h, edit.mValue0, edit.mValue1); break;
      case EditOp::kLinearVelocity: world.setLinearVelocity(h, edit.mA); break;
      case EditOp::kAngularVelocity: world.setAngularVelocity(h, edit.mA); break;
      case EditOp::kLinearImpulse: world.applyLinearImpulse(h, edit.mA); break;
      case EditOp::kPointImpulse: world.applyPointImpulse(h, edit.mA, edit.mB); break;
      case EditOp::kAngularImpulse: world.applyAngularImpulse(h, edit.mA); break;
      case EditOp::kForce: world.applyForce(h, edit.mA, edit.mValue0); break;
      case EditOp::kForceAtPoint: world.applyForceAtPoint(h, edit.mA, edit.mB, edit.mValue0); break;
      case EditOp::kTorque: world.applyTorque(h, edit.mA, edit.mValue0); break;
      case EditOp::kKeyframe: world.keyframeTo(h, edit.mA, edit.mRotation, edit.mValue0); break;
      case EditOp::kActivate: world.activate(h); break;
      case EditOp::kOwner: world.setOwner(h, edit.mOwner); break;
      case EditOp::kListener: world.setContactListener(h, edit.mpListener); break;
      case EditOp::kCharacterVelocity: world.setCharacterVelocity(h, edit.mA); break;
      case EditOp::kIntegrateCharacter: world.integrateCharacter(h, edit.mValue0); break;
      case EditOp::kRemoveBody: world.removeBody(h); break;
      case EditOp::kRemoveConstraint: world.removeConstraint(h); break;
      // This edit skips setInertia because mA already holds the principal values, which setInertia
      // worked out from the full tensor before logging.
      case EditOp::kInertia: applyInertia(h, edit.mA); break;
      case EditOp::kAllowedPenetration: world.setAllowedPenetration(h, edit.mValue0); break;
    }
  }
  mApplyingLog = false;
  mLog.clear();
}

// Lets a caller hold the world lock across several calls. The methods take the same lock
// themselves, and each lock() needs its unlock().
void World::lock() { mpImpl->mLock.lock(); }
void World::unlock() { mpImpl->mLock.unlock(); }
// A reference to the live numbers, not a copy. step() changes them under the world lock, so a
// reader on another thread holds lock() while it reads.
const WorldStats& World::stats() const { return mpImpl->mStats; }
const LayerFilter& World::filter() const { return mpImpl->mFilter; }

void World::step(f32 dt) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  // Written as a negated test so that NaN, zero and negative times are all refused before any body
  // has moved.
  if (!(std::isfinite(dt) && dt > 0.0f && dt < 1e8f)) {
    w.refused();
    return;
  }
  // Keyframed bodies move by their velocities; Bullet reads those back from
  // the change of transform, so the step sees the velocities that were set.
  for (BodyRecord& record : w.mBodies) {
    if (!record.alive() || record.mMotion != kMotionKeyframed) continue;
    btRigidBody* body = record.mpBody;
    // Exact rotation by w dt: Bullet's own integration caps the angle per
    // step, and a keyframe may ask for more.
    const btTransform& now = body->getWorldTransform();
    btVector3 w = body->getAngularVelocity();
    // At 3 rad/s and a dt of 0.1 the turn is 0.3 rad. A body that does not spin gets the identity,
    // since a zero vector has no axis to normalise.
    btScalar angle = w.length() * dt;
    btQuaternion turn = angle > 0 ? btQuaternion(w.normalized(), angle) : btQuaternion::getIdentity();
    // The turn is multiplied from the left because the angular velocity is in world axes. Bullet's
    // transform sits at the centre of mass, so the body turns about that point.
    btTransform next(turn * now.getRotation(), now.getOrigin() + body->getLinearVelocity() * dt);
    body->setWorldTransform(next);
  }
  // This has to run ahead of stepSimulation, which changes the velocities, and is skipped when no
  // body has a listener.
  if (w.mListenerCount) w.recordVelocities();
  // With zero substeps allowed Bullet makes one step of exactly dt, with no leftover time and no
  // interpolated transforms.
  w.mWorld.stepSimulation(dt, 0, dt);
  w.leaveRegion();
  // Only active bodies moved: a body Bullet puts to sleep in a step is not integrated in it.
  for (BodyRecord& record : w.mBodies)
    if (record.alive() && record.mpBody->isActive()) w.publishPose(record);
  ++w.mStats.mSteps;
  // Contacts come after the poses have been published, so a getPose made while they are delivered
  // returns this step's result.
  w.gatherContacts(dt);
  w.deliverContacts();
}

void World::setFilter(const LayerFilter& filter) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  w.mFilter = filter;
  // Fresh broad-phase proxies drop refused pairs and find newly allowed ones.
  btCollisionObjectArray& objects = w.mWorld.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) w.mWorld.refreshBroadphaseProxy(objects[i]);
}

Handle World::addBody(const BodyDesc& desc) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  if (!desc.mpShape) return kNoHandle;
  // All input is checked before a slot, a reference or a library object is taken, so a refusal has
  // nothing to undo. The comma runs refused() and then returns the empty handle.
  if (!isSane(desc.mPosition) || !isSane(desc.mRotation) || !isSane(desc.mCenterOfMass)) return w.refused(), kNoHandle;
  for (f32 value : desc.mInertia)
    if (!isSaneValue(value)) return w.refused(), kNoHandle;
  if (desc.mMotion != kMotionDynamic && desc.mMotion != kMotionKeyframed && desc.mMotion != kMotionFixed) return kNoHandle;
  // The mass test is strict for dynamic bodies alone, and its negated form refuses NaN as well as
  // zero and negative masses.
  if (desc.mMotion == kMotionDynamic && !(desc.mMass > 0.0f && isSaneValue(desc.mMass))) return w.refused(), kNoHandle;

  // Bullet wants a diagonal inertia about the centre of mass: its principal
  // axes and the centre of mass become the frame of a compound child.
  btMatrix3x3 inertia(desc.mInertia[0], desc.mInertia[1], desc.mInertia[2], desc.mInertia[3], desc.mInertia[4],
                      desc.mInertia[5], desc.mInertia[6], desc.mInertia[7], desc.mInertia[8]);
  btMatrix3x3 axes = btMatrix3x3::getIdentity();
  btMatrix3x3 diagonal = inertia;
  // Only the upper triangle is tested, so the tensor is expected to be symmetric. A diagonal one
  // keeps the identity as its axes.
  bool offDiagonal = std::fabs(inertia[0][1]) + std::fabs(inertia[0][2]) + std::fabs(inertia[1][2]) > 0.0f;
  // diagonalize leaves the principal moments on the diagonal and writes their directions into
  // axes, stopping after 32 rounds at the latest.
  if (offDiagonal) diagonal.diagonalize(axes, 1e-6f, 32);
  btVector3 principal(diagonal[0][0], diagonal[1][1], diagonal[2][2]);
  // An inertia that is missing or not positive on some axis is replaced by the mass on all three:
  // a mass of 10 gives (10, 10, 10). The floor of 1e-3 keeps it above zero for a body without
  // mass.
  if (!(principal.x() > 0 && principal.y() > 0 && principal.z() > 0)) principal = btVector3(1, 1, 1) * btMax(desc.mMass, 1e-3f);

  u32 index;
  // A freed slot is used before the store grows. The handle carries the record's generation
  // besides the index, which tells users of one slot apart.
  if (!w.mFreeBodies.empty()) {
    index = w.mFreeBodies.back();
    w.mFreeBodies.pop_back();
  } else {
    index = u32(w.mBodies.size());
    std::lock_guard poseGuard(w.mPoseLock);  // the store may move under readers
    w.mBodies.emplace_back();
  }
  BodyRecord& record = w.mBodies[index];
  // Leads from the body's origin to its mass frame. Bullet's transform for the body is origin *
  // mCom throughout, and mCom.inverse() leads back.
  record.mCom = btTransform(axes, toBt(desc.mCenterOfMass));
  addRef(desc.mpShape);
  record.mpShape = desc.mpShape;
  btCollisionShape* shape = desc.mpShape->mpShape;
  if (offDiagonal || !toBt(desc.mCenterOfMass).fuzzyZero()) {
    record.mpFrame = new btCompoundShape(false, 1);
    // The inverse puts the shape back where the caller placed it. With the centre of mass at
    // (0,1,0) and the body at (5,0,0), Bullet's transform is at (5,1,0) and the child's offset
    // (0,-1,0) returns the shape to (5,0,0).
    record.mpFrame->addChildShape(record.mCom.inverse(), shape);
    shape = record.mpFrame;
  }
  // Serials count up and are not taken from the slot, so a body in a reused slot still sorts after
  // older ones. Queries use them to break ties.
  record.mSerial = w.mNextSerial++;
  record.mMotion = desc.mMotion;
  record.mQuality = desc.mQuality;
  record.mFilterInfo = desc.mFilterInfo;
  // A keyframed or fixed body may come without a valid mass. It gets 1, because setMass divides by
  // the stored mass.
  record.mMass = desc.mMotion == kMotionDynamic ? desc.mMass : (desc.mMass > 0.0f && isSaneValue(desc.mMass) ? desc.mMass : 1.0f);
  record.mInertia = principal;
  record.mMaxLinear = desc.mMaxLinearVelocity;
  record.mMaxAngular = desc.mMaxAngularVelocity;
  record.mOwner = desc.mOwner;

  btRigidBody::btRigidBodyConstructionInfo info(record.mMass, nullptr, shape, principal);
  info.m_friction = desc.mFriction;
  info.m_restitution = desc.mRestitution;
  // Bullet multiplies velocity by (1 - damping)^dt, so this form makes the decay exp(-d * dt). A
  // value of 0.5 becomes about 0.393 and leaves about 0.607 of the speed after one second.
  info.m_linearDamping = 1.0f - std::exp(-desc.mLinearDamping);
  info.m_angularDamping = 1.0f - std::exp(-desc.mAngularDamping);
  auto* created = new btRigidBody(info);
  created->setUserIndex(int(index));
  {
    // isValid and getPose look records up under the pose lock alone, so the body pointer has to
    // change under that lock too.
    std::lock_guard poseGuard(w.mPoseLock);
    record.mpBody = created;
  }
  btTransform origin(toBt(desc.mRotation).normalized(), toBt(desc.mPosition));
  // The transform, quality and motion are set before addRigidBody, which reads the body's static
  // and kinematic flags and its bounds when it enters it in the broad phase.
  record.mpBody->setCenterOfMassTransform(origin * record.mCom);
  w.applyQuality(record);
  w.applyMotion(record, false);
  w.mWorld.addRigidBody(record.mpBody);
  // Gives getPose a value at once, without waiting for the first step.
  w.publishPose(record);
  ++w.mBodyCount;
  return {index, record.mGeneration};
}

bool World::removeBody(Handle body) {
  std::lock_guard guard(mpImpl->mLock);
  bool deferred = mpImpl->deferring();
  BodyRecord* record = mpImpl->find(body);
  if (!record) return false;
  // The handle is checked now, but the body stays until the log is applied. Its other edits in the
  // log may still run before the removal, depending on their order.
  if (deferred) {
    Edit edit;
    edit.mOp = EditOp::kRemoveBody;
    edit.mHandle = body;
    return mpImpl->log(edit);
  }
  if (mpImpl->mDelivering) {
    // While contacts are being delivered the body is only marked and queued. mDying keeps a second
    // call from queuing it twice, and that call still returns true.
    if (!record->mDying) mpImpl->mPendingRemovals.push_back(body);
    record->mDying = true;
    return true;
  }
  mpImpl->destroyBody(body.mIndex);
  return true;
}

bool World::isValid(Handle body) const {
  // Takes the pose lock and not the world lock, so the answer does not wait for a whole step() to
  // finish.
  std::lock_guard guard(mpImpl->mPoseLock);
  return mpImpl->peek(body) != nullptr;
}
u32 World::bodyCount() const { return mpImpl->mBodyCount; }

// Every edit: the world lock, a live handle, sane values; inside a job run the
// edit is logged (the statements that follow fill `edit`) and applied later.
#define GW_PHYS_EDIT(handle, saneCondition, op, ...) \
  Impl& w = *mpImpl;                                 \
  std::lock_guard guard(w.mLock);                    \
  bool deferred = w.deferring();                     \
  BodyRecord* record = w.find(handle);               \
  if (!record) return false;                         \
  if (!(saneCondition)) return w.refused();          \
  if (deferred) {                                    \
    Edit edit;                                       \
    edit.mOp = op;                                   \
    edit.mHandle = handle;                           \
    __VA_ARGS__;                                     \
    return w.log(edit);                              \
  }                                                  \
  btRigidBody* body = record->mpBody;                \
  (void)body

bool World::setMotionType(Handle handle, u8 motion) {
  // The macro returns early for a stale handle, refused values or a logged edit. The code after it
  // therefore runs for immediate edits only, with w, record and body ready to use.
  GW_PHYS_EDIT(handle, true, EditOp::kMotionType, edit.mMotion = motion);
  if (motion != kMotionDynamic && motion != kMotionKeyframed && motion != kMotionFixed) return false;
  // The same type again only wakes the body: taking it out of the world and
  // back would rebuild its broad-phase pairs for nothing.
  if (record->mMotion == motion) {
    // A fixed body is left alone, as it has no motion to wake up for.
    if (motion != kMotionFixed) body->activate(true);
    return true;
  }
  record->mMotion = motion;
  w.applyMotion(*record);
  return true;
}

bool World::setQualityType(Handle handle, u16 quality) {
  GW_PHYS_EDIT(handle, true, EditOp::kQualityType, edit.mQuality = quality);
  record->mQuality = quality;
  // Applied again from the record, which must hold the new value first.
  w.applyQuality(*record);
  return true;
}

bool World::setPosition(Handle handle, const Vec3& position) {
  // When the edit is logged, the pose record is written right away, so getPose already returns the
  // new position while the Bullet body still waits for the log. The comma lets both statements
  // pass as one macro argument.
  GW_PHYS_EDIT(handle, isSane(position), EditOp::kPosition, edit.mA = position, w.writePoseRecord(*record, &position, nullptr));
  // Works on the origin's transform and not on Bullet's, which sits at the centre of mass.
  // Replacing only its position keeps the rotation, and placeOrigin puts the result back.
  btTransform origin = w.originTransform(*record);
  origin.setOrigin(toBt(position));
  w.placeOrigin(*record, origin);
  return true;
}

bool World::setRotation(Handle handle, const Quat& rotation) {
  GW_PHYS_EDIT(handle, isSane(rotation), EditOp::kRotation, edit.mRotation = rotation, w.writePoseRecord(*record, nullptr, &rotation));
  btTransform origin = w.originTransform(*record);
  // Normalised because callers may pass any quaternion that is not close to zero length. The body
  // turns about its origin, so an offset centre of mass moves with it.
  origin.setRotation(toBt(rotation).normalized());
  w.placeOrigin(*record, origin);
  return true;
}

bool World::setFilterInfo(Handle handle, u32 info) {
  GW_PHYS_EDIT(handle, true, EditOp::kFilterInfo, edit.mInfo = info);
  record->mFilterInfo = info;
  // Pairs already in the broad phase were accepted under the old info. Refreshing the proxy makes
  // them pass the filter again.
  w.mWorld.refreshBroadphaseProxy(body);
  return true;
}

bool World::setMass(Handle handle, f32 mass) {
  GW_PHYS_EDIT(handle, isSaneValue(mass) && mass > 0.0f, EditOp::kMass, edit.mValue0 = mass);
  // Inertia scales with the mass it was given for.
  record->mInertia *= mass / record->mMass;
  record->mMass = mass;
  // For keyframed and fixed bodies the new values stay in the record, and the Bullet body is not
  // given a mass here.
  if (record->mMotion == kMotionDynamic) {
    body->setMassProps(mass, record->mInertia);
    body->updateInertiaTensor();
  }
  return true;
}

bool World::setFriction(Handle handle, f32 friction) {
  GW_PHYS_EDIT(handle, isSaneValue(friction) && friction >= 0.0f, EditOp::kFriction, edit.mValue0 = friction);
  body->setFriction(friction);
  return true;
}

bool World::setRestitution(Handle handle, f32 restitution) {
  GW_PHYS_EDIT(handle, isSaneValue(restitution) && restitution >= 0.0f, EditOp::kRestitution,
               edit.mValue0 = restitution);
  body->setRestitution(restitution);
  return true;
}

bool World::setDamping(Handle handle, f32 linear, f32 angular) {
  GW_PHYS_EDIT(handle, isSaneValue(linear) && isSaneValue(angular) && linear >= 0.0f && angular >= 0.0f, EditOp::kDamping,
               edit.mValue0 = linear, edit.mValue1 = angular);
  // The same conversion as in addBody, so a rate means the same whether it is set at creation or
  // later. Zero gives no damping.
  body->setDamping(1.0f - std::exp(-linear), 1.0f - std::exp(-angular));
  return true;
}

bool World::setVelocityLimits(Handle handle, f32 maxLinear, f32 maxAngular) {
  GW_PHYS_EDIT(handle, isSaneValue(maxLinear) && isSaneValue(maxAngular) && maxLinear >= 0.0f && maxAngular >= 0.0f,
               EditOp::kVelocityLimits, edit.mValue0 = maxLinear, edit.mValue1 = maxAngular);
  // The limits are only stored in the record here. The body's present velocity is not changed by
  // this call.
  record->mMaxLinear = maxLinear;
  record->mMaxAngular = maxAngular;
  return true;
}

// Takes no lock itself, so the caller must hold the world lock, as setInertia does. It looks the
// handle up again because a logged edit may meet a body that is gone.
bool World::Impl::applyInertia(Handle handle, const Vec3& principal) {
  BodyRecord* record = find(handle);
  if (!record) return false;
  // The tensor was given for the body's present mass; setMass scales it from here.
  record->mInertia = toBt(principal);
  if (record->mMotion == kMotionDynamic) {
    // setMassProps stores the inverse inertia along the body's own axes. updateInertiaTensor then
    // turns it into world axes, without which the old world tensor would stay in use until
    // Bullet's next update.
    record->mpBody->setMassProps(record->mMass, record->mInertia);
    record->mpBody->updateInertiaTensor();
  }
  return true;
}

bool World::setInertia(Handle handle, const f32 inertia[9]) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  bool deferred = w.deferring();
  BodyRecord* record = w.find(handle);
  if (!record) return false;
  for (int i = 0; i < 9; ++i)
    if (!isSaneValue(inertia[i])) return w.refused();
  // Along the principal axes the body was built with: R^T I R, diagonal kept.
  const btMatrix3x3 tensor(inertia[0], inertia[1], inertia[2], inertia[3], inertia[4], inertia[5], inertia[6],
                           inertia[7], inertia[8]);
  const btMatrix3x3& axes = record->mCom.getBasis();
  // If the axes are a quarter turn about Z, a tensor with diagonal (1, 2, 3) becomes (2, 1, 3)
  // here. Terms off the diagonal are dropped, because the body's frame is not rebuilt.
  const btMatrix3x3 local = axes.transpose() * tensor * axes;
  const Vec3 principal{local[0][0], local[1][1], local[2][2]};
  // Tested before logging, so the log holds usable values and a bad tensor is reported to the
  // caller who passed it.
  if (!(principal.x > 0.0f && principal.y > 0.0f && principal.z > 0.0f)) return w.refused();
  if (deferred) {
    Edit edit;
    edit.mOp = EditOp::kInertia;
    edit.mHandle = handle;
    edit.mA = principal;
    return w.log(edit);
  }
  return w.applyInertia(handle, principal);
}

bool World::setAllowedPenetration(Handle handle, f32 depth) {
  GW_PHYS_EDIT(handle, isSaneValue(depth) && depth >= 0.0f, EditOp::kAllowedPenetration, edit.mValue0 = depth);
  record->mAllowedPenetration = depth;
  // The depth goes into the record first, and applyQuality then brings the body in line with the
  // record.
  w.applyQuality(*record);
  return true;
}

bool World::setLinearVelocity(Handle handle, const Vec3& velocity) {
  GW_PHYS_EDIT(handle, isSane(velocity), EditOp::kLinearVelocity, edit.mA = velocity);
  // A fixed body has no velocity to set. When the edit is logged this test runs later, at replay,
  // so the first call's result does not reflect it.
  if (record->mMotion == kMotionFixed) return false;
  // Setting a velocity does not wake a body in Bullet, and a sleeping body is not integrated, so
  // it must be activated as well.
  body->activate(true);
  body->setLinearVelocity(toBt(velocity));
  return true;
}

bool World::setAngularVelocity(Handle handle, const Vec3& velocity) {
  GW_PHYS_EDIT(handle, isSane(velocity), EditOp::kAngularVelocity, edit.mA = velocity);
  if (record->mMotion == kMotionFixed) return false;
  body->activate(true);
  body->setAngularVelocity(toBt(velocity));
  return true;
}

bool World::applyLinearImpulse(Handle handle, const Vec3& impulse) {
  GW_PHYS_EDIT(handle, isSane(impulse), EditOp::kLinearImpulse, edit.mA = impulse);
  body->activate(true);
  body->applyCentralImpulse(toBt(impulse));
  return true;
}

bool World::applyPointImpulse(Handle handle, const Vec3& impulse, const Vec3& point) {
  GW_PHYS_EDIT(handle, isSane(impulse) && isSane(point), EditOp::kPointImpulse, edit.mA = impulse, edit.mB = point);
  body->activate(true);
  // Bullet expects the point relative to the centre of mass, in world axes. A hit at (5,1,0) on a
  // body centred at (5,0,0) has the arm (0,1,0). A point at the centre itself causes no spin.
  body->applyImpulse(toBt(impulse), toBt(point) - body->getCenterOfMassPosition());
  return true;
}

bool World::applyAngularImpulse(Handle handle, const Vec3& impulse) {
  GW_PHYS_EDIT(handle, isSane(impulse), EditOp::kAngularImpulse, edit.mA = impulse);
  body->activate(true);
  body->applyTorqueImpulse(toBt(impulse));
  return true;
}

// A force or torque over a time is applied at once as its impulse.
bool World::applyForce(Handle handle, const Vec3& force, f32 time) {
  // Force and time may each be in range while their product is not: 1e7 over 1e3 seconds gives
  // 1e10, beyond the 1e8 limit, so the products are checked too.
  GW_PHYS_EDIT(handle, isSane(force) && isSaneValue(time) && isSaneValue(force.x * time) &&
                           isSaneValue(force.y * time) && isSaneValue(force.z * time),
               EditOp::kForce, edit.mA = force, edit.mValue0 = time);
  body->activate(true);
  // A force of 10 over 0.5 seconds becomes an impulse of 5. Nothing is kept for later steps, so a
  // lasting force must be applied again for each one.
  body->applyCentralImpulse(toBt(force) * time);
  return true;
}

bool World::applyForceAtPoint(Handle handle, const Vec3& force, const Vec3& point, f32 time) {
  GW_PHYS_EDIT(handle, isSane(force) && isSane(point) && isSaneValue(time) && isSaneValue(force.x * time) &&
                           isSaneValue(force.y * time) && isSaneValue(force.z * time),
               EditOp::kForceAtPoint, edit.mA = force, edit.mB = point, edit.mValue0 = time);
  body->activate(true);
  // The arm is taken from the centre of mass at the moment of application, which for a logged edit
  // is when the log is replayed.
  body->applyImpulse(toBt(force) * time, toBt(point) - body->getCenterOfMassPosition());
  return true;
}

bool World::applyTorque(Handle handle, const Vec3& torque, f32 time) {
  GW_PHYS_EDIT(handle, isSane(torque) && isSaneValue(time) && isSaneValue(torque.x * time) &&
                           isSaneValue(torque.y * time) && isSaneValue(torque.z * time),
               EditOp::kTorque, edit.mA = torque, edit.mValue0 = time);
  body->activate(true);
  body->applyTorqueImpulse(toBt(torque) * time);
  return true;
}

bool World::keyframeTo(Handle handle, const Vec3& position, const Quat& rotation, f32 rate) {
  GW_PHYS_EDIT(handle, isSane(position) && isSane(rotation) && isSaneValue(rate) && rate > 0.0f, EditOp::kKeyframe,
               edit.mA = position, edit.mRotation = rotation, edit.mValue0 = rate);
  // mCom is multiplied in because the velocities are computed for Bullet's transform, which sits
  // at the centre of mass and not at the body's origin.
  btTransform target = btTransform(toBt(rotation).normalized(), toBt(position)) * record->mCom;
  btVector3 linear, angular;
  // The rate is the inverse of the travel time: 60 means 1/60 of a second, so a distance of 0.1
  // needs a speed of 6. A step() of that same length then brings a keyframed body to the target,
  // and the velocity stays set afterwards.
  btTransformUtil::calculateVelocity(body->getWorldTransform(), target, 1.0f / rate, linear, angular);
  body->activate(true);
  body->setLinearVelocity(linear);
  body->setAngularVelocity(angular);
  return true;
}

bool World::activate(Handle handle) {
  GW_PHYS_EDIT(handle, true, EditOp::kActivate);
  body->activate(true);
  return true;
}

bool World::setContactListener(Handle handle, ContactListener* listener) {
  GW_PHYS_EDIT(handle, true, EditOp::kListener, edit.mpListener = listener);
  // Setting a first listener adds 1, replacing one adds 0 and clearing one subtracts 1. It must be
  // worked out before the record changes. step() uses the count to skip work when nobody listens.
  w.mListenerCount += (listener != nullptr) - (record->mpListener != nullptr);
  record->mpListener = listener;
  return true;
}

bool World::setOwner(Handle handle, const OwnerValue& owner) {
  GW_PHYS_EDIT(handle, true, EditOp::kOwner, edit.mOwner = owner);
  record->mOwner = owner;
  return true;
}

#undef GW_PHYS_EDIT

bool World::getPose(Handle handle, Vec3* position, Quat* rotation) const {
  // Reads the published pose under the pose lock alone, so it does not wait for a step that holds
  // the world lock. Either pointer may be null.
  std::lock_guard guard(mpImpl->mPoseLock);
  const BodyRecord* record = mpImpl->peek(handle);
  if (!record) return false;
  if (position) *position = record->mPosePosition;
  if (rotation) *rotation = record->mPoseRotation;
  return true;
}

bool World::getLinearVelocity(Handle handle, Vec3* velocity) const {
  // This reads the Bullet body and not a published copy, so it waits for the world lock. Unlike in
  // getPose, the output pointer must not be null. For a stale handle it is left unwritten.
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  if (!record) return false;
  *velocity = fromBt(record->mpBody->getLinearVelocity());
  return true;
}

bool World::getAngularVelocity(Handle handle, Vec3* velocity) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  if (!record) return false;
  *velocity = fromBt(record->mpBody->getAngularVelocity());
  return true;
}

f32 World::getMass(Handle handle) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  // Keyframed and fixed bodies report 0, although their record keeps a mass for later use. A stale
  // handle gives 0 too.
  return record && record->mMotion == kMotionDynamic ? record->mMass : 0.0f;
}

// Returns the world position of the mass centre, which differs from getPose's position when the
// body was built with an offset centre.
bool World::getCenterOfMass(Handle handle, Vec3* position) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  if (!record) return false;
  *position = fromBt(record->mpBody->getCenterOfMassPosition());
  return true;
}

// Gives the three moments along the axes chosen in addBody, not the tensor that was passed in.
// They are in the record for every motion type.
bool World::getInertia(Handle handle, Vec3* principal) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  if (!record) return false;
  *principal = fromBt(record->mInertia);
  return true;
}

f32 World::getAllowedPenetration(Handle handle) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  // No depth set through setAllowedPenetration is negative, so -1 tells a stale handle apart from
  // a real value.
  return record ? record->mAllowedPenetration : -1.0f;
}

u8 World::getMotionType(Handle handle) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  return record ? record->mMotion : 0;
}

u32 World::getFilterInfo(Handle handle) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  // 0 is also what makeInfo returns for layer 0 without a group, so a caller that must tell a
  // stale handle apart asks isValid.
  return record ? record->mFilterInfo : 0;
}

bool World::getOwner(Handle handle, OwnerValue* owner) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  if (!record) return false;
  *owner = record->mOwner;
  return true;
}

bool World::isActive(Handle handle) const {
  std::lock_guard guard(mpImpl->mLock);
  mpImpl->settle();
  const BodyRecord* record = mpImpl->peek(handle);
  // A stale handle counts as not active, so false alone does not mean that the body is asleep.
  return record && record->mpBody->isActive();
}

}  // namespace phys
