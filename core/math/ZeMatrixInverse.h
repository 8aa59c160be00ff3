// The general 4x4 inverse by cofactors, for matrices that need not be affine
// (projections, view-projections).
#pragma once

#include "core/math/ZeMatrix.h"

namespace zemath {

// The inverse of m; the identity when m is singular or its determinant is not
// finite.
ZeMatrix inverseOrIdentity(const ZeMatrix& m);

}  // namespace zemath
