// Sound generator layouts ("seg", object document with tag 3): the sound
// areas of a stage. Each layout entry is a shape (four corners with heights,
// or a radius), a condition (area kinds, angles, a condition number) and
// what its success does (a sound request, a stream or a curve, a shut-out
// volume and side, a reverb). Big boxes group two entries for coarse tests.
// The stage's sound generator units read it; the game never writes it.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "geometry/ZeGeomRecords.h"
#include "resource/cResource.h"
#include "resource/cResourceRef.h"

class rSoundSeGenerator : public cResource {
  ZE_DTI_DECLARE(rSoundSeGenerator)
public:
  class LayoutInfo;
  class BigBoxInfo;
  struct LayoutBlock;
  struct BigBoxBlock;
  static constexpr const char* kExtension = "seg";
  static constexpr u16 kTag = 3;
  static constexpr u32 kAttr = 22;
  // "CHECK" bit 0x2 shuts sound out; "SUCCESS" bit 0x8 sets a reverb.
  static constexpr u32 kCheckShutout = 0x2, kSuccessReverb = 0x8;
  // Entries and boxes a document may hold.
  static constexpr u32 kRecordMax = 65535;

  rSoundSeGenerator();
  ~rSoundSeGenerator() override;
  rSoundSeGenerator(const rSoundSeGenerator&) = delete;
  rSoundSeGenerator& operator=(const rSoundSeGenerator&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Deletes both arrays, reads the document and counts the shut-out entries
  // and the first reverb entry; a document of another tag, or one holding a
  // record twice, leaves none.
  bool load(ZeStream* stream) override;            // slot 8
  bool save(ZeStream*) override { return false; }  // slot 9: never written

  // Null at or past the count, or for a record of another class.
  LayoutInfo* getLayoutInfo(u32 n) const;
  LayoutBlock* getLayoutBlock(u32 n) const;
  BigBoxInfo* getBigBoxInfo(u32 n) const;
  BigBoxBlock* getBigBox(u32 n) const;
  u32 getLayoutNum() const { return mLayoutInfo.mLength; }
  u32 getBigBoxNum() const { return mBigBoxInfo.mLength; }
  // Appends a record; the layout owns it from here.
  bool addLayoutInfo(LayoutInfo* info);
  bool addBigBoxInfo(BigBoxInfo* box);
  // Recounts mShutoutNum and mReverbOfs from the entries.
  void countEntries();

  void clearRecords();
  bool checkRecords();

  ZeArray mLayoutInfo;
  u16 mShutoutNum = 0;  // entries whose "CHECK" has kCheckShutout
  u16 mReverbOfs = 0;   // the first entry whose "SUCCESS" has kSuccessReverb; the count when none has
  ZeArray mBigBoxInfo;
};

// An entry's stored fields from "SHAPE" on, as the units read them.
struct rSoundSeGenerator::LayoutBlock {
  u32 mShape = 1;
  u32 mShutoutId = 0;
  ZeVector3 mSetPos[4];
  f32 mHeight[4] = {};
  f32 mRadius = 0.0f;
  u32 mCheck = 0xC0000000;
  f32 mCheckTargetAngle = 0.0f;
  f32 mCheckRangeAngle = 0.0f;
  u32 mCheckConditionalNo = 0;
  u32 mSuccess = 0;
  u32 mSeRequestNo = 0;
  u32 mStreamRequestNo = 0;
  u32 mGeneratorNo = 0;
  f32 mShutoutVolume = 1.0f;
  u8 mShutoutSide = 0;
  s8 mShutoutEq = -1;
  s16 mSynchroDelete = 0;
  s32 mSetReverb = -1;
  s32 mReverbWork = -1;  // not stored
  s32 mFreeWork[4] = {};
  ZeVector3 mSetPosC;
  ZeQuaternion mQuat;
  ZeVector3 mOffset[4];
};

class rSoundSeGenerator::LayoutInfo : public ZeObject {
  ZE_DTI_DECLARE(LayoutInfo)
public:
  void registerProperties(ZePropertyList* list) override;

  // Any of the bits in "SUCCESS SHUTOUT SIDE".
  bool testShutoutSide(u8 bits) const { return (mBlock.mShutoutSide & bits) != 0; }
  // The run-time state byte.
  void setState(bool on, u8 bits) { mState = on ? u8(mState | bits) : u8(mState & ~bits); }
  bool testState(u8 bits) const { return (mState & bits) != 0; }
  // The units' own reference: the old one is released.
  void setUserResource(cResource* resource) { mUserResource.set(resource); }
  cResource* getUserResource() const { return mUserResource.get(); }

  // Writing a corner recomputes "SetPosC" as the mean of the four.
  ZeVector3 getSetPos(u32 n) const { return mBlock.mSetPos[n & 3]; }
  void setSetPos(u32 n, const ZeVector3& at);
  // Reads "Height0"; writing sets all four heights.
  f32 getHeight() const { return mBlock.mHeight[0]; }
  void setHeight(f32 height);

  cResource* getSeResource() const { return mSeResource.get(); }
  void setSeResource(cResource* resource) { mSeResource.set(resource); }
  cResource* getStreamResource() const { return mStreamResource.get(); }
  void setStreamResource(cResource* resource) { mStreamResource.set(resource); }
  cResource* getCurveResource() const { return mCurveResource.get(); }
  void setCurveResource(cResource* resource) { mCurveResource.set(resource); }

  LayoutBlock mBlock;
  ZeString mComment{"NONE"};

private:
  template <u32 N>
  ZeVector3 getSetPosN() const {
    return getSetPos(N);
  }
  template <u32 N>
  void setSetPosN(ZeVector3 at) {
    setSetPos(N, at);
  }
  f32 getRadius() const { return mBlock.mRadius; }
  void setRadius(f32 radius) { mBlock.mRadius = radius; }

  cResourceRef mSeResource;
  cResourceRef mStreamResource;
  cResourceRef mCurveResource;
  cResourceRef mUserResource;
  u8 mState = 0;
};

// A big box's fields from "UseNum" on.
struct rSoundSeGenerator::BigBoxBlock {
  s8 mUseNum = 0;
  ZeAABB mAABB{ZeAABB::kZero};
};

class rSoundSeGenerator::BigBoxInfo : public ZeObject {
  ZE_DTI_DECLARE(BigBoxInfo)
public:
  void registerProperties(ZePropertyList* list) override;
  // The two layout entries the box covers; their users check them against
  // the entry count.
  s16 mBoxNo0 = 0;
  s16 mBoxNo1 = 0;
  BigBoxBlock mBlock;
};
