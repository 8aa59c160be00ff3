// The score-attack and versus results: the rows and their order, the
// unlocks, the routine from the caption to the way out with its posting,
// unlock and saving steps, the session watch, and the drawing.
#include "game/interface/screen/uIdSkirmEd00.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/uIdResultsIntro.h"
#include "game/interface/screen/uIdSaveRound.h"
#include "game/interface/hud/uIdSaving00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/net/sNoxStorage.h"
#include "game/view/pad/sNoxPad.h"
#include "resource/sResource.h"

// Runs the results page from its intro to its exit. init picks the stage's layout, reads the match
// into rows and grants the unlocks. move then advances mRno one state at a time through captions,
// posting, unlock messages, saving, input and leaving. The posting, unlock and saving steps share
// mSubStep, so it must be back at 0 before each of them begins. move also turns the fade timers
// into the alphas that showSprites and draw use, while mPhase decides whether figures and prompts
// appear and mBoxKind which message box is up.
UID_DEFINE_SCREEN(uIdSkirmEd00, uIdMenu)

namespace {

constexpr s32 kTitleSize = 40, kLayer = 96, kUnlockLayer = 90;
constexpr s32 kRankLanguage = 6;
constexpr u32 kPadLeave = 0x8;  // the pad's start button
constexpr s32 kKeyCard = 'G';
// Both tables are indexed by stage, and -1 means the stage grants nothing from that table. Stage 0
// gives index 1 from the first and index 6 from the second; stage 7 has only a second unlock,
// index 9.
constexpr s32 kFirstUnlock[8] = {1, 2, 3, 4, 5, 6, 7, -1};
constexpr s32 kSecondUnlock[8] = {6, 1, 1, 4, 2, 4, 7, 9};
// Indexed by unlock bit, not by stage: bits 0-6 are the first unlocks of stages 0-6, bits 7-14 the
// second unlocks of stages 0-7. The order must match the shifts in applyUnlocks, or a box names
// the wrong reward.
constexpr s32 kUnlockMessages[uIdSkirmEd00::kUnlockBitNum] = {1779, 1780, 1781, 1782, 1783, 1784, 1785, 1775,
                                                             1777, 1771, 1774, 1772, 1773, 1776, 1778};
constexpr const char* kRankTexts[7] = {"SS", "S", "A", "B", "C", "D", "-"};
constexpr const char* kFrameSprites[] = {"haikei_00", "tbase_00", "tbase_01", "mesbase_00", "mesbase_01"};
constexpr const char* kPanelSprites[] = {"base_10", "base_20", "base_30", "base_40", "base_50", "waku_00",
                                         "waku_01", "waku_02", "waku_03", "waku_04", "waku_05", "waku_06",
                                         "base_11", "base_12", "base_21", "base_22", "base_31", "base_32",
                                         "base_41", "base_42", "base_51"};
// The figures' right edges in score attack: A, B, the score, C.
constexpr s32 kFigureAX = 1000, kFigureBX = 1010, kScoreX = 1020, kFigureCX = 1040;
// Versus: the cursor node's places by row in the two layout variants, the
// full rows' five columns (x, before the row's shift) and their y per row
// (name and score, figures, figure C), the short rows' columns and y.
constexpr s32 kCursorPos[2][4][2] = {{{60, 144}, {88, 256}, {116, 368}, {144, 480}},
                                     {{40, 162}, {68, 235}, {96, 381}, {124, 459}}};
constexpr s32 kFullX[5] = {147, 641, 162, 641, 1065};
constexpr s32 kFullShift[2] = {26, 13};
constexpr s32 kFullY[2][4][3] = {{{155, 191, 171}, {267, 303, 283}, {379, 415, 395}, {491, 527, 507}},
                                 {{170, 206, 186}, {253, 289, 269}, {394, 430, 410}, {477, 513, 493}}};
constexpr s32 kShortX[3] = {159, 652, 1068};
constexpr s32 kShortY[2][4] = {{172, 284, 396, 508}, {192, 264, 416, 487}};
constexpr s32 kSkirmPromptY = 633, kVersusPromptY = 618;

cGameSys* edGame() { return sInfoMan::env().mpGameSys; }
cNoxMainState* edMain() { return cNoxMainState::get(); }
// Without a frame timer a step counts as a thirtieth of a second, so the fades still advance and
// the routine cannot stall in them.
f32 edSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / 30.0f;
}
// With no network object this answers false, so the states that wait on it pass straight through
// in an offline game.
bool edBusy() { return sNoxNetwork::get() && sNoxNetwork::get()->isBusy(); }
// Fully opaque after a quarter of a second: 0.125 gives 127, and 0.25 or more gives 255. The clamp
// comes before the cast because a larger value would not fit the byte.
u8 fadeAlpha(f32 fade) { return u8(std::clamp(fade * 1020.0f, 0.0f, 255.0f)); }
// The host (or an offline game) counts as one machine: its own member is
// the host member.
bool isHostSide(const cGameSys* game) { return !game || game->mMemberIndex == game->mHostIndex; }
// A guest of score-attack kind 2 leaves through the network's session step.
bool isGuestInMode2(const cGameSys* game) { return game && game->isSkirmKind2() && !isHostSide(game); }
// Versus with either of its option words (member words 2 and 3) set: such
// a game is not ranked.
bool hasVersusOption(const cGameSys* game) {
  return game && game->mPlayMode == cGameSys::kModeVersus && (game->getMember(2) != 0 || game->getMember(3) != 0);
}
// End reasons 3 and 5 are the ones checkSessionEnd writes, for versus and score attack. They
// select the waiting way out in kLeave and the argument of the closing session task in
// stepPosting.
bool isSceneKept(const cGameSys* game) { return game && (game->mEndReason == 3 || game->mEndReason == 5); }
bool signedInOnline(s32 user) {
  const sStorage* storage = sStorage::getBase();
  return storage && storage->isSignedInOnline(user);
}

// The reader sits in a function-local static so that it is set up on first use. readResults goes
// through it, so another source of results can be put in place; passing null to setResultReader
// restores the default.
uIdSkirmEd00::ResultReader& resultReader() {
  static uIdSkirmEd00::ResultReader reader = &uIdSkirmEd00::readGameResult;
  return reader;
}

}  // namespace

// ---- Tables

void uIdSkirmEd00::setResultReader(ResultReader reader) { resultReader() = reader ? reader : &readGameResult; }

// Mixes two kinds of index: score and kills come from the team's match entry, while the respawn
// count, rank and points belong to the slot itself. The rank field therefore carries a grade in
// score attack and a place in versus. On false nothing has been written to out, and the caller
// falls back to a default result.
bool uIdSkirmEd00::readGameResult(const cGameSys& game, s32 slot, TeamResult* out) {
  aGame* area = aGame::get();
  const s32 team = game.getTeamOf(slot);
  if (!area || !out || team < 0 || team >= cGameSys::kSlotNum || slot < 0 || slot >= cGameSys::kSlotNum)
    return false;
  // Held until the return, so that all the figures are copied under one hold of the area's lock.
  std::lock_guard<std::recursive_mutex> guard(area->mLock);
  const aGame::MatchSlot& match = area->mMatch[team];
  const bool skirm = game.mPlayMode == cGameSys::kModeSkirm;
  // The score-attack total holds the remaining time's score, as the stored
  // record does.
  out->mScore = skirm ? match.mScore + game.mTimeScore : match.mScore;
  out->mFigureA = match.mKills;
  out->mFigureB = area->mRespawn[slot].mCount;
  out->mRank = skirm ? area->mResult[slot].mGrade : area->mResult[slot].mPlace;
  out->mFigureC = area->mResult[slot].mPoints;
  return true;
}

// Each mode and stage has its own static buffer, filled on first request, so the returned pointer
// stays valid and a later call for another page does not overwrite it. Versus with layout 2 gives
// id\jpn\versus\result03, as the file numbers start at 1.
const char* uIdSkirmEd00::layoutPath(bool versus, s32 layout) {
  static char paths[2][kLayoutNum][32];
  const s32 n = std::clamp(layout, 0, kLayoutNum - 1);
  char* path = paths[versus ? 1 : 0][n];
  if (path[0] == 0) std::snprintf(path, 32, "id\\jpn\\%s\\result%02d", versus ? "versus" : "skirm", n + 1);
  return path;
}

s32 uIdSkirmEd00::firstUnlock(s32 stage) { return stage >= 0 && stage < 8 ? kFirstUnlock[stage] : -1; }
s32 uIdSkirmEd00::secondUnlock(s32 stage) { return stage >= 0 && stage < 8 ? kSecondUnlock[stage] : -1; }
s32 uIdSkirmEd00::unlockMessage(s32 bit) { return bit >= 0 && bit < kUnlockBitNum ? kUnlockMessages[bit] : -1; }
const char* uIdSkirmEd00::rankText(s32 rank) { return kRankTexts[std::clamp(rank, 0, kRankNone)]; }

// Builds the name of the rank's sprite node. Rank 1 gives 40_S, or 40_rS in language 6, which has
// its own set of sprites.
void uIdSkirmEd00::makeRankName(char* out, u32 size, s32 rank, s32 language) {
  std::snprintf(out, size, "40_%s%s", language == kRankLanguage ? "r" : "", rankText(rank));
}

// Packs three sort criteria into one number: rank first, then side, then slot. Side and slot are
// held to 0-3 so that neither can spill into the field above. Rank 2, side 1, slot 3 gives 32 + 4
// + 3 = 39, ahead of the 48 of rank 3, side 0, slot 0. The slot makes the keys distinct, which
// keeps the order fixed when players tie.
s32 uIdSkirmEd00::orderKey(s32 rank, s32 side, s32 slot) {
  return std::clamp(rank, 0, kRankNone) * 16 + std::clamp(side, 0, 3) * 4 + std::clamp(slot, 0, 3);
}

// Brings everything into range before it is shown: the last byte of the name is forced to zero
// since the copy may fill all 32 bytes, and the rank is held to the values the rank texts cover.
uIdSkirmEd00::Row uIdSkirmEd00::makeRow(const u8 (&name)[32], const TeamResult& result) {
  Row row;
  std::memcpy(row.mName, name, sizeof row.mName);
  row.mName[sizeof row.mName - 1] = 0;
  row.mScore = std::clamp(result.mScore, 0, kScoreCap);
  row.mFigureB = std::clamp(result.mFigureB, 0, kFigureCap);
  row.mFigureA = std::clamp(result.mFigureA, 0, kFigureCap);
  row.mRank = std::clamp(result.mRank, 0, kRankNone);
  row.mFigureC = std::clamp(result.mFigureC, 0, kFigureCCap);
  return row;
}

// Grants what the stage and rank earn to the live user and returns a bit for each unlock that is
// new, so one already held raises no message. The caller must have pushed the user first. Stage 2
// at rank 2 can set bits 2 and 9; at rank 3 it can set only bit 2, since the second unlock needs a
// better rank.
u32 uIdSkirmEd00::applyUnlocks(s32 stage, s32 rank) {
  sInfoMan* info = sInfoMan::get();
  if (!info) return 0;
  const s32 s = stage & 7;
  const cSystemInfo& user = info->getLiveSystemInfo();
  u32 bits = 0;
  const s32 first = firstUnlock(s);
  if (rank <= 3 && first >= 0 && !(user.skirmStageWord() >> first & 1)) {
    info->setUnlockB(first);
    bits |= 1u << s;
  }
  const s32 second = secondUnlock(s);
  if (rank < 3 && second >= 0 && !(user.skirmCharaWord() >> second & 1)) {
    info->setUnlockA(second);
    bits |= 1u << (s + 7);
  }
  // Done whatever the rank, so a user who earned no unlock still has the mode marked as played.
  info->setPlayedModeBit(1);
  return bits;
}

// ---- Set-up

uIdSkirmEd00::~uIdSkirmEd00() {
  killSavings();
}

void uIdSkirmEd00::killSavings() { mSaveRound.kill(); }

// Score attack reads slot 0 alone and keeps its single row as it is; versus gathers the slots and
// sorts them. mOrder records which slot each row came from, and the own-row colour and the gamer
// card depend on it after the sort.
void uIdSkirmEd00::readResults(const cGameSys& game) {
  mRowNum = 0;
  const s32 slots = mVersus ? cGameSys::kSlotNum : 1;
  s32 key[kRowMax] = {};
  for (s32 slot = 0; slot < slots; ++slot) {
    // Outside team games a slot whose versus state is 0 gets no row, so row numbers and slot
    // numbers can already differ before the sort.
    if (mVersus && !game.isVersusTeam() && game.mVersusState[slot] == 0) continue;
    TeamResult result;
    if (!resultReader()(game, slot, &result)) result = TeamResult{};
    mResult[mRowNum] = makeRow(game.mMemberRecord[slot], result);
    mOrder[mRowNum] = slot;
    key[mRowNum] = orderKey(mResult[mRowNum].mRank, game.mSide[slot], slot);
    ++mRowNum;
  }
  if (!mVersus) return;
  // Insertion sort of the few rows by their keys, the rows moving with them.
  for (s32 i = 1; i < mRowNum; ++i)
    for (s32 j = i; j > 0 && key[j] < key[j - 1]; --j) {
      std::swap(key[j], key[j - 1]);
      std::swap(mResult[j], mResult[j - 1]);
      std::swap(mOrder[j], mOrder[j - 1]);
    }
  // Row 0 stands in when the local slot has no row, which keeps the cursor on a valid index.
  mMyRow = 0;
  for (s32 row = 0; row < mRowNum; ++row)
    if (mOrder[row] == game.mLocalSlot) mMyRow = row;
  mCursor = mMyRow;
}

// Score attack only. Needs readResults to have run, since the rank comes from row 0. In kind 2 the
// user of slot 1 is handled as well, and the bits of both are joined, so an unlock that both gain
// shows one message. Users who are not signed in are skipped.
void uIdSkirmEd00::computeUnlocks(const cGameSys& game) {
  mUnlockBits = 0;
  sInfoMan* info = sInfoMan::get();
  const sStorage* storage = sStorage::getBase();
  if (!info || mVersus) return;
  const s32 rank = mRowNum > 0 ? mResult[0].mRank : kRankNone;
  const s32 slots[2] = {game.mLocalSlot, 1};
  for (s32 n = 0; n < (game.isSkirmKind2() ? 2 : 1); ++n) {
    const s32 user = game.getUserIndex(slots[n]);
    if (user < 0 || user >= sInfoMan::kUserNum || !storage || storage->isNotSignedIn(user)) continue;
    // applyUnlocks works on the live user, so each user is made live around the call and the
    // earlier one restored afterwards.
    info->pushUser(user);
    mUnlockBits |= applyUnlocks(mStage, rank);
    info->popUser();
  }
}

// The stage and kind are clamped here because later code indexes by them: the stage selects the
// layout, title and unlocks, the kind the versus arrangement. Results come before unlocks, which
// need the rank.
void uIdSkirmEd00::init() {
  uIdMenu::init();
  cGameSys* game = edGame();
  mVersus = game && game->mPlayMode == cGameSys::kModeVersus ? 1 : 0;
  mStage = game ? std::clamp(game->mStageChoice, 0, kLayoutNum - 1) : 0;
  // The stage picks the layout: each stage has its own results page.
  mLayout = mStage;
  mKind = game ? std::clamp(game->mPlayKind, 0, 3) : 0;
  loadLayout(kSlot, layoutPath(mVersus, mLayout), kRootPri, kLayoutOptional);
  setLayoutPause(true);
  hideAllSprites();
  mIntro.load();
  if (game) {
    readResults(*game);
    computeUnlocks(*game);
  }
  mOnline = game && game->hasMember() ? 1 : 0;
}

// ---- The routine

// Tested until it first holds; the session-end byte then keeps it from
// raising its box again.
bool uIdSkirmEd00::checkSessionEnd() {
  cNoxMainState* main = edMain();
  cGameSys* game = edGame();
  sNoxNetwork* network = sNoxNetwork::get();
  if (mSessionEnd || (main && (main->mSystemFlag & kSystemStopped))) return false;
  const bool dropped = (network && (network->getNetworkDropCode() != 0 || network->getSessionDropCode() != 0)) ||
                       (main && (main->mStatusFlag & kStatusDropped));
  s32 box = 0;
  if (isHostSide(game))
    box = dropped ? kBoxDropped : 0;
  else if (network && network->isCoopEnded())
    box = kBoxHostLost;
  else if (dropped)
    box = kBoxDropped;
  else if (game && game->getSlotState(game->mLocalSlot) == 5)
    box = kBoxRemoved;
  if (box == 0) return false;
  mBoxKind = box;
  if (game) game->mEndReason = mVersus ? 3 : 5;
  mSessionEnd = 1;
  if (network) network->requestSessionTask11();
  return true;
}

// In score attack any confirming input leaves. In versus the decide button opens the selected
// row's card when cards are available, that is offline with the local user signed in online, and
// otherwise leaves too. The session test comes first, so an ended session takes precedence over
// input of the same frame.
void uIdSkirmEd00::stepInput(bool leave, bool decide, s32 clicked) {
  sId* ids = sId::get();
  if (checkSessionEnd()) {
    mPhase = kPhaseLeaving;
    if (ids) ids->setMap(0, 0);
    mRno = kEnded;
    return;
  }
  const cGameSys* game = edGame();
  // The prompt names the decide button: it leaves too wherever it has no
  // card to open.
  const bool cards = mVersus && !mOnline && mCardOk;
  if (mVersus) {
    if (leave || (decide && !cards)) {
      mPhase = kPhaseLeaving;
      playSe(kSeLeave);
      mRno = kLeave;
      return;
    }
    // Without cards there is nothing to select, so the cursor stays where it is.
    if (!cards) return;
    const sNoxPad* pads = sNoxPad::get();
    if (decide || (pads && pads->isKeyboardKeyOn(kKeyCard, false))) {
      playSe(kSeDecide);
      // Goes through mOrder because the network wants the member's slot, not the sorted row.
      if (sNoxNetwork* network = sNoxNetwork::get()) network->showMemberGamerCard(mOrder[mCursor]);
      return;
    }
    const s32 moved = moveMenuCursor(mCursor, std::max(mRowNum, 1));
    if (moved != mCursor) playSe(kSeCursor);
    mCursor = moved;
    return;
  }
  if (ids) ids->setMap(kMapSkirm, 0);
  if (leave || decide || clicked == 0) {
    mPhase = kPhaseLeaving;
    playSe(kSeLeave);
    mRno = isGuestInMode2(game) ? kLeave : kDone;
  }
}

// Runs one sub-step per frame and answers true once finished. Versus ends the session in steps 0-1
// before posting, with 2-3 for a session lost meanwhile; steps 10-15 write the score; 90 and up
// start the closing session task and wait for it. Each way out passes through 90, also when
// nothing is posted.
bool uIdSkirmEd00::stepPosting(bool decide, s32 clicked) {
  cGameSys* game = edGame();
  sNoxNetwork* network = sNoxNetwork::get();
  const sNoxPad* pads = sNoxPad::get();
  switch (mSubStep) {
    case 0:
      // The storage's users are numbered by pad.
      if (hasVersusOption(game) || !signedInOnline(pads ? pads->getActivePad() : 0) || !network) {
        mSubStep = 90;
      } else if (!mVersus) {
        mSubStep = 10;
      } else {
        if (isHostSide(game))
          network->requestTerminate();
        else
          mBoxKind = kBoxBusy;
        mSubStep = 1;
      }
      return false;
    case 1:
      // Host and guest both wait for the termination result. If the session ends first, posting is
      // skipped: the player confirms the box in step 2, step 3 waits for the network, and 90
      // follows.
      if (network && network->getTerminateResult() != 0) {
        mSubStep = 10;
      } else if (checkSessionEnd()) {
        if (sId* ids = sId::get()) ids->setMap(0, 0);
        mSubStep = 2;
      }
      return false;
    case 2:
      if (decide || clicked == 0) {
        playSe(kSeDecide);
        mSubStep = 3;
      }
      return false;
    case 3:
      mBoxKind = kBoxBusy;
      if (edBusy()) return false;
      mBoxKind = 0;
      mSubStep = 90;
      return false;
    case 10: {
      bool anyone = false;
      // One active player who is signed in online is enough to go on with the upload.
      for (s32 slot = 0; game && slot < cGameSys::kSlotNum; ++slot)
        if (game->isActiveSlot(slot) && signedInOnline(game->getUserIndex(slot))) anyone = true;
      if (!anyone) {
        mSubStep = 90;
        return false;
      }
      mBoxKind = kBoxUpload;
      mSubStep = 11;
      return false;
    }
    case 11:
      // Steps 11-15 use the network unchecked, because step 0 sends a game without one straight to
      // 90. Each request has a waiting step after it, so the next starts only when the ranking
      // work is no longer busy.
      network->startOnlineTask();
      mSubStep = 12;
      return false;
    case 12:
      if (network->isRankingBusy()) return false;
      // A negative result means the online task did not start properly, so the score write is left
      // out.
      mSubStep = network->getRankingResult() < 0 ? 90 : 13;
      return false;
    case 13:
      network->requestScoreWrite(0, 0);
      mSubStep = 14;
      return false;
    case 14:
      if (network->isRankingBusy()) return false;
      network->cancelOnlineTask();
      mSubStep = 15;
      return false;
    case 15:
      if (network->isRankingBusy()) return false;
      mSubStep = 90;
      return false;
    case 90:
      if (network) network->startSessionTask(isSceneKept(game) ? 1 : 0);
      mSubStep = 91;
      return false;
    // Any box raised on the way, such as the upload notice, stays up until the session task is
    // over.
    default:
      if (edBusy()) return false;
      mBoxKind = 0;
      return true;
  }
}

// Shows one message per set bit, from the lowest up, each fading in, waiting for a confirmation
// and fading out. Bits 0x81, both unlocks of stage 0, show messages 0 and 7 and then end.
bool uIdSkirmEd00::stepUnlocks(f32 dt, bool decide, s32 clicked) {
  switch (mSubStep) {
    case 0:
      // The next bit, or the end.
      do ++mUnlockNo;
      while (mUnlockNo < kUnlockBitNum && !(mUnlockBits >> mUnlockNo & 1));
      if (mUnlockNo >= kUnlockBitNum) {
        mUnlockNo = -1;
        mUnlockFade = 0;
        mUnlockShown = 0;
        return true;
      }
      playSe(kSeUnlock);
      mUnlockShown = 1;
      mUnlockFade = 0;
      mSubStep = 1;
      return false;
    case 1:
      // Input is not looked at during the fade, so a press made early cannot dismiss a message
      // before it is fully visible.
      mUnlockFade = std::min(mUnlockFade + dt, kUnlockFadeSeconds);
      if (mUnlockFade < kUnlockFadeSeconds) return false;
      if (sId* ids = sId::get()) ids->setMap(0, 0);
      mSubStep = 2;
      return false;
    case 2:
      if (decide || clicked == 0) mSubStep = 3;
      return false;
    default:
      mUnlockFade = std::max(mUnlockFade - dt, 0.0f);
      if (mUnlockFade > 0.0f) return false;
      mUnlockShown = 0;
      mSubStep = 0;
      return false;
  }
}

// The first call starts the save round and later ones step it. When the round does not start, the
// step counts as finished and the routine goes on to input.
bool uIdSkirmEd00::stepSaving(f32 dt) {
  const cGameSys* game = edGame();
  cNoxMainState* main = edMain();
  if (mSubStep == 0) {
    const uIdSaveRound::Setup setup{cGameSys::kSlotNum, kRowMax, !mVersus, true, kSavingLine};
    if (!mSaveRound.start(setup, game, main)) return true;
    mSubStep = 1;
    return false;
  }
  // The unlocks went into the live part: its saved copy is what the image
  // is built from, so each user's records are committed just before his save.
  return mSaveRound.step(dt, game, main, [](s32 user) {
    sInfoMan* info = sInfoMan::get();
    if (!info || user < 0) return;
    info->pushUser(user);
    info->commitLiveRecords();
    info->popUser();
  });
}

void uIdSkirmEd00::move() {
  if (uIdScreens::runScript(*this)) return;
  if (mDone) return;
  const f32 dt = edSeconds();
  cGameSys* game = edGame();
  cNoxMainState* main = edMain();
  sNoxNetwork* network = sNoxNetwork::get();
  const sNoxPad* pads = sNoxPad::get();
  sId* ids = sId::get();
  const s32 pad = pads ? pads->getActivePad() : 0;
  u32 trg = getMenuTrg(pad);
  // In kind 2 the second player's pad can also confirm and leave.
  if (game && game->isSkirmKind2() && game->mPadNo[1] >= 0) trg |= getMenuTrg(game->mPadNo[1]);
  const s32 user = game ? game->getUserIndex(game->mLocalSlot) : -1;
  mCardOk = signedInOnline(user) ? 1 : 0;
  // Without card access the cursor has no use, so it goes back to the player's own row, also when
  // the sign-in is lost while the page is up.
  if (!mCardOk) mCursor = mMyRow;
  const bool decide = pads && (trg & pads->getDecideMask());
  const bool leave = (trg & kPadLeave) || (pads && pads->isKeyboardDecideTrg());
  const s32 clicked = ids ? ids->getClickReleaseId(0) : -1;
  sLayoutSpr* layouts = sLayoutSpr::get();
  switch (mRno) {
    case kStart:
      mPhase = kPhaseIntro;
      mTextFade = 0;
      mIntro.begin();
      // The layout is set to its first frame and held there; it starts to play only when the intro
      // reaches its caption.
      if (layouts && hasLayoutSlot()) layouts->applySlotFrame(0.0f, s32(mLayoutSlot));
      setLayoutPause(true);
      mRno = kFadeFrame;
      break;
    case kFadeFrame:
    case kPlayLayout:
    case kShowCaption:
      // The intro does its own timing and reports when a step has ended; mRno only follows it. Any
      // step beyond the caption means that the figures may fade in.
      if (!mIntro.step(dt)) break;
      if (mIntro.mStep == uIdResultsIntro::kWait) {
        mRno = kPlayLayout;
      } else if (mIntro.mStep == uIdResultsIntro::kCaption) {
        setLayoutPause(false);
        mRno = kShowCaption;
      } else {
        mPhase = kPhaseFigures;
        mTextFade = 0;
        mRno = kFadeTexts;
      }
      break;
    case kFadeTexts:
      mTextFade = std::min(mTextFade + dt, kFadeSeconds);
      if (mTextFade < kFadeSeconds) break;
      if (main) main->clearStatusFlag(kStatusResults);
      mSubStep = 0;
      mRno = kPost;
      break;
    case kPost:
      if (!stepPosting(decide, clicked)) break;
      mSubStep = 0;
      mUnlockNo = -1;
      mRno = kUnlock;
      break;
    case kUnlock:
      if (!stepUnlocks(dt, decide, clicked)) break;
      mSubStep = 0;
      mStepTimer = 0;
      mRno = kSave;
      break;
    case kSave:
      if (!stepSaving(dt)) break;
      mPhase = kPhaseInput;
      mRno = kInput;
      break;
    case kInput:
      stepInput(leave, decide, clicked);
      break;
    case kEnded:
      if (decide || clicked == 0) {
        playSe(kSeDecide);
        mRno = kEndedBusy;
      }
      break;
    case kEndedBusy:
      // Set again on each frame of the wait. Afterwards the page returns to input, where
      // checkSessionEnd stays quiet, and the player leaves in the usual way.
      mBoxKind = kBoxBusy;
      if (edBusy()) break;
      mBoxKind = 0;
      mPhase = kPhaseInput;
      mRno = kInput;
      break;
    case kLeave:
      // After a lost session the exit waits for the network twice, before and after its session
      // task. Otherwise the request is forwarded and the screen ends without waiting.
      if (isSceneKept(game)) {
        if (edBusy()) break;
        if (network) network->requestSessionTask11();
        mBoxKind = kBoxBusy;
        mRno = kLeaveBusy;
      } else {
        if (network) network->forwardHostRequest(false);
        mRno = kDone;
      }
      break;
    case kLeaveBusy:
      if (edBusy()) break;
      mBoxKind = 0;
      mRno = kDone;
      break;
    default:
      if (ids) ids->resetSlots(0, 0);
      mDone = 1;
      break;
  }
  // Worked out after the switch so that the sprites use this frame's fades. Before the figures
  // phase the text alpha is forced to 0, which keeps panels and rows hidden during the intro.
  mFrameAlpha = fadeAlpha(mIntro.mFade);
  mTextAlpha = mPhase >= kPhaseFigures ? fadeAlpha(mTextFade) : 0;
  showSprites();
}

// ---- Drawing

void uIdSkirmEd00::showSprites() {
  if (!hasLayoutSlot()) return;
  hideAllSprites();
  for (const char* name : kFrameSprites) showNodeAlpha(name, mFrameAlpha);
  if (mTextAlpha == 0) return;
  char name[24];
  if (!mVersus) {
    for (const char* panel : kPanelSprites) showNodeAlpha(panel, mTextAlpha);
    makeRankName(name, sizeof name, mRowNum > 0 ? mResult[0].mRank : kRankNone, getLanguage());
    showNodeAlpha(name, mTextAlpha);
    return;
  }
  const s32 variant = mKind >= 2 ? 1 : 0;
  showNodeAlpha("waku_05", mTextAlpha);
  showNodeAlpha("waku_06", mTextAlpha);
  if (variant == 0) {
    for (const char* frame : {"waku_00", "waku_01", "waku_02", "waku_03"}) showNodeAlpha(frame, mTextAlpha);
    for (s32 tens = 10; tens <= 40; tens += 10)
      for (s32 n = tens; n <= tens + 4; ++n) {
        std::snprintf(name, sizeof name, "base_%02d", n);
        showNodeAlpha(name, mTextAlpha);
      }
  } else {
    showNodeAlpha("waku_04", mTextAlpha);
    showNodeAlpha("waku_07", mTextAlpha);
    for (s32 tens = 50; tens <= 60; tens += 10)
      for (s32 n = tens; n <= tens + 5; ++n) {
        std::snprintf(name, sizeof name, "base_%02d", n);
        showNodeAlpha(name, mTextAlpha);
      }
  }
  const s32 row = std::clamp(mCursor, 0, kRowMax - 1);
  setNodePosAlpha("null_70", kCursorPos[variant][row][0], kCursorPos[variant][row][1], mTextAlpha);
  for (const char* cursor : {"cursor_01", "cursor_02", "cursor_03"}) showNodeAlpha(cursor, u8(mTextAlpha / 4));
}

// Each unit text is placed to end at the column's right edge and the number ends where the unit
// begins, so figures line up whatever the unit's width in the current language. The rank is not
// drawn as text; showSprites shows it as a sprite.
void uIdSkirmEd00::drawSkirm() {
  const Row& r = mResult[0];
  const Colour white{255, 255, 255, mTextAlpha};
  for (s32 n = 0; n < 5; ++n) drawMessage(kTextSize, kLabelX[n], kLabelY[n], &white, kLabel[n], kLayer, -1);
  char text[24];
  const s32 units[3] = {kUnitA, kUnitB, kUnitC};
  const s32 values[3] = {r.mFigureA, r.mFigureB, r.mFigureC};
  const s32 ends[3] = {kFigureAX, kFigureBX, kFigureCX};
  const s32 ys[3] = {kLabelY[0], kLabelY[1], kLabelY[4]};
  for (s32 n = 0; n < 3; ++n) {
    const s32 unit = getMessageWidth(kTextSize, units[n], -1);
    drawMessage(kTextSize, ends[n] - unit, ys[n], &white, units[n], kLayer, -1);
    drawNumberRight(kTextSize, ends[n] - unit, ys[n], &white, values[n], kLayer);
  }
  formatNumber(text, r.mScore);
  drawTextRight(kTextSize, kScoreX, kLabelY[2], &white, text, kLayer);
  // The prompt waits for the input phase, as leaving is not possible before posting, unlocks and
  // saving are done.
  if (mPhase != kPhaseInput) return;
  const cGameSys* game = edGame();
  const s32 slot = game ? std::clamp(game->mLocalSlot, 0, cGameSys::kSlotNum - 1) : 0;
  const bool keyboard = game && game->mKeyboardFlag[slot] != 0;
  const Colour prompt{255, 255, 255, 255};
  drawMessageCentered(kTextSize, 640, kSkirmPromptY, &prompt, keyboard ? kPromptKeyboard : kPromptPad, kLayer);
}

// Kinds 0 and 2 draw full rows, kinds 1 and 3 short ones with name, score and figure C only.
void uIdSkirmEd00::drawVersus() {
  const s32 variant = mKind >= 2 ? 1 : 0;
  const bool full = mKind == 0 || mKind == 2;
  const cGameSys* game = edGame();
  char text[24];
  for (s32 row = 0; row < mRowNum; ++row) {
    const Row& r = mResult[row];
    const bool mine = game && mOrder[row] == game->mLocalSlot;
    const Colour name = mine ? Colour{96, 255, 96, mTextAlpha} : Colour{255, 200, 200, mTextAlpha};
    const Colour white{255, 255, 255, mTextAlpha};
    formatNumber(text, r.mScore);
    if (!full) {
      const s32 y = kShortY[variant][row];
      drawText(kTextSize, kShortX[0], y, &name, r.mName, kLayer);
      drawMessage(kTextSize, kShortX[1], y, &white, kLabel[2], kLayer, -1);
      drawTextRight(kTextSize, kShortX[1] + 300, y, &white, text, kLayer);
      const s32 unit = getMessageWidth(kTextSize, kUnitC, -1);
      drawNumberRight(kTextSize, kShortX[2] - unit, y, &white, r.mFigureC, kLayer);
      drawMessage(kTextSize, kShortX[2] - unit, y, &white, kUnitC, kLayer, -1);
      continue;
    }
    s32 x[5];
    // Each row is moved further right to follow the slanted panels: in variant 0 the name of row 2
    // starts at 147 + 2 * 26 = 199.
    for (s32 c = 0; c < 5; ++c) x[c] = kFullX[c] + kFullShift[variant] * row;
    const s32* y = kFullY[variant][row];
    drawText(kTextSize, x[0], y[0], &name, r.mName, kLayer);
    const s32 unitC = getMessageWidth(kTextSize, kUnitC, -1);
    // In variant 1 rows 1 and 3 show only the name and figure C; the score and figures A and B are
    // drawn on rows 0 and 2.
    if (!(variant == 1 && (row & 1))) {
      drawMessage(kTextSize, x[1], y[0], &white, kLabel[2], kLayer, -1);
      drawTextRight(kTextSize, x[1] + 380, y[0], &white, text, kLayer);
      drawMessage(kTextSize, x[2], y[1], &white, kLabel[1], kLayer, -1);
      const s32 unitB = getMessageWidth(kTextSize, kUnitB, -1);
      drawNumberRight(kTextSize, x[2] + 380 - unitB, y[1], &white, r.mFigureB, kLayer);
      drawMessage(kTextSize, x[2] + 380 - unitB, y[1], &white, kUnitB, kLayer, -1);
      drawMessage(kTextSize, x[3], y[1], &white, kLabel[0], kLayer, -1);
      const s32 unitA = getMessageWidth(kTextSize, kUnitA, -1);
      drawNumberRight(kTextSize, x[3] + 380 - unitA, y[1], &white, r.mFigureA, kLayer);
      drawMessage(kTextSize, x[3] + 380 - unitA, y[1], &white, kUnitA, kLayer, -1);
    }
    drawNumberRight(kTextSize, x[4] + 100 - unitC, y[2], &white, r.mFigureC, kLayer);
    drawMessage(kTextSize, x[4] + 100 - unitC, y[2], &white, kUnitC, kLayer, -1);
  }
  if (mPhase != kPhaseInput) return;
  const Colour prompt{255, 255, 255, 255};
  const s32 message = !mOnline && mCardOk ? kPromptCards : kPromptPad;
  drawMessageCentered(kTextSize, 640, kVersusPromptY, &prompt, message, kLayer);
}

void uIdSkirmEd00::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (mDone) return;
  if (mFrameAlpha) {
    const Colour title{255, 255, 255, mFrameAlpha};
    // The title follows the layout's null_title node, as an offset from the screen's centre;
    // without the node it is simply centred at 640.
    const cSprite* node = findNode("null_title");
    const s32 x = (node ? s32(node->mPos.x) : 0) + 640;
    drawMessageCentered(kTitleSize, x, 90, &title, kStageNameFirst + mStage, kLayer);
  }
  if (mTextAlpha && mRowNum > 0) {
    if (mVersus)
      drawVersus();
    else
      drawSkirm();
  }
  if (mUnlockShown && mUnlockNo >= 0) {
    // Opaque after a tenth of a second. The band behind the text stays at three quarters of that,
    // at most 191, so the page shows through.
    const u8 alpha = u8(std::clamp(mUnlockFade * 2550.0f, 0.0f, 255.0f));
    const Colour band{0, 0, 0, u8(alpha * 3 / 4)};
    drawRect(0, 300, 1280, 120, &band, kUnlockLayer + 1);
    const Colour white{255, 255, 255, alpha};
    drawMessageCenteredXY(kTextSize, 640, 345, &white, unlockMessage(mUnlockNo), kUnlockLayer);
    drawMessageCenteredXY(kTextSize, 640, 390, &white, kUnlockNote, kUnlockLayer);
  }
  if (mBoxKind != 0) drawMessageBox();
}
