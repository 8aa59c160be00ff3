// Small vector helpers the chain unit's build and solver share.
#pragma once

#include <cmath>

#include "core/math/ZeMatrix.h"

namespace chainmath {

inline ZeVector3 rowOf(const ZeMatrix& m, int r) { return {m[r].x, m[r].y, m[r].z}; }
inline ZeVector3 translationOf(const ZeMatrix& m) { return rowOf(m, 3); }
// The length of a row over all four components.
inline f32 rowLength4(const ZeVector4& r) { return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w); }

}  // namespace chainmath
