// The score-attack menus' demo layouts.
#include "tools/interface/SkirmLayouts.h"

#include "game/interface/screen/uIdSkirmMenu.h"
#include "tools/interface/CockpitLayout.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/NamePlateArt.h"
#include "tools/model/PortraitArt.h"
#include "tools/model/StageArt.h"

namespace skirmLayouts {

namespace {

using layoutWriter::SpriteRow;

constexpr const char* kSolidTexture = "system\\texture\\NullWhite";
// The item of the first picture (142, which an unknown item shows too).
constexpr u32 kFirstPictureItem = 0x0101;
// A lower priority draws over a higher one: the backdrop lies under
// everything, the bars under the texts' plates.
constexpr u32 kBackPri = 200, kPlatePri = 150, kBarPri = 120, kFramePri = 110;
constexpr u32 kBar = 0x70305878, kBand = 0xFF000000, kLine = 0xFFB0B8C0, kFrame = 0xA0203040;

SpriteRow solid(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri) {
  return layoutWriter::centredSprite(name, x, y, w, h, colour, pri, kSolidTexture, ZeRect{0, 0, 4, 4});
}

std::string numbered(const char* format, s32 n) { return layoutWriter::numberedName(format, n); }

std::vector<SpriteRow> root() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  return rows;
}

// A character's portrait from the portraits' sheet, its cell cut to the
// sprite's shape.
SpriteRow portrait(const std::string& name, s32 x, s32 y, s32 w, s32 h, s32 character, u32 colour, u32 pri) {
  return layoutWriter::centredSprite(name, x, y, w, h, colour, pri, portraitArt::kTexturePath,
                                     portraitArt::croppedCell(u32(character), w, h));
}

// The wide-screen bands and the line under the title plates, which both
// pages show.
void addBands(std::vector<SpriteRow>& rows) {
  rows.push_back(solid("cinesco_01", 640, 30, 1280, 60, kBand, kFramePri));
  rows.push_back(solid("cinesco_02", 640, 690, 1280, 60, kBand, kFramePri));
}

// The entry screen: the backdrop (tinted by the screen), the mode's title
// plates in every language's numbering, the ten characters' portraits in a
// row, the entries' bars and the variant page's frames.
std::vector<SpriteRow> entry() {
  std::vector<SpriteRow> rows = root();
  rows.push_back(solid("haikei_001", 640, 360, 1280, 720, 0xFF5A6A7A, kBackPri));
  addBands(rows);
  rows.push_back(solid("line_000", 640, 440, 1280, 2, kLine, kFramePri));
  // The title: a plate per language picture, all in the same place.
  for (s32 n : {0x02, 0x10, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x30})
    rows.push_back(solid(numbered("title_%03x", n), 640, 120, 560, 70, 0xE0283848, kPlatePri));
  rows.push_back(solid("title_004", 640, 120, 600, 90, 0xFF182430, kPlatePri + 5));
  rows.push_back(solid("title_005", 640, 168, 600, 4, 0xFFC08040, kPlatePri - 5));
  rows.push_back(solid("title_011", 640, 72, 600, 4, 0xFFC08040, kPlatePri - 5));
  // The characters, a portrait each in the row across the middle.
  for (s32 c = 0; c < 10; ++c)
    rows.push_back(portrait(numbered("title_%03x", 0x40 + c), 190 + 100 * c, 300, 84, 150, c, 0xFFFFFFFF, kPlatePri));
  for (s32 bar = 1; bar <= 5; ++bar) rows.push_back(solid(numbered("sel_%02d", bar), 640, 0, 300, 40, kBar, kBarPri));
  // The variant page's frames: the heading's band, the entries' and the
  // description's plates.
  rows.push_back(solid("mode_006", 640, 96, 1280, 70, 0xC0101820, kPlatePri + 10));
  rows.push_back(solid("mode_00b", 640, 392, 640, 150, kFrame, kPlatePri + 10));
  rows.push_back(solid("mode_00c", 640, 318, 640, 2, kLine, kFramePri));
  rows.push_back(solid("mode_00d", 640, 466, 640, 2, kLine, kFramePri));
  rows.push_back(solid("mode_00e", 640, 527, 1100, 50, kFrame, kPlatePri + 10));
  rows.push_back(solid("mode_00f", 640, 132, 1280, 3, kLine, kFramePri));
  return rows;
}

// The menus' title frame (the frame the menu base shows with its title).
void addTitleFrame(std::vector<SpriteRow>& rows) {
  rows.push_back(solid("title_base", 640, 96, 1280, 64, 0xC0101820, kFramePri));
  rows.push_back(solid("title_base_02", 640, 132, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title_base_03", 640, 60, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title", 640, 96, 400, 40, kBar, kFramePri));
}

// The stage selection: seven carousel places with their frames, the centre
// frame and the arrows; the stage pictures and the locked plate the places
// take their images from, the records' plate and the rule page's bars.
std::vector<SpriteRow> stages() {
  std::vector<SpriteRow> rows = root();
  addTitleFrame(rows);
  for (s32 i = 1; i <= 7; ++i) {
    rows.push_back(solid(numbered("pic_%02d", i), 0, 220, 240, 150, 0xFFFFFFFF, kPlatePri));
    rows.push_back(solid(numbered("select_%02d", i), 0, 220, 256, 166, kFrame, kPlatePri + 5));
  }
  rows.push_back(solid("select", 640, 220, 262, 172, 0xC0E0A040, kPlatePri + 5));
  rows.push_back(solid("left", 470, 220, 20, 60, 0xFFE0E0E0, kFramePri));
  rows.push_back(solid("right", 810, 220, 20, 60, 0xFFE0E0E0, kFramePri));
  rows.push_back(solid("records", 640, 450, 1000, 230, kFrame, kBackPri));
  // The places copy their pictures from the stages' sheet, the lobby's.
  for (s32 n = 1; n <= 8; ++n)
    rows.push_back(layoutWriter::centredSprite(numbered("st_%02d", n), 0, 0, 32, 32, 0xFFFFFFFF, 0,
                                               stageArt::kTexturePath, stageArt::cell(u32(n - 1))));
  rows.push_back(solid("ch00", 0, 0, 32, 32, 0xFF404040, 0));
  for (s32 bar = 3; bar <= 6; ++bar) rows.push_back(solid(numbered("sel_%02d", bar), 640, 0, 300, 40, kBar, kBarPri));
  return rows;
}

// An image source: a texel row of its own, so that a copied picture tells
// which it is.
SpriteRow source(const std::string& name, s32 texel, u32 colour) {
  SpriteRow row = solid(name, 0, 0, 32, 32, colour, 0);
  row.mImageRect = {0, texel % 64, 4, texel % 64 + 1};
  return row;
}

// What the session settings and the lobby show on the same layout: the
// frame plates, the stage's picture, each row's plate and status plate, the
// cursor frame and the hint's button.
void addSessionNodes(std::vector<SpriteRow>& rows) {
  rows.push_back(solid("bg_131", 640, 360, 1240, 560, 0xFF1C242E, kBackPri - 5));
  static constexpr s32 kFrameX[6] = {328, 952, 328, 952, 640, 640};
  static constexpr s32 kFrameY[6] = {360, 360, 490, 490, 200, 572};
  static constexpr s32 kFrameW[6] = {560, 560, 560, 560, 1200, 1200};
  static constexpr s32 kFrameH[6] = {200, 200, 60, 60, 80, 50};
  for (s32 i = 0; i < 6; ++i)
    rows.push_back(solid(numbered("waku_%03x", 0x4E + i), kFrameX[i], kFrameY[i], kFrameW[i], kFrameH[i], kFrame,
                         kPlatePri + 20));
  for (s32 n = 0; n < 8; ++n)
    rows.push_back(layoutWriter::centredSprite(numbered("stage_%03x", 70 + n), 640, 200, 240, 70, 0xFFFFFFFF, kPlatePri,
                                               stageArt::kTexturePath, stageArt::cell(u32(n))));
  for (s32 r = 0; r < 2; ++r) {
    const s32 x = r == 0 ? 328 : 952;
    // The row's portrait, its picture copied from the row's character.
    rows.push_back(solid(numbered("slot_%03x", 31 * r + 35), x, 300, 120, 120, 0xFFFFFFFF, kPlatePri));
    rows.push_back(solid(numbered("slot_%03x", 31 * r + 36), x + 200, 160, 24, 24, 0xFF60C060, kFramePri));
    rows.push_back(solid(numbered("slot_%03x", 31 * r + 37), x, 360, 520, 60, 0xC0101820, 40));
    rows.push_back(solid(numbered("slot_%03x", 31 * r + 38), x, 359, 300, 56, 0xC0306030, 45));
    rows.push_back(solid(numbered("haikei_%03x", r + 3), x, 360, 540, 300, 0xFF202830, kPlatePri + 15));
  }
  rows.push_back(solid("sel", 315, 369, 580, 220, 0x60E0A040, kPlatePri + 18));
  rows.push_back(solid("buttom", 966, 572, 36, 36, 0xFFE0E0E0, kFramePri));
  // The lobby's rows: the loadout anchor of row 1, the lines under the
  // character's name and rank, and the pictures the rows copy (the lobby
  // portraits and the empty row's).
  rows.push_back(solid("null_03", 688, 222, 8, 8, 0x00000000, kPlatePri));
  for (s32 r = 0; r < 2; ++r) {
    const s32 x = r == 0 ? 328 : 952;
    rows.push_back(solid(numbered("line_%03x", 2 * r + 292), x, 490, 520, 2, kLine, kFramePri));
    rows.push_back(solid(numbered("line_%03x", 2 * r + 293), x, 530, 520, 2, kLine, kFramePri));
  }
  for (s32 c = 0; c < 10; ++c)
    rows.push_back(portrait(numbered("char_%03x", 132 + c), 0, 0, 120, 120, c, 0xFFFFFFFF, 0));
  rows.push_back(source("haikei_0e1", 50, 0xFF202830));
}

// The character selection: the large picture on the left with its frame,
// the row of portraits (two layers each) with their small icons, the cursor
// frame and the arrows, the name plates, the rank labels of the languages,
// the loadout's nine places of slot 0 (their frames and item places) and
// the picture sources the screen copies from.
std::vector<SpriteRow> characters() {
  std::vector<SpriteRow> rows = root();
  addTitleFrame(rows);
  addBands(rows);
  rows.push_back(solid("bg_000", 640, 360, 1280, 720, 0xFF303A46, kBackPri));
  rows.push_back(solid("bg_001", 640, 335, 1280, 110, 0xFF222A34, kBackPri - 10));
  rows.push_back(solid("bg_002", 760, 560, 1000, 200, 0xFF26303C, kBackPri - 10));
  rows.push_back(solid("charsel_0e7", 831, 335, 660, 100, kFrame, kBackPri - 20));
  rows.push_back(solid("charsel_0f5", 250, 400, 316, 436, 0xFF101820, kPlatePri + 10));
  rows.push_back(solid("charsel_0f6", 250, 400, 300, 420, 0xFFFFFFFF, kPlatePri));
  const u32* const kShades = namePlateArt::kShades;
  for (s32 c = 0; c < 10; ++c) {
    const s32 x = 543 + 64 * c;
    rows.push_back(portrait(numbered("charsel_%03x", 0xF7 + c), x, 335, 58, 80, c, 0xFFFFFFFF, 90));
    rows.push_back(portrait(numbered("charsel_%03x", 0x101 + c), x, 335, 58, 80, c, 0x80FFFFFF, 90));
    rows.push_back(solid(numbered("charsel_%03x", 0xE8 + c), x, 388, 20, 6, kShades[c], kFramePri));
  }
  // The cursor frame lies behind the portraits: a rim round the one it is on.
  rows.push_back(solid("charsel_0f4", 543, 335, 66, 88, 0xFFF0C040, 95));
  rows.push_back(solid("charsel_0f2", 1165, 335, 14, 50, 0xFFE0E0E0, kFramePri));
  rows.push_back(solid("charsel_0f3", 497, 335, 14, 50, 0xFFE0E0E0, kFramePri));
  rows.push_back(solid("charsel_10b", 760, 470, 300, 30, 0xFFFFFFFF, kPlatePri));
  rows.push_back(solid("charsel_10c", 760, 504, 300, 8, 0xFFFFFFFF, kPlatePri));
  rows.push_back(solid("charsel_11e", 760, 528, 300, 20, 0xFFFFFFFF, kPlatePri));
  // The rank label of each language's numbering, the word on the plates' sheet.
  for (s32 n : {0x123, 0x160, 0x158, 0x159, 0x222, 0x221, 0x220})
    rows.push_back(layoutWriter::centredSprite(numbered("charsel_%03x", n), 598, 594, 120, 36, 0xFFFFFFFF, kPlatePri,
                                               namePlateArt::kTexturePath, namePlateArt::kRankLabelCell));
  rows.push_back(solid("null_02", 388, 412, 8, 8, 0x00000000, kPlatePri));
  // The loadout's nine places in a row above the lower band, clear of the
  // rank and the button guide; an item's picture is twice as wide as tall.
  for (s32 i = 0; i < 9; ++i) {
    const s32 x = 470 + 62 * i;
    rows.push_back(solid(numbered("slot_%03x", 8 + i), x, 637, 58, 44, 0xFF182028, kPlatePri + 5));
    rows.push_back(solid(numbered("slot_%03x", 17 + i), x, 637, 54, 40, 0xFF3A4654, kPlatePri + 4));
    rows.push_back(solid(numbered("slot_%03x", 26 + i), x, 637, 52, 26, 0xFFFFFFFF, kPlatePri));
  }
  // The sources: the large pictures (the portraits cut to the large
  // frame's shape), the three plates per character and the item pictures.
  for (s32 c = 0; c < 10; ++c) rows.push_back(portrait(numbered("charsel_%03x", 0x12A + c), 0, 0, 300, 420, c, 0xFFFFFFFF, 0));
  // The name plates (the name, its line, the outfit) the screen copies into
  // "charsel_10b", "charsel_10c" and "charsel_11e"; one set for every
  // language, which all read the same words.
  for (u32 p = 0; p < namePlateArt::kPlateNum; ++p)
    for (u32 c = 0; c < namePlateArt::kCharaNum; ++c)
      rows.push_back(layoutWriter::centredSprite(numbered("charsel_%03x", s32(0x170 + 0x10 * p + c)), 0, 0, 32, 32,
                                                 0xFFFFFFFF, 0, namePlateArt::kTexturePath,
                                                 namePlateArt::plateCell(c, p)));
  // The item pictures: the item box's silhouette of the picture's item.
  u32 itemOf[67] = {};
  for (u32 id = 0x0800; id-- > 0;) {
    const s32 n = skirmMenu::itemPicture(id) - 142;
    if (n > 0 || id == kFirstPictureItem) itemOf[n] = id;
  }
  for (s32 n = 142; n <= 208; ++n)
    rows.push_back(layoutWriter::centredSprite(numbered("item_%03x", n), 0, 0, 64, 32, 0xFFFFFFFF, 0,
                                               itemBoxLayout::kTexturePath,
                                               itemBoxLayout::shapeCell(itemBoxLayout::shapeOfItem(itemOf[n - 142]))));
  addSessionNodes(rows);
  return rows;
}

// The online menus (entry, join method, search settings): the title frame,
// a plate behind the rows, the rows' bars, the value rows' lines and side
// arrows, the description's plate.
std::vector<SpriteRow> onlineMenu() {
  std::vector<SpriteRow> rows = root();
  rows.push_back(solid("haikei_000", 640, 360, 1280, 720, 0xFF26303C, kBackPri));
  addTitleFrame(rows);
  addBands(rows);
  rows.push_back(solid("waku_000", 640, 350, 1000, 300, kFrame, kPlatePri + 10));
  rows.push_back(solid("waku_001", 640, 572, 1100, 50, kFrame, kPlatePri + 10));
  for (s32 bar = 1; bar <= 8; ++bar) rows.push_back(solid(numbered("bar_%02d", bar), 640, 0, 300, 40, kBar, kBarPri));
  // The third value row (the versus search's) stands at 350.
  static constexpr s32 kLineYs[] = {250, 300, 350};
  for (s32 i = 0; i < 3; ++i) {
    const s32 n = 2 * (i + 1);
    rows.push_back(solid(numbered("line_%02d", n), 640, kLineYs[i] + 22, 900, 2, kLine, kFramePri));
    rows.push_back(solid(numbered("left_%02d", n), 700, kLineYs[i], 14, 30, 0xFFE0E0E0, kFramePri));
    rows.push_back(solid(numbered("right_%02d", n), 960, kLineYs[i], 14, 30, 0xFFE0E0E0, kFramePri));
  }
  return rows;
}

// The versus entry: a backdrop per language (the screen shows the user's),
// the bands and the two entries' bars.
std::vector<SpriteRow> versusEntry() {
  std::vector<SpriteRow> rows = root();
  for (s32 language = 0; language < 9; ++language)
    rows.push_back(solid(numbered("haikei_%03x", language), 640, 360, 1280, 720, 0xFF3A2A2A + 0x020000 * u32(language),
                         kBackPri));
  addBands(rows);
  rows.push_back(solid("waku_000", 640, 567, 700, 110, kFrame, kPlatePri + 10));
  for (s32 bar = 1; bar <= 2; ++bar) rows.push_back(solid(numbered("sel_%02d", bar), 640, 0, 300, 40, kBar, kBarPri));
  return rows;
}

// The versus session settings and lobby: four places in a two-by-two grid,
// each with its frame and name plate, the stage's picture, the cursor frame.
std::vector<SpriteRow> versusPlaces() {
  std::vector<SpriteRow> rows = root();
  rows.push_back(solid("bg_000", 640, 360, 1280, 720, 0xFF26303C, kBackPri));
  addTitleFrame(rows);
  addBands(rows);
  static constexpr s32 kX[2] = {382, 896}, kY[2] = {247, 489};
  for (s32 p = 0; p < 4; ++p) {
    const s32 x = kX[p & 1], y = kY[p >> 1];
    rows.push_back(solid(numbered("haikei_%03x", 3 + p), x, y, 500, 220, 0xFF202830, kPlatePri + 15));
    rows.push_back(solid(numbered("message_%03x", 209 + p), x, y, 440, 56, 0xC0101820, 40));
  }
  for (s32 n = 0; n < 8; ++n)
    rows.push_back(solid(numbered("stage_%03x", 70 + n), 640, 368, 200, 44, 0xFF4A5A6A + 0x080808 * u32(n), kPlatePri));
  rows.push_back(solid("sel", 382, 247, 510, 230, 0x60E0A040, kPlatePri + 18));
  return rows;
}

// The rules pictures: a panel per kind family and language, with a band
// that tells the families apart.
std::vector<SpriteRow> versusRules() {
  std::vector<SpriteRow> rows = root();
  for (const char family : {'l', 'v'})
    for (const char language : std::string("jegfsirpc")) {
      const std::string name = std::string("s") + family + "_" + language;
      rows.push_back(solid(name, 640, 360, 1000, 520, family == 'l' ? 0xF0203848 : 0xF0482820, 30));
    }
  return rows;
}

// The match HUD: each panel's score groups (a plate, six digits and a
// place), the banners, the combo counter and its total, the notices, and
// the glyphs the HUD copies its digits from, on the cockpit's sheet.
std::vector<SpriteRow> matchHud() {
  std::vector<SpriteRow> rows = root();
  const auto at = [&](const std::string& name, s32 parent, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri) {
    SpriteRow row = solid(name, x, y, w, h, colour, pri);
    row.mParent = parent;
    row.mTexture = cockpitLayout::kTexturePath;
    row.mImageRect = cockpitLayout::kWhiteCell;
    rows.push_back(row);
    return s32(rows.size() - 1);
  };
  const auto glyph = [&](const std::string& name, s32 digit) {
    const s32 n = at(name, 0, 0, 0, cockpitLayout::kGlyphW, cockpitLayout::kGlyphH, 0xFFFFFFFF, 0);
    rows[size_t(n)].mImageRect = cockpitLayout::glyphCell(digit);
  };
  // Glyphs: the score digits, the places (1st to 4th), the time digits and
  // the combo digits; the team marks are plates.
  for (s32 d = 0; d <= 9; ++d) glyph(numbered("no%02d", d), d);
  glyph("no10", 0);
  for (s32 p = 0; p < 4; ++p) glyph(numbered("no%02d", 11 + p), p + 1);
  for (s32 d = 0; d <= 9; ++d) glyph(numbered("no%02d", 15 + d), d);
  for (s32 m = 25; m <= 28; ++m) at(numbered("no%02d", m), 0, 0, 0, 20, 20, m < 27 ? 0xFFE0A040 : 0x80FFFFFF, 60);
  for (s32 d = 0; d <= 9; ++d) glyph(numbered("combo_no%02d", d), d);
  // Score groups: the frame, its plate, six digits and the place.
  const s32 scores = at("null_score", 0, 40, 40, 0, 0, 0xFFFFFFFF, 70);
  static constexpr const char* kGroups[4] = {"null_score01", "null_score02", "null_score03", "null_score04"};
  static constexpr s32 kGroupY[4] = {0, 52, 89, 102};
  s32 score = 0;
  for (s32 g = 0; g < 4; ++g) {
    const s32 frame = at(kGroups[g], scores, 0, g == 0 ? 0 : 20 + 40 * g, 0, 0, 0xFFFFFFFF, 70);
    (void)kGroupY;
    at(numbered("score%02d", score++), frame, 110, 16, g == 0 ? 250 : 200, g == 0 ? 44 : 34, 0xC0102030, 80);
    for (s32 k = 0; k < 6; ++k)
      at(numbered("score%02d", score++), frame, 20 + 28 * k + 8, 16, g == 0 ? 24 : 20, g == 0 ? 32 : 26, 0xFFFFFFFF, 70);
    at(numbered("score%02d", score++), frame, 215, 16, 20, 26, 0xFFFFFFFF, 70);
    if (g == 0) at("score40", frame, 0, 0, 0, 0, 0xFFFFFFFF, 70);
  }
  // The start and finish banners across the middle.
  const s32 mission0 = at("null0_mission", 0, 640, 300, 0, 0, 0xFFFFFFFF, 70);
  const s32 mission = at("null_mission", mission0, 0, 0, 0, 0, 0xFFFFFFFF, 70);
  at("mission01", mission, 0, 0, 900, 90, 0xD0203C60, 80);
  at("mission02", mission, 0, 0, 300, 40, 0xFFF0C040, 75);
  at("mission03", mission, 0, 0, 900, 90, 0xD0602020, 80);
  for (s32 m = 4; m <= 7; ++m) at(numbered("mission%02d", m), mission, -390 + 260 * (m - 4), 60, 120, 6, 0xFFE0E0E0, 75);
  at("mission08", mission, 0, -48, 1000, 4, 0xFFE0E0E0, 75);
  at("mission09", mission, 0, 48, 1000, 4, 0xFFE0E0E0, 75);
  // The combo counter on the right, its total under it.
  const s32 combo0 = at("null0_combo", 0, 1120, 230, 0, 0, 0xFFFFFFFF, 70);
  const s32 combo = at("null_combo", combo0, 0, 0, 200, 60, 0xC0203048, 80);
  for (s32 k = 0; k < 3; ++k) at(numbered("combo%02d", k + 1), combo, -60 + 28 * k, 0, 24, 32, 0xFFFFFFFF, 70);
  at("combo04", combo, 50, 0, 60, 20, 0xFFF0C040, 75);
  at("combo05", combo, 0, 30, 200, 4, 0xFFF0C040, 75);
  const s32 total0 = at("null0_combototal", 0, 1100, 300, 0, 0, 0xFFFFFFFF, 70);
  const s32 total = at("null_combototal", total0, 0, 0, 240, 44, 0xC0203048, 80);
  for (s32 k = 0; k < 6; ++k) at(numbered("combo%02d", k + 6), total, -70 + 26 * k, 0, 22, 28, 0xFFFFFFFF, 70);
  at("combo12", total, 0, 24, 240, 3, 0xFFF0C040, 75);
  // The bonus time under the scores, the bonus and the time bonus.
  const s32 bonusTime = at("null_bonustime", 0, 723, 64, 0, 0, 0xFFFFFFFF, 70);
  at("bonus01", bonusTime, 0, 0, 180, 36, 0xC0A04020, 80);
  at("bonus02", bonusTime, -100, 0, 12, 36, 0xFFF0C040, 75);
  at("bonus03", bonusTime, 100, 0, 12, 36, 0xFFF0C040, 75);
  const s32 bonus0 = at("null0_bonus", 0, 1100, 370, 0, 0, 0xFFFFFFFF, 70);
  const s32 bonus = at("null_bonus", bonus0, 0, 0, 240, 44, 0xC0402030, 80);
  at("bonus04", bonus, -100, 0, 20, 28, 0xFFF0C040, 75);
  for (s32 k = 0; k < 4; ++k) at(numbered("bonus%02d", k + 5), bonus, -70 + 26 * k, 0, 22, 28, 0xFFFFFFFF, 70);
  at("bonus09", bonus, 40, 0, 12, 28, 0xFFF0C040, 75);
  for (s32 k = 0; k < 2; ++k) at(numbered("bonus%02d", k + 10), bonus, 66 + 26 * k, 0, 22, 28, 0xFFFFFFFF, 70);
  at("bonus12", bonus, 0, 24, 240, 3, 0xFFF0C040, 75);
  const s32 time0 = at("null0_time", 0, 640, 110, 0, 0, 0xFFFFFFFF, 70);
  const s32 time = at("null_time", time0, 0, 0, 0, 0, 0xFFFFFFFF, 70);
  at("time01", time, 0, 0, 160, 44, 0xC0204030, 80);
  at("time02", time, -14, 0, 24, 32, 0xFFFFFFFF, 70);
  at("time03", time, 14, 0, 24, 32, 0xFFFFFFFF, 70);
  at("time04", time, 60, 0, 20, 20, 0xFFF0C040, 75);
  return rows;
}

void addVersusResults(std::vector<SpriteRow>& rows);

// The results: the backdrop, the title and prompt bands; score attack's
// five row plates with their frames and the rank letters on the cockpit's
// sheet, or versus's row plates of both variants with the cursor.
std::vector<SpriteRow> results(bool versus) {
  std::vector<SpriteRow> rows = root();
  const auto sheet = [&](const std::string& name, s32 x, s32 y, s32 w, s32 h, const ZeRect& cell, u32 colour) {
    SpriteRow row = solid(name, x, y, w, h, colour, 60);
    row.mTexture = cockpitLayout::kTexturePath;
    row.mImageRect = cell;
    rows.push_back(row);
  };
  rows.push_back(solid("haikei_00", 640, 360, 1280, 720, 0xFF1C2430, kBackPri));
  rows.push_back(solid("tbase_00", 640, 95, 1280, 66, 0xFF0E141C, kBackPri - 10));
  rows.push_back(solid("tbase_01", 640, 130, 1280, 3, 0xFFC09040, kBackPri - 12));
  rows.push_back(solid("mesbase_00", 640, 636, 1280, 48, 0xFF0E141C, kBackPri - 10));
  rows.push_back(solid("mesbase_01", 640, 611, 1280, 3, 0xFFC09040, kBackPri - 12));
  SpriteRow title = solid("null_title", 0, 0, 0, 0, 0x00FFFFFF, kBackPri);
  rows.push_back(title);
  if (versus) {
    addVersusResults(rows);
    return rows;
  }
  // Score attack: a plate per row, the values' frames beside the labels.
  static constexpr s32 kRowY[5] = {337, 387, 437, 487, 562};
  for (s32 r = 0; r < 5; ++r) {
    const s32 y = kRowY[r] + 16;
    rows.push_back(solid(numbered("base_%d0", r + 1), 590, y, 980, 42, 0xFF2A3644, kPlatePri));
    rows.push_back(solid(numbered("base_%d1", r + 1), 880, y, 360, 36, 0xFF34465A, kPlatePri - 5));
    if (r < 4) rows.push_back(solid(numbered("base_%d2", r + 1), 1066, y, 10, 36, 0xFFC09040, kPlatePri - 6));
  }
  rows.push_back(solid("waku_00", 590, 318, 1000, 2, 0xFFC09040, kFramePri));
  rows.push_back(solid("waku_01", 590, 600, 1000, 2, 0xFFC09040, kFramePri));
  for (s32 w = 2; w <= 3; ++w) rows.push_back(solid(numbered("waku_%02d", w), w == 2 ? 90 : 1090, 459, 2, 282, 0xFFC09040, kFramePri));
  // The rank: a letter plate per rank, in both forms of the letters.
  static constexpr const char* kRanks[7] = {"SS", "S", "A", "B", "C", "D", "-"};
  static constexpr s32 kRankWord[7] = {cockpitLayout::kWordGradeSS, cockpitLayout::kWordGradeS,
                                       cockpitLayout::kWordGradeA,  cockpitLayout::kWordGradeB,
                                       cockpitLayout::kWordGradeC,  cockpitLayout::kWordGradeD,
                                       cockpitLayout::kWordRankNone};
  static constexpr u32 kRankColour[7] = {0xFFFFD040, 0xFFFFE080, 0xFF80E0FF, 0xFFA0FFA0,
                                         0xFFE0E0E0, 0xFFC0A0A0, 0xFF909090};
  for (s32 k = 0; k < 7; ++k) {
    const ZeRect& cell = cockpitLayout::kWordCell[kRankWord[k]];
    const s32 w = cell.right - cell.left;
    for (const char* form : {"", "r"})
      sheet(std::string("40_") + form + kRanks[k], 1010 - w / 2, kRowY[3] + 16, w * 3 / 4, 48, cell, kRankColour[k]);
  }
  return rows;
}

void addVersusResults(std::vector<SpriteRow>& rows) {
  for (s32 w = 0; w <= 3; ++w) rows.push_back(solid(numbered("waku_%02d", w), 640, 136 + 112 * w, 1180, 2, 0xFFC09040, kFramePri));
  for (s32 w = 4; w <= 7; ++w) rows.push_back(solid(numbered("waku_%02d", w), 640, 120 + 4 * w, 1180, 2, 0xFFC09040, kFramePri));
  static constexpr s32 kVersusY[2][4] = {{171, 283, 395, 507}, {186, 269, 410, 493}};
  for (s32 v = 0; v < 2; ++v)
    for (s32 r = 0; r < (v == 0 ? 4 : 2); ++r)
      for (s32 c = 0; c < (v == 0 ? 5 : 6); ++c) {
        const s32 tens = v == 0 ? 10 * (r + 1) : 50 + 10 * r;
        const s32 y = v == 0 ? kVersusY[0][r] : kVersusY[1][2 * r];
        rows.push_back(solid(numbered("base_%02d", tens + c), 240 + 200 * c, y, 190, 34, 0xFF2A3644, kPlatePri + 2));
      }
  rows.push_back(solid("null_70", 60, 144, 1140, 60, 0x00FFFFFF, kPlatePri + 10));
  for (s32 k = 1; k <= 3; ++k)
    rows.push_back(solid(numbered("cursor_%02d", k), 640, 0, 1180 - 20 * k, 70 - 6 * k, 0xFFFFE0A0, kPlatePri - 10));
}

bool isResultsName(const std::string& name) {
  return name.size() == 8 && name.rfind("result0", 0) == 0 && name[7] >= '1' && name[7] <= '8';
}

}  // namespace

std::vector<SpriteRow> rows(const std::string& page) {
  // The results by name: "result01".."08" score attack's, "vs_" before it
  // versus's (the tool's page names; the files keep the results' names).
  if (isResultsName(page)) return results(false);
  if (page.rfind("vs_", 0) == 0 && isResultsName(page.substr(3))) return results(true);
  if (page == "skirm_04") return characters();
  if (page == "cp_skirm_360") return matchHud();
  if (page == "skirm_00") return entry();
  if (page == "versus_02") return stages();
  if (page == "versus_01" || page == "versus_04" || page == "versus_05") return onlineMenu();
  if (page == "versus_00") return versusEntry();
  if (page == "versus_03") return versusPlaces();
  if (page == "versus_10") return versusRules();
  return {};
}

std::vector<SpriteRow> rows(const Page& page) {
  const std::string name = page.mName;
  if (isResultsName(name)) return results(std::string(page.mFolder) == "versus");
  return rows(name);
}

}  // namespace skirmLayouts
