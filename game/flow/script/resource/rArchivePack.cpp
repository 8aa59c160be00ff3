// Archive pack indexes: the checked reader of the index and the pack search.
#include "game/flow/script/resource/rArchivePack.h"

#include <algorithm>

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

const rArchivePack::Pack* rArchivePack::findPack(const u32* hashes, u32 count) const {
  if (!hashes || !count || mPacks.empty()) return nullptr;
  // One sorted copy without the zeros (a hash already taken by an earlier
  // pack) makes each member test a binary search instead of a walk of the list.
  mSorted.clear();
  for (u32 i = 0; i < count; ++i)
    if (hashes[i]) mSorted.push_back(hashes[i]);
  std::sort(mSorted.begin(), mSorted.end());
  const Pack* result = nullptr;
  u32 best = 0;
  for (const Pack& pack : mPacks) {
    if (pack.mMemberNum <= best) continue;  // cannot win: the earlier pack keeps a tie
    u32 j = 0;
    while (j < pack.mMemberNum && std::binary_search(mSorted.begin(), mSorted.end(), pack.getMember(j))) ++j;
    if (j == pack.mMemberNum) {
      result = &pack;
      best = j;
    }
  }
  return result;
}
