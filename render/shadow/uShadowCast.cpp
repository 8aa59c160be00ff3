// The casting pass ("ShadowCast", pass kind 8): one shadow map (or one cube
// face) of a shadow-map unit drawn from the light as a nested pass of the
// context the unit draws into. The unit manager picks the casters (units
// with bit 8 in their pass mask); variance maps are then blurred through the
// pooled temporary texture and, with a mip chain, reduced level by level.
#include <cmath>

#include "core/unit/sUnit.h"
#include "geometry/ZeGeomMath.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/shadow/uShadow.h"
#include "render/shadow/uShadowInternal.h"
#include "render/trans/cTransTexture.h"

namespace shadowpass {

namespace {
// Both tables are indexed by face in the order +X, -X, +Y, -Y, +Z, -Z. The up vector must not be
// parallel to the direction, which is why the two Y faces use the Z axis for it.
const ZeVector3 kCubeFaceDir[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
const ZeVector3 kCubeFaceUp[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
}  // namespace

// Builds the look-at view of one cube face from eye. A face number of 6 or more falls back to face
// 0, which keeps the table lookups in range.
ZeMatrix cubeFaceView(const ZeVector3& eye, u32 face) {
  if (face >= 6) face = 0;
  ZeMatrix view;
  ZeMatrix::buildLookAt(view, eye, eye + kCubeFaceDir[face], kCubeFaceUp[face]);
  return view;
}

// Unprojects the eight corners of the clip volume and lays one plane through each triple of corner
// indices in rows. The order inside a row fixes which way the normal points: swapping the first
// two indices reverses it. With an identity matrix and farZ 1, row {0, 2, 4} gives (0, 0, -1, 1),
// which is zero at z = 1 and positive towards the near side.
void volumePlanes(const ZeMatrix& viewProjection, f32 farZ, const int (&rows)[6][3], ZeVector4* planes) {
  const ZeMatrix inverse = ZeGeomMath::inverse(viewProjection);
  // The index bits choose the corner: bit 0 set means depth 0 instead of farZ, bit 1 set means x =
  // -1, bit 2 set means y = -1. The row tables depend on this order.
  const f32 corners[8][3] = {{1, 1, farZ},  {1, 1, 0},  {-1, 1, farZ},  {-1, 1, 0},
                             {1, -1, farZ}, {1, -1, 0}, {-1, -1, farZ}, {-1, -1, 0}};
  ZeVector3 c[8];
  for (int i = 0; i < 8; ++i) {
    const ZeVector4 p = ZeGeomMath::transform4(ZeVector4(corners[i][0], corners[i][1], corners[i][2], 1), inverse);
    // The division by w brings the corner back from homogeneous coordinates; a perspective
    // projection leaves w different from 1.
    c[i] = ZeVector3(p.x / p.w, p.y / p.w, p.z / p.w);
  }
  for (int k = 0; k < 6; ++k) {
    const ZeVector3& a = c[rows[k][0]];
    const ZeVector3& b = c[rows[k][1]];
    const ZeVector3& cc = c[rows[k][2]];
    const ZeVector3 n = ZeGeomMath::normalizeOrKeep((b - cc).cross(a - cc));
    planes[k] = {n.x, n.y, n.z, -n.dot(cc)};
  }
}

void selectTechnique(cTrans* c, u32 technique, u32 variation) {
  c->mTechnique = technique;
  // The pass bits are cleared as well, so a selection always starts from pass 0, and the other
  // bits of mSelect survive. The stale flag goes with every change of technique or variation.
  c->mSelect = (c->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
               ((variation << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask) | cTrans::kShaderStale;
}

// Replaces the group and order held in the state's key in place, so it stays in force until the
// next call. The caster routines bracket their work with two calls, and the blur and mip quads
// therefore run under the second group.
void setGroup(cTrans* c, u32 group, u32 order) {
  c->getState()->mKey = cTrans::withPhase(c->getState()->mKey, group, order);
}

}  // namespace shadowpass

namespace {

constexpr const char* kCastPassName = "ShadowCast";
constexpr u32 kCastQuadDepthWord = 0x07C80440;
constexpr u32 kCastVariationCubeMip = 19, kCastVariationMip = 17, kCastVariationLevel = 6;
// The cube face's planes, from its corners.
constexpr int kCastFaceRows[6][3] = {{4, 1, 0}, {2, 3, 6}, {0, 1, 2}, {6, 5, 4}, {0, 2, 4}, {5, 3, 1}};

// The render core's screen-quad state and a quad over (0, 0, size, size)
// whose texture coordinates span size / sourceSize of the source.
void castQuad(cTrans* c, u32 size, u32 sourceSize) {
  sRender* render = sRender::get();
  if (!render) return;
  const s32 rect[4] = {0, 0, s32(size), s32(size)};
  const s32 source[2] = {s32(sourceSize), s32(sourceSize)};
  render->drawScreenQuad(rect, rect, c, source, 0xFFFFFFFF, kCastQuadDepthWord);
}

}  // namespace

void uShadow::castShadows(const ZeVector3& lightDir, s32 subScene, cTrans* context, u32 map, u32 face,
                          const ZeMatrix& view, const ZeMatrix& projection, const ZeVector3& lightPos,
                          const ZeMatrix& distance) {
  if (!context || !context->getState()) return;
  context->beginPass(u32(subScene), cTrans::kPassShadowCast, kCastPassName, shadowpass::kPassColour);
  const s32 rect[4] = {0, 0, s32(mMapSize), s32(mMapSize)};
  context->setViewProjection(view, projection, rect);
  setFloat(context, kDepthBias, mShadowDepthBias);
  setFloat(context, kThreshold, mAlphaThreshold);
  setVector(context, kLightDir, ZeVector4(lightDir.x, lightDir.y, lightDir.z, 0));
  setVector(context, kLightPos, ZeVector4(lightPos.x, lightPos.y, lightPos.z, 0));
  context->setParam(QdShadowGroup, cTrans::Param::ofF32(f32(mShadowGroup)));
  const f32 range = mShadowViewDistance;
  // Holds the range and its reciprocal; a range of zero or less yields 0 for both instead of
  // dividing by zero. The default of 8192 gives about 0.000122 as the second value.
  const ZeVector4 lightRange(range > 0.0f ? range : 0.0f, range > 0.0f ? 1.0f / range : 0.0f, 0, 0);
  switch (mTechnique) {
    case kTechSpot:
      context->setParam(QdShadowType, cTrans::Param::ofF32(1.0f));
      setVector(context, kLightRange, lightRange);
      break;
    case kTechPoint:
      // The planes come from this face's own view and projection, with depth running from 0 to 1,
      // and overwrite those in the pass state before the casters are drawn.
      shadowpass::volumePlanes(view * projection, 1.0f, kCastFaceRows, context->getState()->mPlane);
      context->setParam(QdShadowType, cTrans::Param::ofF32(1.0f));
      setVector(context, kLightRange, lightRange);
      break;
    default:
      context->setParam(QdShadowType, cTrans::Param::ofF32(0.0f));
      break;
  }
  context->setParam(QdShadowMapType, cTrans::Param::ofF32(f32(mShadowMapType)));
  if (mShadowMapType == kMapDepth)
    drawDepthCasters(context, map);
  else
    drawVarianceCasters(context, map, face, distance);
  // The two caster routines return early when the map is missing, but control still arrives here,
  // so each beginPass is matched.
  context->endPass();
}

void uShadow::drawDepthCasters(cTrans* context, u32 map) {
  cTrans::TextureBase* target = map < kMapMax ? mpDepthMap[map] : nullptr;
  if (!target) return;
  shadowpass::setGroup(context, shadowpass::kGroupTargets, shadowpass::kOrderTargets);
  context->setRenderTarget(target, target, 0, 0, 0, -1, -1);
  context->clear(shadowpass::kClearFlags, shadowpass::kClearColour, 1.0f, 0);
  drawUnits(context, cTrans::kPassShadowCast);
  shadowpass::setGroup(context, shadowpass::kGroupAfter, 0);
}

void uShadow::drawVarianceCasters(cTrans* context, u32 map, u32 face, const ZeMatrix& distance) {
  cTrans::TextureBase* mapTexture = map < kMapMax ? mpDepthMap[map] : nullptr;
  if (!mapTexture) return;
  shadowpass::setGroup(context, shadowpass::kGroupTargets, shadowpass::kOrderTargets);
  // The point technique draws its casters into the pooled depth texture, and the blur then writes
  // the result into the cube face. The other techniques draw straight into the map and blur it in
  // place.
  cTrans::TextureBase* target = mTechnique == kTechPoint ? mpDepthTempTexture : mapTexture;
  if (target) {
    context->setRenderTarget(target, target, 0, 0, 0, -1, -1);
    context->clear(shadowpass::kClearFlags, shadowpass::kClearColour, 1.0f, 0);
  }
  context->setMatrixTransposed(mParamId[kDistMatrix], distance);
  // The cube faces are seen through a mirrored projection: the casters'
  // culling turns for the faces' draw only.
  cTrans::PassState& s = *context->getState();
  if (mTechnique == kTechPoint) s.mPassFlags ^= cTrans::kPassFlipCulling;
  drawUnits(context, cTrans::kPassShadowCast);
  // Toggling a second time restores whatever the flag was before, so it must stay paired with the
  // first toggle, after the casters and before the blur quads.
  if (mTechnique == kTechPoint) s.mPassFlags ^= cTrans::kPassFlipCulling;
  shadowpass::setGroup(context, shadowpass::kGroupAfter, 0);
  if (target) blurVarianceMap(context, target, map, face);
  // Runs after the blur because each level is reduced from the one above it, starting with the
  // finished level 0.
  if (mapTexture->getLevelCount() >= 2) buildVarianceMips(context, map, face);
}

// Filters in two steps, source to temporary texture and then temporary texture to level 0 of the
// map, since a texture cannot be read while it is the target. The caller has already checked map
// against kMapMax. Without a temporary texture the blur is skipped.
void uShadow::blurVarianceMap(cTrans* context, cTrans::TextureBase* source, u32 map, u32 face) {
  if (!mpTempTexture) return;
  const u32 t = mVSMBlurType;
  const u32 slice = mTechnique == kTechPoint ? face : 0;
  context->setRenderTarget(mpTempTexture, nullptr, 0, 0, 0, -1, -1);
  context->setParam(gQdBlurWidth, cTrans::Param::ofF32(1.0f / f32(mMapSize)));
  const u32 sampler = t < 4 ? PointSampler0 : LinearSampler0;
  // Types 0 to 3 use 5, 7, 9 and 11 weights, the last filling kBlurWeightMax exactly. Type 1, for
  // example, sends 7 weights and runs variations 2 and 3. Higher types send no weights and sample
  // linearly.
  if (t < 4) context->setArray(gQdSampleWeights, mBlurWeights, 2 * t + 5);
  shadowpass::selectTechnique(context, tQdFilterVarianceBlur, 2 * t);
  context->setTexture(sampler, source);
  castQuad(context, mMapSize, mMapSize);
  context->setRenderTarget(mpDepthMap[map], nullptr, 0, 0, slice, -1, -1);
  shadowpass::selectTechnique(context, tQdFilterVarianceBlur, 2 * t + 1);
  context->setTexture(sampler, mpTempTexture);
  castQuad(context, mMapSize, mMapSize);
}

void uShadow::buildVarianceMips(cTrans* context, u32 map, u32 face) {
  cTrans::TextureBase* texture = mpDepthMap[map];
  if (!mpTempTexture || !texture) return;
  const bool cube = mTechnique == kTechPoint;
  const u32 slice = cube ? face : 0;
  const u32 reduce = cube ? kCastVariationCubeMip : kCastVariationMip;
  const u32 source = cube ? QdBaseCubeSampler : QdBaseMipSampler;
  // The eye sits at the origin because a cube lookup needs only a direction.
  context->setMatrixTransposed(gQdView, shadowpass::cubeFaceView(ZeVector3(0, 0, 0), face));
  const u32 levels = texture->getLevelCount(), width = texture->getWidth(), tempWidth = mpTempTexture->getWidth();
  for (u32 level = 1; level < levels; ++level) {
    // Clamped to 1 so that a level never gets an empty quad. A map 16 wide gives 8, 4, 2 and 1 for
    // levels 1 to 4.
    const u32 s = width >> level ? width >> level : 1;
    // Level L - 1 reduced into the s-by-s corner of the temporary texture...
    context->setRenderTarget(mpTempTexture, nullptr, 0, 0, 0, -1, -1);
    shadowpass::selectTechnique(context, tQdScreenCopy, reduce);
    context->setTexture(source, texture);
    context->setParam(gQdMipMapLevel, cTrans::Param::ofF32(f32(level - 1)));
    castQuad(context, s, s);
    // ...and the corner copied into level L.
    context->setRenderTarget(texture, nullptr, 0, level, slice, -1, -1);
    shadowpass::selectTechnique(context, tQdScreenCopy, kCastVariationLevel);
    context->setTexture(QdBaseMipSampler, mpTempTexture);
    context->setParam(gQdMipMapLevel, cTrans::Param::ofF32(0.0f));
    // Passing the full temporary width limits the read to the corner just written: with s = 4 and
    // a width of 16, the texture coordinates end at 0.25.
    castQuad(context, s, tempWidth);
  }
}
