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
// Cell n holds character n (0 the first player, 1 the partner, then the
// score-attack roster), four cells a row.
constexpr u32 kPortraitNum = 10;
constexpr s32 kCellWidth = 240, kCellHeight = 256;
constexpr u32 kSheetWidth = 1024, kSheetHeight = 1024;
constexpr ZeRect cell(u32 n) {
  return ZeRect{s32(n % 4) * 256, s32(n / 4) * 256, s32(n % 4) * 256 + kCellWidth, s32(n / 4) * 256 + kCellHeight};
}
// The middle of cell n cut to a picture of w by h: the whole height when
// the picture is narrower than the cell, the whole width from the top when
// it is wider (the head stays in view).
constexpr ZeRect croppedCell(u32 n, s32 w, s32 h) {
  const ZeRect c = cell(n);
  if (w * kCellHeight <= h * kCellWidth) {
    const s32 cut = (kCellWidth - kCellHeight * w / h) / 2;
    return ZeRect{c.left + cut, c.top, c.right - cut, c.bottom};
  }
  return ZeRect{c.left, c.top, c.right, c.top + kCellWidth * h / w};
}

// RGBA8 texels of the sheet, rows top down.
std::vector<u8> texels();
// The sheet's texture file.
std::vector<u8> texture();
// Writes the sheet under `nativeFolder`; false when it cannot.
bool write(const std::string& nativeFolder);

}  // namespace portraitArt
