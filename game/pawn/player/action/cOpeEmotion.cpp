// The emotion selection: its record and page, the per-frame input step, the
// reset and the hand-over of a request to the emotion action.
#include "game/pawn/player/action/cOpeEmotion.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"

// Turns pad and key input into at most one emotion request per call of update. After the guards,
// update counts down its timers and runs a two-state machine: idle takes action keys or opens the
// selection, open takes directions or keys until the button is released. Both paths go through
// pick, which only records the number; update then posts it as the pending request if the request
// timer allows. The pending number lives until fixRequest takes it, the timer runs out, or a
// cancel or reset clears it.
ZE_DTI_DEFINE(cOpeEmotion, ZeObject, 0, 0)

namespace opeemotion {

constexpr u32 kStateLocked = 0x4000;   // mState: the player may not act
constexpr u32 kStatusBusy = 0x40;      // mStatus
constexpr u32 kSystemLimited = 0x2;    // mSystemFlag: only emotions 1 and 0
constexpr s32 kDownLife = 1;

bool keyPressed(s32 k) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isActionKeyOn(k);
}

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

bool isLimitedBySystem() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kSystemLimited);
}

}  // namespace opeemotion

void cOpeEmotion::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kPageBegin, "cOpeEmotion");
  list->addMember(this, "mTimerDisp", P::kF32, &mTimerDisp);
  list->addMember(this, "mTimerRequest", P::kF32, &mTimerRequest);
  list->addMember(this, "mEmotionNoDisp", P::kS32, &mEmotionNoDisp);
  list->addMember(this, "mEmotionNoRequest", P::kS32, &mEmotionNoRequest);
  list->addMember(this, "mEmotionNoFix", P::kS32, &mEmotionNoFix);
  list->addMarker(this, P::kPageEnd, "");
}

void cOpeEmotion::reset() {
  mTimerDisp = 0.0f;
  mTimerRequest = 0.0f;
  mEmotionNoDisp = 0;
  mEmotionNoRequest = kNone;
  mEmotionNoFix = 0;
  mRno = kIdle;
  mChosen = 0;
  mRequested = 0;
  mHoldTime = 0.0f;
}

void cOpeEmotion::fixRequest() {
  if (mEmotionNoRequest == kNone) return;
  mEmotionNoFix = mEmotionNoRequest;
  mEmotionNoRequest = kNone;
  mTimerRequest = 0.0f;
}

void cOpeEmotion::pick(s32 n) {
  mEmotionNoDisp = n;
  mChosen = 1;
}

bool cOpeEmotion::pickByKeys(bool limited) {
  using namespace opeemotion;
  bool picked = false;
  auto key = [&](s32 k, s32 n) {
    if (!keyPressed(k)) return;
    pick(n);
    // Clearing the timer lets a key pick pass the gate at the end of update even while an earlier
    // request is still running.
    mTimerRequest = 0.0f;
    picked = true;
  };
  key(kKeyUp, 1);
  if (limited) {
    key(kKeyDown, 0);
  } else {
    key(kKeyDown, 2);
    key(kKeyLeft, 3);
    key(kKeyRight, 0);
  }
  return picked;
}

bool cOpeEmotion::pickOpen(const cPad& pad, bool limited) {
  using namespace opeemotion;
  bool picked = false;
  auto entry = [&](u32 bit, s32 k, s32 n) {
    if (!(pad.Trg & bit) && !keyPressed(k)) return;
    pick(n);
    picked = true;
  };
  entry(kBitUp, kKeyUp, 1);
  if (limited) {
    entry(kBitDown, kKeyDown, 0);
  } else {
    entry(kBitDown, kKeyDown, 2);
    entry(kBitLeft, kKeyLeft, 3);
    entry(kBitRight, kKeyRight, 0);
  }
  return picked;
}

s32 cOpeEmotion::update(uPlayer* player, const cPad* pad) {
  using namespace opeemotion;
  if (!player || !pad) return kNone;
  const uPlayer* partner = player->getPartner(1);
  if (!partner) return kNone;
  const bool computerPartner = partner->isComputerControlled();
  if (computerPartner && partner->isCueBusy()) return kNone;
  if (sInfoMan::isOpeningWalk(player->getLiveStageNo())) return kNone;
  // This return comes before the countdown, so the request timer and mRno stay frozen while either
  // player is down.
  if ((player->mState & kStateLocked) || player->mLife == kDownLife || partner->mLife == kDownLife ||
      (player->mStatus & kStatusBusy)) {
    mTimerDisp = 0.0f;
    return kNone;
  }
  const f32 dt = player->getTimerStep();
  mTimerRequest -= dt;
  // A request that nobody fixed within kRequestTime is dropped here.
  if (mTimerRequest <= 0.0f) {
    mTimerRequest = 0.0f;
    mEmotionNoRequest = kNone;
  }
  mTimerDisp = std::fmax(mTimerDisp - dt, 0.0f);

  bool picked = false;
  if (mRno == kIdle) {
    const bool ringOpen = player->mpOpeWepSlot && player->mpOpeWepSlot->isRingOpen();
    if (ringOpen) {
      // The ring has the pad: nothing opens and no key picks.
    } else if (pad->Trg & kBitOpen) {
      mRno = kOpen;
      mHoldTime = 0.0f;
      mChosen = 0;
    } else if (pad->On & kBitOpen) {
      // Held from before the selection could open: a release never counts as a tap.
      mRno = kOpen;
      mHoldTime = kTapTime;
      mChosen = 0;
    } else {
      picked = pickByKeys(computerPartner);
    }
  } else {
    // The hold runs on the frame clock, while the two timers above run on the player's own step.
    mHoldTime += frameSeconds();
    if (pad->On & kBitOpen) {
      picked = pickOpen(*pad, computerPartner || isLimitedBySystem());
      // Renewed on each held frame, so the display lasts as long as the button; zeroing the
      // request timer lets each new pick go out at once.
      mTimerDisp = kDispTime;
      mTimerRequest = 0.0f;
    } else {
      // Only a release without an earlier pick, at most 0.5 after opening, counts as the tap for
      // emotion 0.
      if (!mChosen && (pad->Rel & kBitOpen) && mHoldTime <= kTapTime) {
        pick(0);
        picked = true;
      }
      mTimerDisp = 0.0f;
      mChosen = 0;
      mRno = kIdle;
    }
  }
  // Wraps at both ends: -1 becomes 8 and 9 becomes 0. The picks here pass 0 to 3, so this matters
  // for values written to the public field from elsewhere.
  if (mEmotionNoDisp < 0) mEmotionNoDisp = kEmotionMax;
  if (mEmotionNoDisp > kEmotionMax) mEmotionNoDisp = 0;

  mRequested = picked ? 1 : 0;
  // A tap released on the frame right after its press has not cleared the timer, so a request
  // still running blocks it.
  if (picked && mTimerRequest <= 0.0f) {
    mTimerRequest = kRequestTime;
    mEmotionNoRequest = mEmotionNoDisp;
    return mEmotionNoDisp;
  }
  // Reached only when no request went out this frame. Releasing the open button zeroes mTimerDisp
  // above, so that frame cannot cancel.
  if (mTimerDisp > 0.0f && (pad->Trg & kBitCancel)) {
    mEmotionNoFix = kNone;
    mEmotionNoRequest = kNone;
    mTimerDisp = 0.0f;
    mTimerRequest = 0.0f;
  }
  return kNone;
}
