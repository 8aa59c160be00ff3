// Weight keys: the running frame maxima that the search halves over, and the
// evaluation by interpolation kind.
#include "resource/cWeightKey.h"

#include <cstddef>

#include "core/object/ZeFCurve.h"

static_assert(sizeof(cWeightKey) == cWeightKey::kSize);
static_assert(offsetof(cWeightKey, mFramesIn) == 32);

namespace {

// ((a·u + b)·u + c)·u + d in double, rounded to f32.
f32 weightCubic(const ZeFCurve::Cubic& k, f32 u) {
  const f64 x = u;
  return f32(((k.a * x + k.b) * x + k.c) * x + k.d);
}

}  // namespace

f32 cWeightKey::interpolate(const cWeightKey& k0, const cWeightKey& k1, f32 rest, f32 frame) {
  const f32 t0 = f32(k0.mFrame), t1 = f32(k1.mFrame);
  const f32 span = t1 - t0;
  const f32 e = span != 0.0f ? (frame - t0) / span : 0.0f;
  switch (k0.mInterpolation) {
    case kRest: return rest;
    case kStep: return k0.mValue;
    case kLinear: return k0.mValue + e * (k1.mValue - k0.mValue);
    case kBezier: {
      const ZeFCurve::Cubic x = ZeFCurve::bezierToPowerBasis(t0, t0 + k0.mFramesOut, t1 + k1.mFramesIn, t1);
      const ZeFCurve::Cubic y =
          ZeFCurve::bezierToPowerBasis(k0.mValue, k0.mValue + k0.mTangentOut, k1.mValue + k1.mTangentIn, k1.mValue);
      // The curve parameter whose frame is `frame`, by 21 halvings from 0.5.
      f32 lo = 0.0f, hi = 1.0f, u = 0.5f;
      for (u32 i = 0; i < 21; ++i) {
        if (frame > weightCubic(x, u))
          lo = u;
        else
          hi = u;
        u = (lo + hi) * 0.5f;
      }
      return weightCubic(y, u);
    }
    case kHermite: {
      const f32 m0 = k0.mTangentOut * span, m1 = k1.mTangentIn * span;
      return weightCubic(ZeFCurve::hermiteToPowerBasis(k0.mValueOut, m0, k1.mValueIn, m1), e);
    }
    default: return 0.0f;
  }
}

void cWeightKey::makeMaxFrames(const cWeightKey* keys, u32 count, s32* maxFrames) {
  for (u32 i = 0; i < count; ++i)
    maxFrames[i] = i > 0 && maxFrames[i - 1] > keys[i].mFrame ? maxFrames[i - 1] : keys[i].mFrame;
}
