// The test stage's map: a floor picture of the courtyard seen from above and
// the map layout whose sprite 1 shows it. The picture's sprite covers the
// world rectangle of the stage's floor row (x from 4400 over 9100, z from 0
// over 8400) in its lower right quarter; the yard, centred on the origin,
// lies up and to the left of it in the same texture. The stage's tutorial
// layout beside them.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "tools/art/Textures.h"

namespace stagetool {

constexpr const char* kMapLayoutPath = "stage\\s100\\map\\s100_map";
constexpr const char* kMapTexturePath = "stage\\s100\\map\\s100_map_tex";
constexpr u32 kMapTextureSide = 1024;
// The world rectangle of the picture's sprite.
constexpr f32 kMapOriginX = 4400.0f, kMapOriginZ = 0.0f, kMapExtentX = 9100.0f, kMapExtentZ = 8400.0f;

// The texel column and row of a world point.
f32 mapTexelX(f32 x);
f32 mapTexelZ(f32 z);
art::Image mapPicture();
std::vector<u8> mapLayout();

// The stage's tutorial pages: the layout a "\tuto\" path hands the stage.
constexpr const char* kTutorialLayoutPath = "stage\\s100\\tuto\\s100_tuto";
std::vector<u8> tutorialLayout();

}  // namespace stagetool
