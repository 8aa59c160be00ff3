// Depth-of-field filter unit: the frame blurred by distance from a focal
// plane. A half-size copy of the frame (full size with stereo) is blurred a
// number of times and composed with the frame by the scene depth against
// the projected depths of the focal plane and the sharp range's limits.
// The filter holds its two pooled targets while "FilterQuality" is above
// "LOW" and gives them back otherwise.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uCamera;

class uDOFFilter : public uFilter {
  ZE_DTI_DECLARE(uDOFFilter)
public:
  static constexpr const char* kPoolName = "uDOFFilter";
  static constexpr const char* kTargetName[2] = {"TempTexture00", "TempTexture01"};
  static constexpr u32 kDefaultPriority = 16;  // before the colour adjustments
  static constexpr u32 kTargetFormat = 28;
  static constexpr u32 kTypeNum = 3;      // composition modes 0-2
  static constexpr f32 kMinDepthGap = 0.00001f;

  uDOFFilter();
  ~uDOFFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override {}
  // Keeps (or, at "LOW" quality, gives back) the two pooled targets.
  void moveAfter() override;
  void draw(cTrans* context) override;
  void drawPasses(cTrans* context);

  // The sharp range's limits, held on the focal side and inside the camera
  // of viewport 0's clip range (the near one never negative).
  void setNear(f32 v);
  f32 getNear() const { return mNear; }
  void setFar(f32 v);
  f32 getFar() const { return mFar; }
  void setFocal(f32 v) { mFocal = v; }
  f32 getFocal() const { return mFocal; }
  void setBlurCount(u32 v) {
    if (v != mBlurCount) mBlurCount = v;
  }
  u32 getBlurCount() const { return mBlurCount; }
  // A composition mode past 2 is refused, the old one kept.
  void setType(u32 v) {
    if (v < kTypeNum) mType = v;
  }
  u32 getType() const { return mType; }

  // The projected depths of the focal plane and the limits for a camera
  // (eye, view-projection), each 0 to 1 (a NaN reads as 0), the far one
  // kept behind the near one.
  struct Depths {
    f32 mFocus, mNear, mFar;
  };
  Depths projectDepths(const ZeVector3& eye, const ZeMatrix& view, const ZeMatrix& viewProj) const;
  // `mCoCBias` and `mCoCScale` from the camera's clip planes and the focal
  // depth; a term whose divisor is 0 is 0.
  void updateCoC(f32 nearPlane, f32 farPlane, f32 focusDepth);
  // The blur step of mode 0: a size strictly inside (0.495, 0.505) is 0.505.
  static f32 blurStep0(f32 size);

  u32 mBlurCount = 1;
  u32 mType = 1;
  u32 mBlurType = 2;
  ZeVector3 mGradateColor{1, 1, 1};
  f32 mBlurSize = 1.0f;
  cTrans::Texture* mpTempTexture[2] = {};
  f32 mAperture = 1.0f;
  f32 mFocalLength = 0.8f;
  f32 mLowCoCScale = 1.0f;
  f32 mCoCScale = 0.953756f;
  f32 mCoCBias = 0.267385f;
  f32 mFarBlurLimit = 1.0f;
  f32 mNearBlurLimit = 1.0f;
  f32 mNear = 200.0f;
  f32 mFar = 200000.0f;
  f32 mFocal = 1000.0f;
};
