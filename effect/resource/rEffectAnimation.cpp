// Texture pattern animation resources.
#include "effect/resource/rEffectAnimation.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "resource/cFileImage.h"

// Holds texture pattern data as one block carved into four areas: patterns, sequence starts,
// sequence entries and pattern lists. The four counts alone decide where each area begins, so they
// have to be set before allocData places the area pointers. A load takes the counts from the
// header, requires the file size to match them exactly, copies the block and then checks the
// indices inside it. The readers rely on those checks and test only their own arguments.
ZE_DTI_DEFINE(rEffectAnimation, cResource, 0, 0)

using namespace effectBytes;

namespace {
u64 round16(u64 n) { return (n + 15) & ~u64(15); }
}  // namespace

// The 4-byte tables need rounding; the 16-byte records are multiples already. For 3 patterns, 5
// sequences, 6 entries and 1 list the sum is 48 + 32 + 32 + 16 = 128, so the file is 144 bytes
// long. The sums run in 64 bits because the list count is a full u32.
u64 rEffectAnimation::dataSize(u32 patNum, u32 seqNum, u32 seqDataNum, u32 patListNum) {
  return 16 * u64(patNum) + round16(4 * u64(seqNum)) + round16(4 * u64(seqDataNum)) + 16 * u64(patListNum);
}

// Every early return leaves the area pointers null and the counts as they were, which is why the
// readers test a pointer or the block as well as the count.
u32 rEffectAnimation::allocData(u32 fileSize) {
  mData.reset();
  mpSeqTable = nullptr;
  mpSeqData = nullptr;
  mpPatList = nullptr;
  const u64 size = dataSize(mPatNum, mSeqNum, mSeqDataNum, mPatListNum);
  // The upper limit keeps header plus block within a u32, so the casts below lose nothing.
  if (size == 0 || size > 0xFFFFFFFFu - kHeaderSize) return 0;
  if (fileSize != 0 && u64(fileSize) != kHeaderSize + size) return 0;
  if (!mData.alloc(u32(size))) return 0;
  // With the counts of the example above, the starts lie at 48, the entries at 80 and the lists at
  // 112. These steps must match the terms of dataSize.
  u8* at = mData.data() + 16 * u64(mPatNum);
  mpSeqTable = reinterpret_cast<const u32*>(at);
  at += round16(4 * u64(mSeqNum));
  mpSeqData = reinterpret_cast<const SeqData*>(at);
  at += round16(4 * u64(mSeqDataNum));
  if (mPatListNum != 0) mpPatList = reinterpret_cast<const PatternList*>(at);
  return u32(size);
}

bool rEffectAnimation::load(ZeStream* stream) {
  clear();
  cFileImage image;
  if (!image.read(stream, getPath())) return false;
  u32 magic = 0, version = 0;
  u16 patNum = 0, seqDataNum = 0, patListNum = 0;
  if (!image.readU32(0, &magic, "magic") || !image.readU32(4, &version, "version") ||
      !image.readU16(8, &patNum, "mPatNum") || !image.readU16(10, &seqDataNum, "mSeqDataNum") ||
      !image.readU16(14, &patListNum, "mPatListNum"))
    return false;
  if (magic != kMagic) return image.fail("magic", magic);
  if (version != kVersion) return image.fail("version", version);
  mPatNum = patNum;
  mSeqDataNum = seqDataNum;
  // Byte 12 needs no range check of its own: the read at offset 14 has already shown that the file
  // reaches past it.
  mSeqNum = image.get<u8>(12);
  mPatListNum = patListNum;
  const u64 size = dataSize(mPatNum, mSeqNum, mSeqDataNum, mPatListNum);
  if (size == 0) return image.fail("data size (no data)");
  if (kHeaderSize + size != image.getSize()) return image.fail("file size", image.getSize());
  if (allocData(image.getSize()) == 0) return image.fail("data block (out of memory)", size);
  std::memcpy(mData.data(), image.getData() + kHeaderSize, mData.size());
  // The readers index the sequence data by a sequence's start and the
  // patterns by an entry's number: both are checked once here.
  for (u32 s = 0; s < mSeqNum; ++s)
    if (mpSeqTable[s] >= mSeqDataNum) {
      // With no sequence entries even a start of 0 is refused, since 0 >= 0.
      clear();
      return image.fail("sequence start", s);
    }
  for (u32 e = 0; e < mSeqDataNum; ++e)
    if (mpSeqData[e].mPatNo >= mPatNum) {
      clear();
      return image.fail("sequence entry pattern", e);
    }
  return true;
}

bool rEffectAnimation::save(ZeStream* stream) {
  // The header holds 16 bits of the pattern-list count: a larger count is
  // refused rather than written short.
  if (mData.empty() || mPatListNum > 0xFFFF) return false;
  // The counts come from the members and the size from the block, so a count changed without a new
  // allocData gives a file whose size load refuses. Byte 13 is written as 0.
  u8 header[kHeaderSize] = {};
  putU32(&header[0], kMagic);
  putU32(&header[4], kVersion);
  putU16(&header[8], mPatNum);
  putU16(&header[10], mSeqDataNum);
  header[12] = mSeqNum;
  putU16(&header[14], mPatListNum);
  return writeEffectImage(stream, header, kHeaderSize, mData.data(), mData.size());
}

void rEffectAnimation::unload() {
  clear();
  mAttr = 22;
}

void rEffectAnimation::clear() {
  mData.reset();
  mPatNum = mSeqDataNum = 0;
  mSeqNum = 0;
  mPatListNum = 0;
  mpSeqTable = nullptr;
  mpSeqData = nullptr;
  mpPatList = nullptr;
}

void rEffectAnimation::registerHeaderProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "Header", 2);
  list->addMember(this, "mPatNum", ZeProperty::kU16, &mPatNum, 1);
  list->addMember(this, "mSeqNum", ZeProperty::kU8, &mSeqNum, 1);
  list->addMember(this, "mSeqDataNum", ZeProperty::kU16, &mSeqDataNum, 1);
  list->addMember(this, "mPatListNum", ZeProperty::kU32, &mPatListNum, 1);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

const rEffectAnimation::Pattern* rEffectAnimation::getPattern(u32 n) const {
  return !mData.empty() && n < mPatNum ? reinterpret_cast<const Pattern*>(mData.data()) + n : nullptr;
}

const rEffectAnimation::PatternList* rEffectAnimation::getPatternList(u32 n) const {
  return mpPatList && n < mPatListNum ? mpPatList + n : nullptr;
}

// ~0u cannot be mistaken for a start, because a loaded start lies below a 16-bit count.
u32 rEffectAnimation::getSeqStart(u32 n) const { return mpSeqTable && n < mSeqNum ? mpSeqTable[n] : ~0u; }

// The bound is the end of all sequence data, not of the sequence: with 6 entries and a start of 4,
// pos 1 gives entry 5 and pos 2 gives null, while a low start can run on into the entries of
// another sequence.
const rEffectAnimation::SeqData* rEffectAnimation::getSeqData(u32 seq, u32 pos) const {
  const u32 start = getSeqStart(seq);
  if (start == ~0u || pos >= mSeqDataNum || start + u64(pos) >= mSeqDataNum) return nullptr;
  return mpSeqData + start + pos;
}
