// Base of the effect units: a positioned unit that plays one effect list,
// either free or bound to a joint of another unit, and that can be forced to
// update while it is not seen. The list's entries become generator groups
// that emit and move particles and hand them to the draw routines of their
// draw types. This form carries the unit's fields, mode bits, groups and
// particles and the hooks the game's effect units override. Each visible
// group is drawn by the routine of its draw type (draw/); the types whose
// routines are not built yet draw nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/uCoord.h"
#include "effect/particle/EffectParticleList.h"
#include "effect/particle/EffectRandTable.h"
#include "geometry/collision/sCollision.h"
#include "render/prim/sPrim.h"

class cResource;
namespace EffectChain {
struct Record;
struct RopePart;
struct CurvePart;
}
class rEffectList;
class rEffectStrip;
class rTexture;
class uSynchroAdhesion;
struct GpuParticleBatch;
struct GpuParticleView;
namespace EffectList {
struct EntryResources;
}
class cTrans;
struct QuadParam;
struct ZeSegment;

class uEffectVFR : public uCoord {
  ZE_DTI_DECLARE(uEffectVFR)
public:
  // The mode word.
  enum ModeBit : u32 {
    kModeStart = 0x1,
    kSleepMode = 0x2,
    kSchedulerMode = 0x4,
    kEventMode = 0x8,
    kRestartFlag = 0x10,
    kEndRequest = 0x20,
    kChainResetFlag = 0x40,
    kSyncUpdateMode = 0x80,
    kTimerControlMode = 0x100,
    kUGInvalidMode = 0x200,
    kMoveExUpdateMode = 0x400,
    kConstUpdateMode = 0x800,
    kTextureOmitMode = 0x1000,
    kBoundaryPauseMode = 0x2000,
    kUnitGeneratorMode = 0x10000,  // also: the game's effects draw nothing
    kRiddenBorn = 0x20000,
    kRiddenFollowed = 0x40000,
    kSetupFailed = 0x1000000,
    kOutOfMemory = 0x2000000,
    kNothingToPlay = 0x4000000,
    kSharedMissing = 0x8000000,
  };
  static constexpr u32 kModeInitial = kModeStart | kRiddenBorn;
  // Mode bits 24-28: a failed build; the next move ends the unit.
  static constexpr u32 kModeFailures = 0x1F000000u;
  // The control word: axis type in bits 0-7, the status flags in bits 8-11,
  // `mParticleVolume` in bits 12-15, the step count of the current move in
  // bits 16-31.
  static constexpr u32 kStatusBuilt = 0x100, kStatusParentModel = 0x200, kStatusFraction = 0x400,
                       kStatusParentLost = 0x800;

  // A game effect's particle collision rule: its flag word and the hit
  // effect's list path. The list's blocks name no field of it.
  struct CollisionDef {
    static constexpr u32 kPathMax = 64;
    u32 mFlags = 0;
    char mHitEffect[kPathMax] = {};
  };
  // The header of every particle record in a group's pool: the links of
  // the free and live lists (shared), the pool index (never changes), and
  // the particle's first fields.
  struct ParticleHeader {
    ParticleHeader* mpPrev;
    ParticleHeader* mpNext;
    u16 mPoolIndex;
    u8 mbAlive;
    u8 mKeySelect;
    u32 mAge;
    u32 mEmitIndex;
    u16 mFlags;
    u8 mPattern;
    u8 mSpare;
  };
  // A generator group.
  struct Group {
    enum StateBit : u16 { kActive = 0x1, kDrawn = 0x2, kRunning = 0x4, kEnding = 0x8000 };
    static constexpr u32 kChannelShift = 8, kChannelMask = 0xF00;
    u16 mState = kActive | kDrawn | kRunning;
    // Control flags: bits 8-11 the light channel, bit 12 the world-vector
    // slot, bit 13 the world vector set.
    static constexpr u32 kWorldVectorSlot = 0x1000, kWorldVectorSet = 0x2000;
    u32 mFlags = 0;
    u8 mDrawType = 0;
      u16 mIndex = 0;
    ZeVector3 mEmitterPos{0, 0, 0};
    ZeVector3 mWind{0, 0, 0};
    ZeVector3 mScale{1, 1, 1};
    ZeVector3 mSpawnScale{1, 1, 1};  // the spawn offsets' per-axis scale
    ZeMatrix mMatrix;      // the emitter matrix
    ZeMatrix mBaseMatrix;  // the hold matrix
    u32 mAge = 0;          // frames since the group started
    ZeVector3 mWorldVector[2] = {{0, 0, 0}, {0, 0, 0}};
    ZeVector3 mLocalVector{0, 0, 0};  // the group's direction before the matrix
    // The group's mean particle scale and its particle base matrix (rotation
    // rows scaled by the axis scales, the translation in row 3).
    f32 mParticleScale = 1.0f;
    ZeMatrix mParticleMatrix;
    void* mpZone = nullptr;  // the derived class's per-group record (allocWork)

    // ---- Pool and generator. State bits here: 0x1 emission enabled, 0x4 in
    // view, 0x20 vibration running, 0x40 sound started, 0x1000 end mark,
    // 0x8000 generator ended. Control flags: bits 24-27 the generator state,
    // 0x1000 toggled every generator step, 0x20000 emission index from the
    // second counter, 0x40000 hold, 0x10000000 move data set up, 0x20000000
    // end mark at the end, 0x40000000 repeat after the end, bit 31 emit by
    // distance.
    static constexpr u16 kVibrationRunning = 0x20, kSoundStarted = 0x40, kEndMark = 0x1000, kEnded = 0x8000;
    ParticleHeader* mpLiveHead = nullptr;
    ParticleHeader* mpLiveTail = nullptr;
    ParticleHeader* mpFreeHead = nullptr;
    ParticleHeader* mpFreeTail = nullptr;
    u16 mCapacity = 0;
    u16 mRecordSize = 0;
    const u8* mpGenerator = nullptr;  // the entry's generator block
    u8 mEmitMode = 0;                 // 1 single, 2 continuous
    u8 mParticleType = 19;            // 19: none
    u32 mRandomCounter = 0;
    u16 mRandomStart = 0;
    u32 mStepCounter = 0;  // generator steps after the start delay
    u32 mEmitCounter[2] = {0, 0};
    s16 mPhaseCount = 0;
    s16 mRepeatCount = 0;  // emit cycles left; 0 unlimited
    f32 mPhaseAccum[2] = {0, 0};  // emit, pause
    u16 mStartDelay = 0;
    // Bits 16-17 steps to skip, 18-19 the carried remainder of the
    // thinning; bits 0-15 the started sound request's number.
    u32 mThinning = 0;
    s32 mVibration = -1;
    ZeVector3 mPrevEmitterPos{0, 0, 0};
    ZeVector3 mEmitterMove{0, 0, 0};
    // The emitter movement already handed to the riding particles: each
    // follow pass gives them only what moved since the one before.
    ZeVector3 mPassMove{0, 0, 0};
    ZeVector3 mSecondRefPos{0, 0, 0};
    cResource* mpSoundRequest = nullptr;
    u32 getGeneratorState() const { return (mFlags >> 24) & 0xF; }
    void setGeneratorState(u32 state) { mFlags = (mFlags & ~0x0F000000u) | ((state & 0xF) << 24); }

    // ---- Bound from the list's entry by the group build. The state's curve
    // bits: 0x80 scale, 0x100 emission count, 0x200 spawn shape size, 0x400
    // position, 0x800 rotation. Control flags: 0x4000 follow, 0x8000 hold
    // matrix, 0x400000 the unit-generator group.
    static constexpr u16 kScaleCurve = 0x80, kEmitCurve = 0x100, kShapeCurve = 0x200, kPosCurve = 0x400,
                         kRotCurve = 0x800;
    static constexpr u32 kFollow = 0x4000, kHold = 0x8000, kUnitGeneratorGroup = 0x400000;
    const u8* mpParticleBlock = nullptr;
    const u8* mpFadeBlock = nullptr;
    const u8* mpMotionBlock = nullptr;
    // The bytes from each block to the data's end.
    u32 mGeneratorRoom = 0, mParticleRoom = 0, mFadeRoom = 0, mMotionRoom = 0;
    u8 mFadeType = 0;
    u8 mMotionKind = 0;
    u8 mBlendKind = 0;
    u16 mEntryIndex = 0;
    // Offsets in a particle record: point, direction, envelope, motion.
    u16 mBlockOffset[4] = {0, 0, 0, 0};
    u32 mLayoutSize = 0;
    const EffectList::EntryResources* mpResources = nullptr;
    u32 mDrawFlags = 0;
    u32 mBirthFlags = 0;
    u32 mTextureRef = 0;
    f32 mSizeFactor = 1.0f;
    ZeVector3 mBaseScale{1, 1, 1};  // raw draws with a scale curve
    ZeVector3 mPosOffset{0, 0, 0};
    f32 mPosCurveSeed[3] = {0, 0, 0};
    u32 mRotCurveSeed[3] = {0, 0, 0};
    u32 mEmitCurveSeed = 0;
    ZeVector3 mPathVector{0, 0, 0};
    ZeVector3 mPathExtent{0, 0, 0};
    f32 mPathLength = 0.0f;
    u8* mpPool = nullptr;
    u8* mpExtra = nullptr;  // the move-type data (allocWork)
    u32 mExtraSize = 0;
    GpuParticleBatch* mpGpuBatch = nullptr;
    // The particle update's: bits OR-ed into every step result, and the
    // particles the last pass walked.
    u32 mBaseStepFlags = 0;
    u16 mWalkedNum = 0;
    // The per-frame chains of types 12-14, one a pool slot by pool index;
    // null: the group has no chain step.
    EffectChain::Record* mpChainRecords = nullptr;
    // Type 11's start, speed and extent a derived unit gives in place of
    // the record's; null: the record's.
    const f32* mpLineOverride = nullptr;
    u32 getChannel() const { return (mFlags & kChannelMask) >> kChannelShift; }
  };
  using HitInfo = sCollision::HitInfo;
  // The head of every particle's move data: the collision state (bits 0-1:
  // 0 frozen, 1 moving with collision, 2 without, 3 ended; bit 2 radius
  // offset), bounces left, steps without a collision test, the share of the
  // wind, the collision radius and the bounce restitution.
  struct MoveDataHead {
    u8 mCollision = 0;
    u8 mBounces = 0;
    u16 mHitDelay = 0;
    f32 mWeight = 0;
    f32 mRadius = 0;
    f32 mRestitution = 0;
  };
  static_assert(sizeof(MoveDataHead) == 16);
  // What a particle's collision test reports: the hit point and the
  // surface attribute word of the hit polygon (when there is one).
  struct ParticleHit {
    ZeVector3 mPos{0, 0, 0};
    u32 mAttr = 0;
    u8 mbHasAttr = 0;
  };

  // ---- The particle update: move and fade step (particle/uEffectVFRStep.cpp)
  // and the pass by particle type (particle/uEffectVFRUpdate.cpp).
  // The step's result bits; a group's base step flags are OR-ed into each.
  static constexpr u32 kStepEnd = 0x1, kStepReleaseHold = 0x2, kStepStopPattern = 0x4,
                       kStepStopRotation = 0x8, kStepHit = 0x10, kStepBounced = 0x20, kStepFaded = 0x40,
                       kStepDirValid = 0x80, kStepDirWorld = 0x100, kStepPathEnd = 0x400, kStepFollow = 0x800;
  // Every particle record begins so: the header, the size per key, two
  // words whose use the type chooses (the pattern frame per key; type 11's
  // scaled length per key) and the two position keys.
  struct ParticleRecord : ParticleHeader {
    f32 mSize[2];
    f32 mFrame[2];
    ZeVector3 mPos[2];
    ZeVector3& current() { return mPos[mKeySelect & 1]; }
    ZeVector3& previous() { return mPos[(mKeySelect & 1) ^ 1]; }
    // The place between the two keys: previous + (current - previous) x t.
    ZeVector3 interpolated(f32 t) const {
      const u32 k = mKeySelect & 1;
      return mPos[k ^ 1] + (mPos[k] - mPos[k ^ 1]) * t;
    }
  };
  // The pattern counter of a particle: flags 0x1 running, 0x2 loop, 0x4
  // reverse, 0x8 the particle ends when a run that does not loop passes its
  // end (the flips and the draw's own bits lie above).
  struct FrameCounter {
    static constexpr u16 kRunning = 0x1, kLoop = 0x2, kReverse = 0x4, kEndAtEnd = 0x8;
    u16 mFlags;
    u16 mSequence;
    u16 mCount;
    u16 mLast;
    f32 mFrame;
    f32 mSpeed;
    // False: the particle ends.
    bool advance();
    bool setFrame(f32 frame);
  };
  // Value, size x group scale, angle (radians) and the fourth value.
  struct SpriteKey {
    f32 mValue, mSize, mAngle, mFourth;
  };
  // Particle type 0, the billboard.
  struct SpriteParticle : ParticleRecord {
    u32 mColour[2];
    SpriteKey mKey[2];
    FrameCounter mCounter;
    u32 mDrawState[2];
    u32 mBaseColour;
    f32 mColourRandom, mValue, mValueRandom, mSizeVelocity, mPatternRandom, mAngularVelocity, mFourthVelocity;
  };
  // Particle type 8, drawn by the GPU batch; its scaled size per key is the
  // header's.
  struct GpuSpriteParticle : ParticleRecord {
    u32 mColour[2];
    f32 mValueKey[2];
    FrameCounter mCounter;
    u32 mBaseColour;
    f32 mColourRandom, mValue, mValueRandom, mSizeVelocity, mPatternRandom;
  };
  // Particle type 11, the line points; the scaled length per key is in
  // the frame words.
  struct PointParticle : ParticleRecord {
    f32 mLength, mLengthVelocity, mLargest;
  };
  // Particle type 16, the derived classes' own: the header's size pair holds
  // size x group scale; the value is the latest value key's.
  struct CustomParticle : ParticleRecord {
    u32 mColour[2];
    f32 mValueKey[2];
    u32 mDrawState[2];
    FrameCounter mCounter;
    u32 mBaseColour;
    f32 mColourRandom, mValueRandom, mUnscaledSize, mSizeVelocity, mPatternRandom;
  };
  // Particle types 2, 17 and 18, the oriented quads: the header's size
  // pair holds the unscaled size per key (the particle matrix's scale);
  // the key's second and third dimensions are the quad's half width and
  // half height.
  struct OrientedKey {
    f32 mValue, mWidth, mHeight, mFrame;
  };
  struct OrientedParticle : ParticleRecord {
    f32 mAngles[2][3];     // radians
    f32 mDirection[2][3];  // from the move step
    OrientedKey mKey[2];
    u32 mColour[2];
    u32 mDrawState[2];
    FrameCounter mCounter;
    u32 mBaseColour;
    f32 mColourRandom, mValue, mValueRandom, mSizeVelocity, mPatternRandom;
    // Velocities, or the curves' random factors under the curve flags.
    f32 mWidthVelocity, mHeightVelocity;
    f32 mAngularVelocity[3];
    // The quad draw's corner order and spare vertex byte (the flip mode).
    u8 mCornerOrder, mSpareByte;
    u16 mStepBits;  // of the last step
  };
  // Particle type 18, the decal: an oriented quad that holds its decal by
  // handle (a decal killed elsewhere reads as none). The decal byte: bit k
  // key k changed since the decal last took it; 0x4 the decal turns on its
  // own (a turn speed, or bit 0x100 of block word 480).
  struct DecalParticle : OrientedParticle {
    static constexpr u8 kTurns = 0x4;
    cUnitHandle mDecal;
    u8 mDecalBits;
  };
  // Particle type 5, the model parts: the header's size pair holds the
  // unscaled size per key, the common factor of the three-axis scale.
  struct ModelParticle : ParticleRecord {
    // The part word: bits 0-27 the model part's position in the model's
    // part table; 28 and 29 the U and V scroll on; 30 and 31 the U and V
    // speeds last taken from their curves negative.
    static constexpr u32 kPartMask = 0x0FFFFFFFu, kScrollU = 1u << 28, kScrollV = 1u << 29,
                         kScrollUDown = 1u << 30, kScrollVDown = 1u << 31;
    f32 mAngles[2][3];
    f32 mDirection[2][3];
    f32 mScale[2][3];
    u32 mColour[2];
    f32 mValueKey[2];
    f32 mScroll[2][2];  // U, V texture offsets in [-1, 1]
    u32 mDrawState[2];
    u32 mBaseColour;
    f32 mColourRandom, mValue, mValueRandom;
    f32 mModelFrame;
    f32 mFrameSpeed;  // or the frame curve's random factor
    f32 mSizeVelocity;
    f32 mAngularVelocity[3];
    f32 mScaleVelocity[3];
    u32 mPartWord;
    f32 mScrollSpeed[2];
    u32 mStepBits;
  };
  // Particle type 10, the synchronised light: the light by handle (a light
  // killed elsewhere reads as none); its two ranges per key are the ranges
  // times the scaled size. The range velocities are the record's third
  // value and its speed.
  struct LightParticle : ParticleRecord {
    u32 mColour[2];
    f32 mValueKey[2];
    f32 mRangeAKey[2];
    f32 mRangeBKey[2];
    cUnitHandle mLight;
    f32 mSizeVelocity;
    u32 mBaseColour;
    f32 mValue, mRangeA, mRangeB, mRangeAVelocity, mRangeBVelocity, mColourRandom, mValueRandom;
  };
  // A spot light's part at the group's point offset; its cone angles in
  // degrees.
  struct LightSpotPart {
    f32 mDirection[2][3];
    f32 mAngles[2][3];
    f32 mAngularVelocity[3];
    u32 mStepBits;
    f32 mConeA[2], mConeB[2];
    f32 mConeAVelocity, mConeBVelocity;
  };
  // Particle type 7, the screen flare: the axis turned by its three angles
  // (local) and that turned by the emitter (world) per key, the fade factor
  // per key (the start value at birth), the value per key; the element
  // words of both keys (one a flare element) are in the point block, key
  // 0's first.
  struct FlareParticle : ParticleRecord {
    f32 mLocalDirection[2][3];
    f32 mWorldDirection[2][3];
    f32 mFade[2];
    f32 mValueKey[2];
    u32 mDrawState[2];
    f32 mValue, mValueRandom, mSizeVelocity;
    f32 mAngleRandom[3];  // the direction curve's random factors
  };
  // Particle type 9, a radial blur: per key the blur values A, B and C (and
  // a slot no step writes) and the blur colour (red, green, blue, alpha,
  // over-bright allowed); the strength, the base colour and their curves'
  // random factors.
  struct RadialBlurParticle : ParticleRecord {
    f32 mBlur[2][4];
    f32 mColour[2][4];
    f32 mValue, mValueRandom;
    u32 mBaseColour;
    f32 mColourRandom;
  };
  // Particle type 6, the shapes of draw types 6 and 24: per key the Euler
  // angles, the direction, the per-axis scale (the header's size pair is
  // the common factor), the shape key (size A, size B, offset A, offset B),
  // colours A and B and the value; the header's frame pair is the pattern
  // frame. The velocities (or curve keys) follow for the per-step update.
  struct ShapeParticle : ParticleRecord {
    f32 mAngles[2][3];
    f32 mDirection[2][3];
    f32 mScale[2][3];
    f32 mShapeKey[2][4];
    u32 mColour[2][2];  // [key][A, B]
    f32 mValueKey[2];
    FrameCounter mCounter;
    u32 mDrawState[2];
    u32 mBaseColour[2];
    f32 mColourRandom[2];
    f32 mValue, mValueRandom, mSizeVelocity, mFrameSpeed;
    f32 mAngularVelocity[3];
    f32 mScaleVelocity[3];
    f32 mShapeVelocity[4];
    u32 mFlagsWord;
    u32 mSpare;
    u32 mStepBits;  // of the last step
  };
  // The move data of move types 1-6 after the common head: type 2's ends
  // before the acceleration, type 1's before the path angles, and type 4
  // keeps its path angles in the acceleration's place. Move flags: 0x1 path
  // phase, 0x10 direction curve, 0x20 it is an angle curve, 0x40 speed
  // curve, 0x80 gravity curve.
  struct MoveData : MoveDataHead {
    static constexpr u16 kPathPhase = 0x1, kDirCurve = 0x10, kAngleCurve = 0x20, kSpeedCurve = 0x40,
                         kGravityCurve = 0x80;
    f32 mSpeed, mSpeedChange, mGravity, mFallSpeed;
    u32 mDirRandom[3];
    f32 mSpeedRandom, mGravityRandom;
    u16 mMoveFlags, mReleaseDelay;
    f32 mPathDistance[2];
    ZeVector3 mVelocity;
    ZeVector3 mAcceleration;
    ZeVector3 mPathAngles;
    f32 mPathExtra[3];  // type 3: the cached path parameter per key; type 5: the shape factors
  };
  // The move step by the group's move type (its motion kind).
  u32 stepParticle(Group& group, ParticleRecord& particle, ZeVector3* outDirection);
  u32 moveAttached(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow);
  // An attached particle's place on the generator strip: the step bits.
  u32 placeOnStrip(Group& group, ParticleRecord& particle, ZeVector3* outDirection, ZeVector3* out);
  u32 moveAccelerated(Group& group, ParticleRecord& particle, ZeVector3* outDirection);
  u32 moveDamped(Group& group, ParticleRecord& particle, ZeVector3* outDirection);
  // Types 3-6: along the move strip, the chain, the shape curve, an axis;
  // released, as type 1.
  u32 moveAlongStrip(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow);
  u32 moveAlongChain(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow);
  u32 moveAlongCurve(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow);
  u32 moveAlongAxis(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow);
  // The stage test of a move: `to` and `velocity` in and out.
  u32 collideParticle(MoveDataHead& move, Group& group, const ZeVector3& from, const ZeVector3& lastStep,
                      ZeVector3& to, ZeVector3& velocity);
  // Starts a child effect of this unit's class at a hit.
  void spawnHitEffect(cResource* list, u32 ownerA, u32 ownerB, const ZeVector3& direction,
                      const ZeVector3& position, u32 order, u32 axis);
  // The fade factor (0 to 1) of the step; adds 0x1 and 0x40 to the bits.
  u32 stepFade(u32 bits, ParticleRecord& particle, f32* outFactor, Group& group);
  u32 stepFadePhases(u32 bits, ParticleRecord& particle, f32* outFactor, Group& group);
  u32 stepFadeCurve(u32 bits, ParticleRecord& particle, f32* outFactor, Group& group);
  // The steps a particle has left; -1 unbounded or not a phase fade.
  s32 getFadeFramesLeft(const Group& group, const ParticleRecord& particle) const;
  // One pass of a group over its live particles by its particle type; the
  // walked-particle counter counts them, dead or alive.
  void runParticlePass(Group& group);
  bool updateSprite(Group& group, SpriteParticle& particle);
  bool updateGpuSprite(Group& group, GpuSpriteParticle& particle);
  // Types 2 and 17 (particle/uEffectVFRUpdateOriented.cpp): the step bits, with
  // kOrientedWritten when this step wrote a dimension or the angles by
  // curve, handled a stop request, or the group follows its emitter; 0
  // and the alive byte cleared when the particle ends.
  static constexpr u32 kOrientedWritten = 0x1000;
  u32 updateOriented(Group& group, OrientedParticle& particle);
  // Type 5: false when the particle ends.
  bool updateModel(Group& group, ModelParticle& particle);
  // Type 6, the shape bands: false when the particle ends.
  bool updateShape(Group& group, ShapeParticle& particle);
  // Type 7, the screen flares: false when the particle ends.
  bool updateFlare(Group& group, FlareParticle& particle);
  // Type 18, the decals: the decal made on the first step (or the
  // particle ends), the type-2 step, the changed bit of the key; the decal
  // killed in the step its particle ends.
  bool updateDecal(Group& group, DecalParticle& particle);
  // The particle's decal when it has none, on the effect system's decal
  // line, with the group's material word; false when none exists after.
  bool attachDecal(Group& group, DecalParticle& particle);
  // Kills the particle's decal while it waits to start or runs, and
  // forgets it.
  static void releaseDecal(DecalParticle& particle);
  // Type 9, the radial blurs: false when the particle ends.
  bool updateRadialBlur(Group& group, RadialBlurParticle& particle);
  // The blur colour's step by the particle block's flags (word 66: 0x1
  // fade the colour, toward 0 when byte 106 is not 0, else toward 1; 0x2
  // fade the alpha) at `factor`, the over-bright part kept apart. The
  // birth's intensity step is the same rule at the start value.
  static ZeVector4* scaleBlurColour(ZeVector4* out, const ZeVector4& colour, const u8* block, f32 factor);

  // A (base, range) pair of the emission parameters: values from base to
  // base + range inclusive; a range of 0 always gives base.
  struct RangePair {
    u16 mBase = 0;
    u16 mRange = 0;
  };
  // The value that random word `n` picks from the pair: base + n mod
  // (range + 1). Up to 131070, so 32 bits wide and not cut to 16. Inline:
  // births pick several a particle.
  static u32 pickInRange(RangePair pair, u32 n) {
    return pair.mRange == 0 ? pair.mBase : u32(pair.mBase) + n % (u32(pair.mRange) + 1);
  }

  // ---- Effect maths (particle/uEffectVFRMath.cpp). Row vectors, p' = p x M;
  // quaternions (x, y, z, w); colours 0xAARRGGBB. Rotation orders are
  // ZeMatrix's codes 0-5; any other order is no rotation.
  // The cosine read from the engine's 4,096-entry sine table (nearest entry).
  static f32 fastCos(f32 angle);
  // The cubic Bezier with control values 0, c0, c1, 1 at parameter t.
  static f32 evalEaseCurve(f32 c0, f32 c1, f32 t);
  // The rotation of the order in rows 0-2, no translation.
  static void eulerToMatrix(u32 order, const ZeVector3& angles, ZeMatrix* out);
  static void makeEulerRotation(u32 order, const ZeVector3& angles, ZeMatrix* out) {
    eulerToMatrix(order, angles, out);
  }
  // The quaternion of the rotation's rows 0-2 (trace method); its w is never
  // negative.
  static ZeVector4* matrixToQuat(const ZeMatrix& m, ZeVector4* out);
  static ZeVector4* eulerToQuat(u32 order, const ZeVector3& angles, ZeVector4* out);
  // The rotation matrix of a quaternion (not normalised first).
  static void quatToMatrix(const ZeVector4& q, ZeMatrix* out);
  // The angles of the order; orders above 5 give zero.
  static ZeVector3* quatToEuler(const ZeVector4& q, u32 order, ZeVector3* out);
  // Axis codes: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 and 6 +Z, 5 -Z, others zero.
  static ZeVector3* getAxisByCode(ZeVector3* out, u32 code);
  // Per channel trunc(a (1 - t) + b t); saturated to 0..255.
  static u32* lerpColor(u32* out, u32 a, u32 b, f32 t);
  // The same, but equal alphas stay as they are.
  static u32* lerpColorKeepAlpha(u32* out, u32 a, u32 b, f32 t);
  // Bits 12-21 of the word, plus r mod (bits 22-31 + 1) when those are set.
  static u32 pickPatternNo(u32 word, u32 r);
  // The block at the u16 offset of a record (the move block's child block at
  // 6): null for an offset of 0 or one that leaves `size` bytes of record.
  static const u8* getOptionalBlock(const u8* record, u32 size, u32 wordOffset = 6);
  // A move-type record's direction entry, by the u16 offset at 70: null for
  // none (0) or one that leaves the record's `size` bytes.
  static constexpr u32 kDirectionEntryWord = 70;
  static const u8* getDirectionEntry(const u8* record, u32 size) {
    return getOptionalBlock(record, size, kDirectionEntryWord);
  }
  // The axis of the code turned by the Euler rotation of the angles.
  static ZeVector3* rotateAxisByAngles(u32 order, const ZeVector3& angles, ZeVector3* out, u32 axisCode);
  // A particle's draw-state pair: word 0 keeps bits 0-4 and 16-31 and takes
  // c, b, a in bits 5-7, 8-11, 12-15; word 1 is the flags plus 0x4000,
  // 0x2000, 0x8000 for the options' 0x200, 0x100, 0x1000.
  static void packDrawState(u32 a, u32 flags, u32 pair[2], u32 b, u32 c, u32 options);
  // The vertex normals of a point grid (draw type 16's sheets): the points
  // and normals are rows of `mStride` 16-byte vectors; `mpCellNormals` holds
  // two per cell. A grid whose counts its rows cannot hold writes nothing.
  struct PointGrid {
    const ZeVector4* mpPoints = nullptr;
    ZeVector4* mpNormals = nullptr;
    ZeVector4* mpCellNormals = nullptr;
    u8 mRowNum = 0;      // output rows, at most cell rows + 1
    u8 mStride = 0;      // points a row, at least cells + 1
    u8 mCellRowNum = 0;  // at least 1
    u8 mCellNum = 0;     // cells a row, at least 1
  };
  static bool calcGridNormals(const PointGrid& grid);

  // ---- Particle matrices: the rotation of the Euler angles, the scale and,
  // when the direction is valid (flag 0x80; 0x100 it is in world space), the
  // turn of the facing axis onto it; row 3 is zero (callers add the place).
  static constexpr u32 kGroupScaleAfter = 0x10000, kGroupWorldAligned = 0x100000;
  static constexpr u32 kDirValid = 0x80, kDirWorld = 0x100;
  static constexpr u32 kFacingNone = 6;
  ZeMatrix* calcParticleMatrix(ZeMatrix* out, const Group& group, const ZeVector3& scale, u32 order,
                               const ZeVector3& angles, u32 facing, const ZeVector3& direction, u32 dirFlags) const;
  ZeMatrix* calcParticleMatrixRef(ZeMatrix* out, const Group& group, f32 scale, u32 order,
                                  const ZeVector3& angles, u32 facing, const ZeVector3& direction,
                                  u32 dirFlags) const;

  // ---- Orientation, edges and chain phases.
  // The Euler angles that turn the facing axis onto the direction, or the
  // emitter's rotation (axis code 6 or no valid direction).
  static ZeVector3* calcFacingAngles(const ZeVector3& direction, u32 stepBits, ZeVector3* out, const Group& group,
                                     u32 order, u32 axisCode);
  // Edge A, edge B, the axis and the axis x scale of an axis code (the low 4
  // bits of the particle block's word at 416) turned by the matrix's rows.
  static void calcAxisEdges(u32 axisCode, const ZeMatrix& matrix, ZeVector3 out[4], f32 halfWidth, f32 scale);
  // A point chain's two chaotic phase channels: flag bits 0x100 and 0x200
  // enable channels 1 and 2, the low byte is channel 1's history length.
  struct ChainPhases {
    static constexpr u32 kChannel1 = 0x100, kChannel2 = 0x200;
    u32 mFlags = 0;
    u8 mHistoryNum2 = 0;
    f32* mpHistory[2] = {nullptr, nullptr};
    f32 mBase[2] = {0, 0}, mScale[2] = {0, 0}, mState[2] = {0, 0}, mMultiplier[2] = {0, 0};
    f32 mSpacing = 0.0f, mAmplitude = 0.0f;
    ZeVector3 mDirection{0, 0, 0};
    u32 getHistoryNum(u32 channel) const { return channel == 0 ? (mFlags & 0xFF) : mHistoryNum2; }
  };
  static void stepChaosPhases(ChainPhases& chain);
  // Point i's offset of a straight chain: f x spacing x i along the
  // direction, f the base factor plus channel 2's wave.
  static ZeVector3* calcChainPointOffset(const ChainPhases& chain, u32 point, f32 baseFactor, ZeVector3* out);

  // ---- The particle record layout and what a group takes from its entry's
  // particle block (particle/uEffectVFRLayout.cpp).
  // 0 for a type without a base record (it cannot be used).
  static u32 getParticleBaseSize(u32 type);
  // The counts a particle block gives its point part: the point count and
  // sub-shape (types 1, 3, 4; 12-14 use shape 5 with the variant), type 7's
  // count, type 10's mode word, type 15's count, type 16's hook answer,
  // type 17's two counts (`mCount`, `mCount2`).
  struct PointCounts {
    u32 mCount = 0;
    u32 mShape = 0;
    u32 mVariant = 0;
    u32 mModeWord = 0;
    u32 mHookSize = 0;
    u32 mCount2 = 0;
  };
  static u32 getPointBlockSize(u32 type, const PointCounts& counts);
  static u32 getDirectionBlockSize(u32 type, u32 optionByte);
  static u32 getEnvelopeBlockSize(u32 kind, bool hasRecord);
  static u32 getMotionBlockSize(u32 kind);
  // The parts of a particle record after the base: each at the running
  // size (offset 0 when empty), the motion part last, then the user bytes.
  struct ParticleLayout {
    u32 mPointOffset = 0;
    u32 mDirectionOffset = 0;
    u32 mEnvelopeOffset = 0;
    u32 mMotionOffset = 0;
    size_t mSize = 0;
  };
  static ParticleLayout layOutParticle(u32 base, u32 point, u32 direction, u32 envelope, u32 motion, u32 userSize);
  // A group's pool, rounded up to 16 bytes; 0 (refused) past 4 MiB.
  static constexpr size_t kGroupPoolMax = size_t(4) << 20;
  static size_t getGroupPoolSize(u32 capacity, size_t recordSize);
  // The draw type of a particle type (bit 0 of the option byte: the fade
  // form), whether the axis code gives a birth flag, and control flags.
  struct DrawTypeInfo {
    u8 mDrawType = 31;
    bool mbAxisBirthFlag = false;
    u32 mControl = 0;
  };
  static DrawTypeInfo getDrawTypeInfo(u32 type, u32 optionByte);
  static u8 getBlendKind(u32 byte);
  // What the control and draw flags take from a particle block.
  struct RecordOptions {
    u32 mOption = 0;
    u32 mOptionByte = 0;
    bool mbTexture = false;    // a texture reference
    bool mbSecondMap = false;  // the model link has a second map
    bool mbTextureOmit = false;
    u8 mPatternBase = 0;
    u8 mPatternCount = 0;
  };
  static void applyRecordOptions(const RecordOptions& record, u32* control, u32* draw);
  // Not excluded by the traits, and the generator block's group and
  // material bits (its first two words) meet the masks.
  static bool isEntryEnabledBy(u32 exclusion, u32 entryTraits, const u32 masks[2], const u8* generator);

  // ---- Group pools and emission control (particle/uEffectVFRGroup.cpp).
  // Generator block fields read here.
  struct GeneratorField {
    // The spawn volume: base and range of its three sizes (a box's half sizes).
    static constexpr u32 kShapeSize = 144;
    static constexpr u32 kCapacity = 8, kRadius = 12, kEmitPair = 168, kRepeatPair = 172, kEmitPhase = 176,
                         kPausePhase = 180, kEmitRamp = 184, kPauseRamp = 188, kDistanceRef = 203,
                         kSoundNo = 456, kOptions = 480, kRepeatDelay = 484, kDistanceRate = 488, kBoxMin = 496,
                         kBoxMax = 512;
    static constexpr u32 kSize = 528;
    static constexpr u32 kKeepCapacity = 0x10, kBoundSphere = 0x1000000, kBoundBox = 0x2000000;
    // What the group build and the group matrices read: the seed list (a
    // count of at most kSeedMax, then s32 seeds; a negative seed draws a
    // fresh one), the probe flags (bit 0: particle serials from the emission
    // steps), the hold kind (2: a hold matrix), the finish option (bit 0 the
    // children finish too, bit 1 repeat instead of ending), the size factor
    // and the start delay (base, range), the mode word (bits 0-3 the
    // rotation curve's order, 4-7 the relation mode, 12-15 the hold mode,
    // 20-23 the scale mode), emission by distance (not 0: on), the unit
    // generator's end type, the hold joint, the joint, the position offset
    // and the base scale (base and range per axis), the fixed position and
    // quaternion, the hold quaternion and position, and the curves' offsets
    // from the block's start (0: none): scale, emission count, spawn shape
    // size, position and rotation.
    static constexpr u32 kSeedNum = 16, kProbeFlags = 17, kHoldKind = 18, kFinishOption = 19, kSeeds = 20,
                         kSizeFactor = 32, kDelay = 40, kModeWord = 44, kByDistance = 48, kEndType = 49,
                         kHoldJoint = 52, kJoint = 60, kPosOffset = 64, kBaseScale = 88, kFixedPos = 116,
                         kFixedQuat = 128, kHoldQuat = 272, kHoldPos = 288, kScaleCurve = 448, kEmitCurve = 464,
                         kShapeCurve = 468, kPosCurve = 472, kRotCurve = 476;
    static constexpr u32 kSeedMax = 3;
    // The model spawn kind 0-4: the low byte of the strip word.
    static constexpr u32 kSpawnKind = 204;
  };
  // Particle (move-type) block fields the group build reads: the pass bits,
  // the blend byte, the option byte and the option word (bits 28-31 the
  // layer), the texture reference, the pattern base and count, the axis code
  // of the birth flag (low nibble), type 7's element count (the byte its
  // birth and update read), type 10's mode word, type 15's count, type
  // 17's two counts and the faded forms' distance-fade record offset.
  struct ParticleField {
    static constexpr u32 kPassBits = 0, kBlend = 1, kOptionByte = 2, kOption = 4, kTexture = 8, kPatternBase = 60,
                         kPatternCount = 61, kAxisCode = 62, kFlareCount = 64, kLightMode = 68, kSegmentCount = 368,
                         kCounts17 = 418, kDistanceFadeAt = 70;
    static constexpr u32 kMinSize = 424;
  };
  // Motion block fields: the flag byte (0x4, 0x8 follow the emitter, 0x10
  // the birth flag 0x200), the path vector (base and range per axis) and
  // the path length (base, range) of motion kinds 3-6, the sub-block of
  // kind 5, the path word and samples a segment of kind 3, kind 4's joint
  // count.
  struct MotionField {
    static constexpr u32 kFlags = 0, kPathVector = 16, kPathLength = 40, kSubBlock = 112, kPathWord = 120,
                         kJointCount = 120, kSamples = 124;
    static constexpr u32 kMinSize = 192;
  };
  // What a unit generator offers each child: override bits (0x1 pass bits,
  // 0x2 seed, 0x4 position offset, 0x8 path vector, 0x10 path length, 0x20
  // layer) and the values.
  struct ChildRecord {
    u32 mOverride = 0;
    u16 mEntryIndex = 0;
    u8 mPassBits = 0;
    u8 mLayer = 0;
    s32 mSeed = -1;
    f32 mPathLength = 1.0f;
    f32 mPosOffset[3] = {1, 1, 1};
    u32 mReserved0 = 0;
    f32 mPathVector[3] = {1, 1, 1};
    u32 mReserved1 = 0;
  };
  // The pool size of a group: the block's count, thinned by the particle
  // volume unless the block keeps it.
  static u32 getGroupCapacity(const u8* generator, u32 particleVolume);
  // Defaults of the group's pool and generator, and the free list over
  // `capacity` records of `recordSize` bytes (pool null: empty lists).
  static void initGroup(Group& group, u8* pool, u32 recordSize, u32 capacity);
  // The free head, zeroed but for its previous link and pool index, moved to
  // the live tail; null when the pool is empty.
  static ParticleHeader* takeParticle(Group& group);
  // Off the live list, onto the free tail: slots come back first in, first
  // out. Answers the live particle that followed it.
  static ParticleHeader* unlinkParticle(Group& group, ParticleHeader* particle);
  static effectlist::Ends<ParticleHeader> liveList(Group& group) { return {group.mpLiveHead, group.mpLiveTail}; }
  static effectlist::Ends<ParticleHeader> freeList(Group& group) { return {group.mpFreeHead, group.mpFreeTail}; }
  static void clearGroupParticles(Group& group);
  // The draw scratch a particle type needs: `points` for the point chains.
  static u32 getDrawScratchNeed(u32 particleType, const u8* particle, u32 points);
  // The generator step: the particles to emit this step.
  u32 stepGenerator(Group& group);
  u32 stepSingleGenerator(Group& group);
  u32 stepContinuousGenerator(Group& group);
  u32 drawEmitPhase(Group& group);
  u32 drawPausePhase(Group& group);
  static void endGenerator(Group& group, bool force);
  static void resetGroupTimers(Group& group);
  static u32 countByDistance(const Group& group, u32 count);
  // The emission count thinned by the particle volume (a carried remainder,
  // skipped steps).
  u32 thinCount(Group& group, u32 n) const;
  // Whether the group's bounds are seen in one of the unit's viewports.
  bool isGroupBoundsVisible(const Group& group) const;
  void startGroupSoundRequest(Group& group);
  void stopGroupEffects(Group& group);
  void releaseGroup(Group& group);
  // The end type when the life runs out: true when the unit ends.
  bool onLifeEnd();
  // Running lengths along a polyline of n points, one entry a segment (and
  // the closing one when closed); the entries past `room` are not written.
  static f32 buildPolylineLengths(const ZeVector3* points, u32 n, bool closed, f32* out, u32 room);
  // A random word of the table at the current draw counter, which advances.
  // Inline: every value of every birth draws.
  u32 drawRandomWord() { return EffectRandTable::kWords[++*mpDrawCounter & EffectRandTable::kMask]; }

  // ---- The group build from the list (particle/uEffectVFRBuild.cpp).
  // The list the unit plays, when it is an effect list.
  const rEffectList* getList() const;
  // Capacity and record size of entry e's group; false without a particle
  // block, for a type without a base record, a block too short for what
  // its type reads, a point chain without points, or a pool past 4 MiB.
  bool sizeEntry(u32 e, u32* capacity, u32* recordSize) const;
  // Binds group row r to entry e and gives it its start values; false when
  // a block or curve leaves the data or the binding fails.
  bool initGroupLayout(Group& group, u32 e);
  // The start values of group row r: seed, random draws, curve bits, flags,
  // matrices, draw type and draw flags, the follow rule, the timers.
  void initGroup(Group& group, u32 row);
  // The extra memory, the GPU batch and the draw scratch of a bound group.
  bool bindGroupMemory(Group& group);
  // The group and child records of a unit in unit-generator mode.
  bool initUnitGeneratorGroup(u32 enabled);
  // The follow flag (0x4000) of the group by the unit's mode and parents.
  void applyFollowRule(Group& group) const;
  const ChildRecord* getChildRecord(u32 n) const {
    return mMode & kUnitGeneratorMode && n < mChildUnitGeneratorNum ? &static_cast<const ChildRecord*>(mpSharedWork)[n]
                                                                    : nullptr;
  }
  // Whether a curve of `keySize` keys at the block's field offset lies
  // inside the data (an offset of 0 is none and fits).
  static bool isCurveInside(const u8* block, u32 room, u32 field, u32 keySize);
  // Every curve of a generator block.
  static bool areGeneratorCurvesInside(const u8* generator, u32 room);
  // A float or integer draw of the current draw counter.
  f32 drawRandomUnit() { return EffectRandTable::kUnits[++*mpDrawCounter & EffectRandTable::kMask]; }

  // ---- Spawn position and direction (particle/uEffectVFRSpawn.cpp).
  // Generator block fields of the spawn: the six shape sizes (base, range
  // per axis), the shape type 0-8, the direction mode (0 none, 1 outward, 2
  // inward), the sub-step spread (1 toward the previous emitter position, 2
  // toward the second reference), the strip word (its options in the low
  // half, the fixed strip in the high half), the fixed strip and the
  // division count (0: random placement).
  struct SpawnField {
    static constexpr u32 kShapeSize = 144, kShapeType = 200, kDirectionMode = 201, kSubStep = 203, kStripWord = 204,
                         kFixedStrip = 206, kDivisionNum = 304;
  };
  // The strip word: the source kind in the low byte and its options.
  static constexpr u32 kStripInOrder = 0x100, kStripReverse = 0x200, kStripOwnDirection = 0x400,
                       kStripClosed = 0x800, kStripCentred = 0x1000, kStripAny = 0x2000, kStripSkinned = 0x4000;
  // Where a particle's strip element lies: the shape offset added to the
  // point, the strip, the element, and the fraction (or the first two
  // triangle weights).
  struct StripState {
    ZeVector3 mOffset{0, 0, 0};  // with its pad: 16 bytes
    u32 mStrip = 0;
    u32 mElement = 0;
    f32 mWeight[2] = {0, 0};
  };
  static_assert(sizeof(ZeVector3) == 16, "the strip state is a 32-byte record");
  // Move type 0's data: the strip state, the spawn direction and its flags
  // (0x80 valid).
  struct AttachedMoveData : MoveDataHead {
    StripState mStrip;
    f32 mSpawnDir[3];
    u32 mDirFlags;
  };
  // True when an offset was produced (a shape, or a sub-step spread).
  bool calcSpawnOffset(const Group& group, ZeVector3* out, u32 emitIndex, f32 stepFraction);
  // The offset of shape type 0-8 (others: zero) times the spawn scale; true.
  bool calcShapeOffset(u32 emitIndex, const f32 size[6], u32 shapeType, u32 divisionNum, const ZeVector3& spawnScale,
                       ZeVector3* out);
  // The same shapes sized by the group's shape-size curve; false for type 0.
  bool calcCurveShapeOffset(const Group& group, u32 emitIndex, ZeVector3* out);
  // The strip sources of kinds 0-4: true when the point and direction are in
  // world space (skinned on the parent), false in emitter space. `pick`
  // chooses the element and stores it in the state; otherwise the state's
  // choice is read (no state: the fixed strip's first element). A strip or
  // element the resource lacks gives zero outputs and false.
  bool stripPointSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state, u32 emitIndex,
                        bool pick);
  bool stripSegmentSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                          u32 emitIndex, bool pick);
  bool stripCurveSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state, u32 emitIndex,
                        bool pick);
  bool stripSplineSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                         u32 emitIndex, bool pick);
  bool stripTriangleSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state,
                           u32 emitIndex, bool pick);
  // The source of the strip word's kind; other kinds write nothing, false.
  bool evalStripSource(const Group& group, ZeVector3* point, ZeVector3* direction, StripState* state, u32 emitIndex,
                       bool pick);
  // The segment choice of kinds 1-3; false when the strip is missing or has
  // fewer than `minPoints` points.
  bool pickStripSegment(const Group& group, StripState* state, u32 emitIndex, bool pick, u32 minPoints, u32* strip,
                        u32* pointNum, u32* segment, f32* fraction);

  // ---- Birth start values (particle/uEffectVFREmit.cpp).
  // The envelope block of fade kinds 1 and 2: fade-in, hold and fade-out
  // steps, the phase counter, the record's last word (bit 0 of byte 11 the
  // hold flag), the phase (0 fade-in, 1 hold, 2 fade-out) and the value.
  struct EnvelopeBlock {
    u16 mFadeIn, mHold, mFadeOut, mCounter;
    u16 mWord;
    u8 mHoldByte;
    u8 mPhase;
    f32 mValue;
  };
  static_assert(sizeof(EnvelopeBlock) == 16);
  // The envelope of fade kinds 1 and 2 drawn from the fade record and
  // scaled by the life-frame volume; the start value (0 or 1).
  f32 initEnvelope(u8* record, Group& group);
  // Fade kinds 3 and 4: the curve's start value (never negative) and its
  // random position; a curve sampled again each step marks the particle.
  f32 initCurveScale(Group& group, u8* record);
  // The input of a curve for a particle record (its age, or the group's).
  u32 getCurveFrameForRecord(u32 header, const Group& group, const ParticleHeader& particle) const;

  // ---- Emission and birth (particle/uEffectVFREmit.cpp, uEffectVFRMove.cpp,
  // uEffectVFRBirth.cpp), into the particle records of the update.
  // Generator block fields of the birth: the probe flags (0x10 ground probe,
  // 0x20 place on the hit normal), the direction weight (base, range), the
  // probe's half length and the ground offset.
  struct BirthField {
    static constexpr u32 kProbeFlags = 17, kDirectionWeight = 208, kProbeHalf = 216, kGroundOffset = 220;
    static constexpr u32 kProbeOn = 0x10, kProbeOnNormal = 0x20;
  };
  // Births one particle taken from the pool at fraction t of the step: its
  // flags word (bit 0: discard it); `outDirection` takes its direction.
  u32 initParticle(Group& group, ParticleHeader* particle, f32 t, ZeVector3* outDirection);
  // The move data's head: collision state, bounces, hit delay, the wind
  // weight, radius and restitution.
  void initCollisionBlock(Group& group, u8* record);
  // The collision block the move block names at its word 6 (null: none).
  static const u8* getCollisionRecord(const Group& group);
  // The ground probe's segment query; tests may script the answer.
  using GroundProbe = bool (*)(const ZeSegment& segment, HitInfo* hit);
  static GroundProbe sGroundProbe;
  bool probeGround(const ZeSegment& segment, HitInfo* hit) const;
  // Move data set-up of motion kinds 0-6 (kinds 1-6 answer bits for the
  // flags word); `block` is the 32-byte position block, `world` the
  // particle's position, which the path kinds move to their path start.
  u32 initMotion(Group& group, u8* record, ZeVector3& direction, const StripState& block, ZeVector3& world, u32 flags);
  // The direction of motion kinds 1 and 2 from the drawn angles.
  ZeVector3 calcMotionDir(const Group& group, const ZeVector3& angles, const ZeVector3& spawnDir, u32 flags);
  // Path positions of motion kinds 3-6 at key `key`: 0, or 0x400 at the
  // path's end.
  u32 calcResourcePathPos(Group& group, u8* block, ZeVector3* out, u32 key);
  u32 calcPolylinePos(Group& group, u8* block, ZeVector3* out, u32 key);
  // Kind 5 places `shape` (its curve's value), or at birth its curve's value.
  u32 calcCurvePathPos(Group& group, u8* block, ZeVector3* out, const ZeVector3* shape = nullptr);
  u32 calcAxisPathPos(Group& group, u8* block, ZeVector3* out, u32 key);
  // Move-type births (types 0 and 8 here, 16 by the unit's slot 49).
  // `positionBlock` is the emission's 32-byte position block (shape 2 of the
  // chain types keeps a copy), null where there is none.
  void initMoveType(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                    const StripState* positionBlock = nullptr);
  void initMoveBillboard(Group& group, u8* record, f32 start);
  void initMoveBillboardPlain(Group& group, u8* record, f32 start);
  // Types 2 and 17 (particle/uEffectVFRBirthOriented.cpp): F carries
  // kDirValid when a spawn direction was given. Type 17 reads its own curve
  // and dimension fields and has no third dimension; its arc's points are
  // not laid out here.
  void initMoveOriented(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags);
  // Type 5 (particle/uEffectVFRBirthOriented.cpp).
  void initMoveMeshFrame(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags);
  // Type 6, the shape bands (particle/uEffectVFRBirthOriented.cpp).
  void initMoveTransform(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags);
  // Type 7, the screen flares: the direction and the colour list.
  void initMoveAxisColors(Group& group, u8* record, f32 start);
  // Type 15, the segment (the ribbon's particle): two colours, the angles,
  // the length; its two ends and the trail of both set from them.
  void initMoveSegment(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags);
  // Type 18, the decals: the decal first (or the particle is dead), then
  // type 2's birth and the decal byte.
  void initMoveDecal(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags);
  // Type 11, the line points: the length, its speed and its end.
  static void initMoveLinePoint(ParticleRecord& particle, const Group& group);
  // Type 9, the radial blurs: the shared filter made sure of, the blur
  // values and colour; a block whose byte 64 is not 0 leaves the particle
  // as the emission left it.
  void initMoveRadialBlur(Group& group, u8* record, f32 start);
  // Type 7's element count as its point block holds it (0 without one),
  // and the elements' colour words.
  static u32 flareElementNum(const Group& group);
  static void copyFlareColours(const Group& group, u32* words, u32 n);
  // Type 10 (particle/uEffectVFRBirthLight.cpp): its light first; a light
  // that cannot be made leaves the particle dead.
  void initMoveLight(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags);
  // The particle's light when it has none: a spot light for light kind 1
  // (bits 8-11 of block word 68), else a point light, on the effect
  // system's light line; false when none exists afterwards.
  bool attachSynchroLight(LightParticle& particle, const Group& group);
  // Whether the group's lights are spots (bits 8-11 of the block's word
  // 68), and a particle's spot part (null where the record cannot hold it).
  static bool isSpotLightGroup(const Group& group);
  static LightSpotPart* getSpotPart(const Group& group, LightParticle& particle);
  // Kills the particle's light while it waits to start or runs, and
  // forgets it.
  static void releaseSynchroLight(LightParticle& particle);
  // Type 10's update: false when the particle ends (its light killed).
  bool updateSynchroLight(Group& group, LightParticle& particle);
  // The position in the model's part table of the part numbered `part`; 0
  // when none is (or the entry has no model).
  static u32 findModelPart(const Group& group, u32 part);
  u32 pickFlipFlags(const u8* moveRecord);
  u32 pickColorInRange(const u8 range[8], u32 channels);
  static u32 applyBirthIntensity(u32 colour, const Group& group, f32 start);
  // ---- Strands (particle/uEffectVFRChainBirth.cpp): a chain of N points
  // hanging from an anchor, laid out along a start direction bending toward
  // an end direction, then relaxed to a fixed segment length.
  // The strand descriptor's fields and flags.
  struct StrandField {
    static constexpr u32 kFlags = 0, kCodes = 4, kIterations = 6, kLength = 8, kLengthSpeed = 16, kBias = 24,
                         kWeight = 32, kDamping = 40, kStiffness = 48, kStartAngles = 56, kEndAngles = 80,
                         kDriftStrength = 104, kDriftTaper = 112, kLengthCurve = 128, kStartCurve = 132,
                         kEndCurve = 136, kBiasCurve = 140, kSize = 144;
    static constexpr u32 kStartScaled = 0x1, kEndScaled = 0x2, kStartSpawn = 0x4, kEndSpawn = 0x8, kDrift = 0x10,
                         kEndTurned = 0x20, kNoLengthSpeed = 0x40;
  };
  // What a particle or group keeps of its strand; the velocities and then
  // the positions (16 bytes a point) follow it. Flags: 0x1 built, 0x2 a
  // length speed, 0x4 length curve, 0x8 start angles curve, 0x10 end angles
  // curve, 0x20 bend bias curve, 0x200 no length speed.
  struct StrandState {
    static constexpr u16 kBuilt = 0x1, kLengthMoves = 0x2, kLengthCurve = 0x4, kStartCurve = 0x8, kEndCurve = 0x10,
                         kBiasCurve = 0x20, kNoLengthSpeed = 0x200;
    f32 mLength, mLengthSpeed, mTotalLength, mDirectionWeight, mDamping, mStiffness, mBendBias;
    u8 mKind, mPointNum;
    u16 mFlags;
    u16 mCurveInput[4];  // length, start angles, end angles, bend bias
    f32 mDriftStrength, mDriftTaper;
    f32 mStartKeys[3], mEndKeys[3], mBiasKey;
    f32 mStartLength;
    f32 mStartStep[3], mStartDir[3], mEndDir[3], mAnchor[3];
    // Whether the strand bends toward an end direction.
    bool isBent() const { return mBendBias != 0.0f || (mFlags & kBiasCurve); }
  };
  static_assert(sizeof(StrandState) == 128);
  // Builds the strand of `state` (its kind, N and curve flags set) from the
  // descriptor into the velocities and positions; `flags` is the birth's
  // flags word (0x80 a spawn direction, 0x100 it is in world space).
  // An arc (kind 2) builds all of its strands: the rest shape into each,
  // then per iteration the phases advanced and every strand relaxed; its
  // strands' arrays come from `arc`, and `velocities` and `positions` are
  // not read.
  struct StrandChain;
  void buildStrand(Group& group, StrandState& state, const u8* descriptor, const ZeVector3& anchor,
                   const ZeVector3& direction, u32 flags, ZeVector4* velocities, ZeVector4* positions,
                   StrandChain* arc = nullptr);
  // One relaxation pass over points 1 to N - 1 (point 0 stays): the
  // state's total length becomes the sum of the segments. `force` is the
  // weighted start direction (plain), `drift` the drift vector, `end` the
  // weighted end direction (shaped); x the rest segment length.
  static void relaxStrand(ZeVector4* velocities, ZeVector4* positions, StrandState& state, const ZeVector3& force,
                          f32 x);
  static void relaxStrandDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                               ZeVector4* positions, const ZeVector3& force, f32 x);
  static void relaxStrandShaped(StrandState& state, ZeVector4* velocities, ZeVector4* positions,
                                const ZeVector3& start, const ZeVector3& end, f32 x);
  static void relaxStrandShapedDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                     ZeVector4* positions, const ZeVector3& start, const ZeVector3& end, f32 x);
  // Chain shape 3: a strand state after the chain's two point arrays, built
  // at the particle's position; both arrays take its positions.
  void initChainStrand(ParticleRecord& particle, u32 flags, Group& group, u32 n, const u8* descriptor,
                       const ZeVector3& direction);
  // The group's strand: kind 1, N and the descriptor from the motion record
  // (bytes 120 and 128; its curves the record's, sampled at the group's
  // inputs), hanging from the emitter's origin along +Z. N velocities and
  // two position arrays (the current one by bit 0x1000 of the group's
  // flags) follow the state; `room` is what the state and they may take.
  // False (nothing built) when the record or the room is too short.
  static constexpr u32 kGroupStrandCount = 120, kGroupStrandDescriptor = 128;
  bool initStrandForGroup(StrandState& state, Group& group, size_t room);
  // The arc variants of the relaxation: strand j of an arc, each point also
  // moved by the offset its strand's and its own phases give.
  static void relaxArcStrand(ZeVector4* velocities, ZeVector4* positions, StrandState& state, const ZeVector3& force,
                             f32 x, StrandChain& arc, u32 strand);
  static void relaxArcStrandDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                  ZeVector4* positions, const ZeVector3& force, f32 x, StrandChain& arc, u32 strand);
  static void relaxArcStrandShaped(StrandState& state, ZeVector4* velocities, ZeVector4* positions,
                                   const ZeVector3& start, const ZeVector3& end, f32 x, StrandChain& arc,
                                   u32 strand);
  static void relaxArcStrandShapedDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                        ZeVector4* positions, const ZeVector3& start, const ZeVector3& end, f32 x,
                                        StrandChain& arc, u32 strand);
  // The offset point i of strand j takes from the phases: the chain's point
  // offset (the point channel's wave along the chain direction) with, when
  // the anchors' channel runs, the strand's sin(2 pi h) x its amplitude as
  // base factor; zero with neither channel.
  static ZeVector3 getStrandPhaseOffset(const ChainPhases& phases, f32 strandAmplitude, u32 strand, u32 point);
  // Move type 17's arc: its record fields.
  struct ArcRecordField {
    static constexpr u32 kAxisCode = 416, kAnchorNum = 418, kPointNum = 419, kDriftFactor = 420, kPhaseFlags = 424,
                         kPhaseDivisions = 425, kAnchorPhase = 432, kAnchorBase = 440, kAnchorAmplitude = 444,
                         kPointPhase = 448, kPointBase = 456, kPointAmplitude = 460, kHeight = 464, kStrand = 496;
  };
  // What follows an arc's mode-2 chain record: the phase channels (flags:
  // the low byte the anchor count S, 0x100 the anchors' channel, 0x200 the
  // points'; the histories' offsets from the record, S and N entries), the
  // strand stride, the phase offsets' spacing, amplitude and wave, the
  // chain direction and the arc's height and half width.
  struct StrandPhases {
    u32 mFlags;
    u32 mStride;
    u32 mHistoryOffset[2];
    f32 mSpacing, mAmplitude, mWaveAmplitude;
    f32 mBase[2], mScale[2], mState[2], mMultiplier[2];
    f32 mDirection[3];
    f32 mHeight, mHalfWidth;
  };
  // The arc's strands: the arc's part of the point block after the 2 x S x
  // N points of the keys. The strands follow this header (per strand N
  // velocities, N positions and its stored base; mStride bytes), then the
  // two phase histories.
  // The arc of a type-17 particle, or null when its record or point block
  // cannot hold S strands of N points.
  static StrandChain* getStrandChain(const Group& group, ParticleRecord& particle);
  // Lays the arc out at birth: the anchors on the bulged arc turned by the
  // particle's matrix, a strand built on each, and the strands' points
  // copied into both keys; then the chain record the per-step solve runs.
  void initArcPoints(Group& group, ParticleRecord& particle, const ZeMatrix& matrix, const ZeVector3& direction,
                     u32 flags);
  // One advance of the arc's phase sequences (the logistic map x = r x
  // (1 - x)), each shifting its history and adding to its first entry.
  static void advanceStrandPhases(StrandChain& arc);
  // The anchors of an arc of S anchors: from the first end to the second,
  // each lifted by the bulge x |sin(j x phase step)| (the engine's sine
  // table). One anchor lies at the first end.
  static void placeArcAnchors(const ZeVector3& origin, const ZeVector3& first, const ZeVector3& second,
                              const ZeVector3& bulge, u32 s, f32 phaseStep, ZeVector3* out);
  // An arc's phase step for the record's l: pi / (l + 1), 0 for l 0.
  static f32 getArcPhaseStep(u32 l) { return l ? 3.14159265f / f32(l + 1) : 0.0f; }
  // A logistic phase sequence: its start value from a draw, within [0.01,
  // 0.99], and its rate.
  static constexpr f32 kPhaseRate = 3.96f;
  static f32 getPhaseStart(f32 draw) {
    const f32 x = draw * 0.98f + 0.01f;
    return x < 0.01f ? 0.01f : x > 0.99f ? 0.99f : x;
  }

  // ---- Point chains of the multi-point particles and the chain solver
  // (particle/uEffectVFRChain.cpp). Points of a key are relative to the
  // particle's position of that key.
  // A simulated rope: pulled along by its anchor (point 0), two forces
  // blended from anchor to tip, the group's wind, a spring on its length.
  // The velocities and then the positions (16 bytes a point; mode 1 two
  // position buffers, bit 0x1000 of the group's flags picks the current)
  // follow the record.
  struct ChainRecord {
    static constexpr u16 kLengthMoves = 0x2, kLengthCurve = 0x4, kForceACurve = 0x8, kForceBCurve = 0x10,
                         kBlendCurve = 0x20, kSpring = 0x200;
    f32 mLength, mLengthVelocity, mSolvedLength, mScale, mDamping, mStiffness, mBlend;
    u8 mMode;      // 0 particle chain, 1 group chain, 2 strands
    u8 mPointNum;  // m
    u16 mFlags;
    u16 mCurveInput[4];  // length, force A, force B, blend
    f32 mWindFactor, mWindFalloff;
    f32 mForceARandom[3], mForceBRandom[3], mBlendRandom, mRestLength;
    f32 mForceA[3], mLocalForceA[3], mLocalForceB[3], mPrevAnchor[3];
    ZeVector4* velocities() { return reinterpret_cast<ZeVector4*>(this + 1); }
    // The current position buffer (mode 1 by the group's toggle bit).
    ZeVector4* positions(const Group& group) {
      return velocities() + mPointNum * ((mMode == 1 && (group.mFlags & 0x1000)) ? 2u : 1u);
    }
    ZeVector4* otherPositions(const Group& group) {
      return velocities() + mPointNum * ((mMode == 1 && (group.mFlags & 0x1000)) ? 1u : 2u);
    }
  };
  static_assert(sizeof(ChainRecord) == 128);
  // An arc's (or any mode-2) chain: the record, then its phase channels;
  // the strands begin kStrandHeaderSize bytes after its start. In mode 2
  // the record's last three floats are the strand spacing q (the fraction
  // of the arc between two strands), the strands' wind amplitude and the
  // bulge's phase step.
  struct StrandChain {
    ChainRecord mChain;
    StrandPhases mPhases;
    u8 mSpare[224 - sizeof(ChainRecord) - sizeof(StrandPhases)];
    u32 strandNum() const { return mPhases.mFlags & 0xFF; }
    f32 strandSpacing() const { return mChain.mPrevAnchor[0]; }
    f32 strandWind() const { return mChain.mPrevAnchor[1]; }
    f32 bulgeStep() const { return mChain.mPrevAnchor[2]; }
    // Strand j's velocities; its positions follow them, then its base.
    ZeVector4* strand(u32 j) {
      return reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(this) + 224 + size_t(j) * mPhases.mStride);
    }
    f32* history(u32 channel) {
      return reinterpret_cast<f32*>(reinterpret_cast<u8*>(this) + mPhases.mHistoryOffset[channel]);
    }
    // The view the phase routines read (pointers into the particle).
    ChainPhases phases();
  };
  static_assert(sizeof(StrandChain) == 224);
  // The point-chain parameters the solver reads.
  struct ChainParamField {
    static constexpr u32 kFlags = 0, kCodes = 4, kLengthMax = 120, kAnchorSpeed = 124, kLengthCurve = 128,
                         kForceACurve = 132, kForceBCurve = 136, kBlendCurve = 140, kSize = 144;
    static constexpr u32 kForceAScaled = 0x1, kForceBScaled = 0x2, kForceAMove = 0x4, kForceBMove = 0x8,
                         kWind = 0x10, kForceBTurned = 0x20;
  };
  // v turned by the shortest rotation that takes unit axis a onto unit
  // direction d; when they are opposite (dot below -0.999) the half turn
  // about a x (+X when |a.x| < 0.01, else +Y when |a.y| < 0.01, else +Z).
  static ZeVector3 turnByShortestArc(const ZeVector3& a, const ZeVector3& d, const ZeVector3& v);
  // One relaxation pass of a chain (point 0 stays): `a` and `b` the scaled
  // forces, x the segment length, `wind` the wind vector (zero: no wind).
  static void relaxChain(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a, f32 x);
  static void relaxChainWind(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a,
                             const ZeVector3& wind, f32 x);
  static void relaxChainBlend(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a,
                              const ZeVector3& b, f32 x);
  static void relaxChainBlendWind(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a,
                                  const ZeVector3& b, const ZeVector3& wind, f32 x);
  // The chain's points collapsed onto its anchor, at rest.
  void resetChain(Group& group, ChainRecord& chain, const ZeVector3& anchor);
  // One solve of a chain record; the points end relative to the anchor
  // (mode 2: each strand's relative to its point 0). A mode-2 record is the
  // head of a StrandChain. Mode 1's curves are the motion record's.
  void stepChain(Group& group, ChainRecord& chain, const u8* params, const ZeVector3& anchor,
                 const ZeVector3& direction, u32 stepBits);
  // The strand variants of the relaxation: strand j of a mode-2 chain, each
  // point also moved by its phase offset.
  static void relaxStrand(StrandChain& chain, u32 strand, const ZeVector3& a, f32 x);
  static void relaxStrandWind(StrandChain& chain, u32 strand, const ZeVector3& a, const ZeVector3& wind, f32 x);
  static void relaxStrandBlend(StrandChain& chain, u32 strand, const ZeVector3& a, const ZeVector3& b, f32 x);
  static void relaxStrandBlendWind(StrandChain& chain, u32 strand, const ZeVector3& a, const ZeVector3& b,
                                   const ZeVector3& wind, f32 x);
  // Type 17's strands each step: their bases on the arc of the particle's
  // matrix (edges of its width, bulged by the arc's height), each strand's
  // point 0 moved by its base's move, the solve, and the strands' points
  // into the current key.
  void updateStrandChains(Group& group, ParticleRecord& particle, const ZeMatrix& matrix, const ZeVector3& direction,
                          u32 stepBits);
  // Move type 4's group chain, in the group's move-type data: its record
  // (mode 1) and points, null when the data cannot hold them.
  static ChainRecord* getGroupChain(const Group& group);
  // Its size for m points.
  static size_t getGroupChainSize(u32 m) { return sizeof(ChainRecord) + size_t(m) * 48; }
  // The group chain's step: the motion record's curves at the group's
  // inputs, the chain parameters at its byte 128, the emitter's place as
  // anchor, no move direction.
  void updateGroupChain(Group& group, ChainRecord& chain);
  // The operation of point-chain kind `kind` on the particle's current key
  // (kinds above 6: slot 38). False: the particle ends.
  bool updatePointChain(u32 kind, Group& group, ParticleRecord& particle, u32 n, const u8* params,
                        const ZeVector3& direction, u32 stepBits, f32 breakDistance = 0.0f);
  // Kind 0: the last n positions, newest first, relative to the current.
  void updateTrail(Group& group, ParticleRecord& particle, u32 n);
  // Kind 2: the trail bent toward `target` and ending on it; trail mode (the
  // header's spare byte) 0 tethered, 1 until the target is farther than the
  // break distance, 2 free.
  void updateTetheredTrail(Group& group, ParticleRecord& particle, u32 n, const ZeVector3& target,
                           f32 breakDistance);
  // Kind 3's solve: the four curve inputs taken again for the particle
  // (each curve that lies inside the block), then the solver.
  void updateParticleChain(Group& group, ChainRecord& chain, ParticleRecord& particle, const u8* params,
                           const ZeVector3& anchor, const ZeVector3& direction, u32 stepBits);
  // Kind 3: the chain record after the two point arrays, hanging from the
  // particle.
  void updateChainPoints(Group& group, ParticleRecord& particle, u32 n, const u8* params,
                         const ZeVector3& direction, u32 stepBits);
  // A chain force: the move direction where its parameter flag asks and the
  // step bits hold a direction (one in world space is the force, scaled per
  // axis), else the angles of its curve (when given) on the code's axis in
  // the code's order, else the stored local form; a local form is stored,
  // then scaled per axis only or turned by `frame`.
  struct ChainForceSource {
    u32 mMoveFlag, mScaleFlag;
    const u8* mpCurve;  // a scaled-vector curve, or null
    u32 mCode;          // bits 0-3 the axis code, 4-7 the rotation order
    const f32* mpRandom;
    u32 mInput;
  };
  ZeVector3 makeChainForce(const Group& group, const ZeMatrix& frame, u32 paramFlags, const ChainForceSource& source,
                           f32 local[3], const ZeVector3& direction, u32 stepBits);
  // Kind 5: the keys of the simulated chain's part by its sub-kind (the
  // chain word's variant byte): 0 the rope's, 1 the curve's, 2 the
  // jitter's; the part begins at the point offset.
  void updateChainKeys(Group& group, ParticleRecord& particle, u32 n, const u8* params, const ZeVector3& direction,
                       u32 stepBits);
  // The rope: the release countdown (argument bits 0 and 1), the length key
  // by its curve, its velocity or (argument bit 2, both ends anchored) the
  // distance to the tail plus the slack, and the two force keys.
  void updateRopeKeys(Group& group, ParticleRecord& particle, EffectChain::RopePart& part, u32 n, const u8* params,
                      u32 argument, const ZeVector3& direction, u32 stepBits);
  // The curve: the bend key from the move direction (its angles kept) or
  // from the bend angles by curve or angular velocity.
  void updateCurveKeys(Group& group, ParticleRecord& particle, EffectChain::CurvePart& part, const u8* params,
                       const ZeVector3& direction, u32 stepBits);
  // The jitter: the curve's keys, the regeneration countdown and the
  // amplitude key.
  void updateJitterKeys(Group& group, ParticleRecord& particle, EffectChain::CurvePart& part, const u8* params,
                        const ZeVector3& direction, u32 stepBits);
  // Kinds 4 and 6: the value and vector keys; false when the value runs out.
  struct PointParams {
    f32 mVector[2][3];
    f32 mVectorVelocity[3];
    f32 mValue[2];
    f32 mValueVelocity;
  };
  bool stepPointParams(Group& group, ParticleRecord& particle, PointParams& record, const u8* params);

  // ---- The kind-specific step (particle/uEffectVFRKinds.cpp): once a frame,
  // after the follow pass, the groups in view run their particle type's
  // step on what the particles drive.
  static constexpr u16 kGroupInView = 0x4;
  void stepKinds();
  // Type 9: one request a particle posted to the effect system's radial
  // blur filter (none while the block's byte 64 is set; a full table drops
  // it). The samples are thinned by the filter volume: halved below 2, a
  // quarter at 0, never under the filter's least.
  void stepRadialBlur(Group& group);
  static u32 thinBlurSamples(u32 samples, u32 filterVolume);
  // Type 10: each particle's light takes its attribute and group words,
  // the interpolated colour times alpha and value, place and ranges (a
  // spot its cone and the code's axis turned by the particle's matrix), and
  // the culling of the unit's group round the emitter; a light that ended
  // elsewhere is let go.
  void stepSynchroLights(Group& group);
  // Type 18: each particle's decal takes its interpolated colour, pattern
  // cell and value; one that moved (a key written since, or it turns) is
  // projected again onto the static stage triangles in the box before its
  // projector: one decal over all of them, or one a triangle from where the
  // projector's line strikes. No triangle leaves the last projection.
  struct DecalLook {
    u32 mColour = 0;
    f32 mRect[4] = {0, 0, 0, 0};
    u16 mValue = 0;
    u8 mPattern = 0;
  };
  struct DecalTextures {
    rTexture* mpTexture[3];
  };
  void stepDecals(Group& group);
  void projectParticleDecal(Group& group, DecalParticle& p, uSynchroAdhesion& decal, const DecalLook& look,
                            const DecalTextures& textures, u32 codes);
  // Type 15: the trail's head points set to the interpolated edges; in a
  // following group run more than one step a frame, the points this
  // frame's steps laid down move with the head.
  void stepTrailHead(Group& group);

  // ---- The per-frame chains of particle types 12, 13 and 14
  // (particle/EffectChain.cpp): every live particle's chain moved by its
  // record's mode from the particle's interpolated place.
  void stepChainsType12(Group& group);
  void stepChainsType13(Group& group);
  void stepChainsType14(Group& group);
  // The three differ in where the particle block keeps the chain
  // parameters.
  void stepChainsAt(Group& group, u32 paramsAt);

  // A curve a move-type record references (u16 or s32 offset from the
  // record's start), when its keys lie inside the record; else null.
  static const u8* getRecordCurve(const Group& group, s64 offset, u32 keySize);
  // The same for a curve of the group's motion record.
  static const u8* getMotionCurve(const Group& group, s64 offset, u32 keySize);

  // ---- Chain shapes (particle/uEffectVFRChainBirth.cpp): the N points of a
  // point-chain particle laid out at birth. The point block, at the group's
  // point offset: N points of key 0, then N of key 1 (16 bytes each), for
  // shapes 0, 2 and 6 a third array of N (anchors; shape 6 the jitter), then
  // the shape's state. Points are offsets from the particle's position.
  // Particle flag 0x800: shape 5 has a segment state, and its chain is to be
  // laid out anew (the per-frame chain does so and clears it).
  static constexpr u32 kChainSegmentState = 0x800;
  // The shape record of shapes 4 and 6.
  struct ChainShapeField {
    static constexpr u32 kRotation = 0, kRotationSpeed = 24, kWord = 48, kLength = 56, kLengthSpeed = 64,
                         kRotationCurve = 72, kLengthCurve = 76, kAmplitude = 80, kCount = 104,
                         kJitterCurve = 108, kEase = 112, kJitterFlags = 120, kJitterScale = 128,
                         kJitterScaleSpeed = 152;
    static constexpr u32 kEnvelope = 0x100, kSpacingLimit = 0x200;
    static constexpr u32 kLineRoom = 80, kJaggedRoom = 176;
  };
  // The state of shapes 4 and 6, packed floats (a speed is a curve's key
  // when its curve bit is set on the particle: 0x80 rotation, 0x100 length,
  // 0x200 jitter scale).
  struct ChainFrame {
    f32 mRotation[2][3];
    f32 mRotationSpeed[3];
    f32 mLength[2];
    f32 mLengthSpeed;
  };
  struct JaggedState : ChainFrame {
    f32 mJitterScale[2][3];
    f32 mJitterScaleSpeed[3];
    f32 mAmplitude[3];
    u32 mDrawCursor;
    u32 mCount;
  };
  static_assert(sizeof(ChainFrame) == 48 && sizeof(JaggedState) == 104);
  // Shape 1's record: the scale (A) and rotation (B) ranges with their
  // speeds, the codes word, the two vector curves and the N template
  // points; and its state after the two point arrays, which point-chain
  // kind 1 steps (a speed is a curve's key under particle flag 0x200 for
  // the scale, 0x80 for the rotation).
  struct TemplateField {
    static constexpr u32 kScale = 0, kScaleSpeed = 24, kRotation = 48, kRotationSpeed = 72, kWord = 96,
                         kScaleCurve = 104, kRotationCurve = 108, kPoints = 112;
  };
  struct TemplateState {
    f32 mScale[2][3];
    f32 mScaleSpeed[3];
    f32 mRotation[2][3];
    f32 mRotationSpeed[3];
  };
  static_assert(sizeof(TemplateState) <= 80);
  void initChainTemplate(const u8* shapeRecord, Group& group, ParticleRecord& particle, u32 n,
                         const ZeVector3& direction, u32 flags);
  // Both keys' points: template point i scaled by the key's scale x size
  // and turned by the key's rotation (no translation).
  void placeTemplatePoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord,
                           const TemplateState& state, const ZeVector3& direction, u32 flags);
  // Kind 1: the scale and rotation keys stepped, the points placed again.
  void updateVectorPairPoints(Group& group, ParticleRecord& particle, u32 n, const u8* params,
                              const ZeVector3& direction, u32 stepBits);
  // Kind 6's own step after the parameters: the jitter scale's keys, and
  // the jitter picked anew each time its countdown runs out.
  void stepTimedJitter(Group& group, ParticleRecord& particle, u32 n, const u8* params, JaggedState& state);
  // The bytes of a particle's point block: from the point offset to the
  // next part of the record (or the record's end); 0 without one.
  static u32 getPointBlockRoom(const Group& group) {
    const u32 at = group.mBlockOffset[0];
    if (!at || at >= group.mRecordSize) return 0;
    u32 end = group.mRecordSize;
    for (u32 k = 1; k < 4; ++k)
      if (group.mBlockOffset[k] > at && group.mBlockOffset[k] < end) end = group.mBlockOffset[k];
    if (group.mLayoutSize > at && group.mLayoutSize < end) end = group.mLayoutSize;
    return end - at;
  }
  // Array a (0, 1: the keys; 2: the third) of a particle's point block.
  static ZeVector4* getChainPoints(const Group& group, ParticleRecord& particle, u32 a, u32 n) {
    return reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[0]) + size_t(a) * n;
  }
  // Lays out shape `shape`'s points; the shape record holds `shapeRoom`
  // bytes. `chainLength` (shape 2) and the position block (shape 2's copy,
  // 32 bytes) may be null. A record too short for its shape gives the
  // collapsed layout.
  void initChainShape(Group& group, ParticleRecord& particle, u32 shape, u32 n, const u8* shapeRecord,
                      u32 shapeRoom, const ZeVector3& direction, u32 flags, f32* chainLength,
                      const u8* positionBlock);
  void initChainCollapsed(ParticleRecord& particle, Group& group, u32 n);
  // Shapes 7 and above: the derived class's; here shape 0.
  virtual void initChainCustom(Group& group, ParticleRecord& particle, u32 n, u32 shape) {
    initChainCollapsed(particle, group, n);
  }
  void initChainCollapsedRef(Group& group, ParticleRecord& particle, u32 n, f32* chainLength,
                             const u8* shapeRecord, const u8* positionBlock);
  // Rotation and chain length of shapes 4 and 6, both keys.
  // With group flag 0x200000 the aim angles toward the spawn direction are
  // added to the rotation (so too for the template).
  void initChainFrame(Group& group, ParticleRecord& particle, const u8* shapeRecord, ChainFrame* state,
                      const ZeVector3& direction, u32 flags);
  void initChainLine(ParticleRecord& particle, Group& group, u32 n, const u8* shapeRecord,
                     const ZeVector3& direction, u32 flags);
  void initChainJagged(const u8* shapeRecord, Group& group, ParticleRecord& particle, u32 n,
                       const ZeVector3& direction, u32 flags);
  // Both keys' points along the line of the frame (the current key first).
  void placeLinePoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord, const ChainFrame& frame,
                       const ZeVector3& direction, u32 flags);
  // Entries 1 to N - 2 of the third array: three draws each, scaled by the
  // jitter scale (and the envelope); entries 0 and N - 1 zero.
  void pickJitter(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord, const JaggedState& state);
  void placeJaggedPoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord,
                         const JaggedState& state, const ZeVector3& direction, u32 flags);
  // Shape 5: the segment state the per-frame chain reads, at the start of
  // the point block, by the chain word's kind byte: 0 the rope between the
  // particle and a tail point (`parameter` the chain word's last byte), 1
  // the curve aimed along the spawn direction, 2 that curve jittered. A
  // record or a particle too short for the state leaves it as it was.
  struct ChainBendField {
    static constexpr u32 kFlags = 0, kCodes = 4, kWarmUp = 6, kLength = 8, kLengthSpeed = 16, kForceScale = 32,
                         kDamping = 40, kStiffness = 48, kStartAngles = 56, kEndAngles = 80, kWindFactor = 104,
                         kWindFalloff = 112, kLengthCurve = 128, kStartCurve = 132, kEndCurve = 136, kRelease = 144,
                         kSegments = 148, kExtraLength = 152, kVolume = 160, kVolumeKind = 184, kSerialCount = 188,
                         kSize = 192;
    // The flags byte: the start (end) direction scaled per axis only, or
    // the spawn direction; the wind.
    static constexpr u32 kStartScaled = 0x1, kEndScaled = 0x2, kStartSpawn = 0x4, kEndSpawn = 0x8, kWind = 0x10;
  };
  struct ChainAimField {
    static constexpr u32 kAngles = 0, kAngularSpeeds = 24, kWord = 48, kAngleCurve = 52, kAmplitude = 56,
                         kVolume = 64, kVolumeKind = 88, kSerialCount = 92, kFactors = 96, kRegenerate = 120,
                         kAmplitudeCurve = 124, kAmplitudeRange = 144, kAmplitudeSpeeds = 168, kAimedSize = 96,
                         kSpinSize = 192;
  };
  void initChainSegment(Group& group, ParticleRecord& particle, u32 kind, u32 parameter, u32 n,
                        const u8* shapeRecord, u32 shapeRoom, const ZeVector3& direction, u32 flags);
  void initChainBend(Group& group, ParticleRecord& particle, const u8* shapeRecord, u32 n, u32 parameter,
                     const ZeVector3& direction, u32 flags);
  void initChainAimed(Group& group, ParticleRecord& particle, const u8* shapeRecord, const ZeVector3& direction,
                      u32 flags);
  void initChainAimedEx(Group& group, ParticleRecord& particle, const u8* shapeRecord, const ZeVector3& direction,
                        u32 flags);
  // A point of a spawn volume (six floats: base and range of three sizes;
  // `kind` a spawn shape type) at serial's place of `count` (drawn when the
  // count is 0), plus `offset`.
  ZeVector3 pickPointInVolume(u32 serial, const u8* volume, u32 kind, u32 count, const ZeVector3& offset);


  // ---- Particle set-up helpers (particle/uEffectVFRSetup.cpp).
  // The input at which a curve with this header is sampled for a particle
  // or for a group, by the header's driver (bits 24-26): 0 and 5-7 the
  // particle's (group's) age, 1 the group's age, 2 the unit's timer, 3 the
  // parent effect's timer (the unit's own without one), 4 the effect
  // system's frame count.
  u32 getCurveFrameForParticle(u32 header, const Group& group, const ParticleHeader& particle) const;
  u32 getCurveFrameForGroup(u32 header, const Group& group) const;
  // A curve is its header word followed by its keys.
  static f32 evalCurveFloat(const void* curve, u32 input, f32 seed);
  static void evalCurveVector(const void* curve, u8 out[4], u32 input, f32 seed);
  static ZeVector3* evalCurveVectorSeeded(const void* curve, const f32 seeds[3], ZeVector3* out, u32 input,
                                          u32* segment);
  static ZeVector3* evalCurveVectorSeededInt(const void* curve, const u32 seeds[3], ZeVector3* out, u32 input);
  // The 16-bit value of an integer curve (keys: frame, u16 base, u16
  // range) at the input, its range picked by the random word.
  static u32 evalCurveU16(const void* curve, u32 input, u32 random);
  // The model-point routine of the emitter's model spawn kind 0-4 (slots
  // 37-41): a point and a direction on the parent model; other kinds false.
  bool spawnKindDispatch(Group& group, bool firstUse, u32 serial, ZeVector3* point, ZeVector3* direction,
                         void* record);
  // A direction entry: a word with the axis code in bits 8-11 and the
  // rotation order in bits 12-15, then three f32 angles.
  static constexpr u32 kDirectionEntrySize = 16;
  // The particle's direction block: the local direction, then two world
  // slots.
  struct DirectionBlock {
    ZeVector3 mLocal;  // each a 16-byte slot
    ZeVector3 mWorld0;
    ZeVector3 mWorld1;
    ZeVector3& world(u32 slot) { return slot ? mWorld1 : mWorld0; }
  };
  static ZeVector3* readDirectionEntry(const u8* entry, ZeVector3* out);
  static void initGroupWorldVector(const u8* entry, Group& group);
  static ZeVector3* updateGroupWorldVector(Group& group);
  static void initDirectionBlock(const u8* entry, DirectionBlock* block, const ZeMatrix& rows);
  static ZeVector3* updateDirectionSlot(const ZeMatrix& rows, DirectionBlock* block, u32 slot);
  static ZeVector3* getGroupOrigin(const Group& group, ZeVector3* out);
  // The local point transformed (with translation) by the hold matrix.
  static ZeVector3* transformByHoldMatrix(ZeVector3* out, const Group& group, const ZeVector3& local);
  // The flip mode byte and the byte after it (where the particle's record
  // keeps them), from the particle's flags 0x100, 0x200 and 0x1000.
  static void setFlipMode(u32 flags, u8 mode[2]);
  // The over-bright colour forms of the particle's flags 0x1000 (its colour
  // word, 0xAARRGGBB) and 0x2000 (its strength); neither: the input.
  static ZeVector4* normalizeHdrColor(ZeVector4* out, const ZeVector4& in, u32 flags, u32 colour, f32 strength);
  // Samples of path `pathWord >> 16` of the strips (bit 11: closed), at
  // `perSegment` a segment; a missing strip or path gives 0. The table
  // holds 4 bytes a sample, rounded up to 16.
  static u32 getPathSampleCount(const rEffectStrip* paths, u32 pathWord, u32 perSegment);
  static size_t getPathTableSize(u32 sampleCount);
  // A strand block: its header, the strands of `mPointNum` points
  // (`mStride` bytes each) from byte 224, then two float tables of
  // `mStrandNum` and `mPointNum` entries.
  struct StrandLayout {
    u32 mPointNum;
    u32 mStrandNum;
    u32 mStride;
    u32 mTableOffset[2];
    f32 mStep;
  };
  static constexpr u32 kStrandHeaderSize = 224;
  // Null when the block of `size` bytes cannot hold the layout.
  static StrandLayout* initStrandLayout(u8* block, size_t size);
  // b blended toward a by step n of c, biased by w (0.5: no bias, 0: b, 1: a).
  static ZeVector3* lerpPosition3(const ZeVector3& a, const ZeVector3& b, f32 w, ZeVector3* out, u32 n, u32 c);
  // A table of vector4 pairs in rows of `mRowLength` pairs.
  struct PairTable {
    const ZeVector4* mpEntries = nullptr;
    u32 mEntryNum = 0;
    u32 mRowLength = 0;
  };
  // The normalised sum of pair a of row b; zero outside the table.
  static ZeVector3* getPairDirection(const PairTable& table, u32 a, u32 b, ZeVector3* out);

  uEffectVFR();
  ~uEffectVFR() override;

  // Keeps one reference to the list (null drops the held one).
  void setEffectList(cResource* list);
  cResource* getEffectList() const { return mpEffectList; }
  // Binds the effect to joint `joint` of `parent` and sets its list. The
  // parent is held weakly: once it is deleted the effect stands free.
  void setupOnJoint(cResource* list, cUnit* parent, s32 joint);
  s32 getJoint() const { return getParent() ? mParentNo : -1; }
  // Set-up: the two generator selection masks (a list's generator runs only
  // when its own masks share a bit with each).
  void setup(u32 generatorMaskA, u32 generatorMaskB) {
    mGeneratorMask[0] = generatorMaskA;
    mGeneratorMask[1] = generatorMaskB;
  }
  // Placements: at a position along a direction; at a world matrix with an
  // offset; at a position with an offset and no parent; on a joint of a
  // parent with an offset and a direction. The relation value and the axis
  // type byte (the low byte of the control word) are kept for the update.
  void setupAtPos(cResource* list, const ZeVector3& position, const ZeVector3& direction, u32 relation, u8 axisType);
  void attachOnModel(cResource* list, const ZeMatrix& matrix, const ZeVector3& offset, u32 relation);
  void attachAtPos(cResource* list, const ZeVector3& position, const ZeVector3& offset, u32 relation);
  void setupOnJoint(cResource* list, cUnit* parent, s32 joint, const ZeVector3& offset, const ZeVector3& direction,
                    u32 relation, u8 axisType);
  // The buffer sizing value the particle update allocates by.
  void setBufferSize(u32 value) { mBufferSize = value; }
  // While no list is set: the bytes of user data every particle carries,
  // rounded up to 16.
  void setParticleDataSize(u32 n) {
    if (!mpEffectList) mParticleDataSize = u16((n + 15) & ~15u);
  }
  u32 getParticleDataSize() const { return mParticleDataSize; }

  // ---- Commands.
  // Up to n points of the live line particles (particle type 11), taking one
  // and skipping `skip`, each its previous key blended toward its current
  // one by the pending fraction; the rest of the n entries are the unit's
  // position with w 0. The points taken.
  u32 collectParticlePoints(ZeVector4* out, u32 n, u32 skip);
  // Every group's child work block released, and one of n bytes allocated
  // (none for 0).
  void setChildWork(u32 n);
  // Emission stops; the living particles run out.
  void finish();
  // Hold released.
  void keepHoldOff();
  // The groups and the list released, the masks all bits again.
  void clear();
  // One emission step: births, the live particles' step; false once ended.
  bool emitGroup(Group& group);
  // ---- The follow pass (particle/uEffectVFRFollow.cpp): once a frame, after
  // the steps, the particles of following groups are brought to the
  // emitter's latest place without being advanced. `noStep`: no step ran
  // this frame, so the group matrices are refreshed first and their
  // movement added to the groups' emitter movement. The groups walked.
  static constexpr u32 kPathPrepared = 0x10000000u;
  u32 followPass(bool noStep);
  // The follow step of one particle: its step result bits.
  u32 followParticle(Group& group, ZeVector3* outDirection, ParticleRecord& particle);
  u32 followFreeFlight(ParticleRecord& particle, Group& group, ZeVector3* outDirection);
  void followPointChains(u32 chainKind, Group& group, u32 pointNum, const u8* chainParameters);
  void followOriented(Group& group);
  void followModels(Group& group);
  void followShapes(Group& group);
  void followLights(Group& group);
  void followRibbons(Group& group);
  // ---- Ribbons, particle type 15 (particle/uEffectVFRUpdateChain.cpp): a
  // trail of edge pairs left behind the particle. The history's points in
  // use are kept in the header's spare byte (the history holds at most 255
  // points a side), which keeps the record within its 288 bytes.
  struct RibbonField {
    static constexpr u32 kHistoryLength = 368, kCodes = 372, kSecondColourCurve = 374, kAngleCurve = 376,
                         kWidthCurve = 378, kSplit = 380, kRoom = 384;
  };
  struct RibbonParticle : ParticleRecord {
    ZeVector3 mEdge[2][2];  // per key: edge A, edge B
    f32 mAngle[2][3];
    f32 mKeyRecord[2][4];  // value, width, a slot left alone, frame
    u32 mColour[2][2];
    FrameCounter mCounter;
    u32 mDrawState[2];
    u32 mBaseColour[2];
    f32 mColourRandom[2];
    f32 mValue, mValueRandom, mSizeVelocity, mPatternRandom, mWidthVelocity;
    f32 mAngularVelocity[3];
  };
  // ---- The point-chain particles, types 1, 3 and 4 (12, 13 and 14 share
  // their records): born in particle/uEffectVFRChainBirth.cpp, updated in
  // particle/uEffectVFRUpdateChain.cpp. Their chain word (shape, point
  // count, second colour, ...) lies at 368 of the particle block, at 80 for
  // types 4 and 14; the block's chain parameters (the shape record at birth)
  // at 432, 384 and 96.
  struct ChainField {
    static constexpr u32 kShape = 0, kPointNum = 1, kSecondColour = 2, kSecondWidth = 4, kVariant = 6,
                         kArgument = 7;
    // Type 1: the second colour range, the two widths (range, speed range)
    // and the curves of the second colour and the two widths (s32).
    static constexpr u32 kSecondColourRange = 376, kWidthA = 384, kWidthASpeed = 392, kWidthB = 400,
                         kWidthBSpeed = 408, kSecondColourCurve = 416, kWidthACurve = 420, kWidthBCurve = 424;
    // Types 3 and 4: the second colour curve (u16, from the chain word) and
    // its range.
    static constexpr u32 kPlainColourCurve = 4, kPlainColourRange = 8;
  };
  // Particle flags of the chain types: the second colour by curve, the two
  // widths growing by their speeds or following their curves.
  static constexpr u16 kChainSecondColourCurve = 0x10, kChainWidthAGrows = 0x1000, kChainWidthBGrows = 0x2000,
                       kChainWidthACurve = 0x4000, kChainWidthBCurve = 0x8000;
  static u32 getChainWordAt(u32 type) { return type == 4 || type == 14 ? 80 : 368; }
  static u32 getChainParamsAt(u32 type) {
    return type == 4 || type == 14 ? 96 : type == 3 || type == 13 ? 384 : 432;
  }
  // The header's size pair holds the size x the group's particle scale.
  // Type 1: per key value, width A and width B (each factor x the scaled
  // size) and the frame; two colours per key.
  struct ChainWidthParticle : ParticleRecord {
    f32 mValues[2][4];
    u32 mColour[2][2];
    FrameCounter mCounter;
    u32 mDrawState[2];
    u32 mBaseColour[2];
    f32 mColourRandom[2];
    f32 mValue, mValueRandom, mWidthA, mWidthAVelocity, mWidthB, mWidthBVelocity, mSizeVelocity, mPatternRandom;
    f32 mChainLength;  // shape 2
  };
  // Type 3: the frame and the value per key.
  struct ChainParticle : ParticleRecord {
    u32 mColour[2][2];
    f32 mFrameValue[2];
    f32 mValue[2];
    FrameCounter mCounter;
    u32 mDrawState[2];
    u32 mBaseColour[2];
    f32 mColourRandom[2];
    f32 mValueBase, mValueRandom, mSizeVelocity, mPatternRandom;
    f32 mChainLength;
  };
  // Type 4: no texture animation.
  struct PlainChainParticle : ParticleRecord {
    u32 mColour[2][2];
    f32 mValue[2];
    u32 mDrawState[2];
    u32 mBaseColour[2];
    f32 mColourRandom[2];
    f32 mValueBase, mValueRandom, mSizeVelocity;
    f32 mChainLength;
  };
  // The births: the common values, both colours, the widths (type 1), then
  // the chain shape lays out the points. `positionBlock` (shape 2's copy)
  // may be null.
  void initMoveChainWidth(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                          const u8* positionBlock);
  void initMoveChain(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                     const u8* positionBlock);
  void initMoveChainPlain(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                          const u8* positionBlock);
  // The updates of the pass: false when the particle ends.
  bool updateChainTwoColour(Group& group, ParticleRecord& particle);
  bool updateChain(Group& group, ParticleRecord& particle);
  bool updateChainPlain(Group& group, ParticleRecord& particle);
  bool updateRibbon(Group& group, ParticleRecord& particle);
  // The edges of ribbon key `key`: the edge axis turned by the key's
  // particle matrix, edge A (1 - split) x width to one side of the key's
  // position, edge B split x width to the other.
  void calcRibbonEdges(Group& group, u32 stepBits, ParticleRecord& particle, u32 key, const ZeVector3& direction);
  // The current edges (and the other key's when the group follows) pushed
  // onto the front of the histories: the points in use.
  u32 pushRibbonEdges(ParticleRecord& particle, Group& group, const ZeVector3& direction, u32 stepBits);
  // Both keys and the whole history collapsed onto key 0's edges; none in
  // use.
  void resetRibbonHistory(const ZeVector3& direction, ParticleRecord& particle, Group& group, u32 stepBits);
  // The running length table of move type 3's strip path. A path that
  // follows the parent model is measured again every call, into the group's
  // own point room; any other only on the first call, into the calling
  // thread's scratch slice. No slice for the points: a zero table.
  void buildPathLengths(Group& group, bool first);
  // Whether move type 3's path follows the parent model: a parent that is a
  // model, the path word's bit 0x4000, and point room behind the table.
  bool isPathPosed(const Group& group) const;
  // The group chain's set-up of move type 4: the group's strand built into
  // it (mode 1, the motion record's point count and curves), anchored at
  // the emitter.
  void resetGroupChain(Group& group);
  // The upkeep of a group's move-type data, once a generator step and in
  // the follow pass: the path table of move type 3 (whole on the first call),
  // the group chain's set-up of move type 4 and, on later generator steps
  // (`step`), its solve; then the data counts as prepared (kPathPrepared).
  void stepMoveTypeData(Group& group, bool step = true);
  // The chain points of point-chain kinds 1, 4 and 6 in follow mode: placed
  // again from their state on the particle's current matrix.
  void followChainPoints(u32 chainKind, Group& group, ParticleRecord& particle, u32 pointNum,
                         const u8* chainParameters, const ZeVector3& direction, u32 stepBits);
  // ---- Child effects (particle/uEffectVFRChild.cpp): a unit-generator unit
  // emits whole effect units, each riding one particle of its group.
  // One emission step of a unit-generator unit.
  void emitChildEffects();
  // The step of a child: its ride-on particle moved, the unit placed on it.
  void moveAsParticle();
  // A unit of this class (slot 25) on the move line with this unit's time
  // rate, scales, kill number, volumes and "TextureOmitMode"; null when none
  // can be made or placed on the line.
  uEffectVFR* makeChildOnLine(u32 line);
  // A child's ride-on particle record (the parent group's layout), or null.
  ParticleRecord* getRideOnParticle() const {
    return !(mMode & kUnitGeneratorMode) && mpSharedWork ? static_cast<ParticleRecord*>(mpSharedWork) : nullptr;
  }
  bool isFinished() const { return mbFinished; }
  // Every group back to its start; the next move steps from the beginning.
  void restart();
  bool isSleep() const { return mMode & kSleepMode; }
  void setSleep(bool on) { mMode = on ? (mMode | kSleepMode) : (mMode & ~u32(kSleepMode)); }
  bool isUnitGenerator() const { return mMode & kUnitGeneratorMode; }
  // The control word: axis type in bits 0-7, the control value's nibble in bits 12-15.
  void setControlNibble(u32 value) { mControl = (mControl & ~0xF000u) | ((value & 0xF) << 12); }
  // On: the effect updates every frame even where no view sees it.
  // The groups' follow rule applied again.
  void setForceUpdate(bool on);
  bool isForceUpdate() const { return mMode & kConstUpdateMode; }
  void setModeBit(u32 bit, bool on) { mMode = on ? (mMode | bit) : (mMode & ~bit); }

  // ---- Groups. Placed from the list by the group build. Without a list a
  // caller may place them by hand: a group reading the given generator block
  // (null: none), with a pool of `particleNum` free records in a block of its
  // own, each a particle record followed by the unit's user bytes.
  Group* addGroup(const u8* generator, u32 particleNum);
  // The size of a hand-placed group's records, and where their user bytes lie.
  u32 getHandRecordSize() const { return kHandUserOffset + mParticleDataSize; }
  static constexpr u32 kHandUserOffset = 80;
  u32 getGroupNum() const { return u32(mGroups.size()); }
  Group* getGroup(u32 n) { return n < mGroups.size() ? &mGroups[n] : nullptr; }
  // The group's matrix with its scale in the rows.
  void calcGroupScaleMatrix(const Group& group, ZeMatrix* out) const;

  // ---- Drawing (draw/uEffectVFRDraw.cpp). A visible group is drawn by the
  // routine its draw type selects: types 9, 10, 11, 17 and 31 on draw
  // nothing, 30 the unit's own hooks; the interpolating routines while a
  // fraction of a frame is pending (control bit 0x400). A fade of 0 or more
  // is the owner's: a type with a faded form draws by it, the others by
  // their standard routines; negative: none.
  void drawGroup(cTrans* context, Group& group, f32 fade, void* viewRecord);
  // Every visible group in array order, with the view's scratch record.
  void drawVisibleGroups(cTrans* context);
  // A fraction of an effect frame is pending: the draw routines interpolate.
  bool isFractionPending() const { return mControl & kStatusFraction; }
  // The effect system's scratch record for the view, when this unit's draw
  // needs one (draw scratch size not 0); null otherwise.
  void* getDrawViewRecord(const cTrans* context) const;
  // Drawn, in the pass, with particles, within the culling group's distance
  // and inside the view by the generator's sphere and box tests.
  bool isGroupVisible(const cTrans* context, const Group& group) const;
  // The group's depth key (0x8000: per primitive; negative: not drawn); a
  // group with a material word leaves its material record in the batch.
  s32 calcGroupDepthKey(const Group& group, const cTrans* context, sPrim::Context* batch) const;
  // Pool indices meeting the mask are skipped: 0 keeps all, 1 every second,
  // 3 every fourth, by the generator's LOD type and the emitter's distance.
  static u32 calcLodSkipMask(const Group& group, const cTrans* context);
  // The drawn pattern frame between the slot the last step wrote (a) and
  // the drawn slot (b) by the fraction t, by the counter's flags (0x1
  // running, 0x2 loop, 0x4 reverse, 0x2000 held, 0x8000 no wrap), cell count
  // and last frame.
  static u32 calcPatternFrame(u32 flags, u32 frameCount, u32 lastFrame, f32 a, f32 b, f32 t);
  // The weight of point i of a run whose last index is n by the ramp kind
  // (0-4) and its knee, shaped by a quarter sine (1), one minus a quarter
  // cosine (2) or a half-cosine S-curve (3).
  static f32 calcGradientWeight(u32 i, u32 n, u32 shaping, u32 kind, u32 knee);
  // Modes 2, 3, 4 lock row 0, 1, 2 to the world X, Y, Z axis and make the
  // rows orthonormal again; row 3 is kept.
  static void lockMatrixAxis(u32 mode, ZeMatrix* matrix);
  // 16 bytes from the top of the batch's draw context, or null when its
  // used space is past the batch's limit or the arena is full.
  static void* takeDrawRecord(sPrim::Context* batch);
  // The draw routines of the types (the plain and the interpolating one);
  // the view record is the work buffer of the point types.
  using DrawRoutine = void (uEffectVFR::*)(cTrans* context, Group& group, void* viewRecord);
  static DrawRoutine getDrawRoutine(u32 drawType, bool interpolate);
  // The quad and point-chain types (draw/uEffectVFRDrawQuad.cpp) and their
  // distance-faded forms 18, 19, 21, 22, 25, 26 and 27.
  void drawType0(cTrans* c, Group& g, void* w);
  void drawType0Lerp(cTrans* c, Group& g, void* w);
  void drawType1(cTrans* c, Group& g, void* w);
  void drawType1Lerp(cTrans* c, Group& g, void* w);
  void drawType3(cTrans* c, Group& g, void* w);
  void drawType3Lerp(cTrans* c, Group& g, void* w);
  void drawType4(cTrans* c, Group& g, void* w);
  void drawType4Lerp(cTrans* c, Group& g, void* w);
  void drawType12(cTrans* c, Group& g, void* w);
  void drawType12Lerp(cTrans* c, Group& g, void* w);
  void drawType13(cTrans* c, Group& g, void* w);
  void drawType13Lerp(cTrans* c, Group& g, void* w);
  void drawType14(cTrans* c, Group& g, void* w);
  void drawType14Lerp(cTrans* c, Group& g, void* w);
  void drawType18(cTrans* c, Group& g, void* w);
  void drawType18Lerp(cTrans* c, Group& g, void* w);
  void drawType19(cTrans* c, Group& g, void* w);
  void drawType19Lerp(cTrans* c, Group& g, void* w);
  void drawType21(cTrans* c, Group& g, void* w);
  void drawType21Lerp(cTrans* c, Group& g, void* w);
  void drawType22(cTrans* c, Group& g, void* w);
  void drawType22Lerp(cTrans* c, Group& g, void* w);
  void drawType25(cTrans* c, Group& g, void* w);
  void drawType25Lerp(cTrans* c, Group& g, void* w);
  void drawType26(cTrans* c, Group& g, void* w);
  void drawType26Lerp(cTrans* c, Group& g, void* w);
  void drawType27(cTrans* c, Group& g, void* w);
  void drawType27Lerp(cTrans* c, Group& g, void* w);
  // The oriented quads and their distance-faded form
  // (draw/uEffectVFRDrawOriented.cpp).
  void drawType2(cTrans* c, Group& g, void* w);
  void drawType2Lerp(cTrans* c, Group& g, void* w);
  void drawType20(cTrans* c, Group& g, void* w);
  void drawType20Lerp(cTrans* c, Group& g, void* w);
  // The shape bands and their distance-faded form (draw/uEffectVFRShape.cpp).
  void drawType6(cTrans* c, Group& g, void* w);
  void drawType6Lerp(cTrans* c, Group& g, void* w);
  void drawType24(cTrans* c, Group& g, void* w);
  void drawType24Lerp(cTrans* c, Group& g, void* w);
  // The model parts and their faded form (draw/uEffectVFRDrawModel.cpp):
  // one model primitive a particle.
  void drawType5(cTrans* c, Group& g, void* w);
  void drawType5Lerp(cTrans* c, Group& g, void* w);
  void drawType23(cTrans* c, Group& g, void* w);
  void drawType23Lerp(cTrans* c, Group& g, void* w);
  // The screen flares (draw/uEffectVFRFlare.cpp): each element of the
  // block a screen sprite on the line from the particle's screen point
  // through the viewport's centre; an element whose cell lies outside the
  // pattern animation is skipped.
  void drawType7(cTrans* c, Group& g, void* w);
  void drawType7Lerp(cTrans* c, Group& g, void* w);
  void drawFlares(cTrans* context, Group& group, bool lerp);
  // The edge fade of a screen point against a width x height viewport: 1
  // inside, falling to 0 over `margin` past an edge; a corner multiplies.
  static f32 calcFlareEdgeFade(f32 sx, f32 sy, f32 width, f32 height, f32 margin);
  // The GPU batch (draw/uEffectVFRGpu.cpp): the records written once a
  // frame by the first context to claim the batch; every context submits
  // the same count, none for a batch without its run this frame. The count.
  void drawType8(cTrans* c, Group& g, void* w);
  void drawType8Lerp(cTrans* c, Group& g, void* w);
  u32 drawGpuBatch(cTrans* context, Group& group, bool lerp);
  s32 calcGpuGroupDepthKey(const GpuParticleView& view, const Group& group, const cTrans* context) const;
  // The ribbon trails and their distance-faded form
  // (draw/uEffectVFRRibbon.cpp): the two edge histories bent through a
  // cubic and cut into the block's sub-steps per segment.
  void drawType15(cTrans* c, Group& g, void* w);
  void drawType15Lerp(cTrans* c, Group& g, void* w);
  void drawType28(cTrans* c, Group& g, void* w);
  void drawType28Lerp(cTrans* c, Group& g, void* w);
  // A ribbon's look: head and tail colours, the value word, pattern byte.
  struct RibbonKey {
    f32 mKey[4] = {0, 0, 0, 0};
    u32 mColourA = 0, mColourB = 0;
    s32 mValue = 0;
    u8 mPattern = 0;
  };
  static void loadRibbonKey(RibbonKey* out, const RibbonParticle& particle);
  static void lerpRibbonKey(RibbonKey* out, const RibbonParticle& particle, f32 rate);
  // One particle's ribbon; `cell` null without a pattern animation. The
  // work record of `workBytes` must hold the samples, the gathered points
  // and the weights, else nothing is drawn.
  void buildRibbon(const Group& group, const RibbonParticle& particle, sPrim::Context* batch, void* work,
                   u32 workBytes, s32 depthKey, const u32 drawState[2], const RibbonKey& key, const s16* cell) const;
  // The wave sheets and their distance-faded form
  // (draw/uEffectVFRSheet.cpp): a rows x columns grid of the particle's
  // points, moved from edge A toward edge B row by row and swayed by a
  // rectified sine.
  void drawType16(cTrans* c, Group& g, void* w);
  void drawType16Lerp(cTrans* c, Group& g, void* w);
  void drawType29(cTrans* c, Group& g, void* w);
  void drawType29Lerp(cTrans* c, Group& g, void* w);
  // The sheet's per-particle record after its point grid.
  struct SheetRecord {
    f32 mRowStep, mWaveRate, mWaveAmplitude;
  };
  // The R x C sheet points (16 bytes each, row by row) into the work
  // record; `rate` < 0 takes slot k, else the blend toward the other slot.
  static void buildSheetPoints(const OrientedParticle& particle, const Group& group, ZeVector4* work,
                               const ZeMatrix& matrix, f32 width, u32 rows, u32 columns, f32 rate);
  // The points' normals and the (R - 1) x (C - 1) quads. `flags` the
  // pattern flags, `cell` (x, y, width, height) in texels, `extra` the
  // sheet bytes A and B.
  struct SheetLook {
    f32 mSu = 0, mSv = 0;
    const s16* mpCell = nullptr;
    u32 mFlags = 0;
    u32 mColour = 0;
    u16 mValue = 0;
    u8 mPattern = 0;
    u8 mExtra[2] = {0, 0};
    u16 mVertexWord = 0;
    const u32* mpDrawState = nullptr;
  };
  static void emitSheet(sPrim::Context* batch, ZeVector4* work, const SheetLook& look, s32 depthKey, u32 rows,
                        u32 columns);
  // The work record's bytes the sheet needs: points, normals, cell normals.
  static u64 getSheetWorkBytes(u32 rows, u32 columns);
  // The pawn-faded forms (draw/uEffectVFRDrawFaded.cpp): the standard
  // routine of the type with every particle's alpha scaled by `fade` (its
  // distance fade first, for 18, 19, 20 and 23); at 1 they draw what the
  // standard routine draws. Null for a type without a faded form.
  using FadedDrawRoutine = void (uEffectVFR::*)(cTrans* context, Group& group, void* viewRecord, f32 fade);
  static FadedDrawRoutine getFadedDrawRoutine(u32 drawType, bool interpolate);
  void drawType0Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType0FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType1Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType1FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType2Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType2FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType5Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType5FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType12Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType12FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType18Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType18FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType19Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType19FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType20Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType20FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  void drawType23Faded(cTrans* c, Group& g, void* w, f32 fade);
  void drawType23FadedLerp(cTrans* c, Group& g, void* w, f32 fade);
  // The quad cut into (n + 1) x (n + 1) cells, each one quad of
  // writeVertsType2, column by column; the grid closes exactly on the
  // corners.
  static void writeSubdividedQuad(const QuadParam corners[4], sPrim::Context* batch, const u32 drawState[2],
                                  u8 pattern, u16 vertexWord, s32 depthKey, u32 n);

  // ---- Draw helpers (draw/uEffectVFRDrawHelpers.cpp).
  // The batch's texture set from the entry's textures 0-2; with texture 2
  // its two parameters go into the batch's state as a 16-byte record. The
  // plain form takes texture 0 alone under `TextureOmitMode`.
  static void bindTextureSet(const Group& group, sPrim::Context* batch);
  void bindTextureSetPlain(const Group& group, sPrim::Context* batch) const;
  // A particle's two key states as the strip and line routines read them:
  // position, two colours and width per state, the key select, the flag
  // byte, and the key flags whose bits 28-31 steer the two circle values.
  struct KeyStates {
    ZeVector4 mPos[2];
    u32 mColour[2][2] = {};
    f32 mWidth[2] = {};
    f32 mCircle[2][2] = {};
    u32 mKeyFlags = 0;
    u8 mKeySelect = 0;
    u8 mFlags = 0;
  };
  // One point of a strip: position, two colours, width x 256, flag byte.
  struct PointRecord {
    ZeVector4 mPos;
    u32 mColour[2] = {};
    u32 mWidth = 0;
    u8 mFlags = 0;
  };
  // The previous state, or the blend toward the current one by t; the
  // segment forms take the width from the first position component.
  static void loadPointKey(PointRecord* out, const KeyStates& particle);
  static void lerpKeyRecord(const KeyStates& particle, PointRecord* out, f32 t);
  static void loadSegmentKey(PointRecord* out, const KeyStates& particle);
  static void lerpSegmentKey(PointRecord* out, const KeyStates& particle, f32 t);
  // The two circle values (period 2, -1 to 1) blended the short or the long
  // way round by the key flags' bits 28-31.
  static void lerpPointKeys(f32 out[2], const KeyStates& particle, f32 t);
  // Corner (u, v) of a quad from the rectangle scaled by (a, b); flags 0x100
  // and 0x200 swap the u and v ends, 0x1000 turns the mapping (true).
  static bool writeQuadTexCoords(const s16 rectangle[4], f32 out[4][2], u32 flags, f32 a, f32 b);
  // The rectangle spread over n work vertices, along v (0x1000: along u).
  static void writeStripTexCoords(const s16 rectangle[4], u32 flags, QuadParam* vertices, u32 n, f32 a, f32 b);
  // Two edges P and Q, each from a start to an end point; four (u, v)
  // corners of a strip.
  struct StripEdges {
    ZeVector3 mStart[2];
    ZeVector3 mEnd[2];
  };
  static void lerpStripPoint(const StripEdges& edges, u32 step, f32 stepSize, QuadParam out[4]);
  // The same with each vertex's alpha scaled by its edge's weight, blended
  // (P: weights[0] to weights[2], Q: weights[1] to weights[3]).
  static void lerpStripPointFaded(const StripEdges& edges, QuadParam out[4], const f32 weights[4], u32 step,
                                  f32 stepSize);
  static void lerpStripSegment(const f32 corners[4][2], u32 step, QuadParam out[4], f32 stepSize, bool alongU);
  // The fade record of the effect list (offsets from its start): +0 bit 7
  // the angle fade, +2 the u16 flags (0x2000 distance fade, 0x4000 cut
  // nearer than the fade-in, 0x8000 farther than the fade-out, 0x800 angle
  // window, 0x1 two-sided, 0x1000 the smaller side), +16 to +28 near start,
  // near end, far start, far end, +32 to +40 angle start, end and range,
  // +44 the occlusion value.
  struct FadeField {
    static constexpr u32 kEnable = 0, kFlags = 2, kNearStart = 16, kNearEnd = 20, kFarStart = 24, kFarEnd = 28,
                         kAngleStart = 32, kAngleEnd = 36, kAngleRange = 40, kOcclusion = 44;
    static constexpr u32 kSize = 48;
  };
  static f32 calcDistanceFade(const ZeVector3& view, const u8* fade, f32 distance, const ZeVector3& normal);

  // Records one world-space quad (corners 0 and 1 along its first edge, 2
  // and 3 along the opposite one) as a four-vertex strip with the batch's
  // texture set; every vertex carries corner 0's colour, value, directions
  // and spare byte. A depth key of 0x8000 asks for corner 0's depth
  // (draw/uEffectVFRVerts.cpp).
  static void writeVertsType2(sPrim::Context* batch, const QuadParam& c0, const QuadParam& c1, const QuadParam& c2,
                              const QuadParam& c3, u8 pattern, u32 word0, u32 word1, u16 vertexWord, s32 depthKey);

  // ---- The vertex writers (draw/uEffectVFRVerts.cpp). Each records one
  // command of 32-byte vertices: position, colour in R G B A order, then
  // bytes 16-31 by writer; the vertex stage of the batcher reads them by the
  // command's kind. Keys: 0x8000 asks for the first vertex's depth (32766 at
  // most), a negative key records nothing, 32767 is the most. The draw-state
  // pair's word 1 carries the texture flags 0x2000 mirror u, 0x4000 mirror
  // v, 0x8000 turn; the rectangle is (u, v, width, height) in texels.
  // The screen-facing quad (kind 4): four vertices at the position, the
  // rectangle's corners, corner bytes the stage expands around the centre,
  // the first value (x 256), the scale, the angle (4,096 a turn) and the
  // fourth value (x 16 into a byte).
  static void writeVertsType0(sPrim::Context* batch, const s16 rectangle[4], const ZeVector3& position, u8 pattern,
                              u32 colour, s32 firstValue256, f32 scale, f32 fourth, const u32 drawState[2],
                              s32 angle, s16 vertexWord, s32 depthKey);
  // The same placed by an anchor (x, y) in texels from the rectangle's top
  // left, y up; the anchor (w / 2, h / 2) is the centred quad.
  static void writeVertsType0Alt(sPrim::Context* batch, const ZeVector3& position, const s32 anchor[2], u8 pattern,
                                 const s16 rectangle[4], u32 colour, s32 firstValue256, f32 scale, f32 fourth,
                                 const u32 drawState[2], s32 angle, s16 vertexWord, s32 depthKey);
  // The screen sprite (kind 13): four vertices at viewport pixel (x, y),
  // the corners a quarter texel a unit from the pivot (texels from the
  // cell's top left), the size (x 256), the rotation (4,096 a turn), the
  // value word and the vertex byte. Key 0x8000 is the front (0).
  static void writeVertsType7(sPrim::Context* batch, f32 x, f32 y, const s32 pivot[2], u8 vertexByte,
                              const u16 cell[4], u32 colour, f32 size, const u32 drawState[2], u16 rotation,
                              s32 depthKey, u16 value);
  // The ribbon (kind 2): two vertices a point (at least 2), minus side then
  // plus side, each with its side word (width x 16 about 32768) and the
  // direction along the ribbon there as three biased bytes; the rectangle
  // spread along it. The faded form scales every alpha by the factor.
  static void writeVertsType1(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern,
                              const s16 rectangle[4], const u32 drawState[2], u16 vertexWord, s32 depthKey);
  static void writeVertsType1Faded(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern,
                                   const s16 rectangle[4], const u32 drawState[2], u16 vertexWord, s32 depthKey,
                                   f32 alphaFactor);
  // The point chains (kind 1): one vertex a point (at least 2); the textured
  // one stores u, v in 4.12 fixed point, the untextured one none, pattern 0
  // and no texture set.
  static void writeVertsType3(sPrim::Context* batch, const QuadParam* points, u32 n, u8 pattern,
                              const u32 drawState[2], u16 vertexWord, s32 depthKey);
  static void writeVertsType4(s32 depthKey, sPrim::Context* batch, const QuadParam* points, u32 n,
                              const u32 drawState[2], u16 vertexWord);
  // The oriented quad of draw types 2 and 20: four corners from the half
  // sizes by the anchor mode (bits 16-19 of the block's quad word at 416;
  // mode 9 the anchor at 96 and 100), laid in a plane by the plane mode (bits
  // 0-3), ordered by the corner order (the low byte of the particle's corner
  // word; orders above 7 act as 0), scaled by the block's corner scales (464)
  // and placed by the matrix. With `drawState1` 0x80 work vertex 0 takes the
  // plane's axis and its first edge as directions and the corner word's
  // second byte. Texture flags: 0x100 mirror u, 0x200 mirror v, 0x1000 turn.
  struct QuadCornerSource {
    u32 mTextureFlags = 0;
    u32 mCornerWord = 0;
    u32 mDrawState1 = 0;
  };
  static constexpr u32 kQuadWordOffset = 416, kQuadAnchorOffset = 96, kQuadCornerScaleOffset = 464;
  static void buildOrientedQuad(const ZeMatrix& matrix, QuadParam out[4], const u8* particleBlock, f32 halfWidth,
                                f32 halfHeight, f32 su, f32 sv, const s16 rectangle[4],
                                const QuadCornerSource& particle);
  // The four corners (x, y, z) before the matrix, in work-vertex order.
  static void calcQuadCornerOffsets(const u8* particleBlock, const s16 rectangle[4], const ZeMatrix& matrix,
                                    ZeVector3 out[4], f32 halfWidth, f32 halfHeight,
                                    const QuadCornerSource& particle);

  // ---- The unit.
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void moveLast() override;
  void moveAfter() override;
  void draw(cTrans* context) override;
  // The unit's position, a sphere of radius 100 around it.
  bool getPosition(ZeVector3* out) override;
  // The effect list's path after its last backslash; the class name without a list.
  const char* getName() override;
  // Joint n of an effect is group n's emitter matrix; outside the groups the
  // unit's world matrix.
  const ZeMatrix& getJointMatrix(s32 no) override;
  // The world matrix of the pass the mode names.
  void updateMatrices() { updateWorldMatrix(); }

  // ---- Set-up: a placement, then the masks, no child serial and no parent
  // effect, and the effect list. On a joint (or a position) the axis type
  // is turned onto the direction; with a rotation or a matrix the axis type
  // becomes 6.
  void setupOnJoint(cResource* list, u32 groupMask, u32 materialMask, const ZeVector3& direction, cUnit* parent,
                    s32 joint, const ZeVector3& offset, u32 order, u32 axisType);
  void setupAtPos(cResource* list, u32 groupMask, u32 materialMask, const ZeVector3& direction,
                  const ZeVector3& position, u32 order, u32 axisType);
  void setupOnJointQuat(cResource* list, u32 groupMask, u32 materialMask, const ZeQuaternion& rotation,
                        cUnit* parent, s32 joint, const ZeVector3& offset, u32 order);
  void attachAtPos(cResource* list, u32 groupMask, u32 materialMask, const ZeQuaternion& rotation,
                   const ZeVector3& position, u32 order);
  void attachByMatrix(cResource* list, u32 groupMask, u32 materialMask, const ZeMatrix& matrix,
                      const ZeVector3& reference, u32 order);
  void setupTail(cResource* list, u32 groupMask, u32 materialMask);

  // ---- Placement (particle/uEffectVFRPlace.cpp). R(q) is the rotation of
  // quaternion q; matrices are [rotation rows; translation row].
  // Alone at p, rotated by q; no parent.
  void placeAt(const ZeQuaternion& q, const ZeVector3& p, u32 order);
  // At matrix m; the position is v x m; the parent link is kept.
  void placeByMatrix(const ZeMatrix& m, const ZeVector3& v, u32 order);
  // On joint j of parent (its world matrix for j < 0) at offset o.
  void bindToParent(const ZeQuaternion& q, cUnit* parent, s32 j, const ZeVector3& o, u32 order);
  // The parent, with the parent-is-a-model bit; clears the parent-lost bit.
  void setParentUnit(uCoord* parent);
  // Turns the axis of `mAxisType` onto d (in the parent's space while a
  // followed parent lives) by the shortest arc; a zero d keeps `mQuat`.
  void setDir(const ZeVector3& d);
  // Emission goes on from the unit's place along d: the placing direction
  // and the axis turned onto d; what was emitted stays where it is.
  void startAt(const ZeVector3& d);
  // Follows the parent by `mRelationType`; a lost parent leaves the unit
  // where it stood, applies the end type and freezes the group matrices.
  void updateWorldMatrix() override;
  // The end type's command: 0 finish, 1 the end request, 2 keep-hold-off.
  void applyEndType();
  bool isParentLost() const { return mControl & kStatusParentLost; }
  // Ends the unit: asleep in `SchedulerMode`, else killed.
  void sleepOrKill();
  // The parent effect lives, is of this unit's family and has groups.
  bool isParentEffectValid() const;
  // Effect frames stepped in the current move.
  u32 getStepCount() const { return mControl >> 16; }
  u32 getAxisType() const { return mControl & 0xFF; }
  // Stores the code; unless it is 6 the direction is applied again.
  void setAxisType(u32 code);
  void setEventMode(bool on) { setModeBit(kEventMode, on); }
  template <u32 Bit>
  bool getModeFlag() const {
    return mMode & Bit;
  }
  template <u32 Bit>
  void setModeFlag(bool on) {
    setModeBit(Bit, on);
  }
  bool isRestartRequested() const { return mMode & kRestartFlag; }
  void setRestartRequest(bool on) { setModeBit(kRestartFlag, on); }
  void setForceUpdateFlag(bool on) { setForceUpdate(on); }
  // Bit n of the group mask and of the material mask.
  bool getGroupMaskBit(u32 n) const { return n < 32 && (mGeneratorMask[0] >> n) & 1; }
  void setGroupMaskBit(bool on, u32 n);
  bool getMaterialMaskBit(u32 n) const { return n < 32 && (mGeneratorMask[1] >> n) & 1; }
  void setMaterialMaskBit(bool on, u32 n);
  u32 getMaskBitNum() const { return 32; }
  // The property getters and setters of the "VFR" and "Control" groups.
  f32 getDeltaTimeCoef() const { return mDeltaTimeCoef; }
  void setDeltaTimeCoef(f32 v) { mDeltaTimeCoef = v; }
  f32 getTimeRestorationRate() const { return mTimeRestorationRate; }
  void setTimeRestorationRate(f32 v) { mTimeRestorationRate = v; }
  u32 getRelationType() const { return mRelationType; }
  void setRelationType(u32 v) { mRelationType = u8(v); }
  u32 getEndType() const { return mEndType; }
  void setEndType(u32 v) { mEndType = u8(v); }
  u32 getTimer() const { return mTimer; }
  f32 getParticleScale() const { return mParticleScale; }
  void setParticleScale(f32 v) { mParticleScale = v; }
  const ZeVector3* getParticle3DScale(ZeVector3* out) const { return &(*out = mParticle3DScale); }
  void setParticle3DScale(const ZeVector3& v) { mParticle3DScale = v; }
  u32 getLoopFrame() const { return mLoopFrame; }
  u32 getLifeFrame() const { return mLifeFrame; }
  u32 getWaitFrame() const { return mWaitFrame; }
  void setWaitFrame(u32 v) { mWaitFrame = u16(v); }
  u32 getChildLoopFrame() const { return mChildLoopFrame; }
  void setChildLoopFrame(u32 v) { mChildLoopFrame = u16(v); }
  u32 getChildLifeFrame() const { return mChildLifeFrame; }
  void setChildLifeFrame(u32 v) { mChildLifeFrame = u16(v); }
  u32 getChildWaitFrame() const { return mChildWaitFrame; }
  void setChildWaitFrame(u32 v) { mChildWaitFrame = u16(v); }
  const ZeVector3* getOfs(ZeVector3* out) const { return &(*out = mOfs); }
  void setOfs(const ZeVector3& v) { mOfs = v; }
  const ZeVector3* getDirValue(ZeVector3* out) const { return &(*out = mDir); }
  u32 getKillNo() const { return mKillNo; }
  void setKillNo(u32 v) { mKillNo = u16(v); }
  u32 getGeneratorNum() const { return mGeneratorNum; }
  u32 getGeneratorMoveNum() const { return mGeneratorMoveNum; }
  u32 getGeneratorBuffSize() const { return mGeneratorBuffSize; }
  u32 getChildUnitGeneratorNum() const { return mChildUnitGeneratorNum; }
  void runFinish() { finish(); }
  void runRestart() { restart(); }
  void runClear() { clear(); }
  void runKeepHoldOff() { keepHoldOff(); }
  cResource* getEffectListRef() const { return mpEffectList; }
  void setEffectListRef(cResource* list) { setEffectList(list); }
  void setSyncUpdateMode(bool on);
  void setMoveExUpdateMode(bool on);
  void setTimer(u32 t) {
    if (mMode & kTimerControlMode) mTimer = t;
  }
  void setEffectScale(f32 scale) {
    mParticleScale = scale;
    mScale = ZeVector3(scale, scale, scale);
  }
  void setLoopFrame(u32 n) { mLoopFrame = u16(n); }
  // Also resets the remaining life when the value changes.
  void setLifeFrame(u32 n);
  // 3 is stored as given; any other value is capped by the effect system's level.
  void setParticleVolume(u32 volume);
  u32 getParticleVolume() const { return (mControl >> 12) & 0xF; }
  u32 getFilterVolume() const { return mVolumeBits & 0xF; }
  u32 getLifeFrameVolume() const { return (mVolumeBits >> 4) & 0xF; }
  u32 getCullingGroup() const { return (mVolumeBits >> 8) & 0xFF; }
  u32 getExclusionTrait() const { return mVolumeBits >> 16; }
  void setFilterVolume(u32 v) { mVolumeBits = (mVolumeBits & ~0xFu) | (v & 0xF); }
  void setLifeFrameVolume(u32 v) { mVolumeBits = (mVolumeBits & ~0xF0u) | ((v & 0xF) << 4); }
  void setCullingGroup(u32 v) { mVolumeBits = (mVolumeBits & ~0xFF00u) | ((v & 0xFF) << 8); }
  void setExclusionTrait(u32 v) { mVolumeBits = (mVolumeBits & 0xFFFFu) | (v << 16); }

  // ---- Hooks of the particle update, in their slot order (23 on).
  // 23, 24: n bytes (32-byte aligned) from the unit heap, and back.
  virtual void* allocWork(u32 size);
  virtual void freeWork(void* block);
  // 25: a new unit of the unit's own class (child effects).
  virtual uEffectVFR* createChildUnit();
  // 26, 27: the groups built from the list (true on success), and released.
  virtual bool buildGroups();
  virtual void releaseGroups();
  // 28: whether entry e of the list becomes a group.
  virtual bool isEntryEnabled(u32 e) const;
  // 29: effect frames to step per game frame.
  virtual void updateDeltaTimeRate();
  // 30: true in this class and every effect class; false lets a living parent go.
  virtual bool isParentFollowed() { return true; }
  // 31, 32: the effect system's force into the first group's (all groups') drift.
  virtual void loadDriftFirstGroup();
  virtual void loadDriftAllGroups();
  // 33, 34: called once a stepped frame, in unit-generator mode and otherwise.
  virtual void stepUnitGeneratorHook() {}
  virtual void stepHook() {}
  // 35: before a group's matrices are brought up to date; empty here.
  virtual void updateGroup(Group& group) {}
  // 36: the group's emitter, particle-space and hold matrices.
  virtual void updateGroupMatrix(Group& group);
  // Slot 37: the model-point routines of spawn kinds 0-4: none in this class.
  virtual bool spawnModelPoint(u32 kind, Group& group, bool firstUse, u32 serial, ZeVector3* point,
                               ZeVector3* direction, void* record) {
    return false;
  }
  // ---- The particle code's call-outs (particle/uEffectVFRSlots.cpp),
  // slots 38-48 in their order. Hits are the stage collision's reports.
  // Slot 38: the default point update of the multi-point particles (the
  // point-chain kinds above 6): the trail of kind 0, whatever the kind.
  virtual void* updatePointsDefault(Group& group, u8* particle, u32 pointNum, u32 chainKind);
  // Slot 39: the direction of the generator's direction mode; false for none.
  virtual bool getSpawnDirection(const Group& group, const ZeVector3& offset, ZeVector3* out);
  // Slot 40: the push of the wind (the MoveParam word at +4, low nibble 1)
  // by the particle's weight.
  virtual u32 applyWind(Group& group, u8* moveData, ZeVector3& position);
  // Slots 41 and 42: the stage queries of particle collision, each with its
  // own copy of the effect system's filter record; the hit or null.
  virtual HitInfo* testSegment(HitInfo* hit, u8* flags, const ZeSegment& segment, const u8* childParam);
  virtual HitInfo* testSphereSweep(HitInfo* hit, u8* flags, const ZeVector3& from, const ZeVector3& to, f32 radius,
                                   const u8* childParam);
  // Slots 43 and 44: after a bounce, after a final hit.
  virtual u32 onParticleBounce(const u8* childParam, HitInfo* hit, HitInfo* found) { return 0; }
  virtual u32 onParticleHit(const u8* childParam, HitInfo* hit, HitInfo* found) { return 0; }
  // Slots 45 and 46: the word the bounce and hit child effects are given.
  virtual u32 getBounceEffectParam(HitInfo* hit) { return mOwnerWord[1]; }
  virtual u32 getHitEffectParam(HitInfo* hit) { return mOwnerWord[1]; }
  // Slot 47: after each particle's update and birth in a group with
  // light-channel bits: its colour words (1 or 2), its key record and its
  // current position key.
  virtual void onParticleUpdated(Group& group, u32* colours, u32 colourNum, void* key, ZeVector3* position) {}
  // Slot 48: a value particle type 5 stores at its birth.
  virtual f32 adjustSpawnValue(Group& group, const ZeVector3& position, f32 value) { return value; }
  // Slot 49, the birth of a type-16 particle (its record) with the fade's
  // start value: here a billboard's counter, draw state, value, colour and
  // size; derived classes add their own after it.
  virtual void initCustomParticle(Group& group, u8* particle, f32 value);
  // Slot 50: the type-16 update.
  virtual bool updateCustomParticle(Group& group, ParticleRecord& particle);
  // Slot 51: the follow step of every particle of a type-16 group.
  virtual void followGroupParticles(Group& group);
  // Slot 52: the kind-specific step of type 16; nothing here.
  virtual void stepCustomType(Group& group) {}
  // Slots 53 and 54: what a unit class draws for a type-30 group (the
  // particles of type 16), plainly and blended between the keys.
  virtual void drawCustomType(cTrans* context, Group& group) {}
  virtual void drawCustomTypeLerp(cTrans* context, Group& group) {}
  // Slot 55: the bytes of the type's own part in every type-16 particle
  // record (the derived class's); none here.
  virtual u32 getCustomPartSize(const u8* particleBlock) const { return 0; }
  // Slot 56: the draw scratch a type-16 group needs; none here.
  virtual u32 getCustomScratchSize(const u8* particleBlock) const { return 0; }
  // Slot 57: the group's sound request queued on the sound system: at the
  // emitter's place of the moment when bit 0x1 of generator byte 458 is
  // set, else on the unit's joint of the group's index, so it follows the
  // unit. A full queue drops it.
  static constexpr u32 kSoundFlags = 458;
  virtual void playGroupSound(Group& group, cResource* request, u32 number);
  // Slot 58: the stop of slot 57's request; nothing here.
  virtual void stopGroupSound(Group& group, cResource* request, u32 number) {}
  // The derived class's bytes after a particle's move data; null when the
  // unit reserves none.
  u8* getParticleUserArea(const Group& group, u8* moveData) const;
  // The wind kind: the low nibble of the MoveParam word at +4 (0 without a block).
  static u32 getWindKind(const Group& group);
  // The owner of a group's sounds: the unit's handle slot, its serial and
  // the group's index, never an address, so a sound outliving its group
  // names nothing that can be reused (bit 63 set: no address has it).
  std::uintptr_t getGroupSoundOwner(const Group& group) const;
  // Whether a group's sound stays where it started (generator byte 458 bit
  // 0x1), and that place (the emitter's translation; placed by hand without
  // a generator block: its emitter position).
  static bool isGroupSoundAtPlace(const Group& group);
  static ZeVector3 getGroupSoundPlace(const Group& group);
  virtual bool isSkipDraw() const { return isSleep() || isUnitGenerator(); }

  u32 mMode = kModeInitial;
  // The owner words A and B the placement stores; the child effects of
  // bounces and hits are handed B.
  u32 mOwnerWord[2] = {0, 0};
  // The group mask and the material mask.
  u32 mGeneratorMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  f32 mBaseFps = 60.0f;
  f32 mDeltaTimeRate = 1.0f;
  f32 mDeltaTimeCoef = 1.0f;
  f32 mParticleScale = 1.0f;
  ZeVector3 mParticle3DScale{1, 1, 1};
  u32 mControl = 6;  // axis type 6: +Z or none
  f32 mTimeInterpolationRate = 1.0f;  // whole part: frames to step; the fraction carries over
  f32 mTimeRestorationRate = 0.1f;
  u32 mDrawCounter = 0;
  u32* mpDrawCounter = &mDrawCounter;
  u8 mRelationType = 0;
  u8 mEndType = 0;  // 0 finish, 1 end at once, 2 keep-hold-off
  u16 mRemainingLife = 0;
  u16 mLoopFrame = 1;
  u16 mLifeFrame = 0;  // 0: unlimited
  u16 mWaitFrame = 0;
  u16 mKillNo = 0;
  s32 mChildSerial = -1;
  u32 mFamilySerial = 0;
  u16 mChildAliveNum = 0;
  u16 mChildLoopFrame = 1, mChildLifeFrame = 0, mChildWaitFrame = 0;
  u16 mGeneratorNum = 0;
  u16 mGeneratorMoveNum = 0;
  u16 mChildUnitGeneratorNum = 0;
  u32 mGeneratorBuffSize = 0;
  void* mpSharedWork = nullptr;
  f32 mBirthFraction = 0.0f;
  cUnitRef<cUnit> mpWatchUnit;  // when it dies the effect ends
  // mFilterVolume, mLifeFrameVolume, mCullingGroup, mExclusionTrait.
  u32 mVolumeBits = 2 | (2 << 4) | (8 << 8);
  u32 mUnitSerial = 0;
  s32 mViewportSetting = -1;
  u32 mBufferSize = 0;
  u32 mDrawScratchSize = 0;
  ZeVector3 mOfs{0, 0, 0};
  ZeVector3 mDir{0, 0, 0};  // the direction `mAxisType` is turned to
  ZeVector3 mPlacePos{0, 0, 0};
  ZeVector3 mPlaceDir{0, 0, 1};
  ZeVector3 mPlaceOffset{0, 0, 0};
  ZeMatrix mPlaceMatrix;
  ZeMatrix mUnscaledWorldMat;
  u32 mTimer = 0;  // effect frames stepped since start
  // The effect whose particle or unit generator made this one.
  cUnitRef<uEffectVFR> mpParentEffect;

  // The groups at the head of the group block, walked like an array.
  struct GroupSpan {
    Group* mpData = nullptr;
    u32 mNum = 0;
    Group* begin() const { return mpData; }
    Group* end() const { return mpData + mNum; }
    size_t size() const { return mNum; }
    bool empty() const { return mNum == 0; }
    Group& operator[](size_t n) const { return mpData[n]; }
    Group* data() const { return mpData; }
  };
  // The bytes the groups take at the head of the group block.
  static size_t getGroupHeadSize(u32 groupNum) { return (sizeof(Group) * size_t(groupNum) + 15) & ~size_t(15); }

protected:
  GroupSpan mGroups;
  // One allocation: the groups, then the pools of the built groups and the
  // ridden-particle record, or the unit generator's child records.
  u8* mpGroupBlock = nullptr;
  // The groups placed at the head of a block of at least their head size.
  static GroupSpan placeGroups(u8* block, u32 groupNum);

private:
  cResource* mpEffectList = nullptr;
  u16 mParticleDataSize = 0;
  bool mbFinished = false;
  bool mbHandPools = false;  // the groups were placed by hand, each pool its own block
};
