// The cloth definition ("cdf"): which joints of a model hang as cloth chains,
// how each chain behaves and which constraints hold it. The cloth unit reads
// the in-memory chain records, which the editable form (rClothXml) builds
// alike.
#pragma once

#include "resource/cResource.h"


class rCloth : public cResource {
  ZE_DTI_DECLARE(rCloth)
public:
  static constexpr const char* kExtension = "cdf";
  static constexpr u8 kMagic[4] = {'C', 'D', 'F', 3};
  static constexpr u32 kDataOffset = 16;
  static constexpr u32 kIndexListOffset = 24;
  // Bytes of a chain's fields in the file before its joint numbers.
  static constexpr u32 kFileChainHeader = 28;

  // A constraint, the same 32 bytes in memory and in the file. Types: 0 pin
  // to the animated joint, 1 angle limit against another particle's bone, 2
  // angle limit against a model joint's Y axis; limits in degrees. The axis
  // and power are kept for the editor.
  struct Constraint {
    u8 mIndex;
    u8 mType;
    u8 mTargetJnt;
    u8 mAxis;
    f32 mMin[3];
    f32 mMax[3];
    f32 mPower;
  };
  static_assert(sizeof(Constraint) == 32);

  // One chain record: one 16-byte aligned block that the fields address by
  // their offsets from its start, the joint numbers (root first) at 24 and the
  // constraints at the next multiple of 16 after them.
  struct Chain {
    u8 mBits;  // bits 0-3 chain type, 4-6 axis, 7 apply-world-position
    u8 mIndexNum;
    u8 mConstraintNum;
    u8 mIteration;
    f32 mBlendRate;
    f32 mGravity;
    f32 mTailLength;
    u32 mIndexOffset;
    u32 mConstraintOffset;

    u32 getChainType() const { return mBits & 0xF; }
    u32 getAxis() const { return (mBits >> 4) & 7; }
    bool isApplyWpos() const { return mBits & 0x80; }
    static u8 packBits(u32 type, u32 axis, bool applyWpos) {
      return u8((type & 0xF) | ((axis & 7) << 4) | (applyWpos ? 0x80 : 0));
    }
    const u32* getIndexList() const {
      return reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(this) + mIndexOffset);
    }
    const Constraint* getConstraintList() const {
      return reinterpret_cast<const Constraint*>(reinterpret_cast<const u8*>(this) + mConstraintOffset);
    }
  };
  static constexpr u32 constraintListOffset(u32 indexNum) { return (kIndexListOffset + 4 * indexNum + 15) & ~15u; }
  static constexpr u32 chainRecordSize(u32 indexNum, u32 constraintNum) {
    return constraintListOffset(indexNum) + u32(sizeof(Constraint)) * constraintNum;
  }

  rCloth();
  ~rCloth() override;
  rCloth(const rCloth&) = delete;
  rCloth& operator=(const rCloth&) = delete;

  const char* getExtension() override { return kExtension; }
  // The binary reader: refuses a wrong magic or version, a chain count the
  // file cannot hold and a chain whose stored list offsets are not the ones
  // its counts give; values past the end of a short file read as 0.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  void unload() override { freeChains(); }
  virtual u32 getChainNum() const { return mChainNum; }

  // Chain n; null past the count.
  const Chain* getChain(u32 n) const { return n < mChainNum ? mppChains[n] : nullptr; }

  u8 mMagic[4] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3]};
  u32 mDataOffset = kDataOffset;

protected:
  void freeChains();
  // The pointer array for `num` chains, cleared; false when out of memory.
  bool allocateChains(u32 num);
  // A cleared, 16-byte aligned record of n joints and m constraints with its
  // counts and list offsets set, stored as chain `slot`; null when out of memory.
  Chain* allocateChain(u32 slot, u32 indexNum, u32 constraintNum);
  bool saveChains(ZeStream* stream) const;

private:
  struct FileReader;
  bool readChains(FileReader& reader);

  u32 mChainNum = 0;
  Chain** mppChains = nullptr;
  // A loaded file's records lie in one block (an edited definition's each in
  // its own).
  void* mpChainBlock = nullptr;
};
