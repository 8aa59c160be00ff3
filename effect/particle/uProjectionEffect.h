// The projected effect: an effect unit that can draw its particles a second
// time into a render-target texture, seen through an orthographic camera of
// its own, and hand that texture to a projection shadow unit that casts it
// onto the scene. With "mCalcViewPos" the camera follows the unit.
#pragma once

#include "core/math/ZeMatrix.h"
#include "effect/particle/uEffectVFR.h"

class rRenderTargetTexture;
class rTexture;
class uProjectionShadow;

class uProjectionEffect : public uEffectVFR {
  ZE_DTI_DECLARE(uProjectionEffect)
public:
  // The switches: the particles drawn in the scene, the projection pass,
  // the camera placed from the unit every frame.
  static constexpr u8 kTransEffect = 0x1, kTransProjection = 0x2, kCalcViewPos = 0x4;
  // What the projection pass records: its pass kind and marker word, the
  // clear (flags 5: colour and depth) and the sort layer after the groups.
  static constexpr u8 kPassKind = 1;
  static constexpr u32 kPassMarker = 0x00FFFFFF, kClearFlags = 5, kLayerAfter = 14;

  uProjectionEffect();
  ~uProjectionEffect() override;
  void registerProperties(ZePropertyList* list) override;
  void moveAfter() override;
  void draw(cTrans* context) override;
  uEffectVFR* createChildUnit() override;
  // The pass into the render-target texture: the groups seen through the
  // unit's camera.
  void drawProjection(cTrans* context);
  // The orthographic projection of the view box; a width, height or depth of
  // 0 keeps the last one (no infinity reaches a vertex).
  const ZeMatrix& getProjection();

  // ---- Properties (each setter forwards to the shadow unit when it has one).
  const ZeVector3* getViewPos(ZeVector3* out) { return &(*out = mViewPos); }
  void setViewPos(const ZeVector3& v);
  const ZeVector3* getViewOfs(ZeVector3* out) { return &(*out = mViewOfs); }
  void setViewOfs(const ZeVector3& v) { mViewOfs = v; }
  const ZeVector3* getViewDir(ZeVector3* out) { return &(*out = mViewDir); }
  // Normalised; a vector shorter than 2^-23 is kept as given.
  void setViewDir(const ZeVector3& v);
  const ZeVector3* getViewUpVec(ZeVector3* out) { return &(*out = mViewUpVec); }
  void setViewUpVec(const ZeVector3& v);
  f32 getViewWidth() const { return mViewWidth; }
  void setViewWidth(f32 v);
  f32 getViewHeight() const { return mViewHeight; }
  void setViewHeight(f32 v);
  f32 getViewNear() const { return mViewNear; }
  void setViewNear(f32 v);
  f32 getViewFar() const { return mViewFar; }
  void setViewFar(f32 v);
  rTexture* getRTTexture() const;
  // Gives back the old texture and holds the new one (a render target only).
  void setRTTexture(rTexture* texture);
  bool getSwitch(u8 bit) const { return mSwitches & bit; }
  void setSwitch(u8 bit, bool on) { mSwitches = on ? u8(mSwitches | bit) : u8(mSwitches & ~bit); }
  template <u8 Bit>
  bool getSwitchOf() const { return getSwitch(Bit); }
  template <u8 Bit>
  void setSwitchOf(bool on) { setSwitch(Bit, on); }
  u32 getShadowGroup() const { return mShadowGroup; }
  void setShadowGroup(u32 v);
  u32 getShadowChannel() const { return mShadowChannel; }
  void setShadowChannel(u32 v);
  // True while the shadow unit exists; true makes and fills one, false
  // destroys it. A shadow unit that cannot be made reads back false.
  bool hasProjectionShadow() const { return mpProjectionShadow != nullptr; }
  void setProjectionShadow(bool on);
  uProjectionShadow* getProjectionShadow() const { return mpProjectionShadow; }
  f32 getShadowIntensity() const { return mShadowIntensity; }
  void setShadowIntensity(f32 v);
  f32 getShadowFadeInEnd() const { return mShadowFadeInEnd; }
  void setShadowFadeInEnd(f32 v);
  f32 getShadowFadeOutStart() const { return mShadowFadeOutStart; }
  void setShadowFadeOutStart(f32 v);

  ZeVector3 mViewPos{0, 1000, 0};
  ZeVector3 mViewOfs{0, 0, 0};
  ZeVector3 mViewDir{0, -0.5f, 0.5f};
  ZeVector3 mViewUpVec{0, 1, 0};
  f32 mViewWidth = 1000.0f, mViewHeight = 1000.0f, mViewNear = 10.0f, mViewFar = 10000.0f;
  rRenderTargetTexture* mpRTTexture = nullptr;
  u8 mSwitches = kTransEffect | kTransProjection;
  u8 mShadowGroup = 1, mShadowChannel = 0;
  f32 mViewDirDist = 0.0f;
  uProjectionShadow* mpProjectionShadow = nullptr;
  f32 mShadowIntensity = 1.0f, mShadowFadeInEnd = 100.0f, mShadowFadeOutStart = 9900.0f;

private:
  // The shadow unit takes every forwarded value.
  void fillShadow();
  ZeMatrix mProjection;
};
