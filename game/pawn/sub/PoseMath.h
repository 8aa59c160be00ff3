// The matrix product of the pose helpers (joint helper, look-at), four lanes
// at a time: each row summed in the order a[i][0] b[0] + ... + a[i][3] b[3]
// of the one-float product, so it gives the same floats, only sooner.
#pragma once

#include <xmmintrin.h>

#include "core/math/ZeMatrix.h"

namespace poseMath {

// out = a x b; out may be a or b.
inline void multiply(const ZeMatrix& a, const ZeMatrix& b, ZeMatrix* out) {
  const __m128 p[4] = {_mm_loadu_ps(&b[0].x), _mm_loadu_ps(&b[1].x), _mm_loadu_ps(&b[2].x), _mm_loadu_ps(&b[3].x)};
  __m128 r[4];
  for (int k = 0; k < 4; ++k) {
    __m128 o = _mm_mul_ps(_mm_set1_ps(a[k].x), p[0]);
    o = _mm_add_ps(o, _mm_mul_ps(_mm_set1_ps(a[k].y), p[1]));
    o = _mm_add_ps(o, _mm_mul_ps(_mm_set1_ps(a[k].z), p[2]));
    r[k] = _mm_add_ps(o, _mm_mul_ps(_mm_set1_ps(a[k].w), p[3]));
  }
  for (int k = 0; k < 4; ++k) _mm_storeu_ps(&(*out)[k].x, r[k]);
}

}  // namespace poseMath
