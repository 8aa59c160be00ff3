// Atmospheric in-scattering laid over the frame: per-channel Rayleigh and
// Mie settings become extinction and scattering coefficients and phase
// terms on the CPU, which one in-place pass uses with the sun's colour and
// direction and the depth buffer.
#pragma once

#include <limits>

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uLightScatteringFilter : public uFilter {
  ZE_DTI_DECLARE(uLightScatteringFilter)
public:
  static constexpr u32 kDefaultPriority = 23000;
  static constexpr f32 kRayleighPhase = 0.059683103f;  // 3 / (16 pi)
  static constexpr f32 kMiePhase = 0.079577468f;       // 1 / (4 pi)
  static constexpr f32 kMieScale = 0.00001f;
  static constexpr f64 kMieExponent = 0.84;

  // The pass's five vectors.
  struct Factors {
    ZeVector4 mFactor0, mFactor1, mFactor2, mSunColor, mSunDir;
  };
  // The Rayleigh coefficient 1 / R^4 and the Mie 0.00001 / M^0.84 (the power
  // in double precision) of one channel; a parameter of 0 gives 0 rather
  // than infinity.
  static f32 rayleighOf(f32 r);
  static f32 mieOf(f32 m);
  Factors factors() const;

  uLightScatteringFilter() { mPriority = kDefaultPriority; }
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  ZeVector3 mMeiScattering{100, 100, 100};
  ZeVector3 mRaylieghScattering{100, 100, 100};
  ZeVector3 mSunColor{1, 1, 1};
  ZeVector3 mSunDir{1, 0, 0};
  f32 mMeiDirective = 0.0f;
  f32 mBlendFactor = 0.5f;

private:
  // The Mie coefficients of the last parameters seen: the settings seldom
  // change between frames, and the power is the dearest step.
  static constexpr f32 kNoKey = std::numeric_limits<f32>::quiet_NaN();
  mutable f32 mMieKey[3] = {kNoKey, kNoKey, kNoKey};
  mutable f32 mMieValue[3] = {};
};
