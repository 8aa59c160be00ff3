// Model montages: load checks and applying a montage to a model.
#include "render/resource/rModelMontage.h"

#include <cstring>

#include "render/model/uModel.h"

ZE_DTI_DEFINE(rModelMontage, cResource, 0, 0)

namespace {
// The display bit of part n (below the part limit, which load checks) to on
// (0 or 1): bit n mod 32 of word n / 32, without a branch.
inline void montageSetPart(u32* words, u32 n, u32 on) {
  const u32 bit = 1u << (n & 31);
  words[n >> 5] = (words[n >> 5] & ~bit) | (bit & (0u - on));
}
}  // namespace

// A native file.
rModelMontage::rModelMontage() { mAttr = 0x10; }

rModelMontage::~rModelMontage() { unload(); }

void rModelMontage::unload() { mImage.reset(); }

bool rModelMontage::load(ZeStream* stream) {
  if (!mImage.read(stream, getPath()) || !check()) {
    mImage.reset();
    return false;
  }
  return true;
}

bool rModelMontage::check() {
  cFileImage& im = mImage;
  u32 magic = 0, version = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU32(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 4, "header")) return false;
  const u32 entryNum = im.get<u32>(8), montageNum = im.get<u32>(12);
  const u32 entries = im.get<u32>(16), records = im.get<u32>(20);
  if (!im.checkRange(entries, entryNum, kEntrySize, 4, "part entries")) return false;
  if (!im.checkRange(records, montageNum, kRecordSize, 4, "montage records")) return false;
  for (u32 e = 0; e < entryNum; ++e) {
    const u32 part = im.get<u16>(entries + e * kEntrySize), slot = im.get<u16>(entries + e * kEntrySize + 2);
    if (slot > kSlotMax) return im.fail("part entry slot", slot);
    if (part >= kPartMax) return im.fail("part entry part", part);
  }
  return true;
}

void rModelMontage::apply(uModel* model, u32 montageNo) const {
  if (!model || montageNo >= getMontageNum()) return;
  const u32 record = mImage.get<u32>(20) + montageNo * kRecordSize;
  const f32 scale = mImage.get<f32>(record + 16);
  model->mScale = {scale, scale, scale};
  // Counts and tables in locals: the display bits the loop writes could
  // otherwise be taken to alias the image.
  const u8* entry = mImage.getData() + mImage.get<u32>(16);
  const u8* choices = mImage.getData() + record;
  const u32 count = getPartEntryNum();
  for (u32 e = 0; e < count; ++e, entry += kEntrySize) {
    u16 part, slot;
    u32 mask;
    std::memcpy(&part, entry, 2);
    std::memcpy(&slot, entry + 2, 2);
    std::memcpy(&mask, entry + 4, 4);
    if (slot == 0) continue;
    // Only the low five bits of a choice pick the mask bit.
    montageSetPart(model->mPartsDisp, part, mask >> (choices[slot] & 31) & 1u);
  }
}

namespace {
// The keys each hundred of a montage number hides, in order; 0 ends a list.
constexpr u8 kMontageHiddenKeys[4][5] = {{0}, {1, 14, 0}, {1, 14, 8, 9, 0}, {1, 0}};

// Hides the parts of every entry whose key is in the key mask: one pass for
// all of a hundred's keys, which hides what a pass per key would (hiding
// only ever clears bits).
void hideKeyParts(const u8* entry, u32 count, u32* words, u32 keys) {
  for (u32 e = 0; e < count; ++e, entry += rModelMontage::kEntrySize) {
    u16 part, entryKey;
    std::memcpy(&part, entry, 2);
    std::memcpy(&entryKey, entry + 2, 2);
    if (keys >> (entryKey & 31) & 1u) montageSetPart(words, part, 0);
  }
}
}  // namespace

void rModelMontage::applyMontageNo(uModel* model, u32 number) const {
  const u32 montage = number % 100, hundreds = number / 100;
  apply(model, montage);
  if (!model || hundreds == 0 || hundreds >= 4 || montage >= getMontageNum()) return;
  u32 keys = 0;
  for (const u8* key = kMontageHiddenKeys[hundreds]; *key; ++key) keys |= 1u << *key;
  hideKeyParts(mImage.getData() + mImage.get<u32>(16), getPartEntryNum(), model->mPartsDisp, keys);
}

void rModelMontage::setKeyParts(uModel* model, u32 montage, u32 key, u32 value) const {
  if (!model || montage % 100 >= getMontageNum()) return;
  const u8* entry = mImage.getData() + mImage.get<u32>(16);
  const u32 count = getPartEntryNum();
  const u32 on = value != 0 ? 1u : 0u;
  for (u32 e = 0; e < count; ++e, entry += kEntrySize) {
    u16 part, entryKey;
    std::memcpy(&part, entry, 2);
    std::memcpy(&entryKey, entry + 2, 2);
    if (entryKey == key) montageSetPart(model->mPartsDisp, part, on);
  }
}
