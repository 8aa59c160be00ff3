// Stage 104's start, update and properties.
#include "game/flow/stage/aS104.h"

#include <cmath>

#include "core/ZeString.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/stage/aStageScript.h"
#include "game/pawn/sub/cSub.h"
#include "game/object/cActRanOver.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"

// Exposes the truck's tuning as properties, sets collision and effect model parts at the start,
// and runs two independent steps each frame. mStep[0] covers the gate and ends at 1; mStep[1]
// covers the run-over scene, from waiting for its flag, through watching the players, to done at
// 2. The camera property is a view onto mCameraOffset: reads carry it through player 0's world
// matrix, and writes take it back through untransformPoint.
ZE_DTI_DEFINE(aS104, aStageBase, 0, 0)

void aS104::registerProperties(ZePropertyList* list) {
  list->addMember(this, "TestTruckSpeed", ZeProperty::kF32, &mTestTruckSpeed);
  list->addMember(this, "TestTruckEvent", ZeProperty::kF32, &mTestTruckEvent);
  list->addMember(this, "TruckLife", ZeProperty::kS16, &mTruckLife);
  list->addMember(this, "DriverLife", ZeProperty::kS16, &mDriverLife);
  list->addAccessor<&aS104::getCameraPos, &aS104::setCameraPos>(this, "CameraPos", ZeProperty::kVector3);
  list->addMember(this, "CameraOffSet", ZeProperty::kVector3, &mCameraOffset);
  aStageShell::registerProperties(list);
}

ZeVector3 aS104::untransformPoint(const ZeMatrix& m, const ZeVector3& p) {
  const f32 det = cSub::det3(m);
  // A zero, infinite or NaN determinant would spoil the division below, so the point comes back
  // unchanged.
  if (det == 0.0f || !std::isfinite(det)) return p;
  // q x M3 = p - t, solved by Cramer's rule on the rows: component n is the
  // determinant with row n swapped for p - t, over the whole one.
  const ZeVector4 d(p.x - m[3].x, p.y - m[3].y, p.z - m[3].z, 0.0f);
  f32 q[3];
  // With rows scaled by 2 and a translation of (10, 0, 0), p = (14, 0, 0) gives d = (4, 0, 0) and
  // a determinant of 8; swapping row 0 gives 16, so q[0] is 2.
  for (int n = 0; n < 3; ++n) {
    ZeMatrix swapped = m;
    swapped[n] = d;
    q[n] = cSub::det3(swapped) / det;
  }
  return ZeVector3(q[0], q[1], q[2]);
}

const ZeVector3* aS104::getCameraPos(ZeVector3* out) {
  uPlayer* player = aStageScript::findPlayer(0);
  *out = player ? player->mWorldMat.transformPoint(mCameraOffset) : mCameraOffset;
  return out;
}

void aS104::setCameraPos(const ZeVector3& pos) {
  uPlayer* player = aStageScript::findPlayer(0);
  // Identity matches what the getter does without player 0, so a written position reads back in
  // the same frame.
  const ZeMatrix frame = player ? player->mWorldMat : ZeMatrix::identity();
  aStageScript::writePosChecked(&mCameraOffset, untransformPoint(frame, pos));
}

void aS104::start() {
  aStageShell::start();
  if (isStorageBusy()) return;
  setCollisionPartEnable(0, kStartPartA, false);
  setCollisionPartEnable(1, kStartPartB, false);
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(kEffectLine) : nullptr;
  for (u32 n = 0; line && n < line->getUnitNum(); ++n) {
    uModel* model = line->getUnit(n) ? line->getUnit(n)->castTo<uModel>() : nullptr;
    if (!model || !model->mpModel || !ZeString::equalNoCase(model->mpModel->getPath(), kEffectModel)) continue;
    for (u32 part = 0; part < model->mpModel->mPartNum; ++part) model->setPartDisp(true, part);
  }
}

void aS104::update() {
  // The truck's ride camera plays from the stage's kept camera list, the
  // one camera-motion resource its archive holds.
  if (!mpCameraMotion) mpCameraMotion = getKeptResource();
  if (!updateBase()) return;
  if (mStep[0] == 0) updateGate();
  if (mStep[1] < 2) updateRunOver();
}

void aS104::updateGate() {
  if (aStageScript::currentProgress() >= kGateProgress) {
    // An event stop leaves mStep[0] at 0, so the gate is tried again next frame.
    if (aStageScript::isEventStopped()) return;
    aStageScript::openGateByScript(kGateSet, kGateAction);
  }
  mStep[0] = 1;
}

void aS104::updateRunOver() {
  if (mStep[1] == 0) {
    if (aStageScript::gameFlag(kSceneFlag)) mStep[1] = 1;
    // The players are first looked at on the frame after the flag is seen.
    return;
  }
  for (s32 slot = 0; slot < aStageScript::kPlayerSlotNum; ++slot) {
    uPlayer* player = aStageScript::findPlayer(slot);
    uCameraCtrl* camera = player ? player->mpCameraCtrl.get() : nullptr;
    if (!camera || !player->isEventActionOf(&cActRanOver::DTI)) continue;
    if (sNoxCamera* cameras = sNoxCamera::get()) {
      // The push comes first so that it takes in the view state from before the scene's changes.
      cameras->pushViewState();
      if (cGameSys* game = sInfoMan::env().mpGameSys) game->setSceneState(0, true);
      cameras->updateViewLayout();
      cameras->updateViewLayout();
      cameras->setCameraForAllViews(camera);
    }
    mStep[1] = 2;
    return;
  }
}
