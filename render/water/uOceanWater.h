// The ocean water: a large rectangle of sea drawn as one regular grid that
// the shader animates and shades from a timer and the wave, bump, colour and
// Fresnel settings; nothing is simulated here. The grid spans +x and +z
// from mPos; its y is the sea level.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"
#include "render/water/uWater.h"

class rShader;
class rTexture;

class uOceanWater : public uWater {
  ZE_DTI_DECLARE(uOceanWater)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdWater";
  static constexpr const char* kNullNormalPath = "system\\texture\\NullNormal_NM";
  static constexpr u32 kVertexBytes = 56;
  static constexpr s32 kDivideMax = 96;
  // Colour SRC_ALPHA / INV_SRC_ALPHA / ADD, alpha ONE / ONE / MAX.
  static constexpr u32 kDepthBlendWord = 0x02A20625u;
  static constexpr u32 kPassOrder = 0x08000;
  static constexpr u32 kPhase = 7;

  enum Param : u32 {
    kNormalMapSampler, kCubeMapSampler, kZBufferSampler,
    kTime, kBumpHeight, kHdrMultiplier, kReflectionAmount, kAmount, kAmp, kFreq, kCubeMapLod,
    kTextureScale, kBumpSpeed, kDeepColor, kShallowColor, kReflectionColor, kCausticsColor, kTransparency,
    kDepthEnableParam, kParamNum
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

  uOceanWater();
  ~uOceanWater() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  const Divide* getDivideNum(Divide* out) const;
  void setDivideNum(const Divide& divide);
  bool isCameraBelowWaves(cTrans* context) const;
  // Indices of the grid's strip.
  u32 getIndexNum() const { return u32(2 * mDivideZ * (mDivideX + 2) - 2); }
  u32 getParamId(Param p) const { return mParamId[p]; }
  u32 getTechniqueId() const { return mTechnique; }
  // (red, green, blue)/255 of a colour word and 1/255 in place of its alpha.
  static ZeVector4 colourOf(u32 argb);

  ZeVector3 mPos{0, 0, 0};
  s32 mDivideX = 16, mDivideZ = 16;
  f32 mSize_X = 1600.0f, mSize_Z = 1600.0f;
  ZeMatrix mWorld = ZeMatrix::identity();
  f32 mBumpHeight = 0.2f;
  f32 mTextureScale_X = 8.0f, mTextureScale_Z = 4.0f;
  f32 mBumpSpeed_X = -0.05f, mBumpSpeed_Z = 0.0f;
  f32 mFresnelBias = 0.0f, mFresnelFactor = 0.0f;
  f32 mHdrMultiplier = 1.0f;
  u32 mDeepColor = 0xFF000010u;
  u32 mShallowColor = 0xFF008080u;
  u32 mReflectionColor = 0xFFFFFFFFu;
  f32 mReflectionAmount = 1.0f;
  f32 mWaterAmount = 1.0f;
  f32 mWaveAmp = 0.5f;
  f32 mWaveFreq = 0.1f;
  f32 mTransparency = 1000.0f;
  f32 mTimer = 0.0f;
  bool mDepthEnable = false;
  f32 mCubeMapLod = 0.0f;
  rShader* mpShader = nullptr;
  rTexture* mpNormalmapTex = nullptr;
  rTexture* mpCubeMap = nullptr;
  cTrans::VertexDecl* mpMeshDecl = nullptr;
  cTrans::VertexBuffer* mpMeshVertexBuffer = nullptr;
  cTrans::IndexBuffer* mpMeshIndexBuffer = nullptr;

private:
  void releaseGrid();
  u32 mTechnique = 0;
  u32 mParamId[kParamNum] = {};
};
