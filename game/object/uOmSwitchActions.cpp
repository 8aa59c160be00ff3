// The switch's seven object actions and the pulley's five: waiting to be
// turned on or off, disabled, turning on (alone or as one of a pair), on,
// turning off, the message; the car that comes and the ride.
#include <cmath>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Runs the switch and the pulley as a chain of actions: waiting, turning on, on, turning off and
// back to waiting, with the pulley going from its on motion to the car's arrival, the wait for a
// rider and the ride. The owner of each action is the switch, and the partner is the character
// working it. An action starts an event on that character and clears mbReady; the event sets
// mbReady again once the character is ready, and only then does the switch move. Paired switches
// also share the static sHolding and sbBothDone, which have to be cleared when a grab ends.
// mStep[0] holds the progress within an action.
ZE_DTI_DEFINE(uOmSwitch::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActWaitToOn, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActWaitToOff, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActDisable, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActSwitchOn, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActSwitchWait, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActSwitchOff, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch::cActMessage, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley::cActPulleyWaitToOn, uOmSwitch::cActWaitToOn, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley::cActPulleySwitchOn, uOmSwitch::cActSwitchOn, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley::cActPulleyCome, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley::cActPulleyWaitToGo, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitchPulley::cActPulleyGo, uOmSwitch::cActBase, 0, 0)

namespace omswitchact {

// A motion held at its last frame (the frame clamps to it).
constexpr f32 kLastFrame = 1.0e6f;
constexpr u32 kMotionIdle = 0, kMotionOn = 1, kMotionOnHeld = 2, kMotionOff = 3, kMotionOff506 = 4;
// The frames a paired switch's on motion starts from, by the player's set.
constexpr f32 kPairFrameFirst = 31.0f, kPairFrameSecond = 33.0f;

// Tells whether the character is still in the event it was given. Any other action number means
// that the grab was broken off.
bool partnerRunsEvent(const uCharacter& partner) { return partner.mActionNo == uPawn::kEventAction; }

}  // namespace omswitchact

// ---- The base

uOmSwitch* uOmSwitch::cActBase::getSwitch() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmSwitch>() : nullptr;
}

// Null when there is no partner, when it is no longer valid or when it is not a character, so
// callers have to test the result.
uCharacter* uOmSwitch::cActBase::getCharacter() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uCharacter>() : nullptr;
}

// Also null for a character that is not a player; steps that index by player number or touch the
// pair state rely on this.
uPlayer* uOmSwitch::cActBase::getPlayer() const {
  uCharacter* partner = getCharacter();
  return partner ? partner->castTo<uPlayer>() : nullptr;
}

// ---- Waiting to be turned on

void uOmSwitch::cActWaitToOn::start() {
  mStep[0] = 0;
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  const ZeVector3 local = sw->getLocalJoint0();
  const u32 variant = sw->getVariant();
  f32 yaw = 0.0f;
  // Variant 6 takes its facing from the joint. atan2 gives the yaw in the world, and taking off
  // the switch's own angle makes it local: a joint at 90 degrees on a switch at 60 gives 30.
  if (variant == 6) {
    const ZeMatrix& joint = sw->getJointMatrix(0);
    yaw = std::atan2(joint.m[2].x, joint.m[2].z) - sw->getAngleY();
  }
  ZeVector3 centre;
  // The centre lies 50 in front of the joint along that yaw and 5 below it, then drops further.
  // With the joint at height 100 it ends at 100 - 5 - 90 = 5, or at -45 for variants 2 and 3.
  cSub::transformPoint(centre, ZeVector3(0, -5, 50), local, ZeVector3(0, yaw, 0));
  centre.y -= variant == 2 || variant == 3 ? 140.0f : 90.0f;
  // The old prompts go before the zone they were registered with, and all three go before new ones
  // are made, so entering this action again leaves no duplicates. end() keeps the same order.
  sw->mpPressPrompt.remove();
  sw->mpPartnerPrompt.remove();
  sw->mpAreaHit.remove();
  sw->mpAreaHit.set(sw->makeBox(centre, yaw, ZeVector3(70, 70, 130), 0.0f, yaw + cSub::kPi));
  cAreaHit* zone = sw->mpAreaHit.get();
  if (sActionButton* buttons = sActionButton::get()) {
    sw->mpPressPrompt.set(buttons->entry(sw, 1, 4, kButtonPress, cActionButton::kModeFlags, kPromptId, sw->mPressArt,
                                         0.0f, zone, nullptr, 0, nullptr, -1, &onPressOn, 0, 0, 0.0f, nullptr, 0));
    // Unlike the press prompt, this one carries a test, canOrderPartnerOn, beside its callback.
    sw->mpPartnerPrompt.set(buttons->entry(sw, 1, 4, kButtonPress, cActionButton::kModeFlagsTest, kPartnerPromptId,
                                           sw->mPartnerArt, 0.0f, zone, nullptr, 0, nullptr, -1, &onOrderPartner, 0,
                                           0, 0.0f, &canOrderPartnerOn, 0));
  }
  sw->playMotion(omswitchact::kMotionIdle, 4);
  sw->returnSharedToHost();
  // Nobody holds a waiting switch. cActSwitchOn::end() sets the switch state to 1 even after a
  // broken-off grab, so the reset below is what makes the switch read as off again.
  sw->mHolderNo = -1;
  sw->setPairState(0);
  sw->setSwitchState(0);
}

// Does its work on the first call only. A paired switch, except in stage 204, swaps in the co-op
// prompt and turns off the partner prompt, which stays registered.
void uOmSwitch::cActWaitToOn::move() {
  uOmSwitch* sw = getSwitch();
  if (!sw || mStep[0]) return;
  mStep[0] = 1;
  if (liveStageNo() == 204 || !sw->isPaired()) return;
  sw->setPressPrompt(getCoopPromptId());
  if (cActionButton* partner = sw->mpPartnerPrompt.get()) partner->mEnable = partner->mArmed = 0;
}

void uOmSwitch::cActWaitToOn::end() {
  if (uOmSwitch* sw = getSwitch()) {
    sw->mpPressPrompt.remove();
    sw->mpPartnerPrompt.remove();
    sw->mpAreaHit.remove();
  }
}

// ---- Waiting to be turned off

void uOmSwitch::cActWaitToOff::start() {
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  const ZeVector3 local = sw->getLocalJoint0();
  // These prompts belong to the action, while cActWaitToOn keeps its own in the switch.
  mPrompts.remove();
  // Only x and z follow the joint; the height is fixed at -5. A joint at z 20 puts the centre at z
  // 120.
  mPrompts.mZone.set(
      sw->makeBox(ZeVector3(local.x, -5, local.z + 100), 0.0f, ZeVector3(300, 120, 200), 100.0f, cSub::kPi));
  cAreaHit* zone = mPrompts.mZone.get();
  if (sActionButton* buttons = sActionButton::get()) {
    mPrompts.mPress.set(buttons->entry(sw, 1, 4, kButtonPress, cActionButton::kModeFlags, kPromptId,
                                       sw->mOffPressArt, 0.0f, zone, nullptr, 0, nullptr, -1, &onPressOff, 0, 0, 0.0f,
                                       nullptr, 0));
    mPrompts.mPartner.set(buttons->entry(sw, 1, 4, kButtonPress, cActionButton::kModeFlagsTest, kPartnerPromptId,
                                         sw->mOffPartnerArt, 0.0f, zone, nullptr, 0, nullptr, -1, &onOrderPartner, 0,
                                         0, 0.0f, &canOrderPartner, 0));
  }
  sw->returnSharedToHost();
}

void uOmSwitch::cActWaitToOff::end() { mPrompts.remove(); }

// ---- Turning on

void uOmSwitch::cActSwitchOn::start() {
  mStep[0] = 0;
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  // mbReady is cleared after the event is started and stays 0 until cEventSwitchOn has finished
  // placing the character.
  if (uCharacter* partner = getCharacter()) {
    partner->startEventAction(&cEventSwitchOn::DTI, sw, 0);
    sw->mbReady = 0;
  }
  sw->callLinkedCallback();
}

// Step 0 waits for the character. A single switch then takes step 1, its motion; a paired one
// takes step 2, the wait for both, and step 3, its motion. Step 4 does nothing, so a request
// already made is not repeated.
void uOmSwitch::cActSwitchOn::move() {
  uOmSwitch* sw = getSwitch();
  uCharacter* partner = getCharacter();
  if (!sw || !partner) return;
  uPlayer* player = partner->castTo<uPlayer>();
  const bool host = isHostHere();
  switch (mStep[0]) {
    case 0:
      // Only the host calls off a grab whose event has stopped; other machines go on waiting for
      // mbReady.
      if (host && !omswitchact::partnerRunsEvent(*partner)) {
        sw->requestAction(kActWaitToOn, 0, nullptr, -1, 0);
        return;
      }
      if (!sw->mbReady) return;
      if (sw->isPaired()) {
        mStep[0] = 2;
        return;
      }
      sw->playMotion(omswitchact::kMotionOn, 4);
      mStep[0] = 1;
      return;
    case 1:
      if (!isMotionEnded(*sw)) return;
      // The state turns to on when the motion has ended, not when it begins.
      sw->setSwitchState(1);
      sw->playMotion(omswitchact::kMotionOnHeld, 0);
      // A hold switch stays in this action while it is held.
      if (sw->mUnitMode == kModeHold)
        mStep[0] = 4;
      else
        sw->requestAction(kActSwitchWait, kNetFlagLocal, nullptr, -1, 0);
      return;
    case 2: {
      // Away from the host, having a player is enough to count as holding. The host also needs the
      // player to be still in the event; if not, it sends the switch back to waiting and clears
      // the slot, the pair state and the holder.
      const bool holding = player && (!host || omswitchact::partnerRunsEvent(*player));
      if (!holding) {
        if (!host) return;
        sw->requestAction(kActWaitToOn, 0, nullptr, -1, 0);
        if (player && player->mPlayerNo < u32(kSlotNum)) sHolding[player->mPlayerNo] = 0;
        sw->setPairState(0);
        sw->mHolderNo = -1;
        return;
      }
      // sbBothDone is static, so it is one flag for all switches. cEventSwitchOn tests the same
      // flag to start the player's let-go motion, which keeps player and switch together.
      if (!sbBothDone) return;
      // Undoes the setHitEnable(1, 1) that cEventSwitchOn makes for a paired switch.
      player->setHitEnable(0, 0);
      player->cancelHit();
      sw->playMotion(omswitchact::kMotionOn, 4,
                     player->mSex == 1 ? omswitchact::kPairFrameSecond : omswitchact::kPairFrameFirst);
      mPrompts.switchOff();
      mStep[0] = 3;
      return;
    }
    case 3:
      if (!isMotionEnded(*sw)) return;
      sw->setSwitchState(1);
      sw->requestAction(kActSwitchWait, kNetFlagLocal, nullptr, -1, 0);
      mStep[0] = 4;
      return;
    default:
      return;
  }
}

void uOmSwitch::cActSwitchOn::end() {
  uOmSwitch* sw = getSwitch();
  // Removed before the switch is tested, so the prompts go even if the owner is gone.
  mPrompts.remove();
  if (!sw) return;
  sw->setSwitchState(1);
  if (uPlayer* player = getPlayer()) {
    // Clears the hold on whatever path the action ends. The range test keeps a player number
    // outside the slots from writing past sHolding.
    if (player->mPlayerNo < u32(kSlotNum)) sHolding[player->mPlayerNo] = 0;
    sbBothDone = 0;
    sw->setPairState(0);
  }
  sw->callLinkedCallback();
}

// ---- On

void uOmSwitch::cActSwitchWait::start() {
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  sw->resetTimer();
  // Starting at the clamped last frame shows the finished on pose at once.
  sw->playMotion(omswitchact::kMotionOn, 4, omswitchact::kLastFrame);
  if (sw->mUnitMode == kModeOffTrigger) sw->setLife(0);
}

void uOmSwitch::cActSwitchWait::move() {
  uOmSwitch* sw = getSwitch();
  // While mbStayOn is 1 the timer does not count either, so the remaining time is kept.
  if (!sw || sw->mbStayOn == 1) return;
  sw->countDownTimer();
  // The countdown above runs in this mode too, but the switch cannot turn off until mbOffTrigger
  // is 1.
  if (sw->mUnitMode == kModeOffTrigger && sw->mbOffTrigger != 1) return;
  sw->mbOffTrigger = 0;
  if (sw->isTimeUp()) sw->requestAction(kActSwitchOff, kNetFlagLocal, nullptr, -1, 0);
}

// ---- Turning off

void uOmSwitch::cActSwitchOff::start() {
  mStep[0] = 0;
  mStep[1] = 0;
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  // Ready by default, so a switch that turns off with no character, as when its time is up, starts
  // at once. With a character, the flag drops to 0 until cEventSwitchOff sets it.
  sw->mbReady = 1;
  if (uCharacter* partner = getCharacter()) {
    partner->startEventAction(&cEventSwitchOff::DTI, sw, 0);
    sw->mbReady = 0;
  }
}

void uOmSwitch::cActSwitchOff::move() {
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  if (mStep[0] == 0) {
    if (!sw->mbReady) return;
    sw->playMotion(liveStageNo() == 506 ? omswitchact::kMotionOff506 : omswitchact::kMotionOff, 4);
    mStep[0] = 1;
    return;
  }
  if (mStep[0] != 1) return;
  const bool ended = isMotionEnded(*sw);
  // The state goes to off once, at the first frame where bit 0 of the motion's sequence is set, or
  // at the end of the motion if that bit was never seen. mStep[1] keeps it from being set twice.
  if (!mStep[1] && (ended || (sw->mMotion[0].mSequence[0] & 1u))) {
    sw->setSwitchState(0);
    mStep[1] = 1;
  }
  if (!ended) return;
  sw->requestAction(kActWaitToOn, kNetFlagLocal, nullptr, -1, 0);
  sw->callLinkedCallback();
  mStep[0] = 2;
}

// ---- The message

void uOmSwitch::cActMessage::start() {
  mStep[0] = 0;
  uOmSwitch* sw = getSwitch();
  uPlayer* player = getPlayer();
  if (!sw || !player) return;
  player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  if (sMessage* messages = sMessage::get(); messages && sw->mbMessage)
    messages->openMessage(sw->mMessageTable, u32(sw->mMessageList), u32(sw->mMessageNo), sw->mMessageTime,
                          player->mPlayerNo, 1);
}

void uOmSwitch::cActMessage::move() {
  uOmSwitch* sw = getSwitch();
  if (!sw || mStep[0]) return;
  // Without a player there is no window to wait for.
  const uPlayer* player = getPlayer();
  const sMessage* messages = sMessage::get();
  // Waits while the player's message is shown. If none was opened, nothing holds the switch here
  // and it goes back to waiting.
  if (player && messages && messages->isMessageShown(player->mPlayerNo)) return;
  sw->requestAction(kActWaitToOn, 0, nullptr, -1, 0);
  mStep[0] = 1;
}

// ---- The pulley

void uOmSwitchPulley::cActPulleyWaitToOn::start() {
  cActWaitToOn::start();
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  // Must follow the base start(), which plays the idle motion; this replaces it with the last
  // frame of the car's motion. Motion 1 is blended in on top until end() sets its blend back to 0.
  sw->playMotion(kMotionCar, 4, omswitchact::kLastFrame);
  sw->setMotion(1, 0, 0.0f, 0.0f, 1.0f, 4);
  sw->mMotion[1].mBlend = 1.0f;
}

void uOmSwitchPulley::cActPulleyWaitToOn::end() {
  cActWaitToOn::end();
  if (uOmSwitch* sw = getSwitch()) sw->mMotion[1].mBlend = 0.0f;
}

// Replaces the base move(): there are no pair or hold steps, and the on motion leads to the car's
// coming instead of cActSwitchWait. start() and end() are still the base's.
void uOmSwitchPulley::cActPulleySwitchOn::move() {
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  if (mStep[0] == 0) {
    if (!sw->mbReady) return;
    sw->playMotion(omswitchact::kMotionOn, 4);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && isMotionEnded(*sw)) {
    sw->playMotion(omswitchact::kMotionOnHeld, 0);
    sw->requestAction(kActPulleyCome, kNetFlagLocal, nullptr, -1, 0);
    mStep[0] = 2;
  }
}

void uOmSwitchPulley::cActPulleyCome::start() {
  mStep[0] = 0;
  if (uOmSwitch* sw = getSwitch()) sw->mbOmFlag = 1;
}

void uOmSwitchPulley::cActPulleyCome::move() {
  uOmSwitchPulley* sw = getOwner() ? getOwner()->castTo<uOmSwitchPulley>() : nullptr;
  if (!sw) return;
  if (mStep[0] == 0) {
    sw->playMotion(kMotionCome, 4);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && isMotionEnded(*sw)) {
    sw->requestAction(kActPulleyWaitToGo, kNetFlagLocal, nullptr, -1, 0);
    // The car counts as come only when its motion has ended, and the player bits are emptied at
    // that moment for the coming ride.
    sw->clearPlayerBits();
    sw->setCome(true);
    mStep[0] = 2;
  }
}

void uOmSwitchPulley::cActPulleyWaitToGo::start() {
  uOmSwitch* sw = getSwitch();
  if (!sw) return;
  mPrompts.remove();
  // Unlike the switch's zones, this one sits at a fixed place in front of the pulley and does not
  // follow the joint.
  mPrompts.mZone.set(sw->makeBox(ZeVector3(0, -5, 50), 0.0f, ZeVector3(100, 120, 100), 100.0f, cSub::kPi));
  cAreaHit* zone = mPrompts.mZone.get();
  if (sActionButton* buttons = sActionButton::get()) {
    mPrompts.mPress.set(buttons->entry(sw, 1, 4, kButtonPress, cActionButton::kModeFlags, kPromptId, kArtGo, 0.0f,
                                       zone, nullptr, 0, nullptr, -1, &onPressGo, 0, 0, 0.0f, nullptr, 0));
    mPrompts.mPartner.set(buttons->entry(sw, 1, 4, kButtonPress, cActionButton::kModeFlagsTest, kPartnerPromptId,
                                         kArtPartner, 0.0f, zone, nullptr, 0, nullptr, -1, &onOrderPartner, 0, 0,
                                         0.0f, &canOrderPartnerSlot, 0));
  }
  sw->playMotion(kMotionCome, 4, omswitchact::kLastFrame);
  sw->returnSharedToHost();
}

void uOmSwitchPulley::cActPulleyWaitToGo::end() { mPrompts.remove(); }

void uOmSwitchPulley::cActPulleyGo::start() {
  mStep[0] = 0;
  uOmSwitch* sw = getSwitch();
  uPlayer* player = getPlayer();
  if (!sw || !player) return;
  player->startEventAction(&cEventRideDown::DTI, sw, 0);
  // Holds the car until cEventRideDown has placed the player and started the ride motion.
  sw->mbReady = 0;
}

void uOmSwitchPulley::cActPulleyGo::move() {
  uOmSwitchPulley* sw = getOwner() ? getOwner()->castTo<uOmSwitchPulley>() : nullptr;
  if (!sw) return;
  switch (mStep[0]) {
    case 0: {
      if (!sw->mbReady) return;
      const uPlayer* player = getPlayer();
      // 260 is 4 with 0x100 added. The ride event picks 262 or 6 by the same mSex test, so the two
      // choices have to stay matched.
      sw->playMotion(kMotionCar, player && player->mSex == 1 ? 260u : 4u);
      mStep[0] = 1;
      return;
    }
    case 1:
      if (!isMotionEnded(*sw)) return;
      sw->playMotion(omswitchact::kMotionOff, 4);
      mStep[0] = 2;
      return;
    case 2:
      if (!isMotionEnded(*sw)) return;
      // In kModePulleyReturn the car comes again at once, with no new press; otherwise the pulley
      // waits to be turned on.
      sw->requestAction(sw->mUnitMode == kModePulleyReturn ? kActPulleyCome : kActPulleyWaitToOn, kNetFlagLocal,
                        nullptr, -1, 0);
      sw->clearPlayerBits();
      sw->setCome(false);
      sw->returnSharedToHost();
      mStep[0] = 3;
      return;
    default:
      return;
  }
}
