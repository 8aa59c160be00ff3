// Small vector and matrix helpers of the geometry kernel that the shared
// vector types do not carry, and the numeric routines kept with geometry.
#pragma once

#include <cmath>

#include "core/math/ZeVector.h"

namespace ZeGeomMath {

inline ZeVector3 vmin(const ZeVector3& a, const ZeVector3& b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline ZeVector3 vmax(const ZeVector3& a, const ZeVector3& b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
inline ZeVector3 mul(const ZeVector3& a, const ZeVector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline ZeVector3 vabs(const ZeVector3& a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }

// v/|v|, or v unchanged when |v| is below 2^-23.
inline ZeVector3 normalizeOrKeep(const ZeVector3& v) {
  f32 len = v.length();
  return len < 1.1920929e-7f ? v : v * (1.0f / len);
}
inline ZeVector3 row(const ZeMatrix& m, int i) { return {m.m[i].x, m.m[i].y, m.m[i].z}; }
inline void setRow(ZeMatrix& m, int i, const ZeVector3& v, f32 w) { m.m[i] = {v.x, v.y, v.z, w}; }

// p·M with the translation row (point) or without it (direction).
inline ZeVector3 transformPoint(const ZeVector3& p, const ZeMatrix& m) {
  return row(m, 0) * p.x + row(m, 1) * p.y + row(m, 2) * p.z + row(m, 3);
}
inline ZeVector3 transformDir(const ZeVector3& p, const ZeMatrix& m) {
  return row(m, 0) * p.x + row(m, 1) * p.y + row(m, 2) * p.z;
}
// Into a rigid frame: ((p - c)·X, (p - c)·Y, (p - c)·Z).
inline ZeVector3 toFramePoint(const ZeVector3& p, const ZeMatrix& m) {
  ZeVector3 q = p - row(m, 3);
  return {q.dot(row(m, 0)), q.dot(row(m, 1)), q.dot(row(m, 2))};
}
inline ZeVector3 toFrameDir(const ZeVector3& p, const ZeMatrix& m) {
  return {p.dot(row(m, 0)), p.dot(row(m, 1)), p.dot(row(m, 2))};
}
// Full 4x4 row-vector transform (w divides nothing).
inline ZeVector4 transform4(const ZeVector4& p, const ZeMatrix& m) {
  ZeVector4 r;
  for (int c = 0; c < 4; ++c) r[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
  return r;
}
// The point (x, y, z, 1) through m, divided by its w (a w of 0 divides
// nothing).
inline ZeVector3 transformProject(const ZeVector3& p, const ZeMatrix& m) {
  const ZeVector4 r = transform4({p.x, p.y, p.z, 1.0f}, m);
  const f32 inv = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * inv, r.y * inv, r.z * inv};
}
inline ZeMatrix translation(const ZeVector3& t) {
  ZeMatrix m;
  m.m[3] = {t.x, t.y, t.z, 1};
  return m;
}

// A vector in double precision, for the few predicates and nearest-point
// solves whose single-precision products cancel to rounding (sliver
// triangles, long thin simplices far from the origin).
struct Vec3d {
  double x = 0, y = 0, z = 0;
  Vec3d() = default;
  Vec3d(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit Vec3d(const ZeVector3& v) : x(v.x), y(v.y), z(v.z) {}
  Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3d operator-() const { return {-x, -y, -z}; }
  Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
  double dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3d cross(const Vec3d& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  ZeVector3 toFloat() const { return {f32(x), f32(y), f32(z)}; }
};

// General 4x4 inverse by cofactors; a matrix whose determinant is exactly 0
// gives the identity.
ZeMatrix inverse(const ZeMatrix& m);

}  // namespace ZeGeomMath

// The eigen solver and the 8-point curve sit beside the geometry helpers:
// the engine's ZeMath is a core struct, closed to additions from here.
namespace ZeGeomMath {
// Cyclic Jacobi on the symmetric matrix a (destroyed): eigenvalues in d,
// unit eigenvector j in column j of v.
void jacobiEigen3(f32 a[3][3], f32 v[3][3], f32 d[3]);
// The 8-point curve: knots x0..x7 then values y0..y7; result in [0, 1].
f32 evalSplineCurve8(const f32* curve, f32 x);
}  // namespace ZeGeomMath
