// Cubic curve through four control values and the spherical-harmonic
// projections of directional and hemisphere lights.
#pragma once

#include "core/math/ZeVector.h"

namespace ZeCurve {
// Rows 1 to 4 of out receive c0..c3 of the cubic through the values at
// u = 0, 1, 2, 3; row 0 is the caller's and stays untouched.
void cubicCoefficients(const ZeVector3* points, ZeVector4* out);
void cubicCoefficientsFromPoints(const ZeVector3& p0, const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3,
                                 ZeVector4* out);
void cubicCoefficients4(const ZeVector4* points, ZeVector4* out);
void cubicCoefficientsScalar(const ZeVector4& values, ZeVector4* out);
}  // namespace ZeCurve

namespace ZeSH {
// Nine second-order coefficients per channel; the arrays are overwritten.
void evalDirectionalLight(const ZeVector3& d, const ZeVector3& colour, f32* red, f32* green, f32* blue);
void evalHemisphereLight(const ZeVector3& top, const ZeVector3& bottom, const ZeVector3& d, f32* red, f32* green,
                         f32* blue);
}  // namespace ZeSH
