// The lobbies' shared rules.
#include "game/interface/screen/uIdLobbyBase.h"

#include <cstring>

#include "core/math/ZeRect.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

// Runs a lobby as a set of numbered routines. On a normal frame move() lets a screen script take
// over first; otherwise syncRows() copies the slots of cGameSys into mRow, the input is gathered
// into one trigger word, and the current routine acts on both. Questions and notices live in a
// row's mStatus, which the drawing reads back. Online, players tell each other their state through
// network notices, so several routines wait until cGameSys shows the answer. Stage and character
// screens run embedded, entered through a full fade and mExitAction. With two local players the
// row sync and the loss checks are skipped.
static_assert(uIdLobbyBase::kNameBytes == cGameSys::kNameBytes);
static_assert(uIdLobbyBase::kMaxRowNum == cGameSys::kSlotNum);

namespace {

constexpr s32 kHostSlot = 0;
constexpr u32 kEmbedLine = 27;
constexpr s32 kCharaTries = 10, kSecretChara = 9;
// 0x200 is bit 9, the bit of character 9 in the unlock mask, so this and kSecretChara have to
// change together.
constexpr u32 kSecretCharaBit = 0x200;
// Where the host's start button sits, by option 0.
constexpr ZeRect kStartRect{996, 547, 1200, 597}, kStartRectOption{850, 547, 1054, 597};
// The main system's flags under which no routine runs.
constexpr u32 kQuietFlags = 0x400 | 0x100;
constexpr s32 kYes = 694, kNo = 695, kChoiceGap = 120, kStatusSize = 36;
// Indexed directly by a row's status in drawStatusText(), which relies on shownStatus() for the
// range. A new status needs its entry here at the same position.
constexpr s32 kStatusMessages[9] = {0, 1973, 1974, 1975, 1976, 1977, 1993, 1979, 1985};

bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyOn(key, false);
}

// Anything but the pad counts as keyboard input; without a pad manager the answer is false.
bool keyboardInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->getInputKind() != sNoxPad::kInputPad;
}

bool isQuiet() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kQuietFlags) != 0;
}

sNoxNetwork* network() { return sNoxNetwork::get(); }

// These statuses are drawn as a question with a yes and a no below it; the others are drawn as one
// plain message.
bool isAsking(s32 status) {
  return status == uIdLobbyBase::kStatusAskStart || status == uIdLobbyBase::kStatusAskClose ||
         status == uIdLobbyBase::kStatusAskLeave || status == uIdLobbyBase::kStatusAskRemove;
}

// The status the host's notice state shows on its row (kStatusNone for the
// other states).
s32 noticeStatus(s32 state) {
  if (state == cGameSys::kLobbyNotReady) return uIdLobbyBase::kStatusNotReady;
  if (state == cGameSys::kLobbyTeamsUneven) return uIdLobbyBase::kStatusLocalEmpty;
  return uIdLobbyBase::kStatusNone;
}

bool isGoneState(s32 state) { return state == cGameSys::kLobbyNone || state == cGameSys::kLobbyRemoved; }

}  // namespace

// The count is held to at least 1, because slots are later clamped to 0..mRowNum - 1 and that
// range must not be empty. A count of 0 becomes 1.
uIdLobbyBase::uIdLobbyBase(s32 rowNum, const KeyBit (&keys)[kKeyNum]) : mRowNum(std::clamp(rowNum, 1, kMaxRowNum)) {
  std::copy(std::begin(keys), std::end(keys), mKeys);
}

// An embedded screen still running goes with the lobby.
uIdLobbyBase::~uIdLobbyBase() {
  if (uIdMenu* embedded = mpEmbedded.get()) {
    embedded->setFix(false);
    embedded->kill();
  }
}

bool uIdLobbyBase::isTwoLocal() const {
  const cGameSys* game = startUpPage::game();
  return game && game->isSkirmKind2();
}

// Rebuilds the rows from cGameSys and puts the cursor on the player's own row. Unlike syncRows()
// it compares nothing with the earlier states and sends no settings.
void uIdLobbyBase::readRows() {
  cGameSys* game = startUpPage::game();
  if (!game) return;
  mOwnSlot = std::clamp(game->mLocalSlot, 0, mRowNum - 1);
  mCursor = mOwnSlot;
  mRowCount = 0;
  for (s32 r = 0; r < rowNum(); ++r) {
    Row& row = mRow[r];
    row.mKind = game->getSlotKind(r);
    // A leaving member's record is reset before the copies below, so the row takes over the reset
    // record and not the old one.
    if (game->getLobbyState(r) == cGameSys::kLobbyLeaving) game->resetSlotRecord(r);
    std::memcpy(row.mName, game->mMemberRecord[r], sizeof row.mName - 1);
    // The copy above takes one byte less than the field, and the end mark is set by hand, so a
    // name that fills the record still ends. syncRows() copies the same length and relies on this
    // byte staying 0.
    row.mName[sizeof row.mName - 1] = 0;
    row.mTeam = game->mTeamNo[r];
    row.mChara = std::clamp(game->mSide[r], 0, skirmMenu::kCharaNum - 1);
    row.mRank = game->mRecordState[r];
    row.mState = game->getLobbyState(r);
    if (row.mKind != 0) {
      ++mRowCount;
      row.mStatus = row.mState == cGameSys::kLobbyNone ? kStatusEmpty : kStatusNone;
      if (sNoxNetwork* n = network()) n->checkMemberRecord(r);
    } else {
      row.mStatus = kStatusNoSlot;
    }
  }
  // The host slot decides whether there is a lobby at all: while its state is kLobbyNone the
  // player does not count as joined, and syncRows() stops early.
  mJoined = mRow[kHostSlot].mState != cGameSys::kLobbyNone ? 1 : 0;
  if (!mJoined) mRow[kHostSlot].mStatus = kStatusNone;
  // A player without a slot of their own sees no lobby, so the kinds, states and statuses of the
  // rows are wiped.
  if (mRow[mOwnSlot].mState == cGameSys::kLobbyNone) {
    for (Row& row : mRow) row.mKind = row.mState = row.mStatus = 0;
    mJoined = 0;
  }
  // Set before the masks are read, since rowCharaMask() asks userOfRow(), which needs mSecondPad
  // and mOwnSlot for the partner's row.
  mSecondPad = game->mSecondPadUser;
  for (s32 r = 0; r < rowNum(); ++r) mRow[r].mCharaMask = rowCharaMask(r);
}

// The user whose records a row reads: the active pad's for the own row, the
// second pad's for the partner's row with two local players (-1 none).
s32 uIdLobbyBase::userOfRow(s32 r) const {
  if (r == mOwnSlot) {
    const sNoxPad* pads = sNoxPad::get();
    return pads ? pads->getActivePad() : 0;
  }
  const sNoxStorage* storage = sNoxStorage::get();
  // Online, another member's row gives -1, as does a second player who is not signed in.
  // rowCharaMask() then falls back to the mask for an unlock word of 0, and updateRank() stores
  // kRankNone.
  return isTwoLocal() && storage && storage->isSignedIn(mSecondPad) ? mSecondPad : -1;
}

u32 uIdLobbyBase::rowCharaMask(s32 r) const {
  const s32 user = userOfRow(r);
  sInfoMan* info = sInfoMan::get();
  if (user < 0 || !info) return skirmMenu::charaMask(0);
  // The player data is switched to the row's user for this one read. The pop has to follow on each
  // path, or later reads would go to the wrong user.
  info->pushUser(user);
  const u32 mask = skirmMenu::charaMask(skirmMenu::liveCharaWord(false));
  info->popUser();
  return mask;
}

// Works out the rank from the user's own records, for the current stage and the slot's character.
// The result goes to cGameSys and not to the row, so mStage and mSide must be up to date before
// the call; syncRows() copies it to the row online.
void uIdLobbyBase::updateRank(s32 r) {
  cGameSys* game = startUpPage::game();
  if (!game || r < 0 || r >= mRowNum) return;
  const s32 user = userOfRow(r);
  sInfoMan* info = sInfoMan::get();
  s32 rank = skirmMenu::kRankNone;
  if (user >= 0 && info) {
    info->pushUser(user);
    rank = skirmMenu::rankOfRecord(info->getLiveSystemInfo(), mRecordKind, mStage, game->mSide[r]);
    info->popUser();
  }
  // Caps the value at kRankNone, which stands for no rank, so a larger number is never stored.
  game->mRecordState[r] = std::min(rank, skirmMenu::kRankNone);
}

// ---- Per frame

u32 uIdLobbyBase::lobbyTrigger() const {
  u32 trg = skirmMenu::trigger(*this, -1);
  if (startUpPage::clicked(1, 2, 0)) trg |= kCharaBit;
  // Keyboard keys and the mouse click set the same bits as the pad, so the step functions test a
  // single word. An entry whose bit is 0 is not looked up.
  for (const KeyBit& k : mKeys)
    if (k.mBit && keyHeld(k.mKey)) trg |= k.mBit;
  return trg;
}

bool uIdLobbyBase::isLinkLost() const {
  const sNoxNetwork* n = network();
  const cNoxMainState* main = cNoxMainState::get();
  return (n && n->hasError()) || (main && (main->mStatusFlag & 0x2000));
}

// Clears the game's record and the row together. With the row back at kLobbyNone, the next member
// to take the slot is seen by syncRows() as a new arrival.
void uIdLobbyBase::resetRow(s32 r) {
  cGameSys* game = startUpPage::game();
  if (game) game->resetSlotRecord(r);
  mRow[r].mStatus = kStatusEmpty;
  mRow[r].mState = cGameSys::kLobbyNone;
}

// Returns true when a row's state changed this frame. False also covers the cases where nothing
// was compared: no game, no host, a lost link, no slot of one's own, or mJoined cleared by a
// routine that is starting or leaving.
bool uIdLobbyBase::syncRows() {
  // Cleared before the early returns, so that no row keeps showing a talking member once the sync
  // has stopped.
  for (Row& row : mRow) row.mVoice = 0;
  cGameSys* game = startUpPage::game();
  if (!game) return false;
  const s32 host = game->getLobbyState(kHostSlot);
  if (host == cGameSys::kLobbyNone || host == cGameSys::kLobbyLeaving) {
    game->resetSlotRecord(kHostSlot);
    return false;
  }
  if (isLinkLost() || game->getLobbyState(mOwnSlot) == cGameSys::kLobbyNone || !mJoined) return false;
  mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
  // The old rank is kept to see whether a new stage or character changed it. If it goes from 4 to
  // 2, the settings are sent once after the loop; if it stays 4, this alone sends nothing.
  const s32 ownRank = game->mRecordState[mOwnSlot];
  updateRank(mOwnSlot);
  bool send = game->mRecordState[mOwnSlot] != ownRank;
  bool changed = false;
  sNoxNetwork* n = network();
  for (s32 r = 0; r < rowNum(); ++r) {
    Row& row = mRow[r];
    if (row.mKind == 0) continue;
    std::memcpy(row.mName, game->mMemberRecord[r], sizeof row.mName - 1);
    row.mTeam = game->mTeamNo[r];
    row.mChara = std::clamp(game->mSide[r], 0, skirmMenu::kCharaNum - 1);
    row.mRank = game->mRecordState[r];
    // A member reported as gone is treated as leaving even while cGameSys still holds an older
    // state. The own slot is left out of that test.
    const s32 state = r != mOwnSlot && isMemberGone(r) ? cGameSys::kLobbyLeaving : game->getLobbyState(r);
    if (state != row.mState) {
      changed = true;
      // Someone has taken an empty slot: the empty text goes, the record is checked, and the
      // player's own settings are sent again so that the newcomer receives them.
      if (row.mState == cGameSys::kLobbyNone) {
        row.mStatus = kStatusNone;
        if (n) n->checkMemberRecord(r);
        send = true;
      }
      // resetRow() has already set the row to kLobbyNone, so the loop moves on without storing the
      // state below, which would undo that.
      if (state == cGameSys::kLobbyNone || state == cGameSys::kLobbyLeaving) {
        resetRow(r);
        continue;
      }
      // The host's notices (not ready, uneven teams) show on its row, for
      // the others, until its state changes again.
      if (r == kHostSlot && !isHost()) {
        // Example: the host goes from kLobbyNotReady to kLobbyJoined. The new state has no notice,
        // the old one had kStatusNotReady, and the row still shows it, so it is cleared. A status
        // that came from elsewhere does not match and stays.
        const s32 shown = noticeStatus(state);
        if (shown != kStatusNone) row.mStatus = shown;
        else if (noticeStatus(row.mState) != kStatusNone && row.mStatus == noticeStatus(row.mState))
          row.mStatus = kStatusNone;
      }
      // Stored after the notice test, which needs the previous state.
      row.mState = state;
    }
    row.mVoice = n && n->isMemberTalking(r) ? 1 : 0;
  }
  if (send && n) n->sendMemberSettings(mOwnSlot);
  return changed;
}

void uIdLobbyBase::move() {
  if (uIdScreens::runScript(*this)) return;
  // The quiet flags stop the routines and the input, but the nodes are still placed, so the lobby
  // stays laid out.
  if (!isQuiet()) stepRoutines();
  placeNodes();
}

void uIdLobbyBase::stepRoutines() {
  // The rows are synced before any routine runs, so a routine decides on this frame's states.
  if (!isTwoLocal() && syncRows()) onRowStatesChanged();
  const u32 trg = lobbyTrigger();
  sNoxNetwork* n = network();
  // The derived lobby gets the routine first, and true ends the step. The number is read again for
  // the switch, so a derived lobby may also change the routine and return false.
  if (stepOwnRoutine(getRoutine())) return;
  switch (getRoutine()) {
    case kRoutineOpen:
      mMode = kModeOpening;
      resetFade(0);
      setRoutine(skirmMenu::kRoutineFadeIn);
      break;
    case skirmMenu::kRoutineFadeIn: {
      if (!stepFadeIn(0)) break;
      if (checkLosses()) break;
      const cGameSys* game = startUpPage::game();
      // This play kind has a session request to finish before input is taken, so it passes through
      // kRoutineEntryWait; the others become idle at once.
      if (game && game->mPlayMode == cGameSys::kModeSkirm && game->mPlayKind == 1) {
        if (n) n->requestSessionTask5(1);
        setRoutine(kRoutineEntryWait);
      } else {
        mMode = kModeIdle;
        setRoutine(kRoutineIdle);
      }
      break;
    }
    case kRoutineEntryWait:
      if (n && n->isBusy()) break;
      if (n && isHost()) n->updateSessionByMode();
      mMode = kModeIdle;
      setRoutine(kRoutineIdle);
      break;
    case kRoutineIdle:
      stepIdle();
      break;
    case kRoutineAskStart:
      stepAskStart(trg);
      break;
    case kRoutineStartBlink:
    case kRoutineLeaveBlink:
    case kRoutineRemoveBlink:
    case kRoutineStartWaitResult:
    case kRoutineStartWait:
    case kRoutineLeaveWait:
    case kRoutineUnready:
    case kRoutineRemoveLeave:
      stepTimedRoutine(getRoutine());
      break;
    case kRoutineStartSession: {
      // Below 0 the start failed and the lobby is left as cancelled, above 0 it moves on to wait
      // for the result, and 0 keeps this routine running for another frame.
      const s32 r = stepStartSession();
      if (r < 0) {
        skirmMenu::setCancelled(*this);
        mExitAction = kExitLeave;
        setRoutine(skirmMenu::kRoutineFadeFull);
      } else if (r > 0) {
        // With mJoined at 0, syncRows() returns early from here on, so the rows keep their last
        // look while the game starts.
        mJoined = 0;
        setRoutine(kRoutineStartWaitResult);
      }
      break;
    }
    case kRoutineAskLeave:
      stepAskLeave(trg);
      break;
    case kRoutineReady:
      stepReady(trg);
      break;
    case kRoutineAskRemove:
      stepAskRemove(trg);
      break;
    case kRoutineNotReady:
      stepNotReady(trg);
      break;
    case skirmMenu::kRoutineLossWait:
      // A lobby leaves its online flow cancelled, not failed.
      skirmMenu::stepRoutine(*this);
      if (getRoutine() == skirmMenu::kRoutineFadeFull) {
        skirmMenu::setCancelled(*this);
        mExitAction = kExitLeave;
      }
      break;
    case uIdStartUp22::kRoutineStart:
    case uIdStartUp22::kRoutineStartWait:
    case uIdStartUp22::kRoutineStartDone:
      stepSelection();
      break;
    case skirmMenu::kRoutineFadeOut:
      if (stepFadeOut(0)) {
        // The exit action is an offset from kRoutineDone, so the kExit values and the routine
        // numbers must stay in step. The sub-step goes back to 0 because stepEmbedded() starts
        // from there.
        setRoutine(u8(skirmMenu::kRoutineDone + mExitAction));
        setSubStep(0);
      }
      break;
    case skirmMenu::kRoutineDone:
      mJoined = 0;
      if (sId* id = sId::get()) id->resetSlots(1, 0);
      skirmMenu::stepRoutine(*this);
      break;
    case kRoutineStageEmbed:
    case kRoutineCharaEmbed:
      stepEmbedded(getRoutine() == kRoutineStageEmbed);
      break;
    default:
      skirmMenu::stepRoutine(*this);
      break;
  }
}

// The lobby column of the family's loss checks.
bool uIdLobbyBase::checkLosses() {
  // True means that the routine has been switched to a loss, so a caller must return at once and
  // not set a routine of its own. Two local players have no connection to lose.
  if (isTwoLocal()) return false;
  sNoxNetwork* n = network();
  s32 box = 0;
  // The first match wins: a lost connection hides an ended session, and that hides a removal.
  if (skirmMenu::isConnectionLost()) {
    box = skirmMenu::kBoxLost;
    if (n) n->requestSessionTask11();
  } else if (skirmMenu::isSessionEnded(false)) {
    box = skirmMenu::kBoxEnded;
  } else if (skirmMenu::isRemoved(false)) {
    box = skirmMenu::kBoxRemoved;
  }
  if (box == 0) return false;
  onLoss();
  mMode = kModeBusy;
  mJoined = 0;
  mBoxKind = box;
  startUpPage::setMap(0, 0);
  if (box == skirmMenu::kBoxRemoved) {
    // The leave request follows a frame later, once co-op play has ended.
    if (n) n->endCoopPlay();
    if (sId* id = sId::get()) id->resetSlots(1, 0);
    setRoutine(kRoutineRemoveLeave);
  } else {
    setRoutine(skirmMenu::kRoutineLossBox);
  }
  return true;
}

// ---- Idle input

bool uIdLobbyBase::stepStart(u32 trg) {
  sId* id = sId::get();
  if (!isHost()) {
    startUpPage::setMap(kPartnerMap, 0);
    return false;
  }
  startUpPage::setMap(kHostMap, 0);
  // The clickable area follows the start button, whose place depends on option 0.
  if (id) id->setEntryRect(kHostMap, 0, mOption0 ? kStartRectOption : kStartRect);
  if (!skirmMenu::hasDecide(trg) && !(id && id->isIdHitSecondLast(-1, 0, 0))) return false;
  mCursor = kHostSlot;
  // The default text for a refusal. startRefusal() returns 0 when the game may start; otherwise it
  // returns the notice for the others and can replace this status through the pointer.
  s32 status = kStatusNotReady;
  if (const s32 notice = startRefusal(&status); notice != 0) {
    playSe71();
    startNotice(notice, status);
    return true;
  }
  playSe69();
  mRow[mOwnSlot].mStatus = kStatusAskStart;
  startUpPage::setMap(kAskHostMap, 0);
  setRoutine(kRoutineAskStart);
  return true;
}

// The host's notice to the others, shown on its row for 3 s.
void uIdLobbyBase::startNotice(s32 notice, s32 status) {
  if (sNoxNetwork* n = network()) n->sendMenuNotice(kHostSlot, notice);
  mRow[mOwnSlot].mStatus = status;
  // stepNotReady() counts this down and then sends kLobbyJoined, which takes the notice off the
  // other players' screens.
  mLobbyTimer = kNoticeSeconds;
  setRoutine(kRoutineNotReady);
}

// Nothing is given up yet: this puts the question on the own row, worded as closing for the host
// and leaving for a partner, and stepAskLeave() carries out the answer.
bool uIdLobbyBase::stepLeave(u32 trg) {
  if (!skirmMenu::hasCancel(trg) && !startUpPage::clickedBack()) return false;
  if (sId* id = sId::get()) id->resetSlots(1, 0);
  playSe64();
  mCursor = mOwnSlot;
  startUpPage::setMap(isHost() ? kAskHostMap : kAskPartnerMap, 0);
  mRow[mOwnSlot].mStatus = isHost() ? kStatusAskClose : kStatusAskLeave;
  setRoutine(kRoutineAskLeave);
  return true;
}

// The same slot in the idle input serves both sides: a partner reports ready here, while the host
// opens the stage selection.
bool uIdLobbyBase::stepReadyOrStage(u32 trg) {
  sId* id = sId::get();
  if (!isHost()) {
    if (!skirmMenu::hasDecide(trg) && !(id && id->isIdHitSecondLast(-1, 0, 0))) return false;
    playSe69();
    mCursor = mOwnSlot;
    mRow[mOwnSlot].mStatus = kStatusNone;
    // The own state is not set here. stepReady() accepts a cancel once cGameSys shows the slot as
    // ready.
    if (sNoxNetwork* n = network()) n->sendMenuNotice(mOwnSlot, cGameSys::kLobbyReady);
    mMode = kModeWaiting;
    setRoutine(kRoutineReady);
    if (id) id->resetSlots(1, 0);
    startUpPage::setMap(kReadyMap, 0);
    return true;
  }
  if (!(trg & kStageBit) && !startUpPage::clicked(3, 3, 0)) return false;
  playSe69();
  mMode = kModeBusy;
  mExitAction = kExitStage;
  setRoutine(skirmMenu::kRoutineFadeFull);
  return true;
}

// On the own row this opens the character screen; on another member's row it shows their gamer
// card, unless option 0 is set.
bool uIdLobbyBase::stepCharaOrCard(u32 trg) {
  if (!(trg & kCharaBit)) return false;
  const s32 r = std::clamp(mCursor, 0, mRowNum - 1);
  const Row& row = mRow[r];
  if (row.mKind == 0 || isGoneState(row.mState)) return false;
  if (r == mOwnSlot) {
    playSe69();
    mMode = kModeBusy;
    mExitAction = kExitChara;
    // The slot and pad are stored now because the screen is created later, after the fade out.
    mTargetSlot = mOwnSlot;
    const sNoxPad* pads = sNoxPad::get();
    mTargetPad = pads ? pads->getActivePad() : 0;
    setRoutine(skirmMenu::kRoutineFadeFull);
    return true;
  }
  if (mOption0) return false;
  playSe69();
  if (sNoxNetwork* n = network()) n->showMemberGamerCard(r);
  return true;
}

void uIdLobbyBase::stepKeyboardFlag() {
  cGameSys* game = startUpPage::game();
  sInfoMan* info = sInfoMan::get();
  if (!game) return;
  // The flag is 1 when input does not come from the pad and the control type setting is 0.
  // Changing from keyboard to pad turns 1 into 0 and sends it once; the next frame finds it equal
  // and returns.
  const s32 flag = keyboardInput() && info && info->getSettingWord(sInfoMan::kCtrlType) == 0 ? 1 : 0;
  if (game->mKeyboardFlag[mOwnSlot] == flag) return;
  game->mKeyboardFlag[mOwnSlot] = flag;
  if (sNoxNetwork* n = network()) n->sendMemberKeyboardFlag(mOwnSlot);
}

// The host removes the member under the cursor.
bool uIdLobbyBase::stepRemove(u32 trg) {
  const s32 r = mCursor;
  if (!isHost() || r == mOwnSlot || r < 0 || r >= mRowNum) return false;
  if (!(trg & kRemoveBit) && !startUpPage::clicked(0, 0, 0)) return false;
  const Row& member = mRow[r];
  if (isGoneState(member.mState)) return false;
  const sNoxNetwork* n = network();
  if (!n || n->getMemberInfoByte(r) == 0) return false;
  playSe69();
  mMode = kModeBusy;
  // The later steps use this stored row and not the cursor.
  mRemoveRow = r;
  mRow[r].mStatus = kStatusAskRemove;
  if (sId* id = sId::get()) id->resetSlots(1, 0);
  startUpPage::setMap(kAskPartnerMap, 0);
  setRoutine(kRoutineAskRemove);
  return true;
}

// The slot's character steps over its user's unlocked ones, by the
// shoulder buttons, then by the wheel over the row's entry.
bool uIdLobbyBase::stepOwnChara(s32 slot, u32 rep, s32 wheelEntry) {
  cGameSys* game = startUpPage::game();
  if (!game) return false;
  const u32 mask = mRow[slot].mCharaMask;
  // The secret character needs its own bit in the mask as well as the general check.
  auto usable = [mask](s32 c) {
    return skirmMenu::isCharaOpen(mask, c) && (c != kSecretChara || (mask & kSecretCharaBit));
  };
  const s32 old = std::clamp(game->mSide[slot], 0, skirmMenu::kCharaNum - 1);
  s32 chara = old;
  // With both buttons down, stepping up wins.
  const s32 dir = (rep & kCharaUpBit) ? 1 : (rep & kCharaDownBit) ? -1 : 0;
  if (dir != 0) {
    s32 c = old;
    for (s32 n = 0; n < kCharaTries; ++n) {
      // Adding kCharaNum before the remainder keeps a step down from 0 in range: 0 - 1 + kCharaNum
      // gives the last character.
      c = (c + dir + skirmMenu::kCharaNum) % skirmMenu::kCharaNum;
      if (usable(c)) {
        chara = c;
        break;
      }
    }
  }
  // The wheel is read when the buttons led to no new character. It passes over locked characters
  // as well, and stops when a step no longer moves the number.
  if (chara == old) {
    if (const sId* id = sId::get()) {
      s32 c = old;
      for (s32 n = 0; n < kCharaTries; ++n) {
        const s32 next = id->stepByWheelAmount(c, wheelEntry, skirmMenu::kCharaNum - 1, 0, 1, 0);
        if (next == c) break;
        c = next;
        if (usable(c)) {
          chara = c;
          break;
        }
      }
    }
  }
  if (chara == old) return false;
  game->mSide[slot] = chara;
  mRow[slot].mChara = chara;
  // The rank depends on the character just stored in mSide, and it is renewed before the settings
  // are sent.
  updateRank(slot);
  if (sNoxNetwork* n = network()) n->sendMemberSettings(slot);
  playSe66();
  mCursor = slot;
  return true;
}

// ---- Confirmations and waits

void uIdLobbyBase::stepAskStart(u32 trg) {
  if (isLinkLost()) return;
  cGameSys* game = startUpPage::game();
  sId* id = sId::get();
  // Checked again on each frame of the question, since a member may leave or change state while
  // the host is deciding. The question then turns into a not-ready notice.
  if (!isStartStillValid()) {
    startNotice(cGameSys::kLobbyNotReady, kStatusNotReady);
    return;
  }
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
    onStartConfirmed();
    playSe70();
    if (id) id->resetSlots(1, 0);
    // The host's state is set here as well as sent, without waiting for it to come back as
    // stepReady() does for a partner.
    if (game) game->setLobbyState(mOwnSlot, cGameSys::kLobbyReady);
    if (sNoxNetwork* n = network()) n->sendMenuNotice(mOwnSlot, cGameSys::kLobbyReady);
    mMode = kModeBusy;
    mRow[mOwnSlot].mBlink = 1;
    mRow[mOwnSlot].mBlinkTimer = kBlinkSeconds;
    setRoutine(kRoutineStartBlink);
  } else if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe64();
    if (id) id->resetSlots(1, 0);
    mRow[mOwnSlot].mStatus = kStatusNone;
    setRoutine(kRoutineIdle);
  }
}

void uIdLobbyBase::stepAskLeave(u32 trg) {
  // A loss goes before the answer, so its box replaces the question.
  if (checkLosses()) return;
  sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
    // Co-op play ends on the answer; the session request follows in stepTimedRoutine() after the
    // blink.
    if (sNoxNetwork* n = network()) n->endCoopPlay();
    mMode = kModeBusy;
    mJoined = 0;
    playSe69();
    if (id) id->resetSlots(1, 0);
    mRow[mOwnSlot].mBlink = 1;
    mRow[mOwnSlot].mBlinkTimer = kBlinkSeconds;
    setRoutine(kRoutineLeaveBlink);
  } else if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe64();
    if (id) id->resetSlots(1, 0);
    mRow[mOwnSlot].mStatus = kStatusNone;
    setRoutine(kRoutineIdle);
  }
}

void uIdLobbyBase::stepReady(u32 trg) {
  if (checkLosses()) return;
  const sNoxNetwork* n = network();
  // A negative result is a failed start and 1 a successful one; other values keep the partner
  // waiting.
  const s32 started = n ? n->getStartResult() : 0;
  if (started < 0) {
    mBoxKind = skirmMenu::kBoxStartFailed;
    mMode = kModeBusy;
    mJoined = 0;
    startUpPage::setMap(0, 0);
    setRoutine(skirmMenu::kRoutineLossBox);
    return;
  }
  if (started == 1) {
    playSe70();
    mJoined = 0;
    mCancel = mCancelled = 0;
    mMode = kModeBusy;
    mBoxKind = skirmMenu::kBoxLobbyWait;
    mLobbyTimer = kStartWaitSeconds;
    setRoutine(kRoutineStartWaitResult);
    return;
  }
  const cGameSys* game = startUpPage::game();
  // Until the ready state has arrived a cancel is ignored. Otherwise kRoutineUnready could find
  // the old kLobbyJoined and finish before the ready notice had taken effect.
  if (!game || game->getLobbyState(mOwnSlot) != cGameSys::kLobbyReady) return;
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe64();
    if (sNoxNetwork* ask = network()) ask->sendMenuNotice(mOwnSlot, cGameSys::kLobbyJoined);
    mMode = kModeBusy;
    setRoutine(kRoutineUnready);
  }
}

void uIdLobbyBase::stepAskRemove(u32 trg) {
  if (isLinkLost()) return;
  Row& member = mRow[std::clamp(mRemoveRow, 0, mRowNum - 1)];
  // The member left while the question was open, so there is nobody to remove.
  if (member.mState == cGameSys::kLobbyNone) {
    mMode = kModeIdle;
    setRoutine(kRoutineIdle);
    return;
  }
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
    playSe69();
    member.mBlink = 1;
    member.mBlinkTimer = kBlinkSeconds;
    setRoutine(kRoutineRemoveBlink);
  } else if (skirmMenu::hasCancel(trg) || (sId::get() && sId::get()->isIdHitSecondLast(-1, 0, 0))) {
    playSe64();
    mMode = kModeIdle;
    member.mStatus = kStatusNone;
    setRoutine(kRoutineIdle);
  }
}

void uIdLobbyBase::stepNotReady(u32 trg) {
  mLobbyTimer -= skirmMenu::frameSeconds();
  // A button ends the notice early once less than kNoticeCutSeconds is left, so it stays up for at
  // least kNoticeSeconds - kNoticeCutSeconds. A press before that has no effect.
  if (mLobbyTimer < kNoticeCutSeconds && (skirmMenu::hasDecide(trg) || skirmMenu::hasCancel(trg))) mLobbyTimer = 0;
  if (mLobbyTimer > 0) return;
  if (sNoxNetwork* n = network()) n->sendMenuNotice(mOwnSlot, cGameSys::kLobbyJoined);
  mRow[mOwnSlot].mStatus = kStatusNone;
  setRoutine(kRoutineIdle);
}

// The routines that count a blink or a timer down, or wait on the network.
void uIdLobbyBase::stepTimedRoutine(u8 routine) {
  const f32 dt = skirmMenu::frameSeconds();
  cGameSys* game = startUpPage::game();
  sNoxNetwork* n = network();
  Row& own = mRow[mOwnSlot];
  const s32 removed = std::clamp(mRemoveRow, 0, mRowNum - 1);
  Row& member = mRow[removed];
  switch (routine) {
    case kRoutineStartBlink:
      own.mBlinkTimer -= dt;
      if (own.mBlinkTimer > 0) return;
      own.mBlink = 0;
      own.mStatus = kStatusNone;
      own.mState = cGameSys::kLobbyReady;
      mLobbyTimer = kStartWaitSeconds;
      // Two local players have no session to start and go straight to the final wait.
      if (isTwoLocal()) {
        mBoxKind = skirmMenu::kBoxLobbyWait;
        setRoutine(kRoutineStartWait);
      } else {
        setSubStep(0);
        setRoutine(kRoutineStartSession);
      }
      return;
    case kRoutineStartWaitResult: {
      // The same timer goes on in kRoutineStartWait, so a result that takes 1 s shortens the wait
      // after it by 1 s. If the time is already used up, that wait ends on its first step.
      mLobbyTimer -= dt;
      // 0 means still pending, 1 success, and anything else opens the failure box.
      const s32 result = n ? n->getTaskResult() : 0;
      if (result == 1) {
        if (game) game->mOnlineSession = 1;
        setRoutine(kRoutineStartWait);
      } else if (result != 0) {
        mBoxKind = skirmMenu::kBoxStartFailed;
        startUpPage::setMap(0, 0);
        setRoutine(skirmMenu::kRoutineLossBox);
      }
      return;
    }
    case kRoutineStartWait:
      mLobbyTimer -= dt;
      if (mLobbyTimer > 0) return;
      mCancel = mCancelled = 0;
      mBoxKind = 0;
      // From here stepRoutines() passes the routine to stepSelection().
      setRoutine(uIdStartUp22::kRoutineStart);
      return;
    case kRoutineLeaveBlink:
      own.mBlinkTimer -= dt;
      if (own.mBlinkTimer > 0) return;
      own.mBlink = 0;
      own.mStatus = kStatusNone;
      if (isTwoLocal()) {
        if (sStorage* storage = sStorage::getBase()) storage->releasePendingUser();
        skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
        skirmMenu::setCancelled(*this);
        mExitAction = kExitLeave;
        setRoutine(skirmMenu::kRoutineFadeFull);
      } else {
        mBoxKind = skirmMenu::kBoxBusy;
        if (n) n->requestSessionTask11();
        setRoutine(kRoutineLeaveWait);
      }
      return;
    case kRoutineLeaveWait:
      if (n && n->isBusy()) return;
      mBoxKind = 0;
      skirmMenu::playAreaSound(skirmMenu::kSoundLeaveOnline);
      skirmMenu::setCancelled(*this);
      mExitAction = kExitLeave;
      setRoutine(skirmMenu::kRoutineFadeFull);
      return;
    case kRoutineUnready:
      // Input comes back once cGameSys shows the slot as joined again, the answer to the notice
      // sent by stepReady().
      if (!game || game->getLobbyState(mOwnSlot) != cGameSys::kLobbyJoined) return;
      mMode = kModeIdle;
      setRoutine(kRoutineIdle);
      return;
    case kRoutineRemoveBlink:
      member.mBlinkTimer -= dt;
      if (member.mBlinkTimer > 0) return;
      member.mBlink = 0;
      // The member may have left during the blink; then nothing is marked or sent.
      if (member.mState != cGameSys::kLobbyNone) {
        member.mStatus = kStatusNone;
        // Row and game get the same state, so the next syncRows() does not take the removal for a
        // change.
        member.mState = cGameSys::kLobbyRemoved;
        if (game) game->setLobbyState(removed, cGameSys::kLobbyRemoved);
        if (n) n->sendMenuNotice(removed, cGameSys::kLobbyRemoved);
      }
      mMode = kModeIdle;
      setRoutine(kRoutineIdle);
      return;
    case kRoutineRemoveLeave:
      // The removed member: co-op play ended last frame; now the leave.
      if (n) n->requestSessionTask11();
      setRoutine(skirmMenu::kRoutineLossBox);
      return;
    default:
      return;
  }
}

// ---- Embedded screens

void uIdLobbyBase::afterStageSelection() {
  sNoxNetwork* n = network();
  if (n && !isTwoLocal()) n->sendLobbySettings();
}

// Runs an embedded screen in three sub-steps: 0 creates it, 1 waits for it and takes over the
// result, and 2 opens the lobby again. A screen that fails or disappears ends the lobby as
// cancelled.
void uIdLobbyBase::stepEmbedded(bool stage) {
  cGameSys* game = startUpPage::game();
  switch (getSubStep()) {
    case 0: {
      uIdMenu* screen = nullptr;
      if (stage) {
        auto* select = new uIdStartUp21;
        select->mOnline = isTwoLocal() ? 0 : 1;
        screen = select;
      } else {
        mSavedSlot = mOwnSlot;
        if (game) game->mLocalSlot = mTargetSlot;
        auto* select = new uIdStartUp22;
        select->mSlot = mTargetSlot;
        select->mPad = mTargetPad;
        select->mOnline = isTwoLocal() ? 0 : 1;
        screen = select;
      }
      screen->setFix(true);
      sUnit* units = sUnit::get();
      if (!units || !units->addUnit(kEmbedLine, screen)) {
        // The unit line did not take the screen, so it is still owned here and must be deleted.
        delete screen;
        skirmMenu::setCancelled(*this);
        setRoutine(skirmMenu::kRoutineDone);
        return;
      }
      mpEmbedded = screen;
      setSubStep(1);
      return;
    }
    case 1: {
      uIdMenu* screen = mpEmbedded.get();
      if (screen && !screen->mDone) return;
      // Read before the kill, while the screen can still be asked.
      const bool failed = screen && skirmMenu::isFailed(*screen);
      if (screen) {
        screen->setFix(false);
        screen->kill();
      }
      mpEmbedded.clear();
      sNoxNetwork* n = network();
      // Put back before the failure test, so a failed character screen also returns the local slot
      // to its owner.
      if (!stage && game) game->mLocalSlot = mSavedSlot;
      // A null screen at this point has gone away without reporting, which counts as a failure.
      if (failed || !screen) {
        skirmMenu::setCancelled(*this);
        setRoutine(skirmMenu::kRoutineDone);
        return;
      }
      if (stage) {
        if (game) mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
        afterStageSelection();
      } else {
        if (n) n->sendMemberKeyboardFlag(mTargetSlot);
        // The new character may have another rank, so it is worked out before the settings go out.
        updateRank(mTargetSlot);
        if (n) n->sendMemberSettings(mTargetSlot);
      }
      setSubStep(2);
      return;
    }
    default:
      // Puts back the default exit and clears the old cancel and decision, so the reopened lobby
      // does not act on the values that led to the embedded screen.
      mExitAction = kExitLeave;
      mCancel = mCancelled = 0;
      mDecided = 0;
      setSubStep(0);
      setRoutine(kRoutineOpen);
      openHook();
      return;
  }
}

// ---- Drawing

bool uIdLobbyBase::isRowPresent(s32 r) const {
  const Row& row = mRow[r];
  // A kind above 2 shows even while nobody is in it; kinds 1 and 2 need a member. Kind 3 with
  // kLobbyNone is present, kind 2 with kLobbyNone is not.
  return row.mKind != 0 && (row.mKind > 2 || row.mState != cGameSys::kLobbyNone);
}

s32 uIdLobbyBase::shownStatus(s32 r) const {
  s32 status = mRow[r].mStatus;
  // With two local players an empty row has a text of its own.
  if (isTwoLocal() && status == kStatusEmpty) status = kStatusLocalEmpty;
  // Values outside the known statuses become kStatusNone, which keeps the lookup in
  // kStatusMessages within the table.
  return status <= kStatusNone || status > kStatusAskRemove ? kStatusNone : status;
}

void uIdLobbyBase::drawStatusText(s32 r, s32 x, s32 askY, s32 choiceY, s32 y, u8 alpha) {
  const Row& row = mRow[r];
  const s32 status = shownStatus(r);
  if (status == kStatusNone) return;
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (isAsking(status)) {
    drawMessageCentered(kStatusSize, x, askY, &white, kStatusMessages[status], mTextLayer);
    // The blink is scaled by the row's own alpha, so it fades along with the screen: a blink of
    // 128 at alpha 128 gives 128 * 128 / 255, about 64.
    const Colour first{0xFF, 0xFF, 0xFF, row.mBlink ? u8(calcBlinkAlpha(row.mBlinkTimer) * alpha / 255) : alpha};
    // The choices sit 120 / 2 + 40 = 100 to either side of x: for x = 640, yes is centred at 540
    // and no at 740. Only yes uses the blinking colour.
    drawMessageCentered(kStatusSize, x - kChoiceGap / 2 - 40, choiceY, &first, kYes, mTextLayer);
    drawMessageCentered(kStatusSize, x + kChoiceGap / 2 + 40, choiceY, &white, kNo, mTextLayer);
  } else {
    drawMessageCentered(kStatusSize, x, y, &white, kStatusMessages[status], mTextLayer);
  }
}
