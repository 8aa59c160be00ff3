// Feedback blur filter unit: every frame blended with a zoomed copy of the
// filter's own previous result, smearing the picture outward from a centre
// (a zoom trail). A frame or more without a draw makes the history stale:
// the blend is skipped once and the trail starts again from that frame.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uFeedbackBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uFeedbackBlurFilter)
public:
  static constexpr u32 kDefaultPriority = 4112;  // after the radial blur
  static constexpr u32 kTextureFlags = 0x4004u;
  static constexpr u32 kTextureFormat = 28;

  uFeedbackBlurFilter();
  ~uFeedbackBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  cTrans::Texture* mpTempTexture = nullptr;
  bool mReset = true;
  f32 mAlpha = 0.7f;
  ZeVector4 mCenter{0.5f, 0.5f, 0, 0};
  f32 mBlurStart = 1.0f;
  f32 mBlurWidth = 0.0f;
  s32 mLastFrame = 0;  // the render system's frame of the last draw
};
