// The effect set system: its seed, the creation services and the shared
// radial blur's claims and per-move update.
#include "effect/system/sEffect.h"

#include <algorithm>

#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectGenerator.h"
#include "render/filter/uRadialBlurFilter.h"

// Runs the one radial blur that effects share and makes effect and generator units for callers. A
// blur user claims it, hands over parameters under the same owner and keys, and releases it at the
// end. These calls change only the control's stored state, under the system lock, except that a
// claim finding no filter also creates one. The per-move update, run after the base's own step,
// copies that state to the filter or kills a filter nobody holds. The creation services hand each
// new unit back and keep no pointer to it.
ZE_DTI_DEFINE(sEffect, sEffectBase, 0, 0)

sEffect* sEffect::spInstance = nullptr;

namespace {
// A unit in any other state counts as gone here, even while its handle still finds it.
bool effectUnitRunning(const cUnit* unit) {
  const u32 state = unit->getState();
  return state == cUnit::kStateInit || state == cUnit::kStateActive;
}
}  // namespace

sEffect::sEffect() {
  spInstance = this;
  setEventRandomSeed(kEventRandomSeed);
  // The blur control has already reset itself in its own constructor, so only the base part is
  // left to clear.
  sEffectBase::cleanup();
}

sEffect::~sEffect() {
  // The system built last holds the pointer: with A built, then B, destroying A leaves get()
  // answering B.
  if (spInstance == this) spInstance = nullptr;
}

void sEffect::registerProperties(ZePropertyList* list) { sEffectBase::registerProperties(list); }

void sEffect::cleanup() {
  sEffectBase::cleanup();
  mRadialBlur.reset();
}

void sEffect::move() {
  sEffectBase::move();
  mRadialBlur.update();
}

// ---- Creation services

uEffectEdit* sEffect::createEffectEditFromList(rEffectSetDataList* list, const ZeVector3* position,
                                               const ZeVector3* direction, uCoord* model, u32 jointNo,
                                               u32 synchroFlag, s32 groupNo, s32 materialNo, s32 motionSeed,
                                               bool decrease) {
  auto* effect = new uEffectEdit;  // the "Unit" heap answers null when it refuses
  if (effect)
    effect->setupWithSetDataList(list, position, direction, model, jointNo, synchroFlag, groupNo, materialNo,
                                 motionSeed, decrease);
  return effect;
}

uEffectEdit* sEffect::createEffectEdit(cResource* setData, const ZeVector3* position, const ZeVector3* direction,
                                       uCoord* model, u32 jointNo, u32 synchroFlag, bool decrease) {
  auto* effect = new uEffectEdit;
  // A set-data-less unit idles until given one.
  if (effect && setData)
    effect->setupWithSetData(setData->castTo<rEffectSetData>(), position, direction, model, jointNo, synchroFlag,
                             decrease);
  else if (effect)
    effect->setup(position, direction, model);
  // Needed on both paths, since setup() is not given the joint. Only the low 8 bits are kept:
  // 0x105 becomes 5.
  if (effect) effect->mJntNo = u8(jointNo);
  return effect;
}

uEffectGenerator* sEffect::createGenerator(const ZeVector3* direction, rEffectSetDataList* list,
                                           const ZeVector3* position, uCoord* model, u32 jointNo, u32 synchroFlag,
                                           s32 groupNo, s32 materialNo, bool decrease) {
  auto* generator = new uEffectGenerator;
  if (generator)
    generator->createWithSetDataList(direction, list, position, model, jointNo, synchroFlag, groupNo, materialNo,
                                     decrease);
  return generator;
}

// ---- Radial blur

bool sEffect::claimRadialBlur(cUnit* owner, Key key1, Key key2, u32 priority) {
  Lock guard = lock();
  return mRadialBlur.claim(owner, key1, key2, priority, getUnitMoveLine(11));
}

bool sEffect::releaseRadialBlur(cUnit* owner, Key key1, Key key2) {
  Lock guard = lock();
  return mRadialBlur.release(owner, key1, key2);
}

bool sEffect::setRadialBlurParams(cUnit* owner, Key key1, Key key2, const ZeVector3& position, f32 fade,
                                  const RadialBlurParams& params) {
  Lock guard = lock();
  return mRadialBlur.setParams(owner, key1, key2, position, fade, params);
}

void sEffect::RadialBlurControl::reset() {
  mFilter.clear();
  mOwner.clear();
  mKey1 = mKey2 = 0;
  mClaimPriority = 0;
  mParams = RadialBlurParams();
  mPosition = ZeVector3(0, 0, 0);
  mFade = 1.0f;
  mSourceWord = uRadialBlurFilter::kDefaultSourceWord;
}

bool sEffect::RadialBlurControl::matches(cUnit* owner, Key key1, Key key2) const {
  return mOwner == cUnitHandle(owner) && mKey1 == key1 && mKey2 == key2;
}

// Priority counts only while the blur is held: against a holder at 5, a claim at 4 fails and one
// at 5 takes over. The holder's own repeated claim passes the same test, so it cannot lower its
// priority without releasing first.
bool sEffect::RadialBlurControl::claim(cUnit* owner, Key key1, Key key2, u32 priority, u32 fallbackLine) {
  if (isHeld() && priority < mClaimPriority) return false;
  if (!mFilter.get()) {
    // The filter comes first: a claim that cannot have one changes nothing.
    sUnit* units = sUnit::get();
    if (!units) return false;
    auto* filter = new uRadialBlurFilter;
    if (!filter) return false;
    // Stays hidden until update() finds a running holder and copies that owner's draw flag.
    filter->setDraw(false);
    filter->mMode = uRadialBlurFilter::kModeWorld;
    const u32 line = (owner ? owner->getMoveLine() : fallbackLine) + 1;
    if (!units->addUnit(line, filter)) {
      // No line took the unit, so it is still ours to delete; once added, it is ended through
      // kill() instead.
      delete filter;
      return false;
    }
    mFilter = filter;
  }
  mOwner = owner;
  mKey1 = key1;
  mKey2 = key2;
  mClaimPriority = priority;
  return true;
}

// The filter is left alone here. The next update() kills it, unless a new claim comes first and
// reuses it.
bool sEffect::RadialBlurControl::release(cUnit* owner, Key key1, Key key2) {
  if (!matches(owner, key1, key2)) return false;
  mOwner.clear();
  mKey1 = mKey2 = 0;
  mClaimPriority = 0;
  return true;
}

bool sEffect::RadialBlurControl::setParams(cUnit* owner, Key key1, Key key2, const ZeVector3& position,
                                           f32 fade, const RadialBlurParams& params) {
  if (!matches(owner, key1, key2)) return false;
  mPosition = position;
  mFade = fade;
  mParams = params;
  return true;
}

// The order matters: dead handles are dropped first, so the later steps see only running units,
// and the unheld filter is ended last, after every step that can drop the claim.
void sEffect::RadialBlurControl::update() {
  if (const uRadialBlurFilter* filter = mFilter.get(); filter && !effectUnitRunning(filter)) mFilter.clear();
  if (const cUnit* owner = mOwner.get(); !owner || !effectUnitRunning(owner)) {
    mOwner.clear();
    // The keys must go with the owner, because isHeld() counts a nonzero key as a claim and would
    // keep the filter alive. The old priority may stay, as claim() ignores it when nothing is
    // held.
    mKey1 = mKey2 = 0;
  }
  cUnit* owner = mOwner.get();
  uRadialBlurFilter* filter = mFilter.get();
  if (owner && (mKey1 != 0 || mKey2 != 0) && filter) {
    filter->setDraw(owner->isDraw());
    filter->setTransView(owner->getTransView());
    copyToFilter(filter);
    return;
  }
  // The filter ended while its owner lives on: the claim is dropped, and the effect has to claim
  // again to get a new filter.
  if (owner && !filter) {
    mOwner.clear();
    mKey1 = mKey2 = 0;
  }
  if (!isHeld() && filter) {
    filter->setDraw(false);
    filter->kill();
    mFilter.clear();
  }
}

// Fades local copies and leaves mParams as set, so a fade held over many moves does not compound.
void sEffect::RadialBlurControl::copyToFilter(uRadialBlurFilter* filter) const {
  const RadialBlurParams& p = mParams;
  ZeVector4 color = p.mColor;
  f32 blurWidth = p.mBlurWidth;
  if (mFade < 1.0f) {
    // Bright colours (a channel above 1) are faded as a normalised colour
    // and a brightness scale, so the hue holds while the light dims.
    f32 scale = std::max({1.0f, color.x, color.y, color.z});
    if (scale > 1.0f) {
      color.x /= scale;
      color.y /= scale;
      color.z /= scale;
    }
    // Example with blending on, colour (4, 2, 1) and fade 0.5: scale is 4, the normalised colour
    // (1, 0.5, 0.25) halves to (0.5, 0.25, 0.125), scale drops to 2.5, and the result is (1.25,
    // 0.625, 0.3125). Without this flag, the division above and the multiplication below cancel
    // out.
    if (p.mFadeFlags & kFadeColor) {
      // Blended, the colour fades towards black; replacing, towards white
      // (the plain frame).
      for (f32* c : {&color.x, &color.y, &color.z})
        *c = p.mBlendOp != 0 ? *c * mFade : 1.0f - (1.0f - *c) * mFade;
      // Only the part above 1 fades, so the scale ends at 1, not 0, and a replacing colour ends at
      // plain white.
      if (scale > 1.0f) scale = (scale - 1.0f) * mFade + 1.0f;
    }
    color.x *= scale;
    color.y *= scale;
    color.z *= scale;
    if (p.mFadeFlags & kFadeAlpha) color.w *= mFade;
    if (p.mFadeFlags & kFadeBlurWidth) blurWidth *= mFade;
  }
  filter->mColor = color;
  filter->mBlurWidth = blurWidth;
  filter->mPriority = p.mPriority;
  filter->mPass = p.mPass;
  filter->mWPos = mPosition;
  filter->mBlurStart = p.mBlurStart;
  filter->mSamples = p.mSamples;
  filter->mStartZ = p.mStartZ;
  filter->mEndZ = p.mEndZ;
  filter->mStartW = p.mStartW;
  filter->mEndW = p.mEndW;
  filter->mStartH = p.mStartH;
  filter->mEndH = p.mEndH;
  filter->mBrightThreshold = p.mBrightThreshold;
  filter->mSrcBlend = p.mSrcBlend;
  filter->mDstBlend = p.mDstBlend;
  filter->mBlendOp = p.mBlendOp;
  filter->mSourceWord = mSourceWord;
}
