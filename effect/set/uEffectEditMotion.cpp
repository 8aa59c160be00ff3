// One motion step of a particle by its relation kind: fixed particles
// follow their spawn source, free ones integrate velocity and acceleration
// (or damping and fall), guided ones follow a strip path, an orbit or a
// point path until they are released, and moving particles test the stage
// for bounces and landings.
#include <cmath>
#include <cstring>

#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectGenerator.h"
#include "effect/system/sEffect.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

using effectset::ElementWork;
using effectset::field;
using effectset::LinearMove;
using effectset::DampedMove;
using effectset::MoveRecord;
using effectset::OrbitMove;
using effectset::Particle;
using effectset::PointPathMove;
using effectset::StripPathMove;

namespace {


ZeVector3 v3(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }
void put3(f32 out[3], const ZeVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
// Multiplies a row vector by the element's world matrix, whose translation lies in elements 12 to
// 14.
ZeVector3 placeByFrame(const ElementWork& e, const ZeVector3& v) {
  const f32* m = e.mWorldMatrix;
  return ZeVector3(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
                   v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]);
}
// Uses the first entry of the spawn offsets only, or zero when the element has none.
ZeVector3 firstSpawnOffset(const ElementWork& e) {
  return e.mpSpawnOffsets ? v3(reinterpret_cast<const f32*>(e.mpSpawnOffsets)) : ZeVector3(0, 0, 0);
}

// A relation track of the element at key slot byte `slotByte`, its time
// and value.
struct MotionKeys {
  uEffectEdit& unit;
  const ElementWork& e;
  const Particle& p;
  const u8* track(u32 slotByte) const { return uEffectEdit::getKeyRecord(e, e.mKeySlots[slotByte]); }
  // The time base comes from the track's own header, so two tracks of one particle can run on
  // different clocks.
  u32 time(const u8* t) const { return unit.getKeyCount(sEffect::KeyTrackHeader::read(t).mTimeBase, e, &p); }
  // Callers pass the present value as fallback, so a missing track leaves it unchanged.
  f32 value(u32 slotByte, f32 random, f32 fallback) const {
    const u8* t = track(slotByte);
    return t ? sEffect::evalKeyFloat(t, time(t), random) : fallback;
  }
  // The direction key's angles (4,096ths of a turn) plus the element's
  // own, turning the element's emission direction.
  ZeVector3 direction(const u32 randoms[3]) const {
    const ZeVector3 base(e.mDirection[0], e.mDirection[1], e.mDirection[2]);
    const u8* t = track(3);
    // Without a direction key the element's own angles are not applied either.
    if (!t) return base;
    // The randoms are those kept in the particle's record, so its deviation from the key stays the
    // same from step to step.
    const ZeVector3 a = sEffect::evalAngleKey(time(t), t, {randoms[0], randoms[1], randoms[2]}) +
                        v3(e.mAngles);
    ZeVector3 out;
    uEffectEdit::eulerDirection(a, &out, e.mpRelationParam, unit.usesUnitDirection(e), unit.mDir, &base);
    return out;
  }
};

// The velocity (or acceleration) rescaled to a new length; a vector
// shorter than 2^-23 keeps its direction unnormalised.
void rescale(f32 v[3], f32 length) { put3(v, uEffectEdit::normalisedOrKept(v3(v)) * length); }

}  // namespace

// Source byte 1 shifts the position at once and leaves the velocity alone. Byte 2 changes nothing
// here; the returned flag asks the caller to pull the velocity toward mForceVec. With velocity 10,
// force 2 and rate 0.25 the caller gets 8.
u32 uEffectEdit::applyWind(ElementWork* e, MoveRecord* move, f32 position[3]) {
  switch (e->mSourceBytes[3]) {
    case 1:
      put3(position, v3(position) + mForceVec * move->mWindRate);
      return 0;
    case 2: return kMoveWindBlend;
    default: return 0;
  }
}

// The order is keys, move, wind, acceleration, then collision. Released guided particles also come
// here, with steering 0, so keys no longer affect them.
u32 uEffectEdit::moveLinear(ElementWork* e, Particle* p, u32 steering) {
  auto& m = *p->block<LinearMove>(e->mRelationOffset);
  // Returning without writing a position holds the particle still, because moveParticle has
  // already copied the last position into the current slot.
  if (m.mHitState == MoveRecord::kHitStopped) return 0;
  if (m.mHitState == MoveRecord::kHitDie) return kMoveDie;
  if (steering && (m.mChannels & 0x1F0)) {
    const MotionKeys keys{*this, *e, *p};
    if (m.mChannels & MoveRecord::kChannelDirection) {
      const ZeVector3 d = keys.direction(m.mDirRandom);
      if (m.mChannels & MoveRecord::kChannelSpeed) {
        m.mSpeed = keys.value(4, m.mSpeedRandom, m.mSpeed);
      } else if (m.mChannels & MoveRecord::kChannelAcceleration) {
        // The speed gathered so far is measured from the velocity, so a new direction turns the
        // particle without resetting its speed to an older value.
        m.mSpeed = std::sqrt(v3(m.mVelocity).lengthSq());
        m.mAccel = keys.value(5, m.mSpeedRandom, m.mAccel);
        put3(m.mAcceleration, d * m.mAccel);
      }
      put3(m.mVelocity, d * m.mSpeed);
    } else if (m.mChannels & MoveRecord::kChannelSpeed) {
      m.mSpeed = keys.value(4, m.mSpeedRandom, m.mSpeed);
      rescale(m.mVelocity, m.mSpeed);
    } else if (m.mChannels & MoveRecord::kChannelAcceleration) {
      m.mAccel = keys.value(5, m.mSpeedRandom, m.mAccel);
      rescale(m.mAcceleration, m.mAccel);
    }
    if (m.mChannels & MoveRecord::kChannelGravity) {
      // The old gravity is added back before the new one is subtracted, so only the difference
      // reaches the acceleration. From -0.5 with gravity 0.5, a key value of 0.8 gives -0.8.
      m.mAcceleration[1] += m.mGravity;
      m.mGravity = keys.value(6, m.mGravityRandom, m.mGravity);
      m.mAcceleration[1] -= m.mGravity;
    }
  }
  const u32 now = p->mBuffer & 1;
  const ZeVector3 previous = v3(p->mPos[now ^ 1]);
  // Kept from before wind and acceleration, since a bounce reflects the velocity that made this
  // move.
  const ZeVector3 preVelocity = v3(m.mVelocity);
  f32 next[3];
  put3(next, previous + preVelocity);
  u32 flags = kMoveFree;
  if (e->mSourceBytes[3]) {
    const u32 wind = applyWind(e, &m, next);
    if (wind & kMoveWindBlend) put3(m.mVelocity, v3(m.mVelocity) + (mForceVec - v3(m.mVelocity)) * m.mWindRate);
    flags |= wind;
  }
  // Acceleration is added after the move and so first shows in the next step. From 0 with velocity
  // 2 and acceleration 1, the positions are 2 and then 5.
  put3(m.mVelocity, v3(m.mVelocity) + v3(m.mAcceleration));
  ZeVector3 position = v3(next), velocity = v3(m.mVelocity);
  if (m.mHitState == MoveRecord::kHitOn && e->mpHitParam) {
    flags |= hitParticle(previous, e, &m, preVelocity, &position, &velocity);
    put3(m.mVelocity, velocity);
  }
  put3(p->mPos[now], position);
  return flags;
}

// Keeps the fall speed apart from the velocity, so that damping slows the travel but not the fall.
// The two are joined only for the move and the collision test.
u32 uEffectEdit::moveDamped(ElementWork* e, Particle* p, u32 steering) {
  auto& m = *p->block<DampedMove>(e->mRelationOffset);
  if (m.mHitState == MoveRecord::kHitStopped) return 0;
  if (m.mHitState == MoveRecord::kHitDie) return kMoveDie;
  if (steering && (m.mChannels & 0x1F0)) {
    const MotionKeys keys{*this, *e, *p};
    if (m.mChannels & MoveRecord::kChannelDirection) {
      const ZeVector3 d = keys.direction(m.mDirRandom);
      // A direction key alone keeps the current speed; with the speed channel the speed track sets
      // it.
      m.mSpeed = (m.mChannels & MoveRecord::kChannelSpeed) ? keys.value(4, m.mSpeedRandom, m.mSpeed)
                                                           : std::sqrt(v3(m.mVelocity).lengthSq());
      put3(m.mVelocity, d * m.mSpeed);
    } else if (m.mChannels & MoveRecord::kChannelSpeed) {
      m.mSpeed = keys.value(4, m.mSpeedRandom, m.mSpeed);
      rescale(m.mVelocity, m.mSpeed);
    }
    if (m.mChannels & MoveRecord::kChannelGravity) m.mFallAccel = keys.value(6, m.mFallRandom, m.mFallAccel);
  }
  const u32 now = p->mBuffer & 1;
  const ZeVector3 previous = v3(p->mPos[now ^ 1]);
  const ZeVector3 stepVelocity(m.mVelocity[0], m.mVelocity[1] - m.mFall, m.mVelocity[2]);
  f32 next[3];
  put3(next, previous + stepVelocity);
  u32 flags = kMoveFree;
  if (e->mSourceBytes[3]) {
    const u32 wind = applyWind(e, &m, next);
    if (wind & kMoveWindBlend) put3(m.mVelocity, v3(m.mVelocity) + (mForceVec - v3(m.mVelocity)) * m.mWindRate);
    flags |= wind;
  }
  // Damping multiplies once per step after the move: velocity 8 with damping 0.5 covers 8, 4 and
  // 2.
  put3(m.mVelocity, v3(m.mVelocity) * m.mDamping);
  m.mFall += m.mFallAccel;
  ZeVector3 position = v3(next);
  if (m.mHitState == MoveRecord::kHitOn && e->mpHitParam) {
    ZeVector3 velocity(m.mVelocity[0], m.mVelocity[1] - m.mFall, m.mVelocity[2]);
    const u32 hit = hitParticle(previous, e, &m, stepVelocity, &position, &velocity);
    // The reflected velocity comes from the full movement, fall included. The fall therefore
    // restarts at zero, or it would be counted twice. Without a bounce the local velocity is
    // dropped.
    if (hit & kMoveBounced) {
      put3(m.mVelocity, velocity);
      m.mFall = 0.0f;
    }
    flags |= hit;
  }
  put3(p->mPos[now], position);
  return flags;
}

// Computes the place anew from the spawn source at each step and keeps no velocity, so the
// particle follows whatever the source does.
u32 uEffectEdit::moveFixed(ElementWork* e, Particle* p, bool positionOnly) {
  const ZeVector3 parent = mpJointMatrix ? mOffsetVec : ZeVector3(0, 0, 0);
  u8* record = p->block<u8>(e->mRelationOffset);
  ZeVector3 position;
  u32 flags = 0;
  if (e->mpLinks && e->mpLinks->mpStrip) {
    ZeVector3 point(0, 0, 0), dir;
    // On success the point is used without the element's frame, which kMoveAbsolute reports. On
    // failure the point goes through the frame together with the joint offset.
    if (spawnPosition(e, record, p->mOrdinal, &point, &dir, false)) {
      position = firstSpawnOffset(*e) + point;
      flags = kMoveAbsolute | kMoveFree;
    } else {
      position = placeByFrame(*e, firstSpawnOffset(*e) + point + parent);
      flags = kMoveNormal;
    }
  } else {
    position = placeByFrame(*e, firstSpawnOffset(*e) + v3(reinterpret_cast<const f32*>(record)) + parent);
  }
  // Both slots get the same place, so blending between them by the time fraction cannot make the
  // particle trail its source.
  put3(p->mPos[0], position);
  put3(p->mPos[1], position);
  return positionOnly ? flags | kMovePositionOnly : flags;
}

namespace {

// The release of a guided particle into free flight: the Linear body
// written over its guided one.
struct Release {
  f32 speed;
  ZeVector3 velocity;
  f32 accel;
};

// The linear body is laid over the guided one in the same memory. Path values must therefore be
// copied into the Release before this call, and mChannels must lie in the part both bodies share.
void writeRelease(uEffectEdit& unit, ElementWork& e, Particle& p, const Release& r, u32 gravityAt, u32 windAt) {
  auto& m = *p.block<LinearMove>(e.mRelationOffset);
  const u8* rp = e.mpRelationParam;
  const ZeVector3 d = uEffectEdit::normalisedOrKept(r.velocity);
  m.mSpeed = r.speed;
  put3(m.mVelocity, r.velocity);
  m.mAccel = r.accel;
  // The release acceleration points along the release velocity. With a zero velocity only gravity
  // is left.
  ZeVector3 a = d * r.accel;
  // A base value plus a spread times a signed random; the spread lies 4 bytes after its base. The
  // wind rate is drawn the same way.
  const f32 gravity = field<f32>(rp, gravityAt) + field<f32>(rp, gravityAt + 4) * unit.randomSigned();
  m.mGravity = gravity;
  a.y -= gravity;
  put3(m.mAcceleration, a);
  m.mWindRate = field<f32>(rp, windAt) + field<f32>(rp, windAt + 4) * unit.randomSigned();
  // Clearing this bit sends later calls of the guided movers straight to moveLinear.
  m.mChannels = u16(m.mChannels & ~MoveRecord::kChannelGuided);
}

}  // namespace

// The guided kinds share one skeleton; each supplies its path, its keys,
// its advance and its release.
u32 uEffectEdit::moveStripPath(ElementWork* e, Particle* p, bool positionOnly) {
  auto& m = *p->block<StripPathMove>(e->mRelationOffset);
  if (!(m.mChannels & MoveRecord::kChannelGuided) && !positionOnly) return moveLinear(e, p, 0);
  if (m.mHitState == MoveRecord::kHitStopped) return 0;
  if (m.mHitState == MoveRecord::kHitDie) return kMoveDie;
  const u32 now = p->mBuffer & 1, last = now ^ 1;
  ZeVector3 out;
  // Only places the particle at its present path distance; speed, countdown and collision are left
  // alone.
  if (positionOnly) {
    placeOnStripPath(e, p, &out);
    put3(p->mPos[now], out);
    return kMovePositionOnly;
  }
  const bool modelBound = e->mMode & ElementWork::kModeModelFrame;
  ZeVector3 previous = v3(p->mPos[last]);
  if (modelBound) {
    // The buffer is flipped so that the path is evaluated for the earlier slot in the present
    // frame, then flipped back. The step then holds motion along the path and not the motion of
    // the model itself.
    p->mBuffer = u8(p->mBuffer ^ 1);
    placeOnStripPath(e, p, &previous);
    p->mBuffer = u8(p->mBuffer ^ 1);
  }
  if (e->mKeyFlags & 0x2) {
    const MotionKeys keys{*this, *e, *p};
    if ((m.mChannels & MoveRecord::kChannelDirection) && keys.track(3)) {
      const u8* t = keys.track(3);
      put3(m.mAngles, sEffect::evalAngleKey(keys.time(t), t, {m.mAngleRandom[0], m.mAngleRandom[1], m.mAngleRandom[2]}));
    }
    if (m.mChannels & MoveRecord::kChannelSpeed)
      m.mSpeed = keys.value(4, m.mTrackRandom, m.mSpeed);
    else if (m.mChannels & MoveRecord::kChannelAcceleration)
      m.mAccel = keys.value(5, m.mTrackRandom, m.mAccel);
  }
  m.mDistance[now] = m.mDistance[last] + m.mSpeed;
  // The search hint is carried on only while the particle does not move backward. A negative speed
  // resets it to 0, since a lookup resumed from the old entry could begin beyond the new distance.
  m.mHint[now] = m.mSpeed < 0.0f ? 0.0f : m.mHint[last];
  m.mSpeed += m.mAccel;
  u32 flags = kMoveNormal | placeOnStripPath(e, p, &out);
  const ZeVector3 step = out - previous;
  const u8* rp = e->mpRelationParam;
  bool release = false;
  // Bit 0x100 of the hit flags exempts guided particles from the test until they are released.
  if (m.mHitState == MoveRecord::kHitOn && e->mpHitParam && !(field<u32>(e->mpHitParam, 0) & 0x100)) {
    ZeVector3 velocity = step;
    const u32 hit = hitParticle(previous, e, &m, step, &out, &velocity);
    flags |= hit;
    release = hit & (kMoveHit | kMoveBounced);
  }
  const u8 mode = rp[124];
  // Mode 2 ignores the countdown, so only a hit can release the particle. In other modes a
  // countdown of 3 is used up over three steps and the fourth releases.
  if (!release && mode != 2) {
    if (m.mCountdown == 0)
      release = true;
    else
      --m.mCountdown;
  }
  if (release) {
    const ZeVector3 d = uEffectEdit::normalisedOrKept(step);
    const f32 length = std::sqrt(step.lengthSq());
    const f32 pathSpeed = m.mSpeed, pathAccel = m.mAccel;
    Release r{0, ZeVector3(0, 0, 0), pathAccel};
    // Mode 0 leaves the path at the path speed along the last step, and mode 1 takes the step
    // itself as velocity. For a step of length 3 and a path speed of 2, that gives speeds 2 and 3.
    // Mode 2, after a hit, starts from rest.
    if (mode == 0) r.speed = pathSpeed, r.velocity = d * pathSpeed;
    if (mode == 1) r.speed = length, r.velocity = step;
    writeRelease(*this, *e, *p, r, 128, 136);
  }
  // The re-evaluated earlier place replaces the stored one, so the display blend runs between two
  // points of the same frame.
  if (modelBound) put3(p->mPos[last], previous);
  put3(p->mPos[now], out);
  return flags;
}

// Follows the pattern of moveStripPath, but the motion comes from placeOnOrbit, the angles and the
// offset; there is no path distance or speed to advance here.
u32 uEffectEdit::moveOrbit(ElementWork* e, Particle* p, bool positionOnly) {
  auto& m = *p->block<OrbitMove>(e->mRelationOffset);
  if (!(m.mChannels & MoveRecord::kChannelGuided) && !positionOnly) return moveLinear(e, p, 0);
  if (m.mHitState == MoveRecord::kHitStopped) return 0;
  if (m.mHitState == MoveRecord::kHitDie) return kMoveDie;
  const u32 now = p->mBuffer & 1, last = now ^ 1;
  ZeVector3 out;
  if (positionOnly) {
    placeOnOrbit(e, p, &out);
    put3(p->mPos[now], out);
    return kMovePositionOnly;
  }
  const bool modelBound = e->mMode & ElementWork::kModeModelFrame;
  ZeVector3 previous = v3(p->mPos[last]);
  // This must come before the keys below, which overwrite the angles and offset that belong to the
  // earlier place.
  if (modelBound) placeOnOrbit(e, p, &previous);
  // The orbit follows its keys whenever its channels ask.
  const MotionKeys keys{*this, *e, *p};
  if (const u8* t = (m.mChannels & MoveRecord::kChannelDirection) ? keys.track(3) : nullptr)
    put3(m.mAngles, sEffect::evalAngleKey(keys.time(t), t, {m.mAngleRandom[0], m.mAngleRandom[1], m.mAngleRandom[2]}));
  if (const u8* t = (m.mChannels & MoveRecord::kChannelOffset) ? keys.track(2) : nullptr) {
    const ZeVector3 base = v3(m.mOffset);
    // The key value is added to the stored offset, not put in its place, so a constant value of
    // 0.1 moves the offset by 0.1 at every step.
    put3(m.mOffset, base + sEffect::evalKeyVec3F(t, keys.time(t), m.mOffsetRandom[0], m.mOffsetRandom[1],
                                                 m.mOffsetRandom[2]));
  }
  u32 flags = kMoveNormal | placeOnOrbit(e, p, &out);
  const ZeVector3 step = out - previous;
  const u8* rp = e->mpRelationParam;
  bool release = false;
  if (m.mHitState == MoveRecord::kHitOn && e->mpHitParam && !(field<u32>(e->mpHitParam, 0) & 0x100)) {
    ZeVector3 velocity = step;
    const u32 hit = hitParticle(previous, e, &m, step, &out, &velocity);
    flags |= hit;
    release = hit & (kMoveHit | kMoveBounced);
  }
  const u8 mode = rp[20];
  if (!release && mode != 2) {
    if (m.mCountdown == 0)
      release = true;
    else
      --m.mCountdown;
  }
  if (release) {
    const f32 accel = field<f32>(rp, 24) + field<f32>(rp, 28) * randomSigned();
    // The last step becomes the free velocity in every mode, as an orbit has no path speed to
    // choose instead.
    writeRelease(*this, *e, *p, Release{std::sqrt(step.lengthSq()), step, accel}, 32, 40);
  }
  if (modelBound) put3(p->mPos[last], previous);
  put3(p->mPos[now], out);
  return flags;
}

// Works like moveStripPath with fewer inputs: only the speed and acceleration tracks are read, and
// no search hint is kept.
u32 uEffectEdit::movePointPath(ElementWork* e, Particle* p, bool positionOnly) {
  auto& m = *p->block<PointPathMove>(e->mRelationOffset);
  if (!(m.mChannels & MoveRecord::kChannelGuided) && !positionOnly) return moveLinear(e, p, 0);
  if (m.mHitState == MoveRecord::kHitStopped) return 0;
  if (m.mHitState == MoveRecord::kHitDie) return kMoveDie;
  const u32 now = p->mBuffer & 1, last = now ^ 1;
  ZeVector3 out;
  if (positionOnly) {
    placeOnPointPath(e, p, &out);
    put3(p->mPos[now], out);
    return kMovePositionOnly;
  }
  const bool modelBound = e->mMode & ElementWork::kModeModelFrame;
  ZeVector3 previous = v3(p->mPos[last]);
  if (modelBound) {
    p->mBuffer = u8(p->mBuffer ^ 1);
    placeOnPointPath(e, p, &previous);
    p->mBuffer = u8(p->mBuffer ^ 1);
  }
  if (e->mKeyFlags & 0x2) {
    const MotionKeys keys{*this, *e, *p};
    if (m.mChannels & MoveRecord::kChannelSpeed)
      m.mSpeed = keys.value(4, m.mTrackRandom, m.mSpeed);
    else if (m.mChannels & MoveRecord::kChannelAcceleration)
      m.mAccel = keys.value(5, m.mTrackRandom, m.mAccel);
  }
  // The distance advances by the speed before the speed itself grows, the same order as position
  // and velocity in moveLinear.
  m.mDistance[now] = m.mDistance[last] + m.mSpeed;
  m.mSpeed += m.mAccel;
  u32 flags = kMoveNormal | placeOnPointPath(e, p, &out);
  const ZeVector3 step = out - previous;
  const u8* rp = e->mpRelationParam;
  bool release = false;
  if (m.mHitState == MoveRecord::kHitOn && e->mpHitParam && !(field<u32>(e->mpHitParam, 0) & 0x100)) {
    ZeVector3 velocity = step;
    const u32 hit = hitParticle(previous, e, &m, step, &out, &velocity);
    flags |= hit;
    release = hit & (kMoveHit | kMoveBounced);
  }
  const u8 mode = rp[28];
  if (!release && mode != 2) {
    if (m.mCountdown == 0)
      release = true;
    else
      --m.mCountdown;
  }
  if (release) {
    const ZeVector3 d = uEffectEdit::normalisedOrKept(step);
    const f32 length = std::sqrt(step.lengthSq());
    const f32 pathSpeed = m.mSpeed;
    // The free acceleration is drawn afresh from the record, whereas a strip path hands on the
    // acceleration it had on the path.
    const f32 accel = field<f32>(rp, 8) + field<f32>(rp, 12) * randomSigned();
    Release r{0, ZeVector3(0, 0, 0), accel};
    if (mode == 0) r.speed = pathSpeed, r.velocity = d * pathSpeed;
    if (mode == 1) r.speed = length, r.velocity = step;
    writeRelease(*this, *e, *p, r, 32, 40);
  }
  if (modelBound) put3(p->mPos[last], previous);
  put3(p->mPos[now], out);
  return flags;
}

// Picks the mover by relation kind. The kinds with and without hits share one mover, which decides
// on collisions by the record's hit state.
u32 uEffectEdit::moveParticle(ElementWork* e, Particle* p) {
  const u32 now = p->mBuffer & 1;
  // The current slot still holds the position from two steps ago. Copying the last one first lets
  // a mover return early and leave the particle in place.
  std::memcpy(p->mPos[now], p->mPos[now ^ 1], sizeof p->mPos[now]);
  switch (e->mRelationKind) {
    case effectset::kFixed: return moveFixed(e, p, false);
    case effectset::kLinear:
    case effectset::kLinearHit: return moveLinear(e, p, e->mKeyFlags & 0x2);
    case effectset::kDamped:
    case effectset::kDampedHit: return moveDamped(e, p, e->mKeyFlags & 0x2);
    case effectset::kStripPath:
    case effectset::kStripPathHit: return moveStripPath(e, p, false);
    case effectset::kOrbit:
    case effectset::kOrbitHit: return moveOrbit(e, p, false);
    case effectset::kPointPath:
    case effectset::kPointPathHit: return movePointPath(e, p, false);
    default: return 0;
  }
}

u32 uEffectEdit::hitParticle(const ZeVector3& previous, ElementWork* e, MoveRecord* m, const ZeVector3& preVelocity,
                             ZeVector3* position, ZeVector3* velocity) {
  // After a contact the test is skipped for the number of steps set in the record, so one surface
  // is not hit again at once. A wait of 3 makes the next three calls return 0.
  if (m->mHitWait > 0) {
    --m->mHitWait;
    return 0;
  }
  const u8* hit = e->mpHitParam;
  sCollision* collision = sCollision::get();
  sEffect* effects = sEffect::get();
  if (!collision) return 0;
  const u32 hitFlags = field<u32>(hit, 0);
  const f32 r = field<f32>(hit, 4);
  const ZeVector3 d = uEffectEdit::normalisedOrKept(*velocity);
  sCollision::QueryInfo query;
  if (effects) query = effects->mHitQuery[0];
  sCollision::HitInfo info;
  // The segment is lengthened by r at both ends along the velocity, so the surface is met before
  // the centre reaches it. A move of 2 along the velocity with r = 0.5 tests a length of 3.
  if (!collision->findSegment(ZeSegment(previous - d * r, *position + d * r), 0, &info, effects ? &query : nullptr))
    return 0;
  const ZeVector3 n = info.mPlane.n;
  const rEffectSetData::ResourceLinks* links = e->mpLinks;
  u32 out = 0;
  // While bounces remain, each contact uses one up, even when flag 0x1 is clear and nothing is
  // reflected. The contact after the last bounce is the landing.
  if (m->mBouncesLeft > 0) {
    if (hitFlags & 0x1) {
      const f32 speed = std::sqrt(preVelocity.lengthSq());
      // Mirrors the unit direction at the surface, then applies speed and bounce factor. Direction
      // (0.6, -0.8, 0) on normal (0, 1, 0) becomes (0.6, 0.8, 0); speed 5 and factor 0.5 make it
      // (1.5, 2, 0). The particle is set r + 0.1 off the surface.
      const ZeVector3 u = uEffectEdit::normalisedOrKept(preVelocity);
      *velocity = (u - n * (2.0f * u.dot(n))) * (speed * m->mBounceFactor);
      *position = info.mPoint + n * (r + 0.1f);
      spawnHitChild(info.mPoint, n, links ? links->mpChild[0] : nullptr, hitFlags & 0x40);
      bounceHook(hit[10], info.mPoint, n);
      out |= kMoveBounced;
    }
    --m->mBouncesLeft;
    out |= kMoveHit;
  } else {
    spawnHitChild(info.mPoint, n, links ? links->mpChild[1] : nullptr, hitFlags & 0x80);
    landingHook(hit[11], info.mPoint, n);
    if (hitFlags & 0x2) {
      *position = info.mPoint + n * r;
      // Only the state changes here; the mover returns kMoveDie on its next call. Flag 0x2 is
      // tested first and so wins over the stop flag 0x4.
      m->mHitState = MoveRecord::kHitDie;
    } else if (hitFlags & 0x4) {
      *position = info.mPoint + n * r;
      m->mHitState = MoveRecord::kHitStopped;
    } else {
      // The movers test for hits only in state kHitOn, so from here on the particle passes through
      // surfaces.
      m->mHitState = MoveRecord::kHitFree;
    }
    if (hitFlags & 0x8) out |= kMoveStopPattern;
    if (hitFlags & 0x20) out |= kMoveStopRotation;
    out |= (hitFlags & 0x10) ? (kMoveHit | kMoveReleaseHold) : kMoveHit;
  }
  // The wait is armed after bounces and landings alike.
  m->mHitWait = field<u16>(hit, 8);
  return out;
}

// Starts a child effect at the contact point, facing along the surface normal, either as a
// generator or as a plain effect. It takes over this unit's group and material numbers. A missing
// list means no child is wanted.
void uEffectEdit::spawnHitChild(const ZeVector3& point, const ZeVector3& normal, rEffectSetDataList* list,
                                bool generator) {
  sEffect* effects = sEffect::get();
  sUnit* units = sUnit::get();
  if (!list || !effects || !units) return;
  uEffectEdit* child =
      generator ? effects->createGenerator(&normal, list, &point, nullptr, 0, 0, mGroupNo, mMaterialNo, false)
                : effects->createEffectEditFromList(list, &point, &normal, nullptr, 0, 0, mGroupNo, mMaterialNo, -1,
                                                    false);
  // A child that cannot be made is skipped.
  if (!child) return;
  // The child runs at the same time rate as its parent; this is set before the unit is added.
  child->mDeltaTimeCoef = mDeltaTimeCoef;
  // Once added, the child belongs to the unit system. If adding fails it is still owned here and
  // has to be deleted.
  if (!units->addUnit(getMoveLine(), child)) delete child;
}
