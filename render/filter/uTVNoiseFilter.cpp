// TV-noise filter unit: the move's randomness and bar, the noise pass and
// the blank bar's bands.
#include "render/filter/uTVNoiseFilter.h"

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/cResource.h"
#include "resource/sResource.h"

// Lays noise, scanlines and sync disturbance over the frame, then optionally a dark bar that
// travels down the screen. The move rolls the random values and advances the bar and the current
// burst; the draw hands that state to the shader. The two share mSync, the noise offset and the
// bar's position, which the draw also writes when it wraps the bar to the top. Both textures are
// counted references, changed only through one swap helper.
ZE_DTI_DEFINE(uTVNoiseFilter, uFilter, 0, 0)

namespace {

constexpr u32 kNoiseGroupAttr = 6;
constexpr u32 kNoiseGroupEndAttr = 2;
constexpr u32 kNoisePassVariation = 0;
constexpr u32 kNoiseBandVariation = 1;
constexpr f32 kNoiseMissingMaskTiling = 2.0f;

// The new reference is taken before the old one is released, so next survives even if held was
// what kept it alive. Setting the same resource again leaves the count alone.
void noiseSwap(cResource*& held, cResource* next) {
  if (held == next) return;
  if (next) next->addRef();
  if (held) held->release();
  held = next;
}

rTexture* noiseTexture(cResource* r) { return r ? r->castTo<rTexture>() : nullptr; }

}  // namespace

uTVNoiseFilter::uTVNoiseFilter() {
  mPriority = kDefaultPriority;
  // Held when already held or on disk: a load of a missing file would stop
  // the program, and the filter draws without either texture. The
  // manager's references are the filter's own.
  if (sResource* resources = sResource::get()) {
    mpTVNoiseTexture = resources->getPresentResource(&rTexture::DTI, kNoiseTexturePath);
    mpTVMaskTexture = resources->getPresentResource(&rTexture::DTI, kMaskTexturePath);
  }
}

uTVNoiseFilter::~uTVNoiseFilter() {
  // Swapping in null gives up the reference and clears the pointer.
  noiseSwap(mpTVNoiseTexture, nullptr);
  noiseSwap(mpTVMaskTexture, nullptr);
}

void uTVNoiseFilter::setNoiseTexture(cResource* texture) { noiseSwap(mpTVNoiseTexture, texture); }
void uTVNoiseFilter::setMaskTexture(cResource* texture) { noiseSwap(mpTVMaskTexture, texture); }

void uTVNoiseFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uTVNoiseFilter;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "TV Noise", kNoiseGroupAttr);
  list->addMember(this, "mNoisyUVOffset", P::kVector3, &mNoisyUVOffset);
  list->addMember(this, "mRandomUVOffset", P::kBool, &mRandomUVOffset);
  list->addMember(this, "mNoisePower", P::kF32, &mNoisePower);
  list->addMember(this, "mNoisePowerCroma", P::kF32, &mNoisePowerCroma);
  list->addMember(this, "mScaleY", P::kF32, &mScaleY);
  list->addMember(this, "mScaleCrCb", P::kF32, &mScaleCrCb);
  // The textures go through accessors so that an edit on the property page keeps the reference
  // counts balanced; a plain member write would not.
  list->addCustomAccessor<&T::getNoiseTexture, &T::setNoiseTexture>(this, "mpTVNoiseTexture", "resource");
  list->addMarker(this, P::kGroup, "Scanline", kNoiseGroupAttr);
  list->addMember(this, "mScanlineSize", P::kU32, &mScanlineSize);
  list->addMember(this, "mScanlineAlpha", P::kF32, &mScanlineAlpha);
  list->addCustomAccessor<&T::getMaskTexture, &T::setMaskTexture>(this, "mpTVMaskTexture", "resource");
  list->addMarker(this, P::kGroup, "CRT Flicker", kNoiseGroupAttr);
  list->addMember(this, "mEnableBlankScan", P::kBool, &mEnableBlankScan);
  list->addMember(this, "mBlankSpeed", P::kF32, &mBlankSpeed);
  list->addMember(this, "mBlankAlpha", P::kU8, &mBlankAlpha);
  list->addMember(this, "mBlankSize", P::kF32, &mBlankSize);
  list->addMarker(this, P::kGroup, "Shock Noise", kNoiseGroupAttr);
  list->addMember(this, "mShockNoiseFreq", P::kF32, &mShockNoiseFreq);
  list->addMember(this, "mHSyncNoiseAmplitude", P::kF32, &mHSyncNoiseAmplitude);
  list->addMember(this, "mVSyncNoiseAmplitude", P::kF32, &mVSyncNoiseAmplitude);
  list->addMember(this, "mShockDetailReduction", P::kF32, &mShockDetailReduction);
  list->addMember(this, "mHSyncBlankWidth", P::kF32, &mHSyncBlankWidth);
  list->addMember(this, "mVSyncBlankWidth", P::kF32, &mVSyncBlankWidth);
  list->addMember(this, "mVSyncBlankColor", P::kVector4, &mVSyncBlankColor);
  list->addMarker(this, P::kGroupEnd, "", kNoiseGroupEndAttr);
}

f32 uTVNoiseFilter::getNoisePower() const {
  // A power at or below the floor counts as no noise rather than a negative amount, which would
  // invert it in the shader's inputs.
  const f32 p = mNoisePower - kPowerFloor;
  return p > 0.0f ? p : 0.0f;
}

void uTVNoiseFilter::move() {
  if (mRandomUVOffset) {
    const f32 x = ZeRandom::nextFloat();
    const f32 y = ZeRandom::nextFloat();
    mNoisyUVOffset = ZeVector3(x, y, 0.0f);
  }
  // The position counts up from the bottom of the frame, so a positive speed moves the bar down.
  // It advances even while the bar is disabled, and only draw wraps it.
  mBlankPosition -= mBlankSpeed;
  // While a burst lasts, its base strengths stay and each move varies them anew: mBurstV = 0.2
  // with v = 0.5 gives 1.05 x 0.2 = 0.21. The early return keeps a running burst from being
  // restarted.
  if (mBurstFrames > 0) {
    const f32 h = ZeRandom::nextFloat();
    const f32 v = ZeRandom::nextFloat();
    --mBurstFrames;
    const f32 d = ZeRandom::nextFloat();
    mSync.x = h * mBurstH;
    mSync.y = (v * 0.1f + 1.0f) * mBurstV;
    mSync.z = (d * 0.1f + 1.0f) * mShockDetailReduction;
    return;
  }
  if (ZeRandom::nextFloat() < mShockNoiseFreq) {
    // The mask bounds the length. A result of 0 means no burst frames at all, and the next move
    // rolls again.
    mBurstFrames = ZeRandom::next() & kBurstFrameMask;
    const f32 h = ZeRandom::nextFloat();
    const f32 v = ZeRandom::nextFloat();
    const f32 seed = ZeRandom::nextFloat();
    // Maps the random value to a signed strength kept for the whole burst: h = 0.25 with an
    // amplitude of 0.4 gives -0.5 x 0.4 = -0.2.
    mBurstH = (2.0f * h - 1.0f) * mHSyncNoiseAmplitude;
    mBurstV = (2.0f * v - 1.0f) * mVSyncNoiseAmplitude;
    mSync.w = seed;
  }
  // Also reached on the move that starts a burst, so the disturbance shows from the following
  // move. The seed in w is left out and keeps its value through the burst.
  mSync.x = mSync.y = mSync.z = 0.0f;
}

void uTVNoiseFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  const f32 tw = f32(scene->getWidth()), th = f32(scene->getHeight());
  const s32* v = s->mViewportRect;
  setDrawState(context, 0);
  context->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
  selectVariation(context, tQdFilterTVNoise, kNoisePassVariation);
  const f32 offset[4] = {mNoisyUVOffset.x, mNoisyUVOffset.y, mNoisyUVOffset.z, 0.0f};
  context->setVector(gQdTVNoiseUVOffset, offset);
  const f32 scan[4] = {f32(mScanlineSize), mScanlineAlpha, 0.0f, 0.0f};
  context->setVector(gQdTVNoiseScanline, scan);
  const f32 p = getNoisePower();
  // The second power is a share of the first, so it falls to 0 along with it: 0.4 with a share of
  // 0.5 sends 0.2.
  const f32 power[4] = {p, p * mNoisePowerCroma, mScaleY, mScaleCrCb};
  context->setVector(gQdTVNoisePower, power);
  bindScene(context, scene);
  rTexture* grain = noiseTexture(mpTVNoiseTexture);
  rTexture* mask = noiseTexture(mpTVMaskTexture);
  // A resource may be held without a texture behind it; the sampler is then left untouched and the
  // pass still draws.
  if (grain && grain->mpTexture) context->setTexture(TVNoiseSampler, grain);
  if (mask && mask->mpTexture) context->setTexture(TVMaskSampler, mask);
  const f32 sync[4] = {mSync.x, mSync.y, mSync.z, mSync.w};
  context->setVector(gQdTVNoiseHVSync, sync);
  const f32 blank[4] = {mHSyncBlankWidth + 1.0f, mVSyncBlankWidth + 1.0f, 0.0f, 0.0f};
  context->setVector(gQdTVNoiseBlankWidth, blank);
  const f32 colour[4] = {mVSyncBlankColor.x, mVSyncBlankColor.y, mVSyncBlankColor.z, mVSyncBlankColor.w};
  context->setVector(gQdTVNoiseBlankColor, colour);
  const f32 w = tw > 0.0f ? tw : 1.0f, h = th > 0.0f ? th : 1.0f;
  const f32 uvMin[4] = {f32(v[0]) / w, f32(v[1]) / h, 0.0f, 0.0f};
  const f32 uvMax[4] = {f32(v[2]) / w, f32(v[3]) / h, 0.0f, 0.0f};
  context->setVector(gQdScreenUVMin, uvMin);
  context->setVector(gQdScreenUVMax, uvMax);
  // One mask texel covers one viewport pixel: a 1920 wide viewport over a 256 wide mask repeats it
  // 7.5 times. Without a usable size the fixed tiling stands in, which also avoids a division by
  // 0.
  f32 mx = kNoiseMissingMaskTiling, my = kNoiseMissingMaskTiling;
  if (mask && mask->mWidth > 0 && mask->mHeight > 0) {
    mx = f32(v[2] - v[0]) / f32(mask->mWidth);
    my = f32(v[3] - v[1]) / f32(mask->mHeight);
  }
  // The first texture coordinates span the quad once with 0 at the top; the second carry the
  // mask's tiling.
  const ScreenVertex quad[4] = {{-1, 1, 0, kWhite, 0, 0, 0, 0},
                                {-1, -1, 0, kWhite, 0, 1, 0, my},
                                {1, 1, 0, kWhite, 1, 0, mx, 0},
                                {1, -1, 0, kWhite, 1, 1, mx, my}};
  drawVertices(context, quad, 4, gpu::kTopologyTriangleStrip, kScreenRasterWord, kOpaqueBlendWord);
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  // This has to come before the bands, which are blended onto the finished noise image in the
  // scene itself.
  copyBack(context, rect);
  context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
  if (!mEnableBlankScan) return;
  const f32 size = mBlankSize, half = size / 2.0f;
  // The bar restarts at the top edge once its whole height has passed the bottom: with a size of
  // 200 on a 1080 high frame, a position of -201 becomes 1080.
  if (mBlankPosition < -size) mBlankPosition = th;
  const u32 c = u32(mBlankAlpha) << 24;
  selectVariation(context, tQdFilterTVNoise, kNoiseBandVariation);
  // The lower half has an even alpha and the upper half fades out, leaving a soft trailing edge.
  // At position 100 with size 40, 100 to 120 is even and 120 to 140 fades to 0.
  drawBand(context, mBlankPosition, mBlankPosition + half, c, c);
  drawBand(context, mBlankPosition + half, mBlankPosition + size, c, 0);
}

void uTVNoiseFilter::drawBand(cTrans* context, f32 low, f32 high, u32 lowColour, u32 highColour) const {
  const f32 th = f32(context->getState()->mpRefTexture->getHeight());
  const f32 h = th > 0.0f ? th : 1.0f;
  // Turns pixels counted from the bottom into clip space, so 270 of 1080 becomes -0.5. Parts of
  // the band beyond the frame fall outside -1 to 1 and are clipped.
  const f32 y0 = low / h * 2.0f - 1.0f, y1 = high / h * 2.0f - 1.0f;
  const ScreenVertex band[4] = {{-1, y0, 0, lowColour, 0, 0, 0, 0},
                                {-1, y1, 0, highColour, 0, 1, 0, 1},
                                {1, y0, 0, lowColour, 1, 0, 1, 0},
                                {1, y1, 0, highColour, 1, 1, 1, 1}};
  drawVertices(context, band, 4, gpu::kTopologyTriangleStrip, kScreenRasterWord, kBandBlendWord);
}
