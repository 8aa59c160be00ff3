// Ease curve evaluation through the cubic Bezier basis rows.
#include "core/math/ZeEase.h"

f32 ZeEase::evalEaseCurve(f32 c1, f32 c2, f32 t) {
  // Control values (0, c1, c2, 1) times the basis rows (-1, 3, -3, 1),
  // (3, -6, 3, 0), (-3, 3, 0, 0) and (1, 0, 0, 0) give the coefficients.
  const f32 a = 3.0f * c1 - 3.0f * c2 + 1.0f;
  const f32 b = -6.0f * c1 + 3.0f * c2;
  const f32 c = 3.0f * c1;
  return ((a * t + b) * t + c) * t;
}
