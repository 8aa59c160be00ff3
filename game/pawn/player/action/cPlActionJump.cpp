// The jumps, steps and fence of the stage's action spots (40-45), the ladder
// shell (46) and the provoke (47).
#include "game/pawn/player/action/cPlActionJump.h"

#include <cmath>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "render/model/uModel.h"

// Moves the player across an obstacle in phases kept by the action. The base start points a short
// walk at the action target, and phase 0 waits for that walk before the subclass starts its
// motion. From then on moveObstacle runs every frame, either just waiting for the motion's end or,
// for the jumps, probing for ground and switching to a landing motion. Endings go through
// finishObstacle, and the phase is moved on right after it so that it runs once. The provoke
// shares only the motion helper and relies on the inherited move.
ZE_DTI_DEFINE_NOINSTANCE(cPlActJumpBase, cPlAction, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE_NOINSTANCE(cPlActJumpBroadBase, cPlActJumpBase, ZeDTI::kAbstract, 0)

namespace pljump {

void play(uPlayer* player, u32 motion) { player->playLayerMotion(0, motion, kBlend, 0.0f, 1.0f, kAttr); }

f32 frameOf(const uPlayer* player) { return player->mMotion[0].mFrame; }

bool isFenceRootStage(s32 stage) {
  for (s32 s : kFenceRootStages)
    if (s == stage) return true;
  return false;
}

}  // namespace pljump

// ---- The shared obstacle pattern (40-45)

void cPlActJumpBase::start() {
  using namespace pljump;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  if (setsWaitPosture()) player->setWaitPosture(1);
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
  // A network-controlled player keeps its parent joint here, even for the obstacles that detach.
  if (detachesFromParent() && !player->isNetworkControlled()) player->setParentJoint(nullptr, -1);
  player->getPlacePosFacing(player->mActionTarget.mPos, player->mActionTarget.mYaw, kApproachTime,
                            ZeVector3(0.0f, 0.0f, kApproachAhead), false);
  player->mActivity |= kActivityCrossing;
}

void cPlActJumpBase::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    // The frame that ends the walk only starts the motion. moveObstacle first runs on the next
    // frame, so its frame and end tests read the obstacle motion and not the one before it.
    if (player->moveByController(false)) return;
    startObstacle(player);
    setPhase(1);
    return;
  }
  moveObstacle(player);
}

void cPlActJumpBase::moveObstacle(uPlayer* player) {
  if (getPhase() != 1 || !isMotionEnd(player)) return;
  finishObstacle(player, requestsWait());
  setPhase(2);
}

void cPlActJumpBase::finishObstacle(uPlayer* player, bool requestWait) {
  if (player->isComputerControlled())
    if (cPlIntelNpcThink* think = player->getPartnerThink()) think->resetMoveState();
  setDone(player);
  if (requestWait) player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

bool cPlActJumpBase::probeGround(const uPlayer* player, f32 reference, f32& height) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  const ZeVector3& pos = player->mPos;
  ZeVector3 hit = pos;
  // On failure `height` is left untouched, so callers may read it only after a true result.
  if (!stage->checkGround(pos, ZeVector3(pos.x, reference, pos.z), &hit, nullptr)) return false;
  height = hit.y;
  return true;
}

void cPlActJumpBase::landAt(uPlayer* player, f32 height) {
  ZeVector3 pos = player->mPos;
  pos.y = height;
  player->setPosChecked(pos);
  player->syncWarpPosition(true, true);
}

// ---- Broad jumps (40, 41)

void cPlActJumpBroadBase::moveObstacle(uPlayer* player) {
  using namespace pljump;
  // The probe starts from the previous frame's height, so it covers what was fallen through since
  // then. With the feet at 100, ground at 85 lands the player (85 >= 80) and ground at 75 leaves
  // the jump going.
  if (getPhase() == 1 && frameOf(player) >= kBroadProbeFrame) {
    f32 ground = 0.0f;
    if (probeGround(player, player->mPrevPos.y, ground) && ground >= player->mPos.y - kLandTolerance) {
      landAt(player, ground);
      play(player, kMotionBroadLand);
      // A wall right behind the landing would hold the player inside it while
      // the push-out sleeps: it wakes at once.
      const f32 yaw = player->getAngle().y;
      const ZeVector3 from(player->mPos.x, player->mPos.y + kLandLineHeight, player->mPos.z);
      const ZeVector3 to = from + ZeVector3(std::sin(yaw), 0.0f, std::cos(yaw)) * kLandLineAhead;
      if (sNoxCollision* stage = sNoxCollision::get()) {
        ZeVector3 hit;
        ZePlane plane;
        sNoxCollision::HitPolygon polygon;
        if (stage->checkLine(ZeSegment(from, to), &hit, &plane, &polygon, ~0u, kStageMask, 0))
          player->mScrAdj.mbSleep = false;
      }
      setPhase(2);
    }
  }
  // A jump that never found its ground ends with its own motion.
  if (getPhase() >= 1 && getPhase() <= 2 && isMotionEnd(player)) {
    finishObstacle(player, false);
    setPhase(3);
  }
}

void cPlAction_pl_act_jump_broad_3m::startObstacle(uPlayer* player) {
  pljump::play(player, pljump::kMotionJump3m);
  player->mRootMotionOption = 1;
}

void cPlAction_pl_act_jump_broad_4m::startObstacle(uPlayer* player) { pljump::play(player, pljump::kMotionJump4m); }

void cPlAction_pl_act_jump_broad_4m::end() {
  cPlAction::end();
  if (uPlayer* player = getPlayer()) player->mScrAdj.mFilter |= pljump::kMaskAfter4m;
}

// ---- Jump down (42)

void cPlAction_pl_act_jump_down::start() {
  cPlActJumpBase::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Read before the walk and the fall, while the player still stands at the top; tryLanding needs
  // this height for its first probe.
  mStartHeight = player->mPos.y;
  mFallTimer = 0.0f;
}

void cPlAction_pl_act_jump_down::startObstacle(uPlayer* player) { pljump::play(player, pljump::kMotionJumpDown); }

void cPlAction_pl_act_jump_down::moveObstacle(uPlayer* player) {
  using namespace pljump;
  switch (getPhase()) {
    case 1:
      // A landing leaves the switch at once. Otherwise the end test below would already be applied
      // to the landing motion that tryLanding has just started.
      if (frameOf(player) >= kDownProbeFrame[player->mSex == 0 ? 0 : 1] && tryLanding(player)) break;
      if (isMotionEnd(player)) moveInPit(player);
      break;
    case 2:
      if (frameOf(player) >= kLandingStateFrame) player->mState |= kStateLanding;
      if (isMotionEnd(player)) {
        finishObstacle(player, false);
        setPhase(3);
      }
      break;
    default:
      break;
  }
}

bool cPlAction_pl_act_jump_down::tryLanding(uPlayer* player) {
  using namespace pljump;
  // No probe ran during the early part of the fall, so the first one has to span the whole drop.
  // Starting at 300 with the feet now at 120 after 130 a frame ago, ground at 200 lies above both
  // recent heights; only the probe from 300 finds it, and the player is lifted back onto it. Later
  // probes need to cover one frame's fall.
  const f32 reference = mStep[1] == 0 ? mStartHeight : player->mPrevPos.y;
  mStep[1] = 1;
  f32 ground = 0.0f;
  if (!probeGround(player, reference, ground) || ground < player->mPos.y - kLandTolerance) return false;
  landAt(player, ground);
  cScrAdj& adj = player->mScrAdj;
  // The push-out wakes with its old position set to the landing point and an upward plane, so it
  // doesn't resume from values left over from before the drop.
  adj.mbSleep = false;
  adj.mOld = player->mPos;
  adj.mHitPlane = ZeVector4{0.0f, 1.0f, 0.0f, 1.0f};
  play(player, kMotionJumpDownLand);
  setPhase(2);
  return true;
}

// A pit: in stage 402 the player falls on (the push-out wakes 3.0 s after the
// motion ended and the probe goes on looking for ground); elsewhere the jump
// ends with its motion, as a broad jump without ground does.
void cPlAction_pl_act_jump_down::moveInPit(uPlayer* player) {
  using namespace pljump;
  if (player->getLiveStageNo() != kFallStage) {
    finishObstacle(player, false);
    setPhase(3);
    return;
  }
  // The phase stays 1, so moveObstacle keeps calling tryLanding before it gets here. In this stage
  // only a landing leads to the done bit.
  if (mFallTimer >= kFallWakeTime) {
    player->mScrAdj.mbSleep = false;
    return;
  }
  mFallTimer += player->getTimerStep();
}

// ---- Step up (43), step down (44), fence (45)

void cPlAction_pl_act_bump_up::start() {
  cPlActJumpBase::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  const u32 motion = player->mActionTarget.mHeight <= pljump::kStepHeightThreshold ? pljump::kMotionStepUpLow
                                                                                     : pljump::kMotionStepUpHigh;
  // Only the low byte is kept, and startObstacle puts the list back with 0x100: a height of 150
  // picks 0x14A, stored as 0x4A, while 151 picks 0x14C.
  mMotionIndex = s32(motion & 0xff);
}

void cPlAction_pl_act_bump_up::startObstacle(uPlayer* player) {
  using namespace pljump;
  // Without a parent, the feet are set onto the ground first, so the motion starts from the right
  // height. Ground up to 50 away either way counts: from 100, ground at 60 is taken and ground at
  // 30 is ignored.
  if (!player->getParent()) {
    f32 ground = 0.0f;
    if (probeGround(player, player->mPos.y + kStepReach, ground) && std::fabs(ground - player->mPos.y) <= kStepReach) {
      ZeVector3 pos = player->mPos;
      pos.y = ground;
      player->setPosChecked(pos);
    }
  }
  play(player, 0x100u | u32(mMotionIndex));
  player->mStateByte = kStateByteStepUp;
  player->mRootMotionOption = 1;
}

void cPlAction_pl_act_bump_down::startObstacle(uPlayer* player) { pljump::play(player, pljump::kMotionStepDown); }

void cPlAction_pl_act_fence::startObstacle(uPlayer* player) {
  using namespace pljump;
  play(player, kMotionFence);
  player->mStateByte = kStateByteFence;
  if (isFenceRootStage(player->getLiveStageNo())) player->mRootMotionOption = 1;
}

// ---- Provoke (47)

void cPlAction_pl_act_provoke::start() {
  using namespace pljump;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(1, true);
  player->addEnemyAttention(kProvokeAttention, -kProvokeAttention);
  play(player, kMotionProvoke);
  player->mActivity |= kActivityProvoke;
}
