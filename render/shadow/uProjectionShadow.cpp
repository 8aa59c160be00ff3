// The projection shadow's parameters, its draw into the light mask and its
// projection volume: the far side of the projection box, or a screen quad
// when the camera's near plane reaches into the box.
#include "render/shadow/uProjectionShadow.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Draws a projected texture into the light mask by covering the screen area of its projection box.
// The constructor looks up the shader ids once; draw then checks its inputs, computes the fade and
// texture matrix, switches the pass to the light-mask group, sets the parameters and calls
// drawVolume. drawVolume works out the box corners, chooses between the box and a full-screen
// quad, and records the draw from the context's dynamic buffers. draw saves the pass's key, blend
// word and depth word and puts them back afterwards, whichever way drawVolume returns.
ZE_DTI_DEFINE(uProjectionShadow, cUnit, 0, 0)

namespace {

// The shader system's declaration of the 32-byte vertex (position, colour, 16 bytes unused).
constexpr u32 kVolumeVertexDecl = 0;
struct VolumeVertex {
  f32 mX, mY, mZ;
  u32 mColour;
  u8 mUnused[16];
};
// The size serves as the stride of the recorded draw and for the byte count to reserve, so it has
// to match the declaration: 12 bytes of position, 4 of colour and 16 unused.
static_assert(sizeof(VolumeVertex) == 32);

// Source one, destination one, operation maximum, for colour and alpha.
constexpr u32 kMaxBlendWord = 0x02A202A2u;
// Depth words: no depth test or write, the write mask at bits 22-25, the cull
// mode at bits 19-21 (1 none, 2 front faces).
constexpr u32 kDepthTestBits = 0x3u;
constexpr u32 kWriteMaskShift = 22;
constexpr u32 kCullShift = 19;
constexpr u32 kCullNone = 1;
constexpr u32 kCullFront = 2;
// One triangle strip for the six faces. The repeated 1 and 6 in the middle make four triangles
// without area that join two runs of three faces each, leaving 12 real triangles. The second run
// starts at an even position, as the first does, so the winding stays the same on all faces and
// culling treats them alike.
constexpr u16 kBoxIndices[18] = {4, 5, 6, 7, 2, 3, 0, 1, 1, 6, 6, 2, 4, 0, 5, 1, 7, 3};
// Corner signs in box coordinates (x, y, z).
constexpr s8 kCornerSigns[8][3] = {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1},
                                   {-1, 1, 1},  {1, 1, 1},  {-1, -1, 1},  {1, -1, 1}};

// A value that is not a number fails both comparisons and comes back unchanged.
f32 projectionClamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

void projectionGroupEnd(ZePropertyList* list, ZeObject* owner) { list->addMarker(owner, ZeProperty::kGroupEnd, ""); }

// Replaces the test, write mask and cull fields and keeps the other bits of the base word. Write
// mask 5 with cull mode 2 adds 0x01400000 and 0x00100000, so a base of 0 becomes 0x01500000.
u32 projectionDepthWord(u32 base, u32 writeMask, u32 cull) {
  const u32 cleared = base & ~(kDepthTestBits | (0xFu << kWriteMaskShift) | (7u << kCullShift));
  return cleared | (writeMask << kWriteMaskShift) | (cull << kCullShift);
}

}  // namespace

uProjectionShadow::uProjectionShadow() {
  sShader* shader = sShader::get();
  // The ids are looked up by name once and kept for the unit's lifetime. Without a shader system
  // they stay at -1 and kInvalidId, and nothing here looks them up again.
  mTechniqueId = shader ? s32(shader->getTechniqueIdByName(kTechniqueName)) : -1;
  mMatrixId = shader ? shader->getParameterIdByName("gQdProjectionTextureMatrix", 4, 4) : sShader::kInvalidId;
  mFadeId = shader ? shader->getParameterIdByName("gQdProjectionTextureFadeParam", 4, 1) : sShader::kInvalidId;
  mSelectorId = shader ? shader->getParameterIdByName("gQdProjectionTextureSelector", 4, 1) : sShader::kInvalidId;
  mIntensityId = shader ? shader->getParameterIdByName("gQdProjectionTextureIntensity", 3, 1) : sShader::kInvalidId;
  setTransMode(1);
}

// Gives back the reference that setTexture took.
uProjectionShadow::~uProjectionShadow() { setTexture(nullptr); }

void uProjectionShadow::setTexture(rTexture* texture) {
  // The new texture is referenced before the old one is released. In the other order, setting the
  // texture already held could free it when this unit has the last reference.
  if (texture) texture->addRef();
  if (mpTexture) mpTexture->release();
  mpTexture = texture;
}

void uProjectionShadow::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uProjectionShadow;
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "General");
  list->addMember(this, "mShadowGroup", P::kU32, &mShadowGroup);
  list->addMember(this, "mChannel", P::kU32, &mChannel);
  list->addMember(this, "mIntensity", P::kF32, &mIntensity);
  // Goes through setTexture, so that an edit in the tools keeps the reference counts right.
  list->addCustomAccessor<&S::getTexture, &S::setTexture>(this, "mpTexture", "resource");
  projectionGroupEnd(list, this);
  list->addMarker(this, P::kGroup, "Projection");
  list->addMember(this, "mLightPos", P::kVector3, &mLightPos);
  list->addMember(this, "mLightDir", P::kVector3, &mLightDir);
  list->addMember(this, "mUpVector", P::kVector3, &mUpVector);
  list->addMember(this, "mNear", P::kF32, &mNear);
  list->addMember(this, "mFar", P::kF32, &mFar);
  list->addMember(this, "mWidth", P::kF32, &mWidth);
  list->addMember(this, "mHeight", P::kF32, &mHeight);
  projectionGroupEnd(list, this);
  list->addMarker(this, P::kGroup, "Envelope");
  list->addMember(this, "mFadeInEnd", P::kF32, &mFadeInEnd);
  list->addMember(this, "mFadeOutStart", P::kF32, &mFadeOutStart);
  projectionGroupEnd(list, this);
}

// With the defaults the range is 9990, so the fade-in ends at 90 / 9990 = 0.009 and the fade-out
// starts at 9890 / 9990 = 0.99.
bool uProjectionShadow::getFade(ZeVector4* out) const {
  const f32 range = mFar - mNear;
  if (range == 0.0f) return false;
  const f32 a = 1.0f / range;
  const f32 fadeIn = projectionClamp01((mFadeInEnd - mNear) * a);
  f32 fadeOut = (mFadeOutStart - mNear) * a;
  // Keeps the two fractions in order when the fade-out is set to start before the fade-in ends.
  // With mFadeOutStart at 50 the fraction 0.004 is raised to 0.009. The cap at 1 afterwards cannot
  // undo this, since fadeIn is at most 1 already.
  fadeOut = fadeOut < fadeIn ? fadeIn : fadeOut;
  fadeOut = fadeOut > 1.0f ? 1.0f : fadeOut;
  *out = ZeVector4(fadeIn, fadeOut, 0, 0);
  return true;
}

ZeVector4 uProjectionShadow::getSelector() const {
  f32 s[4] = {0, 0, 0, 0};
  if (mChannel < 4) s[mChannel] = 1.0f;
  return ZeVector4(s[0], s[1], s[2], s[3]);
}

// Group bit 0 opens mask bits 0 and 2, group bit 1 opens mask bits 1 and 3. Group 3 gives 15;
// higher group bits have no effect, so group 4 gives 0 and writes nothing.
u32 uProjectionShadow::getWriteMask() const { return (mShadowGroup & 1 ? 5u : 0u) | (mShadowGroup & 2 ? 10u : 0u); }

bool uProjectionShadow::getTextureMatrix(ZeMatrix* out) const {
  if (mFar == mNear || mWidth == 0.0f || mHeight == 0.0f) return false;
  ZeMatrix view, projection;
  // The target is a point along the direction, so mLightDir need not have unit length.
  ZeMatrix::makeLookAt(view, mLightPos, mLightPos + mLightDir, mUpVector);
  // The look-at frame looks down its -z, so the orthographic depth runs
  // from 0 at mNear to 1 at mFar along the direction: the fade's fractions.
  ZeMatrix::makeOrtho(projection, mWidth, mHeight, mNear, mFar);
  ZeMatrix bias;
  // Takes x and y from -1..1 to texture coordinates 0..1, with y turned over: x = -1 gives 0, y =
  // 1 gives 0 and y = -1 gives 1. Depth passes through unchanged. The offsets stand in the last
  // row because points are row vectors here.
  bias.m[0] = {0.5f, 0, 0, 0};
  bias.m[1] = {0, -0.5f, 0, 0};
  bias.m[2] = {0, 0, 1, 0};
  bias.m[3] = {0.5f, 0.5f, 0, 1};
  *out = view * projection * bias;
  return true;
}

// Builds the box on the light's own axes, with `back` pointing towards the light. A z sign of -1
// therefore means the far side: corners 0-3 lie at mFar and corners 4-7 at mNear. With the
// defaults the centre is 5005 along the direction and the half sizes are 500, 500 and 4995.
void uProjectionShadow::getCorners(ZeVector3 out[8]) const {
  const ZeVector3 d = ZeGeomMath::normalizeOrKeep(mLightDir);
  const ZeVector3 back = d * -1.0f;
  const ZeVector3 x = ZeGeomMath::normalizeOrKeep(mUpVector.cross(back));
  const ZeVector3 y = back.cross(x);
  const ZeVector3 centre = mLightPos + d * ((mNear + mFar) * 0.5f);
  const ZeVector3 half(mWidth * 0.5f, mHeight * 0.5f, (mFar - mNear) * 0.5f);
  for (int k = 0; k < 8; ++k)
    out[k] = centre + x * (half.x * kCornerSigns[k][0]) + y * (half.y * kCornerSigns[k][1]) +
             back * (half.z * kCornerSigns[k][2]);
}

void uProjectionShadow::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture || !mpTexture) return;
  sCamera* cameras = sCamera::get();
  // drawVolume uses the camera system and this camera without testing them again, so this check
  // has to stay ahead of it.
  if (!cameras || !cameras->getViewportCamera(context->mViewportNo)) return;
  ZeVector4 fade;
  ZeMatrix textureMatrix;
  // Both results are computed before the pass state is touched, so a degenerate box leaves the
  // pass as it was.
  if (!getFade(&fade) || !getTextureMatrix(&textureMatrix)) return;

  // The light-mask group, where the mask target is bound and its channels
  // are read by the opaque draws after it; the pass's words come back after.
  const u32 savedKey = s->mKey, savedBlend = s->mBlendWord, savedDepth = s->mDepthWord;
  // Only the order bits of the old key are carried over into the light-mask group.
  s->mKey = cTrans::withPhase(s->mKey, kLightMaskGroup, s->mKey & cTrans::kKeyOrderMask);
  const u32 variation = context->mSelect & cTrans::kSelectVariationMask;
  // The shader is marked stale only when the technique changes or a variation is still selected,
  // so several projection shadows in a row can share the selection.
  if (context->mTechnique != u32(mTechniqueId) || variation != 0) {
    context->mTechnique = u32(mTechniqueId);
    context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                       cTrans::kShaderStale;
  }
  context->setMatrixTransposed(mMatrixId, textureMatrix);
  context->setVectorIfChanged(mFadeId, &fade.x);
  const ZeVector4 selector = getSelector();
  context->setVectorIfChanged(mSelectorId, &selector.x);
  context->setParam(mIntensityId, cTrans::Param::ofF32(mIntensity));

  context->setTexture(QdBaseMipSampler, mpTexture);
  // Stamps the depth texture as used in this frame.
  context->setTexture(QdDepthSampler, s->mpRefDepthTexture);
  const sShader* shader = sShader::get();
  cTrans::VertexDecl* decl = shader ? shader->getSysVertexDecl(kVolumeVertexDecl) : nullptr;
  if (s->mStream.mpVertexDecl != decl) {
    s->mStream.mpVertexDecl = decl;
    context->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
  }
  // With the maximum, overlapping projections do not add up: 0.3 drawn over 0.6 leaves 0.6, in
  // either order.
  s->mBlendWord = kMaxBlendWord;
  // drawVolume changes the depth word itself, which is why it is saved and restored here although
  // this method never sets it.
  drawVolume(context);
  s->mKey = savedKey;
  s->mBlendWord = savedBlend;
  s->mDepthWord = savedDepth;
}

void uProjectionShadow::drawVolume(cTrans* context) {
  cTrans::PassState& s = *context->getState();
  ZeVector3 corners[8];
  getCorners(corners);

  uCamera* camera = sCamera::get()->getViewportCamera(context->mViewportNo);
  ZeMatrix view;
  camera->getViewMatrix(&view);
  const ZeMatrix viewI = ZeGeomMath::inverse(view);
  // The look-at frame's third column is the reversed viewing direction.
  const ZeVector3 n = ZeGeomMath::normalizeOrKeep(ZeVector3(-view.m[0][2], -view.m[1][2], -view.m[2][2]));
  const ZeVector3 eye(viewI.m[3][0], viewI.m[3][1], viewI.m[3][2]);
  // n has unit length, so this is the near plane's distance along the viewing direction, and a
  // corner with a smaller dot product lies behind the plane.
  const f32 planeDot = n.dot(eye + n * camera->mNearPlane);
  bool inside = false;
  for (const ZeVector3& c : corners)
    if (n.dot(c) < planeDot) {
      // One corner is enough. Near clipping could cut such a box open, while the quad still
      // reaches every pixel.
      inside = true;
      break;
    }

  VolumeVertex v[8] = {};
  const u32 vertexNum = inside ? 4 : 8;
  if (inside) {
    // The corners are given directly in clip space and in strip order: top left, bottom left, top
    // right, bottom right.
    const f32 quad[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (int k = 0; k < 4; ++k) v[k] = {quad[k][0], quad[k][1], 0.0f, 0xFFFFFFFFu, {}};
  } else {
    for (int k = 0; k < 8; ++k) {
      // The projection and the division are done here, so the box and the quad hand the shader the
      // same kind of position. The near-plane test has already sent boxes with corners behind the
      // plane down the other path, where no division is needed.
      const ZeVector4 p = ZeGeomMath::transform4(ZeVector4(corners[k].x, corners[k].y, corners[k].z, 1), s.mViewProj);
      const f32 w = p.w != 0.0f ? p.w : 1.0f;
      v[k] = {p.x / w, p.y / w, p.z / w, 0xFFFFFFFFu, {}};
    }
  }
  const u32 bytes = vertexNum * u32(sizeof(VolumeVertex));
  // Space for vertices and indices is checked before anything is reserved, so a full buffer drops
  // the whole draw and uses up no vertices. The quad needs 128 bytes and no indices, the box 256
  // bytes and 18 indices.
  if (!context->mpVertexPos || bytes > u32(context->mpVertexEnd - context->mpVertexPos)) return;
  if (!inside && (!context->mpIndexPos || 18 > u32(context->mpIndexEnd - context->mpIndexPos))) return;
  // With front faces culled, the closed convex box covers each of its pixels once, by its far
  // side. The quad is a single layer and needs no culling.
  s.mDepthWord = projectionDepthWord(s.mDepthWord, getWriteMask(), inside ? kCullNone : kCullFront);
  u8* at = context->reserveVertices(bytes);
  if (!at) return;
  std::memcpy(at, v, bytes);
  context->mSelect |= cTrans::kDynamicStreamStale;
  if (inside) {
    auto* draw = static_cast<cTransDraw*>(context->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw),
                                                                     sizeof(VolumeVertex), u32(at - context->mpVertexBase)));
    if (!draw) return;
    draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 4);
    // The byte offset given to recordDynamicDraw already points at the first vertex.
    draw->mStartVertex = 0;
    return;
  }
  u16* index = context->reserveIndices(18);
  if (!index) return;
  std::memcpy(index, kBoxIndices, sizeof(kBoxIndices));
  auto* draw = static_cast<cTransDrawIndexed*>(context->recordDynamicDraw(
      CMD_DRAW_INDEXED, sizeof(cTransDrawIndexed), sizeof(VolumeVertex), u32(at - context->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 18);
  // The stream offset puts corner 0 at vertex 0, so the indices 0-7 are used as they are.
  draw->mBaseVertex = 0;
  // Both pointers are u16 pointers, so the difference counts indices, not bytes.
  draw->mStartIndex = u32(index - context->mpIndexBase);
}
