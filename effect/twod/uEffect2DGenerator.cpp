// 2D generators: the particle pool, set-up and start, emission and the step.
#include <cstring>

#include "core/math/ZeRandom.h"
#include "effect/particle/EffectParticleList.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "effect/twod/uEffect2D.h"

using namespace effectBytes;

namespace {

// Drives a 2D generator from raw byte blocks. setupGenerator resolves the blocks and lays out the
// per-particle memory, startGenerator derives the start values, and Generator::update then
// advances one step per call. Within a step, emitCount moves the emission state on and gives the
// number to spawn, allocParticle takes particles from the free list, and updateParticles steps the
// active list and retires the dead. initPool has to come first, because it clears the whole
// generator, block pointers included.
f32 genF32(const u8* p, u32 at) {
  f32 v;
  std::memcpy(&v, p + at, 4);
  return v;
}

// Generator block fields.
enum : u32 {
  kBlockPool = 8,
  kBlockSeed = 12,
  kBlockOffset = 16,
  kBlockDepth = 24,
  kBlockStartDelay = 28,
  kBlockPerFrame = 32,
  kBlockBursts = 36,
  kBlockBurstLength = 40,
  kBlockPause = 44,
  kBlockBurstGrowth = 48,
  kBlockPauseGrowth = 52,
  kBlockFlags = 82,
  kBlockCountCurve = 96,
  kBlockShapeCurve = 100,
};

}  // namespace

void uEffect2D::Generator::initPool(u8* pool, u32 stride, u32 count) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  mKind[1] = 4;
  mFlags = kGenActive | kGenVisible;
  mCapacity = u16(count);
  mStride = u16(stride);
  for (u32 i = 0; i < count; ++i) {
    auto* p = reinterpret_cast<Particle*>(pool + u64(i) * stride);
    p->mAge &= ~kAlive;
    effectlist::pushBack(freeList(), p);
  }
}

uEffect2D::Particle* uEffect2D::Generator::allocParticle() {
  Particle* p = effectlist::popFront(freeList());
  if (!p) return nullptr;
  // Clears the full stride, so the life and motion areas behind the Particle start at zero too;
  // initParticle leaves the motion area untouched when its block is null.
  std::memset(static_cast<void*>(p), 0, mStride);
  effectlist::pushBack(activeList(), p);
  // Counting by frame gives particles born in one step the same serial; otherwise it is the number
  // spawned before this one. The top bit starts clear and updateParticles toggles it.
  p->mSerial = (mBits & kBitsByFrame ? mSpawnFrames : mSpawned) & 0x7FFFFFFFu;
  p->mFlags = 0;
  p->mAge = kAlive;
  return p;
}

// The loops take the returned pointer as the next active particle, so p->mpNext must not be
// followed after this call.
uEffect2D::Particle* uEffect2D::Generator::unlinkParticle(Particle* p) {
  p->mAge &= ~kAlive;
  return effectlist::retire(activeList(), freeList(), p);
}

void uEffect2D::Generator::freeAllParticles() {
  for (Particle* p = mpActiveHead; p;) p = unlinkParticle(p);
}

void uEffect2D::Generator::reset() {
  mCursor = mSeed;
  mBurstAcc = mPauseAcc = 0.0f;
  const u8* gen = mpBlock[0];
  if (gen && mKind[0] == 1) {
    // Negative growth starts at the top of the range and shrinks: base 10, range 6, growth -2
    // gives 16, 14, 12, 10 and then stays at 10.
    if (genF32(gen, kBlockBurstGrowth) < 0.0f) mBurstAcc = f32(getU16(gen + kBlockBurstLength + 2));
    if (genF32(gen, kBlockPauseGrowth) < 0.0f) mPauseAcc = f32(getU16(gen + kBlockPause + 2));
  }
  mBits &= ~kBitsSustain;
  if (mpBlock[2] && (mKind[2] == 1 || mKind[2] == 2) && (getU16(mpBlock[2] + 12) & 1)) mBits |= kBitsSustain;
}

bool uEffect2D::setupGenerator(u32 k, u32 entry) {
  Generator& g = *getGenerator(k);
  const rEffect2D& r = *mpEffect2D;
  for (u32 slot = 0; slot < 4; ++slot) {
    // The low byte is the kind and the upper 24 bits the data offset: 0x00012003 means kind 3 at
    // offset 0x120. Offset 0 means no block.
    const u32 reference = r.getReference(entry, slot);
    g.mpBlock[slot] = (reference >> 8) ? r.getData() + (reference >> 8) : nullptr;
    g.mKind[slot] = u8(reference);
  }
  g.mEntry = u16(entry);
  const bool lifeArea = g.mpBlock[2] && g.mKind[2] >= 1 && g.mKind[2] <= 4;
  // Offsets from the particle's start, rounded up to 16 bytes; 0 means no life state. The motion
  // area follows the life state, or the Particle itself without one.
  g.mLifeArea = lifeArea ? u16((sizeof(Particle) + 15) & ~size_t(15)) : 0;
  g.mMotionArea =
      u16(((sizeof(Particle) + 15) & ~size_t(15)) + (lifeArea ? (sizeof(LifeState) + 15) & ~size_t(15) : 0));
  g.mpLinks = r.getLinks(entry);
  startGenerator(g);
  return g.mpLinks && (g.mpLinks->mMissing & 0xFF) == 0;
}

void uEffect2D::startGenerator(Generator& g) {
  const u8* gen = g.mpBlock[0];
  const s32 seed = s32(getU32(gen + kBlockSeed));
  // A negative seed picks a random one from 0 to 4095.
  g.mSeed = u16(seed < 0 ? ZeRandom::next() & 0xFFF : u32(seed));
  g.mCursor = g.mSeed;
  mpRandomCounter = &g.mCursor;
  g.mFlags &= ~(kGenCountCurve | kGenShapeCurve);
  g.mBits = u8((g.mBits & ~kBitsByFrame) | (getU16(gen + kBlockFlags) & 1 ? kBitsByFrame : 0));
  g.mStartDelay = u16(pickPair(gen + kBlockStartDelay) + mWaitFrame);
  g.mFrame = 0;
  g.mOrigin[0] = mPos.x + genF32(gen, kBlockOffset);
  g.mOrigin[1] = mPos.y + genF32(gen, kBlockOffset + 4);
  g.mDepth = genF32(gen, kBlockDepth);
  if (getU32(gen + kBlockCountCurve)) {
    g.mCountRandom = randomWord();
    g.mFlags |= kGenCountCurve;
  }
  if (getU32(gen + kBlockShapeCurve)) g.mFlags |= kGenShapeCurve;
  const u8* part = g.mpBlock[1];
  for (u32 pass = 0; pass < 3; ++pass) {
    const u32 w = pass < mPassNum ? getU32(part + 8 * pass) : 0;
    u32 flags = 0;
    if (w & 1) flags |= 0x40;
    if (w & 2) flags |= 0x1;
    if (w & 4) flags |= 0x2;
    if ((w & 8) || mPassNum == 3) flags |= 0x8;
    g.mPassFlags[pass] = flags;
  }
  // Has to stay last: it puts mCursor back to mSeed, so the draws made above do not shift the
  // sequence used for emission.
  g.reset();
}

u32 uEffect2D::curveInput(u32 header, const Generator& g, const Particle* p) const {
  // Bits 24 to 26 of a curve's header select its clock; the default is the particle's age without
  // the alive bit, or the generator's frame when there is no particle.
  switch ((header >> 24) & 7) {
    case 1:
      return g.mFrame;
    case 2:
      return mTimer;
    case 3: {
      const sEffectVFR* effects = sEffectVFR::get();
      return effects ? effects->getFrameCount() : 0;
    }
    default:
      return p ? p->mAge & ~kAlive : g.mFrame;
  }
}

// A burst's or a pause's length: without growth a pick from its pair;
// with it the accumulated growth over the base, held within base + range.
u32 uEffect2D::Generator::nextGrownLength(uEffect2D& unit, u32 lengthField, u32 growthField, f32& acc) {
  const u8* gen = mpBlock[0];
  const f32 growth = genF32(gen, growthField);
  if (growth == 0.0f) return unit.pickPair(gen + lengthField);
  const s32 base = getU16(gen + lengthField), range = getU16(gen + lengthField + 2);
  const s32 length = s32(acc + f32(base));
  if (length < base) return u32(base);
  if (length > base + range) return u32(base + range);
  // Reached only while the length is within bounds, so the accumulator stops moving once it has
  // passed either end.
  acc += growth;
  return u32(length);
}

u32 uEffect2D::Generator::nextBurstLength(uEffect2D& unit) {
  return nextGrownLength(unit, kBlockBurstLength, kBlockBurstGrowth, mBurstAcc);
}

u32 uEffect2D::Generator::nextPauseLength(uEffect2D& unit) {
  return nextGrownLength(unit, kBlockPause, kBlockPauseGrowth, mPauseAcc);
}

u32 uEffect2D::Generator::emitCount(uEffect2D& unit) {
  const u8* gen = mpBlock[0];
  const bool single = mKind[0] == 0;
  u32 count = 0;
  const auto endBurst = [this] {
    // A count already at 0 never reaches the done branch, so such a generator keeps starting new
    // bursts.
    if (mBurstsLeft != 0 && --mBurstsLeft == 0) {
      mFlags |= kGenDone;
      mState = kEmitDone;
    } else {
      mState = kEmitBurstStart;
    }
  };
  switch (mState) {
    case kEmitStart:
      mFrame = mSpawned = mSpawnFrames = 0;
      mCountdown = mStartDelay;
      mState = kEmitWait;
      [[fallthrough]];
    case kEmitWait:
      // A delay of 2 gives two empty calls and emits on the third; a delay of 0 falls through and
      // emits on the first.
      if (mCountdown != 0) {
        --mCountdown;
        return 0;  // the frame counter waits too
      }
      mBurstsLeft = u16(single ? 1 : unit.pickPair(gen + kBlockBursts));
      mState = kEmitBurstStart;
      [[fallthrough]];
    case kEmitBurstStart:
      mCountdown = u16(single ? 1 : nextBurstLength(unit));
      mState = kEmitting;
      [[fallthrough]];
    case kEmitting:
      if (single)
        count = 1;
      else if (mFlags & kGenCountCurve) {
        const u8* curve = gen + getU32(gen + kBlockCountCurve);
        count =
            EffectCurve::evalIntBlock(curve, unit.curveInput(getU32(curve), *this, nullptr), mCountRandom);
      } else {
        count = unit.pickPair(gen + kBlockPerFrame);
      }
      // A burst length of 0 lasts one frame, as one of 1 does.
      if (mCountdown != 0) --mCountdown;
      if (mCountdown == 0) {
        if (single) {
          mFlags |= kGenDone;
          mState = kEmitDone;
        } else {
          // The pause is also served after the last burst, before the generator counts as done. A
          // pause of 4 gives four empty calls.
          mCountdown = u16(nextPauseLength(unit));
          if (mCountdown != 0)
            mState = kEmitPause;
          else
            endBurst();
        }
      }
      break;
    case kEmitPause:
      if (mCountdown != 0) --mCountdown;
      if (mCountdown == 0) endBurst();
      break;
    default:
      break;
  }
  ++mFrame;
  return count;
}

void uEffect2D::updateOrigin(Generator& g) {
  const u8* gen = g.mpBlock[0];
  g.mOrigin[0] = mPos.x + genF32(gen, kBlockOffset);
  g.mOrigin[1] = mPos.y + genF32(gen, kBlockOffset + 4);
}

void uEffect2D::Generator::updateParticles(uEffect2D& unit) {
  for (Particle* p = mpActiveHead; p;) {
    p->mSerial ^= 0x80000000u;
    p->mAge = kAlive | ((p->mAge + 1) & ~kAlive);
    unit.updateParticle(*this, p);
    // Counted before the alive test, so a particle that dies in this step still keeps its
    // generator running for one more.
    ++mProcessed;
    p = p->isAlive() ? p->mpNext : unlinkParticle(p);
  }
}

bool uEffect2D::Generator::update(uEffect2D& unit) {
  unit.mpRandomCounter = &mCursor;
  const u32 n = emitCount(unit);
  // Must precede the spawn loop, since spawnOffset places new particles around mOrigin.
  unit.updateOrigin(*this);
  for (u32 i = 0; i < n; ++i)
    if (Particle* p = allocParticle()) {
      unit.initParticle(*this, p);
      ++mSpawned;
    }
  if (n != 0) ++mSpawnFrames;
  mProcessed = 0;
  if (mKind[1] == 0) updateParticles(unit);
  if (mProcessed != 0) return true;
  // Finished emission alone does not end the generator; it also takes a step in which no particle
  // was processed.
  if (mFlags & kGenDone) {
    mFlags &= ~(kGenActive | kGenVisible);
    return false;
  }
  return true;
}
