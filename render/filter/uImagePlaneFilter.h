// Image plane filter unit: one image laid over the view, tinted, blended by
// the filter's own blend settings and moved, scaled and turned through a
// transform of its texture coordinates. A cube texture draws as a backdrop
// that turns with the camera; instead of a texture the unit can lay the
// render system's cached frame over the whole screen. The light linker keeps
// one per view; start-up screens make their own in the "SCREEN" pass.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class cResource;
class rTexture;

class uImagePlaneFilter : public uFilter {
  ZE_DTI_DECLARE(uImagePlaneFilter)
public:
  // Blend factor codes 1 (ZERO) to 6 (INV_SRC_ALPHA), operations 1 (ADD)
  // to 5 (MAX): the render core's.
  static constexpr u32 kFactorMax = 6;
  static constexpr u32 kOpMax = 5;
  static constexpr u32 kPlaneRasterWord = 0x5C842A0u;  // red, green and blue writes only
  // The alpha part of the blend word: the texture plane writes the image's
  // alpha (ONE, ADD, ZERO), the cached frame keeps the target's (ZERO, ADD, ONE).
  static constexpr u32 kPlaneAlphaPart = 0x01220000u;
  static constexpr u32 kFrameAlphaPart = 0x02210000u;
  static constexpr f32 kDegree = 0.017453292f;

  uImagePlaneFilter();
  ~uImagePlaneFilter() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // Holds one reference to the texture; null, or a resource that is no
  // texture, holds none (the plane then draws nothing).
  void setTexture(cResource* texture);
  rTexture* getTexture() const { return mpTexture; }

  // The blend settings, refused (the old value kept, false) outside their
  // codes.
  bool setSrcBlend(u32 factor);
  bool setDstBlend(u32 factor);
  bool setBlendOp(u32 op);
  u32 getSrcBlend() const { return mSrcBlend; }
  u32 getDstBlend() const { return mDstBlend; }
  u32 getBlendOp() const { return mBlendOp; }

  // The blend word of the settings with the given alpha part.
  u32 getBlendWord(u32 alphaPart) const;
  // The cached frame's colour word: each channel 255 above 1, 0 below 0
  // (and for a NaN), else truncated; blue, green, red, alpha from low.
  static u32 colourWord(const ZeVector4& colour);
  // The texture-coordinate transform (row vectors) for a texture of
  // aspect th / tw; `screenAspect` is the screen's width over its height.
  ZeMatrix getUVMatrix(f32 aspect, f32 screenAspect) const;

  ZeVector4 mColor{1, 1, 1, 1};
  bool mRegionAdjust = false;
  bool mRestoreFrame = false;
  ZeVector2 mPos{0, 0};
  ZeVector2 mScale{1, 1};
  f32 mAngle = 0.0f;
  bool mKeepAspect = false;
  bool mEnableViewRect = false;
  s32 mViewRect[4] = {0, 0, 0, 0};

private:
  cResource* getTextureResource();
  void drawPlane(cTrans* context, rTexture* texture) const;

  rTexture* mpTexture = nullptr;
  u32 mSrcBlend = 5;
  u32 mDstBlend = 6;
  u32 mBlendOp = 1;
};
