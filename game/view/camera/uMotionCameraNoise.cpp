// The noisy motion camera: sway, roll and drift over the clean motion.
#include "game/view/camera/uMotionCameraNoise.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"

// Lays sway, roll and drift over the pose the base camera computes. A move first removes noise
// still standing, runs the base motion, saves the clean pose, then adds the active records and
// remembers the noisy result; the draw puts the saved pose back. The records share one clock,
// which advances once per move and which a drift restarts at the end of its cycle.
ZE_DTI_DEFINE(uMotionCameraNoise, uMotionCamera, 0, 0)
ZE_DTI_DEFINE(uMotionCameraNoise::Noise, ZeObject, 0, 0)

namespace {

constexpr f32 kNoiseTiny = 1.1920929e-7f;  // 2^-23
constexpr f32 kNoiseTwoPi = 6.28318530717958647692f;
constexpr f32 kNoiseDegToRad = 3.14159265358979323846f / 180.0f;
constexpr f32 kNoiseRandomScale = 2.3283064365386963e-10f;  // 2^-32

ZeVector3 noiseNormalised(const ZeVector3& v) {
  const f32 length = std::sqrt(v.dot(v));
  // A vector too short to have a direction comes back unchanged, which avoids a division by zero.
  return length < kNoiseTiny ? v : v * (1.0f / length);
}

// v turned about the unit axis by the angle (a unit quaternion of half the angle).
ZeVector3 noiseTurnAbout(const ZeVector3& v, const ZeVector3& axis, f32 radians) {
  const f32 s = std::sin(radians * 0.5f), w = std::cos(radians * 0.5f);
  const ZeVector3 q = axis * s;
  // Quaternion rotation written out as two cross products. Turning (1, 0, 0) by 90 degrees about y
  // gives t = (0, 0, -1.414) and the result (0, 0, -1).
  const ZeVector3 t = q.cross(v) * 2.0f;
  return v + t * w + q.cross(t);
}

}  // namespace

void uMotionCameraNoise::Noise::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mMode", ZeProperty::kU32, &mMode);
  list->addMember(this, "mCycle", ZeProperty::kVector3, &mCycle);
  list->addMember(this, "mAmplitude", ZeProperty::kVector3, &mAmplitude);
  list->addMember(this, "mPhase", ZeProperty::kVector3, &mPhase);
}

bool uMotionCameraNoise::Noise::isActive() const {
  if (mMode == kOff) return false;
  if (mAmplitude.x == 0.0f && mAmplitude.y == 0.0f && mAmplitude.z == 0.0f) return false;
  if (mCycle.x == 0.0f && mCycle.y == 0.0f && mCycle.z == 0.0f) return false;
  // A drift restarts the clock at its x cycle: without one there is nothing
  // to blend over, so the record does nothing.
  return mMode != kDrift || mCycle.x != 0.0f;
}

void uMotionCameraNoise::registerProperties(ZePropertyList* list) {
  uMotionCamera::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Noise");
  list->addMember(this, "mbNoiseSleep", ZeProperty::kBool, &mbNoiseSleep);
  static const char* const kNames[kNoiseNum] = {"mNoise[0]", "mNoise[1]", "mNoise[2]", "mNoise[3]",
                                                "mNoise[4]", "mNoise[5]", "mNoise[6]", "mNoise[7]"};
  for (u32 i = 0; i < kNoiseNum; ++i) list->addMember(this, kNames[i], ZeProperty::kClass, &mNoise[i]);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

f32 uMotionCameraNoise::swayValue(f32 t, f32 cycle, f32 amplitude, f32 phase) {
  if (cycle == 0.0f || amplitude == 0.0f) return 0.0f;
  // The remainder keeps the sine's argument small however long the clock runs. At t = 90 with a
  // cycle of 40 and no phase, within is 10, a quarter period, so the result is the full amplitude.
  const f32 within = t - std::trunc(t / cycle) * cycle;
  return amplitude * std::sin(kNoiseTwoPi * (within + phase) / cycle);
}

f32 uMotionCameraNoise::drawGoal(f32 amplitude) {
  const f32 r = f32(double(ZeRandom::next()) * kNoiseRandomScale) * 2.0f - 1.0f;
  return amplitude * r;
}

void uMotionCameraNoise::move() {
  // An exact match means nobody has set the pose since the last move. A pose that differs was set
  // from outside and is kept as the new starting point.
  if (mbNoisy && mCameraPos == mNoisyEye && mTargetPos == mNoisyTarget && mCameraUp == mNoisyUp) restorePose();
  mbNoisy = false;
  uMotionCamera::move();
  mSavedEye = mCameraPos;
  mSavedTarget = mTargetPos;
  mSavedUp = mCameraUp;
  // Asleep, the clock stands still, but the clean pose is already saved, so the draw has the right
  // one to put back.
  if (mbNoiseSleep) return;
  // The axes come from the clean pose once, before the loop, so a roll record does not tilt the
  // offsets of the records after it.
  const ZeVector3 forward = noiseNormalised(mTargetPos - mCameraPos);
  const ZeVector3 up = noiseNormalised(mCameraUp);
  const ZeVector3 side = noiseNormalised(up.cross(forward));
  for (Noise& noise : mNoise) {
    if (!noise.isActive()) continue;
    f32 a = 0.0f, b = 0.0f, c = 0.0f;
    if (noise.mMode == kDrift) {
      if (mNoiseClock >= noise.mCycle.x) mNoiseClock = 0.0f;
      // Two zero goals mean none has been drawn yet. Drawing here gives the first leg a random
      // start instead of the centre.
      if (noise.mRandomTarget[0] == 0.0f && noise.mRandomTarget[1] == 0.0f) {
        noise.mRandomTarget[0] = drawGoal(noise.mAmplitude.x);
        noise.mRandomTarget[1] = drawGoal(noise.mAmplitude.x);
      }
      // Clock 0 marks a new leg: the old goal becomes the start, so the path stays continuous.
      if (mNoiseClock == 0.0f) {
        noise.mRandomStart[0] = noise.mRandomTarget[0];
        noise.mRandomStart[1] = noise.mRandomTarget[1];
        noise.mRandomTarget[0] = drawGoal(noise.mAmplitude.x);
        noise.mRandomTarget[1] = drawGoal(noise.mAmplitude.x);
      }
      // With a cycle of 60 and the clock at 15, u is 0.25 and the offset is three quarters start
      // and one quarter goal.
      const f32 u = mNoiseClock / noise.mCycle.x;
      a = noise.mRandomStart[0] * (1.0f - u) + noise.mRandomTarget[0] * u;
      b = noise.mRandomStart[1] * (1.0f - u) + noise.mRandomTarget[1] * u;
    } else {
      a = swayValue(mNoiseClock, noise.mCycle.x, noise.mAmplitude.x, noise.mPhase.x);
      b = swayValue(mNoiseClock, noise.mCycle.y, noise.mAmplitude.y, noise.mPhase.y);
      c = swayValue(mNoiseClock, noise.mCycle.z, noise.mAmplitude.z, noise.mPhase.z);
    }
    if (noise.mMode == kRoll) {
      // A roll uses the z channel alone and turns only the up vector; eye and target stay.
      mCameraUp = noiseTurnAbout(mCameraUp, forward, c * kNoiseDegToRad);
    } else {
      const ZeVector3 offset = side * a + up * b + forward * c;
      // Moving eye and target by the same offset shifts the view without turning it.
      mCameraPos = mCameraPos + offset;
      mTargetPos = mTargetPos + offset;
    }
  }
  mNoiseClock += mDeltaTime;
  mbNoisy = true;
  // These must be the exact final values, as the next move compares them for equality.
  mNoisyEye = mCameraPos;
  mNoisyTarget = mTargetPos;
  mNoisyUp = mCameraUp;
}

void uMotionCameraNoise::restorePose() {
  mCameraPos = mSavedEye;
  mTargetPos = mSavedTarget;
  mCameraUp = mSavedUp;
  mbNoisy = false;
}
