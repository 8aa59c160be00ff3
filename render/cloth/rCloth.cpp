// The cloth definition: its chain records, the binary reader and writer.
#include "render/cloth/rCloth.h"

#include <cstring>

#include "core/ZeError.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeStreamReader.h"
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
    for (u32 n = 0; n < mChainNum; ++n) clothHeap()->free(mppChains[n]);
    clothHeap()->free(mppChains);
  }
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

bool rCloth::load(ZeStream* stream) {
  freeChains();
  if (!stream) return false;
  const u32 start = stream->tell();
  const u32 end = stream->getSize();
  const u64 size = end > start ? end - start : 0;
  ZeStreamReader r(stream, kClothStreamBuffer);
  u8 magic[4];
  for (u8& b : magic) b = r.readU8();
  const u32 chainNum = r.readU32();
  const u32 dataOffset = r.readU32();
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

bool rCloth::readChains(ZeStreamReader& r) {
  for (u32 n = 0; n < mChainNum; ++n) {
    r.alignSkip(16);
    u8 head[6];
    for (u8& b : head) b = r.readU8();
    Chain* chain = allocateChain(n, head[3], head[4]);
    if (!chain) return refuseCloth(*this, "out of memory", n);
    chain->mBits = Chain::packBits(head[0], head[1], head[2] & 1);
    chain->mIteration = head[5];
    chain->mBlendRate = r.readF32();
    chain->mGravity = r.readF32();
    chain->mTailLength = r.readF32();
    // The offsets are the record's own, computed from its counts: a file that
    // stores others is not one this format makes.
    const u32 indexOffset = r.readU32();
    const u32 constraintOffset = r.readU32();
    if (indexOffset != chain->mIndexOffset || constraintOffset != chain->mConstraintOffset)
      return refuseCloth(*this, "list offsets differ from the chain's counts", n);
    r.alignSkip(4);
    u32* joints = const_cast<u32*>(chain->getIndexList());
    for (u32 i = 0; i < chain->mIndexNum; ++i) joints[i] = r.readU32();
    r.alignSkip(16);
    auto* constraints = const_cast<Constraint*>(chain->getConstraintList());
    for (u32 i = 0; i < chain->mConstraintNum; ++i) {
      Constraint& c = constraints[i];
      c.mIndex = r.readU8();
      c.mType = r.readU8();
      c.mTargetJnt = r.readU8();
      c.mAxis = r.readU8();
      r.readFloat3(c.mMin);
      r.readFloat3(c.mMax);
      c.mPower = r.readF32();
    }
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
