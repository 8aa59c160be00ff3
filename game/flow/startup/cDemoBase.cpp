// Base of the title-flow steps and the helpers they share.
#include "game/flow/startup/cDemoBase.h"

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/view/screen/uFade.h"
#include "input/sKeyboard.h"
#include "input/sMouse.h"
#include "input/sPad.h"
#include "render/device/sRender.h"

// Gives the title-flow steps one place to poll input, time and fades and to manage the units they
// hold. A missing input, frame-rate, transition or main-state system gives a neutral answer, so a
// step need not test for it. placeHeld and killHeld are a pair: the first marks a unit fixed and
// puts it on a move line, the second undoes the mark and kills it. A step ends by calling
// setDemoStep, which writes the next step into the session settings.
ZE_DTI_DEFINE(cDemoBase, ZeObject, 0, 0)

namespace {
constexpr f32 kDemoDefaultFrameSeconds = 1.0f / 30.0f;

bool demoMousePressed() {
  const sMouse* mouse = sMouse::get();
  return mouse && (mouse->mTrg & cDemoBase::kMouseButtonDecide);
}

bool demoKeyPressed() {
  const sKeyboard* keyboard = sKeyboard::get();
  return keyboard && keyboard->isTrg(cDemoBase::kKeyDecide);
}

// Any of `mask` pressed on pad 0 or 1.
bool demoPadPressed(u32 mask) {
  const sPad* pads = sPad::get();
  if (!pads) return false;
  for (u32 i = 0; i < 2; ++i)
    if (pads->mPad[i].Trg & mask) return true;
  return false;
}
}  // namespace

cGameSys* cDemoBase::gameSys() { return sInfoMan::env().mpGameSys; }

f32 cDemoBase::frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : kDemoDefaultFrameSeconds;
}

u32 cDemoBase::region() {
  const cNoxMainState* main = cNoxMainState::get();
  // The fallback 1 makes cDemoLogo decide the rating screen by locale and cDemoLogoMovie pick row
  // 1.
  return main ? main->getRegion() : 1;
}

bool cDemoBase::isFullScreenInactive() {
  const sRender* render = sRender::get();
  const cNoxMainState* main = cNoxMainState::get();
  return render && render->mFullScreen && main && !main->isWindowActive();
}

bool cDemoBase::isDecideHeld() {
  if (const sPad* pads = sPad::get(); pads && (pads->mPad[0].On & pads->mDecideButton)) return true;
  // The second pad is not asked, and the mouse counts only through its press word, unlike the pad
  // and key, which are asked for their held state.
  if (const sKeyboard* keyboard = sKeyboard::get(); keyboard && keyboard->isOn(kKeyDecide)) return true;
  return demoMousePressed();
}

bool cDemoBase::isDecidePressed() {
  const sPad* pads = sPad::get();
  if (pads && demoPadPressed(pads->mDecideButton)) return true;
  return demoKeyPressed() || demoMousePressed();
}

bool cDemoBase::isSkipPressed() {
  return demoPadPressed(kSkipButtons) || demoMousePressed() || demoKeyPressed();
}

void cDemoBase::setDemoStep(s32 step) {
  if (cGameSys* game = gameSys()) {
    game->mDemoStep = step;
    // Reset together with the step, so that an argument set for an earlier step is not left for
    // the new one.
    game->mDemoParam = -1;
  }
}

void cDemoBase::killHeld(cUnitHandle& held) {
  if (cUnit* unit = held.get()) {
    unit->setFix(false);
    unit->kill();
  }
  // Cleared even when the unit is already gone, so a second call does nothing.
  held.clear();
}

// Takes over the unit. After false the pointer must not be used, so callers store it in their
// handle only after true.
bool cDemoBase::placeHeld(cUnit* unit, u32 line) {
  sUnit* units = sUnit::get();
  if (!unit) return false;
  unit->setFix(true);
  if (!units || !units->addUnit(line, unit)) {
    delete unit;
    return false;
  }
  return true;
}

void cDemoBase::fadeOut(s32 frames) {
  sTransition* transition = sTransition::get();
  if (!transition) return;
  // A plain fade of 0 frames removes itself: the kept kind holds the black.
  if (frames == 0)
    transition->setFadeAlpha(0, kFadeBlack);
  else
    transition->setFade(frames, kFadeBlack);
}

// A time that converts to 0 frames takes the kept-black path of fadeOut.
void cDemoBase::fadeOutSec(f32 seconds) { fadeOut(sTransition::secondsToFrames(seconds)); }

bool cDemoBase::isTransitionBusy() {
  const sTransition* transition = sTransition::get();
  const uFade* fade = transition ? transition->getFade() : nullptr;
  // No transition system or no fade counts as finished, so a step waiting on this cannot hang for
  // lack of one.
  return fade && fade->isRunning();
}

void cDemoBase::clearTransitions() {
  if (sTransition* transition = sTransition::get()) transition->clearAll();
}

void cDemoBase::closeAlert() {
  if (sInfoMan* info = sInfoMan::get()) {
    info->requestAlert(0, 1);
    info->requestAlertSub(0);
  }
}
