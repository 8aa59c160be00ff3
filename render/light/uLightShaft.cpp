// The light shaft: construction, properties, the light's frustum in the
// camera's view space, the slices and the one draw a frame.
#include "render/light/uLightShaft.h"

#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "geometry/ZeGeomMath.h"
#include "render/device/sRender.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/shadow/uShadowInternal.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransElement.h"
#include "resource/sResource.h"

// Draws a light beam as a stack of translucent slices rebuilt on the CPU for each draw. The
// constructor resolves shader names and loads resources once; draw then places the light, carries
// its frustum corners into camera view space and has buildSlice cut them at evenly spaced depths.
// The triangles gather in mpBuffer, are copied to the context's dynamic stream and go out as one
// draw. mLock covers the buffer from the first slice to the end of the draw, since calls share it.
ZE_DTI_DEFINE(uLightShaft, cUnit, 0, 0)

namespace {

constexpr u32 kShaftTransMode = 1;
constexpr u32 kShaftBufferAlign = 32;
constexpr u32 kShaftPositionElement = 0x9000;  // one four-float position
constexpr u32 kShaftDepthWord = 0x05C802A5u;
constexpr u32 kShaftBlendWord = 0x02A20225u;
constexpr u32 kShaftNearLayer = 9, kShaftFarLayer = 8;
constexpr u32 kShaftOrder = 0x8000;
constexpr u32 kShaftWhiteSlot = 0;
constexpr u32 kShaftLinear = 2, kShaftPoint = 1, kShaftClamp = 3;
// Degrees to radians: the default mLSFov of 30 becomes about 0.5236.
constexpr f32 kShaftDegToRad = 0.0174533f;
constexpr f32 kShaftStraight = 0.0001f;
// A plane cuts a convex six-sided solid in at most six points, one for each face it crosses.
constexpr u32 kShaftPointMax = 6;

struct ShaftName {
  const char* mpName;
  u8 mType, mCount;
};
// The order must match the enum Name, because the constructor stores the id of entry i in
// mParamId[i] and draw looks it up by enum value.
constexpr ShaftName kShaftNames[] = {
    {"matIView", sShader::kTypeVector, 4}, {"matProj", sShader::kTypeVector, 4},
    {"matShaftProj", sShader::kTypeVector, 4}, {"ShaftPos", sShader::kTypeVector, 1},
    {"DeltaAlpha", sShader::kTypeF32, 1},  {"DecayAlpha", sShader::kTypeF32, 1},
    {"NoiseIntensity", sShader::kTypeF32, 1}, {"NoisePhase", sShader::kTypeF32, 1},
    {"CookieSampler", sShader::kTypeTexture, 1}, {"NoiseSampler", sShader::kTypeTexture, 1}};

// Returns the position after the four floats written, so calls chain and the final pointer tells
// how much was filled.
f32* shaftPut(f32* out, const ZeVector4& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = v.w;
  return out + 4;
}

}  // namespace

uLightShaft::uLightShaft() {
  setTransMode(kShaftTransMode);
  // May be read by draw only when the allocation succeeded; draw tests the pointer first.
  mpBuffer = static_cast<f32*>(ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(kBufferBytes, kShaftBufferAlign));
  sShader* shader = sShader::get();
  for (u32 i = 0; i < kNameNum; ++i)
    mParamId[i] = shader ? shader->getParameterIdByName(kShaftNames[i].mpName, kShaftNames[i].mType,
                                                         kShaftNames[i].mCount)
                         : sShader::kInvalidId;
  mTechnique = shader ? shader->getTechniqueIdByName("LightShaft") : sShader::kInvalidId;
  // Answers null without a shader system or a description for the name, so the sampler set-up
  // below is skipped in those cases.
  auto sampler = [&](u32 name) {
    sShader::ParameterDesc* desc = shader ? shader->getParameterDesc(mParamId[name]) : nullptr;
    return desc ? desc->getSamplerState() : nullptr;
  };
  if (sShader::SamplerState* s = sampler(kCookie)) {
    s->setMinFilter(kShaftLinear);
    s->setMagFilter(kShaftLinear);
    s->setMipFilter(kShaftPoint);
    s->setAddressU(kShaftClamp);
    s->setAddressV(kShaftClamp);
  }
  // Only W is clamped here; the U and V address modes are left untouched, unlike the cookie's.
  if (sShader::SamplerState* s = sampler(kNoiseTex)) {
    s->setMinFilter(kShaftLinear);
    s->setMagFilter(kShaftLinear);
    s->setMipFilter(kShaftPoint);
    s->setAddressW(kShaftClamp);
  }
  // Goes through the setter so that the shaft holds its own reference, which the destructor or a
  // later cookie gives back.
  if (rTexture* white = shader ? shader->getSystemTexture(kShaftWhiteSlot) : nullptr) setCookieTexture(white);
  if (sResource* resources = sResource::get()) {
    // Both pointers are kept without an addRef; the destructor releases each once.
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
    mpNoiseTexture = static_cast<rTexture*>(resources->getResource(&rTexture::DTI, kNoisePath, sResource::kLoadNow));
  }
  const u32 elements[] = {kShaftPositionElement, 0};
  if (sRender* render = sRender::get()) mpVertexDecl = render->getVertexDecl(elements);
}

uLightShaft::~uLightShaft() {
  if (mpShader) static_cast<cResource*>(mpShader)->release();
  if (mpCookieTexture) mpCookieTexture->release();
  if (mpNoiseTexture) mpNoiseTexture->release();
  mpShader = nullptr;
  mpCookieTexture = mpNoiseTexture = nullptr;
  // Must return to the same allocator slot that the constructor took it from.
  if (mpBuffer) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(mpBuffer);
  mpBuffer = nullptr;
  if (mpVertexDecl) mpVertexDecl->release();  // deferred while a frame still uses it
  mpVertexDecl = nullptr;
}

void uLightShaft::setCookieTexture(rTexture* texture) {
  // The new texture is referenced before the old one is released, so setting the same texture
  // again cannot free it in between.
  if (texture) texture->addRef();
  if (mpCookieTexture) mpCookieTexture->release();
  mpCookieTexture = texture;
}

void uLightShaft::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uLightShaft;
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "Desc");
  list->addMember(this, "mDeltaAlpha", P::kF32, &mDeltaAlpha);
  list->addMember(this, "mDecayAlpha", P::kF32, &mDecayAlpha);
  list->addMember(this, "mNumPlane", P::kU32, &mNumPlane);
  list->addMember(this, "mNoiseIntensity", P::kF32, &mNoiseIntensity);
  list->addMember(this, "mNoisePhaseDT", P::kF32, &mNoisePhaseDT);
  list->addMember(this, "mLSNear", P::kF32, &mLSNear);
  list->addMember(this, "mLSFar", P::kF32, &mLSFar);
  list->addMember(this, "mLSFov", P::kF32, &mLSFov);
  list->addMember(this, "mLSAspect", P::kF32, &mLSAspect);
  list->addCustomAccessor<&S::getCookieTexture, &S::setCookieTexture>(this, "mpCookieTexture", "resource");
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Coord");
  list->addMember(this, "mPosition", P::kVector3, &mPosition);
  list->addMember(this, "mLookAt", P::kVector3, &mLookAt);
  list->addAccessor<&S::getPositionParent, &S::setPositionParent>(this, "mpPositionParent", P::kClassRef,
                                                                    P::kAttrReference);
  list->addMember(this, "mPositionParentNo", P::kS32, &mPositionParentNo);
  list->addAccessor<&S::getLookAtParent, &S::setLookAtParent>(this, "mpLookAtParent", P::kClassRef,
                                                                P::kAttrReference);
  list->addMember(this, "mLookAtParentNo", P::kS32, &mLookAtParentNo);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Etc");
  list->addMember(this, "mEffectPass", P::kBool, &mEffectPass);
  list->addMember(this, "mSwitchDistance", P::kF32, &mSwitchDistance);
  list->addMarker(this, P::kGroupEnd, "");
}

// A request of 300 planes yields 256 and raises the counter on each call, so the count grows with
// draws, not with distinct settings. mNumPlane itself keeps the value that was set.
u32 uLightShaft::getPlaneNum() const {
  if (mNumPlane <= kPlaneMax) return mNumPlane;
  ++mClampedNum;
  return kPlaneMax;
}

// A look-at matrix needs an up vector that is not parallel to the view direction. The default
// light at (0, 200, 0) aimed at the origin has no x or z difference, so it gets (0, 0, 1).
ZeVector3 uLightShaft::upFor(const ZeVector3& position, const ZeVector3& aim) {
  const bool straight = std::fabs(aim.x - position.x) < kShaftStraight && std::fabs(aim.z - position.z) < kShaftStraight;
  return straight ? ZeVector3(0, 0, 1) : ZeVector3(0, 1, 0);
}

// Without a parent, or with one that is not a uCoord, the point is taken as a world position.
ZeVector3 uLightShaft::placed(const ZeVector3& p, const cUnitHandle& parent, s32 joint) const {
  cUnit* unit = parent.get();
  uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  return coord ? coord->getJointMatrix(joint).transformPoint(p) : p;
}

// Intersects the twelve frustum edges with the plane, sorts the crossings around the first one and
// writes them as a triangle fan. It writes without a bounds check: the caller must leave room for
// twelve vertices a slice.
f32* uLightShaft::buildSlice(f32 z, const ZeVector4 (&corners)[8], f32* output) {
  // Corners 0-3 are the near ring and 4-7 the far ring, as in draw's kClip; the last four edges
  // join the rings.
  static constexpr u8 kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  ZeVector4 p[kShaftPointMax];
  u32 num = 0;
  for (const auto& e : kEdges) {
    const ZeVector4& a = corners[e[0]];
    const ZeVector4& b = corners[e[1]];
    if ((a.z - z) * (b.z - z) >= 0.0f) continue;  // an end on the plane is no crossing
    // The ends lie strictly on opposite sides, so the divisor is never zero. For z = -50 between
    // depths -40 and -60, t = (-10) / (-20) = 0.5.
    const f32 t = (z - a.z) / (b.z - a.z);
    p[num++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
    // Keeps num inside the array p.
    if (num == kShaftPointMax) break;
  }
  // Fewer than three crossings enclose no area, so output comes back unmoved.
  if (num < 3) return output;
  if (num == 3) {
    for (u32 i = 0; i < 3; ++i) output = shaftPut(output, p[i]);
    return output;
  }
  // Around the pivot P0: a point's rank counts the others it lies clockwise of.
  u32 rank[kShaftPointMax] = {};
  // Only x and y matter because the points share one depth. The pivot is a corner of a convex
  // outline, so the others span less than a half turn and the sign orders them consistently.
  auto cross = [&](u32 k, u32 j) {
    return (p[k].x - p[0].x) * (p[j].y - p[0].y) - (p[k].y - p[0].y) * (p[j].x - p[0].x);
  };
  for (u32 k = 1; k < num; ++k)
    for (u32 j = 1; j < num; ++j)
      if (j != k && cross(k, j) < 0.0f) ++rank[k];
  // Points that share a rank are both appended, so count comes to num - 1 even when some line up
  // with the pivot.
  u32 order[kShaftPointMax];
  u32 count = 0;
  for (u32 r = 0; r < num; ++r)
    for (u32 k = 1; k < num; ++k)
      if (rank[k] == r) order[count++] = k;
  // Six crossings leave five sorted points and give four triangles, twelve vertices; four
  // crossings give two triangles.
  for (u32 i = 0; i + 1 < count; ++i) {
    output = shaftPut(output, p[0]);
    output = shaftPut(output, p[order[i]]);
    output = shaftPut(output, p[order[i + 1]]);
  }
  return output;
}

void uLightShaft::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  // The shaft is drawn in the ordinary pass alone, and needs both its shader and its buffer.
  if (!s || s->getPassKind() != cTrans::kPassOrdinary || !mpShader || !mpBuffer) return;
  const u32 planes = getPlaneNum();
  if (planes == 0) return;
  const ZeVector3 position = placed(mPosition, mpPositionParent, mPositionParentNo);
  const ZeVector3 aim = placed(mLookAt, mpLookAtParent, mLookAtParentNo);
  ZeMatrix view, proj;
  ZeMatrix::makeLookAt(view, position, aim, upFor(position, aim));
  ZeMatrix::makePerspective(proj, mLSNear, mLSFar, mLSFov * kShaftDegToRad, mLSAspect);
  const ZeMatrix lightViewProj = view * proj;
  // Matrices apply from left to right: light clip space to world, then world to camera view.
  const ZeMatrix toCamera = ZeGeomMath::inverse(lightViewProj) * s->mView;

  // Clip depth runs from 0 at the near plane to 1 at the far plane.
  static constexpr f32 kClip[8][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                      {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  ZeVector4 corners[8];
  f32 zMin = 1e8f, zMax = -1e8f;
  for (u32 i = 0; i < 8; ++i) {
    const ZeVector3 c = ZeGeomMath::transformProject({kClip[i][0], kClip[i][1], kClip[i][2]}, toCamera);
    corners[i] = {c.x, c.y, c.z, 1.0f};
    zMin = std::fmin(zMin, corners[i].z);
    zMax = std::fmax(zMax, corners[i].z);
  }
  // With the whole frustum behind the camera, zMin is above 0 and the slices fall below it, cross
  // no edge and leave no triangles.
  zMax = std::fmin(zMax, 0.0f);  // visible depths are negative

  os::ScopedLock guard(mLock);
  f32* end = mpBuffer;
  // Dividing by planes + 1 keeps the slices off both ends. With zMin -100, zMax -20 and 3 planes
  // the step is 20 and the depths are -80, -60 and -40, far to near, the order blending needs.
  const f32 step = (zMax - zMin) / f32(planes + 1);
  for (u32 i = 1; i <= planes; ++i) end = buildSlice(zMin + f32(i) * step, corners, end);
  mVertexNum = u32(end - mpBuffer) / kVertexFloats;
  const u32 triangles = mVertexNum / 3;
  if (triangles == 0) return;

  // zMax is the nearest depth: at the default distance of 3000, -500 picks layer 9 and -4000 layer
  // 8. Without mEffectPass it is layer 8.
  const u32 layer = mEffectPass && zMax > -mSwitchDistance ? kShaftNearLayer : kShaftFarLayer;
  s->mKey = cTrans::withPhase(s->mKey, layer, kShaftOrder);
  // Opacity per slice follows the spacing, so the total stays steady as the plane count changes: a
  // range of 128 at 0.5 gives 0.5 with 128 planes and 0.25 with 256.
  mLastDeltaAlpha = (zMax - zMin) * mDeltaAlpha / f32(planes);
  context->setMatrixTransposed(mParamId[kIView], s->mViewI);
  context->setMatrixTransposed(mParamId[kProj], s->mProj);
  context->setMatrixTransposed(mParamId[kShaftProj], lightViewProj);
  const f32 shaftPos[4] = {position.x, position.y, position.z, 0.0f};
  context->setVector(mParamId[kShaftPos], shaftPos);
  context->setParam(mParamId[kDelta], cTrans::Param::ofF32(mLastDeltaAlpha));
  context->setParam(mParamId[kDecay], cTrans::Param::ofF32(mDecayAlpha));
  context->setParam(mParamId[kNoise], cTrans::Param::ofF32(mNoiseIntensity));
  context->setParam(mParamId[kPhase], cTrans::Param::ofF32(mNoisePhase));
  context->setTexture(mParamId[kCookie], mpCookieTexture);
  context->setTexture(mParamId[kNoiseTex], mpNoiseTexture);
  shadowpass::selectTechnique(context, mTechnique, 0);
  s->mDepthWord = kShaftDepthWord;
  s->mBlendWord = kShaftBlendWord;
  s->mStream.mpVertexDecl = mpVertexDecl;
  // The declaration was written straight into the state, so the stream bits are raised by hand.
  context->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;

  const u32 bytes = triangles * 3 * kVertexFloats * sizeof(f32);
  u8* at = context->reserveVertices(bytes);
  if (!at) return;  // no room in the dynamic stream: nothing this frame
  std::memcpy(at, mpBuffer, bytes);
  auto* draw = static_cast<cTransDraw*>(context->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw),
                                                                   kVertexFloats * sizeof(f32),
                                                                   u32(at - context->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleList, triangles * 3);
  // The byte offset passed above already locates these vertices.
  draw->mStartVertex = 0;
}
