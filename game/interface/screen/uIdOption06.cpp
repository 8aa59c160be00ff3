// The display page: the main system's ten display items, stepped through
// the choices the device allows, applied on decide and then kept or
// reverted by a question that counts down 15.5 seconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app/sApp.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdOption.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/pad/sNoxPad.h"
#include "render/device/sRender.h"

// Edits a working copy of the display items and puts it on trial: mValue is what the page shows,
// mSaved the last kept state, and mAllowed the choices that stepping may land on. No edit reaches
// the main system until decide, when applyValues sets the choices and raises mbApplyOptions; the
// page then waits, undrawn, until that flag falls. The question that follows either makes mValue
// the new mSaved and writes the config, or goes back to mSaved and waits again. Resolution and
// refresh rate limit each other, so updateAllowed must run after either one changes.
UID_DEFINE_SCREEN(uIdOption06, uIdOption)

namespace {

constexpr const char* kDisplayLayout = "id\\jpn\\menu\\top30";
constexpr s32 kDisplayLabels[uIdOption06::kItemNum] = {2216, 2218, 2226, 2222, 2229, 2234, 2240, 2246, 2248, 2251};
constexpr s32 kDisplayHelps[uIdOption06::kItemNum] = {2217, 2221, 2228, 2225, 2233, 2239, 2245, 2247, 2249, 2252};
// Indexed by item. The entries for resolution and refresh rate are replaced by the main system's
// display state in restoreDefaults.
constexpr s32 kDisplayDefaults[uIdOption06::kItemNum] = {0, 0, 0, 0, 2, 0, 0, 2, 2, 2};
constexpr s32 kDisplayTitle = 2214, kDisplayQuestion = 2337, kDisplayKeep = 694, kDisplayRevert = 695;
constexpr s32 kDisplayPastCount = 2244, kDisplayRateUnit = 2227, kDisplayMsaaOff = 2224;
constexpr s32 kDisplaySwitchTexts[2] = {1367, 1366}, kDisplayFullTexts[2] = {2220, 2219};
constexpr s32 kDisplayFrameTexts[3] = {2231, 2230, 2232}, kDisplayQualityTexts[4] = {2241, 2242, 2243, 2244};
constexpr s32 kDisplayLabelX = uIdOption::kLabelX, kDisplayValueX = uIdOption::kValueX, kDisplayHelpY = 560;
constexpr s32 kDisplayKeepX = 560, kDisplayRevertX = 720, kDisplayQuestionY = 300, kDisplayAnswerY = 400;
constexpr s32 kDisplayCountY = 350, kDisplaySize = 32;

cNoxMainState* displayMain() { return cNoxMainState::get(); }

// Whether the device lists a mode of that size ("%dx%d") with that rate.
bool isDisplayModeSupported(const char* size, const char* rate) {
  const sRender* render = sRender::get();
  if (!render || !size || !rate) return false;
  // Parsing stops at the first character that is not a digit, so "60" gives 60.
  const u32 hz = u32(std::strtoul(rate, nullptr, 10));
  for (u32 m = 0; m < render->getModeCount(); ++m) {
    const sRender::ModeEntry& mode = render->getMode(m);
    // Sizes are compared as text, so an option must be spelled just as the device spells its mode.
    // The scan goes on after a matching size that lacks the rate, as a later entry may have the
    // same size.
    if (std::strcmp(mode.mName, size) != 0) continue;
    for (u32 r = 0; r < mode.mRateCount && r < sRender::kRefreshMax; ++r)
      if (mode.mRates[r] == hz) return true;
  }
  return false;
}

// The FullScreen item's choice 0 is full screen, 1 windowed.
s32 fullScreenChoice(bool fullScreen) { return fullScreen ? 0 : 1; }

bool isLargeEnough(const char* size) {
  s32 w = 0, h = 0;
  // Text that does not yield two numbers counts as too small, and so does a null pointer.
  return size && std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= uIdOption06::kMinWidth &&
         h >= uIdOption06::kMinHeight;
}

}  // namespace

// The hold lasts as long as the screen object, and the destructor gives it back; one without the
// other would leave the hold unbalanced.
uIdOption06::uIdOption06() {
  if (sRender* render = sRender::get()) render->holdDisplaySwitchOpen();
}

uIdOption06::~uIdOption06() {
  if (sRender* render = sRender::get()) render->releaseDisplaySwitch();
}

bool uIdOption06::isFullScreenDevice() const {
  const sRender* render = sRender::get();
  return render && render->mFullScreen;
}

void uIdOption06::readItems() {
  cNoxMainState* main = displayMain();
  if (main) main->fillOptionChoices();
  for (s32 i = 0; i < kItemNum; ++i) {
    const s32 count = main ? main->getOptionCount(u32(i)) : 1;
    // Kept between 1 and kChoiceMax, so the loops over choices stay within mAllowed and each item
    // has at least one choice.
    mValueNum[i] = count < 1 ? 1 : count > kChoiceMax ? kChoiceMax : count;
    mValue[i] = main ? main->getOptionChoice(u32(i)) : 0;
    // Only the lower end is corrected. A choice past the count stays as it is: drawItems has a
    // message for it in the resolution row, and applyValues does not send it.
    if (mValue[i] < 0) mValue[i] = 0;
    // All choices start as allowed; updateAllowed has to be called afterwards to narrow
    // resolution, refresh rate and anti-aliasing.
    mAllowed[i] = Allowed{};
    for (s32 n = 0; n < mValueNum[i]; ++n) mAllowed[i].set(n, true);
  }
  // The screen shows the device's state, whatever the settings file said.
  if (sRender::get()) mValue[kFullScreen] = fullScreenChoice(isFullScreenDevice());
}

void uIdOption06::init() {
  uIdOption::init();
  loadOptionLayout(kDisplayLayout, false);
  hideAllSprites();
  readItems();
  // Resolution goes first: it may move the refresh rate to one the size has, and the next call
  // then tests the sizes against that rate.
  updateAllowed(kResolution);
  updateAllowed(kRefreshRate);
  updateAllowed(kMsaa);
  // Taken after updateAllowed, so that an adjustment made there belongs to the baseline and does
  // not count as an edit when kApply compares the two.
  std::memcpy(mSaved, mValue, sizeof mSaved);
  if (cNoxMainState* main = displayMain()) main->saveConfigTexts();
}

// Narrows the other item of a pair: a chosen size limits the rates and a chosen rate limits the
// sizes, while anti-aliasing is limited by the device. It reads the item's current mValue, so call
// it after the value is set. Other items pass through unchanged.
void uIdOption06::updateAllowed(s32 item) {
  cNoxMainState* main = displayMain();
  if (!main) return;
  if (item == kResolution) {
    // The rates the device has at the chosen size.
    char size[32] = {};
    // Copied because getOptionText is called again in the loop below while the size is still
    // needed.
    if (const char* text = main->getOptionText(kResolution, u32(mValue[kResolution])))
      std::snprintf(size, sizeof size, "%s", text);
    s32 highest = -1;
    for (s32 n = 0; n < mValueNum[kRefreshRate]; ++n) {
      const bool ok = isDisplayModeSupported(size, main->getOptionText(kRefreshRate, u32(n)));
      mAllowed[kRefreshRate].set(n, ok);
      if (ok) highest = n;
    }
    // A rate the size lacks falls to the last allowed index: with 0 and 2 allowed, a choice of 3
    // becomes 2. If no rate is allowed, highest stays -1 and the choice is left alone.
    if (!mAllowed[kRefreshRate].test(mValue[kRefreshRate]) && highest >= 0) mValue[kRefreshRate] = highest;
  } else if (item == kRefreshRate) {
    char rate[16] = {};
    if (const char* text = main->getOptionText(kRefreshRate, u32(mValue[kRefreshRate])))
      std::snprintf(rate, sizeof rate, "%s", text);
    s32 highest = -1;
    bool currentSupported = false;
    for (s32 n = 0; n < mValueNum[kResolution]; ++n) {
      const char* size = main->getOptionText(kResolution, u32(n));
      const bool supported = isDisplayModeSupported(size, rate);
      const bool ok = supported && isLargeEnough(size);
      mAllowed[kResolution].set(n, ok);
      if (ok) highest = n;
      // Records device support apart from the minimum size, so that a small current mode can stay
      // selected. It is still not marked allowed, so stepping off it cannot step back.
      if (n == mValue[kResolution]) currentSupported = supported;
    }
    // A small mode the device has is kept while it stays supported.
    if (!mAllowed[kResolution].test(mValue[kResolution]) && !currentSupported && highest >= 0)
      mValue[kResolution] = highest;
  } else if (item == kMsaa) {
    const sRender* render = sRender::get();
    // Bit n stands for choice n, so a mask of 5 allows choices 0 and 2. Without a renderer only
    // choice 0 remains.
    const u32 mask = render ? render->getAntiAliasingChoices() : 1u;
    mAllowed[kMsaa] = Allowed{};
    // The bound of 32 keeps the shift within the mask's width; choices beyond it stay disallowed
    // from the reset above.
    for (s32 n = 0; n < 32 && n < mValueNum[kMsaa]; ++n) mAllowed[kMsaa].set(n, (mask >> n & 1u) != 0);
  }
}

// Changes only the working copy, so the defaults still have to be applied with decide and then
// kept.
void uIdOption06::restoreDefaults() {
  cNoxMainState* main = displayMain();
  s32 state[kItemNum] = {};
  if (main) main->getDisplayState(state, kItemNum);
  for (s32 i = 0; i < kItemNum; ++i) mValue[i] = kDisplayDefaults[i];
  mValue[kResolution] = state[kResolution];
  mValue[kRefreshRate] = state[kRefreshRate];
  updateAllowed(kResolution);
  updateAllowed(kRefreshRate);
}

// Walks in steps of dir past disallowed choices without wrapping, and returns the current value
// when there is none. With 0, 1 and 4 allowed, going up from 1 gives 4 and going up from 4 stays
// at 4. dir must not be 0, or the walk would not advance.
s32 uIdOption06::nextAllowed(s32 item, s32 dir) const {
  for (s32 n = mValue[item] + dir; n >= 0 && n < mValueNum[item]; n += dir)
    if (mAllowed[item].test(n)) return n;
  return mValue[item];
}

bool uIdOption06::isApplying() const {
  const cNoxMainState* main = displayMain();
  return main && main->mbApplyOptions;
}

// A value past its item's count is not sent, which leaves the main system's own choice for that
// item. The flag is raised last, once the choices are in place; isApplying then polls it.
void uIdOption06::applyValues(const s32* values) {
  cNoxMainState* main = displayMain();
  if (!main) return;
  for (s32 i = 0; i < kItemNum; ++i)
    if (values[i] < mValueNum[i]) main->setOptionChoice(u32(i), values[i]);
  main->mbApplyOptions = true;
}

// Puts the last kept state back and asks for another apply, so the caller must wait on isApplying
// before going on.
void uIdOption06::revert() {
  std::memcpy(mValue, mSaved, sizeof mValue);
  applyValues(mValue);
  updateAllowed(kResolution);
  updateAllowed(kRefreshRate);
  if (cNoxMainState* main = displayMain()) {
    // Runs after applyValues, so the restored texts are not overwritten by setOptionChoice. The
    // flag is then raised again so that the request stands.
    main->restoreConfigTexts();
    main->mbApplyOptions = true;
  }
}

void uIdOption06::writeConfig() {
  if (sApp* app = sApp::get()) app->writeConfig();
}

void uIdOption06::rereadStage() {
  const sNoxArea* areas = sNoxArea::get();
  // Does nothing without a stage area, so callers need only check that they are in game.
  if (aStageBase* stage = areas ? areas->getStageArea() : nullptr) stage->rereadGraphics();
}

// Decide leads through kApply and kWaitApply to kQuestion. An answer goes on through kAnswered,
// running out of time goes through kWaitRevert, and both come back to kClear, which resets the box
// and answer flags before the next input.
void uIdOption06::move() {
  if (uIdScreens::runScript(*this)) return;
  if (!beginFrame()) return;
  switch (getRoutine()) {
    case kStart:
      resetFade(0);
      setRoutine(kFadeIn);
      break;
    case kFadeIn:
      if (stepFadeIn(0)) setRoutine(kClear);
      break;
    case kClear:
      mBoxState = 0;
      mDecided = 0;
      mCancel = 0;
      mApplied = 0;
      setRoutine(kInput);
      break;
    case kInput:
      stepInput();
      break;
    case kApply:
      mTimer -= frameSeconds();
      if (mTimer > 0) break;
      // With nothing changed there is nothing to apply, so the page returns to input without
      // asking.
      if (std::memcmp(mValue, mSaved, sizeof mValue) == 0) {
        setRoutine(kClear);
        break;
      }
      applyValues(mValue);
      setRoutine(kWaitApply);
      break;
    case kWaitApply:
      // Returns instead of breaking, so nothing is drawn while the main system is still applying.
      if (isApplying()) return;
      if (mInGame) rereadStage();
      // Reads back what was really set, which may differ from the request. mSaved is left alone,
      // as it still holds the state to revert to.
      readItems();
      updateAllowed(kResolution);
      updateAllowed(kRefreshRate);
      updateAllowed(kMsaa);
      mBoxState = 1;
      mBoxAnswer = 0;
      mCountdown = kQuestionSeconds;
      setRoutine(kQuestion);
      break;
    case kQuestion: {
      sId* ids = sId::get();
      if (ids) ids->setMap(mInGame ? 172 : 152, 0);
      // readItems took this value from the device just before the question, so a difference means
      // a switch has happened since then.
      if (fullScreenChoice(isFullScreenDevice()) != mValue[kFullScreen]) {
        // The player switched with Alt+Enter: that keeps what is shown.
        mValue[kFullScreen] = fullScreenChoice(isFullScreenDevice());
        mBoxAnswer = 0;
        // No blink for this answer: with the timer at 0, kAnswered completes on the next frame.
        mTimer = 0;
        setRoutine(kAnswered);
        break;
      }
      mCountdown -= frameSeconds();
      if (mCountdown < 0) mCountdown = 0;
      // Keep is tested first and rules out back, so when both arrive in one frame the new settings
      // stay.
      const bool keep = isDecideTrg() || (ids && ids->isIdHitSecondLast(-1, 0, 0));
      const bool back = !keep && (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0)));
      if (keep || back) {
        playSe(keep ? 54 : 64);
        mBoxAnswer = keep ? 0 : 1;
        mDecided = 1;
        mTimer = kBlinkSeconds;
        // An answer also takes priority over the countdown ending in the same frame.
        setRoutine(kAnswered);
      } else if (mCountdown <= 0) {
        // No answer in time counts as a refusal; the page stays open and returns to input once the
        // old state is applied.
        revert();
        setRoutine(kWaitRevert);
      } else {
        mBoxAnswer = moveCursorH(mTrg, mRep, mBoxAnswer, 2);
      }
      break;
    }
    case kWaitRevert:
      if (isApplying()) return;
      if (mInGame) rereadStage();
      mBoxState = 2;
      setRoutine(kClear);
      break;
    case kAnswered:
      mTimer -= frameSeconds();
      if (mTimer > 0) break;
      mDecided = 0;
      mBoxState = 2;
      if (mBoxAnswer == 0) {
        if (!mApplied) {
          setRoutine(kLeave);
          break;
        }
        writeConfig();
        // The kept values become the new baseline for both cancel and the next revert.
        std::memcpy(mSaved, mValue, sizeof mSaved);
        if (cNoxMainState* main = displayMain()) main->saveConfigTexts();
        setRoutine(kClear);
      } else {
        revert();
        setRoutine(kWaitAnswer);
      }
      break;
    case kWaitAnswer:
      if (isApplying()) return;
      if (mInGame) rereadStage();
      setRoutine(mApplied ? kClear : kLeave);
      break;
    case kLeave:
      setTopMenuCamera(30, 20);
      setFadeFull(0);
      setRoutine(kFadeOut);
      break;
    case kFadeOut:
      if (stepOptionFadeOut()) setRoutine(kDone);
      break;
    case kDone:
      mDone = 1;
      return;
    default:
      break;
  }
  // Also skips drawing in the frame where kApply or a revert has just raised the flag.
  if (!isApplying()) {
    drawItems();
    if (mBoxState == 1) drawQuestion();
  }
}

void uIdOption06::stepInput() {
  sId* ids = sId::get();
  if (ids) {
    ids->setMap(mInGame ? 173 : 143, 0);
    ids->setMap(mInGame ? 164 : 144, 1);
    ids->setMap(0, 2);
  }
  // An Alt+Enter switch is written at once.
  const s32 device = fullScreenChoice(isFullScreenDevice());
  // Compared with mSaved and not mValue, because mValue may hold a full screen choice the player
  // has not applied yet. Both are updated, so the switch is handled once and the other pending
  // edits are kept.
  if (device != mSaved[kFullScreen]) {
    mValue[kFullScreen] = mSaved[kFullScreen] = device;
    writeConfig();
    return;
  }
  if (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0))) {
    // Drops the edits that were never applied; the device still runs the saved state, so no apply
    // is needed.
    std::memcpy(mValue, mSaved, sizeof mValue);
    takeOptionCancel(kLeave);
    return;
  }
  if (isDecideTrg() || (ids && ids->isIdHit(8, 0, 0))) {
    if (ids) ids->resetSlots(1, 0);
    playSe(69);
    mApplied = 1;
    // A timer of 0 lets kApply go ahead on the next frame.
    mTimer = 0;
    setRoutine(kApply);
    return;
  }
  if (isRestoreTrg() || (ids && ids->isIdHit(7, 0, 0))) {
    restoreDefaults();
    playSe(74);
    return;
  }
  s32 scroll = mWork[0];
  const s32 cursor = moveListCursor(mTrg, mRep, mCursor, kItemNum, &scroll, kShownRows);
  if (cursor != mCursor || scroll != mWork[0]) {
    mCursor = cursor;
    mWork[0] = scroll < 0 ? 0 : scroll > kScrollMax ? kScrollMax : scroll;
    playSe(66);
    return;
  }
  const s32 item = row();
  s32 dir = 0;
  if ((mRep & kRight) || (ids && ids->isIdHit(1, 0, 1))) dir = 1;
  else if ((mRep & kLeft) || (ids && ids->isIdHit(0, 0, 1))) dir = -1;
  if (dir == 0) return;
  const s32 v = nextAllowed(item, dir);
  // No allowed choice lies in that direction, so the value and the sound are both left out.
  if (v == mValue[item]) return;
  mValue[item] = v;
  // Must follow the assignment, since it reads the new value; a new size may move the refresh
  // rate, and a new rate may move the size.
  updateAllowed(item);
  playSe(67);
}

void uIdOption06::drawItems() {
  cNoxMainState* main = displayMain();
  const u8 alpha = getFadeAlpha(0);
  for (s32 line = 0; line < kShownRows; ++line) {
    const s32 item = mWork[0] + line;
    const bool selected = line == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, alpha, 0);
    const s32 y = kListFirstY + kListStep * line;
    drawMessageCenteredXY(kDisplaySize, kDisplayLabelX, y, &colour, kDisplayLabels[item], kTextLayer);
    const s32 v = mValue[item];
    s32 message = -1;
    char text[48] = {};
    switch (item) {
      case kResolution: {
        // A resolution past the list has no text to fetch, so the row shows a message instead.
        const char* choice = main && v < mValueNum[item] ? main->getOptionText(kResolution, u32(v)) : nullptr;
        if (choice)
          std::snprintf(text, sizeof text, "%s", choice);
        else
          message = kDisplayPastCount;
        break;
      }
      case kFullScreen: message = kDisplayFullTexts[v & 1]; break;
      case kRefreshRate: {
        const char* rate = main ? main->getOptionText(kRefreshRate, u32(v)) : nullptr;
        std::snprintf(text, sizeof text, "%s", rate ? rate : "-");
        break;
      }
      // Any value outside 0 to 2 shows the third text.
      case kFrameRate: message = kDisplayFrameTexts[v >= 0 && v < 3 ? v : 2]; break;
      case kMsaa: {
        const char* choice = main && v != 0 ? main->getOptionText(kMsaa, u32(v)) : nullptr;
        if (choice)
          std::snprintf(text, sizeof text, "%s", choice);
        else
          message = kDisplayMsaaOff;
        break;
      }
      case kVSync:
      case kMotionBlur: message = kDisplaySwitchTexts[v & 1]; break;
      default: message = kDisplayQualityTexts[v & 3]; break;
    }
    // The value centred on its column (the rate with its unit after it).
    const s32 top = y - kDisplaySize / 2;
    if (message >= 0) {
      drawMessageCenteredXY(kDisplaySize, kDisplayValueX, y, &colour, message, kTextLayer);
    } else {
      // The unit and its gap of 6 count towards the width, so the pair is centred as one. A rate
      // 40 wide with a unit 30 wide starts 38 left of the column centre, and the unit runs from 8
      // to 38 right of it.
      const s32 unit = item == kRefreshRate ? 6 + getMessageWidth(kDisplaySize, kDisplayRateUnit, -1) : 0;
      const s32 x = kDisplayValueX - (getTextWidth(kDisplaySize, text) + unit) / 2;
      drawText(kDisplaySize, x, top, &colour, text, kTextLayer);
      if (item == kRefreshRate)
        drawMessage(kDisplaySize, x + getTextWidth(kDisplaySize, text) + 6, top, &colour, kDisplayRateUnit,
                    kTextLayer, -1);
    }
    if (selected) {
      // Asks nextAllowed rather than comparing with the ends, so an arrow shows only when a step
      // that way would change the value.
      const u32 mask = (nextAllowed(item, -1) != v ? 1u : 0u) | (nextAllowed(item, 1) != v ? 2u : 0u);
      showSideArrows(line + 1, mask);
    }
  }
  if (mWork[0] >= 1) showNodeAlpha("up", alpha);
  if (mWork[0] < kScrollMax) showNodeAlpha("down", alpha);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (mInGame) {
    drawMessageCenteredXY(mViewNo == 0 ? 36 : 30, 640, 100, &white, kDisplayTitle, kTextLayer);
    drawMessageCenteredXY(mViewNo == 0 ? 30 : 25, 640, kDisplayHelpY, &white, kDisplayHelps[row()], kTextLayer);
    return;
  }
  drawTitleMessage(kDisplayHelps[row()], kDisplayHelpY);
  showTitleBase(kDisplayTitle);
  const sNoxPad* pads = sNoxPad::get();
  const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
  // The pad shows guides 16 and 0; other input shows 15, 16 and 2.
  if (!pad) drawButtonGuide(15);
  drawButtonGuide(16);
  drawButtonGuide(pad ? 0 : 2);
}

void uIdOption06::drawQuestion() {
  showQuestionBand();
  const Colour white{0xFF, 0xFF, 0xFF, 0xFF};
  drawMessageCenteredXY(kTextSize, 640, kDisplayQuestionY, &white, kDisplayQuestion, kQuestionLayer);
  char seconds[16];
  // Rounds to whole seconds: 14.6 prints 15 and 0.4 prints 0. kQuestion stops the countdown at 0,
  // so no negative number appears.
  std::snprintf(seconds, sizeof seconds, "%1.0f", f64(mCountdown));
  drawTextCenteredXY(kTextSize, 640, kDisplayCountY, &white, seconds, kQuestionLayer);
  for (s32 a = 0; a < 2; ++a) {
    Colour c;
    // Only the chosen answer blinks, and only once mDecided is set, while kAnswered runs mTimer
    // down from kBlinkSeconds.
    makeItemColor(&c, a == mBoxAnswer, a == mBoxAnswer && mDecided ? calcBlinkAlpha(mTimer) : 255, 0);
    drawMessageCenteredXY(kTextSize, a == 0 ? kDisplayKeepX : kDisplayRevertX, kDisplayAnswerY, &c,
                          a == 0 ? kDisplayKeep : kDisplayRevert, kQuestionLayer);
  }
}
