// The per-frame chains of point-chain kind 5 (particle types 12, 13 and
// 14): a rope hanging from the particle, a curve bent between the particle
// and a fixed end, or that curve jittered. Each particle slot owns a record
// naming its points; the keys the chain reads live in the particle's chain
// part, which the per-step key updates refresh.
#pragma once

#include "core/math/ZeVector.h"
#include "core/ZeTypes.h"

namespace EffectChain {

// The chain of one particle slot. Modes 0 and 2: n positions then n second
// vectors (rope: velocities; jitter: offsets); mode 1 n positions.
struct Record {
  static constexpr u8 kRope = 0, kCurve = 1, kJitter = 2, kNone = 3;
  u8 mMode = kNone;
  u8 mPointNum = 0;
  ZeVector4* mpPoints = nullptr;
  ZeVector4* positions() const { return mpPoints; }
  ZeVector4* seconds() const { return mpPoints + mPointNum; }
};

// The rope's chain part. Anchor flags: 0x80 the tail is anchored, 0x40
// with it both ends.
struct RopePart {
  // With them the keys' own: 0x2 the length grows by its velocity, 0x4 it
  // follows its curve, 0x8 and 0x10 forces A and B follow theirs.
  static constexpr u16 kTailAnchored = 0x80, kBothAnchored = 0x40, kLengthMoves = 0x2, kLengthCurve = 0x4,
                       kForceACurve = 0x8, kForceBCurve = 0x10;
  f32 mForceA[2][3];
  f32 mForceB[2][3];
  f32 mLength[2];
  f32 mLengthVelocity;  // also the length curve's random factor, or the slack
  u16 mReleaseCount, mUnused;
  u16 mAnchorFlags;
  u16 mWarmUpNum;
  f32 mForceScale, mDamping, mStiffness;
  f32 mLocalForceA[3], mLocalForceB[3], mForceARandom[3], mForceBRandom[3], mFollowRate;
  f32 mWindFactor, mWindFalloff;
  f32 mTail[3];  // in emitter space
};

// The chain part of the curve and jitter modes.
struct CurvePart {
  f32 mBend[2][3];
  f32 mBendAngles[3], mBendAngularVelocity[3];
  f32 mAmplitude;
  u16 mShape;       // low 4 bits: 0 bulge, else arch
  u16 mRegenerate;  // bit 0: new jitter offsets wanted
  f32 mEnd[3];      // in emitter space
  f32 mAmplitudeKey[2][3];
  f32 mAmplitudeVelocity[3];
  f32 mAmplitudeFactor[3];
  u32 mRandomCounter;
  u32 mRegenerateCount;
};

// The chain parameters the curve and jitter read.
// The keys of kind 5 read the bend codes (bits 0-3 axis, 4-7 rotation
// order, 8-11 direction mode), the bend and amplitude curves and the
// regeneration countdown's range.
struct ParamField {
  static constexpr u32 kFlags = 0, kBendCodes = 48, kShapeFlags = 50, kBendCurve = 52, kRegenerateBase = 120,
                       kAmplitudeCurve = 124, kEase = 128;
  static constexpr u32 kWind = 0x10;
  static constexpr u16 kAmplitudeByDistance = 0x1, kTaper = 0x100, kLimit = 0x200, kNoRegenerate = 0x400;
};

// One rope step: `t` the interpolation fraction between the keys, `rate`
// the time rate; the wind form adds `wind` falling off toward the far end
// of each walk.
void stepRope(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail, f32 scale,
              u32 keySel, f32 t, f32 rate);
void stepRopeWind(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail,
                  f32 scale, u32 keySel, f32 t, f32 rate, const ZeVector3& wind);
// The straight layout of the rope by its anchoring.
void layOut(const RopePart& part, const Record& record, const ZeVector3& head, const ZeVector3& tail, f32 scale,
            u32 keySel, f32 t);
// The layout, then the warm-up steps.
void resetRope(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail, f32 scale,
               u32 keySel, f32 t, f32 rate);
void resetRopeWind(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail,
                   f32 scale, u32 keySel, f32 t, f32 rate, const ZeVector3& wind);
void buildCurve(u32 keySel, const ZeVector3& end, const ZeVector3& start, f32 t, const Record& record,
                const u8* params, const CurvePart& part, f32 scale);
void buildJitter(const Record& record, const u8* params, CurvePart& part, const ZeVector3& start,
                 const ZeVector3& end, f32 scale, u32 keySel, f32 t);

}  // namespace EffectChain
