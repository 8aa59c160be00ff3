// The game-over screen: the routine of the choice, the waiting member's
// texts, the session notices that end in quit, and the node animation.
#include "game/interface/screen/uIdGameover00.h"

#include <algorithm>
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "core/unit/sUnit.h"
#include "game/interface/base/uLayoutSpr.h"
#include "resource/sResource.h"

// Runs the game-over choice between going on and quitting. move steps mRno: after a prompt the
// chooser decides in stepChoose while other members follow the status flags in stepWait, and both
// paths end in leave, which sets mDone and stops all further steps. checkSessionNotice can turn
// either path into a notice. When mShow is set, moveShow plays a fixed sequence instead. Nodes are
// posed anew on each move, and draw adds the texts and the message box.
UID_DEFINE_SCREEN(uIdGameover00, uIdMenu)

namespace {

constexpr u32 kOverStatusPaused = 0x100 | 0x400;
constexpr u32 kOverStatusDropped = 0x2000;
constexpr u32 kOverRight = 0x20020, kOverLeft = 0x80080;
constexpr s32 kOverNoticeDrop = 32, kOverNoticeEnded = 30, kOverNoticeLeave = 24, kOverNoticeAgain = 23;
constexpr s32 kOverBoxBusy = 1;
constexpr s32 kOverTimerX = 640, kOverTimerY = 580, kOverTimerSize = 50;
constexpr s32 kOverWaitY = 600, kOverWaitSize = 36, kOverLayer = 16;

cNoxMainState* overMain() { return cNoxMainState::get(); }
cGameSys* overGame() { return sInfoMan::env().mpGameSys; }
// Without a main state no flag is set, so the screen is neither paused nor dropped, and kLeave
// takes the way without a session task.
u32 overStatus() { return overMain() ? overMain()->mStatusFlag : 0; }
bool overCoop() { return overGame() && overGame()->mOnlineSession; }
// Time in sixtieths of a second, the unit of the frame constants. An update of 1/30 second, also
// the fallback, counts as 2.
f32 overFrames() {
  const sFps* fps = sFps::get();
  return (fps ? fps->mDeltaSec : 1.0f / 30.0f) * 60.0f;
}
f32 overSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 1.0f / 30.0f;
}
// Without a network object nothing is busy, so the waiting steps pass straight on.
bool overBusy() { return sNoxNetwork::get() && sNoxNetwork::get()->isBusy(); }

// The node groups of the animation (null-ended).
constexpr const char* kOverIntro[] = {"smoke", "con_in", "con", "cinesco_01", "cinesco_02", nullptr};
constexpr const char* kOverLoopOne[] = {"you_loop", "you_02_loop", "you_b_01", "you_b_02", "you_b_03", "you_b_04",
                                        nullptr};
constexpr const char* kOverLoopTwo[] = {"your_loop", "your_02_loop", "your_b_01", "your_b_02", "your_b_03",
                                        "your_b_04", nullptr};
constexpr const char* kOverLoop[] = {"back_loop", "con_loop",   "blood_01",   "blood_02",   "blood_03", "blood_04",
                                     "blood_05",  "blood_06",   "blood_07",   "blood_08",   "smoke_01", "smoke_02",
                                     "smoke_03",  "smoke_04",   "smoke_05",   "smoke_06",   "smoke_07", "smoke_08",
                                     "smoke_09",  "cinesco_01", "cinesco_02", nullptr};
// The rows are indexed by mChoice and match the click ids 0 and 1. In a row the first node is
// shown for both choices, the other two only for the chosen one.
constexpr const char* kOverChoice[2][3] = {{"yes_loop", "yes_sel", "yes_02_sel"}, {"no_loop", "no_sel", "no_02_sel"}};

}  // namespace

// The host's name is copied once, here, so the waiting text can still show it if the record
// changes later. An index outside the slots leaves mHostName as it was.
uIdGameover00::uIdGameover00() {
  mLayoutSlot = kSlot;
  if (const cGameSys* game = overGame()) {
    const s32 host = game->mHostIndex;
    if (host >= 0 && host < cGameSys::kSlotNum) copyHostName(game->mMemberRecord[host], mHostName);
  }
}

// The units go first because they play the resources released after them.
uIdGameover00::~uIdGameover00() {
  killAnimUnits();
  for (rLayoutSpr*& resource : mpAnimResource) {
    if (resource) resource->release();
    resource = nullptr;
  }
  releaseLayout();
}

void uIdGameover00::kill() {
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot()) layouts->setSlotDraw(0, s32(mLayoutSlot));
  killAnimUnits();
  uIdMenu::kill();
}

u32 uIdGameover00::getShowFlags() {
  const cNoxMainState* main = overMain();
  return main ? main->mSystemFlag & 0x3u : 0;
}

// Runs from both kill and the destructor; clearing the handles makes the second run find nothing.
void uIdGameover00::killAnimUnits() {
  for (cUnitHandle& anim : mAnim) {
    if (cUnit* unit = anim.get()) {
      unit->setFix(false);
      unit->kill();
    }
    anim.clear();
  }
}

// The two animation units: the first once the loop stage begins, the second
// made after 80 frames of the screen's time and started after 90.
void uIdGameover00::stepAnimUnits() {
  auto make = [&](s32 k, bool stopped) {
    // Called on each move, so an existing unit or a missing resource ends it here.
    if (mAnim[k].get() || !mpAnimResource[k]) return;
    auto* unit = new uLayoutSpr;
    unit->setResource(mpAnimResource[k]);
    unit->mStop = stopped;
    unit->setFix(true);
    sUnit* units = sUnit::get();
    // If the unit cannot be added it is deleted and the handle stays empty, so the next move tries
    // again.
    if (units && units->addUnit(kAnimLine, unit))
      mAnim[k] = unit;
    else
      delete unit;
  };
  if (mStage >= 1) make(0, false);
  if (mRunTime >= kAnimSecondMade) make(1, true);
  if (mRunTime >= kAnimSecondStarted)
    if (auto* second = static_cast<uLayoutSpr*>(mAnim[1].get())) second->mStop = false;
}

// Copies at most 31 bytes, so `out` needs room for 32. Bytes from 0x80 up are dropped, which
// removes a whole accented UTF-8 letter: "Zoë" becomes "Zo". A null record gives an empty name.
void uIdGameover00::copyHostName(const u8* record, char* out) {
  s32 n = 0;
  for (s32 i = 0; record && i < 31 && record[i] != 0; ++i)
    if (record[i] < 0x80) out[n++] = char(record[i]);
  out[n] = 0;
}

// Without game data the player counts as the chooser, so the screen never waits for a host.
bool uIdGameover00::isChooser() {
  const cGameSys* game = overGame();
  return !game || game->mMemberIndex == game->mHostIndex;
}

void uIdGameover00::init() {
  uIdMenu::init();
  // Read first, because the resources, the layout path and the viewport below depend on it.
  mShow = getShowFlags();
  sLayoutSpr* layouts = sLayoutSpr::get();
  sResource* resources = sResource::get();
  sInfoMan* info = sInfoMan::get();
  // The animations the units play; the show mode has none.
  for (s32 k = 0; k < 2 && resources && !mShow; ++k)
    if (cResource* present = resources->getPresentResource(&rLayoutSpr::DTI, kAnimPath[k])) {
      // The resource is held until the destructor; one of the wrong type is released at once.
      mpAnimResource[k] = present->castTo<rLayoutSpr>();
      if (!mpAnimResource[k]) present->release();
    }
  const char* path = mShow ? kShowLayoutPath : info ? info->makeLanguagePath(kLayoutPath) : kLayoutPath;
  // A missing layout leaves the screen without nodes; its routine still
  // runs, so the game goes on or ends.
  if (!loadLayout(kSlot, path, kRootPri, kLayoutOptional) || !layouts) return;
  // The slot stays stopped and undrawn until startPlaying. The pause is not lifted there, and the
  // frames are set through showGroup.
  layouts->setSlotStop(true, s32(kSlot));
  layouts->setSlotPause(true, s32(kSlot));
  layouts->setSlotDraw(0, s32(kSlot));
  const u32 viewport = mShow ? kShowViewport : kViewport;
  // The slot takes a bit mask, not an index: viewport 2 gives 1 << 2 = 4. The screen's own view
  // uses the same bit, so nodes and texts land in one view.
  layouts->setSlotViewportMask(s32(kSlot), u8(1u << viewport));
  setTransView(1u << viewport);
  hideAllSprites();
  layouts->calcSlotMatrices(s32(kSlot));
}

void uIdGameover00::applyChoice() {
  cNoxMainState* main = overMain();
  sNoxNetwork* network = sNoxNetwork::get();
  if (mChoice == kQuit) {
    // kLeave later tests this flag to decide whether a session task must run before the screen
    // ends.
    if (main) main->setStatusFlag(kStatusQuit);
    if (cGameSys* game = overGame()) game->mSessionState = cGameSys::kSessionNone;
    if (network && overCoop()) network->sendGameFlowMessage(kGameFlowChoice, kFlowQuit);
  } else {
    if (main) main->setStatusFlag(kStatusContinue);
    if (network && overCoop()) network->sendGameFlowMessage(kGameFlowChoice, kFlowContinue);
  }
  mPhase[0] = 1;
}

// A lost session or an ended co-op turns into a notice; true when one was raised.
bool uIdGameover00::checkSessionNotice() {
  const sNoxNetwork* network = sNoxNetwork::get();
  const cGameSys* game = overGame();
  const bool dropped = (network && network->hasError()) || (overStatus() & kOverStatusDropped);
  s32 kind = 0;
  // The chooser is told of a drop, or of a co-op that is over outside the story and the two exempt
  // skirm kinds. For other members the ended co-op is tested before the drop, so it wins when both
  // hold.
  if (isChooser()) {
    if (dropped)
      kind = kOverNoticeDrop;
    else if (!overCoop() && game && game->mPlayMode != cGameSys::kModeStory && !game->isSkirmNormal() &&
             !game->isSkirmKind2())
      kind = kOverNoticeLeave;
  } else if (network && network->isCoopEnded()) {
    // The host is gone: no choice will come.
    kind = kOverNoticeEnded;
  } else if (dropped) {
    kind = kOverNoticeDrop;
  }
  if (kind == 0) return false;
  // Only versus, and skirm for a member who is not the chooser, set an end reason; otherwise the
  // old value stays.
  if (cGameSys* sys = overGame()) {
    if (sys->mPlayMode == cGameSys::kModeVersus)
      sys->mEndReason = 3;
    else if (sys->mPlayMode == cGameSys::kModeSkirm && !isChooser())
      sys->mEndReason = 5;
  }
  mNoticeKind = kind;
  mBoxKind = kind;
  // Replaces kMap, so the choices no longer take clicks while the notice is up.
  if (sId* ids = sId::get()) ids->setMap(0, 0);
  mRno = kNotice;
  return true;
}

void uIdGameover00::stepChoose(u32 input) {
  if (checkSessionNotice()) return;
  if (sId* ids = sId::get()) ids->setMap(kMap, 0);
  const s8 before = mChoice;
  // Left wins when both directions arrive in one frame, which selects kContinue.
  if ((input & kOverRight) && !(input & kOverLeft)) mChoice = kQuit;
  if (input & kOverLeft) mChoice = kContinue;
  if (mChoice != before) {
    mBlink = 0;
    playSe(kSeMove);
  }
  bool take = false;
  // In co-op the chooser has limited time; at 0 the choice becomes quit and is taken. A click in
  // that same frame still replaces it, as clicks are read last, while a decide press does not.
  if (overCoop()) {
    mCoopTimer -= overSeconds();
    if (mCoopTimer <= 0.0f) {
      mCoopTimer = 0.0f;
      mChoice = kQuit;
      take = true;
    }
  }
  const sNoxPad* pads = sNoxPad::get();
  if (pads && (input & pads->getDecideMask())) take = true;
  // A click counts only while slot 0 really holds this screen's map.
  if (const sId* ids = sId::get(); ids && ids->getSlotMap(0) == kMap) {
    const s32 clicked = ids->getClickReleaseId(0);
    if (clicked == 0 || clicked == 1) {
      mChoice = s8(clicked);
      take = true;
    }
  }
  if (!take) return;
  playSe(mChoice == kQuit ? kSeQuit : kSeContinue);
  mDecided = 1;
  mStepTimer = kDecidedFrames;
  // The choice takes effect at once; kChosen only holds the screen for kDecidedFrames before
  // leaving.
  applyChoice();
  mRno = kChosen;
}

void uIdGameover00::stepWait() {
  // Tested before the flags, so a lost host leads to a notice rather than an endless wait.
  if (checkSessionNotice()) return;
  const u32 status = overStatus();
  if (status & kStatusContinue)
    mChoice = kContinue;
  else if (status & kStatusQuit)
    mChoice = kQuit;
  // No flag has come yet, so the wait goes on. mChoice was set to kUnknown on entering kWait, and
  // if both flags are set, continue wins.
  if (mChoice == kUnknown) return;
  playSe(mChoice == kQuit ? kSeQuit : kSeContinue);
  mDecided = 1;
  mPhase[0] = 1;
  mStepTimer = kDecidedFrames;
  mRno = kWaitShown;
}

// After mDone is set, move, stepNodes and draw do nothing more of their own, so this must be the
// last step.
void uIdGameover00::leave() {
  mDone = 1;
  mPhase[1] = 1;
  if (sId* ids = sId::get()) ids->resetSlots(0, 1);
  mRno = kEnd;
}

void uIdGameover00::move() {
  if (uIdScreens::runScript(*this)) return;
  if (mDone) return;
  const f32 frames = overFrames();
  mRunTime += frames;
  if (mShow) {
    moveShow(frames);
    return;
  }
  // The pause holds only the routine. mRunTime, the blinking and the node animation go on.
  if (!(overStatus() & kOverStatusPaused)) {
    const u32 input = getMenuTrg(-1) | getMenuTrg(0);
    const sNoxPad* pads = sNoxPad::get();
    const bool decide = pads && (input & pads->getDecideMask());
    cNoxMainState* main = overMain();
    switch (mRno) {
      case kStart: startPlaying(); break;
      case kPrompt:
        mStepTimer += frames;
        if (mStepTimer < kPromptFrames) break;
        if (isChooser()) {
          mRno = kChoose;
        } else {
          mChoice = kUnknown;
          mRno = kWait;
        }
        break;
      case kChoose: stepChoose(input); break;
      case kChosen:
      case kWaitShown:
        mStepTimer -= frames;
        if (mStepTimer <= 0.0f) mRno = kLeave;
        break;
      case kWait: stepWait(); break;
      case kNotice:
        if (decide) {
          playSe(kSeDecide);
          mRno = kNoticeBusy;
        }
        break;
      case kNoticeBusy: {
        mBoxKind = kOverBoxBusy;
        if (overBusy()) break;
        const cGameSys* game = overGame();
        // A member who is not the chooser, or anyone outside the story, is forced to quit. The
        // continue flag is cleared first so that only quit remains for kLeave.
        if (!isChooser() || (game && game->mPlayMode != cGameSys::kModeStory)) {
          if (main) {
            main->clearStatusFlag(kStatusContinue);
            main->setStatusFlag(kStatusQuit);
          }
          mChoice = kQuit;
          mPhase[0] = 1;
          // The leave notice has said enough and goes straight out; the others put up a second
          // notice that needs its own decide press.
          if (mNoticeKind == kOverNoticeLeave) {
            mRno = kLeave;
          } else {
            mBoxKind = mNoticeKind = kOverNoticeAgain;
            mRno = kNoticeEnd;
          }
        } else {
          // The host of a story plays on alone.
          if (sNoxNetwork* network = sNoxNetwork::get()) network->clearSessionState();
          mBoxKind = mNoticeKind = 0;
          mRno = kChoose;
        }
        break;
      }
      case kNoticeEnd:
        if (decide) {
          playSe(kSeDecide);
          mRno = kLeave;
        }
        break;
      case kLeave:
        mBoxKind = 0;
        // Quitting starts a session task, and kLeaveBusy keeps the busy box up until the network
        // is idle. Continuing leaves at once.
        if (overStatus() & kStatusQuit) {
          if (sNoxNetwork* network = sNoxNetwork::get()) network->startSessionTask(0);
          mRno = kLeaveBusy;
        } else {
          leave();
        }
        break;
      case kLeaveBusy:
        mBoxKind = kOverBoxBusy;
        if (!overBusy()) {
          mBoxKind = 0;
          leave();
        }
        break;
      default: leave(); break;
    }
  }
  // The blink clock stops once the choice is taken, when stepNodes shows the marks at full alpha.
  if (!mDecided) mBlink += frames;
  stepNodes();
  stepAnimUnits();
}

// Routine 0 of either mode: the layout starts playing and is drawn.
void uIdGameover00::startPlaying() {
  // Without a layout the routine still advances to kPrompt, so the screen can end.
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && layouts->getSlotLayout(s32(kSlot))) {
    layouts->setSlotStop(false, s32(kSlot));
    layouts->setSlotDraw(1, s32(kSlot));
  }
  mStepTimer = 0;
  mRno = kPrompt;
}

// The show mode plays a fixed animation and quits by itself: a wait, up to
// three rounds that a press of the main player ends early, then the quit.
void uIdGameover00::moveShow(f32 frames) {
  sLayoutSpr* layouts = sLayoutSpr::get();
  // In quick mode the round and end waits are skipped, so each round lasts a single move; the
  // first wait still applies.
  const bool quick = (mShow & 1) != 0;
  mStepTimer += frames;
  switch (mRno) {
    case kStart: startPlaying(); break;
    case kPrompt:
      if (mStepTimer < kShowWaitFrames) break;
      mStage = 1;
      mStageTimer = 0;
      mStepTimer = 0;
      mShowRound = 0;
      mRno = kChoose;
      break;
    case kChoose: {
      const sNoxPad* pads = sNoxPad::get();
      const cGameSys* game = overGame();
      // Falls back to pad 0 when there is no local slot or its pad number is negative.
      const s32 pad = game && game->findFirstLocalSlot() >= 0 ? game->mPadNo[game->findFirstLocalSlot()] : 0;
      const u32 trg = getMenuTrg(pad < 0 ? 0 : pad);
      // The press is remembered, not acted on at once: it ends the sequence when the current round
      // is over.
      if (pads && (trg & (pads->getDecideMask() | 0x8u))) mShowPressed = 1;
      if (!quick && mStepTimer < kShowRoundFrames) break;
      mStepTimer = 0;
      ++mShowRound;
      if (!mShowPressed && mShowRound < kShowRounds) break;
      mStage = 2;
      mRno = kChosen;
      break;
    }
    case kChosen:
      if (!quick && mStepTimer < kShowEndFrames) break;
      if (cNoxMainState* main = overMain()) main->setStatusFlag(kStatusQuit);
      mRno = kLeave;
      break;
    case kLeave:
      if (sNoxNetwork* network = sNoxNetwork::get()) network->startSessionTask(0);
      mStepTimer = 0;
      mRno = kLeaveBusy;
      break;
    case kLeaveBusy:
      mBoxKind = kOverBoxBusy;
      // At least one sixtieth of a second passes after the task was started before its busy state
      // is believed. At 120 updates a second that is two moves.
      if (mStepTimer < 1.0f || overBusy()) break;
      mBoxKind = 0;
      leave();
      break;
    default: leave(); break;
  }
  if (mDone || !layouts || !layouts->getSlotLayout(s32(kSlot))) return;
  hideAllSprites();
  // Stage 2 does not reset this timer, so "back" plays on without a jump from stage 1.
  mStageTimer += frames;
  const char* const node[] = {mStage == 0 ? "die06_birth" : "back", nullptr};
  showGroup(node, mStageTimer);
  layouts->calcSlotMatrices(s32(kSlot));
}

// Callers hide all sprites first, so only nodes named in some group are visible that frame. Names
// without a node are skipped.
void uIdGameover00::showGroup(const char* const* names, f32 frame) {
  for (; names && *names; ++names)
    if (cSprite* s = findNode(*names)) {
      s->mIsDisp = true;
      s->mFrameApplied = 0;
      s->setFrame(frame);
    }
}

void uIdGameover00::stepNodes() {
  if (mDone) return;
  sLayoutSpr* layouts = sLayoutSpr::get();
  if (!layouts || !layouts->getSlotLayout(s32(kSlot))) return;
  hideAllSprites();
  const f32 frames = overFrames();
  const cGameSys* game = overGame();
  // n & (n - 1) clears the lowest set bit, so the result is nonzero only with two or more active
  // members: 5 & 4 = 4, but 4 & 3 = 0.
  const bool two = game && (game->mActiveMask & (game->mActiveMask - 1)) != 0;
  if (mStage == 0) {
    mStageTimer += frames;
    showGroup(kOverIntro, mStageTimer);
    const char* const title[] = {two ? "your" : "you", nullptr};
    showGroup(title, mStageTimer);
    if (mStageTimer >= kStageFrames) {
      mStage = 1;
      mStageTimer = 0;
    }
  } else {
    mStageTimer += frames;
    // Subtracting the length keeps the overshoot: a timer 1.5 past the end restarts at 1.5, so the
    // loop does not drift.
    if (mStageTimer >= kLoopFrames) mStageTimer -= kLoopFrames;
    mSelectTimer += frames;
    if (mSelectTimer >= kSelectFrames) mSelectTimer -= kSelectFrames;
    showGroup(two ? kOverLoopTwo : kOverLoopOne, mStageTimer);
    showGroup(kOverLoop, mStageTimer);
    // The choices once the question is up: each loop node, and the chosen
    // one's marks blinking until it is taken.
    if (mRno >= kChoose) {
      for (s32 c = 0; c < 2; ++c) {
        const char* const loop[] = {kOverChoice[c][0], nullptr};
        showGroup(loop, mSelectTimer);
        if (mChoice != c) continue;
        // The angle is in radians, so a full blink takes about 3.14 frames. At mBlink 0 it is 60,
        // or 3.45 after the fmod, which gives an alpha of 6; at mBlink 30 it is 0, which gives
        // 255. A moved choice resets mBlink and so starts almost invisible.
        const u8 alpha = mDecided ? 255 : u8(std::lround((std::cos(std::fmod((30.0f - mBlink) * 2.0f, 6.2831855f)) + 1.0f) / 2.0f * 255.0f));
        for (s32 k = 1; k < 3; ++k)
          if (cSprite* s = findNode(kOverChoice[c][k])) {
            s->mIsDisp = true;
            // Only the top byte, the alpha, is replaced; the node keeps its colour.
            s->mColor = (s->mColor & 0x00FFFFFFu) | u32(alpha) << 24;
            s->mFrameApplied = 0;
            s->setFrame(mSelectTimer);
          }
      }
    }
  }
  layouts->calcSlotMatrices(s32(kSlot));
}

void uIdGameover00::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (mDone) return;
  // The texts go straight into this draw's context, the screen's view: the
  // message system's own pass draws none in it.
  mDirectText = 1;
  // Each way out from here on has to set mDirectText back to 0, as this early return does.
  if (mShow) {
    if (overStatus() & kStatusShowQuad) {
      const Colour black{0, 0, 0, 255};
      drawRect(0, 0, kLayoutWidth, kLayoutHeight, &black, kShowLayer);
    }
    if (mBoxKind != 0) drawMessageBox();
    mDirectText = 0;
    return;
  }
  const Colour white{255, 255, 255, 255};
  if (mRno == kChoose && overCoop()) {
    // The cast cuts the fraction off, so 9.9 seconds show as 9 and the last second shows 0.
    drawNumberCentered(kOverTimerSize, kOverTimerX, kOverTimerY, &white, s32(mCoopTimer), kOverLayer);
    drawMessageCentered(kOverWaitSize, kOverTimerX, kOverTimerY + kOverTimerSize, &white, kMessageTimer, kOverLayer);
  }
  if (mRno == kWait || mRno == kWaitShown) {
    // The host's name in green, then the message, centred together.
    const s32 message = mRno == kWait ? kMessageWait : mChoice == kQuit ? kMessageQuit : kMessageContinued;
    const s32 nameWidth = getTextWidth(kOverWaitSize, mHostName);
    const s32 width = nameWidth + getMessageWidth(kOverWaitSize, message, -1);
    // Example: a name 100 wide and a message 300 wide start at 640 - 200 = 440, with the message
    // at 540.
    const s32 x = 640 - width / 2;
    const Colour green{0, 255, 0, 255};
    drawText(kOverWaitSize, x, kOverWaitY, &green, mHostName, kOverLayer);
    drawMessage(kOverWaitSize, x + nameWidth, kOverWaitY, &white, message, kOverLayer, -1);
  }
  if (mBoxKind != 0) drawMessageBox();
  mDirectText = 0;
}
