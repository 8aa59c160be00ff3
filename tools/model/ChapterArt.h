// Pictures of the story's chapters for the start-up menus: a coast under
// each episode's light (sky, sea, a headland whose outline each part draws
// its own), the locked chapter's dark plate, painted into one sheet that
// the chapter plates and the continue page's stage picture draw from.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace chapterArt {

// The sheet's resource path and file under the native folder.
constexpr const char* kTexturePath = "id\\jpn\\menu\\chapter_tex";
constexpr const char* kTextureFile = "id/jpn/menu/chapter_tex.tex";
constexpr u32 kEpisodeNum = 6, kPartNum = 4;
constexpr s32 kCellWidth = 200, kCellHeight = 146;
constexpr u32 kSheetWidth = 1024, kSheetHeight = 1024;
constexpr u32 kColumns = 5;
// Cell n, five a row: the chapters (episode e, part p, both from 1) at
// (e - 1) x 4 + p - 1, the locked plate after them.
constexpr ZeRect cell(u32 n) {
  return ZeRect{s32(n % kColumns) * 204, s32(n / kColumns) * 150, s32(n % kColumns) * 204 + kCellWidth,
                s32(n / kColumns) * 150 + kCellHeight};
}
constexpr u32 kLockedCell = kEpisodeNum * kPartNum;
constexpr ZeRect chapterCell(u32 episode, u32 part) { return cell((episode - 1) * kPartNum + part - 1); }
// The middle band of a chapter's cell in the shape of a w x h picture (the
// continue page's wide stage picture).
constexpr ZeRect bandOf(const ZeRect& c, s32 w, s32 h) {
  const s32 height = (c.right - c.left) * h / w, cut = ((c.bottom - c.top) - height) / 2;
  return ZeRect{c.left, c.top + cut, c.right, c.top + cut + height};
}

// RGBA8 texels of the sheet, rows top down.
std::vector<u8> texels();
// The sheet's texture file.
std::vector<u8> texture();
// Writes the sheet under `nativeFolder`; false when it cannot.
bool write(const std::string& nativeFolder);

}  // namespace chapterArt
