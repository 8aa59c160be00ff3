// Archive pack indexes: the checked reader of the index and the pack search.
#include "game/flow/script/resource/rArchivePack.h"

ZE_DTI_DEFINE(rArchivePack, cResource, 0, 0)

u32 rArchivePack::Pack::getMember(u32 i) const {
  return i < mMemberNum ? mpImage->get<u32>(mOffset + 4 * i) : 0;
}

bool rArchivePack::load(ZeStream* stream) {
  unload();
  mImage.clearFailure();
  if (!mImage.read(stream, getPath())) return false;
  u32 magic = 0;
  u16 version = 0, count = 0;
  if (!mImage.readU32(0, &magic, "magic") || !mImage.readU16(4, &version, "version") ||
      !mImage.readU16(6, &count, "pack count"))
    return false;
  if (magic != kMagic) return mImage.fail("magic", magic);
  if (version != kVersion) return mImage.fail("version", version);
  if (!mImage.checkRange(kHeaderSize, count, kEntrySize, 1, "pack entries")) return false;
  std::vector<Pack> packs(count);
  for (u32 n = 0; n < count; ++n) {
    const u32 at = kHeaderSize + n * kEntrySize;
    Pack& pack = packs[n];
    pack.mpImage = &mImage;
    pack.mNo = mImage.get<u16>(at);
    pack.mMemberNum = mImage.get<u16>(at + 2);
    pack.mOffset = mImage.get<u32>(at + 4);
    if (!mImage.checkRange(pack.mOffset, pack.mMemberNum, 4, 1, "member list")) return false;
  }
  mPacks = std::move(packs);
  return true;
}

void rArchivePack::unload() {
  mPacks.clear();
  mImage.reset();
}

namespace {
// The slot of a hash in a table of 1 << (64 - shift) slots: the product's top
// bits, so that hashes alike in their low bits spread.
u32 wantedSlot(u32 hash, u32 shift) { return u32((u64(hash) * 0x9E3779B97F4A7C15ull) >> shift); }
}  // namespace

const rArchivePack::Pack* rArchivePack::findPack(const u32* hashes, u32 count) const {
  if (!hashes || !count || mPacks.empty()) return nullptr;
  // The non-zero hashes (zero: one already taken by an earlier pack) in an
  // open-addressed table at most half full, zero marking a free slot: each
  // member test is then a probe or two instead of a walk of the list.
  u32 bits = 4;
  while (bits < 31 && (u64(1) << bits) < u64(count) * 2) ++bits;
  const u32 shift = 64 - bits, mask = (1u << bits) - 1;
  mWanted.assign(size_t(1) << bits, 0);
  for (u32 i = 0; i < count; ++i) {
    const u32 hash = hashes[i];
    if (!hash) continue;
    u32 slot = wantedSlot(hash, shift);
    while (mWanted[slot] != 0 && mWanted[slot] != hash) slot = (slot + 1) & mask;
    mWanted[slot] = hash;
  }
  const auto wanted = [&](u32 hash) {
    if (!hash) return false;
    for (u32 slot = wantedSlot(hash, shift);; slot = (slot + 1) & mask) {
      if (mWanted[slot] == hash) return true;
      if (mWanted[slot] == 0) return false;
    }
  };
  const Pack* result = nullptr;
  u32 best = 0;
  for (const Pack& pack : mPacks) {
    if (pack.mMemberNum <= best) continue;  // cannot win: the earlier pack keeps a tie
    u32 j = 0;
    while (j < pack.mMemberNum && wanted(pack.getMember(j))) ++j;
    if (j == pack.mMemberNum) {
      result = &pack;
      best = j;
    }
  }
  return result;
}
