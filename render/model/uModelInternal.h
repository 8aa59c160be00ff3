// Small routines the model unit's source files share.
#pragma once

#include <cmath>

#include "core/math/ZeMatrix.h"

namespace umodel {

// The largest length of rows 0-2, each measured over all four of its values:
// how much a joint matrix may scale a bounding sphere.
inline f32 largestRowLength(const ZeMatrix& m) {
  f32 largest = 0.0f;
  for (int r = 0; r < 3; ++r) {
    const ZeVector4& row = m[r];
    const f32 length = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
    if (length > largest) largest = length;
  }
  return largest;
}

}  // namespace umodel
