// Render-target textures ("rtex", magic RTX): a 40-byte description from
// which load makes an empty target texture on the device (2D or cube, sized
// absolutely or as a fraction of the back buffer), and save writes it back.
#pragma once

#include "render/resource/rTexture.h"

class rRenderTargetTexture : public rTexture {
  ZE_DTI_DECLARE(rRenderTargetTexture)
public:
  static constexpr u32 kMagic = 0x00585452;  // "RTX\0"
  static constexpr u32 kFileSize = 40;
  static constexpr u32 kBitScreenRelative = 1u << 24;
  static constexpr u32 kBitRenderTarget = 1u << 25;
  // Screen-relative sizes count 1/4096 of the back buffer.
  static constexpr f32 kScreenUnits = 4096.0f;

  const char* getExtension() override { return "rtex"; }  // slot 6
  // False, members untouched, for a short file, a wrong magic or version or
  // a clear render-target bit; false with the size stored and no texture for
  // a kind other than 1, 2 or 3, a zero size, a format the device lacks, a
  // target over a quarter of the adapter's memory (128 MB at least) or one
  // the device has no memory left for.
  bool load(ZeStream* stream) override;  // slot 8
  // Writes the 40 bytes; false without a texture or when its format is one
  // that the file would read back as another (device formats 21, 23, 26,
  // 113 and 116). Device format 28 is written as code 21, which names it.
  bool save(ZeStream* stream) override;  // slot 9
};
