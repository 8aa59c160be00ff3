// The planar mirror: a rectangle in the world whose reflection of the scene
// is rendered each frame it faces the viewer into a render-target texture
// resource (mpRTTex), seen wherever that texture is sampled. The reflected
// scene goes into the pooled target "RTMirror", is copied into the output
// and optionally blurred through a second texture. Out of view the output
// is cleared once and then left alone.
#pragma once

#include <atomic>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "render/trans/cTrans.h"

class rRenderTargetTexture;
class rShader;
class uCoord;

class uMirror : public cUnit {
  ZE_DTI_DECLARE(uMirror)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdFilter";
  static constexpr const char* kPoolName = "uMirror";
  static constexpr const char* kTargetName = "RTMirror";
  static constexpr const char* kPassName = "Mirror";
  static constexpr u32 kWeightNum = 9;

  uMirror();
  ~uMirror() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void move() override;                                    // slot 6
  void moveAfter() override;                               // slot 8
  void draw(cTrans* context) override;                     // slot 9

  // Null and textures of other classes are ignored; a new texture rebuilds
  // the working textures in the next move-after step.
  void setRTTex(rTexture* texture);
  rTexture* getRTTex() const;
  void setFar(f32 value) { mFar = value < 1.0f ? 1.0f : value; }
  f32 getFar() const { return mFar; }
  // Euler angles (radians): R = Rz(z) · Rx(x) · Ry(y) into mQuat, and back.
  void setAngle(const ZeVector3& angles);
  const ZeVector3* getAngle(ZeVector3* out);
  f32 getDrawDist() const { return mDrawDist; }
  void setDrawDist(f32 d) { mDrawDist = d; }
  u32 getClearColor() const { return mClearColor; }
  void setClearColor(u32 c) { mClearColor = c; }
  const ZeVector2* getRectSize(ZeVector2* out) const {
    *out = mRectSize;
    return out;
  }
  void setRectSize(const ZeVector2& size) { mRectSize = size; }
  void createTargets();
  // Run by the render side when the out-of-view clear has been executed.
  static void onClearDone(void* mirror, std::uintptr_t);
  bool isCleared() const { return mCleared.load(std::memory_order_acquire) != 0; }
  // Whether the mirror is out of view of the pass: sphere, box, distance and facing.
  bool isOutOfView(const cTrans::PassState& s) const;
  // The six planes of the reflected frustum for eye E (signed distance d > 0).
  void getReflectionPlanes(const ZeVector3& eye, ZeVector4 planes[6], ZeVector3 corners[4], ZeVector3 farCorners[4]) const;
  static const ZeVector4* getWeights() { return sWeights; }

  cUnitRef<uCoord> mpParent;
  s32 mParentNo = -1;
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mWorldPos{0, 0, 0};
  ZeQuaternion mQuat{0, 0, 0, 1};
  ZeMatrix mWmat;
  ZeVector4 mPlane{0, 0, 1, 0};
  ZeMatrix mReflection;
  ZeVector2 mRectSize{100, 100};
  f32 mFar = 1000.0f;
  u32 mClearColor = 0xFF808080u;
  u32 mMSAA = 0;
  f32 mDrawDist = 4000000.0f;
  rRenderTargetTexture* mpRTTex = nullptr;
  cTrans::Texture* mpTarget = nullptr;  // pooled
  cTrans::Texture* mpBlurTexture = nullptr;
  u32 mTargetChanged = 0;
  f32 mBlur = 0.0f;
  rShader* mpShader = nullptr;
  // Written by the render side when it runs the clear's callback, read by
  // later draw steps.
  std::atomic<u8> mCleared{0};
  bool mDisp = false;
  u32 mGpuCount = 1;  // injected: the render system's alternate-frame GPUs

private:
  uCoord* getParent() const;
  void setParent(uCoord* parent);
  void releaseTargets();
  void recordClear(cTrans* context);
  void recordReflection(cTrans* context, const ZeVector3& eye, f32 d);
  static ZeVector4 sWeights[kWeightNum];
};
