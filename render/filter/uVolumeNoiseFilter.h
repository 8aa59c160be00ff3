// Volume noise and noise fog filters: a drifting 3D noise looked up along
// each pixel's view ray with the depth buffer. The volume noise lays
// coloured noise over the scene eased around a centre depth (dust, shimmer,
// mist before the camera); the noise fog uses the same noise as fog growing
// between two depths and two heights. The noise drifts in a set direction
// and against the camera's motion, so that it seems to stay in the world.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"
#include "resource/cResourceRef.h"

// The layout both share and their one move. Not a class of its own for
// data: both records name uFilter as their parent.
class uVolumeNoiseFilterBase : public uFilter {
public:
  static constexpr u32 kDefaultPriority = 8;
  static constexpr const char* kVolumeNoisePath = "system\\filter\\VolumeNoise";

  // The drift and the camera drag, wrapped into -1 to 1; the eye the last
  // draw stored becomes the previous eye.
  void move() override;

  // Blend settings: factor codes 1-13 and operations the filter knows;
  // anything else is refused and the old value kept.
  void setSrcBlend(u32 v) {
    if (isBlendFactorCode(v)) mSrcBlend = v;
  }
  u32 getSrcBlend() const { return mSrcBlend; }
  void setDstBlend(u32 v) {
    if (isBlendFactorCode(v)) mDstBlend = v;
  }
  u32 getDstBlend() const { return mDstBlend; }
  u32 blendWord() const { return blendWordOf(mSrcBlend, mDstBlend, mBlendOp); }

  cResource* getVolumeNoiseTexture() const { return mpVolumeNoiseTexture.get(); }
  void setVolumeNoiseTexture(cResource* resource);

  ZeVector4 mColor{1, 1, 1, 1};
  ZeVector3 mUVWOffset{0, 0, 0};
  ZeVector4 mDirection{0, 0, 1, 0};
  ZeVector3 mPrevEye{0, 0, 0};
  ZeVector3 mEye{0, 0, 0};  // stored by the last draw
  f32 mSpeed = 0.001f;
  f32 mTexScale = 0.4f;
  f32 mBias = 0.0f;
  f32 mMoveScale = 0.0f;
  u32 mSrcBlend = 5;
  u32 mDstBlend = 6;
  u32 mBlendOp = 0;
  cResourceRef mpVolumeNoiseTexture;

protected:
  // Holds the noise volume when it is there; the filter draws without one.
  uVolumeNoiseFilterBase();
  ~uVolumeNoiseFilterBase() override;
  // The steps both draws share: T and Z needed, the marker, the frame's own
  // colour buffer, the camera's values, Z (and T when `bindScene`) and the
  // noise bound, `writeOwn` for the filter's own values, the quad, the eye
  // stored, the copy back.
  template <class Own>
  void drawNoise(cTrans* context, const char* label, u32 variation, u32 blend, bool bindScene,
                 Own&& writeOwn);
  // The "Volume Noise" group up to "mBias", and from "mUVWOffset" on.
  void addNoiseHead(ZePropertyList* list);
  void addNoiseTail(ZePropertyList* list);
  template <class T>
  void addBlendProperties(T* self, ZePropertyList* list);
};

class uVolumeNoiseFilter : public uVolumeNoiseFilterBase {
  ZE_DTI_DECLARE(uVolumeNoiseFilter)
public:
  static constexpr u32 kOpaqueVariation = 0, kBlendVariation = 1;

  uVolumeNoiseFilter() = default;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;
  // 0 draws opaque.
  void setBlendOp(u32 v) {
    if (isBlendOpCode(v)) mBlendOp = v;
  }
  u32 getBlendOp() const { return mBlendOp; }

  EaseCurve mEaseCurve;
  f32 mDepthCenter = 0.5f;
};

class uNoiseFogFilter : public uVolumeNoiseFilterBase {
  ZE_DTI_DECLARE(uNoiseFogFilter)
public:
  static constexpr u32 kVariation = 5;

  uNoiseFogFilter();
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;
  // The fog always blends: 1-5 (0 is refused).
  void setBlendOp(u32 v) {
    if (v != 0 && isBlendOpCode(v)) mBlendOp = v;
  }
  u32 getBlendOp() const { return mBlendOp; }
  // (start depth, 1 / depth range, start height, 1 / height range), each
  // reciprocal 0 for an empty range.
  ZeVector4 depthHeightFactor() const;

  f32 mDepthStart = 1000.0f;
  f32 mDepthEnd = 30000.0f;
  f32 mHeightStart = 100.0f;
  f32 mHeightEnd = 0.0f;
};
