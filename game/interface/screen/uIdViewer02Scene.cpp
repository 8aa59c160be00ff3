// The figure viewer's scene: the figure's archives and schedule, the hidden
// frames while its models settle, the close-up adjustments, the joints that
// turn with the figure, and the release that puts viewport 0's camera back.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/unit/sUnit.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/screen/uIdViewer02.h"
#include "game/view/camera/uCameraBase.h"
#include "game/view/light/uNoxShadow.h"
#include "render/camera/sCamera.h"
#include "render/filter/uMotionBlurFilter.h"
#include "render/model/uModel.h"
#include "resource/rArchive.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"

namespace {

// Builds a figure's scene over several calls and takes it down again. buildScene places the
// schedule player and a camera, remembers viewport 0's camera and queues the archives that exist;
// stepScene then moves mSceneStep from 1 to 6 as loading ends, the schedule is applied and the
// models have been hidden long enough. From mSceneReady on, each call turns the recorded joints,
// runs the controls and places the camera. The models are held in track order in mModel, and the
// joint code relies on their indexes. releaseScene undoes all this and also serves a scene that
// was only partly built.
constexpr const char* kArchiveFolder = "Image\\Archive\\";
constexpr u32 kPlayerLine = 2, kCameraLine = 8;
constexpr f32 kShadowDepthBias = 2.0f;

// Every row names the pedestal first. Row 45 ends with a comma: the empty
// last element is skipped.
constexpr const char* kFigureRows[uIdViewer02::kFigureNum + 1] = {
    "",
    "uOm0019,uPl00DorinNormal,uWp02",
    "uOm0019,uPl01IlseNormal,uWp20",
    "uOm0019,uPl04Pell,uOm001e",
    "uOm0019,uEm83,uWp03",
    "uOm0019,uEm80,uEm81",
    "uOm0019,uEm85Linnet,uIt050B",
    "uOm0019,uPl86Osric,uEm86Osric_1",
    "uOm0019,uEm89Tobiah,uOm1312",
    "uOm0019,uEm8aVarn,uWp09",
    "uOm0019,uEm8bRook,uWp16",
    "uOm0019,uEm95Bram,uWp11",
    "uOm0019,uEm97Butcher",
    "uOm0019,uEm10,uOm1203,uWp55",
    "uOm0019,uEm10,uWp53",
    "uOm0019,uEm10,uWp73",
    "uOm0019,uEm11,uWp52",
    "uOm0019,uEm0d,uEm10",
    "uOm0019,uEm21,uWp75",
    "uOm0019,uEm12,uWp5f,uWp60",
    "uOm0019,uEm12,uWp74",
    "uOm0019,uEm12,uWp62",
    "uOm0019,uEm24,uWp64",
    "uOm0019,uEm14,uWp6a",
    "uOm0019,uEm14,uWp61,uWp65",
    "uOm0019,uEm14,uEm0e",
    "uOm0019,uEm34",
    "uOm0019,uEm13",
    "uOm0019,uEm20,uWp58",
    "uOm0019,uEm22,uWp5b",
    "uOm0019,uEm23,uWp5d",
    "uOm0019,uEm10",
    "uOm0019,uEm40,uEm41",
    "uOm0019,uEm32",
    "uOm0019,uEm0c",
    "uOm0019,uEm0b",
    "uOm0019,uEm30",
    "uOm0019,uEm66",
    "uOm0019,uEm42",
    "uOm0019,uEm43",
    "uOm0019,uEm44",
    "uOm0019,uEm45,uOm1304",
    "uOm0019,uEm46",
    "uOm0019,uWp13",
    "uOm0019,uWp0d",
    "uOm0019,uPl02MaraCos2,uWp1f,",
    "uOm0019,uEm82,uEm8c",
};

// The order matters: recordJoints stores entry k in mSavedJoint[k] and sets bit k of
// mSavedJointMask, and writeBackJoints reads the same list again by k.
constexpr u8 kJoints17[] = {66, 67, 68, 69, 62, 63, 64, 65};
constexpr u8 kJoints27And31[] = {66, 67, 62, 63, 64, 65};

// Figure 46's joints of the third to fifth models and the joint of the
// second model each follows.
struct JointBinding {
  u8 joint, follows;
};
// The row number is also the index into mJointLink, so row 3 lets joint 6 follow the leader's
// joint 237 through mJointLink[3].
constexpr JointBinding kFigure46Bindings[uIdViewer02::kJointLinkNum] = {
    {1, 1}, {2, 2}, {5, 5}, {6, 237}, {10, 10}, {11, 11}, {12, 12},
};

// Places a unit the scene keeps: owned (flag 0x2000) on its move line; a
// unit the unit manager does not take is deleted.
template <class T>
T* placeUnit(T* unit, u32 line) {
  sUnit* units = sUnit::get();
  if (!unit) return nullptr;
  unit->setFix(true);
  if (!units || !units->addUnit(line, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

void killHeld(cUnitHandle& held) {
  if (cUnit* unit = held.get()) {
    unit->setFix(false);
    unit->kill();
  }
  held.clear();
}

// A resource of the asset tree, asked for as given: a missing file gives
// none (rather than a request that can only fail).
cResource* askPresent(const ZeDTI* dti, const char* path, u32 flags) {
  sResource* resources = sResource::get();
  if (!resources) return nullptr;
  if (cResource* held = resources->getResource(dti, path, sResource::kFindOnly)) return held;
  char file[sResource::kFilePathMax];
  return resources->findFile(dti, path, file) ? resources->getResource(dti, path, flags) : nullptr;
}

}  // namespace

// ---- Tables

const char* uIdViewer02::figureRow(s32 n) { return n >= 1 && n <= kFigureNum ? kFigureRows[n] : kFigureRows[0]; }

u32 uIdViewer02::figureArchives(s32 n, std::string (&out)[kArchiveMax]) {
  u32 count = 0;
  const char* row = figureRow(n);
  // The last slot stays free for the figure's own archive, which is added after the row's
  // elements.
  while (*row && count < kArchiveMax - 1) {
    const char* end = std::strchr(row, ',');
    const size_t length = end ? size_t(end - row) : std::strlen(row);
    if (length > 0) out[count++] = std::string(kArchiveFolder) + std::string(row, length);
    // Without a comma the pointer lands on the terminator and the loop ends. Row 12 gives uOm0019
    // and uEm97Butcher, then fig12 is added, so the count is 3.
    row += length + (end ? 1 : 0);
  }
  // A number out of range has the empty row and gets no archive of its own, so the count is 0.
  if (n >= 1 && n <= kFigureNum) {
    char own[16];
    std::snprintf(own, sizeof own, "fig%02d", n);
    out[count++] = std::string(kArchiveFolder) + own;
  }
  return count;
}

std::string uIdViewer02::schedulePath(s32 n) {
  char path[48];
  std::snprintf(path, sizeof path, "id\\figdata\\fig%02d\\fig_main", n);
  return path;
}

const u8* uIdViewer02::turnedJoints(s32 n, u32* count) {
  switch (n) {
    case 17:
      *count = sizeof kJoints17;
      return kJoints17;
    case 27:
    case 31:
      *count = sizeof kJoints27And31;
      return kJoints27And31;
    default:
      *count = 0;
      return nullptr;
  }
}

// Turns all four rows of each matrix about the vertical axis, the position row included, so a
// joint also travels round the origin. With a quarter turn c is 0 and s is 1, and a row (1, 0, 0)
// becomes (0, 0, -1).
void uIdViewer02::turnMatrices(const ZeMatrix* in, u32 count, f32 a, ZeMatrix* out) {
  const f32 c = std::cos(a), s = std::sin(a);
  for (u32 i = 0; i < count; ++i)
    for (u32 r = 0; r < 4; ++r) {
      // The row is copied before the result is written, so in and out may be the same array.
      const ZeVector4 v = in[i].m[r];
      out[i].m[r] = ZeVector4(v.x * c + v.z * s, v.y, v.z * c - v.x * s, v.w);
    }
}

// ---- Units held

uScheduler* uIdViewer02::getPlayer() const { return static_cast<uScheduler*>(mPlayer.get()); }
uCameraBase* uIdViewer02::getCamera() const { return static_cast<uCameraBase*>(mCamera.get()); }
// Gives null past mModelNum and also when the handle no longer yields a unit, so callers test each
// model.
uModel* uIdViewer02::getModel(u32 i) const { return i < mModelNum ? static_cast<uModel*>(mModel[i].get()) : nullptr; }
uModel* uIdViewer02::getMainModel() const { return static_cast<uModel*>(mMainModel.get()); }

// ---- Building

u32 uIdViewer02::buildScene(s32 n) {
  uScheduler* player = placeUnit(new uScheduler, kPlayerLine);
  if (!player) return 0;
  mPlayer = player;
  sCamera* cameras = sCamera::get();
  mSavedCamera = cameras ? cameras->getViewportCamera(0) : nullptr;
  // The flag is kept apart from the handle because an empty handle is a valid saved state:
  // viewport 0 may have had no camera.
  mbCameraSaved = true;
  uCameraBase* camera = placeUnit(new uCameraBase, kCameraLine);
  if (!camera) {
    // Nothing is built: the steps never run, and cancel still leaves.
    releaseScene();
    return 0;
  }
  mCamera = camera;
  for (cUnitHandle& model : mModel) model.clear();
  mModelNum = 0;
  mMainModel.clear();
  mSavedJointNum = 0;
  resetView();
  for (cResourceRef& archive : mArchive) archive.release();
  mArchiveNum = 0;
  std::string paths[kArchiveMax];
  const u32 count = figureArchives(n, paths);
  for (u32 i = 0; i < count; ++i) {
    cResource* archive = askPresent(&rArchive::DTI, paths[i].c_str(), sResource::kQueue);
    if (!archive) continue;
    // Missing archives leave no gap, so an index in mArchive need not match the element's place in
    // the row.
    mArchive[mArchiveNum++].set(archive);
    // Gives back the reference that came from askPresent, now that the slot has been set.
    archive->release();
  }
  return mArchiveNum;
}

// ---- Steps

void uIdViewer02::stepScene() {
  uScheduler* player = getPlayer();
  if (!player) return;
  switch (mSceneStep) {
    case 1: {
      sResource* resources = sResource::get();
      // Waits for the resource manager as a whole, not just for this figure's archives.
      if (resources && resources->isLoading()) break;
      mLoading = 0;
      if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot()) layouts->setSlotDraw(0, s32(mLayoutSlot));
      mSceneStep = 2;
      // The schedule is applied in the same call that sees the loading end.
      [[fallthrough]];
    }
    case 2:
      applySchedule();
      mSceneStep = 3;
      break;
    case 3:
      for (u32 i = 0; i < mModelNum; ++i)
        if (uModel* model = getModel(i)) {
          model->setDraw(false);
          model->setVisible(false);
        }
      // The count is lowered after hiding, so a count of 3 would hide the models on three calls
      // and leave step 4 to the fourth.
      if (--mLoadCount <= 0) mSceneStep = 4;
      break;
    case 4:
      for (u32 i = 0; i < mModelNum; ++i)
        if (uModel* model = getModel(i)) model->mRenderInfo.mLOD = 1;  // the finest detail, close up
      adjustUnits();
      // Must be done before step 5, because writeBackJoints starts in the same call that sets
      // mSceneReady.
      recordJoints();
      mSceneStep = 5;
      break;
    case 5:
      mSceneReady = 1;
      for (u32 i = 0; i < mModelNum; ++i)
        if (uModel* model = getModel(i)) model->setVisible(true);
      player->setPause(true);
      mSceneStep = 6;
      [[fallthrough]];
    // The resting step: mSceneStep stays here until release, and the waist adjustment is zeroed
    // again on every call.
    case 6:
      for (u32 i = 0; i < mModelNum; ++i)
        if (uModel* model = getModel(i)) model->mWaistAdjust = 0.0f;
      break;
    default:
      break;
  }
  if (!mSceneReady) return;
  writeBackJoints();
  runControls();
  placeCamera();
}

// stepScene has already checked the player, so it is used here without a test. If no schedule is
// found the steps still go on, with whatever units the player has.
void uIdViewer02::applySchedule() {
  uScheduler* player = getPlayer();
  mLoadCount = kLoadFrames;
  cResource* found = askPresent(&rScheduler::DTI, schedulePath(s32(mFigNo)).c_str(), sResource::kLoadNow);
  if (rScheduler* schedule = found ? found->castTo<rScheduler>() : nullptr) {
    player->setScheduler(schedule);
    player->applyFrame(true);
  }
  // The reference belongs to the request, so it is released even when the cast to a schedule
  // fails.
  if (found) found->release();
  // The tracks are read after applyFrame. Units that are not models are passed over, so mModel
  // keeps track order but not track numbers; index 1 leads figure 46 and index 2 carries the
  // turned joints.
  for (u32 t = 0; t < player->getTrackNum() && mModelNum < kModelMax; ++t)
    if (cUnit* unit = player->getUnit(t); unit && unit->isKindOf(&uModel::DTI)) mModel[mModelNum++] = unit;
  // The first model without a parent is the main one. Its angle at this moment is the zero point
  // from which writeBackJoints measures the turn.
  for (u32 i = 0; i < mModelNum; ++i)
    if (uModel* model = getModel(i); model && !model->getParent()) {
      mMainModel = model;
      mFigDefAngle = model->getAngleY();
      break;
    }
  if (mFigNo == u32(kFigureNum)) bindFigureJoints();
}

void uIdViewer02::adjustUnits() {
  const uScheduler* player = getPlayer();
  for (u32 t = 0; t < player->getTrackNum(); ++t) {
    cUnit* unit = player->getUnit(t);
    if (!unit) continue;
    if (auto* model = unit->castTo<uModel>()) {
      model->mFootAdjust = false;
      model->mAnkleAdjust = false;
    } else if (unit->isKindOf(&uMotionBlurFilter::DTI)) {
      unit->setDraw(false);
    } else if (auto* shadow = unit->castTo<uNoxShadow>()) {
      shadow->setShadowDepthBias(kShadowDepthBias);
    }
  }
}

// Ties the same seven joints of models 2 to 4 to model 1. The three models share the link records,
// and their joints point into this viewer's memory, which is why releaseScene has to detach them.
void uIdViewer02::bindFigureJoints() {
  uModel* leader = getModel(1);
  if (!leader) return;
  for (u32 r = 0; r < kJointLinkNum; ++r) {
    ConstraintJointToJoint& link = mJointLink[r];
    link.setModel(leader);
    link.mJointNo = kFigure46Bindings[r].follows;
    link.mPosOfs = ZeVector3(0, 0, 0);
    link.mAngOfs = ZeVector3(0, 0, 0);
  }
  for (u32 i = 2; i < 5; ++i) {
    uModel* model = getModel(i);
    if (!model) continue;
    for (u32 r = 0; r < kJointLinkNum; ++r)
      if (uModel::Joint* joint = model->getJoint(kFigure46Bindings[r].joint)) {
        joint->mpConstraint = &mJointLink[r];
        joint->mOffset = ZeVector3(0, 0, 0);
        joint->mQuat = ZeQuaternion{};
      }
  }
}

// Only joints that exist get a mask bit; if all are there, figure 17 gives 0xFF and figure 27
// gives 0x3F. An empty mask tells writeBackJoints that there is nothing to do.
void uIdViewer02::recordJoints() {
  mSavedJointNum = 0;
  mSavedJointMask = 0;
  u32 count = 0;
  const u8* joints = turnedJoints(s32(mFigNo), &count);
  const uModel* model = getModel(2);
  if (!joints || !model) return;
  for (u32 k = 0; k < count; ++k)
    if (const uModel::Joint* joint = model->getJoint(joints[k])) {
      joint->getWorldMat(&mSavedJoint[k]);
      mSavedJointMask |= 1u << k;
    }
  mSavedJointNum = count;
}

void uIdViewer02::writeBackJoints() {
  uModel* model = getModel(2);
  const uModel* main = getMainModel();
  if (!model || !main || !mSavedJointMask) return;
  u32 count = 0;
  const u8* joints = turnedJoints(s32(mFigNo), &count);
  ZeMatrix turned[kSavedJointMax];
  // Each call starts from the untouched recording, so rounding errors do not add up. With a
  // default angle of 0.5 and a present angle of 1.25 the joints are turned by 0.75.
  turnMatrices(mSavedJoint, mSavedJointNum, main->getAngleY() - mFigDefAngle, turned);
  for (u32 k = 0; k < mSavedJointNum && k < count; ++k)
    if (mSavedJointMask >> k & 1)
      if (uModel::Joint* joint = model->getJoint(joints[k])) joint->setWorldMat(turned[k]);
}

// ---- Release

void uIdViewer02::releaseScene() {
  for (cResourceRef& archive : mArchive) archive.release();
  mArchiveNum = 0;
  setLayoutDrawState(kSpriteDefaultDrawState);
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot()) layouts->setSlotDraw(1, s32(mLayoutSlot));
  // The joints bound to the viewer's link records let go of them first: the
  // models may outlive the viewer by a frame.
  for (u32 i = 0; i < mModelNum; ++i)
    if (uModel* model = getModel(i))
      for (u32 j = 0; j < model->mJointNum; ++j)
        if (uModel::Joint* joint = model->getJointPtr(j)) {
          for (const ConstraintJointToJoint& link : mJointLink)
            if (joint->mpConstraint == &link) joint->mpConstraint = nullptr;
        }
  for (ConstraintJointToJoint& link : mJointLink) link.setModel(nullptr);
  if (uScheduler* player = getPlayer()) player->setFix(false);
  killHeld(mPlayer);
  // The models are not killed here: the viewer only held handles to units taken from the player's
  // tracks.
  for (cUnitHandle& model : mModel) model.clear();
  mModelNum = 0;
  mMainModel.clear();
  mSavedJointNum = 0;
  mSavedJointMask = 0;
  killHeld(mCamera);
  // Viewport 0 gets back the camera it had, even none: it must not keep the
  // view camera just killed.
  if (mbCameraSaved) {
    if (sCamera* cameras = sCamera::get()) {
      cSystem::Lock guard = cameras->lock();
      cameras->setViewportCamera(0, static_cast<uCamera*>(mSavedCamera.get()));
    }
    mSavedCamera.clear();
    mbCameraSaved = false;
  }
  mSceneReady = 0;
  mSceneStep = 0;
}
