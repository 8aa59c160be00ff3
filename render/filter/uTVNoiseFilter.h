// TV-noise filter unit: luminance and chroma noise with scan lines over the
// frame, from a noise and a mask texture it holds one reference to each. Its
// pass is not here yet: the unit carries the settings its owners write.
#pragma once

#include "render/filter/uFilter.h"

class cResource;

class uTVNoiseFilter : public uFilter {
  ZE_DTI_DECLARE(uTVNoiseFilter)
public:
  uTVNoiseFilter() = default;
  ~uTVNoiseFilter() override;
  void registerProperties(ZePropertyList* list) override;

  f32 mNoisePower = 0.04f;
  f32 mNoisePowerCroma = 0.25f;
  f32 mScaleY = 0.75f;
  f32 mScaleCrCb = 0.25f;
  f32 mScanlineAlpha = 0.0f;
  bool mEnableBlankScan = false;
  // Counted references; whoever stores one adds it and releases the old.
  cResource* mpTVNoiseTexture = nullptr;
  cResource* mpTVMaskTexture = nullptr;
};
