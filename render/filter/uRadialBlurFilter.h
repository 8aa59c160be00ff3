// The radial blur screen filter: the bright parts of the frame copied into
// a scratch target and gathered along rays towards a centre, replacing the
// frame or blended onto it. The centre is a screen point (mode 0) or a
// world point projected onto the screen (modes 1 and 2), the effect fading
// as the centre leaves a window or the point goes away from the camera.
// The effect system's radial-blur control makes its own filters in mode 1
// and writes their settings every frame.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uRadialBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uRadialBlurFilter)
public:
  static constexpr u32 kDefaultPriority = 4100;  // after the motion blur
  static constexpr const char* kPoolName = "uRadialBlurFilter";
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr u32 kTargetFormat = 28;
  // The source word: a copy the effect system's radial-blur control writes
  // on every frame it drives the filter, starting from the value the
  // filter's constructor sets. Nothing in the filter reads it (its draw
  // takes every setting from the members below), so it carries no
  // behaviour; 0 is the value both start with.
  static constexpr u32 kDefaultSourceWord = 0;
  enum Mode : u32 { kModeScreen, kModeWorld, kModeWorldShorten };
  static constexpr u32 kMinSamples = 2, kMaxSamples = 16;
  static constexpr u32 kBlendCodeMax = 13, kBlendOpMax = 5;
  static constexpr u32 kBrightPassVariation = 31;

  uRadialBlurFilter();
  ~uRadialBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // Settings outside their tables (samples 2-16, factor codes 1-13,
  // operations 0-5) are refused, the old value kept.
  void setSamples(u32 v) {
    if (v >= kMinSamples && v <= kMaxSamples) mSamples = v;
  }
  u32 getSamples() const { return mSamples; }
  void setSrcBlend(u32 v) {
    if (v >= 1 && v <= kBlendCodeMax) mSrcBlend = v;
  }
  u32 getSrcBlend() const { return mSrcBlend; }
  void setDstBlend(u32 v) {
    if (v >= 1 && v <= kBlendCodeMax) mDstBlend = v;
  }
  u32 getDstBlend() const { return mDstBlend; }
  void setBlendOp(u32 v) {
    if (v <= kBlendOpMax) mBlendOp = v;
  }
  u32 getBlendOp() const { return mBlendOp; }

  // Centre (0-1 of the viewport, y down), fade and blur width of one draw
  // for a camera (its view matrix, view-projection and eye position).
  struct Aim {
    f32 mX, mY, mFade, mWidth;
  };
  Aim aim(const ZeMatrix& view, const ZeMatrix& viewProj, const ZeVector3& eye) const;
  // The same for any radial blur's settings (the multi radial blur's
  // requests aim alike): the mode, the screen centre, the world point, the
  // base width and the fade ramps (start, end) of the distance, the
  // vertical and the horizontal distance from the screen centre.
  struct AimSettings {
    u32 mMode;
    f32 mCenterX, mCenterY;
    ZeVector3 mWPos;
    f32 mBlurWidth;
    f32 mStartZ, mEndZ, mStartH, mEndH, mStartW, mEndW;
  };
  static Aim aimOf(const AimSettings& a, const ZeMatrix& view, const ZeMatrix& viewProj, const ZeVector3& eye);
  // The gather's variation for the sample count (held inside 2-16) and
  // whether it blends.
  u32 gatherVariation() const;

  cTrans::Texture* mpTempTexture = nullptr;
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
