// A point of a sampled sound curve and the walk that the curve set, the
// directional set and the speaker set share: linear pieces from a start value
// at 0 through the points to an end value at 1.
#pragma once

#include <cmath>
#include <vector>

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

// Samples an editable curve into `points`: a point is kept when it lies at
// least xStep from the last kept one in x (scaled by xScale) or valueStep in
// value, the start point (0, startValue) counting as kept. Points the curve's
// list holds as another class are skipped. Returns how many were kept.
template <class Curve, class Element>
u32 sampleSoundCurve(const Curve& curve, f32 Element::*x, f32 startValue, f32 xScale, f32 xStep,
                     f32 valueStep, std::vector<SoundCurvePoint>& points) {
  f32 previousX = 0.0f, previousValue = startValue;
  u32 kept = 0;
  for (u32 i = 0; i < curve.getElementNum(); ++i) {
    const Element* element = curve.getElement(i);
    if (!element) continue;
    if (std::fabs(element->*x - previousX) * xScale >= xStep ||
        std::fabs(element->mValue - previousValue) >= valueStep) {
      points.push_back({element->*x, element->mValue});
      previousX = element->*x;
      previousValue = element->mValue;
      ++kept;
    }
  }
  return kept;
}
