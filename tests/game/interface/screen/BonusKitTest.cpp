// What the demo tree gives the extras' pictures: the figure, event and paper
// sheets, a cell of its own for every picture inside its sheet, no two
// pictures alike and none a flat colour; the gallery's and the theatre's
// picture sources and the library's papers name those cells.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/interface/BonusArt.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/MenuPageLayouts.h"

namespace {

// Copies the cell's RGBA bytes row by row into one run, so two cells compare by content wherever
// they lie on the sheet. Right and bottom are exclusive: a cell 2 wide and 2 high gives 16 bytes.
// Nothing is clipped here, so the caller must first check that the cell lies inside the sheet.
std::vector<u8> bonusKitCell(const art::Image& sheet, const ZeRect& cell) {
  std::vector<u8> texels;
  for (s32 y = cell.top; y < cell.bottom; ++y)
    for (s32 x = cell.left; x < cell.right; ++x) {
      const u8* t = &sheet.rgba[(size_t(y) * sheet.width + size_t(x)) * 4];
      texels.insert(texels.end(), t, t + 4);
    }
  return texels;
}

// The first row of that name, or nullptr. The result points into the caller's vector and is valid
// only while that vector lives unchanged.
const layoutWriter::SpriteRow* bonusKitRow(const std::vector<layoutWriter::SpriteRow>& rows, const std::string& name) {
  for (const layoutWriter::SpriteRow& row : rows)
    if (row.mName == name) return &row;
  return nullptr;
}

TEST(BonusKit, EveryPictureHasACellOfItsOwnThatIsNoFlatColour) {
  struct Sheet {
    const char* name;
    art::Image image;
    ZeRect (*cell)(s32);
    // Both ends are tested, so a sheet whose numbers run from 0 to count - 1 has to give count - 1
    // as its last.
    s32 first, last;
  };
  const Sheet sheets[] = {{"figures", bonusArt::figureSheet(), bonusArt::figureCell, 0, bonusArt::kFigureNum},
                          {"events", bonusArt::eventSheet(), bonusArt::eventCell, 0, bonusArt::kEventNum},
                          {"papers", bonusArt::paperSheet(), bonusArt::paperCell, 0, bonusArt::kPaperNum - 1}};
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    // The texel reads below index by width and height, so a short buffer has to stop the test
    // here.
    ASSERT_EQ(sheet.image.rgba.size(), size_t(sheet.image.width) * sheet.image.height * 4);
    std::set<std::vector<u8>> seen;
    std::set<std::pair<s32, s32>> corners;
    for (s32 n = sheet.first; n <= sheet.last; ++n) {
      SCOPED_TRACE(n);
      const ZeRect cell = sheet.cell(n);
      ASSERT_GE(cell.left, 0);
      ASSERT_GE(cell.top, 0);
      ASSERT_LE(cell.right, s32(sheet.image.width));
      ASSERT_LE(cell.bottom, s32(sheet.image.height));
      // Compares top left corners only; it catches two numbers given the same cell, not cells that
      // partly overlap.
      EXPECT_TRUE(corners.insert({cell.left, cell.top}).second);
      const std::vector<u8> texels = bonusKitCell(sheet.image, cell);
      EXPECT_TRUE(seen.insert(texels).second) << "a picture like another";
      std::set<u32> colours;
      // Packs red, green and blue into one number, so bytes 10, 20, 30 in hexadecimal become
      // 0x302010. Alpha is left out: texels that differ only in alpha count as one colour.
      for (size_t i = 0; i < texels.size(); i += 4) colours.insert(texels[i] | texels[i + 1] << 8 | texels[i + 2] << 16);
      EXPECT_GE(colours.size(), 4u) << "a flat picture";
    }
  }
}

TEST(BonusKit, ThePagesPictureSourcesNameTheSheetsCells) {
  struct Source {
    const char* page;
    const char* format;
    s32 n;
    const char* sheet;
    ZeRect cell;
  };
  // For pic and ev the node's number is also the cell's number; for back it is not: 1 stands on
  // cell 0 and 12 on cell 3.
  const Source sources[] = {
      {"top18", "pic_%02d", 0, bonusArt::kFigureSheetPath, bonusArt::figureCell(0)},
      {"top18", "pic_%02d", 46, bonusArt::kFigureSheetPath, bonusArt::figureCell(46)},
      {"top19", "ev_%02d", 0, bonusArt::kEventSheetPath, bonusArt::eventCell(0)},
      {"top19", "ev_%02d", 53, bonusArt::kEventSheetPath, bonusArt::eventCell(53)},
      {"top17", "back_%02d", 1, bonusArt::kPaperSheetPath, bonusArt::paperCell(0)},
      {"top17", "back_%02d", 12, bonusArt::kPaperSheetPath, bonusArt::paperCell(3)},
  };
  for (const Source& s : sources) {
    const std::string name = layoutWriter::numberedName(s.format, s.n);
    SCOPED_TRACE(name);
    // Kept in a local because the row found next points into it.
    const std::vector<layoutWriter::SpriteRow> rows = menuPageLayouts::rows(s.page);
    const layoutWriter::SpriteRow* row = bonusKitRow(rows, name);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->mTexture, nullptr);
    EXPECT_STREQ(row->mTexture, s.sheet);
    EXPECT_EQ(row->mImageRect.left, s.cell.left);
    EXPECT_EQ(row->mImageRect.top, s.cell.top);
    EXPECT_EQ(row->mImageRect.right, s.cell.right);
    EXPECT_EQ(row->mImageRect.bottom, s.cell.bottom);
  }
}

}  // namespace
