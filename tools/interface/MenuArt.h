// The start-up pages' and the records' small pictures on one sheet: the
// lists' side arrows and scroll marks as arrow heads, the rank badges (a
// letter on a plate in the rank's colour, and the blank badge of no rank)
// and the confirmation panel's frame.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace menuArt {

constexpr const char* kTexturePath = "id\\jpn\\menu\\menu_art";
constexpr const char* kTextureFile = "id/jpn/menu/menu_art.tex";
constexpr u32 kSheetWidth = 256, kSheetHeight = 256;

// An arrow head pointing left, right, up or down, in a 32 x 32 cell.
enum Arrow : u32 { kLeft, kRight, kUp, kDown, kArrowNum };
constexpr ZeRect arrowCell(Arrow a) { return ZeRect{s32(a) * 32, 0, s32(a) * 32 + 32, 32}; }

// The rank badges, 48 x 48 cells: S, A, B, C and the blank one.
enum Rank : u32 { kRankS, kRankA, kRankB, kRankC, kRankNone, kRankNum };
constexpr ZeRect rankCell(Rank r) { return ZeRect{s32(r) * 48, 32, s32(r) * 48 + 48, 80}; }

// The confirmation panel: a dark plate with a light rim, drawn stretched.
constexpr ZeRect kPanelCell{0, 96, 128, 160};

// The sheet's texture file; empty when the font cannot be opened.
std::vector<u8> texture();
// Writes the sheet under `nativeFolder`; false when it cannot.
bool write(const std::string& nativeFolder);

}  // namespace menuArt
