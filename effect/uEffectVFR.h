// Base of the effect units: a positioned unit that plays one effect list,
// either free or bound to a joint of another unit, and that can be forced to
// update while it is not seen. The list's entries become generator groups
// that emit and move particles and hand them to the draw routines of their
// draw types. This form carries the unit's fields, mode bits, groups and
// particles and the hooks the game's effect units override; the list
// reader, emission and the particle moves and draw routines come with the
// particle update, so groups are placed with addGroup and no particle is
// drawn yet.
#pragma once

#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/uCoord.h"
#include "render/prim/sPrim.h"

class cResource;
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
    kSharedMissing = 0x8000000,
  };
  static constexpr u32 kModeInitial = kModeStart | kRiddenBorn;
  // The control word: axis type in bits 0-7, camera-space drawing, the
  // control value's nibble in bits 12-15.
  static constexpr u32 kControlCameraSpace = 0x400;

  // ---- What the effect list gives a group (read only here).
  // A collision definition: its flag word and the hit effect's list path.
  struct CollisionDef {
    static constexpr u32 kPathMax = 64;
    u32 mFlags = 0;
    char mHitEffect[kPathMax] = {};
  };
  // The record of move type 16's camera quake: frame counts at 30 per
  // second, the amplitude, the wave's start radius, speed and attenuation,
  // roll and pivot, flag bits 0 (separate target) and 1 (strong table).
  struct QuakeParam {
    u8 mbNoQuake = 0;
    s32 mAttack = 0, mHold = 0, mRelease = 0;
    ZeVector3 mAmplitude{0, 0, 0};
    f32 mStartRadius = 0.0f, mSpeed = 0.0f, mAttenuation = 0.0f;
    s32 mLife = 0;
    f32 mRoll = 0.0f, mPivot = 0.0f;
    u32 mFlags = 0;
  };
  // An entry's definition: bit 30 of its flag word zone lighting, bit 31
  // per-use zone lookup; its sound flag byte; its collision and quake
  // records (null when absent); the emitter volume's half extents.
  struct Definition {
    static constexpr u32 kZoneLighting = 0x40000000u, kZonePerUse = 0x80000000u;
    u32 mFlags = 0;
    u8 mSoundFlags = 0;
    const CollisionDef* mpCollision = nullptr;
    const QuakeParam* mpQuake = nullptr;
    ZeVector3 mExtent{0, 0, 0};
  };
  // A particle: two key positions (the key select names the current one),
  // its colour word (0xAARRGGBB) and intensity, and the derived class's
  // user data (null when the unit asks for none).
  struct Particle {
    ZeVector3 mKey[2] = {{0, 0, 0}, {0, 0, 0}};
    u8 mKeySelect = 0;
    u8 mbAlive = 1;
    u32 mColour = 0xFFFFFFFFu;
    f32 mIntensity = 1.0f;
    u8* mpUserData = nullptr;
    ZeVector3& current() { return mKey[mKeySelect & 1]; }
    ZeVector3& other() { return mKey[(mKeySelect & 1) ^ 1]; }
  };
  // A generator group.
  struct Group {
    enum StateBit : u16 { kActive = 0x1, kDrawn = 0x2, kRunning = 0x4, kEnding = 0x8000 };
    static constexpr u32 kChannelShift = 8, kChannelMask = 0xF00;
    const Definition* mpDef = nullptr;
    u16 mState = kActive | kDrawn | kRunning;
    u32 mFlags = 0;  // control flags: bits 8-11 the light channel
    u8 mDrawType = 0;
    u8 mMoveKind = 0;  // 1: pushed by the wind
    u8 mbSoundPlaying = 0;
    u16 mIndex = 0;
    ZeVector3 mEmitterPos{0, 0, 0};
    ZeVector3 mWind{0, 0, 0};
    ZeVector3 mScale{1, 1, 1};
    ZeMatrix mMatrix;  // the emitter matrix
    // The group's mean particle scale and its particle base matrix (rotation
    // rows scaled by the axis scales, the translation in row 3).
    f32 mParticleScale = 1.0f;
    ZeMatrix mParticleMatrix;
    void* mpZone = nullptr;  // the derived class's per-group record (allocateWork)
    std::vector<Particle> mParticles;
    std::vector<u8> mUserData;
    u32 getChannel() const { return (mFlags & kChannelMask) >> kChannelShift; }
  };
  // What a particle's collision test reports: the hit point and the
  // surface attribute word of the hit polygon (when there is one).
  struct ParticleHit {
    ZeVector3 mPos{0, 0, 0};
    u32 mAttr = 0;
    u8 mbHasAttr = 0;
  };

  // A (base, range) pair of the emission parameters: values from base to
  // base + range inclusive; a range of 0 always gives base.
  struct RangePair {
    u16 mBase = 0;
    u16 mRange = 0;
  };
  // The value that random word `n` picks from the pair: base + n mod
  // (range + 1). Up to 131070, so 32 bits wide and not cut to 16.
  static u32 pickInRange(RangePair pair, u32 n);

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
  // Emission stops; the living particles run out.
  void finish();
  bool isFinished() const { return mbFinished; }
  // Every group back to its start; the next move steps from the beginning.
  void restart();
  bool isSleep() const { return mMode & kSleepMode; }
  void setSleep(bool on) { mMode = on ? (mMode | kSleepMode) : (mMode & ~u32(kSleepMode)); }
  bool isUnitGenerator() const { return mMode & kUnitGeneratorMode; }
  // The control word: axis type in bits 0-7, the control value's nibble in bits 12-15.
  void setControlNibble(u32 value) { mControl = (mControl & ~0xF000u) | ((value & 0xF) << 12); }
  // On: the effect updates every frame even where no view sees it.
  void setForceUpdate(bool on) { mMode = on ? (mMode | kConstUpdateMode) : (mMode & ~u32(kConstUpdateMode)); }
  bool isForceUpdate() const { return mMode & kConstUpdateMode; }
  void setModeBit(u32 bit, bool on) { mMode = on ? (mMode | bit) : (mMode & ~bit); }

  // ---- Groups. Placed from the list by the group build; until the list
  // reader lands, a caller places them: `particleNum` particles, each with
  // the unit's user data (zeroed).
  Group* addGroup(const Definition* def, u32 particleNum);
  u32 getGroupNum() const { return u32(mGroups.size()); }
  Group* getGroup(u32 n) { return n < mGroups.size() ? &mGroups[n] : nullptr; }
  // The group's matrix with its scale in the rows.
  void calcGroupScaleMatrix(const Group& group, ZeMatrix* out) const;
  // Whether the group is drawn in the view: its drawn bit.
  bool isGroupVisible(const cTrans* context, const Group& group) const;

  // ---- Drawing. The draw routine of a group's draw type: types 9, 10, 11
  // and 17 draw nothing, 30 the custom hooks; a negative fade is none. The
  // routines of the particle drawing are not here yet: a probe (tests) sees
  // each call instead.
  struct DrawCall {
    const uEffectVFR* mpUnit;
    const Group* mpGroup;
    u32 mDrawType;
    f32 mFade;
    const void* mpViewRecord;
    bool mbCameraSpace;
  };
  using DrawProbe = void (*)(const DrawCall& call);
  static DrawProbe sDrawProbe;
  void drawGroupByType(cTrans* context, Group& group, f32 fade, const void* viewRecord, bool cameraSpace);
  bool isCameraSpace() const { return mControl & kControlCameraSpace; }
  // The effect system's scratch record for the view, when this unit's draw
  // needs one (draw scratch size not 0); null otherwise.
  void* getDrawViewRecord(const cTrans* context) const;

  // Records one world-space quad (corners 0 and 1 along its first edge, 2
  // and 3 along the opposite one) as a four-vertex strip with the batch's
  // texture set; every vertex carries corner 0's colour, value, directions
  // and spare byte. A depth key of 0x8000 asks for corner 0's depth
  // (uEffectVFRVerts.cpp).
  static void writeVertsType2(sPrim::Context* batch, const QuadParam& c0, const QuadParam& c1, const QuadParam& c2,
                              const QuadParam& c3, u8 pattern, u32 word0, u32 word1, u16 vertexWord, s32 depthKey);
  // A textured band along n points (at least 2), `width` wide across the
  // view's line of sight through `eye`: two vertices a point, u running
  // 0 to 1 along the band, every vertex in the points' own colours.
  static bool writeVertsType1(sPrim::Context* batch, const sPrim::QuadVertex* points, u32 n, const ZeVector3& eye,
                              f32 width, const sPrim::Param& param, s32 depthKey);
  // A line band through n points (at least 2), each in its own colour.
  static bool writeVertsType3(sPrim::Context* batch, const sPrim::QuadVertex* points, u32 n,
                              const sPrim::Param& param, s32 depthKey);

  // ---- The unit.
  void move() override;
  void moveLast() override;
  void moveAfter() override;
  void draw(cTrans* context) override;
  // The local and world matrices (the update of the pass the mode names).
  void updateMatrices();

  // ---- Hooks of the particle update, in their order.
  virtual void* allocateWork(u32 size);
  virtual void freeWork(void* block);
  virtual uEffectVFR* createChildEffect();
  virtual bool buildGroups();
  virtual void releaseGroups();
  virtual void calcDeltaTimeRate();
  virtual void updateGroup(Group& group) {}
  virtual s32 moveParticleByWind(Group& group, Particle& particle, ZeVector3& position, f32 scale) { return 0; }
  virtual bool testParticleCollision(ParticleHit* hit, u8* outFlag, const ZeSegment& segment,
                                     const CollisionDef* def) {
    return false;
  }
  virtual void lightParticle(Group& group, u32& colour, u32 selector, f32& intensity, const ZeVector3& position) {}
  virtual f32 blendEnvMapPower(Group& group, const ZeVector3& position, f32 value) { return value; }
  virtual void initMoveType16(Group& group, Particle& particle, f32 value) {}
  virtual void drawCustom(cTrans* context, Group& group) {}
  virtual void drawCustomCamera(cTrans* context, Group& group) {}
  virtual void startGroupSound(Group& group, cResource* request, u32 number) { group.mbSoundPlaying = 1; }
  virtual void stopGroupSound(Group& group, cResource* request, u32 number) {}
  virtual bool isSkipDraw() const { return isSleep() || isUnitGenerator(); }

  u32 mMode = kModeInitial;
  u32 mGeneratorMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  f32 mBaseFps = 60.0f;
  f32 mDeltaTimeRate = 1.0f;
  f32 mDeltaTimeCoef = 1.0f;
  f32 mParticleScale = 1.0f;
  ZeVector3 mParticle3DScale{1, 1, 1};
  u32 mControl = 6;  // axis type 6: +Z or none
  u32 mRelation = 0;
  u32 mBufferSize = 0;
  u32 mDrawScratchSize = 0;
  ZeVector3 mOfs{0, 0, 0};
  ZeVector3 mPlacePos{0, 0, 0};
  ZeVector3 mPlaceDir{0, 0, 1};
  ZeVector3 mPlaceOffset{0, 0, 0};
  ZeMatrix mPlaceMatrix;
  ZeMatrix mUnscaledWorldMat;

protected:
  std::vector<Group> mGroups;

private:
  cResource* mpEffectList = nullptr;
  u16 mParticleDataSize = 0;
  bool mbFinished = false;
};
