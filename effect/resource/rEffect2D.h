// 2D effect resource ("e2d"): one screen effect as a data block read in place
// (screen parameters, six paths, an entry table and the blocks the entries
// name by (offset << 8) | kind references), and the textures, render targets
// and animations the block names, fetched into link records. Saving writes
// the header and the block back as read.
//
// The loader refuses a file shorter than its header, a declared block the
// file does not hold, or a block too small for its screen parameters and
// entry table; what the entries' blocks hold is checked where the unit
// builds them (see blockAt).
#pragma once

#include "core/ZeTypes.h"
#include "resource/cResource.h"

class ZePropertyList;

class rEffect2D : public cResource {
  ZE_DTI_DECLARE(rEffect2D)
public:
  static constexpr const char* kExtension = "e2d";
  static constexpr u32 kMagic = 0x00443245u;  // "E2D" and a zero byte
  static constexpr u32 kVersion = 0x20080229u;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kPathSize = 64;
  static constexpr u32 kEntrySize = 16;
  static constexpr u32 kEntryTable = 416;      // block offset of the entry table
  static constexpr u32 kLinksRecordSize = 28;  // counted in "mResourceSize"
  static constexpr u32 kObjectSize = 152;

  // Screen parameter offsets in the data block.
  enum : u32 {
    kScrTransMode = 0,
    kScrPrimGroup = 1,
    kScrWrapFlags = 2,
    kScrWrapWidth = 16,
    kScrWrapHeight = 18,
    kScrTempMode = 20,
    kScrMaskAlpha = 21,
    kScrBaseColor = 24,
    kScrTargetScale = 28,
    kScrTargetPath = 32,       // three paths
    kScrBackgroundPath = 224,  // three paths
  };
  // Entry reference slots.
  enum : u32 { kRefGenerator = 0, kRefParticle = 1, kRefLife = 2, kRefMotion = 3 };
  // Sizes of the blocks as the unit reads them.
  static constexpr u32 kGeneratorSize = 104;
  static constexpr u32 kParticleSize = 420;
  static constexpr u32 kEnvelopeSize = 16;
  static constexpr u32 kMotionSize = 56;
  // Particle block offsets of the paths.
  static constexpr u32 kPartTexturePath = 112;  // three paths
  static constexpr u32 kPartAnimPath = 304;

  // What one entry's particle block names; each reference holds one count.
  struct EntryLinks {
    enum : u32 {
      kMissTexture0 = 0x1,  // << pass
      kMissAnim = 0x8,
      kNoAnimPath = 0x10,
    };
    u32 mMissing = 0;
    cResource* mpTexture[3] = {nullptr, nullptr, nullptr};  // rTexture
    cResource* mpAnim = nullptr;                            // rEffectAnim
    EntryLinks() = default;
    EntryLinks(const EntryLinks&) = delete;
    EntryLinks& operator=(const EntryLinks&) = delete;
    ~EntryLinks() { release(); }
    void release();
    // Fetches the particle block's three textures and its animation.
    void resolve(const u8* particle);
  };

  rEffect2D() { mAttr = 0x16; }
  ~rEffect2D() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // False with one diagnostic line for an empty or short file, a wrong magic
  // or version, a data size of 0, one past the file, or one that does not
  // hold the screen parameters and the entry table.
  bool load(ZeStream* stream) override;
  // The header and the block as read; false without a block.
  bool save(ZeStream* stream) override;
  void unload() override;

  // Frees the old data; a zeroed block of `size` bytes and `listNum` empty
  // link records. False for a size of 0 or a failed allocation.
  bool allocData(u32 size, u32 listNum);
  // Fetches the render targets, backgrounds and every entry's links again.
  void resolveLinks();
  void freeData();

  const u8* getData() const { return mpData; }
  u32 getDataSize() const { return mDataSize; }
  u32 getListNum() const { return mListNum; }
  f32 getBaseFps() const { return mBaseFps; }
  void setBaseFps(f32 fps) { mBaseFps = fps; }
  u32 getResourceSize() const { return mDataSize + kLinksRecordSize * mListNum + kObjectSize; }
  u32 getListNumProperty() const { return mListNum; }
  EntryLinks* getLinks(u32 entry) const { return entry < mLinkNum ? &mpLinks[entry] : nullptr; }
  cResource* getRenderTarget(u32 i) const { return i < 3 ? mpRenderTarget[i] : nullptr; }
  u32 getRenderTargetNum() const { return mRenderTargetNum; }
  cResource* getBackground(u32 i) const { return i < 3 ? mpBackground[i] : nullptr; }

  // Reference `slot` of entry `entry`, 0 past the table.
  u32 getReference(u32 entry, u32 slot) const;
  // The block a reference names when `need` bytes of it lie in the data
  // block; null for an offset of 0 or a block past the data.
  const u8* blockAt(u32 reference, u32 need) const;
  // Byte offset of `p` (inside the block) from the data block's start.
  u32 offsetOf(const u8* p) const { return u32(p - mpData); }

private:
  f32 mBaseFps = 0;
  u8* mpData = nullptr;
  u32 mDataSize = 0;
  u32 mListNum = 0;
  EntryLinks* mpLinks = nullptr;
  u32 mLinkNum = 0;
  cResource* mpRenderTarget[3] = {nullptr, nullptr, nullptr};
  u32 mRenderTargetNum = 0;
  cResource* mpBackground[3] = {nullptr, nullptr, nullptr};
};
