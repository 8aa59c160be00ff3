// The score-attack menus' pictures: the portraits', the stages' and the name
// plates' sheets and the layout sprites that draw from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/interface/screen/uIdStartUp22.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/MsgWriter.h"
#include "tools/interface/NamePlateArt.h"
#include "tools/interface/SkirmLayouts.h"
#include "tools/model/PortraitArt.h"
#include "tools/model/StageArt.h"

namespace {

// The mean colour of a cell of an RGBA sheet.
struct Mean {
  f64 r = 0, g = 0, b = 0;
};
Mean meanOf(const std::vector<u8>& rgba, u32 sheetWidth, const ZeRect& c) {
  Mean m;
  f64 n = 0;
  for (s32 y = c.top; y < c.bottom; ++y)
    for (s32 x = c.left; x < c.right; ++x) {
      const u8* t = &rgba[(size_t(y) * sheetWidth + size_t(x)) * 4];
      m.r += t[0], m.g += t[1], m.b += t[2], n += 1;
    }
  return {m.r / n, m.g / n, m.b / n};
}
f64 distance(const Mean& a, const Mean& b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

const layoutWriter::SpriteRow* findRow(const std::vector<layoutWriter::SpriteRow>& rows, const std::string& name) {
  for (const layoutWriter::SpriteRow& row : rows)
    if (row.mName == name) return &row;
  return nullptr;
}

TEST(SkirmArt, TheLobbysTwoPortraitsKeepTheirCells) {
  // The two-player lobby's pictures name these rects.
  EXPECT_EQ(portraitArt::cell(0), (ZeRect{0, 0, 240, 256}));
  EXPECT_EQ(portraitArt::cell(1), (ZeRect{256, 0, 496, 256}));
  EXPECT_EQ(portraitArt::cell(9), (ZeRect{256, 512, 496, 768}));
}

TEST(SkirmArt, CroppedCellsKeepTheSpritesShapeInsideTheirCell) {
  struct Case {
    u32 cell;
    s32 w, h;
  };
  // Narrower than a cell (the row's portraits, the large picture), square
  // (the lobby's rows) and wider.
  for (const Case& c : {Case{0, 58, 80}, Case{9, 300, 420}, Case{3, 120, 120}, Case{5, 240, 70}}) {
    const ZeRect in = portraitArt::cell(c.cell);
    const ZeRect cut = portraitArt::croppedCell(c.cell, c.w, c.h);
    EXPECT_GE(cut.left, in.left) << c.cell;
    EXPECT_LE(cut.right, in.right) << c.cell;
    EXPECT_EQ(cut.top, in.top) << c.cell;  // the head stays in view
    EXPECT_LE(cut.bottom, in.bottom) << c.cell;
    const f64 shape = f64(cut.right - cut.left) / f64(cut.bottom - cut.top);
    EXPECT_NEAR(shape, f64(c.w) / f64(c.h), 0.02) << c.cell;
  }
}

TEST(SkirmArt, EveryPortraitAndEveryStageLooksItsOwn) {
  const std::vector<u8> portraits = portraitArt::texels();
  ASSERT_EQ(portraits.size(), size_t(portraitArt::kSheetWidth) * portraitArt::kSheetHeight * 4);
  for (u32 a = 0; a < portraitArt::kPortraitNum; ++a)
    for (u32 b = a + 1; b < portraitArt::kPortraitNum; ++b)
      EXPECT_GT(distance(meanOf(portraits, portraitArt::kSheetWidth, portraitArt::cell(a)),
                         meanOf(portraits, portraitArt::kSheetWidth, portraitArt::cell(b))),
                3.0)
          << "portraits " << a << " and " << b;
  const std::vector<u8> stages = stageArt::texels();
  ASSERT_EQ(stages.size(), size_t(stageArt::kSheetWidth) * stageArt::kSheetHeight * 4);
  for (u32 a = 0; a < stageArt::kStageNum; ++a)
    for (u32 b = a + 1; b < stageArt::kStageNum; ++b)
      EXPECT_GT(distance(meanOf(stages, stageArt::kSheetWidth, stageArt::cell(a)),
                         meanOf(stages, stageArt::kSheetWidth, stageArt::cell(b))),
                6.0)
          << "stages " << a << " and " << b;
}

TEST(SkirmArt, TheSelectionAndTheLobbyDrawEachCharactersAndStagesOwnCell) {
  const std::vector<layoutWriter::SpriteRow> rows = skirmLayouts::rows("skirm_04");
  auto sheetCell = [&](const std::string& name, const char* texture) {
    const layoutWriter::SpriteRow* row = findRow(rows, name);
    EXPECT_TRUE(row) << name;
    if (!row) return ZeRect{};
    EXPECT_STREQ(row->mTexture, texture) << name;
    return row->mImageRect;
  };
  char name[32];
  for (u32 c = 0; c < portraitArt::kPortraitNum; ++c) {
    for (const s32 first : {0xF7, 0x101}) {
      std::snprintf(name, sizeof name, "charsel_%03x", first + s32(c));
      EXPECT_EQ(sheetCell(name, portraitArt::kTexturePath), portraitArt::croppedCell(c, 58, 80));
    }
    std::snprintf(name, sizeof name, "charsel_%03x", 0x12A + s32(c));
    EXPECT_EQ(sheetCell(name, portraitArt::kTexturePath), portraitArt::croppedCell(c, 300, 420));
    std::snprintf(name, sizeof name, "char_%03x", 132 + s32(c));
    EXPECT_EQ(sheetCell(name, portraitArt::kTexturePath), portraitArt::croppedCell(c, 120, 120));
  }
  for (u32 n = 0; n < stageArt::kStageNum; ++n) {
    std::snprintf(name, sizeof name, "stage_%03x", 70 + s32(n));
    EXPECT_EQ(sheetCell(name, stageArt::kTexturePath), stageArt::cell(n));
  }
  // The stage carousel's places copy the stage's picture from its source.
  const std::vector<layoutWriter::SpriteRow> carousel = skirmLayouts::rows("versus_02");
  for (u32 n = 0; n < stageArt::kStageNum; ++n) {
    std::snprintf(name, sizeof name, "st_%02d", skirmMenu::carouselPicture(s32(n)));
    const layoutWriter::SpriteRow* row = findRow(carousel, name);
    ASSERT_TRUE(row) << name;
    EXPECT_STREQ(row->mTexture, stageArt::kTexturePath) << name;
    EXPECT_EQ(row->mImageRect, stageArt::cell(n)) << name;
  }
  // The loadout's item pictures: the item box's silhouette of the item.
  for (const u32 id : {0x0101u, 0x0113u, 0x0606u}) {
    std::snprintf(name, sizeof name, "item_%03x", skirmMenu::itemPicture(id));
    EXPECT_EQ(sheetCell(name, itemBoxLayout::kTexturePath), itemBoxLayout::shapeCell(itemBoxLayout::shapeOfItem(id)));
  }
  // The entry page's row of characters, by the table's title pictures.
  const std::vector<layoutWriter::SpriteRow> entry = skirmLayouts::rows("skirm_00");
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c) {
    std::snprintf(name, sizeof name, "title_%03x", skirmMenu::charaRow(c).mTitle);
    const layoutWriter::SpriteRow* row = findRow(entry, name);
    ASSERT_TRUE(row) << name;
    EXPECT_STREQ(row->mTexture, portraitArt::kTexturePath) << name;
    EXPECT_EQ(row->mImageRect, portraitArt::croppedCell(u32(c), 84, 150)) << name;
  }
}

// The words the plates draw are the message table's, the later of two rows
// of a number winning as in the table built.
TEST(SkirmArt, InterfaceTextsReadAsTheTableBuilt) {
  const msgWriter::Table table = msgWriter::demoTable(0);
  struct Case {
    u32 number;
    const char* text;
  };
  // 1787 has two rows; the results' one comes later.
  for (const Case& c : {Case{1941, "Dorin"}, Case{1942, "Dorin (coat)"}, Case{1950, "Tobiah (veteran)"},
                        Case{1549, "Rank"}, Case{1787, "Deaths"}, Case{1914, ""}}) {
    EXPECT_EQ(msgWriter::interfaceText(c.number), c.text) << c.number;
    if (*c.text) {
      EXPECT_EQ(table.mMessages[c.number], msgWriter::text(c.text)) << c.number;
    }
  }
}

// Ink: a texel of the words' colour, mostly covered.
bool plateInk(const u8* t) { return t[3] >= 0xC0 && t[0] >= 0xD0 && t[1] >= 0xD0 && t[2] >= 0xB0; }
u32 inkIn(const std::vector<u8>& rgba, const ZeRect& c) {
  u32 n = 0;
  for (s32 y = c.top; y < c.bottom; ++y)
    for (s32 x = c.left; x < c.right; ++x) n += plateInk(&rgba[(size_t(y) * namePlateArt::kSheetWidth + size_t(x)) * 4]);
  return n;
}

TEST(SkirmArt, NamePlatesCarryEachCharactersWordsInsideTheirCells) {
  const std::vector<u8> sheet = namePlateArt::texels();
  ASSERT_EQ(sheet.size(), size_t(namePlateArt::kSheetWidth) * namePlateArt::kSheetHeight * 4);
  std::vector<bool> inCell(size_t(namePlateArt::kSheetWidth) * namePlateArt::kSheetHeight, false);
  auto mark = [&](const ZeRect& c) {
    EXPECT_GE(c.left, 0);
    EXPECT_LE(c.right, s32(namePlateArt::kSheetWidth));
    EXPECT_LE(c.bottom, s32(namePlateArt::kSheetHeight));
    for (s32 y = c.top; y < c.bottom; ++y)
      for (s32 x = c.left; x < c.right; ++x) {
        EXPECT_FALSE(inCell[size_t(y) * namePlateArt::kSheetWidth + size_t(x)]) << "cells overlap at " << x << ", " << y;
        inCell[size_t(y) * namePlateArt::kSheetWidth + size_t(x)] = true;
      }
  };
  for (u32 c = 0; c < namePlateArt::kCharaNum; ++c) {
    for (u32 p = 0; p < namePlateArt::kPlateNum; ++p) mark(namePlateArt::plateCell(c, p));
    // Words on the name and outfit plates, none on the line; a longer name
    // inks more of its plate than a short one.
    const u32 name = inkIn(sheet, namePlateArt::plateCell(c, 0));
    EXPECT_GT(name, 400u) << c;
    EXPECT_LT(name, 480u * 48u / 3u) << c;
    EXPECT_GT(inkIn(sheet, namePlateArt::plateCell(c, 2)), 200u) << c;
    EXPECT_EQ(inkIn(sheet, namePlateArt::plateCell(c, 1)), 0u) << c;
  }
  mark(namePlateArt::kRankLabelCell);
  EXPECT_GT(inkIn(sheet, namePlateArt::kRankLabelCell), 100u);
  // "Dorin (coat)" against "Dorin", "Tobiah (veteran)" against "Tobiah".
  EXPECT_GT(inkIn(sheet, namePlateArt::plateCell(1, 0)), inkIn(sheet, namePlateArt::plateCell(0, 0)) * 3 / 2);
  EXPECT_GT(inkIn(sheet, namePlateArt::plateCell(9, 0)), inkIn(sheet, namePlateArt::plateCell(8, 0)) * 3 / 2);
  // Nothing is drawn outside the cells (no word runs past its plate).
  u32 stray = 0;
  for (size_t i = 0; i < inCell.size(); ++i) stray += !inCell[i] && sheet[i * 4 + 3] != 0;
  EXPECT_EQ(stray, 0u);
}

// What the screen copies into its plates, for every language, and the rank
// label of every language, name the plates' sheet at the character's cells.
TEST(SkirmArt, TheSelectionsPlatesAndRankLabelsDrawFromThePlatesSheet) {
  const std::vector<layoutWriter::SpriteRow> rows = skirmLayouts::rows("skirm_04");
  char name[32];
  for (s32 c = 0; c < skirmMenu::kCharaNum; ++c)
    for (s32 p = 0; p < 3; ++p)
      for (s32 language = 0; language < skirmMenu::kLanguageNum; ++language) {
        std::snprintf(name, sizeof name, "charsel_%03x", skirmMenu::charaRow(c).mPlate[p][language]);
        const layoutWriter::SpriteRow* row = findRow(rows, name);
        ASSERT_TRUE(row) << name;
        EXPECT_STREQ(row->mTexture, namePlateArt::kTexturePath) << name;
        EXPECT_EQ(row->mImageRect, namePlateArt::plateCell(u32(c), u32(p))) << name << " language " << language;
      }
  for (s32 language = 0; language < skirmMenu::kLanguageNum; ++language) {
    std::snprintf(name, sizeof name, "charsel_%03x", uIdStartUp22::rankLabelPicture(language));
    const layoutWriter::SpriteRow* row = findRow(rows, name);
    ASSERT_TRUE(row) << name;
    EXPECT_STREQ(row->mTexture, namePlateArt::kTexturePath) << name;
    EXPECT_EQ(row->mImageRect, namePlateArt::kRankLabelCell) << name;
  }
}

}  // namespace
