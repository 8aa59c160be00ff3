// Colour swatch textures.
#include "tools/art/Swatches.h"

#include "tools/formats/TexWriter.h"

namespace artSwatches {

void swatchUv(u32 n, f32* u, f32* v) {
  // The row wraps too, so swatch 64 lands on swatch 0. Swatch 10 is column 2, row 1, giving u =
  // 0.3125 and v = 0.1875.
  const u32 col = n % kPerRow, row = n / kPerRow % kPerRow;
  *u = (f32(col) + 0.5f) / f32(kPerRow);
  *v = (f32(row) + 0.5f) / f32(kPerRow);
}

std::vector<u8> texture(const std::vector<Colour>& colours) {
  texWriter::Texture t;
  t.width = t.height = kTextureSide;
  texWriter::fillPattern(&t, [&](u32, u32, u32 i) -> u8 {
    // i counts bytes, four to a texel. Texel (9, 5) falls in swatch 1 * 8 + 2 = 10, matching
    // swatchUv's order.
    const u32 texel = i / 4, x = texel % kTextureSide, y = texel / kTextureSide;
    const u32 n = (y / kSwatchTexels) * kPerRow + x / kSwatchTexels;
    const Colour c = n < colours.size() ? colours[n] : Colour{128, 128, 128};
    switch (i % 4) {
      case 0: return c.b;
      case 1: return c.g;
      case 2: return c.r;
      default: return 255;
    }
  });
  return texWriter::build(t);
}

}  // namespace artSwatches
