// The cloth definition: its chain records, the binary reader and writer.
#include "render/cloth/rCloth.h"

#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeStreamWriter.h"
#include "core/memory/ZeAllocator.h"

ZE_DTI_DEFINE(rCloth, cResource, 0, 0)

namespace {

constexpr u32 kClothStreamBuffer = 4096;
// The least bytes a chain takes in the file: its fields and the padding to
// a multiple of 4 (n = 0), aligned to 16 when another chain follows.
constexpr u64 kClothMinChainBytes = rCloth::kFileChainHeader;
constexpr u64 kClothChainStride = 32;

ZeAllocator* clothHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotResource); }

bool refuseCloth(const rCloth& cloth, const char* what, u32 chain) {
  ZeMessageSink::report(ZeMessageSink::kOutputError, "rCloth: \"%s\" refused: %s (chain %u)\n", cloth.getPath(),
                        what, unsigned(chain));
  return false;
}

}  // namespace

rCloth::rCloth() = default;

rCloth::~rCloth() { freeChains(); }

void rCloth::freeChains() {
  if (mppChains) {
    if (!mpChainBlock)
      for (u32 n = 0; n < mChainNum; ++n) clothHeap()->free(mppChains[n]);
    clothHeap()->free(mppChains);
  }
  if (mpChainBlock) clothHeap()->free(mpChainBlock);
  mpChainBlock = nullptr;
  mppChains = nullptr;
  mChainNum = 0;
}

bool rCloth::allocateChains(u32 num) {
  freeChains();
  if (num == 0) return true;
  void* block = clothHeap()->alloc(u32(sizeof(Chain*)) * num, 16);
  if (!block) return false;
  std::memset(block, 0, sizeof(Chain*) * num);
  mppChains = static_cast<Chain**>(block);
  mChainNum = num;
  return true;
}

rCloth::Chain* rCloth::allocateChain(u32 slot, u32 indexNum, u32 constraintNum) {
  const u32 size = chainRecordSize(indexNum, constraintNum);
  void* block = slot < mChainNum ? clothHeap()->alloc(size, 16) : nullptr;
  if (!block) return nullptr;
  std::memset(block, 0, size);
  auto* chain = static_cast<Chain*>(block);
  chain->mIndexNum = u8(indexNum);
  chain->mConstraintNum = u8(constraintNum);
  chain->mIndexOffset = kIndexListOffset;
  chain->mConstraintOffset = constraintListOffset(indexNum);
  mppChains[slot] = chain;
  return chain;
}

// The file's bytes, read whole, and a cursor over them: reads past the end
// give zeros (a truncated last chain reads zeros), alignments are to the
// stream's own offsets.
struct rCloth::FileReader {
  std::unique_ptr<u8[]> mpBytes;
  size_t mSize = 0;
  u32 mBase = 0;  // the stream offset of byte 0
  size_t mAt = 0;

  u8 u8At() { return mAt < mSize ? mpBytes[mAt++] : (++mAt, u8(0)); }
  // `n` bytes from the cursor into `out`, zeros past the end.
  void copy(void* out, size_t n) {
    const size_t have = mAt < mSize ? std::min(n, mSize - mAt) : 0;
    if (have) std::memcpy(out, mpBytes.get() + mAt, have);
    if (have < n) std::memset(static_cast<u8*>(out) + have, 0, n - have);
    mAt += n;
  }
  template <class T>
  T take() {
    T v;
    copy(&v, sizeof(T));
    return v;
  }
  void align(u32 n) { mAt += (n - ((mBase + mAt) & (n - 1))) & (n - 1); }
};

bool rCloth::load(ZeStream* stream) {
  freeChains();
  if (!stream) return false;
  const u32 start = stream->tell();
  const u32 end = stream->getSize();
  const u64 size = end > start ? end - start : 0;
  FileReader r;
  r.mBase = start;
  r.mpBytes.reset(new u8[size_t(size) + 1]);
  r.mSize = size ? stream->read(r.mpBytes.get(), u32(size)) : 0;
  u8 magic[4];
  for (u8& b : magic) b = r.u8At();
  const u32 chainNum = r.take<u32>();
  const u32 dataOffset = r.take<u32>();
  if (std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) return refuseCloth(*this, "not a version 3 cloth file", 0);
  // Refused before anything is allocated for it.
  if (chainNum && kDataOffset + kClothChainStride * (chainNum - 1) + kClothMinChainBytes > size)
    return refuseCloth(*this, "more chains than the file holds", chainNum);
  std::memcpy(mMagic, magic, sizeof(mMagic));
  mDataOffset = dataOffset;
  if (!allocateChains(chainNum)) return refuseCloth(*this, "out of memory", chainNum);
  if (readChains(r)) return true;
  freeChains();
  return false;
}

bool rCloth::readChains(FileReader& r) {
  // One walk over the file's layout takes each chain's fields and where its
  // lists lie; the records then go in one block of their summed sizes, and
  // the lists are copied from the file's bytes (read whole) into them.
  struct Layout {
    u8 head[6];
    f32 blendRate, gravity, tailLength;
    size_t indexAt, constraintAt;
  };
  std::vector<Layout> layouts(mChainNum);
  u64 total = 0;
  for (u32 n = 0; n < mChainNum; ++n) {
    Layout& l = layouts[n];
    r.align(16);
    for (u8& b : l.head) b = r.u8At();
    l.blendRate = r.take<f32>();
    l.gravity = r.take<f32>();
    l.tailLength = r.take<f32>();
    // The offsets are the record's own, computed from its counts: a file that
    // stores others is not one this format makes.
    const u32 indexOffset = r.take<u32>();
    const u32 constraintOffset = r.take<u32>();
    if (indexOffset != kIndexListOffset || constraintOffset != constraintListOffset(l.head[3]))
      return refuseCloth(*this, "list offsets differ from the chain's counts", n);
    // The lists are stored as the records hold them: the joint numbers, then
    // 32-byte constraints (four bytes, minimum, maximum, power).
    r.align(4);
    l.indexAt = r.mAt;
    r.mAt += 4 * size_t(l.head[3]);
    r.align(16);
    l.constraintAt = r.mAt;
    r.mAt += sizeof(Constraint) * size_t(l.head[4]);
    total += chainRecordSize(l.head[3], l.head[4]);
  }
  if (total > 0xFFFFFFF0u) return refuseCloth(*this, "records too large", mChainNum);
  u8* block = total ? static_cast<u8*>(clothHeap()->alloc(u32(total), 16)) : nullptr;
  if (total && !block) return refuseCloth(*this, "out of memory", 0);
  if (block) std::memset(block, 0, size_t(total));
  mpChainBlock = block;
  u8* next = block;
  for (u32 n = 0; n < mChainNum; ++n) {
    const Layout& l = layouts[n];
    auto* chain = reinterpret_cast<Chain*>(next);
    next += chainRecordSize(l.head[3], l.head[4]);
    chain->mIndexNum = l.head[3];
    chain->mConstraintNum = l.head[4];
    chain->mIndexOffset = kIndexListOffset;
    chain->mConstraintOffset = constraintListOffset(l.head[3]);
    mppChains[n] = chain;
    chain->mBits = Chain::packBits(l.head[0], l.head[1], l.head[2] & 1);
    chain->mIteration = l.head[5];
    chain->mBlendRate = l.blendRate;
    chain->mGravity = l.gravity;
    chain->mTailLength = l.tailLength;
    r.mAt = l.indexAt;
    r.copy(const_cast<u32*>(chain->getIndexList()), 4 * size_t(chain->mIndexNum));
    r.mAt = l.constraintAt;
    r.copy(const_cast<Constraint*>(chain->getConstraintList()), sizeof(Constraint) * chain->mConstraintNum);
  }
  return true;
}

bool rCloth::save(ZeStream* stream) { return saveChains(stream); }

bool rCloth::saveChains(ZeStream* stream) const {
  if (!stream || !stream->isWritable()) return false;
  ZeStreamWriter w(stream, kClothStreamBuffer, 1);
  for (u8 b : mMagic) w.writeU8(b);
  w.writeU32(mChainNum);
  // The first chain's place: always right after the header.
  w.writeU32(kDataOffset);
  w.alignZero(16);
  for (u32 n = 0; n < mChainNum; ++n) {
    const Chain& chain = *mppChains[n];
    w.alignZero(16);
    for (u32 b : {chain.getChainType(), chain.getAxis(), u32(chain.isApplyWpos()), u32(chain.mIndexNum),
                  u32(chain.mConstraintNum), u32(chain.mIteration)})
      w.writeU8(u8(b));
    w.writeF32(chain.mBlendRate);
    w.writeF32(chain.mGravity);
    w.writeF32(chain.mTailLength);
    w.writeU32(chain.mIndexOffset);
    w.writeU32(chain.mConstraintOffset);
    w.alignZero(4);
    for (u32 i = 0; i < chain.mIndexNum; ++i) w.writeU32(chain.getIndexList()[i]);
    w.alignZero(16);
    for (u32 i = 0; i < chain.mConstraintNum; ++i) {
      const Constraint& c = chain.getConstraintList()[i];
      for (u8 b : {c.mIndex, c.mType, c.mTargetJnt, c.mAxis}) w.writeU8(b);
      w.writeFloat3(c.mMin);
      w.writeFloat3(c.mMax);
      w.writeF32(c.mPower);
    }
  }
  w.flush();
  return !w.hasFailed();
}
