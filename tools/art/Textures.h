// Procedural surface textures of the demo tree, made by code from a fixed
// seed per surface: an albedo with colour variation, a tangent-space normal
// map from the same height field and a gloss map (1 - roughness, the form
// the standard material's gloss slot reads), each with its whole chain of
// levels, in the block-compressed forms the texture loader accepts.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace art {

enum Surface : u8 { kPaving, kBrick, kConcrete, kWood, kMetal, kSurfaceNum };
// A surface's name as texture paths carry it ("paving", ...).
const char* surfaceName(Surface surface);

// Side of every surface texture's top level in texels; at one texel per
// unit a texture spans kSurfaceSpan world units.
constexpr u32 kSurfaceSide = 256;
constexpr f32 kSurfaceSpan = 256.0f;

// A picture of RGBA bytes, rows top down.
struct Image {
  u32 width = 0, height = 0;
  std::vector<u8> rgba;
};

// A surface's three pictures at the top level: albedo, normal (x, y, z as
// 0.5 x (n + 1) in red, green and blue) and gloss (in every channel).
struct SurfacePictures {
  Image albedo, normal, gloss;
};
SurfacePictures surfacePictures(Surface surface);

// The next level down: each texel the mean of the 2 x 2 it covers (sides
// halve, never below 1).
Image halve(const Image& image);

// Block compression of one level (rows top down; sides not a multiple of 4
// repeat their last row and column into the blocks).
// BC1 ("DXT1"): the block's colours' box shrunk by a sixteenth at each end
// as the two 5:6:5 ends, four-colour mode; each texel the nearest of the four.
std::vector<u8> encodeBc1(const Image& image);
// BC4 of the red channel: the block's largest and smallest as the ends,
// eight-value mode; each texel the nearest of the eight.
std::vector<u8> encodeBc4(const Image& image);

// Texture files ("tex") of a picture and its chain down to 1 x 1.
std::vector<u8> bc1Texture(const Image& top);
std::vector<u8> bc4Texture(const Image& top);
// An uncompressed texture of one level.
std::vector<u8> rgbaTexture(const Image& image);

// A surface's three texture files.
struct SurfaceTextures {
  std::vector<u8> albedo, normal, gloss;
};
SurfaceTextures surfaceTextures(Surface surface);

// The sky's gradient maps, 4 x 64, zenith in the top row and the horizon
// at the bottom: a clear day's blue and a dusk's violet over orange.
enum SkyTime : u8 { kSkyDay, kSkyDusk };
Image skyGradient(SkyTime time);

// A sheet of parchment, w x h: a warm cream with cloudy fibres and blotches,
// darkening and browning towards its worn edges; opaque.
Image parchment(u32 w, u32 h);

// Two 64-texel leaves side by side, 128 x 64: a green one and a russet one,
// each a pointed oval with its midrib and veins, clear round it.
Image leafSheet();

}  // namespace art
