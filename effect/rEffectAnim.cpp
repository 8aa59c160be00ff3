// Effect animation data resources.
#include "effect/rEffectAnim.h"

#include <cstring>

#include "core/io/ZeStream.h"
#include "resource/cFileImage.h"

// Loads, holds and saves an animation block behind a header of four little-endian words: magic,
// version, block size and a kept value. load empties the object first and copies the block only
// after its checks pass, so a refused file leaves no data behind. save writes the same layout
// back, and getSequence decodes one record from the raw bytes on request.
ZE_DTI_DEFINE(rEffectAnim, cResource, 0, 0)

namespace {
u16 u16At(const u8* p) { return u16(p[0] | (p[1] << 8)); }
u32 u32At(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }
void putU32(u8* p, u32 v) {
  for (u32 i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}
}  // namespace

bool rEffectAnim::allocData(u32 size) {
  mData.clear();
  if (size == 0) return false;
  mData.assign(size, 0);
  return true;
}

bool rEffectAnim::load(ZeStream* stream) {
  unload();
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0, size = 0, kept = 0;
  if (!image.readU32(0, &magic, "magic") || !image.readU32(4, &version, "version") ||
      !image.readU32(8, &size, "data size") || !image.readU32(12, &kept, "kept value"))
    return false;
  if (magic != kMagic || version != kVersion || size == 0) return false;
  // A block the file does not hold whole is refused, not read past its end.
  if (!image.checkRange(kHeaderSize, size, 1, 1, "data block")) return false;
  if (!allocData(size)) return false;
  std::memcpy(mData.data(), image.getData() + kHeaderSize, size);
  // Carried through untouched so that save can write the same word back at offset 12.
  mKept = kept;
  return true;
}

bool rEffectAnim::save(ZeStream* stream) {
  if (mData.empty() || !stream) return false;
  std::vector<u8> out(kHeaderSize + mData.size());
  putU32(&out[0], kMagic);
  putU32(&out[4], kVersion);
  putU32(&out[8], u32(mData.size()));
  putU32(&out[12], mKept);
  std::memcpy(out.data() + kHeaderSize, mData.data(), mData.size());
  // A short write counts as failure, even though part of the image may already be in the stream.
  return stream->write(out.data(), u32(out.size())) == out.size();
}

void rEffectAnim::unload() {
  mData.clear();
  mKept = 0;
  mAttr = 0x16;
}

bool rEffectAnim::getSequence(u32 n, Sequence* out) const {
  // The division drops an incomplete record at the end of the block, so the reads below stay
  // inside mData.
  if (!out || n >= mData.size() / kRecordSize) return false;
  const u8* r = mData.data() + u64(n) * kRecordSize;
  out->mFrameOffset = u32At(r);
  out->mFrameNum = u16At(r + 4);
  out->mOriginU = u32At(r + 16);
  out->mOriginV = u32At(r + 20);
  out->mColumns = u16At(r + 24);
  out->mGridFrames = u16At(r + 26);
  out->mCellWidth = u16At(r + 28);
  out->mCellHeight = u16At(r + 30);
  return true;
}
