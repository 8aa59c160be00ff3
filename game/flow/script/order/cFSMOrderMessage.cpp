// The order set's message orders: a message line opened in the players'
// windows and reported once its window has closed and a margin has passed,
// the partner's line (only while the computer plays a partner that can
// speak), and the windows closed on demand.
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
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
