// The reflective water unit: construction and its shader names, the
// properties, the image targets, the grid, the move (time and colour
// matrix), the frame's draw sequence, the surface pass and the image blur.
#include "render/water/uRefWater.h"
#include "render/water/WaterDraw.h"

#include <cmath>
#include <cstring>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "resource/sResource.h"

// Simulates and draws one rectangular water surface. Construction resolves the shader ids and
// builds the images and the index strip; after that, setters rebuild only what their value
// affects. Each move advances a clock and rebuilds a colour matrix. Each draw works out which side
// of the plane the camera is on, has the reflection and refraction images rendered when quality
// and flags allow, then records the surface that samples them. The textures, buffers and ids are
// members shared by all these steps, so the image passes have to come before the surface pass
// within a frame.
ZE_DTI_DEFINE(uRefWater, cUnit, 0, 0)

const uRefWater::ParamInfo uRefWater::kParams[kParamNum] = {
    {"QdRefWaterHeight", 3, 1},
    {"QdRefWaterWaveHeight", 4, 1},
    {"QdRefWaterWaveScale", 4, 1},
    {"QdRefWaterWaveOffset", 4, 1},
    {"QdRefWaterBumpScale", 4, 1},
    {"QdRefWaterBumpOffset", 4, 1},
    {"QdRefWaterBumpAmp", 3, 1},
    {"QdRefWaterReflectionScale", 3, 1},
    {"QdRefWaterRefractionScale", 3, 1},
    {"QdRefWaterFlexibility", 3, 1},
    {"QdRefWaterReflectionColor", 4, 1},
    {"QdRefWaterRefractionColor", 4, 1},
    {"QdRefWaterReflectionColorSpace", 4, 4},
    {"QdRefWaterBumpNum", 3, 1},
    {"QdRefWaterCausticsColor", 4, 1},
    {"QdRefWaterCausticsDecay", 4, 1},
    {"QdRefWaterCausticsDistanceDecay", 4, 1},
    {"QdRefWaterCausticsOffset", 4, 1},
    {"QdRefWaterCausticsMatrix", 4, 4},
    {"QdRefWaterCausticsScale", 3, 1},
    {"QdRefWaterNormalMapSampler", 0, 1},
    {"QdRefWaterReflectionMapSampler", 0, 1},
    {"QdRefWaterRefractionMapSampler", 0, 1},
    {"QdRefWaterCausticsMapSampler", 0, 1},
    {"QdRefWaterDepthMapSampler", 0, 1},
    {"QdRefWaterEnvironmentMap", 0, 1},
};

using namespace waterdraw;

namespace {

constexpr u32 kWrap = 1, kClamp = 3;
constexpr u32 kPoint = 1, kLinear = 2;
constexpr u32 kTargetClear = 0xFF000000u;
constexpr u32 kBufferFlags = cTrans::Element::kFlagManaged | 1;  // 65: a managed copy
constexpr f32 kTwoPi = 2.0f * 3.1415927f;
// POSITION float3 at 0, TEXCOORD0 float2 at 12, one stream.
constexpr u32 kGridDecl[] = {0x8C00, 0x38830, 0};
constexpr u32 kHighQuality = 1;

// Sets the addressing and filtering of one sampler parameter. A null shader, an unknown id or a
// parameter without a sampler state leaves everything as it was, so construction also works
// without a shader system. The third address is written only on request, which the cube map needs
// and the flat maps do not.
void setSampler(sShader* shader, u32 id, u32 address, u32 filter, bool w) {
  sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(id) : nullptr;
  sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr;
  if (!s) return;
  s->setAddressU(address);
  s->setAddressV(address);
  if (w) s->setAddressW(address);
  s->setMinFilter(filter);
  s->setMagFilter(filter);
  s->setMipFilter(filter);
}

// Gives a square colour target with one mip level, cleared to opaque black. The caller owns the
// reference and gives it back through releaseTexture.
cTrans::Texture* newTarget(u32 size) {
  return new cTrans::Texture(size, size, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0,
                             kTargetClear);
}

// The 24-byte screen vertex of the blur quad.
struct BlurVertex {
  f32 mX, mY, mZ;
  u32 mColour;
  f32 mU, mV;
};
// The system declaration chosen by this index has to describe the layout of BlurVertex, because
// filterImage binds it for the quad.
constexpr u32 kShortScreenDecl = 3;
// Strip order: top left, top right, bottom left, bottom right. V is 0 at y = 1 and 1 at y = -1, so
// the image keeps its orientation through each blur half.
constexpr BlurVertex kBlurQuad[4] = {{-1, 1, 0, 0xFFFFFFFFu, 0, 0},
                                     {1, 1, 0, 0xFFFFFFFFu, 1, 0},
                                     {-1, -1, 0, 0xFFFFFFFFu, 0, 1},
                                     {1, -1, 0, 0xFFFFFFFFu, 1, 1}};

// Copies the quad into the context's dynamic vertex space and records a four-vertex strip from
// there. The start is passed as a byte offset from mpVertexBase, so mStartVertex stays 0. The
// caller must already have set the declaration, target and technique pass. If no space or no
// command can be had, nothing is drawn.
void drawBlurQuad(cTrans* c) {
  u8* at = c->reserveVertices(sizeof(kBlurQuad));
  if (!at) return;
  std::memcpy(at, kBlurQuad, sizeof(kBlurQuad));
  c->mSelect |= cTrans::kDynamicStreamStale;
  auto* draw = static_cast<cTransDraw*>(
      c->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), sizeof(BlurVertex), u32(at - c->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 4);
  draw->mStartVertex = 0;
}

}  // namespace

uRefWater::uRefWater() {
  setTransMode(1);  // out of its own images, which draw pass mask 2
  mDeltaTime = 1.0f;
  sShader* shader = sShader::get();
  mTechnique = shader ? shader->getTechniqueIdByName("tQdRefWater") : sShader::kInvalidId;
  mBlurTechnique = shader ? shader->getTechniqueIdByName("tQdFilterGaussian") : sShader::kInvalidId;
  // The ids are stored by table position and read back by the Param enumerator, so kParams and the
  // enum must keep the same order. An entry inserted in only one of them would shift every later
  // parameter onto the wrong shader value.
  for (u32 i = 0; i < kParamNum; ++i)
    mParamId[i] = shader ? shader->getParameterIdByName(kParams[i].mpName, kParams[i].mType, kParams[i].mCount)
                         : sShader::kInvalidId;
  // The normal and caustics maps tile, so they wrap. The images clamp, because a bumped coordinate
  // that runs past an edge would otherwise fetch the opposite side. Depth uses point filtering, as
  // a blend of two depths across an outline belongs to neither surface.
  setSampler(shader, mParamId[kNormalMapSampler], kWrap, kLinear, false);
  setSampler(shader, mParamId[kReflectionMapSampler], kClamp, kLinear, false);
  setSampler(shader, mParamId[kRefractionMapSampler], kClamp, kLinear, false);
  setSampler(shader, mParamId[kCausticsMapSampler], kWrap, kLinear, false);
  setSampler(shader, mParamId[kDepthMapSampler], kClamp, kPoint, false);
  setSampler(shader, mParamId[kEnvironmentMap], kClamp, kLinear, true);
  // The system cube map is shared, so a reference is taken here to balance the release in the
  // destructor.
  if (rTexture* cube = shader ? shader->getSystemTexture(3) : nullptr) {
    cube->addRef();
    mpRefWaterEnvironmentMap = cube;
  }
  // The weights have no other source until the property is set, so this call has to stay even
  // though mDispersion already starts at 1.
  setDispersion(1.0f);
  createTargets();
  buildGrid();
}

// The temporary target goes back to the renderer's pool under the same two names it was requested
// with, while the other textures drop a reference.
uRefWater::~uRefWater() {
  releaseTexture(mpDepthCopyTex);
  sRender* render = sRender::get();
  if (render && mpTempTarget) render->releaseTempTexture(mpTempTarget, kPoolName, kTempName);
  mpTempTarget = nullptr;
  // The loop runs over the addresses of the members, so that each pointer itself is cleared after
  // its release and not just a copy of it.
  for (rTexture** t : {&mpRefWaterEnvironmentMap, &mAbove.mpTex, &mBelow.mpTex, &mpNormalTex}) {
    if (*t) (*t)->release();
    *t = nullptr;
  }
  releaseTexture(mpReflectionTex);
  releaseTexture(mpRefractionTex);
  if (mpVertexDecl) mpVertexDecl->release();
  mpVertexDecl = nullptr;
  releaseGrid();
}

// Fields that need no follow-up work are registered by address, so a write through the list runs
// no setter. Grid divisions, texture size, the dynamic image switches and dispersion go through
// accessors because buffers, targets or weights must be rebuilt with them. A new field with
// derived data needs an accessor too.
void uRefWater::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uRefWater;
  constexpr u16 kGroupAttr = 6, kEndAttr = 2;
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "Geometory", kGroupAttr);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMember(this, "mSizeX", P::kF32, &mSizeX);
  list->addMember(this, "mSizeZ", P::kF32, &mSizeZ);
  list->addAccessor<&S::getDivX, &S::setDivX>(this, "DivX", P::kU32);
  list->addAccessor<&S::getDivZ, &S::setDivZ>(this, "DivZ", P::kU32);
  list->addMember(this, "mWaveHeight", P::kF32, &mWaveHeight);
  list->addMember(this, "mWaveFreq", P::kU32, &mWaveFreq);
  list->addMember(this, "mWaveSpeed", P::kF32, &mWaveSpeed);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "Bump", kGroupAttr);
  list->addMember(this, "mBumpFreq", P::kU32, &mBumpFreq);
  list->addMember(this, "mBumpAmp", P::kF32, &mBumpAmp);
  list->addMember(this, "mBumpSpeed", P::kF32, &mBumpSpeed);
  list->addMember(this, "mBumpOverlap", P::kBool, &mBumpOverlap);
  list->addCustom(this, "mpNormalTex", "resource", &mpNormalTex);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "Water", kGroupAttr);
  list->addCustom(this, "mpRefWaterEnvironmentMap", "resource", &mpRefWaterEnvironmentMap);
  list->addMember(this, "mLowAboveWaterColor", P::kVector4, &mLowAboveWaterColor);
  list->addMember(this, "mLowBelowWaterColor", P::kVector4, &mLowBelowWaterColor);
  list->addMember(this, "mAboveWaterColor", P::kVector4, &mAboveWaterColor);
  list->addMember(this, "mAboveChroma", P::kVector3, &mAboveChroma);
  list->addMember(this, "mBelowWaterColor", P::kVector4, &mBelowWaterColor);
  list->addMember(this, "mFresnelBias", P::kF32, &mFresnelBias);
  list->addMember(this, "mFresnelFactor", P::kF32, &mFresnelFactor);
  list->addMember(this, "mReflectionScale", P::kF32, &mReflectionScale);
  list->addMember(this, "mRefractionScale", P::kF32, &mRefractionScale);
  list->addMember(this, "mFlexibility", P::kF32, &mFlexibility);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "CausticsDistanceDecay", kGroupAttr);
  list->addMember(this, "mCausticsDecayStart", P::kF32, &mCausticsDecayStart);
  list->addMember(this, "mCausticsDecayEnd", P::kF32, &mCausticsDecayEnd);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  // Pairs one set of property names with its caustics block, so both blocks register through the
  // same code. The position in mpNames decides the field: index 5 is the texture, index 8 the
  // fluctuation. Names and the calls in the loop must therefore change together.
  struct Block {
    const char* mpGroup;
    const char* mpNames[9];
    Caustics* mpBlock;
  };
  const Block blocks[2] = {
      {"AboveCaustics",
       {"mAboveCausticsEnable", "mAboveCausticsNear", "mAboveCausticsFar", "mAboveCausticsNearDecay",
        "mAboveCausticsFarDecay", "mpAboveCausticsTex", "mAboveCausticsColor", "mAboveCausticsScale",
        "mAboveCausticsFluctuation"},
       &mAbove},
      {"BelowCaustics",
       {"mBelowCausticsEnable", "mBelowCausticsNear", "mBelowCausticsFar", "mBelowCausticsNearDecay",
        "mBelowCausticsFarDecay", "mpBelowCausticsTex", "mBelowCausticsColor", "mBelowCausticsScale",
        "mBelowCausticsFluctuation"},
       &mBelow}};
  for (const Block& b : blocks) {
    Caustics& c = *b.mpBlock;
    list->addMarker(this, P::kGroup, b.mpGroup, kGroupAttr);
    list->addMember(this, b.mpNames[0], P::kBool, &c.mEnable);
    list->addMember(this, b.mpNames[1], P::kF32, &c.mNear);
    list->addMember(this, b.mpNames[2], P::kF32, &c.mFar);
    list->addMember(this, b.mpNames[3], P::kF32, &c.mNearDecay);
    list->addMember(this, b.mpNames[4], P::kF32, &c.mFarDecay);
    list->addCustom(this, b.mpNames[5], "resource", &c.mpTex);
    list->addMember(this, b.mpNames[6], P::kVector4, &c.mColor);
    list->addMember(this, b.mpNames[7], P::kF32, &c.mScale);
    list->addMember(this, b.mpNames[8], P::kF32, &c.mFluctuation);
    list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  }
  list->addMarker(this, P::kGroup, "Fog", kGroupAttr);
  list->addMember(this, "mWaterFogEnable", P::kBool, &mWaterFogEnable);
  list->addMember(this, "mWaterFogColor", P::kColor, &mWaterFogColor);
  list->addMember(this, "mWaterFogStart", P::kF32, &mWaterFogStart);
  list->addMember(this, "mWaterFogEnd", P::kF32, &mWaterFogEnd);
  list->addMember(this, "mAirFogEnable", P::kBool, &mAirFogEnable);
  list->addMember(this, "mAirFogColor", P::kColor, &mAirFogColor);
  list->addMember(this, "mAirFogStart", P::kF32, &mAirFogStart);
  list->addMember(this, "mAirFogEnd", P::kF32, &mAirFogEnd);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
  list->addMarker(this, P::kGroup, "Other", kGroupAttr);
  list->addMember(this, "mClipHeight", P::kF32, &mClipHeight);
  list->addMember(this, "mCausticsPriority", P::kU32, &mCausticsPriority);
  list->addAccessor<&S::getDynamicReflection, &S::setDynamicReflection>(this, "DynamicReflection", P::kBool);
  list->addAccessor<&S::getDynamicRefraction, &S::setDynamicRefraction>(this, "DynamicRefraction", P::kBool);
  list->addMember(this, "mParaboloidRefraction", P::kBool, &mParaboloidRefraction);
  list->addAccessor<&S::getTextureSize, &S::setTextureSize>(this, "TextureSize", P::kU32);
  list->addMember(this, "mpReflectionTex", P::kClassRef, &mpReflectionTex, 3);
  list->addMember(this, "mpRefractionTex", P::kClassRef, &mpRefractionTex, 3);
  registerFilterProperties(list);
  list->addMarker(this, P::kGroupEnd, "", kEndAttr);
}

// Opens no group of its own; the entries land in whichever group the caller has open, here
// "Other".
void uRefWater::registerFilterProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uRefWater;
  list->addMember(this, "mFilterEnable", P::kBool, &mFilterEnable);
  list->addAccessor<&S::getDispersion, &S::setDispersion>(this, "mDispersion", P::kF32);
  list->addMember(this, "mBlurWidth", P::kF32, &mBlurWidth);
}

// Falls back to the null normal map only if no normal texture has been assigned, since draw
// records nothing at all without one.
void uRefWater::init() {
  if (mpNormalTex) return;
  if (sResource* resources = sResource::get())
    mpNormalTex = static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kNullNormalPath, sResource::kLoadNow));
}

bool uRefWater::isHighQuality() {
  const sShader* shader = sShader::get();
  return shader && shader->getWaterQuality() == kHighQuality;
}

// These report what is in effect, not what is stored: at lower quality they return false even
// while the field is true. The setters compare against the stored field instead.
bool uRefWater::getDynamicReflection() const { return isHighQuality() && mDynamicReflection; }
bool uRefWater::getDynamicRefraction() const { return isHighQuality() && mDynamicRefraction; }

// Remakes every target, not just the reflection image, because createTargets releases and rebuilds
// them as one set.
void uRefWater::setDynamicReflection(bool v) {
  if (v == mDynamicReflection) return;
  mDynamicReflection = v;
  createTargets();
}

void uRefWater::setDynamicRefraction(bool v) {
  if (v == mDynamicRefraction) return;
  mDynamicRefraction = v;
  createTargets();
}

void uRefWater::setTextureSize(u32 v) {
  if (v == mTextureSize) return;
  mTextureSize = v;
  createTargets();
}

// The value read back can differ from the one set, since buildGrid limits the divisions and writes
// the result into the members.
void uRefWater::setDivX(u32 v) {
  if (v == mDivX) return;
  mDivX = v;
  buildGrid();
}

void uRefWater::setDivZ(u32 v) {
  if (v == mDivZ) return;
  mDivZ = v;
  buildGrid();
}

void uRefWater::releaseTargets() {
  releaseTexture(mpReflectionTex);
  releaseTexture(mpRefractionTex);
  sRender* render = sRender::get();
  if (render && mpTempTarget) render->releaseTempTexture(mpTempTarget, kPoolName, kTempName);
  mpTempTarget = nullptr;
  releaseTexture(mpDepthCopyTex);
}

// Follows the stored flags and ignores quality, so the images exist even at a quality where draw
// does not fill them. The depth copy and the blur's temporary target are made whatever the flags
// say. The old set is released first, which lets the setters call this at any time.
void uRefWater::createTargets() {
  releaseTargets();
  if (mDynamicReflection) mpReflectionTex = newTarget(mTextureSize);
  if (mDynamicRefraction) mpRefractionTex = newTarget(mTextureSize);
  mpDepthCopyTex = newTarget(mTextureSize);
  if (sRender* render = sRender::get())
    mpTempTarget = render->getTempTexture(kPoolName, kTempName, mTextureSize, mTextureSize, 1,
                                          gpu::kFormatR16G16B16A16Float, 0, 0);
}

// Clears the pointers and the index count, so it can run before the first build and again in the
// destructor.
void uRefWater::releaseGrid() {
  if (mpVertexBuffer) mpVertexBuffer->release();
  if (mpIndexBuffer) mpIndexBuffer->release();
  mpVertexBuffer = nullptr;
  mpIndexBuffer = nullptr;
  mIndexNum = 0;
}

void uRefWater::buildGrid() {
  releaseGrid();
  // Zero divisions would divide the positions by zero, and the grid must stay
  // within 16-bit indices.
  const u32 divX = mDivX, divZ = mDivZ;
  if (mDivX == 0) mDivX = 1;
  if (mDivZ == 0) mDivZ = 1;
  // At most 32767 cells across means 32768 columns, which still leaves room for the two vertex
  // rows that one row of cells needs. Depth is then cut to fit: 255 x 300 cells would need 256 *
  // 301 = 77056 vertices, so mDivZ becomes 65536 / 256 - 1 = 255.
  if (mDivX > kGridVertexMax / 2 - 1) mDivX = kGridVertexMax / 2 - 1;
  if ((mDivX + 1) * u64(mDivZ + 1) > kGridVertexMax) mDivZ = kGridVertexMax / (mDivX + 1) - 1;
  if (mDivX != divX || mDivZ != divZ)
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uRefWater: grid %u x %u cells taken as %u x %u\n", divX,
                          divZ, mDivX, mDivZ);
  // The declaration does not depend on the divisions, so it is fetched once and kept across
  // rebuilds until destruction.
  if (!mpVertexDecl)
    if (sRender* render = sRender::get()) mpVertexDecl = render->getVertexDecl(kGridDecl);
  // For the default 16 x 16 cells, n is 17, giving 289 vertices or 5780 bytes. The strip has 16 *
  // (34 + 2) - 2 = 574 indices: 34 for each row and a pair for each of the 15 gaps.
  const u32 n = mDivX + 1;
  const u32 vertexNum = n * (mDivZ + 1);
  // The strip: two indices per column of every row and a degenerate pair
  // between two rows.
  mIndexNum = mDivZ * (2 * n + 2) - 2;
  mpVertexBuffer = new cTrans::VertexBuffer(kBufferFlags, vertexNum * kVertexBytes);
  mpIndexBuffer = new cTrans::IndexBuffer(kBufferFlags, mIndexNum * 2);
  if (auto* v = static_cast<f32*>(mpVertexBuffer->lock(false))) {
    for (u32 i = 0; i <= mDivZ; ++i)
      for (u32 j = 0; j <= mDivX; ++j) {
        // Positions run from 0 to 1 on both axes and double as texture coordinates; world size is
        // applied later by gQdWorld. Changing mSizeX or mSizeZ therefore needs no rebuild.
        const f32 x = f32(j) / f32(mDivX), z = f32(i) / f32(mDivZ);
        f32* at = v + (i * n + j) * 5;
        at[0] = x;
        at[1] = 0.0f;
        at[2] = z;
        at[3] = x;
        at[4] = z;
      }
    mpVertexBuffer->unlock();
  }
  if (auto* ix = static_cast<u16*>(mpIndexBuffer->lock())) {
    u32 k = 0;
    for (u32 i = 0; i < mDivZ; ++i) {
      for (u32 j = 0; j <= mDivX; ++j) {
        ix[k++] = u16(n * i + j);
        ix[k++] = u16(n * (i + 1) + j);
      }
      // Repeats the last index of this row and the first of the next, so the joining triangles
      // have no area. With n = 17, row 0 ends in 16, 33, the pair is 33, 17, and row 1 starts 17,
      // 34. The last row gets no pair, which is the 2 subtracted in mIndexNum.
      if (i + 1 < mDivZ) {
        ix[k++] = u16(n * (i + 1) + n - 1);
        ix[k++] = u16(n * (i + 1));
      }
    }
    mpIndexBuffer->unlock();
  }
}

// Builds a nine-tap Gaussian for offsets -4 to 4 and scales it to a sum of 1, so the blur does not
// change overall brightness. For sigma 1 the raw sum is about 2.507 and the centre weight about
// 0.399.
void uRefWater::setDispersion(f32 sigma) {
  mDispersion = sigma;
  f32 w[kWeightNum], sum = 0.0f;
  for (int k = -4; k <= 4; ++k) sum += w[k + 4] = std::exp(-f32(k * k) / (2.0f * sigma * sigma));
  for (u32 i = 0; i < kWeightNum; ++i) {
    // A sigma of 0 makes the centre term 0 / 0, so the sum is not a number, the comparison fails
    // and all weights become 0. The weight is repeated in four components to fill a shader vector.
    const f32 v = sum > 0.0f ? w[i] / sum : 0.0f;
    mGaussWeights[i] = {v, v, v, v};
  }
}

void uRefWater::move() {
  mTime += mDeltaTime;
  // Subtracting keeps the remainder, and drawSurface scales time by 0.00001, so its t drops by
  // exactly 1 here. At whole-number speeds each wave phase then moves by whole turns (10, 37, 53
  // and 177 at speed 1) and the bump offsets by whole tiles, so the wrap does not show. Changing
  // either constant alone would break this.
  if (mTime > 100000.0f) mTime -= 100000.0f;
  const f32 cr = mAboveChroma.x, cg = mAboveChroma.y, cb = mAboveChroma.z;
  // Each of the first three rows sums to 2c + 3h = 1. A chroma of 0.5 gives h = 0 and the
  // identity, 0 gives 1/3 everywhere and so a grey average, and 1 gives 5/3 on the diagonal with
  // -1/3 beside it, which strengthens the colour.
  const f32 hr = (1.0f - 2.0f * cr) / 3.0f, hg = (1.0f - 2.0f * cg) / 3.0f, hb = (1.0f - 2.0f * cb) / 3.0f;
  mColorMatrix.m[0] = {2.0f * cr + hr, hr, hr, 0.0f};
  mColorMatrix.m[1] = {hg, 2.0f * cg + hg, hg, 0.0f};
  mColorMatrix.m[2] = {hb, hb, 2.0f * cb + hb, 0.0f};
  mColorMatrix.m[3] = {0.0f, 0.0f, 0.0f, 1.0f};
}

// Records nothing without pass state, a viewport camera or a normal texture. The images come first
// because the surface samples them.
void uRefWater::draw(cTrans* context) {
  if (!context || !context->getState()) return;
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  if (!camera || !mpNormalTex) return;
  ZeMatrix view;
  camera->getViewMatrix(&view);
  const ZeVector3 r1(view.m[1].x, view.m[1].y, view.m[1].z), t(view.m[3].x, view.m[3].y, view.m[3].z);
  // The view matrix keeps its translation in row 3, so minus the dot product of row 1 and that
  // translation is the camera's world height. Unrotated at height 5, t.y is -5 and the result 5,
  // so water at 10 puts the camera below. Equal heights count as above.
  const bool below = mPos.y > -r1.dot(t);
  const bool high = isHighQuality();
  sRender* render = sRender::get();
  s32 scene = 0;
  if (high && mDynamicReflection) {
    // The reflection takes the first reserved number and the refraction the one after it. Without
    // a reflection, one number is reserved and the refraction uses it directly.
    scene = render ? render->reserveSubScenes(2) : 0;
    drawReflection(context, u32(scene), below);
    ++scene;
  } else {
    scene = render ? render->reserveSubScenes(1) : 0;
  }
  if (high && mDynamicRefraction) drawRefraction(context, u32(scene), below);
  drawSurface(context, below);
}

// Points stream 0, the index buffer and the declaration at the grid and stamps each with the
// current frame. Setting the stale bit is needed for the context to take up the changed stream.
// Null buffers are bound as null.
void uRefWater::bindGrid(cTrans* context) {
  cTrans::PassState& s = *context->getState();
  const u32 frame = sRender::get() ? sRender::get()->getFrame() : 0;
  if (mpVertexDecl) mpVertexDecl->stamp(frame);
  s.mStream.mpVertexDecl = mpVertexDecl;
  if (mpIndexBuffer) mpIndexBuffer->stamp(frame);
  s.mStream.mpIndexBuffer = mpIndexBuffer ? mpIndexBuffer->mpIndexBuffer : nullptr;
  cTrans::StreamRecord::Stream& s0 = s.mStream.mStream[0];
  if (mpVertexBuffer) mpVertexBuffer->stamp(frame);
  s0.mpBuffer = mpVertexBuffer ? mpVertexBuffer->mpVertexBuffer : nullptr;
  s0.mOffset = 0;
  s0.mStride = kVertexBytes;
  s0.mReserved = mpVertexBuffer ? mpVertexBuffer->getSize() / kVertexBytes : 0;
  context->mSelect |= cTrans::kStreamStale;
}

// Records the whole grid as one strip. It relies on bindGrid and selectPass having been called for
// the same context.
void uRefWater::drawGrid(cTrans* context) {
  auto* draw = context->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, mIndexNum);
  draw->mBaseVertex = 0;
  draw->mStartIndex = 0;
}

// Writes the shared parameters once, then draws the grid twice: depth alone, then colour. The
// second draw covers the same depths and passes because the test is LESS_EQUAL, so both technique
// passes must displace the vertices identically.
void uRefWater::drawSurface(cTrans* context, bool below) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  ZeMatrix world;
  // The unit square is scaled from its corner, so mPos is the corner with the lowest x and z for
  // positive sizes, not the centre. Y is left unscaled, which keeps wave heights in world units.
  world.m[0] = {mSizeX, 0, 0, 0};
  world.m[1] = {0, 1, 0, 0};
  world.m[2] = {0, 0, mSizeZ, 0};
  world.m[3] = {mPos.x, mPos.y, mPos.z, 1};
  context->setMatrixTransposed(gQdWorld, world);
  bindGrid(context);

  // Waves per world unit, taken from the x size alone: the default 2 / 1000 gives 0.002. The
  // scales below multiply it by 2 pi and by 1, 1.73, 4.17 and 9.53 for four waves of shrinking
  // length.
  const f32 f = f32(mWaveFreq) / mSizeX, t = mTime * 0.00001f, sp = mWaveSpeed;
  const f32 st = sp * t;
  setVector(context, mParamId[kWaveScale], f * kTwoPi * 1.0f, f * kTwoPi * 1.73f, f * kTwoPi * 4.17f,
            f * kTwoPi * 9.53f);
  // Signs alternate, so neighbouring waves travel in opposite directions, and the added fractions
  // of a turn keep them from starting in step.
  setVector(context, mParamId[kWaveOffset], kTwoPi * (10.0f * st), kTwoPi * (-3.7f * 10.0f * st + 0.33f),
            kTwoPi * (5.3f * 10.0f * st + 0.731f), kTwoPi * (-17.7f * 10.0f * st + 0.555f));
  const f32 h = mWaveHeight;
  // Shorter waves are lower: the default height of 100 gives 100, 50, 25 and 6.25.
  setVector(context, mParamId[kWaveHeight], h, h * 0.5f, h * 0.25f, h * 0.0625f);
  // Two bump layers share the normal map. The second is three times as dense and slides the other
  // way at twice the rate.
  const f32 bf = f32(mBumpFreq), o = mBumpSpeed * bf * t;
  setVector(context, mParamId[kBumpScale], bf, 3.0f * bf, 0, 0);
  setVector(context, mParamId[kBumpOffset], o, -2.0f * o + 0.33f, 0, 0);
  setScalar(context, mParamId[kBumpAmp], mBumpAmp);
  setScalar(context, mParamId[kReflectionScale], mReflectionScale);
  setScalar(context, mParamId[kRefractionScale], mRefractionScale);
  setScalar(context, mParamId[kFlexibility], mFlexibility);
  setScalar(context, mParamId[kHeight], mPos.y);

  const bool high = isHighQuality();
  const ZeVector4& above = high ? mAboveWaterColor : mLowAboveWaterColor;
  const ZeVector4& under = high ? mBelowWaterColor : mLowBelowWaterColor;
  // The reflection takes the colour of the side the camera is on and the refraction that of the
  // far side, so the two swap when the camera goes below.
  context->setVectorIfChanged(mParamId[kReflectionColor], below ? &under.x : &above.x);
  context->setVectorIfChanged(mParamId[kRefractionColor], below ? &above.x : &under.x);
  setScalar(context, mParamId[kBumpNum], f32(mBumpNum));
  context->setMatrixTransposed(mParamId[kReflectionColorSpace], mColorMatrix);
  setVector(context, gQdFresnelFactor, mFresnelFactor, mFresnelBias, 16.0f, 1.0f);

  s->mDepthWord = kSurfaceRasterWord;
  s->mBlendWord = cTrans::kDefaultBlendWord;
  setPhase(context, kPhaseZPass, kBeginOrder);
  selectPass(context, mTechnique, kPassDepth, 0);
  drawGrid(context);

  setPhase(context, kPhaseSolid, kBeginOrder);
  const bool reflection = high && mDynamicReflection, refraction = high && mDynamicRefraction;
  // Bit 0 stands for the reflection, bit 1 for the refraction, and bit 2 is set when bump overlap
  // is off. Both images with overlap give 3, the same without overlap 7, and low quality with
  // overlap 0. The image textures are bound in every case; these bits tell the shader variant
  // which are in use.
  const u32 variation = (reflection ? 1u : 0u) + (refraction ? 2u : 0u) + (mBumpOverlap ? 0u : 4u);
  selectPass(context, mTechnique, below ? kPassBelow : kPassAbove, variation);
  context->setTexture(mParamId[kNormalMapSampler], mpNormalTex);
  context->setTexture(mParamId[kReflectionMapSampler], mpReflectionTex);
  context->setTexture(mParamId[kRefractionMapSampler], mpRefractionTex);
  context->setTexture(mParamId[kEnvironmentMap], mpRefWaterEnvironmentMap);
  const bool paraboloid = below && mParaboloidRefraction;
  context->setParam(gQdParaboloidProjection, cTrans::Param::ofU32(paraboloid ? 1 : 0));
  drawGrid(context);
  // Put back to 0 so that later draws in this context do not inherit the paraboloid lookup.
  context->setParam(gQdParaboloidProjection, cTrans::Param::ofU32(0));

  const Caustics& block = below ? mBelow : mAbove;
  // Caustics on the main view are projected from the scene's depth, so both reference textures
  // must be present. The block and the direction follow the camera's side: downwards from the
  // surface when it is below, upwards when above.
  if (block.mEnable && block.mpTex && s->mpRefTexture && s->mpRefDepthTexture)
    drawCaustics(context, s->mpRefDepthTexture, below ? ZeVector3(0, -1, 0) : ZeVector3(0, 1, 0), !below, true);
}

// Blurs an image in place in two halves, first into the temporary target and then back. It leaves
// the image as render target and the stream on the quad's declaration, so a grid draw that follows
// needs bindGrid again.
void uRefWater::filterImage(cTrans* context, cTrans::Texture* image) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  // Without the temporary target the second half would read the image it writes.
  if (!mFilterEnable || !s || !image || !mpTempTarget) return;
  context->setArray(gQdSampleWeights, mGaussWeights, kWeightNum);
  context->setParam(gQdBlurWidth, cTrans::Param::ofF32(mBlurWidth));
  context->setTexture(LinearSampler0, image);
  setVector(context, gQdScreenUVMin, 0, 0, 0, 0);
  setVector(context, gQdScreenUVMax, 1, 1, 1, 1);
  s->mDepthWord = uFilter::kScreenRasterWord;
  s->mBlendWord = cTrans::kDefaultBlendWord;
  const sShader* shader = sShader::get();
  cTrans::VertexDecl* decl = shader ? shader->getSysVertexDecl(kShortScreenDecl) : nullptr;
  s->mStream.mpVertexDecl = decl;
  context->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
  context->setRenderTarget(mpTempTarget, nullptr, 0, 0, 0, -1, -1);
  selectPass(context, mBlurTechnique, kBlurFirst, 0);
  drawBlurQuad(context);
  // The source is switched before the image becomes the target, so it is never bound as both. The
  // weights, width and coordinate limits set above serve this half too.
  context->setTexture(LinearSampler0, mpTempTarget);
  context->setRenderTarget(image, nullptr, 0, 0, 0, -1, -1);
  selectPass(context, mBlurTechnique, kBlurSecond, 0);
  drawBlurQuad(context);
}
