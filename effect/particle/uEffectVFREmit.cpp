// The start values of a particle's birth: the fade envelope's steps and
// phase, and the start value of a fade curve.
#include <cstring>

#include "effect/uEffectVFR.h"

namespace {

uEffectVFR::RangePair envelopePair(const u8* block, u32 offset) {
  uEffectVFR::RangePair pair;
  std::memcpy(&pair.mBase, block + offset, 2);
  std::memcpy(&pair.mRange, block + offset + 2, 2);
  return pair;
}

}  // namespace

u32 uEffectVFR::getCurveFrameForRecord(u32 header, const Group& group, const ParticleHeader& particle) const {
  const u32 driver = (header >> 24) & 0x7;
  if (driver == 0 || driver >= 5) return particle.mAge;
  return getCurveFrameForGroup(header, group);
}

f32 uEffectVFR::initEnvelope(u8* record, Group& group) {
  const u8* fade = group.mpFadeBlock;
  if (!fade || group.mFadeRoom < 16 || !group.mBlockOffset[2]) return 1.0f;
  auto* particle = reinterpret_cast<ParticleHeader*>(record);
  EnvelopeBlock env;
  std::memcpy(&env, record + group.mBlockOffset[2], sizeof env);
  u32 fadeIn = pickInRange(envelopePair(fade, 0), drawRandomWord()) & 0xFFFF, hold;
  u16 curveWord;
  std::memcpy(&curveWord, fade + 12, 2);
  const u32 curveOffset = curveWord & 0xFFFEu;
  if (curveOffset && curveOffset + 4 <= group.mFadeRoom) {
    const u8* curve = fade + curveOffset;
    u32 header;
    std::memcpy(&header, curve, 4);
    const u32 random = drawRandomWord();
    hold = evalCurveU16(curve, getCurveFrameForRecord(header, group, *particle), random);
  } else {
    hold = pickInRange(envelopePair(fade, 4), drawRandomWord()) & 0xFFFF;
  }
  u32 fadeOut = pickInRange(envelopePair(fade, 8), drawRandomWord()) & 0xFFFF;
  // The life-frame volume shortens the envelope: 2 keeps it, 0 quarters it,
  // any other value halves it.
  const u32 volume = getLifeFrameVolume();
  const u32 shift = volume == 2 ? 0 : (volume == 0 ? 2 : 1);
  fadeIn >>= shift, hold >>= shift, fadeOut >>= shift;
  env.mFadeIn = u16(fadeIn), env.mHold = u16(hold), env.mFadeOut = u16(fadeOut);
  std::memcpy(&env.mWord, fade + 14, 2);
  env.mHoldByte = u8((env.mHoldByte & ~1u) | ((group.mFlags & 0x40000u) ? 1u : 0u));
  if (fadeIn) {
    env.mPhase = 0, env.mCounter = 0, env.mValue = 0.0f;
  } else if (hold) {
    env.mPhase = 1, env.mCounter = u16(hold), env.mValue = 1.0f;
  } else {
    env.mPhase = 2, env.mCounter = u16(fadeOut ? fadeOut : 1), env.mValue = 1.0f;
  }
  std::memcpy(record + group.mBlockOffset[2], &env, sizeof env);
  return env.mValue;
}

f32 uEffectVFR::initCurveScale(Group& group, u8* record) {
  const u8* curve = group.mpFadeBlock;
  u8* block = group.mBlockOffset[2] ? record + group.mBlockOffset[2] : nullptr;
  f32 value = 0.0f;
  if (curve && group.mFadeRoom >= 4 && block) {
    auto* particle = reinterpret_cast<ParticleHeader*>(record);
    const f32 seed = drawRandomUnit();
    std::memcpy(block + 4, &seed, 4);
    u32 header;
    std::memcpy(&header, curve, 4);
    value = evalCurveFloat(curve, getCurveFrameForRecord(header, group, *particle), seed);
    if (!(value > 0.0f)) value = 0.0f;
    if (!(header & 0x80000000u)) particle->mFlags = u16(particle->mFlags | 0x400u);
  }
  if (block) std::memcpy(block, &value, 4);
  return value;
}
