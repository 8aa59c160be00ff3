// The message system's layout: the control-code interpreter, glyph metrics,
// the one layout walk behind every measure and typing step, skipping, and
// numbers and plain ASCII texts.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/rMessage.h"
#include "game/interface/base/sMessage.h"
#include "game/view/pad/sNoxPad.h"

namespace {

#include "game/interface/base/sMessageWidths.inc"

using Unit = sMessage::Unit;

// Screens draw their texts from the job threads at once, and every measure
// and skip is a walk: the walks' nesting and step pool are kept per thread.
struct WalkState {
  // innerWalks is the current nesting, raised by enterInnerWalk() and lowered by the caller that
  // entered. innerStepsLeft is the pool those walks share. steps counts all steps of this thread
  // and is not reset.
  u32 innerWalks = 0;
  u32 innerStepsLeft = 0;
  u64 steps = 0;
};
thread_local WalkState tWalk;

// A code that takes arguments also needs its number in the count inside applyControl(). Numbers
// without a name, such as 5, 36 and 37, change nothing there, but 5 still ends a page in
// continuesAfter().
enum Code : u8 {
  kCodeLine = 3,
  kCodePage = 4,
  kCodePageWait = 6,
  kCodeTypingStep = 7,
  kCodeWait = 8,
  kCodeWaitValue = 9,
  kCodeChoicesOn = 10,
  kCodeChoicesCancel = 11,
  kCodeChoice = 12,
  kCodeChoiceDefault = 13,
  kCodeChoiceClose = 14,
  kCodeChoicesOff = 15,
  kCodeCentreOn = 16,
  kCodeCentreOff = 17,
  kCodeSize = 18,
  kCodeSmaller = 19,
  kCodeLarger = 20,
  kCodeLarger2 = 21,
  kCodeSmaller2 = 22,
  kCodeCharSpacing = 23,
  kCodeLineSpacing = 24,
  kCodePadIcon = 25,
  kCodeDecideIcon = 26,
  kCodeOutline = 27,
  kCodeNested = 28,
  kCodeCondition = 29,
  kCodeConditionEnd = 30,
  kCodeNamedColour = 31,
  kCodeBaseColour = 32,
  kCodePair = 33,
  kCodeItalicOn = 34,
  kCodeItalicOff = 35,
  kCodeRightOn = 38,
  kCodeRightOff = 39,
  kCodeSpeaker = 40,
  kCodeOption = 41,
  kCodeValue42 = 42,
  kCodeName = 43,
  kCodeReturn = 44,
  kCodeNumber = 45,
  kCodeIcon = 46,
  kCodeKeyIcon = 47,
  kCodeFirstUnknown = 48,
};

// Half of the tenth that a smaller glyph loses, so that it stays centred on the line; the two
// factors below undo each other.
constexpr f32 kSmallerShift = 0.050000012f;
constexpr f32 kSmaller = 0.9f;
constexpr f32 kLarger = 1.1111112f;
// The first message of each kind of name. Kind 2 with index 5 is message 205; a kind past the
// table counts from 0.
constexpr u16 kNameBase[8] = {0, 1, 200, 238, 257, 386, 453, 1056};
// Code 31 reaches entries 1 to 6 by number. Entry 0 serves for any other argument.
constexpr u32 kNamedColours[7] = {0xC0C0C0, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF};

// Code 25: pad button numbers to icons; 0xFFFF leaves the icon unchanged.
constexpr u16 kPadIconMap[40] = {
    2,      3,      4,      5,      12,     13,     11,     10,     6,      7,      8,      9,      14,     19,
    20,     15,     16,     17,     18,     21,     22,     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 35,     36,     37,     38,     39,
};

// Plain ASCII characters to glyph pairs; -1 has no glyph.
constexpr s16 kAsciiPairs[128] = {
    -1,  -1,  -1,  -1,  -1,  -1,  -1,  84,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 0x00
    -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,   // 0x10
    14,  10,  20,  82,  27,  139, 15,  21,  12,  13,  82,  24,  18,  23,  19,  25,   // ' '..'/'
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   16,  17,  82,  134, 142, 11,   // '0'..'?'
    26,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,   // '@'..'O'
    43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  80,  82,  81,  143, 141,  // 'P'..'_'
    609, 54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,   // '`'..'o'
    69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  12,  140, 13,  22,  -1,   // 'p'..0x7f
};
// This pair and the tag table's underscore below do not take their widths from the entry with
// their own number; getAsciiWidthByte() handles both before it reads a table.
constexpr s32 kPairBackquote = 609;
constexpr u8 kBackquoteWidth = 120;
constexpr s32 kTagUnderscorePair = 141;
constexpr s32 kTagUnderscoreEntry = 14;

bool isGlyphUnit(Unit unit) { return !rMessage::isControl(unit); }
u16 glyphOf(Unit unit) { return rMessage::unitValue(unit); }

// Only the top-left corner is kept here; layoutUnits() tracks the right and bottom edges in maxX
// and maxY.
void growExtents(sMessage::Rect& ext, f32 x, f32 y) {
  ext.x = std::min(ext.x, x);
  ext.y = std::min(ext.y, y);
}

char numberChar(s32 digit) { return char('0' + digit); }


}  // namespace

// ---- Metrics -----------------------------------------------------------------

const u8* sMessage::getWidthTable() { return kWidthTable; }

u32 sMessage::getNameMessage(u32 kind, u32 index) {
  return (kind < std::size(kNameBase) ? kNameBase[kind] : 0) + index;
}
const u8* sMessage::getTagWidthTable() { return kTagWidthTable; }

// Below kGlyphWideMin two neighbouring glyph numbers share one table entry, so 56 and 57 both read
// entry 28. Wider glyphs have no entry: their width is held in the unit's code byte.
u8 sMessage::getWidthByte(Unit unit) {
  const u16 g = glyphOf(unit);
  return g < kGlyphWideMin ? kWidthTable[g / 2] : rMessage::unitCode(unit);
}

// 0 is a control unit, 1 a glyph of half width and 2 one of full width. getGlyphBox() and
// getGlyphSource() both depend on this number.
u32 sMessage::getGlyphKind(Unit unit) {
  if (rMessage::isControl(unit)) return 0;
  return (rMessage::unitFlags(unit) & 0x02) ? 1 : 2;
}

bool sMessage::getGlyphBox(u8 widthByte, u32 kind, Rect* out, const Rect& in) {
  *out = in;
  // Everything but kind 2 is halved first and then scaled by the width byte.
  if (kind != 2) out->w *= 0.5f;
  out->w = scaleByWidthByte(f32(widthByte), out->w);
  return true;
}

bool sMessage::getUnitBox(Unit unit, Rect* out, const Rect& in) {
  return getGlyphBox(getWidthByte(unit), getGlyphKind(unit), out, in);
}

bool sMessage::getGlyphSource(u16 glyph, u8 widthByte, u32 kind, u32 t, Source* out) const {
  const Table* table = getOpenTable(t);
  if (glyph == kGlyphNone || !table || !out) return false;
  const rMessage* res = table->mpMessage;
  const u32 cellW = res->getCellWidth();
  const u32 cellH = res->getCellHeight();
  // Cells run row by row. With cells of 32 by 32 in a texture 512 wide there are 16 columns, so
  // glyph 56 lies in column 8, row 3: x 257, y 97, height 31. The added 1 leaves out the cell's
  // first pixel. The cell width must not be 0.
  const u32 columns = res->getTextureWidth() / cellW;
  out->x = u16(cellW * (glyph % columns) + 1);
  out->y = u16(cellH * (glyph / columns) + 1);
  out->h = u16(cellH - 1);
  // The share is measured in cells and may exceed one. With cells 32 wide, kind 2 and width byte
  // 64 give share 1.0 and width 31; bytes above 120 are held at 1.875, width 59. The other kinds
  // use 1.8, width 56.
  const f32 share = kind == 2 ? f32(std::min<u32>(widthByte, 120)) * 2.0f / 128.0f : 1.8f;
  out->w = u16(s32(f32(cellW) * share) - 1);
  return true;
}

bool sMessage::getUnitSource(Unit unit, u32 t, Source* out) const {
  return getGlyphSource(glyphOf(unit), getWidthByte(unit), getGlyphKind(unit), t, out);
}

// Every walk ends within a bound: nested messages revisit units (a name or a
// number per level), but never more often than the nesting allows.
u32 sMessage::walkBudget(const Table& table) {
  // Names come from the item table, so its units count as well as those of the table being walked,
  // and the digits of an inserted number with their closing unit.
  const Table& names = mTables[kItemTable];
  const u32 units = u32(table.mpEnd - table.mpFirst) + u32(names.mpEnd - names.mpFirst);
  const u32 budget = (units + kNumberDigitsMax + 1) * (kReturnSlots + 2) + 64;
  // Only an outermost walk refills the pool. An inner walk also comes through here, and refilling
  // then would remove the common bound.
  if (tWalk.innerWalks == 0) tWalk.innerStepsLeft = budget;
  return budget;
}

// One step of a measuring or skipping walk. The walks that codes start inside
// a walk (a condition's skip, a right-aligned line's measure) share one pool
// of steps, filled with the outermost walk's budget: each could otherwise walk
// a whole budget for every step of the walk around it (a condition whose skip
// leads back through a nested message's return point to the same condition
// does), and one measure took time quadratic in the table's size. Ordinary
// inner walks cover units the outer walk then passes over or a line's few
// glyphs, so they never need more than that pool.
u64 sMessage::getWalkSteps() { return tWalk.steps; }

bool sMessage::takeWalkStep() {
  ++tWalk.steps;
  // An outermost walk is bounded by its own budget alone. Inner walks also use up the pool, and
  // give up when false comes back.
  if (tWalk.innerWalks == 0) return true;
  if (tWalk.innerStepsLeft == 0) return false;
  --tWalk.innerStepsLeft;
  return true;
}

// ---- Continuation rules ----------------------------------------------------

bool sMessage::continuesAfter(Unit unit, u32 flags, bool value9) {
  // A glyph gives false too, so callers ask only about control units.
  if (!rMessage::isControl(unit)) return false;
  const u8 code = rMessage::unitCode(unit);
  // Codes 0 to 2 stop a walk whatever the flags say.
  if (code <= 2) return false;
  // The page codes end a page, except in single-line texts, which run over them. Code 9 below is
  // left to the caller.
  if (code >= kCodePage && code <= kCodePageWait) return flags & kFlagSingleLine;
  if (code == kCodeWaitValue) return value9;
  return true;
}

bool sMessage::continuesInLine(Unit unit, u32 flags) {
  if (rMessage::isControl(unit) && rMessage::unitCode(unit) == kCodeLine) return flags & kFlagSingleLine;
  return !continuesAfter(unit, flags, true);
}

// ---- Control-code interpreter ---------------------------------------------

const sMessage::Unit* sMessage::limitOf(const Unit* unit, const Table& table) const {
  // A walk can stand in either table, since names are nested from the item table. Null means the
  // unit lies in neither, and the walks stop there rather than read it.
  if (const Unit* limit = table.limitOf(unit)) return limit;
  if (const Unit* limit = mTables[kItemTable].limitOf(unit)) return limit;
  return nullptr;
}

// Argument units stop at the end of the unit run (D14): a missing argument
// reads 0. The result is the unit after the arguments read.
const sMessage::Unit* sMessage::readArgs(const Unit* unit, const Table& table, u32 n, u16* args) const {
  const Unit* limit = limitOf(unit, table);
  const Unit* next = unit + 1;
  for (u32 i = 0; i < n; ++i) {
    args[i] = 0;
    if (!limit || next >= limit) continue;
    // An argument is the value of a control unit. A glyph in its place reads as 0 but is passed
    // over all the same.
    args[i] = rMessage::isControl(*next) ? rMessage::unitValue(*next) : 0;
    ++next;
  }
  return next;
}

// A fifth nesting level is ignored (D14): layout continues after the code.
const sMessage::Unit* sMessage::applyNested(const Unit* next, const Unit* target, DrawState* state, Table& table) {
  // callDepth is the index of the next free return slot. The slots belong to the table and the
  // depth to the state. A missing target changes nothing, and the text goes on after the code.
  if (!target || state->callDepth >= kReturnSlots) return next;
  table.mReturn[state->callDepth] = next;
  ++state->callDepth;
  return target;
}

const sMessage::Unit* sMessage::applyEnd(const Unit*, DrawState* state, Table& table) {
  // Leaves nested messages from the innermost outwards and clears each slot; an empty slot is
  // passed over. Null, with nothing left to return to, ends the walk.
  while (state->callDepth > 0) {
    --state->callDepth;
    const Unit* back = table.mReturn[state->callDepth];
    table.mReturn[state->callDepth] = nullptr;
    if (back) return back;
  }
  return nullptr;
}

// Codes that walk ahead (right alignment measures the line, a condition
// skips to its end) walk inside the walk that applies them; a walk inside
// such an inner walk does not walk again, so crafted runs of these codes
// cannot nest one walk per code.
bool sMessage::enterInnerWalk() {
  // After true the caller must lower innerWalks again; after false it must not.
  if (tWalk.innerWalks >= kInnerWalkMax) return false;
  ++tWalk.innerWalks;
  return true;
}

// Applies one control unit to the state and returns where the walk goes on: after the arguments,
// inside a nested message, back at a return point, or null at the end. Drawing, measuring and
// skipping all use it, so its effects on the table and on mSpeaker happen in each of these walks.
const sMessage::Unit* sMessage::applyControl(const Unit* unit, DrawState* state, u32 t) {
  Table* tablePtr = getOpenTable(t);
  if (!unit || !state || !tablePtr) return nullptr;
  Table& table = *tablePtr;
  if (table.isEndCode(*unit)) return applyEnd(unit, state, table);
  const u8 code = rMessage::unitCode(*unit);
  u16 args[2] = {};
  // The number of units that follow the code. One too few would leave an argument to be run as a
  // code of its own; one too many would swallow the next unit.
  const u32 argNum = (code == kCodeSize || code == kCodeChoicesCancel || code == kCodeCondition || code == kCodePair) ? 2
                     : (code == 4 || code == 6 || (code >= 7 && code <= 13) || (code >= 23 && code <= 28) ||
                        code == 31 || (code >= 40 && code <= 42) || code == 46 || code == 47)
                         ? 1
                         : 0;
  // Codes from 48 on take no arguments, and only the unit itself is passed over.
  const Unit* next = code < kCodeFirstUnknown ? readArgs(unit, table, argNum, args) : unit + 1;
  DrawState& s = *state;
  switch (code) {
    case kCodeLine:
      // In a single-line text the break becomes a gap one glyph wide, and the pen stays on its
      // line.
      if (s.flags & kFlagSingleLine) {
        s.penX += s.charSpacing + s.glyphW;
        break;
      }
      if (s.flags & kFlagRight) {
        // The line starts at the right edge less the measured width: area x 100, w 400 and a width
        // of 150 put the pen at 350. If no further inner walk is allowed the width is 0 and the
        // line starts at the edge itself.
        s.penX = (s.area.x + s.area.w) - measureInner(next, t, s);
      } else {
        s.penX = s.area.x;
      }
      s.penY += s.lineSpacing + s.glyphH;
      // A line break while choices are being recorded shows that they stand one below another.
      if (s.flags & kFlagRecording) s.flags |= kFlagStackedChoices;
      break;
    case kCodePage:
    case kCodePageWait:
      if (s.flags & kFlagSingleLine) {
        s.penX += s.charSpacing + s.glyphW;
      } else {
        s.penX = s.area.x;
        s.penY += s.lineSpacing + s.glyphH;
      }
      // Choices belong to one page, so counting starts again. An argument of 0 keeps the wait kind
      // set earlier.
      s.choiceCount = 0;
      if (args[0]) s.waitKind = u8(args[0]);
      break;
    case kCodeTypingStep: s.typingStep = args[0]; break;
    case kCodeWait:
      s.waitValue = args[0];
      s.waitKind = 2;
      break;
    case kCodeWaitValue: s.waitValue = args[0]; break;
    case kCodeChoicesOn:
    case kCodeChoicesCancel:
      // Code 11 also names the cancel choice; code 10 leaves the earlier one in place.
      s.flags |= kFlagRecording;
      s.choiceGroup = u8(args[0]);
      if (code == kCodeChoicesCancel) s.cancelId = s32(args[1]);
      break;
    case kCodeChoiceDefault:
    case kCodeChoice:
      // choiceCount goes up only when a choice is closed, so here it is the index of the choice
      // being opened, not of the one before.
      if (code == kCodeChoiceDefault) s.defaultChoice = s.choiceCount;
      if ((s.flags & kFlagRecording) && s.choiceCount < kChoiceMax) {
        // The rect starts with the size of one glyph and gets its true extent from code 14.
        // Choices past kChoiceMax are not recorded, but their text is still walked.
        s.choiceRects[s.choiceCount] = Rect{s.penX, s.penY, s.glyphW, s.glyphH};
        s.choiceIds[s.choiceCount] = args[0];
      }
      break;
    case kCodeChoiceClose:
      if ((s.flags & kFlagRecording) && s.choiceCount < kChoiceMax) {
        Rect& r = s.choiceRects[s.choiceCount];
        // A choice opened at x 100 and closed with the pen at 180 is 80 wide. The height reaches
        // to the bottom of the pen's current line, so a choice may cover several lines.
        r.w = s.penX - r.x;
        r.h = (s.glyphH + s.penY) - r.y;
        ++s.choiceCount;
      }
      break;
    case kCodeChoicesOff: s.flags &= ~u32(kFlagRecording); break;
    case kCodeCentreOn: s.flags |= kFlagCentre; break;
    case kCodeCentreOff: s.flags &= ~u32(kFlagCentre); break;
    case kCodeSize:
      s.glyphW = f32(args[0]);
      s.glyphH = f32(args[1]);
      break;
    case kCodeSmaller:
    case kCodeSmaller2:
      // The pen moves before the size changes, by the old height; the larger codes below change
      // the size first and move by the new height. In this order one undoes the other: height 20
      // gives y + 1 and 18, then 20 again and y - 1.
      s.penY += s.glyphH * kSmallerShift;
      s.glyphW *= kSmaller;
      s.glyphH *= kSmaller;
      break;
    case kCodeLarger:
    case kCodeLarger2:
      s.glyphW *= kLarger;
      s.glyphH *= kLarger;
      s.penY -= s.glyphH * kSmallerShift;
      break;
    case kCodeCharSpacing: s.charSpacing = f32(args[0]); break;
    case kCodeLineSpacing: s.lineSpacing = f32(args[0]); break;
    case kCodePadIcon:
      // A number without an icon keeps the icon set before, yet still asks for it to be drawn.
      if (args[0] < std::size(kPadIconMap) && kPadIconMap[args[0]] != 0xFFFF) s.icon = kPadIconMap[args[0]];
      s.flags |= kFlagIconPending;
      break;
    case kCodeDecideIcon:
      // Arguments 0 and 1 stand for icons 2 and 3, which the pad then turns into the glyph of its
      // own button. Without a pad the icon stays as it is.
      if (args[0] <= 1) s.icon = u16(args[0] + 2);
      if (sNoxPad* pad = sNoxPad::get()) s.icon = pad->getButtonGlyph(s.icon);
      s.flags |= kFlagIconPending;
      break;
    case kCodeOutline:
      if (args[0]) s.flags &= ~u32(kFlagNoOutline);
      else s.flags |= kFlagNoOutline;
      break;
    case kCodeNested:
      // A message number outside the table is ignored and the text goes on after the code.
      if (args[0] < table.getMessageCount()) next = applyNested(next, table.getMessage(s16(args[0])), &s, table);
      break;
    case kCodeCondition:
      // Argument 0 lets the text through. Any other value skips to the end code, which the walk
      // then meets and passes over. If that code is not found, null ends the walk; if no inner
      // walk is allowed, the text is not skipped.
      if (args[0] && enterInnerWalk()) {
        next = skipToCode(next, t, s.flags, kCodeConditionEnd, true);
        --tWalk.innerWalks;
      }
      break;
    case kCodeNamedColour: {
      const u32 rgb = args[0] >= 1 && args[0] <= 6 ? kNamedColours[args[0]] : kNamedColours[0];
      // Only red, green and blue change. The alpha stays, so a fading text goes on fading through
      // a change of colour.
      s.colour = (s.colour & 0xFF000000u) | rgb;
      break;
    }
    case kCodeBaseColour: s.colour = (s.colour & 0xFF000000u) | (s.baseColour & 0x00FFFFFFu); break;
    case kCodePair:
      // Pairs past kPairMax are dropped.
      if (s.pairCount < kPairMax) {
        s.pairFirst[s.pairCount] = args[0];
        s.pairSecond[s.pairCount] = args[1];
        ++s.pairCount;
      }
      break;
    case kCodeItalicOn: s.flags |= kFlagItalic; break;
    case kCodeItalicOff: s.flags &= ~u32(kFlagItalic); break;
    case kCodeRightOn:
      s.flags |= kFlagRight;
      // Measured from the pen's place onwards, after the flag is set; measureLine() clears the
      // flag in its own copy.
      s.penX = (s.area.x + s.area.w) - measureInner(next, t, s);
      break;
    case kCodeRightOff:
      s.flags &= ~u32(kFlagRight);
      s.penX = s.area.x;
      break;
    case kCodeSpeaker:
      s.speaker = s16(args[0]);
      // Kept outside the state as well, so the last speaker met can be read when the walk is over.
      mSpeaker = s.speaker;
      break;
    case kCodeOption:
      s.flags |= kFlagDefault;
      s.optionBits = u8((s.optionBits & ~1u) | (args[0] ? 1u : 0u));
      break;
    case kCodeValue42: s.value42 = s16(args[0]); break;
    case kCodeName: {
      // The high byte is the kind and the low byte the index: 0x0205 is kind 2, index 5, message
      // 205 of the item table.
      const u32 kind = (table.mNameCode >> 8) & 0xFF;
      const u32 index = table.mNameCode & 0xFF;
      const Table* names = getOpenTable(kItemTable);
      // The units come from the item table, but the return point is stored in the table being
      // walked.
      next = applyNested(next, names ? names->getMessage(s32(getNameMessage(kind, index))) : nullptr, &s, table);
      break;
    }
    case kCodeReturn:
      // With no nested message open the code does nothing; with an empty slot the text goes on
      // after the code.
      if (s.callDepth > 0) {
        --s.callDepth;
        if (const Unit* back = table.mReturn[s.callDepth]) next = back;
        table.mReturn[s.callDepth] = nullptr;
      }
      break;
    case kCodeNumber:
      // Tested before the units are built, because applyNested() would refuse the level anyway and
      // mNumberUnits would be rewritten for nothing.
      if (s.callDepth < kReturnSlots) {
        buildNumberUnits(t, s.flags);
        next = applyNested(next, table.mNumberUnits, &s, table);
      }
      break;
    case kCodeIcon:
      s.icon = args[0];
      s.flags |= kFlagIconPending;
      break;
    case kCodeKeyIcon: {
      const sInfoMan* info = sInfoMan::get();
      // The argument names an option, the option holds a key, and the pad knows the key's glyph.
      // Without a pad the icon is kKeyGlyphNone; without the option system the key is 0.
      const s32 key = info ? info->getOption(s32(args[0])) : 0;
      const sNoxPad* pad = sNoxPad::get();
      s.icon = pad ? pad->getKeyGlyph(key) : sNoxPad::kKeyGlyphNone;
      s.flags |= kFlagIconPending;
      break;
    }
    default: break;
  }
  return next;
}

// ---- Layout ----------------------------------------------------------------

// Glyphs above 622 are narrowed to a share of the height; measuring keeps the
// narrowed width for the glyphs that follow up to the next control unit (the
// drawing walk restores it after the wide glyph alone).
const sMessage::Unit* sMessage::layoutUnits(const Unit* first, const Unit* end, u32 t, Rect* out, const Rect* in,
                                            u32 flags, DrawState* state, u32 stopKind) {
  const Table* table = getOpenTable(t);
  if (!table || !first || !out || !in) return nullptr;
  DrawState scratch;
  // Without a state the walk uses the table's defaults. A state passed in keeps its flags, colours
  // and spacings and returns with the pen, size and area the walk ended with.
  if (!state) {
    table->initDrawState(&scratch, flags, 0, 0, 0, -1.0f, -1.0f);
    state = &scratch;
  }
  DrawState& s = *state;
  s.penX = in->x;
  s.penY = in->y;
  s.glyphW = in->w;
  s.glyphH = in->h;
  s.area = *in;
  Rect ext{in->x, in->y, 0, 0};
  f32 maxX = in->x;
  f32 maxY = in->y;
  bool go = true;
  bool narrowed = false;
  const Unit* unit = first;
  for (u32 budget = walkBudget(*table); unit && unit != end && go; --budget) {
    // Null here, and at the limit below, says that the walk broke off. The box measured up to that
    // point is still written.
    if (budget == 0 || !takeWalkStep()) {
      unit = nullptr;
      break;
    }
    const Unit* limit = limitOf(unit, *table);
    if (!limit || unit >= limit) {
      unit = nullptr;
      break;
    }
    if (!isGlyphUnit(*unit)) {
      // Must be asked before applyControl() moves the unit on. Stop kind 0 asks nothing and walks
      // to the end; kind 1 ends with the page, after applying the code that ends it.
      if (stopKind == 1) go = continuesAfter(*unit, s.flags, true);
      else if (stopKind == 2) go = continuesInLine(*unit, s.flags);
      unit = applyControl(unit, &s, t);
      if (s.flags & kFlagIconPending) {
        // Cleared at once, or every later control unit would add the same icon to the width.
        s.flags &= ~u32(kFlagIconPending);
        maxX = std::max(maxX, s.penX + s.glyphW);
        maxY = std::max(maxY, s.penY + s.glyphH);
        s.penX += s.glyphW + s.charSpacing;
      }
      continue;
    }
    growExtents(ext, s.penX, s.penY);
    if (glyphOf(*unit) >= kGlyphWideMin) {
      s.glyphW = kWideGlyphRatio * s.glyphH;
      narrowed = true;
    }
    Rect box;
    getUnitBox(*unit, &box, Rect{s.penX, s.penY, s.glyphW, s.glyphH});
    s.penX += box.w;
    // Taken before the spacing is added, so none follows the last glyph: two glyphs 10 wide with
    // spacing 2 measure 22, not 24.
    maxX = std::max(maxX, s.penX);
    maxY = std::max(maxY, s.penY + box.h);
    s.penX += s.charSpacing;
    ++unit;
    // The limit is tested first, because the next unit may lie past the run. A wide glyph that
    // follows is narrowed again from the height.
    if (narrowed && unit < limit && (rMessage::isControl(*unit) || glyphOf(*unit) >= kGlyphWideMin)) {
      s.glyphW = s.glyphH;
      narrowed = false;
    }
  }
  *out = Rect{ext.x, ext.y, maxX - ext.x, maxY - ext.y};
  // A right-aligned text ends at the left extent: x 300 and width 120 give a box from 180 to 300.
  if (s.flags & kFlagRight) out->x = ext.x - out->w;
  s.area = *out;
  return unit;
}

f32 sMessage::measureInner(const Unit* first, u32 t, const DrawState& state) {
  // A width of 0 stands for a walk that was not allowed. The nesting goes down again right after
  // the measure.
  if (!enterInnerWalk()) return 0.0f;
  Rect line;
  const f32 width = measureLine(first, t, &line, &state);
  --tWalk.innerWalks;
  return width;
}

f32 sMessage::measureLine(const Unit* first, u32 t, Rect* out, const DrawState* state) {
  if (!state || !out) return 0.0f;
  // The measure runs on a copy, so the caller's pen and flags stay as they are. The right flag is
  // cleared, since otherwise a line code in the copy would start a measure of its own.
  DrawState copy = *state;
  copy.flags &= ~u32(kFlagRight);
  const Rect in{state->penX, state->penY, state->glyphW, state->glyphH};
  layoutUnits(first, nullptr, t, out, &in, copy.flags, &copy, 2);
  return out->w;
}

// Walks one typing step and returns the unit where the next one starts, or null when the message
// or the budget has ended. The state is the caller's and carries size, flags and nesting from step
// to step.
const sMessage::Unit* sMessage::stepUnits(const Unit* unit, u32 t, DrawState* state) {
  const Table* table = getOpenTable(t);
  if (!table || !state) return nullptr;
  bool glyphSeen = false;
  for (u32 budget = walkBudget(*table); unit && budget > 0; --budget) {
    if (!takeWalkStep()) return nullptr;
    const Unit* limit = limitOf(unit, *table);
    if (!limit || unit >= limit) return nullptr;
    if (isGlyphUnit(*unit)) {
      // With a typing step above 0 each step passes one glyph and the codes after it: for A, a
      // colour code and B, it applies the colour and returns B. At 0 the glyphs run on until a
      // code stops the walk.
      if (state->typingStep > 0 && glyphSeen) return unit;
      glyphSeen = true;
      ++unit;
      continue;
    }
    const Unit control = *unit;
    const Unit* next = applyControl(unit, state, t);
    // A code that stops the text has already been applied, so the next step starts after it and
    // does not meet it again.
    if (!continuesAfter(control, state->flags, true)) return next;
    unit = next;
  }
  return nullptr;
}

// With a code given, returns the unit that holds it, not yet applied. With code 0, returns the
// unit after the first code that stops the text. Null means that none was found.
const sMessage::Unit* sMessage::skipToCode(const Unit* unit, u32 t, u32 flags, u32 code, bool value9) {
  const Table* table = getOpenTable(t);
  if (!table) return nullptr;
  DrawState scratch;
  // Codes are applied to a scratch state, so the caller's state is untouched. Applying them is
  // needed all the same: it steps over arguments, which could look like the code sought, and
  // follows nested messages.
  table->initDrawState(&scratch, flags, 0, 0, 0, -1.0f, -1.0f);
  for (u32 budget = walkBudget(*table); unit && budget > 0; --budget) {
    if (!takeWalkStep()) return nullptr;
    const Unit* limit = limitOf(unit, *table);
    if (!limit || unit >= limit) return nullptr;
    if (isGlyphUnit(*unit)) {
      ++unit;
      continue;
    }
    if (code != 0 && rMessage::unitCode(*unit) == code) return unit;
    const Unit control = *unit;
    unit = applyControl(unit, &scratch, t);
    if (code == 0 && !continuesAfter(control, scratch.flags, value9)) return unit;
  }
  return nullptr;
}

s32 sMessage::measureMessage(u32 t, u32 key, Rect* out, u32 flags, f32 glyphW, f32 glyphH, s32 steps) {
  Table* table = getOpenTable(t);
  // Negative steps measure the whole message and return 0, positive ones measure that many typing
  // steps, and 0 steps measure nothing and leave the box unwritten.
  if (steps == 0 || !table || !out) return 0;
  const Unit* first = table->getListMessage(key);
  if (!first) return 0;
  const Rect in{0.0f, 0.0f, glyphW < 0.0f ? table->mDefaultGlyphW : glyphW,
                glyphH < 0.0f ? table->mDefaultGlyphH : glyphH};
  const Unit* end = nullptr;
  if (steps > 0) {
    DrawState scratch;
    table->initDrawState(&scratch, flags, 0, 0, 0, -1.0f, -1.0f);
    end = first;
    // One scratch state serves all the steps, so a typing step or a nested message begun in one is
    // still in force in the next.
    for (s32 i = 0; i < steps && end; ++i) end = stepUnits(end, t, &scratch);
  }
  layoutUnits(first, end, t, out, &in, flags, nullptr, 0);
  if (steps < 0) return 0;
  // The difference counts units only when both pointers lie in the same run. A step that ended
  // inside a name from the item table, or at the end of the message, gives the full length
  // instead.
  if (end && table->limitOf(end) == table->limitOf(first)) return s32(end - first);
  return s32(getMessageLength(t, key));
}

void sMessage::measureListMessage(u32 t, u32 key, Rect* out, const Rect* in, u32 flags) {
  const Table* table = getOpenTable(t);
  const Unit* first = table ? table->getListMessage(key) : nullptr;
  // When the key has no message the box is left as the caller set it; layoutNumberChars() relies
  // on this.
  if (first) layoutUnits(first, nullptr, t, out, in, flags, nullptr, 0);
}

// ---- Plain ASCII texts -----------------------------------------------------

s32 sMessage::getAsciiPair(u8 c) { return c < 128 ? kAsciiPairs[c] : -1; }

// Pairs past the tag table's 81 entries have width 0 there (D14).
u8 sMessage::getAsciiWidthByte(u32 t, s32 pair) {
  // A character without a glyph has width 0, so only the caller's spacing moves the pen.
  if (pair < 0) return 0;
  if (t == kTagTable) {
    if (pair == kTagUnderscorePair) return kTagWidthTable[kTagUnderscoreEntry];
    return pair < s32(kTagWidthTableSize) ? kTagWidthTable[pair] : 0;
  }
  if (pair == kPairBackquote) return kBackquoteWidth;
  return pair < s32(kWidthTableSize) ? kWidthTable[pair] : 0;
}

f32 sMessage::getTextWidth(u32 t, const char* text, f32 glyphW) const {
  const Table* table = getOpenTable(t);
  if (!table || !text) return 0.0f;
  const f32 w = glyphW < 0.0f ? table->mDefaultGlyphW : glyphW;
  f32 width = 0.0f;
  // No character spacing is added here, unlike the width that drawTextCore() returns.
  for (const char* c = text; *c; ++c) width += scaleByWidthByte(w, f32(getAsciiWidthByte(t, getAsciiPair(u8(*c)))));
  return width;
}

// ---- Numbers ---------------------------------------------------------------

// The characters alone, least significant first: numbers inserted by code 45
// need no layout, so a number message cannot lay itself out again.
u32 sMessage::formatNumberChars(NumberText* out, s32 value, u32 flags) {
  *out = NumberText{};
  // Both flags together choose the compact form with its own marks; the minimum and the zero
  // padding do not apply to it.
  if ((flags & kFlagThousands) && (flags & kFlagPairs)) return formatCompactChars(out, value);
  // Negating as unsigned also covers the lowest value: -2147483648 gives 2147483648 without
  // overflow.
  u32 magnitude = value < 0 ? 0u - u32(value) : u32(value);
  u32 digits = 0;
  auto put = [&](char c) {
    if (out->count < kNumberDigitsMax) out->chars[out->count++] = c;
  };
  auto separate = [&] {
    // Called before a digit is written, so no mark follows the last digit. With the thousands flag
    // 1234567 is stored as 765:432:1 and drawn as 1:234:567.
    if ((flags & kFlagPairs) && digits > 0 && digits % 2 == 0) put(';');
    else if (!(flags & kFlagPairs) && (flags & kFlagThousands) && digits > 0 && digits % 3 == 0) put(':');
  };
  // The body runs at least once, so 0 still gives one digit.
  do {
    separate();
    put(numberChar(s32(magnitude % 10)));
    ++digits;
    magnitude /= 10;
  } while (magnitude && out->count < kNumberDigitsMax);
  const u32 minimum = (flags & kFlagMinDigitsMask) >> 20;
  // The minimum counts digits, not marks. With pairs, a minimum of 4 and the value 7, the
  // characters 70;00 are stored and 00;07 is drawn.
  if (flags & kFlagZeroPad) {
    while (digits < minimum && out->count < kNumberDigitsMax) {
      if ((flags & kFlagPairs) && digits % 2 == 0) put(';');
      put('0');
      ++digits;
    }
  }
  // Written last and therefore drawn first, to the left of any padding. Its message is 14 past the
  // digit base.
  if (value < 0) put('>');
  return out->count;
}

u32 sMessage::formatNumber(u32 t, NumberText* out, f32 spacing, s32 value, const Rect& in, u32 flags) {
  if (!out || !getOpenTable(t)) return 0;
  if ((flags & kFlagThousands) && (flags & kFlagPairs)) return formatNumberCompact(t, out, spacing, value, in, flags);
  formatNumberChars(out, value, flags);
  layoutNumberChars(t, out, spacing, in, flags);
  const u32 minimum = (flags & kFlagMinDigitsMask) >> 20;
  // With a minimum, in.x is the left edge of a field and the number ends at the field's right
  // edge. Digits 10 wide, spacing 2, minimum 3 and x 100 make the field 34 wide; the value 7, laid
  // out from 100 to 110, moves by 24 and starts at 124.
  if ((flags & kFlagRight) && minimum > 0) {
    const s32 e = s32(std::max(minimum, out->count));
    // Counts the marks among e characters: one in four with thousands, one in three with pairs.
    // For 1:234 e is 5, which gives one mark and four digits.
    const s32 s = (flags & kFlagThousands) ? e / 4 : (flags & kFlagPairs) ? e / 3 : 0;
    Rect digit, separator;
    const u32 sepChar = (flags & kFlagPairs) ? ';' : ':';
    const Table* table = getOpenTable(t);
    // The right flag is removed for measuring, since it would move the measured box.
    measureListMessage(t, u32(table->mDigitBase), &digit, &in, flags & ~u32(kFlagRight));
    measureListMessage(t, u32(table->mDigitBase + s32(sepChar) - '0'), &separator, &in, flags & ~u32(kFlagRight));
    const f32 w = f32(e - s) * (digit.w + spacing) - spacing + f32(s) * (separator.w + spacing);
    const f32 shift = (in.x + w) - (out->rect.x + out->rect.w);
    out->rect.x += shift;
    out->startX += shift;
  } else if (flags & kFlagRight) {
    // Without a minimum, in.x is the right edge itself: a number laid out from 100 to 130 moves by
    // -30 and ends at 100. The box and startX must move together, as drawing starts from startX.
    const f32 shift = in.x - (out->rect.x + out->rect.w);
    out->rect.x += shift;
    out->startX += shift;
  }
  return out->count;
}

// Two digits at a time; above 9999 a pair mark and a hundreds mark follow
// the second and fourth digits, and the sixth is followed by the quotient's
// mark. Characters past 'C' + 12 lie beyond the number messages: the caller
// keeps to values the marks cover.
u32 sMessage::formatCompactChars(NumberText* out, s32 value) {
  // Negative values count as 0; this form has no minus sign.
  u32 v = value < 0 ? 0u : u32(value);
  auto put = [&](char c) {
    if (out->count < kNumberDigitsMax) out->chars[out->count++] = c;
  };
  auto pair = [&] {
    put(numberChar(s32(v % 10)));
    put(numberChar(s32((v / 10) % 10)));
    v /= 100;
  };
  // 1234567 is stored as 76;54<:32<D and drawn as D<23:<45;67. In the shorter form 1234 is stored
  // as 43<O, where 'O' is 'C' + 12.
  if (v > 9999) {
    pair();
    put(';');
    pair();
    put('<');
    put(':');
    pair();
    put('<');
    // 'C' is 67, so a cap of 60 keeps the mark at 127, the largest value a signed char holds.
    put(char('C' + std::min<u32>(v, 60)));
  } else {
    pair();
    put('<');
    put(char('C' + v));
  }
  return out->count;
}

u32 sMessage::formatNumberCompact(u32 t, NumberText* out, f32 spacing, s32 value, const Rect& in, u32 flags) {
  if (!out || !getOpenTable(t)) return 0;
  *out = NumberText{};
  formatCompactChars(out, value);
  layoutNumberChars(t, out, spacing, in, flags);
  if (flags & kFlagRight) {
    const f32 shift = in.x - (out->rect.x + out->rect.w);
    out->rect.x += shift;
    out->startX += shift;
  }
  return out->count;
}

// Lays the characters out most significant first from the given position.
u32 sMessage::layoutNumberChars(u32 t, NumberText* out, f32 spacing, const Rect& in, u32 flags) {
  const Table* table = getOpenTable(t);
  f32 x = in.x;
  bool first = true;
  // Right alignment is not applied here; formatNumber() and formatNumberCompact() move startX and
  // the box afterwards.
  out->startX = in.x;
  for (u32 i = out->count; i-- > 0;) {
    const s32 message = table->mDigitBase + (s32(u8(out->chars[i])) - '0');
    const Rect at{x, in.y, in.w, in.h};
    // An empty box at the pen stands in for a character without a message, so its advance is 0.
    Rect r{x, in.y, 0.0f, 0.0f};
    if (message >= 0) measureListMessage(t, u32(message) & 0xFFFFu, &r, &at, flags & ~u32(kFlagRight));
    // Stored under the character's own index, not in drawing order, so that drawNumberRequest()
    // can read both arrays together.
    out->advances[i] = r.w;
    // The first character's box replaces the cleared one. Joining it to an empty box at the origin
    // would stretch the result to there.
    if (first) {
      out->rect = r;
      first = false;
    } else {
      const f32 right = std::max(out->rect.x + out->rect.w, r.x + r.w);
      const f32 bottom = std::max(out->rect.y + out->rect.h, r.y + r.h);
      out->rect.x = std::min(out->rect.x, r.x);
      out->rect.y = std::min(out->rect.y, r.y);
      out->rect.w = right - out->rect.x;
      out->rect.h = bottom - out->rect.y;
    }
    x += r.w + spacing;
  }
  return out->count;
}

void sMessage::buildNumberUnits(u32 t, u32 flags) {
  Table* table = getOpenTable(t);
  if (!table) return;
  NumberText text;
  formatNumberChars(&text, table->mNumberValue, flags);
  u32 n = 0;
  // Writes the units most significant first, in reading order, since the walk runs through them
  // forwards.
  for (u32 i = text.count; i-- > 0;) {
    const Unit* unit = table->getMessage(table->mDigitBase + (s32(u8(text.chars[i])) - '0'));
    // Only the first unit of a digit's message is taken, and only if it is a glyph. Control units
    // are left out, so an inserted number cannot start another nested message.
    if (unit && !rMessage::isControl(*unit)) table->mNumberUnits[n++] = *unit;
  }
  // Sends the walk back to the unit after code 45. mNumberUnits therefore needs room for one unit
  // more than the longest number, the same extra unit that walkBudget() counts.
  table->mNumberUnits[n] = rMessage::makeControl(kCodeReturn, 0);
}
