// The prompt request's own steps: filling, the per-frame player mask and the answer.
#include "game/pawn/work/cActionButton.h"

#include "core/unit/cUnit.h"
#include "game/interface/sActionButton.h"

ZE_DTI_DEFINE(cActionButton, ZeObject, 0, 0)

void cActionButton::request(cUnit* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode,
                            s32 message, f32 value, ZeObject* flagSource, const ZeDTI* eventRecord,
                            s32 eventArgument, cUnit* targetPawn, s32 targetAction, Callback callback,
                            s32 first, s32 second, f32 third, Test test, s32 testArgument) {
  mOwner = owner;
  mbHadOwner = owner != nullptr;
  mEnable = enable;
  mPlayer = player;
  mKindNo = kindNo;
  mMode = player < 7 ? mode : 0;
  mCheckCode = checkCode;
  mMessage = message;
  mValue = value;
  mpFlagSource = flagSource;
  mpEventRecord = eventRecord;
  mEventArgument = eventArgument;
  mTargetPawn = targetPawn;
  mTargetAction = targetAction;
  mpCallback = callback;
  mFirst = first;
  mSecond = second;
  mThird = third;
  mpTest = test;
  mTestArgument = testArgument;
  mActive = 0;
  mPressed = 0;
  mPlayerMask = 0;
  mUpdateCount = 0;
  sActionButton* system = sActionButton::get();
  mStamp = system ? system->newStamp() : 0;
}

void cActionButton::setFromDesc(cUnit* owner, const Desc& d) {
  request(owner, d.mEnable, d.mPlayer, d.mKindNo, d.mMode, d.mCheckCode, d.mMessage, d.mValue, d.mpFlagSource,
          d.mpEventRecord, d.mEventArgument, d.mpTargetPawn, d.mTargetAction, d.mpCallback, d.mFirst,
          d.mSecond, d.mThird, d.mpTest, d.mTestArgument);
}

void cActionButton::update() {
  ++mUpdateCount;
  mPressed = 0;
  mPlayerMask = 0;
  mActive = 0;
  cUnit* owner = mOwner.get();
  if (mbHadOwner && (!owner || !owner->isAlive())) return;
  if (!mEnable) return;
  u32 slots = 0;
  if (mPlayer >= 0 && mPlayer < kPlayerAny)
    slots = 1u << mPlayer;
  else if (mPlayer == kPlayerAny)
    slots = 0xf;
  if (mMode == kModeTest && mpTest) {
    u32 allowed = 0;
    for (s32 slot = 0; slot < 4; ++slot) {
      if ((slots >> slot & 1) && mpTest(owner, slot, mTestArgument) == 1) allowed |= 1u << slot;
      // The test may have taken the request back.
      if (!mpTest) return;
    }
    slots = allowed;
  }
  mPlayerMask = slots;
  mActive = slots != 0;
}

void cActionButton::execute(s32 slot) {
  mPressed = 1;
  if (mpCallback) mpCallback(mOwner.get(), slot, mFirst, mSecond, mThird);
}

void cActionButton::clear() {
  mOwner.clear();
  mbHadOwner = false;
  mEnable = 0;
  mActive = 0;
  mPlayerMask = 0;
  mpCallback = nullptr;
  mpTest = nullptr;
  mpFlagSource = nullptr;
  mTargetPawn.clear();
}
