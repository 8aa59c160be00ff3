// Enemy c1's shared angle rule.
#include "game/enemy/uEmc1.h"

#include <cmath>

f32 uEmc1::wrapAngle2Pi(f32 a) {
  static constexpr f32 kTwoPi = 6.2831853f;
  if (!std::isfinite(a)) return 0.0f;
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}
