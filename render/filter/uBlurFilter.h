// Two whole-frame filters. The blur reduces the frame to half size, runs a
// 13-tap Gaussian over it a number of rounds (type 2 weighting the rounds by
// a mask texture) and lays the result back over the frame, opaque or with
// its own blend settings. The contrast filter stretches or flattens the
// frame's contrast about middle grey in one in-place pass.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"
#include "resource/cResourceRef.h"

class uBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uBlurFilter)
public:
  static constexpr u32 kDefaultPriority = 0x1021;
  static constexpr const char* kPoolName = "uBlurFilter";
  static constexpr const char* kTargetName[2] = {"TempTexture00", "TempTexture01"};
  static constexpr u32 kTargetFormat = 28;
  static constexpr u32 kReduceVariation = 17;  // of "tQdFilterToneMap"
  enum Type : u32 { kTypePlain = 1, kTypeMasked = 2 };

  // The two half-screen targets from the render system's pool.
  uBlurFilter();
  ~uBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // Settings outside their tables are refused, the old value kept: the type
  // 1 or 2, factor codes 1-13, operations 0-5.
  void setType(u32 v) {
    if (v == kTypePlain || v == kTypeMasked) mType = v;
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
  // The "MaskTexture" property: a texture resource or nothing, the one held
  // before let go.
  cResource* getMaskTexture() const { return mpMaskTexture.get(); }
  void setMaskTexture(cResource* resource) { holdTextureResource(mpMaskTexture, resource); }
  // The final pass's blend word: opaque for operation 0.
  u32 finalBlendWord() const {
    return mBlendOp == 0 ? kOpaqueBlendWord : blendWordOf(mSrcBlend, mDstBlend, mBlendOp);
  }

  u32 mType = kTypePlain;
  ZeVector4 mColor{1, 1, 1, 1};
  u32 mBlurCount = 2;
  f32 mBlurParam = 2.79f;
  cTrans::Texture* mpTempTexture[2] = {nullptr, nullptr};
  u32 mSrcBlend = 5, mDstBlend = 6, mBlendOp = 1;
  cResourceRef mpMaskTexture;
};

class uContrastFilter : public uFilter {
  ZE_DTI_DECLARE(uContrastFilter)
public:
  static constexpr u32 kDefaultPriority = 32;
  static constexpr u32 kVariation = 4;  // of "tQdFilterColorCorrect"
  // The pass's scale and offset for a contrast (a value of 0, which would
  // divide by zero, reads as 0.01).
  struct Factors {
    f32 mScale, mOffset;
  };
  static Factors factorsOf(f32 contrast);

  uContrastFilter() { mPriority = kDefaultPriority; }
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  f32 mContrast = 0.5f;
};
