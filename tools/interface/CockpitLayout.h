// The demo tree's cockpit layout "id\<language>\cockpit\cp_life_360": one
// sprite for every node name the HUD looks up, in the HUD's node order,
// under the anchors the HUD places. Its texture is a sheet of our own: a
// white block for the plain nodes (the HUD's tints show on it), DejaVu
// digits and signs, and silhouettes of the demo's weapons and items.
#pragma once

#include <string_view>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"
#include "tools/interface/LayoutWriter.h"

namespace cockpitLayout {

constexpr const char* kTexturePath = "id\\cockpit\\cp_life_tex";
constexpr u32 kTextureSize = 512;

// ---- The sheet: the white block, a row of glyph cells, rows of icon cells.
constexpr ZeRect kWhiteCell{0, 0, 16, 16};
constexpr s32 kGlyphW = 24, kGlyphH = 32, kGlyphTop = 16;
// Glyph cells 0-9 the digits, then these signs.
enum Glyph : s32 { kGlyphInfinity = 10, kGlyphTimes, kGlyphMoney, kGlyphMinute, kGlyphSecond, kGlyphAmmo, kGlyphEmpty,
                   kGlyphPlus, kGlyphNum };
constexpr s32 kIconW = 64, kIconH = 32, kIconTop = 64, kIconsPerRow = s32(kTextureSize) / kIconW;
// The icons up to kIconBox are the art library's silhouettes of the same
// order; kIconKeyItem, the key-item slots' own picture, is a key: a ring bow
// with a hole, a shaft and two teeth.
enum Icon : s32 { kIconKnife, kIconHandgun, kIconMachineGun, kIconRifle, kIconGrenade, kIconAmmo, kIconSpray,
                  kIconKeyCard, kIconFirstAid, kIconCoin, kIconGem, kIconLauncher, kIconBox, kIconKeyItem, kIconNum };
// Whether a point of the key-item icon's cell (x right, y down, cell units) is covered.
bool keyItemCovers(f32 x, f32 y);

// The scope's ring: opaque outside a circle, clear inside.
constexpr ZeRect kScopeRingCell{0, 128, 128, 256};
// The map's marker shapes, white on clear: an arrow pointing up, a disc, a
// ring and a diamond, 32 across each.
enum MapShape : s32 { kMapArrow, kMapDisc, kMapRing, kMapDiamond, kMapShapeNum };
constexpr ZeRect kMapShapeCell[kMapShapeNum] = {{0, 384, 32, 416}, {32, 384, 64, 416}, {64, 384, 96, 416},
                                                {96, 384, 128, 416}};
// Words of the game-over and chapter results screens, in DejaVu Sans Bold:
// the game over's title and choices, the four grade letters and the
// chapter's end banner; the score-attack ranks' further letters.
enum Word : s32 { kWordGameOver, kWordContinue, kWordQuit, kWordGradeS, kWordGradeA, kWordGradeB, kWordGradeC,
                  kWordChapterClear, kWordGradeSS, kWordGradeD, kWordRankNone, kWordNum };
constexpr ZeRect kWordCell[kWordNum] = {{128, 128, 512, 192}, {128, 192, 384, 240}, {384, 192, 512, 240},
                                        {0, 256, 64, 320},    {64, 256, 128, 320},  {128, 256, 192, 320},
                                        {192, 256, 256, 320}, {0, 320, 512, 384},   {256, 256, 384, 320},
                                        {384, 256, 448, 320}, {448, 256, 512, 320}};
constexpr const char* kWordText[kWordNum] = {"GAME OVER", "CONTINUE", "QUIT", "S", "A", "B", "C", "CHAPTER CLEAR",
                                             "SS", "D", "-"};
constexpr u32 kWordPixels[kWordNum] = {56, 40, 40, 52, 52, 52, 52, 48, 52, 52, 52};

ZeRect glyphCell(s32 glyph);
ZeRect iconCell(s32 icon);
// The picture a node shows: a glyph, an icon, or -1 for the white block.
s32 glyphOf(std::string_view name);
s32 iconOf(std::string_view name);

// The rows; node n of the HUD (the two icon copies apart) is row n, or
// n - 2 past them; the vehicle HUD's own icon names follow them.
std::vector<layoutWriter::SpriteRow> rows();
// The plain white texture the tests bind (the sheet's size, no art).
std::vector<u8> texture();

}  // namespace cockpitLayout
