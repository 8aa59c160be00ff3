// Shapes: the file checks, the key textures filled through a mapped level,
// and save from the mapped levels.
#include "render/resource/rShape.h"

#include "core/io/ZeStreamWriter.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "resource/cFileImage.h"

// A shape file is a header, target records, key records and then the keys' data back to back.
// Loading checks all of it before allocating, copies both record tables, and creates one texture
// for each key, sized by the target the key names. Saving writes the tables and reads the data
// back out of the textures, since no other copy is kept. The three arrays and the textures belong
// to the shape, and unload returns it to empty from whatever stage a load reached.
ZE_DTI_DEFINE(rShape, cResource, 0, 0)

namespace {

constexpr u32 kShpWriterBuffer = 65536;

ZeAllocator* shpHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

// An array of `count` records from the "Resource" heap; null when it cannot
// be had. Counts come from the file's 16-bit fields.
template <class T>
T* shpAlloc(u32 count) {
  return count ? static_cast<T*>(shpHeap()->alloc(u32(count * sizeof(T)), 16)) : nullptr;
}

// Rows of a level as the device maps them: block rows for compressed formats.
u32 shpRows(u32 format, u32 height) { return gpu::isBlockCompressed(format) ? (height + 3) / 4 : height; }

// Bytes of the level when its rows are packed tight.
u64 shpLevelBytes(u32 format, u32 width, u32 height) {
  const u32 size = gpu::formatSize(format);
  // Compressed formats count blocks of 4 by 4, rounded up: a 10 by 10 level with 8-byte blocks has
  // rows of 3 * 8 = 24 bytes and 3 rows, 72 bytes in all.
  const u64 row = gpu::isBlockCompressed(format) ? u64(width + 3) / 4 * size : u64(width) * size;
  return row * shpRows(format, height);
}

}  // namespace

// A native file; 0x02 is a bit every shape resource carries.
rShape::rShape() { mAttr = 0x12; }

rShape::~rShape() { unload(); }

void rShape::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mTargetNum", ZeProperty::kU32, &mTargetNum, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mTotalKeyNum", ZeProperty::kU32, &mTotalKeyNum, ZeProperty::kAttrReadOnly);
}

// Textures go even when the renderer is gone: a release without one deletes
// the element at once.
void rShape::unload() {
  // Slots may be null after a load that stopped partway; those keys never got a texture.
  for (u32 k = 0; mppTextures && k < mTotalKeyNum; ++k)
    if (mppTextures[k]) mppTextures[k]->release();
  shpHeap()->free(mppTextures);
  shpHeap()->free(mpKeys);
  shpHeap()->free(mpTargets);
  mppTextures = nullptr;
  mpKeys = nullptr;
  mpTargets = nullptr;
  mTargetNum = mTotalKeyNum = 0;
  mbLoaded = false;
}

bool rShape::check(cFileImage& im) {
  u32 magic = 0;
  u16 version = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 4, "header")) return false;
  const u32 targetNum = im.get<u16>(6), keyNum = im.get<u16>(8);
  if (!im.checkRange(kHeaderSize, targetNum, kTargetSize, 4, "target records")) return false;
  const u32 keys = kHeaderSize + targetNum * kTargetSize;
  if (!im.checkRange(keys, keyNum, kKeySize, 4, "key records")) return false;
  // Key textures are made on the device, so without a renderer the file is refused before anything
  // is allocated.
  if (!sRender::get()) return im.fail("renderer");
  for (u32 t = 0; t < targetNum; ++t) {
    const u32 part = im.get<u16>(kHeaderSize + t * kTargetSize + 2);
    if (part >= kPartMax) return im.fail("target part", part);
  }
  // Both tables were found to lie inside the file, so this offset is not beyond its end and the
  // subtraction below cannot wrap.
  const u32 data = keys + keyNum * kKeySize;
  // Together the key textures hold no more than the file's data could fill.
  const u64 dataBytes = im.getSize() - data;
  u64 levels = 0;
  u32 at = data;
  for (u32 k = 0; k < keyNum; ++k) {
    const u32 rec = keys + k * kKeySize;
    const u32 target = im.get<u16>(rec + 2), code = im.get<u32>(rec + 28), size = im.get<u32>(rec + 32);
    // The index must be tested before it is used to find the target's record, here and later in
    // makeTextures.
    if (target >= targetNum) return im.fail("key target index", target);
    const u32 trec = kHeaderSize + target * kTargetSize;
    const u32 width = im.get<u16>(trec + 8), height = im.get<u16>(trec + 10);
    if (!width || !height || width > rTexture::kMaxSide2D || height > rTexture::kMaxSide2D)
      return im.fail("target size", u64(width) << 16 | height);
    const u32 format = rTexture::translateFormat(code);
    // A format of size 0 would add nothing to the running total and slip past the limit below.
    if (!gpu::formatSize(format) || !rTexture::canCreate(rTexture::kKind2D, format, false))
      return im.fail("key format", code);
    if (!im.checkRange(at, 1, size, 1, "key data")) return false;
    at += size;
    // Keys that share a target each count, as each gets its own texture: three keys on a 64 by 64
    // target at 4 bytes a texel need 3 * 16384 = 49152 bytes of data in the file.
    levels += shpLevelBytes(format, width, height);
    if (levels > dataBytes) return im.fail("key textures (larger than the file's data)", levels);
  }
  return true;
}

bool rShape::load(ZeStream* stream) {
  unload();
  cFileImage im;
  if (!im.read(stream, getPath()) || !check(im)) return false;
  const u32 targetNum = im.get<u16>(6), keyNum = im.get<u16>(8);
  mpTargets = shpAlloc<Target>(targetNum);
  mpKeys = shpAlloc<Key>(keyNum);
  mppTextures = shpAlloc<cTrans::Texture*>(keyNum);
  // shpAlloc also returns null for a count of 0, so a null array is a failure only when its count
  // is not 0.
  if ((targetNum && !mpTargets) || (keyNum && (!mpKeys || !mppTextures))) {
    unload();
    return im.fail("tables (out of memory)");
  }
  // The counts stay 0 until all three arrays exist. The unload above therefore frees them without
  // walking texture slots that have not been cleared yet.
  mTargetNum = targetNum;
  mTotalKeyNum = keyNum;
  if (targetNum) std::memcpy(mpTargets, im.getData() + kHeaderSize, targetNum * kTargetSize);
  if (keyNum) {
    // The records are kept as the file's bytes, so Key must stay exactly kKeySize bytes long, and
    // Target likewise kTargetSize.
    std::memcpy(mpKeys, im.getData() + kHeaderSize + targetNum * kTargetSize, keyNum * kKeySize);
    std::memset(mppTextures, 0, keyNum * sizeof(cTrans::Texture*));
  }
  // From here on the keys hold device formats, which makeTextures and save expect; save turns them
  // back into file codes.
  for (u32 k = 0; k < keyNum; ++k) mpKeys[k].setFormat(rTexture::translateFormat(mpKeys[k].getFormat()));
  if (!makeTextures(im)) {
    unload();
    return false;
  }
  // Set last, so save refuses a shape whose load failed. A file with no targets and no keys still
  // counts as loaded.
  mbLoaded = true;
  return true;
}

// One texture per key, of its target's size, one level, filled with the
// key's data through the mapped top level.
bool rShape::makeTextures(cFileImage& im) {
  u32 at = kHeaderSize + mTargetNum * kTargetSize + mTotalKeyNum * kKeySize;
  for (u32 k = 0; k < mTotalKeyNum; ++k) {
    const Key& key = mpKeys[k];
    const Target& target = mpTargets[key.getTarget()];
    const u32 format = key.getFormat(), size = key.getDataSize();
    cTrans::Texture* texture = new cTrans::Texture(target.getWidth(), target.getHeight(), 1, format, kTextureFlags, 0, 0);
    if (!texture) return im.fail("key texture (out of memory)");
    // Stored before the tests that follow, so that unload releases it when one of them fails.
    mppTextures[k] = texture;
    if (!texture->mpTexture[0]) return im.fail("key texture", k);
    const cTrans::TextureBase::Locked level = texture->lock();
    if (!level.mpData) return im.fail("key texture (map)", k);
    // The room is the device's row pitch times the rows, which can exceed the tightly packed size:
    // a pitch of 256 over 64 rows takes up to 16384 bytes.
    const u64 mapped = u64(level.mRowPitch) * shpRows(format, target.getHeight());
    if (size > mapped) {
      texture->unlock();
      return im.fail("key data (larger than its level)", size);
    }
    std::memcpy(level.mpData, im.getData() + at, size);
    texture->unlock();
    at += size;
  }
  return true;
}

bool rShape::save(ZeStream* stream) {
  if (!stream || !mbLoaded) return false;
  // Checked for all keys before the writer is made, so a format without a file code is refused
  // with nothing written.
  for (u32 k = 0; k < mTotalKeyNum; ++k) {
    u32 code;
    if (!rTexture::saveCode(mpKeys[k].getFormat(), &code) || !mppTextures[k]) return false;
  }
  ZeStreamWriter w(stream, kShpWriterBuffer, 0);
  w.writeU32(kMagic);
  w.writeU16(u16(kVersion));
  w.writeU16(u16(mTargetNum));
  w.writeU16(u16(mTotalKeyNum));
  w.writeU16(0);
  if (mTargetNum) w.writeBytes(mpTargets, mTargetNum * kTargetSize);
  for (u32 k = 0; k < mTotalKeyNum; ++k) {
    // A copy is changed, so the loaded key keeps its device format.
    Key key = mpKeys[k];
    u32 code = 0;
    rTexture::saveCode(key.getFormat(), &code);
    key.setFormat(code);
    w.writeBytes(key.mBytes, kKeySize);
  }
  bool ok = true;
  for (u32 k = 0; k < mTotalKeyNum && ok; ++k) {
    cTrans::Texture* texture = mppTextures[k];
    const cTrans::TextureBase::Locked level = texture->lock();
    // A level that cannot be mapped ends the loop and makes save return false, though the tables
    // have already gone to the writer.
    ok = level.mpData != nullptr;
    if (ok) {
      w.writeBytes(level.mpData, mpKeys[k].getDataSize());
      texture->unlock();
    }
  }
  // Flushed before the failure test, so that an error in writing the last buffered bytes is seen
  // too.
  w.flush();
  return ok && !w.hasFailed();
}
