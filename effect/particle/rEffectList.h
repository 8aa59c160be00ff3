// Effect lists ("efl"): the definition of one particle effect. A 32-byte
// header, then the data: a table of 16-byte entries (four typed offsets:
// generator, particle, fade and move blocks) and the blocks they address.
// The data stays as the file laid it out; the effect units read the blocks
// in place. The load checks the sizes, every typed offset and every path
// field it reads against the data, and resolves the resources the blocks
// name into one record per entry (plus one for the unit-generator group).
#pragma once

#include "core/ZeTypes.h"
#include "effect/resource/EffectDataBlock.h"
#include "resource/cResource.h"

class ZePropertyList;

namespace EffectList {

// What an entry's blocks name, resolved: each reference holds one count.
struct EntryResources {
  enum Missing : u32 {
    kMissTexture0 = 0x1,  // << slot
    kMissAnim = 0x8,
    kMissModel = 0x10,
    kMissGeneratorStrip = 0x20,
    kMissMoveStrip = 0x40,
    kMissChildA = 0x80,
    kMissChildB = 0x100,
    kMissVibration = 0x200,
    kMissSoundRequest = 0x400,
    kNoAnimName = 0x1000,
    kNoModelName = 0x2000,
    kNoMoveStripName = 0x4000,
    kRenderTarget0 = 0x10000,  // << slot
  };
  enum Feature : u32 { kType10 = 0x1, kType18 = 0x2, kParticleFlag400 = 0x4, kHasChild = 0x8 };

  u32 mMissing = 0;
  u32 mFeatures = 0;
  cResource* mpTexture[3] = {nullptr, nullptr, nullptr};
  cResource* mpAnimOrModel = nullptr;
  cResource* mpGeneratorStrip = nullptr;
  cResource* mpMoveStrip = nullptr;
  cResource* mpChildList[2] = {nullptr, nullptr};
  cResource* mpVibration = nullptr;
  cResource* mpSoundRequest = nullptr;
  f32 mThirdTexParam[2] = {0, 0};

  EntryResources() = default;
  EntryResources(const EntryResources&) = delete;
  EntryResources& operator=(const EntryResources&) = delete;
  ~EntryResources() { release(); }
  // Missing and features 0; every held reference released and cleared.
  void release();
};

}  // namespace EffectList

class rEffectList : public cResource {
  ZE_DTI_DECLARE(rEffectList)
public:
  static constexpr const char* kExtension = "efl";
  static constexpr u32 kMagic = 0x004C4645u;  // "EFL" and a zero byte
  static constexpr u32 kVersion = 0x20080415u;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kEntrySize = 16;
  static constexpr u32 kPathSize = 64;
  // Child lists nest at most this deep while they load.
  static constexpr u32 kNestMax = 8;
  // Particle types 0-18 have updates; the unit-generator group is 19.
  static constexpr u32 kUnitGeneratorParticleType = 19;

  // Block field offsets the resolution reads.
  struct Field {
    static constexpr u32 kGenStrip = 208, kGenVibration = 320, kGenSound = 384;
    static constexpr u32 kPartFlags = 4, kPartModel = 80, kPartTexAlt = 96, kPartTexParam = 104,
                         kPartTex0 = 112, kPartAnimAlt = 160, kPartTex1 = 176, kPartTex2 = 240,
                         kPartAnim = 304, kPartStripForm = 368;
    static constexpr u32 kMoveChild = 6, kMoveStrip = 128;
    static constexpr u32 kChildListA = 48, kChildListB = 112;
  };

  rEffectList() { mAttr = 0x12; }
  ~rEffectList() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False (with one line naming the file and the field) for an empty or
  // short stream, a wrong magic or version (the list then unchanged), a data
  // size of 0 or past the stream, an entry table past the data, a typed
  // offset at or past the data, a path field past the data or without its
  // zero, and a reload while the list is held elsewhere. A failure past the
  // header leaves the list empty.
  bool load(ZeStream* stream) override;
  // The header (reserved word 0) and the data in one write.
  bool save(ZeStream* stream) override;
  void unload() override;

  // A block of the data by typed offset (null below 256), with the bytes
  // from it to the data's end.
  const u8* getBlock(u32 word, u32* room = nullptr) const;
  static u32 kindOf(u32 word) { return word & 0xFF; }

  const u8* getData() const { return mData.data(); }
  u32 getDataSize() const { return mData.size(); }
  u32 getRecordNum() const { return mRecordNum; }
  const EffectList::EntryResources* getRecord(u32 n) const { return n < mRecordNum ? &mpRecords[n] : nullptr; }
  // Data, records and the object itself.
  u32 getResourceSize() const;
  f32 getBaseFps() const { return mBaseFps; }
  u32 getListNum() const { return mListNum; }
  u32 getUnitGeneratorType() const { return mUnitGeneratorType; }
  u32 getUnitMoveType() const { return mUnitMoveType; }

  f32 mBaseFps = 0.0f;
  u32 mListNum = 0;
  u32 mUnitGeneratorType = 0;
  u32 mUnitMoveType = 0;

private:
  bool createTable(u32 dataSize);
  bool resolveAll();
  void releaseAll();
  void resolveGenerator(EffectList::EntryResources& record, u32 word);
  void resolveParticle(u32 type, EffectList::EntryResources& record, u32 word);
  void resolveMove(u32 type, u32 word, EffectList::EntryResources& record);
  void resolveTexture(EffectList::EntryResources& record, u32 slot, const char* path);
  void resolveAnim(const char* path, EffectList::EntryResources& record);
  // The path field at `field` of the block: null when its first byte is 0;
  // a field past the data or without its zero fails the resolution.
  const char* pathAt(u32 blockOffset, u32 field);
  cResource* lookup(const ZeDTI* dti, const char* path, u32 mode);

  EffectDataBlock mData;
  EffectList::EntryResources* mpRecords = nullptr;
  u32 mRecordNum = 0;
  const char* mpFailure = nullptr;  // the first field the resolution refused
};
