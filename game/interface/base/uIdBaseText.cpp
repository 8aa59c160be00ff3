// Base of every interface screen: texts, messages, numbers and icons through
// the message system, moved by the screen offset and anchored by the
// screen's text anchor.
#include <cstdio>
#include <cstring>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uIdBase.h"
#include "game/view/pad/sNoxPad.h"
#include "render/trans/cTrans.h"

namespace {

constexpr f32 kDefaultSpacing = -1.0f;
// The longest s32, -2147483648, takes 11 characters; three separators and the terminator make 15,
// so a grouped number fits.
constexpr u32 kNumberBufferSize = 16;
constexpr s32 kLanguageNum = 9;
// This table and kDecimal are indexed by the same language number and must both keep kLanguageNum
// entries. Only the first character of a separator is copied by formatNumber, so a longer string
// here would be cut.
constexpr const char* kThousands[kLanguageNum] = {",", ",", ".", " ", " ", ".", " ", " ", " "};
constexpr char kDecimal[kLanguageNum] = {'.', '.', ',', ',', ',', ',', ',', '.', ','};

// Both ends of the range belong to it, and the message number is id + offset. Id 4096 with offset
// -3500 gives message 596. The offset is signed, so the sum is formed in s32.
struct IdRange {
  u32 first, last;
  u32 table;
  s32 offset;
};
constexpr IdRange kMappedIds[] = {
    {4096, 4351, 1, -3500}, {4352, 4607, 1, -3746}, {4608, 4863, 1, -4032},
    {4864, 5119, 1, -4248}, {5120, 5375, 1, -4594}, {5376, 5631, 0, -3750},
};
// The ranges leave gaps: id 335 maps to message 705, while 336 has no icon and the lookup returns
// -1.
constexpr IdRange kIconIds[] = {
    {256, 335, 1, 370},    {512, 543, 1, 194},    {768, 794, 1, -30},    {1047, 1071, 1, -281},
    {1104, 1152, 1, -313}, {1536, 1551, 1, -696}, {4096, 4351, 1, -3170}, {4352, 4607, 1, -3416},
    {4608, 4863, 1, -3702}, {4864, 5119, 1, -3918}, {5120, 5375, 1, -4264},
};
constexpr u32 kFirstMappedId = 4096;
constexpr u32 kAlternateIcon = 100;
// Item ids 4608-4863 show their icon only once the live user's item flag
// for them is set; until then message 1024 stands in.
constexpr u32 kFlaggedItemFirst = 4608;
constexpr u32 kFlaggedItemNum = 256;
constexpr s32 kUnflaggedItemIcon = 1024;

// Messages that show pad buttons, and what the keyboard shows instead.
struct KeyboardRow {
  // The range includes both ends. kNone as message means that the keyboard shows nothing at all; x
  // is the centre of the replacement, not its left edge.
  s32 first, last;
  s32 message;
  s32 x, y;  // y < 0: the caller's y
};
constexpr s32 kNone = -1;
// The replacements are drawn through drawMessage, which searches this table again. No replacement
// number may therefore fall inside a range here or equal kTwoLineMessage, or the drawing could
// recurse without end.
constexpr KeyboardRow kKeyboardRows[] = {
    {274, 274, 2357, 1114, 633}, {276, 277, 2357, 1114, 633}, {280, 280, 2357, 1114, 633},
    {296, 297, 2357, 1114, 633}, {308, 308, 2357, 1114, 633}, {688, 692, 2357, 1114, 633},
    {696, 698, 2357, 1114, 633}, {702, 703, 2357, 1114, 633}, {708, 710, 2357, 1114, 633},
    {712, 712, 2357, 1114, 633}, {1541, 1541, 2357, 1114, 633}, {399, 399, 2376, 500, 633},
    {400, 400, 2377, 640, 633},  {1534, 1534, 2356, 957, 633},  {1536, 1536, 2363, 231, 633},
    {1537, 1537, 2364, 231, 633}, {1538, 1538, 2367, 811, 633}, {1539, 1539, 2365, 521, 633},
    {1540, 1540, 2366, 521, 633}, {1740, 1740, 2360, 717, 633}, {2403, 2403, 2341, 640, kNone},
    {366, 366, kNone, 0, 0},     {1535, 1535, kNone, 0, 0},     {1553, 1553, kNone, 0, 0},
};
// Message 1684 shows two lines, left-aligned.
constexpr s32 kTwoLineMessage = 1684;
constexpr s32 kTwoLineFirst = 2368, kTwoLineSecond = 2357;
constexpr s32 kTwoLineX = 96, kTwoLineY1 = 600, kTwoLineY2 = 633;

bool shows(const uIdBase::Colour* colour) { return colour && colour->a != 0; }

sMessage* messages() { return sMessage::get(); }

}  // namespace

s32 uIdBase::getLanguage() {
  sInfoMan* info = sInfoMan::get();
  const s32 language = info ? info->getLiveSystemInfo().mLive.mLanguage : 0;
  // A language outside 0 to 8 becomes 0, so the result can index the separator tables directly.
  return language >= 0 && language < kLanguageNum ? language : 0;
}

cTrans* uIdBase::getDirectTextContext() const {
  // Direct drawing needs the flag and a context that is the one now used for unit drawing. In
  // every other case the result is null and the callers take the message calls without a context.
  return mDirectText && mpContext && cTrans::getUnitDraw().mpContext == mpContext ? mpContext : nullptr;
}

void uIdBase::drawText(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer) {
  if (!shows(colour) || !messages()) return;
  if (cTrans* context = getDirectTextContext()) {
    // The screen offset is added here, at the last step. The aligned and centred forms pass plain
    // layout coordinates, and adding the offset there too would move the text twice.
    messages()->drawTextParamTo(context, this, kMessageTable, text, f32(x + mOffsetX), f32(y + mOffsetY), 0,
                                colour->word(), f32(size), f32(size), getAnchor(), kDefaultSpacing, kDefaultSpacing,
                                layer);
    return;
  }
  messages()->drawTextParam(kMessageTable, text, f32(x + mOffsetX), f32(y + mOffsetY), 0, colour->word(), f32(size),
                            f32(size), getAnchor(), kDefaultSpacing, kDefaultSpacing, layer);
}

// x is the right edge: at x 600 a text 80 wide starts at 520. The width is returned even when a
// clear colour or a null one keeps the text from being drawn.
s32 uIdBase::drawTextRight(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer) {
  const s32 width = getTextWidth(size, text);
  drawText(size, x - width, y, colour, text, layer);
  return width;
}

void uIdBase::drawTextCentered(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer) {
  drawText(size, x - getTextWidth(size, text) / 2, y, colour, text, layer);
}

void uIdBase::drawTextCenteredXY(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer) {
  // The vertical centre comes from the nominal size, not from a measured height as in
  // drawMessageCenteredXY.
  drawText(size, x - getTextWidth(size, text) / 2, y - size / 2, colour, text, layer);
}

void uIdBase::drawMessage(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer, s32 limit) {
  if (!shows(colour) || !messages()) return;
  // This comes before both drawing paths, so the keyboard form replaces the message on either. The
  // replacement ignores the caller's x and glyph limit.
  if (substituteKeyboardMessage(size, y, colour, n, layer)) return;
  if (cTrans* context = getDirectTextContext()) {
    sMessage::Request r = messages()->makeRequest(kMessageTable, f32(x + mOffsetX), f32(y + mOffsetY), 0,
                                                  colour->word(), f32(size), f32(size), getAnchor(), kDefaultSpacing,
                                                  kDefaultSpacing, layer);
    r.glyphLimit = limit;
    messages()->drawMessageRequestTo(context, this, kMessageTable, u32(n), r);
    return;
  }
  messages()->drawMessageParam(kMessageTable, u32(n), f32(x + mOffsetX), f32(y + mOffsetY), 0, colour->word(),
                               f32(size), f32(size), getAnchor(), kDefaultSpacing, kDefaultSpacing, layer, limit);
}

s32 uIdBase::drawMessageRight(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer, s32 limit) {
  // The same limit goes to the measuring and to the drawing, so a partly shown message still ends
  // at x.
  const s32 width = getMessageWidth(size, n, limit);
  drawMessage(size, x - width, y, colour, n, layer, limit);
  return width;
}

void uIdBase::drawMessageCentered(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer) {
  drawMessage(size, x - getMessageWidth(size, n, -1) / 2, y, colour, n, layer, -1);
}

void uIdBase::drawMessageCenteredXY(s32 size, s32 x, s32 y, const Colour* colour, s32 n, s32 layer) {
  drawMessage(size, x - getMessageWidth(size, n, -1) / 2, y - getMessageHeight(size, n) / 2, colour, n, layer, -1);
}

// While the game pad is not the active input, messages that show pad
// buttons give way to their keyboard forms, wherever the caller draws them.
bool uIdBase::substituteKeyboardMessage(s32 size, s32 y, const Colour* colour, s32 n, s32 layer) {
  const sNoxPad* pad = sNoxPad::get();
  // Without a pad system the message stays as it is.
  if (!pad || pad->getInputKind() != sNoxPad::kInputKeyboardMouse) return false;
  if (n == kTwoLineMessage) {
    drawMessage(size, kTwoLineX, kTwoLineY1, colour, kTwoLineFirst, layer, -1);
    drawMessage(size, kTwoLineX, kTwoLineY2, colour, kTwoLineSecond, layer, -1);
    return true;
  }
  for (const KeyboardRow& row : kKeyboardRows) {
    if (n < row.first || n > row.last) continue;
    // Returning true without drawing tells drawMessage that the message has been dealt with, which
    // hides it.
    if (row.message == kNone) return true;
    // Such a row fixes only the horizontal centre. The caller's y is used as the top line, without
    // the vertical centring of the other rows.
    if (row.y == kNone)
      drawMessage(size, row.x - getMessageWidth(size, row.message, -1) / 2, y, colour, row.message, layer, -1);
    else
      drawMessageCenteredXY(size, row.x, row.y, colour, row.message, layer);
    return true;
  }
  return false;
}

s32 uIdBase::getTableMessageWidth(s32 size, u32 table, s32 n, s32 limit) const {
  sMessage::Rect rect;
  // A table that is not open measures as 0, so a centred or right-aligned message then starts at x
  // itself.
  if (!messages() || !messages()->getOpenTable(table)) return 0;
  messages()->measureMessage(table, u32(n), &rect, 0, f32(size), f32(size), limit);
  return s32(rect.w);
}

s32 uIdBase::getMessageWidth(s32 size, s32 n, s32 limit) const {
  return getTableMessageWidth(size, kMessageTable, n, limit);
}

s32 uIdBase::getMessageHeight(s32 size, s32 n) const {
  sMessage::Rect rect;
  if (!messages() || !messages()->getOpenTable(kMessageTable)) return 0;
  messages()->measureMessage(kMessageTable, u32(n), &rect, 0, f32(size), f32(size), -1);
  return s32(rect.h);
}

s32 uIdBase::getTableTextWidth(s32 size, u32 table, const char* text) const {
  return messages() ? s32(messages()->getTextWidth(table, text, f32(size))) : 0;
}

void uIdBase::drawMessageBlock(const MessageBlock& block) {
  u32 table = 0, number = 0;
  // The id may map to a table other than kMessageTable, so the block is drawn directly and not
  // through drawMessage. Keyboard replacement does not apply to blocks.
  if (!mapMessageId(block.textId, &table, &number) || !shows(block.colour) || !messages()) return;
  messages()->drawMessageParam(table, number, f32(block.x + mOffsetX), f32(block.y + mOffsetY), 0,
                               block.colour->word(), f32(block.size), f32(block.size), getAnchor(), kDefaultSpacing,
                               kDefaultSpacing, block.layer, -1);
}

void uIdBase::drawMessageBlockCentered(const MessageBlock& block) {
  u32 table = 0, number = 0;
  if (!mapMessageId(block.textId, &table, &number)) return;
  // The caller's block is const, so the shift is made on a copy. drawMessageBlock maps the id a
  // second time, which gives the same message because textId is unchanged.
  MessageBlock moved = block;
  moved.x -= getTableMessageWidth(block.size, table, s32(number), -1) / 2;
  drawMessageBlock(moved);
}

f32 uIdBase::drawMessageBlockRight(const MessageBlock& block) {
  u32 table = 0, number = 0;
  // An id without a message returns width 0 and draws nothing.
  if (!mapMessageId(block.textId, &table, &number)) return 0.0f;
  const s32 width = getTableMessageWidth(block.size, table, s32(number), -1);
  MessageBlock moved = block;
  moved.x -= width;
  drawMessageBlock(moved);
  return f32(width);
}

void uIdBase::drawTagText(s32 size, s32 x, s32 y, const Colour* colour, const char* text, s32 layer) {
  if (!shows(colour) || !messages()) return;
  // A negative x asks for centring across the layout. The test is made before the screen offset is
  // added, so an offset to the left cannot trigger it.
  if (x < 0) x = kLayoutWidth / 2 - getTableTextWidth(size, kTagTable, text) / 2;
  messages()->drawTextParam(kTagTable, text, f32(x + mOffsetX), f32(y + mOffsetY), 0, colour->word(), f32(size),
                            f32(size), getAnchor(), kDefaultSpacing, kDefaultSpacing, layer);
}

// The separator goes before every digit, other than the first, that has a
// multiple of three digits left; a leading minus is not a digit.
void uIdBase::formatNumber(char* buffer, s32 value, s32 language) {
  char digits[kNumberBufferSize];
  std::snprintf(digits, sizeof digits, "%d", value);
  const char* sep = kThousands[language >= 0 && language < kLanguageNum ? language : 0];
  const char* d = digits;
  char* out = buffer;
  // The minus is copied first, so that count holds digits only and the grouping is the same for
  // both signs.
  if (*d == '-') *out++ = *d++;
  const s32 count = s32(std::strlen(d));
  for (s32 i = 0; i < count; ++i) {
    // For 1234567 the separator goes in at i = 1 and i = 4, with 6 and 3 digits left, giving
    // 1,234,567 in language 0. The test i > 0 keeps 123 from starting with a separator.
    if (i > 0 && (count - i) % 3 == 0) *out++ = *sep;
    *out++ = d[i];
  }
  *out = '\0';
}

// The text is changed in place and its length returned; null gives 0. In language 2, 12.5 becomes
// 12,5 and the result is 4. Every point is replaced, so text already grouped with points would
// have those changed as well.
s32 uIdBase::localizeDecimalPoint(char* text, s32 language) {
  if (!text) return 0;
  const char point = kDecimal[language >= 0 && language < kLanguageNum ? language : 0];
  s32 n = 0;
  for (; text[n]; ++n)
    if (text[n] == '.') text[n] = point;
  return n;
}

void uIdBase::drawNumber(s32 size, s32 x, s32 y, const Colour* colour, s32 value, s32 layer) {
  char text[kNumberBufferSize];
  formatNumber(text, value);
  drawText(size, x, y, colour, text, layer);
}

void uIdBase::drawNumberCentered(s32 size, s32 x, s32 y, const Colour* colour, s32 value, s32 layer) {
  char text[kNumberBufferSize];
  formatNumber(text, value);
  drawTextCentered(size, x, y, colour, text, layer);
}

s32 uIdBase::drawNumberRight(s32 size, s32 x, s32 y, const Colour* colour, s32 value, s32 layer) {
  char text[kNumberBufferSize];
  formatNumber(text, value);
  return drawTextRight(size, x, y, colour, text, layer);
}

// Ids below 4096 are item ids (kind in bits 8-11, index in the low byte):
// their names are the name messages of the item parameter table; an id
// without a row there has none.
bool uIdBase::mapMessageId(u32 id, u32* table, u32* number) {
  if (id < kFirstMappedId) {
    const sParameter::ITEM_INFO_STRUCT* item = sParameter::findItemInfo(id);
    if (!item) return false;
    *table = kIconTable;
    *number = item->mNameMsgNo;
    return true;
  }
  // The ranges do not overlap, so their order does not matter. Id 5400 falls in the last one and
  // gives message 1650 of table 0. On failure the outputs are left untouched.
  for (const IdRange& r : kMappedIds)
    if (id >= r.first && id <= r.last) {
      *table = r.table;
      *number = u32(s32(id) + r.offset);
      return true;
    }
  return false;
}

s32 uIdBase::getItemIconMessage(u32 id) {
  for (const IdRange& r : kIconIds)
    if (id >= r.first && id <= r.last) return s32(id) + r.offset;
  return -1;
}

s32 uIdBase::getItemIconDrawn(u32 id, bool alternate, const u32* itemFlags) {
  const s32 icon = getItemIconMessage(id);
  if (icon < 0) return -1;
  // The flag decides before the alternate form does: an unset flag gives kUnflaggedItemIcon even
  // when alternate is set.
  if (id >= kFlaggedItemFirst && id < kFlaggedItemFirst + kFlaggedItemNum) {
    const u32 bit = id - kFlaggedItemFirst;
    // Each word holds 32 flags, so the array needs 8 words. Id 4700 is bit 92, found as bit 28 of
    // word 2. Missing flags count as unset.
    if (!itemFlags || !(itemFlags[bit >> 5] >> (bit & 31) & 1)) return kUnflaggedItemIcon;
  }
  return alternate ? icon + s32(kAlternateIcon) : icon;
}

void uIdBase::drawItemIcon(s32 size, s32 x, s32 y, const Colour* colour, u32 id, s32 layer, bool alternate) {
  const sInfoMan* info = sInfoMan::get();
  const s32 n = getItemIconDrawn(id, alternate, info ? info->mItemFlag : nullptr);
  if (n < 0 || !shows(colour) || !messages()) return;
  messages()->drawMessageParam(kIconTable, u32(n), f32(x + mOffsetX), f32(y + mOffsetY), 0, colour->word(), f32(size),
                               f32(size), getAnchor(), kDefaultSpacing, kDefaultSpacing, layer, -1);
}

// The description is the code's icon-table message; the locked form is the
// alternate one, and a flagged code (4608-4863) that is not owned shows
// message 1024 whatever its state.
s32 uIdBase::getItemDescription(u32 id, bool locked, bool owned) {
  const s32 icon = getItemIconMessage(id);
  if (icon < 0) return -1;
  // Ownership comes from the caller here, not from the item flags that getItemIconDrawn reads.
  if (id >= kFlaggedItemFirst && id < kFlaggedItemFirst + kFlaggedItemNum && !owned) return kUnflaggedItemIcon;
  return locked ? icon + s32(kAlternateIcon) : icon;
}

void uIdBase::drawItemDescription(s32 size, s32 x, s32 y, const Colour* colour, u32 id, s32 layer, bool locked,
                                  bool owned) {
  const s32 n = getItemDescription(id, locked, owned);
  if (n < 0 || !shows(colour) || !messages()) return;
  sMessage::Rect box;
  messages()->measureMessage(kIconTable, u32(n), &box, 0, f32(size), f32(size), -1);
  // The position is the centre of the text on both axes. Halves are cut to whole units: a box 101
  // wide moves the start 50 to the left.
  messages()->drawMessageParam(kIconTable, u32(n), f32(x - s32(box.w) / 2 + mOffsetX),
                               f32(y - s32(box.h) / 2 + mOffsetY), 0, colour->word(), f32(size), f32(size),
                               getAnchor(), kDefaultSpacing, kDefaultSpacing, layer, -1);
}

void uIdBase::drawItemIconCenteredXY(s32 size, s32 x, s32 y, const Colour* colour, u32 id, s32 layer, bool alternate) {
  const s32 icon = getItemIconMessage(id);
  if (icon < 0 || !messages()) return;
  sMessage::Rect box;
  messages()->measureMessage(kIconTable, u32(alternate ? icon + s32(kAlternateIcon) : icon), &box, 0, f32(size),
                             f32(size), -1);
  // drawItemIcon adds the screen offset and checks the colour, so only the centring is done here.
  drawItemIcon(size, x - s32(box.w) / 2, y - s32(box.h) / 2, colour, id, layer, alternate);
}
