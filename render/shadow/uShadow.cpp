// The shadow-map unit: construction, properties and their accessors (the
// projection and filter chooser), the render targets, the move that follows
// a target light, and the draw dispatch.
#include "render/shadow/uShadow.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/light/uLight.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Sets up and maintains a shadow-map unit and sends each draw to the routine of its technique. The
// constructor resolves shader ids, sampler states, blur weights and the random table; init creates
// the render targets if no setter has done so before. Setters on which the maps depend store the
// new value first and then call recreateTargets, because createTargets reads the members. move
// corrects the map size and follows the target light, and draw hands over to drawTechnique, which
// filters by pass kind and writes the shared parameters before the technique's own routine runs.
ZE_DTI_DEFINE(uShadow, cUnit, 0, 0)

const uShadow::ParamInfo uShadow::kParamInfo[kParamNum] = {
    {"QdShadowProjectionMatrixNear", 4, 4},
    {"QdShadowProjectionMatrixMiddle", 4, 4},
    {"QdShadowProjectionMatrixFar", 4, 4},
    {"QdShadowPCFRadius", 4, 1},
    {"QdShadowDepthBias", 3, 1},
    {"QdShadowLightDir", 4, 1},
    {"QdShadowLightPos", 4, 1},
    {"QdShadowMapRange", 4, 1},
    {"QdShadowMapRangeGrad", 4, 1},
    {"QdShadowThreshold", 3, 1},
    {"QdShadowSpotLightParam", 4, 1},
    {"QdShadowBorderGradation", 3, 1},
    {"QdShadowDistMatrix", 4, 4},
    {"QdShadowRandomTable", 5, 16},
    {"QdShadowRandomFactor", 4, 1},
    {"QdShadowInvFactorNear", 4, 1},
    {"QdShadowInvFactorMiddle", 4, 1},
    {"QdShadowInvFactorFar", 4, 1},
    {"QdShadowLightRange", 4, 1},
    {"QdShadowVarianceEpsilon", 3, 1},
    {"QdShadowPmaxPower", 3, 1},
    {"QdShadowPmaxAmount", 3, 1},
    {"QdSamplerShadowNear", 0, 1},
    {"QdSamplerShadowMiddle", 0, 1},
    {"QdSamplerShadowFar", 0, 1},
    {"QdSamplerShadowBlockerNear", 0, 1},
    {"QdSamplerShadowBlockerMiddle", 0, 1},
    {"QdSamplerShadowBlockerFar", 0, 1},
    {"QdSamplerShadowRandom", 0, 1},
    {"QdSamplerVSMNear", 0, 1},
    {"QdSamplerVSMMiddle", 0, 1},
    {"QdSamplerVSMFar", 0, 1},
    {"QdSamplerVSMCube", 0, 1},
};

namespace {

constexpr f32 kShadowTwoPi = 6.283185f;
constexpr u32 kShadowTargetFlag = 0x4;
constexpr u32 kShadowMapAlign = 16;
// Larger maps than the device's 2D limit would fail to be made.
constexpr u32 kShadowMapSizeMax = 8192;

// Filter values 1 point, 2 linear; address values 1 wrap, 3 clamp.
struct ShadowSamplerRule {
  // Both ends are included. The constructor walks every index from mFirst to mLast, so the
  // parameters in between have to be samplers that share the rule.
  u32 mFirst, mLast;  // parameter range
  u8 mFilter, mAddress;
};
// Shadow and blocker maps are read by point and clamped, the random texture by point and wrapped
// so that it can tile, and the variance maps with linear filtering and clamped.
constexpr ShadowSamplerRule kShadowSamplerRules[] = {
    {uShadow::kSamplerShadowNear, uShadow::kSamplerBlockerFar, 1, 3},
    {uShadow::kSamplerRandom, uShadow::kSamplerRandom, 1, 1},
    {uShadow::kSamplerVSMNear, uShadow::kSamplerVSMCube, 2, 3},
};

// The chooser table: technique and the filter variant for mPCF 0, 1, 2 and
// any other value, per mShadowType 0-4.
struct ShadowChoice {
  // Two shadow types may name the same technique and differ only in their filter variants, as
  // types 2 and 3 do with kTechSpot.
  u32 mTechnique;
  u32 mPCFType[4];
};
// The row is mShadowType and the column comes from shadowPCFColumn: type 1 with mPCF 2 gives
// kTechUniform with variant 2. kTechPoint has no row, so setShadowType never selects it.
constexpr ShadowChoice kShadowChoices[5] = {
    {uShadow::kTechCascade, {1, 0, 2, 0}},  {uShadow::kTechUniform, {1, 1, 2, 1}},
    {uShadow::kTechSpot, {0, 0, 1, 0}},     {uShadow::kTechSpot, {1, 1, 2, 1}},
    {uShadow::kTechSingleLSM, {1, 0, 2, 0}},
};

// Values 0, 1 and 2 have their own columns; 3 and above share the last, which keeps the index
// inside mPCFType.
u32 shadowPCFColumn(u32 pcf) { return pcf < 3 ? pcf : 3; }

// Rounds up to a multiple of 16: 1000 becomes 1008, 1024 stays. The limit is applied first, so the
// addition cannot overflow, and as 8192 is itself a multiple of 16 the result never exceeds it.
// Size 0 becomes 16.
u32 roundMapSize(u32 size) {
  if (size > kShadowMapSizeMax) size = kShadowMapSizeMax;
  const u32 rounded = (size + kShadowMapAlign - 1) & ~(kShadowMapAlign - 1);
  return rounded ? rounded : kShadowMapAlign;
}

}  // namespace

uShadow::uShadow() {
  setTransMode(0);
  sShader* shader = sShader::get();
  for (u32 i = 0; i < kParamNum; ++i) {
    const ParamInfo& p = kParamInfo[i];
    // mParamId runs parallel to kParamInfo, and the later parameter writes use the same index.
    // Without a shader system the ids are set to kInvalidId.
    mParamId[i] = shader ? shader->getParameterIdByName(p.mpName, p.mType, p.mCount) : sShader::kInvalidId;
  }
  if (shader) {
    for (const ShadowSamplerRule& rule : kShadowSamplerRules) {
      for (u32 i = rule.mFirst; i <= rule.mLast; ++i) {
        // The sampler state belongs to the shader system's description, not to this unit, so the
        // settings hold for everything that uses these parameters. Each new unit writes the same
        // values again.
        sShader::ParameterDesc* desc = shader->getParameterDesc(mParamId[i]);
        sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr;
        // A parameter without a description or a sampler state is passed over; the others still
        // get their rule.
        if (!s) continue;
        s->setMinFilter(rule.mFilter);
        s->setMagFilter(rule.mFilter);
        s->setMipFilter(rule.mFilter);
        s->setAddressU(rule.mAddress);
        s->setAddressV(rule.mAddress);
      }
    }
  }
  updateBlurWeights();
  // 64 draws of the one global generator: the construction order changes the table.
  for (ZeVector4& entry : mRandomTable) {
    // Each entry holds two points, each made from a radius and a fraction of a full turn. The
    // separate statements fix the order of the draws. The radius is used without a square root, so
    // the points gather towards the centre.
    const f32 r1 = ZeRandom::nextFloat();
    const f32 t1 = ZeRandom::nextFloat();
    const f32 r2 = ZeRandom::nextFloat();
    const f32 t2 = ZeRandom::nextFloat();
    entry = {r1 * std::cos(kShadowTwoPi * t1), r1 * std::sin(kShadowTwoPi * t1), r2 * std::cos(kShadowTwoPi * t2),
             r2 * std::sin(kShadowTwoPi * t2)};
  }
  if (sResource* resources = sResource::get())
    mpPCFNoiseTexture = static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kNoisePath, sResource::kLoadNow));
  // The pass mode is set last, once the ids, weights and random table are filled.
  setTransMode(cTrans::kPassOrdinary);
}

uShadow::~uShadow() {
  // The targets go back first, including the temporary textures borrowed from the render system;
  // the noise texture is this unit's own reference.
  releaseTargets();
  if (mpPCFNoiseTexture) mpPCFNoiseTexture->release();
  mpPCFNoiseTexture = nullptr;
}

// ---- Properties

void uShadow::registerGroup(ZePropertyList* list, const char* name) {
  list->addMarker(this, ZeProperty::kGroup, name, 0x06);
}

// A slot inside the range can still be null, since createTargets fills only the first getMapNum
// slots.
ZeObject* uShadow::getDepthMapObject(u32 n) { return n < kMapMax ? mpDepthMap[n] : nullptr; }
ZeObject* uShadow::getBlockerMapObject(u32 n) { return n < kMapMax ? mpBlockerMap[n] : nullptr; }

namespace {

void shadowGroupEnd(ZePropertyList* list, ZeObject* owner) { list->addMarker(owner, ZeProperty::kGroupEnd, "", 0x02); }

}  // namespace

// The end of both "Common" groups: distances, biases and the blocker switch.
void uShadow::registerViewSettings(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uShadow;
  list->addMember(this, "mShadowViewDistance", P::kF32, &mShadowViewDistance);
  list->addMember(this, "mShadowDepthBias", P::kF32, &mShadowDepthBias);
  list->addMember(this, "mViewDepthBias", P::kF32, &mViewDepthBias);
  list->addMember(this, "mAlphaThreshold", P::kF32, &mAlphaThreshold);
  list->addMember(this, "mBackforwardViewDistance", P::kF32, &mBackforwardViewDistance);
  list->addMember(this, "mForceHiZ", P::kBool, &mForceHiZ);
  // An accessor and not a member, because a change has to rebuild the targets.
  list->addAccessor<&S::getBlockerEnable, &S::setBlockerEnable>(this, "mBlockerEnable", P::kBool);
}

void uShadow::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uShadow;
  // Values that need work on a change, such as a rebuild or a new filter variant, are registered
  // with accessors; the rest are written by address and take effect when they are next read.
  cUnit::registerProperties(list);
  registerGroup(list, "Common");
  list->addMember(this, "mShadowGroup", P::kU32, &mShadowGroup);
  // setShadowType reads the current mPCF and setPCF reads the current mShadowType, so the two
  // properties can be set in either order and end with the same variant.
  list->addAccessor<&S::getShadowType, &S::setShadowType>(this, "mShadowType", P::kU32);
  list->addAccessor<&S::getMapSize, &S::setMapSize>(this, "mMapSize", P::kU32);
  list->addAccessor<&S::getBlockerMapSize, &S::setBlockerMapSize>(this, "mBlockerMapSize", P::kU32);
  list->addMember(this, "mInfiniteLightDir", P::kVector3, &mInfiniteLightDir);
  registerViewSettings(list);
  shadowGroupEnd(list, this);
  registerGroup(list, "PCF");
  list->addAccessor<&S::getPCF, &S::setPCF>(this, "mPCF", P::kU32);
  list->addMember(this, "mRandomPCFRadius", P::kF32, &mRandomPCFRadius);
  shadowGroupEnd(list, this);
  registerGroup(list, "Color");
  list->addMember(this, "mBorderGradation", P::kF32, &mBorderGradation);
  shadowGroupEnd(list, this);
  registerGroup(list, "Target");
  list->addMember(this, "mTargetLightEnable", P::kBool, &mTargetLightEnable);
  list->addAccessor<&S::getTargetLight, &S::setTargetLight>(this, "mpTargetLight", P::kClassRef, P::kAttrReference);
  shadowGroupEnd(list, this);
  registerGroup(list, "LSM");
  list->addMember(this, "mShadowSlopeDepthBias", P::kF32, &mShadowSlopeDepthBias);
  list->addMember(this, "mThreshold0", P::kF32, &mThreshold0);
  list->addMember(this, "mThreshold1", P::kF32, &mThreshold1);
  list->addMember(this, "mLSMMaxReduction", P::kF32, &mLSMMaxReduction);
  list->addMember(this, "mLSMReductionCurve", P::kEaseCurve, &mLSMReductionCurve);
  shadowGroupEnd(list, this);
  registerGroup(list, "Uniform");
  list->addMember(this, "mShadowViewSize", P::kVector4, &mShadowViewSize);
  shadowGroupEnd(list, this);
  registerGroup(list, "Spot");
  list->addMember(this, "mSpotLightPos", P::kVector3, &mSpotLightPos);
  list->addMember(this, "mSpotLightDir", P::kVector3, &mSpotLightDir);
  list->addMember(this, "mSpotLightCone", P::kF32, &mSpotLightCone);
  list->addMember(this, "mSpotLightSpread", P::kF32, &mSpotLightSpread);
  shadowGroupEnd(list, this);
  registerGroup(list, "DepthMap");
  // No setter is given: the maps can be looked at here but not replaced.
  list->addArrayAccessor<&S::getDepthMapObject, nullptr, &S::getMapSlotNum>(this, "mpDepthMap", P::kClassRef, 0x23);
  shadowGroupEnd(list, this);
  registerGroup(list, "BlockerMap");
  list->addArrayAccessor<&S::getBlockerMapObject, nullptr, &S::getMapSlotNum>(this, "mpBlockerMap", P::kClassRef,
                                                                               0x23);
  shadowGroupEnd(list, this);
}

// An alternative to registerProperties, not an addition to it: both register the cUnit entries and
// a "Common" group, so calling both would list them twice. This one sets the map type and filter
// variant directly, without the chooser table, and adds the variance map settings.
void uShadow::registerCommonProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uShadow;
  cUnit::registerProperties(list);
  registerGroup(list, "Common");
  list->addMember(this, "mShadowGroup", P::kU32, &mShadowGroup);
  list->addAccessor<&S::getShadowMapType, &S::setShadowMapType>(this, "mShadowMapType", P::kU32);
  list->addAccessor<&S::getMapSize, &S::setMapSize>(this, "mMapSize", P::kU32);
  list->addAccessor<&S::getBlockerMapSize, &S::setBlockerMapSize>(this, "mBlockerMapSize", P::kU32);
  registerViewSettings(list);
  shadowGroupEnd(list, this);
  registerGroup(list, "VSM");
  list->addAccessor<&S::getVSMHighPrecision, &S::setVSMHighPrecision>(this, "mVSMHighPrecision", P::kBool);
  list->addAccessor<&S::getVSMBlurType, &S::setVSMBlurType>(this, "mVSMBlurType", P::kU32);
  list->addAccessor<&S::getDispersion, &S::setDispersion>(this, "mDispersion", P::kF32);
  list->addMember(this, "mVarianceEpsilon", P::kF32, &mVarianceEpsilon);
  list->addMember(this, "mPmaxPower", P::kF32, &mPmaxPower);
  shadowGroupEnd(list, this);
  registerGroup(list, "PCF");
  list->addAccessor<&S::getPCFType, &S::setPCFType>(this, "mPCFType", P::kU32);
  list->addMember(this, "mRandomPCFRadius", P::kF32, &mRandomPCFRadius);
  shadowGroupEnd(list, this);
  registerGroup(list, "Color");
  list->addMember(this, "mBorderGradation", P::kF32, &mBorderGradation);
  shadowGroupEnd(list, this);
  registerGroup(list, "Textures");
  list->addArrayAccessor<&S::getDepthMapObject, nullptr, &S::getMapSlotNum>(this, "mpDepthMap", P::kClassRef, 0x23);
  list->addArrayAccessor<&S::getBlockerMapObject, nullptr, &S::getMapSlotNum>(this, "mpBlockerMap", P::kClassRef,
                                                                               0x23);
  shadowGroupEnd(list, this);
}

// ---- Accessors

void uShadow::setShadowType(u32 type) {
  if (type < std::size(kShadowChoices)) {
    const ShadowChoice& c = kShadowChoices[type];
    if (c.mTechnique != mTechnique) {
      // Among the techniques of the table, the maps are rebuilt only when the cascade is entered
      // or left.
      const bool mapsChange = c.mTechnique == kTechCascade || mTechnique == kTechCascade;
      // Has to come before recreateTargets, which must build for the new technique.
      mTechnique = c.mTechnique;
      if (mapsChange) recreateTargets();
    }
    // Also needed when the technique stays the same: going from type 2 to type 3 with mPCF 0
    // changes the variant from 0 to 1.
    setPCFType(c.mPCFType[shadowPCFColumn(mPCF)]);
  }
  // A type outside the table is stored as well, but the technique and filter variant stay as they
  // were.
  mShadowType = type;
}

void uShadow::setPCF(u32 pcf) {
  mPCF = pcf;
  // With a shadow type outside the table there is no row to read, so only mPCF changes.
  if (mShadowType < std::size(kShadowChoices)) setPCFType(kShadowChoices[mShadowType].mPCFType[shadowPCFColumn(pcf)]);
}

void uShadow::setMapSize(u32 size) {
  const u32 rounded = roundMapSize(size);
  // The rounded sizes are compared, so a change from 1008 to 1000 does not rebuild the maps.
  if (rounded == mMapSize) return;
  mMapSize = rounded;
  recreateTargets();
}

void uShadow::setBlockerMapSize(u32 size) {
  // A blocker map of no size cannot be made: the smallest map instead.
  if (size == 0) size = kShadowMapAlign;
  // Unlike the shadow map's size, this one is limited but not rounded: 1000 stays 1000.
  if (size > kShadowMapSizeMax) size = kShadowMapSizeMax;
  if (size == mBlockerMapSize) return;
  mBlockerMapSize = size;
  recreateTargets();
}

void uShadow::setBlockerEnable(bool on) {
  if (on == mBlockerEnable) return;
  mBlockerEnable = on;
  recreateTargets();
}

void uShadow::setShadowMapType(u32 type) {
  if (type == mShadowMapType) return;
  // Stored before the rebuild, because createTargets takes the format and the kind of maps from
  // it.
  mShadowMapType = type;
  recreateTargets();
}

void uShadow::setVSMHighPrecision(bool on) {
  if (on == mVSMHighPrecision) return;
  mVSMHighPrecision = on;
  recreateTargets();
}

void uShadow::setVSMBlurType(u32 type) {
  if (type == mVSMBlurType) return;
  mVSMBlurType = type;
  // Types from 4 upwards have no weights of their own, and the table keeps its last contents.
  if (type < 4) updateBlurWeights();
}

void uShadow::setDispersion(f32 sigma) {
  mDispersion = sigma;
  if (mVSMBlurType < 4) updateBlurWeights();
}

uLight* uShadow::getTargetLight() const { return mpTargetLight.get(); }
void uShadow::setTargetLight(uLight* light) { mpTargetLight = light; }

// Computes a normalised Gaussian with 2 * half + 1 taps: 5 for type 0, up to 11 for type 3, so
// kBlurWeightMax must be at least 11. For type 0 and a dispersion of 1 the raw values are 0.135,
// 0.607, 1, 0.607 and 0.135 with a sum of 2.484, which gives a centre weight of 0.403.
void uShadow::updateBlurWeights() {
  const u32 b = mVSMBlurType;
  if (b >= 4) return;
  const s32 half = s32(b) + 2;
  const f32 sigma = mDispersion;
  f32 w[kBlurWeightMax];
  f32 sum = 0.0f;
  for (s32 i = -half; i <= half; ++i) {
    // No spread (or none that is a number): the centre tap alone.
    const f32 v = sigma > 0.0f ? std::exp(-f32(i * i) / (2.0f * sigma * sigma)) : (i == 0 ? 1.0f : 0.0f);
    // Shifts the tap range -half..half to the array range 0..2 * half.
    w[i + half] = v;
    sum += v;
  }
  for (s32 k = 0; k <= 2 * half; ++k) {
    // The weights add up to 1, so the blur keeps the average of the map. The sum cannot be zero,
    // because the centre tap contributes 1.
    const f32 v = w[k] / sum;
    mBlurWeights[k] = {v, v, v, v};
  }
}

// ---- Render targets

void uShadow::createTargets() {
  // A point shadow with plain depth maps gets no targets here, so mpDepthMap stays empty in that
  // case.
  if (mTechnique == kTechPoint && mShadowMapType == kMapDepth) return;
  const bool variance = mShadowMapType != kMapDepth;
  // The variance types store two 16-bit channels, plain depth a single 32-bit float.
  const u32 format = variance ? gpu::kFormatR16G16Unorm : gpu::kFormatR32Float;
  const bool chain = mShadowMapType == kMapVariance &&
                     (mTechnique == kTechUniform || mTechnique == kTechSpot || mTechnique == kTechPoint);
  // A level count of 0 asks for the full mip chain, 1 for the top level alone.
  const u32 levels = chain ? 0 : 1;
  for (u32 i = 0; i < getMapNum(); ++i) {
    if (mTechnique == kTechPoint)
      mpDepthMap[i] = new cTrans::CubeTexture(mMapSize, levels, format, kShadowTargetFlag, 0);
    else
      mpDepthMap[i] = new cTrans::Texture(mMapSize, mMapSize, levels, format, kShadowTargetFlag, 0, 0);
    // Blocker maps accompany only plain depth maps, and they have their own size.
    if (!variance && mTechnique != kTechPoint)
      mpBlockerMap[i] = new cTrans::Texture(mBlockerMapSize, mBlockerMapSize, 1, gpu::kFormatR32Float,
                                            kShadowTargetFlag, 0, 0);
  }
  sRender* render = sRender::get();
  if (mShadowMapType == kMapVariance && render) {
    // The temporary texture comes from the render system's pool under a pool name and a texture
    // name; releaseTargets has to give it back with the same two. It matches the shadow map in
    // size and format.
    mpTempTexture = render->getTempTexture(kPoolName, kTempName, mMapSize, mMapSize, 1, format, 0, 0);
    if (mTechnique == kTechPoint)
      mpDepthTempTexture = render->getTempTexture(kPoolName, kDepthTempName, mMapSize, mMapSize, 1, format, 0, 0);
  }
}

void uShadow::releaseTargets() {
  // Goes through all slots and not just getMapNum of them: setShadowType changes the technique
  // before the rebuild, so the current map count may no longer fit the maps that exist.
  for (u32 i = 0; i < kMapMax; ++i) {
    if (mpDepthMap[i]) mpDepthMap[i]->release();
    if (mpBlockerMap[i]) mpBlockerMap[i]->release();
    mpDepthMap[i] = nullptr;
    mpBlockerMap[i] = nullptr;
  }
  sRender* render = sRender::get();
  // If the render system is already gone there is no pool to return the textures to, and the
  // pointers are just cleared.
  if (render && mpTempTexture) render->releaseTempTexture(mpTempTexture, kPoolName, kTempName);
  if (render && mpDepthTempTexture) render->releaseTempTexture(mpDepthTempTexture, kPoolName, kDepthTempName);
  // Cleared so that a second call, such as the destructor's after a rebuild, finds nothing to
  // release twice.
  mpTempTexture = nullptr;
  mpDepthTempTexture = nullptr;
}

// ---- Move, init and draw

void uShadow::init() {
  // A setter may have created the maps before init runs. Creating them again would overwrite the
  // pointers without releasing the old maps.
  if (!mpDepthMap[0]) createTargets();
}

void uShadow::move() {
  mPCFType = getPCFType();
  // mMapSize may also change without going through setMapSize, so the size is brought into range
  // again on each move. A size that is already rounded passes through unchanged and causes no
  // rebuild.
  const u32 rounded = roundMapSize(mMapSize);
  if (rounded != mMapSize) {
    mMapSize = rounded;
    recreateTargets();
  }
  followInfiniteLight();
  followSpotLight();
}

void uShadow::draw(cTrans* context) { drawTechnique(context, mTechnique, true); }

// Returns true only when a technique routine was called. acceptEnvFace also lets environment-face
// passes through, in addition to ordinary and reflection passes.
bool uShadow::drawTechnique(cTrans* context, u32 technique, bool acceptEnvFace) {
  if (!context || !context->getState()) return false;
  const u32 kind = context->getState()->getPassKind();
  const bool accepted = kind == cTrans::kPassOrdinary || kind == cTrans::kPassReflection ||
                        (acceptEnvFace && kind == cTrans::kPassEnvFace);
  sCamera* cameras = sCamera::get();
  // Tested before the first parameter is written, so a refused pass is left untouched.
  if (!accepted || !cameras || !cameras->getViewportCamera(context->mViewportNo)) return false;
  // The three selectors go to the shader as floats, so the integer values are converted and not
  // passed as raw bits.
  context->setParam(QdShadowType, cTrans::Param::ofF32(f32(mTechnique)));
  context->setParam(QdShadowMapType, cTrans::Param::ofF32(f32(mShadowMapType)));
  context->setParam(QdShadowPCF, cTrans::Param::ofF32(f32(getPCFType())));
  switch (technique) {
    case kTechCascade: drawCascade(context); break;
    case kTechSingleLSM: drawSingleLSM(context); break;
    case kTechUniform: drawUniform(context); break;
    case kTechSpot: drawSpot(context); break;
    case kTechPoint:
      // uShadow itself has no routine for the cube faces: only uPointShadow draws them.
      if (acceptEnvFace) return false;
      drawPoint(context);
      break;
    default: return false;
  }
  return true;
}

// ---- Parameter writes and unit drawing shared by the passes

void uShadow::setFloat(cTrans* context, u32 param, f32 value) {
  // `param` is an index into kParamInfo, not a shader id; mParamId translates it. This write
  // always happens, while setVector skips a value that has not changed.
  context->setParam(mParamId[param], cTrans::Param::ofF32(value));
}

void uShadow::setVector(cTrans* context, u32 param, const ZeVector4& value) {
  context->setVectorIfChanged(mParamId[param], &value.x);
}

void uShadow::drawUnits(cTrans* context, u32 passKind) {
  // The pass kind is narrowed to 8 bits, so it has to stay below 256. Without a unit system
  // nothing is drawn.
  if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(passKind));
}
