// The pawn's frame: frame start (counters, network smoothing), the update
// (history, motion, model swap, matrices, push-out move, per-player timers,
// warp test), the third pass (push-out against units and stage, start
// position) and the smoothing toward the co-op peer's positions.
#include <cmath>
#include <cstring>

#include "game/pawn/work/uPawn.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "render/resource/rModel.h"

namespace pawnframe {

constexpr f32 kPushOutLift = 100.0f;  // the unit push-out sweeps at this height
// Stage push-out probes: top, bottom and sweep drop.
constexpr f32 kProbeTop = 30.0f, kProbeBottom = -15.0f, kSweepDrop = -15.0f;
// Yaw to 16-bit angle units and back.
constexpr f32 kYawToUnits = -10430.378f;
constexpr f32 kTwoPi = 6.283185307179586f;
constexpr f32 kUnitsPerTurn = 65536.0f;

bool isSane(const ZeVector3& v) {
  const f32 r = uPawn::kNetPosRange;
  return v.x > -r && v.x < r && v.y > -r && v.y < r && v.z > -r && v.z < r;
}

// The time a network smoothing moves this frame: the frame's, or on the frame
// that ends it (`ends`) only what was left, so that it stops on its target.
f32 netStepTime(f32 dt, f32& remaining, bool& ends) {
  ends = dt > remaining;
  if (ends) return remaining;
  remaining -= dt;
  return dt;
}

void addTranslation(ZeMatrix& m, const ZeVector3& d) {
  m.m[3].x += d.x;
  m.m[3].y += d.y;
  m.m[3].z += d.z;
  m.m[3].w = 1.0f;
}

}  // namespace pawnframe

using namespace pawnframe;

void uPawn::frameBegin() {
  uWork::frameBegin();
  mFrameCountAPrev = mFrameCountA;
  mFrameCountA = 0;
  for (u32 i = 0; i < 4; ++i) {
    mFrameBlockAPrev[i] = mFrameBlockA[i];
    mFrameBlockA[i] = 0;
    mFrameBlockBPrev[i] = mFrameBlockB[i];
    mFrameBlockB[i] = 0;
  }
  mbNoVelocity = false;
  afterStep();
}

void uPawn::afterStep() {
  if (mActionNo == kEventAction) mNetFlags = 0;
  if (mNetFlags & kNetPosOn) {
    bool ends = false;
    const f32 step = netStepTime(getDeltaTime(), mNetPosRemain, ends);
    if (ends) mNetFlags &= u8(~kNetPosOn);
    mPos += mNetVelocity * step;
  }
  netTurnStep();
}

void uPawn::update() {
  mHistory[1] = mHistory[0];
  mHistory[0].mPos = mPos;
  copyPos(&mHistory[0].mWorldPos);
  if (!mbHistoryAngleKept || mHistoryOrder != getOrder() || std::memcmp(&mHistoryQuat, &mQuat, sizeof(mQuat)) != 0) {
    mHistoryAngle = getAngle();
    mHistoryQuat = mQuat;
    mHistoryOrder = u16(getOrder());
    mbHistoryAngleKept = 1;
  }
  mHistory[0].mAngle = mHistoryAngle;
  mMotionFrame = mMotion[0].mFrame;
  updateMotionCamera();
  if (!mbFreezeMotion) updateMotionStep();
  if (mbRestorePending) {
    mbRestorePending = 0;
    setTransMode(mSavedDrawPass);
    mLightGroup = mSavedLightGroup;
  }
  updateMatrices();
  afterMatrices();
  ZeVector3 from = mHistory[1].mPos, to = mPos;
  from.y += kPushOutLift;
  to.y += kPushOutLift;
  mObjAdj.updateTravelNode(from, to, ZeVector3(mWorldMat.m[2].x, mWorldMat.m[2].y, mWorldMat.m[2].z));
  // The pose is final: the push-out nodes enter the collision system, which
  // pairs them later in the frame for the next move's push-out.
  mObjAdj.frameBegin(true);
  stepPlayerTimers();
  const ZeVector3 jump = mPos - mHistory[0].mWorldPos;
  if (mWarpDistSq > 0.0f && jump.x * jump.x + jump.y * jump.y + jump.z * jump.z > mWarpDistSq) mbNoVelocity = true;
}

void uPawn::updateMotionStep() {
  if (mpSoundMotion) mpSoundMotion->move();
  mPosBeforeMotion = mPos;
  const f32 x = getDeltaTime();
  mDeltaTime = 2.0f * x;
  if (mbSwapAllowed && mbSwapPending) {
    setTransMode(getTransMode() & ~0x20u);
    cResource* model = mSelectedModel == 0 ? mAltModelLatest.get() : mAltModelFirst.get();
    if (rModel* m = model ? model->castTo<rModel>() : nullptr) setModel(m, 1);
  }
  updateMotion();
  mDeltaTime = x;
  mPosAfterMotion = mPos;
  afterMotion();
}

void uPawn::updateMatrices() {
  if (mbSwapAllowed && mbSwapPending) {
    mbSwapPending = 0;
    mbRestorePending = 1;
    updateLocalMatrix();
    updateWorldMatrix();
    return;
  }
  if (mbSkipMatrices) return;
  if (!mbSkipLocal) updateLocalMatrix();
  if (!mbSkipWorld) updateWorldMatrix();
}

void uPawn::stepPlayerTimers() {
  const f32 step = getActionStep();
  for (u32 i = 0; i < kPlayerNum; ++i) {
    if (mPlayerTimerState[i] != 1) continue;
    mPlayerTimer[i] += step;
    if (mPlayerTimer[i] >= kPlayerTimerTimeout) {
      mPlayerTimerState[i] = 0;
      mPlayerTimer[i] = 0.0f;
    }
  }
}

void uPawn::moveLast() {
  if (mbHold) return;
  applyMove();
  updateEnvironment();
  mAdhesion.update();
  if (!mbStarted) {
    mStartPos = mPos;
    mStartAngle = getAngle();
    mbStarted = 1;
  }
  uWork::moveLast();
}

void uPawn::applyMove() {
  const ZeVector3 saved = mPos;
  mObjAdj.applyAdjust(mPos, ZeVector3(0, 0, 0), false, true);
  mScrAdj.adjust(mPos, mQuat, ZeMatrix(), kProbeTop, kProbeBottom, kSweepDrop);
  if (mbKeepHeight == 1) mPos.y = saved.y;
  mMoveDelta = mPos - saved;
  shiftModel(mMoveDelta);
}

void uPawn::shiftModel(const ZeVector3& delta) {
  if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return;
  addTranslation(mWorldMat, delta);
  for (u32 i = 0; i < mJointNum; ++i) addTranslation(mJoint[i].mWorldMat, delta);
  for (ZeVector4* v : {&mBoundMin, &mBoundMax, &mBoundSphere}) {
    v->x += delta.x;
    v->y += delta.y;
    v->z += delta.z;
  }
}

void uPawn::resetPosition() {
  updateLocalMatrix();
  updateWorldMatrix();
  mScrAdj.setMove(mPos, true);
  resetHistory();
}

void uPawn::resetHistory() {
  History now;
  now.mPos = mPos;
  copyPos(&now.mWorldPos);
  now.mAngle = getAngle();
  mHistory[0] = mHistory[1] = now;
}

// ---- Network smoothing

void uPawn::startNetPosLerp(f32 frames) {
  const ZeVector3 d = mNetTargetPos - mPos;
  // A target that is not finite never enters the distance test or the step.
  if (!isSane(mNetTargetPos)) {
    mNetFlags &= u8(~kNetPosOn);
    return;
  }
  if (frames > 1.0f && d.x * d.x + d.y * d.y + d.z * d.z < kNetLerpMaxDist * kNetLerpMaxDist) {
    mNetFlags |= kNetPosOn;
    mNetPosRemain = frames;
    mNetVelocity = d * (1.0f / frames);
    return;
  }
  mNetFlags &= u8(~kNetPosOn);
  mPos = mNetTargetPos;
}

void uPawn::startNetTurn(f32 frames) {
  // A yaw that is not finite is ignored before it is turned into angle units.
  if (!std::isfinite(mNetTargetYaw)) {
    mNetFlags &= u8(~kNetTurnOn);
    return;
  }
  if (frames < 2.0f) {
    mNetFlags &= u8(~kNetTurnOn);
    setAngleY(mNetTargetYaw);
    return;
  }
  // A yaw received from the peer may be any finite number: taken round to
  // one turn first, so it converts to the turn's units without overflow.
  const s32 target = s32(std::remainder(mNetTargetYaw, pawnframe::kTwoPi) * kYawToUnits);
  const s32 current = s32(std::remainder(getAngle().y, pawnframe::kTwoPi) * kYawToUnits);
  const s16 diff = s16(u16(u32(target - current)));
  mNetFlags |= kNetTurnOn;
  mNetTurnRemain = frames;
  // Back to radians through the same negated factor: a bare 2 pi / 65536
  // would turn the short distance the wrong way round.
  mNetTurnSpeed = -f32(diff) * pawnframe::kTwoPi / kUnitsPerTurn / frames;
}

void uPawn::netTurnStep() {
  if (!(mNetFlags & kNetTurnOn)) return;
  bool ends = false;
  const f32 step = netStepTime(getDeltaTime(), mNetTurnRemain, ends);
  if (ends) mNetFlags &= u8(~kNetTurnOn);
  setAngleY(getAngle().y + mNetTurnSpeed * step);
}

void uPawn::snapToNetPose() {
  if (std::isfinite(mNetTargetYaw)) setAngleY(mNetTargetYaw);
  snapNetPosition();
}

void uPawn::snapNetPosition() {
  mNetFlags &= u8(~(kNetPosOn | kNetTurnOn));
  if (isSane(mNetTargetPos)) mPos = mNetTargetPos;
  updateLocalMatrix();
  updateWorldMatrix();
  mScrAdj.setMove(mPos, false);
  resetHistory();
}

void uPawn::selectModel(s32 n) {
  if (mbSwapPending || n == mSelectedModel) return;
  mSelectedModel = n;
  mbSwapPending = 1;
  mSavedDrawPass = getTransMode();
  mSavedLightGroup = mLightGroup;
}
