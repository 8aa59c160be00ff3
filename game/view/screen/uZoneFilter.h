// Radial (zoom) blur of the frame around a screen point or the screen
// projection of a world point, faded by the point's distance from the screen
// centre or from the camera, optionally masked by a zone texture and blended.
#pragma once

#include "core/math/ZeVector.h"
#include "game/view/screen/uNoxFilter.h"
#include "resource/cResourceRef.h"

class uZoneFilter : public uNoxFilter {
  ZE_DTI_DECLARE(uZoneFilter)
public:
  static constexpr u32 kDefaultPriority = 4100;
  static constexpr const char* kZoneTexturePath = "system\\noxqdshader\\zone";
  static constexpr const char* kMarkerName = "RadialBlurFilter";
  static constexpr const char* kConcentrationTechnique = "tQdFilterConcentration";
  static constexpr u32 kSampleMax = 16;
  static constexpr u32 kBlendedPassBase = 14;
  static constexpr f32 kWindowGap = 0.0001f;
  enum Mode : u32 { kModeScreen = 0, kModeWorld = 1 };

  uZoneFilter();
  ~uZoneFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override {}
  void draw(cTrans* context) override;

  // What one draw works out from the view: the blur centre in screen units,
  // the fade and the facing sign.
  struct Shape {
    f32 mCenterX, mCenterY, mFade, mFacing;
  };
  Shape computeShape(const cTrans::PassState& view) const;

  // The fade windows, each kept ordered (start below end).
  f32 getStartZ() { return mStartZ; }
  f32 getEndZ() { return mEndZ; }
  f32 getStartH() { return mStartH; }
  f32 getEndH() { return mEndH; }
  f32 getStartW() { return mStartW; }
  f32 getEndW() { return mEndW; }
  void setStartZ(f32 v);
  void setEndZ(f32 v);
  void setStartH(f32 v) { mStartH = v > mEndH ? mEndH - kWindowGap : v; }
  void setEndH(f32 v) { mEndH = v < mStartH ? mStartH + kWindowGap : v; }
  void setStartW(f32 v) { mStartW = v > mEndW ? mEndW - kWindowGap : v; }
  void setEndW(f32 v) { mEndW = v < mStartW ? mStartW + kWindowGap : v; }

  cTrans::Texture* getTempScene() const { return mpTempScene; }

  u32 mMode = kModeScreen;
  cResourceRef mpTexture;
  f32 mBlurStart = 0.0f;
  f32 mBlurWidth = -0.1f;
  u32 mSamples = 16;
  ZeVector4 mCenter{0.5f, 0.5f, 0, 0};
  ZeVector3 mWPos{0, 0, 0};
  f32 mBrightThreshold = 0.0f;
  ZeVector4 mColor{1, 1, 1, 1};
  u32 mSrcBlend = 5;
  u32 mDstBlend = 2;
  u32 mBlendOp = 0;  // 0: no blending

private:
  cTrans::Texture* mpTempScene = nullptr;
  u32 mConcentrationId = 0xFFFFFFFFu, mZoneSamplerId = 0xFFFFFFFFu;
  f32 mStartZ = 0.0f, mEndZ = 10000.0f;
  f32 mStartH = 0.5f, mEndH = 1.0f;
  f32 mStartW = 0.5f, mEndW = 1.0f;
};
