// The crank's three object actions: waiting with its prompts, winding with
// a player, and running back.
#include <cmath>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCrank.h"
#include "game/pawn/player/uPlayer.h"

// Runs a crank through waiting, winding and running back, one action at a time. Waiting offers the
// prompts to wind or to order the partner; winding starts the player's event and adds the wind
// speed to mVol; running back uses up the wound amount and asks for waiting again. Winding
// requests no next action itself: once full it goes idle, and the end of the player's event asks
// for the run back. Winding and running back both load mVol from the shared word on their first
// move, so that word must hold the current amount by then.
ZE_DTI_DEFINE(uOmCrank::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCrank::cActWait, uOmCrank::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCrank::cActWind, uOmCrank::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCrank::cActRewind, uOmCrank::cActBase, 0, 0)

namespace omcrankact {

// One turn of a wheel: 50 units winding, 100 running back.
constexpr f32 kWindTurn = 2.0f * 3.14159265f / 50.0f, kRewindTurn = 2.0f * 3.14159265f / 100.0f;
constexpr f32 kWheelWindFrames = 50.0f, kWheelWindBoost = 1.05f;

// The frame's length in ticks of 1/30 s: 0.5 at 60 frames a second. Without sFps it is 0 and the
// run back gains no speed.
f32 frameSteps() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec / uOmCrank::kTick : 0.0f;
}

}  // namespace omcrankact

uOmCrank* uOmCrank::cActBase::getCrank() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCrank>() : nullptr;
}

uPlayer* uOmCrank::cActBase::getPlayer() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uPlayer>() : nullptr;
}

// ---- Waiting

void uOmCrank::cActWait::start() {
  uOmCrank* crank = getCrank();
  if (!crank) return;
  crank->mPhase = kPhaseWait;
  const u8 enable = (crank->mAttr & kAttrLocked) ? 0 : 1;
  const bool s201 = liveStageNo() == 201;
  cAreaHit* zone = crank->mpAreaHit.get();
  mOrder.remove();
  mWind.remove();
  if (sActionButton* buttons = sActionButton::get()) {
    mOrder.set(buttons->entry(crank, enable, cActionButton::kPlayerAny, kButtonWind, kModeWait,
                              s201 ? kPromptOrder201 : kPromptOrder, s201 ? kArtOrder201 : kArtOrder, 0.0f, zone,
                              nullptr, 0, nullptr, -1, &onOrderPartner, 0, 0, 0.0f, &canOrderPartner, 0));
    mWind.set(buttons->entry(crank, enable, cActionButton::kPlayerAny, kButtonWind, kModeWait, kPromptWind, kArtWind,
                             0.0f, zone, nullptr, 0, nullptr, -1, &onPressWind, 0, 0, 0.0f, &canWind, 0));
  }
  crank->clearHistory();
  crank->returnSharedToHost();
  crank->mUser = kNoUser;
  crank->mAttr &= ~kAttrLeaving;
}

void uOmCrank::cActWait::move() {
  uOmCrank* crank = getCrank();
  if (!crank) return;
  // Read again every frame, so a lock set or cleared during the wait reaches both prompts.
  const u8 enable = (crank->mAttr & kAttrLocked) ? 0 : 1;
  for (cOmPromptRef* ref : {&mOrder, &mWind})
    if (cActionButton* prompt = ref->get()) prompt->mEnable = enable;
  crank->syncPose();
  crank->mVolDisp = crank->getProgressPercent();
}

void uOmCrank::cActWait::end() {
  mOrder.remove();
  mWind.remove();
}

// ---- Winding

void uOmCrank::cActWind::start() {
  mbFirst = 1;
  mbWorking = 0;
  mbTick = mbWinding = mbWindStarted = 0;
}

void uOmCrank::cActWind::move() {
  uOmCrank* crank = getCrank();
  uPlayer* player = getPlayer();
  if (!crank) return;
  if (mbFirst) {
    mbFirst = 0;
    // Without a player mbWorking stays 0 and the later moves do nothing.
    if (!player) return;
    mbWorking = 1;
    player->startEventAction(&cActPlWind::DTI, crank, 0);
    crank->mPhase = kPhaseWind;
    crank->clearHistory();
    mSoundTimer = 1.0f;
    crank->mVol = crank->getSharedVol();
    crank->mVolDisp = crank->getProgressPercent();
    return;
  }
  if (!mbWorking) return;
  // Clearing mbWorking makes these sounds play once and keeps end() from playing the stop a second
  // time.
  if (crank->isDone()) {
    crank->playSound(kSeStop);
    crank->playSound(kSeFull);
    crank->mMotion[0].mSpeed = 0.0f;
    mbWorking = 0;
    return;
  }
  const bool tickWas = mbTick;
  if (crank->isWheel()) {
    // A wheel takes up winding only in the first 50 frames of the player's motion; past them it
    // holds still even if the wind speed is above 0.
    const bool turning = player && player->mMotion[0].mFrame < omcrankact::kWheelWindFrames;
    if (turning) {
      crank->addVol(crank->getWindSpeed() * omcrankact::kWheelWindBoost);
      crank->turnWheel(crank->mVol * omcrankact::kWindTurn);
    }
    mbWinding = crank->getWindSpeed() > 0.0f;
    mbTick = mbWinding;
  } else {
    crank->mMotion[0].mSpeed = crank->getWindSpeed();
    crank->addVol(crank->getWindSpeed());
    // Bit 0 of the motion's sequence word is the tick; the ratchet plays when it rises, not for as
    // long as it is set.
    mbTick = (crank->mMotion[0].mSequence[0] & 1u) != 0;
    mbWinding = crank->getWindSpeed() > 0.0f;
  }
  crank->mVolDisp = crank->getProgressPercent();
  // Holds the ratchet back at the start. A tick that rises meanwhile is dropped, not delayed,
  // because tickWas keeps following mbTick.
  if (mSoundTimer > 0.0f) {
    mSoundTimer -= crank->getObjectStep();
  } else if (mbTick && !tickWas) {
    crank->playSound(kSeRatchet);
  }
  if (mbWinding && !mbWindStarted) {
    crank->playSound(kSeWindStart);
    mbWindStarted = 1;
  }
  if (mbWindStarted) {
    if (player) player->mActivity |= kActivityWinding;
    if (!mbWinding) {
      crank->playSound(kSeStop);
      mbWindStarted = 0;
    }
  }
}

void uOmCrank::cActWind::end() {
  uOmCrank* crank = getCrank();
  if (!crank) return;
  if (mbWorking) {
    if (crank->mVol > 0.0f) crank->playSound(kSeStop);
    crank->mMotion[0].mSpeed = 0.0f;
  }
  crank->mUser = kNoUser;
}

// ---- Running back

void uOmCrank::cActRewind::start() {
  mbFirst = 1;
  mbRunning = 0;
  mbQuiet = 0;
  mSpeed = mRemain = 0.0f;
}

void uOmCrank::cActRewind::finish() {
  mbRunning = 0;
  if (uOmCrank* crank = getCrank()) {
    crank->mMotion[0].mSpeed = 0.0f;
    crank->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  }
}

void uOmCrank::cActRewind::move() {
  uOmCrank* crank = getCrank();
  if (!crank) return;
  if (mbFirst) {
    mbFirst = 0;
    crank->mVol = crank->getSharedVol();
    crank->syncPose();
    // Finishing here skips resetVol(), so the wait resumes with the wound amount kept.
    if (crank->mAttr & kAttrStayWound) {
      finish();
      return;
    }
    if (crank->isDone() && (crank->mAttr & kAttrLockFull)) {
      // Set before finish(), because cActWait::start() reads this bit to enter its prompts
      // disabled.
      crank->mAttr |= kAttrLocked;
      if (liveStageNo() == 305) crank->playSound(kSeStop);
      finish();
      return;
    }
    crank->mPhase = kPhaseRewind;
    mSpeed = 0.0f;
    crank->clearHistory();
    // Must be read before resetVol(); from here on mRemain alone carries the run back.
    mRemain = crank->getVol();
    crank->resetVol();
    if (mRemain > 0.0f)
      crank->playSound(kSeRunBack);
    else
      mbQuiet = 1;
    mbRunning = 1;
  }
  if (!mbRunning) return;
  if (crank->isWheel())
    crank->turnWheel(mRemain * omcrankact::kRewindTurn);
  else
    crank->mMotion[0].mSpeed = mSpeed;
  if (mRemain <= 0.0f) {
    finish();
    if (!mbQuiet) {
      crank->playSound(kSeStop);
      crank->playSound(kSeFull);
    }
    return;
  }
  // mSpeed is zero or negative and is applied before it grows. With 3 wound, mRewindAccel 0.5 and
  // one tick a frame, mRemain goes 3, 2.5, 1.5, 0, and the next move finishes.
  mRemain = std::fmax(mRemain + mSpeed, 0.0f);
  mSpeed -= crank->mRewindAccel * omcrankact::frameSteps();
  crank->mVolDisp = mRemain;
}
