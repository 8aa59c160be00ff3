// The keyboard page: five keyboard and mouse settings and the 40 key
// assignments in a list of 45 rows, 7 shown; a key row waits for a key,
// and a key held by two rows marks both.
#include <algorithm>
#include <cstdio>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdOption.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"

// Runs the page as a state machine stepped once a frame: it fades in, takes input, may leave that
// for a key capture or a short refusal note, and returns to input until cancel leads through a
// timer to the fade out. mValue holds a working copy of the rows; init fills it and mValueNum from
// the record, and each change goes back at once through writeRow, with no separate save step here.
// writeRow clamps by mValueNum, so init has to run before any write. Drawing comes after the step
// and reads mValue, mCursor and mWork[0], the first row in view.
UID_DEFINE_SCREEN(uIdOption05, uIdOption)

namespace {

constexpr const char* kKeyLayout = "id\\jpn\\menu\\top31";
constexpr s32 kKeyRowCounts[5] = {2, 10, 4, 2, 2};
constexpr s32 kKeyTopLabels[5] = {2253, 2259, 2261, 2263, 2324};
constexpr s32 kKeyTopHelps[5] = {2353, 2260, 2262, 2264, 2327};
// Indexed by row - kFirstKeyRow, so in list order and not in assignment order: row 19 takes entry
// 14, label 2289, though its key is assignment 39.
constexpr s32 kKeyRowLabels[40] = {2265, 2266, 2267, 2268, 2272, 2297, 2309, 2284, 2285, 2286,
                                   2287, 2288, 2269, 2270, 2289, 2306, 2271, 2294, 2298, 2310,
                                   2307, 2308, 2274, 2273, 2275, 2276, 2277, 2278, 2279, 2280,
                                   2281, 2282, 2283, 2295, 2296, 2299, 2300, 2301, 2302, 2303};
constexpr s32 kKeyNameBase = 441;
constexpr s32 kKeyHelp = 2290, kKeyHelpWaiting = 2291, kKeyHelpConflict = 2292, kKeyHelpRefused = 2415;
constexpr s32 kKeyTitle = 2212;
constexpr s32 kKeyHome = 14, kKeyBackspace = 1;
constexpr s32 kKeyLabelX = uIdOption::kLabelX, kKeyValueX = uIdOption::kValueX, kKeyHelpY = 560;
constexpr u32 kKeyGrey = 0x666666;

// The upper bound wins when the range is empty: lo 0 with hi -1 gives -1, so mValueNum must be at
// least 1 wherever it supplies hi.
s32 keyClamp(s32 v, s32 lo, s32 hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// Maps key rows to the record's assignment numbers one to one: rows 5 to 18 give 0 to 13, row 19
// gives 39, and rows 20 to 44 give 14 to 38. A settings row or a row outside the list gives -1,
// which must not be used as an index.
s32 uIdOption05::assignmentOfRow(s32 row) {
  if (row < kFirstKeyRow || row >= kRowNum) return -1;
  if (row <= 18) return row - 5;
  if (row == 19) return 39;
  return row - 6;
}

s32 uIdOption05::labelOfRow(s32 row) {
  if (row >= 0 && row < kFirstKeyRow) return kKeyTopLabels[row];
  return row < kRowNum ? kKeyRowLabels[row - kFirstKeyRow] : -1;
}

// 0 (none) and 101 have no name, nor does a value out of the table.
s32 uIdOption05::keyNameMessage(s32 value) {
  // Value 1 gives message 442 and value 100 gives 541; on -1 the drawing code prints a dash
  // instead.
  return value >= 1 && value <= 100 ? kKeyNameBase + value : -1;
}

// A missing sInfoMan reads as 0, which for a key row means no key assigned. The row itself is not
// range checked here, unlike in writeRow.
s32 uIdOption05::readRow(s32 row) const {
  const sInfoMan* info = sInfoMan::get();
  if (!info) return 0;
  if (row < kFirstKeyRow) return info->getSettingWord(sInfoMan::kPcSetting0 + row);
  return info->getOption(assignmentOfRow(row));
}

void uIdOption05::writeRow(s32 row, s32 value) {
  sInfoMan* info = sInfoMan::get();
  if (!info || row < 0 || row >= kRowNum) return;
  // Clamped here too, so that no caller can store a value the row does not offer.
  value = keyClamp(value, 0, mValueNum[row] - 1);
  if (row < kFirstKeyRow)
    info->setPcSetting(row, value);
  else
    info->setOption(assignmentOfRow(row), value);
}

void uIdOption05::init() {
  uIdOption::init();
  loadOptionLayout(kKeyLayout, false);
  hideAllSprites();
  for (s32 r = 0; r < kRowNum; ++r) {
    // The count must be set before the next statement clamps by it. This loop only reads: a
    // clamped value reaches the record when its row is next written.
    mValueNum[r] = r < kFirstKeyRow ? kKeyRowCounts[r] : kKeyValueNum;
    // A value outside its range (a damaged record) is shown and kept clamped.
    mValue[r] = keyClamp(readRow(r), 0, mValueNum[r] - 1);
  }
}

// Every row from the record's default routine, on a scratch record.
void uIdOption05::restoreDefaults() {
  cSystemInfo defaults;
  defaults.resetSettings(false);
  // Listed in the order of rows 0 to 4; reordering this would write a default to the wrong
  // setting.
  const s32 pc[5] = {defaults.mLive.mWordD, defaults.mLive.mMouseLevel, defaults.mLive.mWordE,
                     defaults.mLive.mWordF, defaults.mLive.mWord1};
  for (s32 r = 0; r < kRowNum; ++r) {
    const s32 v = r < kFirstKeyRow ? pc[r] : defaults.mLive.mKey[assignmentOfRow(r)];
    mValue[r] = keyClamp(v, 0, mValueNum[r] - 1);
    writeRow(r, mValue[r]);
  }
}

// A combination row shows its partner's key before row 9's: rows 10 and 23
// are tested by that partner key.
s32 uIdOption05::shownKey(s32 r) const {
  if (r == 10) return mValue[6];
  if (r == 23) return mValue[17];
  return r >= kFirstKeyRow && r < kRowNum ? mValue[r] : 0;
}

// Rows 10 and 23 are judged by the keys of rows 6 and 17, so they are marked together with that
// partner. They are skipped as the other side because their own stored values are not what the
// page shows. Key 0 may repeat freely. If rows 6 and 12 both hold key 30, rows 6, 10 and 12 are
// marked.
bool uIdOption05::isConflict(s32 r) const {
  if (r < kFirstKeyRow || r >= kRowNum) return false;
  const s32 self = r == 10 ? 6 : r == 23 ? 17 : r;
  const s32 key = mValue[self];
  if (key == 0) return false;
  for (s32 o = kFirstKeyRow; o < kRowNum; ++o)
    if (o != self && !isComboRow(o) && mValue[o] == key) return true;
  return false;
}

s32 uIdOption05::helpMessage() const {
  const s32 r = row();
  // Tested first because the note is raised on a combination row, which would otherwise get the
  // ordinary key help.
  if (getRoutine() == kNote) return kKeyHelpRefused;
  if (r < kFirstKeyRow) return r == 0 && mValue[0] != 0 ? 2354 : kKeyTopHelps[r];
  if (mWaitKey) return kKeyHelpWaiting;
  return isConflict(r) ? kKeyHelpConflict : kKeyHelp;
}

// One routine runs per frame and the page is drawn after it, so a value changed in a step shows in
// the same frame, while a new routine starts with the next one.
void uIdOption05::move() {
  if (uIdScreens::runScript(*this)) return;
  if (!beginFrame()) return;
  switch (getRoutine()) {
    case kStart:
      resetFade(0);
      setRoutine(kFadeIn);
      break;
    case kFadeIn:
      if (stepFadeIn(0)) setRoutine(kInput);
      break;
    case kInput:
      stepInput();
      break;
    case kExit:
      mTimer -= frameSeconds();
      if (mTimer <= 0) {
        mTimer = 0;
        setTopMenuCamera(31, 20);
        setRoutine(kFadeFull);
      }
      break;
    case kCapture:
      stepCapture();
      break;
    case kNote:
      stepNote();
      break;
    case kFadeFull:
      // Lasts a single frame, which sets the fade to full before stepOptionFadeOut starts to lower
      // it.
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
  drawKeys();
}

void uIdOption05::stepInput() {
  sId* ids = sId::get();
  if (ids) {
    ids->setMap(mInGame ? 163 : 143, 0);
    ids->setMap(mInGame ? 164 : 144, 1);
    ids->setMap(0, 2);
  }
  const s32 r = row();
  // A row click counts only while slot 1 reports no clicked id, since ids 0 and 1 of that slot
  // lower and raise the value further down.
  const bool clicked = ids && ids->isIdHitInRange(0, kShownRows - 1, 0, 0) && ids->getClickedId(1) < 0;
  if (clicked) mCursor = ids->getClickedId(0);
  // Taken after the click has moved mCursor, so the decision applies to the clicked row.
  const s32 decideRow = row();
  if (isDecideTrg() || clicked) {
    if (isComboRow(decideRow)) {
      playSe(71);
      mNoteTime = 0;
      setRoutine(kNote);
      return;
    }
    if (decideRow >= kFirstKeyRow) {
      playSe(69);
      // Switches the help text, arrows and button guides to the waiting state; stepCapture clears
      // it on both of its ways out.
      mWaitKey = 1;
      setRoutine(kCapture);
      return;
    }
  }
  if (isCancelTrg() || (ids && ids->isIdHit(-1, 0, 0))) {
    takeOptionCancel(kExit);
    return;
  }
  if (isRestoreTrg() || (ids && ids->isIdHit(7, 0, 0))) {
    restoreDefaults();
    playSe(74);
    return;
  }
  s32 scroll = mWork[0];
  // Works on a copy of the scroll so that the old and new positions can be compared. A frame that
  // moves the list returns before the value code, so one input never does both.
  const s32 cursor = moveListCursor(mTrg, mRep, mCursor, kRowNum, &scroll, kShownRows);
  if (ids) scroll = ids->stepByWheelAmount(scroll, 0, kScrollMax, 0, 1, 0);
  scroll = keyClamp(scroll, 0, kScrollMax);
  if (cursor != mCursor || scroll != mWork[0]) {
    mCursor = cursor;
    mWork[0] = scroll;
    playSe(66);
    return;
  }
  if (r >= kFirstKeyRow) return;
  s32 v = mValue[r];
  if ((mRep & kRight) || (ids && ids->isIdHit(1, 0, 1))) ++v;
  else if ((mRep & kLeft) || (ids && ids->isIdHit(0, 0, 1))) --v;
  // The value stops at its ends instead of wrapping. Row 1 has 10 values, so right at 9 gives 10,
  // is clamped back to 9, and returns without a sound or a write.
  v = keyClamp(v, 0, mValueNum[r] - 1);
  if (v == mValue[r]) return;
  mValue[r] = v;
  writeRow(r, v);
  playSe(67);
}

// The first key pressed this frame, in the table's order; Home is the
// pad system's own and is passed over, Backspace clears the assignment.
void uIdOption05::stepCapture() {
  const sNoxPad* pads = sNoxPad::get();
  if (!pads) return;
  for (s32 key = 1; key < kKeyValueNum; ++key) {
    if (key == kKeyHome || !pads->isKeyIdTrg(key)) continue;
    const s32 r = row();
    // A key already held by another row is accepted as it is; isConflict then marks the rows.
    mValue[r] = key == kKeyBackspace ? 0 : key;
    writeRow(r, mValue[r]);
    playSe(67);
    mWaitKey = 0;
    setRoutine(kInput);
    return;
  }
  // Reached when the loop took no key, so a cancel key that is also in the table gets assigned
  // rather than ending the wait. Leaving this way keeps the old assignment.
  if (pads->isKeyboardBackKeyTrg() || isCancelTrg()) {
    playSe(64);
    mWaitKey = 0;
    setRoutine(kInput);
  }
}

void uIdOption05::stepNote() {
  mNoteTime += frameSeconds();
  sId* ids = sId::get();
  if (mNoteTime > kNoteSeconds || (ids && ids->isIdHit(0, 0, 2)) || isDecideTrg() || isCancelTrg()) {
    mNoteTime = 0;
    setRoutine(kInput);
  }
}

// The row's value centred on the value column; y is the row's centre.
void uIdOption05::drawRowValue(s32 r, s32 y, const Colour& colour) {
  const s32 size = mInGame && mViewNo != 0 ? 28 : 32;
  if (r < kFirstKeyRow) {
    // Row 1's entry is a filler, as that row prints a number: values 0 to 9 show as 1 to 10. The
    // mask with 3 keeps the index inside the four columns.
    static constexpr s32 kTexts[5][4] = {{2254, 2255}, {0}, {1336, 1337, 1338, 1339}, {1367, 1366}, {2325, 2326}};
    if (r == 1) {
      char text[12];
      std::snprintf(text, sizeof text, "%d", mValue[r] + 1);
      drawTextCenteredXY(size, kKeyValueX, y, &colour, text, kTextLayer);
    } else {
      drawMessageCenteredXY(size, kKeyValueX, y, &colour, kTexts[r][mValue[r] & 3], kTextLayer);
    }
    return;
  }
  const s32 top = y - size / 2;
  const auto keyWidth = [&](s32 value) {
    const s32 name = keyNameMessage(value);
    return name < 0 ? getTextWidth(size, "-") : getMessageWidth(size, name, -1);
  };
  const auto drawKey = [&](s32 value, s32 x) {
    const s32 name = keyNameMessage(value);
    if (name < 0) drawText(size, x, top, &colour, "-", kTextLayer);
    else drawMessage(size, x, top, &colour, name, kTextLayer, -1);
    return x + keyWidth(value);
  };
  if (r == 9 || isComboRow(r)) {
    const s32 partner = r == 9 ? 5 : r == 10 ? 6 : 17;
    const s32 plus = getTextWidth(size, "+");
    // Centres the whole "key + key" group. With keys 40 and 50 wide and a plus of 16, the total is
    // 122, so drawing starts 61 left of the column centre, the plus sits at -13 and the second key
    // runs from 11 to 61.
    s32 x = kKeyValueX - (keyWidth(mValue[partner]) + 8 + plus + 8 + keyWidth(mValue[9])) / 2;
    x = drawKey(mValue[partner], x);
    drawText(size, x + 8, top, &colour, "+", kTextLayer);
    drawKey(mValue[9], x + 8 + plus + 8);
    return;
  }
  drawKey(mValue[r], kKeyValueX - keyWidth(mValue[r]) / 2);
}

void uIdOption05::drawKeys() {
  const u8 alpha = getFadeAlpha(0);
  const s32 size = mInGame && mViewNo != 0 ? 28 : 32;
  for (s32 line = 0; line < kShownRows; ++line) {
    // Stays below kRowNum because stepInput clamps mWork[0] to kScrollMax.
    const s32 r = mWork[0] + line;
    const bool selected = line == mCursor;
    Colour colour;
    makeItemColor(&colour, selected, alpha, 0);
    if (selected && isComboRow(r))
      colour = Colour{u8(kKeyGrey), u8(kKeyGrey >> 8), u8(kKeyGrey >> 16), colour.a};
    // Applied after the grey, so a clash still shows on a selected combination row.
    if (isConflict(r)) colour = maskColour(colour);
    const s32 y = kListFirstY + kListStep * line;
    drawMessageCenteredXY(size, kKeyLabelX, y, &colour, labelOfRow(r), kTextLayer);
    drawRowValue(r, y, colour);
    if (selected && r < kFirstKeyRow && !mWaitKey) {
      // Bit 0 stands for a lower value, bit 1 for a higher one. With 10 values, 0 gives mask 2, 5
      // gives 3 and 9 gives 1.
      const u32 mask = (mValue[r] > 0 ? 1u : 0u) | (mValue[r] < mValueNum[r] - 1 ? 2u : 0u);
      showSideArrows(line + 1, mask);
    }
  }
  if (!mWaitKey) {
    if (mWork[0] >= 1) showNodeAlpha("up", alpha);
    if (mWork[0] < kScrollMax) showNodeAlpha("down", alpha);
  }
  const Colour white{0xFF, 0xFF, 0xFF, alpha};
  // In game the title and help are plain centred messages; the title base and button guides below
  // belong to the other case.
  if (mInGame) {
    drawMessageCenteredXY(mViewNo == 0 ? 36 : 30, 640, 100, &white, kKeyTitle, kTextLayer);
    drawMessageCenteredXY(mViewNo == 0 ? 30 : 25, 640, kKeyHelpY, &white, helpMessage(), kTextLayer);
    return;
  }
  drawTitleMessage(helpMessage(), kKeyHelpY);
  showTitleBase(kKeyTitle);
  const sNoxPad* pads = sNoxPad::get();
  const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
  const s32 r = row();
  if (r < kFirstKeyRow) {
    drawButtonGuide(16);
    drawButtonGuide(2);
  } else if (pad) {
    if (mWaitKey) {
      drawButtonGuide(2);
    } else {
      drawButtonGuide(16);
      drawButtonGuide(0);
    }
  } else {
    drawButtonGuide(0);
    if (mWaitKey) {
      drawButtonGuide(18);
    } else {
      if (getRoutine() != kNote) drawButtonGuide(16);
      if (!isComboRow(r)) drawButtonGuide(17);
    }
  }
}
