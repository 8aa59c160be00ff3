// The flat water unit: its shader names, properties, targets and grid, the
// tide and the draw (refraction image, depth, both sides, underwater filter).
#include "render/water/uFlatWater.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uFilter.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/WaterDraw.h"
#include "resource/sResource.h"

// Builds and draws a tidal water rectangle. The constructor looks up the shader parameters and
// makes two screen-sized targets and the strip grid, init fills in a missing normal map, and move
// advances the timer and places the unit square in the world. draw first has drawRefraction render
// the scene into the targets, then writes the parameters, binds the grid and records a depth
// strip, followed by the side or sides the camera may see. The parameter ids, the tide height and
// the two targets are what these steps share, so the refraction pass must close before the surface
// samples its result.
ZE_DTI_DEFINE(uFlatWater, uWater, 0, 0)

const uFlatWater::ParamInfo uFlatWater::kParams[kParamNum] = {
    {"QdFlatWaterTime", 3, 1},
    {"QdFlatWaterNormalMapSampler", 0, 1},
    {"QdFlatWaterCubeMapSampler", 0, 1},
    {"QdFlatWaterSceneBufferSampler", 0, 1},
    {"QdFlatWaterZBufferSampler", 0, 1},
    {"QdFlatWaterCausticsSampler", 0, 1},
    {"QdFlatWaterBumpHeight", 3, 1},
    {"QdFlatWaterTextureScale", 4, 1},
    {"QdFlatWaterBumpSpeed", 4, 1},
    {"QdFlatWaterHdrMultiplier", 3, 1},
    {"QdFlatWaterReflectionColor", 4, 1},
    {"QdFlatWaterDeepColor", 4, 1},
    {"QdFlatWaterShallowColor", 4, 1},
    {"QdFlatWaterFogColor", 4, 1},
    {"QdFlatWaterFogStartEnd", 4, 1},
    {"QdFlatWaterCausticsColor", 4, 1},
    {"QdFlatWaterReflectionAmount", 3, 1},
    {"QdFlatWaterAmount", 3, 1},
    {"QdFlatWaterAmp", 3, 1},
    {"QdFlatWaterFreq", 3, 1},
    {"QdFlatWaterBackfaceCubeMapEnable", 1, 1},
    {"QdFlatWaterCubeMapLod", 3, 1},
    {"QdFlatWaterRefractionAmp", 4, 1},
    {"QdFlatWaterRefractionScale", 4, 1},
    {"QdFlatWaterNearPlane", 3, 1},
    {"QdFlatWaterFarPlane", 3, 1},
    {"QdFlatWaterFlexibility", 4, 1},
    {"QdFlatWaterFilterEnable", 1, 1},
    {"QdFlatWaterHeight", 3, 1},
    {"QdFlatWaterFilterRange", 4, 1},
    {"QdFlatWaterCausticsParameter", 4, 1},
};

using namespace waterdraw;

namespace {

constexpr u32 kFlatPoint = 1, kFlatLinear = 2, kFlatClamp = 3;
constexpr u32 kFlatBufferFlags = cTrans::Element::kFlagManaged | 1;  // a managed copy
// POSITION float3 at 0, TEXCOORD0 float2 at 12, TEXCOORD1 float3 at 20,
// TEXCOORD2 float3 at 32, NORMAL float3 at 44.
constexpr u32 kFlatGridDecl[] = {0x8C00, 0x38830, 0xB8C50, 0x138C80, 0x10CB0, 0};
constexpr u32 kFlatCubeSlot = 3;
constexpr u32 kFlatOpaqueBlack = 0xFF000000u;
constexpr u32 kFlatClearAll = 7;
constexpr u32 kFlatDepthCopyMode = 16;
constexpr u32 kFlatPassColour = 0xFFFFFFFFu;
constexpr f32 kFlatTwoPi = 6.283185f;

// Null when there is no shader system, when the id has no description or when the description
// holds no sampler state, so callers need a single test.
sShader::SamplerState* flatSamplerOf(sShader* shader, u32 id) {
  sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(id) : nullptr;
  return desc ? desc->getSamplerState() : nullptr;
}

// Changes the parameter's shared sampler state once, at construction. With clamp false the address
// modes stay as they were, which leaves the tiling maps alone.
void flatSetSampler(sShader* shader, u32 id, u32 filter, u32 mip, bool clamp) {
  sShader::SamplerState* s = flatSamplerOf(shader, id);
  if (!s) return;
  s->setMinFilter(filter);
  s->setMagFilter(filter);
  s->setMipFilter(mip);
  if (clamp) {
    s->setAddressU(kFlatClamp);
    s->setAddressV(kFlatClamp);
  }
}

}  // namespace

uFlatWater::uFlatWater() {
  setTransMode(1);  // out of its own refraction image, which draws pass mask 2
  mDeltaTime = 1.0f;
  // Starts the water at the first viewport camera's target. Without a camera it stays at the
  // origin. The point becomes the rectangle's low x/z corner, not its centre.
  if (sCamera* cameras = sCamera::get())
    if (uCamera* camera = cameras->getViewportCamera(0)) mPos = camera->mTargetPos;
  if (sResource* resources = sResource::get())
    mpShaderPackage =
        static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
  sShader* shader = sShader::get();
  mTechnique = shader ? shader->findOrAddTechnique(sShader::hashName("QdFlatWater")) : sShader::kInvalidId;
  // Entry i of kParams fills mParamId[i], and the rest of the code indexes mParamId by the Param
  // enumerators. The table and the enum must therefore keep the same order: an entry added to one
  // alone would send every later value to the wrong shader parameter.
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->findOrAddParameter(sShader::hashName(kParams[i].mpName), kParams[i].mType,
                                                      kParams[i].mCount)
                         : sShader::kInvalidId;
  flatSetSampler(shader, mParamId[kNormalMapSampler], kFlatLinear, kFlatLinear, false);
  flatSetSampler(shader, mParamId[kCubeMapSampler], kFlatLinear, kFlatPoint, true);
  // The scene and depth images are read by screen position, so clamping repeats the border texel
  // where a wrapped lookup would fetch the opposite edge. Point filtering keeps a depth read from
  // mixing the values of two neighbouring surfaces.
  flatSetSampler(shader, mParamId[kSceneBufferSampler], kFlatPoint, 0, true);
  flatSetSampler(shader, mParamId[kZBufferSampler], kFlatPoint, 0, true);
  flatSetSampler(shader, mParamId[kCausticsSampler], kFlatLinear, kFlatLinear, false);
  sRender* render = sRender::get();
  if (render) mpVertexDecl = render->getVertexDecl(kFlatGridDecl);
  const sRender::Size screen = render ? render->getBackBufferSize() : sRender::Size{};
  // At least one texel each way, so the targets still get a valid size when there is no render
  // system or the back buffer reports zero.
  const u32 w = std::max<u32>(1, u32(screen.mWidth)), h = std::max<u32>(1, u32(screen.mHeight));
  mpSceneTex = new cTrans::Texture(
      w, h, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget | cTrans::Element::kFlagScreenRelative,
      0, kFlatOpaqueBlack);
  mpDepthTex =
      new cTrans::Texture(w, h, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, kFlatOpaqueBlack);
  // Builds the first grid. The member defaults of 16 hold just the counts and create no buffers.
  setDivideNum({16, 16});
  mConstructed = 1;
}

// Gives up everything the unit holds. The three map pointers are released whatever set them, so
// code that stores a texture there must hand over a reference of its own.
uFlatWater::~uFlatWater() {
  if (mpShaderPackage) static_cast<cResource*>(mpShaderPackage)->release();
  mpShaderPackage = nullptr;
  if (mpVertexDecl) mpVertexDecl->release();
  mpVertexDecl = nullptr;
  releaseTexture(mpSceneTex);
  releaseTexture(mpDepthTex);
  for (rTexture** t : {&mpNormalmapTex, &mpCubemapTex, &mpCausticsTex}) {
    if (*t) (*t)->release();
    *t = nullptr;
  }
  releaseGrid();
}

void uFlatWater::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uFlatWater;
  constexpr u16 kGroupAttr = 6, kEndAttr = 2;
  uWater::registerProperties(list);
  list->addMarker(this, P::kGroup, "Geometry", kGroupAttr);
  // Members registered by address need no setter, because move and draw read them afresh on each
  // call.
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mSize_X", P::kF32, &mSize_X);
  list->addMember(this, "mSize_Z", P::kF32, &mSize_Z);
  // Goes through the accessor pair because a new count must also be clamped and the buffers
  // rebuilt. Writing mDivX directly would make getIndexNum disagree with the index buffer.
  list->addAccessor<&S::getDivideNum, &S::setDivideNum>(this, "Divide Num", P::kSize);
  list->addMember(this, "mWaveAmp", P::kF32, &mWaveAmp);
  list->addMember(this, "mWaveFreq", P::kF32, &mWaveFreq);
  list->addMember(this, "mTideAmp", P::kF32, &mTideAmp);
  list->addMember(this, "mTideFreq", P::kF32, &mTideFreq);
  list->addMember(this, "mTimer", P::kF32, &mTimer);
  list->addMarker(this, P::kGroup, "Texture", kGroupAttr);
  list->addCustom(this, "mpNormalmapTex", "resource", &mpNormalmapTex);
  list->addCustom(this, "mpCubemapTex", "resource", &mpCubemapTex);
  list->addCustom(this, "mpCausticsTex", "resource", &mpCausticsTex);
  list->addMember(this, "mBumpHeight", P::kF32, &mBumpHeight);
  list->addMember(this, "mTextureScale_X", P::kF32, &mTextureScale_X);
  list->addMember(this, "mTextureScale_Z", P::kF32, &mTextureScale_Z);
  list->addMember(this, "mBumpSpeed_X", P::kF32, &mBumpSpeed_X);
  list->addMember(this, "mBumpSpeed_Z", P::kF32, &mBumpSpeed_Z);
  list->addMember(this, "mCubeMapLod", P::kF32, &mCubeMapLod);
  list->addMarker(this, P::kGroup, "Color", kGroupAttr);
  list->addMember(this, "mReflectionColor", P::kColor, &mReflectionColor);
  list->addMember(this, "mDeepColor", P::kColor, &mDeepColor);
  list->addMember(this, "mShallowColor", P::kColor, &mShallowColor);
  list->addMember(this, "mWaterFogColor", P::kColor, &mWaterFogColor);
  list->addMember(this, "mAirFogColor", P::kColor, &mAirFogColor);
  list->addMember(this, "mWaterFogStart", P::kF32, &mWaterFogStart);
  list->addMember(this, "mWaterFogEnd", P::kF32, &mWaterFogEnd);
  list->addMember(this, "mAirFogStart", P::kF32, &mAirFogStart);
  list->addMember(this, "mAirFogEnd", P::kF32, &mAirFogEnd);
  list->addMember(this, "mCausticsColor", P::kVector4, &mCausticsColor);
  list->addMarker(this, P::kGroup, "Specular Material", kGroupAttr);
  list->addMember(this, "mFresnelBias", P::kF32, &mFresnelBias);
  list->addMember(this, "mFresnelFactor", P::kF32, &mFresnelFactor);
  list->addMember(this, "mHdrMultiplier", P::kF32, &mHdrMultiplier);
  list->addMember(this, "mReflectionAmount", P::kF32, &mReflectionAmount);
  list->addMember(this, "mWaterAmount", P::kF32, &mWaterAmount);
  list->addMarker(this, P::kGroup, "Refraction", kGroupAttr);
  list->addMember(this, "mFlexibility", P::kVector4, &mFlexibility);
  list->addMember(this, "mRefractionAmp", P::kVector4, &mRefractionAmp);
  list->addMember(this, "mRefractionScale", P::kVector4, &mRefractionScale);
  list->addMember(this, "mBackfaceCubeMapEnable", P::kBool, &mBackfaceCubeMapEnable);
  list->addMember(this, "mClipHeight", P::kF32, &mClipHeight);
  list->addMarker(this, P::kGroup, "Filter", kGroupAttr);
  list->addMember(this, "mFilterEnable", P::kBool, &mFilterEnable);
  list->addMember(this, "mFilterPriority", P::kU32, &mFilterPriority);
  list->addMember(this, "mCausticsScale", P::kF32, &mCausticsScale);
  list->addMember(this, "mCausticsFluctuation", P::kF32, &mCausticsFluctuation);
  list->addMember(this, "mCausticsStart", P::kF32, &mCausticsStart);
  list->addMember(this, "mCausticsEnd", P::kF32, &mCausticsEnd);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "Map", kGroupAttr);
  list->addMember(this, "mpSceneTex", P::kClassRef, &mpSceneTex, 3);
  list->addMember(this, "mpDepthTex", P::kClassRef, &mpDepthTex, 3);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
}

// Loads the default normal map unless one has been set already, so a map chosen beforehand
// survives. If the load fails the pointer stays null and draw records nothing.
void uFlatWater::init() {
  if (mpNormalmapTex) return;
  if (sResource* resources = sResource::get())
    mpNormalmapTex = static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kNormalPath, sResource::kLoadNow));
}

// Writes the counts through out, which must not be null, and hands the same pointer back.
const uFlatWater::Divide* uFlatWater::getDivideNum(Divide* out) const {
  *out = {mDivX, mDivZ};
  return out;
}

// Nulls both pointers after the release, so a rebuild or the destructor can call it whether or not
// a grid exists.
void uFlatWater::releaseGrid() {
  if (mpVertexBuffer) mpVertexBuffer->release();
  if (mpIndexBuffer) mpIndexBuffer->release();
  mpVertexBuffer = nullptr;
  mpIndexBuffer = nullptr;
}

// Replaces the whole grid, even for unchanged counts. Counts are clamped to 1..96, so 0 becomes 1
// and 200 becomes 96. The lower bound avoids a division by zero in fillSquareGrid and a wrap in
// the unsigned dz - 1; the upper one gives at most 97 * 97 = 9409 vertices, well within 16-bit
// indices.
void uFlatWater::setDivideNum(const Divide& divide) {
  mDivX = std::max(std::min(divide.mX, kDivideMax), 1);
  mDivZ = std::max(std::min(divide.mZ, kDivideMax), 1);
  releaseGrid();
  const u32 dx = u32(mDivX), dz = u32(mDivZ), n = dx + 1;
  // Two more than fillSquareGrid writes. For 16 by 16 cells it writes 2 * 16 * 17 + 2 * 15 = 574
  // indices and the buffer holds 16 * 18 * 2 = 576. getIndexNum answers 574, so the two added at
  // the end are stored but not drawn.
  const u32 indexNum = dz * (dx + 2) * 2;
  mpVertexBuffer = new cTrans::VertexBuffer(kFlatBufferFlags, n * (dz + 1) * kVertexBytes);
  mpIndexBuffer = new cTrans::IndexBuffer(kFlatBufferFlags, indexNum * 2);
  // Either lock may answer null. fillSquareGrid skips a null array, and each buffer is unlocked
  // only if its lock succeeded.
  auto* v = static_cast<f32*>(mpVertexBuffer->lock(false));
  auto* ix = static_cast<u16*>(mpIndexBuffer->lock());
  u32 k = fillSquareGrid(v, ix, dx, dz);
  if (ix) {
    // The last row's end twice: the strip's count fills the buffer exactly.
    ix[k++] = u16(n * (dz - 1) + n - 1);
    ix[k++] = u16(n * (dz - 1) + n - 1);
  }
  if (v) mpVertexBuffer->unlock();
  if (ix) mpIndexBuffer->unlock();
}

// A sine around the rest height mPos.y, with mTideFreq in cycles per unit of mTimer. At frequency
// 1 and timer 0.25 the sine is 1, so the surface stands at mPos.y + mTideAmp.
f32 uFlatWater::getTideHeight() const { return std::sin(kFlatTwoPi * mTideFreq * mTimer) * mTideAmp + mPos.y; }

void uFlatWater::move() {
  // A delta of 1 adds 0.01, so a tide of frequency 1 takes 100 moves per cycle. Wrapping at 1800
  // keeps the float fine enough for such small steps. The tide passes the wrap without a jump when
  // 1800 * mTideFreq is a whole number.
  mTimer = std::fmod(mTimer + 0.01f * mDeltaTime, 1800.0f);
  mWorld = ZeMatrix::identity();
  // The grid spans 0..1 on x and z, so the sizes serve directly as scales and the water covers
  // mPos.x to mPos.x + mSize_X, and likewise on z. The y scale stays 1, and the tide enters
  // through the translation.
  mWorld.m[0].x = mSize_X;
  mWorld.m[2].z = mSize_Z;
  mWorld.m[3] = {mPos.x, getTideHeight(), mPos.z, 1};
}

namespace {

// The camera of the viewport being recorded, or null if the camera system, the context or its
// state is absent. Both the side tests and the refraction pass rely on this one lookup.
uCamera* flatCameraOf(cTrans* context) {
  sCamera* cameras = sCamera::get();
  return cameras && context && context->getState() ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
}

f32 flatEyeHeight(uCamera& camera) {
  ZeMatrix view;
  camera.getViewMatrix(&view);
  return eyeOf(view).y;
}

}  // namespace

// True when the eye clears the surface by more than two near-plane distances. With the surface at
// 100 and a near plane of 5, an eye at 111 passes and one at 105 does not. At 105
// isCameraWellBelow fails too, and in that band draw records both sides, since the near plane may
// cut through the surface.
bool uFlatWater::isCameraWellAbove(cTrans* context) const {
  uCamera* camera = flatCameraOf(context);
  return camera && flatEyeHeight(*camera) - 2.0f * camera->mNearPlane > getTideHeight();
}

// The mirror of isCameraWellAbove. With no camera both answer false, so neither may be read as the
// opposite of the other.
bool uFlatWater::isCameraWellBelow(cTrans* context) const {
  uCamera* camera = flatCameraOf(context);
  return camera && getTideHeight() > flatEyeHeight(*camera) + 2.0f * camera->mNearPlane;
}

// Fills the parameters that the depth, top, underside and filter passes have in common. The scene
// and depth images are left out, because draw and drawFilter bind those per pass.
void uFlatWater::writeParams(cTrans* c, const uCamera& camera, f32 height) {
  setScalar(c, mParamId[kTime], mTimer);
  c->setTexture(mParamId[kNormalMapSampler], mpNormalmapTex);
  const sShader* shader = sShader::get();
  // The unit's own cube map wins; otherwise the shader system's texture stands in, and the result
  // is null if there is no shader system either.
  rTexture* cube = mpCubemapTex ? mpCubemapTex : shader ? shader->getSystemTexture(kFlatCubeSlot) : nullptr;
  c->setTexture(mParamId[kCubeMapSampler], cube);
  if (mpCausticsTex) c->setTexture(mParamId[kCausticsSampler], mpCausticsTex);
  setScalar(c, mParamId[kBumpHeight], mBumpHeight);
  setVector(c, mParamId[kTextureScale], mTextureScale_X, mTextureScale_Z, 0, 0);
  setVector(c, mParamId[kBumpSpeed], mBumpSpeed_X, mBumpSpeed_Z, 0, 0);
  setScalar(c, mParamId[kHdrMultiplier], mHdrMultiplier);
  const std::pair<Param, u32> colours[] = {
      {kReflectionColor, mReflectionColor}, {kDeepColor, mDeepColor}, {kShallowColor, mShallowColor}};
  // colourOf puts 1/255 in the fourth component whatever the word's alpha, so the alpha of these
  // three colours has no effect. 0xFF000010 becomes about (0, 0, 0.063, 0.004).
  for (const auto& [id, word] : colours) {
    const ZeVector4 v = colourOf(word);
    c->setVectorIfChanged(mParamId[id], &v.x);
  }
  // Unlike the three colours above, the fog colour keeps its alpha: 0xFF008080 becomes about (0,
  // 0.502, 0.502, 1).
  const ZeVector4 fog = colourRGBA(mWaterFogColor);
  c->setVectorIfChanged(mParamId[kFogColor], &fog.x);
  // Sends the start and the reciprocal of the range, so 0 to 10000 gives (0, 0.0001). An empty or
  // reversed range sends zeros, which avoids dividing by zero or by a negative span.
  if (mWaterFogEnd > mWaterFogStart)
    setVector(c, mParamId[kFogStartEnd], mWaterFogStart, 1.0f / (mWaterFogEnd - mWaterFogStart), 0, 0);
  else
    setVector(c, mParamId[kFogStartEnd], 0, 0, 0, 0);
  c->setVectorIfChanged(mParamId[kCausticsColor], &mCausticsColor.x);
  setScalar(c, mParamId[kReflectionAmount], mReflectionAmount);
  setScalar(c, mParamId[kAmount], mWaterAmount);
  setScalar(c, mParamId[kAmp], mWaveAmp);
  setScalar(c, mParamId[kFreq], mWaveFreq);
  setScalar(c, mParamId[kCubeMapLod], mCubeMapLod);
  c->setVectorIfChanged(mParamId[kRefractionAmp], &mRefractionAmp.x);
  // A zero scale gives 0, never an infinity in the context.
  setVector(c, mParamId[kRefractionScale], ratio(1.0f, mRefractionScale.x), ratio(1.0f, mRefractionScale.y), 0, 0);
  setScalar(c, mParamId[kNearPlane], camera.mNearPlane);
  setScalar(c, mParamId[kFarPlane], camera.mFarPlane);
  c->setVectorIfChanged(mParamId[kFlexibility], &mFlexibility.x);
  c->setParam(mParamId[kFilterEnableParam], cTrans::Param::ofU32(mFilterEnable ? 1 : 0));
  // One unit above the tide height that the camera tests and the world matrix use.
  setScalar(c, mParamId[kHeight], height + 1.0f);
  setVector(c, mParamId[kFilterRange], mPos.x, mPos.z, mPos.x + mSize_X, mPos.z + mSize_Z);
  // The fourth value is the reciprocal of the fade range, 1 / 1000 = 0.001 by default, and 0 when
  // the start is not below the end.
  setVector(c, mParamId[kCausticsParameter], mCausticsScale, mCausticsFluctuation, mCausticsStart,
            mCausticsStart < mCausticsEnd ? 1.0f / (mCausticsEnd - mCausticsStart) : 0.0f);
  c->setMatrixTransposed(gQdWorld, mWorld);
  setVector(c, gQdFresnelFactor, mFresnelFactor, mFresnelBias, 16.0f, 1.0f);
}

// Records the whole grid as one strip with whatever phase, pass and raster state the caller has
// just set, so those must come first. If no command can be recorded the strip is dropped.
void uFlatWater::drawStrip(cTrans* context) {
  auto* d = context->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
  if (!d) return;
  d->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, getIndexNum());
  d->mBaseVertex = 0;
  d->mStartIndex = 0;
}

// Records the water for one viewport. It needs a camera, the normal map and the shader package,
// and without any of them it returns before reserving a sub-scene.
void uFlatWater::draw(cTrans* context) {
  uCamera* camera = flatCameraOf(context);
  if (!camera || !mpNormalmapTex || !mpShaderPackage) return;
  cTrans::PassState* s = context->getState();
  // Read once and handed to writeParams. The timer changes in move, so the height the other
  // methods work out during this call agrees with it.
  const f32 height = getTideHeight();
  sRender* render = sRender::get();
  const s32 scene = render ? render->reserveSubScenes(1) : 0;
  // Comes before the parameters and the stream are set, because other units draw on the same
  // context inside this pass and may leave their own bindings there.
  drawRefraction(context, u32(scene));
  // Fetched again, since drawRefraction opens and closes a pass on this context and the earlier
  // pointer may no longer be the current state.
  s = context->getState();
  writeParams(context, *camera, height);
  const u32 frame = render ? render->getFrame() : 0;
  bindStream(context, mpVertexDecl, mpVertexBuffer, mpIndexBuffer, kVertexBytes,
             mpVertexBuffer ? mpVertexBuffer->getSize() / kVertexBytes : 0, frame);

  // Moves the draw to the depth phase and keeps the order bits of the current key, so the water
  // holds its place among the other draws. The raster word culls neither side, so this one strip
  // lays down depth for an eye above or below.
  setPhase(context, kPhaseZPass, s->mKey & cTrans::kKeyOrderMask);
  selectPass(context, mTechnique, kPassDepth);
  s->mDepthWord = kDepthRasterWord;
  s->mBlendWord = cTrans::kDefaultBlendWord;
  drawStrip(context);

  // The top is skipped only when the eye is clearly under water. Near the surface both this strip
  // and the underside are recorded, and their raster words cull opposite faces.
  if (!isCameraWellBelow(context)) {
    setPhase(context, kPhaseSolid, s->mKey & cTrans::kKeyOrderMask);
    selectPass(context, mTechnique, kPassTop);
    context->setTexture(mParamId[kSceneBufferSampler], mpSceneTex);
    context->setTexture(mParamId[kZBufferSampler], mpDepthTex);
    s->mDepthWord = kTopRasterWord;
    s->mBlendWord = cTrans::kDefaultBlendWord;
    drawStrip(context);
  }
  // An eye clearly above can see neither the underside nor the underwater filter, so both end
  // here.
  if (isCameraWellAbove(context)) return;
  setPhase(context, kPhaseSolid, s->mKey & cTrans::kKeyOrderMask);
  selectPass(context, mTechnique, kPassUnderside);
  context->setParam(mParamId[kBackfaceCubeMapEnable], cTrans::Param::ofU32(mBackfaceCubeMapEnable ? 1 : 0));
  context->setTexture(mParamId[kSceneBufferSampler], mpSceneTex);
  context->setTexture(mParamId[kZBufferSampler], mpDepthTex);
  s->mDepthWord = kUndersideRasterWord;
  s->mBlendWord = cTrans::kDefaultBlendWord;
  drawStrip(context);
  // Reached just when the eye may be under water, and after the surface strips so that the shared
  // parameters are already written.
  if (mFilterEnable) drawFilter(context);
}

// Renders the scene on the far side of the surface into mpSceneTex and leaves its depth in
// mpDepthTex for the surface passes. Every early return comes before beginPass, so a pass once
// begun also reaches endPass.
void uFlatWater::drawRefraction(cTrans* context, u32 sceneNo) {
  uCamera* camera = flatCameraOf(context);
  if (!camera || !mpSceneTex || !mpDepthTex) return;
  const cTrans::PassState& outer = *context->getState();
  // Copied by value before beginPass, because outer refers to the context's current state, which
  // the new pass may replace.
  const ZeMatrix view = outer.mView, proj = outer.mProj;
  const s32 rect[4] = {outer.mViewportRect[0], outer.mViewportRect[1], outer.mViewportRect[2],
                       outer.mViewportRect[3]};
  context->beginPass(sceneNo, u8(cTrans::kPassReflection), kRefractionPassName, kFlatPassColour);
  setPhase(context, kPhaseBegin, kPassOrder);
  // The outer camera and viewport are reused, so the image shows the same view as the pass that
  // later samples it.
  context->setViewProjection(view, proj, rect);
  context->setRenderTarget(mpSceneTex, mpDepthTex, 0, 0, 0, -1, gpu::kFormatD24UnormS8Uint);
  context->clear(kFlatClearAll, kFlatOpaqueBlack, 1.0f, 0);

  const f32 h = getTideHeight(), eye = flatEyeHeight(*camera);
  const bool below = h > eye;
  // Keeps the far side of the surface plus a margin of mClipHeight, so no gap opens at the
  // waterline. With the surface at 100 and a margin of 10, an eye below gets y + 10 - 100, which
  // is positive above y = 90, and an eye above gets 100 + 10 - y, which is positive below y = 110.
  const f32 clip[4] = {0, below ? 1.0f : -1.0f, 0, below ? mClipHeight - h : h + mClipHeight};
  // The fog start is shifted by the eye's distance from the surface, and the medium beyond the
  // surface supplies start, end and colour: air for an eye below, water for one above. An eye 200
  // units over the water with the default fog gives a start of 200 and a factor of 1 / 10000.
  if (below)
    setVector(context, gQdFogFactor, h - eye + mAirFogStart, 1, ratio(1.0f, mAirFogEnd), 0);
  else
    setVector(context, gQdFogFactor, eye - h + mWaterFogStart, 1, ratio(1.0f, mWaterFogEnd), 0);
  const ZeVector4 fog = colourRGBA(below ? mAirFogColor : mWaterFogColor);
  context->setVectorIfChanged(gQdFogColor, &fog.x);
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(1));
  context->setClipPlane(clip);
  context->setClipPlaneEnable(true);
  if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(cTrans::kPassReflection));

  // The closing phase puts the depth copy after the scene's draws in the pass. The clip plane is
  // switched off here so that it does not cut later work.
  setPhase(context, kPhaseEnd, kPassOrder);
  context->setClipPlaneEnable(false);
  const s32 whole[4] = {0, 0, s32(mpDepthTex->getWidth()), s32(mpDepthTex->getHeight())};
  const s32 at[2] = {0, 0};
  context->copyTexture(mpDepthTex, kFlatDepthCopyMode, whole, at, 0);
  context->endPass();
}

// Lays the underwater pass over the screen. It uses parameters that writeParams has set, so it
// belongs after the surface draws.
void uFlatWater::drawFilter(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  // Masked to the order bits, so a large mFilterPriority cannot spill into the phase part of the
  // key.
  setPhase(context, kPhaseFilter, mFilterPriority & cTrans::kKeyOrderMask);
  selectPass(context, mTechnique, kPassFilter);
  // Replaces mpDepthTex, which the surface passes bound to this sampler, with the current target's
  // own depth, since the filter works on the finished view and not on the refraction image.
  context->setTexture(mParamId[kZBufferSampler], s->mpRefDepthTexture);
  setVector(context, mParamId[kFilterRange], mPos.x, mPos.z, mPos.x + mSize_X, mPos.z + mSize_Z);
  const s32 rect[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  // The full size of the bound target if there is one, otherwise the viewport's: a rectangle from
  // (0, 0) to (1280, 720) gives 1280 by 720.
  const s32 size[2] = {s->mpRefTexture ? s32(s->mRefWidth) : rect[2] - rect[0],
                       s->mpRefTexture ? s32(s->mRefHeight) : rect[3] - rect[1]};
  uFilter::drawScreenPass(context, rect, rect, size, kFilterRasterWord, kFilterBlendWord, uFilter::kWhite);
  uFilter::copyBack(context, rect);
}
