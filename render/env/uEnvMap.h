// The environment map: the scene around a point rendered into a cube map
// and filtered into progressively blurred mip levels, so that materials take
// sharp and glossy reflections from one texture. One update can be spread
// over several frames (time sharing): the six faces each in a sub-scene of
// their own, each level below the top blurred from the one above in four
// passes, and while a cube is built over the interval the output is a blend
// of the two cubes completed before it.
//
// Members, properties, the working textures and the frame planning live in
// uEnvMap.cpp; the face, blur and blend steps in uEnvMapSteps.cpp.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "render/trans/cTrans.h"

class rRenderTargetTexture;
class rShader;
class uCoord;

class uEnvMap : public cUnit {
  ZE_DTI_DECLARE(uEnvMap)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdEnvmap";
  static constexpr const char* kDefaultCubePath = "system\\texture\\QdEnvCube";
  static constexpr const char* kFaceName = "CubeMapFace";
  static constexpr const char* kFacePool = "sRender";
  static constexpr u32 kHistoryNum = 3;

  enum Param : u32 { kUpVector, kDelta, kPow, kMipLevel, kBlendFactor, kParamNum };
  enum Sampler : u32 { kSamplerCube, kSamplerSource0, kSamplerSource1, kSamplerNum };

  // This frame's work: faces, levels and the sub-scenes reserved for them.
  struct Plan {
    u32 mFaces = 0, mLevels = 0, mSubScenes = 0;
  };

  uEnvMap();
  ~uEnvMap() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void init() override;                                    // slot 5
  void move() override;                                    // slot 6
  void draw(cTrans* context) override;                     // slot 9

  rRenderTargetTexture* getCubeMap() const { return mpCubeMap; }
  // Replaces the output cube, rebuilds the scratch and history cubes and the
  // face texture at its size and levels, and resets the cycle.
  void setCubeMap(rRenderTargetTexture* texture);
  // n = 0 counts as 1; with two GPUs each draws every other frame: (n + 1) / 2.
  // Resets every counter of the cycle; answers the effective interval.
  u32 setUpdateInterval(u32 n);
  u32 getUpdateInterval() const { return mUpdateInterval; }
  void setTimeSharedRendering(bool on);
  bool getTimeSharedRendering() const { return mTimeSharedRendering; }
  // The GPUs drawing alternate frames (1 or 2) and the one drawing now.
  void setGpuCount(u32 n);
  u32 getGpuIndex() const { return mGpuCount > 1 ? mGpuIndex & 1 : 0; }
  // The levels below the top: L - 1 of the output cube, 0 without one.
  u32 getBlurLevels() const;
  // What draw does this frame for GPU `b` (no counter changes); with
  // `allAtOnce` every remaining face and level.
  Plan plan(u32 b) const { return plan(b, mFirstFill || !mTimeSharedRendering); }
  Plan plan(u32 b, bool allAtOnce) const;
  // gQdEnvmapDelta for blur power x: the half width of the cone whose
  // weight cos^x falls to 1/8.
  static f32 blurDelta(f32 power);

  // How a draw runs: the engine's own forces the whole cube while mFirstFill
  // is set and counts cycles without bound; a variant may decide otherwise,
  // blur the first level of each range too, and wrap the cycle count.
  struct DrawRule {
    bool mAllAtOnce = false;  // every remaining face and level this frame
    bool mBlurFirst = false;  // levels L to L + h instead of L + 1 to L + h
    u32 mCycleWrap = 0;       // 0: no wrap
  };
  void drawCube(cTrans* context, const DrawRule& rule);

  // ---- The steps of a draw (uEnvMapSteps.cpp).
  void renderFace(cTrans* context, s32 subScene, u32 face);
  void blurLevel(cTrans* context, f32 power, u32 level);
  void blendCubes(cTrans* context, s32 subScene);
  // The fog parameters of a face from the viewport's record.
  void setFaceFog(cTrans* context);
  // The cube being built: the output (interval 1) or history cube (cycle mod 3).
  cTrans::TextureBase* getBuildCube() const;

  // ---- Members.
  bool mFirstFill = false;
  rShader* mpShader = nullptr;
  rRenderTargetTexture* mpCubeMap = nullptr;
  cTrans::CubeTexture* mpHistory[kHistoryNum] = {};
  cTrans::CubeTexture* mpScratch = nullptr;
  cTrans::Texture* mpFace = nullptr;  // pooled
  u32 mBlurTechnique, mBlendTechnique;
  u32 mParamId[kParamNum];
  u32 mSamplerId[kSamplerNum];
  ZeVector3 mCenterPos{0, 0, 0};
  ZeVector3 mCycleCenter{0, 0, 0};
  f32 mNear = 1.0f;
  f32 mFar = 500000.0f;
  u32 mBkColor = 0xFF000000u;
  u32 mMSAA = 2;
  bool mCameraTarget = true;
  bool mTimeSharedRendering = false;
  u32 mGpuCount = 1;  // injected by the owner; the render system's alternate-frame GPUs
  u32 mGpuIndex = 0;  // injected with it: the GPU of this frame
  f32 mCubicBlurPow = 4096.0f;
  u32 mUpdateInterval = 1;
  u32 mInterval = 1;
  u32 mFrameCount[2] = {};
  u32 mCycleCount = 0;
  u32 mFacesDone[2] = {};
  u32 mLevelsDone[2] = {};
  cUnitRef<uCoord> mpParent;
  u32 mParentNo = 0;
  bool mFogEnable = false;

private:
  void releaseTargets();
  void startCycle(cTrans* context, u32 wrap);
  uCoord* getParent() const;
  void setParent(uCoord* parent);
};
