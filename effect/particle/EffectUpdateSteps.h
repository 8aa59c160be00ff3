// The steps of the particle pass every particle type shares
// (particle/uEffectVFRUpdate.cpp), for the updates of the types in other
// files: move, fade, stop requests, pattern, value, colour and size, then
// the view axis and the particle hook.
#pragma once

#include <cstring>

#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"

namespace effectupdate {

// ParticleParam fields of the update.
struct ParamField {
  static constexpr u32 kValueCurve = 48, kSizeCurve = 52, kSizeDamping = 60, kFlags = 64, kColourCurve = 66,
                       kPatternCurve = 68, kPatternSpeed = 88, kLargestFrame = 92, kRotationCurve = 400;
  static constexpr u16 kPatternGivesSpeed = 0x100;
};
// Particle flags the update reads.
constexpr u16 kSizeGrows = 0x1, kValueCurve = 0x4, kColourCurve = 0x8, kPatternCurve = 0x20,
              kSizeCurve = 0x40, kFourthGrows = 0x1000, kRotationCurve = 0x2000;
// The fourth key value is a 4.4 fixed-point quantity of the vertex.
constexpr f32 kFourthMax = 15.9375f;

template <typename T>
T readAt(const u8* block, u32 offset) {
  T value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// The curve at the offset (u16 or u32 wide) that `field` of the group's
// particle block holds, when all of it lies inside the block; else null.
template <typename Offset>
const u8* paramCurve(const uEffectVFR::Group& group, u32 field, u32 keySize) {
  const u8* block = group.mpParticleBlock;
  const u32 room = group.mParticleRoom;
  if (!block || u64(field) + sizeof(Offset) > room) return nullptr;
  const u32 offset = readAt<Offset>(block, field);
  if (offset == 0 || u64(offset) + 4 > room) return nullptr;
  return u64(offset) + EffectCurve::blockSize(readAt<u32>(block, offset), keySize) <= room ? block + offset
                                                                                           : nullptr;
}

// What the shared steps work on, by particle type.
struct SharedFields {
  uEffectVFR::FrameCounter* mpCounter;
  f32* mpFrameKey;  // the current key's frame
  f32 mPatternRandom;
  bool mbPattern;   // the type has a pattern step
  bool mbOwnSpeed;  // type 0 takes the block's pattern speed each step
  f32* mpValue;     // the value; null: the type keeps none apart from its keys
  f32 mValuePrevious;
  f32 mValueRandom;
  f32* mpValueKey;
  u32* mpBaseColour;
  f32 mColourRandom;
  u32* mpColourKey;  // null: the type has no colour step
  f32* mpSizeKey;  // the current key's size (scaled)
  const f32* mpSizePrevious;
  f32* mpUnscaledSize;  // type 16 grows its unscaled size
  f32* mpSizeVelocity;  // also the size curve's random factor
  ZeVector3* mpDirection;  // the move step's direction; null: not asked
  bool mbUnscaled;         // the size key is kept without the group scale
  f32* mpFade;             // the fade step's factor; null: not asked
};

// Steps 1 to 7 of every particle type that has them: move, fade, stop
// requests, pattern, value, colour and size. False: the particle ends. The
// step bits are left in `bits`.
bool runSharedSteps(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                    const SharedFields& f, u32* bits);
// Steps 9 and 10: the view axis of the current key, then the particle hook
// of a group with hook bits.
void finishSteps(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                 u32* colours, u32 colourNum, void* key);
bool endParticle(uEffectVFR::ParticleRecord& particle);
f32 paramFloat(const uEffectVFR::Group& group, u32 field);
// The fade factor on a colour: fade types 2 and 4 scale red, green and
// blue, the others alpha; each channel truncated.
u32 fadeColour(u32 colour, f32 factor, u32 fadeType);

// The current key's second colour: the second base colour (from its curve
// under flag 0x10), faded as the first, when the type's enable bits say it
// is in use; else the current first colour.
template <typename Offset>
void updateSecondColour(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                        bool inUse, u32 curveField, u32 bits, f32 fade, u32* base, f32 random, u32 colour[2]) {
  if (!inUse) {
    colour[1] = colour[0];
    return;
  }
  if (particle.mFlags & uEffectVFR::kChainSecondColourCurve) {
    if (const u8* curve = paramCurve<Offset>(group, curveField, EffectCurve::kVectorKeySize)) {
      u8 bytes[4];
      uEffectVFR::evalCurveVector(curve, bytes,
                                  unit.getCurveFrameForRecord(readAt<u32>(curve, 0), group, particle), random);
      std::memcpy(base, bytes, 4);
    }
  }
  colour[1] = (bits & uEffectVFR::kStepFaded) ? fadeColour(*base, fade, group.mFadeType) : *base;
}

}  // namespace effectupdate
