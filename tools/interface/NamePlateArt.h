// The character selection's name plates and rank label, drawn with the font
// kit on one sheet: per character its name as the interface messages give it
// (on a dark plate with a stripe of the character's shade), a line in that
// shade, and its outfit in small letters; the rank label's word.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"

namespace namePlateArt {

// The sheet's resource path and file under the native folder.
constexpr const char* kTexturePath = "id\\jpn\\skirm\\charsel_tex";
constexpr const char* kTextureFile = "id/jpn/skirm/charsel_tex.tex";
constexpr u32 kCharaNum = 10, kPlateNum = 3;
constexpr u32 kSheetWidth = 1024, kSheetHeight = 512;
// The first name message; character c's is this + c.
constexpr u32 kFirstNameMessage = 1941;
constexpr u32 kRankLabelMessage = 1549;

// Plate p (0 the name, 1 the line, 2 the outfit) of character c: two
// characters a row of 96 texels, each plate as wide as the others and as
// tall as its sprite's shape asks (300 x 30, 300 x 8, 300 x 20).
constexpr s32 kPlateWidth = 480;
constexpr s32 kPlateTop[kPlateNum] = {0, 52, 62};
constexpr s32 kPlateHeight[kPlateNum] = {48, 8, 32};
constexpr ZeRect plateCell(u32 c, u32 p) {
  const s32 x = s32(c % 2) * 512, y = s32(c / 2) * 96 + kPlateTop[p % kPlateNum];
  return ZeRect{x, y, x + kPlateWidth, y + kPlateHeight[p % kPlateNum]};
}
// The rank label, below the plates (120 x 36 in the layout).
constexpr ZeRect kRankLabelCell{0, 480, 106, 512};

// The colour of the words on the name and outfit plates (0xAARRGGBB) and
// the name plate's own colour where no letter is.
constexpr u32 kInk = 0xFFF4EEDC, kPlate = 0xFF141C26;
// Each character's shade (its line, its name plate's stripe, the entry
// page's plate).
constexpr u32 kShades[kCharaNum] = {0xFF8AA0B8, 0xFF9AB08A, 0xFFB89A8A, 0xFF8A9AB8, 0xFFB8B08A,
                                    0xFFA08AB8, 0xFF8AB8B0, 0xFFB88AA0, 0xFFA0A0A0, 0xFFB8A08A};

// The outfit word of character c.
const char* outfitOf(u32 c);

// RGBA8 texels of the sheet (straight alpha, rows top down); empty when
// the font cannot be opened or a word does not fit.
std::vector<u8> texels();
// The sheet's texture file; empty like texels().
std::vector<u8> texture();
// Writes the sheet under `nativeFolder`; false when it cannot.
bool write(const std::string& nativeFolder);

}  // namespace namePlateArt
