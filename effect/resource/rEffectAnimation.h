// Texture pattern animations ("efa"): the cells (patterns) an effect element
// cuts from its texture, the sequences a particle steps through and the cell
// grids the GPU particles read. The data block keeps the file's areas in
// order, each a multiple of 16 bytes; the load checks that every sequence
// starts inside the sequence data and every entry names a pattern, so the
// readers below need no checks of their own past their index.
#pragma once

#include "effect/resource/EffectDataBlock.h"
#include "resource/cResource.h"

class ZePropertyList;

class rEffectAnimation : public cResource {
  ZE_DTI_DECLARE(rEffectAnimation)
public:
  static constexpr const char* kExtension = "efa";
  static constexpr u32 kMagic = 0x00414645u;  // "EFA" and a zero byte
  static constexpr u32 kVersion = 0x20051116u;
  static constexpr u32 kHeaderSize = 16;

  // A cell of the element's texture, in texels.
  struct Pattern {
    s16 mLeft, mTop, mWidth, mHeight;
    s16 mOriginX, mOriginY;  // the point of the cell placed at the particle
    u8 mTexGroup;            // the element's texture group the cell is cut from
    u8 mPad[3];
  };
  // One entry of the sequence data.
  struct SeqData {
    enum : u8 { kFrameMask = 0x1F, kJumpBackward = 0x20, kJumpForward = 0x40, kEnd = 0x80 };
    u16 mPatNo;
    u8 mFlags;  // frame count in bits 0-4, then the markers above
    u8 mJump;   // jump distance in entries
  };
  // The equal square cells of a texture, as the GPU particles draw them.
  struct PatternList {
    u32 mU0, mV0;  // copied as they are into the draw record
    u16 mColumns;
    u16 mCellNum;
    u16 mCellSize;      // texels
    u16 mFirstPattern;  // subtracted from a particle's pattern number
  };
  static_assert(sizeof(Pattern) == 16 && sizeof(SeqData) == 4 && sizeof(PatternList) == 16);

  rEffectAnimation() = default;
  ~rEffectAnimation() override = default;

  const char* getExtension() override { return kExtension; }
  // False with one diagnostic line for an empty or short file, a wrong magic
  // or version, no data at all, a size other than 16 plus the areas, a
  // sequence starting at or past mSeqDataNum or an entry naming a pattern at
  // or past mPatNum; a refused file leaves no block.
  bool load(ZeStream* stream) override;
  // The header and the block; false without a block or with more pattern
  // lists than the header's 16 bits hold.
  bool save(ZeStream* stream) override;
  void unload() override;
  // The "Header" group: the four counts.
  virtual void registerHeaderProperties(ZePropertyList* list);

  // The block size of the four counts (each area rounded up to 16 bytes).
  static u64 dataSize(u32 patNum, u32 seqNum, u32 seqDataNum, u32 patListNum);
  // A new zero-filled block for the current counts, with the area pointers
  // set; 0 for no data, a file size (when not 0) other than 16 plus the
  // block, or a failed allocation. Answers the block size.
  u32 allocData(u32 fileSize);

  const u8* getData() const { return mData.data(); }
  u32 getDataSize() const { return mData.size(); }
  // Null outside the tables.
  const Pattern* getPattern(u32 n) const;
  const PatternList* getPatternList(u32 n) const;
  // The first entry of sequence n, or ~0u for a sequence outside the table.
  u32 getSeqStart(u32 n) const;
  // Entry `pos` of sequence `seq`; null when it lies outside the sequence data.
  const SeqData* getSeqData(u32 seq, u32 pos) const;

  u16 mPatNum = 0;
  u16 mSeqDataNum = 0;
  u8 mSeqNum = 0;
  u32 mPatListNum = 0;

private:
  // Frees the block and clears the counts; mAttr stays (a load keeps the
  // manager's attribute bits).
  void clear();

  EffectDataBlock mData;  // starts with the patterns
  const u32* mpSeqTable = nullptr;
  const SeqData* mpSeqData = nullptr;
  const PatternList* mpPatList = nullptr;  // null with no pattern lists
};
