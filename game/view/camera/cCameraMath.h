// Small vector steps the game cameras share: normalising that keeps the last
// good vector, turning about an axis, the world up made perpendicular to a
// view line, and the straight blends of the filters.
#pragma once

#include <cmath>

#include "core/math/ZeVector.h"

namespace cameramath {

// Below this length a direction is no direction (2^-23).
constexpr f32 kTinyLength = 1.1920929e-7f;
// Squared distances at or below this are one point (2^-46 rounded as the
// cameras compare it).
constexpr f32 kTinyDistSq = 1.4210855e-14f;
constexpr f32 kDegToRad = 0.01745329f;
constexpr f32 kRadToDeg = 57.295776f;
constexpr f32 kPi = 3.14159265f;
inline const ZeVector3 kWorldUp{0, 1, 0};

// out = v / |v|; false (out untouched) when v is shorter than 2^-23, so a
// caller keeps its previous vector instead of a NaN.
inline bool tryNormalize(const ZeVector3& v, ZeVector3& out) {
  const f32 length = v.length();
  if (!(length >= kTinyLength)) return false;
  out = v * (1.0f / length);
  return true;
}

inline ZeVector3 lerp(const ZeVector3& a, const ZeVector3& b, f32 t) { return a * (1.0f - t) + b * t; }
inline f32 lerp(f32 a, f32 b, f32 t) { return a * (1.0f - t) + b * t; }

// v turned about the unit axis by the angle, as the rotation quaternion of
// half the angle turns it.
inline ZeVector3 rotateAbout(const ZeVector3& v, const ZeVector3& axis, f32 angle) {
  const f32 c = std::cos(angle), s = std::sin(angle);
  return v * c + axis.cross(v) * s + axis * (axis.dot(v) * (1.0f - c));
}

// The up vector `reference` made perpendicular to the view direction d:
// normalise((d x reference) x d). False (out untouched) for a view along it.
inline bool perpendicularUp(const ZeVector3& d, const ZeVector3& reference, ZeVector3& out) {
  return tryNormalize(d.cross(reference).cross(d), out);
}

}  // namespace cameramath
