// Effect animation data resources.
#include "effect/resource/rEffectAnim.h"

#include <cstring>

#include "resource/cFileImage.h"

// Copies the data block of an animation file into memory behind a checked 16-byte header and
// decodes its 32-byte records on request. A load drops the old block first and sets the kept word
// only after the copy, so a refusal leaves no block and a kept value of 0. Saving rebuilds the
// header from the constants and these two members.
ZE_DTI_DEFINE(rEffectAnim, cResource, 0, 0)

using namespace effectBytes;

bool rEffectAnim::allocData(u32 size) { return mData.alloc(size); }

bool rEffectAnim::load(ZeStream* stream) {
  // The manager's attribute bits stay: only unload sets them.
  mData.reset();
  mKept = 0;
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0, size = 0, kept = 0;
  if (!image.readU32(0, &magic, "magic") || !image.readU32(4, &version, "version") ||
      !image.readU32(8, &size, "data size") || !image.readU32(12, &kept, "kept value"))
    return false;
  if (magic != kMagic) return image.fail("magic", magic);
  if (version != kVersion) return image.fail("version", version);
  if (size == 0) return image.fail("data size", 0);
  // A block the file does not hold whole is refused, not read past its end.
  if (!image.checkRange(kHeaderSize, size, 1, 1, "data block")) return false;
  if (!allocData(size)) return image.fail("data block (out of memory)", size);
  std::memcpy(mData.data(), image.getData() + kHeaderSize, size);
  mKept = kept;
  return true;
}

bool rEffectAnim::save(ZeStream* stream) {
  if (mData.empty()) return false;
  u8 header[kHeaderSize];
  putU32(&header[0], kMagic);
  putU32(&header[4], kVersion);
  putU32(&header[8], mData.size());
  putU32(&header[12], mKept);
  return writeEffectImage(stream, header, kHeaderSize, mData.data(), mData.size());
}

void rEffectAnim::unload() {
  mData.reset();
  mKept = 0;
  mAttr = 0x16;
}

// Dividing the block size by 32 counts whole records only: a block of 100 bytes holds three, so n
// = 3 is refused and `out` stays untouched. An empty block refuses every n. The range of the frame
// table is not part of this check.
bool rEffectAnim::getSequence(u32 n, Sequence* out) const {
  if (!out || n >= mData.size() / kRecordSize) return false;
  const u8* r = mData.data() + u64(n) * kRecordSize;
  out->mFrameOffset = getU32(r);
  out->mFrameNum = getU16(r + 4);
  out->mOriginU = getU32(r + 16);
  out->mOriginV = getU32(r + 20);
  out->mColumns = getU16(r + 24);
  out->mGridFrames = getU16(r + 26);
  out->mCellWidth = getU16(r + 28);
  out->mCellHeight = getU16(r + 30);
  return true;
}
