/*
 * Runs a player's death from the start of the action until the death is final. The shared start()
 * and end() wrap small hooks, so a class adds only its own steps around the reset, the dying
 * posture and the fade mode, which is pushed in one and popped in the other. In between, move() is
 * driven by a phase number that goes up once the death has been made, so later calls cannot make
 * it twice. Several classes hand their phases to moveLying(), while the others run their own.
 */
#include "game/pawn/player/action/cPlActionDie.h"

#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"

ZE_DTI_DEFINE_NOINSTANCE(cPlActDieBase, cPlAction, ZeDTI::kAbstract, 0)

using namespace pldie;

namespace {

void focusOn(const uPlayer* player) {
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setFocusPlayer(player->mPlayerNo);
}

// The bit is added to the status, so the player's other status bits survive. startOwn() calls this
// after the base has done its reset.
void layDown(uPlayer* player, s32 lieDir) {
  player->mLieDir = lieDir;
  player->mStatus |= kStatusLying;
}

}  // namespace

// ---- The shared parts

void cPlActDieBase::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  startFirst(player);
  player->resetAndCloseMessages();
  // The blow and the halloran deaths override keepsAimStatus() and go on with this bit untouched.
  if (!keepsAimStatus()) player->mStatus &= ~kStatusKeepAim;
  startOwn(player);
  if (laysChainDown() && isCharacter00(player)) player->setChainMotionBlend(1.0f, 1.0f, 0.0f);
  player->setWaitPosture(kDyingPosture);
  // Reached only with a player, and end() pops only with a player, so the push and the pop stay
  // paired.
  player->pushViewFadeMode(kDyingFadeMode);
  startAfterFade(player);
}

void cPlActDieBase::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  endBeforeFade(player);
  player->popViewFadeMode();
  if (laysChainDown() && isCharacter00(player)) player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
  endOwn(player);
}

// Plays on layer 0, the layer whose frame counter the phase steps compare with their decal and end
// frames.
void cPlActDieBase::playDeathMotion(uPlayer* player, u32 motion) {
  player->playLayerMotion(0, motion, kBlend, 0.0f, 1.0f, kAttr);
}

void cPlActDieBase::die(uPlayer* player) {
  player->mStatus |= kStatusDone;
  player->dieInstantly();
}

// Only bits 8 to 23 of the type id count: 0x05000007 masks to 0 and matches, while 0x00000107
// masks to 0x100 and does not.
bool cPlActDieBase::isCharacter00(const uPlayer* player) {
  constexpr u32 kCharacterMask = 0xffff00u;
  return (player->getDTI()->getId() & kCharacterMask) == 0;
}

void cPlActDieBase::moveLying(uPlayer* player, u32 motion, bool opt1, f32 decalFrame, bool decal) {
  switch (getPhase()) {
    case 0:
      if (opt1)
        player->playLayerMotionOpt1(0, motion, kBlend, 0.0f, 1.0f, kAttr);
      else
        playDeathMotion(player, motion);
      vibrate(player, kVibration);
      setPhase(1);
      break;
    case 1:
      // A death motion that ends before the pool's frame (or one the
      // player's motion list lacks) still ends the death.
      if (player->mMotion[0].mFrame < decalFrame && !isMotionEnd(player)) break;
      if (decal) player->addFootAdhesion();
      // The fallthrough lets a motion that has already ended finish in this same call. With a
      // decal frame of 160 and a motion that ends at 80, the decal and the death come together.
      setPhase(2);
      [[fallthrough]];
    case 2:
      if (!isMotionEnd(player)) break;
      die(player);
      setPhase(3);
      break;
    default:
      break;
  }
}

// ---- die_common: the chain blends out from frame 110 and the cameras are
// asked until they take the focus.

void cPlAction_pl_act_die_common::startOwn(uPlayer* player) { layDown(player, 1); }

void cPlAction_pl_act_die_common::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  moveLying(player, 8, false, 160.0f, true);
  // The chain and the camera count in step slots of their own, so both can go on after moveLying()
  // has reached its last phase.
  u8& chainStep = mStep[1];
  // The blend lasts 1.2 s * 60 = 72 game frames. It is first stepped in the call after this one,
  // and it never starts if the motion stops short of frame 110.
  if (chainStep == 0 && player->mMotion[0].mFrame >= kChainBlendFrame) {
    player->setChainMotionBlend(0.0f, 1.0f, kChainBlendSeconds * kFramesPerSecond);
    chainStep = 1;
  } else if (chainStep == 1 && player->stepChainMotionBlend()) {
    chainStep = 2;
  }
  u8& cameraStep = mStep[2];
  if (cameraStep == 0) {
    focusOn(player);
    const sNoxCamera* cameras = sNoxCamera::get();
    // Without a camera manager the step stays 0, and the request is repeated in the next call.
    if (cameras && cameras->mFocusActive) cameraStep = 1;
  }
}

// This class does not use laysChainDown(), so the base end leaves the chain alone and the reset
// happens here, in demo or versus play only.
void cPlAction_pl_act_die_common::endBeforeFade(uPlayer* player) {
  if (sPlayer::isDemoPlayRunning() || uPlayer::isVersusGame()) player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
}

// ---- die_blow: the blow sequence carries the body; it sets the done bit.

void cPlAction_pl_act_die_blow::startOwn(uPlayer* player) {
  // The blow sequence keeps its progress in the player, not in this action, so values left by an
  // earlier blow must be cleared before moveBlow() first runs.
  player->mBlowPhase = 0;
  for (u8& b : player->mBlowBytes) b = 0;
  player->mbLieBodyShape = 1;
  if (isCharacter00(player)) player->setChainMotionBlend(1.0f, 1.0f, 0.0f);
}

void cPlAction_pl_act_die_blow::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  // Called in every phase, since the sequence must go on running to set the done bit that phase 2
  // waits for.
  const s32 answer = moveBlow(player, 1, 0);
  switch (getPhase()) {
    case 0:
      if (answer == 1) setPhase(1);
      break;
    case 1:
      if (player->mMotion[0].mFrame < 50.0f && !isMotionEnd(player)) break;
      player->addFootAdhesion();
      setPhase(2);
      [[fallthrough]];
    case 2:
      if (!(player->mStatus & kStatusDone)) break;
      // The done bit is already set here, so what this call adds is the final dieInstantly().
      die(player);
      setPhase(3);
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_die_blow::endOwn(uPlayer* player) {
  player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
  player->mbLieBodyShape = 0;
}

// ---- The lying deaths

void cPlAction_pl_act_die_lie::startOwn(uPlayer* player) {
  layDown(player, 0);
}
void cPlAction_pl_act_die_lie::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  moveLying(player, 101, false, 100.0f, true);
}

void cPlAction_pl_act_die_syokei_lie::startOwn(uPlayer* player) {
  layDown(player, 0);
  focusOn(player);
}
void cPlAction_pl_act_die_syokei_lie::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  moveLying(player, 96, true, 100.0f, true);
}

void cPlAction_pl_act_die_skarn_beat::startOwn(uPlayer* player) {
  layDown(player, 0);
  focusOn(player);
}
void cPlAction_pl_act_die_skarn_beat::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  moveLying(player, 26, false, 200.0f, true);
}

// ---- die_bomb: the body is gone for good (kept in demo play); no decal.

void cPlAction_pl_act_die_bomb::startOwn(uPlayer* player) {
  layDown(player, 0);
}
void cPlAction_pl_act_die_bomb::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  // Must come before moveLying(), which moves phase 0 on to 1 within the same call; placed after
  // it, this block would never run.
  if (getPhase() == 0) {
    playCharacterEffect(player, 24);
    player->setDrawEnable(false);
    if (sPlayer::isDemoPlayRunning()) player->setDrawEnable(true);
  }
  // With no decal the frame 100 only moves the phase on; the death still waits for the motion's
  // end.
  moveLying(player, 96, false, 100.0f, false);
}

// ---- die_boatair: the model is drawn at every distance while it falls.

void cPlAction_pl_act_die_boatair::startOwn(uPlayer* player) {
  // Saved as signed so that -1 can stand for "nothing saved", which endOwn() tests before it
  // writes the level back.
  mSavedCullLevel = s32(player->mRenderInfo.mVFCullLevel);
  player->mRenderInfo.mVFCullLevel = 0;
}
void cPlAction_pl_act_die_boatair::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    playDeathMotion(player, 98);
    vibrate(player, kVibration);
    setPhase(1);
  } else if (getPhase() < 3 && isMotionEnd(player)) {
    // One death, also when the motion ends in the phase after.
    die(player);
    setPhase(3);
  }
  // Runs in every phase, so the boat step goes on after the death has been made.
  moveBoatStep(player);
}
void cPlAction_pl_act_die_boatair::endOwn(uPlayer* player) {
  if (mSavedCullLevel != -1) player->mRenderInfo.mVFCullLevel = u32(mSavedCullLevel);
}

// ---- die_fire: the life is gone before anything else.

void cPlAction_pl_act_die_fire::startFirst(uPlayer* player) { player->setLife(0); }
void cPlAction_pl_act_die_fire::startOwn(uPlayer* player) { layDown(player, 1); }
void cPlAction_pl_act_die_fire::startAfterFade(uPlayer* player) { focusOn(player); }
void cPlAction_pl_act_die_fire::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  if (getPhase() == 0) {
    playDeathMotion(player, 25);
    playCharacterEffect(player, 9);
    playActionSound(player, 101, 501, 301);
    vibrate(player, kVibration);
    setPhase(1);
  } else if (getPhase() == 1 && isMotionEnd(player)) {
    die(player);
    setPhase(2);
  }
}

// ---- die_halloran_blow: moved to the origin and done at frame 160.

void cPlAction_pl_act_die_halloran_blow::startOwn(uPlayer* player) {
  focusOn(player);
  if (!sPlayer::isDemoPlayRunning()) {
    player->mPos = ZeVector3(0.0f, 0.0f, 0.0f);
    player->setAngleY(kHalloranYaw);
  }
  // These settings apply in demo play too; only the placement above is skipped there.
  player->mHit.mSleep = true;
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
  player->mbGroundContact = 1;
  player->setChainMove(false);
}
void cPlAction_pl_act_die_halloran_blow::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    player->playLayerMotionOpt1(0, 30, 0.0f, 0.0f, 1.0f, kAttr);
    vibrate(player, kVibration);
    setPhase(1);
  } else if (getPhase() == 1 && (player->mMotion[0].mFrame >= kHalloranEndFrame || isMotionEnd(player))) {
    player->dieInstantly();
    player->mStatus |= kStatusDone;
    setPhase(2);
  }
}

// ---- The leave deaths: no hit record, done at once.

namespace {
void leaveNow(uPlayer* player) {
  // Layer 6 gets the leave motion only if something is already playing on it. The qualified name
  // calls uCharacter's own version, past any override in uPlayer.
  if (player->mMotion[kLeaveLayer].mMotionNo != uModel::kNoMotion)
    player->uCharacter::playLayerMotion(kLeaveLayer, kLeaveMotion, kBlend, 0.0f, 1.0f, 0);
  player->addFootAdhesion();
  player->mStatus |= cPlAction::kStatusDone;
  player->dieInstantly();
}
}  // namespace

void cPlAction_pl_act_die_leave_common::move() {
  uPlayer* player = getPlayer();
  if (!player || getPhase() != 0) return;
  leaveNow(player);
  setPhase(1);
}

void cPlAction_pl_act_die_leave_lie::startOwn(uPlayer* player) {
  layDown(player, 0);
}
void cPlAction_pl_act_die_leave_lie::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  moveGroundTilt(player);
  // The phase is tested after the tilt, so the body keeps following the ground once the death is
  // done.
  if (getPhase() != 0) return;
  leaveNow(player);
  setPhase(1);
}
