// Bloom filter unit: targets, properties and the passes.
#include "render/filter/uBloomFilter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Adds a glow around bright parts of the scene, working from the quarter-size copy in the pass
// state. The pre-pass applies the threshold, halves the result three times, blurs the four levels
// from the smallest up, and adds the smaller ones onto level 0; the composite then adds level 0,
// tinted, onto the scene. In mono the levels live in targets held from constructor to destructor.
// In stereo they are packed into the quarter-size copy itself, and the composite has to know where
// level 0 lies in it.
ZE_DTI_DEFINE(uBloomFilter, uFilter, 0, 0)

namespace {

constexpr const char* kBloomGlareName[uBloomFilter::kLevelNum] = {"GlareTemp0", "GlareTemp1", "GlareTemp2", "GlareTemp3"};
// Level 0 has no pool name because the constructor creates that texture directly, with a clear
// value of its own. The other names serve both to take a target and to give it back, so they must
// match.
constexpr const char* kBloomLevelName[uBloomFilter::kLevelNum] = {nullptr, "BloomTemp1", "BloomTemp2", "BloomTemp3"};
constexpr u32 kBloomGroupAttr = 6;
constexpr u32 kBloomRefAttr = 3;

// A value for a shader parameter: never a NaN or an infinity.
f32 bloomFinite(f32 v, f32 fallback) { return std::isfinite(v) ? v : fallback; }

void bloomShift(const s32 r[4], u32 by, s32 out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = r[k] >> by;
}

void bloomSize(const cTrans::TextureBase* t, s32 out[2]) {
  out[0] = s32(t->getWidth());
  out[1] = s32(t->getHeight());
}

void bloomPass(cTrans* c, const s32 dest[4], const s32 source[4], const s32 size[2],
                u32 raster = uFilter::kScreenRasterWord, u32 blend = 0x1220122u) {
  uFilter::drawScreenPass(c, dest, source, size, raster, blend, uFilter::kWhite);
}

// Seven offsets j / extent along one axis, j = 1..7.
void bloomOffsets(cTrans* c, s32 extent, bool vertical) {
  // An offset of 1 / extent is one texel, 1/480 on a 480-wide level. An extent of 0 or less counts
  // as 1 to avoid dividing by zero.
  const f32 e = f32(extent > 0 ? extent : 1);
  ZeVector4 o[7];
  for (int j = 1; j <= 7; ++j)
    o[j - 1] = vertical ? ZeVector4(0.0f, f32(j) / e, 0.0f, 0.0f) : ZeVector4(f32(j) / e, 0.0f, 0.0f, 0.0f);
  c->setArray(gQdSampleOffsets, o, 7);
}

void bloomWeights(cTrans* c, u32 level, f32 dispersion) {
  f32 w[uBloomFilter::kTapNum];
  uBloomFilter::blurWeights(level, dispersion, w);
  const ZeVector4 v[2] = {{w[0], w[1], w[2], w[3]}, {w[4], w[5], w[6], w[7]}};
  c->setArray(gQdSampleWeights, v, 2);
}

}  // namespace

void uBloomFilter::levelSize(u32 level, s32 out[2]) {
  sRender* render = sRender::get();
  sRender::Size back = render ? render->getBackBufferSize() : sRender::Size{};
  if (render && (back.mWidth <= 0 || back.mHeight <= 0)) back = render->getScreenSize();
  const s32 w = back.mWidth > 0 ? back.mWidth : 0, h = back.mHeight > 0 ? back.mHeight : 0;
  // A back buffer of 1920 by 1080 gives 480 by 270 for level 0 and 60 by 33 for level 3,
  // remainders being dropped. Without a render system both sizes are 0.
  out[0] = w >> (level + 2);
  out[1] = h >> (level + 2);
}

uBloomFilter::uBloomFilter() {
  mPriority = kDefaultPriority;
  sRender* render = sRender::get();
  const char* pool = DTI.getName();
  for (u32 i = 0; i < kLevelNum; ++i) {
    s32 size[2];
    levelSize(i, size);
    const u32 w = u32(size[0]), h = u32(size[1]);
    if (render) mpRTGlare[i] = render->getTempTexture(pool, kBloomGlareName[i], w, h, 1, kTargetFormat, kTargetFlags, 0);
    if (i == 0)
      mpRTBloom[0] = new cTrans::Texture(w, h, 1, kTargetFormat, kTargetFlags, 0, kLevel0Clear);
    else if (render)
      mpRTBloom[i] = render->getTempTexture(pool, kBloomLevelName[i], w, h, 1, kTargetFormat, kTargetFlags, 0);
  }
}

uBloomFilter::~uBloomFilter() {
  sRender* render = sRender::get();
  const char* pool = DTI.getName();
  for (u32 i = 0; i < kLevelNum; ++i) {
    if (render && mpRTGlare[i]) render->releaseTempTexture(mpRTGlare[i], pool, kBloomGlareName[i]);
    mpRTGlare[i] = nullptr;
    if (i == 0) {
      if (mpRTBloom[0]) mpRTBloom[0]->release();  // deferred while a frame still uses it
    } else if (render && mpRTBloom[i]) {
      render->releaseTempTexture(mpRTBloom[i], pool, kBloomLevelName[i]);
    }
    mpRTBloom[i] = nullptr;
  }
}

void uBloomFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Bloom", kBloomGroupAttr);
  list->addMember(this, "mBloomDispersion", P::kF32, &mBloomDispersion);
  list->addMember(this, "mBloomThrethold", P::kF32, &mBloomThrethold);
  list->addMember(this, "mBloomColor", P::kVector3, &mBloomColor);
  list->addMember(this, "mConeFilter", P::kBool, &mConeFilter);
  list->addMember(this, "mpRTBloom[0]", P::kClassRef, &mpRTBloom[0], kBloomRefAttr);
}

void uBloomFilter::blurWeights(u32 level, f32 dispersion, f32 out[kTapNum]) {
  const bool spread = dispersion > 0.0f && !std::isnan(dispersion);
  // The tap distance halves with each level: x is 2j at level 0 and j / 4 at level 3. With a
  // dispersion of 1 the first neighbour weighs exp(-4), about 0.018, at level 0 but about 0.94 at
  // level 3 before normalising, so the small levels carry the wide glow.
  const f32 k = f32(1u << (3 - (level & 3)));
  f32 sum = 0.0f;
  for (u32 j = 0; j < kTapNum; ++j) {
    const f32 x = f32(j) * k * 0.25f;
    out[j] = spread ? std::exp(-(x * x) / dispersion) : (j == 0 ? 1.0f : 0.0f);
    // Each tap but the centre counts twice, once for either side of the kernel, so the division
    // below brings the full 15 taps to a sum of 1. A dispersion that is not positive leaves the
    // centre tap alone.
    sum += j ? 2.0f * out[j] : out[j];
  }
  for (u32 j = 0; j < kTapNum; ++j) out[j] /= sum;  // sum >= w0 = 1
}

void uBloomFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  const sShader* shader = sShader::get();
  if (!s || !s->mpRefTexture || !shader || shader->getFilterQuality() == 0) return;
  const sRender* render = sRender::get();
  const bool stereo = render && render->isStereoEnabled();
  // The chain reads the quarter-size copy; mono also needs every target of its own.
  bool ready = s->mpRefQuarterTexture != nullptr;
  for (u32 i = 0; i < kLevelNum && !stereo; ++i) ready = ready && mpRTGlare[i] && mpRTBloom[i];
  if (!ready) {
    countMissingTarget();
    return;
  }
  const s32* v = s->mViewportRect;
  const s32 r[4] = {v[0] / 4, v[1] / 4, v[2] / 4, v[3] / 4};
  s->mKey = cTrans::withPhase(s->mKey, kPrePass, 0);
  addMarker(context, false, "BloomPrePass");
  if (stereo)
    drawPrePassStereo(context, r);
  else
    drawPrePass(context, r);
  addMarker(context, true, nullptr);
  drawComposite(context, stereo);
}

void uBloomFilter::drawComposite(cTrans* c, bool stereo) const {
  cTrans::PassState* s = c->getState();
  setDrawState(c, 0);
  addMarker(c, false, "Bloom");
  c->setRenderTarget(s->mpRefTexture, nullptr, 0, 0, 0, -1, -1);
  selectVariation(c, tQdFilterBloom, kComposite);
  cTrans::TextureBase* quarter = s->mpRefQuarterTexture;
  c->setTexture(LinearSampler0, stereo ? quarter : mpRTBloom[0]);
  const f32 tint[4] = {bloomFinite(mBloomColor.x, 0.0f), bloomFinite(mBloomColor.y, 0.0f), bloomFinite(mBloomColor.z, 0.0f),
                       0.0f};
  c->setVector(gQdScaleColor, tint);
  const s32* v = s->mViewportRect;
  const s32 dest[4] = {v[0], v[1], v[2], v[3]};
  if (stereo) {
    const s32 ww = s32(quarter->getWidth()), wh = s32(quarter->getHeight());
    // Level 0 sits half the copy's width to the right, so this must change together with the first
    // entry of move in drawPrePassStereo.
    const s32 source[4] = {ww / 2 + v[0] / 4, v[1] / 4, ww / 2 + v[2] / 4, v[3] / 4};
    const s32 size[2] = {ww, wh};
    bloomPass(c, dest, source, size, kAddRasterWord, kAddBlendWord);
  } else {
    // The full-size rectangle is paired with the full-size extent, so their ratio picks the
    // matching part of the smaller level 0 texture.
    const s32 size[2] = {s32(s->mRefWidth), s32(s->mRefHeight)};
    bloomPass(c, dest, dest, size, kAddRasterWord, kAddBlendWord);
  }
  addMarker(c, true, nullptr);
}

void uBloomFilter::drawPrePass(cTrans* c, const s32 r[4]) const {
  cTrans::TextureBase* quarter = c->getState()->mpRefQuarterTexture;
  s32 wSize[2], size[2], prevSize[2], at[4], prev[4];
  bloomSize(quarter, wSize);

  c->setRenderTarget(mpRTBloom[0], nullptr, 0, 0, 0, -1, -1);
  selectVariation(c, tQdFilterBloom, kBrightPass);
  c->setTexture(PointSampler0, quarter);
  setFloat(c, gQdBrightPassThreshold, bloomFinite(mBloomThrethold, 1.0f));
  // The area outside the rectangle is filled so that blur taps reaching past its edge don't pick
  // up leftovers from an earlier use of the target.
  c->fillOutsideRect(r, wSize, 0);
  bloomPass(c, r, r, wSize);

  // Each level is made from the one before it, so the order must rise: 480 by 270 gives 240 by
  // 135, then 120 by 67, then 60 by 33.
  for (u32 i = 1; i < kLevelNum; ++i) {
    bloomShift(r, i, at);
    bloomShift(r, i - 1, prev);
    bloomSize(mpRTBloom[i], size);
    bloomSize(mpRTBloom[i - 1], prevSize);
    c->setRenderTarget(mpRTBloom[i], nullptr, 0, 0, 0, -1, -1);
    selectVariation(c, tQdFilterBloom, kDownsample);
    c->setTexture(LinearSampler0, mpRTBloom[i - 1]);
    c->fillOutsideRect(at, size, 0);
    bloomPass(c, at, prev, prevSize);
  }

  // The unsigned countdown visits 3, 2, 1, 0. Level 0 must come last, because the combine step
  // after the loop draws into the target still set, mpRTBloom[0].
  for (u32 n = kLevelNum; n-- > 0;) {
    const u32 variation = n == 0 && mConeFilter ? kBlurCone : kBlur;
    bloomShift(r, n, at);
    bloomSize(mpRTBloom[n], size);
    bloomWeights(c, n, mBloomDispersion);
    c->setRenderTarget(mpRTGlare[n], nullptr, 0, 0, 0, -1, -1);
    selectVariation(c, tQdFilterBloom, variation);
    c->setTexture(BorderPointSampler, mpRTBloom[n]);
    c->setTexture(BorderSampler, mpRTBloom[n]);
    bloomOffsets(c, size[0], false);
    c->fillOutsideRect(at, size, 0);
    bloomPass(c, at, at, size);

    // The horizontal result waits in mpRTGlare and the vertical pass brings it back, since a
    // texture can't be read while it is drawn to. The weights stay the same; only the offsets
    // change.
    c->setRenderTarget(mpRTBloom[n], nullptr, 0, 0, 0, -1, -1);
    selectVariation(c, tQdFilterBloom, variation);
    c->setTexture(BorderPointSampler, mpRTGlare[n]);
    c->setTexture(BorderSampler, mpRTGlare[n]);
    bloomOffsets(c, size[1], true);
    bloomPass(c, at, at, size);
  }

  selectVariation(c, tQdFilterBloom, kCombine);
  const f32 one[4] = {1, 1, 1, 1};
  c->setVector(gQdScaleColor, one);
  c->setTexture(LinearSampler0, mpRTBloom[1]);
  c->setTexture(LinearSampler1, mpRTBloom[2]);
  c->setTexture(LinearSampler2, mpRTBloom[3]);
  bloomSize(mpRTBloom[0], size);
  bloomPass(c, r, r, size, kAddRasterWord, kAddBlendWord);
}

void uBloomFilter::drawPrePassStereo(cTrans* c, const s32 r[4]) const {
  cTrans::TextureBase* quarter = c->getState()->mpRefQuarterTexture;
  cTrans::Texture* w = quarter->castTo<cTrans::Texture>();
  s32 wSize[2];
  bloomSize(quarter, wSize);
  const s32 ww = wSize[0], wh = wSize[1];
  // Each level's rectangle in W: the level's part of R (divided first),
  // then moved into its own corner.
  const s32 move[kLevelNum][2] = {{ww / 2, 0}, {0, wh / 2}, {ww / 4, wh / 2}, {ww / 2, wh / 2}};
  s32 rect[kLevelNum][4];
  // For a copy of 960 by 540 and r = 0,0,480,270, level 0 covers 480,0 to 960,270, level 1 0,270
  // to 240,405, level 2 240,270 to 360,337 and level 3 480,270 to 540,303. None overlaps another
  // or r, which the bright pass reads.
  for (u32 i = 0; i < kLevelNum; ++i) {
    const s32 d = 1 << i;
    rect[i][0] = r[0] / d + move[i][0];
    rect[i][1] = r[1] / d + move[i][1];
    rect[i][2] = r[2] / d + move[i][0];
    rect[i][3] = r[3] / d + move[i][1];
  }
  // Every pass renders into the frame buffer sized as W, then its
  // rectangle is copied into W at the same place.
  auto pass = [&](u32 variation, const s32 dest[4], const s32 source[4], bool fill, u32 raster, u32 blend) {
    // The quarter-size copy is the source of these passes, so they draw elsewhere and copy back at
    // the end; the next pass reads the result from there.
    c->setRenderTarget(quarter, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
    selectVariation(c, tQdFilterBloom, variation);
    if (fill) c->fillOutsideRect(dest, wSize, 0);
    bloomPass(c, dest, source, wSize, raster, blend);
    const s32 point[2] = {dest[0], dest[1]};
    if (w) c->copyTexture(w, 0, dest, point, 0);
  };
  const u32 raster = kScreenRasterWord, blend = 0x1220122u;

  c->setTexture(PointSampler0, quarter);
  setFloat(c, gQdBrightPassThreshold, bloomFinite(mBloomThrethold, 1.0f));
  pass(kBrightPass, rect[0], r, true, raster, blend);
  c->setTexture(LinearSampler0, quarter);
  for (u32 i = 1; i < kLevelNum; ++i) pass(kDownsample, rect[i], rect[i - 1], true, raster, blend);
  c->setTexture(BorderPointSampler, quarter);
  c->setTexture(BorderSampler, quarter);
  for (u32 n = kLevelNum; n-- > 0;) {
    const u32 variation = n == 0 && mConeFilter ? kBlurCone : kBlur;
    bloomWeights(c, n, mBloomDispersion);
    bloomOffsets(c, ww, false);
    pass(variation, rect[n], rect[n], true, raster, blend);
    bloomOffsets(c, wh, true);
    pass(variation, rect[n], rect[n], false, raster, blend);
  }
  const f32 one[4] = {1, 1, 1, 1};
  c->setVector(gQdScaleColor, one);
  c->setTexture(LinearSampler0, quarter);
  // Nothing is filled here: the frame buffer still holds the vertical pass of level 0, the last of
  // the loop, and the combine adds onto it.
  pass(kCombineStereo, rect[0], rect[0], false, kAddRasterWord, kAddBlendWord);
}
