// Effect set data ("esd"): the parameters of one element of the effect set
// engine as one raw block, carved into pieces by the codes of its header
// (element type, life mode, relation kind, the spawn offset and texture
// group counts, two key block sizes), and the resources the block names by
// path, fetched into a links record. The element code reads the block in
// place; the set data list lays out every one of its sets the same way.
//
// The loader checks what the element code would otherwise trust: the header
// codes against the record's own copies, every code against the size tables,
// every path's terminator, and the carved size against the file.
#pragma once

#include "core/ZeTypes.h"
#include "resource/cResource.h"

class cFileImage;
class rEffectSetDataList;
class rEffectStrip;
class ZePropertyList;

class rEffectSetData : public cResource {
  ZE_DTI_DECLARE(rEffectSetData)
public:
  static constexpr const char* kExtension = "esd";
  static constexpr u32 kMagic = 0x00445345u;  // "ESD" and a zero byte
  static constexpr u32 kVersion = 0x20060714u;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kPathSize = 64;
  static constexpr u32 kSpawnOffsetSize = 16;
  static constexpr u32 kTextureGroupSize = 192;
  static constexpr u32 kTexturesPerGroup = 3;
  static constexpr u32 kElementTypeNum = 16;
  static constexpr u32 kLifeModeNum = 5;
  static constexpr u32 kRelationKindNum = 11;

  // Piece sizes by code; a code at or past the table's length is refused.
  static constexpr u16 kElementSize[kElementTypeNum] = {320, 336, 368, 304, 208, 352, 416, 304,
                                                        208, 320, 448, 256, 352, 368, 384, 256};
  static constexpr u16 kLifeSize[kLifeModeNum] = {0, 16, 16, 0, 0};
  static constexpr u16 kRelationSize[kRelationKindNum] = {0, 48, 208, 48, 208, 144, 48, 128, 304, 208, 288};

  // Offsets in the element parameter record.
  enum : u32 {
    kRecType = 0,
    kRecLifeMode = 1,
    kRecRelationKind = 2,
    kRecSpawnOffsetNum = 12,
    kRecStripPath = 48,
    kRecKeyASize = 152,
    kRecKeyBSize = 156,
    kRecTextureGroupNum = 176,
    kRecPatternPath = 192,
    kRecSecondPath = 288,  // the model (type 5) or a second pattern animation (type 10)
    kRecPatternMode = 364,  // type 10
  };

  // Missing flags of a links record. Texture bits live in their own word,
  // so a set with many groups never reaches these.
  enum : u32 {
    kMissingPattern = 0x01000000u,
    kMissingModel = 0x02000000u,
    kMissingStrip = 0x04000000u,
    kMissingRelationStrip = 0x08000000u,
    kMissingChild1 = 0x10000000u,
    kMissingChild2 = 0x20000000u,
    kEmptyPatternPath = 0x40000000u,
    kEmptyModelPath = 0x80000000u,
  };

  // The resources one element names; each link holds one reference.
  struct ResourceLinks {
    cResource* mpPrimary = nullptr;  // rEffectAnimation, or rModel for type 5
    rEffectStrip* mpStrip = nullptr;
    rEffectStrip* mpRelationStrip = nullptr;
    rEffectSetDataList* mpChild[2] = {nullptr, nullptr};
    cResource** mpTextures = nullptr;  // 3 x mTextureGroupNum, null for empty paths
    u32 mTextureGroupNum = 0;
    u32 mMissing = 0;
    u32 mTextureMissing = 0;  // bit (i mod 32) for texture i
    // Drops every reference, frees the texture array, clears the flags.
    void release();
  };

  // The carved layout of one element's pieces, from its codes.
  struct Layout {
    u64 life = 0, relation = 0, spawn = 0, textures = 0, keyA = 0, keyB = 0, end = 0;
    bool hasLife = false, hasRelation = false, hasTextures = false, hasKeyA = false, hasKeyB = false;
  };
  // False for a code past its table. Sizes are summed in 64 bits.
  static bool computeLayout(u32 type, u32 lifeMode, u32 relationKind, u32 spawnNum, u32 groupNum, u32 keyA,
                            u32 keyB, Layout* out);
  // The layout of the record at `record`, `available` bytes of which lie in
  // the block; false when a code is past its table or a piece past the bytes.
  static bool layoutOfRecord(const u8* record, u64 available, Layout* out);
  // The record's path fields that its type and relation kind use end in a
  // zero within their 64 bytes.
  static bool checkPaths(const u8* record, const u8* relation, const u8* textures, u32 groupNum);
  // Where the record names its primary resource: the model (type 5), a
  // pattern animation at 192 or 288, or 0 for none.
  static u32 primaryPath(const u8* record);
  // The relation sub-block's path offsets by kind: strip, first and second
  // child list (0: none).
  static void relationPaths(u32 kind, u32* strip, u32* child1, u32* child2);

  // A path of the block ends in a zero within its 64 bytes.
  static bool isTerminated(const u8* path);
  // A present resource of the class with a reference, or null (a copy that
  // failed to load counts as not found); a child list goes through the
  // nested-load guard.
  static cResource* fetch(const ZeDTI* dti, const u8* path);
  static rEffectSetDataList* fetchChildList(const u8* path);

  rEffectSetData();
  ~rEffectSetData() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False with one diagnostic line for an empty or short file, a wrong magic
  // or version, a code past its table, header codes that disagree with the
  // record, a carved size that is not the file's, or a path without its
  // zero; a refused file keeps no block. A resource that cannot be fetched
  // never fails the load: its link stays null and its bit is set.
  bool load(ZeStream* stream) override;
  // The header from the record's codes and the block, in one write.
  bool save(ZeStream* stream) override;
  void unload() override;

  // Frees the old block, carves and allocates the new one and sets the
  // piece pointers; with a file size (not 0) the carved size must match it.
  bool allocParam(u32 type, u32 lifeMode, u32 relationKind, u32 spawnNum, u32 groupNum, u32 keyA, u32 keyB,
                  u32 fileSize);
  // Fills `links` from the record (and its relation sub-block and texture
  // groups, either of which may be null).
  static void resolveResources(const u8* relation, ResourceLinks* links, const u8* record, const u8* textures);

  const u8* getElementParam() const { return mpParam; }
  u8* getElementParam() { return mpParam; }
  const u8* getLifeParam() const { return mpLife; }
  const u8* getRelationParam() const { return mpRelation; }
  const u8* getSpawnOffsets() const { return mpSpawnOffsets; }
  const u8* getTextureGroups() const { return mpTextureGroups; }
  const u8* getKeyBlockA() const { return mpKeyA; }
  const u8* getKeyBlockB() const { return mpKeyB; }
  const ResourceLinks& getLinks() const { return mLinks; }

  u32 mParamBuffSize = 0;

private:
  void freeBlock();

  u8* mpParam = nullptr;
  u8* mpLife = nullptr;
  u8* mpRelation = nullptr;
  u8* mpSpawnOffsets = nullptr;
  u8* mpTextureGroups = nullptr;
  u8* mpKeyA = nullptr;
  u8* mpKeyB = nullptr;
  ResourceLinks mLinks;
};

// Header-only, so that the writers in tools/ carve as the loader does.
inline bool rEffectSetData::computeLayout(u32 type, u32 lifeMode, u32 relationKind, u32 spawnNum, u32 groupNum,
                                   u32 keyA, u32 keyB, Layout* out) {
  if (type >= kElementTypeNum || lifeMode >= kLifeModeNum || relationKind >= kRelationKindNum) return false;
  Layout l;
  u64 at = kElementSize[type];
  l.life = at;
  l.hasLife = kLifeSize[lifeMode] != 0;
  at += kLifeSize[lifeMode];
  l.relation = at;
  l.hasRelation = kRelationSize[relationKind] != 0;
  at += kRelationSize[relationKind];
  l.spawn = at;
  at += u64(kSpawnOffsetSize) * spawnNum;
  l.textures = at;
  l.hasTextures = groupNum != 0;
  at += u64(kTextureGroupSize) * groupNum;
  l.keyA = at;
  l.hasKeyA = keyA != 0;
  at += keyA;
  l.keyB = at;
  l.hasKeyB = keyB != 0;
  at += keyB;
  l.end = at;
  *out = l;
  return true;
}

inline void rEffectSetData::relationPaths(u32 kind, u32* strip, u32* child1, u32* child2) {
  *strip = *child1 = *child2 = 0;
  switch (kind) {
    case 2:
    case 4:
    case 9:
      *child1 = 80;
      *child2 = 144;
      break;
    case 5:
      *strip = 48;
      break;
    case 8:
      *strip = 48;
      *child1 = 176;
      *child2 = 240;
      break;
    case 10:
      *child1 = 160;
      *child2 = 224;
      break;
    default:
      break;
  }
}

// Child lists name further lists: the fetches of one thread's nested loads,
// so that a list naming itself (or an ancestor) or a chain past the depth
// limit stays null with its missing bit instead of recursing.
namespace effectSetLoad {
constexpr u32 kDepthMax = 8;
// Enters a list load of `path`; false when it is already being loaded on
// this thread or the chain is kDepthMax deep.
bool enter(const char* path);
// A list's own load: enters its path unless the child fetch that asked for
// it already did; true when it entered (then leave() at the end).
bool enterOwn(const char* path);
void leave();
}  // namespace effectSetLoad
