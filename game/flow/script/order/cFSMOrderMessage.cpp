// The order set's message orders: a message line opened in the players'
// windows and reported once its window has closed and a margin has passed,
// and the windows closed on demand.
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sMessage.h"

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
  messages->openMessage(param->mListNo, param->mMesTab, id, param->mDispSec, window, kVoiceArgument);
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
      if (param->mPlFlag == kBothWindows && messages && messages->isMessageShown(0)) return clearReport(*param);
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
