// The boat's kinematic driving model.
#include "game/object/cVehicle.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/view/collision/sNoxCollision.h"

ZE_DTI_DEFINE(cVehicle, ZeObject, 0, 0)

namespace {
constexpr f64 kPi = 3.14159265358979323846;
}  // namespace

cVehicle::cVehicle() { resetMotion(); }

void cVehicle::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "cVehicle");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cVehicle::resetMotion() {
  mThrottle = mReverse = mSteer = 0.0f;
  mAccel = mSpeed = mYawRate = mFallSpeed = 0.0f;
  mVelocity = ZeVector3(0, 0, 0);
  mSteerView = 0.0f;
  mYawRemainder = 0.0f;
  mState = mPrevState = 0;
}

void cVehicle::stepSpeed(f32 dt, f32 drag) {
  const f32 t = mThrottle, r = mReverse;
  const s32 before = mState;
  if (mSpeed > 0.0f || (mSpeed == 0.0f && t > 0.0f)) {
    const bool hi = t > 0.5f;
    const f32 grow = hi ? mAccelHi : mAccelLo, cap = hi ? mAccelCapHi : mAccelLo;
    mAccel += t > 0.0f ? grow * dt : -mAccelDecay * dt;
    mAccel = std::max(std::min(mAccel, cap), mAccelFloor);  // the floor wins over a lower cap
    const f32 target = (t - r) * mMaxSpeed;
    mSpeed = mSpeed < target ? std::min(mSpeed + mAccel * dt, target) : std::max(mSpeed - mCoastDecel * dt, target);
    if (t <= 0.0f && r > 0.0f) mSpeed -= r * mBrake * dt;
    mSpeed = std::min(mSpeed, mMaxSpeed);
    if (mSpeed <= 0.0f) mSpeed = mAccel = 0.0f;
    mState = mSpeed >= 0.7f * mMaxSpeed   ? kStateFast
             : mSpeed >= 0.2f * mMaxSpeed ? kStateCruise
             : mSpeed > 0.0f              ? kStateSlow
                                          : kStateIdle;
    mPrevState = before;
  } else if (mSpeed < 0.0f || (mSpeed == 0.0f && r > 0.0f)) {
    const f32 f = std::min(2.2f * t, 1.0f);
    mAccel += r > 0.0f ? mRevAccel * dt : -mRevDecay * dt;
    mAccel = std::max(std::min(mAccel, mRevAccelCap), mRevAccelFloor);
    const f32 target = (r - f) * mMaxReverse;
    mSpeed = target < mSpeed ? std::max(mSpeed - mAccel * dt, target) : std::min(mSpeed + mCoastDecel * dt, target);
    if (r <= 0.0f && f > 0.0f) mSpeed += f * mBrake * dt;
    mSpeed = std::max(mSpeed, mMaxReverse);
    if (mSpeed >= 0.0f) mSpeed = mAccel = 0.0f;
    mState = kStateReverse;
    mPrevState = before;
  } else {
    mState = kStateIdle;
    mPrevState = before;
  }
  mSpeed -= mSpeed * std::min(dt * drag, 1.0f);
}

void cVehicle::stepDrive(f32 dt, ZeVector3* outPos, ZeVector3* outAngle, const ZeVector3& pos,
                         const ZeVector3& angle, f32 drag) {
  stepSpeed(dt, drag);
  const f32 yaw = angle.y;
  const ZeVector3 world(mSpeed * std::sin(yaw), 0.0f, mSpeed * std::cos(yaw));
  const f32 k = std::fabs(mSpeed) / mMaxYawRate * mInertia;
  const f32 b = k > 0.0f ? std::min(dt / k, 1.0f) : 1.0f;
  mVelocity = mVelocity * (1.0f - b) + world * b;
  const f64 scale = f64(dt) * kSpeedScale;
  *outPos = ZeVector3(f32(f64(pos.x) + f64(mVelocity.x) * scale), f32(f64(pos.y) + f64(mVelocity.y) * scale),
                      f32(f64(pos.z) + f64(mVelocity.z) * scale));

  // The steer sign is inverted before use: a positive steer turns the yaw down.
  f32 s = -mSteer;
  mYawRate -= mYawRate * dt * mYawDamping;
  if (mSpeed != 0.0f) {
    if (mSpeed < 0.0f) s = -s;  // mirrored in reverse
    const f32 m = mSteerFullSpeed != 0.0f ? std::clamp(std::fabs(mSpeed) / mSteerFullSpeed, 0.0f, 1.0f) : 1.0f;
    const f32 limit = dt * (s == 0.0f ? mYawAccelFree : mYawAccelSteer);
    const f32 change = std::clamp(m * s * mMaxYawRate - mYawRate, -limit, limit);
    mYawRate = std::clamp(mYawRate + change * m, -mMaxYawRate, mMaxYawRate);
  }
  // The heading is summed in double with the last rounding carried over: a
  // float heading gains the same rounding every frame of a steady turn, and
  // in ten minutes of circling that moves the hull by centimetres.
  const f64 heading = f64(yaw) + f64(mYawRemainder) + f64(mYawRate) * (f64(kPi) / 180.0) * f64(dt);
  // Fields read, the whole vector written: a whole-vector copy of a vector
  // written field by field waits on the stores (measured).
  *outAngle = ZeVector3(angle.x, f32(heading), angle.z);
  mYawRemainder = f32(heading - f64(outAngle->y));
}

void cVehicle::stepVertical(f32 dt, ZeVector3* outPos, const ZeVector3& pos, const ZeVector3& previous) {
  sNoxCollision* collision = sNoxCollision::get();
  ZeVector3 hit(0, 0, 0);
  // From above the previous height down to far below the position: the
  // ground under this frame's fall is found too.
  const bool found = collision && collision->checkGround(pos, previous, &hit, nullptr) != 0;
  stepVerticalOver(dt, outPos, pos, previous, found ? &hit.y : nullptr);
}

void cVehicle::stepVerticalOver(f32 dt, ZeVector3* outPos, const ZeVector3& pos, const ZeVector3& previous,
                                const f32* ground) {
  if (mOnSurface == 1 && pos.y > previous.y)
    mFallSpeed += pos.y - previous.y;
  else
    mFallSpeed -= mGravity * dt * 100.0f;
  f32 y = pos.y + mFallSpeed;
  mPrevOnWater = mOnWater;
  mOnSurface = mOnWater = 0;
  if (ground) {
    const f32 water = mWaterLevel + mRideHeight;
    if (y < water) {
      y = water;
      mFallSpeed = 0.0f;
      mOnSurface = mOnWater = 1;
    }
    const f32 rest = *ground + mRideHeight;
    if (y < rest) {
      y = rest;
      mFallSpeed = 0.0f;
      mOnSurface = 1;
      mOnWater = 0;
    }
  }
  *outPos = ZeVector3(pos.x, y, pos.z);
}
