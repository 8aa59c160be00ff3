// Move type 10: particles that carry a synchronised light. The birth makes
// the light first (a particle without one is dead at once), then draws the
// value, colour, size and the two ranges; a spot light also takes its
// direction angles and cone angles in the particle's spot part. Each step
// moves and fades the particle, keeps the light made, grows the ranges and
// cones, and hands the light its place, colour and ranges; the light is
// killed in the step its particle ends. Move type 18: oriented quads that
// carry a decal, made first in the same way, killed with their particle.
#include <algorithm>
#include <cstring>

#include "core/unit/sUnit.h"
#include "effect/particle/EffectBirthSteps.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/EffectUpdateSteps.h"
#include "effect/system/sEffectVFR.h"
#include "render/decal/uSynchroAdhesion.h"
#include "render/light/uSynchroLight.h"

// Ties a particle to a separate unit, a light or a decal, held through a handle in the particle's
// record. Attaching does nothing when the handle is already set, so birth and each step can both
// call it, and a failed attach ends the particle. Most animated values have two keys: mKeySelect &
// 1 names the one a step writes, and the other supplies the previous values. For lights, the step
// fills the current key first and placeLight then copies it to the unit, so nothing reaches the
// light before that call.
static_assert(sizeof(uEffectVFR::LightParticle) <= 176, "type 10 fits its record");
// 112 is what getPointBlockSize gives type 10 in mode 1, as 272 is getParticleBaseSize's answer
// for type 18. A struct that outgrows its limit needs the size there raised too.
static_assert(sizeof(uEffectVFR::LightSpotPart) <= 112, "the spot part fits its block");
static_assert(sizeof(uEffectVFR::DecalParticle) <= 272, "type 18 fits its record");

// Named, not anonymous: the library builds as one unity source.
namespace effectlight {

using effectbytes::at;

// Type 10's record fields beyond the common head's value (24, 48) and size
// (32, 40, 52).
struct LightField {
  // Byte offsets into the group's particle block. kChannels and kMode name the same word: its low
  // five bits are the channel flags and bits 8 to 11 the mode. kEnd is the room that birth checks
  // once, so that the reads at these offsets need no checks of their own.
  static constexpr u32 kChannels = 68, kMode = 68, kColourCurve = 70, kColourRange = 72, kRangeA = 80,
                       kRangeAVelocity = 88, kRangeB = 96, kRangeBVelocity = 104, kAttr = 112, kGroup = 116,
                       kDiffuse = 120, kSpotCurve = 126, kSpotAngles = 128, kSpotSpeeds = 152, kConeA = 176,
                       kConeAVelocity = 184, kConeB = 192, kConeBVelocity = 200, kEnd = 208;
};
// The light and decal line slots of the effect system: the ordinary ones
// and those of units in "EventMode".
constexpr u32 kLightLineSlot = 12, kEventLightLineSlot = 14, kDecalLineSlot = 13, kEventDecalLineSlot = 15;
// Type 18's block fields: the material word; bit 0x100 of word 480, the
// decal turns on its own.
constexpr u32 kMaterialWord = 8, kDecalWord = 480, kDecalEnd = 484;
constexpr u32 kDecalTurns = 0x100;
// Bits of the particle's mFlags. Birth records here which values change over time, and
// updateSynchroLight leaves a value alone when its bit is clear.
constexpr u16 kRangesGrow = 0x1000, kConesGrow = 0x2000, kSpotCurve = 0x80, kColourCurve = 0x8, kValueCurve = 0x4,
              kSizeCurve = 0x40, kSizeGrows = 0x1;
constexpr f32 kConeMax = 180.0f;

// The room test covers the whole four-byte word, so the block must reach byte 72. A word of 0x0100
// gives mode 1, a spot; too short a block counts as a point light.
bool isSpot(const uEffectVFR::Group& group) {
  return group.mpParticleBlock && group.mParticleRoom >= LightField::kMode + 4 &&
         ((at<u32>(group.mpParticleBlock, LightField::kMode) >> 8) & 0xF) == 1;
}

// Offset 0 means the record has no such block. The sum is made in 64 bits so a large offset cannot
// wrap past the size test. The result points into the particle's own record and is valid only as
// long as that is.
uEffectVFR::LightSpotPart* spotOf(const uEffectVFR::Group& group, uEffectVFR::LightParticle& p) {
  const u32 offset = group.mBlockOffset[0];
  if (!offset || u64(offset) + sizeof(uEffectVFR::LightSpotPart) > group.mRecordSize) return nullptr;
  return reinterpret_cast<uEffectVFR::LightSpotPart*>(reinterpret_cast<u8*>(&p) + offset);
}

// The colour before the fade: its curve (at 70, flag 0x8), or the range with
// the channel flags at 68.
u32 drawLightColour(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::LightParticle& p) {
  const u8* r = group.mpParticleBlock;
  // Without a usable curve the colour comes from the range below.
  if (const u8* curve = effectbirth::curveOf(group, at<u16>(r, LightField::kColourCurve), EffectCurve::kVectorKeySize)) {
    // Kept in the particle because later steps evaluate the curve with the same random number; a
    // new one each step would make the colour jump.
    p.mColourRandom = unit.drawRandomUnit();
    u8 bytes[4];
    uEffectVFR::evalCurveVector(curve, bytes, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, p), p.mColourRandom);
    // A birth-only curve leaves the flag clear, so the steps keep the colour drawn here.
    if (!effectbirth::birthOnly(curve)) p.mFlags = u16(p.mFlags | kColourCurve);
    u32 colour;
    std::memcpy(&colour, bytes, 4);
    return colour;
  }
  return unit.pickColorInRange(r + LightField::kColourRange, r[LightField::kChannels] & 0x1F);
}

// What the light shows of its particle: the place, the colour (its alpha
// and the value as its strength: 0xFF at value 1 is the colour whole) and
// the two ranges; a spot light its axis and cone.
void placeLight(const uEffectVFR::Group& group, uEffectVFR::LightParticle& p, uEffectVFR::LightSpotPart* spot) {
  // The unit can be gone while the particle lives; there is then nothing to place.
  cUnit* unit = p.mLight.get();
  if (!unit) return;
  const u32 k = p.mKeySelect & 1;
  const u32 c = p.mColour[k];
  // The second division by 255 brings the 8-bit channels to the 0 to 1 scale. Alpha 0x80, value 2
  // and a red of 0xFF give 128 / 255 * 2, about 1.004; the result is not clamped, so bright values
  // pass 1.
  const f32 strength = f32(c >> 24) / 255.0f * p.mValueKey[k] / 255.0f;
  const ZeVector3 colour(f32((c >> 16) & 0xFF) * strength, f32((c >> 8) & 0xFF) * strength, f32(c & 0xFF) * strength);
  if (auto* point = unit->castTo<uSynchroPointLight>()) {
    point->mPos = p.mPos[k];
    // The light's own w is carried over, since the particle has nothing to put there.
    point->mColor = ZeVector4(colour.x, colour.y, colour.z, point->mColor.w);
    point->mStart = p.mRangeAKey[k];
    point->mEnd = p.mRangeBKey[k];
  } else if (auto* light = unit->castTo<uSynchroSpotLight>()) {
    light->mPos = p.mPos[k];
    light->mColor = ZeVector4(colour.x, colour.y, colour.z, light->mColor.w);
    light->mStart = p.mRangeAKey[k];
    light->mEnd = p.mRangeBKey[k];
    // Without a spot part the light keeps the rotation and cone it has.
    if (spot) {
      light->mRTMode = true;
      light->mRot = ZeVector3(spot->mAngles[k][0], spot->mAngles[k][1], spot->mAngles[k][2]);
      light->mCone = spot->mConeA[k];
      light->mSpread = spot->mConeB[k];
    }
  }
}

}  // namespace effectlight

bool uEffectVFR::isSpotLightGroup(const Group& group) { return effectlight::isSpot(group); }
uEffectVFR::LightSpotPart* uEffectVFR::getSpotPart(const Group& group, LightParticle& particle) {
  return effectlight::spotOf(group, particle);
}

// Returns true at once if the particle has a light, so it can be called each step. On false the
// particle has no light and the caller must end it.
bool uEffectVFR::attachSynchroLight(LightParticle& p, const Group& group) {
  using effectlight::LightField;
  if (p.mLight) return true;
  sUnit* units = sUnit::get();
  sEffectVFR* effects = sEffectVFR::get();
  const u8* r = group.mpParticleBlock;
  if (!units || !effects || !r || group.mParticleRoom < LightField::kEnd) return false;
  uLight* light;
  if (effectlight::isSpot(group))
    light = new uSynchroSpotLight(this);
  else
    light = new uSynchroPointLight(this);
  // A full unit heap gives none.
  if (!light) return false;
  light->setAttr(effectbytes::at<u32>(r, LightField::kAttr));
  light->mGroup = effectbytes::at<u32>(r, LightField::kGroup);
  light->setDiffuseFactor(effectbytes::at<f32>(r, LightField::kDiffuse));
  // Units in event mode put their lights on a line of their own.
  const u32 slot = (mMode & kEventMode) ? effectlight::kEventLightLineSlot : effectlight::kLightLineSlot;
  // Until the line accepts the light it belongs to this function, which must delete it on refusal.
  // Afterwards the particle reaches it only through the handle.
  if (!units->addUnit(effects->getUnitMoveLine(slot), light)) {
    delete light;
    return false;
  }
  p.mLight = light;
  return bool(p.mLight);
}

// Kills the light only while it is starting or active, so one already on its way out is not killed
// again. The handle is cleared in any case, which makes a second call harmless.
void uEffectVFR::releaseSynchroLight(LightParticle& p) {
  if (cUnit* light = p.mLight.get()) {
    const u32 state = light->getState();
    if (state == cUnit::kStateInit || state == cUnit::kStateActive) light->kill();
  }
  p.mLight.clear();
}

void uEffectVFR::initMoveLight(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags) {
  using effectlight::LightField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < LightField::kEnd || group.mRecordSize < sizeof(LightParticle)) return;
  auto& p = *reinterpret_cast<LightParticle*>(record);
  // Must come before the attach: a handle left over in the record would look like a light already
  // made.
  p.mLight.clear();
  if (!attachSynchroLight(p, group)) {
    releaseSynchroLight(p);
    p.mbAlive = 0;
    return;
  }
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  // Both keys get the birth value, so the first step finds a valid previous key whichever one it
  // writes. The same holds for the colour, size, ranges and cones below.
  p.mValueKey[0] = p.mValueKey[1] = p.mValue;
  p.mBaseColour = effectlight::drawLightColour(*this, group, p);
  p.mColour[0] = p.mColour[1] = applyBirthIntensity(p.mBaseColour, group, start);
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity);
  p.mRangeA = effectbirth::pairAt(*this, r, LightField::kRangeA);
  p.mRangeB = effectbirth::pairAt(*this, r, LightField::kRangeB);
  p.mRangeAVelocity = effectbirth::pairAt(*this, r, LightField::kRangeAVelocity);
  p.mRangeBVelocity = effectbirth::pairAt(*this, r, LightField::kRangeBVelocity);
  // One moving range is enough to set the flag; with both speeds 0 the steps leave the ranges
  // alone.
  if (p.mRangeAVelocity != 0.0f || p.mRangeBVelocity != 0.0f) p.mFlags = u16(p.mFlags | effectlight::kRangesGrow);
  // The light's ranges follow the particle's size: size 2, group scale 0.5 and a drawn range of 10
  // give 2 * 0.5 * 10 = 10.
  const f32 scaled = p.mSize[0] * group.mParticleScale;
  p.mRangeAKey[0] = p.mRangeAKey[1] = scaled * p.mRangeA;
  p.mRangeBKey[0] = p.mRangeBKey[1] = scaled * p.mRangeB;
  if (effectlight::isSpot(group)) {
    if (LightSpotPart* spot = effectlight::spotOf(group, p)) {
      for (auto& d : spot->mDirection) d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
      // The spot curve's reference is 16 bits wide.
      effectbirth::drawVector(*this, group, p, r, LightField::kSpotAngles, LightField::kSpotSpeeds,
                              s32(at<u16>(r, LightField::kSpotCurve)), effectlight::kSpotCurve, spot->mAngles,
                              spot->mAngularVelocity);
      spot->mConeA[0] = spot->mConeA[1] = effectbirth::pairAt(*this, r, LightField::kConeA);
      spot->mConeB[0] = spot->mConeB[1] = effectbirth::pairAt(*this, r, LightField::kConeB);
      spot->mConeAVelocity = effectbirth::pairAt(*this, r, LightField::kConeAVelocity);
      spot->mConeBVelocity = effectbirth::pairAt(*this, r, LightField::kConeBVelocity);
      if (spot->mConeAVelocity != 0.0f || spot->mConeBVelocity != 0.0f)
        p.mFlags = u16(p.mFlags | effectlight::kConesGrow);
      spot->mStepBits = flags;
    }
  }
  // The hook gets pointers to key 0 and may change the colour and value there, so key 1 is copied
  // again afterwards.
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, &p.mColour[0], 1, &p.mValueKey[0], &p.mPos[0]);  // slot 47
    p.mColour[1] = p.mColour[0];
    p.mValueKey[1] = p.mValueKey[0];
  }
  // Shows the birth state on the light without waiting for the first step.
  effectlight::placeLight(group, p, effectlight::spotOf(group, p));
}

// Returns false once the particle has ended, with its light released. k is the key written in this
// step and k ^ 1 the one read as the previous state.
bool uEffectVFR::updateSynchroLight(Group& group, LightParticle& p) {
  using namespace effectlight;
  const u32 k = p.mKeySelect & 1;
  LightSpotPart* spot = isSpot(group) ? spotOf(group, p) : nullptr;
  // Starts from the previous key's direction; stepParticle gets its address and may turn it, and
  // the result is stored further down.
  ZeVector3 direction = spot ? ZeVector3(spot->mDirection[k ^ 1][0], spot->mDirection[k ^ 1][1], spot->mDirection[k ^ 1][2])
                             : ZeVector3(0, 0, 0);
  // Common exit for each way the particle can end, so the light is released along with it.
  const auto end = [&p] {
    releaseSynchroLight(p);
    p.mbAlive = 0;
    return false;
  };
  u32 bits = stepParticle(group, p, spot ? &direction : nullptr);
  if (bits & kStepEnd) return end();
  f32 fade = 1.0f;
  bits = stepFade(bits, p, &fade, group);
  if (bits & kStepEnd) return end();
  // Comes after the step and fade tests, so a particle that ends there does not have a new light
  // made for it.
  if (!attachSynchroLight(p, group)) return end();
  const auto input = [&](const u8* curve) { return getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, p); };
  if (p.mFlags & kValueCurve)
    if (const u8* curve = effectupdate::paramCurve<u32>(group, effectupdate::ParamField::kValueCurve,
                                                        EffectCurve::kFloatKeySize))
      p.mValue = std::clamp(evalCurveFloat(curve, input(curve), p.mValueRandom), 0.0f, 127.0f);
  p.mValueKey[k] = p.mValue;
  if (p.mFlags & kColourCurve)
    if (const u8* curve = effectupdate::paramCurve<u16>(group, LightField::kColourCurve, EffectCurve::kVectorKeySize)) {
      u8 bytes[4];
      evalCurveVector(curve, bytes, input(curve), p.mColourRandom);
      std::memcpy(&p.mBaseColour, bytes, 4);
    }
  // The fade goes into the key only and mBaseColour stays unfaded; otherwise each step would fade
  // the colour already faded by the last.
  p.mColour[k] = (bits & kStepFaded) ? effectupdate::fadeColour(p.mBaseColour, fade, group.mFadeType) : p.mBaseColour;
  if (p.mFlags & kSizeCurve) {
    // With a size curve, mSizeVelocity is no speed: it is passed where the value curve takes its
    // random number.
    if (const u8* curve = effectupdate::paramCurve<u32>(group, effectupdate::ParamField::kSizeCurve,
                                                        EffectCurve::kFloatKeySize))
      p.mSize[k] = std::max(evalCurveFloat(curve, input(curve), p.mSizeVelocity), 0.0f);
  } else if (p.mFlags & kSizeGrows) {
    p.mSize[k] = p.mSize[k ^ 1] + p.mSizeVelocity;
  } else {
    p.mSize[k] = p.mSize[k ^ 1];
  }
  // Only a particle whose size changes ends at size 0; one with a constant size of 0 lives on.
  // Written as a negated test so that a NaN size ends it too.
  if (!(p.mSize[k] > 0.0f) && (p.mFlags & (kSizeCurve | kSizeGrows))) return end();
  // The particle ends only when both ranges are down to 0. One range may stay at 0 while the other
  // still lights: 0.5 with a speed of -0.3 goes to 0.2 and then 0.
  if (p.mFlags & kRangesGrow) {
    p.mRangeA = std::max(p.mRangeA + p.mRangeAVelocity, 0.0f);
    p.mRangeB = std::max(p.mRangeB + p.mRangeBVelocity, 0.0f);
    if (p.mRangeA <= 0.0f && p.mRangeB <= 0.0f) return end();
  }
  const f32 scaled = p.mSize[k] * group.mParticleScale;
  p.mRangeAKey[k] = p.mRangeA * scaled;
  p.mRangeBKey[k] = p.mRangeB * scaled;
  if (spot) {
    // Clearing the flag and the speeds makes the stop last: later steps take the branch without a
    // curve and add 0 to the angles.
    if (bits & kStepStopRotation) {
      p.mFlags = u16(p.mFlags & ~kSpotCurve);
      for (f32& v : spot->mAngularVelocity) v = 0.0f;
    }
    const u8* curve = (p.mFlags & kSpotCurve) ? effectupdate::paramCurve<u16>(group, LightField::kSpotCurve,
                                                                               EffectCurve::kScaledVectorKeySize)
                                              : nullptr;
    // With a curve the angles come straight from it, and mAngularVelocity feeds the evaluation
    // instead of being added.
    if (curve) {
      ZeVector3 v;
      evalCurveVectorSeeded(curve, spot->mAngularVelocity, &v, input(curve), nullptr);
      spot->mAngles[k][0] = v.x, spot->mAngles[k][1] = v.y, spot->mAngles[k][2] = v.z;
    } else {
      for (u32 a = 0; a < 3; ++a) spot->mAngles[k][a] = spot->mAngles[k ^ 1][a] + spot->mAngularVelocity[a];
    }
    // In a following group both keys take the new direction, so neither keeps the old one.
    const u32 keys = (group.mFlags & Group::kFollow) ? 2 : 1;
    for (u32 i = 0; i < keys; ++i) {
      f32* d = spot->mDirection[i == 0 ? k : k ^ 1];
      d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
    }
    spot->mStepBits = bits;
    if (p.mFlags & kConesGrow) {
      // Growing cones stop at the limits and do not end the particle: 178 with a speed of 5
      // becomes 180 and stays there.
      spot->mConeA[k] = std::clamp(spot->mConeA[k ^ 1] + spot->mConeAVelocity, 0.0f, kConeMax);
      spot->mConeB[k] = std::clamp(spot->mConeB[k ^ 1] + spot->mConeBVelocity, 0.0f, kConeMax);
    } else {
      // Even cones that do not grow must be copied, since placeLight reads key k.
      spot->mConeA[k] = spot->mConeA[k ^ 1];
      spot->mConeB[k] = spot->mConeB[k ^ 1];
    }
  }
  // Runs before placeLight, so what the hook changes in colour or value shows on the light in this
  // same step.
  if (group.mFlags & Group::kChannelMask) onParticleUpdated(group, &p.mColour[k], 1, &p.mValueKey[k], &p.current());
  placeLight(group, p, spot);
  return true;
}

// Keeps the same contract as attachSynchroLight: true at once if a decal is held, and on false the
// caller must end the particle.
bool uEffectVFR::attachDecal(Group& group, DecalParticle& p) {
  if (p.mDecal) return true;
  sUnit* units = sUnit::get();
  sEffectVFR* effects = sEffectVFR::get();
  const u8* r = group.mpParticleBlock;
  if (!units || !effects || !r || group.mParticleRoom < effectlight::kDecalEnd) return false;
  auto* decal = new uSynchroAdhesion(this);
  // A full unit heap gives none.
  if (!decal) return false;
  // In texture omit mode the decal gets material word 0 in place of the block's.
  decal->mMaterialWord = (mMode & kTextureOmitMode) ? 0u : effectbytes::at<u32>(r, effectlight::kMaterialWord);
  const u32 slot = (mMode & kEventMode) ? effectlight::kEventDecalLineSlot : effectlight::kDecalLineSlot;
  if (!units->addUnit(effects->getUnitMoveLine(slot), decal)) {
    delete decal;
    return false;
  }
  // From here the decal belongs to its unit line, and the particle holds only a handle.
  p.mDecal = decal;
  return bool(p.mDecal);
}

void uEffectVFR::releaseDecal(DecalParticle& p) {
  if (cUnit* decal = p.mDecal.get()) {
    const u32 state = decal->getState();
    if (state == cUnit::kStateInit || state == cUnit::kStateActive) decal->kill();
  }
  p.mDecal.clear();
}

void uEffectVFR::initMoveDecal(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags) {
  if (group.mRecordSize < sizeof(DecalParticle)) return;
  auto& p = *reinterpret_cast<DecalParticle*>(record);
  // Besides dropping a leftover handle, this forces attachDecal through its checks of the particle
  // block, on which the read of kDecalWord below relies.
  p.mDecal.clear();
  if (!attachDecal(group, p)) {
    releaseDecal(p);
    p.mbAlive = 0;
    return;
  }
  initMoveOriented(group, record, start, direction, flags);
  // The oriented birth can itself leave the particle dead, and the decal made before it must then
  // go too.
  if (!p.mbAlive) {
    releaseDecal(p);
    return;
  }
  // The angular velocity counts as a turn only while flag 0x80 is clear, and one non-zero axis is
  // enough.
  const bool turnSpeed = !(p.mFlags & 0x80) && (p.mAngularVelocity[0] != 0.0f || p.mAngularVelocity[1] != 0.0f ||
                                                p.mAngularVelocity[2] != 0.0f);
  const bool turns = turnSpeed || (effectbytes::at<u32>(group.mpParticleBlock, effectlight::kDecalWord) &
                                   effectlight::kDecalTurns);
  // Bit 0 marks key 0 as written, in the numbering updateDecal uses; key 1 is still unmarked at
  // birth.
  p.mDecalBits = u8(1 | (turns ? DecalParticle::kTurns : 0));
}

// Attaches before the step, unlike the light, so the particle can end for want of a decal before
// it moves. The step reports its end through mbAlive, which is why that is tested afterwards.
bool uEffectVFR::updateDecal(Group& group, DecalParticle& p) {
  if (!attachDecal(group, p)) {
    releaseDecal(p);
    p.mbAlive = 0;
    return false;
  }
  const u32 bits = updateOriented(group, p);
  if (!p.mbAlive) {
    releaseDecal(p);
    return false;
  }
  // Key 0 has bit 1 and key 1 has bit 2. If key 0 is marked and this step writes key 1, the two
  // bits go from 1 to 3; if it writes nothing, key 1's bit is cleared and the other bits stay.
  const u8 key = u8(1u << (p.mKeySelect & 1));
  p.mDecalBits = (bits & kOrientedWritten) ? u8(p.mDecalBits | key) : u8(p.mDecalBits & ~key);
  return true;
}
