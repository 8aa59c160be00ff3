// The ease curve shared by effects and animation: a cubic from 0 to 1 shaped by
// two inner control values.
#pragma once

#include "core/ZeTypes.h"

struct ZeEase {
  // 3t(1 - t)^2 c1 + 3t^2(1 - t) c2 + t^3, as a polynomial in t. t is not
  // clamped: outside [0, 1] the cubic extrapolates. (1/3, 2/3) gives t itself.
  static f32 evalEaseCurve(f32 c1, f32 c2, f32 t);
};
