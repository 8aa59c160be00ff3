// Matrix inverse, the symmetric eigen solver and the 8-point curve.
#include "geometry/ZeGeomMath.h"

namespace ZeGeomMath {

ZeMatrix inverse(const ZeMatrix& mat) {
  f32 m[16], inv[16];
  for (int i = 0; i < 16; ++i) m[i] = mat.m[i / 4][i % 4];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  f32 det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  ZeMatrix out;
  if (det == 0.0f) return out;
  f32 k = 1.0f / det;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = inv[i] * k;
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
