// The figure viewer's screen: the gallery, the view's controls and camera,
// and what it draws. The scene itself is uIdViewer02Scene.cpp.
#include "game/interface/screen/uIdViewer02.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTopMenu00.h"
#include "game/view/camera/uCameraBase.h"
#include "game/view/model/uPathModel.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "resource/sResource.h"
#include "sound/rSoundStreamRequest.h"

UID_DEFINE_SCREEN(uIdViewer02, uIdMenu)

namespace {

constexpr const char* kLayout = "id\\jpn\\menu\\top18";
constexpr const char* kMusicPath = "sound\\bgm\\st_figure";
constexpr s32 kTitle = 1558, kFirstName = 1576, kLockedName = 957;
constexpr s32 kNameX = 550, kNameY = 585, kNameSize = 30, kNameLayer = 106;
constexpr s32 kGuideX = 100, kGuideY0 = 600, kGuideY1 = 630, kGuideSize = 30;
constexpr s32 kPadGuide = 2334, kKeyGuide = 2368, kHelpGuide = 2357;
constexpr s32 kHelpX = 320, kHelpY = 248;
constexpr s32 kPathModelLine = 13;
constexpr u32 kCellPriCursor = 14, kCellPri = 15;
// The camera keys of the viewers' page and the hub's.
constexpr s32 kViewerPage = 17, kHubPage = 16;

constexpr uIdBase::Colour kWhite{255, 255, 255, 255};

// Without sFps, the time step falls back to one frame at the base rate, so the timers still run
// down.
f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / sFps::kBaseFps;
}

std::string numbered(const char* format, s32 n) {
  char name[24];
  // The buffer holds 23 characters and the terminator; snprintf cuts anything longer rather than
  // overrunning. "chara_%02d" with 7 gives "chara_07".
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// A stick axis as -1 … 1 and whether it is beyond the dead zone.
f32 axisOf(s32 raw) { return std::clamp(f32(raw) / 32767.0f, -1.0f, 1.0f); }
// The comparison is strict, so a deflection of exactly 0.3 still counts as rest.
bool beyondDeadZone(f32 v) { return std::fabs(v) > uIdViewer02::kDeadZone; }

cNoxMainState* mainState() { return cNoxMainState::get(); }

}  // namespace

// ---- Tables

const uIdViewer02::HelpRow uIdViewer02::kHelpTable[kHelpRows] = {
    {true, 36, 320, -8, 2388, 2388},   {false, 32, 4, 32, 2389, 2389},   {true, 30, 240, 32, 2390, 2390},
    {true, 30, 240, 64, 678, 678},     {true, 30, 240, 96, 679, 679},    {true, 30, 240, 128, 680, 680},
    {true, 30, 240, 160, 671, 671},    {true, 30, 240, 192, 670, 670},   {true, 30, 400, 32, 2391, 2391},
    {true, 30, 400, 64, 2393, 2393},   {true, 30, 400, 96, 2394, 2394},  {true, 30, 400, 128, 2395, 2395},
    {true, 30, 400, 160, 2396, 2396},  {true, 30, 400, 192, 2397, 2397}, {true, 30, 560, 32, 2392, 2392},
    {true, 30, 560, 64, 2398, 2412},   {true, 30, 560, 96, 2399, 2399},  {true, 30, 560, 128, 2400, 2400},
    {true, 30, 560, 160, 2401, 2413},  {true, 30, 560, 192, 2402, 2414}, {false, 30, 8, 232, 2357, 2357},
};

// Returns -1 for a row outside the table. Rows whose text does not depend on the scheme hold the
// same number twice, so no row needs a special case: row 15 gives 2398, or 2412 under scheme 1,
// while row 0 gives 2388 either way.
s32 uIdViewer02::helpMessage(s32 row, s32 scheme) {
  if (row < 0 || row >= kHelpRows) return -1;
  return scheme == 1 ? kHelpTable[row].alternative : kHelpTable[row].message;
}

// ---- Life

uIdViewer02::uIdViewer02() {
  if (sRender* render = sRender::get()) render->setConvergence(kConvergence);
  if (cNoxMainState* main = mainState()) {
    for (s32 k = 0; k < 3; ++k) {
      // The old text has to be copied before setConfigValue below; read afterwards, it would be
      // the forced value, and the destructor would restore that.
      const char* text = main->getConfigValueText(kConfigKeys[k]);
      mbSavedConfig[k] = text != nullptr;
      if (text) mSavedConfig[k] = text;
      main->setConfigValue(kConfigKeys[k], kConfigValues[k]);
    }
  }
}

// Undoes the constructor: a key that had no text at construction is left alone, since there is
// nothing to write back. The scene and music are released here too, for an object destroyed
// without passing through onClose.
uIdViewer02::~uIdViewer02() {
  if (cNoxMainState* main = mainState())
    for (s32 k = 0; k < 3; ++k)
      if (mbSavedConfig[k]) main->setConfigValue(kConfigKeys[k], mSavedConfig[k].c_str());
  if (sRender* render = sRender::get()) render->setConvergence(kConvergenceDefault);
  releaseScene();
  mMusic.release();
}

void uIdViewer02::registerProperties(ZePropertyList* list) {
  // The base class registers first, so its properties stay outside this class's group. The group
  // marker and the end marker below must stay paired around the members.
  uIdMenu::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uIdViewer02");
  list->addMember(this, "mFigNo", ZeProperty::kU32, &mFigNo);
  list->addMember(this, "mDefPos", ZeProperty::kVector3, &mDefPos);
  list->addMember(this, "mDefIniPos", ZeProperty::kVector3, &mDefIniPos);
  list->addMember(this, "mDefOfsPos", ZeProperty::kVector3, &mDefOfsPos);
  list->addMember(this, "mCamPos", ZeProperty::kVector3, &mCamPos);
  list->addMember(this, "mCamAimPos", ZeProperty::kVector3, &mCamAimPos);
  list->addMember(this, "mCamLength", ZeProperty::kF32, &mCamLength);
  list->addMember(this, "mTagPos", ZeProperty::kVector3, &mTagPos);
  list->addMember(this, "mTagLength", ZeProperty::kF32, &mTagLength);
  list->addMember(this, "mZoom", ZeProperty::kF32, &mZoom);
  list->addMember(this, "mCamAngle", ZeProperty::kF32, &mCamAngle);
  list->addMember(this, "mFigDefAngle", ZeProperty::kF32, &mFigDefAngle);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uIdViewer02::openHook() {
  loadMenuLayout(kLayout);
  if (sResource* resources = sResource::get()) {
    // The music is optional: without it the music button does nothing.
    cResource* music = resources->getPresentResource(&rSoundStreamRequest::DTI, kMusicPath);
    // mMusic takes the resource before the local reference is given back; the other order could
    // drop the last reference while the pointer is still needed. A null resource leaves mMusic
    // empty, which playMusic and stopMusic both test for.
    mMusic.set(music);
    if (music) music->release();
  }
  hideAllSprites();
}

// Reached from the end of the fade-out and again from kill, so everything in it must tolerate
// being run twice.
void uIdViewer02::onClose() {
  if (sRender* render = sRender::get()) render->setConvergence(kConvergenceDefault);
  releaseScene();
  mMusic.release();
}

void uIdViewer02::kill() {
  onClose();
  uIdMenu::kill();
}

// ---- Routines

void uIdViewer02::move() {
  if (uIdScreens::runScript(*this)) return;
  switch (getRoutine()) {
    case kStart: {
      mMode = kModeGallery;
      mListOffset = mCursor = 0;
      mFigureCount = kFigureNum;
      mUnlock[0] = mUnlock[1] = 0;
      // 46 flags do not fit one word, so figure index n goes to word n / 32, bit n % 32: index 33
      // sets bit 1 of mUnlock[1]. isUnlocked reads them back the same way.
      if (sInfoMan* info = sInfoMan::get())
        for (s32 n = 0; n < kFigureNum; ++n)
          if (info->getLiveSystemInfo().testBit(cSystemInfo::kSetA, u32(n))) mUnlock[n >> 5] |= 1u << (n & 31);
      mSceneReady = 0;
      mHelp = 0;
      if (sCamera* cameras = sCamera::get()) cameras->getViewport(0)->mToneMapRange = 1.0f;
      resetFade(0);
      setRoutine(kFadeIn);
      break;
    }
    case kFadeIn:
      if (stepFadeIn(0)) {
        // The top menu's models are switched off once the fade-in has finished, and kExit switches
        // them on again before this page fades out.
        if (uIdTopMenu00* top = getTopMenu()) top->setModelsActive(false);
        setRoutine(kGallery);
      }
      break;
    case kGallery:
      stepGallery();
      break;
    // Both ways out of the gallery pass through here, told apart by mDecided: a chosen figure
    // waits out kExitSeconds and opens the view, while a cancel comes with a timer of 0 and goes
    // on to the closing fade at the next step.
    case kExit:
      mTimer -= deltaSec();
      if (mTimer > 0.0f) break;
      if (mDecided) {
        // Cleared as it is used; left set, a later cancel from the gallery would open the view
        // again.
        mDecided = 0;
        mMode = kModeView;
        if (sId* ids = sId::get()) {
          ids->setMap(kViewMap, 0);
          ids->setMap(0, 1);
        }
        setRoutine(kView);
      } else {
        if (uIdTopMenu00* top = getTopMenu()) top->setModelsActive(true);
        setTopMenuCamera(kViewerPage, kHubPage);
        setRoutine(kFadeFull);
      }
      break;
    case kView:
      stepView();
      break;
    case kFadeFull:
      setFadeFull(0);
      setRoutine(kFadeOut);
      break;
    case kFadeOut:
      if (stepFadeOut(0)) {
        // The scene and music are given back before mDone is raised by the kEnded step, which runs
        // on a later call of move.
        onClose();
        setRoutine(kEnded);
      }
      break;
    case kEnded:
      mDone = 1;
      break;
    default:
      break;
  }
}

// One step of the gallery, tested in the order decide, cancel, cursor movement. The first two
// return at once, so a frame that decides or cancels does not also move the cursor.
void uIdViewer02::stepGallery() {
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = getMenuTrg(pad), rep = getMenuRep(pad);
  if (ids) ids->setMap(kGalleryMap, 0);
  const bool clicked = ids && ids->isIdHitUpTo(kFigureNum - 1, 0, 0);
  if ((pads && (trg & pads->getDecideMask())) || clicked) {
    // A click chooses its own cell, wherever the cursor was. The cursor stays there even if the
    // cell turns out to be locked.
    if (clicked) mCursor = std::clamp(ids->getClickedId(0), 0, kFigureNum - 1);
    const s32 cell = mListOffset + mCursor;
    if (!isUnlocked(cell)) {
      playSe71();
      return;
    }
    if (ids) ids->resetSlots(1, 0);
    playSe69();
    mTimer = kExitSeconds;
    // Figures are numbered from 1 and cells from 0: cell 0 is figure 1, cell 45 is figure 46.
    mFigNo = u32(cell + 1);
    mDecided = 1;
    mSceneReady = 0;
    mLoadingFrame = 0;
    // Step 0 is what makes stepView build the scene on its first call; without this reset a second
    // visit would skip the build.
    mSceneStep = 0;
    setRoutine(kExit);
    return;
  }
  if ((pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHitSecondLast(kFigureNum, 0, 0))) {
    if (ids) ids->resetSlots(1, 0);
    playSe78();
    mCancel = 1;
    mCancelled = 1;
    mTimer = 0.0f;
    setRoutine(kExit);
    return;
  }
  const s32 old = mCursor;
  // Left and right run through the cells in one line, so right from cell 9 goes to cell 10 in the
  // next row, and both stop at the ends. Up and down move by 10 and are ignored if they would
  // leave the range: down from 35 reaches 45, but from 36 it would be 46, so the cursor stays.
  if (rep & kRight)
    mCursor = std::min(mCursor + 1, kFigureNum - 1);
  else if (rep & kLeft)
    mCursor = std::max(mCursor - 1, 0);
  else if ((rep & kDown) && mCursor + kRowCells < kFigureNum)
    mCursor += kRowCells;
  else if ((rep & kUp) && mCursor - kRowCells >= 0)
    mCursor -= kRowCells;
  // The mouse is consulted after the pad, so its result is the one kept. The sound below compares
  // with the position before both, and pushing against an end is silent.
  if (ids) mCursor = ids->getHitIndexInRange(mCursor, kFigureNum, 0, 0);
  if (mCursor != old) playSe66();
}

void uIdViewer02::stepView() {
  // Runs once per visit. While the step is 1 the cancel test below is skipped, so the view cannot
  // be left until the scene has moved past that step.
  if (mSceneStep == 0) {
    mLoading = 1;
    buildScene(s32(mFigNo));
    // Without its units the scene never steps; cancel still leaves.
    mSceneStep = isSceneBuilt() ? 1 : 2;
  }
  // Counts down the 0.1 seconds set by playMusic, during which cancel is ignored, so that a press
  // that starts the music does not also close the view.
  if (mMusicGuardTime > 0.0f) mMusicGuardTime -= deltaSec();
  sId* ids = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  // With the control table open, cancel belongs to runControls, which closes the table. This test
  // comes before stepScene, so the press that closes the table is not also taken as leaving the
  // view in the same frame.
  if (mSceneStep > 1 && !mHelp) {
    u32 trg = getMenuTrg(pad);
    // With keyboard and mouse, the mouse's cancel button plays the music.
    if (pads && pads->getInputKind() != sNoxPad::kInputPad && ids && ids->isMouseButtonTrg(1))
      trg &= ~pads->getCancelMask();
    const bool cancel = (pads && (trg & pads->getCancelMask())) || (ids && ids->isIdHit(-1, 0, 0));
    if (cancel && mMusicGuardTime <= 0.0f) {
      leaveView();
      return;
    }
  }
  stepScene();
}

// Returns straight to the gallery without a fade. The cursor is untouched, so the figure just
// viewed is still selected, and mMusic is kept for the next figure.
void uIdViewer02::leaveView() {
  if (sId* ids = sId::get()) {
    ids->resetSlots(1, 0);
    ids->resetSlots(1, 1);
  }
  releaseScene();
  mMode = kModeGallery;
  playSe64();
  mSceneReady = 0;
  mLoading = 0;
  // The request number is derived from mFigNo, so the music has to be stopped before another
  // figure is chosen.
  stopMusic();
  setRoutine(kGallery);
}

void uIdViewer02::stopMusic() {
  if (sNoxSound* sound = sNoxSound::get())
    if (mMusic.get()) sound->stopStream(mMusic.get(), s32(mFigNo) + kMusicBase, this, 1);
}

void uIdViewer02::playMusic() {
  sNoxSound* sound = sNoxSound::get();
  if (!sound || !mMusic.get()) return;
  const s32 request = s32(mFigNo) + kMusicBase;
  // A request already in state 3 is not started again, but the guard time below is renewed on each
  // press all the same.
  if (sound->getRequestState(mMusic.get(), request) != 3) sound->playStream(mMusic.get(), request, this);
  mMusicGuardTime = kMusicGuard;
}

bool uIdViewer02::musicPressed(u32 trg) const {
  const sNoxPad* pads = sNoxPad::get();
  const sId* ids = sId::get();
  // Pad bit 0x1000, the V key and mouse button 1 are equal here. Button 1 is also the one stepView
  // takes out of the cancel mask when the input is not the pad.
  return (trg & 0x1000) || (pads && pads->isKeyboardKeyOn(kKeyV, false)) || (ids && ids->isMouseButtonTrg(1));
}

// ---- Controls and camera

void uIdViewer02::runControls() {
  sNoxPad* pads = sNoxPad::get();
  sId* ids = sId::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  const u32 trg = pads ? pads->getTrg(pad) : 0;
  const auto keyOn = [pads](s32 key) { return pads && pads->isKeyboardKeyOn(key, false); };
  const auto keyHeld = [pads](s32 key) { return pads && pads->isKeyboardKeyHeld(key, false); };

  // While the table is open nothing but closing it is read, so the figure and camera hold still
  // behind it.
  if (mHelp) {
    if ((pads && (trg & pads->getCancelMask())) || keyOn(kKeyEscape) || (ids && ids->isIdHit(-1, 0, 0))) {
      mHelp = 0;
      if (ids) {
        ids->resetSlots(1, 0);
        // Puts back the same pair of maps that move sets on entering the view; opening the table
        // had replaced the first with kHelpMap.
        ids->setMap(kViewMap, 0);
        ids->setMap(0, 1);
      }
    }
    return;
  }
  if ((trg & 0x0008) || keyOn(kKeyF1) || (ids && ids->isIdHitSecondLast(0, 0, 0))) {
    mHelp = 1;
    if (ids) {
      ids->resetSlots(1, 0);
      ids->setMap(kHelpMap, 0);
    }
    return;
  }

  const f32 rt = pads ? f32(pads->getRt(pad)) : 0.0f, lt = pads ? f32(pads->getLt(pad)) : 0.0f;
  // Speed factor from the triggers: the right one fully pressed gives 3, the left one 1/3, both
  // together or neither 1. It scales the sticks and the panning, but not mouse or arrow-key
  // turning.
  const f32 s = (rt / 255.0f * 2.0f + 1.0f) / (lt / 255.0f * 2.0f + 1.0f);

  if (musicPressed(trg)) playMusic();

  if ((getMenuTrg(pad) & 0x8000) || (ids && ids->isIdHitSecondLast(0, sId::kHitDoubleClick, 1)) || keyOn(kKeyR)) {
    // Returning after the reset keeps this frame's stick and mouse input from shifting the fresh
    // view at once.
    resetView();
    resetPose();
    return;
  }

  const f32 t = mDeltaTime;
  const bool mouseTurn = ids && ids->isMouseButtonOn(0);
  const f32 dx = ids ? f32(ids->mMotionX) : 0.0f, dy = ids ? f32(ids->mMotionY) : 0.0f;
  // Turning rotates the model itself while tilting moves the camera. Without a main model both are
  // skipped, but panning and zooming below still work.
  if (uModel* main = getMainModel()) {
    f32 turn = 0.0f;
    const f32 lx = pads ? axisOf(pads->getLx(pad)) : 0.0f;
    // The axis is not rescaled beyond the dead zone, so turning begins at about 30% of full speed.
    // At full deflection with s and t at 1 the step is 3 degrees.
    if (beyondDeadZone(lx)) turn += lx * kTurnStep * s * t;
    // The factor 0.1 makes ten units of mouse motion equal to one step of a fully pushed stick.
    if (mouseTurn) turn += dx * t * kTurnStep * 0.1f;
    if (keyHeld(kKeyRight)) turn += t * kTurnStep;
    if (keyHeld(kKeyLeft)) turn -= t * kTurnStep;
    if (turn != 0.0f) main->setAngleY(main->getAngleY() + turn);

    const f32 ly = pads ? axisOf(pads->getLy(pad)) : 0.0f;
    if (beyondDeadZone(ly)) mCamAngle += ly * kTiltStep * s * t;
    if (mouseTurn) mCamAngle += dy * t * kTiltStep * 0.1f;
    if (keyHeld(kKeyDown)) mCamAngle += t * kTiltStep;
    if (keyHeld(kKeyUp)) mCamAngle -= t * kTiltStep;
    // The limit is 60 degrees either way, so the cosine in placeCamera stays at 0.5 or more and
    // the camera never passes over the top of the figure.
    mCamAngle = std::clamp(mCamAngle, -kTiltLimit, kTiltLimit);
  }

  const u32 on = pads ? pads->getOn(pad) : 0;
  const bool up = (on & 0x10) || keyHeld(kKeyW), right = (on & 0x20) || keyHeld(kKeyD);
  const bool down = (on & 0x40) || keyHeld(kKeyS), left = (on & 0x80) || keyHeld(kKeyA);
  const f32 step = s * kPanStep * t;
  // The offset moves camera and target together, so the figure shifts the opposite way on screen:
  // up lowers y, and the figure rises. Opposite directions held together cancel out.
  if (left) mDefOfsPos.x += step;
  if (right) mDefOfsPos.x -= step;
  if (up) mDefOfsPos.y -= step;
  if (down) mDefOfsPos.y += step;
  if (ids && ids->isMouseButtonOn(2)) {
    mDefOfsPos.x -= dx * t * kPanStep * 0.1f;
    mDefOfsPos.y += dy * t * kPanStep * 0.1f;
  }
  mDefOfsPos.x = std::clamp(mDefOfsPos.x, -kPanXLimit, kPanXLimit);
  // With the base height of 76 from resetView, the view's centre stays between heights 2 and 161.
  mDefOfsPos.y = std::clamp(mDefOfsPos.y, kPanYLow, kPanYHigh);

  const f32 ry = pads ? axisOf(pads->getRy(pad)) : 0.0f;
  // kZoomStep is negative, so a positive axis lowers mZoom, which narrows the field of view and
  // enlarges the figure.
  if (beyondDeadZone(ry)) mZoom += ry * kZoomStep * s * t;
  if (ids && ids->getWheelTargetId(1) == 0) {
    // A wheel delta of 120 changes mZoom by -0.006, or 0.42 less in the field of view.
    mZoom += f32(ids->getWheelDelta(1)) * kZoomStep * 0.01f;
  }
  if (keyHeld(kKeyPageUp)) mZoom += kZoomStep * 2.4f;
  if (keyHeld(kKeyPageDown)) mZoom -= kZoomStep * 2.4f;
  // The ends of the range give fields of view of 6 and 76 through fovOf.
  mZoom = std::clamp(mZoom, 0.0f, 1.0f);
}

// The reset pose shows at once: one move of the scene's models and of the
// path models.
void uIdViewer02::resetPose() {
  if (uModel* main = getMainModel()) main->setAngleY(mFigDefAngle);
  for (u32 i = 0; i < mModelNum; ++i)
    if (uModel* model = getModel(i)) model->move();
  // Path models are not among the scene's own models, so they are looked up in their unit line.
  // The type test keeps other units of that line from getting an extra move.
  if (sUnit* units = sUnit::get())
    if (sUnit::MoveLine* line = units->getLine(kPathModelLine))
      for (cUnit* unit = line->getTop(); unit; unit = unit->mpNext)
        if (unit->getDTI()->isKindOf(&uPathModel::DTI)) unit->move();
}

// Camera and target lie on one line through mDefPos, on opposite sides, so tilting swings the view
// about that point. With the reset values (height 76, angle 0.03, lengths 460 and 110) the camera
// is near (0, 89.8, 459.8) and the target near (0, 72.7, -110).
void uIdViewer02::placeCamera() {
  mDefPos = mDefIniPos + mDefOfsPos;
  const f32 sn = std::sin(mCamAngle), cs = std::cos(mCamAngle);
  mTagPos = mDefPos;
  mTagPos.y -= sn * mTagLength;
  mTagPos.z -= cs * mTagLength;
  mCamPos = mDefPos;
  mCamPos.y += sn * mCamLength;
  mCamPos.z += cs * mCamLength;
  uCameraBase* camera = getCamera();
  // The positions above are computed even without a camera, so mCamPos and mTagPos stay current.
  if (!camera) return;
  camera->mFov = fovOf(mZoom);
  camera->mTargetPos = mTagPos;
  camera->mCameraPos = mCamPos;
  // This vector is perpendicular to the line of sight: (0, -sn, -cs) times (0, cs, -sn) sums to 0
  // at every tilt.
  camera->mCameraUp = ZeVector3(0, cs, -sn);
}

void uIdViewer02::resetView() {
  mDefIniPos = ZeVector3(0, 76, 0);
  mDefOfsPos = ZeVector3(0, 0, 0);
  mCamLength = 460.0f;
  mTagLength = 110.0f;
  mCamAngle = 0.03f;
  mZoom = 0.4f;
  // Must follow the assignments above, as it derives mCamPos, which the next lines copy. The zoom
  // of 0.4 gives a field of view of 34.
  placeCamera();
  mCamAimPos = mCamPos;
  uCameraBase* camera = getCamera();
  if (!camera) return;
  camera->mCameraPos = mCamPos;
  // Replaces the tilted up vector just set by placeCamera, until placeCamera next runs.
  camera->mCameraUp = ZeVector3(0, 1, 0);
  camera->mNearPlane = 16.0f;
  camera->mFarPlane = 4000000.0f;
  camera->mAspect = 1.0f;
  if (sCamera* cameras = sCamera::get()) {
    // The lock is held to the end of this block, covering the change of the viewport's camera.
    cSystem::Lock guard = cameras->lock();
    cameras->setViewportCamera(0, camera);
  }
}

// ---- Drawing

void uIdViewer02::setLayoutDrawState(u32 state) {
  cLayoutSprite* layout = getLayout();
  if (!layout) return;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    if (cSprite* sprite = layout->getSprite(s32(i))) sprite->mPass = state;
}

void uIdViewer02::draw(cTrans* context) {
  uIdMenu::draw(context);
  drawScreen();
  if (mMode == kModeView && mSceneReady && mHelp) drawHelpFrame();
}

void uIdViewer02::drawScreen() {
  // Every draw starts from nothing shown, so a node that is not asked for below disappears without
  // having to be hidden by name.
  hideAllSprites();
  const u8 alpha = getFadeAlpha(0);
  setNodeAnimate("back", 0);
  showNodeAlpha("back", alpha);
  setNodePosAlpha("line", 1280, 610, alpha);
  setNodePosAlpha("gatya", 740, 510, alpha);
  // Five nodes 85 apart, at heights 165 to 505. The temporary string lives until the call returns,
  // so its c_str is valid for the call but must not be kept.
  for (s32 i = 0; i < 5; ++i) setNodePosAlpha(numbered("sita_%02d", i + 1).c_str(), 20, 165 + 85 * i, alpha);
  if (mMode == kModeView) {
    setNodePri("back_02", 3);
    showNode("back_02");
    // The draw state is changed for all sprites of the layout, but not before the back_02 node has
    // a texture.
    if (const cSprite* back = findNode("back_02"); back && back->mprTexture) setLayoutDrawState(kLayoutDrawState);
  }
  for (s32 i = 0; i < kFigureNum; ++i) {
    const std::string cell = numbered("chara_%02d", i + 1);
    copyNodeImage(cell.c_str(), isUnlocked(i) ? numbered("pic_%02d", i + 1).c_str() : "pic_00");
    const bool selected = i == mCursor;
    // Cells other than the selected one are dimmed to 120 of 255 and drawn at 0.6 scale; all of
    // them follow the page's fade.
    const Colour colour = selected ? Colour{255, 255, 255, alpha} : Colour{0x78, 0x78, 0x78, alpha};
    setNodePri(cell.c_str(), selected ? kCellPriCursor : kCellPri);
    setNodeColorScale(cell.c_str(), &colour, selected ? 1.0f : 0.6f);
    showNodeAlpha(cell.c_str(), alpha);
  }
  if (mMode == kModeView && mSceneReady)
    for (u32 i = 0; i < mModelNum; ++i)
      if (uModel* model = getModel(i)) model->setDraw(true);

  if (mMode == kModeView) {
    if (mSceneReady) {
      if (mHelp) {
        drawHelpTable();
      } else {
        const sNoxPad* pads = sNoxPad::get();
        // Any input kind other than keyboard and mouse gets the pad text; without a pad object the
        // keyboard text is shown.
        const bool padGuide = pads && pads->getInputKind() != sNoxPad::kInputKeyboardMouse;
        drawMessage(kGuideSize, kGuideX, kGuideY0, &kWhite, padGuide ? kPadGuide : kKeyGuide, kTextLayer, -1);
        drawMessage(kGuideSize, kGuideX, kGuideY1, &kWhite, kHelpGuide, kTextLayer, -1);
      }
    }
  } else {
    showTitleBase(kTitle);
    const s32 cell = mListOffset + mCursor;
    // After a decision the name blinks by the time left in mTimer, which is the kExit wait;
    // otherwise it follows the fade.
    const Colour name{255, 255, 255, mDecided ? calcBlinkAlpha(mTimer) : alpha};
    // Names are consecutive messages, 1576 for cell 0 up to 1621 for cell 45. A locked cell shows
    // the common message 957 instead.
    drawMessage(kNameSize, kNameX, kNameY, &name, isUnlocked(cell) ? kFirstName + cell : kLockedName, kNameLayer, -1);
    drawButtonGuide(0);
  }
  if (mLoading) {
    if (cSprite* load = showNode("load")) load->setFrame(mLoadingFrame);
    // The animation advances one frame per draw, not by elapsed time, and restarts at 0 with each
    // chosen figure.
    mLoadingFrame += 1.0f;
  }
}

void uIdViewer02::drawHelpTable() {
  sInfoMan* info = sInfoMan::get();
  // Without the info manager, scheme 0 selects the main column of messages.
  const s32 scheme = info ? s32(info->getLiveSystemInfo().mLive.mControlScheme) : 0;
  for (s32 r = 0; r < kHelpRows; ++r) {
    const HelpRow& row = kHelpTable[r];
    const s32 x = row.x + kHelpX, y = row.y + kHelpY;
    if (row.centred)
      drawMessageCentered(row.size, x, y, &kWhite, helpMessage(r, scheme), kTextLayer);
    else
      drawMessage(row.size, x, y, &kWhite, helpMessage(r, scheme), kTextLayer, -1);
  }
}

void uIdViewer02::drawHelpFrame() {
  dimScreen(128, 98);
  // The grid has to match the positions in kHelpTable: rows are 32 high from 280, and columns 160
  // wide from 320. A centred entry at x 240 lands at 560, the middle of the column between 480 and
  // 640, so moving either side means changing both.
  drawFrame(320, 280, 640, 192, &kWhite, 97);
  for (s32 x : {480, 640, 800}) drawLineV(x, 280, 192, &kWhite, 97);
  const Colour grey{0x55, 0x55, 0x55, 0xFF};
  for (s32 y : {312, 344, 376, 408, 440}) drawLine(320, y, 640, &grey, 98);
}
