// Writer of textures ("tex", TEX version 112): header, the cube block for a
// cube, the offset table (image-major) and each (image, level) run in that
// order. `runSize` is the file's own row rule, so pattern fixtures can be
// made for any format.
#pragma once

#include <functional>
#include <vector>

#include "core/ZeTypes.h"

namespace texWriter {

struct Texture {
  u32 kind = 2;  // 1 / 2 two-dimensional, 3 cube, 4 volume
  u32 colourMode = 0;
  u32 levels = 1;
  u32 images = 1;  // 6 for a cube
  u32 width = 1, height = 1, depth = 1;
  u32 code = 21;  // file format code
  f32 range[4] = {1, 1, 1, 1};
  f32 cubeBlock[27] = {};
  std::vector<std::vector<u8>> runs;  // image f, level l at f * levels + l
};

std::vector<u8> build(const Texture& texture);
// Bytes of one level's run: pitch x rows x slices by the file's rule.
u32 runSize(u32 code, u32 width, u32 height, u32 slices);
// Fills every run with pattern(image, level, byte index in the run).
void fillPattern(Texture* texture, const std::function<u8(u32, u32, u32)>& pattern);

// A small sample (fuzz seeds, demo data): an 8 x 4 RGBA texture of 3 levels
// with a pattern.
std::vector<u8> sample();
// A plain white 4 x 4 RGBA texture of one level: what "system\texture\NullWhite"
// holds in the demo tree, so that what draws with it takes its own colour.
std::vector<u8> white();
// What "system\texture\NullBlack" holds in the demo tree: 4 x 4 RGBA black,
// alpha full (the interactive water's mask: nothing masked).
std::vector<u8> black();
// What "system\texture\NullNormal_NM" holds: 4 x 4 RGBA of the flat normal
// (128, 128, 255), the water units' normal map when none is named.
std::vector<u8> flatNormal();
// What "system\texture\FlowingWaterNormal_NM" holds: 64 x 64 RGBA, a tiling
// normal map of ripples stretched across the flow (v), which the flowing
// water scrolls along it.
std::vector<u8> flowingNormal();
// What "system\texture\InteractiveWaterDefaultForce" holds: 32 x 32 RGBA, a
// splat's shape, (1 - r^2)^2 over the inscribed circle in every channel.
std::vector<u8> waterForce();
// What "system\texture\QdPCFNoise" holds in the demo tree: 64 x 64 RGBA of
// fixed pseudo-random bytes, the turn a shadow receiver's random PCF taps
// take at each screen pixel.
std::vector<u8> pcfNoise();
// What "effect\tex\0012\tx0012_BM" holds in the demo tree: the laser
// sight's strip, 16 x 32 RGBA, white with an alpha that is full along the
// middle row and falls off to 0 at both edges across the strip.
std::vector<u8> laserStrip();
// What "system\texture\LightShaftNoise" holds in the demo tree: 64 x 64
// RGBA of smooth value noise that tiles, which a light shaft scrolls over
// its beam.
std::vector<u8> lightShaftNoise();
// A light shaft's round cookie: 64 x 64 RGBA, a white disc fading to black
// at its rim.
std::vector<u8> roundCookie();
// What "system\filter\GhostMask" holds in the demo tree: 64 x 64 RGBA, grey
// falling off from white at the centre to black at the rim of the inscribed
// circle, so lens ghosts fade out towards the screen's edges.
std::vector<u8> ghostMask();
// What "system\filter\TVNoise" holds in the demo tree: 64 x 64 RGBA of
// grain, each channel its own hash of the texel, centred on mid grey.
std::vector<u8> tvNoise();
// What "system\filter\TVMask" holds in the demo tree: 4 x 4 RGBA scan
// lines, the top two rows white and the lower two dark grey.
std::vector<u8> tvMask();
// What "system\filter\VolumeNoise" holds in the demo tree: a 32 x 32 x 32
// RGBA volume of smooth value noise that tiles on every axis (red and green
// two independent fields), which the atmosphere filters drift through.
std::vector<u8> volumeNoise();
// What "system\filter\NullToneCurve" holds in the demo tree: 256 x 1 RGBA,
// texel i holding i in every colour channel, so a tone curve read from it
// keeps every value.
std::vector<u8> nullToneCurve();
// A spot lamp's projected pattern: 32 x 32 RGBA, white bars of a window
// cross over a soft round spot on black.
std::vector<u8> spotPattern();
// A grille's bars for a projection shadow: 64 x 64 RGBA, white, its alpha
// 255 on eight columns eight wide and 0 between them (the shadow reads
// alpha, so the bars cast the shade).
std::vector<u8> grilleBars();

}  // namespace texWriter
