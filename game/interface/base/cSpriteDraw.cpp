// Drawing a layout sprite: its quad's corners through the world matrix, its
// texture coordinates and blend state, as a flat screen quad or, under a
// depth sprite, placed into the 3D scene.
#include "effect/QuadParam.h"
#include "effect/particle/uEffectVFR.h"
#include "game/interface/base/cSprite.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace {

// The interface target: draw contexts of this pass kind draw sprites.
constexpr u32 kSpriteTargetKind = cTrans::kPassOrdinary;
constexpr f32 kSpriteHalfWidth = 640.0f;
constexpr f32 kSpriteHalfHeight = 360.0f;
constexpr f32 kSpriteInvHalfWidth = 0.0015625f;
constexpr f32 kSpriteInvHalfHeight = 0.0027777778f;
constexpr f32 kSpriteVertexSize = 1.0f;
constexpr u16 kSpriteVertexValue = 256;
// Depth sprites are recorded with depth test off and depth writes on.
constexpr u32 kSpriteDepthFlags = 24;
// The look of a depth sprite's own view: from the origin towards +z.
constexpr f32 kSpriteViewTarget = 100.0f;

// The usual blend (source alpha over the inverse) of a sprite that is
// opaque throughout, its colour's alpha full and its texture's too, gives
// the source itself: it draws unblended (one, zero), the same picture
// without reading the target.
constexpr u16 kBlendSrcAlpha = 4, kBlendInvSrcAlpha = 5, kBlendOne = 1, kBlendZero = 0;
constexpr u32 kSpriteAlphaFull = 0xFF000000u;

u32 spriteStateWord(const cSprite& s) {
  u32 src = s.mSrcAlpha & 15, dst = s.mDstAlpha & 15;
  const u32 op = s.mOpAlpha & 7;
  if (op == 0 && src == kBlendSrcAlpha && dst == kBlendInvSrcAlpha && (s.mWColor & kSpriteAlphaFull) == kSpriteAlphaFull &&
      s.mprTexture && s.mprTexture->mbOpaque)
    src = kBlendOne, dst = kBlendZero;
  return op << 5 | src << 8 | dst << 12;
}

bool spriteIsDepth(const cSprite& s) {
  u32 n = 0;
  for (const cSprite* p = &s; p && n < cSprite::kChainMax; p = p->mpParent, ++n)
    if (p->mbTransZ) return true;
  return false;
}

bool spriteMayDraw(const cSprite& s, const cTrans* context, const void* owner) {
  if (!context || !context->mpState || context->mpState->getPassKind() != kSpriteTargetKind) return false;
  if (!((s.mTransView >> (context->mViewportNo & 31)) & 1)) return false;
  return owner && s.mprTexture && s.mIsDisp;
}

// The four corners (top-left, top-right, bottom-left, bottom-right) of the
// sprite rectangle through the world matrix, with their texture coordinates.
void spriteCorners(const cSprite& s, QuadParam out[4]) {
  const ZeRect& r = s.mSprRect;
  const ZeMatrix& m = s.mWMat;
  const f32 xs[4] = {f32(r.left), f32(r.right), f32(r.left), f32(r.right)};
  const f32 ys[4] = {f32(r.top), f32(r.top), f32(r.bottom), f32(r.bottom)};
  // The image rectangle's corners as unsigned 16-bit texel positions.
  const u16 l = u16(s.mImageRect.left), t = u16(s.mImageRect.top);
  const u16 w = u16(s.mImageRect.right - s.mImageRect.left), h = u16(s.mImageRect.bottom - s.mImageRect.top);
  const f32 us[4] = {f32(l), f32(l) + f32(w), f32(l), f32(l) + f32(w)};
  const f32 vs[4] = {f32(t), f32(t), f32(t) + f32(h), f32(t) + f32(h)};
  const ZeVector3 none(0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    const f32 x = xs[i], y = ys[i];
    const f32 q = x * m.m[0].w + y * m.m[1].w + 1.0f;
    const ZeVector3 p((x * m.m[0].x + y * m.m[1].x + m.m[3].x) / q, (x * m.m[0].y + y * m.m[1].y + m.m[3].y) / q,
                      (x * m.m[0].z + y * m.m[1].z + m.m[3].z) / q);
    const f32 uv[2] = {us[i] * s.mprTexture->mInvWidth, vs[i] * s.mprTexture->mInvHeight};
    QuadParam work;
    work.set(p, s.mWColor, uv, kSpriteVertexSize, kSpriteVertexValue, none, none);
    out[i].copyFrom(work);
  }
}

// The depth value of layout depth z: clip z / clip w of (0, 0, z) under the
// view's camera, or z itself without one.
f32 spriteDepthValue(u32 view, f32 z) {
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(view) : nullptr;
  if (!camera) return z;
  ZeMatrix look, projection;
  ZeMatrix::makeLookAt(look, ZeVector3(0, 0, 0), ZeVector3(0, 0, kSpriteViewTarget), ZeVector3(0, 1, 0));
  ZeMatrix::makePerspective(projection, camera->mNearPlane, camera->mFarPlane, camera->mFov * uCamera::kDegToRad,
                            camera->mAspect);
  const ZeMatrix vp = look * projection;
  const f32 clipZ = z * vp.m[2].z + vp.m[3].z, clipW = z * vp.m[2].w + vp.m[3].w;
  return clipZ / clipW;
}

// Each corner from layout space into the scene through the context's
// inverse view-projection.
void spritePlaceInScene(const cTrans* context, QuadParam corners[4]) {
  const ZeMatrix& inverse = context->mpState->mViewProjI;
  for (int i = 0; i < 4; ++i) {
    f32* p = corners[i].mPos;
    const f32 x = (p[0] - kSpriteHalfWidth) * kSpriteInvHalfWidth;
    const f32 y = (kSpriteHalfHeight - p[1]) * kSpriteInvHalfHeight;
    const f32 z = spriteDepthValue(context->mViewportNo, p[2]);
    f32 out[4];
    for (int c = 0; c < 4; ++c)
      out[c] = x * inverse.m[0][c] + y * inverse.m[1][c] + z * inverse.m[2][c] + inverse.m[3][c];
    for (int c = 0; c < 3; ++c) p[c] = out[c] / out[3];
  }
}

}  // namespace

void cSprite::draw(cTrans* context, const void* owner) {
  if (!spriteMayDraw(*this, context, owner)) return;
  sPrim* prim = sPrim::get();
  if (!prim) return;
  QuadParam corners[4];
  spriteCorners(*this, corners);
  const bool depth = spriteIsDepth(*this);
  if (depth)
    for (QuadParam& c : corners) c.mPos[2] = mWMat.m[3].z;
  sPrim::Context* batch = prim->begin(context, depth ? kBatchDepth : kBatchFlat, owner);
  if (!batch) return;
  batch->mTextureSetNo = prim->registerTextureSet(mprTexture, nullptr, nullptr);
  const u32 state = spriteStateWord(*this);
  if (!depth) {
    batch->drawQuad(corners, state, 0, mWPri);
    return;
  }
  spritePlaceInScene(context, corners);
  uEffectVFR::writeVertsType2(batch, corners[0], corners[1], corners[2], corners[3], 0, state, kSpriteDepthFlags, 0,
                              mWPri);
}
