// Effect set data lists ("esl"): a whole effect of the effect set engine.
// One raw block: the set area (64-byte entries, then each set's parameter
// block laid out as an "esd" block), the list's own parameter record, its
// two relation blocks and its key block. The resources every set and the
// list name are fetched into one links record per set plus two for the
// list.
//
// The loader checks every count, offset and code: the entry table and every
// set's carved pieces lie inside the set area, every code indexes its size
// table, every path used ends in its zero.
#pragma once

#include "effect/resource/rEffectSetData.h"

class rEffectSetDataList : public cResource {
  ZE_DTI_DECLARE(rEffectSetDataList)
public:
  static constexpr const char* kExtension = "esl";
  static constexpr u32 kMagic = 0x004C5345u;  // "ESL" and a zero byte
  static constexpr u32 kVersion = rEffectSetData::kVersion;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kEntrySize = 64;
  static constexpr u32 kListParamSize = 176;
  // Offsets in the list parameter record.
  enum : u32 { kListKind1 = 0, kListKind2 = 1, kListKeySize = 56, kListStripPath = 64 };

  // Entry i of the set area (read in place by the element set-up).
  struct Entry {
    u32 mOffset;  // of the set's element record from the block start
    s32 mGroupNo;
    s32 mMaterialNo;
    s32 mJointNo;
    u32 mKind;  // bits 0-2 entry kind, bits 8-15 axis code
    u16 mStartDelay;
    u16 mStartDelayRange;
    s32 mSeed;
    u32 mPad;
    f32 mOffsetVec[3];
    u32 mPad2;
    f32 mAngleVec[3];
    u32 mPad3;
  };
  static_assert(sizeof(Entry) == kEntrySize);

  rEffectSetDataList();
  ~rEffectSetDataList() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False with one diagnostic line for an empty or short file, a wrong magic
  // or version, a list relation kind past its table, a carved size that is
  // not the file's, an entry table or a set outside the set area, a set's
  // code past its table, or a path without its zero; a refused file keeps
  // no block and no links.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  void unload() override;

  bool allocParam(u32 setNum, u32 kind1, u32 kind2, u32 setAreaSize, u32 keySize, u32 fileSize);
  void resolveSets();
  void resolveListLinks(u32 n);
  void releaseLinks();

  u32 getSetDataNum() const { return mSetDataNum; }
  u32 getSetAreaSize() const { return mSetAreaSize; }
  const u8* getBlock() const { return mpBlock; }
  const Entry& getEntry(u32 i) const { return reinterpret_cast<const Entry*>(mpBlock)[i]; }
  // Set i's element record (i below the set count of a loaded list).
  const u8* getSetParam(u32 i) const { return mpBlock + getEntry(i).mOffset; }
  const u8* getListParam() const { return mpListParam; }
  const u8* getRelation1() const { return mpRelation1; }
  const u8* getRelation2() const { return mpRelation2; }
  const u8* getKeyBlock() const { return mpKey; }
  u32 getLinksNum() const { return mLinksNum; }
  // Record i (a set), mSetDataNum (list block 1) or mSetDataNum + 1 (block 2).
  const rEffectSetData::ResourceLinks& getLinks(u32 i) const { return mpLinks[i]; }

  u32 mSetDataNum = 0;
  u32 mParamBuffSize = 0;
  bool mGeneratorMode = false;

private:
  void freeBlock();
  // Entry table and every set inside the set area, codes in their tables,
  // paths terminated; the name of the first failed check, or null.
  const char* checkSets() const;

  u32 mSetAreaSize = 0;
  u8* mpBlock = nullptr;
  u8* mpListParam = nullptr;
  u8* mpRelation1 = nullptr;
  u8* mpRelation2 = nullptr;
  u8* mpKey = nullptr;
  rEffectSetData::ResourceLinks* mpLinks = nullptr;
  u32 mLinksNum = 0;
};
