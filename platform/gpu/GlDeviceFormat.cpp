// The GL backend's format tables (texture formats and vertex formats by their
// DXGI numbers), D3D's packed pitches, and the BC1-3 decoder used when the
// driver has no S3TC.
#include <GL/glext.h>

#include "platform/gpu/GlDeviceInternal.h"

namespace gpu::gl {

namespace {

// Maps D3D format numbers to GL upload and vertex layouts by linear search in two constant tables,
// and expands BC1-3 blocks to RGBA8 on the CPU. The lookups return pointers into the tables, valid
// for the whole run, or null when a format has no row, which callers must handle. Decoding builds
// a colour palette, picks an entry per texel, then for BC2 and BC3 overwrites the alpha. Nothing
// here calls GL or changes shared state, so it can run on any thread.
constexpr GLenum kUb = GL_UNSIGNED_BYTE, kHalf = GL_HALF_FLOAT, kFloat = GL_FLOAT;
// Columns follow FormatGl. The BGRA rows are stored as RGBA8 and reordered by the GL_BGRA client
// layout on upload. The packed REV types put the first component in the low bits, which for
// GL_BGRA is blue. Alpha-only A8 lives in the red channel, so sampling depends on its flag.
constexpr FormatGl kFormatsGl[] = {
    {kFormatR32G32B32A32Float, GL_RGBA32F, GL_RGBA, kFloat, Kind::kColour, 16, false, false},
    {kFormatR32G32B32Float, GL_RGB32F, GL_RGB, kFloat, Kind::kColour, 12, false, false},
    {kFormatR16G16B16A16Float, GL_RGBA16F, GL_RGBA, kHalf, Kind::kColour, 8, false, false},
    {kFormatR16G16B16A16Unorm, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, Kind::kColour, 8, false, false},
    {kFormatR16G16B16A16Snorm, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, Kind::kColour, 8, false, false},
    {kFormatR16G16B16A16Sint, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, Kind::kInteger, 8, false, false},
    {kFormatR32G32Float, GL_RG32F, GL_RG, kFloat, Kind::kColour, 8, false, false},
    {kFormatR10G10B10A2Unorm, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, Kind::kColour, 4, false, false},
    {kFormatR11G11B10Float, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, Kind::kColour, 4, false,
     false},
    {kFormatR8G8B8A8Typeless, GL_RGBA8, GL_RGBA, kUb, Kind::kColour, 4, false, false},
    {kFormatR8G8B8A8Unorm, GL_RGBA8, GL_RGBA, kUb, Kind::kColour, 4, false, false},
    {kFormatR8G8B8A8UnormSrgb, GL_SRGB8_ALPHA8, GL_RGBA, kUb, Kind::kColour, 4, false, false},
    {kFormatR8G8B8A8Uint, GL_RGBA8UI, GL_RGBA_INTEGER, kUb, Kind::kInteger, 4, false, false},
    {kFormatR16G16Float, GL_RG16F, GL_RG, kHalf, Kind::kColour, 4, false, false},
    {kFormatR16G16Unorm, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, Kind::kColour, 4, false, false},
    {kFormatR16G16Snorm, GL_RG16_SNORM, GL_RG, GL_SHORT, Kind::kColour, 4, false, false},
    {kFormatR16G16Sint, GL_RG16I, GL_RG_INTEGER, GL_SHORT, Kind::kInteger, 4, false, false},
    {kFormatR32Typeless, GL_R32F, GL_RED, kFloat, Kind::kColour, 4, false, false},
    {kFormatD32Float, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, kFloat, Kind::kDepth, 4, false, false},
    {kFormatR32Float, GL_R32F, GL_RED, kFloat, Kind::kColour, 4, false, false},
    {kFormatR24G8Typeless, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, Kind::kDepth, 4, false, false},
    {kFormatD24UnormS8Uint, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, Kind::kDepth, 4, false,
     false},
    {kFormatR24UnormX8Typeless, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, Kind::kDepth, 4, false,
     false},
    {kFormatR8G8Unorm, GL_RG8, GL_RG, kUb, Kind::kColour, 2, false, false},
    {kFormatR16Float, GL_R16F, GL_RED, kHalf, Kind::kColour, 2, false, false},
    {kFormatD16Unorm, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, Kind::kDepth, 2, false, false},
    {kFormatR16Unorm, GL_R16, GL_RED, GL_UNSIGNED_SHORT, Kind::kColour, 2, false, false},
    {kFormatR8Unorm, GL_R8, GL_RED, kUb, Kind::kColour, 1, false, false},
    {kFormatA8Unorm, GL_R8, GL_RED, kUb, Kind::kColour, 1, true, false},
    {kFormatBC1Unorm, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, Kind::kCompressed, 8, false, false},
    {kFormatBC1UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, Kind::kCompressed, 8, false, false},
    {kFormatBC2Unorm, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, Kind::kCompressed, 16, false, false},
    {kFormatBC2UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, Kind::kCompressed, 16, false, false},
    {kFormatBC3Unorm, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, Kind::kCompressed, 16, false, false},
    {kFormatBC3UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, Kind::kCompressed, 16, false, false},
    {kFormatBC4Unorm, GL_COMPRESSED_RED_RGTC1, 0, 0, Kind::kCompressed, 8, false, false},
    {kFormatBC5Unorm, GL_COMPRESSED_RG_RGTC2, 0, 0, Kind::kCompressed, 16, false, false},
    {kFormatB5G6R5Unorm, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, Kind::kColour, 2, false, false},
    {kFormatB5G5R5A1Unorm, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, Kind::kColour, 2, false, false},
    {kFormatB8G8R8A8Unorm, GL_RGBA8, GL_BGRA, kUb, Kind::kColour, 4, false, false},
    {kFormatB8G8R8X8Unorm, GL_RGBA8, GL_BGRA, kUb, Kind::kColour, 4, false, true},
};

// Normalised rows reach the shader as floats (byte 255 reads as 1.0), integer rows as integers.
// GL_BGRA stands in for the component count in the last row; GL accepts that only with normalised
// data.
constexpr VertexFormatGl kVertexFormats[] = {
    {kFormatR32G32B32A32Float, 4, GL_FLOAT, false, false},
    {kFormatR32G32B32Float, 3, GL_FLOAT, false, false},
    {kFormatR32G32Float, 2, GL_FLOAT, false, false},
    {kFormatR32Float, 1, GL_FLOAT, false, false},
    {kFormatR16G16B16A16Float, 4, GL_HALF_FLOAT, false, false},
    {kFormatR16G16Float, 2, GL_HALF_FLOAT, false, false},
    {kFormatR16Float, 1, GL_HALF_FLOAT, false, false},
    {kFormatR16G16B16A16Unorm, 4, GL_UNSIGNED_SHORT, true, false},
    {kFormatR16G16B16A16Snorm, 4, GL_SHORT, true, false},
    {kFormatR16G16B16A16Sint, 4, GL_SHORT, false, true},
    {kFormatR16G16Unorm, 2, GL_UNSIGNED_SHORT, true, false},
    {kFormatR16G16Snorm, 2, GL_SHORT, true, false},
    {kFormatR16G16Sint, 2, GL_SHORT, false, true},
    {kFormatR10G10B10A2Unorm, 4, GL_UNSIGNED_INT_2_10_10_10_REV, true, false},
    {kFormatR8G8B8A8Unorm, 4, GL_UNSIGNED_BYTE, true, false},
    {kFormatR8G8B8A8Uint, 4, GL_UNSIGNED_BYTE, false, true},
    {kFormatR8G8Unorm, 2, GL_UNSIGNED_BYTE, true, false},
    {kFormatR8Unorm, 1, GL_UNSIGNED_BYTE, true, false},
    {kFormatB8G8R8A8Unorm, GL_BGRA, GL_UNSIGNED_BYTE, true, false},
};

// Widens 5 and 6 bits to 8 by repeating the top bits in the low ones, so full scale stays full: 31
// becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
void colour565(u16 c, u8* out) {
  const u32 r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  out[0] = u8((r << 3) | (r >> 2));
  out[1] = u8((g << 2) | (g >> 4));
  out[2] = u8((b << 3) | (b >> 2));
  out[3] = 255;
}

// The colour half of a block: BC1 with its three-colour mode when c0 <= c1,
// BC2 and BC3 always four colours.
void decodeColours(const u8* block, bool bc1, u8 out[64]) {
  // Built byte by byte as little-endian, whatever the host's order or the block's alignment.
  const u16 c0 = u16(block[0] | (block[1] << 8)), c1 = u16(block[2] | (block[3] << 8));
  u8 palette[4][4];
  colour565(c0, palette[0]);
  colour565(c1, palette[1]);
  const bool four = !bc1 || c0 > c1;
  for (u32 k = 0; k < 3; ++k) {
    const u32 a = palette[0][k], b = palette[1][k];
    // Division truncates: ends of 255 and 0 give 170 and 85 in four-colour mode; ends of 0 and 255
    // give 127 and 0 in three-colour mode.
    palette[2][k] = four ? u8((2 * a + b) / 3) : u8((a + b) / 2);
    palette[3][k] = four ? u8((a + 2 * b) / 3) : 0;
  }
  palette[2][3] = 255;
  // In three-colour mode index 3 is transparent black.
  palette[3][3] = four ? 255 : 0;
  const u32 bits = u32(block[4]) | (u32(block[5]) << 8) | (u32(block[6]) << 16) | (u32(block[7]) << 24);
  // Two bits per texel, lowest first, row by row: texel 5 (row 1, column 1) takes bits 10 and 11.
  for (u32 i = 0; i < 16; ++i) std::memcpy(out + 4 * i, palette[(bits >> (2 * i)) & 3], 4);
}

}  // namespace

const FormatGl* findFormatGl(u32 format) {
  for (const FormatGl& f : kFormatsGl)
    if (f.mFormat == format) return &f;
  return nullptr;
}

const FormatGl* storageFormat(u32 format, u32 bind) {
  // Depth can't be attached from a colour format, so a depth binding switches R32 typeless from
  // its R32F row to the depth one. The 24-bit typeless formats have depth rows already.
  if (format == kFormatR32Typeless && (bind & kBindDepthStencil)) return findFormatGl(kFormatD32Float);
  return findFormatGl(format);
}

const VertexFormatGl* findVertexFormat(u32 format) {
  for (const VertexFormatGl& f : kVertexFormats)
    if (f.mFormat == format) return &f;
  return nullptr;
}

// Reads 8 bytes for BC1 and 16 for the others. Pass only BC1-3 formats: any other number is
// decoded as BC3.
void decodeBlock(u32 format, const u8* block, u8 out[64]) {
  switch (format) {
    case kFormatBC1Unorm:
    case kFormatBC1UnormSrgb: decodeColours(block, true, out); return;
    case kFormatBC2Unorm:
    case kFormatBC2UnormSrgb:
      // Colours sit in the second 8 bytes. They are decoded first because decodeColours writes an
      // alpha of its own, which the loop then replaces.
      decodeColours(block + 8, false, out);
      for (u32 i = 0; i < 16; ++i) {
        // Four bits per texel, low half first: texel 3 is the high half of byte 1. Multiplying by
        // 17 spreads 0-15 over 0-255, so 8 becomes 136.
        const u32 a = (block[i / 2] >> (4 * (i % 2))) & 15;
        out[4 * i + 3] = u8(a * 17);
      }
      return;
    default: {  // BC3
      decodeColours(block + 8, false, out);
      // The order of the two ends picks the mode. With 240 and 100, six steps lie between them,
      // from 220 down to 120. With 100 and 200, four steps run from 120 to 180, and entries 6 and
      // 7 are 0 and 255.
      const u32 a0 = block[0], a1 = block[1];
      u32 alpha[8] = {a0, a1};
      for (u32 k = 1; k < 7; ++k)
        alpha[k + 1] = a0 > a1 ? ((7 - k) * a0 + k * a1) / 7 : k < 5 ? ((5 - k) * a0 + k * a1) / 5 : (k == 5 ? 0 : 255);
      // The 3-bit indices cross byte borders (texel 5 uses bits 15 to 17), so all 48 bits are
      // joined before any is read.
      u64 bits = 0;
      for (u32 k = 0; k < 6; ++k) bits |= u64(block[2 + k]) << (8 * k);
      for (u32 i = 0; i < 16; ++i) out[4 * i + 3] = u8(alpha[(bits >> (3 * i)) & 7]);
      return;
    }
  }
}

// Uses the D3D format even when the texture is kept decoded, so it describes the caller's data.
// Widths round up to whole blocks: 10 texels of BC1 are 3 blocks, 24 bytes, and a 1-texel mip
// still takes one block.
u32 TextureRec::rowPitch(u32 mip) const {
  const u32 w = width(mip);
  return (isBlockCompressed(mDesc.mFormat) ? (w + 3) / 4 : w) * formatSize(mDesc.mFormat);
}
// Counts rows of blocks for compressed formats, so a height of 10 gives 3. Times rowPitch, this is
// the packed size of one slice of the mip.
u32 TextureRec::rowCount(u32 mip) const {
  const u32 h = height(mip);
  return isBlockCompressed(mDesc.mFormat) ? (h + 3) / 4 : h;
}

}  // namespace gpu::gl
