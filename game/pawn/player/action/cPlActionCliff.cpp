// The cliff edge actions (123-128) and the co-op jump shells (113-118).
#include "game/pawn/player/action/cPlActionCliff.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/action/cPlActionItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

ZE_DTI_DEFINE_NOINSTANCE(cPlActCliffBase, cPlAction, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(cPlActCoopJumpShell, cPlAction, 0, 0)
ZE_DTI_DEFINE(cPlActCoopJumpShellEnd, cPlActCoopJumpShell, 0, 0)

// ---- The hang's prompts and zones, held weakly

void cPlCliffOffer::setButton(cActionButton* button) {
  // The stamp is copied while the button is known to exist. It later tells this button from
  // another one that has come to lie at the same address.
  mpButton = button;
  mButtonStamp = button ? button->mStamp : 0;
}

void cPlCliffOffer::setZone(cAreaHit* zone) {
  // The zone's id plays the part the stamp plays for a button.
  mpZone = zone;
  mZoneId = zone ? zone->mId : 0;
}

// Looks the stored pointer up in the live request list and reads through it only after finding it
// there, since the button may have been removed meanwhile. A listed button with another stamp or
// another owner counts as gone and gives null.
cActionButton* cPlCliffOffer::getButton(const cUnit* owner) const {
  const sActionButton* buttons = sActionButton::get();
  if (!mpButton || !buttons) return nullptr;
  for (u32 n = 0; n < buttons->getRequestCount(); ++n) {
    cActionButton* listed = buttons->getRequest(n);
    if (listed == mpButton)
      return listed->mStamp == mButtonStamp && listed->mOwner.get() == owner ? listed : nullptr;
  }
  return nullptr;
}

cAreaHit* cPlCliffOffer::getZone(const cUnit* owner) const {
  const sAreaHit* zones = sAreaHit::get();
  if (!mpZone || !zones) return nullptr;
  // The same lookup as for the button: address first, then id and owner, so a reused address does
  // not pass for the old zone.
  for (cAreaHit* listed : zones->getList())
    if (listed == mpZone) return listed->mId == mZoneId && listed->getOwner() == owner ? listed : nullptr;
  return nullptr;
}

void cPlCliffOffer::remove(const cUnit* owner) {
  // A non-null button proves that the system exists, because getButton returns null without it;
  // the zone line relies on the same. The offer is emptied afterwards, so a second remove finds
  // nothing.
  if (cActionButton* button = getButton(owner)) sActionButton::get()->remove(button);
  if (cAreaHit* zone = getZone(owner)) sAreaHit::get()->remove(zone);
  *this = cPlCliffOffer();
}

// ---- The shared start, move and end

void cPlActCliffBase::start() {
  // The base start has to come first, since getPlayer is used right after it.
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  if (isFall())
    player->resetAndCloseMessages();
  else
    player->stopForEvent(1, 0, 1);
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
  player->setWeaponDraw(0, 1, 1);
  // Pushed once per start and popped in end. An action that overrides end and calls cPlAction::end
  // directly has to do the pop itself, as the hang, the pulled-up half and the fall do.
  player->pushViewFadeMode(1);
  // The action's own start comes last, so what it sets stands over the shared setup.
  startCliff(player);
}

void cPlActCliffBase::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (!isFall()) player->updateEscapeRate();
  moveCliff(player);
}

void cPlActCliffBase::end() {
  cPlAction::end();
  if (uPlayer* player = getPlayer()) player->popViewFadeMode();
}

void cPlActCliffBase::playOpt1(uPlayer* player, u32 motion, f32 blend) {
  player->playLayerMotionOpt1(0, motion, blend, 0.0f, 1.0f, plcliff::kAttr);
}

void cPlActCliffBase::play(uPlayer* player, u32 motion, u32 attr) {
  player->playLayerMotion(0, motion, plcliff::kBlend, 0.0f, 1.0f, attr);
}


// ---- Catching the edge (123)

void cPlAction_pl_act_grasp_cliff_first::startCliff(uPlayer* player) {
  using namespace plcliff;
  player->setHitEnable(0, 1);
  player->getPlacePosFacing(player->mActionTarget.mPos, player->mActionTarget.mYaw, 0.1f, ZeVector3(0, 0, 0), true);
  if (uPlayer* partner = player->getPartner(1)) partner->switchViewCamera(player->getCameraCtrl(), kPartnerViewTime);
  player->setWaitPosture(kPostureCliff);
  player->mState |= kStateHanging;
  player->mStatus |= kStatusCliff;
}

void cPlAction_pl_act_grasp_cliff_first::moveCliff(uPlayer* player) {
  using namespace plcliff;
  switch (getPhase()) {
    case 0:
      // Stays in phase 0 until the controlled move is over, so the catch motion begins only then.
      if (player->moveByController(false)) return;
      player->mRootMotionOption = 1;
      playOpt1(player, kMotionCatch, kBlend);
      setPhase(1);
      break;
    case 1:
      if (!isMotionEnd(player)) return;
      player->mRootMotionOption = 1;
      play(player, kMotionHang, plcliff::kAttrLoop);
      // Done is set as soon as the hanging loop starts, not at its end. The loop then holds the
      // pose until the next action takes over.
      setDone(player);
      setPhase(2);
      break;
    default:
      break;
  }
}

// ---- Hanging (124)

void cPlAction_pl_act_grasp_cliff_second::startCliff(uPlayer* player) {
  using namespace plcliff;
  for (cPlCliffOffer& offer : mOffer) offer = cPlCliffOffer();
  mHangTimer = 0.0f;
  mPressCount = 0;
  // -1 means no prompt of the player's own yet; decide then counts no presses.
  mOwnSlot = -1;
  player->setHitEnable(1, 1);
  // While a demo plays, this replaces the setting made on the line above.
  if (sPlayer::isDemoPlayRunning()) player->setHitEnable(0, 1);
  player->setStatusFlags(kStatusTimed, kTimedStatusTime);
  player->mState |= kStateHanging;
  player->mStatus |= kStatusCliff;
  player->setWaitPosture(kPostureCliff);
}

// Fills one offer per player slot: the hanging player's own slot gets the button to press, and
// each other player gets a zone with a rescue button tied to it. Either system may be null, and
// its part is then left out.
void cPlAction_pl_act_grasp_cliff_second::offerButtons(uPlayer* player) {
  using namespace plcliff;
  sActionButton* buttons = sActionButton::get();
  sAreaHit* zones = sAreaHit::get();
  const sPlayer* players = sPlayer::get();
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* other = players ? players->getPlayer(slot) : nullptr;
    if (other == player) {
      mOwnSlot = slot;
      if (buttons)
        mOffer[slot].setButton(buttons->entry(player, 1, slot, kPressKind, kPressMode, kPressCheck, kPressMessage, 0.0f,
                                              nullptr, nullptr, 0, nullptr, -1, nullptr, 0, 0, 0.0f, nullptr, 0));
      continue;
    }
    // Without a player system `other` is null as well, so the first test also guards the call
    // through `players`.
    if (!other || !players->isPlayer(other)) continue;
    // The zone is created before the button because the button entry below takes it as an
    // argument, fetched back through getZone.
    if (zones) {
      sAreaHit::Desc desc;
      desc.mType = kZoneKind;
      // One bit per player number, so number 2 gives 1 << 2 = 4, joined with the fixed flags. The
      // mask keeps the shift below 32.
      desc.mFlags = (1u << (other->mPlayerNo & 0x1f)) | kZoneFlags;
      desc.mShapeSize = kZoneSize;
      desc.mHeight = kZoneHeight;
      mOffer[slot].setZone(zones->createFromDesc(desc, player));
    }
    // The hanging player owns the rescue button: the rescue start gets it as
    // the button's owner, held weakly by the prompt.
    if (buttons)
      mOffer[slot].setButton(buttons->entry(player, 1, other->mPlayerNo, kRescueKind, kRescueMode, kRescueCheck,
                                            kRescueMessage, 0.0f, mOffer[slot].getZone(player), nullptr, 0, nullptr,
                                            -1, &uPlayer::onCoopClimbRescueButton, 0, 0, 0.0f, nullptr, 0));
  }
}

// Must run once per frame, since it counts presses and advances the timer. The checks are ordered
// by rank and a later one overrides an earlier one: the press windows, enough presses to climb,
// the fall at low life, the partner hanging beside, and last the demo rule.
cPlAction_pl_act_grasp_cliff_second::Outcome cPlAction_pl_act_grasp_cliff_second::decide(uPlayer* player) {
  using namespace plcliff;
  Outcome outcome = kHang;
  const cActionButton* own = mOwnSlot >= 0 ? mOffer[mOwnSlot].getButton(player) : nullptr;
  if (own && own->mPressed) ++mPressCount;
  u8& window = mStep[1];
  // Each window is judged once, in the first frame the timer is past its time, with this frame's
  // press already counted. If a window asks for 5 presses, a total of 4 falls and 5 goes on. The
  // count is not reset between windows, so the demands are on the running total. The last window
  // falls whatever the count.
  if (window < kWindowNum && mHangTimer > kWindows[window].mTime) {
    if (mPressCount < kWindows[window].mPresses || window == kWindowNum - 1) outcome = kFall;
    ++window;
  }
  // This comes after the windows, so enough presses save the player even in the frame of the last
  // window. Exactly kClimbPresses is not enough; it takes one more.
  if (mPressCount > kClimbPresses) outcome = kClimb;
  // Overrides the climb too: past this time a player with life 1 or less falls however many
  // presses were made.
  if (player->mLife <= 1 && mHangTimer > kDyingFallTime) outcome = kFall;
  // Two partners hanging side by side cannot rescue each other: one falls.
  const uPlayer* partner = player->getPartner(1);
  const sPlayer* players = sPlayer::get();
  if (partner && players && partner->isHanging() &&
      cSub::isInCylinder(partner->mPos, player->mPos, kPartnerNear, kPartnerNearHeight)) {
    // Picks which player may fall: in kind 2 one that is not controlled over the network, in kind
    // 0 the one on the pad. Other kinds leave the outcome as it is.
    const s32 kind = players->getPlayKind();
    if ((kind == 2 && !player->isNetworkControlled()) || (kind == 0 && player->mControlKind == uPlayer::kControlPad))
      outcome = kFall;
  }
  // Has to stay the last check, so that a fall from any of the reasons above becomes a climb while
  // a demo plays.
  if (outcome == kFall && sPlayer::isDemoPlayRunning()) outcome = kClimb;
  // Advanced after the checks, so the first call judges a time of 0.
  mHangTimer += player->getTimerStep();
  return outcome;
}

void cPlAction_pl_act_grasp_cliff_second::moveCliff(uPlayer* player) {
  using namespace plcliff;
  switch (getPhase()) {
    case 0:
      player->mRootMotionOption = 1;
      play(player, kMotionHang, plcliff::kAttrLoop);
      offerButtons(player);
      // The window index lives in the sub-step byte and is cleared here, before phase 1 makes its
      // first call to decide.
      mStep[1] = 0;
      setPhase(1);
      break;
    case 1:
      switch (decide(player)) {
        case kFall:
          // The two ways out are reported differently: a fall sets the done bit, a climb sets
          // kStatusCancel. Both go to phase 2, so decide does not run again and the outcome stays
          // fixed.
          setDone(player);
          setPhase(2);
          break;
        case kClimb:
          player->mStatus |= kStatusCancel;
          setPhase(2);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // Tested every frame and in every phase, so losing life in mid-hang also takes the prompts away
  // and drops the timed status that the start set.
  if (player->mLife <= 1) {
    switchOffButtons();
    player->mStatus &= ~kStatusTimed;
  }
}

void cPlAction_pl_act_grasp_cliff_second::switchOffButtons() {
  const uPlayer* player = getPlayer();
  for (cPlCliffOffer& offer : mOffer)
    if (cActionButton* button = offer.getButton(player)) {
      // The button is only switched off and stays in the request list, so the offer still finds it
      // and end can remove it together with its zone.
      button->mEnable = 0;
      button->mActive = 0;
    }
}

void cPlAction_pl_act_grasp_cliff_second::removeButtons() {
  const uPlayer* player = getPlayer();
  for (cPlCliffOffer& offer : mOffer) offer.remove(player);
}

void cPlAction_pl_act_grasp_cliff_second::end() {
  cPlAction::end();
  // Removes the zones as well as the buttons, whichever way the hang ended. Offers whose button or
  // zone is already gone are skipped by the lookup.
  removeButtons();
  if (uPlayer* player = getPlayer()) {
    player->mState &= ~plcliff::kStateHanging;
    player->popViewFadeMode();
  }
}

// ---- Climbing up alone (125)

void cPlAction_pl_act_climb_cliff::startCliff(uPlayer* player) {
  player->setHitEnable(0, 1);
  player->mStatus |= plcliff::kStatusClimb;
}

void cPlAction_pl_act_climb_cliff::moveCliff(uPlayer* player) {
  if (getPhase() == 0) {
    player->mRootMotionOption = 1;
    playOpt1(player, plcliff::kMotionClimb, plcliff::kBlend);
    // Done waits for the climb's end, and phase 2 matches neither branch, so it is set once.
    setPhase(1);
  } else if (getPhase() == 1 && isMotionEnd(player)) {
    setDone(player);
    setPhase(2);
  }
}

// ---- Pulled up (126) and pulling up (127)

namespace plcliff {

cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

void setPairedView(bool on) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  if (on)
    main->setStatusFlag(kMainPairedView);
  else
    main->clearStatusFlag(kMainPairedView);
}

void setHold(uPlayer* player, bool on) {
  // A reference into layer 0, so the change acts on the motion being played. Only the hold bit is
  // touched and the other attributes are kept.
  u16& attr = player->mMotion[0].mAttr;
  attr = on ? u16(attr | plitem::kAttrHold) : u16(attr & ~plitem::kAttrHold);
}

// Phase 0 plays the half held on its first frame with the pair-ready byte
// up; phase 1 lets go once the player system raised its state byte (both
// halves in the same frame); true when phase 2 sees the motion's end.
bool movePairHalf(cPlAction& action, uPlayer* player, u32 motion) {
  switch (action.getPhase()) {
    case 0:
      player->mRootMotionOption = 1;
      // A blend of 0 puts the body straight into the first frame, the pose it is then held in.
      player->playLayerMotionOpt1(0, motion, 0.0f, 0.0f, 1.0f, kAttr);
      setHold(player, true);
      player->mbPairReady = 1;
      action.setPhase(1);
      return false;
    case 1:
      // Without a player system the wait does not end, and the half stays held on its first frame.
      if (!sPlayer::get() || !sPlayer::get()->getStateByte()) return false;
      setHold(player, false);
      action.setPhase(2);
      return false;
    case 2:
      if (!action.isMotionEnd()) return false;
      // Phase 3 falls to the default, so true is returned once per start and the caller's
      // finishing steps run once.
      action.setPhase(3);
      return true;
    default:
      return false;
  }
}

}  // namespace plcliff

void cPlAction_pl_act_coop_climb_cliff::startCliff(uPlayer* player) {
  using namespace plcliff;
  player->setHitEnable(0, 1);
  if (cGameSys* gs = gameSys()) gs->setSceneState(0, true);
  setPairedView(true);
  mStartPos = player->mPos;
  const ZeVector3& edge = player->mActionTarget.mPos;
  // Sex 0 takes the first row of offsets, any other value the second.
  const f32(&offset)[3] = kPulledOffset[player->mSex == 0 ? 0 : 1];
  ZeVector3 angle;
  cSub::placeFacingBack(edge, player->mActionTarget.mYaw + cSub::kPi, ZeVector3(offset[0], offset[1], offset[2]),
                        mEndPos, angle);
  // The end point takes the edge's height, whatever height the offset produced, so the player ends
  // level with the edge.
  mEndPos.y = edge.y;
  // The motion is played from the edge itself; mEndPos is applied only when the motion or the
  // action ends.
  player->setPosChecked(edge);
}

void cPlAction_pl_act_coop_climb_cliff::moveCliff(uPlayer* player) {
  if (!plcliff::movePairHalf(*this, player, plcliff::kMotionPulled)) return;
  player->setPosChecked(mEndPos);
  setDone(player);
}

void cPlAction_pl_act_coop_climb_cliff::end() {
  using namespace plcliff;
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->resetViewLayout();
  setPairedView(false);
  // Set here as well as at the motion's end, so an action cut short still leaves the player at the
  // end point and not at the edge.
  player->setPosChecked(mEndPos);
  player->setVoiceCue(kThanksCue, kThanksCueTime);
  player->addPartnerEvaluation(1);
  player->popViewFadeMode();
}

void cPlAction_pl_act_coop_climb_cliff_rescue::startCliff(uPlayer* player) {
  player->setHitEnable(0, 1);
  mRescuePos = player->mActionTarget.mPos;
  player->setPosChecked(mRescuePos);
  // Faces half a turn from the target's yaw, wrapped because the sum can leave the normal range of
  // an angle.
  player->setAngleY(cSub::wrapAngle(player->mActionTarget.mYaw + cSub::kPi));
}

void cPlAction_pl_act_coop_climb_cliff_rescue::moveCliff(uPlayer* player) {
  // Uses the same steps as the pulled half, so both wait for the same state byte and are let go
  // together.
  if (plcliff::movePairHalf(*this, player, plcliff::kMotionPulling)) setDone(player);
}

// ---- The fall (128)

void cPlAction_pl_act_die_fall_cliff::startCliff(uPlayer* player) {
  using namespace plcliff;
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setFocusPlayer(player->mPlayerNo);
  player->mState |= kStateHanging;
  player->setWaitPosture(kPostureCliff);
  player->mStatus |= kStatusCliff;
}

void cPlAction_pl_act_die_fall_cliff::moveCliff(uPlayer* player) {
  using namespace plcliff;
  if (getPhase() == 0) {
    // The effect belongs to one stage only and is spawned once, in the frame the fall starts;
    // without an effect system the fall goes on without it.
    if (player->getLiveStageNo() == kFallEffectStage)
      if (sNoxEffect* effects = sNoxEffect::get()) {
        sNoxEffect::EffectKey key;
        for (s32 n = 0; n < 4; ++n) key.mWord[n] = kFallEffectKey[n];
        effects->spawnOnUnit(key, player);
      }
    player->mRootMotionOption = 1;
    play(player, kMotionFall, kAttr);
    // Death comes at a set frame and not at the motion's end. The test is >= because the frame may
    // step past the exact value.
    setPhase(1);
  } else if (getPhase() == 1 && player->mMotion[0].mFrame >= kFallDeathFrame) {
    setDone(player);
    player->dieInstantly();
    setPhase(2);
  }
}

void cPlAction_pl_act_die_fall_cliff::end() {
  cPlAction::end();
  if (uPlayer* player = getPlayer()) {
    // The hanging bit set at the start is cleared here, and the pop matches the push made by the
    // shared start.
    player->mState &= ~plcliff::kStateHanging;
    player->popViewFadeMode();
  }
}

// ---- Co-op jump shells (113-118)

void cPlActCoopJumpShell::start() { mpPlayer = findPlayer(); }
