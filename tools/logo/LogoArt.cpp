// The demo tree's logo screens.
#include "tools/logo/LogoArt.h"

#include "tools/formats/TexWriter.h"

namespace logoArt {

std::vector<u8> build(u32 variant) {
  texWriter::Texture t;
  t.width = kWidth;
  t.height = kHeight;
  t.code = 21;  // 32-bit RGBA, one level
  const u32 bandTop = kBandHeight + (variant % kVariantNum) * kBandHeight;
  const u32 pitch = kWidth * 4;
  // Grey, so the file's swapped red and blue do not matter; every texel opaque.
  texWriter::fillPattern(&t, [&](u32, u32, u32 i) -> u8 {
    if (i % 4 == 3) return 0xFF;
    const u32 row = i / pitch;
    return row >= bandTop && row < bandTop + kBandHeight ? kBand : kField;
  });
  return texWriter::build(t);
}

}  // namespace logoArt
