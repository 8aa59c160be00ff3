// The score-attack lobby for two players.
#include "game/interface/screen/uIdStartUp24.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"

UID_DEFINE_SCREEN(uIdStartUp24, uIdStartUp22)
static_assert(uIdStartUp24::kNameBytes == cGameSys::kNameBytes);

namespace {

constexpr s32 kHostSlot = 0, kPartnerSlot = 1;
constexpr u32 kEmbedLine = 27;
constexpr u32 kRightBits = 0x20020, kLeftBits = 0x80080;
constexpr s32 kCharaTries = 10, kSecretChara = 9;
constexpr u32 kSecretCharaBit = 0x200;
// The main system's flags under which no routine runs.
constexpr u32 kQuietFlags = 0x400 | 0x100;
// Where the host's start button sits, by option 0.
constexpr ZeRect kStartRect{996, 547, 1200, 597}, kStartRectOption{850, 547, 1054, 597};

// ---- Drawing.
constexpr s32 kRowX[2] = {328, 952};
constexpr s32 kSelX[2] = {315, 966}, kSelY = 369;
constexpr s32 kTitle = 1971, kTitleY = 75, kTitleSize = 43;
constexpr s32 kNameRightX = 596, kNameLeftX = 685, kNameY = 154, kNameSize = 30, kNoSecondUser = 1994;
constexpr s32 kVoiceY[2] = {170, 154};
constexpr s32 kCharaNameRightX = 608, kCharaNameLeftX = 673, kCharaNameY = 473, kCharaNameSize = 32;
constexpr s32 kRankLabel = 1992, kRankY = 513;
constexpr s32 kReadyMessage = 1972, kReadyX = 316, kReadyStep = 650, kReadyY = 359, kReadySize = 40;
constexpr s32 kLoadoutNullX[2] = {396, 688}, kLoadoutNullY = 222;
constexpr s32 kStatusAskY = 324, kStatusChoiceY = 378, kStatusY = 360, kStatusSize = 36, kStatusPri = 40;
constexpr s32 kYes = 694, kNo = 695, kChoiceGap = 120;
constexpr s32 kStatusMessages[9] = {0, 1973, 1974, 1975, 1976, 1977, 1993, 1979, 1985};
constexpr s32 kHintY = 572, kHintSize = 30, kHintLayer = 136, kHintKeyboardLeftX = 858, kHintKeyboardRightX = 1098;
constexpr s32 kGuideHost = 8, kGuidePartner = 9, kGuidePartnerReady = 10, kGuideLocal = 12;

bool keyHeld(s32 key) {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->isKeyboardKeyOn(key, false);
}

bool keyboardInput() {
  const sNoxPad* pads = sNoxPad::get();
  return pads && pads->getInputKind() != sNoxPad::kInputPad;
}

bool isQuiet() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mSystemFlag & kQuietFlags) != 0;
}

sNoxNetwork* network() { return sNoxNetwork::get(); }

const char* nodeName(char (&buffer)[32], const char* format, s32 n) {
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

bool isAsking(s32 status) {
  return status == uIdStartUp24::kStatusAskStart || status == uIdStartUp24::kStatusAskClose ||
         status == uIdStartUp24::kStatusAskLeave || status == uIdStartUp24::kStatusAskRemove;
}

}  // namespace

void uIdStartUp24::drawStartOrder(u32 first, u32 second, s32 (&order)[2]) {
  order[0] = s32(first & 1);
  order[1] = s32(second & 1);
  if (order[1] == order[0]) order[1] ^= 1;
}

uIdStartUp24::uIdStartUp24() {
  if (cGameSys* game = startUpPage::game()) {
    const u32 first = ZeRandom::next();
    const u32 second = ZeRandom::next();
    s32 order[2];
    drawStartOrder(first, second, order);
    game->mStartOrder[0] = order[0];
    game->mStartOrder[1] = order[1];
    game->mStartOrderMask = 0x3;
  }
}

// An embedded screen still running goes with the lobby.
uIdStartUp24::~uIdStartUp24() {
  if (uIdMenu* embedded = mpEmbedded.get()) {
    embedded->setFix(false);
    embedded->kill();
  }
}

bool uIdStartUp24::isTwoLocal() const {
  const cGameSys* game = startUpPage::game();
  return game && game->isSkirmKind2();
}

void uIdStartUp24::openHook() {
  loadMenuLayout(kLayout);
  hideAllSprites();
  cGameSys* game = startUpPage::game();
  if (!game) return;
  mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
  mRecordKind = skirmMenu::recordKind(*game);
  mOwnSlot = std::clamp(game->mLocalSlot, 0, kRowNum - 1);
  mCursor = mOwnSlot;
  mRowCount = 0;
  for (s32 r = 0; r < kRowNum; ++r) {
    Row& row = mRow[r];
    row.mKind = game->getSlotKind(r);
    if (game->getLobbyState(r) == cGameSys::kLobbyLeaving) game->resetSlotRecord(r);
    std::memcpy(row.mName, game->mMemberRecord[r], sizeof row.mName - 1);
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
  mJoined = mRow[kHostSlot].mState != cGameSys::kLobbyNone ? 1 : 0;
  if (!mJoined) mRow[kHostSlot].mStatus = kStatusNone;
  if (mRow[mOwnSlot].mState == cGameSys::kLobbyNone) {
    for (Row& row : mRow) row.mKind = row.mState = row.mStatus = 0;
    mJoined = 0;
  }
  mSecondPad = game->mSecondPadUser;
  for (s32 r = 0; r < kRowNum; ++r) mRow[r].mCharaMask = rowCharaMask(r);
  mLocalStep = mSecondPad < 0 ? 0 : 1;
  if (mSecondPad >= 0) updateRank(kPartnerSlot);
}

// The user whose records a row reads: the active pad's for the own row, the
// second pad's for the partner's row with two local players (-1 none).
s32 uIdStartUp24::userOfRow(s32 r) const {
  if (r == mOwnSlot) {
    const sNoxPad* pads = sNoxPad::get();
    return pads ? pads->getActivePad() : 0;
  }
  const sNoxStorage* storage = sNoxStorage::get();
  return isTwoLocal() && storage && storage->isSignedIn(mSecondPad) ? mSecondPad : -1;
}

u32 uIdStartUp24::rowCharaMask(s32 r) const {
  const s32 user = userOfRow(r);
  sInfoMan* info = sInfoMan::get();
  if (user < 0 || !info) return skirmMenu::charaMask(0);
  info->pushUser(user);
  const u32 mask = skirmMenu::charaMask(skirmMenu::liveCharaWord(false));
  info->popUser();
  return mask;
}

void uIdStartUp24::updateRank(s32 r) {
  cGameSys* game = startUpPage::game();
  if (!game || r < 0 || r >= kRowNum) return;
  const s32 user = userOfRow(r);
  sInfoMan* info = sInfoMan::get();
  s32 rank = skirmMenu::kRankNone;
  if (user >= 0 && info) {
    info->pushUser(user);
    rank = skirmMenu::rankOfRecord(info->getLiveSystemInfo(), mRecordKind, mStage, game->mSide[r]);
    info->popUser();
  }
  game->mRecordState[r] = std::min(rank, skirmMenu::kRankNone);
}

// ---- Per frame

u32 uIdStartUp24::lobbyTrigger() const {
  u32 trg = skirmMenu::trigger(*this, -1);
  if (keyHeld(kCharaKey) || startUpPage::clicked(1, 2, 0)) trg |= kCharaBit;
  if (keyHeld(kStageKey)) trg |= kStageBit;
  if (keyHeld(kRemoveKey)) trg |= kRemoveBit;
  return trg;
}

bool uIdStartUp24::isLinkLost() const {
  const sNoxNetwork* n = network();
  const cNoxMainState* main = cNoxMainState::get();
  return (n && n->hasError()) || (main && (main->mStatusFlag & 0x2000));
}

void uIdStartUp24::resetRow(s32 r) {
  cGameSys* game = startUpPage::game();
  if (game) game->resetSlotRecord(r);
  mRow[r].mStatus = kStatusEmpty;
  mRow[r].mState = cGameSys::kLobbyNone;
}

void uIdStartUp24::syncRows() {
  for (Row& row : mRow) row.mVoice = 0;
  cGameSys* game = startUpPage::game();
  if (!game) return;
  const s32 host = game->getLobbyState(kHostSlot);
  if (host == cGameSys::kLobbyNone || host == cGameSys::kLobbyLeaving) {
    game->resetSlotRecord(kHostSlot);
    return;
  }
  if (isLinkLost() || game->getLobbyState(mOwnSlot) == cGameSys::kLobbyNone || !mJoined) return;
  mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
  const s32 ownRank = game->mRecordState[mOwnSlot];
  updateRank(mOwnSlot);
  bool send = game->mRecordState[mOwnSlot] != ownRank;
  sNoxNetwork* n = network();
  for (s32 r = 0; r < kRowNum; ++r) {
    Row& row = mRow[r];
    if (row.mKind == 0) continue;
    std::memcpy(row.mName, game->mMemberRecord[r], sizeof row.mName - 1);
    row.mTeam = game->mTeamNo[r];
    row.mChara = std::clamp(game->mSide[r], 0, skirmMenu::kCharaNum - 1);
    row.mRank = game->mRecordState[r];
    const s32 state = game->getLobbyState(r);
    if (state != row.mState) {
      if (row.mState == cGameSys::kLobbyNone) {
        row.mStatus = kStatusNone;
        if (n) n->checkMemberRecord(r);
        send = true;
      }
      if (state == cGameSys::kLobbyNone || state == cGameSys::kLobbyLeaving) {
        resetRow(r);
        continue;
      }
      // The host's not-ready notice shows on its row, for the partner.
      if (r == kHostSlot && !isHost()) {
        if (state == cGameSys::kLobbyNotReady) row.mStatus = kStatusNotReady;
        else if (row.mState == cGameSys::kLobbyNotReady && row.mStatus == kStatusNotReady) row.mStatus = kStatusNone;
      }
      row.mState = state;
    }
    row.mVoice = n && n->isMemberTalking(r) ? 1 : 0;
  }
  if (send && n) n->sendMemberSettings(mOwnSlot);
}

void uIdStartUp24::move() {
  if (uIdScreens::runScript(*this)) return;
  if (isQuiet()) return;
  if (!isTwoLocal()) syncRows();
  const u32 trg = lobbyTrigger();
  sNoxNetwork* n = network();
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
      const s32 r = stepStartSession();
      if (r < 0) {
        skirmMenu::setCancelled(*this);
        mExitAction = kExitLeave;
        setRoutine(skirmMenu::kRoutineFadeFull);
      } else if (r > 0) {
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
    case kRoutineSignIn:
      stepSignIn();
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
      uIdStartUp22::move();
      return;
    case skirmMenu::kRoutineFadeOut:
      if (stepFadeOut(0)) {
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
bool uIdStartUp24::checkLosses() {
  const bool online = !isTwoLocal();
  if (!online) return false;
  sNoxNetwork* n = network();
  s32 box = 0;
  if (skirmMenu::isConnectionLost()) {
    box = skirmMenu::kBoxLost;
    if (n) n->requestSessionTask11();
  } else if (skirmMenu::isSessionEnded(false)) {
    box = skirmMenu::kBoxEnded;
  } else if (skirmMenu::isRemoved(false)) {
    // The leave request follows a frame later, once co-op play has ended.
    box = skirmMenu::kBoxRemoved;
    if (n) n->endCoopPlay();
    if (sId* id = sId::get()) id->resetSlots(1, 0);
    mMode = kModeBusy;
    mJoined = 0;
    mBoxKind = box;
    startUpPage::setMap(0, 0);
    setRoutine(kRoutineRemoveLeave);
    return true;
  }
  if (box == 0) return false;
  mMode = kModeBusy;
  mJoined = 0;
  mBoxKind = box;
  startUpPage::setMap(0, 0);
  setRoutine(skirmMenu::kRoutineLossBox);
  return true;
}

// ---- Idle input

void uIdStartUp24::stepIdle() {
  if (checkLosses()) return;
  if (isTwoLocal() && stepLocalJoin()) return;
  const u32 trg = lobbyTrigger();
  const u32 rep = skirmMenu::repeat(*this, -1);
  if (stepStart(trg) || stepLeave(trg) || stepReadyOrStage(trg) || stepCharaOrCard(trg)) return;
  stepKeyboardFlag();
  if (stepRemove(trg)) return;
  if (!isTwoLocal()) stepRowCursor(rep);
  const cGameSys* game = startUpPage::game();
  if (game && mRow[mOwnSlot].mState == cGameSys::kLobbyJoined)
    stepOwnChara(mOwnSlot, rep, isHost() ? 1 : 2);
}

bool uIdStartUp24::stepStart(u32 trg) {
  sId* id = sId::get();
  if (isHost()) {
    startUpPage::setMap(kHostMap, 0);
    if (id) id->setEntryRect(kHostMap, 0, mOption0 ? kStartRectOption : kStartRect);
  } else {
    startUpPage::setMap(kPartnerMap, 0);
  }
  if (!isHost()) return false;
  if (!skirmMenu::hasDecide(trg) && !(id && id->isIdHitSecondLast(-1, 0, 0))) return false;
  mCursor = kHostSlot;
  Row& own = mRow[mOwnSlot];
  if (mRow[kPartnerSlot].mState == cGameSys::kLobbyReady) {
    playSe69();
    own.mStatus = kStatusAskStart;
    startUpPage::setMap(kAskHostMap, 0);
    setRoutine(kRoutineAskStart);
  } else {
    if (sNoxNetwork* n = network()) n->sendMenuNotice(kHostSlot, cGameSys::kLobbyNotReady);
    playSe71();
    own.mStatus = kStatusNotReady;
    mLobbyTimer = kNoticeSeconds;
    setRoutine(kRoutineNotReady);
  }
  return true;
}

bool uIdStartUp24::stepLeave(u32 trg) {
  if (!skirmMenu::hasCancel(trg) && !startUpPage::clickedBack()) return false;
  if (sId* id = sId::get()) id->resetSlots(1, 0);
  playSe64();
  mCursor = mOwnSlot;
  startUpPage::setMap(isHost() ? kAskHostMap : kAskPartnerMap, 0);
  mRow[mOwnSlot].mStatus = isHost() ? kStatusAskClose : kStatusAskLeave;
  setRoutine(kRoutineAskLeave);
  return true;
}

bool uIdStartUp24::stepReadyOrStage(u32 trg) {
  sId* id = sId::get();
  if (!isHost()) {
    if (!skirmMenu::hasDecide(trg) && !(id && id->isIdHitSecondLast(-1, 0, 0))) return false;
    playSe69();
    mCursor = mOwnSlot;
    mRow[mOwnSlot].mStatus = kStatusNone;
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

bool uIdStartUp24::stepCharaOrCard(u32 trg) {
  if (!(trg & kCharaBit)) return false;
  const s32 r = std::clamp(mCursor, 0, kRowNum - 1);
  const Row& row = mRow[r];
  if (row.mKind == 0 || row.mState == cGameSys::kLobbyNone || row.mState == cGameSys::kLobbyRemoved) return false;
  if (r == mOwnSlot) {
    playSe69();
    mMode = kModeBusy;
    mExitAction = kExitChara;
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

void uIdStartUp24::stepKeyboardFlag() {
  cGameSys* game = startUpPage::game();
  sInfoMan* info = sInfoMan::get();
  if (!game) return;
  const s32 flag = keyboardInput() && info && info->getSettingWord(sInfoMan::kCtrlType) == 0 ? 1 : 0;
  if (game->mKeyboardFlag[mOwnSlot] == flag) return;
  game->mKeyboardFlag[mOwnSlot] = flag;
  if (sNoxNetwork* n = network()) n->sendMemberKeyboardFlag(mOwnSlot);
}

bool uIdStartUp24::stepRemove(u32 trg) {
  if (!isHost() || mCursor != kPartnerSlot) return false;
  if (!(trg & kRemoveBit) && !startUpPage::clicked(0, 0, 0)) return false;
  const Row& partner = mRow[kPartnerSlot];
  if (partner.mState == cGameSys::kLobbyNone || partner.mState == cGameSys::kLobbyRemoved) return false;
  const sNoxNetwork* n = network();
  if (!n || n->getMemberInfoByte(kPartnerSlot) == 0) return false;
  playSe69();
  mMode = kModeBusy;
  mRow[kPartnerSlot].mStatus = kStatusAskRemove;
  if (sId* id = sId::get()) id->resetSlots(1, 0);
  startUpPage::setMap(kAskPartnerMap, 0);
  setRoutine(kRoutineAskRemove);
  return true;
}

void uIdStartUp24::stepRowCursor(u32 rep) {
  const sId* id = sId::get();
  const s32 moved = id ? id->getMovedId(0) : -1;
  s32 cursor = mCursor;
  if (cursor == 0 && ((rep & kRightBits) || moved == 2)) cursor = 1;
  if (cursor == 1 && ((rep & kLeftBits) || moved == 1)) cursor = 0;
  if (cursor == mCursor) return;
  mCursor = cursor;
  playSe66();
}

// The slot's character steps over its user's unlocked ones, by the
// shoulder buttons, then by the wheel over the row's entry.
bool uIdStartUp24::stepOwnChara(s32 slot, u32 rep, s32 wheelEntry) {
  cGameSys* game = startUpPage::game();
  if (!game) return false;
  const u32 mask = mRow[slot].mCharaMask;
  auto usable = [mask](s32 c) {
    return skirmMenu::isCharaOpen(mask, c) && (c != kSecretChara || (mask & kSecretCharaBit));
  };
  const s32 old = std::clamp(game->mSide[slot], 0, skirmMenu::kCharaNum - 1);
  s32 chara = old;
  const s32 dir = (rep & kCharaUpBit) ? 1 : (rep & kCharaDownBit) ? -1 : 0;
  if (dir != 0) {
    s32 c = old;
    for (s32 n = 0; n < kCharaTries; ++n) {
      c = (c + dir + skirmMenu::kCharaNum) % skirmMenu::kCharaNum;
      if (usable(c)) {
        chara = c;
        break;
      }
    }
  }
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
  updateRank(slot);
  if (sNoxNetwork* n = network()) n->sendMemberSettings(slot);
  playSe66();
  mCursor = slot;
  return true;
}

// ---- Confirmations and waits

void uIdStartUp24::stepAskStart(u32 trg) {
  if (isLinkLost()) return;
  cGameSys* game = startUpPage::game();
  sId* id = sId::get();
  if (mRow[kPartnerSlot].mState != cGameSys::kLobbyReady) {
    if (sNoxNetwork* n = network()) n->sendMenuNotice(mOwnSlot, cGameSys::kLobbyNotReady);
    mRow[mOwnSlot].mStatus = kStatusNotReady;
    mLobbyTimer = kNoticeSeconds;
    setRoutine(kRoutineNotReady);
    return;
  }
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
    playSe70();
    if (id) id->resetSlots(1, 0);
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

void uIdStartUp24::stepAskLeave(u32 trg) {
  if (checkLosses()) return;
  sId* id = sId::get();
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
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

void uIdStartUp24::stepReady(u32 trg) {
  if (checkLosses()) return;
  const sNoxNetwork* n = network();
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
  if (!game || game->getLobbyState(mOwnSlot) != cGameSys::kLobbyReady) return;
  if (skirmMenu::hasCancel(trg) || startUpPage::clickedBack()) {
    playSe64();
    if (sNoxNetwork* ask = network()) ask->sendMenuNotice(mOwnSlot, cGameSys::kLobbyJoined);
    mMode = kModeBusy;
    setRoutine(kRoutineUnready);
  }
}

void uIdStartUp24::stepAskRemove(u32 trg) {
  if (isLinkLost()) return;
  Row& partner = mRow[kPartnerSlot];
  if (partner.mState == cGameSys::kLobbyNone) {
    mMode = kModeIdle;
    setRoutine(kRoutineIdle);
    return;
  }
  if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
    playSe69();
    partner.mBlink = 1;
    partner.mBlinkTimer = kBlinkSeconds;
    setRoutine(kRoutineRemoveBlink);
  } else if (skirmMenu::hasCancel(trg) || (sId::get() && sId::get()->isIdHitSecondLast(-1, 0, 0))) {
    playSe64();
    mMode = kModeIdle;
    partner.mStatus = kStatusNone;
    setRoutine(kRoutineIdle);
  }
}

void uIdStartUp24::stepNotReady(u32 trg) {
  mLobbyTimer -= skirmMenu::frameSeconds();
  if (mLobbyTimer < kNoticeCutSeconds && (skirmMenu::hasDecide(trg) || skirmMenu::hasCancel(trg))) mLobbyTimer = 0;
  if (mLobbyTimer > 0) return;
  if (sNoxNetwork* n = network()) n->sendMenuNotice(mOwnSlot, cGameSys::kLobbyJoined);
  mRow[mOwnSlot].mStatus = kStatusNone;
  setRoutine(kRoutineIdle);
}

// The routines that count a blink or a timer down, or wait on the network.
void uIdStartUp24::stepTimedRoutine(u8 routine) {
  const f32 dt = skirmMenu::frameSeconds();
  cGameSys* game = startUpPage::game();
  sNoxNetwork* n = network();
  Row& own = mRow[mOwnSlot];
  Row& partner = mRow[kPartnerSlot];
  switch (routine) {
    case kRoutineStartBlink:
      own.mBlinkTimer -= dt;
      if (own.mBlinkTimer > 0) return;
      own.mBlink = 0;
      own.mStatus = kStatusNone;
      own.mState = cGameSys::kLobbyReady;
      mLobbyTimer = kStartWaitSeconds;
      if (isTwoLocal()) {
        mBoxKind = skirmMenu::kBoxLobbyWait;
        setRoutine(kRoutineStartWait);
      } else {
        setSubStep(0);
        setRoutine(kRoutineStartSession);
      }
      return;
    case kRoutineStartWaitResult: {
      mLobbyTimer -= dt;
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
      if (!game || game->getLobbyState(mOwnSlot) != cGameSys::kLobbyJoined) return;
      mMode = kModeIdle;
      setRoutine(kRoutineIdle);
      return;
    case kRoutineRemoveBlink:
      partner.mBlinkTimer -= dt;
      if (partner.mBlinkTimer > 0) return;
      partner.mBlink = 0;
      if (partner.mState != cGameSys::kLobbyNone) {
        partner.mStatus = kStatusNone;
        partner.mState = cGameSys::kLobbyRemoved;
        if (game) game->setLobbyState(kPartnerSlot, cGameSys::kLobbyRemoved);
        if (n) n->sendMenuNotice(kPartnerSlot, cGameSys::kLobbyRemoved);
      }
      mMode = kModeIdle;
      setRoutine(kRoutineIdle);
      return;
    case kRoutineRemoveLeave:
      // The removed partner: co-op play ended last frame; now the leave.
      if (n) n->requestSessionTask11();
      setRoutine(skirmMenu::kRoutineLossBox);
      return;
    default:
      return;
  }
}

// ---- Two local players

bool uIdStartUp24::stepLocalJoin() {
  cGameSys* game = startUpPage::game();
  sId* id = sId::get();
  const sNoxPad* pads = sNoxPad::get();
  if (!game || !pads) return false;
  Row& second = mRow[kPartnerSlot];
  switch (mLocalStep) {
    case 0:
      for (s32 pad = 0; pad < 2; ++pad) {
        if (pad == pads->getActivePad() || !(skirmMenu::trigger(*this, pad) & kStartPadBit)) continue;
        mSecondPad = pad;
        game->mSecondPadUser = pad;
        mLocalSubStep = 0;
        setRoutine(kRoutineSignIn);
        return true;
      }
      return false;
    case 1: {
      const u32 trg = skirmMenu::trigger(*this, mSecondPad);
      const u32 rep = skirmMenu::repeat(*this, mSecondPad);
      if (stepOwnChara(kPartnerSlot, rep, 2)) return true;
      startUpPage::setMap(kHostMap, 0);
      if (skirmMenu::hasDecide(trg)) {
        playSe69();
        game->setLobbyState(kPartnerSlot, cGameSys::kLobbyReady);
        second.mState = cGameSys::kLobbyReady;
        mLocalStep = 10;
        return true;
      }
      if (skirmMenu::hasCancel(trg)) {
        playSe64();
        second.mStatus = kStatusAskLeave;
        mLocalStep = 20;
        return true;
      }
      if ((trg & kCharaBit) || startUpPage::clicked(1, 1, 0)) {
        playSe69();
        mMode = kModeBusy;
        mTargetSlot = kPartnerSlot;
        mTargetPad = mSecondPad;
        mExitAction = kExitChara;
        setRoutine(skirmMenu::kRoutineFadeFull);
        return true;
      }
      return false;
    }
    case 10:
      if (!skirmMenu::hasCancel(skirmMenu::trigger(*this, mSecondPad))) return false;
      playSe64();
      game->setLobbyState(kPartnerSlot, cGameSys::kLobbyJoined);
      second.mState = cGameSys::kLobbyJoined;
      mLocalStep = 1;
      return true;
    case 20: {
      const u32 trg = skirmMenu::trigger(*this, mSecondPad);
      if (skirmMenu::hasDecide(trg) || startUpPage::clicked(0, 0, 0)) {
        playSe69();
        if (id) id->resetSlots(1, 0);
        second.mBlink = 1;
        second.mBlinkTimer = kBlinkSeconds;
        mLocalStep = 21;
      } else if (skirmMenu::hasCancel(trg)) {
        playSe64();
        second.mStatus = kStatusNone;
        mLocalStep = 1;
      }
      return true;
    }
    case 21:
      second.mBlinkTimer -= skirmMenu::frameSeconds();
      if (second.mBlinkTimer > 0) return true;
      second.mBlink = 0;
      second.mStatus = kStatusNone;
      game->setUserIndex(kPartnerSlot, -1);
      game->setLobbyState(kPartnerSlot, cGameSys::kLobbyNone);
      second.mState = cGameSys::kLobbyNone;
      game->mSecondPadUser = -1;
      if (sStorage* storage = sStorage::getBase()) storage->releasePendingUser();
      mSecondPad = -1;
      mLocalStep = 0;
      return true;
    default:
      return false;
  }
}

// The second player's sign-in: a signed-in user of the pad comes in at
// once; otherwise the sign-in dialog runs until it reports back.
void uIdStartUp24::stepSignIn() {
  cGameSys* game = startUpPage::game();
  sStorage* storage = sStorage::getBase();
  if (!game || !storage) return;
  switch (mLocalSubStep) {
    case 0: {
      const u8 empty[cGameSys::kNameBytes] = {};
      game->setSlotCaps(kPartnerSlot, empty);
      storage->setActiveUser(mSecondPad);
      mLocalSubStep = storage->isSignedIn(mSecondPad) ? 3 : 1;
      return;
    }
    case 1:
      mLocalSubStep = storage->showSignIn(0, 1) ? 2 : 4;
      return;
    case 2:
      if (storage->getSignInChanges() == 0) return;
      mLocalSubStep = storage->isSignedIn(mSecondPad) ? 3 : 4;
      return;
    case 3: {
      storage->setPendingUser(mSecondPad);
      if (sInfoMan* info = sInfoMan::get()) {
        info->pushUser(mSecondPad);
        u8 record[cGameSys::kNameBytes] = {};
        if (const char* name = info->getUserName()) std::memcpy(record, name, strnlen(name, sizeof record - 1));
        game->setSlotCaps(kPartnerSlot, record);
        info->popUser();
      }
      mRow[kPartnerSlot].mCharaMask = rowCharaMask(kPartnerSlot);
      mLocalSubStep = 4;
      return;
    }
    default:
      storage->setActiveUser(-1);
      game->setLobbyState(kPartnerSlot, cGameSys::kLobbyJoined);
      mRow[kPartnerSlot].mState = cGameSys::kLobbyJoined;
      mRow[kPartnerSlot].mKind = std::max(mRow[kPartnerSlot].mKind, 1);
      std::memcpy(mRow[kPartnerSlot].mName, game->mMemberRecord[kPartnerSlot], cGameSys::kNameBytes - 1);
      updateRank(kPartnerSlot);
      mLocalStep = 1;
      setRoutine(kRoutineIdle);
      return;
  }
}

// ---- Embedded screens

void uIdStartUp24::stepEmbedded(bool stage) {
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
      const bool failed = screen && skirmMenu::isFailed(*screen);
      if (screen) {
        screen->setFix(false);
        screen->kill();
      }
      mpEmbedded.clear();
      sNoxNetwork* n = network();
      if (!stage && game) game->mLocalSlot = mSavedSlot;
      if (failed || !screen) {
        skirmMenu::setCancelled(*this);
        setRoutine(skirmMenu::kRoutineDone);
        return;
      }
      if (stage) {
        if (game) mStage = std::clamp(game->mStageChoice, 0, skirmMenu::kStageNum - 1);
        if (n && !isTwoLocal()) n->sendLobbySettings();
        if (isTwoLocal()) updateRank(kPartnerSlot);
      } else {
        if (n) n->sendMemberKeyboardFlag(mTargetSlot);
        updateRank(mTargetSlot);
        if (n) n->sendMemberSettings(mTargetSlot);
      }
      setSubStep(2);
      return;
    }
    default:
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

void uIdStartUp24::drawRow(s32 r, u8 alpha) {
  const cGameSys* game = startUpPage::game();
  const Row& row = mRow[r];
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  char name[32], picture[32];
  const bool present = row.mKind != 0 && (row.mKind > 2 || row.mState != cGameSys::kLobbyNone);
  if (!present) {
    nodeName(name, "haikei_%03x", r + 3);
    copyNodeImage(name, "haikei_0e1");
    showNode(name);
    return;
  }
  // The row's starting loadout.
  if (game) {
    const s32 table = skirmMenu::loadoutTable(*game, row.mChara);
    if (table >= 0) {
      nodeName(name, "null_%02x", r + 2);
      setNodePos(name, kLoadoutNullX[r], kLoadoutNullY);
      showNode(name);
    }
  }
  nodeName(name, "slot_%03x", 31 * r + 35);
  copyNodeImage(name, nodeName(picture, "char_%03x", skirmMenu::charaRow(row.mChara).mPortrait));
  showNode(name);
  const sNoxStorage* storage = sNoxStorage::get();
  const bool noSecondUser = r == kPartnerSlot && isTwoLocal() && !(storage && storage->isSignedIn(mSecondPad));
  if (noSecondUser) {
    if (r == 0) drawMessageRight(kNameSize, kNameRightX, kNameY, &white, kNoSecondUser, mTextLayer, -1);
    else drawMessage(kNameSize, kNameLeftX, kNameY, &white, kNoSecondUser, mTextLayer, -1);
  } else if (r == 0) {
    drawTextRight(kNameSize, kNameRightX, kNameY, &white, row.mName, mTextLayer);
  } else {
    drawText(kNameSize, kNameLeftX, kNameY, &white, row.mName, mTextLayer);
  }
  if (row.mVoice) {
    nodeName(name, "slot_%03x", 31 * r + 36);
    const s32 x = r == 0 ? kNameRightX + 8 : kNameLeftX + getTextWidth(kNameSize, row.mName) + 8;
    setNodePos(name, x, kVoiceY[r]);
    showNode(name);
  }
  showNode(nodeName(name, "line_%03x", 2 * r + 292));
  // A row's character is one its player could choose: named whatever this
  // machine's user has unlocked.
  const s32 charaName = skirmMenu::charaRow(row.mChara).mName;
  if (r == 0) drawMessageRight(kCharaNameSize, kCharaNameRightX, kCharaNameY, &white, charaName, mTextLayer, -1);
  else drawMessage(kCharaNameSize, kCharaNameLeftX, kCharaNameY, &white, charaName, mTextLayer, -1);
  showNode(nodeName(name, "line_%03x", 2 * r + 293));
  const s32 labelWidth = getMessageWidth(kCharaNameSize, kRankLabel, -1);
  const s32 rankX = r == 0 ? kCharaNameRightX - getMessageWidth(kCharaNameSize, skirmMenu::rankMessage(row.mRank), -1) -
                                 labelWidth - 8
                           : kCharaNameLeftX;
  drawMessage(kCharaNameSize, rankX, kRankY, &white, kRankLabel, mTextLayer, -1);
  drawMessage(kCharaNameSize, rankX + labelWidth + 8, kRankY, &white, skirmMenu::rankMessage(row.mRank), mTextLayer,
              -1);
  if (row.mState == cGameSys::kLobbyReady) {
    showNode(nodeName(name, "slot_%03x", 31 * r + 38));
    drawMessageCentered(kReadySize, kReadyX + kReadyStep * r, kReadyY, &white, kReadyMessage, mTextLayer);
  }
}

void uIdStartUp24::drawStatus(s32 r, u8 alpha) {
  const Row& row = mRow[r];
  s32 status = row.mStatus;
  if (isTwoLocal() && status == kStatusEmpty) status = kStatusLocalEmpty;
  if (status <= kStatusNone || status > kStatusAskRemove) return;
  char name[32];
  nodeName(name, "slot_%03x", 31 * r + 37);
  setNodePri(name, kStatusPri);
  showNode(name);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  const s32 x = kRowX[r];
  if (isAsking(status)) {
    drawMessageCentered(kStatusSize, x, kStatusAskY, &white, kStatusMessages[status], mTextLayer);
    const Colour first{0xFF, 0xFF, 0xFF, row.mBlink ? u8(calcBlinkAlpha(row.mBlinkTimer) * alpha / 255) : alpha};
    drawMessageCentered(kStatusSize, x - kChoiceGap / 2 - 40, kStatusChoiceY, &first, kYes, mTextLayer);
    drawMessageCentered(kStatusSize, x + kChoiceGap / 2 + 40, kStatusChoiceY, &white, kNo, mTextLayer);
  } else {
    drawMessageCentered(kStatusSize, x, kStatusY, &white, kStatusMessages[status], mTextLayer);
  }
}

void uIdStartUp24::drawHint(u8 alpha) {
  if (mMode != kModeIdle || isTwoLocal()) return;
  const s32 r = std::clamp(mCursor, 0, kRowNum - 1);
  const Row& row = mRow[r];
  const sNoxNetwork* n = network();
  if (row.mStatus != kStatusNone || row.mKind == 0 || row.mState == cGameSys::kLobbyNone ||
      row.mState == cGameSys::kLobbyRemoved || !n || n->getMemberInfoByte(r) == 0)
    return;
  const bool keyboard = keyboardInput();
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  s32 message = 0;
  if (r == mOwnSlot) {
    message = keyboard ? 2405 : 700;
  } else if (!isHost() || r == kHostSlot) {
    if (!mOption0) message = keyboard ? 2406 : 701;
  } else if (mOption0) {
    message = keyboard ? 2407 : 711;
  } else if (!keyboard) {
    message = 705;
  } else {
    drawMessage(kHintSize, kHintKeyboardLeftX, kHintY, &white, 2406, kHintLayer, -1);
    drawMessage(kHintSize, kHintKeyboardRightX, kHintY, &white, 2407, kHintLayer, -1);
  }
  setNodePos("buttom", kSelX[r], kHintY);
  showNode("buttom");
  if (message) drawMessage(kHintSize, kRowX[r], kHintY, &white, message, kHintLayer, -1);
}

void uIdStartUp24::drawGuide() {
  const cGameSys* game = startUpPage::game();
  if (mMode > kModeWaiting || mRow[mOwnSlot].mStatus != kStatusNone) return;
  if (game && game->getLobbyState(kHostSlot) == cGameSys::kLobbyReady) return;
  if (isHost()) {
    drawButtonGuide(isTwoLocal() ? kGuideLocal : kGuideHost);
  } else {
    drawButtonGuide(mRow[mOwnSlot].mState == cGameSys::kLobbyReady ? kGuidePartnerReady : kGuidePartner);
  }
}

void uIdStartUp24::draw(cTrans* context) {
  uIdMenu::draw(context);
  hideAllSprites();
  const s32 alpha = lerpByFade(0, 255, 0);
  if (alpha > 0) {
    setRootAlpha(u8(alpha));
    char name[32];
    for (const char* fixed : {"bg_000", "bg_001", "bg_002", "bg_131"}) showNode(fixed);
    for (s32 n = 0x4E; n <= 0x53; ++n) showNode(nodeName(name, "waku_%03x", n));
    const Colour white{0xFF, 0xFF, 0xFF, u8(alpha)};
    const s32 stageName = skirmMenu::stageName(mStage);
    const s32 titleWidth = getMessageWidth(kTitleSize, kTitle, -1);
    const s32 gap = kTitleSize / 3;
    const s32 left = getLayoutWidth() / 2 - (titleWidth + gap + getMessageWidth(kTitleSize, stageName, -1)) / 2;
    drawMessage(kTitleSize, left, kTitleY, &white, kTitle, mTextLayer, -1);
    drawMessage(kTitleSize, left + titleWidth + gap, kTitleY, &white, stageName, mTextLayer, -1);
    showNode(nodeName(name, "stage_%03x", skirmMenu::stagePicture(mStage)));
    if (!isTwoLocal() && mJoined) {
      setNodePos("sel", kSelX[std::clamp(mCursor, 0, kRowNum - 1)], kSelY);
      showNode("sel");
    }
    drawHint(u8(alpha));
    for (s32 r = 0; r < kRowNum; ++r) {
      drawRow(r, u8(alpha));
      drawStatus(r, u8(alpha));
    }
    drawGuide();
  }
  drawMessageBox();
}
