// The flowing water: rivers, streams and channels whose shape is a model
// the stage artists built. The unit places the model, advances the flow
// time the shader animates with, and draws the model's primitives blended
// over the scene in the transparent pass of the main view, culled by the
// model's sphere and then by each primitive's box, consecutive ones joined.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "render/trans/cTrans.h"
#include "render/water/uWater.h"

class rModel;
class rShader;
class rTexture;

class uFlowingWater : public uWater {
  ZE_DTI_DECLARE(uFlowingWater)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdFlowingWater";
  static constexpr const char* kNormalPath = "system\\texture\\FlowingWaterNormal_NM";
  static constexpr u32 kPhaseTransparent = 8;
  static constexpr u32 kOrder = 0x100;
  // Colour SRC_ALPHA / INV_SRC_ALPHA / ADD, alpha ONE / ONE / MAX.
  static constexpr u32 kBlendWord = 0x02A20625u;
  // Depth test (LESS_EQUAL) and writes, cull field 2, all channels, scissor.
  static constexpr u32 kRasterWord = 0x07D042A3u;
  // Both low bits of the primitive's join byte (bits 16 and 17 of its flags).
  static constexpr u32 kJoinMask = 0x00030000u;
  // Material blend mode (bits 27-29 of its first word) that takes pass 1.
  static constexpr u32 kPassOneBlendMode = 3;

  enum Param : u32 { kSampler, kColor, kReflectColor, kHeight, kCycle, kTime, kMipLevel, kParamNum };
  struct ParamInfo {
    const char* mpName;
    u8 mType, mCount;
  };
  static const ParamInfo kParams[kParamNum];

  uFlowingWater();
  ~uFlowingWater() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;

  ZeVector3* getAngle(ZeVector3* out) const;
  void setAngle(const ZeVector3& angle);
  rModel* getModel() const { return mpModel; }
  void setModel(rModel* model);
  void setShaderParameters(cTrans& context);
  u32 getParamId(Param p) const { return mParamId[p]; }
  u32 getTechniqueId() const { return mTechnique; }

  ZeVector3 mPos{0, 0, 0};
  ZeQuaternion mRot;
  ZeVector3 mScale{1, 1, 1};
  ZeMatrix mWorld = ZeMatrix::identity();
  rShader* mpShaderPackage = nullptr;
  rModel* mpModel = nullptr;
  rTexture* mpNormalMap = nullptr;
  ZeVector4 mFresnel{0, 0, 0, 0};
  ZeVector4 mWaterColor{0, 0, 0, 1};
  ZeVector4 mReflectColor{1, 1, 1, 1};
  ZeVector4 mWaveHeightRatio{1, 0.5f, 0.3f, 0.1f};
  ZeVector4 mWaveCycle{1, 3, 5, 7};
  f32 mWaveHeight = 1.0f;
  f32 mFlowSpeed = 0.0f;
  f32 mTime = 0.0f;
  f32 mMipLevel = 0.0f;

private:
  u32 mTechnique = 0;
  u32 mParamId[kParamNum] = {};
};
