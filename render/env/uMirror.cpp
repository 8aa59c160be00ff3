// The mirror unit: properties, the world matrix, plane and reflection, the
// working textures, the visibility tests and the mirror pass: the reflected
// scene into "RTMirror", the copy into the output and the optional blur.
#include "render/env/uMirror.h"

#include <cmath>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomRecords.h"
#include "render/device/sRender.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rShader.h"
#include "render/shader/sShader.h"
#include "render/shadow/uShadowInternal.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Renders the scene as reflected in a rectangle into an output texture by recording commands into
// the draw context. The move step turns position, rotation and parent into mWmat, mPlane and
// mReflection; the move-after step rebuilds the working textures once setRTTex has flagged a new
// output. The draw step reads all of these, so both come first. It records a plain clear when the
// rectangle is out of view and the whole mirror pass otherwise. The clear reports back through
// mCleared.
ZE_DTI_DEFINE(uMirror, cUnit, 0, 0)

ZeVector4 uMirror::sWeights[kWeightNum];

namespace {

constexpr u32 kMirrorPassColour = 0xFFFFFFFFu;
constexpr u32 kMirrorBlack = 0xFF000000u;
constexpr u32 kMirrorQuadDepthWord = 0x07C842A0u;
constexpr u32 kMirrorQuadDecl = 3;  // the shader system's 24-byte screen vertex
constexpr u32 kMirrorBlurFirst = 4, kMirrorBlurSecond = 5;
constexpr f32 kMirrorMinLength = 1.1920929e-7f;

struct MirrorQuadVertex {
  f32 mX, mY, mZ;
  u32 mColour;
  f32 mU, mV;
};
// This strip starts top left, bottom left, top right and so winds counter-clockwise, while
// kBlurQuad starts top left, top right, bottom left and winds clockwise. The two are not
// interchangeable where culling is on.
constexpr MirrorQuadVertex kCopyQuad[4] = {
    {-1, 1, 0, 0, 0, 0}, {-1, -1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0}, {1, -1, 0, 0, 1, 1}};
constexpr MirrorQuadVertex kBlurQuad[4] = {{-1, 1, 0, 0xFFFFFFFFu, 0, 0},
                                           {1, 1, 0, 0xFFFFFFFFu, 1, 0},
                                           {-1, -1, 0, 0xFFFFFFFFu, 0, 1},
                                           {1, -1, 0, 0xFFFFFFFFu, 1, 1}};

void mirrorGroup(cTrans* c, u32 group, u32 order) { shadowpass::setGroup(c, group, order); }

void mirrorQuadState(cTrans* c) {
  cTrans::PassState& s = *c->getState();
  s.mDepthWord = kMirrorQuadDepthWord;
  s.mBlendWord = cTrans::kDefaultBlendWord;
  const sShader* shader = sShader::get();
  s.mStream.mpVertexDecl = shader ? shader->getSysVertexDecl(kMirrorQuadDecl) : nullptr;
  c->mSelect |= cTrans::kStreamStale | cTrans::kDynamicStreamStale;
}

void mirrorQuad(cTrans* c, const MirrorQuadVertex (&v)[4]) {
  u8* at = c->reserveVertices(sizeof(v));
  if (!at) return;
  std::memcpy(at, v, sizeof(v));
  c->mSelect |= cTrans::kDynamicStreamStale;
  auto* draw = static_cast<cTransDraw*>(
      c->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), sizeof(MirrorQuadVertex), u32(at - c->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, 4);
  draw->mStartVertex = 0;
}

void mirrorDepthOnly(cTrans* c, bool on) {
  if (auto* r = c->addRecord<cTransDepthOnly>()) {
    r->mCode = CMD_DEPTH_ONLY;
    r->mOn = on ? 1 : 0;
  }
}

// The plane through three corners, its inside on the positive side as the
// pass state's planes and the clip plane keep it: the corners run clockwise
// seen from inside, so the plane of setPoints is taken reversed.
ZeVector4 mirrorPlane(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c) {
  // With a = (0,0,0), b = (1,0,0) and c = (0,1,0) the cross product is (0,0,1) and the result
  // (0,0,-1,0), so the point (0,0,-5) measures +5 and is inside.
  const ZeVector3 n = (b - a).cross(c - a);
  const f32 lenSq = n.lengthSq();
  // Corners that coincide or lie on one line have no normal; the factor 1 avoids a division by
  // zero.
  const f32 inv = lenSq < kMirrorMinLength * kMirrorMinLength ? 1.0f : 1.0f / std::sqrt(lenSq);
  const ZeVector3 u = n * -inv;
  return {u.x, u.y, u.z, -u.dot(a)};
}

ZeVector3 mirrorRow(const ZeMatrix& m, int i) { return {m.m[i].x, m.m[i].y, m.m[i].z}; }

}  // namespace

uMirror::uMirror() {
  ZeMatrix::makeReflection(mReflection, mPlane);
  // Gaussian weights exp(-c²/2), divided by their sum of about 2.507 so that they add up to 1 and
  // the blur keeps the brightness: the centre gets about 0.399, its neighbours 0.242. Each new
  // mirror writes the same static values again.
  f32 sum = 0.0f, w[kWeightNum];
  for (int c = -4; c <= 4; ++c) sum += w[c + 4] = std::exp(-f32(c * c) * 0.5f);
  for (u32 i = 0; i < kWeightNum; ++i) {
    const f32 v = w[i] / sum;
    sWeights[i] = {v, v, v, v};
  }
  if (sResource* resources = sResource::get())
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
  setTransMode(1);
}

uMirror::~uMirror() {
  if (mpShader) static_cast<cResource*>(mpShader)->release();
  mpShader = nullptr;
  if (mpRTTex) mpRTTex->release();
  mpRTTex = nullptr;
  releaseTargets();
}

// mpTarget goes back to the pool under the names createTargets took it with, while mpBlurTexture
// is the unit's own reference. Both end up null, so a second call does nothing.
void uMirror::releaseTargets() {
  sRender* render = sRender::get();
  if (render && mpTarget) render->releaseTempTexture(mpTarget, kPoolName, kTargetName);
  mpTarget = nullptr;
  if (mpBlurTexture) mpBlurTexture->release();
  mpBlurTexture = nullptr;
}

uCoord* uMirror::getParent() const { return mpParent.get(); }
void uMirror::setParent(uCoord* parent) { mpParent = parent; }
rTexture* uMirror::getRTTex() const { return mpRTTex; }

void uMirror::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using S = uMirror;
  // mAngle and mQuat are two views of one rotation, of which only mQuat is stored. mWmat and
  // mReflection are read-only because move() recomputes them.
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord");
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addAccessor<&S::getAngle, &S::setAngle>(this, "mAngle", P::kVector3);
  list->addMember(this, "mQuat", P::kQuaternion, &mQuat);
  list->addAccessor<&S::getParent, &S::setParent>(this, "mpParent", P::kClassRef, P::kAttrReference);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
  list->addMarker(this, P::kGroup, "Debug");
  list->addMember(this, "mReflection", P::kMatrix44, &mReflection, P::kAttrReadOnly);
  list->addMember(this, "mWmat", P::kMatrix44, &mWmat, P::kAttrReadOnly);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Mirror");
  list->addAccessor<&S::getDrawDist, &S::setDrawDist>(this, "mDrawDist", P::kF32);
  list->addAccessor<&S::getClearColor, &S::setClearColor>(this, "mClearColor", P::kColor);
  list->addAccessor<&S::getRectSize, &S::setRectSize>(this, "mRectSize", P::kFloat2);
  list->addAccessor<&S::getFar, &S::setFar>(this, "mFar", P::kF32);
  list->addCustomAccessor<&S::getRTTex, &S::setRTTex>(this, "mpRTTex", "resource");
  list->addMember(this, "mBlur", P::kF32, &mBlur);
  list->addMember(this, "mDisp", P::kBool, &mDisp);
  list->addMember(this, "mMSAA", P::kU32, &mMSAA);
  list->addMarker(this, P::kGroupEnd, "");
}

void uMirror::setRTTex(rTexture* texture) {
  if (!texture || !texture->getDTI()->isKindOf(&rRenderTargetTexture::DTI)) return;
  // Taking the new reference first keeps the texture alive when the same one is set again: its
  // count goes from 1 to 2 and back, never touching 0.
  texture->addRef();
  if (mpRTTex) mpRTTex->release();
  mpRTTex = static_cast<rRenderTargetTexture*>(texture);
  mTargetChanged = 1;
  mCleared.store(0, std::memory_order_release);
}

void uMirror::setAngle(const ZeVector3& angles) {
  ZeMatrix r;
  ZeMatrix::makeEulerOrder(r, ZeMatrix::kOrderZXY, angles);
  mQuat = quatOfRotationRows(r);
}

const ZeVector3* uMirror::getAngle(ZeVector3* out) {
  ZeMatrix r;
  rotationRowsOfQuat(mQuat, r);
  *out = ZeMatrix::toEulerXMiddle(r);
  return out;
}

void uMirror::move() {
  ZeMatrix local;
  rotationRowsOfQuat(mQuat, local);
  local.m[3] = {mPos.x, mPos.y, mPos.z, 1};
  if (uCoord* parent = mpParent.get()) {
    // A parent that is neither starting nor active is dropped before its joint matrix is read. The
    // pointer is fetched again below, so in this same step mPos already counts as a world
    // position.
    const u32 state = parent->getState();
    if (state != kStateInit && state != kStateActive) mpParent = nullptr;
  }
  if (uCoord* parent = mpParent.get()) {
    mWmat = local * parent->getJointMatrix(mParentNo);
    mWorldPos = mirrorRow(mWmat, 3);
  } else {
    mWmat = local;
    mWorldPos = mPos;
  }
  ZePlane plane;
  // The mirror faces along its local z axis; a parent may bring scale into that row, but signed
  // distances need a unit normal. An unrotated mirror at (0,0,5) gets the plane (0,0,1,-5): an eye
  // at z = 8 is 3 in front, one at z = 2 is 3 behind.
  plane.setNormalPoint(ZeGeomMath::normalizeOrKeep(mirrorRow(mWmat, 2)), mWorldPos);
  mPlane = {plane.n.x, plane.n.y, plane.n.z, plane.e};
  ZeMatrix::makeReflection(mReflection, mPlane);
}

void uMirror::moveAfter() {
  if (mTargetChanged && mpRTTex) createTargets();
  mTargetChanged = 0;
}

void uMirror::createTargets() {
  const cTrans::TextureBase* out = mpRTTex ? mpRTTex->mpTexture : nullptr;
  releaseTargets();
  if (!out) return;
  const u32 w = out->getWidth(), h = out->getHeight();
  if (sRender* render = sRender::get())
    mpTarget = render->getTempTexture(kPoolName, kTargetName, w, h, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0);
  mpBlurTexture = new cTrans::Texture(w, h, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
}

void uMirror::onClearDone(void* mirror, std::uintptr_t) {
  // This release store pairs with the acquire load in isCleared().
  static_cast<uMirror*>(mirror)->mCleared.store(1, std::memory_order_release);
}

bool uMirror::isOutOfView(const cTrans::PassState& s) const {
  const f32 w = mRectSize.x, h = mRectSize.y;
  // The sphere is a cheap first test whose radius is the whole diagonal, twice what the corners
  // need. For a 100 by 100 mirror it is 141.4, so a centre 60 outside a plane passes; the box test
  // then rejects it, its extent being 50 when the plane's normal runs along the mirror's x axis.
  const f32 radius = std::sqrt(w * w + h * h);
  const ZeVector3 ax = mirrorRow(mWmat, 0), ay = mirrorRow(mWmat, 1), centre = mirrorRow(mWmat, 3);
  for (int k = 0; k < 6; ++k) {
    const ZeVector3 n(s.mPlane[k].x, s.mPlane[k].y, s.mPlane[k].z);
    const f32 dist = n.dot(mWorldPos) + s.mPlane[k].w;
    if (dist < -radius) return true;
    const f32 extent = std::fabs(n.dot(ax)) * w * 0.5f + std::fabs(n.dot(ay)) * h * 0.5f;
    if (n.dot(centre) + s.mPlane[k].w < -extent) return true;
  }
  const ZeVector3 eye = mirrorRow(s.mViewI, 3);
  // The world position: a parented mirror is as far as it stands in the world.
  if ((eye - mWorldPos).length() > mDrawDist) return true;
  // An eye on the plane or behind it sees no reflection. This also guarantees the d > 0 by which
  // getReflectionPlanes divides mFar.
  return ZeVector3(mPlane.x, mPlane.y, mPlane.z).dot(eye) + mPlane.w <= 0.0f;
}

void uMirror::getReflectionPlanes(const ZeVector3& eye, ZeVector4 planes[6], ZeVector3 c[4], ZeVector3 f[4]) const {
  const ZeVector3 n(mPlane.x, mPlane.y, mPlane.z);
  const f32 d = n.dot(eye) + mPlane.w;
  const ZeMatrix& r = mReflection;
  const f32 ex = eye.x * r.m[0].x + eye.y * r.m[1].x + eye.z * r.m[2].x + r.m[3].x;
  const f32 ey = eye.x * r.m[0].y + eye.y * r.m[1].y + eye.z * r.m[2].y + r.m[3].y;
  const f32 ez = eye.x * r.m[0].z + eye.y * r.m[1].z + eye.z * r.m[2].z + r.m[3].z;
  const f32 ew0 = eye.x * r.m[0].w + eye.y * r.m[1].w + eye.z * r.m[2].w + r.m[3].w;
  const f32 ew = ew0 != 0.0f ? 1.0f / ew0 : 1.0f;
  const ZeVector3 reflected(ex * ew, ey * ew, ez * ew);
  // The corners (±w/2, ±h/2, 0) through mWmat: its x and y rows and its translation.
  const ZeVector3 ax = mirrorRow(mWmat, 0) * (mRectSize.x * 0.5f), ay = mirrorRow(mWmat, 1) * (mRectSize.y * 0.5f);
  const ZeVector3 at = mirrorRow(mWmat, 3);
  c[0] = at + ax + ay;
  c[1] = at + ax - ay;
  c[2] = at - ax - ay;
  c[3] = at - ax + ay;
  // The reflected eye E' lies d behind the mirror, so c - E' advances d along the normal, and
  // scaling it by mFar / d puts the far corners mFar in front of the plane. With d = 3 and mFar =
  // 1000 the factor is 333.3, and a corner (50,50,5) seen from (0,0,2) goes to about
  // (16717,16717,1005).
  const f32 scale = d > 0.0f ? mFar / d : 0.0f;
  for (int i = 0; i < 4; ++i) {
    // c + unit(c - E') * |c - E'| * scale is c + (c - E') * scale, but for
    // the shortest differences, which are left unscaled by the unit vector.
    const ZeVector3 diff = c[i] - reflected;
    const f32 lenSq = diff.lengthSq();
    f[i] = lenSq < kMirrorMinLength * kMirrorMinLength ? c[i] + diff * (std::sqrt(lenSq) * scale)
                                                        : c[i] + diff * scale;
  }
  // Plane 0 is the mirror itself, facing along its normal; planes 1 to 4 run through one edge
  // each, and plane 5 is the far end, facing back. The corner order decides the sign, so swapping
  // two arguments turns a plane inside out.
  planes[0] = mirrorPlane(c[0], c[1], c[2]);
  planes[1] = mirrorPlane(c[1], c[0], f[0]);
  planes[2] = mirrorPlane(c[2], c[1], f[1]);
  planes[3] = mirrorPlane(c[3], c[2], f[2]);
  planes[4] = mirrorPlane(c[0], c[3], f[3]);
  planes[5] = mirrorPlane(f[2], f[1], f[0]);
}

void uMirror::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  // Accepting ordinary passes only is what stops recursion: the mirror pass draws the units again,
  // as a reflection pass.
  if (!s || s->getPassKind() != cTrans::kPassOrdinary || !mpRTTex || !mpRTTex->mpTexture) return;
  if (isOutOfView(*s)) {
    // mCleared is raised when the clear has been executed, not when it is recorded, so several
    // draw steps may record one before the first reports.
    if (!isCleared()) recordClear(context);
    return;
  }
  const ZeVector3 eye = mirrorRow(s->mViewI, 3);
  recordReflection(context, eye, ZeVector3(mPlane.x, mPlane.y, mPlane.z).dot(eye) + mPlane.w);
}

void uMirror::recordClear(cTrans* context) {
  // If no record can be had, mCleared stays 0 and a later out-of-view draw tries again.
  if (auto* r = context->addRecord<cTransCallbackRecord>()) {
    r->mCode = CMD_CALLBACK;
    r->mpObject = this;
    r->mpFunction = &uMirror::onClearDone;
    r->mArgument = 0;
    r->mInvalidate = 1;
  }
  sRender* render = sRender::get();
  const s32 sub = render ? render->reserveSubScenes(1) : 0;
  context->beginPass(u32(sub), cTrans::kPassReflection, kPassName, kMirrorPassColour);
  mirrorGroup(context, 14, 0);
  context->setRenderTarget(mpRTTex->mpTexture, nullptr, 0, 0, 0, -1, -1);
  context->clear(cTransClear::kColour, mClearColor, 1.0f, 0);
  context->endPass();
}

void uMirror::recordReflection(cTrans* context, const ZeVector3& eye, f32 d) {
  cTrans::TextureBase* out = mpRTTex->mpTexture;
  const s32 rect[4] = {0, 0, s32(out->getWidth()), s32(out->getHeight())};
  ZeVector4 planes[6];
  ZeVector3 corners[4], farCorners[4];
  getReflectionPlanes(eye, planes, corners, farCorners);
  // Vectors are rows, so a world point is reflected first and then seen through the viewer's own
  // view. Both matrices are copied before beginPass, after which getState() is fetched anew for
  // the mirror pass.
  const ZeMatrix view = mReflection * context->getState()->mView;
  const ZeMatrix projection = context->getState()->mProj;
  const f32 clip[4] = {planes[0].x, planes[0].y, planes[0].z, planes[0].w};

  sRender* render = sRender::get();
  const s32 sub = render ? render->reserveSubScenes(1) : 0;
  context->beginPass(u32(sub), cTrans::kPassReflection, kPassName, kMirrorPassColour);
  cTrans::PassState& s = *context->getState();
  context->setViewProjection(view, projection, rect);
  mirrorGroup(context, 5, 0);
  context->setClipPlane(clip);
  context->setClipPlaneEnable(true);
  // Depth-only mode goes on at the lowest order of group 2 and off at 0xFFFFF, the highest 20-bit
  // order, so that scene commands sorted into that group fall between the two.
  mirrorGroup(context, 2, 0);
  mirrorDepthOnly(context, true);
  mirrorGroup(context, 2, 0xFFFFF);
  mirrorDepthOnly(context, false);
  mirrorGroup(context, 0, 0);
  if (mpTarget) context->setRenderTarget(mpTarget, mpTarget, 0, 0, 0, -1, -1);
  mirrorGroup(context, 4, 0);
  context->clear(cTransClear::kColour | cTransClear::kDepth | cTransClear::kStencil, mClearColor, 1.0f, 0);
  // Units are now tested against the reflected frustum instead of the viewer's. Plane 0 doubles as
  // the clip plane: it cuts away what stands behind the mirror, which would otherwise block the
  // view from the reflected eye.
  for (int k = 0; k < 6; ++k) s.mPlane[k] = planes[k];
  context->setClipPlane(clip);
  context->setClipPlaneEnable(true);
  // A reflection reverses the winding of triangles, so culling is flipped while the units draw.
  // This is a toggle: the same line after the call undoes it, and the two must stay paired.
  s.mPassFlags ^= cTrans::kPassFlipCulling;
  if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(cTrans::kPassReflection));
  s.mPassFlags ^= cTrans::kPassFlipCulling;

  mirrorGroup(context, 12, 0);
  context->setClipPlaneEnable(false);
  const u32 targetFlags = mMSAA == 1 ? 1u : mMSAA == 2 ? 2u : 0u;
  context->setRenderTarget(out, out, targetFlags, 0, 0, -1, -1);
  const bool gpus = mGpuCount > 1;
  // With alternate-frame GPUs the old contents may stem from a frame another GPU drew; clearing
  // first makes this frame independent of them.
  if (gpus) context->clear(cTransClear::kColour | cTransClear::kDepth | cTransClear::kStencil, kMirrorBlack, 1.0f, 0);
  shadowpass::selectTechnique(context, tQdRGBICopy, 0);
  context->setTexture(QdBaseSampler, mpTarget);
  // The quad corners are already in clip space, hence the identity matrices.
  context->setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
  mirrorQuadState(context);
  mirrorQuad(context, kCopyQuad);

  // No blur texture: neither half has a target of its own, so both are left out.
  if (mBlur > 0.0f && mpBlurTexture) {
    mirrorGroup(context, 12, 1);
    s.mPassFlags = (s.mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
    mirrorQuadState(context);
    context->setArray(gQdSampleWeights, sWeights, kWeightNum);
    // A texture can't be sampled while it is the render target, so the first half filters the
    // output into mpBlurTexture and the second filters that back. Weights, width and UV limits are
    // set once for both.
    context->setRenderTarget(mpBlurTexture, nullptr, 0, 0, 0, -1, -1);
    if (gpus) context->clear(cTransClear::kColour, kMirrorBlack, 1.0f, 0);
    shadowpass::selectTechnique(context, tQdFilterGaussianBlur, kMirrorBlurFirst);
    context->setParam(gQdBlurWidth, cTrans::Param::ofF32(mBlur));
    const ZeVector4 uvMin(0, 0, 0, 0), uvMax(1, 1, 1, 1);
    context->setVectorIfChanged(gQdScreenUVMin, &uvMin.x);
    context->setVectorIfChanged(gQdScreenUVMax, &uvMax.x);
    context->setTexture(LinearSampler0, out);
    mirrorQuad(context, kBlurQuad);
    context->setRenderTarget(out, nullptr, 0, 0, 0, -1, -1);
    if (gpus) context->clear(cTransClear::kColour, kMirrorBlack, 1.0f, 0);
    shadowpass::selectTechnique(context, tQdFilterGaussianBlur, kMirrorBlurSecond);
    context->setTexture(LinearSampler0, mpBlurTexture);
    mirrorQuad(context, kBlurQuad);
  }
  context->endPass();
}
