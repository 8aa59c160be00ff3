// The interactive water unit: construction (the shader names, the targets,
// the surface grid), the properties, the per-frame move (world, pass lists,
// rain and edge waves, bounds) and the two simulation passes.
#include "render/water/uInteractiveWater.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "render/device/sRender.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/WaterDraw.h"
#include "resource/sResource.h"

// Simulates a water surface as height and velocity maps on the GPU and builds the grid that shows
// it. A move writes the frame's quads into mpPassVertices and notes them as lists, which the
// passes then copy into the context, so move must run before them. The first move prepares the two
// lists drawInit uses to clear the maps; later moves prepare the eight that drawUpdate uses to
// shift, disturb and step them. Rain, edge waves and callers of addDisturbance share one list,
// which those later moves empty.
ZE_DTI_DEFINE(uInteractiveWater, uWater, 0, 0)

const char* const uInteractiveWater::kTechniqueNames[kTechniqueNum] = {
    "tQdInteractiveWaterUpdateHMap",  "tQdInteractiveWaterUpdateVMap", "tQdInteractiveWaterUpdateNormalMap",
    "tQdInteractiveWaterModifyHVMap", "tQdInteractiveWaterModifyEFMap", "tQdInteractiveWaterMaskEFMap",
    "tQdInteractiveWaterClearMap",    "tQdInteractiveWaterGeometory",
};

// The entries follow the enum that indexes sParam, and the samplers must stay in front, because
// the constructor sets sampler states on the first kSamplerNum ids.
const uInteractiveWater::ParamInfo uInteractiveWater::kParams[kParamNum] = {
    {"SamplerHMap", 0, 1},
    {"SamplerHMapFilter", 0, 1},
    {"SamplerVMap", 0, 1},
    {"SamplerNormalMap", 0, 1},
    {"SamplerNormalMapFilter", 0, 1},
    {"SamplerModifyMap", 0, 1},
    {"SamplerMaskMap", 0, 1},
    {"SamplerReflectionMap", 0, 1},
    {"SamplerRefractionMap", 0, 1},
    {"SamplerDepthMap", 0, 1},
    {"QdInteractiveWaterSpringConstant", 3, 1},
    {"QdInteractiveWaterDamping", 3, 1},
    {"QdInteractiveWaterMaxAmplitude", 3, 1},
    {"QdInteractiveWaterMaxVelocity", 3, 1},
    {"QdInteractiveWaterMeshMapSize", 3, 1},
    {"QdInteractiveWaterReflectScale", 3, 1},
    {"QdInteractiveWaterRefractScale", 3, 1},
    {"QdInteractiveWaterNear", 3, 1},
    {"QdInteractiveWaterFar", 3, 1},
    {"QdInteractiveWaterFogFar", 3, 1},
    {"QdInteractiveWaterBias", 3, 1},
    {"QdInteractiveWaterMeshSize", 4, 1},
    {"QdInteractiveWaterColor", 4, 1},
};

u32 uInteractiveWater::sTechnique[kTechniqueNum] = {};
u32 uInteractiveWater::sParam[kParamNum] = {};

using namespace waterdraw;

namespace {

constexpr u32 kIWaterClamp = 3, kIWaterLinear = 2;
constexpr u32 kIWaterBufferFlags = cTrans::Element::kFlagManaged | 1;  // a managed copy
// POSITION float3 at 0, TEXCOORD0 float2 at 12.
constexpr u32 kQuadDecl[] = {0x8C00, 0x38830, 0};
// POSITION float3 at 0, COLOR ubyte4 at 12, TEXCOORD0 float2 at 16.
constexpr u32 kMeshDecl[] = {0x8C00, 0x34C30, 0x38840, 0};
constexpr u32 kDisturbanceBytes = uInteractiveWater::kDisturbanceMax * sizeof(uInteractiveWater::Disturbance);
constexpr f32 kFloatMax = 3.4028235e38f;

cTrans::Texture* newMap(u32 format) {
  constexpr u32 n = uInteractiveWater::kMapSize;
  return new cTrans::Texture(n, n, 1, format, cTrans::Element::kFlagRenderTarget, 0, 0);
}

void releaseResource(cResource* r) {
  if (r) r->release();
}

}  // namespace

uInteractiveWater::uInteractiveWater() {
  setTransMode(1);
  mDeltaTime = 1.0f;
  sResource* resources = sResource::get();
  if (resources)
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
  mpHeightMap = newMap(gpu::kFormatR32Float);
  mpVelocityMap = newMap(gpu::kFormatR32Float);
  sRender* render = sRender::get();
  if (render) {
    // The two temporary maps come from a named pool and go back to it under the same names, unlike
    // the maps made by newMap. Their contents need not last, as drawUpdate refills them before
    // reading.
    mpHeightTemp = render->getTempTexture(kPoolName, kHeightTempName, kMapSize, kMapSize, 1, gpu::kFormatR32Float, 0, 0);
    mpVelocityTemp =
        render->getTempTexture(kPoolName, kVelocityTempName, kMapSize, kMapSize, 1, gpu::kFormatR32Float, 0, 0);
  }
  mpForceMap = newMap(gpu::kFormatR8G8B8A8Unorm);
  mpNormalMap = newMap(gpu::kFormatR8G8B8A8Unorm);
  mpReflectionMap = newMap(gpu::kFormatR8G8B8A8Unorm);
  mpRefractionMap = newMap(gpu::kFormatR8G8B8A8Unorm);
  mpDepthMap = newMap(gpu::kFormatR32Float);
  if (resources) {
    mpMaskTexture = static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kMaskPath, sResource::kLoadNow));
    mpExternalForceTexture =
        static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kForcePath, sResource::kLoadNow));
  }

  sShader* shader = sShader::get();
  for (u32 i = 0; i < kTechniqueNum; ++i)
    sTechnique[i] = shader ? shader->findOrAddTechnique(sShader::hashName(kTechniqueNames[i])) : sShader::kInvalidId;
  for (u32 i = 0; i < kParamNum; ++i)
    sParam[i] = shader ? shader->findOrAddParameter(sShader::hashName(kParams[i].mpName), kParams[i].mType,
                                                    kParams[i].mCount)
                       : sShader::kInvalidId;
  // Clamping makes a lookup past a map's edge repeat the border texel instead of bringing in water
  // from the opposite side.
  for (u32 i = 0; i < kSamplerNum; ++i) {
    sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(sParam[i]) : nullptr;
    sShader::SamplerState* s = desc ? desc->getSamplerState() : nullptr;
    if (!s) continue;
    s->setAddressU(kIWaterClamp);
    s->setAddressV(kIWaterClamp);
    if (i == kSamplerHMapFilter || i == kSamplerNormalMapFilter || i == kSamplerReflectionMap ||
        i == kSamplerRefractionMap) {
      s->setMinFilter(kIWaterLinear);
      s->setMagFilter(kIWaterLinear);
      s->setMipFilter(kIWaterLinear);
    }
  }

  if (render) mpQuadDecl = render->getVertexDecl(kQuadDecl);
  mpPassVertices = static_cast<QuadVertex*>(std::aligned_alloc(32, kPassVertexBytes));
  mpMeshVertexBuffer = new cTrans::VertexBuffer(kIWaterBufferFlags, kMeshSide * kMeshSide * kMeshVertexBytes);
  mpMeshIndexBuffer = new cTrans::IndexBuffer(kIWaterBufferFlags, kMeshIndexNum * 2);
  if (render) mpMeshDecl = render->getVertexDecl(kMeshDecl);
  buildMesh();
  mpDisturbances = static_cast<Disturbance*>(std::aligned_alloc(16, kDisturbanceBytes));
  mpDisturbanceEnd = mpDisturbances;
}

uInteractiveWater::~uInteractiveWater() {
  // Our own blocks go in any case; the device's objects only while it exists.
  std::free(mpPassVertices);
  mpPassVertices = nullptr;
  std::free(mpDisturbances);
  mpDisturbances = mpDisturbanceEnd = nullptr;
  sRender* render = sRender::get();
  if (!render) return;
  releaseResource(static_cast<cResource*>(mpShader));
  mpShader = nullptr;
  for (cTrans::Texture** t : {&mpHeightMap, &mpVelocityMap, &mpForceMap, &mpNormalMap, &mpReflectionMap,
                              &mpRefractionMap, &mpDepthMap})
    releaseTexture(*t);
  if (mpHeightTemp) render->releaseTempTexture(mpHeightTemp, kPoolName, kHeightTempName);
  if (mpVelocityTemp) render->releaseTempTexture(mpVelocityTemp, kPoolName, kVelocityTempName);
  mpHeightTemp = mpVelocityTemp = nullptr;
  for (rTexture** t : {&mpMaskTexture, &mpExternalForceTexture}) {
    if (*t) (*t)->release();
    *t = nullptr;
  }
  for (cTrans::VertexDecl** d : {&mpQuadDecl, &mpMeshDecl}) {
    if (*d) (*d)->release();
    *d = nullptr;
  }
  if (mpMeshVertexBuffer) mpMeshVertexBuffer->release();
  if (mpMeshIndexBuffer) mpMeshIndexBuffer->release();
  mpMeshVertexBuffer = nullptr;
  mpMeshIndexBuffer = nullptr;
}

void uInteractiveWater::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uInteractiveWater;
  constexpr u16 kBothDocuments = P::kAttrDocument2 | P::kAttrDocument0;
  uWater::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", P::kAttrNotStored | P::kAttrFlag04);
  list->addMember(this, "mPos", P::kVector3, &mPos, kBothDocuments);
  // The angle is a second view of mQuat and is not stored; the quaternion entry below carries the
  // rotation.
  list->addAccessor<&S::getAngle, &S::setAngle>(this, "mAngle", P::kVector3, P::kAttrNotStored);
  list->addMember(this, "mScale", P::kVector3, &mScale, kBothDocuments);
  list->addMember(this, "mQuat", P::kQuaternion, &mQuat, kBothDocuments);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "InteractiveWater");
  list->addMember(this, "mUpdateLimitDistance", P::kF32, &mUpdateLimitDistance);
  list->addMember(this, "mFar", P::kF32, &mFar);
  list->addMember(this, "mSpringK", P::kF32, &mSpringK);
  list->addMember(this, "mDamping", P::kF32, &mDamping);
  list->addMember(this, "mFresnel", P::kVector4, &mFresnel);
  list->addMember(this, "mReflectScale", P::kF32, &mReflectScale);
  list->addMember(this, "mRefractScale", P::kF32, &mRefractScale);
  list->addMember(this, "mWaterMapScale", P::kF32, &mWaterMapScale);
  list->addMember(this, "mWaterColor", P::kVector4, &mWaterColor);
  list->addMember(this, "mWaterFogFar", P::kF32, &mWaterFogFar);
  list->addMember(this, "mFlow", P::kVector4, &mFlow);
  list->addCustom(this, "mpMaskTexture", "resource", &mpMaskTexture);
  list->addCustom(this, "mpExternalForceTexture", "resource", &mpExternalForceTexture);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Weather");
  list->addMember(this, "mDestinyOfRain", P::kU32, &mDestinyOfRain);
  list->addMember(this, "mWaveHeight", P::kF32, &mWaveHeight);
  list->addMarker(this, P::kGroupEnd, "");
}

ZeVector3* uInteractiveWater::getAngle(ZeVector3* out) const {
  *out = angleOfQuat(mQuat);
  return out;
}

void uInteractiveWater::setAngle(const ZeVector3& angle) { mQuat = quatOfAngle(angle); }

// Fades the surface towards its rim: 1 up to 0.5, 0 beyond 0.875 and a straight line between,
// where 2.6666667 is 1 / 0.375, so the pieces meet without a step. At t = 0.75 the weight is 1 -
// 0.25 * 2.6666667, about 0.33.
f32 uInteractiveWater::edgeWeight(f32 t) {
  if (t <= 0.5f) return 1.0f;
  if (t <= 0.875f) return 1.0f - (t - 0.5f) * 2.6666667f;
  return 0.0f;
}

void uInteractiveWater::buildMesh() {
  struct MeshVertex {
    f32 x, y, z;
    u8 colour[4];
    f32 u, v;
  };
  static_assert(sizeof(MeshVertex) == kMeshVertexBytes);
  if (auto* at = static_cast<MeshVertex*>(mpMeshVertexBuffer ? mpMeshVertexBuffer->lock(false) : nullptr)) {
    for (u32 i = 0; i < kMeshSide; ++i)
      for (u32 j = 0; j < kMeshSide; ++j) {
        // Steps of 1/64 put the centre at 64: j = 0 gives -1, 64 gives 0 and 128 gives 1. The
        // texture coordinates below run from 0 to 1 over the same steps, so positions and map
        // texels line up.
        const f32 fx = f32(j) / 64.0f - 1.0f, fz = f32(i) / 64.0f - 1.0f;
        MeshVertex& v = at[kMeshSide * i + j];
        v.x = kMeshHalf * fx;
        v.y = 0.0f;
        v.z = kMeshHalf * fz;
        // The weights of the two axes multiply, so corners fade faster than edges: 0.75 on both
        // axes leaves about 0.11.
        const u8 c = u8(edgeWeight(std::fabs(fx)) * edgeWeight(std::fabs(fz)) * 255.0f);
        std::memset(v.colour, c, 4);
        v.u = f32(j) / 128.0f;
        v.v = f32(i) / 128.0f;
      }
    mpMeshVertexBuffer->unlock();
  }
  if (auto* ix = static_cast<u16*>(mpMeshIndexBuffer ? mpMeshIndexBuffer->lock() : nullptr)) {
    u32 k = 0;
    // Builds one triangle strip for the whole grid. A row alternates between line i and the line
    // after it, then adds two link indices. That makes 2 * kMeshSide + 2, an even number, so the
    // next row starts with the same winding.
    for (u32 i = 0; i + 1 < kMeshSide; ++i) {
      for (u32 j = 0; j < kMeshSide; ++j) {
        ix[k++] = u16(kMeshSide * i + j);
        ix[k++] = u16(kMeshSide * i + j + kMeshSide);
      }
      // The link to the next row: two degenerate triangles.
      ix[k++] = u16(kMeshSide * i + 2 * kMeshSide - 1);
      // The next row writes this same index again as its first one, which helps give the link
      // triangles no area.
      ix[k++] = u16(kMeshSide * i + kMeshSide);
    }
    mpMeshIndexBuffer->unlock();
  }
}

// dx and dy shift the quad in clip space, where the target spans -1 to 1. The list is first set
// with a count of zero, so if the quad does not fit, drawList finds it empty and draws nothing.
// The count is in triangles: four strip vertices make 2.
void uInteractiveWater::buildQuad(ListName n, f32 dx, f32 dy) {
  static constexpr QuadVertex kQuad[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
  List& list = mLists[n];
  list = {mPassVertexNum, 0};
  if (!mpPassVertices || mPassVertexNum + 4 > kPassVertexMax) return;
  QuadVertex* at = mpPassVertices + mPassVertexNum;
  for (u32 i = 0; i < 4; ++i) {
    at[i] = kQuad[i];
    at[i].x += dx;
    at[i].y += dy;
  }
  mPassVertexNum += 4;
  list.mCount = 2;
}

// Returns false and drops the entry when the list is full or was not allocated. An accepted entry
// waits for the next move after the first one, which turns the list into quads.
bool uInteractiveWater::addDisturbance(const Disturbance& d) {
  if (!mpDisturbances || getDisturbanceNum() >= kDisturbanceMax) return false;
  *mpDisturbanceEnd++ = d;
  return true;
}

void uInteractiveWater::addRain() {
  for (u32 i = 0; i < mDestinyOfRain; ++i) {
    // Both words are drawn even when the list is full, so the sequence does
    // not depend on how crowded the list is.
    u32 words[2];
    ZeRandom::next(words, 2);
    const u32 first = words[0] & 0x7FFFFFFFu, second = words[1] & 0x7FFFFFFFu;
    // The remainder picks one of 256 steps across the surface: 0 gives -1, 64 gives -0.5 and 255
    // gives just under 1.
    const f32 x = f32(first % 256) / 128.0f - 1.0f, y = f32(second % 256) / 128.0f - 1.0f;
    addDisturbance({x, y, 0.00390625f, 0.2f});
  }
}

void uInteractiveWater::addEdgeWaves() {
  // Written as a negated comparison so that NaN also leaves here, along with zero and negative
  // heights.
  if (!(mWaveHeight > 0.0f)) return;
  const f32 h = mWaveHeight;
  u32 a = 0;
  for (u32 i = 0; i < 8; ++i) {
    // a runs through 0, 81, 34, 115, 68, 21, 102 and 55, so the eight points on an edge have
    // different periods, from 32 to 147 frames, and do not rise together. The added 32 also keeps
    // period / 2 from being zero.
    const u32 period = a + 32;
    const f32 theta = f32(mFrameCount % period) * 3.1415925f / f32(period / 2);
    const f32 c = f32(i) / 4.0f - 1.0f;
    addDisturbance({c, 0.99f, 0.1f, h * std::sin(theta)});
    // The added constants shift the phase, so the four edges do not swing in step for the same i.
    addDisturbance({0.99f, c, 0.1f, h * std::sin(theta + 13.0f)});
    addDisturbance({c, -0.99f, 0.1f, h * std::sin(theta + 26.0f)});
    addDisturbance({-0.99f, c, 0.1f, h * std::sin(theta + 39.0f)});
    a = (a + 128 - 47) % 128;
  }
}

// Uses two separate triangles so that many splats fit in one triangle list. The strength travels
// in z. A splat at x = 0.5 with radius 0.1 spans 0.4 to 0.6. The triangles wind opposite ways, so
// both show only under a raster state that culls neither side.
void uInteractiveWater::makeDisturbanceQuad(const Disturbance& d, QuadVertex out[6]) {
  const f32 x = d.x, y = d.y, r = d.radius, s = d.strength;
  out[0] = {x - r, y + r, s, 0, 0};
  out[1] = {x + r, y + r, s, 1, 0};
  out[2] = {x - r, y - r, s, 0, 1};
  out[3] = {x + r, y + r, s, 1, 0};
  out[4] = {x - r, y - r, s, 0, 1};
  out[5] = {x + r, y - r, s, 1, 1};
}

void uInteractiveWater::move() {
  ZeMatrix r = ZeMatrix::identity();
  rotationRowsOfQuat(mQuat, r);
  mWorld = ZeMatrix::identity();
  for (int i = 0; i < 3; ++i) {
    // mScale.y does not stretch the grid, which is flat in its own space; drawUpdate uses it for
    // the amplitude and velocity limits instead.
    const f32 s = i == 0 ? mScale.x : i == 1 ? 1.0f : mScale.z;
    mWorld.m[i] = {r.m[i].x * s, r.m[i].y * s, r.m[i].z * s, 0};
  }
  mWorld.m[3] = {mPos.x, mPos.y, mPos.z, 1};
  mFrameCount = (mFrameCount + 1) & 0xFFFF;

  // Restarts the vertex block from the front. The lists are cleared with it, because their old
  // start positions would refer to overwritten vertices.
  mPassVertexNum = 0;
  for (List& l : mLists) l = {};
  // The first move has no map contents to work on, so it builds just the quads for the clearing
  // pass. Disturbances already queued stay in the list for the second move.
  if (!mConstructed) {
    buildQuad(kListA, 0, 0);
    buildQuad(kListB, 0, 0);
    mInitPending = true;
    mConstructed = 1;
  } else {
    buildQuad(kListA, 0, 0);
    buildQuad(kListB, mFlow.x, mFlow.y);
    buildQuad(kListC, 0, 0);
    buildQuad(kListD, mFlow.x, mFlow.y);
    addRain();
    addEdgeWaves();
    const u32 n = getDisturbanceNum();
    mHasDisturbances = false;
    // Either the whole list fits or none of it is drawn: three disturbances need 18 vertices and
    // make 6 triangles. The list is emptied below in both cases, so nothing piles up for the next
    // frame.
    if (n && mpPassVertices && mPassVertexNum + 6 * n <= kPassVertexMax) {
      mLists[kListE] = {mPassVertexNum, 2 * n};
      for (const Disturbance* d = mpDisturbances; d != mpDisturbanceEnd; ++d) {
        makeDisturbanceQuad(*d, mpPassVertices + mPassVertexNum);
        mPassVertexNum += 6;
      }
      mHasDisturbances = true;
    }
    mpDisturbanceEnd = mpDisturbances;
    buildQuad(kListF, 0, 0);
    buildQuad(kListG, 0, 0);
    buildQuad(kListH, 0, 0);
  }

  // The inverted start lets the first corner replace both ends. Four corners are enough for the
  // flat grid, since the transform keeps straight edges straight.
  mBoundsMin = {kFloatMax, kFloatMax, kFloatMax};
  mBoundsMax = {-kFloatMax, -kFloatMax, -kFloatMax};
  for (f32 cz : {-kMeshHalf, kMeshHalf})
    for (f32 cx : {-kMeshHalf, kMeshHalf}) {
      const ZeVector3 p = mWorld.transformPoint({cx, 0, cz});
      mBoundsMin = {std::fmin(mBoundsMin.x, p.x), std::fmin(mBoundsMin.y, p.y), std::fmin(mBoundsMin.z, p.z)};
      mBoundsMax = {std::fmax(mBoundsMax.x, p.x), std::fmax(mBoundsMax.y, p.y), std::fmax(mBoundsMax.z, p.z)};
    }
  // A level surface has the same y at its four corners, so a thin axis is widened downwards to
  // avoid a box without thickness.
  if (mBoundsMax.x - mBoundsMin.x < 0.01f) mBoundsMin.x -= 0.01f;
  if (mBoundsMax.y - mBoundsMin.y < 0.01f) mBoundsMin.y -= 0.01f;
  if (mBoundsMax.z - mBoundsMin.z < 0.01f) mBoundsMin.z -= 0.01f;
}

// ---- The simulation passes

void uInteractiveWater::beginSimulationPass(cTrans* context, u32 subScene, const char* name) {
  context->beginPass(subScene, u8(cTrans::kPassOrdinary), name, 0);
  setPhase(context, 0, kPassOrder);
  cTrans::PassState* s = context->getState();
  s->mDepthWord = kPassRasterWord;
  s->mBlendWord = cTrans::kDefaultBlendWord;
  // The declaration is written straight into the state, so the stale bits below are raised by hand
  // to have the streams bound again.
  s->mStream.mpVertexDecl = mpQuadDecl;
  context->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
}

// The viewport follows the target's size, so an unshifted clip space quad covers the whole map. A
// null target gives an empty viewport.
void uInteractiveWater::setTarget(cTrans* context, cTrans::Texture* target) {
  context->setRenderTarget(target, nullptr, 0, 0, 0, -1, -1);
  const s32 rect[4] = {0, 0, target ? s32(target->getWidth()) : 0, target ? s32(target->getHeight()) : 0};
  context->setViewport(rect, 0.0f, 1.0f);
}

void uInteractiveWater::select(cTrans* context, Technique t) { selectPass(context, sTechnique[t], 0); }

// Copies the vertices into memory reserved from the context, so the recorded draw does not depend
// on mpPassVertices, which the next move overwrites. It draws nothing if the list is empty or the
// reservation fails.
void uInteractiveWater::drawList(cTrans* context, ListName n, bool triangleList) {
  const List& list = mLists[n];
  if (!list.mCount || !mpPassVertices) return;
  // mCount is in triangles: a strip of 2 takes 4 vertices, while a list of 6 takes 18.
  const u32 vertices = triangleList ? list.mCount / 2 * 6 : list.mCount + 2;
  const u32 bytes = vertices * kQuadVertexBytes;
  u8* at = context->reserveVertices(bytes);
  if (!at) return;
  std::memcpy(at, mpPassVertices + list.mStart, bytes);
  context->mSelect |= cTrans::kDynamicStreamStale;
  auto* draw = static_cast<cTransDraw*>(
      context->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), kQuadVertexBytes, u32(at - context->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount =
      cTransTopologyCount(triangleList ? gpu::kTopologyTriangleList : gpu::kTopologyTriangleStrip, vertices);
  // Stays 0 because the byte offset passed above already points at this copy.
  draw->mStartVertex = 0;
}

// Gives both maps a known content, since drawUpdate reads them as the previous state of the water.
void uInteractiveWater::drawInit(cTrans* context, u32 subScene) {
  beginSimulationPass(context, subScene, kInitPassName);
  select(context, kClearMap);
  setTarget(context, mpHeightMap);
  drawList(context, kListA, false);
  setTarget(context, mpVelocityMap);
  drawList(context, kListB, false);
  context->endPass();
}

// Copies height and velocity to the temporary maps first, since a texture cannot be read while it
// is the render target. From the copies and the force map it writes the new height, and the
// velocity and normals are then worked out from that height, so the order of the steps matters.
void uInteractiveWater::drawUpdate(cTrans* context, u32 subScene) {
  beginSimulationPass(context, subScene, kUpdatePassName);
  setScalar(context, sParam[kSpringConstant], mSpringK);
  setScalar(context, sParam[kDamping], mDamping);
  setScalar(context, sParam[kMaxAmplitude], mScale.y * 512.0f);
  setScalar(context, sParam[kMaxVelocity], mScale.y * 512.0f);
  setVector(context, sParam[kMeshSize], mScale.x * kMeshHalf, mScale.z * kMeshHalf, 0, 0);
  setScalar(context, sParam[kMeshMapSize], 512.0f);

  setTarget(context, mpHeightTemp);
  // Clearing first gives a defined value to the strip that the shifted copy leaves uncovered. With
  // mFlow.x = 0.1 the quad covers -0.9 to 1.1, which exposes the left twentieth of the map.
  select(context, kClearMap);
  drawList(context, kListA, false);
  select(context, kModifyHVMap);
  context->setTexture(sParam[kSamplerModifyMap], mpHeightMap);
  drawList(context, kListB, false);

  setTarget(context, mpVelocityTemp);
  select(context, kClearMap);
  drawList(context, kListC, false);
  select(context, kModifyHVMap);
  context->setTexture(sParam[kSamplerModifyMap], mpVelocityMap);
  drawList(context, kListD, false);

  setTarget(context, mpForceMap);
  // Cleared even without disturbances, since both updates below bind this map and would otherwise
  // apply the last splats again.
  context->clear(4, 0, 1.0f, 0);
  if (mHasDisturbances) {
    cTrans::PassState* s = context->getState();
    select(context, kModifyEFMap);
    s->mBlendWord = kSplatBlendWord;
    context->setTexture(sParam[kSamplerModifyMap], mpExternalForceTexture);
    drawList(context, kListE, true);
    // Limits the splat blend to the one draw; left in place, it would also apply to the full-map
    // updates below.
    s->mBlendWord = cTrans::kDefaultBlendWord;
  }

  setTarget(context, mpHeightMap);
  context->setTexture(sParam[kSamplerHMap], mpHeightTemp);
  context->setTexture(sParam[kSamplerVMap], mpVelocityTemp);
  context->setTexture(sParam[kSamplerModifyMap], mpForceMap);
  context->setTexture(sParam[kSamplerMaskMap], mpMaskTexture);
  select(context, kUpdateHMap);
  drawList(context, kListF, false);

  setTarget(context, mpVelocityMap);
  // This step takes the height just written but the velocity from before the step, which lives in
  // the temporary map while mpVelocityMap is the target.
  context->setTexture(sParam[kSamplerHMap], mpHeightMap);
  context->setTexture(sParam[kSamplerVMap], mpVelocityTemp);
  context->setTexture(sParam[kSamplerModifyMap], mpForceMap);
  select(context, kUpdateVMap);
  drawList(context, kListG, false);

  setTarget(context, mpNormalMap);
  // Normals come from the finished height, so this step has to follow the height update.
  context->setTexture(sParam[kSamplerHMap], mpHeightMap);
  select(context, kUpdateNormalMap);
  drawList(context, kListH, false);
  context->endPass();
}
