// The font kit's line rendering: the ink centred inside its margin, a line
// too long for its size shrunk until it fits, and what cannot fit refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/font/FontKit.h"

namespace {

struct FontInk {
  s32 x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // x1, y1 past the last inked texel
};

FontInk fontInkOf(const std::vector<u8>& coverage, u32 width) {
  FontInk ink;
  for (size_t i = 0; i < coverage.size(); ++i) {
    if (!coverage[i]) continue;
    const s32 x = s32(i % width), y = s32(i / width);
    ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x + 1);
    ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y + 1);
  }
  return ink;
}

TEST(FontKitLine, InkIsCentredInsideTheMarginAndLongLinesShrink) {
  const struct {
    const char* text;
    fontKit::Font font;
    u32 size, width, height, margin;
    bool shrinks;  // 48 pixels would not fit
  } cases[] = {
      {"CAMPAIGN", fontKit::kBold, 48, 512, 64, 6, false},
      {"LEADERBOARDS", fontKit::kBold, 48, 512, 64, 6, false},
      {"A line far too long for its band", fontKit::kRegular, 48, 300, 64, 4, true},
      {"i", fontKit::kRegular, 30, 40, 40, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<u8> coverage;
    ASSERT_TRUE(fontKit::renderLine(c.font, c.text, c.size, c.width, c.height, c.margin, &coverage));
    ASSERT_EQ(coverage.size(), size_t(c.width) * c.height);
    const FontInk ink = fontInkOf(coverage, c.width);
    ASSERT_GE(ink.x1, 0) << "no ink";
    EXPECT_GE(ink.x0, s32(c.margin));
    EXPECT_GE(ink.y0, s32(c.margin));
    EXPECT_LE(ink.x1, s32(c.width - c.margin));
    EXPECT_LE(ink.y1, s32(c.height - c.margin));
    // Both gaps alike, give or take the rounding and a bitmap's blank edge.
    EXPECT_LE(std::abs(ink.x0 - (s32(c.width) - ink.x1)), 2);
    EXPECT_LE(std::abs(ink.y0 - (s32(c.height) - ink.y1)), 2);
    // A shrunk line is no longer as tall as its capitals at the asked size
    // (about 0.7 of it), a line that fitted keeps that height.
    const s32 capitals = ink.y1 - ink.y0;
    if (c.shrinks) {
      EXPECT_LT(capitals, s32(c.size) / 2);
    } else if (c.text[0] != 'i') {
      EXPECT_GT(capitals, s32(c.size) * 6 / 10);
    }
  }
}

TEST(FontKitLine, RefusesWhatCannotFitAndLeavesZeros) {
  const struct {
    std::string text;
    u32 width, height, margin;
  } cases[] = {
      {std::string(200, 'W'), 64, 64, 2},  // too long at the smallest size
      {"A", 10, 40, 5},                    // no room inside the margins
      {"A", 40, 8, 4},
  };
  for (const auto& c : cases) {
    std::vector<u8> coverage = {1, 2, 3};
    EXPECT_FALSE(fontKit::renderLine(fontKit::kRegular, c.text, 40, c.width, c.height, c.margin, &coverage))
        << c.width << "x" << c.height;
    EXPECT_EQ(coverage, std::vector<u8>(size_t(c.width) * c.height, 0));
  }
  // Blanks fit anywhere and ink nothing.
  std::vector<u8> blank;
  EXPECT_TRUE(fontKit::renderLine(fontKit::kBold, "   ", 40, 64, 32, 2, &blank));
  EXPECT_EQ(blank, std::vector<u8>(64 * 32, 0));
}

}  // namespace
