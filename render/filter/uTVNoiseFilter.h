// TV-noise filter unit: the view as an old television picture. Grain from a
// noise texture at a new offset every frame, scan lines from a mask texture
// tiled one texel per pixel, short bursts of sync disturbance and a dark
// bar rolling down the screen. The move advances the randomness and the
// bar; the draw records the noise pass in place and, when the bar is on,
// its two bands. No markers.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class cResource;

class uTVNoiseFilter : public uFilter {
  ZE_DTI_DECLARE(uTVNoiseFilter)
public:
  static constexpr u32 kDefaultPriority = 32;
  static constexpr const char* kNoiseTexturePath = "system\\filter\\TVNoise";
  static constexpr const char* kMaskTexturePath = "system\\filter\\TVMask";
  static constexpr u32 kBandBlendWord = 0x2A20625u;  // SRC_ALPHA, ADD, INV_SRC_ALPHA; alpha ONE, MAX, ONE
  static constexpr f32 kPowerFloor = 0.0025f;
  static constexpr u32 kBurstFrameMask = 15;

  uTVNoiseFilter();
  ~uTVNoiseFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  // The grain strength sent: mNoisePower less the floor, not below 0.
  f32 getNoisePower() const;
  f32 getBlankPosition() const { return mBlankPosition; }
  void setBlankPosition(f32 p) { mBlankPosition = p; }
  u32 getBurstFramesLeft() const { return mBurstFrames; }
  // (horizontal offset, vertical offset, detail, burst seed) of this frame.
  const ZeVector4& getSyncState() const { return mSync; }

  ZeVector3 mNoisyUVOffset{0, 0, 0};
  bool mRandomUVOffset = true;
  f32 mNoisePower = 0.15f;
  f32 mNoisePowerCroma = 0.25f;
  f32 mScaleY = 1.0f;
  f32 mScaleCrCb = 0.25f;
  u32 mScanlineSize = 1;
  f32 mScanlineAlpha = 0.5f;
  // Counted references; whoever stores one adds it and releases the old.
  cResource* mpTVNoiseTexture = nullptr;
  cResource* mpTVMaskTexture = nullptr;
  bool mEnableBlankScan = true;
  f32 mBlankSpeed = 144.0f;
  u8 mBlankAlpha = 32;
  f32 mBlankSize = 360.0f;
  f32 mShockNoiseFreq = 0.0f;
  f32 mHSyncNoiseAmplitude = 0.0f;
  f32 mVSyncNoiseAmplitude = 0.0f;
  f32 mShockDetailReduction = 1.0f;
  f32 mHSyncBlankWidth = 0.2f;
  f32 mVSyncBlankWidth = 0.2f;
  ZeVector4 mVSyncBlankColor{0, 0, 0, 0};

private:
  cResource* getNoiseTexture() { return mpTVNoiseTexture; }
  cResource* getMaskTexture() { return mpTVMaskTexture; }
  void setNoiseTexture(cResource* texture);
  void setMaskTexture(cResource* texture);
  void drawBand(cTrans* context, f32 low, f32 high, u32 lowColour, u32 highColour) const;

  f32 mBlankPosition = 0.0f;
  u32 mBurstFrames = 0;
  f32 mBurstH = 0.0f;
  f32 mBurstV = 0.0f;
  ZeVector4 mSync{0, 0, 0, 0};
};
