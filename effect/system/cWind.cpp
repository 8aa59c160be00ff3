// The wandering wind: its cycles, the turn onto the base direction and its
// property page.
#include "effect/system/cWind.h"

#include <algorithm>
#include <cmath>

#include "core/math/ZeMath.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(cWind, ZeObject, 0, 0)

namespace {
constexpr f32 kWindDegree = 0.017453292f;

// Rotates v by the unit quaternion (u, w).
ZeVector3 windRotate(const ZeVector3& u, f32 w, const ZeVector3& v) {
  const ZeVector3 t = u.cross(v) * 2.0f;
  return v + t * w + u.cross(t);
}
}  // namespace

f32 cWind::Cycle::evaluate(f32 t) {
  f32 phase = mCycleAdd * t + mCycle;
  // One logistic step per wrap, however many turns the step spans; phases of
  // exactly 0 or 1 do not count as wraps.
  if (phase < 0.0f) {
    phase = 1.0f - std::fmod(-phase, 1.0f);
    mAmpValue = mAmpRate * mAmpValue * (1.0f - mAmpValue);
  } else if (phase > 1.0f) {
    phase = std::fmod(phase, 1.0f);
    mAmpValue = mAmpRate * mAmpValue * (1.0f - mAmpValue);
  }
  mCycle = phase;
  const u32 index = u32(s32(std::lround(phase * f32(ZeMath::kSinTableSize)))) & ZeMath::kSinTableMask;
  return mAmpValue * ZeMath::sinTable[index];
}

const ZeVector3& cWind::update(f32 t) {
  const f32 p = mPitch.evaluate(t);
  const f32 y = mYaw.evaluate(t);
  const f32 s = mSpeed.evaluate(t);
  const f32 pitch = (p * mRange[kPitch].mHalf + mRange[kPitch].mCenter) * kWindDegree;
  const f32 yaw = (y * mRange[kYaw].mHalf + mRange[kYaw].mCenter) * kWindDegree;
  // One call a pair: the same values as the single functions, one argument reduction.
  f32 sinYaw, cosYaw, sinPitch, cosPitch;
  ZeMath::sinCos(yaw, sinYaw, cosYaw);
  ZeMath::sinCos(pitch, sinPitch, cosPitch);
  ZeVector3 v{sinYaw, -cosYaw * sinPitch, cosYaw * cosPitch};

  // The turn that takes +Z onto the base direction (as stored, not normalised).
  const ZeVector3 z{0, 0, 1};
  const f32 c = mBaseDir.dot(z);
  if (c < -0.999f) {
    // Opposite directions have no shortest arc: a half turn about Z x X.
    const ZeVector3 axis = z.cross(ZeVector3{1, 0, 0});
    const ZeVector3 a = axis * (1.0f / axis.length());
    v = windRotate(a, 0.0f, v);
  } else {
    const f32 root = ZeMath::sqrt((1.0f + c) * 2.0f);
    v = windRotate(z.cross(mBaseDir) * (1.0f / root), root * 0.5f, v);
  }
  const f32 speed = s * mRange[kSpeed].mHalf + mRange[kSpeed].mCenter;
  mWindDir = v * speed;
  return mWindDir;
}

const ZeVector3* cWind::getWindDir(ZeVector3* out) {
  const f32 length = mWindDir.length();
  *out = length < kTinyLength ? mWindDir : mWindDir * (1.0f / length);
  return out;
}

void cWind::setAmpValueOf(Cycle& c, f32 v) { c.mAmpValue = std::clamp(v, kAmpValueMin, kAmpValueMax); }
void cWind::setAmpRateOf(Cycle& c, f32 v) { c.mAmpRate = std::clamp(v, kAmpRateMin, kAmpRateMax); }

const ZeRangeF* cWind::readRange(const Range& r, ZeRangeF* out) {
  if (r.mHalf >= 0.0f) {
    out->mStart = r.mCenter - r.mHalf;
    out->mLength = 2.0f * r.mHalf;
  } else {
    out->mStart = r.mCenter + r.mHalf;
    out->mLength = -2.0f * r.mHalf;
  }
  return out;
}

void cWind::writeRange(Range& r, const ZeRangeF& in) {
  r.mCenter = in.mStart + in.mLength * 0.5f;
  r.mHalf = in.mLength * 0.5f;
}

namespace {
template <u32 I>
void addCycleGroup(cWind* wind, ZePropertyList* list, const char* group, const char* const (&names)[5]) {
  using P = ZeProperty;
  list->addMarker(wind, P::kGroup, group, 6);
  list->addAccessor<&cWind::getCycle<I>, &cWind::setCycle<I>>(wind, names[0], P::kF32);
  list->addAccessor<&cWind::getCycleAdd<I>, &cWind::setCycleAdd<I>>(wind, names[1], P::kF32);
  list->addAccessor<&cWind::getAmpValue<I>, &cWind::setAmpValue<I>>(wind, names[2], P::kF32);
  list->addAccessor<&cWind::getAmpRate<I>, &cWind::setAmpRate<I>>(wind, names[3], P::kF32);
  list->addAccessor<&cWind::getParam<I>, &cWind::setParam<I>>(wind, names[4], P::kRangeF);
  list->addMarker(wind, P::kGroupEnd, "", 2);
}
}  // namespace

void cWind::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Wind", 6);
  list->addMember(this, "mBaseDir", P::kVector3, &mBaseDir);
  list->addAccessor<&cWind::getWindDir, &cWind::setWindDir>(this, "mWindDir", P::kVector3, P::kAttrReadOnly);
  list->addMarker(this, P::kGroupEnd, "", 2);
  addCycleGroup<kPitch>(
      this, list, "WindDirPitch",
      {"mDirPitchCycle", "mDirPitchCycleAdd", "mDirPitchAmpValue", "mDirPitchAmpRate", "mDirPitchParam"});
  addCycleGroup<kYaw>(
      this, list, "WindDirYaw",
      {"mDirYawCycle", "mDirYawCycleAdd", "mDirYawAmpValue", "mDirYawAmpRate", "mDirYawParam"});
  addCycleGroup<kSpeed>(this, list, "WindSpeed",
                        {"mSpeedCycle", "mSpeedCycleAdd", "mSpeedAmpValue", "mSpeedAmpRate", "mSpeedParam"});
}
