// How stage scripts, events, players and enemies take the views over and give
// them back: the two-level camera stack, one camera in every view, the focus
// player, list cameras on the controllers, temporary view cameras shown
// through the colour filter, and the camera-bound screen units.
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/screen/uCinemaScope.h"
#include "render/camera/uMotionCamera.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uMotionBlurFilter.h"

namespace {
cGameSys* stackSession() { return sInfoMan::env().mpGameSys; }
s32 sceneState() {
  const cGameSys* game = stackSession();
  return game ? game->getSceneState() : 0;
}
void setSceneState(s32 state) {
  if (cGameSys* game = stackSession()) game->setSceneState(state, true);
}
// True only when there is a session, which setFocusPlayer relies on when it reads mLocalSlot
// without a null test.
bool isVersus() {
  const cGameSys* game = stackSession();
  return game && game->mPlayMode == cGameSys::kModeVersus;
}
uPlayer* stackPlayer(s32 n) {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(n) : nullptr;
}
bool isLive(cUnit* unit) { return unit && unit->isAlive(); }
void restorePlayersViewCameras() {
  for (s32 n = 0; n < s32(sNoxCamera::kKeyNum); ++n)
    if (uPlayer* player = stackPlayer(n)) player->restoreViewCamera();
}
// The colour filter's and motion blur's view bits are the top byte of their
// unit flag word.
uMotionBlurFilter* firstMotionBlur() {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(uMotionBlurFilter::kMoveLine) : nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
    if (uMotionBlurFilter* blur = unit->castTo<uMotionBlurFilter>()) return blur;
  return nullptr;
}
// The reference is cleared first, so the unit is forgotten even when there is no unit system to
// end it in. The fix mark comes off before the kill because the cinema scope is added with it set.
void killUnit(cUnitRef<cUnit>& ref) {
  cUnit* unit = ref.get();
  ref = nullptr;
  if (!unit || !sUnit::get()) return;
  unit->setFix(false);
  unit->kill();
}
// Corrector 0 of the temporary-view filter: a warm, darkened tone.
constexpr u32 kTempViewCorrectorType = 10;
constexpr u32 kCameraClassKind = 4;
}  // namespace

// ---- Stack and all-view cameras

void sNoxCamera::clearStack() {
  for (SavedViews& saved : mCamStackRec) saved = SavedViews();
  mCamStack = -1;
}

void sNoxCamera::pushViewState() {
  Lock guard = lock();
  // The depth goes on counting past the saved levels so that pushes and pops stay paired: a third
  // push makes it 2 and saves nothing, and its pop only counts back to 1.
  mCamStack = mCamStack < -1 ? 0 : mCamStack + 1;
  if (mCamStack >= kSavedLevelNum) return;
  SavedViews& saved = mCamStackRec[mCamStack];
  saved.mSceneState = sceneState();
  for (u32 i = 0; i < kViewNum; ++i) {
    uCamera* camera = sCamera::getViewportCamera(i);
    // A motion camera that plays in a player's view goes back to the
    // player's own camera when the level returns.
    if (camera && camera->isKindOf(&uMotionCamera::DTI) && i < kKeyNum && mViewKey[i] >= 0)
      if (uPlayer* player = stackPlayer(mViewKey[i])) camera = player->getCameraCtrl();
    saved.mpCamera[i] = camera;
  }
}

void sNoxCamera::popViewState() {
  {
    Lock guard = lock();
    if (mCamStack < 0) {
      resetViewLayout();
      mCamStack = -1;
    } else {
      if (mCamStack < kSavedLevelNum) {
        const SavedViews& saved = mCamStackRec[mCamStack];
        setSceneState(saved.mSceneState);
        // A camera that went away while the event ran comes back as none.
        for (u32 i = 0; i < kViewNum; ++i) setViewportCamera(i, saved.mpCamera[i].get());
      }
      --mCamStack;
    }
  }
  // While the focus holds the views the layout is left alone. Otherwise the first call arms a
  // pending change and the second carries it out before this returns.
  if (mFocusActive) return;
  updateViewLayout();
  updateViewLayout();
}

void sNoxCamera::setCameraForAllViews(uCamera* camera) {
  Lock guard = lock();
  // Lent cameras go back first; a later flush would otherwise put an old camera over the new one.
  // Viewports without a live camera are skipped below, so unused views stay empty.
  restorePlayersViewCameras();
  flushPendingCameras();
  for (u32 i = 0; i < kViewNum; ++i)
    if (isLive(sCamera::getViewportCamera(i))) setViewportCamera(i, camera);
}

void sNoxCamera::setLayoutScene(s32 state) {
  // The lock has to nest, since updateViewLayout takes it again while it is held here.
  Lock guard = lock();
  setSceneState(state);
  updateViewLayout();
  updateViewLayout();
}

void sNoxCamera::setCinemaLayout(bool on) { setLayoutScene(on ? 7 : 0); }

void sNoxCamera::pushAndSetCamera(uCamera* camera, bool cinema) {
  // The push comes first so that it saves the views as they were before the takeover. The layout
  // comes before the camera because laying out resets the viewports and would drop a camera set
  // earlier.
  pushViewState();
  setCinemaLayout(cinema);
  setCameraForAllViews(camera);
}

s32 sNoxCamera::pushAndShowPlayer(s32 n) {
  const uPlayer* player = stackPlayer(n);
  uCamera* camera = player ? player->getCameraCtrl() : nullptr;
  // Tested before the push, so a return of 0 leaves no level behind that the caller would have to
  // pop.
  if (!camera) return 0;
  pushViewState();
  setLayoutScene(0);
  setCameraForAllViews(camera);
  return 1;
}

// ---- Focus player

void sNoxCamera::setFocusPlayer(s32 n) {
  // Done ahead of the test for an active focus, so lent cameras go back even when the call changes
  // nothing else.
  flushPendingCameras();
  Lock guard = lock();
  if (mFocusActive) return;
  // -1 asks for a choice: the lowest-numbered player with life below 1, so 1 when players 1 and 2
  // are both down, and the main player when nobody is.
  if (n == -1) {
    for (s32 i = 0; i < s32(kKeyNum) && n < 0; ++i)
      if (const uPlayer* player = stackPlayer(i); player && player->mLife < 1) n = i;
    if (n < 0) n = sInfoMan::get() ? sInfoMan::get()->getMainPlayerNo() : 0;
  }
  // In versus mode the views turn only to the player in the local slot; for any other player the
  // call ends here.
  if (isVersus() && n != stackSession()->mLocalSlot) {
    mFocusActive = false;
    return;
  }
  if (sTransition* transitions = sTransition::get()) transitions->clearFade();
  mFocusPlayer = n;
  restorePlayersViewCameras();
  cNoxMainState* state = cNoxMainState::get();
  if (state) state->setStopFlag(kStopFocus, cNoxMainState::kStopEvent);
  if (sceneState() != 0) {
    const uPlayer* player = stackPlayer(n);
    uCamera* camera = nullptr;
    if (player && player->getKindGroup() == kCameraClassKind) {
      camera = player->getCameraCtrl();
    } else if (const s32 view = getViewOfPlayer(n); view >= 0) {
      // Fetched before setLayoutScene, which resets the viewports this camera is read from.
      camera = sCamera::getViewportCamera(u32(view));
    }
    if (camera) {
      setLayoutScene(0);
      setCameraForAllViews(camera);
    }
  } else {
    // findActiveView answers kViewNum when no view is shown, so the index is checked before it is
    // used.
    const s32 first = findActiveView(0);
    uCamera* camera = first < s32(kViewNum) ? sCamera::getViewportCamera(u32(first)) : nullptr;
    if (!camera) {
      mFocusActive = false;
      return;
    }
    if (const uCameraCtrl* ctrl = camera->castTo<uCameraCtrl>()) {
      const cUnit* target = ctrl->getTargetUnit();
      // Only a view whose controller follows a player is switched over, and this path pushes a
      // stack level. With any other camera the view stays as it is, but the focus still becomes
      // active.
      if (target && target->isKindOf(&uPlayer::DTI)) pushAndShowPlayer(n);
    }
  }
  // From here on resetViewLayout does nothing outside a watch layout, and popViewState no longer
  // lays the views out.
  mFocusActive = true;
  if (sObjModel* objects = sObjModel::get()) objects->getLotSelector().setSleep(true);
  if (state) state->setStatusFlag(kStatusFocus);
}

// Lifts only the focus marks and leaves the camera stack alone. A popViewState after this call
// lays the views out again; one made before it does not.
void sNoxCamera::endCameraEvent() {
  mFocusActive = false;
  if (cNoxMainState* state = cNoxMainState::get()) {
    state->clearStatusFlag(kStatusFocus);
    state->clearStopFlag(kStopFocus, cNoxMainState::kStopEvent);
  }
}

// ---- List cameras and controllers

void sNoxCamera::startListCamera(uCameraCtrl* controller, s32 n) {
  if (!isLive(controller)) return;
  Lock guard = lock();
  flushPendingCameras();
  controller->startListCamera(n);
}

void sNoxCamera::queryController(uCameraCtrl* controller) {
  if (!isLive(controller)) return;
  Lock guard = lock();
  controller->mSubCameraFlags &= ~1u;
}

void sNoxCamera::resetControllers() {
  for (u32 n = 0; n < countActiveViews(); ++n) {
    const s32 view = findActiveView(n);
    if (uCameraCtrl* ctrl = view < s32(kViewNum) ? getViewportCamera(u32(view))->castTo<uCameraCtrl>() : nullptr)
      ctrl->reset();
  }
}

// ---- Temporary view cameras

void sNoxCamera::setTempViewCamera(u32 view, uCamera* camera) {
  if (isVersus() || view >= kViewNum) return;
  Lock guard = lock();
  // The filter shows which views are lent; without one the view bit would
  // be lost and the saved camera never put back.
  if (!getColorFilter()) ensureColorFilter();
  uColorCorrectFilter* filter = getColorFilter();
  // A view can be lent only once at a time: while its saved camera is held, another request is
  // ignored, so the player's real camera is not overwritten by a lent one.
  if (mSavedCamera[view].get() || !filter) return;
  filter->setTransView(filter->getTransView() | (1u << view));
  uCamera* current = sCamera::getViewportCamera(view);
  if (!isLive(current)) return;
  setViewportCamera(view, camera);
  // Kept so that checkTempCameras can tell whether the view still shows the lent camera.
  mTempCamera[view] = camera;
  mSavedCamera[view] = current;
}

void sNoxCamera::flushPendingCameras() {
  Lock guard = lock();
  uColorCorrectFilter* filter = getColorFilter();
  if (!filter || !filter->getTransView()) return;
  for (u32 i = 0; i < kViewNum; ++i) {
    // A saved camera that has gone away reads as null, and the view then keeps what it shows.
    if (uCamera* saved = mSavedCamera[i].get()) setViewportCamera(i, saved);
    mSavedCamera[i] = nullptr;
    mTempCamera[i] = nullptr;
  }
  filter->setTransView(0);
}

void sNoxCamera::checkTempCameras() {
  uColorCorrectFilter* filter = getColorFilter();
  if (!filter || !filter->getTransView()) return;
  bool forgot = false, anyLeft = false;
  for (u32 i = 0; i < kViewNum; ++i) {
    if (!mSavedCamera[i].get()) continue;
    if (sCamera::getViewportCamera(i) != mTempCamera[i].get()) {
      // Another camera took the view over: the lent one is not put back.
      mSavedCamera[i] = nullptr;
      mTempCamera[i] = nullptr;
      forgot = true;
    } else {
      anyLeft = true;
    }
  }
  // The filter's bits are cleared together, and only when no loan is left. With views 0 and 1 lent
  // and view 0 taken over, the bits stay 0x3 until view 1 ends too.
  if (forgot && !anyLeft) filter->setTransView(0);
}

// ---- Screen units

uColorCorrectFilter* sNoxCamera::getColorFilter() const {
  // A dead unit counts as none, which lets ensureColorFilter build a new one in its place.
  cUnit* unit = mColorFilter.get();
  return unit && unit->isAlive() ? unit->castTo<uColorCorrectFilter>() : nullptr;
}

uCinemaScope* sNoxCamera::getCinemaScope() const {
  cUnit* unit = mCinemaScope.get();
  return unit && unit->isAlive() ? unit->castTo<uCinemaScope>() : nullptr;
}

void sNoxCamera::ensureColorFilter() {
  sUnit* units = sUnit::get();
  if (!getColorFilter() && units) {
    auto* filter = new uColorCorrectFilter;
    uColorCorrectFilter::Corrector& first = filter->mCorrector[0];
    first.mType = kTempViewCorrectorType;
    first.mFactor = ZeVector3(0.5f, 0.35f, 0.35f);
    first.mFactor2 = ZeVector3(0, 0, 0);
    filter->setTransView(0);  // no view until a temporary camera is shown
    filter->mPriority = kColorFilterPriority;
    // The unit system takes the filter only when the add succeeds; otherwise it still belongs to
    // this function and is deleted.
    if (units->addUnit(kColorFilterLine, filter))
      mColorFilter = filter;
    else
      delete filter;
  }
  flushPendingCameras();
}

void sNoxCamera::makeCinemaScope() {
  sUnit* units = sUnit::get();
  // A living scope is reused, so laying out state 7 repeatedly adds no second one.
  if (getCinemaScope() || !units) return;
  // The camera system owns it: nothing else may kill it.
  auto* scope = new uCinemaScope;
  scope->setFix(true);
  if (units->addUnit(kCinemaScopeLine, scope))
    mCinemaScope = scope;
  else
    delete scope;
}

void sNoxCamera::forgetDeadCinemaScope() {
  if (cUnit* scope = mCinemaScope.get(); scope && !scope->isAlive()) mCinemaScope = nullptr;
}

// What ends here is the colour filter, not a camera; a later ensureColorFilter makes a new one.
void sNoxCamera::killHeldCamera() { killUnit(mColorFilter); }

void sNoxCamera::releaseUnits() {
  killUnit(mCinemaScope);
  killUnit(mColorFilter);
}

void sNoxCamera::suppressMotionBlurForCamera(const uCamera* camera) {
  u32 bits = 0;
  for (u32 i = 0; i < kViewNum; ++i) {
    uCamera* shown = getViewportCamera(i);
    if (camera && shown == camera && isLive(shown)) bits |= 1u << i;
  }
  if (bits) suppressMotionBlur(bits);
}

void sNoxCamera::suppressMotionBlur(u32 bits) {
  uMotionBlurFilter* blur = firstMotionBlur();
  if (!blur) return;
  // Clears just the given views: 0x0F with bits 0x02 becomes 0x0D. The bits are collected across
  // calls, so one restore gives them all back.
  blur->setTransView(blur->getTransView() & ~bits);
  mBlurSuppressBits |= bits;
  mBlurWait = true;
}

void sNoxCamera::restoreMotionBlur() {
  if (!mBlurSuppressBits) return;
  // The first call after a suppression only drops the wait mark and the next one restores.
  // Suppressing again before each restore therefore keeps the blur off.
  if (mBlurWait) {
    mBlurWait = false;
    return;
  }
  uMotionBlurFilter* blur = firstMotionBlur();
  // Without a blur filter the bits are kept, and the next call tries again.
  if (!blur) return;
  blur->setTransView(blur->getTransView() | (mBlurSuppressBits & 0xFF));
  mBlurSuppressBits = 0;
}
