// Format table of the render-device layer: sizes, families for view
// compatibility, and the packing of clear colours into texel bytes.
#include <cmath>
#include <cstring>

#include "platform/gpu/NullDeviceInternal.h"

namespace gpu {

namespace {

// Looks formats up in one constant table and turns clear values into the bytes of a single texel.
// The size, family and kind queries share a linear search and give 0 or false for a format that is
// not listed. packColour and packDepth switch on the format themselves, and isRenderableColour
// asks packColour rather than the table. A format added to the table therefore stays
// non-renderable until packColour has a case for it.
struct FormatInfo {
  u32 mFormat;
  u32 mSize;    // bytes per texel, or per 4 x 4 block
  u32 mFamily;  // formats of one family may view each other's bytes
  u8 mKind;     // FormatKind
};

enum FormatKind : u8 { kKindTypeless, kKindColour, kKindDepth, kKindBlock };

// Depth and colour formats may share a family: kFormatD32Float and kFormatR32Float are both in 39,
// so a depth texel can be viewed as a float. kFormatB8G8R8A8Unorm and kFormatB8G8R8X8Unorm have
// the same size but sit in separate families, 87 and 88.
constexpr FormatInfo kFormats[] = {
    {kFormatR32G32B32A32Float, 16, 2, kKindColour},   {kFormatR32G32B32Float, 12, 6, kKindColour},
    {kFormatR16G16B16A16Float, 8, 10, kKindColour},   {kFormatR16G16B16A16Unorm, 8, 10, kKindColour},
    {kFormatR16G16B16A16Snorm, 8, 10, kKindColour},   {kFormatR16G16B16A16Sint, 8, 10, kKindColour},
    {kFormatR32G32Float, 8, 16, kKindColour},         {kFormatR10G10B10A2Unorm, 4, 24, kKindColour},
    {kFormatR11G11B10Float, 4, 26, kKindColour},      {kFormatR8G8B8A8Typeless, 4, 27, kKindTypeless},
    {kFormatR8G8B8A8Unorm, 4, 27, kKindColour},       {kFormatR8G8B8A8UnormSrgb, 4, 27, kKindColour},
    {kFormatR8G8B8A8Uint, 4, 27, kKindColour},        {kFormatR16G16Float, 4, 34, kKindColour},
    {kFormatR16G16Unorm, 4, 34, kKindColour},         {kFormatR16G16Snorm, 4, 34, kKindColour},
    {kFormatR16G16Sint, 4, 34, kKindColour},          {kFormatR32Typeless, 4, 39, kKindTypeless},
    {kFormatD32Float, 4, 39, kKindDepth},             {kFormatR32Float, 4, 39, kKindColour},
    {kFormatR24G8Typeless, 4, 44, kKindTypeless},     {kFormatD24UnormS8Uint, 4, 44, kKindDepth},
    {kFormatR24UnormX8Typeless, 4, 44, kKindColour},  {kFormatR8G8Unorm, 2, 49, kKindColour},
    {kFormatR16Float, 2, 54, kKindColour},            {kFormatD16Unorm, 2, 54, kKindDepth},
    {kFormatR16Unorm, 2, 54, kKindColour},            {kFormatR8Unorm, 1, 61, kKindColour},
    {kFormatA8Unorm, 1, 65, kKindColour},             {kFormatBC1Unorm, 8, 71, kKindBlock},
    {kFormatBC1UnormSrgb, 8, 71, kKindBlock},         {kFormatBC2Unorm, 16, 74, kKindBlock},
    {kFormatBC2UnormSrgb, 16, 74, kKindBlock},        {kFormatBC3Unorm, 16, 77, kKindBlock},
    {kFormatBC3UnormSrgb, 16, 77, kKindBlock},        {kFormatBC4Unorm, 8, 80, kKindBlock},
    {kFormatBC5Unorm, 16, 83, kKindBlock},            {kFormatB5G6R5Unorm, 2, 85, kKindColour},
    {kFormatB5G5R5A1Unorm, 2, 86, kKindColour},       {kFormatB8G8R8A8Unorm, 4, 87, kKindColour},
    {kFormatB8G8R8X8Unorm, 4, 88, kKindColour},
};

const FormatInfo* findFormat(u32 format) {
  for (const FormatInfo& f : kFormats)
    if (f.mFormat == format) return &f;
  return nullptr;
}

// Rounds to nearest: 0.5 with a maximum of 255 gives 127.5 + 0.5 = 128. Values of 1 and up return
// early, so infinity never reaches the conversion to u32, where it would be undefined.
u32 unorm(f32 v, u32 maxValue) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return maxValue;
  return u32(v * f32(maxValue) + 0.5f);
}

// Rebiases the exponent from 127 to 15: -2 has exponent 1, which becomes 16, and gives 0xC000.
u16 toHalf(f32 value) {
  u32 bits;
  std::memcpy(&bits, &value, 4);
  const u32 sign = (bits >> 16) & 0x8000u;
  const s32 exponent = s32((bits >> 23) & 0xFF) - 127 + 15;
  const u32 mantissa = bits & 0x7FFFFFu;
  if (((bits >> 23) & 0xFF) == 0xFF) return u16(sign | 0x7C00u | (mantissa ? 0x200u : 0));
  if (exponent >= 31) return u16(sign | 0x7C00u);
  if (exponent <= 0) {
    // 2^-25 has exponent -10 here and still rounds up to 1, the smallest subnormal; a lower
    // exponent gives a signed zero.
    if (exponent < -10) return u16(sign);
    // The implicit leading 1 is made explicit, then shifted by 1 to 11 places. A carry out of the
    // rounding gives 0x400, which is just the smallest normal half.
    const u32 m = (mantissa | 0x800000u) >> u32(1 - exponent);
    return u16(sign | ((m + 0x1000u) >> 13));
  }
  return u16(sign | (u32(exponent) << 10) | ((mantissa + 0x1000u) >> 13));
}

// Unsigned small float of `bits` mantissa bits (the 11- and 10-bit channels).
u32 toSmallFloat(f32 value, u32 mantissaBits) {
  if (!(value > 0)) return 0;
  const u16 half = toHalf(value);  // same exponent width; drop mantissa bits
  // The extra bits are cut off, not rounded. 1.0 is 0x3C00 as a half, so 0x3C0 with 6 mantissa
  // bits and 0x1E0 with 5.
  return u32(half & 0x7FFFu) >> (10 - mantissaBits);
}

}  // namespace

u32 formatSize(u32 format) {
  const FormatInfo* f = findFormat(format);
  return f ? f->mSize : 0;
}
bool isBlockCompressed(u32 format) {
  const FormatInfo* f = findFormat(format);
  return f && f->mKind == kKindBlock;
}

namespace null {

// Two unlisted formats both get 0 and so compare as equal; a caller that compares families has to
// rule out 0 first.
u32 formatFamily(u32 format) {
  const FormatInfo* f = findFormat(format);
  return f ? f->mFamily : 0;
}
bool isTypeless(u32 format) {
  const FormatInfo* f = findFormat(format);
  return f && f->mKind == kKindTypeless;
}
bool isDepthFormat(u32 format) {
  const FormatInfo* f = findFormat(format);
  return f && f->mKind == kKindDepth;
}

// The output needs room for formatSize(format) bytes, at most 16, and is untouched when the result
// is false. Channels come in as red, green, blue, alpha.
bool packColour(u32 format, const f32 c[4], u8* out) {
  switch (format) {
    case kFormatR8G8B8A8Unorm:
    case kFormatR8G8B8A8UnormSrgb:
      for (u32 i = 0; i < 4; ++i) out[i] = u8(unorm(c[i], 255));
      return true;
    case kFormatB8G8R8A8Unorm:
    case kFormatB8G8R8X8Unorm:
      out[0] = u8(unorm(c[2], 255));
      out[1] = u8(unorm(c[1], 255));
      out[2] = u8(unorm(c[0], 255));
      out[3] = format == kFormatB8G8R8X8Unorm ? 255 : u8(unorm(c[3], 255));
      return true;
    case kFormatR8G8B8A8Uint:
      // Integer channels take the value itself, unscaled: 1.0 gives 1, 12.7 gives 12, 300 gives
      // 255, and negatives and NaN give 0.
      for (u32 i = 0; i < 4; ++i) out[i] = u8(c[i] > 0 ? (c[i] >= 255 ? 255 : u32(c[i])) : 0);
      return true;
    case kFormatR32G32B32A32Float: std::memcpy(out, c, 16); return true;
    case kFormatR32G32Float: std::memcpy(out, c, 8); return true;
    case kFormatR32Float: std::memcpy(out, c, 4); return true;
    case kFormatR16G16B16A16Float:
    case kFormatR16G16Float:
    case kFormatR16Float: {
      const u32 n = format == kFormatR16Float ? 1 : format == kFormatR16G16Float ? 2 : 4;
      for (u32 i = 0; i < n; ++i) {
        const u16 h = toHalf(c[i]);
        std::memcpy(out + 2 * i, &h, 2);
      }
      return true;
    }
    case kFormatR16G16B16A16Unorm:
    case kFormatR16G16Unorm:
    case kFormatR16Unorm: {
      const u32 n = format == kFormatR16Unorm ? 1 : format == kFormatR16G16Unorm ? 2 : 4;
      for (u32 i = 0; i < n; ++i) {
        const u16 v = u16(unorm(c[i], 65535));
        std::memcpy(out + 2 * i, &v, 2);
      }
      return true;
    }
    case kFormatR10G10B10A2Unorm: {
      // Red is in the low bits: opaque red packs to 0xC00003FF. unorm caps each channel at its
      // width, so none spills into its neighbour.
      const u32 v = unorm(c[0], 1023) | (unorm(c[1], 1023) << 10) | (unorm(c[2], 1023) << 20) | (unorm(c[3], 3) << 30);
      std::memcpy(out, &v, 4);
      return true;
    }
    case kFormatR11G11B10Float: {
      const u32 v = toSmallFloat(c[0], 6) | (toSmallFloat(c[1], 6) << 11) | (toSmallFloat(c[2], 5) << 22);
      std::memcpy(out, &v, 4);
      return true;
    }
    case kFormatR8G8Unorm:
      out[0] = u8(unorm(c[0], 255));
      out[1] = u8(unorm(c[1], 255));
      return true;
    case kFormatR8Unorm: out[0] = u8(unorm(c[0], 255)); return true;
    case kFormatA8Unorm: out[0] = u8(unorm(c[3], 255)); return true;
    default: return false;
  }
}

// Works on the existing texel in place, since a clear of one part must keep the other: clearing
// just stencil to 0x80 over 0x00FFFFFF leaves 0x80FFFFFF. Formats without stencil ignore that flag
// and still return true.
bool packDepth(u32 format, u32 flags, f32 depth, u8 stencil, u8* inOut) {
  switch (format) {
    case kFormatD24UnormS8Uint: {
      u32 v;
      std::memcpy(&v, inOut, 4);
      if (flags & kClearDepth) v = (v & 0xFF000000u) | unorm(depth, 0xFFFFFF);
      if (flags & kClearStencil) v = (v & 0x00FFFFFFu) | (u32(stencil) << 24);
      std::memcpy(inOut, &v, 4);
      return true;
    }
    case kFormatD32Float:
      if (flags & kClearDepth) std::memcpy(inOut, &depth, 4);
      return true;
    case kFormatD16Unorm:
      if (flags & kClearDepth) {
        const u16 v = u16(unorm(depth, 65535));
        std::memcpy(inOut, &v, 2);
      }
      return true;
    default: return false;
  }
}

bool isRenderableColour(u32 format) {
  // 16 bytes fit the largest texel that packColour writes, kFormatR32G32B32A32Float.
  u8 scratch[16];
  const f32 zero[4] = {};
  return packColour(format, zero, scratch);
}

}  // namespace null
}  // namespace gpu
