// The demo tree's lettered art: a small RGBA canvas (plates, emblems, words
// set with the font kit) and the start-up logo screens drawn on it, each a
// plate with an emblem, a name and a line under it, written as a texture of
// one level.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/font/FontKit.h"

namespace logoArt {

struct Rgba {
  u8 r = 0, g = 0, b = 0, a = 0xFF;
};

class Canvas {
public:
  Canvas(u32 width, u32 height, Rgba fill);
  u32 width() const { return mWidth; }
  u32 height() const { return mHeight; }
  Rgba at(u32 x, u32 y) const;
  // Lays `colour` over the texel at `coverage` (0-255) of its own alpha.
  void blend(s32 x, s32 y, Rgba colour, u32 coverage);
  // Top to bottom, every texel replaced.
  void verticalGradient(Rgba top, Rgba bottom);
  // A shape of the box x0..x1, y0..y1 (texels, end excluded) with edges
  // smoothed over 4 x 4 samples: `inside` takes the sample's place inside
  // the box, both from 0 to 1.
  template <class Inside>
  void fillShape(s32 x0, s32 y0, s32 x1, s32 y1, Rgba colour, Inside inside) {
    const f32 w = f32(x1 - x0), h = f32(y1 - y0);
    for (s32 y = y0; y < y1; ++y)
      for (s32 x = x0; x < x1; ++x) {
        u32 hits = 0;
        for (u32 s = 0; s < 16; ++s)
          hits += inside((f32(x - x0) + (f32(s % 4) + 0.5f) / 4) / w,
                         (f32(y - y0) + (f32(s / 4) + 0.5f) / 4) / h);
        if (hits) blend(x, y, colour, hits * 255 / 16);
      }
  }
  void roundedPlate(s32 x0, s32 y0, s32 x1, s32 y1, f32 radius, Rgba colour);
  // A ring of outer radius r centred on (cx, cy), `thickness` wide.
  void ring(f32 cx, f32 cy, f32 r, f32 thickness, Rgba colour);
  // A shield of w x h centred on (cx, cy): straight shoulders, a pointed foot.
  void shield(f32 cx, f32 cy, f32 w, f32 h, Rgba colour);
  // Two periods of a sine band across x0..x1 around y cy.
  void wave(s32 x0, s32 x1, f32 cy, f32 amplitude, f32 thickness, Rgba colour);
  // One line of words centred in the box, as large as `pixelSize` or as the
  // box allows; false when it fits at no legible size.
  bool words(fontKit::Font font, const std::string& text, u32 pixelSize, s32 x0, s32 y0, s32 x1, s32 y1,
             Rgba colour);
  const std::vector<u8>& rgba() const { return mPixels; }
  // The texture file (32-bit colour of one level, red and blue swapped as
  // the file keeps them).
  std::vector<u8> texture() const;

private:
  u32 mWidth, mHeight;
  std::vector<u8> mPixels;  // RGBA rows from the top
};

enum Emblem : u32 { kEmblemRing, kEmblemShield, kEmblemWave };

// A logo screen: its file name under "etc\" (without "_NOMIP_BM"), the
// name set large, the line under it, the emblem and the plate's and the
// words' colours. The studios are the demo's own inventions.
struct LogoDesign {
  const char* mFile;
  const char* mName;
  const char* mLine;
  Emblem mEmblem;
  Rgba mPlate, mInk, mAccent;
};

constexpr u32 kWidth = 512;
constexpr u32 kHeight = 256;

// Every logo screen the title flow shows: the rating screens of the
// regions, the maker's and the partners'.
// clang-format off
inline constexpr LogoDesign kLogos[] = {
    {"ratinglogo_j", "AGE 15+", "CONTENT GUIDE", kEmblemShield, {0x1E, 0x5A, 0x32}, {0xF4, 0xF4, 0xF0}, {0xF0, 0xC8, 0x40}},
    {"ratinglogo_e", "AGE 17+", "CONTENT GUIDE", kEmblemShield, {0x6A, 0x1C, 0x1C}, {0xF4, 0xF4, 0xF0}, {0xF0, 0xC8, 0x40}},
    {"ratinglogo_t", "AGE 13+", "CONTENT GUIDE", kEmblemShield, {0x1C, 0x3C, 0x6A}, {0xF4, 0xF4, 0xF0}, {0xF0, 0xC8, 0x40}},
    {"logo_maker", "ORVANE", "GAMES", kEmblemRing, {0x14, 0x28, 0x50}, {0xF0, 0xF4, 0xFF}, {0xE0, 0x78, 0x30}},
    {"logo_partner1", "VELLMARK", "PHYSICS", kEmblemShield, {0x3A, 0x22, 0x52}, {0xF4, 0xF0, 0xFF}, {0x9C, 0xD8, 0x60}},
    {"logo_partner3", "TIDEWELL", "AUDIO", kEmblemWave, {0x0C, 0x46, 0x52}, {0xEC, 0xFC, 0xFF}, {0x50, 0xD0, 0xE8}},
    {"logo_partner4", "NORREN", "NETWORK", kEmblemRing, {0x46, 0x30, 0x10}, {0xFF, 0xF8, 0xEC}, {0xF0, 0xB0, 0x30}},
};
// clang-format on

// The design of a file name; null for a name no logo has.
const LogoDesign* findLogo(const std::string& file);
// Draws the logo over the whole canvas; false when its words do not fit.
bool draw(const LogoDesign& logo, Canvas* canvas);
// Its texture file; empty when its words do not fit.
std::vector<u8> build(const LogoDesign& logo);

}  // namespace logoArt
