// The mirror's actions: waiting with the grab prompts, the player taking
// hold, holding with the turn prompt, the quarter turn (and its roll back
// when cut short), and the player letting go.
#include <cmath>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/rMotionList.h"

// Runs the mirror as a chain of states: wait, ready, catch, then a turn or leave, with a return to
// wait whenever the partner player is gone. cActBase finds the owning mirror and passes it to
// onStart, onMove and onEnd, so the derived actions need no null test for it. Each state except
// wait starts the matching event action on the partner, and ready and turn then follow his
// progress through mHandshake. The step bytes hold the progress inside one state.
ZE_DTI_DEFINE(uOmLaserMirror::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActWait, uOmLaserMirror::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActReady, uOmLaserMirror::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActCatch, uOmLaserMirror::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActTurn, uOmLaserMirror::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActLeave, uOmLaserMirror::cActBase, 0, 0)

namespace {

using Mirror = uOmLaserMirror;
constexpr u32 kLocal = uPawn::kNetFlagLocal;

// The step of a turn: the frame's seconds times the unit's time factor.
f32 stepSeconds(const uOmLaserMirror& mirror) { return mirror.getObjectStep(); }

// Takes degrees but works on the yaw in radians, wrapped: 170 + 20 ends up at -170. A result that
// is not finite is dropped and the old yaw stays.
void turnYaw(uOmLaserMirror& mirror, f32 degrees) {
  const f32 yaw = cSub::wrapAngle(mirror.getAngleY() + degrees * uOmLaserMirror::kDegToRad);
  if (std::isfinite(yaw)) mirror.setAngleY(yaw);
}

}  // namespace

// ---- Base

uOmLaserMirror* uOmLaserMirror::cActBase::getMirror() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmLaserMirror>() : nullptr;
}

// Looks only at whether the partner is in an event action, not at which one. A missing partner
// counts as gone.
bool uOmLaserMirror::cActBase::hasPlayerLeft() const {
  const uPlayer* player = getPartnerPlayer();
  return !player || player->mActionNo != uPawn::kEventAction;
}

void uOmLaserMirror::cActBase::start() {
  // Resets subState and soundPlayed for every action. Other members, such as cActTurn's mAngle,
  // are not covered and have to be reset in the action's own onStart.
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  if (uOmLaserMirror* mirror = getMirror()) onStart(*mirror);
}

void uOmLaserMirror::cActBase::end() {
  if (uOmLaserMirror* mirror = getMirror()) onEnd(*mirror);
}

void uOmLaserMirror::cActBase::move() {
  if (uOmLaserMirror* mirror = getMirror()) onMove(*mirror);
}

// ---- Wait

namespace {

// A request starts the prompt over (hidden until the next update of the
// prompts, which run before the objects): filled again every frame it would
// never show, so it is filled again only when what it asks changes.
void requestGrabPrompt(cActionButton& prompt, uOmLaserMirror& mirror, const uPlayer& player, s32 slot) {
  const s32 word = Mirror::promptWord(player, Mirror::kWordPad, Mirror::kWordOther);
  // The word can change while the prompt stands, since promptWord depends on the player's control
  // kind.
  if (prompt.mEnable && prompt.mCheckCode == word && prompt.mpFlagSource == mirror.mGrabZone.get()) return;
  prompt.request(&mirror, 1, slot, Mirror::kGrabKind, Mirror::kGrabMode, word, Mirror::kGrabMessage, 0.0f,
                 mirror.mGrabZone.get(), nullptr, 0, nullptr, -1, &Mirror::onGrabPress, 0, 0, 0.0f, nullptr, 0);
}

}  // namespace

void uOmLaserMirror::cActWait::enterPrompt(uOmLaserMirror& mirror, const uPlayer& player, s32 slot) {
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return;
  // These arguments match those in requestGrabPrompt; change both together, or the first refill
  // would alter the prompt. Without a button system the slot stays empty and onMove tries again on
  // the next frame.
  mPrompt[slot].set(buttons->entry(&mirror, 1, slot, kGrabKind, kGrabMode, promptWord(player, kWordPad, kWordOther),
                                   kGrabMessage, 0.0f, mirror.mGrabZone.get(), nullptr, 0, nullptr, -1, &onGrabPress,
                                   0, 0, 0.0f, nullptr, 0));
}

void uOmLaserMirror::cActWait::onStart(uOmLaserMirror& mirror) {
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (const uPlayer* player = coopobject::playerOf(slot)) enterPrompt(mirror, *player, slot);
  // Gives back the reservation a grab took in onRequest, so that the next grab can win it.
  mirror.returnSharedToHost();
}

void uOmLaserMirror::cActWait::onMove(uOmLaserMirror& mirror) {
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    const uPlayer* player = coopobject::playerOf(slot);
    if (!player) continue;
    cActionButton* prompt = mPrompt[slot].get();
    // A player who came after the wait began (a placed mirror is made
    // before the players are) gets his prompt now.
    if (!prompt) {
      enterPrompt(mirror, *player, slot);
      continue;
    }
    requestGrabPrompt(*prompt, mirror, *player, slot);
    mPrompt[slot].set(prompt);  // the refresh stamps it anew
  }
  // Also removes the small error a roll back leaves: its last step may carry the yaw a degree or
  // so past the starting diagonal.
  mirror.snapYaw();
}

void uOmLaserMirror::cActWait::onEnd(uOmLaserMirror&) {
  for (cOmPromptRef& prompt : mPrompt) prompt.remove();
}

// ---- Ready

void uOmLaserMirror::cActReady::onStart(uOmLaserMirror& mirror) {
  if (uPlayer* player = getPartnerPlayer()) player->startEventAction(&cActPlReady::DTI, &mirror, mArg);
  // The last hold may have left kHsHolding here, which would send onMove on to catch before this
  // player has taken hold. His action writes kHsHolding from its step, not from its start, so this
  // reset does not wipe it out.
  mirror.mHandshake = kHsReady;
}

void uOmLaserMirror::cActReady::onMove(uOmLaserMirror& mirror) {
  uPlayer* player = getPartnerPlayer();
  if (hasPlayerLeft())
    mirror.requestAction(kActWait, kLocal, player, -1, 0);
  else if (mirror.mHandshake == kHsHolding)
    mirror.requestAction(kActCatch, kLocal, player, -1, 0);
}

// ---- Catch

void uOmLaserMirror::cActCatch::onStart(uOmLaserMirror& mirror) {
  uPlayer* player = getPartnerPlayer();
  // With no partner nothing is started, and the next onMove goes back to wait.
  if (!player) return;
  player->startEventAction(&cActPlCatch::DTI, &mirror, mArg);
  // onTurnPress finds this prompt through the running action and reads the pressed direction from
  // it, so the reference has to live in this action.
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(&mirror, 1, s32(player->mPlayerNo), kTurnKind, kTurnMode, kTurnWord, kTurnMessage,
                               0.0f, nullptr, nullptr, 0, nullptr, -1, &onTurnPress, 0, 0, 0.0f, nullptr, 0));
}

void uOmLaserMirror::cActCatch::onMove(uOmLaserMirror& mirror) {
  if (hasPlayerLeft()) mirror.requestAction(kActWait, 0, nullptr, -1, 0);
}

void uOmLaserMirror::cActCatch::onEnd(uOmLaserMirror&) { mPrompt.remove(); }

// ---- Turn

f32 uOmLaserMirror::cActTurn::getTurnRate(const uPlayer* player) const {
  // The result is a divisor, half the push motion's length at its playing speed; onMove turns 1800
  // / h degrees a second. A motion of 60 frames at speed 1 gives h = 30, so 60 degrees a second
  // and 1.5 seconds for the quarter turn. Motion 0xF03 is entry 3 of list 15.
  f32 h = 1.0f;
  const rMotionList* list = player ? player->mpMotionList[kPlTurnMotion >> 8 & 0xF] : nullptr;
  const rMotionList::Motion* motion = list ? list->getMotion(kPlTurnMotion & 0xFF) : nullptr;
  if (motion) h = f32(motion->mFrameNum) / player->mMotion[0].mSpeed * 0.5f;
  // No motion to time by, a frozen one or a bad speed: the unit rate.
  if (!std::isfinite(h) || !(h > 0.0f)) h = 1.0f;
  return h;
}

void uOmLaserMirror::cActTurn::onStart(uOmLaserMirror& mirror) {
  if (uPlayer* player = getPartnerPlayer()) player->startEventAction(&cActPlTurn::DTI, &mirror, mArg);
  mirror.mHandshake = kHsTurnStarted;
  mAngle = 0.0f;
}

// Reached at 90 degrees and also from onEnd when the turn is cut off. The sound has normally been
// played at 80 degrees already, hence the flag. kHsTurnDone is what lets the player's action leave
// its pushing step.
void uOmLaserMirror::cActTurn::finishTurn(uOmLaserMirror& mirror) {
  const bool drawn = mirror.isDraw();
  mirror.mLaser.setEffectsDrawn(drawn, drawn);
  if (!soundPlayed()) mirror.playMirrorSe(kSeTurnEnd);
  soundPlayed() = 1;
  mirror.endEffect(kEffectSlotTurn);
  mirror.mHandshake = kHsTurnDone;
}

void uOmLaserMirror::cActTurn::onMove(uOmLaserMirror& mirror) {
  if (hasPlayerLeft()) {
    if (subState() == 2) mirror.requestAction(kActWait, 0, nullptr, -1, 0);
    // Sends an unfinished turn into the roll back. Values from 10 up are the roll back itself and
    // must not be set back to 10, or its sound would start again every frame.
    if (subState() < 10) subState() = 10;
  }
  const f32 h = getTurnRate(getPartnerPlayer());
  const f32 dt = stepSeconds(mirror);
  const f32 sign = turnsUp() ? 1.0f : -1.0f;
  switch (subState()) {
    case 0:
      // Nothing moves until the player's action has reached its push and written kHsPushing. The
      // start-up below then runs once and falls through, so the turn begins in the same frame.
      if (mirror.mHandshake != kHsPushing) break;
      mirror.startEffect(kEffectSlotTurn);
      mirror.playMirrorSe(kSeTurnStart);
      mirror.mLaser.setEffectsDrawn(mirror.isDraw(), false);
      subState() = 1;
      [[fallthrough]];
    case 1:
      if (mAngle < kTurnDeg) {
        // The last step is not clamped: from 89 degrees a step of 2 ends at 91, one degree past
        // the diagonal. The snapYaw of substate 2 takes that degree out again.
        const f32 step = 60.0f / h * dt * 30.0f;
        mAngle += step;
        turnYaw(mirror, sign * step);
        if (mAngle >= kTurnSoundDeg && !soundPlayed()) {
          mirror.playMirrorSe(kSeTurnEnd);
          soundPlayed() = 1;
        }
      }
      if (mAngle >= kTurnDeg && mirror.mHandshake != kHsTurnDone) {
        finishTurn(mirror);
        subState() = 2;
      }
      break;
    case 2:
    case 12: mirror.snapYaw(); break;
    case 10:
      mirror.playMirrorSe(kSeRollBack);
      subState() = 11;
      [[fallthrough]];
    case 11:
      if (mAngle > 0.0f) {
        // Undoes the turned angle at 60 degrees a second, so a turn cut off at 30 degrees needs
        // half a second. A turn that never moved has mAngle 0 and finishes at once.
        const f32 step = dt * kRollBackDegPerSec;
        mAngle -= step;
        turnYaw(mirror, -sign * step);
      }
      if (mAngle <= 0.0f) {
        mirror.endEffect(kEffectSlotTurn);
        mirror.playMirrorSe(kSeRollBackEnd);
        mirror.requestAction(kActWait, 0, nullptr, -1, 0);
        // Keeps the sound and the request from being repeated if onMove runs again before the
        // action changes.
        subState() = 12;
      }
      break;
    default: break;
  }
}

void uOmLaserMirror::cActTurn::onEnd(uOmLaserMirror& mirror) {
  // Substates 2 and 12 have already cleaned up after themselves. The others end here with the turn
  // effect or its sound still open.
  if (subState() <= 1) {
    finishTurn(mirror);
  } else if (subState() == 10 || subState() == 11) {
    mirror.endEffect(kEffectSlotTurn);
    mirror.playMirrorSe(kSeRollBackEnd);
  }
}

// ---- Leave

void uOmLaserMirror::cActLeave::onStart(uOmLaserMirror& mirror) {
  if (uPlayer* player = getPartnerPlayer()) player->startEventAction(&cActPlLeave::DTI, &mirror, mArg);
}

void uOmLaserMirror::cActLeave::onMove(uOmLaserMirror& mirror) {
  // cActPlLeave puts the player back to action 0 when his motion is over, and that is what
  // hasPlayerLeft sees here.
  if (hasPlayerLeft()) mirror.requestAction(kActWait, kLocal, nullptr, -1, 0);
}
