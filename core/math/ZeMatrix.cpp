// Matrix products, builders and the Euler-angle extractions of the six orders.
#include "core/math/ZeMatrix.h"

#include <cmath>

#include "core/math/ZeMath.h"

namespace {

// Vectors shorter than this are left as they are rather than divided by a tiny length.
constexpr f32 kZeMatrixMinLength = 1.1920929e-7f;
constexpr f32 kZeMatrixHalfPi = 1.5707964f;

ZeVector3 zeMatrixNormalizeGuarded(const ZeVector3& v) {
  const f32 len = ZeMath::sqrt(v.lengthSq());
  return len >= kZeMatrixMinLength ? v * (1.0f / len) : v;
}

// A zero sine or a zero over a positive x is its own angle (the library's
// answer, signed zero kept); upright and yaw-only rows meet them often.
f32 zeMatrixAsin(f32 v) { return v == 0.0f ? v : static_cast<f32>(std::asin(static_cast<f64>(v))); }
f32 zeMatrixAtan2(f32 y, f32 x) {
  if (y == 0.0f && x > 0.0f) return y;
  return ZeMath::atan2(y, x);
}

}  // namespace

ZeMatrix ZeMatrix::operator*(const ZeMatrix& b) const {
  ZeMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
  return r;
}

ZeVector3 ZeMatrix::transformPoint(const ZeVector3& p) const {
  return transformVector(p) + ZeVector3{m[3].x, m[3].y, m[3].z};
}

ZeVector3 ZeMatrix::transformVector(const ZeVector3& v) const {
  return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
          v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
}

ZeMatrix ZeMatrix::rotationX(f32 t) {
  f32 s, c;
  ZeMath::sinCos(t, s, c);
  ZeMatrix r;
  r.m[1] = {0, c, s, 0};
  r.m[2] = {0, -s, c, 0};
  return r;
}

ZeMatrix ZeMatrix::rotationY(f32 t) {
  f32 s, c;
  ZeMath::sinCos(t, s, c);
  ZeMatrix r;
  r.m[0] = {c, 0, -s, 0};
  r.m[2] = {s, 0, c, 0};
  return r;
}

ZeMatrix ZeMatrix::rotationZ(f32 t) {
  f32 s, c;
  ZeMath::sinCos(t, s, c);
  ZeMatrix r;
  r.m[0] = {c, s, 0, 0};
  r.m[1] = {-s, c, 0, 0};
  return r;
}

void ZeMatrix::makeEulerRotation(ZeMatrix& out, const ZeVector3& angles, const ZeVector3& translation) {
  // Most callers turn a unit about y alone (a stand point, a place beside an
  // object, each frame): x and z are then identities whose products leave
  // the y rotation's rows as they are, bar the sign of a zero.
  if (angles.x == 0.0f && angles.z == 0.0f)
    out = rotationY(angles.y);
  else
    out = rotationX(angles.x) * rotationY(angles.y) * rotationZ(angles.z);
  out.m[3] = {translation.x, translation.y, translation.z, 1};
}

void ZeMatrix::applyEulerRotation(ZeMatrix& m, const ZeVector3& angles, const ZeVector3& translation) {
  ZeMatrix r;
  makeEulerRotation(r, angles, translation);
  m = m * r;
}

namespace {

// Four float lanes: each lane's products and sums are the scalar ones.
typedef f32 ZeLanes __attribute__((vector_size(16)));

// The rows 0-2 of an elementary rotation about axis 0, 1 or 2, as rotationX,
// rotationY and rotationZ lay them out; lane 3 is column 3's +0.
struct ZeRotation3 {
  ZeLanes mRow[3];
};

[[gnu::always_inline]] inline ZeRotation3 zeMatrixRotation3(int axis, f32 t) {
  f32 s, c;
  ZeMath::sinCos(t, s, c);
  ZeRotation3 r = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
  const int i = axis == 2 ? 0 : axis + 1, j = axis == 0 ? 2 : axis == 1 ? 0 : 1;
  r.mRow[i][i] = c;
  r.mRow[i][j] = s;
  r.mRow[j][i] = -s;
  r.mRow[j][j] = c;
  return r;
}

// a x b for two finite rotations gives the bits of the full 4x4 product:
// there each sum of rows 0-2 ends in (+0) x (+0), kept here as "+ 0" (a -0
// sum comes out +0), and row and column 3 come out as the identity's.
[[gnu::always_inline]] inline ZeRotation3 zeMatrixRotationProduct(const ZeRotation3& a, const ZeRotation3& b) {
  const ZeLanes zero = {0, 0, 0, 0};
  ZeRotation3 r;
  for (int i = 0; i < 3; ++i)
    r.mRow[i] = a.mRow[i][0] * b.mRow[0] + a.mRow[i][1] * b.mRow[1] + a.mRow[i][2] * b.mRow[2] + zero;
  return r;
}

ZeMatrix (*const kZeMatrixRotations[3])(f32) = {ZeMatrix::rotationX, ZeMatrix::rotationY, ZeMatrix::rotationZ};

// The rotations about the axes in the order given, applied first to last.
template <int First, int Second, int Third>
void zeMatrixEulerProduct(ZeMatrix& out, const ZeVector3& a) {
  if (!std::isfinite(a[First]) || !std::isfinite(a[Second]) || !std::isfinite(a[Third])) {
    // Sines of an infinity are NaN, and NaN x 0 reaches row and column 3.
    out = kZeMatrixRotations[First](a[First]) * kZeMatrixRotations[Second](a[Second]) *
          kZeMatrixRotations[Third](a[Third]);
    return;
  }
  out = ZeMatrix{};
  if (a[First] == 0.0f && a[Second] == 0.0f) {
    // Zeros of either sign first: their two rotations multiply to the exact
    // identity (each entry is a 1, or a sum of zeros ending in + 0, so +0),
    // and the identity times the third rotation is that rotation with + 0
    // added to each entry (a -0 comes out +0). Units turned about one axis
    // alone (a yaw in the default order) set such angles every frame.
    const ZeLanes zero = {0, 0, 0, 0};
    const ZeRotation3 t = zeMatrixRotation3(Third, a[Third]);
    for (int i = 0; i < 3; ++i) {
      const ZeLanes row = t.mRow[i] + zero;
      out.m[i] = {row[0], row[1], row[2], row[3]};
    }
    return;
  }
  const ZeRotation3 r = zeMatrixRotationProduct(
      zeMatrixRotationProduct(zeMatrixRotation3(First, a[First]), zeMatrixRotation3(Second, a[Second])),
      zeMatrixRotation3(Third, a[Third]));
  for (int i = 0; i < 3; ++i) out.m[i] = {r.mRow[i][0], r.mRow[i][1], r.mRow[i][2], r.mRow[i][3]};
}

}  // namespace

void ZeMatrix::makeEulerOrder(ZeMatrix& out, u32 order, const ZeVector3& a) {
  switch (order) {
    case kOrderXYZ: zeMatrixEulerProduct<0, 1, 2>(out, a); break;
    case kOrderXZY: zeMatrixEulerProduct<0, 2, 1>(out, a); break;
    case kOrderYXZ: zeMatrixEulerProduct<1, 0, 2>(out, a); break;
    case kOrderYZX: zeMatrixEulerProduct<1, 2, 0>(out, a); break;
    case kOrderZXY: zeMatrixEulerProduct<2, 0, 1>(out, a); break;
    case kOrderZYX: zeMatrixEulerProduct<2, 1, 0>(out, a); break;
    default: out = identity(); break;
  }
}

namespace {

// Shared by both look-at builders: forward, right and up of the view.
struct ZeLookAtFrame {
  ZeVector3 f, r, u;
};

ZeLookAtFrame zeMakeLookAtFrame(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up) {
  ZeLookAtFrame fr;
  fr.f = zeMatrixNormalizeGuarded(target - eye);
  fr.r = zeMatrixNormalizeGuarded(up.cross(fr.f));
  fr.u = fr.f.cross(fr.r);
  return fr;
}

void zeSetColumns(ZeMatrix& out, const ZeVector3& c0, const ZeVector3& c1, const ZeVector3& c2,
                  const ZeVector4& row3) {
  for (int i = 0; i < 3; ++i) out.m[i] = {c0[i], c1[i], c2[i], 0};
  out.m[3] = row3;
}

}  // namespace

void ZeMatrix::buildLookAt(ZeMatrix& out, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up) {
  const ZeLookAtFrame fr = zeMakeLookAtFrame(eye, target, up);
  zeSetColumns(out, fr.r, fr.u, fr.f, {-eye.dot(fr.r), -eye.dot(fr.u), -eye.dot(fr.f), 1});
}

void ZeMatrix::makeLookAt(ZeMatrix& out, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up) {
  const ZeLookAtFrame fr = zeMakeLookAtFrame(eye, target, up);
  zeSetColumns(out, -fr.r, fr.u, -fr.f, {eye.dot(fr.r), -eye.dot(fr.u), eye.dot(fr.f), 1});
}

void ZeMatrix::makePerspective(ZeMatrix& out, f32 nearZ, f32 farZ, f32 fovY, f32 aspect) {
  const f32 cot = 1.0f / static_cast<f32>(std::tan(static_cast<f64>(fovY * 0.5f)));
  const f32 depth = farZ - nearZ;
  out.m[0] = {cot / aspect, 0, 0, 0};
  out.m[1] = {0, cot, 0, 0};
  out.m[2] = {0, 0, -farZ / depth, -1};
  out.m[3] = {0, 0, -nearZ * farZ / depth, 0};
}

void ZeMatrix::makeCubeFacePerspective(ZeMatrix& out, f32 nearZ, f32 farZ) {
  const f32 depth = farZ - nearZ;
  out.m[0] = {1, 0, 0, 0};
  out.m[1] = {0, 1, 0, 0};
  out.m[2] = {0, 0, farZ / depth, 1};
  out.m[3] = {0, 0, -nearZ * farZ / depth, 0};
}

void ZeMatrix::makeOrtho(ZeMatrix& out, f32 width, f32 height, f32 nearZ, f32 farZ) {
  out.m[0] = {2.0f / width, 0, 0, 0};
  out.m[1] = {0, 2.0f / height, 0, 0};
  out.m[2] = {0, 0, 1.0f / (nearZ - farZ), 0};
  out.m[3] = {0, 0, nearZ / (nearZ - farZ), 1};
}

void ZeMatrix::makeReflection(ZeMatrix& out, const ZeVector4& plane) {
  ZeVector3 n{plane.x, plane.y, plane.z};
  const f32 len = ZeMath::sqrt(n.lengthSq());
  if (len >= kZeMatrixMinLength) n *= 1.0f / len;
  // The distance is divided in every case, as callers pass unit normals anyway.
  const f32 d = plane.w / len;
  for (int i = 0; i < 3; ++i) out.m[i] = {-2.0f * n[i] * n.x, -2.0f * n[i] * n.y, -2.0f * n[i] * n.z, 0};
  out.m[0].x += 1.0f;
  out.m[1].y += 1.0f;
  out.m[2].z += 1.0f;
  out.m[3] = {-2.0f * d * n.x, -2.0f * d * n.y, -2.0f * d * n.z, 1};
}

// Each extraction: the middle angle from the arcsine of its sine element, the outer
// two from atan2 of the elements holding their sine and cosine times the middle
// cosine. At gimbal lock (sine element at +-1) the middle angle is +-pi/2, the
// angle applied last is 0, and the first takes the whole remaining turn.

ZeVector3 ZeMatrix::toEulerYMiddleRev(const ZeMatrix& mat) {  // m02 = -sin y
  const auto& m = mat.m;
  const f32 e = m[0][2];
  if (e >= 1.0f) return {-zeMatrixAtan2(m[1][0], m[1][1]), -kZeMatrixHalfPi, 0};
  if (e <= -1.0f) return {zeMatrixAtan2(m[1][0], m[1][1]), kZeMatrixHalfPi, 0};
  return {zeMatrixAtan2(m[1][2], m[2][2]), -zeMatrixAsin(e), zeMatrixAtan2(m[0][1], m[0][0])};
}

ZeVector3 ZeMatrix::toEulerZMiddleRev(const ZeMatrix& mat) {  // m01 = sin z
  const auto& m = mat.m;
  const f32 e = m[0][1];
  if (e >= 1.0f) return {zeMatrixAtan2(m[1][2], m[2][2]), 0, kZeMatrixHalfPi};
  if (e <= -1.0f) return {zeMatrixAtan2(m[1][2], m[2][2]), 0, -kZeMatrixHalfPi};
  return {zeMatrixAtan2(-m[2][1], m[1][1]), zeMatrixAtan2(-m[0][2], m[0][0]), zeMatrixAsin(e)};
}

ZeVector3 ZeMatrix::toEulerXMiddleRev(const ZeMatrix& mat) {  // m12 = sin x
  const auto& m = mat.m;
  const f32 e = m[1][2];
  if (e >= 1.0f) return {kZeMatrixHalfPi, zeMatrixAtan2(m[0][1], m[0][0]), 0};
  if (e <= -1.0f) return {-kZeMatrixHalfPi, zeMatrixAtan2(-m[0][1], m[0][0]), 0};
  return {zeMatrixAsin(e), zeMatrixAtan2(-m[0][2], m[2][2]), zeMatrixAtan2(-m[1][0], m[1][1])};
}

ZeVector3 ZeMatrix::toEulerZMiddle(const ZeMatrix& mat) {  // m10 = -sin z
  const auto& m = mat.m;
  const f32 e = m[1][0];
  if (e >= 1.0f) return {0, zeMatrixAtan2(-m[2][1], m[2][2]), -kZeMatrixHalfPi};
  if (e <= -1.0f) return {0, zeMatrixAtan2(m[2][1], m[2][2]), kZeMatrixHalfPi};
  return {zeMatrixAtan2(m[1][2], m[1][1]), zeMatrixAtan2(m[2][0], m[0][0]), -zeMatrixAsin(e)};
}

ZeVector3 ZeMatrix::toEulerXMiddle(const ZeMatrix& mat) {  // m21 = -sin x
  const auto& m = mat.m;
  const f32 e = m[2][1];
  if (e >= 1.0f) return {-kZeMatrixHalfPi, 0, -zeMatrixAtan2(m[0][2], m[0][0])};
  // Row 0 is (cos z, 0, sin z) here; row 2 has no trace of z left at this lock.
  if (e <= -1.0f) return {kZeMatrixHalfPi, 0, zeMatrixAtan2(m[0][2], m[0][0])};
  return {-zeMatrixAsin(e), zeMatrixAtan2(m[2][0], m[2][2]), zeMatrixAtan2(m[0][1], m[1][1])};
}

ZeVector3 ZeMatrix::toEulerYMiddle(const ZeMatrix& mat) {  // m20 = sin y
  const auto& m = mat.m;
  const f32 e = m[2][0];
  if (e >= 1.0f) return {0, kZeMatrixHalfPi, zeMatrixAtan2(m[0][1], m[1][1])};
  if (e <= -1.0f) return {0, -kZeMatrixHalfPi, zeMatrixAtan2(m[0][1], m[1][1])};
  return {zeMatrixAtan2(-m[2][1], m[2][2]), zeMatrixAsin(e), zeMatrixAtan2(-m[1][0], m[0][0])};
}

ZeVector3 ZeMatrix::toEuler(const ZeMatrix& m, u32 order) {
  switch (order) {
    case kOrderXYZ: return toEulerYMiddleRev(m);
    case kOrderXZY: return toEulerZMiddleRev(m);
    case kOrderYXZ: return toEulerXMiddleRev(m);
    case kOrderYZX: return toEulerZMiddle(m);
    case kOrderZXY: return toEulerXMiddle(m);
    case kOrderZYX: return toEulerYMiddle(m);
    default: return {};
  }
}
