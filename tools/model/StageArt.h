// Small pictures of the score-attack stages for the menus: a view down a
// street (sky, a wall of blocks, paving) in each stage's own tint, painted
// into one sheet the stage plates draw from.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace stageArt {

// The sheet's resource path and file under the native folder.
constexpr const char* kTexturePath = "id\\jpn\\menu\\stage_tex";
constexpr const char* kTextureFile = "id/jpn/menu/stage_tex.tex";
constexpr u32 kStageNum = 8;
constexpr s32 kCellWidth = 240, kCellHeight = 70;
constexpr u32 kSheetWidth = 512, kSheetHeight = 512;
// Cell n holds stage n, two cells a row.
constexpr ZeRect cell(u32 n) {
  return ZeRect{s32(n % 2) * 256, s32(n / 2) * 80, s32(n % 2) * 256 + kCellWidth, s32(n / 2) * 80 + kCellHeight};
}

// RGBA8 texels of the sheet, rows top down.
std::vector<u8> texels();
// The sheet's texture file.
std::vector<u8> texture();
// Writes the sheet under `nativeFolder`; false when it cannot.
bool write(const std::string& nativeFolder);

}  // namespace stageArt
