// A point of a sampled sound curve and the walk that the curve set, the
// directional set and the speaker set share: linear pieces from a start value
// at 0 through the points to an end value at 1.
#pragma once

#include "core/ZeTypes.h"

struct SoundCurvePoint {
  f32 mX = 0.0f;  // a fraction of the curve's range (distance or angle)
  f32 mValue = 0.0f;
};

// The value at x: between the last point whose x is not above x (the start
// point (0, startValue) before any) and the first point beyond x (the end point
// (1, endValue) after all). A piece of zero or negative width gives its left value.
inline f32 interpolateSoundCurve(const SoundCurvePoint* points, u32 count, f32 x, f32 startValue,
                                 f32 endValue) {
  f32 x0 = 0.0f, v0 = startValue, x1 = 1.0f, v1 = endValue;
  for (u32 i = 0; i < count; ++i) {
    if (points[i].mX > x) {
      x1 = points[i].mX;
      v1 = points[i].mValue;
      break;
    }
    x0 = points[i].mX;
    v0 = points[i].mValue;
  }
  if (!(x1 > x0)) return v0;
  return v0 + (x - x0) / (x1 - x0) * (v1 - v0);
}
