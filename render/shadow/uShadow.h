// The shadow-map unit: drawn in the scene pass of each viewport, it renders
// the casters of its shadow group into one or more shadow maps seen from one
// light (nested "ShadowCast" passes), optionally a blocker map per shadow map
// ("ShadowBlock"), and then has every receiving unit draw again in the same
// pass (pass kind 4) with the shadow parameters set. uShadow chooses its
// projection from mShadowType; the kinds of uShadowKinds.h fix it.
//
// The unit's work is split by concern: members, properties, render targets
// and the draw dispatch here (uShadow.cpp), the casting pass
// (uShadowCast.cpp), the blocking pass and the receiving stage
// (uShadowReceive.cpp), the projections of each technique (uShadowKinds.cpp)
// and the light-space perspective fitting (uShadowFit.cpp).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "render/trans/cTrans.h"

class rTexture;
class uLight;

class uShadow : public cUnit {
  ZE_DTI_DECLARE(uShadow)
public:
  // mTechnique: the projection, the number of maps and the draw routine.
  enum Technique : u32 {
    kTechCascade = 0,    // three light-space perspective maps: near, middle, far
    kTechSingleLSM = 1,  // one light-space perspective map
    kTechUniform = 2,    // an orthographic box
    kTechSpot = 3,       // a spot perspective
    kTechPoint = 4,      // six cube faces (variance maps only)
  };
  enum MapType : u32 { kMapDepth = 0, kMapVariance = 1 };
  static constexpr u32 kMapMax = 3;
  static constexpr u32 kBlurWeightMax = 11;
  static constexpr u32 kRandomTableSize = 16;
  static constexpr const char* kPoolName = "uShadow";
  static constexpr const char* kTempName = "TempTexture";
  static constexpr const char* kDepthTempName = "DepthTempTexture";
  static constexpr const char* kNoisePath = "system\\texture\\QdPCFNoise";

  // The unit's own shader parameters, in the order they are looked up.
  enum Param : u32 {
    kProjectionMatrixNear,
    kProjectionMatrixMiddle,
    kProjectionMatrixFar,
    kPCFRadius,
    kDepthBias,
    kLightDir,
    kLightPos,
    kMapRange,
    kMapRangeGrad,
    kThreshold,
    kSpotLightParam,
    kBorderGradation,
    kDistMatrix,
    kRandomTable,
    kRandomFactor,
    kInvFactorNear,
    kInvFactorMiddle,
    kInvFactorFar,
    kLightRange,
    kVarianceEpsilon,
    kPmaxPower,
    kPmaxAmount,
    kSamplerShadowNear,
    kSamplerShadowMiddle,
    kSamplerShadowFar,
    kSamplerBlockerNear,
    kSamplerBlockerMiddle,
    kSamplerBlockerFar,
    kSamplerRandom,
    kSamplerVSMNear,
    kSamplerVSMMiddle,
    kSamplerVSMFar,
    kSamplerVSMCube,
    kParamNum
  };
  struct ParamInfo {
    const char* mpName;
    u8 mType, mCount;
  };
  static const ParamInfo kParamInfo[kParamNum];

  uShadow();
  ~uShadow() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void init() override;                                    // slot 5
  void move() override;                                    // slot 6
  void draw(cTrans* context) override;                     // slot 9
  // The kinds' property list: the unit's own, then "Common", "VSM", "PCF",
  // "Color" and "Textures".
  void registerCommonProperties(ZePropertyList* list);
  // What both lists' "Common" groups end with: distances, biases, blockers.
  void registerViewSettings(ZePropertyList* list);

  // ---- Accessors of the properties (the chooser rule and the render targets).
  u32 getShadowType() const { return mShadowType; }
  void setShadowType(u32 type);
  u32 getPCF() const { return mPCF; }
  void setPCF(u32 pcf);
  u32 getMapSize() const { return mMapSize; }
  void setMapSize(u32 size);
  u32 getBlockerMapSize() const { return mBlockerMapSize; }
  void setBlockerMapSize(u32 size);
  bool getBlockerEnable() const { return mBlockerEnable; }
  void setBlockerEnable(bool on);
  u32 getShadowMapType() const { return mShadowMapType; }
  void setShadowMapType(u32 type);
  bool getVSMHighPrecision() const { return mVSMHighPrecision; }
  void setVSMHighPrecision(bool on);
  u32 getVSMBlurType() const { return mVSMBlurType; }
  void setVSMBlurType(u32 type);
  f32 getDispersion() const { return mDispersion; }
  void setDispersion(f32 sigma);
  u32 getPCFType() const { return mShadowMapType != kMapDepth ? 0 : mPCFType; }
  void setPCFType(u32 type) { mPCFType = type > 3 ? 3 : type; }
  void setShadowDepthBias(f32 bias) { mShadowDepthBias = bias; }
  uLight* getTargetLight() const;
  void setTargetLight(uLight* light);

  // ---- Render targets.
  void createTargets();
  void releaseTargets();
  // Gaussian weights of blur type 0-3 for mDispersion; nothing for 4 and up.
  void updateBlurWeights();
  // The maps of the technique: 3 for the cascade, else 1.
  u32 getMapNum() const { return mTechnique == kTechCascade ? kMapMax : 1; }
  u32 getParamId(u32 param) const { return param < kParamNum ? mParamId[param] : ~0u; }

  // ---- The draw (uShadowCast.cpp, uShadowReceive.cpp, uShadowKinds.cpp, uShadowFit.cpp).
  // Sets "QdShadowType", "QdShadowMapType" and "QdShadowPCF" and runs the
  // technique's routine; false when the context's pass or viewport draws no
  // shadow (the kinds accept pass kinds 1 and 2, uShadow also 16).
  bool drawTechnique(cTrans* context, u32 technique, bool acceptEnvFace);
  // One casting pass into map `map` (cube face `face` for the point technique).
  void castShadows(const ZeVector3& lightDir, s32 subScene, cTrans* context, u32 map, u32 face,
                   const ZeMatrix& view, const ZeMatrix& projection, const ZeVector3& lightPos,
                   const ZeMatrix& distance);
  // The blocking pass of map `map` (the casting pass's sub-scene + 1).
  void drawBlockers(s32 subScene, cTrans* context, u32 map, const ZeMatrix& view, const ZeMatrix& projection,
                    const ZeVector3& lightDir, const ZeVector3& lightPos);
  // The receiving stage: parameters, the receiving volume, pass kind 4 and
  // every unit drawn again. `textureMatrices` holds three (null for the
  // point technique).
  void drawReceivers(cTrans* context, const ZeMatrix& projection, const ZeVector3& range, const ZeMatrix& view,
                     const ZeVector3& lightDir, const ZeMatrix* textureMatrices, const ZeMatrix& distance);
  void drawCascade(cTrans* context);
  void drawSingleLSM(cTrans* context);
  void drawUniform(cTrans* context);
  void drawSpot(cTrans* context);
  void drawPoint(cTrans* context);
  // The light view and projection whose volume holds the viewport camera's
  // frustum between the distances n and f, warped along the light's view
  // plane; false (identity matrices) without a camera.
  bool fitLightSpacePerspective(cTrans* context, f32 n, f32 f, ZeMatrix* view, ZeMatrix* projection);
  // The fit itself, from the camera's view and projection, the direction the
  // light shines in and how far behind the slice casters are still taken.
  static void fitLightSpace(const ZeMatrix& cameraView, const ZeMatrix& cameraProjection, const ZeVector3& light,
                            f32 back, f32 n, f32 f, ZeMatrix* view, ZeMatrix* projection);
  // The moves of the kinds: forget an ending target light, then, while
  // following is on, take the direction of an infinite light, the apex,
  // axis, cones and range of a spot light, or the position and range of a
  // point light. A target of another kind is kept and ignored.
  void followInfiniteLight();
  void followSpotLight();
  void followPointLight();
  // Whether the blocking pass runs: blockers enabled and depth maps.
  bool blockersOn() const { return mBlockerEnable && mShadowMapType == kMapDepth; }

  // ---- Members.
  ZeVector4 mBlurWeights[kBlurWeightMax] = {};
  f32 mDispersion = 1.0f;
  cTrans::TextureBase* mpDepthMap[kMapMax] = {};  // a cube for the point technique
  cTrans::Texture* mpBlockerMap[kMapMax] = {};
  cTrans::Texture* mpTempTexture = nullptr;       // pooled
  cTrans::Texture* mpDepthTempTexture = nullptr;  // pooled
  u32 mShadowType = 4;
  u32 mPCF = 2;
  u32 mShadowGroup = 0;
  ZeVector3 mInfiniteLightDir{0, -1, 0};
  f32 mShadowDepthBias = 0.0f;
  f32 mShadowViewDistance = 8192.0f;
  ZeVector4 mShadowViewSize{1000, 1000, 0, 0};
  f32 mThreshold0 = 0.0833333358f;
  f32 mThreshold1 = 0.25f;
  f32 mBackforwardViewDistance = 4000.0f;
  f32 mShadowSlopeDepthBias = 0.0f;
  f32 mViewDepthBias = 0.0f;
  f32 mAlphaThreshold = 0.125f;
  ZeVector3 mSpotLightPos{0, 0, 0};
  ZeVector3 mSpotLightDir{0, 0, 1};
  f32 mSpotLightCone = 45.0f;
  f32 mSpotLightSpread = 15.0f;
  ZeVector3 mPointLightPos{0, 0, 0};
  u32 mTechnique = kTechSingleLSM;
  u32 mShadowMapType = kMapDepth;
  f32 mLSMMaxReduction = 0.0f;
  ZeVector2 mLSMReductionCurve{0.33333f, 0.66666f};  // ease curve: two control values
  f32 mBorderGradation = 0.35f;
  u32 mPCFType = 1;
  u32 mVSMBlurType = 0;
  cUnitRef<uLight> mpTargetLight;  // not owned; reads null once the light is deleted
  bool mTargetLightEnable = false;
  bool mForceHiZ = false;  // stored and saved only
  bool mBlockerEnable = false;
  bool mVSMHighPrecision = false;  // stored; a change recreates the targets
  f32 mPmaxAmount = 0.0f;
  f32 mPmaxPower = 4.0f;
  f32 mVarianceEpsilon = 0.0001f;
  f32 mRandomPCFRadius = 0.0085f;
  ZeVector4 mRandomTable[kRandomTableSize];
  rTexture* mpPCFNoiseTexture = nullptr;
  u32 mMapSize = 16;
  u32 mBlockerMapSize = 256;
  u32 mParamId[kParamNum];

private:
  void registerGroup(ZePropertyList* list, const char* name);
  void recreateTargets() {
    releaseTargets();
    createTargets();
  }
  void drawDepthCasters(cTrans* context, u32 map);
  void drawVarianceCasters(cTrans* context, u32 map, u32 face, const ZeMatrix& distance);
  void blurVarianceMap(cTrans* context, cTrans::TextureBase* source, u32 map, u32 face);
  void buildVarianceMips(cTrans* context, u32 map, u32 face);
  void setDepthReceiverParams(cTrans* context, const ZeMatrix* textureMatrices);
  void setVarianceReceiverParams(cTrans* context, const ZeMatrix* textureMatrices, const ZeMatrix& distance);
  void drawUnits(cTrans* context, u32 passKind);
  void setFloat(cTrans* context, u32 param, f32 value);
  void setVector(cTrans* context, u32 param, const ZeVector4& value);
  ZeObject* getDepthMapObject(u32 n);
  ZeObject* getBlockerMapObject(u32 n);
  u32 getMapSlotNum() { return kMapMax; }
};
