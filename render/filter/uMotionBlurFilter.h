// Motion-blur filter unit: the frame blurred along each pixel's motion. One
// velocity map gathers the camera's motion (per pixel from the depth and
// the current and previous camera matrices) and the moving units' own
// motion (their stretch draws, draw mode 32); the last pass gathers a
// scratch copy of the frame along it. A camera schedule plays the filter as
// its track "MotionBlurFilter"; the stage hides it (view byte 0) while a
// camera schedule of its own plays and shows it again (view byte 1) after.
#pragma once

#include "render/filter/uFilter.h"

class uMotionBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uMotionBlurFilter)
public:
  // The track name schedules give the unit.
  static constexpr const char* kTrackName = "MotionBlurFilter";
  // Filters move on this line of the unit manager.
  static constexpr u32 kMoveLine = 4;
  static constexpr const char* kPoolName = "uMotionBlurFilter";
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr const char* kVelocityName = "Velocity";
  static constexpr u32 kDefaultPriority = 4096;  // after the bloom, before the radial blur
  static constexpr u32 kTargetFormat = 28;       // 8-bit RGBA
  static constexpr u32 kVelocityRasterWord = 0x05C80440u;  // no depth test, RGB written, alpha not
  static constexpr u32 kSLIClearColour = 0xFF000000u;
  static constexpr u32 kStretchMode = 32;  // the units' stretch draw mode
  static constexpr f32 kMinLimit = 0.00001f;

  uMotionBlurFilter();
  ~uMotionBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;
  // The pass sequence: full-scene copy into "TempScene", the velocity map
  // (camera then stretch), the gather back into the frame.
  static void drawPasses(cTrans* context, uMotionBlurFilter* filter);

  // The velocity pass's "gQdView": the inverse projection times the matrix
  // that turns a view-space z into -(z + bias) x limit (the identity stands
  // in for a singular projection).
  static ZeMatrix velocityView(const ZeMatrix& proj, f32 inverseLimit, f32 depthBias);
  // 1 / `mDepthLimit`, 0 for a limit at or below 0 (never infinity).
  f32 inverseDepthLimit() const;
  // The "gQdVelocityFactor" of each pass: (1 / depth limit, limit, scale,
  // depth bias / depth limit); the camera passes' limit never below 0.00001.
  struct Factors {
    ZeVector4 mFullScene, mVelocity, mStretch;
  };
  Factors factors() const;

  cTrans::Texture* mpTempTexture = nullptr;
  cTrans::Texture* mpVelocityMap = nullptr;
  f32 mDepthLimit = 3000.0f;
  f32 mFBLimit = 0.05f;
  f32 mFBScale = 0.5f;
  f32 mFBDepthBias = 20.0f;
  bool mStretchBlur = true;
  f32 mSBLimit = 100.0f;
  f32 mSBScale = 0.5f;
  f32 mSBDepthBias = 20.0f;
  bool mDisableCamera = false;
};
