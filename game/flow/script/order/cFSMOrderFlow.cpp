// The order set's result flag and its flow, flag and progress orders:
// finishing the set, its variables and flags, the clock, the progress
// number, stage jumps, event scenes, the chapter end, the game over and the
// stage's own event tasks.
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"

namespace orderflow {
// Offline every machine is the host.
bool isOnline() {
  // Without a game system the machine counts as offline, which matches isSessionHost returning
  // true in that case.
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game && game->mOnlineSession != 0;
}
bool isSessionHost() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return !game || game->mOnlineSession == 0 || game->mMemberIndex == game->mHostIndex;
}

s32 liveProgress() {
  sInfoMan* info = sInfoMan::get();
  // Falls back to 0 without the info manager.
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

void setGameFlagSync(u32 number, bool value) {
  if (aGame* game = aGame::get()) game->setGameFlagSync(number, value);
}
}  // namespace orderflow

using namespace orderflow;

// ---- Result flag

void cFSMOrder::setResultFlag(u32 type, u32 number, bool value) {
  // The type picks where the flag lives and which machine may write it. Game flag numbers from
  // kGameFlagNum up are dropped, and so are unknown types.
  switch (type) {
    case kSpaceLocal:
      setFreeFlag(value, number);
      return;
    case kSpaceGame:
      if (number >= kGameFlagNum) return;
      // This space writes the main state directly, while the three below go through aGame's
      // setGameFlagSync.
      if (cNoxMainState* main = cNoxMainState::get()) value ? main->setGameFlag(number) : main->clearGameFlag(number);
      return;
    case kSpaceHost:
      if (number < kGameFlagNum && isSessionHost()) setGameFlagSync(number, value);
      return;
    case kSpaceAll:
      if (number < kGameFlagNum) setGameFlagSync(number, value);
      return;
    case kSpaceGuest:
      // The offline test is needed because isSessionHost is true offline; without it a single
      // machine could not set a guest flag. Online, only members other than the host pass.
      if (number < kGameFlagNum && (!isOnline() || !isSessionHost())) setGameFlagSync(number, value);
      return;
    default:
      return;
  }
}

void cFSMOrder::report(const FuncParamFlag& flag) { setResultFlag(flag.mFlagType, flag.mFlagNo, flag.mFlagBool); }

void cFSMOrder::clearReport(const FuncParamFlag& flag) {
  // Clearing means writing the opposite of the script's value, so a flag reported as false is
  // cleared to true.
  setResultFlag(flag.mFlagType, flag.mFlagNo, !flag.mFlagBool);
}

// ---- Flow

void cFSMOrder::orderFinish(cAIFSMAgent*) { stop(); }

// Drops the enable bit alone; the other bits of mOrderFlag stay as they are.
void cFSMOrder::orderEnd(cAIFSMAgent*) { mOrderFlag &= ~kFlagEnable; }

void cFSMOrder::orderFreeIns(cAIFSMAgent* agent) {
  const FuncParamFreeS* param = getParam<FuncParamFreeS>(agent);
  if (!param || param->mSetTarget >= kFreeNum) return;
  s32& value = mFreeIns[param->mSetTarget];
  // Type 0 assigns and type 1 adds; other types leave the variable alone. The sum is made unsigned
  // since signed overflow is undefined: 2147483647 plus 1 gives -2147483648.
  if (param->mSetType == 0)
    value = param->mX;
  else if (param->mSetType == 1)
    value = s32(u32(value) + u32(param->mX));  // wraps as the machines expect, never traps
}

void cFSMOrder::orderFreeReal(cAIFSMAgent* agent) {
  const FuncParamFreeF* param = getParam<FuncParamFreeF>(agent);
  if (!param) return;
  // Real variables are numbered from kRealNoBase. A target below the base wraps to a huge unsigned
  // value, one below giving 4294967295, so the single range test rejects both ends.
  const u32 n = param->mSetTarget - kRealNoBase;
  if (n >= kFreeNum) return;
  if (param->mSetType == 0)
    mFreeReal[n] = param->mX;
  else if (param->mSetType == 1)
    mFreeReal[n] += param->mX;
}

void cFSMOrder::orderFlagEnter(cAIFSMAgent* agent) {
  const FuncParamSetFlag* param = getParam<FuncParamSetFlag>(agent);
  // This test and the one in orderFlagUpdate are opposites, so an order reports either once on
  // entry or on each update, not both.
  if (param && param->mSetOnce) report(*param);
}

void cFSMOrder::orderFlagUpdate(cAIFSMAgent* agent) {
  const FuncParamSetFlag* param = getParam<FuncParamSetFlag>(agent);
  if (param && !param->mSetOnce) report(*param);
}

// The variable is the low byte of its number less 16, as a byte: 10000 to
// 10031 give 0 to 31.
void cFSMOrder::orderTimer(cAIFSMAgent* agent) {
  const FuncParamTimer* param = getParam<FuncParamTimer>(agent);
  if (!param) return;
  // 10000 is 0x2710, whose low byte 16 gives 0; 10031 ends in 0x2F, 47, and gives 31. A low byte
  // under 16 wraps to 240 or more.
  const u8 n = u8(u8(param->mFreeRealNo) - 16u);
  if (n >= kFreeNum) return;
  switch (param->mSetType) {
    case FuncParamTimer::kStart:
      mTimerNo = s8(n);
      break;
    case FuncParamTimer::kStop:
      // Stops the clock whichever variable is named, though the number must still have passed the
      // range test.
      mTimerNo = -1;
      break;
    case FuncParamTimer::kClear:
      // Zeroes the variable only; mTimerNo is kept, so a clock running on it is not stopped.
      mFreeReal[n] = 0.0f;
      break;
    default:
      break;
  }
}

// ---- Progress and stages

void cFSMOrder::orderSceNo(cAIFSMAgent* agent) {
  const FuncParamS32* param = getParam<FuncParamS32>(agent);
  aGame* game = aGame::get();
  if (param && game) game->raiseProgressNo(param->mS32);
}

void cFSMOrder::orderJumpArea(cAIFSMAgent* agent) {
  const FuncParamJumpArea* param = getParam<FuncParamJumpArea>(agent);
  aGame* game = aGame::get();
  if (!param || !game || !getStageArea()) return;
  game->onStageMessage(s32(param->mJumpStageNo), s32(param->mJumpStagePosNo), 2);
  if (param->mDoSetSceNo) game->raiseProgressNo(s32(param->mSceNo));
}

void cFSMOrder::orderEventEnter(cAIFSMAgent* agent) {
  // The progress bound is compared in 64 bits so that neither side changes sign. With a bound of
  // 100 and a live progress of 100 the order returns at once, leaving the flag untouched.
  const FuncParamEvent* param = getParam<FuncParamEvent>(agent);
  if (!param) return;
  // The event plays only while the progress is below its bound.
  if (s64(param->mSceNo) <= s64(liveProgress())) return;
  // A negative entry means the event was not found; the jump is then skipped, but the flag is
  // still cleared below.
  const s32 entry = sEventPlayer::findEventEntry(param->mStageNo, param->mEventNo);
  aGame* game = aGame::get();
  if (entry >= 0 && game) {
    aGame::JumpRecord record;
    record.mJumpNo = entry;
    record.mRaiseProgress = 1;
    record.mProgressNo = u16(param->mSceNo);
    record.mPlaceKind = param->mSetPosType;
    record.mSetPos = param->mSetPos;
    record.mSetAngle = param->mSetAngle;
    record.mPlaceIndex = u8(param->mStartPosNo);
    const ZeVector3 pos = param->getPos();
    const ZeVector3 angle = param->getAngle();
    record.mPos[0] = pos.x, record.mPos[1] = pos.y, record.mPos[2] = pos.z;
    record.mAngle[0] = angle.x, record.mAngle[1] = angle.y, record.mAngle[2] = angle.z;
    game->requestAreaJump(record);
  }
  // Resets the flag on entry so that its later change, made by orderEventUpdate, can mark the end
  // of the wait.
  clearReport(*param);
}

void cFSMOrder::orderEventUpdate(cAIFSMAgent* agent) {
  const FuncParamEvent* param = getParam<FuncParamEvent>(agent);
  const aGame* game = aGame::get();
  // Waits on any pending jump of the game, not on this order's own. If entry requested none, the
  // first update with no jump pending reports.
  if (param && game && !game->hasPendingJump()) report(*param);
}

void cFSMOrder::orderChapter(cAIFSMAgent* agent) {
  const FuncParamChapter* param = getParam<FuncParamChapter>(agent);
  aGame* game = aGame::get();
  if (param && game) game->requestStageEnd(param->mStageNo, param->mStartPosNo);
}

void cFSMOrder::orderGameOver(cAIFSMAgent* agent) {
  const FuncParamGameOver* param = getParam<FuncParamGameOver>(agent);
  if (!param) return;
  // 0 and 1 name a player whose life is emptied first. Any other number, or an absent player,
  // still leads to the game over status.
  if (param->mS32 == 0 || param->mS32 == 1) {
    sPlayer* players = sPlayer::get();
    if (uPlayer* player = players ? players->getPlayer(param->mS32) : nullptr) player->setLife(0);
  }
  // The status word's writer takes the main lock itself.
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusGameOver);
}

// ---- The stage's event tasks

void cFSMOrder::orderEventTaskEnter(cAIFSMAgent* agent) {
  const FuncParamEventTask* param = getParam<FuncParamEventTask>(agent);
  aStageBase* stage = getStageArea();
  // The starter and the same four parameters go to checkEventTask on each update, so both calls
  // describe the same task.
  if (param && stage)
    stage->eventTask(mAHStarter, param->mParamS0, param->mParamS1, param->mParamF0, param->mParamF1);
}

void cFSMOrder::orderEventTaskUpdate(cAIFSMAgent* agent) {
  const FuncParamEventTask* param = getParam<FuncParamEventTask>(agent);
  aStageBase* stage = getStageArea();
  if (!param || !stage) return;
  // The flag follows the task: it is written on every update, with the script's value when the
  // check succeeds and the opposite when it does not.
  if (stage->checkEventTask(mAHStarter, param->mParamS0, param->mParamS1, param->mParamF0, param->mParamF1))
    report(*param);
  else
    clearReport(*param);
}
