// The argument kinds of scenario data and their task routines.
#include "game/flow/script/scenario/cScenarioArgKinds.h"

#include <iterator>

#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sMessage.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"

// Turns the stored arguments of scenario triggers into effects: area changes, messages, flag
// writes, checkpoints and state-machine starts. An argument acts by one of two routes:
// createButton enters a prompt whose push comes back through a pushed function, or runTask is
// called as a task and answers whether it goes on. Messages and state-machine boots have both
// routes, and these meet in one shared body, onButton or apply. A checkpoint does its work later,
// in apply on a copy, and a note needs end() after runTask to give the player back.
ZE_DTI_DEFINE(cScenarioArg_AreaJump, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cScenarioArg_Message, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cScenarioArg_Flag, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cScenarioArg_Note, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cScenarioArg_CHP, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cScenarioArg_BootFSM, cScenarioArg, 0, 0)

cResource* scenarioSoundSet(u32 kind) {
  // The stage kind does not fall back on the system's set: with no current stage it gives null,
  // and a note then stays silent.
  if (kind == kScenarioSeStage) {
    const aStageBase* stage = aStageBase::getCurrent();
    return stage ? stage->getStageSe() : nullptr;
  }
  const sNoxSound* sound = sNoxSound::get();
  // The && binds tighter than the ?:, so the kind and a live sound system are both required; kind
  // 2 gives null even with sound running.
  return kind == kScenarioSeSystem && sound ? sound->getSystemSe() : nullptr;
}

namespace {
constexpr u16 kArgGroupAttr = 6, kArgGroupEndAttr = 2;
// The row and mask of the checkpoint's service trigger, equal to the defaults of mPriority (4) and
// mDetectAttr (0x10) in cScenarioParam.
constexpr s32 kArgRow = 4;
constexpr u32 kArgMask = 0x10;

// The marker carries no member count, so only call order says what a group holds: each argGroup
// needs its argGroupEnd after the last member.
void argGroup(ZeObject* owner, ZePropertyList* list, const char* name) {
  list->addMarker(owner, ZeProperty::kGroup, name, kArgGroupAttr);
}
void argGroupEnd(ZeObject* owner, ZePropertyList* list) {
  list->addMarker(owner, ZeProperty::kGroupEnd, "", kArgGroupEndAttr);
}

// The stage's task controller starts the machine's task by name, who as its
// argument (the stage's own boot call, which also takes the unit index, is
// not there yet).
void bootStageTaskByName(const char* name, s32 who) {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (stage && name) stage->getTaskCtrl()->startTaskByName(name, u32(who));
}
}  // namespace

// Replaced through setBootFunc; null switches stage task boots off, since apply tests it before
// the call. A function's address is a constant initializer, so the pointer is set before any
// dynamic initialization runs.
cScenarioArg_BootFSM::BootFunc cScenarioArg_BootFSM::spBootFunc = &bootStageTaskByName;

// ---- Property lists.

void cScenarioArg_AreaJump::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The list gets a bare address and a kind, so the kind has to match the field's C++ type here
  // and in the lists below: a u16 field goes with kU16, a bool with kBool.
  list->addMember(this, "mAreaNo", ZeProperty::kU32, &mAreaNo);
  list->addMember(this, "mPosNo", ZeProperty::kS32, &mPosNo);
  argGroup(this, list, "Scenario No Set");
  list->addMember(this, "mbSetSceNo", ZeProperty::kBool, &mbSetSceNo);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  argGroupEnd(this, list);
  argGroup(this, list, "Player Point Set");
  list->addMember(this, "mbAddPlPoint", ZeProperty::kBool, &mbAddPlPoint);
  list->addMember(this, "mPlPoint", ZeProperty::kS32, &mPlPoint);
  argGroupEnd(this, list);
  argGroup(this, list, "Sound Set");
  list->addMember(this, "mSoundReqNo", ZeProperty::kS32, &mSoundReqNo);
  argGroupEnd(this, list);
}

void cScenarioArg_Message::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  argGroup(this, list, "Message Data");
  list->addMember(this, "mListNo", ZeProperty::kU8, &mListNo);
  list->addMember(this, "mMesTab", ZeProperty::kU16, &mMesTab);
  list->addMember(this, "mMesId", ZeProperty::kU16, &mMesId);
  list->addMember(this, "mMesId_Pl2", ZeProperty::kU16, &mMesId_Pl2);
  list->addMember(this, "mSec", ZeProperty::kF32, &mSec);
  list->addMember(this, "mEntry", ZeProperty::kU8, &mEntry);
  argGroupEnd(this, list);
  argGroup(this, list, "Camera Data");
  list->addMember(this, "mCameraId", ZeProperty::kS32, &mCameraId);
  list->addMember(this, "mDispPl", ZeProperty::kBool, &mDispPl);
  argGroupEnd(this, list);
  argGroup(this, list, "Se Data");
  list->addMember(this, "mSePlayType", ZeProperty::kU8, &mSePlayType);
  list->addMember(this, "mSeResType", ZeProperty::kU8, &mSeResType);
  list->addMember(this, "mSeNo", ZeProperty::kU16, &mSeNo);
  list->addMember(this, "mSePos", ZeProperty::kVector3, &mSePos);
  argGroupEnd(this, list);
}

void cScenarioArg_Flag::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mFlagType", ZeProperty::kU8, &mFlagType);
  list->addMember(this, "mFlagNo", ZeProperty::kU32, &mFlagNo);
  list->addMember(this, "mSetType", ZeProperty::kU8, &mSetType);
}

// runTask fills its copy with cSub::copyProperties, so a new field that apply reads has to be
// listed here as well.
void cScenarioArg_CHP::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mCHPType", ZeProperty::kU8, &mCHPType);
  list->addMember(this, "mStartPosNo", ZeProperty::kU32, &mStartPosNo);
  argGroup(this, list, "Scenario No");
  list->addMember(this, "mbSetSceNo", ZeProperty::kBool, &mbSetSceNo);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  argGroupEnd(this, list);
  argGroup(this, list, "Player Point");
  list->addMember(this, "mbAddPlPoint", ZeProperty::kBool, &mbAddPlPoint);
  list->addMember(this, "mPlPoint", ZeProperty::kS32, &mPlPoint);
  argGroupEnd(this, list);
}

void cScenarioArg_BootFSM::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // Selects which group below counts: 0 uses mFSMList alone, 1 uses mFSM, mSetActBtnOwner and
  // mTarget; apply does nothing for other values.
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  argGroup(this, list, "Boot FSM task");
  list->addMember(this, "mFSMList", ZeProperty::kClass, &mFSMList);
  argGroupEnd(this, list);
  argGroup(this, list, "Apply to Pawn");
  list->addMember(this, "mFSM", ZeProperty::kClass, &mFSM);
  list->addMember(this, "mSetActBtnOwner", ZeProperty::kBool, &mSetActBtnOwner);
  list->addMember(this, "mTarget", ZeProperty::kClass, &mTarget);
  argGroupEnd(this, list);
}

// ---- Prompts.

namespace {
// The main system's flags the area jump reads.
constexpr u32 kSysNoAreaJump = 0x2000, kSysJumpAlone = 0x80000;
constexpr s32 kBootPromptPriority[] = {31, 35, 64};

// Without a main state no flag counts as set, so area jumps are allowed and still need both
// players.
u32 scenarioSystemFlag() {
  const cNoxMainState* nox = cNoxMainState::get();
  return nox ? nox->mSystemFlag : 0;
}

// Packs the push type above the button type's low 8 bits: push 2 and button 3 give 0x203, the
// defaults 1 and 1 give 0x101. A trigger without parameters gives 0.
s32 promptButtonWord(const cScenario* trigger) {
  const cScenarioParam* param = trigger ? trigger->getParam() : nullptr;
  return param ? s32((param->mActPushType << 8) | (param->mActBtnType & 0xFF)) : 0;
}

// Gives null for an owner that is missing or of another class; the handlers below pass it on, and
// onButton and apply take null as nothing to do.
cScenarioArg* scenarioArgOf(ZeObject* owner) { return owner ? owner->castTo<cScenarioArg>() : nullptr; }

// The three handlers share one signature because enterPrompt takes them as the same callback; only
// the boot handler reads the third value, who.
void pushedAreaJump(ZeObject* owner, s32 slot, s32, s32, f32) {
  cScenarioArg_AreaJump::onButton(scenarioArgOf(owner), slot);
}
void pushedMessage(ZeObject* owner, s32 slot, s32, s32, f32) {
  cScenarioArg_Message::onButton(scenarioArgOf(owner), slot);
}
void pushedBootFsm(ZeObject* owner, s32 slot, s32 who, s32, f32) {
  cScenarioArg_BootFSM::apply(scenarioArgOf(owner), slot, who);
}
}  // namespace

cActionButton* cScenarioArg_AreaJump::createButton(s32 slot, cScenario* trigger) {
  // With the jump-alone flag the trigger's own button settings are passed over for push type 1 and
  // button type 1. The same flag spares onButton the zone test.
  const s32 word = scenarioSystemFlag() & kSysJumpAlone ? 0x101 : promptButtonWord(trigger);
  return enterPrompt(slot, trigger, kPromptPriority, word, &pushedAreaJump, 0, 0);
}

cActionButton* cScenarioArg_Message::createButton(s32 slot, cScenario* trigger) {
  return enterPrompt(slot, trigger, kPromptPriority, promptButtonWord(trigger), &pushedMessage, slot, slot);
}

cActionButton* cScenarioArg_BootFSM::createButton(s32 slot, cScenario* trigger) {
  const cScenarioParam* param = trigger ? trigger->getParam() : nullptr;
  // The default mActBtnScePrio is 4, past the three-entry table, so a boot argument has no prompt
  // until its parameters choose 0, 1 or 2.
  if (!param || param->mActBtnScePrio >= std::size(kBootPromptPriority)) return nullptr;
  return enterPrompt(slot, trigger, kBootPromptPriority[param->mActBtnScePrio], promptButtonWord(trigger),
                     &pushedBootFsm, kNobody, slot);
}

// ---- Area jumps.

void cScenarioArg_AreaJump::onButton(cScenarioArg* arg, s32 slot) {
  const cScenarioArg_AreaJump* jump = arg ? arg->castTo<cScenarioArg_AreaJump>() : nullptr;
  const u32 system = scenarioSystemFlag();
  // Tested before the zone, so while jumps are barred a push does not even put the pusher into the
  // waiting action.
  if (!jump || (system & kSysNoAreaJump)) return;
  sPlayer* players = sPlayer::get();
  // Both players in the zone: a slot without a player counts as there.
  bool together = system & kSysJumpAlone;
  const cScenario* owner = jump->getOwner();
  // Without an owner or its area hit, together stays false and the push ends in waiting.
  if (!together && owner && owner->getAreaHit()) {
    const u32 bits = owner->getHitBits();
    together = true;
    for (s32 n = 0; n < 2; ++n) {
      // Bits are matched by mPlayerNo, not by the loop's slot. With hit bits 0x1, a lone player 0
      // may jump, but a present player 1 lacks bit 0x2 and holds the jump back.
      const uPlayer* player = players ? players->getPlayer(n) : nullptr;
      if (player && !(bits & (1u << player->mPlayerNo))) together = false;
    }
  }
  if (!together) {
    if (uPlayer* pusher = players && slot >= 0 ? players->getPlayer(slot) : nullptr)
      pusher->requestAction(kWaitAction, 0, nullptr, 0, 0);
    return;
  }
  aGame* game = aGame::get();
  // From here the jump is settled, and the progress number, sound and points follow only from this
  // path, so a push that ends in waiting grants nothing.
  if (game) game->onStageMessage(s32(jump->mAreaNo), jump->mPosNo, 1);
  if (game && jump->mbSetSceNo) game->raiseProgressNo(s32(jump->mSceNo));
  if (sNoxSound* sound = sNoxSound::get(); sound && jump->mSoundReqNo >= 0)
    sound->playSystemSe(jump->mSoundReqNo, jump);
  // Both slots get the points, whoever pushed and whether or not a player is in the slot.
  if (game && jump->mbAddPlPoint)
    for (s32 n = 0; n < 2; ++n) game->addRankPointsDirect(n, jump->mPlPoint, false);
}

// ---- Messages.

s32 cScenarioArg_Message::runTask(cScenarioArg* arg) {
  // onButton makes the same type test but returns nothing, so the task needs its own to finish on
  // a wrong argument.
  if (!arg || !arg->isKindOf(&cScenarioArg_Message::DTI)) return kTaskFinished;
  onButton(arg, -1);
  return kTaskContinue;
}

void cScenarioArg_Message::onButton(cScenarioArg* arg, s32 slot) {
  const cScenarioArg_Message* m = arg ? arg->castTo<cScenarioArg_Message>() : nullptr;
  sScenario* scenario = sScenario::get();
  if (!m || !scenario) return;
  // Both message ids go along unresolved, since the slot decides between them only in the note's
  // messageId(): slot 1 takes mMesId_Pl2 unless that is 60000, the mark for the same message.
  scenario->addAreaHitTrigger(slot, m->mListNo, m->mMesTab, m->mMesId, m->mMesId_Pl2, m->mSec, m->mCameraId,
                              m->mSePlayType, m->mSeResType, m->mSeNo, &m->mSePos, m->mDispPl, 1, 0);
}

namespace {
// What skips a note: the pad's decide and cancel bits, action key 15.
constexpr u32 kNoteSkipPad = 0x8001, kNoteNoSkipStatus = 0x800, kNotePlayerLow = 0x10, kNoteCancelled = 0x100;
constexpr s32 kNoteWaitAction = 105, kNoteSkipKey = 15;
// In seconds, as runTask takes cScenario::deltaSec() off it. Input during this time does not skip
// the note.
constexpr f32 kNoteSkipGuard = 0.5f;
}  // namespace

// The first run opens the window, plays the sound and holds the player; later runs watch the
// window, the skip input and the player's state. The hold and the wait action are undone in end(),
// so a started note must be ended through it.
s32 cScenarioArg_Note::runTask(cScenarioArg* arg) {
  cScenarioArg_Note* note = arg ? arg->castTo<cScenarioArg_Note>() : nullptr;
  sPlayer* players = sPlayer::get();
  uPlayer* player = note && players && note->mSlot >= 0 ? players->getPlayer(note->mSlot) : nullptr;
  if (!player) return kTaskFinished;
  sMessage* messages = sMessage::get();
  aGame* game = aGame::get();
  const u32 window = u32(note->mSlot);
  const u16 id = note->messageId();
  // Taken before mStarted is set, because the skip test further down also has to know that this is
  // the first run.
  const bool firstRun = note->mStarted == 0;
  if (firstRun) {
    note->mStarted = 1;
    note->mSkipGuard = kNoteSkipGuard;
    // List, table and id all 0 mean no message: the note then only sounds and holds the player. A
    // single nonzero one, such as id 7 in list 0, opens the window.
    if (messages && (note->mListNo || note->mMesTab || id))
      messages->openMessage(note->mListNo, note->mMesTab, id, note->mSec, window, 2);
    // Played from the set its kind names; nothing plays without one.
    sNoxSound* sound = sNoxSound::get();
    if (cResource* set = scenarioSoundSet(note->mSeResType); sound && set) {
      const f32 at[3] = {note->mSePos.x, note->mSePos.y, note->mSePos.z};
      if (note->mSePlayType == 1) sound->playSe(set, note->mSeNo, note);
      if (note->mSePlayType == 2) sound->playSeAt(set, note->mSeNo, note, at);
    }
    if (game) {
      // A hold already in force is released first, so the one that follows is requested afresh
      // with this note's mDispPl.
      if (game->isPlayerStopped(note->mSlot)) game->setPlayerStop(note->mSlot, false, false);
      game->setPlayerStop(note->mSlot, true, note->mDispPl);
    }
  }
  // Step 0 is undecided, 1 means the wait action was requested, 10 that this list needs none. If
  // the player cannot interact the step stays 0: an unbound note tries again next run, a bound one
  // finishes below.
  if (note->mPlayerStep == 0) {
    if (note->mListNo != kFileTable) {
      note->mPlayerStep = 10;
    } else if (player->canInteract(0)) {
      player->mExtWaitWord = 255;
      player->requestAction(kNoteWaitAction, 0, nullptr, -1, 0);
      ++note->mPlayerStep;
    }
  }
  const bool fileWindow = messages && messages->isFileWindowShown(window);
  bool showing = messages && messages->isShowingMessage(note->mListNo, note->mMesTab, id, window);
  // The reading window counts as this note's message even when isShowingMessage finds no match, so
  // the note does not take it for closed.
  if (!showing && note->mListNo == kFileTable && fileWindow) showing = true;
  // Another message has taken the window. The flag tells end() not to close it, and it stays set
  // for the rest of the note.
  if (!showing && messages && messages->isMessageShown(window)) note->mFlags |= kFlagKeepWindow;
  // Ends on the change from showing to not showing, so a window that is not up yet does not finish
  // the note. With mSec 0 the closing alone does not end it.
  bool finished = note->mSec > 0.0f && note->mWasShowing && !showing;
  const cNoxMainState* nox = cNoxMainState::get();
  if (!firstRun && note->mBound && !(nox && (nox->getStatusFlag() & kNoteNoSkipStatus))) {
    // The guard runs down only in runs that get this far, so time under the no-skip status does
    // not count. With steps of 0.25 s, 0.5 falls to 0 in two runs and the third reads the input.
    if (note->mSkipGuard <= 0.0f) {
      sNoxPad* pads = sNoxPad::get();
      if (game && (game->getPlayerPad(note->mSlot) & kNoteSkipPad)) {
        finished = true;
      } else if (pads && pads->isKeyboardCancelTrg() && !(player->mStatus & kNotePlayerLow) &&
                 !(player->mStatus2 & kNotePlayerLow)) {
        finished = true;
        // Only the keyboard cancel leaves this mark on the player; the pad and the action key end
        // the note without it.
        player->setStatusFlags2(kNoteCancelled);
      } else if (pads && pads->isActionKeyOn(kNoteSkipKey) && !(note->mListNo == kFileTable && fileWindow)) {
        // The action key is ignored while the reading window is up, where the pad bits and the
        // keyboard cancel still work.
        finished = true;
      }
    } else {
      note->mSkipGuard -= cScenario::deltaSec();
    }
  }
  // Outside the skip test, so neither the guard nor the first run delays it: a bound note ends as
  // soon as its player cannot interact or enters event mode 1.
  if (note->mBound && (!player->canInteract(0) || player->mEventMode == 1)) finished = true;
  // Stored after the closing test above, which needs the value of the run before.
  note->mWasShowing = showing ? 1 : 0;
  return finished ? kTaskFinished : kTaskContinue;
}

s32 cScenarioArg_Note::end(cScenarioArg* arg) {
  cScenarioArg_Note* note = arg ? arg->castTo<cScenarioArg_Note>() : nullptr;
  sPlayer* players = sPlayer::get();
  uPlayer* player = note && players && note->mSlot >= 0 ? players->getPlayer(note->mSlot) : nullptr;
  if (!player) return 0;
  sMessage* messages = sMessage::get();
  if (messages && messages->isMessageShown(u32(note->mSlot)) && !(note->mFlags & kFlagKeepWindow))
    messages->closeMessage(note->mSlot);
  // Only a player still in the wait action is reset; an action that has replaced it meanwhile is
  // left running.
  if (player->mActionNo == kNoteWaitAction) player->requestAction(0, 0, nullptr, -1, 0);
  if (aGame* game = aGame::get()) game->setPlayerStop(note->mSlot, false, note->mDispPl);
  return 0;
}

// ---- Game flags.

s32 cScenarioArg_Flag::runTask(cScenarioArg* arg) {
  const cScenarioArg_Flag* flag = arg ? arg->castTo<cScenarioArg_Flag>() : nullptr;
  if (!flag) return kTaskFinished;
  // Flag numbers past the game's 256 flags name nothing.
  if (flag->mFlagNo > cScenario::kFlagNoMax) return kTaskContinue;
  cNoxMainState* nox = cNoxMainState::get();
  // A local flag is written straight to the main state; the two shared types go through aGame's
  // synchronised call instead.
  if (flag->mFlagType == kLocal) {
    if (!nox) return kTaskContinue;
    if (flag->mSetType == kSet)
      nox->setGameFlag(flag->mFlagNo);
    else if (flag->mSetType == kClear)
      nox->clearGameFlag(flag->mFlagNo);
    else if (flag->mSetType == kToggle)
      nox->toggleGameFlag(flag->mFlagNo);
    return kTaskContinue;
  }
  if (flag->mFlagType != kHostShared && flag->mFlagType != kShared) return kTaskContinue;
  aGame* game = aGame::get();
  // Type 1 writes on the session host alone, type 2 on whichever machine runs the task. The task
  // goes on even where nothing was written.
  if (!game || (flag->mFlagType == kHostShared && !cScenario::isSessionHost())) return kTaskContinue;
  // The call takes an absolute value, so a toggle reads the flag here and sends its opposite: a
  // set flag sends false. Without a main state the flag counts as clear and true is sent.
  if (flag->mSetType == kSet)
    game->setGameFlagSync(flag->mFlagNo, true);
  else if (flag->mSetType == kClear)
    game->setGameFlagSync(flag->mFlagNo, false);
  else if (flag->mSetType == kToggle)
    game->setGameFlagSync(flag->mFlagNo, !(nox && nox->checkGameFlag(flag->mFlagNo)));
  return kTaskContinue;
}

// ---- Checkpoints.

s32 cScenarioArg_CHP::runTask(cScenarioArg* arg) {
  cScenarioArg_CHP* chp = arg ? arg->castTo<cScenarioArg_CHP>() : nullptr;
  sScenario* scenario = sScenario::get();
  if (!chp || !scenario) return kTaskFinished;
  cScenarioArg_CHP* copy = new cScenarioArg_CHP;
  if (!copy) return kTaskFinished;
  cSub::copyProperties(copy, chp, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  // The copy goes with the new trigger and is not deleted here; apply works on it, so later
  // changes to the original do not reach the checkpoint.
  scenario->entryAreaHit(&cScenarioArg_CHP::apply, nullptr, 0, copy, nullptr, kArgMask, kArgRow);
  // Finishing at once keeps it to one entry: another run would make another copy and another
  // trigger.
  return kTaskFinished;
}

s32 cScenarioArg_CHP::apply(cScenarioArg* arg) {
  const cScenarioArg_CHP* chp = arg ? arg->castTo<cScenarioArg_CHP>() : nullptr;
  // A kind other than 0 and 1 records nothing and is done: applying its
  // progress and points on every frame again would only pile them up.
  if (!chp || (chp->mCHPType != 0 && chp->mCHPType != 1)) return kTaskFinished;
  // Stands before every write, so one present player without life among the four slots cancels
  // progress, points, entry and save together.
  if (sPlayer* players = sPlayer::get())
    for (s32 slot = 0; slot < 4; ++slot)
      if (const uPlayer* player = players->getPlayer(slot); player && player->mLife <= 0)
        return kTaskFinished;
  sInfoMan* info = sInfoMan::get();
  if (chp->mbSetSceNo && info) {
    cGameInfo::Progress& progress = info->getLiveGameInfo().mProgress;
    // Progress only rises: with mSceNo 20 a live value of 30 stays, with 40 it becomes 40.
    if (progress.mProgress < s32(chp->mSceNo)) progress.mProgress = s32(chp->mSceNo);
  }
  aGame* game = aGame::get();
  if (chp->mbAddPlPoint && game)
    for (s32 slot = 0; slot < 2; ++slot) game->addRankPointsDirect(slot, chp->mPlPoint, false);
  if (info) info->getLiveGameInfo().mProgress.mStageEntry = s32(chp->mStartPosNo);
  // Comes last so that progress, points and stage entry are in place when the save is made.
  if (game) game->saveProgress(chp->mCHPType);
  return kTaskFinished;
}

// ---- State-machine boots.

s32 cScenarioArg_BootFSM::whoFromHitBits(u32 bits) {
  static const struct {
    u32 mBit;
    s32 mWho;
  } kWho[] = {{0x1, 0}, {0x2, 1}, {0x4, 2}, {0x8, 3}, {0x20, 10}};
  // The first matching row wins, so players come before the enemy and lower numbers before higher:
  // 0x22 gives 1, 0x20 gives 10. Bit 0x10 has no row and alone gives kNobody.
  for (const auto& row : kWho)
    if (bits & row.mBit) return row.mWho;
  return kNobody;
}

s32 cScenarioArg_BootFSM::runTask(cScenarioArg* arg) {
  if (!arg || !arg->isKindOf(&cScenarioArg_BootFSM::DTI)) return kTaskFinished;
  const cScenario* owner = arg->getOwner();
  apply(arg, -1, whoFromHitBits(owner ? owner->getHitBits() : 0));
  return kTaskContinue;
}

// Shared by the task, which passes slot -1 and who from the hit bits, and by the prompt's push,
// which passes the pusher's slot.
void cScenarioArg_BootFSM::apply(cScenarioArg* arg, s32 slot, s32 who) {
  cScenarioArg_BootFSM* boot = arg ? arg->castTo<cScenarioArg_BootFSM>() : nullptr;
  if (!boot) return;
  if (boot->mActType == kBootStageTasks) {
    // The slot stands in when nobody is named: slot 1 with who 1000 starts the tasks with 1. From
    // runTask with no known bit the starter is -1.
    const s32 starter = who == kNobody ? slot : who;
    for (u32 n = 0; n < boot->mFSMList.mLength; ++n) {
      ZeObject* entry = boot->mFSMList.at(n);
      // Empty entries and entries of another class are passed over, and the rest of the list still
      // starts.
      const cFSMRelate* relate = entry ? entry->castTo<cFSMRelate>() : nullptr;
      if (relate && spBootFunc) spBootFunc(relate->mFSMName.getText(), starter);
    }
    return;
  }
  if (boot->mActType != kApplyToPawns) return;
  const char* name = boot->mFSM.mFSMName.getText();
  sPlayer* players = sPlayer::get();
  // Stays null on the task route, whose slot is -1, so mSetActBtnOwner has an effect only on a
  // push.
  uPlayer* pusher = boot->mSetActBtnOwner && players && slot >= 0 ? players->getPlayer(slot) : nullptr;
  // A machine needs the pawn's hit node bound: the first one, when none is.
  auto applyTo = [name](uPawn* pawn) {
    if (const cHitTree::Node* first = pawn->mHit.getNode(0); first && !first->mpHit) pawn->bindHitNode();
    cFSMOrder::applyPawnFSM(pawn, name);
  };
  if (pusher) applyTo(pusher);
  for (u32 n = 0; n < boot->mTarget.getTargetCount(); ++n) {
    cUnit* unit = boot->mTarget.getLinkedUnit(n);
    // The pusher was served above, so it is skipped here and does not get the machine twice when
    // it is also a target. The isKindOf test is what makes the static_cast valid.
    if (unit && unit != pusher && unit->isKindOf(&uPawn::DTI)) applyTo(static_cast<uPawn*>(unit));
  }
}
