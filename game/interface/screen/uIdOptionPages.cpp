// The four simple options pages over their common routine: controller
// settings with the button chart, brightness, the two sound levels and the
// two switches. Every change is written into the live user's record at once
// (and, for the controller page in game, into the session's slot first).
#include <algorithm>
#include <cmath>

#include "core/math/ZeRect.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdOption.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// A page runs as a small state machine in move(): fade in, take input, wait out the exit, fade
// out, then raise mDone. The common code keeps a clamped copy of each item in mValue and reaches
// the stored setting through readValue and writeValue, which each page supplies along with its
// ranges. Pad, wheel, mouse arrows and bar dragging end in the same compare, store and write
// sequence, so an unchanged value causes no write and no sound. openPage must run before move,
// because input and drawing both work from mValue.
UID_DEFINE_SCREEN(uIdOption01, uIdOption)
UID_DEFINE_SCREEN(uIdOption02, uIdOption)
UID_DEFINE_SCREEN(uIdOption03, uIdOption)
UID_DEFINE_SCREEN(uIdOption04, uIdOption)

namespace {

constexpr s32 kPageLabelX = uIdOption::kLabelX, kPageValueX = uIdOption::kValueX, kPageHelpY = 560;
constexpr s32 kPageGuide = 690;
constexpr s32 kBarEntry = 2;  // slot 1: 0 left arrow, 1 right arrow, then one bar per item
constexpr s32 kBrightnessPointY = 312;

sInfoMan* pageInfo() { return sInfoMan::get(); }

// With no info manager a setting reads as 0 and setPageWord drops the write, so the page still
// runs without one.
s32 pageWord(s32 word) {
  const sInfoMan* info = pageInfo();
  return info ? info->getSettingWord(word) : 0;
}

void setPageWord(s32 word, s32 value) {
  if (sInfoMan* info = pageInfo()) info->setSettingWord(word, value);
}

s32 clampPageValue(s32 v, s32 lo, s32 hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// ---- The common page routine

void uIdOptionPage::openPage(const char* titleLayout, const char* gameLayout) {
  // A null gameLayout makes the page use its title layout in game as well.
  loadOptionLayout(mInGame && gameLayout ? gameLayout : titleLayout, false);
  hideAllSprites();
  // The clamp matters beyond display: the controller page indexes its text table with mValue, so a
  // stored word out of range must not get through.
  for (s32 i = 0; i < itemNum(); ++i) mValue[i] = clampPageValue(readValue(i), valueMin(i), valueMax(i));
}

void uIdOptionPage::move() {
  if (uIdScreens::runScript(*this)) return;
  if (!beginFrame()) return;
  switch (getRoutine()) {
    case kPageStart:
      resetFade(0);
      setRoutine(kPageFadeIn);
      break;
    case kPageFadeIn:
      if (stepFadeIn(0)) setRoutine(kPageInput);
      break;
    case kPageInput:
      stepInput();
      break;
    case kPageExit:
      // The exit lasts until mTimer runs out. The camera is turned once, on the frame that leaves
      // this state, because the routine changes with it.
      mTimer -= frameSeconds();
      if (mTimer <= 0) {
        mTimer = 0;
        setTopMenuCamera(pageKey(), 20);
        setRoutine(kPageFadeFull);
      }
      break;
    case kPageFadeFull:
      setFadeFull(0);
      setRoutine(kPageFadeOut);
      break;
    case kPageFadeOut:
      if (stepOptionFadeOut()) setRoutine(kPageDone);
      break;
    case kPageDone:
      // This state returns before drawPage, so the page draws nothing more. The pause menu polls
      // mDone on the page it created and then kills it.
      mDone = 1;
      return;
    default:
      break;
  }
  drawPage();
}

void uIdOptionPage::stepInput() {
  // Cleared on each input frame, so it names an item only on the frame its value changed by a step
  // or a drag.
  mLastChanged = -1;
  sId* ids = sId::get();
  if (ids) {
    // Slot 0 holds the rows, cancel and reset; slot 1 holds the arrows and bars. The last argument
    // of the hit calls below picks the slot.
    ids->setMap(itemMap(), 0);
    ids->setMap(arrowMap(), 1);
  }
  if (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0))) {
    takeOptionCancel(kPageExit);
    return;
  }
  // True only when the cursor really moved. The pad's move is worked out first and handed to the
  // mouse lookup, which has the last word. A page with one item has nothing to move.
  const auto moveItemCursor = [&]() -> bool {
    if (itemNum() < 2) return false;
    const s32 old = mCursor;
    mCursor = moveCursor(mTrg, mRep, mCursor, itemNum());
    if (ids) mCursor = ids->getHitIndexInRange(mCursor, itemNum(), 0, 0);
    if (mCursor == old) return false;
    playSe(66);
    return true;
  };
  // cursorFirst() decides whether a cursor move beats the restore button or the other way round.
  // In either order a move ends the frame, so one press can't both change the row and alter a
  // value.
  if (cursorFirst() && moveItemCursor()) return;
  if (isRestoreTrg() || (ids && ids->isIdHit(resetEntry(), 0, 0))) {
    writeDefaults();
    // The values are read back instead of copied from the defaults, because writeValue may not
    // have stored them: the controller page writes the record only for the active pad.
    for (s32 i = 0; i < itemNum(); ++i) mValue[i] = clampPageValue(readValue(i), valueMin(i), valueMax(i));
    playSe(74);
    return;
  }
  if (!cursorFirst() && moveItemCursor()) return;
  if (stepDrag()) return;
  stepValue();
}

bool uIdOptionPage::stepValue() {
  const s32 item = mCursor;
  sId* ids = sId::get();
  s32 v = mValue[item];
  // Right is tested before left, and the wheel counts only when neither is pressed. At either end
  // of the range the clamp returns the old value, so the step reports no change.
  if ((mRep & kRight) || (ids && ids->isIdHit(1, 0, 1))) v += valueStep(item);
  else if ((mRep & kLeft) || (ids && ids->isIdHit(0, 0, 1))) v -= valueStep(item);
  else if (ids && hasWheel()) v = ids->stepByWheel(v, item, valueMax(item) + 1, valueMin(item), 0);
  v = clampPageValue(v, valueMin(item), valueMax(item));
  if (v == mValue[item]) return false;
  mValue[item] = v;
  writeValue(item, v);
  mLastChanged = item;
  if (changeSe(item) >= 0) playSe(changeSe(item));
  return true;
}

// Dragging a bar: the value follows the cursor's place along the bar entry.
bool uIdOptionPage::stepDrag() {
  sId* ids = sId::get();
  if (!ids) return false;
  for (s32 item = 0; item < itemNum(); ++item) {
    // Bars follow the two arrows in slot 1, so item 1 is entry 3. A negative dragValue at fraction
    // 0 marks an item that can't be dragged.
    if (ids->getHeldId(1) != kBarEntry + item || dragValue(item, 0) < 0) continue;
    ZeRect bar;
    // An empty rectangle is refused here because its width is the divisor below.
    if (!ids->getEntryRect(kBarEntry + item, &bar, 1) || bar.right <= bar.left) return false;
    const f32 fraction = f32(ids->mCursorX - bar.left) / f32(bar.right - bar.left);
    // A cursor left of the bar gives a fraction below 0 and one to the right gives more than 1;
    // the clamp holds both to the ends.
    const s32 v = clampPageValue(dragValue(item, fraction), valueMin(item), valueMax(item));
    mCursor = item;
    // Still true with no change: the bar is held, so stepValue must not run as well, and the write
    // and sound are not repeated.
    if (v == mValue[item]) return true;
    mValue[item] = v;
    writeValue(item, v);
    mLastChanged = item;
    if (changeSe(item) >= 0) playSe(changeSe(item));
    return true;
  }
  return false;
}

void uIdOptionPage::drawItemRow(s32 item, s32 label, s32 valueText, const char* text) {
  const bool selected = item == mCursor;
  const u8 alpha = getFadeAlpha(0);
  Colour colour;
  makeItemColor(&colour, selected, alpha, 0);
  const s32 y = rowY(item);
  if (mInGame) {
    // The selected row is one size larger, and the split views use smaller text than the full
    // view. Taking half the size off y centres the line on the row.
    const s32 size = mViewNo == 0 ? (selected ? 36 : 30) : (selected ? 30 : 25);
    drawMessage(size, kPageLabelX, y - size / 2, &colour, label, kTextLayer, -1);
    if (valueText >= 0) drawMessage(size, kPageValueX, y - size / 2, &colour, valueText, kTextLayer, -1);
    if (text) drawText(size, kPageValueX, y - size / 2, &colour, text, kTextLayer);
    return;
  }
  // Scaled messages centred on their columns.
  const f32 scale = getItemScale(selected);
  drawMessageScaled(label, kPageLabelX, y, &colour, scale);
  if (valueText >= 0) {
    drawMessageScaled(valueText, kPageValueX, y, &colour, scale);
    fitSelBarToMessage(item + 1, valueText, selected, y);
  }
  if (text) drawTextScaled(text, kPageValueX, y, &colour, scale);
  char bar[32];
  // Layout nodes count from 1, so item 0 uses bar_01. The selection bar and side arrows are
  // numbered the same way.
  std::snprintf(bar, sizeof bar, "bar_%02d", item + 1);
  showNodeAlpha(bar, alpha);
  if (selected) {
    // Bit 1 shows the lower arrow and bit 2 the upper one. A two-way switch at 0 gives mask 2, at
    // 1 it gives mask 1, and a value between its ends gives 3.
    const u32 mask = (mValue[item] > valueMin(item) ? 1u : 0u) | (mValue[item] < valueMax(item) ? 2u : 0u);
    showSideArrows(item + 1, mask);
  }
}

void uIdOptionPage::drawPageFrame(s32 title, s32 help) {
  const u8 alpha = getFadeAlpha(0);
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  if (mInGame) {
    drawMessageCenteredXY(mViewNo == 0 ? 36 : 30, 640, mViewNo == 2 ? 120 : 100, &white, title, kTextLayer);
    drawMessageCenteredXY(mViewNo == 0 ? 30 : 25, 640, kPageHelpY, &white, help, kTextLayer);
    drawMessageCenteredXY(mViewNo == 0 ? 30 : 28, 640, 660, &white, kPageGuide, kTextLayer);
    return;
  }
  drawTitleMessage(help, kPageHelpY);
  drawButtonGuide(2);
  drawButtonGuide(16);
  showTitleBase(title);
}

// ---- 01: controller

constexpr s32 uIdOption01::kValueNum[4];

namespace {
constexpr s32 kCtrlLabels[4] = {1415, 1335, 1345, 1353};
constexpr s32 kCtrlHelps[4] = {1416, 1340, 1349, 1358};
// Rows with fewer than five texts are filled up with 0, so valueMax must stay below each row's
// real count.
constexpr s32 kCtrlValueTexts[4][5] = {
    {1366, 1367}, {1336, 1337, 1338, 1339}, {1417, 1346, 1347, 1348, 1418}, {1354, 1355, 1356, 1357}};
constexpr s32 kCtrlWords[4] = {sInfoMan::kCtrlOptionA, sInfoMan::kCtrlOptionB, sInfoMan::kCtrlOptionC,
                               sInfoMan::kCtrlType};
constexpr s32 kCtrlChart[10][2] = {{1387, 1396}, {1388, 1397}, {1389, 1398}, {1390, 1399}, {1391, 1400},
                                   {1392, 1401}, {1393, 1402}, {1394, 1403}, {1395, 1404}, {1411, 1414}};
constexpr s32 kCtrlChartX[2] = {340, 740}, kCtrlChartY = 300, kCtrlChartStep = 40, kCtrlChartSize = 28;
constexpr s32 kCtrlTypeName = 1359;

s32 slotControlWord(const cGameSys& game, s32 slot, s32 item) {
  switch (item) {
    case 0: return game.getSlotOptionA(slot);
    case 1: return game.getSlotOptionB(slot);
    case 2: return game.getSlotOptionC(slot);
    default: return game.getControlType(slot);
  }
}

void setSlotControlWord(cGameSys& game, s32 slot, s32 item, s32 v) {
  switch (item) {
    case 0: game.setSlotOptionA(slot, v); break;
    case 1: game.setSlotOptionB(slot, v); break;
    case 2: game.setSlotOptionC(slot, v); break;
    default: game.setControlType(slot, v); break;
  }
}
}  // namespace

// The type works like two independent swaps: 1 and 3 change entries on the left side, 2 and 3
// entries on the right. Type 0 keeps the base chart and type 3 carries both sets.
void uIdOption01::chartPairs(s32 type, s32 (&pairs)[10][2]) {
  for (s32 i = 0; i < 10; ++i) {
    pairs[i][0] = kCtrlChart[i][0];
    pairs[i][1] = kCtrlChart[i][1];
  }
  if (type == 1 || type == 3) {
    pairs[3][0] = 1407;
    pairs[4][0] = 1408;
    pairs[5][0] = 1409;
    pairs[9][0] = 1410;
    pairs[9][1] = 1404;
  }
  if (type == 2 || type == 3) {
    pairs[1][1] = 1412;
    pairs[7][1] = 1413;
  }
}

void uIdOption01::init() {
  uIdOption::init();
  openPage("id\\jpn\\menu\\top21", nullptr);
}

s32 uIdOption01::valueMax(s32 item) const { return kValueNum[item & 3] - 1; }

// In game the session slot is the source, not the saved record. mPlayerNo chooses that slot, so it
// has to be set before openPage reads the values.
s32 uIdOption01::readValue(s32 item) const {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (mInGame && game) return slotControlWord(*game, mPlayerNo, item);
  return pageWord(kCtrlWords[item & 3]);
}

void uIdOption01::writeValue(s32 item, s32 value) {
  sInfoMan* info = pageInfo();
  cGameSys* game = sInfoMan::env().mpGameSys;
  if (mInGame && game) {
    setSlotControlWord(*game, mPlayerNo, item, value);
    // This must follow the slot write above, since the user's copy is taken from the slot.
    if (info) info->copySlotControlsToUser(mPlayerNo);
  }
  const sNoxPad* pads = sNoxPad::get();
  // The live record belongs to the active pad's user, so a second player's change stays out of it.
  if (pads && mPadNo == pads->getActivePad()) setPageWord(kCtrlWords[item & 3], value);
}

void uIdOption01::writeDefaults() {
  const cNoxMainState* main = cNoxMainState::get();
  // Region 0, or no main state at all, gives type 0; another region gives type 3. The default 2 of
  // the third item is the middle of its five texts.
  const s32 type = main && main->getRegion() != 0 ? 3 : 0;
  const s32 defaults[4] = {0, 0, 2, type};
  for (s32 i = 0; i < 4; ++i) writeValue(i, defaults[i]);
}

void uIdOption01::drawPage() {
  for (s32 i = 0; i < 4; ++i) drawItemRow(i, kCtrlLabels[i], kCtrlValueTexts[i][mValue[i]], nullptr);
  drawPageFrame(1327, kCtrlHelps[mCursor & 3]);
  // The split views have no room for the chart and stop after the rows and frame.
  if (mInGame && mViewNo != 0) return;
  const Colour white{0xFF, 0xFF, 0xFF, getFadeAlpha(0)};
  s32 pairs[10][2];
  chartPairs(mValue[3], pairs);
  for (s32 p = 0; p < 10; ++p) {
    // Five pairs to a column: pair 7 lands in column 1, row 2, at x 740 and y 380. Its first text
    // ends at x and its second starts there.
    const s32 x = kCtrlChartX[p / 5], y = kCtrlChartY + kCtrlChartStep * (p % 5);
    drawMessageRight(kCtrlChartSize, x, y, &white, pairs[p][0], kTextLayer, -1);
    drawMessage(kCtrlChartSize, x, y, &white, pairs[p][1], kTextLayer, -1);
  }
  drawMessageCenteredXY(kCtrlChartSize, 640, 500, &white, kCtrlTypeName + mValue[3], kTextLayer);
}

// ---- 02: brightness

void uIdOption02::init() {
  uIdOption::init();
  openPage("id\\jpn\\menu\\top22", "id\\jpn\\menu\\top25");
}

s32 uIdOption02::readValue(s32) const { return pageWord(sInfoMan::kBrightness); }
void uIdOption02::writeValue(s32, s32 value) { setPageWord(sInfoMan::kBrightness, value); }
void uIdOption02::writeDefaults() { setPageWord(sInfoMan::kBrightness, 20); }

// Adding a half rounds to the nearest step. Fraction 0 still gives 0, which is not negative and so
// marks the bar as draggable.
s32 uIdOption02::dragValue(s32, f32 fraction) const { return s32(fraction * f32(kMax) + 0.5f); }

void uIdOption02::drawPage() {
  drawItemRow(0, 1363, -1, nullptr);
  const u8 alpha = getFadeAlpha(0);
  showNodeAlpha("grafh01", alpha);
  showNodeAlpha("color", alpha);
  setNodePosAlpha("point01", barPointX(mValue[0]), kBrightnessPointY, alpha);
  drawPageFrame(1328, 1364);
}

// ---- 03: sound levels

void uIdOption03::init() {
  uIdOption::init();
  openPage("id\\jpn\\menu\\top23", nullptr);
}

s32 uIdOption03::readValue(s32 item) const {
  return pageWord(item == 0 ? sInfoMan::kSoundLevelA : sInfoMan::kSoundLevelB);
}
void uIdOption03::writeValue(s32 item, s32 value) {
  setPageWord(item == 0 ? sInfoMan::kSoundLevelA : sInfoMan::kSoundLevelB, value);
}
void uIdOption03::writeDefaults() {
  setPageWord(sInfoMan::kSoundLevelA, 100);
  setPageWord(sInfoMan::kSoundLevelB, 100);
}

// The percentage is taken whole before the 1.03 stretch, so the top is
// reached a little before the bar's end.
s32 uIdOption03::dragValue(s32, f32 fraction) const {
  const s32 percent = s32(100.0f * fraction);
  // Half way gives 50, then 51.5, cut to 51. At 98 per cent the product is 100.94, cut to 100;
  // what goes past the range is clamped by stepDrag.
  return s32(f32(percent) * 1.03f);
}

void uIdOption03::drawPage() {
  const u8 alpha = getFadeAlpha(0);
  static constexpr s32 kLabels[2] = {1380, 1382}, kHelps[2] = {1381, 1383};
  static constexpr const char* kGraphs[2] = {"grafh01", "grafh02"};
  static constexpr const char* kPoints[2] = {"point01", "point02"};
  for (s32 i = 0; i < 2; ++i) {
    drawItemRow(i, kLabels[i], -1, nullptr);
    showNodeAlpha(kGraphs[i], alpha);
    // The level is shown by stretching the node to value / kMax of its width, where the brightness
    // page moves a marker instead.
    showNodeAlphaScaleX(kPoints[i], alpha, f32(mValue[i]) / f32(kMax));
  }
  drawPageFrame(1329, kHelps[mCursor & 1]);
}

// ---- 04: switches

void uIdOption04::init() {
  uIdOption::init();
  openPage("id\\jpn\\menu\\top24", nullptr);
}

s32 uIdOption04::readValue(s32 item) const { return pageWord(item == 0 ? sInfoMan::kSwitchA : sInfoMan::kSwitchB); }
void uIdOption04::writeValue(s32 item, s32 value) {
  setPageWord(item == 0 ? sInfoMan::kSwitchA : sInfoMan::kSwitchB, value);
}
void uIdOption04::writeDefaults() {
  setPageWord(sInfoMan::kSwitchA, 0);
  setPageWord(sInfoMan::kSwitchB, 0);
}

void uIdOption04::drawPage() {
  static constexpr s32 kLabels[2] = {1365, 1369}, kHelps[2] = {1368, 1370};
  // Any value other than 0 shows message 1367.
  for (s32 i = 0; i < 2; ++i) drawItemRow(i, kLabels[i], mValue[i] ? 1367 : 1366, nullptr);
  drawPageFrame(1405, kHelps[mCursor & 1]);
}
