// The chapter results: the routine from the banner to the players' press
// on, the saving, unlock and ranking steps, the session notices, and the
// drawing of the result columns.
#include "game/interface/screen/uIdChapEd00.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sStorage.h"
#include "core/math/ZeRect.h"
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

// Carries a chapter's results from the banner to the moment the players move on. init settles the
// chapter, difficulty and ranking group, then gathers the figures of the first two slots. move is
// a state machine on mRno: the step functions report true when they are done, and they share
// mSubStep and mStepTimer, which move resets between them. mStage decides which parts are drawn
// and mBoxKind which message box stands over them. The leaving paths meet in kClear, which empties
// the ready mask before mDone is set.
UID_DEFINE_SCREEN(uIdChapEd00, uIdMenu)

namespace {

// While either bit is set checkSession raises no notice.
constexpr u32 kChapStopped = 0x100 | 0x400;
constexpr s32 kChapTextSize = 32, kChapTitleSize = 40, kChapUnlockSize = 36;
constexpr s32 kChapLayer = 96, kChapUnlockLayer = 90;
constexpr s32 kChapLabelX = 120;
constexpr s32 kChapGradeLanguage = 6;
constexpr u8 kChapFullAlpha = 255;

cNoxMainState* chapMain() { return cNoxMainState::get(); }
cGameSys* chapGame() { return sInfoMan::env().mpGameSys; }
u32 chapStatus() { return chapMain() ? chapMain()->mStatusFlag : 0; }
bool chapCoop() { return chapGame() && chapGame()->mOnlineSession; }
f32 chapSeconds() {
  const sFps* fps = sFps::get();
  // Without the frame timer a step of a thirtieth of a second is assumed, so the timers still run.
  return fps ? fps->mDeltaSec : 1.0f / 30.0f;
}
bool chapBusy() { return sNoxNetwork::get() && sNoxNetwork::get()->isBusy(); }
// This member is the host, or play is offline.
bool chapIsHost() {
  const cGameSys* game = chapGame();
  // With no game system the caller is treated as the host.
  return !game || game->mMemberIndex == game->mHostIndex;
}
// Alpha of a fade timer: timer x 1020, full at 0.25 s.
u8 chapFadeAlpha(f32 timer) { return u8(std::clamp(timer * 1020.0f, 0.0f, 255.0f)); }
// Counts a timer down; true once it has run out.
bool chapCountDown(f32& timer, f32 dt) {
  timer -= dt;
  if (timer > 0.0f) return false;
  // Held at exactly 0, so further calls keep returning true. The partner's timer relies on this,
  // as it is counted and tested again on later frames.
  timer = 0.0f;
  return true;
}

constexpr const char* kChapLayoutNames[uIdChapEd00::kChapterNum] = {
    "cap_end11", "cap_end12", "cap_end21", "cap_end22", "cap_end23", "cap_end31", "cap_end32", "cap_end33",
    "cap_end41", "cap_end42", "cap_end51", "cap_end52", "cap_end53", "cap_end61", "cap_end62", "cap_end63"};
// The null entry ends the list for setNodesAlpha.
constexpr const char* kChapFrames[] = {"haikei_00", "tbase_00", "tbase_01", "mesbase_00", "mesbase_01", "base_10",
                                       "base_20",   "base_30",  "base_40",  "base_50",    "waku_00",    nullptr};
constexpr char kChapGradeLetter[4] = {'S', 'A', 'B', 'C'};

}  // namespace

const char* uIdChapEd00::getLayoutPath(s32 chapter) {
  // The paths are kept for the life of the program, so the returned pointer stays valid. An empty
  // first character marks one not built yet; chapter 2 uses the name cap_end21.
  static char paths[kChapterNum][40];
  const s32 c = std::clamp(chapter, 0, kChapterNum - 1);
  if (paths[c][0] == 0) std::snprintf(paths[c], sizeof paths[c], "id\\jpn\\chapter\\%s", kChapLayoutNames[c]);
  return paths[c];
}

s32 uIdChapEd00::cutTime(f32 seconds) {
  // NaN, infinity and anything not above zero give 0, so an infinite time doesn't become the cap.
  if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
  // Tested before the rounding, so a huge value never reaches the integer conversion.
  if (seconds >= f32(kTimeCap)) return kTimeCap;
  return std::min(s32(std::lround(seconds)), kTimeCap);
}

void uIdChapEd00::formatTime(char* out, u32 size, s32 seconds) {
  const s32 t = std::clamp(seconds, 0, kTimeCap);
  // 3725 seconds, when the cap allows them, read 1:02'05".
  std::snprintf(out, size, "%d:%02d'%02d\"", t / 3600, t / 60 % 60, t % 60);
}

void uIdChapEd00::makeGradeName(char* out, u32 size, const char* prefix, s32 row, s32 grade, s32 language) {
  // Prefix m1_, row 2 and grade 1 give m1_20_A, or m1_20_rA in language 6.
  const char letter = kChapGradeLetter[std::clamp(grade, 0, 3)];
  if (language == kChapGradeLanguage)
    std::snprintf(out, size, "%s%d0_r%c", prefix ? prefix : "", row, letter);
  else
    std::snprintf(out, size, "%s%d0_%c", prefix ? prefix : "", row, letter);
}

s32 uIdChapEd00::getUnlockMessage(s32 bit) {
  // Bits 0 to 12 map to 1758 to 1770 in a row; 13 and 14 have messages of their own, and other
  // bits give -1.
  if (bit >= 0 && bit <= 12) return 1758 + bit;
  if (bit == 13) return 1792;
  if (bit == 14) return 1793;
  return -1;
}

// Counts slots 0 and 1, the two that can have a column.
s32 uIdChapEd00::countColumns() const { return __builtin_popcount(mResultMask & 3u); }

uIdChapEd00::~uIdChapEd00() {
  mSaveRound.kill();
}

// ---- Set-up

void uIdChapEd00::fillResult(s32 slot) {
  cChapterResult& r = mResult[slot];
  // Cleared first, so an empty or computer slot leaves zeros and no bit in mResultMask.
  r = cChapterResult{};
  const cGameSys* game = chapGame();
  const aGame* area = aGame::get();
  if (!game || !game->isActiveSlot(slot) || game->isComputerSlot(slot)) return;
  const aGame::ChapterSummary summary = area ? area->getChapterSummary(slot) : aGame::ChapterSummary{};
  r.mShown = summary.mPresent ? 1 : 0;
  r.mLocal = game->isLocalSlot(slot) ? 1 : 0;
  r.mAccuracy = std::isfinite(summary.mAccuracy) ? std::clamp(summary.mAccuracy, 0.0f, 100.0f) : 0.0f;
  // The unsigned counts are capped before the cast, as larger ones would come out negative.
  r.mKills = s32(std::min<u32>(summary.mKills, 0x7FFFFFFF));
  r.mDeaths = s32(std::min<u32>(summary.mDeaths, 0x7FFFFFFF));
  r.mTime = cutTime(summary.mTime);
  // Rated from the cleaned figures, so the grades belong to the numbers on screen.
  const cGameSys::ChapterResult rated =
      cGameSys::rateChapter(mChapter, r.mAccuracy, u32(r.mKills), u32(r.mDeaths), u32(r.mTime));
  const s32 grades[5] = {rated.mAccuracyGrade, rated.mKillGrade, rated.mDeathGrade, rated.mTimeGrade, rated.mGrade};
  // The order is that of the rows on screen: accuracy, kills, deaths, time, total. Entry 4, the
  // total, also sets the points, which need mDifficulty to be set already.
  for (s32 k = 0; k < 5; ++k) r.mGrade[k] = std::clamp(grades[k], 0, 3);
  r.mPoints = cGameSys::getRankPoints(r.mGrade[4], mDifficulty);
  // The bit is set even when the summary is absent: the column is then drawn with its zero figures
  // but without grades or points.
  mResultMask |= 1u << slot;
}

// The players whose chapter group is fully cleared at this difficulty: only
// they have a ranking entry to write.
void uIdChapEd00::fillRankingMask() {
  mRankingMask = 0;
  const cGameSys* game = chapGame();
  sInfoMan* info = sInfoMan::get();
  const sStorage* storage = sStorage::getBase();
  // If the live user isn't signed in online, nobody gets a ranking entry.
  if (!game || !info || !storage || !storage->isSignedInOnline(info->getLiveUser())) return;
  const s32 difficulty = std::clamp(mDifficulty, 0, 3);
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    const s32 user = game->getUserIndex(slot);
    if (!game->isActiveSlot(slot) || !storage->isSignedInOnline(user)) continue;
    // The slot is taken as qualified first; one chapter of the group that isn't cleared takes the
    // bit away again.
    mRankingMask |= 1u << slot;
    // Makes the live system info that of this slot's user while the mask is copied out. The pop
    // must follow, or later reads would go to the wrong user.
    info->pushUser(user);
    const u32 cleared = info->getLiveSystemInfo().mLive.mClearMask[difficulty];
    info->popUser();
    for (s32 c = 0; c < kChapterNum; ++c) {
      const sInfoMan::RecordRow* row = sInfoMan::getRecordRow(c);
      if (row && row->mGroup == mGroup && !(cleared >> c & 1)) mRankingMask &= ~(1u << slot);
    }
  }
}

void uIdChapEd00::init() {
  uIdMenu::init();
  // Clamped before its first use, since the chapter is an offset for the path, the record row and
  // the title message.
  mChapter = std::clamp(mChapter, 0, kChapterNum - 1);
  // A tree without the chapter's layout shows the texts alone.
  loadLayout(kSlot, getLayoutPath(mChapter), mRootPri, kLayoutOptional);
  setLayoutPause(true);
  hideAllSprites();
  mIntro.load();
  mDifficulty = sInfoMan::getLiveDifficulty(0);
  const sInfoMan::RecordRow* row = sInfoMan::getRecordRow(mChapter);
  mGroup = row ? row->mGroup : 0;
  // Needs the difficulty and the group from the lines above.
  fillRankingMask();
  // fillResult just adds bits, so the mask has to start empty.
  mResultMask = 0;
  fillResult(0);
  fillResult(1);
}

// ---- The routine

void uIdChapEd00::setMouseRects() {
  sId* ids = sId::get();
  if (!ids) return;
  // The prompt's halves: quit on the left, press on on the right; the last
  // chapter has only the press on, across the prompt.
  const ZeRect quit{400, kPromptY - 20, 640, kPromptY + 20}, next{640, kPromptY - 20, 880, kPromptY + 20};
  const ZeRect none{0, 0, 0, 0}, whole{400, kPromptY - 20, 880, kPromptY + 20};
  // Entry 0 is quit, 1 and 2 press on. For the last chapter the first two shrink to nothing and
  // entry 2 covers the whole prompt; otherwise 1 and 2 share the right half.
  ids->setEntryRect(kMap, 0, mLastChapter ? none : quit);
  ids->setEntryRect(kMap, 1, mLastChapter ? none : next);
  ids->setEntryRect(kMap, 2, mLastChapter ? whole : next);
}

// A lost session or an ended co-op raises a notice; true when one did.
bool uIdChapEd00::checkSession() {
  if (chapStatus() & kChapStopped) return false;
  const cGameSys* game = chapGame();
  const sNoxNetwork* network = sNoxNetwork::get();
  s32 kind = 0;
  // Tested before the general error, so a member whose host has gone gets the notice of its own
  // even if an error is set too.
  if (game && game->mMemberIndex != game->mHostIndex && network && network->isCoopEnded())
    kind = kBoxHostLost;
  else if ((network && network->hasError()) || (chapStatus() & kStatusDropped))
    kind = kBoxDropped;
  if (kind == 0) return false;
  mBoxKind = kind;
  // Takes the prompt off the screen while the notice stands.
  mStage = kStageClosing;
  if (sId* ids = sId::get()) ids->setMap(0, 0);
  mRno = kNotice;
  return true;
}

void uIdChapEd00::stepInput() {
  if (checkSession()) return;
  const cGameSys* game = chapGame();
  sNoxNetwork* network = sNoxNetwork::get();
  const bool coop = chapCoop();
  // True when exactly one of the first two ready bits is set.
  const bool one = (mReadyMask & 1) != ((mReadyMask >> 1) & 1);
  if (coop && one && mPartnerTimer <= 0.0f) {
    // The partner never pressed on: go on as if everyone had.
    mStage = kStagePrompt;
    mStepTimer = kPressedSeconds;
    mRno = kPressed;
    return;
  }
  sId* ids = sId::get();
  if (ids) ids->setMap(kMap, 0);
  // A click counts only while slot 0 is on this prompt's map; -1 stands for none.
  const s32 clicked = ids && ids->getSlotMap(0) == kMap ? ids->getClickReleaseId(0) : -1;
  const sNoxPad* pads = sNoxPad::get();
  // These masks stand in when there is no pad system.
  const u32 cancel = pads ? pads->getCancelMask() : 0x1;
  const u32 decide = pads ? pads->getDecideMask() : 0x8;
  // Quitting is tested before pressing on, so it wins if both come on the same frame. The last
  // chapter has no quit.
  if (!mLastChapter && ((getMenuTrg(-1) & cancel) || (getMenuTrg(0) & cancel) || clicked == 0)) {
    mStage = kStageClosing;
    playSe(kSeQuitAsk);
    mBoxKind = kBoxQuit;
    mSubStep = 0;
    mRno = kAskQuit;
    if (ids) ids->setMap(kMapQuit, 0);
    return;
  }
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    if (mReadyMask >> slot & 1) continue;
    const s32 pad = game ? game->mPadNo[slot] : (slot == 0 ? 0 : -1);
    // A slot without a pad can't press on, except slot 0 by a click on entry 1 or 2.
    if (pad < 0 && !(slot == 0 && clicked >= 1)) continue;
    const u32 trg = pad >= 0 ? getMenuTrg(pad) : 0;
    if (!(trg & decide) && !(slot == 0 && (clicked == 1 || clicked == 2))) continue;
    mStage = kStageClosing;
    playSe(mLastChapter ? kSeLastPressOn : kSePressOn);
    // In co-op the press is announced and the wait for the others begins; offline the routine goes
    // straight on. Either way one slot is handled per frame.
    if (coop && network) {
      network->setReady(slot);
      mRno = kWaitReady;
    } else {
      mStepTimer = kPressedSeconds;
      mRno = kPressed;
    }
    return;
  }
}

bool uIdChapEd00::stepSaving(f32 dt) {
  cNoxMainState* main = chapMain();
  const cGameSys* game = chapGame();
  if (mSubStep == 0) {
    // Each active player's figures into the users' records first. The fold
    // is defined as two passes over the four slots, and kept so; the
    // commit it runs is idempotent, so the second pass leaves each record
    // as the first did and only costs a second copy.
    sInfoMan* info = sInfoMan::get();
    for (s32 pass = 0; pass < 2 && info && game; ++pass)
      for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
        const s32 user = game->getUserIndex(slot);
        // The user index must lie inside the user table before it is pushed.
        if (!game->isActiveSlot(slot) || user < 0 || user >= sInfoMan::kUserNum) continue;
        info->pushUser(user);
        info->commitLiveRecords();
        info->popUser();
      }
    const uIdSaveRound::Setup setup{2, 2, true, false, kSavingLine};
    // When the save round doesn't start, the step reports itself done so that the routine isn't
    // held up.
    if (!mSaveRound.start(setup, game, main)) return true;
    mSubStep = 1;
    return false;
  }
  // From here the round keeps its own progress, and its result says when saving is over.
  return mSaveRound.step(dt, game, main);
}

bool uIdChapEd00::stepUnlocks(f32 dt, bool decide) {
  switch (mSubStep) {
    case 0: {
      const cGameSys* game = chapGame();
      // The notices of both entries are joined, so an unlock that stands in both is shown once.
      // The mask keeps the 15 bits that getUnlockMessage knows.
      mUnlockMask = game ? (game->mUnlockNotice[0] | game->mUnlockNotice[1]) & 0x7FFFu : 0;
      mUnlockIndex = -1;
      mUnlockAlpha = 0;
      if (mUnlockMask == 0) return true;
      mStepTimer = kUnlockWaitSeconds;
      mSubStep = 1;
      return false;
    }
    case 1:
      // A press skips the wait before the first notice, and the search begins in the same call.
      if (!decide && !chapCountDown(mStepTimer, dt)) return false;
      mSubStep = 2;
      [[fallthrough]];
    case 2:
      // The next notice, or the end.
      do ++mUnlockIndex;
      while (mUnlockIndex < 15 && !(mUnlockMask >> mUnlockIndex & 1));
      // A mask of 0x2001 shows index 0, then 13, and then ends here. The index goes back to -1 so
      // that draw shows no more notices.
      if (mUnlockIndex >= 15) {
        mUnlockIndex = -1;
        mUnlockAlpha = 0;
        return true;
      }
      playSe(kSeUnlock);
      // The timer counts up during the fade in and down in the steps after it.
      mStepTimer = 0;
      mSubStep = 3;
      return false;
    case 3:
      mStepTimer += dt;
      // 2550 a second brings the alpha to 255 in 0.1 s.
      mUnlockAlpha = u8(std::clamp(mStepTimer * 2550.0f, 0.0f, 255.0f));
      if (mStepTimer < kUnlockFadeSeconds) return false;
      mStepTimer = kUnlockShownSeconds;
      mSubStep = 4;
      return false;
    case 4:
      // This first stretch can't be skipped, so a held-over press doesn't hide a notice at once.
      if (!chapCountDown(mStepTimer, dt)) return false;
      mStepTimer = kUnlockMoreSeconds;
      mSubStep = 5;
      return false;
    case 5:
      // The extra time after it ends on a press or by itself.
      if (!decide && !chapCountDown(mStepTimer, dt)) return false;
      mStepTimer = kUnlockFadeSeconds;
      mSubStep = 6;
      return false;
    default:
      chapCountDown(mStepTimer, dt);
      mUnlockAlpha = u8(std::clamp(mStepTimer * 2550.0f, 0.0f, 255.0f));
      if (mStepTimer > 0.0f) return false;
      // Back to the search, which starts after the index just shown.
      mSubStep = 2;
      return false;
  }
}

bool uIdChapEd00::stepRanking(f32 dt) {
  sNoxNetwork* network = sNoxNetwork::get();
  // The clock restarts when the box opens and then runs through all the later steps, so it
  // measures how long the box has stood.
  mStepTimer += dt;
  switch (mSubStep) {
    case 0:
      // With nobody qualified or no network the step ends without opening a box.
      if (mRankingMask == 0 || !network) return true;
      mBoxKind = kBoxUpload;
      mStepTimer = 0;
      network->startOnlineTask();
      mSubStep = 1;
      return false;
    case 1:
      if (network->isRankingBusy()) return false;
      // An error skips the submission; the box still stays its time.
      if (network->getRankingResult() < 0) {
        mSubStep = 4;
        return false;
      }
      network->requestScoreWrite(mDifficulty, mGroup);
      mSubStep = 2;
      return false;
    case 2:
      if (network->isRankingBusy()) return false;
      // The task is closed after the write has finished, and step 3 waits for the closing too.
      network->cancelOnlineTask();
      mSubStep = 3;
      return false;
    case 3:
      if (network->isRankingBusy()) return false;
      mSubStep = 4;
      return false;
    default:
      // Holds a quick upload's box on screen for its minimum time.
      if (mStepTimer < kUploadSeconds) return false;
      mBoxKind = 0;
      return true;
  }
}

void uIdChapEd00::move() {
  if (uIdScreens::runScript(*this)) return;
  if (mDone) return;
  const f32 dt = chapSeconds();
  sNoxNetwork* network = sNoxNetwork::get();
  cNoxMainState* main = chapMain();
  sId* ids = sId::get();
  mReadyMask = network ? u8(network->getReadyMask() & 0xF) : 0;
  // The partner's timer runs only while exactly one of the two is ready, in whatever state the
  // routine is.
  if ((mReadyMask & 1) != ((mReadyMask >> 1) & 1)) chapCountDown(mPartnerTimer, dt);
  const sNoxPad* pads = sNoxPad::get();
  const u32 input = getMenuTrg(-1) | getMenuTrg(0);
  const bool decide = pads && (input & pads->getDecideMask());
  const bool cancel = pads && (input & pads->getCancelMask());
  const s32 clicked = ids ? ids->getClickReleaseId(0) : -1;
  sLayoutSpr* layouts = sLayoutSpr::get();
  switch (mRno) {
    case kBanner:
      mIntro.begin();
      if (layouts && hasLayoutSlot()) layouts->applySlotFrame(0.0f, s32(mLayoutSlot));
      setLayoutPause(true);
      mRno = kFadeBack;
      break;
    case kFadeBack:
    case kPlayLayout:
    case kShowBanner:
      // The three states share this code: when the intro reports a change, its own step decides
      // which routine comes next.
      if (!mIntro.step(dt)) break;
      if (mIntro.mStep == uIdResultsIntro::kWait) {
        mRno = kPlayLayout;
      } else if (mIntro.mStep == uIdResultsIntro::kCaption) {
        setLayoutPause(false);
        mRno = kShowBanner;
      } else {
        mStage = kStageResults;
        mRno = kFadeResults;
      }
      break;
    case kFadeResults:
      mResultTimer = std::min(mResultTimer + dt, kFadeSeconds);
      if (mResultTimer < kFadeSeconds) break;
      // Done once, after the results have faded in fully.
      if (main) main->clearStatusFlag(kStatusResults);
      setMouseRects();
      // Both must be zero before the saving step, which reads mSubStep 0 as its start.
      mSubStep = 0;
      mStepTimer = 0;
      mRno = kSave;
      break;
    case kSave:
      if (!stepSaving(dt)) break;
      mSubStep = 0;
      mRno = kUnlock;
      break;
    case kUnlock:
      // A click anywhere with an entry counts as a press for skipping notices.
      if (!stepUnlocks(dt, decide || clicked >= 0)) break;
      mSubStep = 0;
      mStepTimer = 0;
      mRno = kRanking;
      break;
    case kRanking:
      if (!stepRanking(dt)) break;
      mStage = kStagePrompt;
      mRno = kInput;
      break;
    case kInput:
      stepInput();
      break;
    case kWaitReady: {
      if (checkSession()) break;
      // A partner who never presses on is released by the wait timer here
      // too: this player has pressed, so only the timer can end the wait.
      const bool one = (mReadyMask & 1) != ((mReadyMask >> 1) & 1);
      // isEveryoneReady is the normal way out; the second test uses the timer that move counts
      // down above.
      if ((network && network->isEveryoneReady(false)) || (one && mPartnerTimer <= 0.0f)) {
        mStepTimer = kPressedSeconds;
        mRno = kPressed;
      }
      break;
    }
    case kPressed:
      if (!chapCountDown(mStepTimer, dt)) break;
      mStage = kStageClosing;
      // After the last chapter play is left: a co-op session is ended first, while offline the
      // routine goes directly to clearing.
      if (mLastChapter) {
        mLeave = 1;
        mStepTimer = kQuitSeconds;
        mRno = chapCoop() ? kEndCoop : kClear;
      } else {
        mRno = kClear;
      }
      break;
    case kAskQuit:
      // Sub-step 0 waits for the answer and 1 is the pause after a yes. A no closes the box and
      // brings the prompt back.
      if (mSubStep == 0) {
        if (decide || clicked == 0) {
          playSe(kSeYes);
          mLeave = 1;
          mStepTimer = kQuitSeconds;
          mSubStep = 1;
        } else if (cancel || clicked == 1) {
          playSe(kSeNo);
          mBoxKind = 0;
          mStage = kStagePrompt;
          mRno = kInput;
        }
        break;
      }
      if (!chapCountDown(mStepTimer, dt)) break;
      mBoxKind = 0;
      mStepTimer = kQuitSeconds;
      mRno = kEndCoop;
      break;
    case kEndCoop:
      // The session is ended after the delay, and kEndBusy then waits until the network is idle.
      if (!chapCountDown(mStepTimer, dt)) break;
      if (network) {
        network->endCoopPlay();
        network->startSessionTask(0);
      }
      if (cGameSys* game = chapGame()) game->mSessionState = cGameSys::kSessionNone;
      mRno = kEndBusy;
      break;
    case kEndBusy:
      mBoxKind = kBoxBusy;
      if (chapBusy()) break;
      mBoxKind = 0;
      mRno = kClear;
      break;
    case kNotice:
      if (!decide) break;
      playSe(kSeDecide);
      // The host returns to the prompt once the network is idle; a member gets a second notice and
      // then leaves.
      if (chapIsHost()) {
        mRno = kNoticeBusy;
      } else {
        mBoxKind = kBoxAgain;
        mRno = kNoticeLeave;
      }
      break;
    case kNoticeBusy:
      mBoxKind = kBoxBusy;
      if (chapBusy()) break;
      if (network) network->clearSessionState();
      mBoxKind = 0;
      mStage = kStagePrompt;
      mRno = kInput;
      break;
    case kNoticeLeave:
      if (!decide) break;
      playSe(kSeDecide);
      mRno = kNoticeLeaveBusy;
      break;
    case kNoticeLeaveBusy:
      mBoxKind = kBoxBusy;
      if (chapBusy()) break;
      if (network) network->clearSessionState();
      mBoxKind = 0;
      mLeave = 1;
      mRno = kClear;
      break;
    case kClear:
      if (network) network->clearReadyMask();
      mRno = kEnd;
      break;
    // kEnd comes here one frame after the ready mask was cleared. mDone then stops both move and
    // draw.
    default:
      mDone = 1;
      if (ids) ids->resetSlots(0, 1);
      break;
  }
  // Set before the layout check, because draw uses both alphas for the texts even when no layout
  // was loaded.
  mBackAlpha = chapFadeAlpha(mIntro.mFade);
  mResultAlpha = mStage >= kStageResults ? chapFadeAlpha(mResultTimer) : 0;
  // The nodes this frame shows; the texts are drawn with them.
  if (!hasLayoutSlot()) return;
  hideAllSprites();
  setNodesAlpha(kChapFrames, mBackAlpha);
  if (mResultAlpha == 0) return;
  const s32 columns = countColumns();
  char name[24];
  // One player's frames are columns 1 and 2, two players' 3 and 4.
  const s32 frameColumns[2] = {columns == 2 ? 3 : 1, columns == 2 ? 4 : 2};
  for (s32 row = 1; row <= 5; ++row)
    for (s32 col : frameColumns) {
      std::snprintf(name, sizeof name, "base_%d%d", row, col);
      showNodeAlpha(name, mResultAlpha);
    }
  // Counted apart from the slot: if slot 1 is the only one with a result it still takes the first
  // column.
  s32 column = 0;
  for (s32 slot = 0; slot < 2; ++slot) {
    if (!(mResultMask >> slot & 1)) continue;
    const char* prefix = columns == 2 ? (column == 0 ? "m1_" : "m2_") : "";
    std::snprintf(name, sizeof name, "nbase_%02d", columns == 2 ? column + 1 : 0);
    showNodeAlpha(name, mResultAlpha);
    if (mResult[slot].mShown)
      for (s32 row = 1; row <= 5; ++row) {
        makeGradeName(name, sizeof name, prefix, row, mResult[slot].mGrade[row - 1], getLanguage());
        showNodeAlpha(name, mResultAlpha);
      }
    ++column;
  }
  // The partner's wait, two digits, while one co-op player waits.
  if (chapCoop() && columns == 2 && (mReadyMask & 1) != ((mReadyMask >> 1) & 1)) {
    // Held to 99 for the two digit nodes. 27.8 s left shows tex_02 and tex_07.
    const s32 left = std::min(99, s32(mPartnerTimer));
    std::snprintf(name, sizeof name, "tex_%02d", left / 10);
    copyNodeImage("pos_00", name);
    std::snprintf(name, sizeof name, "tex_%02d", left % 10);
    copyNodeImage("pos_01", name);
    showNodeAlpha("pos_00", mResultAlpha);
    showNodeAlpha("pos_01", mResultAlpha);
  }
}

void uIdChapEd00::setNodesAlpha(const char* const* names, u8 alpha) {
  for (; *names; ++names) showNodeAlpha(*names, alpha);
}

// ---- Drawing

void uIdChapEd00::drawColumn(s32 slot, s32 x) {
  const cChapterResult& r = mResult[slot];
  const Colour white{255, 255, 255, mResultAlpha};
  drawMessageRight(kChapTextSize, x, kNameY, &white, kMessageName + slot, kChapLayer, -1);
  char text[32];
  std::snprintf(text, sizeof text, "%1.1f", r.mAccuracy);
  localizeDecimalPoint(text, getLanguage());
  // x is the column's right edge. The unit's width is measured first, so the unit ends at x and
  // the number ends where the unit begins.
  s32 unit = getMessageWidth(kChapTextSize, kMessagePercent, -1);
  drawMessage(kChapTextSize, x - unit, kRowY[0], &white, kMessagePercent, kChapLayer, -1);
  drawTextRight(kChapTextSize, x - unit, kRowY[0], &white, text, kChapLayer);
  unit = getMessageWidth(kChapTextSize, kMessageKills, -1);
  drawMessage(kChapTextSize, x - unit, kRowY[1], &white, kMessageKills, kChapLayer, -1);
  drawNumberRight(kChapTextSize, x - unit, kRowY[1], &white, r.mKills, kChapLayer);
  unit = getMessageWidth(kChapTextSize, kMessageDeaths, -1);
  drawMessage(kChapTextSize, x - unit, kRowY[2], &white, kMessageDeaths, kChapLayer, -1);
  drawNumberRight(kChapTextSize, x - unit, kRowY[2], &white, r.mDeaths, kChapLayer);
  formatTime(text, sizeof text, r.mTime);
  drawTextRight(kChapTextSize, x, kRowY[3], &white, text, kChapLayer);
  // Without a summary there are no points to show, though the four figures above are drawn.
  if (!r.mShown) return;
  unit = getMessageWidth(kChapTextSize, kMessagePoints, -1);
  drawMessage(kChapTextSize, x - unit, kRowY[4], &white, kMessagePoints, kChapLayer, -1);
  drawNumberRight(kChapTextSize, x - unit, kRowY[4], &white, r.mPoints, kChapLayer);
}

void uIdChapEd00::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (mDone) return;
  if (mBackAlpha) {
    const Colour title{255, 255, 255, mBackAlpha};
    const cSprite* node = findNode("null_title");
    // Takes the node's own position, with a fixed place when the layout has no such node.
    const s32 x = node ? s32(node->mPos.x) : 640, y = node ? s32(node->mPos.y) : 95;
    drawMessageCentered(kChapTitleSize, x, y, &title, kMessageTitle + mChapter, kChapLayer);
  }
  if (mResultAlpha) {
    const Colour grey{200, 200, 200, mResultAlpha};
    for (s32 row = 0; row < 5; ++row)
      drawMessage(kChapTextSize, kChapLabelX, kRowY[row], &grey, kRowLabel[row], kChapLayer, -1);
    const s32 columns = countColumns();
    s32 column = 0;
    for (s32 slot = 0; slot < 2; ++slot) {
      if (!(mResultMask >> slot & 1)) continue;
      // A single column stands at 1075; two stand at 670 and 1057.
      const s32 x = columns == 2 ? (column == 0 ? 670 : 1057) : 1075;
      drawColumn(slot, x);
      ++column;
    }
  }
  // Drawn at full alpha and in the prompt stage alone, so leaving that stage removes it at once.
  if (mStage == kStagePrompt) {
    const Colour white{255, 255, 255, kChapFullAlpha};
    if (mLastChapter) {
      drawMessageCentered(kChapTextSize, 640, kPromptY, &white, kMessageLast, kChapLayer);
    } else {
      // The two prompts side by side, centred together.
      const s32 gap = 48;
      const s32 a = getMessageWidth(kChapTextSize, kMessageQuit, -1);
      const s32 b = getMessageWidth(kChapTextSize, kMessageNext, -1);
      // Widths of 100 and 150 make 298 with the gap, so the pair starts at 640 - 149 = 491 and the
      // second text at 639.
      const s32 x = 640 - (a + gap + b) / 2;
      drawMessage(kChapTextSize, x, kPromptY, &white, kMessageQuit, kChapLayer, -1);
      drawMessage(kChapTextSize, x + a + gap, kPromptY, &white, kMessageNext, kChapLayer, -1);
    }
  }
  if (mUnlockIndex >= 0 && mUnlockAlpha) {
    const Colour white{255, 255, 255, mUnlockAlpha};
    drawMessageCentered(kChapUnlockSize, 640, 360, &white, getUnlockMessage(mUnlockIndex), kChapUnlockLayer);
  }
  if (mBoxKind != 0) drawMessageBox();
}
