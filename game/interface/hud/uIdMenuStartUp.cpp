// The routine scheme the start-up pages share: fade in, input, the exit
// timer that hands the camera pair to the background scene, fade out, done.
// The controller that made the page polls the done byte and reads the
// cancelled byte (uIdBase's mDone and mCancel).
#include "game/flow/system/sFps.h"
#include "game/interface/base/sId.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/view/pad/sNoxPad.h"

namespace {
// Turns pad and mouse input on a start-up page into a decision and then plays the page out.
// stepStartUpRoutine returns false only when the page is to handle the frame itself, as in the
// input routine, and the page can then call readStartUpInput. The page answers with
// takeStartUpDecide or takeStartUpCancel, which load mTimer and enter the exit routine.
constexpr s32 kStartUpSlot = 0;
constexpr s32 kStartUpHitKind = 0;

f32 startUpDeltaSec() {
  const sFps* fps = sFps::get();
  // Falls back to one base-rate frame, so the exit timer still runs down when there is no sFps.
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

void lockStartUpMouse() {
  if (sId* ids = sId::get()) ids->resetSlots(1, 0);
}
}  // namespace

bool uIdMenu::stepStartUpRoutine() {
  switch (getRoutine()) {
    case kRoutineStart:
      resetFade(0);
      setRoutine(kRoutineFadeIn);
      return true;
    case kRoutineFadeIn:
      if (stepFadeIn(0)) setRoutine(kRoutineInput);
      return true;
    case kRoutineExit:
      mTimer -= startUpDeltaSec();
      if (mTimer > 0.0f) return true;
      if (mbExitPair) setTopMenuCamera(mExitPair[0], mExitPair[1]);
      mbExitPair = 0;
      mDecided = 0;
      setRoutine(kRoutineFadeFull);
      return true;
    case kRoutineFadeFull:
      setFadeFull(0);
      setRoutine(kRoutineFadeOut);
      return true;
    case kRoutineFadeOut:
      if (stepFadeOut(0)) setRoutine(kRoutineDone);
      return true;
    case kRoutineDone:
      mDone = 1;
      return true;
    default:
      return false;
  }
}

uIdMenu::StartUpInput uIdMenu::readStartUpInput(s32 map, s32 count, s32 moveSe) {
  sId* ids = sId::get();
  if (ids) ids->setMap(map, kStartUpSlot);
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad);
  const u32 decide = pads ? pads->getDecideMask() : 0;
  const u32 cancel = pads ? pads->getCancelMask() : 0;
  if (trg & decide) return kInputDecide;
  // The count is tested first because an empty page would give the range 0 to -1. A click also
  // moves the cursor to the clicked entry before deciding.
  if (ids && count > 0 && ids->isIdHitInRange(0, count - 1, kStartUpHitKind, kStartUpSlot)) {
    mCursor = ids->getClickedId(kStartUpSlot);
    return kInputDecide;
  }
  if (trg & cancel) return kInputCancel;
  if (ids && ids->isIdHit(-1, kStartUpHitKind, kStartUpSlot)) return kInputCancel;
  const s32 old = mCursor;
  mCursor = moveCursor(trg, getMenuRep(pad), mCursor, count);
  // The hit index is applied after the pad's move, so only the combined result is compared with
  // the old cursor.
  if (ids) mCursor = ids->getHitIndexInRange(mCursor, count, 0, kStartUpSlot);
  if (mCursor == old) return kInputNone;
  if (moveSe >= 0) playSe(moveSe);
  return kInputMoved;
}

void uIdMenu::takeStartUpDecide(s32 se) {
  lockStartUpMouse();
  if (se >= 0) playSe(se);
  mDecided = 1;
  mTimer = kExitSeconds;
  setRoutine(kRoutineExit);
}

void uIdMenu::takeStartUpCancel(s32 se) {
  lockStartUpMouse();
  if (se >= 0) playSe(se);
  mCancel = 1;
  mCancelled = 1;
  // With no time left, the exit routine moves on in its first frame.
  mTimer = 0.0f;
  setRoutine(kRoutineExit);
}
