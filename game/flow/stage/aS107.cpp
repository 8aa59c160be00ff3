// Stage 107's set-up end, start and update.
#include "game/flow/stage/aS107.h"

#include "game/flow/stage/aS105.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmStageProps.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"

// Start looks up the cranks, follower and needles and keeps them as unit references. Update then
// moves data one way each frame: crank progress into the follower, and the follower's scaled level
// to the gate flag and wall part. The same pass drives voices, steam and needles, and all of it
// waits until both cranks and the follower are there. mbRaised holds the gate's last state, so
// flag and part are written only when the level crosses the limit.
ZE_DTI_DEFINE(aS107, aStageBase, 0, 0)


void aS107::setupEnd() { aStageScript::setSoundSlots(aS105::kSlotSounds, aS105::kFirstSoundSlot); }

void aS107::start() {
  aStageShell::start();
  // While storage is busy no reference is taken, and update stops at its check for empty ones.
  if (isStorageBusy()) return;
  if (uOmElevator* elevator = aStageScript::findObjectOf<uOmElevator>(2, 0, kElevatorSet)) {
    elevator->mbScript = 1;
    elevator->setMoveEffect(0);
  }
  mpCrank[0] = aStageScript::findObjectOf<uOmCrank>(2, 0, kCrankASet);
  mpCrank[1] = aStageScript::findObjectOf<uOmCrank>(2, 0, kCrankBSet);
  mpFollower = aStageScript::findObjectOf<uOmFollow>(2, 0, kFollowerSet);
  for (u32 n = 0; n < kNeedleNum; ++n) {
    mpNeedle[n] = aStageScript::findObjectOf<uOmFollow>(2, 0, kNeedleSet + s32(n));
    if (uOmFollow* needle = mpNeedle[n].get()) needle->mMax = kNeedleMax[n];
  }
  // The flag starts down to agree with mbRaised, since update writes it only on a change.
  aStageScript::setGameFlag(kGateFlag, false);
}

void aS107::update() {
  if (!updateBase()) return;
  uOmCrank* crankA = mpCrank[0].get();
  uOmCrank* crankB = mpCrank[1].get();
  uOmFollow* follower = mpFollower.get();
  if (!crankA || !crankB || !follower) return;

  follower->mVol = crankA->getProgressPercent();
  follower->mVol2 = crankB->getProgressPercent();
  const f32 level = follower->getScaledValue();
  // A level of exactly 150 counts as down: 150.5 raises the gate once, and a return to 150 lowers
  // it.
  if (!mbRaised && level > kRaiseLevel) {
    mbRaised = 1;
    aStageScript::setGameFlag(kGateFlag, true);
    setCollisionPartEnable(0, kGatePart, false);
  } else if (mbRaised && level <= kRaiseLevel) {
    mbRaised = 0;
    aStageScript::setGameFlag(kGateFlag, false);
    setCollisionPartEnable(0, kGatePart, true);
  }

  callOut(*crankA, kVoiceA);
  callOut(*crankB, kVoiceB);

  // The last value is refreshed even while the timer runs, so a change during the wait brings no
  // late puff. At a delta of 1, ten frames count down and the eleventh can puff again.
  if (mWatchTimer > 0.0f) {
    mWatchTimer -= crankA->mDeltaTime;
  } else if (follower->getValue() != mLastValue) {
    mWatchTimer = kWatchFrames;
    aStageScript::spawnStageEffect(getRowStage(), kSteamEffect);
  }
  mLastValue = follower->getValue();

  if (follower->mFollowState == kStateArmed)
    follower->mHit.enableAllAttackNodes(true, kAttackParam, kAttackMask);
  else if (follower->mFollowState == kStateBurst)
    aStageScript::spawnStageEffect(getRowStage(), kBurstEffect);

  // Needles 0 and 1 both show crank A, needle 2 shows crank B.
  const f32 shown[kNeedleNum] = {crankA->getVolDisp(), crankA->getVolDisp(), crankB->getVolDisp()};
  for (u32 n = 0; n < kNeedleNum; ++n)
    if (uOmFollow* needle = mpNeedle[n].get()) needle->mVol = shown[n];
}

bool aS107::isWinding(const uPlayer& player, s32 slot) {
  if (player.mbHold) return false;
  if (player.mpOpeWepSlot && player.mpOpeWepSlot->isRingOpen()) return false;
  const sNoxPad* pads = sNoxPad::get();
  if (!pads) return false;
  if (pads->getOn(slot) & kWindPadBit) return true;
  // The keyboard drives the local pad player alone: a computer partner or a
  // peer's player at the other crank never takes a local key.
  return player.mControlKind == uPlayer::kControlPad && pads->isActionKeyTrg(kWindKey);
}

void aS107::callOut(uOmCrank& crank, s32 voice) {
  if (crank.mActionNo != uOmCrank::kActWinding) return;
  const s32 slot = crank.getUser();
  uPlayer* player = aStageScript::findPlayer(slot);
  // A voice still playing blocks a new request; without that test it would be asked for again
  // during the same call-out.
  if (!player || !isWinding(*player, slot) || player->isVoicePlaying(voice)) return;
  player->playVoice(voice, 0, 1, 1);
  // The player talks, then waits before the next call-out.
  player->mbTalk = 1;
  player->startVoiceWait();
  player->setVoiceGap(0.0f);
}
