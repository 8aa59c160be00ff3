// Vibration tables: the "vib" file, its checks, and the entry and record
// reads of the vibration system.
#include "input/rVibration.h"

#include <cstring>
#include <vector>

#include "core/io/ZeStream.h"
#include "core/math/ZeMath.h"
#include "core/object/ZePropertyList.h"

// Loads a vibration table, checks its header and list against the file size, and keeps the data
// block as raw bytes that are decoded on each read. A successful load proves that the whole entry
// list lies inside the block, and getEntry relies on that. Record offsets are not checked at load,
// so the pad and camera reads take the offset from getEntry and then ask recordAt for the bounds.
// save rebuilds the header from the members and writes the kept bytes after it.
ZE_DTI_DEFINE(rVibration, cResource, 0, 0)

namespace {
constexpr u16 kReadOnly = ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored;
constexpr f32 kTwoPi = 6.28318530718f;

// The part word: type in bits 0-7, record offset in bits 8-31.
u32 partType(u32 word) { return word & 0xFFu; }
// The word 0x00012001 gives type 1 and offset 0x120; with 24 bits, an offset cannot exceed
// 0xFFFFFF.
u32 partOffset(u32 word) { return word >> 8; }
}  // namespace

f32 rVibration::CameraRecord::shakeWave(u32 ticks) const {
  if (mPeriod == 0) return 0.0f;
  // With a period of 60, tick 15 is a quarter turn and gives about 1, and tick 30 gives about 0.
  return ZeMath::tableSin(f32(ticks) * kTwoPi / f32(mPeriod));
}

void rVibration::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addAccessor<&rVibration::getResourceSize>(this, "mResourceSize", ZeProperty::kU32, kReadOnly);
  list->addAccessor<&rVibration::getBaseFps>(this, "mBaseFps", ZeProperty::kF32, kReadOnly);
  list->addAccessor<&rVibration::getListNum>(this, "mListNum", ZeProperty::kU32, kReadOnly);
}

bool rVibration::load(ZeStream* stream) {
  // Dropping the old table first means that a refused file leaves no data and a list count of 0.
  unload();
  cFileImage file;
  if (!file.read(stream, getPath())) return false;
  if (file.getSize() < kHeaderSize) return file.fail("file size (shorter than the header)", file.getSize());
  u32 magic = 0, version = 0, dataSize = 0;
  u16 baseFps = 0, listNum = 0;
  if (!file.readU32(0, &magic, "magic") || !file.readU32(4, &version, "version") ||
      !file.readU32(8, &dataSize, "data size") || !file.readU16(12, &baseFps, "base frame rate") ||
      !file.readU16(14, &listNum, "list count"))
    return false;
  if (magic != kMagic) return file.fail("magic (not VIB)", magic);
  if (version != kVersion) return file.fail("version", version);
  // The subtraction cannot wrap, because files shorter than the header were refused above. Bytes
  // past the stated data size are accepted but not kept.
  if (dataSize == 0 || dataSize > file.getSize() - kHeaderSize) return file.fail("data size", dataSize);
  // A 16-bit count times 16 is at most 1,048,560, so the product cannot overflow.
  if (u32(listNum) * kEntrySize > dataSize) return file.fail("list count (past the data)", listNum);
  if (!mData.assign(file.getData() + kHeaderSize, dataSize, getPath())) return false;
  mBaseFps = f32(baseFps);
  mListNum = listNum;
  return true;
}

bool rVibration::save(ZeStream* stream) {
  if (!stream || mData.isEmpty()) return false;
  const u32 total = kHeaderSize + mData.getSize();
  std::vector<u8> out(total);
  auto put = [&](u32 at, const void* value, u32 n) { std::memcpy(out.data() + at, value, n); };
  const u32 magic = kMagic, version = kVersion, dataSize = mData.getSize();
  const u16 baseFps = u16(mBaseFps), listNum = u16(mListNum);
  put(0, &magic, 4);
  put(4, &version, 4);
  put(8, &dataSize, 4);
  put(12, &baseFps, 2);
  put(14, &listNum, 2);
  put(kHeaderSize, mData.getData(), dataSize);
  return stream->write(out.data(), total) == total;
}

void rVibration::unload() {
  mData.reset();
  mListNum = 0;
}

bool rVibration::getEntry(u32 listNo, Entry* out) const {
  if (listNo >= mListNum || mData.isEmpty()) return false;
  // Since listNo is below a count that load checked, the entry lies inside the block. Only the
  // first 8 of its 16 bytes are read.
  const u32 at = listNo * kEntrySize;
  const u32 pad = mData.get<u32>(at), camera = mData.get<u32>(at + 4);
  *out = {partType(pad), partOffset(pad), partType(camera), partOffset(camera)};
  return true;
}

bool rVibration::recordAt(u32 offset) const {
  // In a block of 100 bytes, offset 56 is the last that passes (56 + 44 = 100). The 64-bit sum
  // cannot wrap for any offset.
  return offset >= 1 && u64(offset) + kRecordSize <= mData.getSize();
}

bool rVibration::getPadRecord(u32 listNo, PadRecord* out) const {
  Entry entry;
  // On failure the caller's record is left untouched.
  if (!getEntry(listNo, &entry) || !recordAt(entry.mPadOffset)) return false;
  const u32 at = entry.mPadOffset;
  out->mFlags = mData.get<u32>(at);
  out->mInnerRadius = mData.get<f32>(at + 8);
  out->mOuterRadius = mData.get<f32>(at + 12);
  out->mLeft = {mData.get<f32>(at + 16), mData.get<f32>(at + 20), mData.get<u32>(at + 24)};
  out->mRight = {mData.get<f32>(at + 32), mData.get<f32>(at + 36), mData.get<u32>(at + 40)};
  return true;
}

bool rVibration::getCameraRecord(u32 listNo, CameraRecord* out) const {
  Entry entry;
  if (!getEntry(listNo, &entry) || !recordAt(entry.mCameraOffset)) return false;
  const u32 at = entry.mCameraOffset;
  out->mFlags = mData.get<u32>(at);
  out->mInnerRadius = mData.get<f32>(at + 8);
  out->mOuterRadius = mData.get<f32>(at + 12);
  for (u32 i = 0; i < 3; ++i) out->mAmplitude[i] = mData.get<f32>(at + 16 + 4 * i);
  out->mTargetRatio = mData.get<f32>(at + 28);
  out->mPeriod = mData.get<u32>(at + 32);
  out->mDuration = mData.get<u32>(at + 36);
  out->mFadeOut = mData.get<u32>(at + 40);
  return true;
}
