// The transition system: fades and the screen-change effect pair.
#include "game/flow/system/sTransition.h"

#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/screen/uFade.h"
#include "resource/sResource.h"

// Runs screen transitions through units placed on one move line. Fade requests meet in
// requestFade, which re-arms the held unit or places a new one, while startEffect drops the old
// effect pair and builds a fresh one. The system reaches its units through handles, and move()
// lets go of those whose unit has ended, so later requests and queries don't work on a finished
// one. release() takes no lock itself; its callers take the system lock first.
ZE_DTI_DEFINE(sTransition, cSystem, 0, 0)

sTransition* sTransition::spInstance = nullptr;
const ZeDTI* sTransition::spEffectListClass = nullptr;

namespace {
constexpr f32 kTransitionDefaultFps = 30.0f;
// A black fade at full strength.
constexpr f32 kFadeOpaqueValue = 255.0f;
// The layer value a fade is handed (the fade itself does not read it).
constexpr u32 kFadeOtz = 32;
// The effect pair reads as still covering the screen up to half its run.
constexpr f32 kTransitionCoverEnd = 50.0f;
constexpr u32 kTransitionEffectFlag = 1u << 4;
constexpr u32 kTransitionEffectMode = 3;

void transitionRestartFrameTime() {
  if (sMain* main = sMain::get()) main->resetFrame();
}

// Takes over the unit: one that can't be placed is deleted here, so a caller must not touch its
// pointer after false.
bool transitionPlaceUnit(cUnit* unit) {
  sUnit* units = sUnit::get();
  if (!unit || !units || !units->addUnit(sTransition::kMoveLine, unit)) {
    delete unit;
    return false;
  }
  unit->setFix(true);
  return true;
}
}  // namespace

sTransition::sTransition() { spInstance = this; }

sTransition::~sTransition() {
  cleanup();
  // An instance constructed later may have taken the pointer over, and it must not lose it.
  if (spInstance == this) spInstance = nullptr;
}

s32 sTransition::secondsToFrames(f32 seconds) {
  const sMain* main = sMain::get();
  // The cast drops the fraction: at 30 frames a second, 0.05 s gives 1 frame and 0.02 s gives 0,
  // which setFade takes as a removal.
  return s32(seconds * (main ? main->mFps : kTransitionDefaultFps));
}

const ZeDTI* sTransition::effectListClass() {
  if (spEffectListClass) return spEffectListClass;
  return ZeDTI::findByName(kEffectListClass, &cResource::DTI);
}

uFade* sTransition::getFade() const { return mpFade.get(); }
uFade* sTransition::getColorFade() const { return mpColorFade.get(); }
uEfCam* sTransition::getEffect(u32 n) const { return n < 2 ? mpEffect[n].get() : nullptr; }

void sTransition::release(cUnitHandle& held) {
  if (cUnit* unit = held.get()) {
    // Undoes the fix flag transitionPlaceUnit set before the unit is killed.
    unit->setFix(false);
    unit->kill();
  }
  held.clear();
}

void sTransition::forgetIfGone(cUnitHandle& held) {
  cUnit* unit = held.get();
  // A unit in any other state counts as gone even while the handle still finds it; if it were
  // kept, requestFade would re-arm an ending fade instead of making a new one.
  if (unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive)) return;
  held.clear();
}

void sTransition::cleanup() {
  Lock guard = lock();
  release(mpFade);
  release(mpColorFade);
  release(mpEffect[0]);
  release(mpEffect[1]);
}

void sTransition::move() {
  forgetIfGone(mpFade);
  forgetIfGone(mpColorFade);
  forgetIfGone(mpEffect[0]);
  forgetIfGone(mpEffect[1]);
}

void sTransition::moveExtra() { cleanup(); }

void sTransition::clearAll() { cleanup(); }

// A request's value names its direction: 0 clears the screen (a fade in),
// any other value covers it (a fade out, which stays until it is removed).
u32 sTransition::fadeTypeOf(f32 value) { return value > 0.0f ? uFade::kTypeFadeOut : uFade::kTypeFadeIn; }

uFade* sTransition::requestFade(cUnitRef<uFade>& held, u32 type, s32 frames, u32 colour, bool removeOnZero) {
  Lock guard = lock();
  // Without `removeOnZero`, 0 frames is a real request: the fade is made or re-armed with that
  // length.
  if (removeOnZero && frames == 0) {
    release(held);
    return nullptr;
  }
  if (uFade* fade = held.get()) {
    fade->setFade(type, kFadeOtz, frames, colour);
    return fade;
  }
  uFade* fade = new uFade(type, kFadeOtz, frames, colour);
  if (!transitionPlaceUnit(fade)) return nullptr;
  held = fade;
  return fade;
}

void sTransition::setFade(s32 frames, f32 value) {
  // 0 frames only removes the fade, so the frame time is not restarted for it.
  if (frames != 0) transitionRestartFrameTime();
  requestFade(mpFade, fadeTypeOf(value), frames, kBlack, true);
}

void sTransition::setFadeAlpha(s32 frames, f32 value) {
  transitionRestartFrameTime();
  requestFade(mpFade, fadeTypeOf(value), frames, kBlack, false);
}

void sTransition::startFadeSeconds(f32 seconds, s32) { setFade(secondsToFrames(seconds), 0.0f); }

// Only the sign of the value counts in fadeTypeOf: 255 picks the fade-out type here and sets no
// strength.
void sTransition::startFadeOut(f32 seconds, s32) { setFade(secondsToFrames(seconds), kFadeOpaqueValue); }

s32 sTransition::getRemaining() const {
  const uFade* fade = getFade();
  return fade ? s32(fade->getRemaining()) : 0;
}

uFade* sTransition::setFadeKind(s32 kind, f32) { return requestFade(mpFade, u32(kind), 0, kBlack, false); }

void sTransition::setWhiteFade(s32 frames, f32 value) {
  // White uses the same slot as black, so it recolours a running black fade; setColorFade has its
  // own slot and can run beside it.
  requestFade(mpFade, fadeTypeOf(value), frames, kWhite, true);
}

void sTransition::setWhiteFadeAlpha(s32 frames, f32 value) {
  requestFade(mpFade, fadeTypeOf(value), frames, kWhite, false);
}

void sTransition::setColorFade(u32 colour, s32 frames, f32 value) {
  requestFade(mpColorFade, fadeTypeOf(value), frames, colour, true);
}

void sTransition::setColorFadeAlpha(u32 colour, s32 frames, f32 value) {
  requestFade(mpColorFade, fadeTypeOf(value), frames, colour, false);
}

void sTransition::clearFade() {
  Lock guard = lock();
  release(mpFade);
}

void sTransition::clearColorFade() {
  Lock guard = lock();
  release(mpColorFade);
}

void sTransition::releaseFade(const uFade* fade) {
  if (!fade) return;
  Lock guard = lock();
  for (cUnitRef<uFade>* held : {&mpFade, &mpColorFade})
    if (held->get() == fade) release(*held);
}

s32 sTransition::getFadeValue() const {
  const uFade* fade = getFade();
  return fade ? s32(fade->getAlpha()) : 0;
}

s32 sTransition::getColorFadeValue() const {
  const uFade* fade = getColorFade();
  return fade ? s32(fade->getAlpha()) : 0;
}

s32 sTransition::getState() const {
  // The black or white fade comes first and answers with its alpha; only without one does the
  // effect pair answer, with 1 up to progress 50 and 0 beyond.
  if (const uFade* fade = getFade()) return s32(fade->getAlpha());
  for (const cUnitRef<uEfCam>& held : mpEffect)
    if (const uEfCam* effect = held.get()) return effect->getProgress() <= kTransitionCoverEnd ? 1 : 0;
  return 0;
}

void sTransition::startEffect() {
  transitionRestartFrameTime();
  Lock guard = lock();
  // The old pair goes before the lookups, so a failed lookup leaves no pair at all.
  release(mpEffect[0]);
  release(mpEffect[1]);
  sResource* resources = sResource::get();
  const ZeDTI* listClass = effectListClass();
  if (!resources || !listClass) return;
  cResource* list = resources->getResource(listClass, kEffectListPath, sResource::kLoadNow);
  if (!list) return;
  for (u32 i = 0; i < 2; ++i) {
    uEfCam* effect = new uEfCam;
    if (!effect) break;
    effect->setTransView(1u << i);
    effect->setEffectList(list);
    effect->mEffectFlag |= kTransitionEffectFlag;
    effect->mCamMode = kTransitionEffectMode;
    effect->mOption[0] = 0;
    effect->mOption[1] = 1;
    if (!transitionPlaceUnit(effect)) break;
    mpEffect[i] = effect;
  }
  // Reached after either break as well; if the second unit can't be placed, the first stays held.
  list->release();
}

void sTransition::startEffectSec(f32 seconds, f32 value) {
  // The time is converted as the fades convert theirs; the effect runs at its own pace.
  (void)secondsToFrames(seconds);
  (void)value;
  startEffect();
}
