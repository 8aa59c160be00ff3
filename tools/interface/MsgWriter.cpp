// Message tables for tests, fuzz seeds and the demo tree.
#include "tools/interface/MsgWriter.h"

#include <cstring>

#include "game/interface/base/sMessage.h"

namespace msgWriter {

namespace {

constexpr u32 kHeaderSize = 32;
constexpr u8 kCodeLine = 3;
constexpr u8 kCodePage = 4;
constexpr u16 kGlyphEmpty = 282;
constexpr u8 kArgumentCode = 0xFF;

void putU16(std::vector<u8>& out, u32 at, u16 v) {
  out[at] = u8(v);
  out[at + 1] = u8(v >> 8);
}
void putU32(std::vector<u8>& out, u32 at, u32 v) {
  for (u32 i = 0; i < 4; ++i) out[at + i] = u8(v >> (8 * i));
}

struct TextRow {
  u32 mNumber;
  const char* mText;
};

// The interface texts the screens and windows of the demo use.
constexpr TextRow kSystemTexts[] = {
    {0, "Greyward"},
    {1, "Press any button"},
    {2, "Mission start\nGood luck"},
    {3, "First page\fSecond page"},
    {683, "Next"},
    {684, "Close"},
    {687, "Back"},
    {1650, "Stage clear"},
    {1683, "Waiting for partner"},
    {1832, "Pause"},
    {2341, "Press Enter"},
    {2356, "Esc: Back"},
    {2357, "Enter: Select"},
    {2360, "Tab: Map"},
    {2363, "Q: Previous"},
    {2364, "E: Next"},
    {2365, "A: Left"},
    {2366, "D: Right"},
    {2367, "Space: Jump"},
    {2368, "Keyboard"},
    {2376, "Esc: Cancel"},
    {2377, "Enter: Confirm"},
    {2416, "Waiting for partner (keyboard)"},
};
constexpr TextRow kItemTexts[] = {
    {0, "Nothing"},   {1, "Rifle"},     {200, "Medkit"},  {238, "Grenade"}, {257, "Key card"},
    {264, "Red key"}, {386, "Armour"},  {453, "Map"},     {606, "Radio"},   {670, "Rifle icon"},
    {714, "Medkit icon"}, {844, "Card icon"}, {982, "Armour icon"},
};
constexpr TextRow kOtherTexts[] = {{0, "Report"}, {1, "Page one\fPage two\fPage three"}};

constexpr u32 kSystemCount = 2500;
constexpr u32 kItemCount = 1200;
constexpr u32 kOtherCount = 64;

Table fill(u32 count, const TextRow* rows, size_t rowNum) {
  Table table;
  table.mMessages.assign(count, std::vector<u32>{glyph(kGlyphEmpty)});
  for (size_t i = 0; i < rowNum; ++i)
    if (rows[i].mNumber < count - kNumberMessages) table.mMessages[rows[i].mNumber] = text(rows[i].mText);
  // The number glyphs: digits, the two separators, the compact mark, the
  // minus sign, then the compact-form hundreds.
  const char numberChars[kNumberMessages + 1] = "0123456789,:.?-????ABCDEFGHIJKLM";
  for (u32 n = 0; n < kNumberMessages; ++n) {
    const s32 pair = sMessage::getAsciiPair(u8(numberChars[n]));
    table.mMessages[count - kNumberMessages + n] = {glyph(u16(2 * pair))};
  }
  return table;
}

}  // namespace

u32 glyph(u16 number, u8 widthByte, bool fixedWidth) {
  return (fixedWidth ? 0x02000000u : 0u) | (u32(widthByte) << 16) | number;
}

u32 control(u8 code, u16 value) { return 0x04000000u | (u32(code) << 16) | value; }

u32 arg(u16 value) { return control(kArgumentCode, value); }

std::vector<u32> text(const char* ascii) {
  std::vector<u32> units;
  for (const char* c = ascii; *c; ++c) {
    if (*c == '\n') {
      units.push_back(control(kCodeLine));
    } else if (*c == '\f') {
      units.push_back(control(kCodePage));
      units.push_back(arg(0));
    } else if (const s32 pair = sMessage::getAsciiPair(u8(*c)); pair >= 0) {
      units.push_back(glyph(u16(2 * pair)));
    }
  }
  return units;
}

std::vector<u8> build(const Table& table) {
  std::vector<u32> units;
  for (const std::vector<u32>& message : table.mMessages) {
    units.insert(units.end(), message.begin(), message.end());
    units.push_back(control(table.mTerminator));
  }
  std::vector<u8> out(kHeaderSize + units.size() * 4, 0);
  putU32(out, 4, kHeaderSize);
  putU32(out, 8, u32(out.size()));
  putU16(out, 22, table.mTextureWidth);
  putU16(out, 24, table.mCellWidth);
  putU16(out, 26, table.mCellHeight);
  putU16(out, 28, u16(table.mMessages.size()));
  out[30] = table.mTerminator;
  for (size_t i = 0; i < units.size(); ++i) putU32(out, u32(kHeaderSize + i * 4), units[i]);
  return out;
}

Table demoTable(u32 table) {
  if (table == 0) return fill(kSystemCount, kSystemTexts, std::size(kSystemTexts));
  if (table == 1) return fill(kItemCount, kItemTexts, std::size(kItemTexts));
  return fill(kOtherCount, kOtherTexts, std::size(kOtherTexts));
}

Table tagTable() {
  constexpr TextRow kTags[] = {{0, "TAG"}};
  return fill(kOtherCount, kTags, std::size(kTags));
}

}  // namespace msgWriter
