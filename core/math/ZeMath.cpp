// Sine table, scalar trigonometry and the hue-lightness-saturation conversion.
#include "core/math/ZeMath.h"

#include <cmath>
#include <cstring>

f32 ZeMath::sinTable[ZeMath::kSinTableSize];

void ZeMath::initTables() {
  // The step is rounded to a float first; the product and the sine are not.
  const f32 step = static_cast<f32>(6.283185307179586 / kSinTableSize);
  for (u32 i = 0; i < kSinTableSize; ++i) sinTable[i] = static_cast<f32>(std::sin(i * static_cast<f64>(step)));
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
