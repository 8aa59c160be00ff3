// Constraints of the physics world by handle. Frames come in the bodies'
// frames (the world's for a missing body B) and are moved into Bullet's
// centre-of-mass frames here.
#include "platform/physics/BulletWorldImpl.h"

#include <algorithm>

namespace phys {
namespace {

// A frame whose chosen axis (0 x, 2 z) is `axis`, with `perp` as the next one.
btTransform makeFrame(const ConstraintFrame& frame, int axisSlot) {
  btVector3 axis = toBt(frame.mAxis);
  btVector3 perp = toBt(frame.mPerp);
  // A zero axis cannot be normalized, so x takes its place.
  if (axis.fuzzyZero()) axis = btVector3(1, 0, 0);
  axis.normalize();
  // Takes out the part along the axis to leave a right angle: axis (1, 0, 0) with perp (1, 1, 0)
  // gives (0, 1, 0).
  perp -= axis * axis.dot(perp);
  // Nothing is left when perp was zero or parallel to the axis; btPlaneSpace1 then supplies a
  // perpendicular, and its second one, q, is not needed.
  if (perp.fuzzyZero()) {
    btVector3 q;
    btPlaneSpace1(axis, perp, q);
  }
  perp.normalize();
  btVector3 third = axis.cross(perp);
  btMatrix3x3 basis;
  // setValue takes the matrix row by row, so each vector ends up as a column.
  if (axisSlot == 0)
    basis.setValue(axis.x(), perp.x(), third.x(), axis.y(), perp.y(), third.y(), axis.z(), perp.z(), third.z());
  else  // z is the axis, x the perpendicular; y = z × x keeps the basis right-handed
    basis.setValue(perp.x(), third.x(), axis.x(), perp.y(), third.y(), axis.y(), perp.z(), third.z(), axis.z());
  return btTransform(basis, toBt(frame.mPivot));
}

bool isSaneFrame(const ConstraintFrame& frame) {
  return isSane(frame.mPivot) && isSane(frame.mAxis) && isSane(frame.mPerp);
}

}  // namespace

Handle World::addConstraint(const ConstraintDesc& desc) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  BodyRecord* a = w.find(desc.mBodyA);
  if (!a) return kNoHandle;
  BodyRecord* b = desc.mBodyB.isNone() ? nullptr : w.find(desc.mBodyB);
  // A none handle for B ties A to the world. A handle that is given but no longer found fails
  // instead of falling back to the world.
  if (!desc.mBodyB.isNone() && !b) return kNoHandle;
  if (b == a) return kNoHandle;
  f32 values[] = {desc.mAngularMin, desc.mAngularMax, desc.mCone, desc.mPlaneMin,
                  desc.mPlaneMax,   desc.mTwistMin,   desc.mTwistMax, desc.mMaxFriction};
  // All values are checked whatever the kind, so a bad number is refused even in a field this kind
  // does not use.
  for (f32 value : values)
    if (!isSaneValue(value)) return w.refused(), kNoHandle;
  if (!isSaneFrame(desc.mFrameA) || !isSaneFrame(desc.mFrameB)) return w.refused(), kNoHandle;

  // Bullet's hinge turns about its frame's z axis, while the cone twist and the slider work along
  // x.
  int axisSlot = desc.mKind == ConstraintKind::kHinge || desc.mKind == ConstraintKind::kLimitedHinge ? 2 : 0;
  // mCom's inverse takes a frame from the body's origin to its centre of mass: with the centre at
  // (0, 1, 0) and no rotation, a pivot at (0, 3, 0) becomes (0, 2, 0).
  btTransform frameA = a->mCom.inverse() * makeFrame(desc.mFrameA, axisSlot);
  btTransform frameB = b ? b->mCom.inverse() * makeFrame(desc.mFrameB, axisSlot) : makeFrame(desc.mFrameB, axisSlot);
  btRigidBody& bodyA = *a->mpBody;
  // mFixedBody stands in for a missing B, whose frame was left in world coordinates above.
  btRigidBody& bodyB = b ? *b->mpBody : w.mFixedBody;

  btTypedConstraint* constraint = nullptr;
  switch (desc.mKind) {
    // Limits stop without bounce (relaxation 0): a limit is a stop, not a spring.
    case ConstraintKind::kBallSocket:
      constraint = new btPoint2PointConstraint(bodyA, bodyB, frameA.getOrigin(), frameB.getOrigin());
      break;
    case ConstraintKind::kHinge:
    case ConstraintKind::kLimitedHinge: {
      auto* hinge = new btHingeConstraint(bodyA, bodyB, frameA, frameB);
      if (desc.mKind == ConstraintKind::kLimitedHinge) hinge->setLimit(desc.mAngularMin, desc.mAngularMax, 1.0f, 0.3f, 0.0f);
      // Friction is a motor with target speed 0: it resists turning with an impulse of at most
      // mMaxFriction. This holds for both hinge kinds.
      if (desc.mMaxFriction > 0.0f) hinge->enableAngularMotor(true, 0.0f, desc.mMaxFriction);
      constraint = hinge;
      break;
    }
    case ConstraintKind::kRagdoll: {
      auto* cone = new btConeTwistConstraint(bodyA, bodyB, frameA, frameB);
      // Bullet's twist limit is symmetric: the wider side of the range bounds it.
      f32 twist = std::max(std::fabs(desc.mTwistMin), std::fabs(desc.mTwistMax));
      // A twist range of -0.2 to 0.6 is therefore applied as -0.6 to 0.6. The cone has the same
      // half-angle on both swing axes.
      cone->setLimit(desc.mCone, desc.mCone, twist, 1.0f, 0.3f, 0.0f);
      constraint = cone;
      break;
    }
    case ConstraintKind::kPrismatic: {
      // The last argument makes frame A the reference in which the slide and its limits are
      // measured.
      auto* slider = new btSliderConstraint(bodyA, bodyB, frameA, frameB, true);
      slider->setLowerLinLimit(desc.mPlaneMin);
      slider->setUpperLinLimit(desc.mPlaneMax);
      // Equal angular limits lock the turn about the slide axis; a lower limit above the upper one
      // would leave it free.
      slider->setLowerAngLimit(0.0f);
      slider->setUpperAngLimit(0.0f);
      slider->setRestitutionLimLin(0.0f);
      constraint = slider;
      break;
    }
    case ConstraintKind::kFixed:
      constraint = new btFixedConstraint(bodyA, bodyB, frameA, frameB);
      break;
    // Returns before a slot is taken, so an unknown kind leaves the tables unchanged.
    default:
      return kNoHandle;
  }

  u32 index;
  // A freed slot is reused before the table grows, which keeps the indices in other handles as
  // they are.
  if (!w.mFreeConstraints.empty()) {
    index = w.mFreeConstraints.back();
    w.mFreeConstraints.pop_back();
  } else {
    index = u32(w.mConstraints.size());
    w.mConstraints.emplace_back();
  }
  ConstraintRecord& record = w.mConstraints[index];
  record.mpConstraint = constraint;
  record.mBodyA = desc.mBodyA.mIndex;
  record.mBodyB = b ? desc.mBodyB.mIndex : kNoIndex;
  // The second argument turns off collisions between the two joined bodies.
  w.mWorld.addConstraint(constraint, true);
  // A sleeping body would not respond to the new constraint until something else woke it.
  bodyA.activate(true);
  if (b) bodyB.activate(true);
  ++w.mConstraintCount;
  return {index, record.mGeneration};
}

bool World::removeConstraint(Handle constraint) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  bool deferred = w.deferring();
  // A none handle only gives false; a handle that once named something is also counted as stale.
  if (!isConstraintValid(constraint)) {
    if (!constraint.isNone()) ++w.mStats.mStaleHandles;
    return false;
  }
  if (deferred) {
    Edit edit;
    edit.mOp = EditOp::kRemoveConstraint;
    edit.mHandle = constraint;
    return w.log(edit);
  }
  w.destroyConstraint(constraint.mIndex);
  return true;
}

// The generation tells apart constraints that used the same slot in turn: handle {3, 1} is not
// valid once slot 3 has generation 2. removeConstraint calls this with the lock already held.
bool World::isConstraintValid(Handle constraint) const {
  std::lock_guard guard(mpImpl->mLock);
  return !constraint.isNone() && constraint.mIndex < mpImpl->mConstraints.size() &&
         mpImpl->mConstraints[constraint.mIndex].mpConstraint &&
         mpImpl->mConstraints[constraint.mIndex].mGeneration == constraint.mGeneration;
}

u32 World::constraintCount() const { return mpImpl->mConstraintCount; }

}  // namespace phys
