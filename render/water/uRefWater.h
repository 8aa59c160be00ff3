// The reflective water surface: a waving rectangle that mixes a reflection
// image of the scene mirrored in its plane and a refraction image of the
// scene beyond it through bumped coordinates, and throws caustic light on
// both images and on the main view. The images are passes of their own on
// sub-scenes the unit reserves each frame (uRefWaterPasses.cpp); the grid is
// the unit square, placed and scaled by gQdWorld.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransTexture.h"

class rTexture;

class uRefWater : public cUnit {
  ZE_DTI_DECLARE(uRefWater)
public:
  static constexpr const char* kPoolName = "uRefWater";
  static constexpr const char* kTempName = "TempTex";
  static constexpr const char* kNullNormalPath = "system\\texture\\NullNormal_NM";
  static constexpr const char* kReflectionPassName = "RefWaterReflection";
  static constexpr const char* kRefractionPassName = "RefWaterRefraction";
  static constexpr u32 kVertexBytes = 20;
  static constexpr u32 kGridVertexMax = 65536;  // 16-bit indices
  static constexpr u32 kWeightNum = 9;
  // Depth test and writes on (LESS_EQUAL), no culling, all colour channels,
  // scissor and multisampling on.
  static constexpr u32 kSurfaceRasterWord = 0x27C842A3u;
  // The screen-pass word writing red, green and blue only.
  static constexpr u32 kCausticsMainRasterWord = 0x05C842A0u;
  static constexpr u32 kMultisampleBit = 0x20000000u;
  // Colour SRC_ALPHA / INV_SRC_ALPHA / ADD, alpha ONE / ONE / MAX.
  static constexpr u32 kCausticsBlendWord = 0x02A20625u;
  static constexpr u32 kBeginOrder = 0x8000;
  // Render passes of the sort key.
  static constexpr u32 kPhaseBegin = 0, kPhaseZPass = 2, kPhaseSolid = 4, kPhaseFilter = 12;
  // Technique passes of "tQdRefWater".
  enum : u32 { kPassAbove, kPassBelow, kPassDepth, kPassCausticsMain, kPassCausticsImage };
  // Pass-state passes of "tQdFilterGaussian".
  static constexpr u32 kBlurFirst = 4, kBlurSecond = 5;
  // The values written from the water's fields, in the table's order.
  enum Param : u32 {
    kHeight, kWaveHeight, kWaveScale, kWaveOffset, kBumpScale, kBumpOffset, kBumpAmp, kReflectionScale,
    kRefractionScale, kFlexibility, kReflectionColor, kRefractionColor, kReflectionColorSpace, kBumpNum,
    kCausticsColor, kCausticsDecay, kCausticsDistanceDecay, kCausticsOffset, kCausticsMatrix, kCausticsScale,
    kNormalMapSampler, kReflectionMapSampler, kRefractionMapSampler, kCausticsMapSampler, kDepthMapSampler,
    kEnvironmentMap, kParamNum
  };
  struct ParamInfo {
    const char* mpName;
    u8 mType, mCount;
  };
  static const ParamInfo kParams[kParamNum];

  uRefWater();
  ~uRefWater() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  void createTargets();
  void buildGrid();
  void setDispersion(f32 sigma);
  void drawSurface(cTrans* context, bool cameraBelow);
  void filterImage(cTrans* context, cTrans::Texture* image);
  void registerFilterProperties(ZePropertyList* list);
  // Answers false for any argument.
  virtual bool query(u32) { return false; }

  // The image passes and the caustics projector (uRefWaterPasses.cpp).
  void drawReflection(cTrans* context, u32 sceneNo, bool below);
  void drawRefraction(cTrans* context, u32 sceneNo, bool below);
  void drawCaustics(cTrans* context, cTrans::TextureBase* depth, const ZeVector3& direction, bool above,
                    bool mainView);
  // The view of the camera mirrored in the plane y = h (the mirrored camera
  // is upside down).
  static ZeMatrix mirroredView(const ZeMatrix& view, f32 h);

  // Accessors of the properties whose set does more than store.
  u32 getDivX() const { return mDivX; }
  void setDivX(u32 v);
  u32 getDivZ() const { return mDivZ; }
  void setDivZ(u32 v);
  bool getDynamicReflection() const;
  void setDynamicReflection(bool v);
  bool getDynamicRefraction() const;
  void setDynamicRefraction(bool v);
  u32 getTextureSize() const { return mTextureSize; }
  void setTextureSize(u32 v);
  f32 getDispersion() const { return mDispersion; }
  // The grid's index count: one strip over every row.
  u32 getIndexNum() const { return mIndexNum; }
  u32 getParamId(Param p) const { return mParamId[p]; }
  u32 getTechniqueId() const { return mTechnique; }
  u32 getBlurTechniqueId() const { return mBlurTechnique; }
  static bool isHighQuality();

  bool mFilterEnable = false;
  f32 mDispersion = 1.0f;
  f32 mBlurWidth = 0.0f;
  cTrans::Texture* mpTempTarget = nullptr;
  ZeVector3 mPos{0, 0, 0};
  u32 mDivX = 16, mDivZ = 16;
  f32 mSizeX = 1000.0f, mSizeZ = 1000.0f;
  u32 mWaveFreq = 2;
  f32 mWaveHeight = 100.0f;
  f32 mWaveSpeed = 1.0f;
  u32 mBumpFreq = 8;
  f32 mBumpAmp = 1.0f;
  f32 mBumpSpeed = 1.0f;
  bool mBumpOverlap = true;
  f32 mTime = 0.0f;
  f32 mFresnelBias = 0.0f, mFresnelFactor = 0.0f;
  f32 mReflectionScale = 0.01f, mRefractionScale = 0.01f;
  f32 mFlexibility = 1.33f;
  ZeVector4 mAboveWaterColor{1, 1, 1, 1}, mBelowWaterColor{1, 1, 1, 1}, mLowAboveWaterColor{1, 1, 1, 1},
      mLowBelowWaterColor{1, 1, 1, 1};
  ZeMatrix mColorMatrix;
  ZeVector3 mAboveChroma{0.5f, 0.5f, 0.5f};
  u32 mBumpNum = 1;
  ZeVector4 mGaussWeights[kWeightNum];
  bool mWaterFogEnable = true;
  u32 mWaterFogColor = 0xFF008080u;
  f32 mWaterFogStart = 0.0f, mWaterFogEnd = 1000.0f;
  bool mAirFogEnable = true;
  u32 mAirFogColor = 0xFF808080u;
  f32 mAirFogStart = 0.0f, mAirFogEnd = 1000000.0f;
  bool mDynamicReflection = true, mDynamicRefraction = true;
  bool mParaboloidRefraction = false;
  f32 mClipHeight = 10.0f;
  // One caustics block: above the water or below it.
  struct Caustics {
    bool mEnable = false;
    ZeVector4 mColor{1, 1, 1, 1};
    f32 mScale = 1000.0f, mFluctuation = 0.0f, mNearDecay = 100.0f, mFarDecay = 1000.0f, mNear = 10.0f,
        mFar = 1000.0f;
    rTexture* mpTex = nullptr;
  };
  Caustics mAbove, mBelow;
  f32 mCausticsDecayStart = 1000.0f, mCausticsDecayEnd = 2000.0f;
  u32 mCausticsPriority = 10;
  rTexture* mpNormalTex = nullptr;
  cTrans::Texture* mpReflectionTex = nullptr;
  cTrans::Texture* mpRefractionTex = nullptr;
  rTexture* mpRefWaterEnvironmentMap = nullptr;
  cTrans::Texture* mpDepthCopyTex = nullptr;
  u32 mTextureSize = 512;
  cTrans::VertexDecl* mpVertexDecl = nullptr;
  cTrans::VertexBuffer* mpVertexBuffer = nullptr;
  cTrans::IndexBuffer* mpIndexBuffer = nullptr;

private:
  void releaseTargets();
  void releaseGrid();
  void bindGrid(cTrans* context);
  void drawGrid(cTrans* context);
  // The fog of an image pass: the air or the water block and the fog plane.
  void writeFog(cTrans* context, bool air, const f32 plane[4]);
  // The frame of both image passes around the scene's draw.
  struct ImagePass;
  void drawImage(cTrans* context, u32 sceneNo, const ImagePass& p);

  u32 mTechnique = 0, mBlurTechnique = 0;
  u32 mParamId[kParamNum] = {};
  u32 mIndexNum = 0;
};
