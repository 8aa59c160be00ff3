// Writer of message tables ("msg"): a 32-byte header and a run of 32-bit code
// units, each message ended by a terminator unit. The demo tables hold our
// own English words, which every language reads (none has a table of its
// own); numbers no text uses start with the empty-message mark, and the last
// 32 messages of every table are the number glyphs.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace msgWriter {

constexpr u8 kTerminator = 1;
constexpr u32 kNumberMessages = 32;

struct Table {
  u16 mTextureWidth = 1024;
  u16 mCellWidth = 32;
  u16 mCellHeight = 64;
  u8 mTerminator = kTerminator;
  // Each message without its terminator; build appends one.
  std::vector<std::vector<u32>> mMessages;
};

u32 glyph(u16 number, u8 widthByte = 0, bool fixedWidth = false);
u32 control(u8 code, u16 value = 0);
// An argument unit: a control unit whose code no walk acts on.
u32 arg(u16 value);
// ASCII text as glyph units: '\n' is a line break, '\f' a page break.
std::vector<u32> text(const char* ascii);

std::vector<u8> build(const Table& table);

// The language message tables the system binds, and the tag table.
constexpr u32 kLanguageTables[] = {0, 1, 5, 6, 8, 9, 10, 12};
Table demoTable(u32 table);
Table tagTable();
// The plain ASCII text of interface message n in the demo tables (what the
// art that draws a message's words reads); empty when it has none.
std::string interfaceText(u32 number);

}  // namespace msgWriter
