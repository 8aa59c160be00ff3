// A hermite curve as property values carry it: eight key x values, then
// eight key y values. The identity curve has x = y = (0, 1, 1, 1, 1, 1, 1, 1).
#pragma once

#include "core/ZeTypes.h"

struct ZeHermiteCurve {
  static constexpr u32 kKeyNum = 8;
  f32 mValue[2 * kKeyNum] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
  static constexpr ZeHermiteCurve identity() { return ZeHermiteCurve{}; }
  bool operator==(const ZeHermiteCurve&) const = default;
};
