// The demo tree's message fonts against what the message drawer shows of a
// glyph: a plain text's glyph is cut from its pair at its width byte's share,
// so no ASCII glyph of either font may reach past it (the tag table's fixed
// digit widths cut the bold digits' right sides: "GREYWARD 5" in the
// credits lost half its 5).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/interface/base/sMessage.h"
#include "tools/interface/MessageFontSheet.h"
#include "tools/interface/MsgWriter.h"

namespace {

using messageFontSheet::kCellH;
using messageFontSheet::kCellW;
using messageFontSheet::kSheetWidth;

// The columns of a pair's two cells (from the pair's left edge) that hold ink.
s32 inkRight(const std::vector<u8>& sheet, s32 pair) {
  const u32 glyph = u32(2 * pair), columns = kSheetWidth / kCellW;
  const u32 x0 = (glyph % columns) * kCellW, y0 = (glyph / columns) * kCellH;
  s32 right = 0;
  for (u32 y = 0; y < kCellH; ++y)
    for (u32 x = 0; x < 2 * kCellW; ++x)
      if (sheet[(size_t(y0 + y) * kSheetWidth + x0 + x) * 4 + 3]) right = std::max(right, s32(x) + 1);
  return right;
}

TEST(MessageFontSheet, EveryAsciiGlyphLiesInsideWhatItsWidthByteShows) {
  for (fontKit::Font font : {fontKit::kRegular, fontKit::kBold}) {
    u32 height = 0;
    const std::vector<u8> sheet = messageFontSheet::build(font, &height);
    ASSERT_FALSE(sheet.empty()) << "the font kit's fonts are missing";
    for (u32 c = 0x21; c < 127; ++c) {
      const s32 pair = sMessage::getAsciiPair(u8(c));
      if (!messageFontSheet::hasGlyph(u8(c))) continue;
      const s32 right = inkRight(sheet, pair);
      EXPECT_GT(right, 1) << "no ink for '" << char(c) << "' in font " << font;
      // Shown: from the pair's second texel, shownTexels of them.
      EXPECT_LE(right, 1 + messageFontSheet::shownTexels(messageFontSheet::widthByte(font, pair)))
          << "'" << char(c) << "' is cut in font " << font;
    }
  }
}

// The characters the fonts have no glyph for share one pair; the sheets
// leave it empty (a text that draws one shows a gap, not a box) and say
// which characters they are once, however many sheets are built.
TEST(MessageFontSheet, TheNoGlyphPairStaysEmptyAndIsToldOnce) {
  ::testing::internal::CaptureStderr();
  for (fontKit::Font font : {fontKit::kRegular, fontKit::kBold, fontKit::kRegular}) {
    u32 height = 0;
    const std::vector<u8> sheet = messageFontSheet::build(font, &height);
    ASSERT_FALSE(sheet.empty()) << "the font kit's fonts are missing";
    EXPECT_EQ(inkRight(sheet, messageFontSheet::kNoGlyphPair), 0) << "font " << font;
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  // Once a run: a sheet built by an earlier case of this process told it then.
  EXPECT_LE(std::count(told.begin(), told.end(), '\n'), 1) << told;
  for (char c : {'#', '*', '<', '\\'}) EXPECT_FALSE(messageFontSheet::hasGlyph(u8(c))) << c;
  for (char c : {'a', '(', '{', '?', '_'}) EXPECT_TRUE(messageFontSheet::hasGlyph(u8(c))) << c;
}

// Every text of the demo tables is drawn with glyphs of the fonts: none
// leaves a character out (the key names once spelled "Num *", "\\" and
// "<", which drew as boxes), and none holds the empty pair's glyph.
TEST(MessageFontSheet, EveryDemoTextHasItsGlyphs) {
  ::testing::internal::CaptureStderr();
  std::vector<msgWriter::Table> tables;
  for (u32 t : msgWriter::kLanguageTables) tables.push_back(msgWriter::demoTable(t));
  tables.push_back(msgWriter::tagTable());
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.find("no glyph"), std::string::npos) << told;
  const u32 empty = msgWriter::glyph(u16(2 * messageFontSheet::kNoGlyphPair));
  for (const msgWriter::Table& table : tables)
    for (size_t m = 0; m < table.mMessages.size(); ++m)
      for (u32 unit : table.mMessages[m]) EXPECT_NE(unit, empty) << "message " << m;
  // A character without a glyph is left out of its text.
  EXPECT_EQ(msgWriter::text("a#b"), msgWriter::text("ab"));
}

}  // namespace
