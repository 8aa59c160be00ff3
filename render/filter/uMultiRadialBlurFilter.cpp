// The multi-radial-blur filter unit: its request table, the choice of the
// request a view draws, its aim and its passes.
#include "render/filter/uMultiRadialBlurFilter.h"

#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/filter/uRadialBlurFilter.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Draws at most one radial blur per call: select picks a request for the current view, aim turns
// it into a centre, fade and width, and two passes copy the scene into a scratch texture and
// gather that copy back into the scene. The requests sit in a table made by setRequestCapacity and
// written by its owner, with mRadialBlurEntry giving how many are in use. The draw only reads the
// table and never resets that count, so the owner has to keep it current. Without a table, a
// scratch texture or a drawable request, nothing is drawn.
ZE_DTI_DEFINE(uMultiRadialBlurFilter, uFilter, 0, 0)

namespace {

constexpr u32 kMrbCountAttr = ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored;

ZeAllocator* filterUnitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

// The selection's keys of one request, compared in order.
struct Rank {
  u32 mPriority, mSecondary, mDepth, mKey[3];
  // Strict comparison: a full tie returns false, so select keeps the earlier entry. A later key
  // counts only when the ones before it are equal: priorities 5 and 1 at depth 900 beat priorities
  // 5 and 0 at depth 100.
  bool beats(const Rank& o) const {
    if (mPriority != o.mPriority) return mPriority > o.mPriority;
    if (mSecondary != o.mSecondary) return mSecondary > o.mSecondary;
    if (mDepth != o.mDepth) return mDepth < o.mDepth;
    for (int i = 0; i < 3; ++i)
      if (mKey[i] != o.mKey[i]) return mKey[i] > o.mKey[i];
    return false;
  }
};

}  // namespace

uMultiRadialBlurFilter::uMultiRadialBlurFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
  if (sRender* render = sRender::get()) {
    sRender::Size size = render->getBackBufferSize();
    // A back buffer with either side at 0 or below gives way to the screen size. Sides still
    // negative become 0 below, since a cast of -1 to u32 would ask for 4294967295 pixels.
    if (size.mWidth <= 0 || size.mHeight <= 0) size = render->getScreenSize();
    mpTempTexture = render->getTempTexture(kPoolName, kTempSceneName, u32(size.mWidth > 0 ? size.mWidth : 0),
                                           u32(size.mHeight > 0 ? size.mHeight : 0), 1, kTargetFormat,
                                           cTrans::Element::kFlagScreenRelative, 0);
  }
}

uMultiRadialBlurFilter::~uMultiRadialBlurFilter() {
  freeTable();
  mRadialBlurEntry = 0;
  if (sRender* render = sRender::get(); render && mpTempTexture)
    render->releaseTempTexture(mpTempTexture, kPoolName, kTempSceneName);
  mpTempTexture = nullptr;
}

void uMultiRadialBlurFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addAccessor<&uMultiRadialBlurFilter::getRadialBlurNum>(this, "mRadialBlurNum", ZeProperty::kU32,
                                                               kMrbCountAttr);
  list->addAccessor<&uMultiRadialBlurFilter::getRadialBlurEntry>(this, "mRadialBlurEntry", ZeProperty::kU32,
                                                                 kMrbCountAttr);
}

void uMultiRadialBlurFilter::freeTable() {
  filterUnitHeap()->free(mpRadialBlurEntry);
  mpRadialBlurEntry = nullptr;
}

void uMultiRadialBlurFilter::setRequestCapacity(u32 count) {
  if (count == mRadialBlurNum) return;
  // The old table goes and both counts drop to 0 before anything can fail, so each early return
  // below leaves a null table with capacity 0, which select and draw test for.
  freeTable();
  mRadialBlurNum = 0;
  mRadialBlurEntry = 0;
  // Keeps the byte size inside 32 bits: 44739242 records of 96 bytes are 4294967232 bytes, and one
  // more would wrap to a tiny allocation.
  if (count == 0 || count > 0xFFFFFFFFu / kEntryBytes) return;
  mpRadialBlurEntry = static_cast<Request*>(filterUnitHeap()->alloc(count * kEntryBytes, alignof(Request)));
  if (!mpRadialBlurEntry) return;
  // A zeroed record has an empty view mask and 0 samples, so select passes over it until the owner
  // writes it.
  std::memset(static_cast<void*>(mpRadialBlurEntry), 0, count * kEntryBytes);
  mRadialBlurNum = count;
}

bool uMultiRadialBlurFilter::drawable(const Request& r) {
  // The lower bound on samples also protects draw, where samples - 2 would wrap below zero for 0
  // or 1.
  return r.mSamples >= kMinSamples && isBlendOpCode(r.mBlendOp) && r.mSrcBlend <= kBlendFactorCodeMax &&
         r.mDstBlend <= kBlendFactorCodeMax;
}

s32 uMultiRadialBlurFilter::select(u32 view, const ZeMatrix& viewMatrix, f32 depthScale) const {
  // The view mask has 8 bits, so a view index of 8 or more can match no request.
  if (!mpRadialBlurEntry || view >= 8) return -1;
  const u32 n = mRadialBlurEntry < mRadialBlurNum ? mRadialBlurEntry : mRadialBlurNum;
  const u32 bit = 1u << view;
  const ZeMatrix& v = viewMatrix;
  // The lowest starting rank; a screen request beats it through depth 0 even when its priorities
  // and keys are all 0.
  Rank best{0, 0, kFarDepth, {0, 0, 0}};
  s32 chosen = -1;
  for (u32 i = 0; i < n; ++i) {
    const Request& r = mpRadialBlurEntry[i];
    if (!(r.mViewMask & bit) || !drawable(r)) continue;
    u32 depth = 0;
    if (r.mMode != kModeScreen) {
      // View-space z from the third column of the matrix. The absolute value ranks a point behind
      // the camera like one equally far in front: z = -12.7 with a scale of 1 gives depth 12.
      const f32 z = std::fabs(r.mPos[0] * v.m[0].z + r.mPos[1] * v.m[1].z + r.mPos[2] * v.m[2].z + v.m[3].z) *
                    depthScale;
      // Truncated to an integer; anything past the far depth (or not a
      // number) is as far as the far depth.
      depth = z < f32(kFarDepth) ? u32(z) : kFarDepth;
    }
    const Rank rank{r.mPriority, r.mSecondaryPriority, depth, {r.mKey[0], r.mKey[1], r.mKey[2]}};
    if (rank.beats(best)) {
      best = rank;
      chosen = s32(i);
    }
  }
  return chosen;
}

uMultiRadialBlurFilter::Aim uMultiRadialBlurFilter::aim(const Request& r, const ZeMatrix& view,
                                                        const ZeMatrix& viewProj, const ZeVector3& eye) {
  // The same mPos fills both the screen centre and the world point, and the mode decides which one
  // counts. The order must follow AimSettings: distance ramp, then the vertical pair, then the
  // horizontal pair.
  return uRadialBlurFilter::aimOf({r.mMode, r.mPos[0], r.mPos[1], ZeVector3(r.mPos[0], r.mPos[1], r.mPos[2]),
                                   r.mBlurWidth, r.mFadeNear, r.mFadeFar, r.mYInner, r.mYOuter, r.mXInner, r.mXOuter},
                                  view, viewProj, eye);
}

void uMultiRadialBlurFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !mpTempTexture || !mpRadialBlurEntry || mRadialBlurEntry == 0) return;
  const s32 chosen = select(context->mViewportNo, s->mView, s->mPersScale);
  if (chosen < 0) return;
  const Request& r = mpRadialBlurEntry[chosen];
  cTrans::TextureBase* scene = s->mpRefTexture;
  const s32 v[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  const s32 scratch[2] = {s32(mpTempTexture->getWidth()), s32(mpTempTexture->getHeight())};
  const ZeVector3 eye(s->mViewI.m[3].x, s->mViewI.m[3].y, s->mViewI.m[3].z);
  const Aim at = aim(r, s->mView, s->mViewProj, eye);

  setDrawState(context, 0);
  addMarker(context, false, "MultiRadialBlurFilter");
  // The gather cannot sample the scene while drawing into it, so the scene is first copied to the
  // scratch texture over the same viewport rectangle.
  context->setRenderTarget(mpTempTexture, nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterRadialBlur, kCopyVariation);
  setFloat(context, gQdBrightPassThreshold, r.mBrightThreshold);
  bindScene(context, scene);
  drawScreenPass(context, v, v, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);

  context->setRenderTarget(scene, scene, 0, 0, 0, -1, -1);
  const f32 n = f32(r.mSamples), h = at.mFade;
  const f32* c = r.mColor;
  u32 variation, blend;
  f32 colour[4];
  // Without blending the fade moves the tint from white to the request's colour, and the sum is
  // shared among the samples: 4 samples, fade 0.5 and a channel of 0.6 give (0.5 + 0.3) / 4 = 0.2.
  if (r.mBlendOp == 0) {
    variation = u32(r.mSamples) - 2;
    blend = kOpaqueBlendWord;
    for (int i = 0; i < 3; ++i) colour[i] = ((1.0f - h) + h * c[i]) / n;
    colour[3] = c[3];
  } else {
    // Blending variations follow the opaque ones: 2 samples select 0 when opaque and 15 here. The
    // fade now scales only the alpha.
    variation = u32(r.mSamples) + 13;
    blend = blendWordOf(r.mSrcBlend, r.mDstBlend, r.mBlendOp);
    for (int i = 0; i < 3; ++i) colour[i] = c[i];
    colour[3] = c[3] * h;
  }
  selectVariation(context, tQdFilterRadialBlur, variation);
  setFloat(context, gQdBlurStart, r.mBlurStart);
  setFloat(context, gQdBlurWidth, at.mWidth);
  const f32 tw = f32(scratch[0] ? scratch[0] : 1), th = f32(scratch[1] ? scratch[1] : 1);
  // Converts the centre from a share of the viewport to a share of the scratch texture. For a
  // viewport from 960 to 1920 in a 1920 wide texture, mX = 0.5 becomes (960 + 480) / 1920 = 0.75.
  const f32 centre[4] = {(f32(v[0]) + f32(v[2] - v[0]) * at.mX) / tw, (f32(v[1]) + f32(v[3] - v[1]) * at.mY) / th,
                         0.0f, 0.0f};
  context->setVectorIfChanged(gQdScreenCenter, centre);
  context->setVectorIfChanged(gQdScaleColor, colour);
  setFloat(context, gQdBrightPassThreshold, r.mBrightThreshold);
  bindScene(context, mpTempTexture);
  drawScreenPass(context, v, v, scratch, kScreenRasterWord, blend, kWhite);
  addMarker(context, true, nullptr);
}
