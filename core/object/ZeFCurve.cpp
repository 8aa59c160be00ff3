// Function curve objects, the basis conversions and the cycle oscillator.
#include "core/object/ZeFCurve.h"

#include <bit>
#include <cmath>

#include "core/math/ZeMath.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(ZeFCurve, ZeObject, 0, 0)
ZE_DTI_DEFINE(ZeFCurve::Key, ZeObject, 0, 0)

namespace {

// Basis matrices, one row per input, combined row by row in single precision.
constexpr f32 kFCurveBezierBasis[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
constexpr f32 kFCurveHermiteBasis[4][4] = {{2, -3, 0, 1}, {1, -2, 1, 0}, {-2, 3, 0, 0}, {1, -1, 0, 0}};

// Each column collects one power of u, highest first. Bezier values 0, 0, 1, 1 add {-3, 3, 0, 0}
// and {1, 0, 0, 0}, giving -2u^3 + 3u^2, which runs from 0 at u = 0 to 1 at u = 1.
ZeFCurve::Cubic fcurveApplyBasis(const f32 (&basis)[4][4], const f32 (&in)[4]) {
  f32 out[4] = {0, 0, 0, 0};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out[col] += in[row] * basis[row][col];
  return {out[0], out[1], out[2], out[3]};
}

// Logistic map step of the oscillator's amplitude.
f32 fcurveLogistic(f32 amplitude, f32 rate) { return (1.0f - amplitude) * rate * amplitude; }

}  // namespace

void ZeFCurve::Key::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "frame", ZeProperty::kS32, &frame);
  list->addMember(this, "interpolation", ZeProperty::kU32, &interpolation);
  list->addMember(this, "value", ZeProperty::kF32, &value);
  list->addMember(this, "rtany", ZeProperty::kF32, &rtany);
  list->addMember(this, "ltany", ZeProperty::kF32, &ltany);
  list->addMember(this, "right", ZeProperty::kF32, &right);
  list->addMember(this, "left", ZeProperty::kF32, &left);
  list->addMember(this, "rtanx", ZeProperty::kF32, &rtanx);
  list->addMember(this, "ltanx", ZeProperty::kF32, &ltanx);
}

// Key allocation does not throw, so on an exhausted heap a null is pushed and still counted;
// getKey can then return null.
ZeFCurve::ZeFCurve() {
  mKeys.push(new Key);
  mKeys.push(new Key);
}

// The array is not owning, so its own destructor would free just the pointer storage and leak the
// keys.
ZeFCurve::~ZeFCurve() { mKeys.deleteAll(); }

void ZeFCurve::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mDefaultValue", ZeProperty::kF32, &mDefaultValue);
  list->addMember(this, "mKeys", ZeProperty::kClass, &mKeys);
}

ZeFCurve::Cubic ZeFCurve::bezierToPowerBasis(f32 p0, f32 p1, f32 p2, f32 p3) {
  return fcurveApplyBasis(kFCurveBezierBasis, {p0, p1, p2, p3});
}

// Slopes are per unit of u, not per frame: a per-frame slope has to be multiplied by the segment's
// frame length first.
ZeFCurve::Cubic ZeFCurve::hermiteToPowerBasis(f32 p0, f32 m0, f32 p1, f32 m1) {
  return fcurveApplyBasis(kFCurveHermiteBasis, {p0, m0, p1, m1});
}

f32 ZeCycleOscillator::update(f32 t) {
  f32 p = mPhase + mPhaseStep * t;
  // Wrapping keeps the phase within 0 to 1 in both directions: -0.25 becomes 0.75 and 2.5 becomes
  // 0.5. The amplitude takes one logistic step per call that wraps, however many cycles were
  // skipped. Exactly 1 is left as it is.
  if (p < 0) {
    p = 1.0f - std::fmod(-p, 1.0f);
    mAmplitude = fcurveLogistic(mAmplitude, mRate);
  } else if (p > 1) {
    p = std::fmod(p, 1.0f);
    mAmplitude = fcurveLogistic(mAmplitude, mRate);
  }
  mPhase = p;
  // Adding 1.5 x 2^23 leaves round(p x 4096) in the low bits of the float.
  const f32 shifted = p * 4096.0f + 12582912.0f;
  // For p = 0.25 the sum is 12583936, stored as 0x4B400400, whose low bits are 1024, a quarter of
  // 4096.
  const u32 index = std::bit_cast<u32>(shifted) & ZeMath::kSinTableMask;
  return ZeMath::sinTable[index] * mAmplitude;
}
