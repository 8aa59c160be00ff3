// The radial blur screen filter: the frame gathered along rays towards a
// centre. This form carries the settings the effect system writes into it
// each frame; its scratch target and its drawing are not here yet.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uRadialBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uRadialBlurFilter)
public:
  static constexpr u32 kDefaultPriority = 4100;  // after the motion blur
  // The word the filter starts with as its source (the effect system copies
  // the same value when it drives one).
  static constexpr u32 kDefaultSourceWord = 0;
  enum Mode : u32 { kModeScreen, kModeWorld, kModeWorldShorten };

  uRadialBlurFilter();
  void registerProperties(ZePropertyList* list) override;

  u32 mMode = kModeScreen;
  f32 mBlurStart = 1.0f;
  f32 mBlurWidth = -0.1f;
  u32 mSamples = 16;
  ZeVector4 mCenter{0.5f, 0.5f, 0, 0};
  ZeVector3 mWPos{0, 0, 0};
  f32 mStartZ = 0.0f, mEndZ = 10000.0f;
  f32 mStartH = 0.5f, mEndH = 1.0f;
  f32 mStartW = 0.5f, mEndW = 1.0f;
  ZeVector4 mColor{1, 1, 1, 1};
  f32 mBrightThreshold = 0.0f;
  u32 mSrcBlend = 5, mDstBlend = 2, mBlendOp = 0;
  u32 mSourceWord = kDefaultSourceWord;
};
