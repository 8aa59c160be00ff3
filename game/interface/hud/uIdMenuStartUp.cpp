// The routine scheme the start-up pages share: the input words of the
// active pad, decide and cancel with the mouse lock, the cursor by pad and
// mouse, the exit count-down and the closing fade.
#include <algorithm>

#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/view/sNoxPad.h"

namespace {

s32 startUpActivePad() {
  const sNoxPad* pads = sNoxPad::get();
  return pads ? pads->getActivePad() : 0;
}

}  // namespace

f32 uIdMenu::frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

f32 uIdMenu::frameSteps() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 1.0f;
}

u32 uIdMenu::getPageTrg() const { return getMenuTrg(startUpActivePad()); }
u32 uIdMenu::getPageRep() const { return getMenuRep(startUpActivePad()); }

bool uIdMenu::hasDecideBit(u32 trg) const {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (trg & pads->getDecideMask());
}

bool uIdMenu::hasCancelBit(u32 trg) const {
  const sNoxPad* pads = sNoxPad::get();
  return pads && (trg & pads->getCancelMask());
}

bool uIdMenu::isPageDecide(u32 trg, s32 first, s32 last) const {
  if (hasDecideBit(trg)) return true;
  sId* id = sId::get();
  return id && last >= first && id->isIdHitInRange(first, last, 0, 0);
}

bool uIdMenu::isPageCancel(u32 trg, bool withMouse) const {
  if (hasCancelBit(trg)) return true;
  sId* id = sId::get();
  return withMouse && id && id->isIdHit(-1, 0, 0);
}

s32 uIdMenu::movePageCursor(s32 cursor, s32 count) const {
  cursor = moveMenuCursor(cursor, count);
  const sId* id = sId::get();
  return id ? id->getHitIndexInRange(cursor, count, 0, 0) : cursor;
}

void uIdMenu::lockMouse() {
  if (sId* id = sId::get()) id->resetSlots(1, 0);
}

void uIdMenu::setMap(s32 map, s32 slot) {
  if (sId* id = sId::get()) id->setMap(map, slot);
}

void uIdMenu::setPageDecided(f32 exitSeconds) {
  mDecided = 1;
  mTimer = exitSeconds;
  setRoutine(kRnoExit);
}

// The cancelled byte decides the controller's result, whatever the page
// wrote before.
void uIdMenu::setPageCancelled(f32 exitSeconds) {
  mCancelled = 1;
  mCancel = 1;
  mTimer = exitSeconds;
  setRoutine(kRnoExit);
}

bool uIdMenu::countExitDown() {
  mTimer = std::max(mTimer - frameSeconds(), 0.0f);
  return mTimer <= 0.0f;
}

void uIdMenu::stepPageClose(u8 full, u8 fadeOut, u8 done) {
  const u8 r = getRoutine();
  if (r == full) {
    setFadeFull(0);
    setRoutine(fadeOut);
  } else if (r == fadeOut) {
    if (stepFadeOut(0)) setRoutine(done);
  } else if (r == done) {
    mDoneByte = 1;
    mDone = 1;
  }
}
