// Portraits of the player characters for the menus' pictures: a head and
// shoulders in each character's own colours (its costume look), painted
// into one sheet the layouts' sprites draw from in their own colour.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace portraitArt {

// The sheet's resource path and file under the native folder.
constexpr const char* kTexturePath = "id\\jpn\\menu\\chara_tex";
constexpr const char* kTextureFile = "id/jpn/menu/chara_tex.tex";
// Cell n holds player character n (0 the first player, 1 the partner).
constexpr u32 kPortraitNum = 2;
constexpr s32 kCellWidth = 240, kCellHeight = 256;
constexpr u32 kSheetWidth = 512, kSheetHeight = 256;
constexpr ZeRect cell(u32 n) { return ZeRect{s32(n) * 256, 0, s32(n) * 256 + kCellWidth, kCellHeight}; }

// RGBA8 texels of the sheet, rows top down.
std::vector<u8> texels();
// The sheet's texture file.
std::vector<u8> texture();
// Writes the sheet under `nativeFolder`; false when it cannot.
bool write(const std::string& nativeFolder);

}  // namespace portraitArt
