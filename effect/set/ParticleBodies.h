// The type bodies of the effect set engine's particles, after the 64-byte
// head: what the spawn fills and the per-type update animates. [2] marks a
// value kept per buffer (the copy this step writes and the last step's).
// The key randoms at the end of a body exist only when the element keeps
// them (its record's byte 4), never for types 4 and 14.
#pragma once

#include <cstddef>

#include "core/ZeTypes.h"
#include "core/unit/cUnitHandle.h"
#include "effect/set/ElementWork.h"

class cUnit;

namespace effectset {

inline constexpr u16 kBodyAt = 64;

// 4,096ths of a turn in radians.
inline constexpr f32 kBodyAngleUnit = 0.0015339808f;  // 2 pi / 4096
// Key slots of key table A the bodies read (at spawn, and every step when
// the particle's mKeyFlags bit says it follows the key).
namespace bodyslots {
enum : u32 {
  kSlotColour = 2,
  kSlotSequence = 3,
  kSlotAngle = 4,
  kSlotAngularSpeed = 5,
  kSlotSize = 6,
  kSlotSizeSpeed = 7,
  kSlotRotation = 8,
  kSlotValue = 17,
  kSlotSecondColour = 19,
};
}  // namespace bodyslots
static_assert(sizeof(Particle) <= kBodyAt);

// The pattern a particle plays: the current entry of its sequence in the
// element's pattern animation (an index into the sequence data; kNoPattern
// when the particle plays none and draws nothing).
struct PatternRecord {
  enum : u8 { kAnimating = 0x80, kEnded = 0x40, kBackwards = 0x01 };
  static constexpr u32 kNoPattern = 0xFFFFFFFFu;
  u32 mEntry = kNoPattern;
  u8 mSequence = 0, mStart = 0, mFlags = 0, mStepsLeft = 0;
};
static_assert(sizeof(PatternRecord) == 8);
struct DrawWords {
  u32 mWord[2];
};

struct BillboardBody {  // types 0, 12
  enum { kValue, kSize, kAngle, kAlpha };
  f32 mDraw[2][4];
  u32 mColor[2];
  PatternRecord mPattern;
  DrawWords mWords;
  u32 mBaseColor;
  f32 mSizeSpeed, mAngularSpeed, mAlphaSpeed;
  f32 mValueRandom, mColorRandom, mSizeRandom, mSizeSpeedRandom;
  u16 mAngleRandom, mAngularSpeedRandom;
};
struct PointChainBody {  // types 1, 6, 13
  enum { kValue, kWidth, kHeight };
  f32 mDraw[2][3];
  u32 mColor[2][2];
  PatternRecord mPattern;
  DrawWords mWords;
  u32 mFirstColor, mSecondColor;
  f32 mWidthSpeed, mHeightSpeed;
  f32 mValueRandom, mColorRandom, mSecondColorRandom, mSizeRandom, mSizeSpeedRandom;
  f32 mWidthFactor, mWidthSpeedFactor, mHeightFactor, mHeightSpeedFactor;
};
struct PolygonBody {  // types 2, 14
  f32 mCorner[4][3];
  u32 mColor[2];
  f32 mAngles[2][3];
  f32 mValue[2];
  f32 mWidth[2];
  f32 mHeight[2];
  PatternRecord mPattern;
  DrawWords mWords;
  f32 mAngularSpeed[3];
  u32 mBaseColor;
  f32 mWidthSpeed, mHeightSpeed;
  // The lighting axes, forward then up, the pre-draw pass writes with the
  // corners.
  f32 mAxes[6];
  f32 mValueRandom, mColorRandom, mSizeRandom, mSizeSpeedRandom;
  u32 mRotationRandom[3];
  f32 mWidthFactor, mHeightFactor, mWidthSpeedFactor, mHeightSpeedFactor;
};
struct PointQuadsBody {  // type 3
  u32 mColor[2][2];
  f32 mValue[2];
  PatternRecord mPattern;
  DrawWords mWords;
  u32 mFirstColor, mSecondColor;
  f32 mValueRandom, mColorRandom;
};
struct PointBandBody {  // type 4
  u32 mColor[2][2];
  f32 mValue[2];
  DrawWords mWords;
  u32 mFirstColor, mSecondColor;
  f32 mValueRandom, mColorRandom;
};
struct ModelBody {  // type 5
  // mPrimitive of a particle whose model has no such primitive: it draws
  // nothing.
  static constexpr u32 kNoPrimitive = 0xFFFFFFFFu;
  f32 mAngles[2][3];
  f32 mScaleVector[2][3];
  u32 mColor[2];
  f32 mValue[2];
  f32 mScale[2];
  f32 mBasis[2][3][3];
  DrawWords mWords;
  u32 mBaseColor;
  u32 mPrimitive;
  f32 mScaleSpeed;
  f32 mAngularSpeed[3];
  f32 mScaleVectorSpeed[3];
  f32 mValueRandom, mColorRandom, mScaleRandom, mScaleSpeedRandom;
  u32 mRotationRandom[3];
};
struct FlareBody {  // type 7; its colour table [2] is the point block
  f32 mDirection[2][3];
  f32 mLife[2];
  DrawWords mWords;
};
struct ValueBody {  // type 8
  f32 mValue[2];
};
struct GpuParticleBody {  // type 9
  u32 mColor[2];
  f32 mSize[2];
  f32 mValue[2];
  PatternRecord mPattern;
  DrawWords mWords;
  u32 mBaseColor;
  f32 mSizeSpeed;
  f32 mValueRandom, mColorRandom, mSizeRandom, mSizeSpeedRandom;
};
struct RingBody {  // type 10
  enum { kRadiusA, kRadiusB, kOffsetA, kOffsetB };
  f32 mAngles[2][3];
  f32 mScaleVector[2][3];
  f32 mShape[2][4];
  u32 mColor[2][2];
  f32 mBasis[2][3][3];
  f32 mValue[2];
  f32 mScale[2];
  PatternRecord mPattern;
  DrawWords mWords;
  u32 mFirstColor, mSecondColor;
  f32 mRadiusSpeed[2];
  f32 mScaleSpeed;
  f32 mAngularSpeed[3];
  f32 mScaleVectorSpeed[3];
  f32 mValueRandom, mColorRandom, mScaleRandom, mScaleSpeedRandom;
  u32 mRotationRandom[3];
};
// Type 11. Its claim's first key is the particle's own address.
struct SystemSlotBody {
  u32 mFrame;  // the effect system's frame count at the claim
  f32 mLife[2];
};
struct LightUnitBody {  // type 15
  u32 mColor[2];
  f32 mValue[2];
  f32 mInner[2];
  f32 mOuter[2];
  // A weak handle: a light deleted from outside reads as none.
  cUnitHandle mpLight;
  u32 mBaseColor;
  f32 mInnerBase, mOuterBase, mInnerSpeed, mOuterSpeed;
  f32 mSize, mSizeSpeed;
  f32 mValueRandom, mColorRandom, mSizeRandom, mSizeSpeedRandom;
};
// The direction block of types 12, 13 and 14.
struct DirectionBlock {
  f32 mDirection[2][3];
};

// Every body fits the head-and-body bytes of its type, without and with
// the key randoms.
template <class Body, u32 Type, u32 Randoms>
constexpr bool fitsBody() {
  return kBodyAt + sizeof(Body) - Randoms <= kParticleBaseSize[Type][0] && kBodyAt + sizeof(Body) <= kParticleBaseSize[Type][1];
}
static_assert(fitsBody<BillboardBody, kBillboard, 20>() && fitsBody<BillboardBody, kGlareBillboard, 20>());
static_assert(fitsBody<PointChainBody, kPointChain, 36>() && fitsBody<PointChainBody, kPathChain, 36>() &&
              fitsBody<PointChainBody, kDirectedChain, 36>());
// Types 4 and 14 keep no key randoms (their record's byte 4 widens nothing).
static_assert(fitsBody<PolygonBody, kPolygon, 44>() && kBodyAt + sizeof(PolygonBody) - 44 <= kParticleBaseSize[kDirectedPolygon][1]);
static_assert(fitsBody<PointQuadsBody, kPointQuads, 8>() && fitsBody<PointBandBody, kPointBand, 8>());
static_assert(fitsBody<ModelBody, kModel, 28>() && fitsBody<FlareBody, kFlare, 0>() && fitsBody<ValueBody, kValue, 0>());
static_assert(fitsBody<GpuParticleBody, kGpuParticle, 16>() && fitsBody<RingBody, kRing, 28>());
static_assert(fitsBody<SystemSlotBody, kSystemSlot, 0>() && fitsBody<LightUnitBody, kLightUnit, 16>());
static_assert(kBodyAt + offsetof(LightUnitBody, mpLight) == kLightUnitAt);

}  // namespace effectset
