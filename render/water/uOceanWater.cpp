// The ocean water unit: its shader names, properties, the grid, the timer
// and the draw.
#include "render/water/uOceanWater.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/WaterDraw.h"
#include "resource/sResource.h"

// Draws the sea as one flat grid whose motion comes from the shader. The constructor registers the
// shader's names, sets its samplers and builds the grid; init supplies a normal map if the
// properties gave none. Each move advances the timer and rebuilds the world matrix, and draw
// passes both on with the settings, so a new position or size shows after the next move. The
// grid's buffers belong to setDivideNum, which replaces them whenever the cell counts are set, and
// draw derives its vertex and index counts from the same two fields.
ZE_DTI_DEFINE(uOceanWater, uWater, 0, 0)

const uOceanWater::ParamInfo uOceanWater::kParams[kParamNum] = {
    {"QdWaterNormalMapSampler", 0, 1}, {"QdWaterCubeMapSampler", 0, 1},  {"QdWaterZBufferSampler", 0, 1},
    {"QdWaterTime", 3, 1},             {"QdWaterBumpHeight", 3, 1},      {"QdWaterHdrMultiplier", 3, 1},
    {"QdWaterReflectionAmount", 3, 1}, {"QdWaterAmount", 3, 1},          {"QdWaterAmp", 3, 1},
    {"QdWaterFreq", 3, 1},             {"QdWaterCubeMapLod", 3, 1},      {"QdWaterTextureScale", 4, 1},
    {"QdWaterBumpSpeed", 4, 1},        {"QdWaterDeepColor", 4, 1},       {"QdWaterShallowColor", 4, 1},
    {"QdWaterReflectionColor", 4, 1},  {"QdWaterCausticsColor", 4, 1},   {"QdWaterTransparency", 4, 1},
    {"QdWaterDepthEnable", 1, 1},
};

using namespace waterdraw;

namespace {

constexpr u32 kOceanPoint = 1, kOceanLinear = 2, kOceanClamp = 3;
constexpr u32 kOceanBufferFlags = cTrans::Element::kFlagManaged | 1;  // a managed copy
// POSITION float3 at 0, TEXCOORD0 float2 at 12, TEXCOORD1 float3 at 20,
// TEXCOORD2 float3 at 32, NORMAL float3 at 44.
constexpr u32 kOceanDecl[] = {0x8C00, 0x38830, 0xB8C50, 0x138C80, 0x10CB0, 0};
constexpr u32 kCubeSlot = 3;

}  // namespace

// Without a shader system the ids stay kInvalidId and the sampler setup is skipped. The grid is
// built here, so the buffers do not wait for a property to be set.
uOceanWater::uOceanWater() {
  setTransMode(1);
  mDeltaTime = 1.0f;
  // The sea starts at the target of the first viewport's camera, height included, and stays at the
  // origin when there is no camera.
  if (sCamera* cameras = sCamera::get())
    if (uCamera* camera = cameras->getViewportCamera(0)) mPos = camera->mTargetPos;
  setDivideNum({16, 16});
  if (sResource* resources = sResource::get())
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
  sShader* shader = sShader::get();
  mTechnique = shader ? shader->findOrAddTechnique(sShader::hashName("QdOceanWater")) : sShader::kInvalidId;
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->findOrAddParameter(sShader::hashName(kParams[i].mpName), kParams[i].mType,
                                                      kParams[i].mCount)
                         : sShader::kInvalidId;
  // Gives null when the parameter has no description or no sampler state, which is why each use
  // below tests the result.
  auto sampler = [&](Param p) -> sShader::SamplerState* {
    sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(mParamId[p]) : nullptr;
    return desc ? desc->getSamplerState() : nullptr;
  };
  if (sShader::SamplerState* s = sampler(kNormalMapSampler)) {
    s->setMinFilter(kOceanLinear);
    s->setMagFilter(kOceanLinear);
    s->setMipFilter(kOceanLinear);
  }
  if (sShader::SamplerState* s = sampler(kCubeMapSampler)) {
    s->setMinFilter(kOceanLinear);
    s->setMagFilter(kOceanLinear);
    s->setMipFilter(kOceanPoint);
    s->setAddressU(kOceanClamp);
    s->setAddressV(kOceanClamp);
  }
  if (sShader::SamplerState* s = sampler(kZBufferSampler)) {
    // Depths must be read unblended: averaging neighbours at 10 and 1000 would give 505, where no
    // surface lies.
    s->setMinFilter(kOceanPoint);
    s->setMagFilter(kOceanPoint);
    s->setMipFilter(0);
    s->setAddressU(kOceanClamp);
    s->setAddressV(kOceanClamp);
  }
  if (sRender* render = sRender::get()) mpMeshDecl = render->getVertexDecl(kOceanDecl);
  mConstructed = 1;
}

uOceanWater::~uOceanWater() {
  if (mpShader) static_cast<cResource*>(mpShader)->release();
  mpShader = nullptr;
  if (mpMeshDecl) mpMeshDecl->release();
  mpMeshDecl = nullptr;
  // Both texture references are given back and their pointers cleared in the same way.
  for (rTexture** t : {&mpNormalmapTex, &mpCubeMap}) {
    if (*t) (*t)->release();
    *t = nullptr;
  }
  releaseGrid();
}

void uOceanWater::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uOceanWater;
  uWater::registerProperties(list);
  list->addMarker(this, P::kGroup, "Geometry");
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mSize_X", P::kF32, &mSize_X);
  list->addMember(this, "mSize_Z", P::kF32, &mSize_Z);
  // Goes through the accessor pair and not the fields, because a new cell count has to rebuild the
  // buffers. Writing mDivideX or mDivideZ directly would leave draw's counts out of step with
  // them.
  list->addAccessor<&S::getDivideNum, &S::setDivideNum>(this, "Divide Num", P::kSize);
  list->addMember(this, "mWaveAmp", P::kF32, &mWaveAmp);
  list->addMember(this, "mWaveFreq", P::kF32, &mWaveFreq);
  list->addMember(this, "mTimer", P::kF32, &mTimer);
  list->addMarker(this, P::kGroup, "Texture");
  // A texture set here before init runs keeps init from loading the default.
  list->addCustom(this, "mpNormalmapTex", "resource", &mpNormalmapTex);
  list->addMember(this, "mBumpHeight", P::kF32, &mBumpHeight);
  list->addMember(this, "mTextureScale_X", P::kF32, &mTextureScale_X);
  list->addMember(this, "mTextureScale_Z", P::kF32, &mTextureScale_Z);
  list->addMember(this, "mBumpSpeed_X", P::kF32, &mBumpSpeed_X);
  list->addMember(this, "mBumpSpeed_Z", P::kF32, &mBumpSpeed_Z);
  list->addMember(this, "mCubeMapLod", P::kF32, &mCubeMapLod);
  list->addMarker(this, P::kGroup, "Color");
  list->addMember(this, "mDeepColor", P::kColor, &mDeepColor);
  list->addMember(this, "mShallowColor", P::kColor, &mShallowColor);
  list->addMember(this, "mReflectionColor", P::kColor, &mReflectionColor);
  list->addMarker(this, P::kGroup, "Specular Material");
  list->addMember(this, "mFresnelBias", P::kF32, &mFresnelBias);
  list->addMember(this, "mFresnelFactor", P::kF32, &mFresnelFactor);
  list->addMember(this, "mHdrMultiplier", P::kF32, &mHdrMultiplier);
  list->addMember(this, "mReflectionAmount", P::kF32, &mReflectionAmount);
  list->addMember(this, "mWaterAmount", P::kF32, &mWaterAmount);
  list->addMarker(this, P::kGroup, "SimpleTransparency");
  list->addMember(this, "mDepthEnable", P::kBool, &mDepthEnable);
  list->addMember(this, "mTransparency", P::kF32, &mTransparency);
  list->addMarker(this, P::kGroupEnd, "");
}

// Keeps a normal map that is already set. If the default cannot be loaded the pointer stays null,
// and draw then records nothing.
void uOceanWater::init() {
  if (mpNormalmapTex) return;
  if (sResource* resources = sResource::get())
    mpNormalmapTex =
        static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kNullNormalPath, sResource::kLoadNow));
}

// Reports the clamped counts: after a request for 200 cells it gives 96.
const uOceanWater::Divide* uOceanWater::getDivideNum(Divide* out) const {
  *out = {mDivideX, mDivideZ};
  return out;
}

// Clearing the pointers lets this run again without a second release, as when setDivideNum is
// followed by the destructor.
void uOceanWater::releaseGrid() {
  if (mpMeshVertexBuffer) mpMeshVertexBuffer->release();
  if (mpMeshIndexBuffer) mpMeshIndexBuffer->release();
  mpMeshVertexBuffer = nullptr;
  mpMeshIndexBuffer = nullptr;
}

// Rebuilds the grid on each call, even when the counts have not changed.
void uOceanWater::setDivideNum(const Divide& divide) {
  // At least one cell keeps the strip from being empty. The upper limit also keeps vertex numbers
  // within the u16 indices: 96 cells a side make 97 * 97 = 9409 vertices, while 256 a side would
  // make 66049, too many for 16 bits.
  mDivideX = std::max(std::min(divide.mX, kDivideMax), 1);
  mDivideZ = std::max(std::min(divide.mZ, kDivideMax), 1);
  releaseGrid();
  const u32 dx = u32(mDivideX), dz = u32(mDivideZ), n = dx + 1;
  mpMeshVertexBuffer = new cTrans::VertexBuffer(kOceanBufferFlags, n * (dz + 1) * kVertexBytes);
  // Two bytes an index, with room for one row more than the strip uses: 16 by 16 cells reserve 17
  // * 18 * 4 = 1224 bytes, or 612 indices, of which getIndexNum counts 574.
  mpMeshIndexBuffer = new cTrans::IndexBuffer(kOceanBufferFlags, (dz + 1) * (dx + 2) * 4);
  auto* v = static_cast<f32*>(mpMeshVertexBuffer->lock(false));
  auto* ix = static_cast<u16*>(mpMeshIndexBuffer->lock());
  fillSquareGrid(v, ix, dx, dz);
  // An unlock follows only a lock that returned memory.
  if (v) mpMeshVertexBuffer->unlock();
  if (ix) mpMeshIndexBuffer->unlock();
}

// The default shallow colour 0xFF008080 becomes (0, 0.502, 0.502, 0.0039); the word's own alpha is
// not used.
ZeVector4 uOceanWater::colourOf(u32 c) { return waterdraw::colourOf(c); }

void uOceanWater::move() {
  // Wrapping keeps the timer small enough for f32 to resolve steps of 0.01. From 1799.995 a step
  // of 0.01 leads to 0.005, and at a delta of 1 a full cycle takes 180000 calls.
  mTimer = std::fmod(mTimer + 0.01f * mDeltaTime, 1800.0f);
  mWorld = ZeMatrix::identity();
  // Size scales the grid along x and z and row 3 moves it, with no rotation. With mPos (100, 0,
  // 50) and both sizes 1600, the local point (1, 0, 1) lands at (1700, 0, 1650).
  mWorld.m[0].x = mSize_X;
  mWorld.m[2].z = mSize_Z;
  mWorld.m[3] = {mPos.x, mPos.y, mPos.z, 1};
}

// Answers false when no camera is found, so a missing camera does not count as being under water.
bool uOceanWater::isCameraBelowWaves(cTrans* context) const {
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras && context ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  if (!camera) return false;
  ZeMatrix view;
  camera->getViewMatrix(&view);
  // The sea level is lowered by 200 times the amplitude, and the eye must be below that by more
  // than the near distance. With the sea at 0, amplitude 0.5 and near 10 the limit is -110: an eye
  // at -120 is below, one at -105 is not.
  return mPos.y - 200.0f * mWaveAmp > camera->mNearPlane + eyeOf(view).y;
}

void uOceanWater::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  sCamera* cameras = sCamera::get();
  uCamera* camera = s && cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  // The normal map is required; without it nothing is set or drawn.
  if (!camera || !mpNormalmapTex) return;
  setPhase(context, kPhase, kPassOrder);
  setScalar(context, mParamId[kTime], mTimer);
  context->setMatrixTransposed(gQdWorld, mWorld);
  setScalar(context, mParamId[kBumpHeight], mBumpHeight);
  setVector(context, mParamId[kTextureScale], mTextureScale_X, mTextureScale_Z, 0, 0);
  setVector(context, mParamId[kBumpSpeed], mBumpSpeed_X, mBumpSpeed_Z, 0, 0);
  setScalar(context, mParamId[kCubeMapLod], mCubeMapLod);
  setVector(context, gQdFresnelFactor, mFresnelFactor, mFresnelBias, 16.0f, 1.0f);
  setScalar(context, mParamId[kHdrMultiplier], mHdrMultiplier);
  const std::pair<Param, u32> colours[] = {
      {kDeepColor, mDeepColor}, {kShallowColor, mShallowColor}, {kReflectionColor, mReflectionColor}};
  for (const auto& [id, word] : colours) {
    const ZeVector4 c = colourOf(word);
    context->setVectorIfChanged(mParamId[id], &c.x);
  }
  setScalar(context, mParamId[kReflectionAmount], mReflectionAmount);
  setScalar(context, mParamId[kAmount], mWaterAmount);
  setScalar(context, mParamId[kAmp], mWaveAmp);
  setScalar(context, mParamId[kFreq], mWaveFreq);
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(mFog ? 1 : 0));
  context->setParam(mParamId[kDepthEnableParam], cTrans::Param::ofU32(mDepthEnable ? 1 : 0));
  setVector(context, mParamId[kTransparency], camera->mNearPlane, camera->mFarPlane, mTransparency, 0);
  // The size comes from the reference texture when there is one and otherwise from the viewport
  // rectangle. A 1280 by 720 viewport gives (1280, 720, 1/1280, 1/720).
  const f32 w = s->mpRefTexture ? f32(s->mRefWidth) : f32(s->mViewportRect[2] - s->mViewportRect[0]);
  const f32 h = s->mpRefTexture ? f32(s->mRefHeight) : f32(s->mViewportRect[3] - s->mViewportRect[1]);
  setVector(context, gQdScreen, w, h, ratio(1.0f, w), ratio(1.0f, h));
  context->setTexture(mParamId[kNormalMapSampler], mpNormalmapTex);
  const sShader* shader = sShader::get();
  context->setTexture(mParamId[kCubeMapSampler], shader ? shader->getSystemTexture(kCubeSlot) : nullptr);

  const u32 frame = sRender::get() ? sRender::get()->getFrame() : 0;
  // The vertex count must match what setDivideNum allocated, 17 * 17 = 289 for the default 16 by
  // 16 cells.
  bindStream(context, mpMeshDecl, mpMeshVertexBuffer, mpMeshIndexBuffer, kVertexBytes,
             u32(mDivideX + 1) * u32(mDivideZ + 1), frame);
  // Leaves after the parameters and the stream are set, so that state remains in the context
  // although no draw is recorded.
  if (isCameraBelowWaves(context)) return;

  // With depth enabled the shader gets the scene's reference depth and the result is blended by
  // alpha; otherwise another pass index is chosen, with the default blend and no depth texture
  // bound here.
  if (mDepthEnable) {
    context->setTexture(mParamId[kZBufferSampler], s->mpRefDepthTexture);
    selectPass(context, mTechnique, 0, 1);
    s->mBlendWord = kDepthBlendWord;
  } else {
    selectPass(context, mTechnique, 0, 0);
    s->mBlendWord = cTrans::kDefaultBlendWord;
  }
  s->mDepthWord = cTrans::kDefaultDepthWord;
  auto* d = context->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
  if (!d) return;
  // Each row of the strip takes 2 * (dx + 1) indices and 2 more to join the next row, a join the
  // last row does not need: for 16 by 16 cells, 16 * 36 - 2 = 574.
  d->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, getIndexNum());
  d->mBaseVertex = 0;
  d->mStartIndex = 0;
}
