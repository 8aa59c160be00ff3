// Colour fog filter: blends a fog colour over the scene by depth and height
// with a linear, eased or density falloff, through a blend state built from
// its own settings. It draws straight into the frame (no copy back).
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uColorFogFilter : public uFilter {
  ZE_DTI_DECLARE(uColorFogFilter)
public:
  static constexpr u32 kDefaultPriority = 8;
  // Kinds 0-3: linear, eased, and two by density; 4-7 the same in the upper
  // half of the variations (variation = kind + 7).
  static constexpr u32 kTypeMax = 7;
  static constexpr u32 kVariationBase = 7;

  uColorFogFilter() { mPriority = kDefaultPriority; }
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // Settings outside their tables (kinds above 7, factor codes 0 or above
  // 13, operations above 5) are refused, the old value kept.
  void setType(u32 v) {
    if (v <= kTypeMax) mType = v;
  }
  u32 getType() const { return mType; }
  void setSrcBlend(u32 v) {
    if (isBlendFactorCode(v)) mSrcBlend = v;
  }
  u32 getSrcBlend() const { return mSrcBlend; }
  void setDstBlend(u32 v) {
    if (isBlendFactorCode(v)) mDstBlend = v;
  }
  u32 getDstBlend() const { return mDstBlend; }
  void setBlendOp(u32 v) {
    if (isBlendOpCode(v)) mBlendOp = v;
  }
  u32 getBlendOp() const { return mBlendOp; }
  u32 blendWord() const { return blendWordOf(mSrcBlend, mDstBlend, mBlendOp); }

  // The falloff value of the kind: the depth reciprocal (0 for an empty
  // range) for the linear and eased kinds, the density for the others, 0
  // past the kinds.
  f32 falloff() const;

  u32 mType = 0;
  ZeVector4 mColor{1, 1, 1, 1};
  EaseCurve mEaseCurve;
  f32 mDensity = 0.0001f;
  f32 mDepthStart = 1000.0f;
  f32 mDepthEnd = 30000.0f;
  f32 mHeightStart = 100.0f;
  f32 mHeightEnd = 0.0f;
  u32 mSrcBlend = 5;
  u32 mDstBlend = 6;
  u32 mBlendOp = 1;
  u32 mVertexColor = kWhite;
};
