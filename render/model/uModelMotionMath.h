// Quaternion and vector helpers of the motion layers (update and evaluation):
// Hamilton products, inverses, the rotation of the joint matrices, the root
// slerp from identity and the blends of layered evaluation.
#pragma once

#include <cmath>

#include "core/math/ZeVector.h"
#include "render/model/uModel.h"

namespace modelMotion {

// Attribute bits of a layer.
inline constexpr u16 kAttrNoRoot = 0x0001;
inline constexpr u16 kAttrRootZero = 0x0002;
inline constexpr u16 kAttrNoLoop = 0x0004;
inline constexpr u16 kAttrNoLoopTrans = 0x0008;
inline constexpr u16 kAttrFrozen = 0x0010;
inline constexpr u16 kAttrAbsoluteRoot = 0x0020;
inline constexpr u16 kAttrScaleTrack = 0x0040;
inline constexpr u16 kAttrRootRotation = 0x0080;
inline constexpr u16 kAttrMirror = 0x0100;
inline constexpr u16 kAttrRootOnly = 0x0200;
inline constexpr u16 kAttrRootStepBack = 0x0400;
inline constexpr u16 kAttrWholeFrames = 0x0800;
inline constexpr u16 kAttrNoLoopRot = 0x1000;
// State bit: keep the root reference through the next bind.
inline constexpr u16 kStateKeepRoot = 0x0010;

inline constexpr ZeQuaternion kIdentity{0, 0, 0, 1};
// Shorter vectors are used as they are instead of being normalised.
inline constexpr f32 kMinLength = 1.1920928955078125e-07f;

inline f32 dot(const ZeQuaternion& a, const ZeQuaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// a ⊗ b: rotates by b first, then by a.
inline ZeQuaternion mul(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The conjugate over the squared length; the zero quaternion when that is not positive.
inline ZeQuaternion inverse(const ZeQuaternion& q) {
  const f32 n = dot(q, q);
  if (!(n > 0.0f)) return {0, 0, 0, 0};
  const f32 r = 1.0f / n;
  return {-q.x * r, -q.y * r, -q.z * r, q.w * r};
}

// q to the n-th power by squaring, so a wrap count from a long step costs
// its bits, not its size.
inline ZeQuaternion power(ZeQuaternion q, u64 n) {
  ZeQuaternion r = kIdentity;
  while (n) {
    if (n & 1) r = mul(q, r);
    q = mul(q, q);
    n >>= 1;
  }
  return r;
}

// The joint matrix of q (the rows of a joint's local matrix) applied to v as
// a column vector; q is not normalised first.
inline ZeVector3 rotate(const ZeQuaternion& q, const ZeVector3& v) {
  const f32 x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
  const f32 xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const f32 xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const f32 wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

inline ZeVector3 lerp(const ZeVector3& a, const ZeVector3& b, f32 w) {
  return {a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w};
}

// Linear blend on b's nearer side, normalised; a blend of zero length (or
// one that is not a number) keeps a.
inline ZeQuaternion nlerp(const ZeQuaternion& a, ZeQuaternion b, f32 w) {
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  const ZeQuaternion r{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w,
                       a.w + (b.w - a.w) * w};
  const f32 len = std::sqrt(dot(r, r));
  if (!(len > 0.0f) || !std::isfinite(len)) return a;
  return {r.x / len, r.y / len, r.z / len, r.w / len};
}

// The spherical blend from identity to b at t, not normalised; the sign of
// b's w picks the identity's side. Trigonometry in double, rounded to f32.
inline ZeQuaternion slerpIdentity(const ZeQuaternion& b, f32 t) {
  f32 c = b.w, s = 1.0f;
  if (c < 0.0f) {
    c = -c;
    s = -1.0f;
  }
  f32 k0 = 1.0f - t, k1 = t;
  if (static_cast<f64>(c) < 0.9999998807907104) {
    const f32 theta = static_cast<f32>(std::acos(static_cast<f64>(c)));
    const f32 sinTheta = static_cast<f32>(std::sin(static_cast<f64>(theta)));
    k0 = static_cast<f32>(std::sin(static_cast<f64>((1.0f - t) * theta))) / sinTheta;
    k1 = static_cast<f32>(std::sin(static_cast<f64>(t * theta))) / sinTheta;
  }
  return {k1 * b.x, k1 * b.y, k1 * b.z, s * k0 + k1 * b.w};
}

// Layers 0 to mBlendNum - 1, never more than the unit has.
inline u32 liveLayers(const uModel& model) {
  return model.mBlendNum < uModel::kLayerMax ? model.mBlendNum : uModel::kLayerMax;
}

}  // namespace modelMotion

// Short name of the helpers for the motion sources.
namespace mmotion = modelMotion;
