// Menu screen base: the button guide at the foot of the screen and the
// message box of the online steps, each placed as a list of lines first.
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/view/pad/sNoxPad.h"

namespace {

// Line colours are packed with alpha in the top byte, then red, green and blue; the question's
// answers below build theirs the same way.
constexpr u32 kBoxTextWhite = 0xFFFFFFFFu;
constexpr u32 kNameGreen = 0xFF00FF00u;

// ---- Button guide.
constexpr s32 kGuideSize = 30;
constexpr s32 kGuideY = 618, kGuideKeyY = 633;
constexpr s32 kGuideLeftX = 128, kGuideRightX = 1152;
constexpr s32 kSharedLabel = 2357, kSharedLabelX = 1114;
constexpr s32 kPadLeftKind = 16, kPadLeftMessage = 2335;
// Indexed by guide kind. Kind 16 holds -1 because placeGuide handles it apart, with its own
// message on the left.
constexpr s32 kPadGuide[uIdMenu::kGuideKindMax + 1] = {688, 689, 275, 691, 692, 696,  697, 698,  702, 703,
                                                       275, 708, 709, 710, 712, 9999, -1,  2336, 2370};
struct KeyLabel {
  s32 message, x;
};
struct KeyGuide {
  KeyLabel label[3];
};
// Indexed by the same kinds as kPadGuide. A message of 0 ends a row, so an empty row adds no label
// of its own and can still bring the shared one.
constexpr KeyGuide kKeyGuide[uIdMenu::kGuideKindMax + 1] = {
    {},
    {},
    {},
    {},
    {},
    {{{2375, 207}, {2374, 476}}},
    {{{2375, 207}}},
    {},
    {{{2408, 513}, {2409, 783}, {2410, 1114}}},
    {{{2411, 783}, {2410, 1064}}},
    {},
    {},
    {{{2408, 513}, {2409, 783}, {2410, 1114}}},
    {{{2375, 207}}},
    {{{2356, 957}}},
    {{{2356, 957}}},
    {{{2369, kGuideLeftX}}},
    {{{2336, 924}}},
    {{{2370, 924}}},
};

bool isPadGuide() {
  const sNoxPad* pad = sNoxPad::get();
  // With no pad object the keyboard guides and prompt are used.
  return pad && pad->getInputKind() != sNoxPad::kInputKeyboardMouse;
}

uIdTextLines::Line makeGuideLine(s32 message, s32 x, s32 y, u8 align) {
  return {message, nullptr, x, y, kGuideSize, kBoxTextWhite, uIdMenu::kTextLayer, align};
}

// ---- Message box.
constexpr s32 kBoxX = 640, kBoxY = 342, kBoxLoweredY = 552;
// The two lines stand 36 above and below kBoxY: 342 - 36 and 342 + 36.
constexpr s32 kBoxUpperY = 306, kBoxLowerY = 378;
constexpr s32 kPromptPad = 1534, kPromptKeyboard = 2356;
constexpr s32 kAnswerYes = 694, kAnswerNo = 695, kAnswerYesX = 560, kAnswerNoX = 720;
constexpr s32 kThenPrompt = -2;  // the second line is the acknowledge prompt

// The form decides which columns of a row are used: kNameBetween reads first and second with the
// name in the middle, while the others read first alone.
enum BoxForm : u8 { kFormNone, kSingle, kPrompted, kNameBetween, kSessionFirst, kQuestion };
struct BoxRow {
  BoxForm form;
  s32 first, second;
  s32 then;  // a line below at y 378 (upper forms only), 0: none
};
// The row number is the box kind, so rows must keep their order and new ones go at the end along
// with kBoxKindMax.
constexpr BoxRow kBoxes[uIdMenu::kBoxKindMax + 1] = {
    {kFormNone, 0, 0, 0},
    {kSingle, 1863, 0, 0},
    {kSingle, 1016, 0, 0},
    {kPrompted, 1017, 0, 0},
    {kSingle, 1206, 0, 0},
    {kPrompted, 1213, 0, 0},
    {kNameBetween, 1208, 1218, 0},
    {kNameBetween, 1209, 1219, 1214},
    {kPrompted, 1215, 0, 0},
    {kPrompted, 1212, 0, 0},
    {kPrompted, 1207, 0, 0},
    {kNameBetween, 1211, 1221, kThenPrompt},
    {kPrompted, 660, 0, 0},
    {kPrompted, 659, 0, 0},
    {kPrompted, 662, 0, 0},
    {kSingle, 1988, 0, 0},
    {kPrompted, 1995, 0, 0},
    {kQuestion, 1849, 0, 0},
    {kSessionFirst, 1892, 0, 0},
    {kSessionFirst, 1886, 0, 0},
    {kSessionFirst, 1882, 0, kThenPrompt},
    {kSessionFirst, 1887, 0, kThenPrompt},
    {kSessionFirst, 1883, 0, kThenPrompt},
    {kPrompted, 1866, 0, 0},
    {kPrompted, 651, 0, 0},
    {kSingle, 1741, 0, 0},
    {kSingle, 1542, 0, 0},
    {kPrompted, 1543, 0, 0},
    {kSingle, 1544, 0, 0},
    {kPrompted, 1545, 0, 0},
    {kPrompted, 1864, 0, 0},
    {kPrompted, 1986, 0, 0},
    {kPrompted, 652, 0, 0},
    {kPrompted, 652, 0, 0},
    {kPrompted, 658, 0, 0},
    {kPrompted, 614, 0, 0},
    {kPrompted, 1138, 0, 0},
    {kPrompted, 1144, 0, 0},
};
// All of these are one-line forms without a then line; placeBox would not lower a kind that has
// one.
constexpr s32 kLoweredKinds[] = {1, 2, 4, 6, 15, 18, 19, 25, 26, 28};

// Asked anew whenever a box is placed, so the prompt follows a change of input device.
s32 boxPromptMessage() { return isPadGuide() ? kPromptPad : kPromptKeyboard; }

// The session name of the game's settings: at most 31 bytes, bytes from 0x80
// up dropped, as the menu keeps a search result's name.
void copySessionName(char (&out)[uIdMenu::kSessionNameBytes], const u8* source) {
  u32 n = 0;
  // The limit counts bytes read, not bytes kept: if 10 of the first 31 are dropped, 21 remain and
  // later ones are not fetched. The end mark always fits.
  for (u32 i = 0; i + 1 < uIdMenu::kSessionNameBytes && source[i]; ++i)
    if (source[i] < 0x80) out[n++] = char(source[i]);
  out[n] = 0;
}

}  // namespace

// ---- Button guide

void uIdMenu::drawButtonGuide(s32 kind) {
  // Cleared first, so that a refused or repeated guide leaves getGuideLines empty.
  mGuideLines.clear();
  placeGuide(kind, mGuideLines);
  mGuideLines.draw(*this);
}

void uIdMenu::placeGuide(s32 kind, uIdTextLines& lines) {
  // No guide shows while fade 0 is moving or a box kind is set. The range check also protects the
  // table lookups and the shift below.
  if (!isFadeFull(0) || kind < 0 || kind > kGuideKindMax || mBoxKind != 0) return;
  // The pad guide does not use mGuideMask, so a second call in the same frame places its line
  // again.
  if (isPadGuide()) {
    if (kind == kPadLeftKind)
      lines.add(makeGuideLine(kPadLeftMessage, kGuideLeftX, kGuideY, uIdTextLines::kLeft));
    else
      lines.add(makeGuideLine(kPadGuide[kind], kGuideRightX, kGuideY, uIdTextLines::kRight));
    return;
  }
  const u32 bit = 1u << kind;
  if (mGuideMask & bit) return;
  for (const KeyLabel& label : kKeyGuide[kind].label) {
    if (!label.message) break;
    if (kind == kPadLeftKind)
      lines.add(makeGuideLine(label.message, label.x, kGuideY, uIdTextLines::kLeft));
    else
      lines.add(makeGuideLine(label.message, label.x, kGuideKeyY, uIdTextLines::kCentre));
  }
  // The shared label comes with the first guide of the frame. Kinds 8, 9 and 12 go without it, as
  // they have their own label at or near its place (x 1114 or 1064).
  if (kind != 8 && kind != 9 && kind != 12 && mGuideMask == 0)
    lines.add(makeGuideLine(kSharedLabel, kSharedLabelX, kGuideKeyY, uIdTextLines::kCentre));
  // Set after the test for an empty mask; set earlier, the shared label would not appear at all.
  mGuideMask |= bit;
}

// ---- Message box

bool uIdMenu::isLoweredBoxKind(s32 kind) {
  for (s32 k : kLoweredKinds)
    if (k == kind) return true;
  return false;
}

void uIdMenu::drawMessageBox() {
  // Both flags are worked out again on every call. With no box set, this also takes away a band
  // that showQuestionBand asked for earlier in the frame, so that call belongs after this one.
  mbBand = 0;
  mbBandSuppressed = 0;
  mBoxLines.clear();
  // Kind 0 means no box; the check also keeps the index into kBoxes in range.
  if (mBoxKind < 1 || mBoxKind > kBoxKindMax) return;
  placeBox(mBoxLines);
  mBoxLines.draw(*this);
  mbBand = 1;
}

void uIdMenu::placeBox(uIdTextLines& lines) {
  const BoxRow& row = kBoxes[mBoxKind];
  const s32 layer = mTextLayer - 3;
  auto message = [&](s32 n, s32 x, s32 y, u8 align) {
    lines.add({n, nullptr, x, y, kTextSize, kBoxTextWhite, layer, align});
  };
  auto name = [&](const char* text, s32 x, s32 y) {
    lines.add({-1, text, x, y, kTextSize, kNameGreen, layer, uIdTextLines::kLeft});
  };
  // Single lines drop to the foot of the screen when lowered, and the band
  // is then left out.
  s32 y = kBoxY;
  // A row with a second line below starts at 306 and is not lowered, whatever mbLoweredBox says.
  if (row.then) {
    y = kBoxUpperY;
  } else if (mbLoweredBox && isLoweredBoxKind(mBoxKind)) {
    y = kBoxLoweredY;
    // At y 552 the text lies outside the band, which covers 260 to 460.
    mbBandSuppressed = 1;
  }
  switch (row.form) {
    case kSingle:
      message(row.first, kBoxX, y, uIdTextLines::kCentre);
      break;
    case kPrompted: {
      const s32 h = getMessageHeight(kTextSize, row.first);
      // Centres message, gap and prompt on y 360, the middle of the band. A height of 36 puts them
      // at 306 and 378; a height of 72 at 288 and 396.
      const s32 top = 360 - (h + 72) / 2;
      message(row.first, kBoxX, top, uIdTextLines::kCentre);
      message(boxPromptMessage(), kBoxX, top + h + 36, uIdTextLines::kCentre);
      break;
    }
    case kNameBetween: {
      const char* text = getSessionName();
      const s32 w1 = getMessageWidth(kTextSize, row.first, -1);
      const s32 wn = getTextWidth(kTextSize, text);
      const s32 w2 = getMessageWidth(kTextSize, row.second, -1);
      // The three parts are centred as one line: widths 100, 80 and 120 start at 490, 590 and 670.
      const s32 x0 = kBoxX - (w1 + wn + w2) / 2;
      message(row.first, x0, y, uIdTextLines::kLeft);
      name(text, x0 + w1, y);
      message(row.second, x0 + w1 + wn, y, uIdTextLines::kLeft);
      break;
    }
    case kSessionFirst: {
      const cGameSys* game = sInfoMan::env().mpGameSys;
      // The name goes into a member because the lines are drawn after placeBox has returned.
      // Without a cGameSys it is empty.
      if (game)
        copySessionName(mGameSessionName, game->mSessionSettings);
      else
        mGameSessionName[0] = 0;
      const s32 wn = getTextWidth(kTextSize, mGameSessionName);
      const s32 wm = getMessageWidth(kTextSize, row.first, -1);
      const s32 x0 = kBoxX - (wn + wm) / 2;
      name(mGameSessionName, x0, y);
      message(row.first, x0 + wn, y, uIdTextLines::kLeft);
      break;
    }
    case kQuestion: {
      message(row.first, kBoxX, kBoxUpperY, uIdTextLines::kCentre);
      const u8 blink = calcBlinkAlpha(mBoxTimer);
      for (s32 i = 0; i < 2; ++i) {
        // The answer under mBoxCursor (0 yes, 1 no) takes the blink value as its alpha; the other
        // stays at 255.
        const u32 alpha = i == mBoxCursor ? 255u * blink / 255u : 255u;
        lines.add({i == 0 ? kAnswerYes : kAnswerNo, nullptr, i == 0 ? kAnswerYesX : kAnswerNoX, kBoxLowerY,
                   kTextSize, alpha << 24 | 0xFFFFFFu, layer, uIdTextLines::kCentre});
      }
      break;
    }
    case kFormNone:
      break;
  }
  // Kind 7 gets message 1214 here; kinds 11 and 20 to 22 get the acknowledge prompt.
  if (row.then)
    message(row.then == kThenPrompt ? boxPromptMessage() : row.then, kBoxX, kBoxLowerY,
            uIdTextLines::kCentre);
}

void uIdMenu::setSessionRecord(const u8 (&record)[kSessionRecordBytes]) {
  std::memcpy(mSessionRecord.bytes, record, kSessionRecordBytes);
  char name[kSessionNameBytes];
  copySessionName(name, record);
  // Clears all 32 name bytes so nothing of a longer raw name stays behind the filtered one. The
  // name is at most 31 bytes, so it stays terminated, and the bytes from 32 on, with rule, flag
  // and slot, are untouched.
  std::memset(mSessionRecord.bytes, 0, kSessionNameBytes);
  std::memcpy(mSessionRecord.bytes, name, std::strlen(name));
}
