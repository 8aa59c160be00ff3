// Stage 100's area camera list ("ahc", rAHCamera at the camera list's path):
// a closer shoulder set by the +x wall, a key-framed sweep round the far
// corner and a key-framed entry that only the stage script starts; and (for
// stage 103, whose copy shares the list) a key-framed look at the shaft that
// only its platform's rise starts.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

enum : u32 { kAreaCameraWall, kAreaCameraCorner, kAreaCameraScript, kAreaCameraShaft, kAreaCameraNum };
// The wall area's outline (x from kWallAreaX0 to the +x wall, z within
// kWallAreaHalfZ) and its blend; the corner area's outline (the 200 x 200
// square in the -x, -z corner, between the dock and the south wall) and its
// key count.
constexpr f32 kWallAreaX0 = 1800.0f, kWallAreaHalfZ = 300.0f, kWallAreaInter = 0.5f;
constexpr f32 kCornerAreaSize = 200.0f;
constexpr u32 kCornerKeyNum = 5;
std::vector<u8> areaCameraList();

}  // namespace stagetool
