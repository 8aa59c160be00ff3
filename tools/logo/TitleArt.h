// The title screen's picture sheet: the name "GREYWARD" and the numeral "5"
// in large letters, the night sky behind them, a plain cell and the two
// prompts ("PRESS START" for a pad, "PRESS ANY KEY" for the keyboard) and the
// maker's plate the region logos show ("ORVANE" on a dark ground), on one
// texture the title's layout cuts its sprites from. The rectangles are
// texels of the sheet; the layout's writer includes them, and logowrite
// writes the sheet ("logowrite OUT.tex title").
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace titleArt {

constexpr const char* kTexturePath = "id\\jpn\\title\\top_play00_tex";
// The sky again on a texture of its own ("logowrite OUT.tex title_sky"),
// every texel opaque: the title's backdrop draws from it unblended.
constexpr const char* kSkyTexturePath = "id\\jpn\\title\\top_play00_sky";
constexpr u32 kSheetWidth = 1024, kSheetHeight = 512;

struct SheetRect {
  s32 x0, y0, x1, y1;
};
// The name is cut into this many columns of equal width (the full title's
// letter sprites), and into the still picture's eight.
constexpr u32 kNameColumns = 19, kStillColumns = 8;
constexpr SheetRect kName{0, 0, 950, 184};
constexpr SheetRect kNumeral{0, 192, 184, 376};
constexpr SheetRect kSky{256, 192, 512, 336};
constexpr SheetRect kCell{520, 192, 536, 208};
constexpr SheetRect kPromptPad{0, 384, 500, 440};
constexpr SheetRect kPromptKeys{0, 448, 500, 504};
constexpr SheetRect kMakerPlate{544, 192, 1024, 272};

std::vector<u8> build();
std::vector<u8> buildSky();

}  // namespace titleArt
