// The extras' picture sheets of the demo tree, drawn by code: the figure
// gallery's pictures (a figure on its pedestal under a spotlight, one per
// figure, and the locked picture), the event theatre's cards (a skyline
// under the event's sky, and the locked card) and the library's papers.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"
#include "tools/art/Textures.h"

namespace bonusArt {

constexpr const char* kFigureSheetPath = "id\\jpn\\menu\\top18_tex";
constexpr const char* kEventSheetPath = "id\\jpn\\menu\\top19_tex";
constexpr const char* kPaperSheetPath = "id\\jpn\\menu\\top17_tex";
constexpr s32 kFigureNum = 46, kEventNum = 53, kPaperNum = 4;

// Picture n's texels: figure 1-46 (0 the locked picture), event 1-53 (0 the
// locked card), paper 0-3.
ZeRect figureCell(s32 n);
ZeRect eventCell(s32 n);
ZeRect paperCell(s32 n);

art::Image figureSheet();
art::Image eventSheet();
art::Image paperSheet();
// The sheets' texture files: the figures and events compressed (BC1 with
// their smaller levels), the papers plain.
std::vector<u8> figureTexture();
std::vector<u8> eventTexture();
std::vector<u8> paperTexture();

}  // namespace bonusArt
