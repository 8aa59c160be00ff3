// The start-up pages' demo layouts.
#include "tools/interface/MenuPageLayouts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdOption.h"
#include "game/interface/screen/uIdShop00.h"
#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/BonusArt.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/MenuArt.h"
#include "tools/interface/NamePlateArt.h"
#include "tools/interface/SkirmLayouts.h"
#include "tools/model/ChapterArt.h"
#include "tools/model/PortraitArt.h"
#include "tools/model/StageArt.h"

namespace menuPageLayouts {

namespace {

using layoutWriter::SpriteRow;

// Bars and frames: a solid sprite of w x h centred on (x, y), hidden until
// its page shows it.
SpriteRow solid(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri) {
  return layoutWriter::centredSprite(name, x, y, w, h, colour, pri, kSolidTexture, ZeRect{0, 0, 4, 4});
}

std::string numbered(const char* format, s32 n) { return layoutWriter::numberedName(format, n); }

// An arrow head of the menus' sheet, w x h centred on (x, y).
SpriteRow pointer(const std::string& name, s32 x, s32 y, s32 w, s32 h, menuArt::Arrow direction, u32 pri) {
  return layoutWriter::centredSprite(name, x, y, w, h, 0xFFFFFFFF, pri, menuArt::kTexturePath,
                                     menuArt::arrowCell(direction));
}
// How far beside the value column's centre its side arrows stand: clear of
// the widest value.
constexpr s32 kArrowReach = 150;

constexpr u32 kBar = 0x60305878, kTitleBase = 0xC0101820, kFrame = 0x80203040, kPlate = 0xFF506070;
constexpr u32 kArrow = 0xFFE0E0E0, kPicture = 0xFF7890A8;
// The records' rank cells of the first difficulty, a label's line below
// where the screen draws its label (y 245): a line of glyph size 30 is
// about 50 tall, its descenders included.
constexpr s32 kRankCellsY = 310;
constexpr u32 kBarPri = 100, kFramePri = 110, kPlatePri = 104;
// The rows' side arrows lie over their bars (a lower priority draws over a higher one).
constexpr u32 kArrowPri = kBarPri - 4;

// A character's portrait of the menus' sheet, w x h centred on (x, y).
SpriteRow portraitOf(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 character, u32 pri) {
  return layoutWriter::centredSprite(name, x, y, w, h, 0xFFFFFFFF, pri, portraitArt::kTexturePath,
                                     portraitArt::croppedCell(character, w, h));
}

// A picture of the chapters' sheet, w x h centred on (x, y).
SpriteRow chapterPicture(const std::string& name, s32 x, s32 y, s32 w, s32 h, const ZeRect& cell, u32 pri) {
  return layoutWriter::centredSprite(name, x, y, w, h, 0xFFFFFFFF, pri, chapterArt::kTexturePath, cell);
}

// The continue page's stage pictures ("s%03d" of the stage a save shows):
// the story's stages, each the band of a chapter picture of its area (the
// hundreds), its part by the stage's number; the joined picture's stage 506
// keeps a sheet of its own, whose corner the page cuts out.
void addStagePictures(std::vector<SpriteRow>& rows, u32 pri) {
  constexpr struct {
    s32 first, last;
  } kStoryStages[] = {{100, 119}, {200, 209}, {300, 316}, {500, 512}, {610, 610}};
  for (const auto& range : kStoryStages)
    for (s32 stage = range.first; stage <= range.last; ++stage) {
      const std::string name = numbered("s%03d", stage);
      if (stage == 506) {
        rows.push_back(solid(name, 0, 0, 1024, 192, kPicture, pri));
        continue;
      }
      const u32 episode = std::min(u32(stage / 100), chapterArt::kEpisodeNum);
      const ZeRect band = chapterArt::bandOf(
          chapterArt::chapterCell(episode, u32(stage % 100) % chapterArt::kPartNum + 1), 341, 191);
      rows.push_back(chapterPicture(name, 0, 0, 1024, 192, band, pri));
    }
}

// What every page has: the root, the title frame and its band.
std::vector<SpriteRow> base() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  rows.push_back(solid("title_base", 640, 96, 1280, 64, kTitleBase, kFramePri));
  rows.push_back(solid("title_base_02", 640, 132, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title_base_03", 640, 60, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title", 640, 96, 400, 40, kBar, kFramePri));
  return rows;
}

// Selection bars "sel_NN" at the given ys, numbered from first by step.
void addBars(std::vector<SpriteRow>& rows, const char* format, s32 first, s32 step, std::vector<s32> ys) {
  for (size_t i = 0; i < ys.size(); ++i)
    rows.push_back(solid(numbered(format, first + s32(i) * step), 640, ys[i], 300, 40, kBar, kBarPri));
}

std::vector<SpriteRow> mainMenu() {
  std::vector<SpriteRow> rows = base();
  addBars(rows, "sel_%02d", 1, 1, {150, 200, 250, 300, 350, 400, 450});
  addBars(rows, "sel_%02d", 4, 1, {300, 350, 400});
  return rows;
}

std::vector<SpriteRow> difficulty() {
  std::vector<SpriteRow> rows = base();
  addBars(rows, "sel_%02d", 2, 2, {250, 300, 350, 400});
  return rows;
}

// Value rows from y 200, 50 apart, their bars numbered from 2 with side
// arrows, and the confirm entry's bar 8 below them.
std::vector<SpriteRow> valueRows(s32 rowNum) {
  std::vector<SpriteRow> rows = base();
  for (s32 r = 0; r < rowNum; ++r) {
    const s32 bar = r + 2, y = 200 + 50 * r;
    rows.push_back(solid(numbered("bar_%02d", bar), 640, y, 900, 40, kBar, kBarPri));
    rows.push_back(pointer(numbered("left_%02d", bar), uIdOption::kValueX - kArrowReach, y, 20, 24, menuArt::kLeft, kArrowPri));
    rows.push_back(pointer(numbered("right_%02d", bar), uIdOption::kValueX + kArrowReach, y, 20, 24, menuArt::kRight, kArrowPri));
  }
  rows.push_back(solid("bar_08", 640, 200 + 50 * rowNum, 300, 40, kBar, kBarPri));
  return rows;
}

std::vector<SpriteRow> session() { return valueRows(4); }

std::vector<SpriteRow> continueStory() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("base", 640, 420, 1100, 280, kFrame, kPlatePri + 2));
  rows.push_back(solid("base01", 640, 420, 1080, 260, kFrame, kPlatePri + 1));
  rows.push_back(portraitOf("dorin", 1000, 420, 160, 240, 0, kPlatePri));
  rows.push_back(portraitOf("ilva", 1000, 420, 160, 240, 1, kPlatePri));
  rows.push_back(solid("pic", 640, 220, 341, 191, kPicture, kPlatePri));
  // The stage pictures the summary picks its image from.
  addStagePictures(rows, kPlatePri);
  return rows;
}

std::vector<SpriteRow> chapters() {
  std::vector<SpriteRow> rows = base();
  for (s32 i = 0; i < 7; ++i) {
    const s32 x = 270 * i - 170;
    rows.push_back(solid(numbered("sita_%02d", i), x, 220, 240, 180, kFrame, kPlatePri + 1));
    rows.push_back(solid(numbered("pic_%02d", i), x, 220, 220, 160, kPlate, kPlatePri));
    for (s32 j = 11; j < 15; ++j)
      rows.push_back(solid(numbered("s%02d", i) + numbered("_%02d", j), x - 75 + 50 * (j - 11), 320, 32, 32, kArrow,
                           kPlatePri - 1));
    rows.push_back(solid(numbered("coin_%02d", i), x, 140, 32, 32, kArrow, kPlatePri - 1));
    rows.push_back(solid(numbered("ch_%02d", i), x, 120, 60, 20, kArrow, kPlatePri - 1));
  }
  rows.push_back(solid("select", 640, 220, 250, 190, kBar, kPlatePri + 2));
  rows.push_back(pointer("left", 460, 220, 24, 48, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right", 820, 220, 24, 48, menuArt::kRight, kFramePri));
  // Picture sources: the locked plate, the chapters' pictures and the ranks
  // (language 6 has ranks of its own), each a texel row of its own so that a
  // copied picture tells which it is.
  s32 texel = 0;
  for (const char* name : {"s", "a", "b", "c", "s01_01", "rs", "ra", "rb", "rc"}) {
    SpriteRow row = solid(name, 0, 0, 32, 32, kPicture, 0);
    row.mImageRect = {0, texel, 4, texel + 1};
    ++texel;
    rows.push_back(row);
  }
  rows.push_back(chapterPicture("ch00", 0, 0, 220, 160, chapterArt::cell(chapterArt::kLockedCell), 0));
  for (u32 e = 1; e <= chapterArt::kEpisodeNum; ++e)
    for (u32 p = 1; p <= chapterArt::kPartNum; ++p)
      rows.push_back(chapterPicture(numbered("ch%02d", s32(e)) + numbered("-%02d", s32(p)), 0, 0, 220, 160,
                                    chapterArt::chapterCell(e, p), 0));
  // The online demo's lobby on the same layout: its backdrop and each
  // character's set (own picture, the partner's small one, two more and the
  // title picture per language suffix).
  // The host plays the first character, the guest the partner: each set's
  // own picture is its character's portrait, its small one the other's.
  rows.push_back(solid("pic_selbk", 640, 320, 1100, 400, kFrame, kPlatePri + 3));
  auto portrait = [](const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 character) {
    return layoutWriter::centredSprite(name, x, y, w, h, 0xFFFFFFFF, kPlatePri - 2, portraitArt::kTexturePath,
                                       portraitArt::cell(character));
  };
  for (s32 set = 1; set <= 2; ++set) {
    const std::string base = numbered("chara_%02d", set);
    rows.push_back(portrait(base, 420, 320, 340, 360, u32(set - 1)));
    rows.push_back(portrait(base + "_s", 800, 250, 160, 200, u32(2 - set)));
    rows.push_back(solid(base + "_a", 1010, 230, 180, 100, 0xFF6A8A5A, kPlatePri - 2));
    rows.push_back(solid(base + "_b", 1010, 400, 180, 100, 0xFF8A6A5A, kPlatePri - 2));
    for (const char* suffix : {"", "_ge", "_fr", "_sp", "_it", "_ru", "_po", "_cz"})
      rows.push_back(solid(base + "_title" + suffix, 640, 80, 600, 60, kTitleBase, kPlatePri - 2));
  }
  return rows;
}

std::vector<SpriteRow> mainPlayer() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("pic_selbk", 640, 360, 900, 360, kFrame, kPlatePri + 1));
  rows.push_back(portraitOf("pic_00", 440, 360, 300, 300, 0, kPlatePri));
  rows.push_back(portraitOf("pic_01", 840, 360, 300, 300, 1, kPlatePri));
  rows.push_back(pointer("left01", 240, 360, 24, 48, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right01", 1040, 360, 24, 48, menuArt::kRight, kFramePri));
  return rows;
}

// ---- The options screens, the records screen and the credits.

// Item rows of an options page: the row bar "bar_NN", the selection bar
// "sel_NN" and the side arrows "left_NN" / "right_NN", numbered from 1.
void addOptionRows(std::vector<SpriteRow>& rows, std::vector<s32> ys) {
  for (size_t i = 0; i < ys.size(); ++i) {
    const s32 n = s32(i) + 1, y = ys[i];
    rows.push_back(solid(numbered("bar_%02d", n), 700, y, 760, 40, kBar, kBarPri));
    rows.push_back(solid(numbered("sel_%02d", n), 640, y, 300, 40, kBar, kBarPri + 1));
    rows.push_back(pointer(numbered("left_%02d", n), uIdOption::kValueX - kArrowReach, y, 20, 24, menuArt::kLeft, kArrowPri));
    rows.push_back(pointer(numbered("right_%02d", n), uIdOption::kValueX + kArrowReach, y, 20, 24, menuArt::kRight, kArrowPri));
  }
}

std::vector<s32> evenYs(s32 first, s32 step, s32 n) {
  std::vector<s32> ys;
  for (s32 i = 0; i < n; ++i) ys.push_back(first + step * i);
  return ys;
}

constexpr u32 kGraph = 0xFF404850, kPoint = 0xFFD0D8E0;

std::vector<SpriteRow> optionsTop() {
  std::vector<SpriteRow> rows = base();
  addBars(rows, "sel_%02d", 1, 1, evenYs(150, 50, 7));
  return rows;
}

std::vector<SpriteRow> optionsController() {
  std::vector<SpriteRow> rows = base();
  addOptionRows(rows, evenYs(150, 36, 4));
  return rows;
}

// The brightness page: the bar and its point, and a test image of grey
// steps from black, the darkest of which shows only when bright enough.
std::vector<SpriteRow> optionsBrightness() {
  std::vector<SpriteRow> rows = base();
  addOptionRows(rows, {250});
  rows.push_back(solid("grafh01", 955, 312, 304, 12, kGraph, kBarPri - 2));
  rows.push_back(solid("point01", 803, 312, 12, 28, kPoint, kBarPri - 3));
  rows.push_back(solid("color", 640, 440, 360, 120, 0xFF101010, kPlatePri));
  return rows;
}

// The sound page: two bars whose points fill from the bar's left end, on
// the rows the start-up scene's letters mark for this page (250 and 350).
// A lower priority draws over a higher one: the level's point lies over its
// bar and both over the row's bar.
std::vector<SpriteRow> optionsSound() {
  std::vector<SpriteRow> rows = base();
  addOptionRows(rows, {250, 350});
  for (s32 i = 0; i < 2; ++i) {
    const s32 y = 250 + 100 * i;
    rows.push_back(solid(numbered("grafh%02d", i + 1), 955, y + 22, 304, 8, kGraph, kBarPri - 2));
    SpriteRow point = solid(numbered("point%02d", i + 1), 803, y + 22, 304, 8, kPoint, kBarPri - 3);
    point.mSprRect = {0, -4, 304, 4};
    rows.push_back(point);
  }
  return rows;
}

std::vector<SpriteRow> optionsSwitches() {
  std::vector<SpriteRow> rows = base();
  addOptionRows(rows, {250, 300});
  return rows;
}

// The keyboard and display pages: seven list rows where the start-up
// scene's letters mark them, and the scroll marks beside the first and the
// last.
std::vector<SpriteRow> optionsList() {
  std::vector<SpriteRow> rows = base();
  addOptionRows(rows, evenYs(uIdOption::kListFirstY, uIdOption::kListStep, 7));
  rows.push_back(pointer("up", 1220, uIdOption::kListFirstY, 32, 12, menuArt::kUp, kFramePri));
  rows.push_back(pointer("down", 1220, uIdOption::kListFirstY + 6 * uIdOption::kListStep, 32, 12, menuArt::kDown, kFramePri));
  return rows;
}

// The records: tabs, list lines with their bars, the cursor, the picture
// frame, the rank grid's cells and the images they take.
std::vector<SpriteRow> records() {
  std::vector<SpriteRow> rows = base();
  for (s32 t = 0; t < 5; ++t) {
    rows.push_back(solid(numbered("tab_%02d", t + 1), 215 + 213 * t, 150, 200, 44, kFrame, kPlatePri));
    rows.push_back(solid(numbered("tab_sel_%02d", t + 1), 215 + 213 * t, 150, 200, 44, kBar, kPlatePri + 1));
  }
  rows.push_back(solid("line_00", 640, 176, 1180, 4, kBar, kFramePri));
  for (s32 a = 0; a < 10; ++a) {
    const s32 y = 206 + 40 * a;
    rows.push_back(solid(numbered("line_%02d", a + 1), 390, y, 540, 36, kFrame, kPlatePri));
    SpriteRow bar = solid(numbered("graph_%02d", a + 1), 130, y + 14, 520, 6, 0xFFFFFFFF, kPlatePri - 1);
    bar.mSprRect = {0, -3, 520, 3};
    rows.push_back(bar);
  }
  rows.push_back(solid("select", 380, 286, 560, 38, kBar, kPlatePri + 2));
  rows.push_back(solid("pic", 975, 380, 520, 380, kPicture, kPlatePri + 3));
  rows.push_back(solid("pic_big", 975, 300, 400, 240, kPicture, kPlatePri + 3));
  rows.push_back(solid("sitaji", 935, 526, 400, 70, kFrame, kPlatePri + 2));
  // Each difficulty's row of cells under its label, which the screen draws
  // at y 245 + 80 x d (its glyphs reach down to about 290 + 80 x d).
  static constexpr const char* kPrefix[4] = {"ea", "nor", "pro", "mani"};
  for (s32 d = 0; d < 4; ++d)
    for (s32 c = 0; c < 16; ++c)
      rows.push_back(solid(std::string(kPrefix[d]) + numbered("_%02d", c + 1), 760 + 28 * c,
                           kRankCellsY + 80 * d, 24, 24, kArrow, kPlatePri + 4));
  // Image sources, a texel row each.
  s32 texel = 0;
  for (const char* name : {"s", "a", "b", "c", "no_cle", "rs", "ra", "rb", "rc", "pic_96", "pic_97", "pic_01", "pic_02",
                           "pic_03"}) {
    SpriteRow row = solid(name, 0, 0, 32, 32, kPicture, 0);
    row.mImageRect = {0, texel, 4, texel + 1};
    ++texel;
    rows.push_back(row);
  }
  return rows;
}

// The bonus hub: the three entries' bars.
std::vector<SpriteRow> bonusHub() {
  std::vector<SpriteRow> rows = base();
  addBars(rows, "sel_%02d", 2, 2, {250, 300, 350});
  return rows;
}

// The library: seven list rows with their plates and cursor bars, the list's
// arrows, the documents' backgrounds and the page arrows.
std::vector<SpriteRow> library() {
  std::vector<SpriteRow> rows = base();
  for (s32 i = 0; i < 7; ++i) {
    const s32 y = 198 + 50 * i;
    rows.push_back(solid(numbered("bar_%02d", i + 2), 640, y, 1100, 44, kFrame, kPlatePri));
    rows.push_back(solid(numbered("sel_%02d", i + 2), 640, y, 1100, 44, kBar, kBarPri));
  }
  rows.push_back(pointer("upper", 640, 160, 40, 14, menuArt::kUp, kFramePri));
  rows.push_back(pointer("under", 640, 536, 40, 14, menuArt::kDown, kFramePri));
  // The documents' backgrounds: a paper tone each, behind the page.
  for (s32 d = 0; d < 12; ++d)
    rows.push_back(layoutWriter::centredSprite(numbered("back_%02d", d + 1), 640, 370, 1180, 470, 0xFFFFFFFF, 140,
                                               bonusArt::kPaperSheetPath, bonusArt::paperCell(d % bonusArt::kPaperNum)));
  rows.push_back(pointer("left", 60, 370, 24, 60, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right", 1220, 370, 24, 60, menuArt::kRight, kFramePri));
  return rows;
}

// The event theatre: six cards (plate and picture), the cursor frame, the
// nine page markers, the page arrows and the event pictures the cards copy
// (ev_00 the locked card, ev_01-ev_53 the events), cells of the event sheet.
std::vector<SpriteRow> theatre() {
  std::vector<SpriteRow> rows = base();
  for (s32 a = 0; a < 6; ++a) {
    rows.push_back(solid(numbered("sita_%02d", a + 1), 0, 0, 300, 190, kFrame, kPlatePri));
    rows.push_back(solid(numbered("pic_%02d", a + 1), 0, 0, 280, 150, kPicture, kPlatePri - 1));
  }
  rows.push_back(solid("select", 0, 0, 312, 202, kBar, kPlatePri + 1));
  for (s32 i = 0; i < 9; ++i)
    rows.push_back(solid(numbered("cube_%02d", i + 1), 460 + 40 * i, 600, 24, 24, kArrow, kPlatePri));
  rows.push_back(pointer("left", 100, 330, 24, 60, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right", 1180, 330, 24, 60, menuArt::kRight, kFramePri));
  for (s32 e = 0; e <= bonusArt::kEventNum; ++e)
    rows.push_back(layoutWriter::centredSprite(numbered("ev_%02d", e), 0, 0, 32, 32, 0xFFFFFFFF, 0,
                                               bonusArt::kEventSheetPath, bonusArt::eventCell(e)));
  return rows;
}

// The figure gallery: the back and its trim, 46 cells in rows of 10 with
// the locked picture and one picture source per figure, and the loading
// mark. No view back: the figure stands before the menus' own scene.
std::vector<SpriteRow> figures() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("back", 640, 360, 1280, 720, 0xFF141C28, 130));
  rows.push_back(solid("line", 640, 610, 1280, 4, kBar, 120));
  rows.push_back(solid("gatya", 0, 0, 120, 80, kFrame, 126));
  for (s32 i = 0; i < 5; ++i) rows.push_back(solid(numbered("sita_%02d", i + 1), 20, 165 + 85 * i, 24, 60, kBar, 120));
  for (s32 i = 0; i < 46; ++i)
    rows.push_back(solid(numbered("chara_%02d", i + 1), 190 + (i % 10) * 100, 200 + (i / 10) * 80, 80, 64, kPicture, 15));
  for (s32 n = 0; n <= bonusArt::kFigureNum; ++n)
    rows.push_back(layoutWriter::centredSprite(numbered("pic_%02d", n), 0, 0, 32, 32, 0xFFFFFFFF, 0,
                                               bonusArt::kFigureSheetPath, bonusArt::figureCell(n)));
  rows.push_back(solid("load", 1180, 640, 40, 40, kArrow, 100));
  return rows;
}

// The exchange screen: the back, the detail panel on the left, the list of
// eight lines on the right with its new marks (every language's names),
// arrows and cursor, the points plate and the confirmation's choice frame.
// The cursor and the choice frame stand from their top-left corner, where
// the screen places them.
std::vector<SpriteRow> exchange() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  constexpr u32 kBack = 0xFF141C28, kPanel = 0xC0203448, kLine = 0x80304A60, kNew = 0xFFE04040;
  constexpr u32 kCursor = 0xFFF0C040, kBand = 0xC0101820;
  rows.push_back(solid("buki_001", 640, 360, 1280, 720, kBack, 130));
  rows.push_back(solid("buy_05a", 640, 96, 1280, 64, kBand, 120));
  rows.push_back(solid("buki_000", 640, 130, 1280, 4, kBar, 118));
  rows.push_back(solid("haikei_087", 291, 310, 480, 380, kPanel, 124));
  rows.push_back(solid("haikei_088", 868, 336, 600, 340, kPanel, 124));
  rows.push_back(solid("haikei_089", 640, 590, 1280, 96, kBand, 124));
  rows.push_back(solid("buy_01a", 1000, 151, 320, 34, kFrame, 122));
  rows.push_back(solid("buki_00b", 600, 151, 120, 34, kFrame, 122));
  rows.push_back(solid("buy_016", 291, 330, 440, 200, kFrame, 122));
  for (s32 i = 0; i < 8; ++i) {
    rows.push_back(solid(numbered("buy_%03x", 0x138 + i), 868, 197 + 40 * i, 584, 34, kLine, 120));
  }
  // Each language's new mark of line i stands at that line.
  std::vector<u16> placed;
  for (const auto& language : uIdShop00::kNewSprites)
    for (s32 i = 0; i < uIdShop00::kLines; ++i) {
      if (std::find(placed.begin(), placed.end(), language[i]) != placed.end()) continue;
      placed.push_back(language[i]);
      rows.push_back(solid(numbered("buy_%03x", language[i]), 566, 197 + 40 * i, 10, 24, kNew, 110));
    }
  rows.push_back(pointer("buy_021", 868, 172, 40, 12, menuArt::kUp, 110));
  rows.push_back(pointer("buy_022", 868, 502, 40, 12, menuArt::kDown, 110));
  // The cursor marks its line with a bar down its left edge and one along
  // its foot, leaving the line's words clear.
  SpriteRow cursor = solid("buy_025", 0, 0, 8, 38, kCursor, 108);
  cursor.mSprRect = {-4, 0, 4, 38};
  rows.push_back(cursor);
  SpriteRow choice = solid("buy2_005", 0, 0, 160, 4, kCursor, 108);
  choice.mSprRect = {-80, 40, 80, 44};
  rows.push_back(choice);
  return rows;
}

// The credits: the three logo anchors and the logos.
std::vector<SpriteRow> credits() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  for (s32 a = 0; a < 3; ++a) {
    SpriteRow anchor = solid(numbered("null_logo%02d", a + 1), 625 + 15 * a, 0, 0, 0, 0, 0);
    rows.push_back(anchor);
  }
  rows.push_back(solid("logo00", 640, 0, 320, 80, 0xFFB0B8C8, 100));
  return rows;
}

// ---- The online pages: the online menu, the search settings and the two
// session lists.

std::vector<SpriteRow> onlineMenu() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("bar_02", 640, 200, 900, 40, kBar, kBarPri));
  rows.push_back(pointer("left_02", 760, 200, 24, 24, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right_02", 1040, 200, 24, 24, menuArt::kRight, kFramePri));
  rows.push_back(solid("bar_04", 640, 300, 300, 40, kBar, kBarPri));
  rows.push_back(solid("bar_05", 640, 350, 300, 40, kBar, kBarPri));
  return rows;
}

std::vector<SpriteRow> searchSettings() { return valueRows(5); }

// A list's rows: the lines, the selection, and per row the country flag,
// the friends-only marks and the difficulty marks, each a sprite the page
// shows; then the image sources the flags take ("co_NN", a texel row each).
std::vector<SpriteRow> sessionList(bool detail) {
  // A lower priority draws over a higher one: the marks lie over the lines.
  constexpr u32 kMarkPri = kPlatePri - 1;
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("line", 640, 160, 1180, 4, kBar, kFramePri));
  rows.push_back(solid("select", 640, 191, 1180, 38, kBar, kPlatePri + 1));
  for (s32 i = 1; i <= 10; ++i) {
    const s32 y = 191 + 40 * (i - 1);
    rows.push_back(solid(numbered("line_%02d", i), 640, y, 1180, 36, kFrame, kPlatePri));
    rows.push_back(solid(numbered("flag_%02d", i), 600, y, 48, 28, 0xFF5080C0, kMarkPri));
    rows.push_back(solid(numbered("ff_on_%02d", i), 960, y, 28, 28, 0xFF60C060, kMarkPri));
    rows.push_back(solid(numbered("ff_off_%02d", i), 960, y, 28, 28, 0xFF606060, kMarkPri));
    for (s32 d = 1; d <= 4; ++d)
      rows.push_back(solid(numbered("s%02d", d) + numbered("_%02d", i), 1060 + 20 * d, y, 16, 16, kArrow, kMarkPri));
  }
  if (detail) {
    rows.push_back(solid("base", 640, 500, 1100, 200, kFrame, kPlatePri + 2));
    rows.push_back(solid("base01", 640, 500, 1080, 180, kFrame, kPlatePri + 1));
    rows.push_back(solid("pic", 1000, 500, 300, 150, kPicture, kMarkPri));
    rows.push_back(solid("flag", 880, 440, 48, 28, 0xFF5080C0, kMarkPri));
    rows.push_back(solid("ff_on", 940, 440, 28, 28, 0xFF60C060, kMarkPri));
    rows.push_back(solid("ff_off", 940, 440, 28, 28, 0xFF606060, kMarkPri));
    rows.push_back(pointer("left", 60, 191, 24, 36, menuArt::kLeft, kMarkPri));
    rows.push_back(pointer("right", 1220, 191, 24, 36, menuArt::kRight, kMarkPri));
    for (const char* stage : {"s100", "s105", "s114"}) rows.push_back(solid(stage, 0, 0, 1024, 192, kPicture, 0));
  }
  for (s32 c = 1; c <= 48; ++c) {
    SpriteRow row = solid(numbered("co_%02d", c), 0, 0, 48, 28, kPicture, 0);
    row.mImageRect = {0, (c - 1) % 4, 4, (c - 1) % 4 + 1};
    rows.push_back(row);
  }
  return rows;
}

// ---- The leaderboards: ten rows with their flags, the cursor, the
// detail and board-panel underlay and the country pictures.

std::vector<SpriteRow> leaderboard() {
  constexpr u32 kMarkPri = kPlatePri - 1;
  std::vector<SpriteRow> rows = base();
  // The page places the cursor's bar by its left end (x 50), where the
  // rows' lines begin: it runs from there across the row.
  SpriteRow select = solid("select", 50, 165, 1180, 38, kBar, kPlatePri + 1);
  select.mSprRect = {0, -19, 1180, 19};
  rows.push_back(select);
  for (s32 i = 0; i <= 10; ++i)
    rows.push_back(solid(numbered("line_%02d", i), 640, 150 + 40 * i, 1180, 2, kFrame, kPlatePri));
  for (s32 i = 1; i <= 10; ++i)
    rows.push_back(solid(numbered("flag_%02d", i), 290, 170 + 40 * (i - 1), 48, 28, 0xFF5080C0, kMarkPri));
  rows.push_back(solid("sitaji ", 640, 360, 800, 320, kFrame, kMarkPri - 1));
  for (s32 c = 1; c <= 48; ++c) {
    SpriteRow row = solid(numbered("co_%02d", c), 0, 0, 48, 28, kPicture, 0);
    row.mImageRect = {0, (c - 1) % 4, 4, (c - 1) % 4 + 1};
    rows.push_back(row);
  }
  return rows;
}

// ---- The play settings: the settings menu, the outfits, the four-way
// choice and the weapon switch with its grid.

std::vector<SpriteRow> settingsMenu() {
  std::vector<SpriteRow> rows = base();
  for (s32 e = 0; e < 3; ++e) rows.push_back(solid(numbered("bar_%02d", 2 * (e + 1)), 640, 250 + 50 * e, 300, 40, kBar, kBarPri));
  return rows;
}

// Two player panels with their pictures and name bars, and the outfit
// lists' selection bars the page places on the chosen outfit.
std::vector<SpriteRow> outfits() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("pic_00", 440, 340, 280, 300, kPicture, kPlatePri));
  rows.push_back(solid("pic_01", 840, 340, 280, 300, kPicture, kPlatePri));
  rows.push_back(solid("lsel_01", 440, 540, 300, 40, kBar, kBarPri));
  rows.push_back(solid("rsel_01", 840, 540, 300, 40, kBar, kBarPri));
  for (s32 o = 2; o <= 5; ++o) {
    rows.push_back(solid(numbered("lsel_%02x", o), 640, 250, 400, 40, kBar, kBarPri - 1));
    rows.push_back(solid(numbered("rsel_%02x", o), 640, 250, 400, 40, kBar, kBarPri - 1));
  }
  // The panels' pictures copy the outfit's character portrait.
  rows.push_back(portraitOf("dorin_pic", 0, 0, 280, 300, 0, 0));
  rows.push_back(portraitOf("ilva_pic", 0, 0, 280, 300, 1, 0));
  return rows;
}

std::vector<SpriteRow> fourWay() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("bar_01", 640, 150, 300, 40, kBar, kBarPri));
  rows.push_back(pointer("left", 440, 150, 24, 36, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right", 840, 150, 24, 36, menuArt::kRight, kFramePri));
  static constexpr u32 kShades[4] = {0xFF7890A8, 0xFF90A878, 0xFFA87890, 0xFFA89878};
  for (s32 p = 1; p <= 4; ++p) rows.push_back(solid(numbered("pic_%02d", p), 640, 380, 480, 300, kShades[p - 1], kPlatePri));
  return rows;
}

// The grid's cells are placed by the page: a picture per weapon of the
// list, by the low byte of its item id, and its locked form.
std::vector<SpriteRow> weaponSwitch() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("bar_01", 600, 150, 900, 40, kBar, kBarPri));
  rows.push_back(pointer("left_01", 790, 150, 16, 24, menuArt::kLeft, kFramePri));
  rows.push_back(pointer("right_01", 1010, 150, 16, 24, menuArt::kRight, kFramePri));
  for (const u32 id : {0x102u, 0x110u, 0x111u, 0x11Eu, 0x104u, 0x116u, 0x117u, 0x119u, 0x103u, 0x11Du, 0x113u,
                       0x109u, 0x105u, 0x120u, 0x11Cu, 0x10Bu, 0x11Au, 0x11Bu, 0x10Du}) {
    rows.push_back(solid(numbered("wp%02x_pic", s32(id & 0xFF)), 0, 0, 48, 40, kPicture, kPlatePri));
    rows.push_back(solid(numbered("wp%02x_no", s32(id & 0xFF)), 0, 0, 48, 40, 0xFF383C44, kPlatePri));
  }
  return rows;
}

// ---- The trade-show and demo-edition screens. A lower priority draws over
// a higher one: the backdrops lie behind everything, the arrows and the
// prompt's band in front.

constexpr u32 kBackPri = 200, kFrontPri = 90;

// A source sprite whose picture another takes: its own cell of the solid
// texture tells the pictures apart.
SpriteRow picture(const std::string& name, s32 cell) {
  SpriteRow row = solid(name, 0, 0, 32, 32, kPicture, 0);
  row.mImageRect = {0, cell, 4, cell + 1};
  return row;
}

// The demo stage choice: the two stages' pictures side by side, each with
// its highlight, frame and name marker, the arrow between them and the
// language picture in the corner.
std::vector<SpriteRow> demoStages() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  rows.push_back(solid("e3_000", 640, 360, 1280, 720, 0xFF181C24, kBackPri));
  rows.push_back(solid("e3_001", 640, 40, 1280, 80, kTitleBase, kFramePri));
  rows.push_back(solid("e3_002", 640, 690, 1280, 60, kTitleBase, kFramePri));
  rows.push_back(solid("e3_003", 640, 82, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("e3_004", 640, 658, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("e3_005", 1070, 360, 300, 520, kFrame, kBackPri - 50));
  rows.push_back(solid("e3_013", 640, 40, 500, 40, kBar, kBarPri));
  static constexpr s32 kRowX[2] = {290, 695};
  for (s32 r = 0; r < 2; ++r) {
    rows.push_back(solid(numbered("e3_%03x", 7 + r), kRowX[r], 330, 400, 380, 0xFF406890, kPlatePri + 2));
    rows.push_back(solid(numbered("e3_%03x", 12 - r), kRowX[r], 330, 380, 360, kFrame, kPlatePri + 1));
    rows.push_back(solid(numbered("null_%02d", r), kRowX[r], 600, 320, 4, kArrow, kFramePri));
  }
  rows.push_back(solid("e3_009", kRowX[0], 320, 340, 300, 0xFF6A8A5A, kPlatePri));
  rows.push_back(solid("e3_00a", kRowX[1], 320, 340, 300, 0xFF8A6A5A, kPlatePri));
  rows.push_back(solid("e3_00d", 1070, 520, 260, 40, kBar, kPlatePri));
  rows.push_back(solid("e3_00e", 1070, 580, 260, 40, kBar, kPlatePri));
  rows.push_back(solid("e3_011", 492, 330, 20, 40, kArrow, kFrontPri));
  rows.push_back(solid("e3_012", 492, 330, 20, 40, kArrow, kFrontPri));
  static constexpr u32 kLanguageShades[5] = {0xFF7890A8, 0xFF90A878, 0xFFA87890, 0xFFA89878, 0xFF8878A8};
  static constexpr s32 kLanguagePictures[5] = {6, 14, 15, 16, 17};
  for (s32 i = 0; i < 5; ++i)
    rows.push_back(solid(numbered("e3_%03d", kLanguagePictures[i]), 1070, 240, 220, 140, kLanguageShades[i], kPlatePri));
  return rows;
}

// The language and pad-type page: both pages' choice frames and bars, the
// pad pictures' two places with their sources per language, and the
// arrows between them.
std::vector<SpriteRow> showControl() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  rows.push_back(solid("back", 640, 360, 1280, 720, 0xFF181C24, kBackPri));
  rows.push_back(solid("title_base_01", 640, 90, 1280, 64, kTitleBase, kFramePri));
  rows.push_back(solid("title_base_02", 640, 126, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title_base_03", 640, 54, 1280, 4, kBar, kFramePri));
  static constexpr s32 kX[2] = {440, 840};
  for (s32 c = 0; c < 2; ++c) {
    rows.push_back(solid(numbered("sel_%02x", c + 1), kX[c], 350, 300, 48, kBar, kBarPri));
    rows.push_back(solid(numbered("sel_%02x", c + 1) + "_out", kX[c], 350, 320, 56, 0x80A0A8B0, kBarPri));
    rows.push_back(solid(numbered("sel_%02x", c + 4), kX[c], 350, 340, 260, kFrame, kPlatePri + 4));
    rows.push_back(solid(c == 0 ? "l" : "r", kX[c], 350, 300, 220, 0xFFFFFFFF, kPlatePri));
  }
  rows.push_back(pointer("cursor_r", 640, 350, 20, 40, menuArt::kRight, kFramePri));
  rows.push_back(pointer("cursor_l", 640, 350, 20, 40, menuArt::kLeft, kFramePri));
  s32 cell = 0;
  for (const char* name : {"ja_360", "jd_360", "ea_360", "ed_360"}) rows.push_back(picture(name, cell++));
  return rows;
}

// The advertisement: a backdrop per region and three panels per language
// suffix.
std::vector<SpriteRow> advertisement() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  rows.push_back(solid("ad_01", 640, 360, 1280, 720, 0xFF203048, kBackPri));
  rows.push_back(solid("ad_e_01", 640, 360, 1280, 720, 0xFF283850, kBackPri));
  static constexpr u32 kPanels[3] = {0xFF6A8AA8, 0xFF8AA86A, 0xFFA88A6A};
  for (const char* suffix : {"", "_e", "_f", "_s", "_i", "_ru", "_po", "_cz"})
    for (s32 n = 2; n <= 4; ++n)
      rows.push_back(solid("ad" + std::string(suffix) + numbered("_%02d", n), 640, 150 + 210 * (n - 2), 900, 170,
                           kPanels[n - 2], kPlatePri));
  return rows;
}

// The split-screen join: both characters' pictures side by side over
// their backgrounds, their markers, the title picture per language suffix
// and the band the prompt sits on.
std::vector<SpriteRow> splitJoin() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  rows.push_back(solid("pic_selbk", 330, 340, 520, 480, 0xFF203048, kBackPri));
  rows.push_back(solid("pic_selbk_02", 950, 340, 520, 480, 0xFF302048, kBackPri));
  rows.push_back(solid("pic_01", 330, 340, 300, 400, kPicture, kPlatePri));
  rows.push_back(solid("pic_02", 950, 340, 300, 400, 0xFFA87890, kPlatePri));
  rows.push_back(solid("sel_01", 330, 590, 300, 8, kArrow, kFramePri));
  rows.push_back(solid("sel_02", 950, 590, 300, 8, kArrow, kFramePri));
  for (const char* suffix : {"", "_ge", "_fr", "_sp", "_it", "_ru", "_po", "_cz"})
    rows.push_back(solid("title" + std::string(suffix), 640, 60, 600, 60, kTitleBase, kFramePri));
  rows.push_back(solid("black", 640, 524, 1280, 70, 0xC0000000, kFrontPri));
  return rows;
}

}  // namespace

std::vector<SpriteRow> rows(const std::string& page) {
  if (std::vector<SpriteRow> skirm = skirmLayouts::rows(page); !skirm.empty()) return skirm;
  if (page == "e3_stage") return demoStages();
  if (page == "tgs_control") return showControl();
  if (page == "trial_ad") return advertisement();
  if (page == "trial_split") return splitJoin();
  if (page == "top26") return mainMenu();
  if (page == "top02") return difficulty();
  if (page == "top03") return session();
  if (page == "top04") return continueStory();
  if (page == "top05") return chapters();
  if (page == "top27") return mainPlayer();
  if (page == "top20") return optionsTop();
  if (page == "top21") return optionsController();
  if (page == "top22" || page == "top25") return optionsBrightness();
  if (page == "top23") return optionsSound();
  if (page == "top24") return optionsSwitches();
  if (page == "top30" || page == "top31") return optionsList();
  if (page == "top14") return records();
  if (page == "credeits") return credits();
  if (page == "koukan_360") return exchange();
  if (page == "top16") return bonusHub();
  if (page == "top17") return library();
  if (page == "top18") return figures();
  if (page == "top19") return theatre();
  if (page == "top06") return onlineMenu();
  if (page == "top08") return searchSettings();
  if (page == "top07") return sessionList(true);
  if (page == "top09") return sessionList(false);
  if (page == "top15") return leaderboard();
  if (page == "top10") return settingsMenu();
  if (page == "top11") return outfits();
  if (page == "top12") return fourWay();
  if (page == "top13") return weaponSwitch();
  return {};
}

bool writeAll(const std::string& root) {
  const std::filesystem::path native = std::filesystem::path(root) / "nativePC";
  const std::filesystem::path folder = native / "id" / "jpn" / "menu";
  const std::filesystem::path solid = native / "system" / "texture" / "NullWhite.tex";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::create_directories(solid.parent_path(), error);
  if (error) return false;
  if (!std::filesystem::exists(solid) && !writeFormatFile(solid.string(), texWriter::white())) return false;
  if (!portraitArt::write(native.string()) || !stageArt::write(native.string()) ||
      !namePlateArt::write(native.string()) || !menuArt::write(native.string()) ||
      !chapterArt::write(native.string()))
    return false;
  std::filesystem::create_directories(native / "id" / "jpn" / "credits", error);
  // The extras' sheets are drawn once a run: every tree written takes the same bytes.
  static const std::vector<u8> kBonusSheets[] = {bonusArt::figureTexture(), bonusArt::eventTexture(),
                                                 bonusArt::paperTexture()};
  const char* const bonusPaths[] = {bonusArt::kFigureSheetPath, bonusArt::kEventSheetPath, bonusArt::kPaperSheetPath};
  // The item box's sheet, whose silhouettes the score-attack loadout shows.
  static const std::vector<u8> kItemSheet = itemBoxLayout::texture();
  std::filesystem::create_directories(native / "id" / "jpn" / "itembox", error);
  if (error || !writeFormatFile((native / "id" / "jpn" / "itembox" / "itembox_tex.tex").string(), kItemSheet))
    return false;
  for (size_t i = 0; i < std::size(kBonusSheets); ++i) {
    std::string file = (native / bonusPaths[i]).string() + ".tex";
    std::replace(file.begin(), file.end(), '\\', '/');
    if (!writeFormatFile(file, kBonusSheets[i])) return false;
  }
  for (const char* page : kPages) {
    const std::vector<u8> bytes = layoutWriter::build(rows(page));
    const bool credit = std::string(page) == "credeits";
    const std::string file = ((credit ? native / "id" / "jpn" / "credits" : folder) / (std::string(page) + ".lsp")).string();
    if (bytes.empty() || !writeFormatFile(file, bytes)) return false;
  }
  const std::filesystem::path buki = native / "id" / "jpn" / "buki";
  std::filesystem::create_directories(buki, error);
  if (error) return false;
  for (const char* page : kBukiPages) {
    const std::vector<u8> bytes = layoutWriter::build(rows(page));
    if (bytes.empty() || !writeFormatFile((buki / (std::string(page) + ".lsp")).string(), bytes)) return false;
  }
  const std::filesystem::path show = native / "id" / "jpn" / "show_E3";
  std::filesystem::create_directories(show, error);
  if (error) return false;
  for (const char* page : kShowPages) {
    const std::vector<u8> bytes = layoutWriter::build(rows(page));
    if (bytes.empty() || !writeFormatFile((show / (std::string(page) + ".lsp")).string(), bytes)) return false;
  }
  for (const skirmLayouts::Page& page : skirmLayouts::kPages) {
    const std::filesystem::path pageFolder = native / "id" / "jpn" / page.mFolder;
    std::filesystem::create_directories(pageFolder, error);
    const std::vector<u8> bytes = layoutWriter::build(skirmLayouts::rows(page));
    if (error || bytes.empty() || !writeFormatFile((pageFolder / (std::string(page.mName) + ".lsp")).string(), bytes))
      return false;
  }
  const std::vector<u8> hud = layoutWriter::build(rows(skirmLayouts::kHudPage));
  for (s32 language = 0; language < sInfoMan::kLanguageNum; ++language) {
    const std::filesystem::path cockpit = native / "id" / sInfoMan::languageFolder(language) / "cockpit";
    std::filesystem::create_directories(cockpit, error);
    if (error || hud.empty() || !writeFormatFile((cockpit / (std::string(skirmLayouts::kHudPage) + ".lsp")).string(), hud))
      return false;
  }
  return true;
}

}  // namespace menuPageLayouts
