// Writer of render-target texture descriptions ("rtex", RTX version 112):
// the 40-byte header and nothing after it.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace rtxWriter {

struct Target {
  u32 kind = 2;  // 1 2D of height 1, 2 2D, 3 cube
  u32 colourMode = 0;
  bool screenRelative = false;  // sizes in 1/4096 of the back buffer
  bool renderTarget = true;
  u32 levels = 1;  // 0: the full chain
  u32 images = 1;
  u32 width = 0, height = 0, depth = 0;
  u32 code = 21;  // file format code
  f32 range[4] = {1, 1, 1, 1};
};

std::vector<u8> build(const Target& target);
// A small sample (fuzz seeds, demo data): a half-screen-wide, quarter-high
// render target of one level.
std::vector<u8> sample();
// What "tool\bake\QdCubeInterp" holds in the demo tree: the game
// environment map's cube, 64 on an edge with 5 levels.
std::vector<u8> cubeInterp();
// "system\texture\QdEnvCube", the engine environment map's own cube when
// none is set: the same 64-edge cube of 5 levels.
inline std::vector<u8> envCube() { return cubeInterp(); }
// "system\filter\QdTempSceneTexture", the screen map's copy of the scene:
// a 2D render target of the back buffer's size, one level.
std::vector<u8> tempScene();
// "id\jpn\cockpit\QdSSKeyItem", the key-item notice's picture: a 2D
// render target 256 on a side, one level.
std::vector<u8> keyItem();

}  // namespace rtxWriter
