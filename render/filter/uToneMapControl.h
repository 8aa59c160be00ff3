// Tone-map control unit: the adaption settings the tone-map filter of its
// views reads (mid grey, luminance range, adaption speeds, the adjust curve
// and the metering centre). Its metering and the filter's use of it are not
// here yet: the unit carries the settings its owners write.
#pragma once

#include "core/math/ZeHermiteCurve.h"
#include "render/filter/uFilter.h"

class uToneMapControl : public uFilter {
  ZE_DTI_DECLARE(uToneMapControl)
public:
  uToneMapControl() = default;
  void registerProperties(ZePropertyList* list) override;

  f32 mMidGray = 0.18f;
  f32 mMinLuminance = 0.1f;
  f32 mMaxLuminance = 50.0f;
  f32 mBtSensitivity = 0.05f;
  f32 mDkSensitivity = 0.05f;
  ZeHermiteCurve mAdjustCurve;
  f32 mCenterRegion = 0.5f;
  f32 mCenterWeight = 0.5f;
};
