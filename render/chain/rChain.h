// Chain resources of a model: the joint chains ("chn", rChain) a chain unit
// simulates and the collision shapes ("ccl", rChainCol) its joints keep out
// of. Each file is a 16-byte header and one body block that is read in
// place; the load checks every count and offset the chain unit follows, so a
// loaded body can be walked without further checks.
#pragma once

#include "core/ZeTypes.h"
#include "resource/cFileImage.h"
#include "resource/cResource.h"

class rChain : public cResource {
  ZE_DTI_DECLARE(rChain)
public:
  static constexpr u32 kMagic = 0x004E4843;  // "CHN\0"
  static constexpr u32 kVersion = 0x00080618;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u32 kLinkMax = 8;

  // One chain, 32 bytes, in the table at the start of the body.
  struct ChainInfo {
    u8 mJointNum;
    u8 mKind;  // 1 spring chain, 2 pose-following chain
    u8 mPad[2];
    s32 mJointOffset;  // of the first JointInfo, counted from this record
    u8 mWords[8];
    f32 mGravityScale;
    f32 mTimeScale;
    f32 mSpeedDumpScale;
    u8 mTail[4];
  };
  // One joint of a chain, 96 bytes; a chain's records follow one another.
  struct JointInfo {
    enum : u8 { kFlagFixed = 0x1, kFlagKeepRotation = 0x4 };
    u8 mFlags;
    u8 mPad0[3];
    u16 mJointNo;
    u8 mLinkNum;
    u8 mPad1[9];
    f32 mAngleMin[3];
    f32 mSpring;
    f32 mAngleMax[3];
    f32 mLinkDump;
    f32 mMass;
    u8 mAngleLimit;
    u8 mCollisionKind;  // 2 capsules along the links, any other a sphere
    u8 mPad2[2];
    f32 mRadius;
    f32 mDrag;
    u8 mLink[kLinkMax];
    f32 mFriction;
    f32 mPoseSoftness;
    f32 mBendStiffness;
    u8 mTail[12];
  };
  static_assert(sizeof(ChainInfo) == 32 && sizeof(JointInfo) == 96);

  rChain();
  ~rChain() override;

  const char* getExtension() override { return "chn"; }
  // False with one diagnostic and no body kept for a wrong magic or version,
  // a body the file does not hold, nonzero bytes 13-15, a chain table beyond
  // the body, a chain's joint records outside it, a link count above 8 or a
  // joint number above 255.
  bool load(ZeStream* stream) override;
  void unload() override;

  u32 getChainNum() const { return mpBody ? mHeader[3] & 0xFF : 0; }
  // Chain n (below getChainNum) and its joint j (below its mJointNum).
  const ChainInfo* getChainInfo(u32 n) const;
  const JointInfo* getJointInfo(u32 n, u32 j) const;
  const u8* getBody() const { return mpBody; }
  u32 getBodySize() const { return mpBody ? mHeader[2] : 0; }

  u32 mHeader[4];       // magic, version, body size, chain count (the byte at 12)
  u32 mTimeStamp = 0;   // the main clock's milliseconds at creation

private:
  cFileImage mImage;  // the whole file; the body is its bytes after the header
  const u8* mpBody = nullptr;
};

class rChainCol : public cResource {
  ZE_DTI_DECLARE(rChainCol)
public:
  static constexpr u32 kMagic = 0x004C4343;  // "CCL\0"
  static constexpr u32 kVersion = 0x00080618;
  static constexpr u32 kHeaderSize = 16;
  static constexpr u16 kNoJoint = 0xFFF;  // low 12 bits of the second joint number

  // One shape, 64 bytes.
  struct ColInfo {
    enum : u32 { kFlagFollow = 0x1 };
    enum : u8 { kSphere, kCapsule, kBox, kRotatedBox };
    u32 mFlags;
    u16 mJointNo;
    u16 mJointNo2;
    u8 mKind;
    u8 mPad0[7];
    f32 mPos[3];
    u32 mHitAttr;
    f32 mPos2[3];  // capsule end B, box size (full extents)
    f32 mRadius;
    f32 mAngle[3];
    u8 mPad1[4];
  };
  static_assert(sizeof(ColInfo) == 64);

  rChainCol();
  ~rChainCol() override;

  const char* getExtension() override { return "ccl"; }
  // False with one diagnostic and no body kept for a wrong magic or version,
  // a body size other than 64 x the shape count, or a body the file does not
  // hold. A shape count of 0 loads with no body.
  bool load(ZeStream* stream) override;
  void unload() override;

  u32 getColInfoNum() const { return mpBody ? mHeader[2] : 0; }
  const ColInfo* getColInfo(u32 n) const;
  const u8* getBody() const { return mpBody; }

  u32 mHeader[4];  // magic, version, shape count, body size
  u32 mTimeStamp = 0;

private:
  cFileImage mImage;
  const u8* mpBody = nullptr;
};
