// The shadow-map kinds and the routine of each technique: the light view and
// projection, the passes recorded per map on reserved sub-scene numbers, the
// texture matrices and range vector handed to the receiving stage, and the
// technique's own shader parameters.
#include "render/shadow/uShadowKinds.h"

#include <cmath>

#include "core/math/ZeEase.h"
#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uSpotLight.h"
#include "render/shadow/uShadowInternal.h"

// Turns each kind's settings into a light view and projection, casts the maps with them and hands
// matching matrices and ranges to the receivers. Data runs one way: move() copies a linked light
// into the kind's members, the draw routine reads them, reserves sub-scene numbers, calls
// castShadows and, where blockers apply, drawBlockers, then sets its own parameters and calls
// drawReceivers last. An unusable range or camera ends a draw routine before it reserves or
// records a pass. Matrices act on row vectors, so products read from left to right: view,
// projection, texture mapping.
ZE_DTI_DEFINE(uCascadeLSM, uShadow, 0, 0)
ZE_DTI_DEFINE(uSingleLSM, uShadow, 0, 0)
ZE_DTI_DEFINE(uUniformShadow, uShadow, 0, 0)
ZE_DTI_DEFINE(uSpotShadow, uShadow, 0, 0)
ZE_DTI_DEFINE(uPointShadow, uShadow, 0, 0)

namespace {

constexpr f32 kKindDegToRad = 0.017453292f;
constexpr f32 kKindCascadeOverlap = 0.8f;  // each cascade starts a fifth before the previous one ends
// drawSpot and drawPoint also take their near plane as the limit a light's range must exceed, so
// raising either value stops shadows for short-range lights.
constexpr f32 kKindSpotNear = 1.0f;
constexpr f32 kKindPointNear = 10.0f;
// Fraction of the range stored beside the full range in kSpotLightParam: a range of 500 gives 400
// and 500.
constexpr f32 kKindFadeStart = 0.8f;

// Clip space to map texture coordinates: u = (x + w) / 2, v = (w - y) / 2.
ZeMatrix kindTextureMapping() {
  // The result is still homogeneous: x = -w gives u = 0 and x = w gives u = w, which becomes 1
  // after the divide. Row 2 keeps its constructed identity value, so depth passes through
  // unchanged.
  ZeMatrix b;
  b.m[0] = {0.5f, 0, 0, 0};
  b.m[1] = {0, -0.5f, 0, 0};
  b.m[3] = {0.5f, 0.5f, 0, 1};
  return b;
}

// The up vector of a look-at along `dir`.
ZeVector3 kindUp(const ZeVector3& dir) { return std::fabs(dir.y) > 0.9999f ? ZeVector3(0, 0, 1) : ZeVector3(0, 1, 0); }

// Packs the range with its reciprocal, 500 becoming (500, 0.002, 0, 0). A zero or negative range
// yields all zeros instead of a division by zero.
ZeVector4 kindLightRange(f32 range) {
  return range > 0.0f ? ZeVector4(range, 1.0f / range, 0, 0) : ZeVector4(0, 0, 0, 0);
}

// Takes n numbers in one call; callers count up from the first one, so n has to match the passes
// they go on to record. Without a render device the numbering starts at 0.
s32 kindReserve(s32 n) {
  sRender* render = sRender::get();
  return render ? render->reserveSubScenes(n) : 0;
}

// Reads context unchecked, so it must not be null. A null result makes the LSM and uniform
// routines draw nothing.
uCamera* kindCamera(cTrans* context) {
  sCamera* cameras = sCamera::get();
  return cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
}

// Closes the kGroup marker opened in registerProperties, so it has to follow the last member of
// the kind, or later members would land outside the group.
void kindGroupEnd(ZePropertyList* list, ZeObject* owner) { list->addMarker(owner, ZeProperty::kGroupEnd, "", 0x02); }

}  // namespace

// ---- Kinds

uCascadeLSM::uCascadeLSM() {
  // Has to agree with the technique that draw() passes on, because the blocking and receiving
  // stages branch on mTechnique and not on the class.
  mTechnique = kTechCascade;
  mPCFType = 1;
}

uSingleLSM::uSingleLSM() {
  mTechnique = kTechSingleLSM;
  mPCFType = 1;
}

uUniformShadow::uUniformShadow() {
  mTechnique = kTechUniform;
  mPCFType = 1;
}

uSpotShadow::uSpotShadow() {
  mTechnique = kTechSpot;
  mPCFType = 1;
}

uPointShadow::uPointShadow() {
  mTechnique = kTechPoint;
  mMapSize = 512;
  mShadowMapType = kMapVariance;
  mPCFType = 1;
  mPointLightPos = {0, 0, 0};
}

void uCascadeLSM::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  registerCommonProperties(list);
  list->addMarker(this, P::kGroup, "CascadeLSM", 0x06);
  list->addMember(this, "mInfiniteLightDir", P::kVector3, &mInfiniteLightDir);
  list->addMember(this, "mTargetLightEnable", P::kBool, &mTargetLightEnable);
  // The light link goes through its getter and setter while the plain members are exposed by
  // address, so an edit runs setTargetLight instead of overwriting the pointer.
  list->addAccessor<&uShadow::getTargetLight, &uShadow::setTargetLight>(this, "mpTargetLight", P::kClassRef,
                                                                        P::kAttrReference);
  list->addMember(this, "mShadowSlopeDepthBias", P::kF32, &mShadowSlopeDepthBias);
  list->addMember(this, "mThreshold0", P::kF32, &mThreshold0);
  list->addMember(this, "mThreshold1", P::kF32, &mThreshold1);
  list->addMember(this, "mLSMMaxReduction", P::kF32, &mLSMMaxReduction);
  list->addMember(this, "mLSMReductionCurve", P::kEaseCurve, &mLSMReductionCurve);
  kindGroupEnd(list, this);
}

void uSingleLSM::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  registerCommonProperties(list);
  list->addMarker(this, P::kGroup, "uSingleLSM", 0x06);
  list->addMember(this, "mInfiniteLightDir", P::kVector3, &mInfiniteLightDir);
  list->addMember(this, "mTargetLightEnable", P::kBool, &mTargetLightEnable);
  list->addAccessor<&uShadow::getTargetLight, &uShadow::setTargetLight>(this, "mpTargetLight", P::kClassRef,
                                                                        P::kAttrReference);
  list->addMember(this, "mShadowSlopeDepthBias", P::kF32, &mShadowSlopeDepthBias);
  list->addMember(this, "mLSMMaxReduction", P::kF32, &mLSMMaxReduction);
  list->addMember(this, "mLSMReductionCurve", P::kEaseCurve, &mLSMReductionCurve);
  kindGroupEnd(list, this);
}

void uUniformShadow::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  registerCommonProperties(list);
  list->addMarker(this, P::kGroup, "uUniformShadow", 0x06);
  list->addMember(this, "mInfiniteLightDir", P::kVector3, &mInfiniteLightDir);
  list->addMember(this, "mTargetLightEnable", P::kBool, &mTargetLightEnable);
  list->addAccessor<&uShadow::getTargetLight, &uShadow::setTargetLight>(this, "mpTargetLight", P::kClassRef,
                                                                        P::kAttrReference);
  // drawUniform reads only x and y, as half the width and half the height of the box: 500 covers
  // 1000 units.
  list->addMember(this, "mShadowViewSize", P::kVector4, &mShadowViewSize);
  kindGroupEnd(list, this);
}

void uSpotShadow::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  registerCommonProperties(list);
  list->addMarker(this, P::kGroup, "uSpotShadow", 0x06);
  // While a spot light is followed, move() overwrites these four values and mShadowViewDistance,
  // so edits to them last only when nothing is followed.
  list->addMember(this, "mSpotLightPos", P::kVector3, &mSpotLightPos);
  list->addMember(this, "mSpotLightDir", P::kVector3, &mSpotLightDir);
  list->addMember(this, "mSpotLightCone", P::kF32, &mSpotLightCone);
  list->addMember(this, "mSpotLightSpread", P::kF32, &mSpotLightSpread);
  list->addMember(this, "mTargetLightEnable", P::kBool, &mTargetLightEnable);
  list->addAccessor<&uShadow::getTargetLight, &uShadow::setTargetLight>(this, "mpTargetLight", P::kClassRef,
                                                                        P::kAttrReference);
  kindGroupEnd(list, this);
}

void uPointShadow::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  registerCommonProperties(list);
  list->addMarker(this, P::kGroup, "uPointShadow", 0x06);
  list->addMember(this, "mPointLightPos", P::kVector3, &mPointLightPos);
  list->addMember(this, "mTargetLightEnable", P::kBool, &mTargetLightEnable);
  list->addAccessor<&uShadow::getTargetLight, &uShadow::setTargetLight>(this, "mpTargetLight", P::kClassRef,
                                                                        P::kAttrReference);
  kindGroupEnd(list, this);
}

// ---- Following a light

void uShadow::followInfiniteLight() {
  // The link is resolved before the enable flag is tested, so that happens even with following
  // switched off.
  uLight* target = uLight::followLink(mpTargetLight);
  if (!mTargetLightEnable || !target) return;
  // The sign flips because mInfiniteLightDir points the way the light travels: the light's eye is
  // placed by stepping back against it. A target of another kind fails the cast and leaves the
  // last direction in place.
  if (const auto* sun = target->castTo<uInfiniteLight>()) mInfiniteLightDir = -sun->mDir;
}

void uShadow::followSpotLight() {
  uLight* target = uLight::followLink(mpTargetLight);
  if (!mTargetLightEnable || !target) return;
  if (const auto* spot = target->castTo<uSpotLight>()) {
    mSpotLightDir = spot->mWorldDir;
    mSpotLightPos = spot->mWorldPos;
    // The subtraction is undone in drawSpot, which adds the spread back for the outer cone. A
    // light with cone 60 and spread 10 stores 50 and 10, and the map's field of view is 60 degrees
    // again.
    mSpotLightCone = spot->mCone - spot->mSpread;  // the inner cone
    mSpotLightSpread = spot->mSpread;
    mShadowViewDistance = spot->mEnd;
  }
}

void uShadow::followPointLight() {
  uLight* target = uLight::followLink(mpTargetLight);
  if (!mTargetLightEnable || !target) return;
  if (const auto* point = target->castTo<uPointLight>()) {
    // The world position is copied at each move(), so a moving light carries its cube map along;
    // the light's end distance replaces any view distance set by hand.
    mPointLightPos = point->mWorldPos;
    mShadowViewDistance = point->mEnd;
  }
}

// ---- The light-space perspective techniques

namespace {

// What both LSM routines take of the viewport camera: the range R of the
// shadow, the reduction V of it and the far distance F = V R + near.
struct KindLsmRange {
  // mR is a length measured from the near plane, while mF is a distance from the camera; mixing
  // them shifts the cascades by mNear.
  f32 mNear = 0, mR = 0, mV = 1, mF = 0;
};

// Fills out and returns whether it can be used; on false the caller must draw nothing, and without
// a camera out keeps its defaults. With distance 1000, scale 1, near 10 and a reduction of 0.5, R
// is 990, V is 0.5 and F is 505.
bool kindLsmRange(const uShadow& shadow, cTrans* context, KindLsmRange* out) {
  uCamera* camera = kindCamera(context);
  if (!camera) return false;
  ZeMatrix view;
  camera->getViewMatrix(&view);
  // A scale of 2 halves the shadow distance before the near plane is taken off; a zero or negative
  // scale leaves the distance alone.
  const f32 scale = context->getState()->mPersScale;
  out->mNear = camera->mNearPlane;
  out->mR = (scale > 0.0f ? shadow.mShadowViewDistance / scale : shadow.mShadowViewDistance) - out->mNear;
  // The third column of the view matrix is the camera's backward axis. Its sign is lost in the
  // fabs below, so c is 1 for light running along the line of sight either way and 0 for light
  // square to it.
  const ZeVector3 axis(view.m[0][2], view.m[1][2], view.m[2][2]);
  const f32 c = std::fabs(shadow.mInfiniteLightDir.dot(axis));
  const f32 e = ZeEase::evalEaseCurve(shadow.mLSMReductionCurve.x, shadow.mLSMReductionCurve.y, c);
  out->mV = 1.0f - e * shadow.mLSMMaxReduction;
  out->mF = out->mV * out->mR + out->mNear;
  // A shadow of no range (or a slice behind the camera) has nothing to fit.
  return out->mR > 0.0f && out->mF > out->mNear && out->mNear >= 0.0f && std::isfinite(out->mF);
}

}  // namespace

// Fits the whole range once for the shared distance matrix, then fits, casts and optionally blocks
// each cascade in turn, and draws the receivers once with all three texture matrices.
void uShadow::drawCascade(cTrans* context) {
  KindLsmRange r;
  if (!kindLsmRange(*this, context, &r)) return;
  const bool blockers = blockersOn();
  // Numbers are used up in recording order: with blockers on, cascade 0 takes sub and sub + 1,
  // cascade 1 the next two, and so on. Another pass per map would need a larger reservation.
  s32 sub = kindReserve(blockers ? 6 : 3);
  ZeMatrix view, projection;
  // The whole-range fit has to come before the loop, since each castShadows call takes its product
  // and the loop then reuses view and projection. The returned flag can be ignored because
  // kindLsmRange has already found the same viewport camera.
  fitLightSpacePerspective(context, r.mNear, r.mF, &view, &projection);
  const ZeMatrix distance = view * projection;
  context->setMatrixTransposed(mParamId[kDistMatrix], distance);
  const f32 vr = r.mV * r.mR;
  // Start and end of each cascade as fractions of the reduced range. Thresholds 0.1 and 0.4 give 0
  // to 0.1, 0.08 to 0.4 and 0.32 to 1, so neighbouring maps share a strip at each seam.
  const f32 fractions[3][2] = {{0.0f, mThreshold0}, {kKindCascadeOverlap * mThreshold0, mThreshold1},
                               {kKindCascadeOverlap * mThreshold1, 1.0f}};
  ZeMatrix textures[kMapMax];
  const ZeVector3 origin(0, 0, 0);
  for (u32 i = 0; i < kMapMax; ++i) {
    fitLightSpacePerspective(context, fractions[i][0] * vr + r.mNear, fractions[i][1] * vr + r.mNear, &view,
                             &projection);
    castShadows(mInfiniteLightDir, sub++, context, i, 0, view, projection, origin, distance);
    if (blockers) drawBlockers(sub++, context, i, view, projection, mInfiniteLightDir, origin);
    textures[i] = view * projection * kindTextureMapping();
  }
  // For the LSM kinds kLightPos carries this slope offset instead of a position. It is set after
  // the passes because drawBlockers writes the same parameter.
  const ZeVector3 slope = mInfiniteLightDir * (mShadowSlopeDepthBias / r.mF);
  setVector(context, kLightPos, ZeVector4(slope.x, slope.y, slope.z, 0));
  // Taken as scale and offset of a depth, these give 0 at 0.8 F and 1 at F.
  setVector(context, kMapRangeGrad, ZeVector4(5.0f / r.mF, -4.0f, 0, 0));
  // Far ends of the three cascades as distances from the camera, without the overlap; the last
  // equals mF because its fraction is 1.
  const ZeVector3 range(mThreshold0 * vr + r.mNear, mThreshold1 * vr + r.mNear, r.mF);
  const cTrans::PassState& s = *context->getState();
  // Copies, so that drawReceivers does not work through references into the pass state it edits.
  const ZeMatrix cameraView = s.mView, cameraProjection = s.mProj;
  drawReceivers(context, cameraProjection, range, cameraView, mInfiniteLightDir, textures, distance);
}

void uShadow::drawSingleLSM(cTrans* context) {
  KindLsmRange r;
  if (!kindLsmRange(*this, context, &r)) return;
  const bool blockers = blockersOn();
  const s32 sub = kindReserve(blockers ? 2 : 1);
  ZeMatrix view, projection;
  fitLightSpacePerspective(context, r.mNear, r.mF, &view, &projection);
  const ZeMatrix distance = view * projection;
  const ZeVector3 origin(0, 0, 0);
  castShadows(mInfiniteLightDir, sub, context, 0, 0, view, projection, origin, distance);
  if (blockers) drawBlockers(sub + 1, context, 0, view, projection, mInfiniteLightDir, origin);
  // One map is in use, but the receiver setup reads kMapMax matrices, so the unused places need
  // valid entries.
  const ZeMatrix textures[kMapMax] = {distance * kindTextureMapping(), ZeMatrix::identity(), ZeMatrix::identity()};
  const ZeVector3 slope = mInfiniteLightDir * (mShadowSlopeDepthBias / r.mF);
  setVector(context, kLightPos, ZeVector4(slope.x, slope.y, slope.z, 0));
  setVector(context, kMapRangeGrad, ZeVector4(5.0f / r.mF, -4.0f, 0, 0));
  const cTrans::PassState& s = *context->getState();
  const ZeMatrix cameraView = s.mView, cameraProjection = s.mProj;
  // All three range values are F, as there is no inner cascade boundary.
  drawReceivers(context, cameraProjection, ZeVector3(r.mF, r.mF, r.mF), cameraView, mInfiniteLightDir, textures,
                distance);
}

// ---- Uniform, spot and point

void uShadow::drawUniform(cTrans* context) {
  uCamera* camera = kindCamera(context);
  // Depth is counted from the light's eye: the part before the box centre plus the part beyond it.
  const f32 depth = mBackforwardViewDistance + mShadowViewDistance;
  // A box of no depth or no width would divide by zero.
  if (!camera || !(depth > 1.0f) || mShadowViewSize.x == 0.0f || mShadowViewSize.y == 0.0f) return;
  ZeMatrix cameraView;
  camera->getViewMatrix(&cameraView);
  const ZeMatrix& v = cameraView;
  const ZeVector3 t(v.m[3].x, v.m[3].y, v.m[3].z);
  // Undoes the view transform for the origin: the translation row times the transposed rotation,
  // negated, is the camera's world position.
  const ZeVector3 position(-(t.x * v.m[0][0] + t.y * v.m[0][1] + t.z * v.m[0][2]),
                           -(t.x * v.m[1][0] + t.y * v.m[1][1] + t.z * v.m[1][2]),
                           -(t.x * v.m[2][0] + t.y * v.m[2][1] + t.z * v.m[2][2]));
  const ZeVector3 forward(-v.m[0][2], -v.m[1][2], -v.m[2][2]);
  // The box is centred as far ahead of the camera as its target lies, so it follows what the
  // camera looks at.
  const f32 d = (camera->mCameraPos - camera->mTargetPos).length();
  const ZeVector3 centre = position + forward * d;
  const ZeVector3 eye = centre - mInfiniteLightDir * mBackforwardViewDistance;
  ZeMatrix view, projection;
  ZeMatrix::makeLookAt(view, eye, centre, kindUp(mInfiniteLightDir));
  projection.m[0][0] = 1.0f / mShadowViewSize.x;
  projection.m[1][1] = 1.0f / mShadowViewSize.y;
  // Maps view z = -1 to depth 0 and z = -depth to 1. With depth 101 the factor is -0.01, so z =
  // -101 gives (-101 + 1) * -0.01 = 1. This is why depth has to exceed 1.
  projection.m[2][2] = projection.m[3][2] = 1.0f / (1.0f - depth);
  const bool blockers = blockersOn();
  const s32 sub = kindReserve(blockers ? 2 : 1);
  const ZeMatrix distance = view * projection;
  const ZeVector3 origin(0, 0, 0);
  castShadows(mInfiniteLightDir, sub, context, 0, 0, view, projection, origin, distance);
  if (blockers) drawBlockers(sub + 1, context, 0, view, projection, mInfiniteLightDir, origin);
  const ZeMatrix textures[kMapMax] = {distance * kindTextureMapping(), ZeMatrix::identity(), ZeMatrix::identity()};
  // The light's own view and projection go in as the receiving volume, so units are culled against
  // the light's box and not the camera's frustum.
  drawReceivers(context, projection, ZeVector3(depth, depth, depth), view, mInfiniteLightDir, textures, distance);
}

void uShadow::drawSpot(cTrans* context) {
  const f32 range = mShadowViewDistance;
  if (!(range > kKindSpotNear)) return;  // no range beyond the near plane: nothing to shadow
  ZeMatrix view, projection;
  ZeMatrix::makeLookAt(view, mSpotLightPos, mSpotLightPos + mSpotLightDir, kindUp(mSpotLightDir));
  // The field of view is the full outer cone and the aspect is 1, so the cone's circle fits a
  // square map.
  ZeMatrix::makePerspective(projection, kKindSpotNear, range, (mSpotLightCone + mSpotLightSpread) * kKindDegToRad,
                            1.0f);
  const bool blockers = blockersOn();
  const s32 sub = kindReserve(blockers ? 2 : 1);
  const ZeMatrix identity = ZeMatrix::identity();
  castShadows(mSpotLightDir, sub, context, 0, 0, view, projection, mSpotLightPos, identity);
  if (blockers) drawBlockers(sub + 1, context, 0, view, projection, mSpotLightDir, mSpotLightPos);
  const ZeMatrix textures[kMapMax] = {view * projection * kindTextureMapping(), identity, identity};
  setVector(context, kLightPos, ZeVector4(mSpotLightPos.x, mSpotLightPos.y, mSpotLightPos.z, 0));
  // Half-angle cosines of the inner and outer cone: 50 and 10 degrees give cos 25 = 0.906 and cos
  // 30 = 0.866, so the inner value is the larger.
  setVector(context, kSpotLightParam,
            ZeVector4(std::cos(mSpotLightCone * kKindDegToRad / 2),
                      std::cos((mSpotLightCone + mSpotLightSpread) * kKindDegToRad / 2), kKindFadeStart * range, range));
  setVector(context, kLightRange, kindLightRange(range));
  drawReceivers(context, projection, ZeVector3(range, range, range), view, mSpotLightDir, textures, identity);
}

void uShadow::drawPoint(cTrans* context) {
  const f32 range = mShadowViewDistance;
  if (mShadowMapType == kMapDepth || !(range > kKindPointNear)) return;
  const s32 first = kindReserve(6);
  ZeMatrix projection;
  ZeMatrix::makeCubeFacePerspective(projection, kKindPointNear, range);
  const ZeMatrix identity = ZeMatrix::identity();
  // The six faces share map 0 and one projection; only the view, the face index and the sub-scene
  // number change. No blocker passes are recorded here.
  for (u32 face = 0; face < 6; ++face)
    castShadows(ZeVector3(1, 0, 0), first + s32(face), context, 0, face, shadowpass::cubeFaceView(mPointLightPos, face),
                projection, mPointLightPos, identity);
  setVector(context, kLightPos, ZeVector4(mPointLightPos.x, mPointLightPos.y, mPointLightPos.z, 0));
  setVector(context, kSpotLightParam, ZeVector4(0, 0, kKindFadeStart * range, range));
  setVector(context, kLightRange, kindLightRange(range));
  // The identity view and projection and the null matrices are not read for this technique: the
  // culling box comes from the light's position and range, and the cube map needs no texture
  // matrix.
  drawReceivers(context, identity, ZeVector3(range, range, range), identity, ZeVector3(0, 0, 0), nullptr, identity);
}
