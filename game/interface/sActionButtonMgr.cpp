// The per-player prompt managers and their two display slots: which requests a
// player is offered, the input checks of a shown prompt, and the answers of a
// computer-controlled player.
#include <algorithm>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/sActionButton.h"
#include "input/sPad.h"

namespace actionbuttonmgr {

// Wiggle gain per direction change: the keyboard's and the pads'.
constexpr f32 kWiggleGainKeyboard = 1.0f;
constexpr f32 kWiggleGainPad = 2.0f;
constexpr u32 kButtonBits = 0xffff;  // every pad button below the stick directions

// Message numbers that a message window or a locked view holds back.
bool isWindowBlocked(s32 message) {
  return message == 0 || message == 72 || (message >= 121 && message <= 123) ||
         (message >= 139 && message <= 141) || message == 174;
}

f32 clampCount(f32 value, f32 target) {
  if (value < 0) value = 0;
  return value > target ? target : value;
}

bool isDemoPlay() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game && game->mDemoPlay;
}

}  // namespace actionbuttonmgr

namespace abm = actionbuttonmgr;

// ---- Display slot.

void sActionButton::ButtonUnit::release() {
  mbShown = false;
  mbVisible = false;
  mpRequest = nullptr;
  mCheckType = 0;
  mCheckState = 0;
  mMask = 0;
  mAccum = 0;
  mTimer[0] = mTimer[1] = 0;
  mCount = mCountTarget = 0;
  mStamp = 0;
  mOrder = 255;
  mStickDir = -1;
  mLastStick = 0;
  mSense = 0;
}

void sActionButton::ButtonUnit::loadCount() {
  mCountTarget = mpRequest->mValue;
  mCount = mCountTarget < 0 ? mCountTarget : 0;
}

void sActionButton::ButtonUnit::start(cActionButton* request) {
  release();
  mpRequest = request;
  mbShown = true;
  mbVisible = true;
  request->mRestart = 0;
  const ButtonInfo& info = getButtonInfo(readButtonIndex(request));
  mCheckType = u8(request->getCheckType());
  mMask = info.mMask;
  loadCount();
  mStamp = request->mStamp;
  mOrder = info.mOrder;
}

void sActionButton::ButtonUnit::restartCheck() {
  mCheckState = 0;
  mAccum = 0;
  mTimer[0] = mTimer[1] = 0;
  mStickDir = -1;
  mLastStick = 0;
  mSense = 0;
  loadCount();
}

void sActionButton::ButtonUnit::failExclusive(const PadInput& in) {
  if (mpRequest->mExclusive && (in.mTrg & ~mMask & abm::kButtonBits)) mpRequest->mFailedMask |= 1u << mSlotNo;
}

bool sActionButton::ButtonUnit::checkPress(const PadInput& in, bool success) {
  failExclusive(in);
  return success;
}

bool sActionButton::ButtonUnit::checkTogether(const PadInput& in, f32 deltaFrame) {
  if (mpRequest->mExclusive && (in.mTrg & ~mMask & abm::kButtonBits)) {
    mpRequest->mFailedMask |= 1u << mSlotNo;
    return false;
  }
  if (mCheckState == 1) {
    mTimer[0] += deltaFrame;
    if (mTimer[0] >= f32(kTogetherWindow)) {
      // The window ran out: the presses collected so far no longer count.
      mAccum = 0;
      mCheckState = 0;
      if (mpRequest->mExclusive) {
        mpRequest->mFailedMask |= 1u << mSlotNo;
        return false;
      }
    }
  }
  const u32 pressed = in.mTrg & mMask;
  if (pressed) {
    if (mCheckState == 0) {
      mCheckState = 1;
      mTimer[0] = 0;
    }
    mAccum |= pressed;
  }
  return mCheckState == 1 && mAccum == mMask;
}

bool sActionButton::ButtonUnit::checkWiggle(const PadInput& in, f32 deltaFrame, f32 gain) {
  const f32 step = (deltaFrame < 1.0f ? 1.0f : deltaFrame) * gain;
  const u32 stick = in.mOn & kStickMask;
  if (stick && stick != mLastStick) mCount += step;
  mLastStick = stick;
  if (in.mOn & kFaceButtons) mCount += step * 0.25f;
  if (mCountTarget >= 0) mCount = abm::clampCount(mCount, mCountTarget);
  return mCount >= mCountTarget;
}

bool sActionButton::ButtonUnit::checkRotate(const PadInput& in) {
  const s32 dir = getStickDirIndex(in.mOn);
  if (dir < 0) {
    // A released stick starts the tracking again.
    mStickDir = -1;
    mSense = 0;
    return false;
  }
  if (mStickDir < 0) {
    mStickDir = dir;
    return false;
  }
  const s32 step = (dir - mStickDir + 8) % 8;
  if (step == 0) return false;
  mStickDir = dir;
  const s32 sense = step <= 2 ? 1 : step >= 6 ? -1 : 0;
  if (sense == 0) {
    mSense = 0;
    return false;
  }
  const bool turning = mSense == 0 || mSense == sense;
  mSense = sense;
  return turning;
}

bool sActionButton::ButtonUnit::checkStick(const PadInput& in, u32 bits) {
  const u32 stick = in.mOn & kStickMask;
  if (!stick) {
    mCheckState = 0;
    return false;
  }
  mCheckState = 1;
  mpRequest->mResult = stick & bits;
  return mpRequest->mResult != 0;
}

bool sActionButton::ButtonUnit::check(const PadInput& in, f32 deltaFrame, f32 gain) {
  switch (mCheckType) {
    case kCheckPress:
      return checkPress(in, mMask && (in.mTrg & mMask) == mMask);
    case kCheckRelease:
      return checkPress(in, mMask && ((in.mOn & mMask) == 0 || (in.mRel & mMask) == mMask));
    case kCheckTogether:
      return mMask && checkTogether(in, deltaFrame);
    case kCheckMash:
      if (in.mTrg & mMask) mCount = abm::clampCount(mCount + 1.0f, mCountTarget);
      return mCount >= mCountTarget;
    case kCheckPressOnce:
      if (in.mTrg & mMask) {
        mCheckState = 1;
        mTimer[0] = 0;
        return true;
      }
      if (mCheckState == 1) {
        mTimer[0] += deltaFrame;
        if (mTimer[0] >= f32(kPressOnceFrames)) mCheckState = 0;
      }
      return false;
    case kCheckWiggle:
      return checkWiggle(in, deltaFrame, gain);
    case kCheckRotate:
      return in.mKeyStep || checkRotate(in);
    case kCheckStickUpDown:
      return checkStick(in, kStickUpDown);
    case kCheckStickLeftRight:
      return checkStick(in, kStickLeftRight);
    default:
      return false;  // drawn only
  }
}

bool sActionButton::ButtonUnit::answerAi(f32 deltaSec, const sActionButton& system, bool waiting) {
  f32 interval;
  switch (mCheckType) {
    case kCheckMash:
      interval = system.mAiPressTime;
      break;
    case kCheckPressOnce:
      interval = system.mAiHoldTime;
      break;
    case kCheckWiggle:
      interval = system.mAiAltTime;
      break;
    case kCheckRotate:
      interval = system.mAiRotTime;
      break;
    default:
      return false;
  }
  mTimer[1] += deltaSec;
  if (mTimer[1] < interval || waiting) return false;
  mTimer[1] = 0;
  switch (mCheckType) {
    case kCheckMash:
      mCount = abm::clampCount(mCount + 1.0f, mCountTarget);
      return mCount >= mCountTarget;
    case kCheckWiggle:
      mCount += abm::kWiggleGainPad;
      if (mCountTarget >= 0) mCount = abm::clampCount(mCount, mCountTarget);
      return mCount >= mCountTarget;
    default:
      return true;
  }
}

// ---- Manager.

void sActionButton::ButtonMgr::reset() {
  for (ButtonUnit& unit : mUnit) unit.release();
  mbActive = 0;
  mPadNo = kPadUnbound;
  mPad = PadInput();
  std::fill(std::begin(mpCandidate), std::end(mpCandidate), nullptr);
  mCandidateNum = 0;
  mTakenGroups = 0;
  mbHadCandidate = false;
  mDraw = DrawPlan();
}

void sActionButton::ButtonMgr::forget(const cActionButton* request) {
  for (ButtonUnit& unit : mUnit) {
    if (unit.mpRequest == request) unit.release();
  }
  for (s32 i = 0; i < mCandidateNum; ++i) {
    if (mpCandidate[i] == request) mpCandidate[i] = nullptr;
  }
}

u32 sActionButton::ButtonMgr::getResult() const {
  u32 result = 0;
  for (const ButtonUnit& unit : mUnit) {
    if (unit.mbShown && unit.mpRequest) result |= unit.mpRequest->mResult;
  }
  return result;
}

void sActionButton::ButtonMgr::readPad() {
  mPad = PadInput();
  const sPad* pads = sPad::get();
  if (!pads || mPadNo < 0 || u32(mPadNo) >= sPad::kPadNum) return;
  const sPad::Pad& pad = pads->mPad[mPadNo];
  mPad.mOn = pad.On;
  mPad.mTrg = pad.Trg;
  mPad.mRel = pad.Rel;
}

// On the keyboard a prompt's buttons are the key its art names: that key's
// state this frame (none while the pad is in use) counts as the prompt's
// buttons, over the pad's words. A stick prompt names a pair of keys
// instead (its art's parts 1 and 2: the movement keys of its axis): held,
// they count as the stick pointing their way; and since two keys cannot
// trace the stick's circle, each press of either is a step of a rotation.
sActionButton::PadInput sActionButton::ButtonMgr::withPromptKey(const ButtonUnit& unit, PadInput in) {
  const s32 art = getPromptArt(readButtonIndex(unit.mpRequest), unit.mCheckType);
  s32 option = getKeyboardOption(art, 0, nullptr);
  // A picture with one key drawn beside it (the mash picture and the use
  // key): that key answers a press, release, mash or single press.
  const bool onePress = unit.mCheckType == kCheckPress || unit.mCheckType == kCheckRelease ||
                        unit.mCheckType == kCheckMash || unit.mCheckType == kCheckPressOnce;
  if (option < 0 && onePress && getKeyboardOption(art, 2, nullptr) < 0) option = getKeyboardOption(art, 1, nullptr);
  if (option >= 0) {
    const KeyState key = link().readKeyOption(option);
    if (key.mbHeld) in.mOn |= unit.mMask;
    if (key.mbPressed) in.mTrg |= unit.mMask;
    if (key.mbReleased) in.mRel |= unit.mMask;
    return in;
  }
  if (unit.mCheckType < kCheckRotate || unit.mCheckType > kCheckStickLeftRight) return in;
  // The pair of the up-down prompt is the forward and back keys, every other
  // pair the left and right keys.
  const bool upDown = unit.mCheckType == kCheckStickUpDown;
  const u32 dirs[2] = {upDown ? kStickUp : kStickLeft, upDown ? kStickDown : kStickRight};
  for (s32 part = 1; part <= 2; ++part) {
    const s32 keyOption = getKeyboardOption(art, part, nullptr);
    if (keyOption < 0) continue;
    const KeyState key = link().readKeyOption(keyOption);
    if (key.mbHeld && unit.mCheckType != kCheckRotate) in.mOn |= dirs[part - 1];
    if (key.mbPressed) in.mKeyStep = true;
  }
  return in;
}

void sActionButton::ButtonMgr::beginFrame(sActionButton& system) {
  PlayerState player;
  const bool exists = link().getPlayerState(mSlotNo, &player) && player.mbExists;
  const bool active = exists && (system.mbEvent || player.mbMoving);
  if (active && !mbActive) {
    for (ButtonUnit& unit : mUnit) unit.release();
  }
  mbActive = active;
  if (active) {
    mPadNo = player.mPadNo >= 0 && player.mPadNo < kPadUnbound ? player.mPadNo : kPadUnbound;
    readPad();
  } else {
    mPadNo = kPadUnbound;
    mPad = PadInput();
  }
  std::fill(std::begin(mpCandidate), std::end(mpCandidate), nullptr);
  mCandidateNum = 0;
  mTakenGroups = 0;
}

bool sActionButton::ButtonMgr::acceptsForPlayer(const sActionButton& system, const cActionButton* request,
                                                const PlayerState& p) const {
  if (!p.mbExists || !p.mbAlive || !p.mbMoving || p.mbPromptBlock) return false;
  if (mixFlags() & kMixPlayerStop) return false;
  const u32 state = p.mPromptState;
  const s32 kind = request->mKindNo;
  if (state & 0x2) return false;
  // In an event action only its own prompts: kind 19, and the escape the
  // holder offers (a mash prompt of kind 0 or 3); a door's or an item's
  // prompt stays refused.
  if (p.mbEventAction && kind != 19 && !(p.mpHolder && request->mOwner.get() == p.mpHolder)) return false;
  if ((state & 0x1) && kind > 15 && kind != 59) return false;
  if ((state & 0x20) && kind > 14 && kind != 59) return false;
  if (state & 0xc) {
    if (kind > 26 && kind != 59) return false;
    if (p.mbCarry && kind == 2) return false;
  }
  if ((state & 0x4000) || p.mbSequence) return false;
  if (!p.mbFreeHands && kind != 59 && kind != 62) return false;
  if (p.mControlKind == cGameSys::kControlNetwork) return false;
  if (p.mControlKind == cGameSys::kControlLocal && (statusFlags() & kStatusPause)) return false;
  if (!p.mbActionsAllowed) return false;
  if ((p.mSecondState & 0x4000) && !(p.mSecondState & 0x10) && kind != 1 && kind != 2 && kind != 16)
    return false;
  return true;
}

bool sActionButton::ButtonMgr::accepts(sActionButton& system, const cActionButton* request) const {
  if (!mbActive || !request || mCandidateNum >= kCandidateMax) return false;
  if ((mixFlags() & kMixPromptLock) && !system.mbEvent) return false;
  if (statusFlags() & (kStatusResetA | kStatusResetB)) return false;
  if (request->mFailedMask >> mSlotNo & 1) return false;
  if (system.isViewLocked(0, mSlotNo) && abm::isWindowBlocked(request->mMessage)) return false;
  if (!(system.mbEvent && request->mKindNo == 1)) {
    PlayerState player;
    if (!link().getPlayerState(mSlotNo, &player) || !acceptsForPlayer(system, request, player)) return false;
  }
  return true;
}

void sActionButton::ButtonMgr::offer(sActionButton& system, cActionButton* request) {
  if (!accepts(system, request)) return;
  const s32 kind = request->mKindNo;
  if (kind != 2 && kind != 59) {
    const u32 group = getButtonInfo(readButtonIndex(request)).mGroup;
    if (group & mTakenGroups) return;
    mTakenGroups |= group;
  }
  mpCandidate[mCandidateNum++] = request;
  // A first candidate of kind 25 holds every button of the player this frame.
  if (mCandidateNum == 1 && kind == 25) mTakenGroups = ~0u;
}

void sActionButton::ButtonMgr::markVisible(const sActionButton& system, ButtonUnit& unit,
                                           bool computer) const {
  const cActionButton* request = unit.mpRequest;
  if (!request) return;
  if (computer && readButtonIndex(request) != 0) return;
  if (request->mMessage == kHiddenMessage) return;
  if ((mixFlags() & kMixDraw) && !system.mbEvent) return;
  if (abm::isDemoPlay()) return;
  unit.mbVisible = true;
}

void sActionButton::ButtonMgr::fire(sActionButton& system, ButtonUnit& unit, const PlayerState& player) {
  cActionButton* request = unit.mpRequest;
  if (player.mbExists) link().doPromptAction(mSlotNo, request);
  // The player's action may have taken the request back.
  if (unit.mpRequest != request) return;
  request->execute(mSlotNo);
  // A counted input that stays offered counts from its start again: left
  // at its target, it was answered again in every frame after.
  if (unit.mpRequest == request && (unit.mCheckType == kCheckMash || unit.mCheckType == kCheckWiggle))
    unit.restartCheck();
}

void sActionButton::ButtonMgr::chooseCheckAndFire(sActionButton& system) {
  mbHadCandidate = mCandidateNum > 0;
  // Shown prompts whose request is offered again (same stamp) stay.
  for (ButtonUnit& unit : mUnit) {
    if (!unit.mbShown) continue;
    bool kept = false;
    for (s32 i = 0; i < mCandidateNum; ++i) {
      if (mpCandidate[i] && mpCandidate[i] == unit.mpRequest && mpCandidate[i]->mStamp == unit.mStamp) {
        mpCandidate[i] = nullptr;
        kept = true;
        break;
      }
    }
    if (!kept) unit.release();
  }
  for (s32 i = 0; i < mCandidateNum; ++i) {
    if (!mpCandidate[i]) continue;
    for (ButtonUnit& unit : mUnit) {
      if (unit.mbShown) continue;
      unit.start(mpCandidate[i]);
      break;
    }
  }
  ButtonUnit* order[2] = {&mUnit[0], &mUnit[1]};
  if (mUnit[0].mbShown && mUnit[1].mbShown && mUnit[1].mpRequest->mKindNo < mUnit[0].mpRequest->mKindNo) {
    std::swap(order[0], order[1]);
  }
  PlayerState player;
  link().getPlayerState(mSlotNo, &player);
  const bool computer =
      player.mbExists && player.mControlKind == cGameSys::kControlComputer && player.mbPartnerThink;
  const bool aiHeld = computer && ((mixFlags() & kMixAiHold) || player.mbPartnerBusy);
  const f32 gain = link().isKeyboardMode() ? abm::kWiggleGainKeyboard : abm::kWiggleGainPad;
  bool fired = false;
  for (ButtonUnit* unit : order) {
    if (!unit->mbShown || !unit->mpRequest) continue;
    unit->mbVisible = false;
    cActionButton* request = unit->mpRequest;
    if (request->mHold) continue;
    if (request->mRestart) {
      unit->restartCheck();
      request->mRestart = 0;
    }
    bool success = false;
    if (readButtonIndex(request) != 0) {
      if (!computer) {
        success = unit->check(withPromptKey(*unit, mPad), deltaFrame(), gain);
      } else if (!aiHeld) {
        if (unit->mCheckType >= kCheckMash && unit->mCheckType <= kCheckRotate) {
          success = unit->answerAi(deltaSec(), system, player.mbPartnerWait);
        } else {
          success = link().decidePrompt(mSlotNo, request);
        }
      }
    }
    markVisible(system, *unit, computer);
    if (success && !fired) {
      fired = true;
      fire(system, *unit, player);
    }
  }
  planDraw(system);
}
