// Effect animation data ("ean"): a block of animation records that particles
// and 2D effects name by path. The resource keeps the block as read and
// writes it back; a record is read through the checked sequence accessor.
#pragma once

#include "effect/resource/EffectDataBlock.h"
#include "resource/cResource.h"

class rEffectAnim : public cResource {
  ZE_DTI_DECLARE(rEffectAnim)
public:
  static constexpr const char* kExtension = "ean";
  static constexpr u32 kMagic = 0x004E4145u;  // "EAN" and a zero byte
  static constexpr u32 kVersion = 0x20060501u;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kRecordSize = 32;  // one animation (sequence) record

  // Animation record n: its frame table (offset from the block's start and
  // count of 8-byte frames) and the grid its cells are cut from, in texels.
  struct Sequence {
    u32 mFrameOffset = 0;
    u16 mFrameNum = 0;
    u32 mOriginU = 0, mOriginV = 0;
    u16 mColumns = 0;
    u16 mGridFrames = 0;
    u16 mCellWidth = 0, mCellHeight = 0;
  };

  rEffectAnim() { mAttr = 0x16; }
  const char* getExtension() override { return kExtension; }
  // False with one diagnostic line for an empty or short file, a wrong magic
  // or version, a data size of 0 or one the file does not hold.
  bool load(ZeStream* stream) override;
  // The header and the block as read; false without a block.
  bool save(ZeStream* stream) override;
  void unload() override;

  // A new zero-filled block; false for a size of 0.
  bool allocData(u32 size);
  const u8* getData() const { return mData.data(); }
  u32 getDataSize() const { return mData.size(); }
  u32 getKeptValue() const { return mKept; }
  void setKeptValue(u32 value) { mKept = value; }
  // Record n of the block; false when the block does not hold it whole.
  bool getSequence(u32 n, Sequence* out) const;

private:
  EffectDataBlock mData;
  u32 mKept = 0;  // header word 12, written back unchanged
};
