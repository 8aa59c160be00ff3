// The 2D effect unit: plays one "e2d" resource in screen space. Each entry
// the unit's Group and Material bits select becomes a generator with a fixed
// pool of particles; the unit runs the effect's authored frame rate however
// fast the game runs, and draws every live particle as one sprite, straight
// into the draw context or into the resource's three render targets.
//
// The resource's entry blocks are checked where the unit builds them: a
// reference or a curve outside the data block, a generator reference of 0, a
// cubic curve of fewer than four keys, or an animation number or frame table
// outside the animation's block refuse the build (kNoEntry); a pool whose
// bytes pass kPoolBytesMax refuses it too (kAllocFailed).
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffect2D.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

class rEffectAnim;
class ZePropertyList;
class ZeRandom;

class uEffect2D : public cUnit {
  ZE_DTI_DECLARE(uEffect2D)
public:
  // mControl.
  enum : u16 {
    kFirstMove = 0x1,
    kSleepMode = 0x2,
    kSchedulerMode = 0x4,
    kEventMode = 0x8,
    kRestartFlag = 0x10,
    kTimerControlMode = 0x100,
    kSetupFailed = 0x1000,
    kAllocFailed = 0x2000,
    kNoEntry = 0x4000,
    kFailureBits = kSetupFailed | kAllocFailed | kNoEntry,
  };
  // mBuilt.
  enum : u16 { kBuiltFraction = 0x1, kBuiltGenerators = 0x2 };
  static constexpr u32 kPrimGroupDirect = 8, kPrimGroupTargets = 13;
  static constexpr u32 kTempTextureFormat = 28;  // R8G8B8A8 unorm
  static constexpr const char* kPoolName = "uEffect2D";
  // The most bytes one build may hold for its generators and pools.
  static constexpr u64 kPoolBytesMax = 64ull << 20;

  // Particle flags.
  enum : u32 {
    kPartSizeStep = 0x1,
    kPartAlphaCurve = 0x4,
    kPartColourCurve = 0x8,
    kPartFrameCurve = 0x10,
    kPartSizeCurve = 0x20,
    kPartLifeCurve = 0x40,
    kPartAngleCurve = 0x80,
    kPartSpeedCurve = 0x100,
    kPartDriftCurve = 0x200,
    kPartScaleStep = 0x1000,
    kPartScaleCurve = 0x2000,
  };
  static constexpr u32 kAlive = 0x80000000u;

  // One particle's head; its life and motion areas follow at the
  // generator's offsets. Blended values exist twice: bit 31 of mSerial names
  // the copy the current step writes, the other is the previous state.
  struct Particle {
    Particle* mpPrev;
    Particle* mpNext;
    u32 mAge;     // bit 31 alive, bits 0-30 steps
    u32 mSerial;  // bit 31 the current copy, bits 0-30 serial number
    u32 mFlags;
    f32 mAlpha;
    f32 mSize;
    f32 mSizeChange;       // or the size curve's weight
    u32 mPassWords[3][2];  // per pass: blend word, flag word
    f32 mAlphaCopy[2];
    f32 mPos[2][2];
    uEffectVFR::FrameCounter mCounter;
    f32 mFrame[2];
    f32 mScale[2];
    f32 mScaleChange[2];  // or the scale curve's two weights
    u32 mBaseColor;
    f32 mRotationChange;
    f32 mWidth[2];
    f32 mHeight[2];
    f32 mRotation[2];
    u32 mColor[2];
    f32 mCurveWeight[3];  // alpha, colour, frame curves
    u32 cur() const { return mSerial >> 31; }
    u32 prev() const { return (mSerial >> 31) ^ 1; }
    bool isAlive() const { return mAge & kAlive; }
  };
  // Life area: envelope (kinds 1 and 2) or curve (kinds 3 and 4).
  struct LifeState {
    enum : u8 { kFadeIn, kHold, kFadeOut, kOver };
    u16 mFadeIn, mHold, mFadeOut, mCounter, mSustainLimit;
    u8 mState, mSustain;
    f32 mWeight;
    f32 mCurveWeight;
  };
  struct MotionOffset {
    f32 mOffset[2];
  };
  struct MotionPolar {
    f32 mSpeed, mAccel;
    f32 mDriftAccel[2], mVelocity[2], mAccelVec[2], mDrift[2];
    f32 mAngleWeight, mSpeedWeight;
    f32 mDriftWeight[2];
  };
  struct MotionLinear {
    f32 mSpeed, mDamping;
    f32 mAccelChange[2], mVelocity[2], mAccel[2];
  };

  // Generator flags and bits.
  enum : u16 {
    kGenActive = 0x1,
    kGenVisible = 0x2,
    kGenCountCurve = 0x10,
    kGenShapeCurve = 0x20,
    kGenDone = 0x8000
  };
  enum : u8 { kBitsByFrame = 0x2, kBitsSustain = 0x4 };
  enum : u8 { kEmitStart, kEmitWait, kEmitBurstStart, kEmitting, kEmitPause, kEmitDone };

  struct Generator {
    Particle* mpActiveHead;
    Particle* mpActiveTail;
    Particle* mpFreeHead;
    Particle* mpFreeTail;
    u16 mCapacity, mProcessed, mStride, mFlags;
    u8 mBits, mState;
    u16 mSeed;
    u32 mCursor, mFrame, mSpawned, mSpawnFrames;
    u16 mCountdown, mBurstsLeft;
    f32 mBurstAcc, mPauseAcc;
    u32 mCountRandom;
    rEffect2D::EntryLinks* mpLinks;
    const u8* mpBlock[4];  // generator, particle, life, motion
    u8 mKind[4];
    u16 mEntry, mLifeArea, mMotionArea, mStartDelay;
    f32 mOrigin[2];
    f32 mDepth;
    u32 mPassFlags[3];

    // The record cleared, `count` records of `stride` bytes from `pool`
    // threaded into the free list.
    void initPool(u8* pool, u32 stride, u32 count);
    // The free head moved to the active tail and cleared, or null.
    Particle* allocParticle();
    // Off the active list onto the free tail (the effect units' rule); the
    // next active particle.
    Particle* unlinkParticle(Particle* particle);
    effectlist::Ends<Particle> activeList() { return {mpActiveHead, mpActiveTail}; }
    effectlist::Ends<Particle> freeList() { return {mpFreeHead, mpFreeTail}; }
    void freeAllParticles();
    // The emission state machine: particles to create this step.
    u32 emitCount(uEffect2D& unit);
    u32 nextBurstLength(uEffect2D& unit);
    u32 nextPauseLength(uEffect2D& unit);
    u32 nextGrownLength(uEffect2D& unit, u32 lengthField, u32 growthField, f32& acc);
    void reset();
    void updateParticles(uEffect2D& unit);
    // One effect frame; false once the generator is over.
    bool update(uEffect2D& unit);
    LifeState* life(Particle* p) const {
      return mLifeArea ? reinterpret_cast<LifeState*>(reinterpret_cast<u8*>(p) + mLifeArea) : nullptr;
    }
    template <class T>
    T* motion(Particle* p) const {
      return reinterpret_cast<T*>(reinterpret_cast<u8*>(p) + mMotionArea);
    }
  };

  uEffect2D();
  ~uEffect2D() override;

  void registerProperties(ZePropertyList* list) override;             // slot 3
  void move() override;                                               // slot 6
  void moveAfter() override;                                          // slot 8
  void draw(cTrans* context) override;                                // slot 9
  const char* getName() override;                                     // slot 11
  virtual bool isSleep() const { return mControl & kSleepMode; }      // slot 13
  virtual void setSleep(bool on) { setControl(kSleepMode, on); }      // slot 14
  virtual bool isRestart() const { return mControl & kRestartFlag; }  // slot 15
  virtual void setRestart(bool on) { setControl(kRestartFlag, on); }  // slot 16
  virtual void* allocate(u32 size);                                   // slot 17
  virtual void release(void* block);                                  // slot 18
  virtual void updateOrigin(Generator& generator);                    // slot 19

  void setEffect2D(rEffect2D* resource);
  rEffect2D* getEffect2D() const { return mpEffect2D; }
  void finish();
  void restart();
  void clear();
  // Sleeps under SchedulerMode (false), else kills the unit (true).
  bool end();
  bool build();

  // Random draws through the current cursor (advanced first).
  u32 randomWord();
  f32 randomUnit();
  u32 pickPair(const u8* pair) { return uEffectVFR::pickInRange(readPair(pair), randomWord()); }
  f32 pickFloat(const u8* pair);
  u32 curveInput(u32 header, const Generator& g, const Particle* p) const;

  // Particle creation and step.
  void initParticle(Generator& g, Particle* p);
  void updateParticle(Generator& g, Particle* p);
  static u32 applyLifeWeight(u32 colour, u32 lifeKind, f32 weight);
  static u32 blendColorChannels(u32 a, u32 b, const f32 weights[4]);

  // Drawing.
  void drawDirect(cTrans* context);
  void drawTargets(cTrans* context);
  void drawParticles(Generator& g, cTrans* context, sPrim::Context* batch, u32 pass, bool blend);
  // The box (left, top, right, bottom) of a rotated sprite around its
  // position.
  static void spriteBounds(const s32 pivot[2], const u8* frame, f32 scaleX, f32 out[4], f32 x, f32 y,
                           f32 scaleY, u32 rotation);
  // One sprite record and sort item; false when nothing was written.
  static bool writeSprite(s32 sortKey, sPrim::Context* batch, const f32 rect[4], f32 depth,
                          const s32 pivot[2], const u8* frame, u32 colour, const u32 passWords[2],
                          u32 rotation, s16 alphaValue);
  // Brings v into [0, size] by whole multiples, keeping its fraction.
  static f32 wrapCoordinate(f32 v, u32 size);
  void drawScreenQuad(const u32 size[2], cTrans* context);

  Generator* getGenerator(u32 n) const {
    return n < mGeneratorNum ? reinterpret_cast<Generator*>(mGeneratorBlock) + n : nullptr;
  }
  u32 getPassNum() const { return mPassNum; }

  // Properties.
  f32 getDeltaTimeCoef() const { return mDeltaTimeCoef; }
  u32 getTimer() const { return mTimer; }
  void setTimer(u32 t) {
    if (mControl & kTimerControlMode) mTimer = t;
  }
  u32 getLoopFrame() const { return mLoopFrame; }
  void setLoopFrame(u32 v) { mLoopFrame = u16(v); }
  u32 getLifeFrame() const { return mLifeFrame; }
  void setLifeFrame(u32 v);
  u32 getWaitFrame() const { return mWaitFrame; }
  void setWaitFrame(u32 v) { mWaitFrame = u16(v); }
  u32 getKillNo() const { return mKillNo; }
  void setKillNo(u32 v) { mKillNo = u16(v); }
  u32 getGeneratorNum() const { return mGeneratorNum; }
  u32 getGeneratorMoveNum() const { return mGeneratorMoveNum; }
  u32 getGeneratorBuffSize() const { return mGeneratorBuffSize; }
  cResource* getEffect2DRef() const { return mpEffect2D; }
  void setEffect2DRef(cResource* r);
  bool getGroupBit(u32 n) const { return n < 32 && (mGroup >> n) & 1; }
  void setGroupBit(bool on, u32 n);
  bool getMaterialBit(u32 n) const { return n < 32 && (mMaterial >> n) & 1; }
  void setMaterialBit(bool on, u32 n);
  u32 getMaskBitNum() const { return 32; }
  template <u16 Bit>
  bool getControlBit() const {
    return mControl & Bit;
  }
  template <u16 Bit>
  void setControlBit(bool on) {
    setControl(Bit, on);
  }
  void setEventMode(bool on);
  void runFinish() { finish(); }
  void runRestart() { restart(); }
  void runClear() { clear(); }

  ZeRandom* mpRandom = nullptr;
  u32 mRandomCounter = 0;
  u32* mpRandomCounter = &mRandomCounter;
  u16 mControl = kFirstMove;
  u8 mPrimGroup = kPrimGroupDirect;
  u8 mStepNum = 1;
  f32 mDeltaTimeCoef = 1.0f;
  f32 mTimeInterpolationRate = 1.0f;
  f32 mTimeRestorationRate = 0.1f;
  u32 mTimer = 0;
  u16 mLifeFrameRest = 0;
  u16 mLoopFrame = 1;
  u16 mLifeFrame = 0;
  u16 mWaitFrame = 0;
  u16 mGeneratorNum = 0;
  u16 mGeneratorMoveNum = 0;
  u32 mGeneratorBuffSize = 0;
  u8* mGeneratorBlock = nullptr;
  rEffect2D* mpEffect2D = nullptr;
  u32 mGroup = 0xFFFFFFFFu;
  u32 mMaterial = 0xFFFFFFFFu;
  ZeVector2 mPos;
  f32 mBaseFps = 60.0f;
  u16 mKillNo = 0;
  u16 mBuilt = 0;
  cTrans::Texture* mpTempTexture = nullptr;
  u32 mPassNum = 1;
  u32 mRTBaseMapColor = 0;
  u32 mRTMaskMapAlpha = 0;

private:
  void setControl(u16 bit, bool on) { mControl = on ? u16(mControl | bit) : u16(mControl & ~bit); }
  static uEffectVFR::RangePair readPair(const u8* pair);
  // Record size of entry `entry` (0: the entry cannot be built) and its pool.
  u32 entryPoolSize(u32 entry, u32* recordSize) const;
  // Every block, curve and animation record the entry reads lies in its
  // data.
  bool checkEntry(u32 entry) const;
  bool allocGenerators(const u32* recordSizes, const u32* poolSizes, u32 n);
  void freeGenerators();
  void setupTarget();
  bool setupGenerator(u32 k, u32 entry);
  void startGenerator(Generator& g);
  void releaseTempTexture();
  // Particle parts.
  void initEnvelope(Generator& g, Particle* p);
  void initLifeCurve(Generator& g, Particle* p);
  void spawnOffset(Generator& g, Particle* p, f32 offset[2], f32 dir[2], bool* hasDir);
  void initPolarMotion(Generator& g, Particle* p, const f32 dir[2], bool hasDir);
  void initLinearMotion(Generator& g, Particle* p, const f32 dir[2], bool hasDir);
  void initAppearance(Generator& g, Particle* p, f32 lifeWeight);
  void pickFlipFlags(Particle* p, u16 blockFlags);
  void setPassWords(Generator& g, Particle* p);
  u32 pickBaseColor(const u8* particle);
  void updateMotion(Generator& g, Particle* p);
  // 0 unchanged, 1 changed, 2 over.
  u32 updateLife(Generator& g, Particle* p, f32* weight);
  u32 updateEnvelope(Generator& g, LifeState* life, f32* weight);
  u32 updateLifeCurve(Generator& g, Particle* p, LifeState* life, f32* weight);
  const rEffectAnim* animOf(const Generator& g) const;
};
