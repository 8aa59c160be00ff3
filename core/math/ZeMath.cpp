// Sine table, scalar trigonometry and the hue-lightness-saturation conversion.
#include "core/math/ZeMath.h"

#include <cmath>
#include <cstring>

f32 ZeMath::sinTable[ZeMath::kSinTableSize];
f64 ZeMath::atanTable[ZeMath::kAtanTableSize];

void ZeMath::initTables() {
  // The step is rounded to a float first; the product and the sine are not.
  const f32 step = static_cast<f32>(6.283185307179586 / kSinTableSize);
  for (u32 i = 0; i < kSinTableSize; ++i) sinTable[i] = static_cast<f32>(std::sin(i * static_cast<f64>(step)));
  for (u32 k = 0; k < kAtanTableSize; ++k) atanTable[k] = std::atan(k / 64.0);
}

namespace {
// Before any other initialiser of the engine, so code that runs before main
// already reads a full table.
struct ZeMathTableInit {
  ZeMathTableInit() { ZeMath::initTables(); }
};
__attribute__((init_priority(200))) ZeMathTableInit gZeMathTableInit;
}  // namespace

f32 ZeMath::sin(f32 a) { return static_cast<f32>(std::sin(static_cast<f64>(a))); }
f32 ZeMath::cos(f32 a) { return static_cast<f32>(std::cos(static_cast<f64>(a))); }
void ZeMath::sinCos(f32 a, f32& s, f32& c) {
  // The C library's pair shares the argument reduction and gives the same
  // doubles as its two single functions.
  if (a == 0.0f) {  // the library's answer, the zero's sign kept
    s = a;
    c = 1.0f;
    return;
  }
  f64 sd = 0, cd = 0;
  ::sincos(static_cast<f64>(a), &sd, &cd);
  s = static_cast<f32>(sd);
  c = static_cast<f32>(cd);
}
f32 ZeMath::sqrt(f32 a) { return static_cast<f32>(std::sqrt(static_cast<f64>(a))); }

f32 ZeMath::atan2(f32 y, f32 x) {
  // The zeros' rules worked out here, as the library has them: a zero over
  // any x (not NaN) is the zero or pi by the sign of x, signed as y is; any
  // other y (not NaN) over a zero is a signed half pi. An unturned unit's
  // yaw read is one of them.
  constexpr f32 kPi = static_cast<f32>(3.141592653589793), kHalfPi = static_cast<f32>(1.5707963267948966);
  if (y == 0.0f && !std::isnan(x)) return std::copysign(std::signbit(x) ? kPi : 0.0f, y);
  if (x == 0.0f && !std::isnan(y)) return std::copysign(kHalfPi, y);
  // Infinities and NaN keep the library's own rules.
  if (!std::isfinite(y) || !std::isfinite(x))
    return static_cast<f32>(std::atan2(static_cast<f64>(y), static_cast<f64>(x)));
  const f64 ay = std::fabs(static_cast<f64>(y)), ax = std::fabs(static_cast<f64>(x));
  const bool steep = ay > ax;
  const f64 a = steep ? ax : ay, b = steep ? ay : ax;  // 0 < a / b <= 1
  // The nearest 64th of the ratio (a float quotient is close enough: any k
  // within a 128th and a hair keeps the series below short), then
  // atan(a / b) = atan(c) + atan(u), u = (a - c b) / (b + c a).
  // c b and c a are exact (7 bits by 24), so u carries a rounding or two.
  const u32 k = static_cast<u32>(static_cast<f32>(a) / static_cast<f32>(b) * 64.0f + 0.5f);
  const f64 c = k * (1.0 / 64.0);
  const f64 u = (a - c * b) / (b + c * a), u2 = u * u, u4 = u2 * u2;
  // The series to u^7 (|u| is at most 1/128 and a hair): the first term left
  // out is below |u| x 2^-59. Its terms in two independent halves.
  const f64 series = u + u * u2 * ((-1.0 / 3 + u2 * (1.0 / 5)) + u4 * (-1.0 / 7));
  // The octant folds as selects, not branches (the signs are as likely
  // either way): pi/2 + -r rounds as pi/2 - r does, 0 + r is r.
  f64 r = atanTable[k] + series;
  r = (steep ? 1.5707963267948966 : 0.0) + (steep ? -r : r);
  r = (x < 0.0f ? 3.141592653589793 : 0.0) + (x < 0.0f ? -r : r);
  r = std::copysign(r, static_cast<f64>(y));
  // r is within a few double ulps of the true angle, as is the library's
  // answer; both round to the same float unless a rounding boundary lies
  // within this margin (a generous 2^-40 of the angle) of r.
  const f64 margin = std::fabs(r) * 0x1p-40;
  const f32 below = static_cast<f32>(r - margin), above = static_cast<f32>(r + margin);
  if (below == above) return below;
  return static_cast<f32>(std::atan2(static_cast<f64>(y), static_cast<f64>(x)));
}

namespace {
// One channel of the hue ramp: rising over [0, 1), full up to 3, falling to 4.
f32 zeHueRamp(f32 m1, f32 m2, f32 x) {
  if (x < 1.0f) return m1 + (m2 - m1) * x;
  if (x < 3.0f) return m2;
  if (x < 4.0f) return m1 + (m2 - m1) * (4.0f - x);
  return m1;
}

f32 zeWrapHue(f32 x) {
  if (x >= 6.0f) return x - 6.0f;
  if (x < 0.0f) return x + 6.0f;
  return x;
}
}  // namespace

ZeVector4 ZeMath::hslToRgb(f32 hue, f32 lightness, f32 saturation, f32 alpha) {
  const f32 m2 = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                   : lightness + saturation - lightness * saturation;
  const f32 m1 = 2.0f * lightness - m2;
  if (saturation == 0.0f) return {lightness, lightness, lightness, alpha};
  return {zeHueRamp(m1, m2, zeWrapHue(hue + 2.0f)), zeHueRamp(m1, m2, hue),
          zeHueRamp(m1, m2, zeWrapHue(hue - 2.0f)), alpha};
}

bool ZeMath::differsFromDefaultBlock(const f32 block[16]) {
  static constexpr f32 kDefaultBlock[16] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
  return std::memcmp(block, kDefaultBlock, sizeof(kDefaultBlock)) != 0;
}

f32 ZeMath::evalSplineCurve8(const f32 curve[16], f32 x) {
  const f32* k = curve;
  const f32* y = curve + 8;
  if (x == 0.0f) return clamp01(y[0]);
  u32 i = 0;
  for (u32 j = 0; j < 8; ++j)
    if (k[j] >= x) {
      i = j > 0 ? j - 1 : 0;
      break;
    }
  if (i > 6) i = 6;
  const f32 h = k[i + 1] - k[i];
  f32 v = y[i];
  if (h != 0.0f) {
    const f32 dy = y[i + 1] - y[i];
    f32 m0 = dy;
    if (i > 0 && k[i] != k[i - 1]) m0 = (y[i + 1] - (y[i - 1] + (1.0f - h / (k[i] - k[i - 1])) * (y[i] - y[i - 1]))) / 2.0f;
    // The key after the interval is read only when there is one: a last
    // knot short of 1 ends the curve there.
    f32 m1 = dy;
    if (k[i + 1] != 1.0f && i + 2 < 8 && k[i + 2] != k[i + 1])
      m1 = (y[i + 1] + (h / (k[i + 2] - k[i + 1])) * (y[i + 2] - y[i + 1]) - y[i]) / 2.0f;
    const f32 s = (x - k[i]) / h;
    v = (2 * y[i] - 2 * y[i + 1] + m0 + m1) * s * s * s + (3 * y[i + 1] - 3 * y[i] - 2 * m0 - m1) * s * s + m0 * s + y[i];
  }
  if (!(v < 1.0f)) return 1.0f;
  return v <= 0.0f ? 0.0f : v;
}
