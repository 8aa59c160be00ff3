// The title screen's picture sheet.
#include "tools/logo/TitleArt.h"

#include <cmath>

#include "tools/logo/LogoArt.h"

namespace titleArt {

namespace {

// The sky: night blue at the top to a dusk glow over a dark skyline, with
// its top-left texel at (x0, y0).
void paintSky(logoArt::Canvas* canvas, s32 x0, s32 y0) {
  using logoArt::Rgba;
  const s32 width = kSky.x1 - kSky.x0, height = kSky.y1 - kSky.y0;
  for (s32 y = 0; y < height; ++y) {
    const f32 t = f32(y) / f32(height - 1);
    const Rgba c{u8(0x0A + 0x50 * t * t), u8(0x12 + 0x26 * t * t), u8(0x24 + 0x10 * t), 0xFF};
    for (s32 x = 0; x < width; ++x) canvas->blend(x0 + x, y0 + y, c, 255);
  }
  for (s32 x = 0; x < width; ++x) {
    // Roofs of steps and towers, fixed by the column, all above the lower
    // third: the title's menu and prompt lie on a plain dark ground there.
    const s32 block = x / 12;
    const s32 roof = 66 + (block * 37 % 23) - (block % 5 == 2 ? 10 : 0);
    for (s32 y = roof; y < height; ++y) canvas->blend(x0 + x, y0 + y, {0x06, 0x08, 0x10, 0xFF}, 255);
  }
}

}  // namespace

std::vector<u8> buildSky() {
  logoArt::Canvas sky(u32(kSky.x1 - kSky.x0), u32(kSky.y1 - kSky.y0), {0, 0, 0, 0xFF});
  paintSky(&sky, 0, 0);
  return sky.texture();
}

std::vector<u8> build() {
  using logoArt::Rgba;
  logoArt::Canvas sheet(kSheetWidth, kSheetHeight, {0xFF, 0xFF, 0xFF, 0});
  // The letters pale with a cold edge below, the numeral in ember: both on
  // a clear ground, so the sky of the layout shows between them.
  const Rgba pale{0xE8, 0xEE, 0xF6, 0xFF}, edge{0x50, 0x78, 0xA8, 0xFF}, ember{0xF0, 0x80, 0x30, 0xFF};
  bool fits =
      sheet.words(fontKit::kBold, "GREYWARD", 160, kName.x0 + 6, kName.y0 + 10, kName.x1 - 6, kName.y1,
                  edge) &&
      sheet.words(fontKit::kBold, "GREYWARD", 160, kName.x0 + 6, kName.y0, kName.x1 - 6, kName.y1 - 10,
                  pale) &&
      sheet.words(fontKit::kBold, "5", 260, kNumeral.x0, kNumeral.y0, kNumeral.x1, kNumeral.y1, ember) &&
      sheet.words(fontKit::kBold, "PRESS START", 44, kPromptPad.x0, kPromptPad.y0, kPromptPad.x1, kPromptPad.y1,
                  pale) &&
      sheet.words(fontKit::kBold, "PRESS ANY KEY", 44, kPromptKeys.x0, kPromptKeys.y0, kPromptKeys.x1,
                  kPromptKeys.y1, pale);
  // The maker's plate: a dark ground with a pale rim and the word on it.
  for (s32 y = kMakerPlate.y0; y < kMakerPlate.y1; ++y)
    for (s32 x = kMakerPlate.x0; x < kMakerPlate.x1; ++x) {
      const bool rim = y < kMakerPlate.y0 + 3 || y >= kMakerPlate.y1 - 3 || x < kMakerPlate.x0 + 3 ||
                       x >= kMakerPlate.x1 - 3;
      sheet.blend(x, y, rim ? Rgba{0x70, 0x88, 0xA0, 0xFF} : Rgba{0x14, 0x1C, 0x28, 0xFF}, 255);
    }
  fits = fits && sheet.words(fontKit::kBold, "ORVANE", 56, kMakerPlate.x0 + 12, kMakerPlate.y0 + 6,
                             kMakerPlate.x1 - 12, kMakerPlate.y1 - 6, pale);
  paintSky(&sheet, kSky.x0, kSky.y0);
  for (s32 y = kCell.y0; y < kCell.y1; ++y)
    for (s32 x = kCell.x0; x < kCell.x1; ++x) sheet.blend(x, y, {0x70, 0x88, 0xA0, 0xFF}, 255);
  return fits ? sheet.texture() : std::vector<u8>{};
}

}  // namespace titleArt
