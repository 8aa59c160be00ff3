// The title's and the loading screen's demo layouts and the title schedule.
#include "tools/interface/StartUpScreenLayouts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/interface/screen/uIdNowLoading00.h"
#include "game/interface/screen/uIdTitle00.h"
#include "tools/formats/SdlWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/logo/TitleArt.h"

namespace startUpScreenLayouts {

namespace {

using layoutWriter::KeyRow;
using layoutWriter::SpriteRow;

SpriteRow root() {
  SpriteRow row;
  row.mName = "SysRoot";
  row.mSprRect = {0, 0, 0, 0};
  return row;
}

// A solid sprite of w x h centred on (x, y) under `parent`, hidden until its
// screen shows it. A lower priority draws in front.
SpriteRow solid(const std::string& name, s32 parent, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri) {
  SpriteRow row;
  row.mName = name;
  row.mParent = parent;
  row.mSprRect = {-w / 2, -h / 2, w / 2, h / 2};
  row.mImageRect = {0, 0, 4, 4};
  row.mColor = colour;
  row.mTexture = menuPageLayouts::kSolidTexture;
  row.mPos = {f32(x), f32(y), 0};
  row.mPri = pri;
  row.mbShown = false;
  return row;
}

bool startsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// Two-digit number after a prefix ("ti_07_l" -> 7); 0 without one.
s32 numberAfter(const char* name, const char* prefix) {
  s32 n = 0;
  return std::sscanf(name + std::strlen(prefix), "%d", &n) == 1 ? n : 0;
}

constexpr u32 kSteel = 0xFF7088A0, kPale = 0xFFD8E0E8, kEmber = 0xFFE07830;
constexpr u32 kGlow = 0x60A0C0E0, kShade = 0xFF000000, kDim = 0xC0203040;

// The title's name and numeral, cut from its picture sheet at 4/5 of the
// sheet's size: the name's columns side by side from x 180 (their letters
// read "GREYWARD" across them), the numeral after it, both on y 210.
constexpr s32 kNameLeft = 180, kNameY = 210;
constexpr f32 kSheetScale = 0.8f;

s32 scaled(s32 texels) { return s32(std::lround(f32(texels) * kSheetScale)); }

// A sprite of the sheet's rectangle drawn w x h, its left edge at x.
SpriteRow sheetSprite(const char* name, s32 x, s32 y, s32 w, s32 h, titleArt::SheetRect texels, u32 pri) {
  SpriteRow row = solid(name, 0, x, y, w, h, 0xFFFFFFFF, pri);
  row.mSprRect = {0, -h / 2, w, h - h / 2};
  row.mImageRect = {texels.x0, texels.y0, texels.x1, texels.y1};
  row.mTexture = titleArt::kTexturePath;
  return row;
}

// Column `column` (from 0) of the name cut into `columns`.
SpriteRow nameColumn(const char* name, s32 column, u32 columns) {
  const titleArt::SheetRect& n = titleArt::kName;
  const s32 w = n.x1 - n.x0;
  const s32 t0 = n.x0 + column * w / s32(columns), t1 = n.x0 + (column + 1) * w / s32(columns);
  return sheetSprite(name, kNameLeft + scaled(t0 - n.x0), kNameY, scaled(t1 - t0), scaled(n.y1 - n.y0),
                     {t0, n.y0, t1, n.y1}, 70);
}

SpriteRow numeral(const char* name) {
  const titleArt::SheetRect& n = titleArt::kNumeral;
  const s32 nameEnd = kNameLeft + scaled(titleArt::kName.x1 - titleArt::kName.x0);
  return sheetSprite(name, nameEnd, kNameY, scaled(n.x1 - n.x0), scaled(n.y1 - n.y0), n, 67);
}

// Where each title sprite lies, by its name's family.
SpriteRow titleSprite(const char* name) {
  if (!std::strcmp(name, "back_l") || !std::strcmp(name, "pic_00") || !std::strcmp(name, "pic_00_g")) {
    // The backdrops from the sky's own texture: wholly opaque, they draw
    // without blending where their colour is opaque too.
    const titleArt::SheetRect whole{0, 0, titleArt::kSky.x1 - titleArt::kSky.x0, titleArt::kSky.y1 - titleArt::kSky.y0};
    SpriteRow row = sheetSprite(name, 0, 360, 1280, 720, whole, 90);
    row.mTexture = titleArt::kSkyTexturePath;
    return row;
  }
  if (startsWith(name, "cinesco_"))
    return solid(name, 0, 640, numberAfter(name, "cinesco_") == 1 ? 30 : 690, 1280, 60, kShade, 60);
  if (startsWith(name, "ti_")) return nameColumn(name, numberAfter(name, "ti_") - 1, titleArt::kNameColumns);
  if (startsWith(name, "cr_") && numberAfter(name, "cr_") > 0)
    return nameColumn(name, numberAfter(name, "cr_") - 1, titleArt::kStillColumns);
  if (startsWith(name, "cell_")) {
    const s32 column = scaled((titleArt::kName.x1 - titleArt::kName.x0) / s32(titleArt::kNameColumns));
    return solid(name, 0, kNameLeft + column * numberAfter(name, "cell_") - column / 2, 300, column - 8, 4, kSteel,
                 72);
  }
  if (!std::strcmp(name, "back_01_l")) return solid(name, 0, 640, 220, 1280, 200, kDim, 80);
  if (!std::strcmp(name, "5_l") || !std::strcmp(name, "5")) return numeral(name);
  // The numeral's glows, its tail and the still picture's crest glows take
  // no room: any plate behind the numeral would dim it against the band.
  if (startsWith(name, "5") || !std::strcmp(name, "light_l") || !std::strcmp(name, "c") || startsWith(name, "cr_"))
    return solid(name, 0, 1014, kNameY, 0, 0, kGlow, 69);
  // The prompt's words (every language shows the English ones) on a glow.
  if (startsWith(name, "any") || startsWith(name, "start")) {
    if (std::strstr(name, "_li") || std::strstr(name, "_g")) return solid(name, 0, 640, 580, 460, 56, kGlow, 51);
    return sheetSprite(name, 440, 580, 400, 45, startsWith(name, "any") ? titleArt::kPromptKeys : titleArt::kPromptPad,
                       50);
  }
  if (!std::strcmp(name, "r") || !std::strcmp(name, "tm")) return solid(name, 0, 1104, 150, 12, 12, kPale, 67);
  // The region logos: the maker's plate at the lower right (the full title's
  // "_cr_l", the still picture's "_cr"); its cells, glows and the logo's own
  // sprite take no room, so nothing is drawn over the plate's word.
  const std::string n = name;
  if (n.size() > 3 && (n.compare(2, std::string::npos, "_cr_l") == 0 || n.compare(2, std::string::npos, "_cr") == 0)) {
    const titleArt::SheetRect& m = titleArt::kMakerPlate;
    const s32 w = (m.x1 - m.x0) / 2, h = (m.y1 - m.y0) / 2;
    return sheetSprite(name, 1120 - w / 2, 420, w, h, m, 66);
  }
  return solid(name, 0, 1120, 420, 0, 0, kGlow, 65);
}

void addTitleSprite(void* user, const char* name) {
  static_cast<std::vector<SpriteRow>*>(user)->push_back(titleSprite(name));
}

// The loading sprites, laid out by family; the animated ones move over the
// screen's 600-frame cycle.
SpriteRow loadingSprite(const std::string& name, s32 parent) {
  const char* n = name.c_str();
  if (startsWith(n, "null_")) {
    SpriteRow row = solid(name, parent, 0, 0, 0, 0, 0xFFFFFFFF, 60);
    row.mTexture = nullptr;
    // The history entries' places: the caption's centre, the title's start,
    // the text's end.
    if (name == "null_history01") row.mPos = {640, 214, 0};
    if (name == "null_history02") row.mPos = {160, 540, 0};
    if (name == "null_history03") row.mPos = {1120, 600, 0};
    return row;
  }
  if (startsWith(n, "nowloading")) {
    SpriteRow row = solid(name, parent, 900 + 56 * numberAfter(n, "nowloading"), 660, 44, 28, kPale, 90);
    row.mKeys = {KeyRow{layoutWriter::kTrackColor, 0, 3, {}, 0x40FFFFFF},
                 KeyRow{layoutWriter::kTrackColor, 300, 3, {}, 0xFFFFFFFF},
                 KeyRow{layoutWriter::kTrackColor, 600, 3, {}, 0x40FFFFFF}};
    return row;
  }
  if (startsWith(n, "sel")) return solid(name, parent, 80 * numberAfter(n, "sel"), 100, 60, 12, kSteel, 92);
  if (startsWith(n, "bak")) return solid(name, parent, 640, 400, 1280, 400, kDim, 99);
  if (startsWith(n, "trash")) {
    const s32 i = numberAfter(n, "trash");
    SpriteRow row = solid(name, parent, (i * 151) % 1280, 300 + (i * 37) % 300, 10 + i % 5, 10 + i % 7, kSteel, 94);
    row.mKeys = {KeyRow{layoutWriter::kTrackPos, 0, 3, {row.mPos.x, row.mPos.y, 0}},
                 KeyRow{layoutWriter::kTrackPos, 600, 3, {row.mPos.x + 120, row.mPos.y - 60, 0}}};
    return row;
  }
  if (startsWith(n, "smoke")) {
    const s32 i = numberAfter(n, "smoke");
    return solid(name, parent, 100 * i, 600 - 10 * i, 140, 80, 0x40808890, 95);
  }
  // The caption pictures: the two halves beside the caption, and the
  // pictures shown instead of it.
  return solid(name, parent, 640, 200, 160, 8, kSteel, 88);
}

}  // namespace

std::vector<SpriteRow> title() {
  std::vector<SpriteRow> rows{root()};
  uIdTitle00::listSpriteNames(&addTitleSprite, &rows);
  return rows;
}

std::vector<u8> titleSchedule() {
  // Six seconds at the base rate: the title's reveal, its hold and its loop.
  constexpr u32 kFrames = 180;
  SdlWriter w;
  w.frameWord = kFrames;
  w.markerTrack = 0;
  w.tracks = {{1, 0, 0, "Marker", 0, {0, 60, 120}, {}}};
  return w.build();
}

std::vector<SpriteRow> loading() {
  std::vector<SpriteRow> rows{root()};
  for (u32 i = 1; const char* name = uIdNowLoading00::getSpriteName(i); ++i) rows.push_back(loadingSprite(name, 0));
  return rows;
}

std::vector<SpriteRow> show() {
  std::vector<SpriteRow> rows{root()};
  for (u32 i = 0; const char* name = uIdNowLoading00::getShowSpriteName(i); ++i) {
    const std::string n = name;
    SpriteRow row;
    if (n == "load01_null") {
      row = solid(n, 0, 0, 0, 0, 0, 0xFFFFFFFF, 60);
      row.mTexture = nullptr;
    } else if (n == uIdNowLoading00::kPadPictureSprite) {
      row = solid(n, 0, 640, 360, 512, 256, 0xFFFFFFFF, 80);
    } else if (n == "word") {
      row = solid(n, 0, 1080, 660, 240, 28, kPale, 70);
    } else {
      // The loops: a block that sweeps along the lower edge over 119 frames.
      row = solid(n, 0, 200 + 40 * s32(i), 620, 24, 24, startsWith(name, "load08") ? kEmber : kSteel, 75);
      row.mKeys = {KeyRow{layoutWriter::kTrackPos, 0, 3, {row.mPos.x, row.mPos.y, 0}},
                   KeyRow{layoutWriter::kTrackPos, 119, 3, {row.mPos.x + 600, row.mPos.y, 0}}};
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<u8> padPicture(u32 controlType, u32 language) {
  constexpr u32 kW = 64, kH = 32;
  texWriter::Texture t;
  t.width = kW;
  t.height = kH;
  t.code = 21;  // 32-bit RGBA, one level
  // Grey levels only, so the file's swapped red and blue do not matter: a
  // pale body with two grips, one dark button per control type along its
  // top, and a band at the bottom whose width counts the language.
  texWriter::fillPattern(&t, [&](u32, u32, u32 i) -> u8 {
    const u32 x = (i / 4) % kW, y = (i / 4) / kW;
    const bool grip = y >= 20 && y < 28 && ((x >= 8 && x < 20) || (x >= 44 && x < 56));
    const bool body = grip || (y >= 6 && y < 20 && x >= 8 && x < 56);
    const bool button = y >= 9 && y < 13 && x >= 30 && x < 30 + 5 * (controlType + 1) && (x - 30) % 5 < 4;
    const bool band = y >= 29 && x < 7 * (language + 1);
    if (i % 4 == 3) return body || band ? 0xFF : 0x00;
    return button ? 0x30 : band ? 0x90 : 0xE0;
  });
  return texWriter::build(t);
}

}  // namespace startUpScreenLayouts
