// The general 4x4 inverse by cofactors, for matrices that need not be affine
// (projections, view-projections). Inline: the filters take one or two a
// view each frame, and a call costs a tenth of the arithmetic.
#pragma once

#include <cmath>

#include "core/math/ZeMatrix.h"

namespace zemath {

// The inverse of m; the identity when m is singular or its determinant is not
// finite. The cofactors come from the twelve 2 x 2 minors of the top two rows
// (s) and the bottom two (c), each minor shared by four cofactors: half the
// products of expanding every 3 x 3 cofactor on its own.
inline ZeMatrix inverseOrIdentity(const ZeMatrix& m) {
  const f32 a00 = m.m[0].x, a01 = m.m[0].y, a02 = m.m[0].z, a03 = m.m[0].w;
  const f32 a10 = m.m[1].x, a11 = m.m[1].y, a12 = m.m[1].z, a13 = m.m[1].w;
  const f32 a20 = m.m[2].x, a21 = m.m[2].y, a22 = m.m[2].z, a23 = m.m[2].w;
  const f32 a30 = m.m[3].x, a31 = m.m[3].y, a32 = m.m[3].z, a33 = m.m[3].w;
  const f32 s0 = a00 * a11 - a01 * a10, s1 = a00 * a12 - a02 * a10, s2 = a00 * a13 - a03 * a10;
  const f32 s3 = a01 * a12 - a02 * a11, s4 = a01 * a13 - a03 * a11, s5 = a02 * a13 - a03 * a12;
  const f32 c0 = a20 * a31 - a21 * a30, c1 = a20 * a32 - a22 * a30, c2 = a20 * a33 - a23 * a30;
  const f32 c3 = a21 * a32 - a22 * a31, c4 = a21 * a33 - a23 * a31, c5 = a22 * a33 - a23 * a32;
  const f32 det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (det == 0.0f || !std::isfinite(det)) return ZeMatrix::identity();
  const f32 r = 1.0f / det;
  ZeMatrix out;
  out.m[0] = ZeVector4((a11 * c5 - a12 * c4 + a13 * c3) * r, (-a01 * c5 + a02 * c4 - a03 * c3) * r,
                       (a31 * s5 - a32 * s4 + a33 * s3) * r, (-a21 * s5 + a22 * s4 - a23 * s3) * r);
  out.m[1] = ZeVector4((-a10 * c5 + a12 * c2 - a13 * c1) * r, (a00 * c5 - a02 * c2 + a03 * c1) * r,
                       (-a30 * s5 + a32 * s2 - a33 * s1) * r, (a20 * s5 - a22 * s2 + a23 * s1) * r);
  out.m[2] = ZeVector4((a10 * c4 - a11 * c2 + a13 * c0) * r, (-a00 * c4 + a01 * c2 - a03 * c0) * r,
                       (a30 * s4 - a31 * s2 + a33 * s0) * r, (-a20 * s4 + a21 * s2 - a23 * s0) * r);
  out.m[3] = ZeVector4((-a10 * c3 + a11 * c1 - a12 * c0) * r, (a00 * c3 - a01 * c1 + a02 * c0) * r,
                       (-a30 * s3 + a31 * s1 - a32 * s0) * r, (a20 * s3 - a21 * s1 + a22 * s0) * r);
  return out;
}

}  // namespace zemath
