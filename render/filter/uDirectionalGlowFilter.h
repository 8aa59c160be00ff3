// Two filters that copy the frame into a full-screen scratch target and draw
// one pass from the copy back into it. The directional glow streams light
// shafts from where a world light lies relative to the camera: a radial blur
// of the copy's bright parts. The fish eye bends the picture by one
// curvature value.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uDirectionalGlowFilter : public uFilter {
  ZE_DTI_DECLARE(uDirectionalGlowFilter)
public:
  static constexpr u32 kDefaultPriority = 1;
  static constexpr const char* kPoolName = "uDirectionalGlowFilter";
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr u32 kTargetFormat = 28;
  static constexpr u32 kGlowVariation = 30;  // of "tQdFilterRadialBlur"

  uDirectionalGlowFilter();
  ~uDirectionalGlowFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override {}
  void draw(cTrans* context) override;

  // The shafts' screen centre (x, y, the view direction's z) and blur width
  // for the unit direction `d` from the light to the eye, carried into the
  // view by `view`'s rotation.
  struct Aim {
    f32 mCentre[4];
    f32 mWidth;
  };
  Aim aim(const ZeVector3& d, const ZeMatrix& view) const;

  cTrans::Texture* mpTempTexture = nullptr;
  f32 mAlpha = 0.5f;
  f32 mLength = 1.0f;
  ZeVector4 mPos{0, 0, 0, 0};
  ZeVector4 mDirection{0, 0, 1, 0};  // written by every draw
  f32 mGlowThreshold = 2.0f;
  f32 mGlowOffset = 1.0f;
  ZeVector4 mColor{1, 1, 1, 1};
};

class uFishEyeFilter : public uFilter {
  ZE_DTI_DECLARE(uFishEyeFilter)
public:
  static constexpr u32 kDefaultPriority = 0x1040;
  static constexpr const char* kPoolName = "uFishEyeFilter";
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr u32 kTargetFormat = 28;
  static constexpr u32 kVariation = 6;  // of "tQdFilterVolumeNoise"

  uFishEyeFilter();
  ~uFishEyeFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  cTrans::Texture* mpTempTexture = nullptr;
  f32 mCurvature = 0.5f;
};
