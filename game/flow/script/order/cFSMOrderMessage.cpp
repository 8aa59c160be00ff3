// The order set's message and prompt orders: a message line opened in the
// players' windows and reported once its window has closed and a margin has
// passed, the partner's line (only while the computer plays a partner that
// can speak), the scenario's message line, the windows closed on demand, and
// the button prompts whose push writes a flag.
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/uFSMTask.h"
#include "game/interface/sActionButton.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sMessage.h"
#include "game/pawn/player/uPlayer.h"

namespace ordermessage {
// The main system's status bit of a running event.
constexpr u32 kStatusEventRunning = 0x400;
// The message id of player 1 that means "the same as player 0's".
constexpr u16 kSameMessage = 60000;
// The voice argument every order's message passes.
constexpr s32 kVoiceArgument = 2;
// Window selectors: window 0, window 1, both, the starter's.
constexpr u32 kWindow0 = 1, kWindow1 = 2, kBothWindows = 3, kStarterWindow = 10;
constexpr u32 kBoth = 0xFFFFFFFFu;  // the message system's selector of windows 0 and 1

bool eventRunning() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->getStatusFlag() & kStatusEventRunning) != 0;
}

u16 messageOf(const cFSMOrder::FuncParamMessage& param, u32 player) {
  if (player == 1 && param.mMesId_Pl2 != kSameMessage) return param.mMesId_Pl2;
  return param.mMesId;
}
}  // namespace ordermessage

using namespace ordermessage;

void cFSMOrder::orderMessageEnter(cAIFSMAgent* agent) {
  FuncParamMessage* param = getParam<FuncParamMessage>(agent);
  if (!param) return;
  if (eventRunning() && param->mCancelInCam) {
    report(*param);
    return;
  }
  clearReport(*param);
  param->mMarginLeft = param->mMarginSec;
  sMessage* messages = sMessage::get();
  if (param->mType != 0 || !messages) return;
  u32 window = 0;
  u16 id = param->mMesId;
  switch (param->mPlFlag) {
    case kWindow0:
      window = 0;
      id = messageOf(*param, 0);
      break;
    case kWindow1:
      window = 1;
      id = messageOf(*param, 1);
      break;
    case kBothWindows:
      window = kBoth;
      break;
    case kStarterWindow:
      // A starter outside the four windows opens nothing.
      if (mAHStarter >= sMessage::kWindowNum) return;
      window = mAHStarter;
      id = messageOf(*param, mAHStarter);
      break;
    default:
      return;
  }
  const s32 speaker = messages->openMessage(param->mListNo, param->mMesTab, id, param->mDispSec, window, kVoiceArgument);
  holdMessageSpeaker(speaker, window);
}

// A message whose speaker is not a player slot (the answer's low four bits
// 4 or more: the stage's partner is 7) holds that speaker while the window
// shows it, through the scenario's message-hold task; the answer's 0x20 asks
// for the hold sounds.
void cFSMOrder::holdMessageSpeaker(s32 speaker, u32 window) {
  constexpr u32 kFirstOtherSpeaker = 4;
  constexpr s32 kHoldRow = 4;
  constexpr u32 kHoldMask = 0x10;
  sScenario* scenario = sScenario::get();
  if (speaker < 0 || (u32(speaker) & cScenarioArg::kHoldSlotMask) < kFirstOtherSpeaker || !scenario) return;
  auto* hold = new cScenarioArg;
  hold->mHold = u32(speaker);
  hold->mWindow = window == kBoth ? -1 : s32(window);
  if (cScenario* trigger = scenario->entryAreaHit(&cScenarioArg::runMessageHold, nullptr, 0, hold, nullptr, kHoldMask, kHoldRow))
    trigger->mStatus |= sScenario::kTemporary;
}

void cFSMOrder::orderMessageUpdate(cAIFSMAgent* agent) {
  FuncParamMessage* param = getParam<FuncParamMessage>(agent);
  if (!param) return;
  const sMessage* messages = sMessage::get();
  u32 window = 0;
  switch (param->mPlFlag) {
    case kWindow0:
      window = 0;
      break;
    case kWindow1:
    case kBothWindows:
      if (param->mPlFlag == kBothWindows && messages && messages->isMessageShown(0))
        return clearReport(*param);
      window = 1;
      break;
    case kStarterWindow:
      if (mAHStarter >= sMessage::kWindowNum) return clearReport(*param);
      window = mAHStarter;
      break;
    default:
      return clearReport(*param);
  }
  if (messages && messages->isMessageShown(window)) return clearReport(*param);
  if (param->mMarginLeft <= 0.0f) return report(*param);
  param->mMarginLeft -= getDeltaTime();
  clearReport(*param);
}

void cFSMOrder::orderMessageClr(cAIFSMAgent* agent) {
  const FuncParamMessageClr* param = getParam<FuncParamMessageClr>(agent);
  sMessage* messages = sMessage::get();
  if (!param || !messages) return;
  switch (param->mPlFlag) {
    case kWindow0:
      messages->closeMessage(0);
      break;
    case kWindow1:
      messages->closeMessage(1);
      break;
    case kStarterWindow:
      if (mAHStarter < sMessage::kWindowNum) messages->closeMessage(s32(mAHStarter));
      break;
    default:
      for (u32 w = 0; w < sMessage::kWindowNum; ++w) messages->closeMessage(s32(w));
      break;
  }
}

namespace ordermessage {
// The first of player slots 0 and 1 that the computer plays and that can
// speak; -1 when none.
s32 speakingPartner() {
  sPlayer* players = sPlayer::get();
  for (s32 slot = 0; slot < 2; ++slot) {
    const uPlayer* player = players ? players->getPlayer(slot) : nullptr;
    if (player && player->isComputerControlled() && !player->isInactive()) return slot;
  }
  return -1;
}

bool partnerSilenced() {
  sPlayer* players = sPlayer::get();
  for (s32 slot = 0; slot < 2; ++slot) {
    const uPlayer* player = players ? players->getPlayer(slot) : nullptr;
    if (player && player->isComputerControlled() && player->isInactive()) return true;
  }
  return false;
}
}  // namespace ordermessage

void cFSMOrder::orderMessageNPCEnter(cAIFSMAgent* agent) {
  FuncParamMessageNPC* param = getParam<FuncParamMessageNPC>(agent);
  if (!param) return;
  if (eventRunning() && param->mCancelInCam) {
    report(*param);
    return;
  }
  clearReport(*param);
  // An order set of a player speaks only for the partner the computer plays.
  if (cUnit* owner = getOwnerUnit(); owner && owner->isKindOf(&uPlayer::DTI)) {
    const uPlayer* self = static_cast<const uPlayer*>(owner);
    if (!self->isComputerControlled() || self->isInactive()) return;
  }
  const s32 slot = speakingPartner();
  if (slot < 0) return;
  param->mMarginLeft = param->mMarginSec;
  sMessage* messages = sMessage::get();
  if (param->mType != 0 || !messages) return;
  const u16 id = slot == 0 ? param->mMesId : param->mMesId_Pl2;  // "mMesId_Pl1" is the first
  u32 window = 0;
  switch (param->mPlFlag) {
    case kWindow0:
      window = 0;
      break;
    case kWindow1:
      window = 1;
      break;
    case kBothWindows:
      window = kBoth;
      break;
    case kStarterWindow:
      if (mAHStarter >= sMessage::kWindowNum) return;  // as "Message": no window for such a starter
      window = mAHStarter;
      break;
    default:
      return;
  }
  messages->openMessage(param->mListNo, param->mMesTab, id, param->mDispSec, window, kVoiceArgument);
}

void cFSMOrder::orderMessageNPCUpdate(cAIFSMAgent* agent) {
  FuncParamMessageNPC* param = getParam<FuncParamMessageNPC>(agent);
  if (!param) return;
  const sMessage* messages = sMessage::get();
  bool closed = false;
  switch (param->mPlFlag) {
    case kWindow0:
      closed = !messages || !messages->isMessageShown(0);
      break;
    case kWindow1:
      closed = !messages || !messages->isMessageShown(1);
      break;
    case kBothWindows:
      closed = !messages || (!messages->isMessageShown(0) && !messages->isMessageShown(1));
      break;
    case kStarterWindow:
      closed = mAHStarter < sMessage::kWindowNum && (!messages || !messages->isMessageShown(mAHStarter));
      break;
    default:
      break;
  }
  if (!closed && !partnerSilenced()) return clearReport(*param);
  if (param->mMarginLeft <= 0.0f) return report(*param);
  param->mMarginLeft -= getDeltaTime();
  clearReport(*param);
}

// ---- The scenario's message line

namespace ordermessage {
// The trigger is read only while the scenario system still holds it in the
// row its message triggers live in.
bool isHeld(const cScenario* trigger) {
  const sScenario* scenario = sScenario::get();
  if (!trigger || !scenario) return false;
  for (u32 n = 0; n < scenario->getRowNum(sScenario::kRecordRow); ++n)
    if (scenario->getRowTrigger(sScenario::kRecordRow, n) == trigger) return true;
  return false;
}
}  // namespace ordermessage

void cFSMOrder::orderMessageSceEnter(cAIFSMAgent* agent) {
  FuncParamMessageSce* param = getParam<FuncParamMessageSce>(agent);
  if (!param) return;
  if (eventRunning() && param->mCancelInCam) return report(*param);
  clearReport(*param);
  sScenario* scenario = sScenario::get();
  if (!scenario) return;
  s32 slot = -1;
  if (param->mPlFlag == kWindow0) slot = 0;
  if (param->mPlFlag == kWindow1) slot = 1;
  // A starter outside the four windows has no window: as "Message", none.
  if (param->mPlFlag == kStarterWindow && mAHStarter < sMessage::kWindowNum) slot = s32(mAHStarter);
  constexpr u8 kBound = 1;
  param->mpTrigger = scenario->addAreaHitTrigger(
      slot, param->mListNo, param->mMesTab, param->mMesId, param->mMesId_Pl2, param->mDispSec, param->mCameraId,
      param->mSePlayType, param->mSeResType, param->mSeNo, &param->mSePos, param->mbDispPl, kBound, param->mAttr_);
}

void cFSMOrder::orderMessageSceUpdate(cAIFSMAgent* agent) {
  FuncParamMessageSce* param = getParam<FuncParamMessageSce>(agent);
  if (!param) return;
  if (isHeld(param->mpTrigger) && param->mpTrigger->isLive()) return clearReport(*param);
  report(*param);
  param->mpTrigger = nullptr;
}

// ---- Prompts

namespace ordermessage {
// The prompt's answer: the flag is written, then the prompt that the order
// set's current record made is taken back two scenario steps later (the
// player's action on it runs first).
void onPromptPushed(cUnit* owner, s32 slot, s32 flagType, s32 flagNo, f32 flagValue) {
  const uFSMTask* task = owner ? owner->castTo<uFSMTask>() : nullptr;
  cFSMOrder* order = task ? task->mpOrder : nullptr;
  if (!order) return;
  order->setResultFlag(u32(flagType), u32(flagNo), flagValue != 0.0f);
  const cAIFSMAgent::Core* core = order->mAgent.getCurrentCore();
  ZeObject* record = core ? core->mpParam : nullptr;
  auto* prompt = record ? record->castTo<cFSMOrder::FuncParamActBtn>() : nullptr;
  sScenario* scenario = sScenario::get();
  if (!prompt || !scenario) return;
  auto* erase = new cFSMOrder::cScenarioArg_eraseActBtn;
  erase->mButton = prompt->mButton;
  constexpr u32 kEraseMask = 0x10;
  scenario->entryAreaHit(&cFSMOrder::cScenarioArg_eraseActBtn::step, nullptr, 0, erase, nullptr, kEraseMask,
                         sScenario::kRecordRow);
}
}  // namespace ordermessage

void cFSMOrder::orderActionButton(cAIFSMAgent* agent) {
  FuncParamActBtn* param = getParam<FuncParamActBtn>(agent);
  if (!param) return;
  clearReport(*param);
  param->mButton.remove();
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return;
  // Mode 1 binds the prompt to the zone of a scenario trigger; mode 0 to none.
  cAreaHit* zone = nullptr;
  if (param->mMode == 1) {
    const sScenario* scenario = sScenario::get();
    const SCE_AH_LIST* list =
        scenario && param->mAHSType <= 0x7FFFFFFFu ? scenario->getAHList(s32(param->mAHSType)) : nullptr;
    const cScenario* trigger = list ? list->getAreaHit(param->mAHSNo) : nullptr;
    zone = trigger && trigger->getShape() ? trigger->getAreaHit() : nullptr;
    if (!zone) return;
  } else if (param->mMode != 0) {
    return;
  }
  const s32 check = s32((param->mPushType << 8) | param->mBtnType);
  param->mButton.set(buttons->entry(mpTaskUnit.get(), 1, s32(param->mPlayerId), FuncParamActBtn::kKindNo,
                                    zone ? cActionButton::kModeFlags : cActionButton::kModeSlots, check,
                                    s32(param->mMessageType), f32(param->mGachaMass), zone, nullptr, 0, nullptr,
                                    -1, &onPromptPushed, s32(param->mFlagType), s32(param->mFlagNo),
                                    param->mFlagBool ? 1.0f : 0.0f, nullptr, 0));
}

void cFSMOrder::orderActionButtonHide(cAIFSMAgent* agent) {
  const FuncParamActBtnHide* param = getParam<FuncParamActBtnHide>(agent);
  sActionButton* buttons = sActionButton::get();
  if (param && buttons) buttons->setHide(param->mbHide, s32(param->mMessageType));
}
