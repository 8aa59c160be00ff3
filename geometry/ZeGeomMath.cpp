// Matrix inverse, the symmetric eigen solver and the 8-point curve.
#include "geometry/ZeGeomMath.h"

#include <xmmintrin.h>

namespace ZeGeomMath {

// The adjugate from the twelve 2x2 minors of rows 0-1 and rows 2-3, four
// entries of a row at a time; adj x M = det I gives the determinant from the
// adjugate's first row and the matrix's first column.
ZeMatrix inverse(const ZeMatrix& mat) {
  const __m128 a = _mm_load_ps(&mat.m[0].x), b = _mm_load_ps(&mat.m[1].x);
  const __m128 c = _mm_load_ps(&mat.m[2].x), d = _mm_load_ps(&mat.m[3].x);
  // Minors of columns (0 1, 1 2, 2 3, 3 0) and (0 2, 1 3, 2 0, 3 1); the
  // minor of (3 0) is minus that of (0 3).
  const auto minors = [](__m128 u, __m128 v, __m128 uShift, __m128 vShift) {
    return _mm_sub_ps(_mm_mul_ps(u, vShift), _mm_mul_ps(v, uShift));
  };
  const __m128 xab = minors(a, b, _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 3, 2, 1)),
                            _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 2, 1)));
  const __m128 yab = minors(a, b, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2)),
                            _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 0, 3, 2)));
  const __m128 xcd = minors(c, d, _mm_shuffle_ps(c, c, _MM_SHUFFLE(0, 3, 2, 1)),
                            _mm_shuffle_ps(d, d, _MM_SHUFFLE(0, 3, 2, 1)));
  const __m128 ycd = minors(c, d, _mm_shuffle_ps(c, c, _MM_SHUFFLE(1, 0, 3, 2)),
                            _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 0, 3, 2)));
  // Each q holds one pair of columns: its minor of rows 2-3 twice, then of rows 0-1 twice.
  const __m128 q01 = _mm_shuffle_ps(xcd, xab, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 q12 = _mm_shuffle_ps(xcd, xab, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 q23 = _mm_shuffle_ps(xcd, xab, _MM_SHUFFLE(2, 2, 2, 2));
  const __m128 q30 = _mm_shuffle_ps(xcd, xab, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 q02 = _mm_shuffle_ps(ycd, yab, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 q13 = _mm_shuffle_ps(ycd, yab, _MM_SHUFFLE(1, 1, 1, 1));
  // p_k = (b_k, a_k, d_k, c_k): column k of the rows in the order 1, 0, 3, 2.
  __m128 p0 = b, p1 = a, p2 = d, p3 = c;
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  const __m128 sign = _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f), negSign = _mm_setr_ps(-1.0f, 1.0f, -1.0f, 1.0f);
  const auto row = [](__m128 s, __m128 u, __m128 qu, __m128 v, __m128 qv, __m128 w, __m128 qw) {
    return _mm_mul_ps(s, _mm_add_ps(_mm_add_ps(_mm_mul_ps(u, qu), _mm_mul_ps(v, qv)), _mm_mul_ps(w, qw)));
  };
  const __m128 zero = _mm_setzero_ps();
  const __m128 r0 = row(sign, p1, q23, p2, _mm_sub_ps(zero, q13), p3, q12);
  const __m128 r1 = row(negSign, p0, q23, p2, q30, p3, q02);
  const __m128 r2 = row(sign, p0, q13, p1, q30, p3, q01);
  const __m128 r3 = row(negSign, p0, q12, p1, _mm_sub_ps(zero, q02), p2, q01);
  __m128 t = _mm_mul_ps(r0, _mm_shuffle_ps(p0, p0, _MM_SHUFFLE(2, 3, 0, 1)));
  t = _mm_add_ps(t, _mm_movehl_ps(t, t));
  t = _mm_add_ss(t, _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)));
  const f32 det = _mm_cvtss_f32(t);
  ZeMatrix out;
  if (det == 0.0f) return out;
  const __m128 k = _mm_set1_ps(1.0f / det);
  _mm_store_ps(&out.m[0].x, _mm_mul_ps(r0, k));
  _mm_store_ps(&out.m[1].x, _mm_mul_ps(r1, k));
  _mm_store_ps(&out.m[2].x, _mm_mul_ps(r2, k));
  _mm_store_ps(&out.m[3].x, _mm_mul_ps(r3, k));
  return out;
}

}  // namespace ZeGeomMath

namespace ZeGeomMath {

namespace {
void jacobiRotate(f32 a[3][3], int i, int j, int k, int l, f32 s, f32 tau) {
  f32 g = a[i][j], h = a[k][l];
  a[i][j] = g - s * (h + g * tau);
  a[k][l] = h + s * (g - h * tau);
}
}  // namespace

void jacobiEigen3(f32 a[3][3], f32 v[3][3], f32 d[3]) {
  f32 b[3], z[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0f : 0.0f;
    b[i] = d[i] = a[i][i];
  }
  static const int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    f32 sum = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (sum == 0.0f) return;
    f32 threshold = sweep < 3 ? 0.022222223f * sum : 0.0f;
    for (const auto& pair : kPairs) {
      int p = pair[0], q = pair[1];
      f32 g = 100.0f * std::fabs(a[p][q]);
      if (sweep >= 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
        a[p][q] = 0;
        continue;
      }
      if (std::fabs(a[p][q]) <= threshold) continue;
      f32 h = d[q] - d[p];
      f32 t;
      if (std::fabs(h) + g == std::fabs(h)) {
        t = a[p][q] / h;
      } else {
        f32 theta = 0.5f * h / a[p][q];
        t = 1.0f / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
        if (theta < 0) t = -t;
      }
      f32 c = 1.0f / std::sqrt(t * t + 1.0f), s = t * c, tau = s / (1.0f + c);
      h = t * a[p][q];
      z[p] -= h;
      z[q] += h;
      d[p] -= h;
      d[q] += h;
      a[p][q] = 0;
      for (int j = 0; j < p; ++j) jacobiRotate(a, j, p, j, q, s, tau);
      for (int j = p + 1; j < q; ++j) jacobiRotate(a, p, j, j, q, s, tau);
      for (int j = q + 1; j < 3; ++j) jacobiRotate(a, p, j, q, j, s, tau);
      for (int j = 0; j < 3; ++j) jacobiRotate(v, j, p, j, q, s, tau);
    }
    for (int i = 0; i < 3; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0;
    }
  }
}

f32 evalSplineCurve8(const f32* curve, f32 x) {
  const f32* kx = curve;
  const f32* ky = curve + 8;
  if (x == 0.0f) return ky[0];
  int i = 0;
  for (int j = 0; j < 8; ++j) {
    if (kx[j] >= x) {
      i = j - 1;
      break;
    }
  }
  // Arguments at or before the first knot, or a last knot short of 1, would
  // read outside the 16 floats: keep the interval and its neighbours inside.
  if (i < 0) i = 0;
  if (i > 6) i = 6;
  f32 h = kx[i + 1] - kx[i];
  f32 y0 = ky[i], y1 = ky[i + 1];
  f32 m0 = y1 - y0;
  if (i > 0 && kx[i] - kx[i - 1] != 0.0f)
    m0 = (y1 - (ky[i - 1] + (1.0f - h / (kx[i] - kx[i - 1])) * (y0 - ky[i - 1]))) * 0.5f;
  f32 m1 = y1 - y0;
  if (kx[i + 1] != 1.0f && i + 2 <= 7 && kx[i + 2] - kx[i + 1] != 0.0f)
    m1 = (y1 + (h / (kx[i + 2] - kx[i + 1])) * (ky[i + 2] - y1) - y0) * 0.5f;
  f32 s = h != 0.0f ? (x - kx[i]) / h : 0.0f;
  f32 v = (2 * y0 - 2 * y1 + m0 + m1) * s * s * s + (3 * y1 - 3 * y0 - 2 * m0 - m1) * s * s + m0 * s + y0;
  if (!(v < 1.0f)) return 1.0f;
  if (v <= 0.0f) return 0.0f;
  return v;
}

}  // namespace ZeGeomMath
