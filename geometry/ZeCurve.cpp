// Cubic curve coefficients and spherical-harmonic light projections.
#include "geometry/ZeCurve.h"

namespace ZeCurve {

namespace {

// Basis weights of c0..c3 for the control values q0..q3.
const f32 kCubicWeights[4][4] = {
    {1.0f, -1.8333334f, 1.0f, -0.16666667f},
    {0.0f, 3.0f, -2.5f, 0.5f},
    {0.0f, -1.5f, 2.0f, -0.5f},
    {0.0f, 0.33333334f, -0.5f, 0.16666667f},
};

// Summed in the order q1, q0, q2, q3.
f32 cubicTerm(int k, f32 q0, f32 q1, f32 q2, f32 q3) {
  // The first index picks the control value and the second the coefficient. Values 0, 1, 8, 27
  // (the cube of u) give about 3 - 12 + 9 = 0 for c1 and 0.5 - 4 + 4.5 = 1 for c3.
  return kCubicWeights[1][k] * q1 + kCubicWeights[0][k] * q0 + kCubicWeights[2][k] * q2 + kCubicWeights[3][k] * q3;
}

// Reads the components by index from a pointer to x, so they must lie next to each other in
// memory.
void cubicRows(const f32* q0, const f32* q1, const f32* q2, const f32* q3, int components, ZeVector4* out) {
  for (int k = 0; k < 4; ++k) {
    // With three components w is not assigned and keeps the value ZeVector4 constructs with.
    ZeVector4 row;
    for (int c = 0; c < components; ++c) row[c] = cubicTerm(k, q0[c], q1[c], q2[c], q3[c]);
    // The offset leaves row 0 alone, so out needs five rows. Rows are written while the control
    // values are still being read for later k, so out must not overlap them.
    out[k + 1] = row;
  }
}

}  // namespace

void cubicCoefficients(const ZeVector3* points, ZeVector4* out) {
  cubicRows(&points[0].x, &points[1].x, &points[2].x, &points[3].x, 3, out);
}

void cubicCoefficientsFromPoints(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3,
                                 ZeVector4* out) {
  cubicRows(&p0.x, &p1.x, &p2.x, &p3.x, 3, out);
}

void cubicCoefficients4(const ZeVector4* points, ZeVector4* out) {
  cubicRows(&points[0].x, &points[1].x, &points[2].x, &points[3].x, 4, out);
}

// Packs c0..c3 into x..w of row 1 instead of one per row, so the curve is the dot product of row 1
// with (1, u, u², u³).
void cubicCoefficientsScalar(const ZeVector4& values, ZeVector4* out) {
  out[1] = {cubicTerm(0, values.x, values.y, values.z, values.w), cubicTerm(1, values.x, values.y, values.z, values.w),
            cubicTerm(2, values.x, values.y, values.z, values.w), cubicTerm(3, values.x, values.y, values.z, values.w)};
  out[2] = out[3] = out[4] = ZeVector4();
}

}  // namespace ZeCurve

namespace ZeSH {

namespace {
constexpr f32 kDirectionalScale = 2.956793f;  // 16π/17
constexpr f32 kBand0 = 0.8340965f;            // 0.282095 · 16π/17
constexpr f32 kBand1 = 0.488603f;             // √(3/(4π))
constexpr f32 kBand2Cross = 1.0925484f;       // √(15/(4π))
constexpr f32 kBand2Zonal = 0.315392f;        // √(5/(16π))
constexpr f32 kBand2Diff = 0.546274f;         // √(15/(16π))
constexpr f32 kHemiBand0 = 5.317363f;
constexpr f32 kHemiBand1 = 3.0699797f;
}  // namespace

// Expects d at unit length: nothing here normalises it, and the 3z² - 1 term holds only for a unit
// vector. For d = (0, 0, 1) and a channel of 1, entry 0 is 0.834, entry 2 about 1.445, entry 6
// about 1.865 and the rest are zero.
void evalDirectionalLight(const ZeVector3& d, const ZeVector3& colour, f32* red, f32* green, f32* blue) {
  f32 x = d.x, y = d.y, z = d.z, n = kDirectionalScale;
  const f32 basis[9] = {0, (-y * kBand1) * n, (z * kBand1) * n, (-x * kBand1) * n, (x * y * kBand2Cross) * n,
                        (-y * z * kBand2Cross) * n, ((3 * z * z - 1) * kBand2Zonal) * n, (-x * z * kBand2Cross) * n,
                        ((x * x - y * y) * kBand2Diff) * n};
  f32* out[3] = {red, green, blue};
  for (int ch = 0; ch < 3; ++ch) {
    // kBand0 already contains the directional scale, so this entry bypasses basis[0], which is
    // just a placeholder.
    out[ch][0] = colour[ch] * kBand0;
    for (int i = 1; i < 9; ++i) out[ch][i] = colour[ch] * basis[i];
  }
}

// Splits the two colours into their mean, which goes to entry 0, and half their difference, which
// tilts entries 1 to 3 along d. Top 3 and bottom 1 give a mean of 2 and h = 1; equal colours leave
// no tilt. Swapping the colours equals negating d.
void evalHemisphereLight(const ZeVector3& top, const ZeVector3& bottom, const ZeVector3& d, f32* red, f32* green,
                         f32* blue) {
  f32* out[3] = {red, green, blue};
  for (int ch = 0; ch < 3; ++ch) {
    f32 t = top[ch], b = bottom[ch];
    f32 h = (t - b) * 0.5f;
    out[ch][0] = (t + b) * 0.5f * kHemiBand0;
    out[ch][1] = h * (-d.y * kHemiBand1);
    out[ch][2] = h * (d.z * kHemiBand1);
    out[ch][3] = h * (-d.x * kHemiBand1);
    // Clears the second-order entries so that a reused array keeps nothing from an earlier light.
    for (int i = 4; i < 9; ++i) out[ch][i] = 0;
  }
}

}  // namespace ZeSH
