// The effect units' random draws, the particle pass of an element and the
// particle life factor.
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"

using effectset::ElementWork;
using effectset::LifeKeyRecord;
using effectset::LifeRecord;
using effectset::Particle;

namespace {

// Reads 0 while there is no effect system, so oscillation and key tracks timed by this count stay
// at their start.
u32 systemFrameCount() {
  const sEffect* system = sEffect::get();
  return system ? system->getFrameCount() : 0;
}

bool elementHolds(const ElementWork& element) { return element.mMode & ElementWork::kModeHold; }

}  // namespace

// Mask bits 0 to 3 select the flags 0x80, 0x01, 0x04 and 0x08, and one random bit sets or clears
// each selected flag. Mask 5 rerolls 0x80 and 0x04. An unselected flag draws nothing, so the mask
// also decides how far the random sequence moves.
u8 uEffectEdit::randomizePatternFlags(u8 flags, u32 mask) {
  static constexpr u8 kFlag[4] = {0x80, 0x01, 0x04, 0x08};
  for (u32 k = 0; k < 4; ++k) {
    if (!(mask & (1u << k))) continue;
    flags = u8((randomWord() & 1) ? (flags | kFlag[k]) : (flags & ~kFlag[k]));
  }
  return flags;
}

// Weight u = 1 gives pair[0] and u = 0 gives pair[1]; channels outside the mask keep pair[0]. With
// channel bytes 200 and 100 and u = 0.25 the result is 0.75 * 100 + 0.25 * 200 = 125.
u32 uEffectEdit::randomColor(const u32 pair[2], u32 mask) {
  const u32 a = pair[0], b = pair[1];
  if (!(mask & 0xF)) return a;
  // Channel shifts of red, green, blue, alpha in 0xAARRGGBB.
  static constexpr u32 kShift[4] = {16, 8, 0, 24};
  u32 out = a;
  f32 u = randomUnit();
  for (u32 k = 0; k < 4; ++k) {
    if (mask & (1u << k)) {
      const u32 ca = (a >> kShift[k]) & 0xFF, cb = (b >> kShift[k]) & 0xFF;
      const u32 c = u32((1.0f - u) * f32(cb) + u * f32(ca));
      out = (out & ~(0xFFu << kShift[k])) | (c << kShift[k]);
    }
    // Bit 0x10 gives the channels separate weights. The draw also follows an unselected channel,
    // so the call then takes four draws whichever channels are chosen.
    if ((mask & 0x10) && k < 3) u = randomUnit();
  }
  return out;
}

f32 uEffectEdit::oscillate(const ElementWork& element, const Particle& particle) {
  if (particle.mOscFrequency == 0) return randomSigned();
  u32 source = 0;
  // The motion element has a null mpParam and lands on source 0, whose phase stays 0.
  switch (element.mpParam ? element.mpParam[effectset::kParamOscillationSource] : 0) {
    case 1: source = particle.mAge; break;
    case 2: source = element.mElementFrame; break;
    case 3: source = mTimer; break;
    case 5: source = systemFrameCount(); break;
    default: break;
  }
  // The product in 32 bits, rounded once through a float.
  const s32 phase = s32(f32(s32(source * u32(particle.mOscFrequency))));
  // The quarter turn makes this a cosine, so phase 0 yields 1, and the mask wraps negative or
  // large phases. At frequency 16 the 4096 steps of a turn take 256 counts.
  return ZeMath::sinTable[(u32(phase) + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
}

u32 uEffectEdit::applyLifeFade(u32 colour, const ElementWork& element, f32 factor) {
  auto scale = [&](u32 shift) {
    const u32 c = u32(f32((colour >> shift) & 0xFF) * factor);
    // Masking c keeps a factor above 1 from spilling into the neighbouring channel.
    colour = (colour & ~(0xFFu << shift)) | ((c & 0xFF) << shift);
  };
  switch (element.mLifeMode) {
    case effectset::kLifeFrameAlpha:
    case effectset::kLifeKeyAlpha:
      scale(24);
      break;
    case effectset::kLifeFrameColour:
    case effectset::kLifeKeyColour:
      scale(16), scale(8), scale(0);
      break;
    default:
      break;
  }
  return colour;
}

u32 uEffectEdit::stepLife(u32 flags, const ElementWork& element, Particle& particle, f32* factor) {
  LifeRecord& life = *particle.block<LifeRecord>(element.mLifeOffset);
  if (flags & kStepLanded) life.mHoldFlag &= u8(~1u);
  const bool held = elementHolds(element) && (life.mHoldFlag & 1);
  // Without a fade-out the state goes straight to kOver, and the next step reports the death
  // through the default case.
  auto endHold = [&] {
    if (life.mFadeOut > 0) {
      life.mState = LifeRecord::kFadingOut;
      life.mCounter = life.mFadeOut;
    } else {
      life.mState = LifeRecord::kOver;
    }
  };
  switch (life.mState) {
    case LifeRecord::kFadingIn:
      ++life.mCounter;
      if (life.mCounter < life.mFadeIn) {
        life.mFactor = f32(life.mCounter) / f32(life.mFadeIn);
      } else {
        life.mFactor = 1.0f;
        if (life.mHold > 0) {
          life.mState = LifeRecord::kHolding;
          life.mCounter = life.mHold;
        } else if (held) {
          life.mState = LifeRecord::kHolding;
          // A count of 1 makes the first step after the hold bit clears end the hold.
          life.mCounter = 1;
        } else {
          endHold();
        }
      }
      flags |= kStepFade;
      break;
    case LifeRecord::kHolding:
      if (held) {
        // The hold word counts; at 0 the particle holds while the bit lasts.
        if (life.mHoldWord > 0 && --life.mHoldWord == 0) life.mCounter = 0;
      } else {
        --life.mCounter;
      }
      if (life.mCounter == 0) endHold();
      break;
    case LifeRecord::kFadingOut:
      // A fade-out of 4 gives 0.75, 0.5 and 0.25, then 0 with the death reported in that same
      // step.
      --life.mCounter;
      if (life.mCounter > 0) {
        life.mFactor = f32(life.mCounter) / f32(life.mFadeOut);
        flags |= kStepFade;
      } else {
        life.mFactor = 0.0f;
        life.mState = LifeRecord::kOver;
        flags |= kStepDead;
      }
      break;
    default:
      flags |= kStepDead;
      break;
  }
  *factor = life.mFactor;
  return flags;
}

// A time base other than 2, 3 or 5 means the particle's age, or 0 when no particle is given.
u32 uEffectEdit::getKeyCount(u32 timeBase, const ElementWork& element, const Particle* particle) const {
  switch (timeBase) {
    case 2: return element.mElementFrame;
    case 3: return mTimer;
    case 5: return systemFrameCount();
    default: return particle ? particle->mAge : 0;
  }
}

u32 uEffectEdit::stepLifeKey(const ElementWork& element, Particle& particle, f32* factor, u32 flags) {
  LifeKeyRecord& life = *particle.block<LifeKeyRecord>(element.mLifeOffset);
  const u8* track = getKeyRecord(element, effectset::kLifeKeySlot);
  if (!track) {
    life.mFactor = *factor = 0.0f;
    return flags | kStepDead;
  }
  const sEffect::KeyTrackHeader h = sEffect::KeyTrackHeader::read(track);
  const u32 time = getKeyCount(h.mTimeBase, element, &particle);
  f32 f = sEffect::evalKeyFloat(track, time, life.mRandom);
  // applyLifeFade converts its product to unsigned, which is undefined for a negative factor.
  if (f < 0.0f) f = 0.0f;
  life.mFactor = *factor = f;
  flags |= kStepFade;
  // A zero in the middle of a track does not kill: the time must also have reached the frame of
  // the last key. Looping tracks, and tracks ending above zero, never end the life here.
  if (!h.mLoop && f == 0.0f) {
    const u8* last = track + sEffect::kKeyTrackHeader + u64(h.mKeyNum - 1) * sEffect::KeyF32::kStride;
    u32 lastFrame;
    std::memcpy(&lastFrame, last, sizeof lastFrame);
    if (time >= lastFrame) flags |= kStepDead;
  }
  return flags;
}

u32 uEffectEdit::stepLifeAny(u32 flags, const ElementWork& element, Particle& particle, f32* factor) {
  switch (element.mLifeMode) {
    case effectset::kLifeFrameAlpha:
    case effectset::kLifeFrameColour:
      return stepLife(flags, element, particle, factor);
    case effectset::kLifeKeyAlpha:
    case effectset::kLifeKeyColour:
      return stepLifeKey(element, particle, factor, flags);
    default:
      *factor = 1.0f;
      return flags;
  }
}

void uEffectEdit::updateParticle(ElementWork* element, Particle* particle) {
  // The per-type updates add motion, keys and the drawn state; what every
  // type shares is the life step, which alone decides death here.
  f32 factor;
  if (stepLifeAny(0, *element, *particle, &factor) & kStepDead) particle->mAlive = 0;
}

void uEffectEdit::runParticlePass(ElementWork* element) {
  if (element->mType > effectset::kLightUnit) return;
  u32 visited = 0;
  Particle* p = element->mpLiveFirst;
  while (p) {
    // Read before the update, because retiring p may change its links.
    Particle* next = p->mpNext;
    if (next) __builtin_prefetch(next);
    // Flips which of the particle's two state buffers is current; the draw code reads the same
    // bit.
    p->mBuffer ^= 1;
    ++p->mAge;
    updateParticle(element, p);
    ++visited;
    if (!p->mAlive) effectset::retireParticle(*element, p);
    p = next;
  }
  element->mLiveNum = u16(visited);
}
