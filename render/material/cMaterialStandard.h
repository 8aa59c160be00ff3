// Standard material of model meshes: twelve optional texture maps and the
// factors of the standard model technique, turned into shader parameters and
// sampler bindings of a draw context before each mesh draw. Two graphics
// settings ("NormalMapping", "Specular") simplify the variation while it draws.
#pragma once

#include "render/material/cMaterial.h"

class cMaterialStandard : public cMaterial {
  ZE_DTI_DECLARE(cMaterialStandard)
public:
  enum Map : u32 {
    kNormalMap,
    kMaskMap,
    kShadowMap,
    kLightMap,
    kGlossMap,
    kHeightMap,
    kEnvMap,
    kDetailMap,
    kOcclusionMap,
    kAdditionalMap,
    kShadowBlendMap,
    kLightBlendMap,
    kMapNum
  };
  // Flag bits.
  static constexpr u32 kFlagFog = 0x1;
  static constexpr u32 kFlagEnvBiasShift = 1;  // bits 1-3
  static constexpr u32 kFlagEnvBiasMask = 7u << kFlagEnvBiasShift;
  static constexpr u32 kFlagUVOffset = 0x10;
  // Switch digits read here.
  static constexpr u32 kDigitNormal = 2;
  static constexpr u32 kDigitSpecular = 3;
  static constexpr u32 kDigitLighting = 4;
  static constexpr u32 kDigitKind = 5;
  static constexpr u32 kKindFixed = 1;      // never simplified by the settings
  static constexpr u32 kKindScreenMap = 6;  // samples the scene behind it
  static constexpr u32 kDetailScreenSpace = 2;  // digit 3 value: detail in screen space
  static constexpr f32 kOverlapDepthBias = 1.5259022e-05f;  // 1 / 65535

  cMaterialStandard();
  ~cMaterialStandard() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void setSortKey(cTrans* trans, u32 order) override;      // slot 5
  void apply(cTrans* trans) override;                      // slot 6
  cMaterial* clone() override;                             // slot 7

  // Map setters: the map already held changes nothing; otherwise the old one
  // is released and the new one gets a reference.
  void setMap(Map map, rTexture* texture);
  rTexture* getMap(Map map) const { return map < kMapNum ? mpMap[map] : nullptr; }
  void setNormalMap(rTexture* t) { setMap(kNormalMap, t); }
  void setMaskMap(rTexture* t) { setMap(kMaskMap, t); }
  void setShadowMap(rTexture* t) { setMap(kShadowMap, t); }
  void setLightMap(rTexture* t) { setMap(kLightMap, t); }
  void setGlossMap(rTexture* t) { setMap(kGlossMap, t); }
  void setHeightMap(rTexture* t) { setMap(kHeightMap, t); }
  // Also re-derives the level factor with the bias already stored.
  void setEnvMap(rTexture* t);
  void setDetailMap(rTexture* t) { setMap(kDetailMap, t); }
  void setOcclusionMap(rTexture* t) { setMap(kOcclusionMap, t); }
  void setAdditionalMap(rTexture* t) { setMap(kAdditionalMap, t); }
  void setShadowBlendMap(rTexture* t) { setMap(kShadowBlendMap, t); }
  void setLightBlendMap(rTexture* t) { setMap(kLightBlendMap, t); }
  // Bias 0-7 of the environment map's level. A map without a texture element
  // counts 0 levels.
  void setEnvMapBias(u32 bias);
  u32 getEnvMapBias() const { return (mFlags & kFlagEnvBiasMask) >> kFlagEnvBiasShift; }
  // UV offset 1 or 2, else 0.
  ZeVector2 getUVOffset(u32 index) const;
  bool getNormalMapFlip() const { return mNormalMapSign < 0.0f; }
  void setNormalMapFlip(bool on) { mNormalMapSign = on ? -1.0f : 1.0f; }
  bool getFog() const { return mFlags & kFlagFog; }
  void setFog(bool on) { mFlags = on ? mFlags | kFlagFog : mFlags & ~kFlagFog; }

  f32 mEnvMapFactor = 0;  // derived from the bias and the map's levels
  f32 mBaseBlendFactor = 0;
  u32 mFlags = kFlagFog;
  ZeVector3 mLightMapFactor{1, 1, 1};
  f32 mLightBlendRate = 0;
  f32 mDetailPower = 0;
  f32 mDetailWrap = 0;
  f32 mDetailThird = 0;
  f32 mAmbientOccBias = 0.5f;
  f32 mFresnelFactor = 0;
  f32 mFresnelBias = 0;
  f32 mSpecularPow = 0;
  f32 mEnvMapPower = 0;
  ZeVector2 mParallaxFactor;
  f32 mNormalMapSign = 1.0f;
  f32 mHeightMapOcc = 0.2f;
  ZeVector4 mUVScroll;
  ZeVector4 mUVScroll2;
  rTexture* mpMap[kMapNum] = {};
  u8 mForceSpecular = 0;

private:
  // Removes the switches that the settings turn off (digits through
  // setFragment); true when a digit changed.
  bool simplifyVariation();
  void bindSamplers(cMaterialParamWriter& out);

  // Property accessors.
  template <Map M>
  rTexture* getMapAt() {
    return mpMap[M];
  }
  template <Map M>
  void setMapAt(rTexture* t) {
    if constexpr (M == kEnvMap)
      setEnvMap(t);
    else
      setMap(M, t);
  }
  template <f32 cMaterialStandard::*F>
  f32 getF32() {
    return this->*F;
  }
  template <f32 cMaterialStandard::*F>
  void setF32(f32 v) {
    this->*F = v;
  }
  bool getFlipValue() { return getNormalMapFlip(); }
  void setFlipValue(bool on) { setNormalMapFlip(on); }
  bool getFogValue() { return getFog(); }
  void setFogValue(bool on) { setFog(on); }
  u32 getEnvMapBiasValue() { return getEnvMapBias(); }
  const ZeVector2* getParallax(ZeVector2*) { return &mParallaxFactor; }
  void setParallax(const ZeVector2& v) { mParallaxFactor = v; }
  const ZeVector3* getLightMapFactor(ZeVector3*) { return &mLightMapFactor; }
  void setLightMapFactor(const ZeVector3& v) { mLightMapFactor = ZeVector3(v.x, v.y, v.z); }
  const ZeVector2* getUVOffset0(ZeVector2* out);
  void setUVOffset0(const ZeVector2& v);
  const ZeVector2* getUVOffset1(ZeVector2* out);
  void setUVOffset1(const ZeVector2& v);
  const ZeVector2* getUVOffset2(ZeVector2* out);
  void setUVOffset2(const ZeVector2& v);
};
