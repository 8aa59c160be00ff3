// Group pools and emission control: the pool's free and live lists, the
// capacity by particle volume, the two generators with their phases,
// thinning and emission by distance, the sound and vibration of a group, the
// end of life.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/app/sMain.h"
#include "effect/particle/EffectParticleList.h"
#include "effect/particle/EffectPathLengths.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/system/sEffectVFR.h"
#include "input/sVibration.h"
#include "render/camera/sCamera.h"
#include "render/model/uModel.h"

namespace {

// Copies the bytes out, so a field may lie at an offset that is not aligned for T. Nothing checks
// the length: the caller must know that offset + sizeof(T) lies inside the block.
template <class T>
T readField(const u8* block, u32 offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof(T));
  return v;
}

// Base first, range second, each a u16 in adjacent bytes.
uEffectVFR::RangePair pairAt(const u8* block, u32 offset) {
  return {readField<u16>(block, offset), readField<u16>(block, offset + 2)};
}

// The part of the thinning word: steps to skip and the carried remainder.
u32 skipOf(u32 word) { return (word >> 16) & 0x3; }
u32 remainderOf(u32 word) { return (word >> 18) & 0x3; }
// Replaces bits 16-19 only. The low 16 bits hold the sound number that startGroupSoundRequest
// keeps there, so they must pass through. Skip 2 with remainder 3 sets 0x20000 | 0xC0000 =
// 0xE0000.
u32 withThinning(u32 word, u32 skip, u32 remainder) {
  return (word & ~0xF0000u) | ((skip & 0x3) << 16) | ((remainder & 0x3) << 18);
}

ZeVector3 originOf(const uEffectVFR::Group& group) {
  return ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
}

// Start leads to delay, and delay to emission. The continuous generator also passes through the
// new phase and alternates emit with pause; the single one uses neither of those two extra states.
// Both finish in ended, or in repeat, which goes back to delay and not to start.
constexpr u32 kStateStart = 0, kStateDelay = 1, kStateNewPhase = 2, kStateEmit = 3, kStatePause = 4,
              kStateEnded = 5, kStateRepeat = 6;

}  // namespace

// Shrinks the pool to match what thinCount lets through: a quarter or a half of the count, plus a
// sixteenth of headroom. A capacity of 64 becomes 20 at volume 0 and 36 at volume 1. Pairs whose
// sum is below the divisor (4 or 2) keep the full pool, and so do generators with kKeepCapacity,
// which thinCount does not thin either.
u32 uEffectVFR::getGroupCapacity(const u8* generator, u32 particleVolume) {
  const u32 capacity = readField<u16>(generator, GeneratorField::kCapacity);
  if (generator[GeneratorField::kOptions] & GeneratorField::kKeepCapacity) return capacity;
  const u32 sum = u32(readField<u16>(generator, GeneratorField::kEmitPair)) +
                  readField<u16>(generator, GeneratorField::kEmitPair + 2);
  if (particleVolume == 0 && sum > 3) return capacity * 5 / 16;
  if (particleVolume == 1 && sum > 1) return capacity * 9 / 16;
  return capacity;
}

// The pool stays the caller's memory and must hold capacity records of recordSize bytes. Only the
// top byte of mFlags is cleared; that byte has the end, repeat and distance bits read by
// endGenerator and stepGenerator, so they have to be set after this call.
void uEffectVFR::initGroup(Group& group, u8* pool, u32 recordSize, u32 capacity) {
  group.mRecordSize = u16(recordSize);
  group.mCapacity = u16(capacity);
  group.mState = Group::kActive | Group::kDrawn | Group::kRunning;
  group.mFlags &= ~0xFF000000u;
  group.mStepCounter = 0;
  group.mEmitCounter[0] = group.mEmitCounter[1] = 0;
  group.mPhaseCount = group.mRepeatCount = 0;
  group.mPhaseAccum[0] = group.mPhaseAccum[1] = 0.0f;
  group.mParticleType = 19;
  // -1 stands for no vibration request, the value stopGroupEffects puts back.
  group.mVibration = -1;
  group.mThinning = 0;
  group.mScale = ZeVector3(1, 1, 1);
  group.mMatrix = ZeMatrix();
  group.mParticleMatrix = ZeMatrix();
  group.mWind = group.mPrevEmitterPos = group.mEmitterMove = group.mPassMove = ZeVector3(0, 0, 0);
  group.mpLiveHead = group.mpLiveTail = group.mpFreeHead = group.mpFreeTail = nullptr;
  // The list ends are already null here, so a group without a usable pool simply has no particle
  // to give and takeParticle returns null.
  if (!pool || capacity == 0 || recordSize < sizeof(ParticleHeader)) return;
  // Appended in index order and taken from the front, so a fresh pool hands out records 0, 1, 2
  // and so on.
  for (u32 i = 0; i < capacity; ++i) {
    auto* p = reinterpret_cast<ParticleHeader*>(pool + size_t(i) * recordSize);
    p->mPoolIndex = u16(i);
    p->mbAlive = 0;
    effectlist::pushBack(freeList(group), p);
  }
}

// Moves the front free record to the back of the live list, which keeps new particles in order of
// birth. An exhausted pool gives null; it never grows or evicts a live particle.
uEffectVFR::ParticleHeader* uEffectVFR::takeParticle(Group& group) {
  ParticleHeader* p = effectlist::popFront(freeList(group));
  if (!p) return nullptr;
  // Zeroed but for its previous link and pool index, which the append sets
  // and which never changes.
  const u16 index = p->mPoolIndex;
  // Clears the whole record, with the data behind the header, so nothing of the last particle
  // shows through. It must come before the append, whose links it would otherwise wipe.
  std::memset(static_cast<void*>(p), 0, group.mRecordSize);
  p->mPoolIndex = index;
  effectlist::pushBack(liveList(group), p);
  // Flag 0x20000 picks which of the two emission counters numbers this particle. The counter is
  // only read here, not advanced.
  p->mEmitIndex = group.mEmitCounter[(group.mFlags & 0x20000) ? 1 : 0];
  p->mbAlive = 1;
  return p;
}

// No memory is released: the record returns to the free list and takeParticle may hand it out
// again, so a pointer kept past this call can come to mean another particle.
uEffectVFR::ParticleHeader* uEffectVFR::unlinkParticle(Group& group, ParticleHeader* p) {
  p->mbAlive = 0;
  return effectlist::retire(liveList(group), freeList(group), p);
}

// Reads the head afresh on each turn, since unlinking it moves the next particle into its place.
void uEffectVFR::clearGroupParticles(Group& group) {
  while (group.mpLiveHead) unlinkParticle(group, group.mpLiveHead);
}

// Only the first set of types uses points, and only types 6, 15 and 17 read the particle, up to
// the byte at 419. Types not listed need nothing.
u32 uEffectVFR::getDrawScratchNeed(u32 particleType, const u8* particle, u32 points) {
  switch (particleType) {
    case 1: case 3: case 4: case 12: case 13: case 14:
      return 64 * points;
    case 6: {
      const u32 first = readField<u16>(particle, 388), last = readField<u16>(particle, 390);
      // A range that runs backwards needs no segments.
      const u32 segments = last > first ? last - first : 0;
      // The + 95 is 80 fixed bytes plus 15 to round up to 16. A range of 2 to 10 is 8 segments:
      // 320 with the top four bits clear, otherwise 415 masked down to 400.
      return (readField<u32>(particle, 368) >> 28) == 0 ? segments * 32 + 64 : (segments * 40 + 95) & ~15u;
    }
    case 15:
      // 32 fixed bytes plus 15 for rounding: counts of 4 and 2 give 128 + 80 + 47 = 255, masked to
      // 240.
      return (u32(particle[371]) * 32 + u32(particle[368]) * 40 + 47) & ~15u;
    case 17: {
      const u32 d = particle[418], e = particle[419];
      // The test for 0 matters: d * 2 - 1 is unsigned and would wrap. With d = 3 and e = 2 the
      // need is 2 * 5 * 32 = 320.
      return d ? e * (d * 2 - 1) * 32 : 0;
    }
    default:
      return 0;
  }
}

// Cuts a step's count at volumes 0 and 1, keeping its state in mThinning between steps, so it must
// be called once per emitting step. At volume 0 a steady count of 6 gives 1 with remainder 2, then
// 2 + 1 = 3 with the remainder used up, and so on in turn.
u32 uEffectVFR::thinCount(Group& group, u32 n) const {
  if (!group.mpGenerator || (group.mpGenerator[GeneratorField::kOptions] & GeneratorField::kKeepCapacity)) return n;
  const u32 volume = getParticleVolume();
  if (volume >= 2) return n;
  const u32 divisor = volume == 0 ? 4 : 2;
  u32 k = skipOf(group.mThinning), r = remainderOf(group.mThinning);
  // A step being skipped drops its count whatever its size, and leaves the remainder for later.
  if (k > 0) {
    --k;
    n = 0;
  } else if (n >= divisor) {
    if (r != 0) {
      n = r + n / divisor;
      r = 0;
    } else {
      // Less than the divisor, so at most 3, which fits the two bits it is stored in.
      r = n % divisor;
      n /= divisor;
    }
  } else if (n >= 1) {
    // Volume 0: one in (4 - n) steps; volume 1: every second step.
    k = volume == 0 ? 3 - n : 1;
    n = 1;
  }
  group.mThinning = withThinning(group.mThinning, k, r);
  return n;
}

// Without a ramp the length is random; with one it walks from call to call. Base 10, range 5 and
// ramp 2 give 10, 12, 14, then 15 for good, because the accumulator stops moving once it has left
// the range.
u32 uEffectVFR::drawEmitPhase(Group& group) {
  const u8* g = group.mpGenerator;
  const u32 base = readField<u16>(g, GeneratorField::kEmitPhase), range = readField<u16>(g, GeneratorField::kEmitPhase + 2);
  const f32 ramp = readField<f32>(g, GeneratorField::kEmitRamp);
  if (ramp == 0.0f) return pickInRange({u16(base), u16(range)}, drawRandomWord());
  const f32 v = std::trunc(group.mPhaseAccum[0] + f32(base));
  // Written as a negated comparison so that a NaN also falls back to the base.
  if (!(v >= f32(base))) return base;
  if (v > f32(base + range)) return base + range;
  group.mPhaseAccum[0] += ramp;
  return u32(v);
}

// Works as drawEmitPhase does, but on the second accumulator, so the two ramps advance
// independently. A result of 0 makes the continuous generator go on without a silent step.
u32 uEffectVFR::drawPausePhase(Group& group) {
  const u8* g = group.mpGenerator;
  const u32 base = readField<u16>(g, GeneratorField::kPausePhase),
            range = readField<u16>(g, GeneratorField::kPausePhase + 2);
  const f32 ramp = readField<f32>(g, GeneratorField::kPauseRamp);
  if (ramp == 0.0f) return pickInRange({u16(base), u16(range)}, drawRandomWord());
  const f32 v = std::trunc(group.mPhaseAccum[1] + f32(base));
  if (!(v >= f32(base))) return base;
  if (v > f32(base + range)) return base + range;
  group.mPhaseAccum[1] += ramp;
  return u32(v);
}

// With flag 0x400000 set, the end mark is held back unless force is given. Force touches nothing
// else: whether the group repeats or ends depends on 0x40000000 alone, and a repeating group does
// not get kEnded.
void uEffectVFR::endGenerator(Group& group, bool force) {
  if ((group.mFlags & 0x20000000u) && (!(group.mFlags & 0x400000u) || force)) group.mState |= Group::kEndMark;
  if (group.mFlags & 0x40000000u) {
    group.setGeneratorState(kStateRepeat);
  } else {
    group.mState |= Group::kEnded;
    group.setGeneratorState(kStateEnded);
  }
}

void uEffectVFR::resetGroupTimers(Group& group) {
  // Rewinding the counter makes the group's random draws run through the same sequence again.
  group.mRandomCounter = group.mRandomStart;
  group.mPhaseAccum[0] = group.mPhaseAccum[1] = 0.0f;
  if (group.mEmitMode == 2 && group.mpGenerator) {
    const u8* g = group.mpGenerator;
    // A falling ramp starts from the top: base 10, range 5 and ramp -2 give 15, 13, 11 and then
    // hold at 10.
    if (readField<f32>(g, GeneratorField::kEmitRamp) < 0.0f)
      group.mPhaseAccum[0] = readField<u16>(g, GeneratorField::kEmitPhase + 2);
    if (readField<f32>(g, GeneratorField::kPauseRamp) < 0.0f)
      group.mPhaseAccum[1] = readField<u16>(g, GeneratorField::kPausePhase + 2);
  }
  // Fade types 1 and 2 start held by their block's word at 12.
  group.mFlags &= ~(0x40000u | 0x10000000u);
  // The word at 12 ends at byte 16, hence the check on the room before it is read.
  if ((group.mFadeType == 1 || group.mFadeType == 2) && group.mpFadeBlock && group.mFadeRoom >= 16 &&
      (readField<u32>(group.mpFadeBlock, 12) & 1))
    group.mFlags |= 0x40000u;
}

// Scales the count by the distance from the reference point: 3 units at a rate of 0.5 with a count
// of 4 give 6. An emitter standing still yields 1, not 0, so the caller must not pass on a step
// that emits nothing.
u32 uEffectVFR::countByDistance(const Group& group, u32 count) {
  const ZeVector3 origin = originOf(group);
  const ZeVector3 reference =
      group.mpGenerator[GeneratorField::kDistanceRef] == 2 ? group.mSecondRefPos : group.mPrevEmitterPos;
  const ZeVector3 d = origin - reference;
  const f64 distance = std::sqrt(f64(d.x) * d.x + f64(d.y) * d.y + f64(d.z) * d.z);
  const f64 n = std::trunc(distance * readField<f32>(group.mpGenerator, GeneratorField::kDistanceRate) * count);
  // Saturated (a jump across the world is not a wrapped count) and at least one.
  if (!(n >= 1.0)) return 1;
  return n >= 4294967295.0 ? 0xFFFFFFFFu : u32(n);
}

// Gives one emission per pass. The cases fall through, so a delay of 0 emits in the very first
// step, while a delay of 2 is silent for two steps and emits in the third.
u32 uEffectVFR::stepSingleGenerator(Group& group) {
  switch (group.getGeneratorState()) {
    case kStateStart:
      group.mStepCounter = 0;
      group.mEmitCounter[0] = group.mEmitCounter[1] = 0;
      group.mPhaseCount = s16(group.mStartDelay);
      group.setGeneratorState(kStateDelay);
      [[fallthrough]];
    case kStateDelay:
      if (group.mPhaseCount > 0) {
        --group.mPhaseCount;
        return 0;
      }
      startGroupSoundRequest(group);
      group.setGeneratorState(kStateEmit);
      [[fallthrough]];
    case kStateEmit:
      ++group.mStepCounter;
      endGenerator(group, false);
      return 1;
    case kStateRepeat:
      ++group.mStepCounter;
      // Going back to the delay state and not to start keeps the step and emission counters
      // running over repeats. Even a drawn delay of 0 costs this one silent step.
      group.mPhaseCount = s16(pickInRange(pairAt(group.mpGenerator, GeneratorField::kRepeatDelay), drawRandomWord()));
      group.setGeneratorState(kStateDelay);
      return 0;
    case kStateEnded:
      ++group.mStepCounter;
      return 0;
    default:
      return 0;
  }
}

// An emit phase of 3 with a pause of 2 emits in steps 1 to 3, is silent in 4 and 5, and draws new
// lengths in step 6. An emit phase of 0 still emits once, since the count is tested after it is
// lowered.
u32 uEffectVFR::stepContinuousGenerator(Group& group) {
  const u8* g = group.mpGenerator;
  // The repeat count after a pause: end, or a new emit phase.
  auto afterPause = [&group]() {
    // A count of 0 repeats without end, as the first test keeps it from being lowered. A count of
    // 2 gives two emit phases, and the end comes only after the second one's pause.
    if (group.mRepeatCount != 0 && --group.mRepeatCount == 0)
      endGenerator(group, false);
    else
      group.setGeneratorState(kStateNewPhase);
  };
  switch (group.getGeneratorState()) {
    case kStateStart:
      // Clears the skip and remainder but keeps the sound number. A repeat does not come through
      // here, so its thinning carries on.
      group.mThinning = withThinning(group.mThinning, 0, 0);
      group.mStepCounter = 0;
      group.mEmitCounter[0] = group.mEmitCounter[1] = 0;
      group.mPhaseCount = s16(group.mStartDelay);
      group.setGeneratorState(kStateDelay);
      [[fallthrough]];
    case kStateDelay:
      if (group.mPhaseCount > 0) {
        --group.mPhaseCount;
        return 0;
      }
      startGroupSoundRequest(group);
      group.mRepeatCount = s16(pickInRange(pairAt(g, GeneratorField::kRepeatPair), drawRandomWord()));
      group.setGeneratorState(kStateNewPhase);
      [[fallthrough]];
    case kStateNewPhase:
      // Base plus range can pass the s16 limit; unclamped, the count could turn negative and cut
      // the phase to one step.
      group.mPhaseCount = s16(std::min<u32>(drawEmitPhase(group), 0x7FFF));
      group.setGeneratorState(kStateEmit);
      [[fallthrough]];
    case kStateEmit: {
      // The emission curve, or the pair.
      u32 n;
      // An offset of 0 means the block has no curve; any other is counted from the start of the
      // generator block.
      if ((group.mState & Group::kEmitCurve) && readField<u32>(g, GeneratorField::kEmitCurve)) {
        const u8* curve = g + readField<u32>(g, GeneratorField::kEmitCurve);
        n = evalCurveU16(curve, getCurveFrameForGroup(readField<u32>(curve, 0), group), group.mEmitCurveSeed);
      } else {
        n = pickInRange(pairAt(g, GeneratorField::kEmitPair), drawRandomWord());
      }
      n = thinCount(group, n);
      // The count is settled before the phase is closed, so the last step of a phase still emits.
      // Steps thinned to 0 use up the phase like any other.
      if (--group.mPhaseCount <= 0) {
        const u32 pause = drawPausePhase(group);
        group.mPhaseCount = s16(std::min<u32>(pause, 0x7FFF));
        group.setGeneratorState(kStatePause);
        // Moves on at once; left in the pause state, a pause of 0 would still cost one silent
        // step.
        if (pause == 0) afterPause();
      }
      ++group.mStepCounter;
      return n;
    }
    case kStatePause:
      if (--group.mPhaseCount <= 0) afterPause();
      ++group.mStepCounter;
      return 0;
    case kStateEnded:
      ++group.mStepCounter;
      return 0;
    case kStateRepeat:
      ++group.mStepCounter;
      group.mPhaseCount = s16(pickInRange(pairAt(g, GeneratorField::kRepeatDelay), drawRandomWord()));
      group.setGeneratorState(kStateDelay);
      return 0;
    default:
      return 0;
  }
}

// One view in the mask seeing either the sphere or the box is enough. With no camera system the
// answer is false, which makes stepGenerator pause the group.
bool uEffectVFR::isGroupBoundsVisible(const Group& group) const {
  const u32 options = readField<u32>(group.mpGenerator, GeneratorField::kOptions);
  const sCamera* cameras = sCamera::get();
  if (!cameras) return false;
  const ZeVector3 p = originOf(group);
  const u32 views = getTransView();
  for (u32 n = 0; n < 8; ++n) {
    if (!(views & (1u << n))) continue;
    if (options & GeneratorField::kBoundSphere) {
      ZeSphere sphere;
      // The radius travels in the fourth component of the centre.
      sphere.c = ZeVector3(p.x, p.y, p.z, readField<f32>(group.mpGenerator, GeneratorField::kRadius));
      if (cameras->isSphereVisible(n, sphere)) return true;
    }
    if (options & GeneratorField::kBoundBox) {
      ZeAABB box;
      const f32* lo = reinterpret_cast<const f32*>(group.mpGenerator + GeneratorField::kBoxMin);
      const f32* hi = reinterpret_cast<const f32*>(group.mpGenerator + GeneratorField::kBoxMax);
      f32 l[3], h[3];
      std::memcpy(l, lo, sizeof(l));
      std::memcpy(h, hi, sizeof(h));
      // The box is only shifted by the group's origin, not turned with its matrix, so its limits
      // are offsets along the world axes.
      box.min = ZeVector3(p.x + l[0], p.y + l[1], p.z + l[2]);
      box.max = ZeVector3(p.x + h[0], p.y + h[1], p.z + h[2]);
      if (cameras->isAabbVisible(n, box)) return true;
    }
  }
  return false;
}

// Returns how many particles to emit in this step. The matrix is brought up to date first, because
// both the bounds test and the emission by distance measure from its origin.
u32 uEffectVFR::stepGenerator(Group& group) {
  group.mFlags ^= Group::kWorldVectorSlot;
  // Must be set before the generator draws its random values, so that they advance this group's
  // counter and not another's.
  mpDrawCounter = &group.mRandomCounter;
  const ZeVector3 before = originOf(group);
  updateGroup(group);
  if (!isParentLost()) updateGroupMatrix(group);
  // Added up, not assigned, so the movement of several steps collects here.
  group.mEmitterMove += originOf(group) - before;
  if (!group.mpGenerator) return 0;
  const u32 options = readField<u32>(group.mpGenerator, GeneratorField::kOptions);
  // The running bit is set as well as cleared, so a group resumes when it comes back into view.
  // Flag 0x4000 exempts a group, and nothing is changed while the unit is in its start mode.
  if ((mMode & kBoundaryPauseMode) && !(mMode & kModeStart) && !(group.mFlags & 0x4000) &&
      (options & (GeneratorField::kBoundSphere | GeneratorField::kBoundBox))) {
    if (isGroupBoundsVisible(group))
      group.mState |= Group::kRunning;
    else
      group.mState &= u16(~Group::kRunning);
  }
  // A paused group keeps its generator state and counters and goes on from there, though its
  // matrix has still followed the emitter.
  if (!(group.mState & Group::kRunning)) return 0;
  u32 count = 0;
  if (group.mEmitMode == 1)
    count = stepSingleGenerator(group);
  else if (group.mEmitMode == 2)
    count = stepContinuousGenerator(group);
  if (group.mpExtra) stepMoveTypeData(group);
  // Silent steps are left out, because countByDistance returns at least 1 and would turn them into
  // emissions.
  if (count != 0 && (group.mFlags & 0x80000000u)) count = countByDistance(group, count);
  return count;
}

void uEffectVFR::startGroupSoundRequest(Group& group) {
  if (!group.mpSoundRequest) return;
  group.mState |= Group::kSoundStarted;
  const u32 number = group.mpGenerator ? readField<u16>(group.mpGenerator, GeneratorField::kSoundNo) : 0;
  // Kept in the low half of the word so that stopGroupEffects stops the same number that was
  // started.
  group.mThinning = (group.mThinning & ~0xFFFFu) | number;
  playGroupSound(group, group.mpSoundRequest, number);
}

// Each running bit is cleared along with its effect, so a second call stops nothing twice.
void uEffectVFR::stopGroupEffects(Group& group) {
  if (group.mState & Group::kVibrationRunning) {
    if (sVibration* vibration = sVibration::get()) vibration->stopRequest(group.mVibration);
    group.mVibration = -1;
  }
  group.mState &= u16(~(0x10 | Group::kVibrationRunning));
  if (group.mpSoundRequest && (group.mState & Group::kSoundStarted)) {
    group.mState &= u16(~Group::kSoundStarted);
    stopGroupSound(group, group.mpSoundRequest, group.mThinning & 0xFFFF);
  }
}

// Clears the zone pointer after freeing it, so the group keeps no stale address. The particles are
// not touched here.
void uEffectVFR::releaseGroup(Group& group) {
  stopGroupEffects(group);
  freeWork(group.mpZone);
  group.mpZone = nullptr;
}

// True only for end type 1, where nothing else is done; types 0 and 2 do their work here and
// return false, and unknown types do nothing.
bool uEffectVFR::onLifeEnd() {
  switch (mEndType) {
    case 0:
      finish();
      return false;
    case 1:
      return true;
    case 2:
      keepHoldOff();
      return false;
    default:
      return false;
  }
}

f32 uEffectVFR::buildPolylineLengths(const ZeVector3* points, u32 n, bool closed, f32* out, u32 room) {
  return EffectPath::measurePolyline(points, n, closed, out, room);
}

namespace {

// Null when the group has no resources, no strip or a resource of another kind; the kind check is
// what permits the static_cast.
const rEffectStrip* moveStripOf(const uEffectVFR::Group& group) {
  const cResource* strip = group.mpResources ? group.mpResources->mpMoveStrip : nullptr;
  return strip && strip->isKindOf(&rEffectStrip::DTI) ? static_cast<const rEffectStrip*>(strip) : nullptr;
}

}  // namespace

// The path word packs the part number in its upper 16 bits, the posed bit 0x4000 and the kind in
// its low byte. Posing also needs a parent with the model status, and room in the extra block for
// the points behind the length table.
bool uEffectVFR::isPathPosed(const Group& group) const {
  const u8* m = group.mpMotionBlock;
  if (!m || !getParent() || !(mControl & kStatusParentModel)) return false;
  const u32 word = readField<u32>(m, MotionField::kPathWord);
  if (!(word & 0x4000)) return false;
  const rEffectStrip* strip = moveStripOf(group);
  const u32 samples = getPathSampleCount(strip, word, std::max<u32>(readField<u16>(m, MotionField::kSamples), 1));
  // Held in 64 bits so that the byte count cannot wrap before it is compared with the block's
  // size.
  const u64 points = strip ? strip->getPointNum(word >> 16) : 0;
  return getPathTableSize(samples) + points * sizeof(ZeVector3) <= group.mExtraSize;
}

void uEffectVFR::buildPathLengths(Group& group, bool first) {
  const u8* m = group.mpMotionBlock;
  f32* table = reinterpret_cast<f32*>(group.mpExtra);
  if (!m || !table) return;
  const u32 word = readField<u32>(m, MotionField::kPathWord), part = word >> 16;
  const u32 perSegment = readField<u16>(m, MotionField::kSamples);
  const rEffectStrip* strip = moveStripOf(group);
  // The table the binding sized: max(S, 1) entries a segment, never more
  // than the block holds.
  const u32 samples = getPathSampleCount(strip, word, std::max<u32>(perSegment, 1));
  const u32 room = u32(std::min<size_t>(samples, group.mExtraSize / sizeof(f32)));
  const u32 n = strip ? strip->getPointNum(part) : 0;
  const bool posed = isPathPosed(group);
  // A posed path follows its parent's model and is measured anew on each call; any other is
  // measured once and its table kept.
  if (!posed && !first) return;
  ZeVector3* points = nullptr;
  if (posed) {
    // The same offset that isPathPosed allowed for; change the layout in both or the points will
    // run past the block.
    points = reinterpret_cast<ZeVector3*>(group.mpExtra + getPathTableSize(samples));
  } else if (sEffectVFR* effects = sEffectVFR::get(); effects && n) {
    // The calling job thread's slice, so units stepped on different threads
    // share no scratch; a thread without a number has a slice of its own.
    const s32 thread = sMain::getJobThreadNo();
    points = static_cast<ZeVector3*>(effects->getViewRecord(thread < 0 ? sEffectBase::kNoThreadRecord : thread,
                                                            u32(sizeof(ZeVector3) * n)));
  }
  // What the measure leaves (no samples, a kind it does not know) reads
  // as a path of no length.
  std::memset(table, 0, size_t(room) * sizeof(f32));
  // Leaves the zeroed table in place.
  if (!points) return;
  s32 joint = group.mpGenerator ? readField<s32>(group.mpGenerator, GeneratorField::kJoint) : -1;
  // A negative joint falls back to the parent's number, and to 0 if that is negative too.
  if (joint < 0) joint = std::max(mParentNo, 0);
  uModel* model = posed ? dynamic_cast<uModel*>(getParent()) : nullptr;
  strip->getPartPositions(part, ZeVector3(1, 1, 1), model, joint, points, n);
  // A polyline takes as many equal steps a segment as the curves take
  // samples, so every kind's table is read alike: S entries a segment.
  EffectPath::measurePath(points, n, word & 0xFF, word & 0x800, perSegment, std::max<u32>(perSegment, 1), table,
                          room);
}

// Clearing kPathPrepared makes the next call build from scratch again. With step false a chain is
// not advanced, while the path lengths of kind 3 are handled the same either way.
void uEffectVFR::stepMoveTypeData(Group& group, bool step) {
  const bool first = !(group.mFlags & kPathPrepared);
  if (group.mMotionKind == 3) {
    buildPathLengths(group, first);
  } else if (group.mMotionKind == 4) {
    if (first)
      resetGroupChain(group);
    else if (ChainRecord* chain = step ? getGroupChain(group) : nullptr)
      updateGroupChain(group, *chain);
  }
  // Set for every motion kind, and only after the first-time work above has been done.
  group.mFlags |= kPathPrepared;
}
