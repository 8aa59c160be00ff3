// The chapters' picture sheet: its cells apart inside the sheet, and every
// chapter's picture and the locked plate a picture of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tools/model/ChapterArt.h"

namespace {

// The mean difference of two cells' texels, channel by channel (cells are
// all of one size).
f64 difference(const std::vector<u8>& rgba, const ZeRect& a, const ZeRect& b) {
  // Alpha is skipped, and the size is taken from a alone. Cells that differ by 12 in red at every
  // texel and nowhere else give 12 / 3 = 4.0.
  f64 sum = 0;
  for (s32 y = 0; y < a.bottom - a.top; ++y)
    for (s32 x = 0; x < a.right - a.left; ++x)
      for (u32 k = 0; k < 3; ++k)
        sum +=
            std::abs(s32(rgba[(size_t(a.top + y) * chapterArt::kSheetWidth + size_t(a.left + x)) * 4 + k]) -
                     s32(rgba[(size_t(b.top + y) * chapterArt::kSheetWidth + size_t(b.left + x)) * 4 + k]));
  return sum / f64((a.right - a.left) * (a.bottom - a.top) * 3);
}
// Edges are half open, so cells that only touch do not overlap: with a ending at 10 and b starting
// at 10, the test 10 < 10 fails.
bool overlap(const ZeRect& a, const ZeRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The locked plate has the highest cell index, so one more is the count.
constexpr u32 kCells = chapterArt::kLockedCell + 1;

TEST(ChapterArt, CellsLieApartInsideTheSheetAndTheBandKeepsThePicturesShape) {
  for (u32 a = 0; a < kCells; ++a) {
    const ZeRect c = chapterArt::cell(a);
    EXPECT_GE(c.left, 0) << a;
    EXPECT_LE(c.right, s32(chapterArt::kSheetWidth)) << a;
    EXPECT_LE(c.bottom, s32(chapterArt::kSheetHeight)) << a;
    for (u32 b = a + 1; b < kCells; ++b) EXPECT_FALSE(overlap(c, chapterArt::cell(b))) << a << " " << b;
  }
  // Both arguments count from 1. The two pairs fit four cells to each first number: (6 - 1) * 4 +
  // (4 - 1) = 23.
  EXPECT_EQ(chapterArt::chapterCell(1, 1), chapterArt::cell(0));
  EXPECT_EQ(chapterArt::chapterCell(6, 4), chapterArt::cell(23));
  const ZeRect c = chapterArt::chapterCell(2, 3);
  // The band keeps the cell's full width and gives up height to reach 341 to 191, about 1.785.
  // Whole texel edges can't hit that exactly, hence the tolerance below.
  const ZeRect band = chapterArt::bandOf(c, 341, 191);
  EXPECT_EQ(band.left, c.left);
  EXPECT_EQ(band.right, c.right);
  EXPECT_GE(band.top, c.top);
  EXPECT_LE(band.bottom, c.bottom);
  EXPECT_NEAR(f64(band.right - band.left) / f64(band.bottom - band.top), 341.0 / 191.0, 0.03);
}

TEST(ChapterArt, EveryChapterAndTheLockedPlateLookTheirOwn) {
  const std::vector<u8> rgba = chapterArt::texels();
  // The difference is read without bounds checks, so a wrong size must end the test first.
  ASSERT_EQ(rgba.size(), size_t(chapterArt::kSheetWidth) * chapterArt::kSheetHeight * 4);
  for (u32 a = 0; a < kCells; ++a)
    for (u32 b = a + 1; b < kCells; ++b)
      EXPECT_GT(difference(rgba, chapterArt::cell(a), chapterArt::cell(b)), 4.0)
          << "cells " << a << " and " << b;
}

}  // namespace
