// The projection shadow: a texture projected orthographically from a light
// position along a direction into the frame's light mask, with no shadow map.
// It draws in the light-mask group of the viewport's scene (after the depth
// copy), reconstructs each pixel's world point from the scene depth and
// writes the selected texture channel, faded along the projection depth, into
// the mask channels of its shadow groups with a maximum blend.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"

class cTrans;
class rTexture;

class uProjectionShadow : public cUnit {
  ZE_DTI_DECLARE(uProjectionShadow)
public:
  static constexpr const char* kTechniqueName = "tQdProjectionTexture";
  // The light-mask group of a scene's sort key, where the mask target is bound.
  static constexpr u32 kLightMaskGroup = 3;

  uProjectionShadow();
  ~uProjectionShadow() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void draw(cTrans* context) override;                     // slot 9

  // Gives back the held texture and holds `texture` (null allowed).
  void setTexture(rTexture* texture);
  rTexture* getTexture() const { return mpTexture; }

  // ---- What the draw computes (public for the projection effect and tests).
  // (fade-in end, fade-out start, 0, 0) as fractions of near..far; false when
  // near and far meet (nothing is drawn then).
  bool getFade(ZeVector4* out) const;
  // 1 at mChannel, 0 elsewhere; all zero past channel 3.
  ZeVector4 getSelector() const;
  // The world-to-texture matrix V · P · B; false for a degenerate box.
  bool getTextureMatrix(ZeMatrix* out) const;
  // The box corners in world space, in the order the volume's indices use.
  void getCorners(ZeVector3 out[8]) const;
  // Colour write mask of mShadowGroup: 5, 10, 15 or 0.
  u32 getWriteMask() const;

  s32 mTechniqueId;
  u32 mMatrixId, mFadeId, mSelectorId, mIntensityId;
  rTexture* mpTexture = nullptr;
  u32 mShadowGroup = 1;
  u32 mChannel = 3;
  f32 mIntensity = 1.0f;
  f32 mNear = 10.0f;
  f32 mFar = 10000.0f;
  f32 mWidth = 1000.0f;
  f32 mHeight = 1000.0f;
  f32 mFadeInEnd = 100.0f;
  f32 mFadeOutStart = 9900.0f;
  ZeVector3 mLightPos{0, 1000, 0};
  ZeVector3 mLightDir{0, -0.5f, 0.5f};
  ZeVector3 mUpVector{0, 1, 0};

private:
  void drawVolume(cTrans* context);
};
