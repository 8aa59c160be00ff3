// Textures: header and run checks, level dropping, and the uploads into the
// texture element. Pixel runs go to the device straight from the file image
// unless the device wants wider or more rows than the file stores (blocks
// of a side not a multiple of 4, rows padded by the file), or the format
// swaps red and blue: those pass through one staging buffer.
#include "render/resource/rTexture.h"

#include "resource/sResource.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Reads a texture file, checks it and hands its pixels to the device. load runs check, which
// unpacks the header and proves sizes, format and pixel runs, then upload, which picks the levels
// to keep, makes the element and fills it image by image and level by level. Two row rules meet
// here: levelLayout gives what the file stores and deviceLayout what the device reads, and upload
// bridges them. mpTexture is set at the end of upload, so a failed load leaves it null.
ZE_DTI_DEFINE(rTexture, cResource, 0, 0)

namespace {

// The first character lands in the low byte, so DXT1 gives 0x31545844. The u8 casts keep a
// negative char from spreading its sign bits.
constexpr u32 fourCc(char a, char b, char c, char d) { return u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16 | u32(u8(d)) << 24; }

// The file's format codes and the device formats they name.
struct FormatCode {
  u32 code, format;
};
constexpr FormatCode kFormatCodes[] = {
    {21, gpu::kFormatR8G8B8A8Unorm},  // stored with red and blue swapped
    {23, gpu::kFormatB5G6R5Unorm},
    {26, gpu::kFormatUnknown},
    {28, gpu::kFormatA8Unorm},
    {113, gpu::kFormatR16G16B16A16Float},
    {116, gpu::kFormatR32G32B32A32Float},
    {fourCc('D', 'X', 'T', '1'), gpu::kFormatBC1Unorm},
    {fourCc('D', 'X', 'T', '3'), gpu::kFormatBC2Unorm},
    {fourCc('D', 'X', 'T', '5'), gpu::kFormatBC3Unorm},
};
constexpr u32 kSwappedCode = 21;

// Bits per pixel of the file's row rule.
u32 fileBitsPerPixel(u32 format) {
  switch (format) {
    case 2: return 128;
    case 10: case 11: case 13: case 16: return 64;
    case 51: case 54: case 55: case 56: case 85: case 86: return 16;
    case 65: case 74: case 77: case 83: return 8;
    case 71: case 80: return 4;
    default: return 32;
  }
}

// The largest level count a side allows: floor(log2(side)) + 1.
u32 chainLength(u32 side) {
  // Counts the halvings until the side is gone: 640 gives 10 levels, 1 gives 1 and 0 gives 0.
  u32 n = 0;
  while (side) {
    ++n;
    side >>= 1;
  }
  return n;
}

// Row bytes and rows the device reads for a level.
void deviceLayout(u32 format, u32 w, u32 h, u32* rowBytes, u32* rows) {
  // For block formats the size is that of one block, and partial blocks are rounded up where
  // levelLayout rounds down. A 10 x 10 BC1 level has 3 rows of 24 bytes here, but 2 rows of 16
  // bytes in the file.
  const u32 size = gpu::formatSize(format);
  if (gpu::isBlockCompressed(format)) {
    *rowBytes = (w + 3) / 4 * size;
    *rows = (h + 3) / 4;
  } else {
    *rowBytes = w * size;
    *rows = h;
  }
}

}  // namespace

struct rTexture::Header {
  u32 kind, colourMode, levels, images;
  u32 width, height, depth;
  u32 code, format;
  f32 range[4];
  u32 table;  // offset of the offset table
};

bool rTexture::saveCode(u32 format, u32* code) {
  switch (format) {
    case gpu::kFormatR8G8B8A8Unorm: *code = 21; return true;
    // As codes these numbers stand in kFormatCodes for another format, so they cannot be written
    // unchanged: 113 would read back as 16-bit float RGBA.
    case 21: case 23: case 26: case 113: case 116: return false;
    default: *code = format; return true;
  }
}

u32 rTexture::translateFormat(u32 code) {
  for (const FormatCode& f : kFormatCodes)
    if (f.code == code) return f.format;
  return code;
}

void rTexture::levelLayout(u32 format, u32 width, u32 height, u32* pitch, u32* rows) {
  // check passes sides shifted right by the level, which reach 0 on the short side of a long
  // texture: 256 x 4 at level 3 is 32 x 0. Such a side counts as 1.
  const u32 w = std::max(1u, width), h = std::max(1u, height);
  switch (format) {
    case gpu::kFormatBC1Unorm:
    case gpu::kFormatBC4Unorm:
      *pitch = 8 * std::max(1u, w / 4);
      *rows = std::max(1u, h / 4);
      return;
    case gpu::kFormatBC2Unorm:
    case gpu::kFormatBC3Unorm:
    case gpu::kFormatBC5Unorm:
      *pitch = 16 * std::max(1u, w / 4);
      *rows = std::max(1u, h / 4);
      return;
    // Rows are rounded up to 4 bytes: 5 texels of 16 bits take 10 bytes and are stored as 12.
    default:
      *pitch = u32((u64(w) * fileBitsPerPixel(format) / 8 + 3) & ~3ull);
      *rows = h;
  }
}

u32 rTexture::getTextureKind(const rTexture* texture) {
  const cTrans::TextureBase* t = texture ? texture->mpTexture : nullptr;
  if (!t) return 0;
  if (t->isKindOf(&cTrans::Texture::DTI)) return texture->mHeight == 1 ? 1 : 2;
  if (t->isKindOf(&cTrans::CubeTexture::DTI)) return 3;
  return 4;
}

bool rTexture::canCreate(u32 kind, u32 format, bool renderTarget) {
  const sRender* render = sRender::get();
  gpu::Device* device = render ? render->getDevice() : nullptr;
  if (!device || !gpu::formatSize(format)) return false;
  const bool volume = kind == kKindVolume;
  gpu::TextureDesc desc;
  // One whole 4 x 4 block, so that block compressed formats can be tried as well.
  desc.mWidth = desc.mHeight = 4;
  desc.mDepth = volume ? 4 : 1;
  desc.mArraySize = kind == kKindCube ? 6 : 1;
  desc.mMiscFlags = kind == kKindCube ? u32(gpu::kMiscTextureCube) : 0u;
  desc.mFormat = format;
  desc.mBindFlags = gpu::kBindShaderResource | (renderTarget ? u32(gpu::kBindRenderTarget) : 0u);
  gpu::Texture* texture = nullptr;
  if (gpu::failed(device->createTexture(volume ? gpu::Dimension::kTexture3D : gpu::Dimension::kTexture2D, desc,
                                        nullptr, &texture)) ||
      !texture)
    return false;
  // Making the texture does not prove that it can be sampled, so a view is made too.
  gpu::ViewDesc view;
  view.mDimension = volume ? gpu::ViewDimension::kTexture3D
                    : kind == kKindCube ? gpu::ViewDimension::kTextureCube
                                        : gpu::ViewDimension::kTexture2D;
  view.mMipLevels = 1;
  gpu::ShaderResourceView* srv = nullptr;
  gpu::RenderTargetView* rtv = nullptr;
  bool ok = !gpu::failed(device->createShaderResourceView(texture, &view, &srv)) && srv;
  if (ok && renderTarget) {
    gpu::ViewDesc target;
    target.mDimension = kind == kKindCube ? gpu::ViewDimension::kTexture2DArray : gpu::ViewDimension::kTexture2D;
    target.mArraySize = 1;
    ok = !gpu::failed(device->createRenderTargetView(texture, &target, &rtv)) && rtv;
  }
  if (rtv) rtv->release();
  if (srv) srv->release();
  texture->release();
  return ok;
}

s32 rTexture::getTextureLevel(const char* path) {
  sShader* shader = sShader::get();
  return shader ? s32(shader->getTextureDetail(path)) : 0;
}

// A native file.
rTexture::rTexture() { mAttr = 0x10; }

rTexture::~rTexture() { unload(); }

void rTexture::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mpTexture", ZeProperty::kClassRef, &mpTexture, 0x07);
}

void rTexture::unload() {
  if (mpTexture) mpTexture->release();
  mpTexture = nullptr;
  mbOpaque = false;
}

bool rTexture::load(ZeStream* stream) {
  // Goes first so that a refused file does not leave the previous texture in place.
  unload();
  cFileImage im;
  Header h{};
  if (!im.read(stream, getPath()) || !check(im, &h)) return false;
  return upload(im, h);
}

bool rTexture::check(cFileImage& im, Header* h) {
  u32 magic = 0, word1 = 0, word2 = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU32(4, &word1, "version") || (word1 & 0xFFFF) != kVersion) return im.fail("version", word1 & 0xFFFF);
  if (!im.checkRange(0, 1, kHeaderSize, 4, "header")) return false;
  word2 = im.get<u32>(8);
  // The second word packs three values: 0x00210070 is version 112, kind 1 and colour mode 2.
  h->kind = (word1 >> 16) & 0xF;
  h->colourMode = (word1 >> 20) & 0xF;
  h->levels = word2 & 0xFF;
  h->images = (word2 >> 8) & 0xFF;
  h->width = im.get<u16>(12);
  h->height = im.get<u16>(14);
  h->depth = im.get<u16>(16);
  h->code = im.get<u32>(20);
  for (u32 i = 0; i < 4; ++i) h->range[i] = im.get<f32>(24 + 4 * i);
  if (h->kind < kKind2D || h->kind > kKindVolume) return im.fail("kind", h->kind);
  const bool volume = h->kind == kKindVolume, cube = h->kind == kKindCube;
  if (!h->width || !h->height || (volume && !h->depth)) return im.fail("size");
  if (cube && h->width != h->height) return im.fail("cube size (not square)", h->height);
  if (h->images != (cube ? 6u : 1u)) return im.fail("image count", h->images);
  const u32 largest = std::max({h->width, h->height, volume ? h->depth : 1u});
  // The element keeps its level count in 4 bits.
  if (!h->levels || h->levels > chainLength(largest) || h->levels > 15) return im.fail("level count", h->levels);
  h->format = translateFormat(h->code);
  // canCreate makes a 4 x 4 texture and cannot notice a side that is too long, so the real sides
  // are tested here.
  if (std::max(h->width, h->height) > (volume ? kMaxSide3D : kMaxSide2D) || (volume && h->depth > kMaxSide3D))
    return im.fail("size (beyond the device's limit)", largest);
  if (!canCreate(h->kind, h->format, false)) return im.fail("pixel format", h->code);
  // A cube's 108-byte block sits between header and table, so its table starts at 148 instead of
  // 40.
  h->table = kHeaderSize + (cube ? kCubeBlockSize : 0);
  if (!im.checkRange(h->table, u64(h->levels) * h->images, 4, 4, "offset table")) return false;
  for (u32 f = 0; f < h->images; ++f) {
    for (u32 l = 0; l < h->levels; ++l) {
      u32 pitch, rows;
      levelLayout(h->format, h->width >> l, h->height >> l, &pitch, &rows);
      const u32 slices = volume ? std::max(1u, h->depth >> l) : 1;
      // Offsets are grouped by image, then level: image 2, level 3 of a 10-level cube is entry 23.
      const u32 at = im.get<u32>(h->table + 4 * (f * h->levels + l));
      if (!im.checkRange(at, u64(rows) * slices, pitch, 1, "pixel run")) return false;
    }
  }
  return true;
}

bool rTexture::upload(cFileImage& im, const Header& h) {
  // Levels to drop: the texture level and the quality decide, at most 2;
  // at least 8 levels stay when the file has them.
  const s32 drop = std::clamp(getTextureLevel(getPath()) + 2 - s32(getQuality()), 0, 2);
  // With 2 levels to drop, a file of 10 keeps 8, a file of 9 also keeps 8, and a file of 5 keeps
  // all 5. For 1 level the unsigned difference wraps to a huge number, which the outer min brings
  // back to 1.
  const u32 kept = std::min(std::max(h.levels - u32(drop), 8u), h.levels);
  const u32 first = h.levels - kept;
  const u32 bw = std::max(1u, h.width >> first), bh = std::max(1u, h.height >> first);
  const u32 bd = std::max(1u, h.depth >> first);
  mWidth = h.width;
  mHeight = h.height;
  mDepth = h.depth;
  mInvWidth = 1.0f / f32(h.width);
  mInvHeight = 1.0f / f32(h.height);
  if (h.kind == kKindCube) std::memcpy(mCubeBlock, im.getData() + kHeaderSize, kCubeBlockSize);

  cTrans::TextureBase* element = nullptr;
  // A texture larger than the device's memory is refused, not fatal.
  sRender::CreationFailureScope refuseWhenOutOfMemory;
  switch (h.kind) {
    case kKindCube: element = new cTrans::CubeTexture(bw, kept, h.format, 1, 0); break;
    case kKindVolume: element = new cTrans::VolumeTexture(bw, bh, bd, kept, h.format); break;
    default: element = new cTrans::Texture(bw, bh, kept, h.format, 1, 0, 0); break;
  }
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  if (!element->mpTexture[0] || !context) {
    element->release();
    return im.fail("texture element");
  }

  const bool swap = h.code == kSwappedCode;
  // The alpha byte is the fourth of each texel, swapped or not.
  bool opaque = (h.kind == kKind2D || h.kind == kKind2DAlt) && h.format == gpu::kFormatR8G8B8A8Unorm;
  std::vector<u8> staging;
  for (u32 f = 0; f < h.images; ++f) {
    // Levels follow one another from the first one kept.
    u32 at = im.get<u32>(h.table + 4 * (f * h.levels + first));
    for (u32 l = 0; l < kept; ++l) {
      const u32 w = std::max(1u, bw >> l), hh = std::max(1u, bh >> l);
      const u32 slices = h.kind == kKindVolume ? std::max(1u, bd >> l) : 1;
      u32 pitch, rows, devRow, devRows;
      levelLayout(h.format, w, hh, &pitch, &rows);
      deviceLayout(h.format, w, hh, &devRow, &devRows);
      const u64 bytes = u64(pitch) * rows * slices;
      // check tested each run at its own table offset, but here later levels are reached by adding
      // sizes, so the range is tested again. The clamp keeps a run of 4 GB or more from wrapping
      // to a small size.
      if (!im.checkRange(at, 1, u32(std::min<u64>(bytes, 0xFFFFFFFFu)), 1, "pixel run")) {
        element->release();
        return false;
      }
      const u8* src = im.getData() + at;
      // Reads the file's rows before any staging and stops at the first alpha below 0xFF. opaque
      // can start true for 2D textures only, so one slice covers the level.
      for (u32 r = 0; opaque && r < rows; ++r)
        for (u32 x = 0; opaque && x < w; ++x) opaque = src[size_t(r) * pitch + size_t(x) * 4 + 3] == 0xFF;
      u32 srcPitch = pitch, srcSlice = pitch * rows;
      // With the file's own layout the device would read beyond a short row or a missing one, so
      // the rows are copied into a larger zeroed buffer. For a 10 x 10 BC1 level, 16-byte rows
      // move to a 24-byte pitch and 2 rows become 3, the added blocks being zero.
      if (swap || devRow > pitch || devRows > rows) {
        srcPitch = std::max(pitch, devRow);
        const u32 srcRows = std::max(rows, devRows);
        srcSlice = srcPitch * srcRows;
        staging.assign(size_t(srcSlice) * slices, 0);
        for (u32 s = 0; s < slices; ++s)
          for (u32 r = 0; r < rows; ++r)
            std::memcpy(&staging[size_t(s) * srcSlice + size_t(r) * srcPitch], src + (size_t(s) * rows + r) * pitch, pitch);
        if (swap)
          for (size_t p = 0; p + 3 < staging.size(); p += 4) std::swap(staging[p], staging[p + 2]);
        src = staging.data();
      }
      // Subresources count levels within each image, and the element holds the kept levels, not
      // h.levels: with 8 kept, image 2, level 1 is 17.
      context->updateSubresource(element->mpTexture[0], f * kept + l, nullptr, src, srcPitch, srcSlice);
      at += u32(bytes);
    }
  }
  // The inverses now come from the element's size scaled back up, which differs from the file's
  // size when a dropped level was rounded: 1023 less one level is 511, which gives 1 / 1022.
  if (h.kind != kKindCube && h.kind != kKindVolume) {
    mInvWidth = 1.0f / f32(u32(element->getWidth()) << first);
    mInvHeight = 1.0f / f32(u32(element->getHeight()) << first);
  }
  mbOpaque = opaque;
  std::memcpy(element->mRange, h.range, sizeof h.range);
  // Colour mode 2 with both end factors at 1 encodes nothing.
  const u32 mode = h.colourMode == 2 && h.range[0] == 1.0f && h.range[3] == 1.0f ? 0 : h.colourMode;
  element->mDesc = (element->mDesc & ~(7u << 17)) | ((mode & 7) << 17);
  mpTexture = element;
  return true;
}

void rTexture::holdPresent(cResourceRef& ref, const char* path) {
  sResource* resources = sResource::get();
  cResource* r = resources && path ? resources->getPresentResource(&rTexture::DTI, path) : nullptr;
  // Set before the release below, so that the resource stays held throughout. A null r, from a
  // missing system, path or file, empties the holder.
  ref.set(r);
  if (r) r->release();  // the request's reference: the holder keeps its own
}
