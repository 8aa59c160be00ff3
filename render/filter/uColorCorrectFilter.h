// Colour-correction filter unit: sixteen correctors, each a kind of colour
// change with two factor sets, applied to the views its view bits name. The
// filter's drawing and its corrector properties are not here yet: the unit
// carries its settings.
#pragma once

#include "core/math/ZeHermiteCurve.h"
#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uColorCorrectFilter : public uFilter {
  ZE_DTI_DECLARE(uColorCorrectFilter)
public:
  static constexpr u32 kCorrectorNum = 16;
  static constexpr u32 kMoveLine = 4;
  struct Corrector {
    bool mEnable = false;
    u32 mType = 0;
    ZeVector3 mFactor{0, 0, 0};
    ZeVector3 mFactor2{0, 0, 0};
    // The 4 x 4 colour matrix the corrector applies (row vectors).
    ZeMatrix mMatrix = ZeMatrix::identity();
  };

  uColorCorrectFilter() = default;

  Corrector mCorrector[kCorrectorNum];
  // Per-channel gamma and tone curves; while the forced flag is set the
  // curves are the filter's own, whatever a caller writes after.
  ZeVector3 mGamma{1, 1, 1};
  ZeHermiteCurve mToneCurveR, mToneCurveG, mToneCurveB;
  bool mbForceToneCurve = false;
};
