// The particle sprites of the demo's shot effects: 64 x 64 RGBA pictures,
// each one soft shape on a clear ground (the colour is the picture's, the
// particle's colour only dims it).
#pragma once

#include "tools/art/Textures.h"

namespace art {

enum EffectSprite : u8 {
  kSpriteFlash,  // a white-yellow core with four short rays, for adding
  kSpriteSpark,  // a small hot orange dot
  kSpriteSmoke,  // a soft grey puff
  kSpriteDust,   // a soft brown puff
  kSpriteBlood,  // a dark red droplet
  kSpriteSplinter,  // a pale wooden sliver, slanted, a dark grain along it
  kSpriteGlow,   // a soft round halo of warm white fading to its rim, no rays
  // A tongue of flame down the picture: white-yellow and wide at the top
  // row, narrowing to an orange tip at the bottom, for adding.
  kSpriteFlame,
  kSpriteFoam,  // a lumpy puff of white water foam
  kEffectSpriteNum
};
constexpr u32 kEffectSpriteSide = 64;

Image effectSprite(EffectSprite sprite);
// The sprite's texture file (one uncompressed level).
std::vector<u8> effectSpriteTexture(EffectSprite sprite);

}  // namespace art
