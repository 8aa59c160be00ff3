// Tone-map control unit: measurement, readback, adaptation and publication.
#include "render/filter/uToneMapControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

// Turns the scene's measured luminance into the exposure factor that the camera viewports carry. A
// draw shrinks the quarter-size scene copy through ever smaller targets into one texel per view of
// the ring head, relative to a scale taken from the current luminance. A later move rotates the
// ring, multiplies a scale back into the occlusion count or staging copy it reads, and eases
// mCurLuminance towards the result. That value also sets the next draw's scale, so measurement and
// adaptation feed each other. moveAfter publishes what move worked out and has to follow it.
ZE_DTI_DEFINE(uToneMapControl, uFilter, 0, 0)

namespace {

// At the default mid grey this luminance gives a neutral factor: 1 / (0.18 * 5.556) = 1.
constexpr f32 kDefaultLuminance = 1.0f / 0.18f;
constexpr u32 kTargetFlags = cTrans::Element::kFlagRenderTarget;
constexpr u32 kSceneFlags = cTrans::Element::kFlagRenderTarget | cTrans::Element::kFlagScreenRelative;
constexpr u32 kClearBlack = 0xFF000000u;
constexpr u32 kGroupAttr = 6;
constexpr u32 kClosedGroupAttr = 2;
constexpr u32 kRefAttr = 3;
constexpr u32 kArrayAttr = ZeProperty::kAttrArray;
constexpr u32 kPublishedArrayAttr = ZeProperty::kAttrArray | 1;
constexpr u32 kVariationLogCopy = 0, kVariationReduce = 1, kVariationCombine = 2, kVariationQuery = 3;

// Targets are borrowed from the renderer's pool under a pool name and a target name; giveTarget
// has to hand them back under the same pair. Without a renderer the result is null.
cTrans::Texture* takeTarget(sRender* render, const char* name, u32 width, u32 height, u32 flags) {
  return render ? render->getTempTexture(uToneMapControl::kPoolName, name, width, height, 1,
                                         uToneMapControl::kTargetFormat, flags, 0)
                : nullptr;
}

// The member is nulled even when the renderer is already gone, so a second call does nothing.
void giveTarget(sRender* render, cTrans::Texture*& texture, const char* name) {
  if (render && texture) render->releaseTempTexture(texture, uToneMapControl::kPoolName, name);
  texture = nullptr;
}

template <class T>
void releaseElement(T*& element) {
  if (element) element->release();
  element = nullptr;
}

// A missing texture counts as one texel, which keeps the result usable as a divisor.
s32 sizeOf(const cTrans::TextureBase* t, int axis) {
  return t ? s32(axis ? t->getHeight() : t->getWidth()) : 1;
}

// One full-screen pass of the measurement: target, technique, source
// texture and the quad from `source` of a texture of `size` over `dest`.
void measurePass(cTrans* c, cTrans::TextureBase* target, u32 technique, u32 variation, cTrans::TextureBase* from,
                 const s32 dest[4], const s32 source[4], const s32 size[2]) {
  // dest is in texels of the target, source in texels of the texture read, whose extent is size. A
  // pass shrinks the picture by making dest the smaller of the two.
  c->setRenderTarget(target, nullptr, 0, 0, 0, -1, -1);
  uFilter::selectVariation(c, technique, variation);
  c->setTexture(QdBaseSampler, from);
  uFilter::drawScreenPass(c, dest, source, size, uFilter::kScreenRasterWord, uFilter::kOpaqueBlendWord,
                          uFilter::kWhite);
}

// The chain from the log copy down to one 4 x 4 target, reading `source`
// of the log copy.
void reduceChain(cTrans* c, cTrans::TextureBase* logScene, const s32 source[4], cTrans::TextureBase* to64,
                 cTrans::TextureBase* to16, cTrans::TextureBase* to4) {
  // to64 and to16 are scratch; only to4 outlives the call. The first pass stretches any source
  // rectangle over the full 64 x 64 square, so the whole view and its centre go through the same
  // two divisions by 4 afterwards.
  const s32 logSize[2] = {sizeOf(logScene, 0), sizeOf(logScene, 1)};
  const s32 r64[4] = {0, 0, 64, 64}, s64[2] = {64, 64};
  const s32 r16[4] = {0, 0, 16, 16}, s16[2] = {16, 16};
  const s32 r4[4] = {0, 0, 4, 4};
  measurePass(c, to64, tQdScreenCopy, 0, logScene, r64, source, logSize);
  measurePass(c, to16, tQdAvgLogCopy, kVariationReduce, to64, r16, r64, s64);
  measurePass(c, to4, tQdAvgLogCopy, kVariationReduce, to16, r4, r16, s16);
}

bool isFinite(f32 v) { return std::isfinite(v); }

}  // namespace

uToneMapControl::uToneMapControl() {
  // These arrays have no initialisers in the class. The average starts equal to the current
  // luminance, so adaptation stands still until a first reading arrives.
  for (u32 i = 0; i < kViewNum; ++i) {
    mAvgLuminance[i] = kDefaultLuminance;
    mCurLuminance[i] = kDefaultLuminance;
    mToneMapFactor[i] = 1.0f;
    mReadbackScale[i] = 1.0f;
    for (u32 r = 0; r < kRingNum; ++r) mScaleHistory[r][i] = 1.0f;
  }
  sRender* render = sRender::get();
  sRender::Size back = render ? render->getBackBufferSize() : sRender::Size{};
  // An empty back buffer falls back to the screen size. Negative sizes are cut to 0 below before
  // the unsigned conversion, which would otherwise make them huge.
  if (render && (back.mWidth <= 0 || back.mHeight <= 0)) back = render->getScreenSize();
  // An eighth of the screen, to match the rectangle measureLuminance draws: 1920 x 1080 gives 240
  // x 135.
  mpLogScene = takeTarget(render, "LogScene", u32(std::max(back.mWidth, 0)) / 8, u32(std::max(back.mHeight, 0)) / 8,
                          kSceneFlags);
  mpLogScene64 = takeTarget(render, "LogScene64", 64, 64, kTargetFlags);
  mpLogScene16 = takeTarget(render, "LogScene16", 16, 16, kTargetFlags);
  mpLogScene4 = takeTarget(render, "LogScene4", 4, 4, kTargetFlags);
  mpLogScene4C = takeTarget(render, "LogScene4C", 4, 4, kTargetFlags);
  mpDummy = takeTarget(render, "Dummy", kDummySize, kDummySize, kTargetFlags);
  // Has the size and format of the ring textures, because copyResource needs matching textures.
  mpReadback = new cTrans::Texture(kViewNum, 1, 1, kLuminanceFormat, cTrans::Element::kFlagStaging, 0, kClearBlack);
  for (cTrans::Texture*& t : mpLuminance)
    t = new cTrans::Texture(kViewNum, 1, 1, kLuminanceFormat, kTargetFlags, 0, kClearBlack);
  for (cTrans::OcclusionQuery*& q : mpQuery) q = new cTrans::OcclusionQuery;
}

uToneMapControl::~uToneMapControl() {
  // Without this the viewports would keep the last published type with no unit left to update
  // their factor.
  if (sCamera* cameras = sCamera::get())
    for (u32 k = 0; k < kViewNum; ++k)
      if (getTransView() & (1u << k))
        if (sCamera::Viewport* v = cameras->getViewport(k)) v->mToneMapType = 0;
  sRender* render = sRender::get();
  giveTarget(render, mpLogScene, "LogScene");
  giveTarget(render, mpLogScene64, "LogScene64");
  giveTarget(render, mpLogScene16, "LogScene16");
  giveTarget(render, mpLogScene4, "LogScene4");
  giveTarget(render, mpLogScene4C, "LogScene4C");
  giveTarget(render, mpDummy, "Dummy");
  // The ring, the staging texture and the queries were made with new, so they are released
  // directly and not through the pool.
  for (cTrans::Texture*& t : mpLuminance) releaseElement(t);
  releaseElement(mpReadback);
  for (cTrans::OcclusionQuery*& q : mpQuery) releaseElement(q);
}

void uToneMapControl::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "ToneMapping", kGroupAttr);
  list->addMember(this, "mToneMapType", P::kU32, &mToneMapType);
  list->addMember(this, "mAdjustCurve", P::kHermiteCurve, &mAdjustCurve);
  list->addMember(this, "mMidGray", P::kF32, &mMidGray);
  list->addMember(this, "mMinLuminance", P::kF32, &mMinLuminance);
  list->addMember(this, "mMaxLuminance", P::kF32, &mMaxLuminance);
  list->addMember(this, "mBtSensitivity", P::kF32, &mBtSensitivity);
  list->addMember(this, "mDkSensitivity", P::kF32, &mDkSensitivity);
  list->addMember(this, "mCenterRegion", P::kF32, &mCenterRegion);
  list->addMember(this, "mCenterWeight", P::kF32, &mCenterWeight);
  list->addMarker(this, P::kGroup, "AvgLuminance", kGroupAttr);
  list->addArray(this, "mAvgLuminance", P::kF32, mAvgLuminance, kArrayAttr);
  list->addMember(this, "mQueryEnable", P::kBool, &mQueryEnable);
  list->addMarker(this, P::kGroup, "ToneMapFactor", kClosedGroupAttr);
  list->addArray(this, "mCurLuminance", P::kF32, mCurLuminance, kPublishedArrayAttr);
  list->addArray(this, "mToneMapFactor", P::kF32, mToneMapFactor, kPublishedArrayAttr);
  list->addMarker(this, P::kGroup, "TempTexture", kClosedGroupAttr);
  list->addMember(this, "mpLogScene", P::kClassRef, &mpLogScene, kRefAttr);
  list->addMember(this, "mpLogScene64", P::kClassRef, &mpLogScene64, kRefAttr);
  list->addMember(this, "mpLogScene16", P::kClassRef, &mpLogScene16, kRefAttr);
  list->addMember(this, "mpLogScene4", P::kClassRef, &mpLogScene4, kRefAttr);
  list->addMember(this, "mpLogScene4C", P::kClassRef, &mpLogScene4C, kRefAttr);
  // Binds the ring slot and not one texture, so the property shows whichever texture is the head
  // after each rotation.
  list->addMember(this, "mpAvgLuminance", P::kClassRef, &mpLuminance[0], kRefAttr);
}

void uToneMapControl::measureLuminance(cTrans* c) {
  cTrans::PassState* s = c ? c->getState() : nullptr;
  cTrans::TextureBase* quarter = s ? s->mpRefQuarterTexture : nullptr;
  if (!quarter) return;
  const s32 V[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  // Changed before the marker and the passes, so that all of them are recorded under the measuring
  // phase.
  s->mKey = cTrans::withPhase(s->mKey, kMeasurePass, kMeasureOrder);
  addMarker(c, false, kMarker);

  // Q is the view inside the quarter-size copy and D the same view at half that size. A 1920 x
  // 1080 view gives Q 480 x 270 and D 240 x 135.
  const s32 Q[4] = {V[0] / 4, V[1] / 4, V[2] / 4, V[3] / 4};
  const s32 D[4] = {Q[0] / 2, Q[1] / 2, Q[2] / 2, Q[3] / 2};
  const s32 quarterSize[2] = {sizeOf(quarter, 0), sizeOf(quarter, 1)};
  measurePass(c, mpLogScene, tQdAvgLogCopy, kVariationLogCopy, quarter, D, Q, quarterSize);

  const s32 w = D[2] - D[0], h = D[3] - D[1];
  // Margins that centre a region of mCenterRegion of each side. With 240 x 135 and 0.5 they are
  // (240 - 120) / 2 = 60 and (135 - 67) / 2 = 34, so C is 60, 34, 180, 101.
  const s32 mx = (w - ZeMath::truncateToS32(f32(w) * mCenterRegion)) / 2;
  const s32 my = (h - ZeMath::truncateToS32(f32(h) * mCenterRegion)) / 2;
  const s32 C[4] = {D[0] + mx, D[1] + my, D[2] - mx, D[3] - my};
  reduceChain(c, mpLogScene, D, mpLogScene64, mpLogScene16, mpLogScene4);
  // Overwrites the 64 and 16 targets of the chain before, whose result is already kept in
  // mpLogScene4.
  reduceChain(c, mpLogScene, C, mpLogScene64, mpLogScene16, mpLogScene4C);

  const u32 v = c->mViewportNo < kViewNum ? c->mViewportNo : 0;
  // A query can only report a share of the pixels, so the measure is taken relative to four times
  // the current luminance. At a current value of 5 the scale is 20: 5 comes back as a quarter of
  // the pixels, and a reading tops out at 20 until adaptation raises the scale.
  const f32 scale = mCurLuminance[v] * 4.0f;
  // Row 0, because the combine pass below draws into ring entry 0.
  mScaleHistory[0][v] = scale;
  c->setParam(gQdAvgLogScale, cTrans::Param::ofF32(1.0f / std::max(scale, 0.01f)));
  cTrans::Texture* head = mpLuminance[0];
  c->setRenderTarget(head, nullptr, 0, 0, 0, -1, -1);
  selectVariation(c, tQdAvgLogCopy, kVariationCombine);
  c->setTexture(QdBaseSampler, mpLogScene4);
  c->setTexture(QdBasePrevSampler, mpLogScene4C);
  c->setParam(gQdTextureBlendFactor, cTrans::Param::ofF32(mCenterWeight));
  // A rectangle one texel wide, so each view leaves the others' results in the shared texture
  // alone; view 3 covers x from 3 to 4.
  const s32 texel[4] = {s32(v), 0, s32(v) + 1, 1}, r4[4] = {0, 0, 4, 4}, s4[2] = {4, 4};
  drawScreenPass(c, texel, r4, s4, kScreenRasterWord, kOpaqueBlendWord, kWhite);

  cTrans::OcclusionQuery* query = mpQuery[v];
  if (mQueryEnable && query) {
    c->setRenderTarget(mpDummy, nullptr, 0, 0, 0, -1, -1);
    c->setTexture(QdBaseSampler, head);
    selectVariation(c, tQdAvgLogCopy, kVariationQuery);
    // The query object is stamped with this frame: released before the
    // frame is translated, it waits for the translation to pass.
    if (sRender* render = sRender::get()) query->stamp(render->getFrame());
    // The begin and end records must enclose this one quad, since any other draw between them
    // would add to the pixel count.
    if (auto* begin = c->addRecord<cTransQuery>()) {
      begin->mCode = CMD_QUERY;
      begin->mEnd = 0;
      begin->mpQuery = query;
    }
    // The first coordinate pair stays on the view's texel. The second grows by 1/65536 per pixel
    // across and 1/256 per pixel down, so a row of 256 pixels spans exactly one row step and each
    // pixel has its own level.
    const f32 u = f32(v) / f32(sizeOf(head, 0)), du = 1.0f / f32(kDummySize);
    const ScreenVertex q[4] = {{-1, 1, 0, kWhite, u, 0, 0, 0},
                               {-1, -1, 0, kWhite, u, 0, 0, 1},
                               {1, 1, 0, kWhite, u, 0, du, 0},
                               {1, -1, 0, kWhite, u, 0, du, 1}};
    const s32 dummy[4] = {0, 0, s32(kDummySize), s32(kDummySize)};
    drawScreenVertices(c, dummy, q, kScreenRasterWord, kOpaqueBlendWord);
    if (auto* end = c->addRecord<cTransQuery>()) {
      end->mCode = CMD_QUERY;
      end->mEnd = 1;
      end->mpQuery = query;
    }
  }
  // The passes above drew to targets of other sizes, so the view's own rectangle is set again for
  // what follows.
  c->setViewport(V, 0.0f, 1.0f);
  addMarker(c, true, nullptr);
}

void uToneMapControl::move() {
  // The entry after the head becomes the head; the old head's scales are
  // this move's readback scales.
  cTrans::Texture* oldHead = mpLuminance[0];
  f32 scale[kViewNum];
  std::memcpy(scale, mScaleHistory[0], sizeof(scale));
  // Entries A, B, C, D become B, C, D, A, and the scale rows shift with them. The next draw then
  // writes the texture that was drawn longest ago.
  for (u32 r = 0; r + 1 < kRingNum; ++r) {
    mpLuminance[r] = mpLuminance[r + 1];
    std::memcpy(mScaleHistory[r], mScaleHistory[r + 1], sizeof(scale));
  }
  mpLuminance[kRingNum - 1] = oldHead;
  std::memcpy(mScaleHistory[kRingNum - 1], scale, sizeof(scale));

  // Reading comes before adapting, so a result that has arrived counts in this same move. When
  // none has, mAvgLuminance keeps its last value and adaptation goes on towards it.
  if (mQueryEnable) readQueries(scale);
  else readStaging(scale);
  const AdjustRange range = adjustRange();
  for (u32 i = 0; i < kViewNum; ++i)
    if (getTransView() & (1u << i)) adapt(i, range);
}

void uToneMapControl::readQueries(const f32 scale[kViewNum]) {
  for (u32 i = 0; i < kViewNum; ++i) {
    cTrans::OcclusionQuery* q = mpQuery[i];
    if (!q || !q->mpQuery[0] || q->mReadIndex == q->mWriteIndex) continue;
    u64 count = 0;
    // One result per move, asked for without waiting: one not ready yet is
    // asked for again at the next move.
    if (q->read(&count, 1) == 0 || count == 0xFFFFFFFFu) continue;
    // A count of 16384 is a quarter of the 65536 pixels; with a scale of 20 it reads as 5.
    mAvgLuminance[i] = f32(count) * scale[i] * (1.0f / f32(kQueryPixels));
  }
}

void uToneMapControl::readStaging(const f32 scale[kViewNum]) {
  sRender* render = sRender::get();
  gpu::Context* device = render ? render->getContext() : nullptr;
  if (!device || !mpReadback) return;
  gpu::Texture* staging = mpReadback->mpTexture[0];
  if (!staging) return;
  // The copy made at the last move is read now, when the device has it; a
  // copy still in flight is looked at again next move.
  if (mbReadbackPending) {
    gpu::Mapped mapped;
    const gpu::Result r = device->map(staging, 0, gpu::kMapRead, kMapDoNotWait, &mapped);
    // Returning with the flag still set also skips the new copy below, so a copy in flight is not
    // overwritten before it has been read.
    if (gpu::failed(r) || !mapped.mpData) return;
    f32 texel[kViewNum];
    // Copied out before unmap, after which the mapped pointer is no longer valid.
    std::memcpy(texel, mapped.mpData, sizeof(texel));
    device->unmap(staging, 0);
    for (u32 i = 0; i < kViewNum; ++i) mAvgLuminance[i] = texel[i] * mReadbackScale[i];
    mbReadbackPending = false;
  }
  cTrans::Texture* head = mpLuminance[0];
  gpu::Texture* source = head ? head->mpTexture[head->getCopy()] : nullptr;
  if (!source) return;
  device->copyResource(staging, source);
  std::memcpy(mReadbackScale, scale, sizeof(mReadbackScale));
  mbReadbackPending = true;
}

uToneMapControl::AdjustRange uToneMapControl::adjustRange() const {
  AdjustRange range;
  range.mOn = mMaxLuminance > mMinLuminance;
  if (range.mOn) {
    // The added 1 keeps the logarithm finite at luminance 0. The default limits 0.1 and 50 give a
    // start of 0.095 and a span of 3.836.
    range.mLogMin = std::log(mMinLuminance + 1.0f);
    range.mLogSpan = std::log(mMaxLuminance + 1.0f) - range.mLogMin;
  }
  return range;
}

void uToneMapControl::adapt(u32 i, const AdjustRange& range) {
  if (i >= kViewNum) return;
  f32 m = mAvgLuminance[i];
  // The inverse of mid grey stands in for an unusable measure, as it leads to a factor of 1 when
  // the curve leaves it unchanged.
  if (!isFinite(m)) m = 1.0f / mMidGray;
  f32 c = mCurLuminance[i];
  // Covers a fixed share of the gap per move, with separate rates for rising and falling. From 2
  // towards 10 at 0.05 the step is 0.4, giving 2.4.
  c += (m - c) * (m > c ? mDkSensitivity : mBtSensitivity);
  c = std::max(c, mMinLuminance);
  // The upper limit is applied last and wins if the two are crossed. A NaN passes both comparisons
  // unchanged, hence the check that follows.
  c = std::min(c, mMaxLuminance);
  // A NaN setting or measure never stays in the adapted value.
  if (!isFinite(c)) c = isFinite(mCurLuminance[i]) ? mCurLuminance[i] : kDefaultLuminance;
  // Stored before the curve is applied, so the curve shapes only the published factor and not the
  // next adaptation or measuring scale.
  mCurLuminance[i] = c;
  f32 shaped = c;
  if (range.mOn) {
    const f32 a = range.mLogMin, r = range.mLogSpan;
    // x is 0 at the minimum luminance and 1 at the maximum. A curve that returns x unchanged gives
    // back c.
    const f32 x = (std::log(c + 1.0f) - a) / r;
    const f32 y = ZeMath::evalSplineCurve8(mAdjustCurve.mValue, x);
    shaped = std::exp(y * r + a) - 1.0f;
    if (!isFinite(shaped)) shaped = c;
  }
  // The floor caps the factor at 1000. At mid grey 0.18 an unshaped luminance of 50 gives 1 / 9,
  // about 0.11.
  const f32 factor = 1.0f / std::max(mMidGray * shaped, 0.001f);
  mToneMapFactor[i] = isFinite(factor) ? factor : 1.0f / 0.001f;
}

void uToneMapControl::moveAfter() {
  sCamera* cameras = sCamera::get();
  if (!cameras) return;
  const bool drawn = isDraw();
  for (u32 k = 0; k < kViewNum; ++k) {
    if (!(getTransView() & (1u << k))) continue;
    sCamera::Viewport* v = cameras->getViewport(k);
    if (!v) continue;
    // An undrawn unit publishes type 0, but the factor is still written and is current when
    // drawing resumes.
    v->mToneMapType = drawn ? mToneMapType : 0;
    v->mToneMapFactor = mToneMapFactor[k];
  }
}
