// Phantoms and character proxies. A phantom is a keyframed body without
// collision response that queries skip; a character proxy is a capsule phantom
// that sweeps through the world each integrate step and pushes dynamic bodies.
#include "platform/physics/BulletWorldImpl.h"

#include <algorithm>

namespace phys {

// Builds phantoms and characters on ordinary body records: addPhantom adds a keyframed body and
// marks it, and addCharacter gives such a phantom a capsule and a CharacterDesc.
// setCharacterVelocity only stores a velocity; integrateCharacter turns it into a move by
// sweeping, pushing and sliding, then hands the new place to setPosition. Both log an Edit instead
// while the world is deferring. The methods call one another with mLock held, so that lock has to
// be recursive.
Handle World::addPhantom(Shape* shape, const Vec3& position, const Quat& rotation, u32 filterInfo) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  BodyDesc desc;
  desc.mpShape = shape;
  desc.mPosition = position;
  desc.mRotation = rotation;
  desc.mMotion = kMotionKeyframed;
  desc.mFilterInfo = filterInfo;
  Handle phantom = addBody(desc);
  if (phantom.isNone()) return phantom;
  BodyRecord& record = w.mBodies[phantom.mIndex];
  record.mPhantom = true;
  record.mpBody->setCollisionFlags(record.mpBody->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  return phantom;
}

void World::phantomOverlaps(Handle phantom, BodyPairs& bodies) {
  // Cleared before the handle is looked at, so a stale handle or a body that is no phantom gives
  // an empty list.
  bodies.clear();
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  BodyRecord* record = w.find(phantom);
  if (!record || !record->mPhantom) return;
  btTransform origin = w.originTransform(*record);
  bodiesInShape(record->mpShape, fromBt(origin.getOrigin()), fromBt(origin.getRotation()), record->mFilterInfo, bodies);
}

Handle World::addCharacter(const CharacterDesc& desc) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  w.settle();
  // The comma runs refused() for its effect and then returns kNoHandle.
  if (!isSane(desc.mPosition) || !isSane(desc.mCapsuleA) || !isSane(desc.mCapsuleB) || !isSaneValue(desc.mCharacterStrength) ||
      !isSaneValue(desc.mKeepDistance))
    return w.refused(), kNoHandle;
  Shape* capsule = createCapsule(desc.mCapsuleA, desc.mCapsuleB, desc.mRadius);
  if (!capsule) return kNoHandle;
  Handle character = addPhantom(capsule, desc.mPosition, Quat{}, desc.mFilterInfo);
  // The capsule was created here and is given up here, whether or not the phantom was made.
  release(capsule);
  // The record keeps its own copy of the description. Having one is what makes a body a character:
  // characterParameters gives null for any other body.
  if (!character.isNone()) w.mBodies[character.mIndex].mpCharacter = std::make_unique<CharacterDesc>(desc);
  return character;
}

// The pointer leads to the record's own copy, so a change made through it takes effect at the next
// integrateCharacter.
CharacterDesc* World::characterParameters(Handle character) {
  std::lock_guard guard(mpImpl->mLock);
  BodyRecord* record = mpImpl->find(character);
  return record ? record->mpCharacter.get() : nullptr;
}

bool World::setCharacterPosition(Handle character, const Vec3& position) {
  std::lock_guard guard(mpImpl->mLock);
  if (!characterParameters(character)) return false;
  return setPosition(character, position);
}

bool World::setCharacterVelocity(Handle character, const Vec3& velocity) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  bool deferred = w.deferring();
  if (!characterParameters(character)) return false;
  if (!isSane(velocity)) return w.refused();
  // Handle and velocity are checked before logging, so a bad call fails at once and not when the
  // edit is carried out.
  if (deferred) {
    Edit edit;
    edit.mOp = EditOp::kCharacterVelocity;
    edit.mHandle = character;
    edit.mA = velocity;
    return w.log(edit);
  }
  w.mBodies[character.mIndex].mCharacterVelocity = velocity;
  return true;
}

bool World::integrateCharacter(Handle character, f32 dt) {
  Impl& w = *mpImpl;
  std::lock_guard guard(w.mLock);
  bool deferred = w.deferring();
  CharacterDesc* params = characterParameters(character);
  if (!params) return false;
  if (!(isSaneValue(dt) && dt > 0.0f)) return w.refused();
  if (deferred) {
    Edit edit;
    edit.mOp = EditOp::kIntegrateCharacter;
    edit.mHandle = character;
    edit.mValue0 = dt;
    return w.log(edit);
  }
  BodyRecord& record = w.mBodies[character.mIndex];
  btVector3 position = w.originTransform(record).getOrigin();
  btVector3 velocity = toBt(record.mCharacterVelocity);
  btVector3 move = velocity * dt;
  f32 pushLeft = params->mCharacterStrength * dt;  // impulse this step may spend
  // At least one sweep is made, even when mMaxCastIterations is 0 or negative.
  int iterations = std::max(1, params->mMaxCastIterations);
  // The length is squared: a move shorter than about 1e-6 counts as used up.
  for (int i = 0; i < iterations && move.length2() > 1e-12f; ++i) {
    RayHit hit;
    Vec3 a = fromBt(position + toBt(params->mCapsuleA));
    Vec3 b = fromBt(position + toBt(params->mCapsuleB));
    if (!sweepCapsule(a, b, params->mRadius, fromBt(move), params->mFilterInfo, &hit)) {
      position += move;
      break;
    }
    btScalar length = move.length();
    btVector3 direction = move / length;
    // Stops mKeepDistance short of the hit: a move of 0.5 hit at fraction 0.4 with a distance of
    // 0.05 travels 0.2 - 0.05 = 0.15. A character already closer than that stays put instead of
    // backing away.
    btScalar travel = std::max(btScalar(0), hit.mFraction * length - params->mKeepDistance);
    position += direction * travel;
    btVector3 normal = toBt(hit.mNormal);
    // Closing speed, positive when moving against the normal: velocity (2, 0, 0) on normal (-1, 0,
    // 0) gives 2.
    btScalar into = -velocity.dot(normal);
    BodyRecord* other = w.find(hit.mBody);
    if (other && other->mMotion == kMotionDynamic && into > 0.0f && pushLeft > 0.0f) {
      // Push the body as hard as the closing speed asks, within the strength.
      btScalar impulse = std::min(into * other->mMass, btScalar(pushLeft));
      // The budget is shared by all hits of this call. With 10 left, a closing speed of 3 on mass
      // 10 asks for 30 but gets 10, and later hits push nothing.
      pushLeft -= impulse;
      other->mpBody->activate(true);
      other->mpBody->applyCentralImpulse(-normal * impulse);
    }
    // Slide along the surface with what is left of the move.
    btVector3 rest = move * (1.0f - hit.mFraction);
    // Only the part that points into the surface is taken out: (1, -1, 0) on normal (0, 1, 0)
    // becomes (1, 0, 0), while a move away from the surface is kept whole.
    rest -= normal * std::min(btScalar(0), rest.dot(normal));
    // The stored velocity loses its closing part too, or the next step would press into the same
    // surface again.
    if (into > 0.0f) velocity += normal * into;
    move = rest;
  }
  record.mCharacterVelocity = fromBt(velocity);
  return setPosition(character, fromBt(position));
}

}  // namespace phys
