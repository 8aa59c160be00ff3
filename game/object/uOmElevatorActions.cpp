// The elevator's eight actions and the players' ready and ride events.
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/elevator/ElevatorActions.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/rMotionList.h"

// Steps the cage through waiting, opening, riding, being away and coming back, and holds the
// players who board it in place meanwhile. Opening ends in the open wait; a called-back cage waits
// out its delay, plays its return and then opens. The cage's actions find the elevator as their
// owner, while the players' events find it as their event partner. The two sides share the
// elevator's player bits and mAboard bytes. Progress is kept in mSub, which the base start clears,
// so an overriding start has to call its base before anything else.
ZE_DTI_DEFINE(uOmElevator::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActWait, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActOpenReady, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActOpen, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActGo, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActLeft, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActCalled, uOmElevator::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActPlWait, uOmElevator::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmElevator::cActPlReady, uOmElevator::cActPlBase, 0, 0)

namespace omelevatoract {

constexpr s32 kModeFlags = 1;

// Without a network, or with no session up, this machine counts as the host, so host-only steps
// also run in single play.
bool isHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

// The unit's time scale times the frame's seconds: the frame's seconds
// already hold the frame's length (its delta time counts base frames).
f32 step(const uPawn& unit) {
  // Without the frame clock the step is 0, so timers stand still rather than run out. At time
  // scale 0.5 a frame of 0.02 s counts as 0.01 s.
  const sFps* fps = sFps::get();
  return unit.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

// Frames of motion n of the unit's own list (slot 0); 0 when it is missing.
u32 motionFrames(const uModel& model, u32 n) {
  const rMotionList* list = model.mpMotionList[0];
  const rMotionList::Motion* motion = list ? list->getMotion(n) : nullptr;
  return motion ? motion->mFrameNum : 0;
}

bool motionOver(const uModel& model) { return uOmSwitch::isMotionEnded(model); }

// Motion n held at its last frame: started there (the start frame is kept
// within the motion), so that its sequence bits are those of the last frame
// alone. Started at 0 and moved to the end afterwards, the next advance
// would collect every mark of the motion again (the gate's clank twice).
void holdAtEnd(uModel& model, u32 n) { model.setMotionLayer0(n, 0.0f, f32(motionFrames(model, n)), 0.0f, 4); }

// The prompt's two enable bytes follow the lock byte.
void followLock(const cOmPromptRef& prompt, const uOmElevator& lift) {
  if (cActionButton* p = prompt.get()) {
    const u8 on = lift.mbStopped ? 0 : 1;
    p->mEnable = on;
    p->mArmed = on;
  }
}

// The lock byte is read here just once, at entry; a waiting action has to call followLock every
// frame for a later lock or unlock to reach the prompt. The result is null without the button
// manager, so test it before writing to it.
cActionButton* prompt(uOmElevator& lift, s32 player, s32 group, s32 button, cAreaHit* zone,
                      cActionButton::Callback callback, s32 extra) {
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return nullptr;
  return buttons->entry(&lift, lift.mbStopped ? 0 : 1, player, group, kModeFlags, uOmElevator::kPromptFlags, button,
                        0.0f, zone, nullptr, 0, nullptr, -1, callback, extra, 0, 0.0f, nullptr, 0);
}

}  // namespace omelevatoract

using namespace omelevatoract;

// ---- The cage's actions

void uOmElevator::holdMotionAtEnd(u32 n) { holdAtEnd(*this, n); }

void uOmElevator::cActBase::start() {
  cUnit* owner = getOwner();
  // An owner of another class leaves the handle empty. getElevator then answers null, and the
  // actions return before touching anything.
  mpElevator = owner && owner->castTo<uOmElevator>() ? owner : nullptr;
  mSub = 0;
}

void uOmElevator::cActWait::start() {
  cActBase::start();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  mPrompt.remove();
  // mArg 0 is the closed wait, with the call prompt in zone 0 and motion 1 held at its end. Any
  // other value is the open wait, with the board prompt in zone 1. The go action travels as the
  // prompt's extra value, so it is fixed at this moment from the current go type.
  if (mArg == 0) {
    mPrompt.set(prompt(*lift, 4, kGroupPrompt, kButtonCall, lift->getZone(0), &onPressCall, 0));
    holdAtEnd(*lift, 1);
    lift->setMoveEffect(0);
  } else {
    cActionButton* p =
        prompt(*lift, 4, kGroupPrompt, lift->getBoardButton(), lift->getZone(1), &onPressBoard, lift->getGoAction());
    if (p) p->mCheckCode = getCoopPromptId();
    mPrompt.set(p);
    // This variant stands open in the first frame of its ride motion, started at speed 0, instead
    // of the last frame of motion 0.
    if (lift->getVariant() == 0x83) {
      lift->setMotionLayer0(lift->mAreaJump.mGoType == 0 ? 2 : 3, 0.0f, 0.0f, 0.0f, 4);
    } else {
      holdAtEnd(*lift, 0);
    }
    lift->setMoveEffect(1);
  }
}

void uOmElevator::cActWait::move() {
  if (uOmElevator* lift = getElevator()) followLock(mPrompt, *lift);
}

void uOmElevator::cActWait::end() {
  mPrompt.remove();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  // Brings the effect into line with the lock when the wait ends. An unlocked open cage whose open
  // effect is off gets effect 1; a locked cage whose open effect is still on gets effect 0. In the
  // remaining cases the running effect is left alone, so it does not restart.
  if (!lift->mbStopped && mArg == 1 && !lift->mbOpenEffect)
    lift->setMoveEffect(1);
  else if (lift->mbStopped && lift->mbOpenEffect)
    lift->setMoveEffect(0);
}

void uOmElevator::cActOpen::move() {
  uOmElevator* lift = getElevator();
  if (!lift) return;
  if (mSub == 0) {
    lift->mStElevator |= kStOpened;
    lift->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
    mSub = 1;
    // The motion has just been started, so its marks and its end are first tested on the next
    // call.
    return;
  }
  // A missing motion 0 counts as finished. The second call then passes both tests below, releasing
  // the door and asking for the open wait in the same frame.
  const bool over = motionOver(*lift) || !motionFrames(*lift, 0);
  // The door's collision goes at the motion's first sequence mark, before the motion is over. The
  // end of the motion serves as a fallback, so a motion without that mark cannot leave the doorway
  // blocked.
  if (mSub == 1 && ((lift->mMotion[0].mSequence[0] & 1u) || over)) {
    lift->setLinkedAreas(false);
    mSub = 2;
  }
  if (mSub == 2 && over) {
    lift->requestAction(kActOpenWait, kNetFlagLocal, nullptr, -1, 0);
    mSub = 3;
  }
}

void uOmElevator::cActGo::start() {
  cActBase::start();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  lift->clearCage();
  // Only an idle camera is started. One that is already running, for instance through
  // startCageMove, keeps its progress.
  if (lift->mCameraProgress[0] == kCamIdle) {
    lift->mCameraProgress[0] = kCamStart;
    lift->mCameraProgress[1] = 0;
  }
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n); player && player->isAlive()) player->pushViewFadeMode(1);
}

void uOmElevator::cActGo::move() {
  uOmElevator* lift = getElevator();
  if (!lift) return;
  switch (mSub) {
    case 0:
    case 1:
      lift->mStElevator |= kStDeparted;
      if (cNoxMainState* main = cNoxMainState::get()) main->mStatusFlag |= kStatusCamera;
      // The cage's own adjustment is switched on for the ride alone; the last step skips it again.
      lift->mObjAdj.setAllSkip(false);
      lift->boardEverybody();
      // The shaft door turns solid again here, undoing what cActOpen switched off.
      lift->setLinkedAreas(true);
      lift->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
      mSub = 2;
      break;
    case 2: {
      // The ride waits for motion 1 to finish; a missing motion 1 is passed over at once, so the
      // departure cannot hang on it.
      if (!motionOver(*lift) && motionFrames(*lift, 1)) break;
      const u32 ride = mArg == 0 ? 2 : 3;
      lift->setMotionLayer0(ride, 0.0f, 0.0f, 1.0f, 4);
      lift->setMoveEffect(0);
      const u32 frames = motionFrames(*lift, ride);
      // The timer runs to two seconds before the ride's end. A ride of 600 frames gives 600 / 60 -
      // 2 = 8 s. A ride under 120 frames gives a negative value, which starts the fade on the next
      // call; a missing motion waits one second.
      mTimer = frames ? f32(frames) / 60.0f - kRideLead : kRideLeadMissing;
      lift->mbOmFlag = 1;
      mSub = 3;
      break;
    }
    case 3:
      if (mTimer <= 0.0f) {
        if (sTransition* transition = sTransition::get()) transition->setFadeSec(kFadeOutSec, 1.0f);
        // From here the timer measures the fade. The step below is taken off in this same call, so
        // the wait is one second less this frame.
        mTimer = kFadeOutSec;
        if (sNoxSound* sound = sNoxSound::get()) sound->setModeSceneChange();
        mSub = 4;
      }
      mTimer -= step(*lift);
      break;
    case 4:
      // Whichever comes first ends the ride: the motion's end or the finished fade. With the
      // 600-frame ride at normal speed the fade starts at about 8 s and the riders are let go at
      // about 9 s, while the motion still has a second to play.
      if (motionOver(*lift) || mTimer < 0.0f) {
        lift->releaseRiders();
        if (lift->mCameraProgress[0] != kCamIdle) lift->mCameraProgress[0] = kCamFinish;
        // Only the host asks for the jump, so one request is made per session. Stage number 0
        // means the ride leads nowhere: no message is sent and the progress number is left alone
        // too.
        if (isHost() && lift->mAreaJump.mStageNo != 0) {
          if (aGame* game = aGame::get()) {
            game->onStageMessage(s32(lift->mAreaJump.mStageNo), lift->mAreaJump.mPosNo, 0);
            if (lift->mAreaJump.mbSetSceNo) game->raiseProgressNo(lift->mAreaJump.mSceNo);
          }
        }
        lift->mObjAdj.setAllSkip(true);
        mSub = 5;
        break;
      }
      mTimer -= step(*lift);
      break;
    default:
      break;
  }
}

void uOmElevator::cActGo::end() {
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* player = uOmSwitch::playerOf(n); player && player->isAlive()) player->popViewFadeMode();
}

void uOmElevator::cActLeft::start() {
  cActBase::start();
  uOmElevator* lift = getElevator();
  if (!lift) return;
  mPrompt.remove();
  mPrompt.set(prompt(*lift, 4, kGroupPrompt, kButtonCallBack, lift->getZone(0), &onPressCallBack, 0));
  // The away bit stays set until cActCalled clears it in its first step.
  lift->mStElevator |= kStAway;
  // The ride motion that fits the go type is held at its end, so the cage stays where that ride
  // leaves it.
  const u32 motion = lift->mAreaJump.mGoType == 0 ? 2 : 3;
  holdAtEnd(*lift, motion);
}

void uOmElevator::cActLeft::move() {
  if (uOmElevator* lift = getElevator()) followLock(mPrompt, *lift);
}

void uOmElevator::cActLeft::end() { mPrompt.remove(); }

void uOmElevator::cActCalled::move() {
  uOmElevator* lift = getElevator();
  if (!lift) return;
  switch (mSub) {
    case 0:
      lift->mStElevator = u16(lift->mStElevator & ~kStAway);
      // The delay is copied once, so changing mDelay during the wait has no effect on this call.
      // With the default 5.0 the return motion starts after about five seconds; with 0 it starts
      // on the next call.
      mTimer = lift->mDelay;
      mSub = 1;
      break;
    case 1:
      mTimer -= step(*lift);
      if (mTimer > 0.0f) break;
      lift->setMotionLayer0(lift->mAreaJump.mGoType == 0 ? 4 : 5, 0.0f, 0.0f, 1.0f, 4);
      mSub = 2;
      break;
    case 2:
      // A missing return motion counts as finished, so the cage still goes on to open.
      if (!motionOver(*lift) && motionFrames(*lift, lift->mAreaJump.mGoType == 0 ? 4 : 5)) break;
      lift->requestAction(kActOpen, kNetFlagLocal, nullptr, -1, 0);
      mSub = 3;
      break;
    default:
      break;
  }
}

// ---- The players' side

uOmElevator* uOmElevator::cActPlBase::getElevator() const {
  // The owner of these events is the player, so the elevator is reached through the partner, and
  // only while that partner is still valid. Once it is gone, eventMove answers aborted and the
  // event ends.
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uOmElevator>() : nullptr;
}

uPlayer* uOmElevator::cActPlBase::getPlayer() const {
  cUnit* owner = mpPlayer.get();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

void uOmElevator::cActPlBase::start() {
  cEventAct::start();
  mSub = 0;
  cUnit* owner = getOwner();
  mpPlayer = owner && owner->castTo<uPlayer>() ? owner : nullptr;
  uPlayer* player = getPlayer();
  if (!player || !getElevator()) return;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->mMotion[0].mBlend = 1.0f;
  // Layer 0 alone shows from here on; a blend left on an upper layer would mix into the ready
  // motion.
  for (u32 layer = 1; layer <= 5; ++layer) player->mMotion[layer].mBlend = 0.0f;
}

void uOmElevator::cActPlBase::end() {
  if (uPlayer* player = getPlayer()) player->mObjAdj.setAllSkip(false);
  cEventAct::end();
}

void uOmElevator::cActPlReady::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  uOmElevator* lift = getElevator();
  if (!player || !lift) return;
  const s32 n = s32(player->mPlayerNo);
  player->setStageAdjust(false);
  player->setStatusFlags(0x40 | 0x80, 0.0f);
  lift->setPlayerBitLocked(n);
  player->setHitEnable(1, 1);
  // A computer-controlled partner gets a board prompt of its own, in a cylinder created on the
  // waiting player.
  if (uPlayer* partner = player->getPartner(0); partner && partner->isComputerControlled()) {
    if (sAreaHit* zones = sAreaHit::get()) {
      if (cAreaHit* zone = zones->create(0, player)) {
        AHShapeCylinder cylinder;
        cylinder.mCenterPos = ZeVector3(0, -80, 0);
        cylinder.mRadius = 85.0f;
        cylinder.mHeight = 160.0f;
        zone->setShapeFrom(&cylinder);
        // Bits 0 to 3 of the base flags are free for the player number: partner 1 turns 0x9000010
        // into 0x9000012.
        zone->mFlags = kPartnerZoneFlags | (1u << (partner->mPlayerNo & 3));
        mPartnerZone.set(zone);
        cActionButton* p = prompt(*lift, s32(partner->mPlayerNo), 0, lift->getBoardButton(), zone, &onPressBoard,
                                  lift->getGoAction());
        if (p) p->mCheckCode = getCoopPromptId();
        mPartnerPrompt.set(p);
      }
    }
  }
  // Being ready and being in place are separate. The byte is cleared here and set only when the
  // walk to the boarding point is over, although the ready request goes out at once.
  lift->mAboard[n & 3] = 0;
  mTimer = kLeaveDelay;
  mbLeaveDone = 0;
  lift->request(n, kReqReady, 0);
}

s32 uOmElevator::cActPlReady::eventMove() {
  uPlayer* player = getPlayer();
  uOmElevator* lift = getElevator();
  if (!player || !lift) return kStateAborted;
  const s32 n = s32(player->mPlayerNo);
  switch (mSub) {
    case 0: {
      const ZeVector3 pos = lift->getBoardPos(n), angles = lift->getBoardAngle(n);
      // A player without a movement controller is put there at once.
      if (player->mpPosHokan) {
        // This only starts the glide; step 1 carries it on each frame until moveByController
        // answers false. A player placed directly passes through the same step.
        player->moveToPointFacing(pos, angles.y, kBoardGlide);
      } else {
        player->setPosChecked(pos);
        player->setAngle(angles);
      }
      mSub = 1;
      break;
    }
    case 1:
      if (player->moveByController(false)) break;
      player->setMotionLayer0(kPlReadyMotion, 10.0f, 0.0f, 1.0f, 4);
      lift->mAboard[n & 3] = 1;
      mSub = 11;
      break;
    default:
      break;
  }
  if (cActionButton* p = mPartnerPrompt.get()) {
    const uPlayer* partner = player->getPartner(0);
    // Checked every frame, because control of the partner can change while the player waits.
    const u8 on = partner && partner->isComputerControlled() ? 1 : 0;
    p->mEnable = on;
    p->mArmed = on;
  }
  if (!mbLeaveDone) {
    mTimer -= step(*player);
    // Two conditions meet here: half a second since the start, and the player in place. The timer
    // runs during the walk, so a slow walk adds no further delay after it.
    if (mTimer <= 0.0f && mSub == 11) {
      // Set before the departure test, so the offer is considered once. If the cage is already
      // leaving at that moment, this event never shows the leave prompt.
      mbLeaveDone = 1;
      if (lift->mActionNo != lift->getGoAction())
        if (sActionButton* buttons = sActionButton::get())
          mLeavePrompt.set(buttons->entry(lift, 1, n, kGroupLeave, 2, kPromptFlags, kButtonLeave, 0.0f, nullptr,
                                          nullptr, 0, nullptr, -1, &onPressLeave, 0, 0, 0.0f, &isBoardingOpenTest,
                                          0));
    }
  }
  return kStateRunning;
}

void uOmElevator::cActPlReady::end() {
  uPlayer* player = getPlayer();
  uOmElevator* lift = getElevator();
  if (player) {
    player->setStageAdjust(true);
    player->setHitEnable(1, 1);
  }
  // The elevator may have vanished by now. Its bits are cleared only if it still exists, but the
  // prompts and the zone below are removed in either case.
  if (player && lift) {
    lift->clearPlayerBitLocked(s32(player->mPlayerNo));
    lift->mAboard[player->mPlayerNo & 3] = 0;
  }
  mLeavePrompt.remove();
  mPartnerPrompt.remove();
  mPartnerZone.remove();
  cActPlBase::end();
}

void uOmElevator::cActPlWait::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  uOmElevator* lift = getElevator();
  if (!player || !lift) return;
  lift->attachToCage(*player);
  player->syncScrAdj();
  player->setHitEnable(0, 1);
  player->setStageAdjust(false);
  // A player coming from the ready event already plays this motion; starting it again would
  // visibly restart the pose.
  if (player->mMotion[0].mMotionNo != kPlReadyMotion)
    player->setMotionLayer0(kPlReadyMotion, 10.0f, 0.0f, 1.0f, 4);
}

void uOmElevator::cActPlWait::end() {
  cActPlBase::end();
  // Only the player's handle is used from here on, so a cage that no longer exists cannot keep the
  // player parented or without stage adjustment.
  uPlayer* player = getPlayer();
  if (!player) return;
  // The parent is tested because the player may have been let go already when the ride ended.
  if (player->getParent()) detachFromCage(*player);
  player->syncScrAdj();
  player->setHitEnable(1, 1);
  player->setStageAdjust(true);
  player->requestAction(0, 0, nullptr, -1, 0);
}
