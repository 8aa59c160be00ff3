// The element work record of the effect set engine (one per element of a
// playing set: the emitter), the three codes that classify an element, and
// the rule that composes a particle record of blocks from the element's
// parameter record. Byte totals of the blocks are this engine's own; what
// callers rely on is which blocks a particle has and their order.
#pragma once

#include "core/ZeTypes.h"
#include "effect/particle/EffectParticleList.h"
#include "effect/resource/rEffectSetData.h"

struct GpuParticleBatch;
class cUnit;

namespace effectset {

enum ElementType : u8 {
  kBillboard = 0,
  kPointChain = 1,
  kPolygon = 2,
  kPointQuads = 3,
  kPointBand = 4,
  kModel = 5,
  kPathChain = 6,
  kFlare = 7,
  kValue = 8,
  kGpuParticle = 9,
  kRing = 10,
  kSystemSlot = 11,
  kGlareBillboard = 12,
  kDirectedChain = 13,
  kDirectedPolygon = 14,
  kLightUnit = 15,
  kMotion = 16,  // the motion element only
};

enum LifeMode : u8 {
  kLifeNone = 0,
  kLifeFrameAlpha = 1,
  kLifeFrameColour = 2,
  kLifeKeyAlpha = 3,
  kLifeKeyColour = 4,
  kLifeNoBlock = 5,
};

enum RelationKind : u8 {
  kFixed = 0,
  kLinear = 1,
  kLinearHit = 2,
  kDamped = 3,
  kDampedHit = 4,
  kStripPath = 5,
  kOrbit = 6,
  kPointPath = 7,
  kStripPathHit = 8,
  kOrbitHit = 9,
  kPointPathHit = 10,
  kRelationUnset = 11,
};

// Offsets in the element parameter record that the composition reads.
enum : u32 {
  kParamDrawLayer = 3,
  kParamKeepKeyRandom = 4,  // non-zero: particles keep their key random values (a larger head)
  kParamRelationKeys = 6,   // non-zero: the relation values come from keys
  kParamPointNum = 13,
  kParamPointLayout = 177,
  kParamFlarePieces = 256,  // type 7
  kParamOscillationSource = 179,
};
// Where a type-15 particle keeps its light unit.
inline constexpr u16 kLightUnitAt = 96;
// Key table A slot of the life key (LifeMode 3 and 4).
inline constexpr u32 kLifeKeySlot = 10;

// Head and type body of a particle by type, byte 4 zero / non-zero.
inline constexpr u16 kParticleBaseSize[16][2] = {
    {144, 160}, {144, 176}, {240, 288}, {112, 128}, {112, 112}, {272, 304}, {144, 176}, {112, 112},
    {80, 80},   {112, 128}, {336, 352}, {80, 80},   {144, 160}, {144, 176}, {240, 240}, {144, 160},
};
inline constexpr u16 kLifeBlockSize[6] = {0, 16, 16, 16, 16, 0};
// Relation block by kind, byte 6 zero / non-zero.
inline constexpr u16 kMoveBlockSize[2][11] = {
    {32, 64, 64, 48, 48, 96, 96, 64, 96, 96, 96},
    {32, 80, 80, 80, 80, 96, 96, 64, 96, 96, 96},
};
inline constexpr u16 kDirectionBlockSize = 32;
// Sort layer by the record's byte 3 (0-3).
inline constexpr u8 kDrawGroup[4] = {8, 13, 9, 7};
// Key slot indices into key table A: spawn count, spawn position, offset,
// direction, speed, acceleration, gravity, release countdown.
inline constexpr u8 kElementKeySlots[8] = {0, 1, 11, 12, 13, 14, 15, 18};
inline constexpr u8 kMotionKeySlots[8] = {0, 1, 7, 8, 9, 10, 11, 13};

// Where each block of one particle record lies; 0 for an absent block
// (the head is always at 0).
struct ParticleLayout {
  u16 base = 0;  // head and type body
  u16 point = 0;
  u16 direction = 0;
  u16 life = 0;
  u16 relation = 0;
  u16 recordSize = 0;
};

// Bytes of the point block of a type by its point count and layout (0:
// none).
constexpr u32 pointBlockSize(u32 type, u32 n, u32 layout, u32 flarePieces) {
  switch (type) {
    case kPointChain:
    case kPointQuads:
    case kPointBand:
    case kDirectedChain:
      return layout == 0 ? 48 * n : layout == 1 ? 32 * n + 16 : layout == 2 ? 48 * n + 16 : 0;
    case kPathChain:
      return 64 * n + 80;
    case kFlare:
      return (8 * flarePieces + 15) & ~15u;
    default:
      return 0;
  }
}

// The particle record of the element whose parameter record is `param`
// (its type, life mode and relation kind inside their tables, as a loaded
// set's are). The relation block always exists.
inline ParticleLayout composeParticle(const u8* param) {
  const u32 type = param[rEffectSetData::kRecType];
  const u32 life = param[rEffectSetData::kRecLifeMode];
  const u32 kind = param[rEffectSetData::kRecRelationKind];
  ParticleLayout l;
  u32 at = kParticleBaseSize[type][param[kParamKeepKeyRandom] != 0];
  l.base = u16(at);
  const u32 flarePieces = type == kFlare ? param[kParamFlarePieces] : 0;
  if (const u32 points = pointBlockSize(type, param[kParamPointNum], param[kParamPointLayout], flarePieces)) {
    l.point = u16(at);
    at += points;
  }
  if (type == kGlareBillboard || type == kDirectedChain || type == kDirectedPolygon) {
    l.direction = u16(at);
    at += kDirectionBlockSize;
  }
  if (kLifeBlockSize[life]) {
    l.life = u16(at);
    at += kLifeBlockSize[life];
  }
  l.relation = u16(at);
  // Byte 6 only widens the blocks of kinds 1-4.
  at += kMoveBlockSize[param[kParamRelationKeys] != 0][kind];
  l.recordSize = u16(at);
  return l;
}

// The head every particle record begins with; the type body and the
// optional blocks follow at the element's offsets.
struct Particle {
  // mKeyFlags: the values that follow their key every step.
  enum : u32 {
    kKeySizeEveryFrame = 0x1,
    kKeyValue = 0x4,
    kKeyColour = 0x8,
    kKeySecondColour = 0x10,
    kKeySizeSpeed = 0x20,
    kKeySize = 0x40,
    kKeyRotation = 0x80,
    kKeyLightRange = 0x1000,
    kKeyAngle = 0x2000,
    kKeyAngularSpeed = 0x4000,
  };
  Particle* mpPrev = nullptr;
  Particle* mpNext = nullptr;
  u16 mPoolIndex = 0;
  u8 mAlive = 0;
  u8 mBuffer = 0;  // the copy this step writes; the other is the last step's
  u32 mAge = 0;
  u32 mOrdinal = 0;
  u32 mKeyFlags = 0;
  s32 mOscFrequency = 0;
  f32 mValue = 0;
  f32 mPos[2][3] = {};

  template <class T>
  T* block(u16 offset) {
    return reinterpret_cast<T*>(reinterpret_cast<u8*>(this) + offset);
  }
  template <class T>
  const T* block(u16 offset) const {
    return reinterpret_cast<const T*>(reinterpret_cast<const u8*>(this) + offset);
  }
};
static_assert(sizeof(Particle) <= 80, "the smallest type body begins at 80");

// The life block of LifeMode 1 and 2.
struct LifeRecord {
  enum : u8 { kFadingIn, kHolding, kFadingOut, kOver };
  s16 mFadeIn = 0;
  s16 mHold = 0;
  s16 mFadeOut = 0;
  s16 mCounter = 0;
  s16 mHoldWord = 0;  // counts instead of mCounter while the element holds
  u8 mState = kFadingIn;
  u8 mHoldFlag = 0;  // bit 0: hold while the element's hold bit is set
  f32 mFactor = 0;
};
// The life block of LifeMode 3 and 4.
struct LifeKeyRecord {
  f32 mFactor = 0;
  f32 mRandom = 0;  // the life key's random
};
static_assert(sizeof(LifeRecord) <= 16 && sizeof(LifeKeyRecord) <= 16, "the life block is 16 bytes");

// One element's emitter state (one per element of a playing set). The
// block lays the records out 16 bytes apart, which is also their array
// stride (mpElementWork[i]).
struct alignas(16) ElementWork {
  enum : u16 {
    kStateRunning = 0x1,
    kStateReset = 0x2,
    kStateCountKey = 0x10,
    kStatePositionKey = 0x20,
    kStateFinished = 0x8000,
    kStateInitial = kStateRunning | kStateReset,
  };
  enum : u8 {
    kModeParity = 0x1,
    kModeModelFrame = 0x4,
    kModeBurstNumbering = 0x8,
    kModeHold = 0x10,
    kModeEntryKindShift = 5,
  };
  enum : u8 { kEmitStart, kEmitDelay, kEmitBurstSetUp, kEmitting, kEmitInterval, kEmitFinished };
  enum : u8 { kLinkHasMotion = 0x1, kLinkIsMotion = 0x2, kLinkSkipSpawn = 0x4, kLinkOddPending = 0x8 };

  Particle* mpLiveFirst = nullptr;
  Particle* mpLiveLast = nullptr;
  Particle* mpFreeFirst = nullptr;
  Particle* mpFreeLast = nullptr;
  u16 mCapacity = 0;
  u16 mLiveNum = 0;
  u16 mRecordSize = 0;
  u16 mState = kStateInitial;
  u8 mMode = 0;
  u8 mAxisCode = 6;  // 6: the unit's direction
  u8 mEmitState = kEmitStart;
  u8 mRelationPrepared = 0;
  u8 mDrawGroup = 8;
  u8 mLinkBits = 0;
  u16 mSeed = 0;
  u32 mRandomCounter = 0;
  u32 mElementFrame = 0;
  u32 mEmitted = 0;
  u32 mBurstsEmitted = 0;
  u16 mEmitTimer = 0;
  u16 mBurstsLeft = 0;
  f32 mPeriodDrift = 0;
  f32 mIntervalDrift = 0;
  u32 mDrawFlags = 0;
  f32 mWorldMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const u8* mpParam = nullptr;
  const u8* mpLifeParam = nullptr;
  const u8* mpRelationParam = nullptr;
  const u8* mpSpawnOffsets = nullptr;
  const u8* mpKeyTableA = nullptr;
  u32 mKeyGood = ~0u;  // the slots of key table A whose track the build accepted
  const u8* mpKeyTableB = nullptr;
  const rEffectSetData::ResourceLinks* mpLinks = nullptr;
  u8 mType = 0;
  u8 mLifeMode = 0;
  u8 mRelationKind = kRelationUnset;
  u8 mKeyFlags = 0;  // bit 0 keep key random values, bit 1 relation values from keys
  u16 mStartDelay = 0;
  u16 mIndex = 0;
  u16 mPointOffset = 0;
  u16 mDirectionOffset = 0;
  u16 mLifeOffset = 0;
  u16 mRelationOffset = 0;
  GpuParticleBatch* mpGpuBatch = nullptr;
  const u8* mpHitParam = nullptr;
  u8* mpRelationBuffer = nullptr;
  u8* mpRelationCursor = nullptr;
  u32 mScratchSize = 0;
  s32 mJoint = -1;
  u16 mCountKeyRandom = 0;
  u16 mEmitWord = 0;      // the record's u16 at 44
  u8 mEmitBytes[4] = {};  // the record's bytes 40-43
  const u8* mpEmitRecord = nullptr;  // the record + 16
  u8 mSourceBytes[4] = {};           // the record's bytes 112, 113, 114, 178
  u8 mKeySlots[8] = {};
  f32 mOrigin[3] = {0, 0, 0};
  f32 mDirection[3] = {0, 0, 1};
  f32 mOffset[3] = {0, 0, 0};
  f32 mAngles[3] = {0, 0, 0};

  // Takes the record's codes and block offsets (composeParticle).
  void setLayout(const u8* param) {
    const ParticleLayout l = composeParticle(param);
    mType = param[rEffectSetData::kRecType];
    mLifeMode = param[rEffectSetData::kRecLifeMode];
    mRelationKind = param[rEffectSetData::kRecRelationKind];
    mKeyFlags = u8((param[kParamKeepKeyRandom] != 0) | ((param[kParamRelationKeys] != 0) << 1));
    mDrawGroup = param[kParamDrawLayer] < 4 ? kDrawGroup[param[kParamDrawLayer]] : kDrawGroup[0];
    mPointOffset = l.point;
    mDirectionOffset = l.direction;
    mLifeOffset = l.life;
    mRelationOffset = l.relation;
    mRecordSize = l.recordSize;
  }
};

static_assert(sizeof(ElementWork) % 16 == 0, "the element block's record stride is the array stride");

// Unlinks a live particle (fixing both ends) and appends it to the free
// list's tail with no next link.
inline void retireParticle(ElementWork& e, Particle* p) {
  effectlist::retire<Particle>({e.mpLiveFirst, e.mpLiveLast}, {e.mpFreeFirst, e.mpFreeLast}, p);
}

// The head of a particle's relation block (kinds 1-10).
struct MoveRecord {
  enum : u8 { kHitOn = 1, kHitFree = 2, kHitStopped = 0, kHitDie = 3 };
  enum : u16 {
    kChannelGuided = 0x1,
    kChannelDirection = 0x10,
    kChannelSpeed = 0x20,
    kChannelAcceleration = 0x40,
    kChannelGravity = 0x80,
    kChannelOffset = 0x100,
  };
  u8 mHitState;
  u16 mHitWait;
  f32 mWindRate;
  s16 mBouncesLeft;
  u16 mChannels;
  f32 mBounceFactor;
};

// The relation block bodies after the head, by kind. The fields past the
// smaller block of kinds 1-4 (the randoms a track keeps) exist only when
// the element's relation values come from keys.
struct LinearMove : MoveRecord {  // kinds 1, 2
  f32 mVelocity[3];
  f32 mAcceleration[3];
  f32 mSpeed;
  f32 mAccel;
  f32 mGravity;
  f32 mSpeedRandom;  // speed or acceleration track
  u32 mDirRandom[3];
  f32 mGravityRandom;
};
struct DampedMove : MoveRecord {  // kinds 3, 4
  f32 mVelocity[3];
  f32 mSpeed;
  f32 mDamping;
  f32 mFall;
  f32 mFallAccel;
  u32 mDirRandom[3];
  f32 mSpeedRandom;
  f32 mFallRandom;
};
struct StripPathMove : MoveRecord {  // kinds 5, 8
  f32 mOffset[3];
  u32 mCountdown;
  f32 mSpeed;
  f32 mAccel;
  f32 mTrackRandom;
  f32 mAngles[3];
  f32 mHint[2];
  f32 mDistance[2];
  u32 mAngleRandom[3];
};
struct OrbitMove : MoveRecord {  // kinds 6, 9
  f32 mOffset[3];
  u32 mCountdown;
  f32 mAngles[3];
  u32 mAngleRandom[3];
  f32 mOffsetRandom[3];
};
struct PointPathMove : MoveRecord {  // kinds 7, 10
  f32 mOffset[3];
  u32 mCountdown;
  f32 mSpeed;
  f32 mAccel;
  f32 mTrackRandom;
  f32 mDistance[2];
};
static_assert(sizeof(MoveRecord) == 16);
// The key randoms (the last 16 and 20 bytes) lie past the smaller blocks.
static_assert(sizeof(LinearMove) - 16 <= 64 && sizeof(LinearMove) <= 80);
static_assert(sizeof(DampedMove) - 20 <= 48 && sizeof(DampedMove) <= 80);
static_assert(sizeof(StripPathMove) <= 96 && sizeof(OrbitMove) <= 96 && sizeof(PointPathMove) <= 64);

// The path record at the head of an element's point path (the relation
// buffer of kinds 7 and 10), then velocities [n] and positions [n] (two
// sets with flag 0x1), 16-byte slots.
struct PathRecord {
  enum : u16 { kTwoSets = 0x1, kCurved = 0x2, kStepKey = 0x4 };
  f32 mStep;
  f32 mStepRandom;
  f32 mDamping;
  f32 mStiffness;
  f32 mForce;
  f32 mCurve;
  f32 mTotalLength;
  u16 mFlags;
  u16 mCount;
  f32 mAnglesA[3];
  f32 mAnglesB[3];
  f32 mPrevHead[3];
};
inline constexpr u32 kPathRecordSize = 80;
static_assert(sizeof(PathRecord) <= kPathRecordSize);

}  // namespace effectset
