// The quaternion of a matrix's rotation rows, shared by the positioned unit
// and the physics bridge.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"

// The quaternion (x, y, z, w) of the orthonormal rotation rows 0-2 of `m`
// (row-vector convention), of either sign.
ZeQuaternion quatOfRotationRows(const ZeMatrix& m);
