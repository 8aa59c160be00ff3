// The flat water: a rectangle of water that rises and falls with a tide,
// refracts a full-screen image of the scene drawn beneath it into a pass of
// its own, draws its top side and its underside by the camera's side, and
// lays an underwater filter over the screen when the camera may be under
// it. Its reflections come from a cube map; waves and bumps live in the
// shader. The grid is the unit square, placed and scaled by the world.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"
#include "render/water/uWater.h"

class rShader;
class rTexture;

class uFlatWater : public uWater {
  ZE_DTI_DECLARE(uFlatWater)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdFlatWater";
  static constexpr const char* kNormalPath = "sample\\texture\\waves2_NM";
  static constexpr const char* kRefractionPassName = "FlatWaterRefraction";
  static constexpr u32 kVertexBytes = 56;
  static constexpr s32 kDivideMax = 96;
  // Depth test and writes on (LESS_EQUAL), no culling, all channels.
  static constexpr u32 kDepthRasterWord = 0x27C842A3u;
  // Red, green and blue only, culling the engine's default side (top) or the
  // other one (underside).
  static constexpr u32 kTopRasterWord = 0x25D042A3u;
  static constexpr u32 kUndersideRasterWord = 0x25D842A3u;
  // The screen-pass word writing red, green and blue only.
  static constexpr u32 kFilterRasterWord = 0x05C842A0u;
  // Colour SRC_ALPHA / ONE / ADD, alpha ONE / ONE / MAX.
  static constexpr u32 kFilterBlendWord = 0x02A20225u;
  static constexpr u32 kPassOrder = 0x8000;
  static constexpr u32 kPhaseBegin = 0, kPhaseZPass = 2, kPhaseSolid = 4, kPhaseFilter = 12, kPhaseEnd = 14;
  // Passes of the "QdFlatWater" technique.
  enum : u32 { kPassTop, kPassUnderside, kPassFilter, kPassDepth };

  enum Param : u32 {
    kTime, kNormalMapSampler, kCubeMapSampler, kSceneBufferSampler, kZBufferSampler, kCausticsSampler,
    kBumpHeight, kTextureScale, kBumpSpeed, kHdrMultiplier, kReflectionColor, kDeepColor, kShallowColor,
    kFogColor, kFogStartEnd, kCausticsColor, kReflectionAmount, kAmount, kAmp, kFreq, kBackfaceCubeMapEnable,
    kCubeMapLod, kRefractionAmp, kRefractionScale, kNearPlane, kFarPlane, kFlexibility, kFilterEnableParam,
    kHeight, kFilterRange, kCausticsParameter, kParamNum
  };
  struct ParamInfo {
    const char* mpName;
    u8 mType, mCount;
  };
  static const ParamInfo kParams[kParamNum];
  // The "Divide Num" value: cells along x and z.
  struct Divide {
    s32 mX, mZ;
  };

  uFlatWater();
  ~uFlatWater() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  const Divide* getDivideNum(Divide* out) const;
  void setDivideNum(const Divide& divide);
  void drawRefraction(cTrans* context, u32 sceneNo);
  void drawFilter(cTrans* context);
  bool isCameraWellAbove(cTrans* context) const;
  bool isCameraWellBelow(cTrans* context) const;
  // The surface's height now: the rest height and the tide.
  f32 getTideHeight() const;
  // Indices drawn: one strip over every row.
  u32 getIndexNum() const { return u32(2 * mDivZ * (mDivX + 2) - 2); }
  u32 getParamId(Param p) const { return mParamId[p]; }
  u32 getTechniqueId() const { return mTechnique; }

  ZeVector3 mPos{0, 0, 0};
  s32 mDivX = 16, mDivZ = 16;
  f32 mSize_X = 1600.0f, mSize_Z = 1600.0f;
  ZeMatrix mWorld = ZeMatrix::identity();
  f32 mBumpHeight = 0.2f;
  f32 mTextureScale_X = 8.0f, mTextureScale_Z = 4.0f;
  f32 mBumpSpeed_X = -0.05f, mBumpSpeed_Z = 0.0f;
  f32 mFresnelBias = 0.0f, mFresnelFactor = 0.0f;
  f32 mHdrMultiplier = 1.0f;
  u32 mReflectionColor = 0xFFFFFFFFu;
  u32 mShallowColor = 0xFF008080u;
  u32 mDeepColor = 0xFF000010u;
  u32 mWaterFogColor = 0xFF008080u;
  u32 mAirFogColor = 0xFF808080u;
  f32 mWaterFogStart = 0.0f, mWaterFogEnd = 10000.0f;
  f32 mAirFogStart = 1000000.0f, mAirFogEnd = 1000000.0f;
  f32 mReflectionAmount = 1.0f, mWaterAmount = 1.0f;
  f32 mWaveAmp = 0.5f, mWaveFreq = 0.1f;
  f32 mTideAmp = 0.0f, mTideFreq = 1.0f;
  f32 mTimer = 0.0f;
  f32 mCubeMapLod = 0.0f;
  ZeVector4 mRefractionAmp{0.1f, 0.1f, 0, 0};
  ZeVector4 mRefractionScale{1, 1, 0, 0};
  ZeVector4 mFlexibility{1.333f, 1.333f, 0, 0};
  bool mFilterEnable = true;
  u32 mFilterPriority = 4;
  ZeVector4 mCausticsColor{1, 1, 1, 1};
  f32 mCausticsScale = 1000.0f, mCausticsFluctuation = 0.0f;
  f32 mCausticsStart = 0.0f, mCausticsEnd = 1000.0f;
  bool mBackfaceCubeMapEnable = true;
  f32 mClipHeight = 10.0f;
  rShader* mpShaderPackage = nullptr;
  rTexture* mpNormalmapTex = nullptr;
  rTexture* mpCubemapTex = nullptr;
  rTexture* mpCausticsTex = nullptr;
  cTrans::VertexDecl* mpVertexDecl = nullptr;
  cTrans::VertexBuffer* mpVertexBuffer = nullptr;
  cTrans::IndexBuffer* mpIndexBuffer = nullptr;
  cTrans::Texture* mpSceneTex = nullptr;
  cTrans::Texture* mpDepthTex = nullptr;

private:
  void releaseGrid();
  void writeParams(cTrans* context, const class uCamera& camera, f32 height);
  void drawStrip(cTrans* context);
  u32 mTechnique = 0;
  u32 mParamId[kParamNum] = {};
};
