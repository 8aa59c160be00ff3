// Standard material: maps, factors, the settings' simplification of the
// variation, the parameters and samplers of apply, the screen-map kind's sort
// key and clone.
#include "render/material/cMaterialStandard.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterialParamWriter.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Holds a material's maps and factors and turns them into shader parameters and sampler views for
// a draw. apply works in a fixed order: it saves the variation, lets the settings reduce the
// digits, runs the base steps, writes its own parameters, binds the maps and puts the variation
// back. The base steps and the later writes share one parameter writer. A filled map slot owns a
// reference, which setMap, clone and the destructor keep balanced. The environment level factor is
// worked out when its map or bias is set, so apply just passes it on.
ZE_DTI_DEFINE(cMaterialStandard, cMaterial, 0, 0)

namespace {

constexpr u32 kStandardLatePhase = 10;
// Bit 19, directly above the 19 bits that setSortKey keeps of the draw order, so the two join with
// a plain OR.
constexpr u32 kStandardLateOrderBit = 0x80000;
constexpr f32 kStandardDetailScreenScale = 0.0013888889f;  // 1 / 720
constexpr u32 kStandardEnvLevelOffset = 6;

// System texture slots standing in for missing maps.
constexpr u32 kStandardSysWhite = 0;
constexpr u32 kStandardSysNormal = 1;
constexpr u32 kStandardSysCube = 3;

// One row per sampler. The parameter is held by address, so the table can be a compile-time
// constant while bindSamplers reads the id at each bind.
struct StandardSampler {
  const u32* mpParameter;
  cMaterialStandard::Map mMap;
  u32 mFallback;
};

// Binding order of apply; the additional map also feeds the screen map.
constexpr StandardSampler kStandardSamplers[] = {
    {&QdSamplerNormalMap, cMaterialStandard::kNormalMap, kStandardSysNormal},
    {&QdSamplerMaskMap, cMaterialStandard::kMaskMap, kStandardSysWhite},
    {&QdSamplerDetailMap, cMaterialStandard::kDetailMap, kStandardSysNormal},
    {&QdSamplerGlossMap, cMaterialStandard::kGlossMap, kStandardSysWhite},
    {&QdSamplerEnvironmentMap, cMaterialStandard::kEnvMap, kStandardSysCube},
    {&QdSamplerLightMap, cMaterialStandard::kLightMap, kStandardSysWhite},
    {&QdSamplerShadowMap, cMaterialStandard::kShadowMap, kStandardSysWhite},
    {&QdSamplerLightBlendMap, cMaterialStandard::kLightBlendMap, kStandardSysWhite},
    {&QdSamplerShadowBlendMap, cMaterialStandard::kShadowBlendMap, kStandardSysWhite},
    {&QdSamplerAmbientOccMap, cMaterialStandard::kOcclusionMap, kStandardSysWhite},
    {&QdSamplerScreenMap, cMaterialStandard::kAdditionalMap, kStandardSysWhite},
};

// The result points into the texture element or at the static ones, so callers need no null test.
// Ones leave a scale unchanged when multiplied in.
const f32* standardRangeOf(const rTexture* map) {
  static constexpr f32 kStandardUnitRange[4] = {1, 1, 1, 1};
  return map && map->mpTexture ? map->mpTexture->mRange : kStandardUnitRange;
}

}  // namespace

cMaterialStandard::cMaterialStandard() {
  // Without a shader system the technique stays at -1, meaning none. It is stored before
  // setVariation because switches belong to a technique.
  mTechnique = sShader::get() ? s32(tQdMaterialStandard) : -1;
  setVariation(0);
}

cMaterialStandard::~cMaterialStandard() {
  // The loop variable refers to the slot itself, so the pointer is cleared as its reference is
  // given back. The base map is the base class's and is not touched here.
  for (rTexture*& map : mpMap)
    if (map) map->release(), map = nullptr;
}

void cMaterialStandard::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = cMaterialStandard;
  constexpr u16 kGroupAttr = 6, kItem = 0x80;
  cMaterial::registerProperties(list);
  list->addMarker(this, P::kGroup, "Bump", kGroupAttr);
  list->addCustomAccessor<&S::getMapAt<kNormalMap>, &S::setMapAt<kNormalMap>>(this, "NormalMap", "resource");
  list->addCustomAccessor<&S::getMapAt<kDetailMap>, &S::setMapAt<kDetailMap>>(this, "DetailMap", "resource");
  list->addCustomAccessor<&S::getMapAt<kHeightMap>, &S::setMapAt<kHeightMap>>(this, "HeightMap", "resource");
  list->addAccessor<&S::getFlipValue, &S::setFlipValue>(this, "NormalMapFlip", P::kBool, kItem);
  list->addAccessor<&S::getParallax, &S::setParallax>(this, "ParallaxFactor", P::kFloat2, kItem);
  list->addAccessor<&S::getF32<&S::mHeightMapOcc>, &S::setF32<&S::mHeightMapOcc>>(this, "HeightMapOcc", P::kF32,
                                                                                  kItem);
  list->addAccessor<&S::getF32<&S::mDetailWrap>, &S::setF32<&S::mDetailWrap>>(this, "DetailWrap", P::kF32, kItem);
  list->addAccessor<&S::getF32<&S::mDetailPower>, &S::setF32<&S::mDetailPower>>(this, "DetailPower", P::kF32, kItem);
  list->addMarker(this, P::kGroup, "Specular", kGroupAttr);
  list->addCustomAccessor<&S::getMapAt<kMaskMap>, &S::setMapAt<kMaskMap>>(this, "MaskMap", "resource");
  list->addCustomAccessor<&S::getMapAt<kGlossMap>, &S::setMapAt<kGlossMap>>(this, "GlossMap", "resource");
  list->addAccessor<&S::getF32<&S::mSpecularPow>, &S::setF32<&S::mSpecularPow>>(this, "SpecularPow", P::kF32, kItem);
  list->addAccessor<&S::getF32<&S::mFresnelFactor>, &S::setF32<&S::mFresnelFactor>>(this, "FresnelFactor", P::kF32,
                                                                                    kItem);
  list->addAccessor<&S::getF32<&S::mFresnelBias>, &S::setF32<&S::mFresnelBias>>(this, "FresnelBias", P::kF32, kItem);
  list->addMarker(this, P::kGroup, "Environment", kGroupAttr);
  // setMapAt sends this slot through setEnvMap. The level factor comes out the same whether the
  // map or EnvMapBias is set first, since each setter combines its new value with the other one
  // already stored.
  list->addCustomAccessor<&S::getMapAt<kEnvMap>, &S::setMapAt<kEnvMap>>(this, "EnvMap", "resource");
  list->addAccessor<&S::getF32<&S::mEnvMapPower>, &S::setF32<&S::mEnvMapPower>>(this, "EnvMapPower", P::kF32, kItem);
  list->addAccessor<&S::getEnvMapBiasValue, &S::setEnvMapBias>(this, "EnvMapBias", P::kU32, kItem);
  list->addMarker(this, P::kGroup, "Lighting", kGroupAttr);
  list->addCustomAccessor<&S::getMapAt<kLightMap>, &S::setMapAt<kLightMap>>(this, "LightMap", "resource");
  list->addCustomAccessor<&S::getMapAt<kLightBlendMap>, &S::setMapAt<kLightBlendMap>>(this, "LightBlendMap",
                                                                                     "resource");
  list->addCustomAccessor<&S::getMapAt<kShadowMap>, &S::setMapAt<kShadowMap>>(this, "ShadowMap", "resource");
  list->addCustomAccessor<&S::getMapAt<kShadowBlendMap>, &S::setMapAt<kShadowBlendMap>>(this, "ShadowBlendMap",
                                                                                       "resource");
  list->addCustomAccessor<&S::getMapAt<kOcclusionMap>, &S::setMapAt<kOcclusionMap>>(this, "OcclusionMap",
                                                                                   "resource");
  list->addAccessor<&S::getLightMapFactor, &S::setLightMapFactor>(this, "LightMapFactor", P::kVector3, kItem);
  list->addAccessor<&S::getF32<&S::mAmbientOccBias>, &S::setF32<&S::mAmbientOccBias>>(this, "AmbientOccBias",
                                                                                      P::kF32, kItem);
  list->addAccessor<&S::getF32<&S::mLightBlendRate>, &S::setF32<&S::mLightBlendRate>>(this, "LightMapBlendRate",
                                                                                      P::kF32, kItem);
  list->addMarker(this, P::kGroup, "Etc", kGroupAttr);
  list->addCustomAccessor<&S::getMapAt<kAdditionalMap>, &S::setMapAt<kAdditionalMap>>(this, "AdditionalMap",
                                                                                     "resource");
  list->addAccessor<&S::getUVOffset0, &S::setUVOffset0>(this, "UVOffset0", P::kFloat2, kItem);
  list->addAccessor<&S::getUVOffset1, &S::setUVOffset1>(this, "UVOffset1", P::kFloat2, kItem);
  list->addAccessor<&S::getUVOffset2, &S::setUVOffset2>(this, "UVOffset2", P::kFloat2, kItem);
  list->addAccessor<&S::getF32<&S::mBaseBlendFactor>, &S::setF32<&S::mBaseBlendFactor>>(this, "BaseBlendFactor",
                                                                                        P::kF32, kItem);
  list->addAccessor<&S::getFogValue, &S::setFogValue>(this, "Fog", P::kBool, kItem);
}

// ---- Maps and derived values

void cMaterialStandard::setMap(Map map, rTexture* texture) {
  // The equality test must come before the release: setting the held map again could otherwise
  // drop its last reference just before addRef. A slot number past the last map is ignored.
  if (map >= kMapNum || mpMap[map] == texture) return;
  if (mpMap[map]) mpMap[map]->release();
  mpMap[map] = texture;
  if (texture) texture->addRef();
}

void cMaterialStandard::setEnvMap(rTexture* texture) {
  setMap(kEnvMap, texture);
  setEnvMapBias(getEnvMapBias());
}

void cMaterialStandard::setEnvMapBias(u32 bias) {
  // Three bits are kept, so a bias of 9 is stored as 1.
  const u32 b = bias & 7;
  mFlags = (mFlags & ~kFlagEnvBiasMask) | (b << kFlagEnvBiasShift);
  const sShader* system = sShader::get();
  // An empty slot takes its level count from the system cube, the same texture that bindSamplers
  // binds in its place.
  const rTexture* map = mpMap[kEnvMap] ? mpMap[kEnvMap] : system ? system->getSystemTexture(kStandardSysCube) : nullptr;
  const s32 levels = map && map->mpTexture ? s32(map->mpTexture->getLevelCount()) : 0;
  // Signed arithmetic lets a short mip chain go below zero instead of wrapping. With 9 levels and
  // bias 2 the factor is 9 + 2 - 6 = 5; with 3 levels it would be -1 and becomes 0. Bias 0 gives 0
  // for whatever map is held.
  const s32 level = levels + s32(b) - s32(kStandardEnvLevelOffset);
  mEnvMapFactor = b != 0 && level >= 0 ? f32(level) : 0.0f;
}

// mUVScroll2 packs offset 1 in xy and offset 2 in zw, while offset 0 is the xy of mUVScroll. An
// index above 2 falls back to offset 0.
ZeVector2 cMaterialStandard::getUVOffset(u32 index) const {
  if (index == 1) return {mUVScroll2.x, mUVScroll2.y};
  if (index == 2) return {mUVScroll2.z, mUVScroll2.w};
  return {mUVScroll.x, mUVScroll.y};
}

// The pair is copied out of a packed vector, so the caller supplies the storage and gets the same
// pointer back.
const ZeVector2* cMaterialStandard::getUVOffset0(ZeVector2* out) {
  *out = getUVOffset(0);
  return out;
}
void cMaterialStandard::setUVOffset0(const ZeVector2& v) { mUVScroll.x = v.x, mUVScroll.y = v.y; }
const ZeVector2* cMaterialStandard::getUVOffset1(ZeVector2* out) {
  *out = getUVOffset(1);
  return out;
}
void cMaterialStandard::setUVOffset1(const ZeVector2& v) { mUVScroll2.x = v.x, mUVScroll2.y = v.y; }
const ZeVector2* cMaterialStandard::getUVOffset2(ZeVector2* out) {
  *out = getUVOffset(2);
  return out;
}
void cMaterialStandard::setUVOffset2(const ZeVector2& v) { mUVScroll2.z = v.x, mUVScroll2.w = v.y; }

// ---- Drawing

void cMaterialStandard::setSortKey(cTrans* trans, u32 order) {
  // The base key is set first, for every kind. The screen-map kind then replaces its phase and
  // order, so swapping the two steps would lose the late placement.
  cMaterial::setSortKey(trans, order);
  if (getDigit(kDigitKind) != kKindScreenMap || !trans || !trans->getState()) return;
  cTrans::PassState* s = trans->getState();
  // Order 5 becomes 0x80007. The mask keeps a large order from running into the late bit: 0x7FFFE
  // + 2 wraps to 0, giving 0x80000.
  s->mKey = cTrans::withPhase(s->mKey, kStandardLatePhase, kStandardLateOrderBit | ((order + 2) & 0x7FFFF));
}

// The reduced digits stay in the material when this returns true, so the caller must have saved
// mPipeline beforehand and must restore it after use.
bool cMaterialStandard::simplifyVariation() {
  const sShader* system = sShader::get();
  if (!system) return false;
  const bool noNormal = !system->mNormalMapping;
  // mForceSpecular keeps the specular switch of this one material even when the setting is off.
  const bool noSpecular = !system->mSpecular && !mForceSpecular;
  if ((!noNormal && !noSpecular) || getDigit(kDigitKind) == kKindFixed) return false;
  const u32 before = mPipeline;
  u8 digits[kDigitNum];
  std::memcpy(digits, mDigit, sizeof digits);
  const u32 lighting = getDigit(kDigitLighting);
  // For lighting 1 to 4 a switch is dropped only while both normal and specular are on. With both
  // settings off and digits normal 1, specular 1, lighting 3, specular goes to 0 and lighting to
  // 1; the second test then finds specular 0 and keeps normal. For other lighting values the two
  // are cleared independently.
  if (lighting >= 1 && lighting <= 4) {
    if (noSpecular && getDigit(kDigitSpecular) && getDigit(kDigitNormal)) {
      setFragment(0, kDigitSpecular);
      setFragment(1, kDigitLighting);
    }
    if (noNormal && getDigit(kDigitNormal) && getDigit(kDigitSpecular)) setFragment(0, kDigitNormal);
  } else {
    if (noNormal && getDigit(kDigitNormal)) setFragment(0, kDigitNormal);
    if (noSpecular && getDigit(kDigitSpecular)) setFragment(0, kDigitSpecular);
  }
  // The number and the digits are both compared, so a change in either one makes apply restore the
  // variation.
  return mPipeline != before || std::memcmp(digits, mDigit, sizeof digits) != 0;
}

void cMaterialStandard::apply(cTrans* trans) {
  cTrans::PassState* s = trans ? trans->getState() : nullptr;
  if (!s) return;
  const u32 variation = mPipeline;
  // Must run before applyBase, which hands the technique and variation to the context, and after
  // the line above has saved the full variation.
  const bool simplified = simplifyVariation();
  cMaterialParamWriter out(trans);
  applyBase(trans, out);

  const bool screenMap = getDigit(kDigitKind) == kKindScreenMap;
  const s32* rect = s->mViewportRect;
  f32 detail[4] = {mDetailPower, mDetailWrap, mDetailThird, mAmbientOccBias};
  if (screenMap) {
    // The screen-map kind gets both values per pixel of viewport width: a power of 64 on a 1280
    // wide viewport gives 0.05. An empty viewport gives 0 instead of dividing by zero.
    const f32 width = f32(rect[2] - rect[0]);
    detail[0] = width != 0.0f ? mDetailPower / width : 0.0f;
    detail[1] = width != 0.0f ? mDetailWrap / width : 0.0f;
  } else if (getDigit(kDigitSpecular) == kDetailScreenSpace) {
    // The digit is read after simplification, so a cleared specular switch leaves power and wrap
    // unscaled. Here the power is replaced: on 1920 by 1080 a wrap of 4 gives about 0.00988 for x
    // and 0.00556 for y.
    const f32 height = f32(rect[3] - rect[1]);
    const f32 aspect = height != 0.0f ? f32(rect[2] - rect[0]) / height : 0.0f;
    detail[0] = aspect * mDetailWrap * kStandardDetailScreenScale;
    detail[1] = mDetailWrap * kStandardDetailScreenScale;
  }
  out.vector(gQdDetailFactor, _mm_setr_ps(detail[0], detail[1], detail[2], detail[3]));
  out.vector(gQdParallaxFactor,
             _mm_setr_ps(mParallaxFactor.x, mParallaxFactor.y, mNormalMapSign, mHeightMapOcc));
  // The specular factor in mDiffuseFactor.w also scales the environment power, so a specular
  // factor of 0 turns both down together.
  out.vector(gQdFresnelFactor,
             _mm_setr_ps(mFresnelFactor, mFresnelBias, mSpecularPow, mEnvMapPower * mDiffuseFactor.w));
  out.value(gQdEnvMapFactor, cTrans::Param::ofF32(mEnvMapFactor));
  out.value(gQdBaseBlendFactor, cTrans::Param::ofF32(mBaseBlendFactor));
  // Passing the address of x relies on the vector's four floats lying next to each other, as the
  // writer reads all four.
  out.vector(gQdUVScroll, &mUVScroll.x);
  out.vector(gQdUVScroll2, &mUVScroll2.x);
  sShader::CameraQuery* camera = sShader::getCameraQuery();
  // Fog needs the material's flag, a camera query and a positive fog alpha in the viewport being
  // drawn; a missing query counts as no fog.
  const bool fog = getFog() && camera && camera->getFogAlpha(trans->mViewportNo) > 0.0f;
  out.value(gQdFogEnable, cTrans::Param::ofU32(fog ? 1 : 0));

  bindSamplers(out);
  // Has to follow both earlier steps: applyBase has written the material's own blend word, and
  // bindSamplers has put the additional map on the screen sampler. Both are replaced here.
  if (screenMap) {
    s->mBlendWord = kBlendAlpha;
    out.texture(QdSamplerScreenMap, s->mpRefTexture);
  }

  __m128 selector = _mm_setzero_ps();
  const sRender* render = sRender::get();
  // A material more transparent than the shadow reference keeps the zero selector: transparency
  // 0.3 against a reference of 0.5 selects nothing. Without a render core the test is skipped and
  // the selector is built.
  if (!render || !(render->mShadowAlphaRef > mTransparency)) {
    if (const f32* base = trans->getParam(gQdBaseLightMaskSelector).asFloats()) selector = _mm_loadu_ps(base);
    // Solid and blend types clear the first pair of selectors, the others the second.
    const u32 type = getType();
    // From a base selector of 1, 2, 3, 4 the solid and blend types get 0, 0, 3, 4 and the
    // alpha-tested types get 1, 2, 0, 0.
    if (type == kTypeSolid || type == kTypeBlend)
      selector = _mm_movehl_ps(selector, _mm_setzero_ps());
    else
      selector = _mm_movelh_ps(selector, _mm_setzero_ps());
  }
  out.vector(gQdLightMaskSelector, selector);
  // The bias applies to kTypeBlend alone; kTypeBlendAlphaTest gets 0 like the solid types.
  out.value(gQdOverlapDepthBias, cTrans::Param::ofF32(getType() == kTypeBlend ? kOverlapDepthBias : 0.0f));
  // Back to the variation and digits before the settings' changes; nothing
  // to restore when they changed nothing.
  if (simplified) setVariation(variation);
}

void cMaterialStandard::bindSamplers(cMaterialParamWriter& out) {
  const sShader* system = sShader::get();
  for (const StandardSampler& b : kStandardSamplers) {
    const rTexture* map = mpMap[b.mMap];
    // The material's map wins, then the system texture of the row. With no shader system either,
    // null is passed and no view is bound.
    out.texture(*b.mpParameter, map ? map : system ? system->getSystemTexture(b.mFallback) : nullptr);
  }
  // A height map takes this sampler ahead of the additional map. The table has still sent the
  // additional map to the screen sampler.
  const rTexture* additional = mpMap[kHeightMap] ? mpMap[kHeightMap] : mpMap[kAdditionalMap];
  out.texture(QdSamplerAdditionalMap,
              additional ? additional : system ? system->getSystemTexture(kStandardSysWhite) : nullptr);

  const f32 f[3] = {mLightMapFactor.x * mDiffuseFactor.x, mLightMapFactor.y * mDiffuseFactor.y,
                    mLightMapFactor.z * mDiffuseFactor.z};
  const rTexture* light = mpMap[kLightMap];
  const f32* r = standardRangeOf(light);
  // The map's range undoes its scaling: factor 0.5, diffuse 0.8 and range 4 give 1.6. The fourth
  // component is the range's own w, or 1 without a map.
  out.vector(gQdLightMapScale, light ? _mm_setr_ps(f[0] * r[0], f[1] * r[1], f[2] * r[2], r[3])
                                     : _mm_setr_ps(f[0], f[1], f[2], 1.0f));
  const rTexture* blend = mpMap[kLightBlendMap];
  r = standardRangeOf(blend);
  // The fourth component here is the blend rate, not a range value. Without a blend map it is 0,
  // whatever rate is stored.
  out.vector(gQdLightMapScale2, blend ? _mm_setr_ps(f[0] * r[0], f[1] * r[1], f[2] * r[2], mLightBlendRate)
                                      : _mm_setr_ps(f[0], f[1], f[2], 0.0f));
}

cMaterial* cMaterialStandard::clone() {
  cMaterial* base = cMaterial::clone();
  // The base makes an object of this object's own class, so the cast normally succeeds. A null
  // base is returned as it is.
  cMaterialStandard* copy = base ? base->castTo<cMaterialStandard>() : nullptr;
  if (!copy) return base;
  copy->mFresnelFactor = mFresnelFactor;
  copy->mFresnelBias = mFresnelBias;
  copy->mSpecularPow = mSpecularPow;
  copy->mEnvMapPower = mEnvMapPower;
  copy->mDetailPower = mDetailPower;
  copy->mDetailWrap = mDetailWrap;
  copy->mDetailThird = mDetailThird;
  copy->mAmbientOccBias = mAmbientOccBias;
  copy->mParallaxFactor = mParallaxFactor;
  copy->mLightMapFactor = mLightMapFactor;
  copy->mLightBlendRate = mLightBlendRate;
  copy->mNormalMapSign = mNormalMapSign;
  copy->mHeightMapOcc = mHeightMapOcc;
  copy->mUVScroll = mUVScroll;
  copy->mUVScroll2 = mUVScroll2;
  copy->mBaseBlendFactor = mBaseBlendFactor;
  // Copied instead of derived again, as the bias and the environment map it came from are copied
  // below as well.
  copy->mEnvMapFactor = mEnvMapFactor;
  // Bits 1-4: the bias and the UV-offset flag; fog keeps the new material's.
  constexpr u32 kCopied = kFlagEnvBiasMask | kFlagUVOffset;
  // Source flags 0x16 over a new material's 0x01 give 0x17: bias 3 and the UV-offset flag arrive,
  // and fog stays on.
  copy->mFlags = (copy->mFlags & ~kCopied) | (mFlags & kCopied);
  for (u32 m = 0; m < kMapNum; ++m) {
    // The new material's slots start out null, so nothing is released first. The added reference
    // is the one its destructor gives back.
    copy->mpMap[m] = mpMap[m];
    if (mpMap[m]) mpMap[m]->addRef();
  }
  return copy;
}
