// Maths shared by the helper-joint solvers (uModelSolver*.cpp): the chain
// look-up by joint number, the parent frame walk, rigid frames in the
// row-vector convention, the two-bone angles, and the guarded normalisation
// that lets a degenerate chain be left as animated rather than filled with
// NaN. Every helper is allocation-free and inline.
#pragma once

#include <cmath>

#include "core/math/ZeMath.h"
#include "render/model/uModel.h"

namespace msolve {

// Shortest length a solver divides by (2^-23): a goal distance, a bone or a
// bend-plane vector below it leaves the chain as animated.
constexpr f32 kEpsilon = 1.1920929e-7f;
// The half turn the solvers add to angles, as a float.
constexpr f32 kPi = 3.1415927f;

// The joint numbered no (taken modulo 256), or null when the number map has
// no joint for it.
inline uModel::Joint* chainJoint(const uModel& m, u32 no) { return m.getJoint(s32(no & 0xFFu)); }

inline bool isFinite(f32 v) { return std::isfinite(v); }
inline bool isFinite(const ZeVector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(const ZeMatrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m[r][c])) return false;
  return true;
}

// v / |v| into *v; false (v left as it is) when |v| is below kEpsilon or not
// a number. *length receives |v| when given.
inline bool normalizeSafe(ZeVector3* v, f32* length = nullptr) {
  const f32 len = ZeMath::sqrt(v->lengthSq());
  if (length) *length = len;
  if (!(len >= kEpsilon) || !std::isfinite(len)) return false;
  const f32 inv = 1.0f / len;
  *v = ZeVector3(v->x * inv, v->y * inv, v->z * inv);
  return true;
}

inline f32 clampUnit(f32 c) { return c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c); }

// Arc cosine evaluated in double precision and rounded to float, the input
// clamped to [-1, 1] first.
inline f32 acosClamped(f32 c) { return f32(std::acos(double(clampUnit(c)))); }

// The cosine of the angle between the sides a and b of a triangle whose
// third side is c (law of cosines), clamped to [-1, 1] so that a triangle
// that cannot close gives a straight or folded angle. The caller keeps a and
// b at or above kEpsilon.
inline f32 lawOfCosines(f32 a, f32 b, f32 c) { return clampUnit((a * a + b * b - c * c) / (2.0f * a * b)); }

// Rigid frame with the rotation rows r0, r1, r2 and the translation row t.
inline ZeMatrix frameRows(const ZeVector3& r0, const ZeVector3& r1, const ZeVector3& r2, const ZeVector3& t) {
  ZeMatrix m;
  m[0] = {r0.x, r0.y, r0.z, 0.0f};
  m[1] = {r1.x, r1.y, r1.z, 0.0f};
  m[2] = {r2.x, r2.y, r2.z, 0.0f};
  m[3] = {t.x, t.y, t.z, 1.0f};
  return m;
}

inline ZeVector3 row(const ZeMatrix& m, int r) { return ZeVector3(m[r].x, m[r].y, m[r].z); }

// m with its translation row replaced by t.
inline ZeMatrix withTranslation(ZeMatrix m, const ZeVector3& t) {
  m[3] = {t.x, t.y, t.z, 1.0f};
  return m;
}

// The rigid inverse [rot(m)^T | -t x rot(m)^T].
inline ZeMatrix rigidInverse(const ZeMatrix& m) {
  ZeMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m[j][i];
  const ZeVector3 t = row(m, 3);
  for (int j = 0; j < 3; ++j) r[3][j] = -(t.x * r[0][j] + t.y * r[1][j] + t.z * r[2][j]);
  r[0].w = r[1].w = r[2].w = 0.0f;
  r[3].w = 1.0f;
  return r;
}

// Rotations with ZeMath's sine and cosine; rows of Rx are (1, 0, 0),
// (0, c, s), (0, -s, c) and of Rz (c, s, 0), (-s, c, 0), (0, 0, 1).
inline ZeMatrix rotationX(f32 t) {
  const f32 s = ZeMath::sin(t), c = ZeMath::cos(t);
  return frameRows({1, 0, 0}, {0, c, s}, {0, -s, c}, {});
}
inline ZeMatrix rotationZ(f32 t) {
  const f32 s = ZeMath::sin(t), c = ZeMath::cos(t);
  return frameRows({c, s, 0}, {-s, c, 0}, {0, 0, 1}, {});
}

// L(j) of a joint: the rigid matrix of its mQuat and mTrans.
inline ZeMatrix localMat(const uModel::Joint& j) {
  ZeMatrix m;
  j.getLocalMat(&m);
  return m;
}

// The parent frame of a joint: L(parent) x L(its parent) x ... x base, at
// most kJointMax ancestors (a parent index outside the array ends the walk,
// and the cap ends a cycle); the base matrix alone for a root joint.
inline ZeMatrix parentFrame(const uModel& m, const uModel::Joint& joint, const ZeMatrix& base) {
  u32 index = joint.mParent;
  if (index >= m.mJointNum) return base;
  ZeMatrix p = localMat(m.mJoint[index]);
  index = m.mJoint[index].mParent;
  for (u32 step = 1; step < uModel::kJointMax && index < m.mJointNum; ++step) {
    const uModel::Joint& parent = m.mJoint[index];
    p = p * localMat(parent);
    index = parent.mParent;
  }
  return p * base;
}

// w x p^-r for rigid w and p, without forming the inverse: the rotation
// rot(w) x rot(p)^T and the translation (t(w) - t(p)) x rot(p)^T. The local
// pose of a joint whose world is w under a parent whose world is p.
inline ZeMatrix timesRigidInverse(const ZeMatrix& w, const ZeMatrix& p) {
  ZeMatrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = w[i][0] * p[j][0] + w[i][1] * p[j][1] + w[i][2] * p[j][2];
    r[i][3] = 0.0f;
  }
  const f32 tx = w[3][0] - p[3][0], ty = w[3][1] - p[3][1], tz = w[3][2] - p[3][2];
  for (int j = 0; j < 3; ++j) r[3][j] = tx * p[j][0] + ty * p[j][1] + tz * p[j][2];
  r[3][3] = 1.0f;
  return r;
}

// Writes world x parentWorld^-r as the joint's local pose (mQuat, mTrans).
inline void writeLocalPose(uModel::Joint* joint, const ZeMatrix& world, const ZeMatrix& parentWorld) {
  joint->setLocalMat(timesRigidInverse(world, parentWorld));
}

// Hamilton product a (x) b; with the engine's quaternion matrices (row
// vectors), the rotation of a (x) b applies b first, then a.
inline ZeQuaternion quatMul(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
          a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// The shortest-arc unit quaternion turning the direction from onto to
// (from x L(q) points along to). False, *out untouched, when either has no
// length. Built in double from the half-way direction (cos and sin of the
// half angle directly): near a half turn from + to cancels to a few ulps,
// which float would turn into an error of 1e-4 in the direction; directions
// opposite to within 2^-23 turn half way about an axis perpendicular to from.
inline bool quatFromTo(ZeVector3 from, ZeVector3 to, ZeQuaternion* out) {
  if (!normalizeSafe(&from) || !normalizeSafe(&to)) return false;
  const double fx = from.x, fy = from.y, fz = from.z;
  const double tLen = std::sqrt(double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z);
  const double tx = to.x / tLen, ty = to.y / tLen, tz = to.z / tLen;
  double hx = fx + tx, hy = fy + ty, hz = fz + tz;
  const double hLen = std::sqrt(hx * hx + hy * hy + hz * hz);
  double ax, ay, az, w = 0.0;
  if (hLen >= kEpsilon) {
    hx /= hLen, hy /= hLen, hz /= hLen;
    ax = fy * hz - fz * hy, ay = fz * hx - fx * hz, az = fx * hy - fy * hx;
    w = fx * hx + fy * hy + fz * hz;
  } else {
    // The coordinate axis least aligned with from keeps the cross product long.
    const bool pickX = std::fabs(fx) < 0.5;
    const double px = pickX ? 1.0 : 0.0, py = pickX ? 0.0 : 1.0;
    ax = -fz * py, ay = fz * px, az = fx * py - fy * px;
  }
  const double inv = 1.0 / std::sqrt(ax * ax + ay * ay + az * az + w * w);
  *out = {f32(ax * inv), f32(ay * inv), f32(az * inv), f32(w * inv)};
  return true;
}

}  // namespace msolve
