// The start-up scene's units, its camera flights between the page views and
// the operations the pages call; the letter transition is in
// uIdTopMenu00Letters.cpp.
#include "game/interface/screen/uIdTopMenu00.h"

#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/screen/TopMenuCameras.h"
#include "game/interface/screen/uIdStartUp10.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/camera/sCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/device/sRender.h"
#include "resource/rCameraList.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

namespace {

constexpr const char* kCameraPath = "id\\jpn\\menu\\soft\\menu00";
constexpr const char* kLightPath = "id\\jpn\\menu\\top01\\top01_light00";
constexpr const char* kCameraEffectPath = "effect\\efl\\id\\id00\\id0000_cf";
constexpr const char* kMoveEffectPath = "effect\\efl\\id\\id00\\id0002";

// Move lines of the scene's units.
constexpr u32 kCameraLine = 8;
constexpr u32 kLightLine = 23;
constexpr u32 kCameraEffectLine = 18;
constexpr u32 kMenuLine = 6;
constexpr u32 kCursorLine = 10;
constexpr u32 kPlateLine = 9;
constexpr u32 kLogoLine = 3;
constexpr u32 kMoveEffectGroup = 19;

// Viewport 0's factors while the scene stands, and the second one after it.
constexpr f32 kSceneViewFactor = 1.0f;
constexpr f32 kViewRangeDefault = 2.0f;

// Places a unit the scene keeps: owned (flag 0x2000) on its move line. A
// unit the unit manager does not take is deleted.
bool placeSceneUnit(cUnit* unit, u32 line) {
  sUnit* units = sUnit::get();
  if (!unit) return false;
  unit->setFix(true);
  if (!units || !units->addUnit(line, unit)) {
    delete unit;
    return false;
  }
  return true;
}

// Can be null, so callers test it; showFirstView then falls back to kind 0.
cGameSys* sceneGameSys() { return sInfoMan::env().mpGameSys; }

}  // namespace

// Changes state outside the scene, the render convergence and viewport 0's two factors. The
// destructor puts back the convergence and the range.
uIdTopMenu00::uIdTopMenu00() {
  if (sRender* render = sRender::get()) render->setConvergence(kConvergence);
  if (sCamera* cameras = sCamera::get()) {
    sCamera::Viewport* view = cameras->getViewport(0);
    view->mToneMapFactor = kSceneViewFactor;
    view->mToneMapRange = kSceneViewFactor;
  }
}

uIdTopMenu00::~uIdTopMenu00() {
  endMoveEffect();
  // The viewport lets go of the camera, under the camera system's lock, before killHeld kills that
  // camera further down. The other way round, viewport 0 would still refer to a killed unit.
  if (sCamera* cameras = sCamera::get()) {
    cSystem::Lock guard = cameras->lock();
    cameras->setViewportCamera(0, nullptr);
    cameras->getViewport(0)->mToneMapRange = kViewRangeDefault;
  }
  if (sRender* render = sRender::get()) render->setConvergence(kConvergenceDefault);
  killHeld(mCamera);
  killHeld(mLightPlayer);
  killHeld(mCameraEffect);
  killHeld(mMenuModel);
  killHeld(mCursorModel);
  killHeld(mTitlePlate);
  killHeld(mLogoModel);
}

// Undoes placeSceneUnit: the fixed flag is cleared first, then the unit is killed. The handle is
// cleared even when its unit is already gone, so a second call does nothing.
void uIdTopMenu00::killHeld(cUnitHandle& held) {
  if (cUnit* unit = held.get()) {
    unit->setFix(false);
    unit->kill();
  }
  held.clear();
}

// ---- Init

void uIdTopMenu00::init() {
  makeCamera();
  makeLightPlayer();
  makeCameraEffect();
  // The models have to exist before setTopCursor and showFirstView, which reach them through the
  // handles and silently skip any that is missing.
  makeModels();
  // Emptied first so that a failed fetch leaves no list; spawnMoveEffect then does nothing and
  // flights run without the effect.
  mMoveEffectList.set(nullptr);
  if (rEffectList* list = uIdStartUp10::fetchAs<rEffectList>(kMoveEffectPath)) {
    mMoveEffectList.set(list);
    list->release();
  }
  mCameraRequest = 0;
  mMoving = 0;
  // Row 0 is the starting value; showFirstView may replace it, so it has to come second.
  setTopCursor(0);
  showFirstView();
}

void uIdTopMenu00::makeCamera() {
  rCameraList* list = uIdStartUp10::fetchAs<rCameraList>(kCameraPath);
  if (!list) return;
  auto* camera = new uMotionCamera;
  if (camera) camera->setCameraResource(list);
  // The fetched reference is given back before placement is tried, so neither outcome leaves this
  // method holding one.
  list->release();
  // On failure the camera is already deleted, so the handle stays empty and the viewport is not
  // touched.
  if (!placeSceneUnit(camera, kCameraLine)) return;
  mCamera = camera;
  if (sCamera* cameras = sCamera::get()) cameras->setViewportCamera(0, camera);
}

void uIdTopMenu00::makeLightPlayer() {
  rScheduler* schedule = uIdStartUp10::fetchAs<rScheduler>(kLightPath);
  if (!schedule) return;
  auto* player = new uScheduler;
  if (player) {
    player->setScheduler(schedule);
    player->setPause(false);
  }
  schedule->release();
  if (placeSceneUnit(player, kLightLine)) mLightPlayer = player;
}

void uIdTopMenu00::makeCameraEffect() {
  // Unlike the camera and the light player, this unit is made even when its resource is missing;
  // it just gets no effect list.
  rEffectList* list = uIdStartUp10::fetchAs<rEffectList>(kCameraEffectPath);
  auto* effect = new uEfCam;
  if (effect && list) effect->setEffectList(list);
  if (list) list->release();
  if (placeSceneUnit(effect, kCameraEffectLine)) mCameraEffect = effect;
}

void uIdTopMenu00::makeModels() {
  auto* menu = new uIdStartUp11;
  if (placeSceneUnit(menu, kMenuLine)) mMenuModel = menu;
  auto* cursor = new uIdStartUp12;
  if (cursor) {
    // Read through the handle filled just above, so the menu must be placed before the cursor is
    // made. If the menu was refused, this is null.
    cursor->mMenu = getMenuModel();
    cursor->hide();
  }
  if (placeSceneUnit(cursor, kCursorLine)) mCursorModel = cursor;
  auto* plate = new uIdStartUp14;
  if (placeSceneUnit(plate, kPlateLine)) mTitlePlate = plate;
  auto* logo = new uIdStartUp13;
  if (placeSceneUnit(logo, kLogoLine)) mLogoModel = logo;
}

// The view the chain starts in: where the page it resumes at stands.
void uIdTopMenu00::showFirstView() {
  const cGameSys* game = sceneGameSys();
  const s32 kind = game ? game->mMenuReturn : 0;
  // Stays -1 unless getFirstMotion names a row. Kind 2 gives motion 28 and row 3; kind 0 gives
  // motion 7 and keeps row 0 from init.
  s32 cursor = -1;
  mCameraMotion = getFirstMotion(kind, &cursor);
  if (cursor >= 0) setTopCursor(cursor);
  if (kind >= 2 && kind <= 8) signalTopModel(uIdStartUp11::kSignalChosen | uIdStartUp11::kSignalLeave);
  uMotionCamera* camera = getCamera();
  if (!camera) return;
  camera->mCut = u32(mCameraMotion);
  // Starts on the motion's last frame, so the scene opens standing in the view instead of flying
  // to it. mCameraFrame must hold the value too, because stepCamera copies it into the camera on
  // every move.
  mCameraFrame = camera->getMotionFrameNum();
  camera->mFrame = mCameraFrame;
}

// Writes the cursor only for kinds 2 and 8, so the caller must preset it. Kinds outside 2 to 8
// share motion 7.
s32 uIdTopMenu00::getFirstMotion(s32 kind, s32* cursor) {
  switch (kind) {
    case 2:
      *cursor = 3;
      return 28;
    case 3:
    case 4:
    case 5:
    case 6:
      return 10;
    case 7:
      return 17;
    case 8:
      *cursor = 4;
      return 5;
    default:
      return 7;
  }
}

// ---- Move

void uIdTopMenu00::move() {
  stepCamera();
  stepLetters();
  uIdBase::move();
}

void uIdTopMenu00::stepCamera() {
  uMotionCamera* camera = getCamera();
  // Takes up the request left by setCameraByKey. The flight restarts from frame 0 even if another
  // is still running, and that one's effect is ended before a new one is spawned.
  if (mCameraRequest) {
    if (camera) {
      camera->mCut = u32(mCameraMotion);
      camera->mFrame = 0;
    }
    mCameraFrame = 0;
    mCameraRequest = 0;
    mMoving = 1;
    endMoveEffect();
    spawnMoveEffect();
  }
  if (mMoving) {
    const sFps* fps = sFps::get();
    // Motions play two frames per unit of frame delta: at a delta of 1, a 60-frame motion ends
    // after 30 moves. Without a camera the end is 0, so the flight finishes in the same move and
    // mMoving cannot stick.
    mCameraFrame += 2.0f * (fps ? fps->mDeltaFrame : 1.0f);
    const f32 end = camera ? camera->getMotionFrameNum() : 0;
    if (mCameraFrame >= end) {
      mCameraFrame = end;
      mMoving = 0;
      endMoveEffect();
    }
  }
  // Written while standing as well, which holds the camera on the last frame reached.
  if (camera) camera->mFrame = mCameraFrame;
}

void uIdTopMenu00::spawnMoveEffect() {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !mMoveEffectList.get()) return;
  mMoveEffect = effects->spawnEffect(mMoveEffectList.get(), ZeVector3{0, 0, 0}, ZeVector3{0, 0, 0}, 0,
                                     sNoxEffect::SpawnParam(), kMoveEffectGroup);
}

void uIdTopMenu00::endMoveEffect() {
  // -1 means no effect is running. Resetting to it below makes repeated calls harmless, as when a
  // flight has ended and the destructor calls again.
  if (mMoveEffect < 0) return;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mMoveEffect);
  mMoveEffect = -1;
}

// ---- Operations

bool uIdTopMenu00::findCamera(s32 from, s32 to, s32* motion) {
  // The first matching row wins; without a match, motion is left as the caller set it.
  for (const topMenuCameras::Row& row : topMenuCameras::kTable)
    if (row.from == from && row.to == to) {
      *motion = row.motion;
      return true;
    }
  return false;
}

void uIdTopMenu00::setCameraByKey(s32 from, s32 to) {
  s32 motion = kNoMotion;
  if (!findCamera(from, to, &motion)) return;
  // A known pair may carry kNoMotion: the camera then stays where it is, but the letters still
  // change. Otherwise the flight is only requested here and begins in the next stepCamera.
  if (motion >= 0) {
    mCameraMotion = motion;
    mCameraRequest = 1;
  }
  startLetters(from, to);
}

bool uIdTopMenu00::hasCameraMoved() const {
  const uMotionCamera* camera = getCamera();
  // True while more than 18 frames of the motion remain. For a 100-frame motion it holds at frame
  // 80 (20 left) and is false at 82 (18 left). With no camera it is false, so nobody waits for a
  // flight that cannot happen.
  return camera && camera->getMotionFrameNum() - mCameraFrame > kCameraWaitFrames;
}

void uIdTopMenu00::setTopCursor(s32 cursor) {
  if (uIdStartUp11* menu = getMenuModel()) menu->mCursor = cursor;
  if (uIdStartUp12* model = getCursorModel()) model->mCursor = cursor;
}

void uIdTopMenu00::signalTopModel(u8 flags) {
  if (uIdStartUp11* menu = getMenuModel()) menu->signal(flags);
  const cGameSys* game = sceneGameSys();
  // The plate is only ever switched on here, and only while mTopMenuNo is 0; stopScene switches it
  // off.
  if (game && game->mTopMenuNo == 0)
    if (uIdStartUp14* plate = getTitlePlate()) plate->mShown = 1;
}

void uIdTopMenu00::stopScene() {
  if (uIdStartUp11* menu = getMenuModel()) menu->mStop = 1;
  if (uIdStartUp14* plate = getTitlePlate()) plate->mShown = 0;
}

// Covers the menu, the cursor and the cursor's effect; the plate, logo, camera and light keep
// running. The effect is a separate unit, so it has to be looked up and switched on its own.
void uIdTopMenu00::setModelsActive(bool on) {
  auto apply = [on](cUnit* unit) {
    if (!unit) return;
    unit->setMove(on);
    unit->setDraw(on);
  };
  apply(getMenuModel());
  uIdStartUp12* cursor = getCursorModel();
  apply(cursor);
  if (cursor)
    if (sNoxEffect* effects = sNoxEffect::get()) apply(effects->findOwnerEffect(cursor->getEffect()));
}

void uIdTopMenu00::reloadMenuModel() {
  if (uIdStartUp11* menu = getMenuModel()) menu->mModelChange = 1;
}

// ---- Held units

uMotionCamera* uIdTopMenu00::getCamera() const {
  // The handle is resolved on each call and can yield null, when placement failed or the unit is
  // gone, so callers test the result. The getters below work the same way.
  cUnit* unit = mCamera.get();
  return unit ? unit->castTo<uMotionCamera>() : nullptr;
}
uIdStartUp11* uIdTopMenu00::getMenuModel() const {
  cUnit* unit = mMenuModel.get();
  return unit ? unit->castTo<uIdStartUp11>() : nullptr;
}
uIdStartUp12* uIdTopMenu00::getCursorModel() const {
  cUnit* unit = mCursorModel.get();
  return unit ? unit->castTo<uIdStartUp12>() : nullptr;
}
uIdStartUp13* uIdTopMenu00::getLogoModel() const {
  cUnit* unit = mLogoModel.get();
  return unit ? unit->castTo<uIdStartUp13>() : nullptr;
}
uIdStartUp14* uIdTopMenu00::getTitlePlate() const {
  cUnit* unit = mTitlePlate.get();
  return unit ? unit->castTo<uIdStartUp14>() : nullptr;
}
uScheduler* uIdTopMenu00::getLightPlayer() const {
  cUnit* unit = mLightPlayer.get();
  return unit ? unit->castTo<uScheduler>() : nullptr;
}
uEfCam* uIdTopMenu00::getCameraEffect() const {
  cUnit* unit = mCameraEffect.get();
  return unit ? unit->castTo<uEfCam>() : nullptr;
}
