// Render-target textures: the description's checks, the target made on the
// device, and the description written back.
#include "render/resource/rRenderTargetTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/io/ZeStream.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/trans/cTransTexture.h"

ZE_DTI_DEFINE(rRenderTargetTexture, rTexture, 0, 0)

namespace {

constexpr u32 kCubeFlags = cTrans::Element::kFlagRenderTarget | cTrans::Element::kFlagDoubled;

sRender::Size screenSize() {
  const sRender* render = sRender::get();
  return render ? render->getScreenSize() : sRender::Size{};
}

// A description is 40 bytes whatever it asks for, so what it may ask for is
// bounded by the adapter instead: one target takes at most a quarter of the
// video memory, the limit never below 128 MB (an adapter that reports little
// or no memory still makes the usual targets).
constexpr u64 kTargetFloorBytes = 128ull << 20;

u64 targetByteLimit() {
  const sRender* render = sRender::get();
  const u64 memory = render ? render->mCaps.mVideoMemory : 0;
  return std::max(memory / 4, kTargetFloorBytes);
}

// Device bytes of the target: every level of every face, twice when the
// element keeps a copy per alternate frame.
u64 targetBytes(u32 width, u32 height, u32 levels, u32 faces, u32 format, bool doubled) {
  const u64 texel = gpu::formatSize(format);
  u64 bytes = 0;
  for (u32 level = 0; level < levels; ++level)
    bytes += u64(std::max(width >> level, 1u)) * std::max(height >> level, 1u) * texel;
  return bytes * faces * (doubled ? 2 : 1);
}

}  // namespace

bool rRenderTargetTexture::load(ZeStream* stream) {
  cFileImage im;
  if (!im.read(stream, getPath())) return false;
  u32 magic = 0, attr = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU32(4, &attr, "version") || (attr & 0xFFFF) != kVersion) return im.fail("version", attr & 0xFFFF);
  if (!im.checkRange(0, 1, kFileSize, 4, "header")) return false;
  if (!(attr & kBitRenderTarget)) return im.fail("render-target bit");
  unload();
  const u32 kind = (attr >> 16) & 0xF;
  const u32 levels = im.get<u8>(8);
  const u32 format = translateFormat(im.get<u32>(20));
  u32 width = im.get<u16>(12), height = im.get<u16>(14);
  const bool relative = attr & kBitScreenRelative;
  if (relative) {
    const sRender::Size screen = screenSize();
    width = u32(f32(width) * (1.0f / kScreenUnits) * f32(screen.mWidth));
    height = u32(f32(height) * (1.0f / kScreenUnits) * f32(screen.mHeight));
  }
  mWidth = width;
  mHeight = height;
  mInvWidth = 1.0f / f32(width);
  mInvHeight = 1.0f / f32(height);
  mDepth = 0;
  if (kind < kKind2D || kind > kKindCube) return im.fail("kind", kind);
  if (!width || !height) return im.fail("size");
  // A cube's edge is the width; its height is not used.
  const bool cube = kind == kKindCube;
  const u32 largest = cube ? width : std::max(width, height);
  if (largest > kMaxSide2D) return im.fail("size (beyond the device's limit)", largest);
  // The element keeps its level count in 4 bits; 0 asks for the full chain.
  u32 chain = 0;
  for (u32 side = largest; side; side >>= 1) ++chain;
  if (levels > chain || levels > 15) return im.fail("level count", levels);
  if (!canCreate(kind, format, true)) return im.fail("format", format);
  const sRender* render = sRender::get();
  const u64 bytes = targetBytes(width, cube ? width : height, levels ? levels : chain, cube ? 6 : 1, format,
                                cube && render && render->isAlternateFrame());
  if (bytes > targetByteLimit()) return im.fail("size (more device memory than one target may take)", bytes);

  cTrans::TextureBase* element;
  // A target larger than the device's memory is refused, not fatal.
  sRender::CreationFailureScope refuseWhenOutOfMemory;
  if (cube) {
    element = new cTrans::CubeTexture(width, levels, format, kCubeFlags, 0);
  } else {
    const u32 flags = cTrans::Element::kFlagRenderTarget | (relative ? u32(cTrans::Element::kFlagScreenRelative) : 0u);
    element = new cTrans::Texture(width, height, levels, format, flags, 0, 0);
  }
  if (!element->mpTexture[0]) {
    element->release();
    return im.fail("render target");
  }
  for (f32& r : element->mRange) r = 1.0f;
  element->mDesc &= ~(7u << 17);  // colour mode 0
  mpTexture = element;
  return true;
}

bool rRenderTargetTexture::save(ZeStream* stream) {
  const cTrans::TextureBase* t = mpTexture;
  u32 code = 0;
  if (!stream || !t || !rTexture::saveCode(t->getFormat(), &code)) return false;
  const u32 flags = t->getFlags();
  const bool relative = flags & cTrans::Element::kFlagScreenRelative;
  u8 out[kFileSize] = {};
  const u32 attr = kVersion | getTextureKind(this) << 16 | t->getEncode() << 20 | (relative ? kBitScreenRelative : 0) |
                   (flags & cTrans::Element::kFlagRenderTarget ? kBitRenderTarget : 0);
  u16 width = u16(mWidth), height = u16(mHeight);
  if (relative) {
    const sRender::Size screen = screenSize();
    width = u16(screen.mWidth > 0 ? u32(f64(mWidth) / f64(screen.mWidth) * kScreenUnits) : 0);
    height = u16(screen.mHeight > 0 ? u32(f64(mHeight) / f64(screen.mHeight) * kScreenUnits) : 0);
  }
  const u8 levels = u8(t->getLevelCount()), images = u8(t->getArrayCount());
  const u16 depth = u16(mDepth);
  std::memcpy(out, &kMagic, 4);
  std::memcpy(out + 4, &attr, 4);
  out[8] = levels;
  out[9] = images;
  std::memcpy(out + 12, &width, 2);
  std::memcpy(out + 14, &height, 2);
  std::memcpy(out + 16, &depth, 2);
  std::memcpy(out + 20, &code, 4);
  std::memcpy(out + 24, t->mRange, 16);
  return stream->write(out, kFileSize) == kFileSize;
}
