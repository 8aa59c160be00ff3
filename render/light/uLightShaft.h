// A volumetric beam: the frustum of a spot light cut into camera-facing
// slices (planes of constant view depth) drawn as translucent triangles; the
// shader projects the cookie from the light onto each slice and scrolls a
// noise texture through it. Created by name and set up through properties.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "platform/os/CriticalSection.h"
#include "render/trans/cTrans.h"

class rShader;
class rTexture;

class uLightShaft : public cUnit {
  ZE_DTI_DECLARE(uLightShaft)
public:
  static constexpr u32 kBufferBytes = 49152;  // 3,072 vertices of 16 bytes
  static constexpr u32 kVertexFloats = 4;
  static constexpr u32 kPlaneMax = 256;  // a slice writes at most four triangles: 256 fill the buffer
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdLightShaft";
  static constexpr const char* kNoisePath = "system\\texture\\LightShaftNoise";

  uLightShaft();
  ~uLightShaft() override;
  uLightShaft(const uLightShaft&) = delete;
  uLightShaft& operator=(const uLightShaft&) = delete;
  void registerProperties(ZePropertyList* list) override;
  // The phase moves by "mNoisePhaseDT" a frame; the delta factor is not applied.
  void move() override { mNoisePhase += mNoisePhaseDT; }
  void draw(cTrans* context) override;

  // Appends the triangles of the slice at view depth z through the eight
  // frustum corners (view space, four floats each); the new end of output.
  static f32* buildSlice(f32 z, const ZeVector4 (&corners)[8], f32* output);
  // (0, 0, 1) when the light points straight up or down, else (0, 1, 0).
  static ZeVector3 upFor(const ZeVector3& position, const ZeVector3& aim);
  // "mNumPlane" bounded to what the buffer holds (a larger one counted).
  u32 getPlaneNum() const;
  u32 getClampedNum() const { return mClampedNum; }
  const f32* getBuffer() const { return mpBuffer; }
  // The vertices the last draw wrote, and its slice range and opacity step.
  u32 getVertexNum() const { return mVertexNum; }
  f32 getDeltaAlpha() const { return mLastDeltaAlpha; }
  rTexture* getCookieTexture() const { return mpCookieTexture; }
  void setCookieTexture(rTexture* texture);
  cUnit* getPositionParent() const { return mpPositionParent.get(); }
  void setPositionParent(cUnit* unit) { mpPositionParent = unit; }
  cUnit* getLookAtParent() const { return mpLookAtParent.get(); }
  void setLookAtParent(cUnit* unit) { mpLookAtParent = unit; }

  f32 mDeltaAlpha = 0.5f;
  f32 mDecayAlpha = 0.005f;
  u32 mNumPlane = 128;
  f32 mNoiseIntensity = 0.0f;
  f32 mNoisePhase = 0.0f;
  f32 mNoisePhaseDT = 0.0f;
  ZeVector3 mPosition{0, 200, 0};
  ZeVector3 mLookAt{0, 0, 0};
  f32 mLSNear = 10.0f;
  f32 mLSFar = 200.0f;
  f32 mLSFov = 30.0f;
  f32 mLSAspect = 1.0f;
  s32 mPositionParentNo = -1;
  s32 mLookAtParentNo = -1;
  bool mEffectPass = true;
  f32 mSwitchDistance = 3000.0f;

protected:
  rShader* mpShader = nullptr;  // released by the destructor

private:
  enum Name : u32 { kIView, kProj, kShaftProj, kShaftPos, kDelta, kDecay, kNoise, kPhase, kCookie, kNoiseTex, kNameNum };
  ZeVector3 placed(const ZeVector3& p, const cUnitHandle& parent, s32 joint) const;

  rTexture* mpCookieTexture = nullptr;  // referenced
  rTexture* mpNoiseTexture = nullptr;
  cUnitHandle mpPositionParent;
  cUnitHandle mpLookAtParent;
  f32* mpBuffer = nullptr;
  cTrans::VertexDecl* mpVertexDecl = nullptr;
  os::CriticalSection mLock;
  u32 mParamId[kNameNum] = {};
  u32 mTechnique = 0;
  mutable u32 mClampedNum = 0;
  u32 mVertexNum = 0;
  f32 mLastDeltaAlpha = 0.0f;
};
