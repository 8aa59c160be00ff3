// The start-up scene's letter transition: for one second after a page change,
// rows of random capital letters stretch from the old page's menu outline to
// the new one's, overshooting by 16 columns on the way.
#include <algorithm>
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdTopMenu00.h"

namespace {

// Turns a page change into moving rows of letters. startLetters looks up the outlines of both
// pages and stores them per row, slot 0 for the old page and slot 1 for the new one, then resets
// the clock and builds the easing table. stepLetters advances the clock and draws; drawing asks
// markRow which columns of a row are covered and fills those with letters. The outlines stay fixed
// during the run, so an unlock gained meanwhile shows only at the next startLetters.
constexpr f32 kLetterSeconds = 1.0f;
constexpr f32 kGrowSeconds = 0.7f;     // from the old length to the peak
constexpr f32 kShrinkSeconds = 0.3f;   // from the peak to the new length
constexpr s32 kPeakOvershoot = 16;     // columns the peak adds to the longer length
constexpr f32 kFadeStart = 0.5f;       // toward a page without outline
constexpr f32 kFadeRate = 325.0f;      // alpha per second
constexpr f32 kEaseCentre = 32.0f;
constexpr f32 kEaseWidth = 9.0f;
constexpr f32 kSqrtTwoPi = 2.5066283f;
constexpr s32 kLetterX = 2, kLetterStepX = 17;
constexpr s32 kLetterY = 135, kLetterStepY = 50;
constexpr u8 kUnlockMainEntry6 = 0x2;
constexpr u8 kUnlockFourthDifficulty = 0x10;
constexpr u32 kGameClearedFlag = 0x200000;

using Segment = uIdTopMenu00::Segment;

// A row holds up to two segments, each a centre column and a length in columns. Column 0 means no
// segment. Rows with one word repeat the same segment twice, which only marks the same columns
// again.
struct KeyRow {
  s8 key, row, column0, length0, column1, length1;
};

// The outlines of the keys that have one; rows not listed are empty.
constexpr KeyRow kKeyRows[] = {
    {1, 0, 37, 7, 37, 7},    {1, 1, 37, 13, 37, 13},  {1, 2, 37, 9, 37, 9},    {1, 3, 37, 7, 37, 7},
    {1, 4, 37, 10, 37, 10},  {1, 5, 37, 13, 37, 13},  {1, 6, 37, 9, 37, 9},    {2, 2, 37, 7, 37, 7},
    {2, 3, 37, 5, 37, 5},    {2, 4, 37, 11, 37, 11},  {3, 1, 21, 11, 48, 8},   {3, 2, 21, 6, 48, 5},
    {3, 3, 21, 11, 48, 8},   {3, 5, 37, 7, 37, 7},    {6, 1, 21, 13, 48, 9},   {6, 3, 37, 17, 37, 17},
    {6, 4, 37, 15, 37, 15},  {8, 1, 21, 6, 48, 7},    {8, 2, 21, 8, 48, 7},    {8, 3, 21, 8, 48, 7},
    {8, 4, 21, 11, 48, 7},   {8, 6, 37, 9, 37, 9},    {10, 2, 37, 15, 37, 15}, {10, 3, 37, 13, 37, 13},
    {10, 4, 37, 13, 37, 13}, {11, 2, 18, 13, 58, 13}, {12, 0, 37, 7, 37, 7},   {13, 0, 21, 14, 48, 5},
    {16, 2, 37, 7, 37, 7},   {16, 3, 37, 9, 37, 9},   {16, 4, 37, 11, 37, 11}, {20, 0, 37, 19, 37, 19},
    {20, 1, 37, 23, 37, 23}, {20, 2, 37, 13, 37, 13}, {20, 3, 37, 15, 37, 15}, {20, 4, 37, 15, 37, 15},
    {20, 5, 37, 11, 37, 11}, {20, 6, 37, 9, 37, 9},   {22, 2, 56, 12, 56, 12}, {23, 2, 22, 11, 22, 11},
    {23, 4, 22, 9, 22, 9},   {24, 2, 22, 10, 48, 3},  {24, 3, 22, 5, 48, 3},   {28, 3, 37, 13, 37, 13},
    {28, 4, 37, 17, 37, 17}, {28, 5, 37, 17, 37, 17}, {29, 1, 21, 7, 48, 7},   {29, 3, 37, 9, 37, 9},
    {29, 4, 37, 9, 37, 9},
};
// Keys 30 and 31 share one outline on rows 0 to 6.
constexpr KeyRow kWideRow = {0, 0, 22, 12, 48, 12};

// Rows the player's state adds: the unlock bit or the game-cleared flag that
// brings each one.
struct KeyAddition {
  KeyRow row;
  u8 unlockBit;  // 0: the game-cleared flag
};
// These are applied after kKeyRows and may replace a row from it: key 1 already has row 6 with
// length 9, and unlock bit 0x2 widens it to 13.
constexpr KeyAddition kAdditions[] = {
    {{1, 6, 37, 13, 37, 13}, kUnlockMainEntry6},
    {{2, 5, 37, 4, 37, 4}, kUnlockFourthDifficulty},
    {{3, 4, 21, 9, 48, 4}, 0},
    {{8, 5, 21, 10, 48, 7}, 0},
};

void putRow(const KeyRow& row, Segment out[uIdTopMenu00::kRowNum][2]) {
  out[row.row][0] = {row.column0, row.length0};
  out[row.row][1] = {row.column1, row.length1};
}

}  // namespace

// ---- Tables

bool uIdTopMenu00::getKeyLayout(s32 key, u8 unlock, bool cleared, Segment out[kRowNum][2]) {
  // The output is cleared first, so rows without an entry read as column 0 and callers may pass an
  // uninitialised array. A key with no base row returns false before the additions are looked at.
  for (s32 r = 0; r < kRowNum; ++r) out[r][0] = out[r][1] = Segment{};
  bool found = false;
  if (key == 30 || key == 31) {
    for (s32 r = 0; r <= 6; ++r) {
      KeyRow row = kWideRow;
      row.row = s8(r);
      putRow(row, out);
    }
    return true;
  }
  for (const KeyRow& row : kKeyRows)
    if (row.key == key) {
      putRow(row, out);
      found = true;
    }
  if (!found) return false;
  for (const KeyAddition& add : kAdditions)
    if (add.row.key == key && (add.unlockBit ? (unlock & add.unlockBit) != 0 : cleared)) putRow(add.row, out);
  return true;
}

// ---- Easing

void uIdTopMenu00::Easing::build() {
  total = 0;
  for (s32 i = 0; i < kEaseNum; ++i) {
    const f32 h = (f32(i) - kEaseCentre) / kEaseWidth;
    // A bell curve around entry 32: entry 32 gets 2.507, entry 41 (h = 1) about 1.520. The
    // constant factor cancels in ease(), which divides by the total.
    density[i] = kSqrtTwoPi * std::exp(-0.5f * h * h);
    total += density[i];
    sum[i] = total;
  }
}

// Reads the running sum as a slow-fast-slow curve from 0 to range. A negative range works too,
// which markRow uses for shrinking and for moving left. Reaching span returns range itself, so a
// movement ends on its target without rounding.
f32 uIdTopMenu00::Easing::ease(f32 t, f32 span, f32 range) const {
  if (span <= 0 || t < 0) return 0;
  if (t >= span) return range;
  const s32 i = std::clamp(s32(f32(kEaseNum) * t / span), 0, kEaseNum - 1);
  return total > 0 ? sum[i] / total * range : 0;
}

// ---- Transition

void uIdTopMenu00::startLetters(s32 from, s32 to) {
  const sInfoMan* info = sInfoMan::get();
  const cNoxMainState* main = cNoxMainState::get();
  const u8 unlock = info ? info->getUnlock() : 0;
  const bool cleared = main && (main->mSystemFlag & kGameClearedFlag);
  const s32 keys[2] = {from, to};
  for (LetterRow& row : mRow) row = LetterRow{};
  for (s32 slot = 0; slot < 2; ++slot) {
    Segment layout[kRowNum][2];
    // A key outside 1 to kKeyNum - 1, or one without an outline, leaves its slot at column 0;
    // markRow then grows the row from the centre or shrinks it into the centre.
    if (keys[slot] < 1 || keys[slot] >= kKeyNum || !getKeyLayout(keys[slot], unlock, cleared, layout)) continue;
    for (s32 r = 0; r < kRowNum; ++r) {
      mRow[r].seg[slot][0] = layout[r][0];
      mRow[r].seg[slot][1] = layout[r][1];
    }
  }
  mLetterState = 1;
  mLetterTime = 0;
  mEasing.build();
}

void uIdTopMenu00::stepLetters() {
  // State 2 is tested first so that the call that reaches the full second still draws the final
  // outline, and only the following call switches the letters off.
  if (mLetterState == 2) {
    mLetterState = 0;
  } else if (mLetterState == 1) {
    const sFps* fps = sFps::get();
    mLetterTime += fps ? fps->mDeltaSec : 0.0f;
    if (mLetterTime >= kLetterSeconds) {
      mLetterTime = kLetterSeconds;
      mLetterState = 2;
    }
  }
  if (mLetterState > 0) drawLetters();
}

// With {37, 7} turning into {37, 19}, the peak is 19 + 16 = 35. At 0.7 s the length is about 35,
// covering columns 20 to 54 (37 - 35 / 2 = 20), and at 1.0 s it is 19.
void uIdTopMenu00::markRow(LetterRow& row, f32 t, bool marked[kColumnNum]) const {
  std::fill(marked, marked + kColumnNum, false);
  for (s32 s = 0; s < 2; ++s) {
    Segment from = row.seg[0][s];
    Segment to = row.seg[1][s];
    if (from.column == 0 && to.column == 0) continue;
    // A segment missing on one side is given the centre column and length 0, so it has a place to
    // move from or to.
    if (from.column == 0) from = {kCentreColumn, 0};
    if (to.column == 0) to = {kCentreColumn, 0};
    const f32 shift = mEasing.ease(t, kLetterSeconds, f32(to.column - from.column));
    const s32 peak = std::max(from.length, to.length) + kPeakOvershoot;
    const s32 length = t < kGrowSeconds
                           ? from.length + s32(mEasing.ease(t, kGrowSeconds, f32(peak - from.length)))
                           : peak + s32(mEasing.ease(t - kGrowSeconds, kShrinkSeconds, f32(to.length - peak)));
    if (length <= 1) continue;
    const s32 first = s32(f32(from.column) + shift) - length / 2;
    // The range is cut to the grid here because the overshoot can carry a segment past either
    // edge.
    for (s32 c = std::max(first, 0); c < std::min(first + length, kColumnNum); ++c) marked[c] = true;
  }
}

// Toward a page with any outline the alpha stays constant. Otherwise it drops from 0.5 s on, by 65
// at 0.7 s (0.2 * 325), and is 0 after that.
f32 uIdTopMenu00::getLetterAlpha() const {
  if (mLetterState <= 0) return 0;
  bool toOutline = false;
  for (const LetterRow& row : mRow) toOutline = toOutline || row.seg[1][0].column != 0 || row.seg[1][1].column != 0;
  if (toOutline || mLetterTime <= kFadeStart) return kLetterAlpha;
  if (mLetterTime > kGrowSeconds) return 0;
  return kLetterAlpha - (mLetterTime - kFadeStart) * kFadeRate;
}

// Every marked column takes a new letter each frame, a row's letters drawn
// from the generator at once; the letters are drawn one glyph each on the
// scene's grid.
void uIdTopMenu00::drawLetters() {
  const f32 alpha = getLetterAlpha();
  const Colour colour{255, 255, 255, u8(alpha)};
  char glyph[2] = {0, 0};
  for (s32 r = 0; r < kRowNum; ++r) {
    LetterRow& row = mRow[r];
    bool marked[kColumnNum];
    markRow(row, mLetterTime, marked);
    u32 random[kColumnNum];
    const u32 count = u32(std::count(marked, marked + kColumnNum, true));
    ZeRandom::next(random, count);
    for (s32 c = 0, n = 0; c < kColumnNum; ++c) {
      // n advances on marked columns only, so the count numbers drawn above are exactly enough and
      // the rest of random stays unread.
      row.letter[c] = marked[c] ? char('A' + random[n++] % 26) : 0;
      if (!row.letter[c] || alpha <= 0) continue;
      glyph[0] = row.letter[c];
      drawText(kLetterSize, kLetterX + kLetterStepX * c, kLetterY + kLetterStepY * r, &colour, glyph, kLetterLayer);
    }
  }
}
