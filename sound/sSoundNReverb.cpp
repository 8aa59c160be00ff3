// The reverb units and the sound system's part in them: the three main units
// on send bus 0, the zone units of slots 1 to 3, and the environment records
// that configure them. Units run on the mixer thread under the mix lock;
// nothing here allocates while processing.
#include "sound/sSoundNReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"

namespace {
// Both numbers count blocks of kBlockFrames floats from the start of the mix area: setupReverb
// places send bus a at block 12 + a, so the four buses fill blocks 12 to 15.
constexpr u32 kSendBusBuffer = 12;       // first of the four send buses in the mix area
constexpr u32 kReverbOutputBuffer = 56;  // the main units' shared output in the mix area
// Bit j stands for output channel j in the order L, R, C, LFE, SL, SR, so L and SL give 1 + 16 =
// 17, and R and SR give 2 + 32 = 34.
constexpr u32 kMaskStereoLeft = 17;      // L, SL
constexpr u32 kMaskStereoRight = 34;     // R, SR
constexpr u32 kMaskLeft = 1;
constexpr u32 kMaskRight = 2;
constexpr u32 kMaskSurround = 48;  // SL, SR
// Scales the early tap against the late one: a balance of 0.5 gives the early reflections 0.5 *
// 0.25 = 0.125 and the late part 0.5.
constexpr f32 kEarlyShare = 0.25f;
constexpr f64 kDecayLevel = 0.001;  // 60 dB

// Sizes are in bytes, frames in floats. The process methods use this on their own output and on
// what they pulled, so a null or short buffer ends in a null result, not an overrun.
bool reverbHolds(const sSoundN::BufferDesc* buffer, u32 frames) {
  return buffer && buffer->mpData && buffer->mSize >= frames * sizeof(f32);
}

// Length in floats, 0 without a ring. Callers must rule out 0 before using it as a divisor.
u32 reverbRingLength(const sSoundN::BufferDesc* ring) {
  return ring && ring->mpData ? ring->mSize / sizeof(f32) : 0;
}

// A record value within limits; NaN gives the lower limit.
f32 reverbLimited(f32 v, f32 lo, f32 hi) { return v >= lo ? std::min(v, hi) : lo; }

// A length in frames: truncated toward zero, within 1..96,000 (NaN gives 1).
u32 reverbFramesWithin(f64 v) {
  // Written as a negated comparison because NaN fails every ordering test; v < 1.0 would let it
  // through to the cast, which is undefined for NaN.
  if (!(v >= 1.0)) return 1;
  return v >= f64(sSoundN::ReverbUnit::kLengthMax) ? sSoundN::ReverbUnit::kLengthMax : u32(v);
}
}  // namespace

// ------------------------------------------------------------------ mix unit

bool sSoundN::MixUnit::addTap(DSPUnit* unit, f32 gain) {
  // The channel count comes from the first tap alone, and process indexes later taps by that
  // count, so they must deliver at least as many channels.
  if (mTapNum >= kTapMax || !unit) return false;
  if (mTapNum == 0) mChannelNum = std::min(unit->getChannelNum(), kChannelMax);
  mpTaps[mTapNum] = unit;
  mTapGains[mTapNum] = gain;
  ++mTapNum;
  return true;
}

void sSoundN::MixUnit::reset() {
  DSPUnit::reset();
  for (u32 i = 0; i < mTapNum; ++i) mpTaps[i]->reset();
}

void sSoundN::MixUnit::begin() {
  DSPUnit::begin();
  for (u32 i = 0; i < mTapNum; ++i) mpTaps[i]->begin();
}

void sSoundN::MixUnit::end() {
  DSPUnit::end();
  for (u32 i = 0; i < mTapNum; ++i) mpTaps[i]->end();
}

sSoundN::BufferDesc* sSoundN::MixUnit::process(u32 frames) {
  // Output buffers are checked before any tap is pulled. One failing tap makes the whole result
  // null, even if earlier taps were already mixed in.
  if (!mpBuffers) return nullptr;
  for (u32 c = 0; c < mChannelNum; ++c)
    if (!reverbHolds(&mpBuffers[c], frames)) return nullptr;
  bool first = true;
  for (u32 i = 0; i < mTapNum; ++i) {
    // A muted tap isn't pulled at all, so it costs nothing, and this mix doesn't move its delay
    // lines on.
    if (mTapGains[i] == 0.0f) continue;
    // Each tap is used before the next is pulled: taps may share a buffer.
    BufferDesc* in = pull(mpTaps[i], frames);
    if (!in) return nullptr;
    // The first audible tap overwrites the buffer and later ones add to it, which saves clearing
    // it beforehand.
    const f32 gain = mTapGains[i] * mMasterGain;
    for (u32 c = 0; c < mChannelNum; ++c) {
      if (!reverbHolds(&in[c], frames)) return nullptr;
      if (first)
        scaledCopy(mpBuffers[c].mpData, in[c].mpData, frames, gain);
      else
        mixAdd(mpBuffers[c].mpData, in[c].mpData, frames, gain);
    }
    first = false;
  }
  // With every tap muted, nothing has written the buffer, so it is filled with silence rather than
  // handed on with old contents.
  if (first)
    for (u32 c = 0; c < mChannelNum; ++c) std::fill(mpBuffers[c].mpData, mpBuffers[c].mpData + frames, 0.0f);
  return mpBuffers;
}

// ---------------------------------------------------------------- delay unit

void sSoundN::DelayUnit::reset() {
  DSPUnit::reset();
  const u32 length = reverbRingLength(mpRing);
  // The delay is the gap between the two positions, fixed here because process moves both by the
  // same amount. With a delay of 480, reading starts at 0 and writing at 480, so the first 480
  // frames out are silence.
  mReadPos = 0;
  mWritePos = length ? mDelay % length : 0;
  if (length) std::fill(mpRing->mpData, mpRing->mpData + length, 0.0f);
}

sSoundN::BufferDesc* sSoundN::DelayUnit::process(u32 frames) {
  const u32 length = reverbRingLength(mpRing);
  if (!mpInput || !reverbHolds(mpBuffers, frames) || length < frames) return nullptr;
  BufferDesc* in = pull(mpInput, frames);
  if (!reverbHolds(in, frames)) return nullptr;
  // Writing first lets a delay shorter than a block read samples of this same block. The delay
  // plus one block must fit in the ring, or the write would overwrite frames not yet read.
  ringWrite(mpRing->mpData, length, mWritePos, in->mpData, frames);
  ringRead(mpBuffers->mpData, mpRing->mpData, length, mReadPos, frames, 1.0f);
  // A modulo, not a mask, since this ring's length need not be a power of two (ReverbUnit uses
  // 24000). Positions move only after a good pull, so a failed block leaves them as they were.
  mReadPos = (mReadPos + frames) % length;
  mWritePos = (mWritePos + frames) % length;
  return mpBuffers;
}

// ------------------------------------------------------------ multi-tap unit

void sSoundN::MultiTapUnit::reset() {
  DSPUnit::reset();
  // Unlike DelayUnit, no delay is folded into a position here: process works out each tap's start
  // afresh, so changed tap delays act from the next block.
  mWritePos = 0;
  const u32 length = reverbRingLength(mpRing);
  if (length) std::fill(mpRing->mpData, mpRing->mpData + length, 0.0f);
}

sSoundN::BufferDesc* sSoundN::MultiTapUnit::process(u32 frames) {
  const u32 length = reverbRingLength(mpRing);
  if (!mpInput || !reverbHolds(mpBuffers, frames) || length < frames) return nullptr;
  BufferDesc* in = pull(mpInput, frames);
  if (!reverbHolds(in, frames)) return nullptr;
  ringWrite(mpRing->mpData, length, mWritePos, in->mpData, frames);
  bool first = true;
  for (u32 k = 0; k < kTapNum; ++k) {
    if (mTapGains[k] == 0.0f) continue;
    // Adding the length first keeps the unsigned subtraction from wrapping below zero: at write
    // position 100 with a delay of 480 in a ring of 24000, the tap starts at 100 + 24000 - 480 =
    // 23620.
    const u32 from = (mWritePos + length - mTapDelays[k] % length) % length;
    if (first)
      ringRead(mpBuffers->mpData, mpRing->mpData, length, from, frames, mTapGains[k]);
    else
      ringAdd(mpBuffers->mpData, mpRing->mpData, length, from, frames, mTapGains[k]);
    first = false;
  }
  if (first) std::fill(mpBuffers->mpData, mpBuffers->mpData + frames, 0.0f);
  mWritePos = (mWritePos + frames) % length;
  return mpBuffers;
}

// ----------------------------------------------------------- comb bank unit

void sSoundN::CombBankUnit::reset() {
  DSPUnit::reset();
  mReadPos = 0;
  for (u32 k = 0; k < kLineNum; ++k) {
    // The four lines share one read position and differ in how far ahead they write, so a single
    // ring frame holds the next output of all four.
    mWritePos[k] = mDelays[k] & mMask;
    mDampingState[k] = 0.0f;
  }
  if (mpRing && mpRing->mpData) std::fill(mpRing->mpData, mpRing->mpData + mpRing->mSize / sizeof(f32), 0.0f);
}

sSoundN::BufferDesc* sSoundN::CombBankUnit::process(u32 frames) {
  // The ring size is worked out in 64 bits, so a mask of all ones can't wrap to 0 and pass the
  // test.
  if (!mpInput || !reverbHolds(mpBuffers, frames) || !mpRing || !mpRing->mpData ||
      mpRing->mSize < (u64(mMask) + 1) * kLineNum * sizeof(f32))
    return nullptr;
  BufferDesc* in = pull(mpInput, frames);
  if (!reverbHolds(in, frames)) return nullptr;
  const f32* x = in->mpData;
  f32* y = mpBuffers->mpData;
  f32* ring = mpRing->mpData;
  for (u32 i = 0; i < frames; ++i) {
    const f32* m = ring + mReadPos * kLineNum;
    const f32 input = x[i];
    // The output is the delayed signal alone; the current input enters the ring below and is first
    // heard after a line's delay.
    y[i] = (m[0] + m[1] + m[2] + m[3]) * 0.25f;
    for (u32 k = 0; k < kLineNum; ++k) {
      // A higher mDamping means less filtering: 1 feeds the line back unchanged, while 0 freezes
      // the state, which is zero after reset, so nothing is fed back. At 0.8 a steady 1 brings the
      // state to 0.8, then 0.96.
      mDampingState[k] += (m[k] - mDampingState[k]) * mDamping;
      ring[mWritePos[k] * kLineNum + k] = mGains[k] * mDampingState[k] + input;
      mWritePos[k] = (mWritePos[k] + 1) & mMask;
    }
    mReadPos = (mReadPos + 1) & mMask;
  }
  return mpBuffers;
}

// ------------------------------------------------------------ allpass unit

void sSoundN::AllPassUnit::setDelay(u32 frames) { mDelay = std::max(frames & ~3u, 4u); }

void sSoundN::AllPassUnit::reset() {
  DSPUnit::reset();
  mReadPos = 0;
  // The delay must be smaller than the ring, since the mask would fold a longer one. The diffusers
  // use 208 and 240 in a ring of 512.
  mWritePos = mDelay & mMask;
  if (mpRing && mpRing->mpData) std::fill(mpRing->mpData, mpRing->mpData + mpRing->mSize / sizeof(f32), 0.0f);
}

sSoundN::BufferDesc* sSoundN::AllPassUnit::process(u32 frames) {
  if (!mpInput || !reverbHolds(mpBuffers, frames) || !mpRing || !mpRing->mpData || mMask < 3 ||
      mpRing->mSize < (u64(mMask) + 1) * sizeof(f32))
    return nullptr;
  BufferDesc* in = pull(mpInput, frames);
  if (!reverbHolds(in, frames)) return nullptr;
  const f32* x = in->mpData;
  f32* y = mpBuffers->mpData;  // may be the input: each group reads before it writes
  f32* ring = mpRing->mpData;
  // The allpass in two products. With g = 0.5, an impulse of 1 comes out as -0.5 at once, 0.75
  // after one delay, 0.375 after two, and so on; the squares sum to 1, so the energy is kept.
  const f32 g = mCoefficient, k = 1.0f - g * g;
  u32 t = 0;
  // Positions stay multiples of 4 and the ring length is one, so a group never wraps.
  if (((mReadPos | mWritePos) & 3) == 0) {
    for (; t + 4 <= frames; t += 4) {
      f32 e[4], in4[4];
      // Both groups are copied out before anything is stored, which is what allows the output
      // buffer to be the input buffer.
      std::memcpy(e, ring + mReadPos, sizeof(e));
      std::memcpy(in4, x + t, sizeof(in4));
      for (u32 j = 0; j < 4; ++j) {
        ring[mWritePos + j] = e[j] * g + in4[j];
        y[t + j] = e[j] * k - in4[j] * g;
      }
      mReadPos = (mReadPos + 4) & mMask;
      mWritePos = (mWritePos + 4) & mMask;
    }
  }
  // Takes the frames left after the groups of four, or the whole block when positions aren't
  // multiples of 4. A block of 6 frames does one group and two single steps, and the next block
  // then runs here entirely.
  for (; t < frames; ++t) {
    const f32 e = ring[mReadPos], input = x[t];
    ring[mWritePos] = e * g + input;
    y[t] = e * k - input * g;
    mReadPos = (mReadPos + 1) & mMask;
    mWritePos = (mWritePos + 1) & mMask;
  }
  return mpBuffers;
}

// -------------------------------------------------------- effect chain unit

sSoundN::EffectChainUnit::EffectChainUnit() {
  mpHead = &mPass;
  mpTail = &mMix;
  // Taken before the tap is added, so it is that tap's index, 0. The pass unit being first also
  // makes the mix mono.
  mDryTap = mMix.mTapNum;
  mMix.addTap(&mPass, mDryLevel);
}

void sSoundN::EffectChainUnit::reset() {
  DSPUnit::reset();
  if (mpTail) mpTail->reset();
  for (u32 i = 0; i < mSideNum; ++i) mpSides[i]->reset();
  // The wet level is split evenly over the channels in the mask: mask 55 has five bits, so a level
  // of 1 gives 0.2 each, and mask 17 gives 0.5 each. An empty mask never reaches the division.
  u32 n = 0;
  for (u32 j = 0; j < kChannelMax; ++j) n += mOutputMask >> j & 1;
  for (u32 j = 0; j < kChannelMax; ++j) mOutputGains[j] = (mOutputMask >> j & 1) ? mWetLevel / f32(n) : 0.0f;
}

void sSoundN::EffectChainUnit::begin() {
  DSPUnit::begin();
  if (mpTail) mpTail->begin();
  for (u32 i = 0; i < mSideNum; ++i) mpSides[i]->begin();
}

void sSoundN::EffectChainUnit::end() {
  DSPUnit::end();
  if (mpTail) mpTail->end();
  for (u32 i = 0; i < mSideNum; ++i) mpSides[i]->end();
}

void sSoundN::EffectChainUnit::setInput(DSPUnit* input) {
  if (mpHead) mpHead->setInput(input);
}

void sSoundN::EffectChainUnit::clearInput() {
  if (mpHead) mpHead->clearInput();
}

void sSoundN::EffectChainUnit::setBuffer(BufferDesc* buffers) {
  // The mix unit writes the chain's output, so both must point at the same descriptors.
  mpBuffers = buffers;
  mMix.setBuffer(buffers);
}

sSoundN::BufferDesc* sSoundN::EffectChainUnit::process(u32 frames) {
  // While off, the graph isn't pulled and its rings keep their old sound, which is why
  // switchReverbOn resets a unit first.
  return mbOn && mpTail ? pull(mpTail, frames) : nullptr;
}

void sSoundN::EffectChainUnit::setWetLevel(f32 level) {
  mWetLevel = level;
  mMix.mMasterGain = level;
}

// --------------------------------------------------------------- reverb unit

void* sSoundN::ReverbUnit::operator new(size_t size) noexcept {
  // Because this operator is noexcept, a new expression tests the result and skips the constructor
  // on null; callers check the pointer instead of catching an exception. The rings alone take
  // about 320 KB per unit.
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 32);
}

void sSoundN::ReverbUnit::operator delete(void* p) noexcept {
  ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p);
}

sSoundN::ReverbUnit::ReverbUnit() {
  // The descriptors and graph links point into this object itself, so a unit must not be copied or
  // moved.
  mPreDelayRingDesc = {mPreDelayRing, sizeof(mPreDelayRing)};
  mEarlyRingDesc = {mEarlyRing, sizeof(mEarlyRing)};
  mCombRingDesc = {mCombRing, sizeof(mCombRing)};
  mPreDelayOutDesc = {mPreDelayOut, sizeof(mPreDelayOut)};
  mSharedDesc = {mShared, sizeof(mShared)};
  mOwnOutputDesc = {mOwnOutput, sizeof(mOwnOutput)};
  std::fill(std::begin(mOwnOutput), std::end(mOwnOutput), 0.0f);

  mPreDelay.mpRing = &mPreDelayRingDesc;
  mPreDelay.mDelay = 480;
  mPreDelay.setInput(&mPass);
  mPreDelay.setBuffer(&mPreDelayOutDesc);
  mEarly.mpRing = &mEarlyRingDesc;
  mEarly.setInput(&mPass);
  mEarly.setBuffer(&mSharedDesc);
  mComb.mpRing = &mCombRingDesc;
  mComb.mMask = kCombFrames - 1;
  mComb.setInput(&mPreDelay);
  mComb.setBuffer(&mSharedDesc);
  // The comb bank feeds diffuser 0, which feeds diffuser 1, all in place in the shared buffer.
  // Pulling the last diffuser therefore runs the whole late part.
  DSPUnit* input = &mComb;
  for (u32 i = 0; i < 2; ++i) {
    mDiffuserRingDescs[i] = {mDiffuserRings[i], sizeof(mDiffuserRings[i])};
    mDiffusers[i].mpRing = &mDiffuserRingDescs[i];
    mDiffusers[i].mMask = kDiffuserRing - 1;
    mDiffusers[i].setDelay(kDiffuserDelays[i]);
    mDiffusers[i].setInput(input);
    mDiffusers[i].setBuffer(&mSharedDesc);
    input = &mDiffusers[i];
  }
  // Taps 1 and 2: the early reflections are mixed before the late part is
  // pulled, since both write the shared buffer.
  mMix.addTap(&mEarly, mWetTapLevel);
  mMix.addTap(&mDiffusers[1], mWetTapLevel);
  // The order matters: update works out the delay lengths and reset turns them into ring
  // positions. With the default parameters the pre-delay becomes (10 + 30) * 48 = 1920 frames,
  // replacing the 480 above.
  update();
  reset();
}

void sSoundN::ReverbUnit::configure(const ReverbParam& record, f32 a, f32 b) {
  const f32 step = f32(record.mSpreadStep);
  // The record's times are multiplied by 1000 to give ms. With a record delay of 0.03, a step of
  // 10 and a = 0.5, the result is 5 + 30 = 35 ms. This method stores parameters; update must
  // follow for the units to use them.
  mReflectionsDelay = reverbLimited(a * step + record.mReflectionsDelay * 1000.0f, 5.0f, 200.0f);
  const f32 reverbDelay = record.mReverbDelay * 1000.0f;
  // Has no lower limit here; reverbFramesWithin holds the resulting length to at least one frame.
  mReverbDelay = reverbDelay <= 100.0f ? reverbDelay : 100.0f;  // NaN gives 100
  mDecayTime = reverbLimited(record.mDecayTime * 1000.0f, 100.0f, 4000.0f);
  mSize = reverbLimited(b * step + record.mSize, 10.0f, 60.0f);
  // The diffusers use this as feedback gain, so it must stay below 1 for their loops to die away.
  mDiffusion = reverbLimited(record.mDiffusion, 0.0f, 0.99f);
  mBalance = reverbLimited(record.mBalance, 0.0f, 1.0f);
  mDamping = reverbLimited(record.mDamping, 0.0f, 1.0f);
  mDryLevel = 0.0f;
  for (u32 i = 0; i < mMix.mTapNum; ++i) mMix.mTapGains[i] = i == mDryTap ? 0.0f : mWetTapLevel;
}

// In double, from the single-precision parameters and ratios: all-float
// arithmetic lands one frame lower or higher on some of the lengths.
void sSoundN::ReverbUnit::update() {
  const f64 size = mSize, reflections = mReflectionsDelay;
  for (u32 k = 0; k < 4; ++k) {
    const f64 r = kRatios[k];
    // For size 50, reflections 30 and ratio 1.49 this is 2352 + 1440 = 3792 frames. At configure's
    // upper limits the longest tap is 4204 + 9600 = 13804, well inside the 24000-frame ring.
    mEarly.mTapDelays[k] =
        reverbFramesWithin(std::trunc((r - 1.0) * size * 96.0) + reflections * kFramesPerMs);
    // The longest line configure allows is 1.73 * 60 * 48, truncated to 4982 frames, so the cap
    // matters only for sizes set some other way.
    const u32 line = std::min(u32(std::trunc(r * size * kFramesPerMs)), kCombFrames - 1);
    mComb.mDelays[k] = line;
    // The gain per pass that brings each line down 60 dB in the decay time, whatever its length. A
    // line of 3576 frames with 1000 ms gives 0.001 ^ (3576 / 48000), about 0.598.
    mComb.mGains[k] = f32(std::pow(kDecayLevel, f64(line) / (f64(mDecayTime) * kFramesPerMs)));
  }
  mPreDelay.mDelay = reverbFramesWithin((f64(mReverbDelay) + reflections) * kFramesPerMs);
  for (AllPassUnit& diffuser : mDiffusers) diffuser.mCoefficient = mDiffusion;
  // Indexes 1 and 2 rely on the constructor's tap order, with the dry tap at 0. These gains
  // replace the ones configure has just set.
  mMix.mTapGains[1] = mBalance * kEarlyShare;
  mMix.mTapGains[2] = 1.0f - mBalance;
  mComb.mDamping = mDamping;
}

// ------------------------------------------------------------ sound system

void sSoundN::ReverbUnitDelete::operator()(ReverbUnit* unit) const { delete unit; }

sSoundN::ReverbUnit* sSoundN::getMainReverb(u32 n) const {
  return n < kMainReverbNum ? mpMainReverbs[n].get() : nullptr;
}

sSoundN::ReverbUnit* sSoundN::getZoneReverb(u32 slot) const {
  // Slot 0 gives null because the main units serve it. Callers must also expect null for a zone
  // whose unit doesn't exist.
  return slot >= 1 && slot < 4 ? mpZoneReverbs[slot].get() : nullptr;
}

void sSoundN::setupReverb(const ReverbParam& environment) {
  // Units keep pointers to these descriptors, so refilling them also reaches existing units.
  // Without a mix area they are empty, and the main units then return null.
  for (u32 a = 0; a < 4; ++a)
    mSendBuses[a] = mpMixArea ? BufferDesc{mpMixArea + (kSendBusBuffer + a) * kBlockFrames, kBlockFrames * 4}
                              : BufferDesc{};
  mReverbOutput =
      mpMixArea ? BufferDesc{mpMixArea + kReverbOutputBuffer * kBlockFrames, kBlockFrames * 4} : BufferDesc{};
  for (auto& unit : mpMainReverbs) {
    if (!unit) unit.reset(new ReverbUnit);
    if (!unit) continue;
    // All main units read bus 0 and overwrite the same output block, so one unit's output must be
    // used before the next is pulled.
    unit->setBuffer(&mReverbOutput);
    unit->setSourceBuffer(&mSendBuses[0]);
  }
  // The parameters come before the reset below, which derives the output gains from the wet level
  // and mask set here.
  setReverbParam(environment);
  for (auto& unit : mpMainReverbs)
    if (unit) unit->reset();
}

void sSoundN::destroyZoneReverbs() {
  // This is the smart pointer's reset, which frees the unit; unit->reset() elsewhere clears its
  // sound. setReverbParam builds a new unit for a slot when its rebuild flag is set.
  for (auto& unit : mpZoneReverbs) unit.reset();
}

namespace {
// A unit switched on is reset first when it was off.
void switchReverbOn(sSoundN::ReverbUnit* unit) {
  if (!unit->mbOn) unit->reset();
  unit->mbOn = 1;
}

void setReverbWetAndMask(sSoundN::ReverbUnit* unit, f32 wet, u32 mask) {
  unit->setWetLevel(wet);
  unit->mOutputMask = mask;
}
}  // namespace

void sSoundN::setReverbParam(const ReverbParam& param) {
  if (param.mSlot > 3) return;
  // Stored before any unit is looked at, so the record is kept even when the units are absent or
  // switched off.
  mEnvironment[param.mSlot] = param;
  const f32 wet = reverbLimited(param.mWetLevel, 0.0f, 1.0f);
  if (param.mSlot == 0) {
    ReverbUnit* units[kMainReverbNum] = {mpMainReverbs[0].get(), mpMainReverbs[1].get(),
                                         mpMainReverbs[2].get()};
    // All three units are required, even for quality 1, which sounds just the first.
    if (!units[0] || !units[1] || !units[2]) return;
    if (mReverbQuality == 0) {
      for (ReverbUnit* unit : units) unit->mbOn = 0;
      return;
    }
    // The a and b factors set the units apart: with a spread step of 10, their reflections start
    // 0, 5 and 10 ms later and their sizes grow by 0, 0.5 and 1, before clamping.
    units[0]->configure(param, 0.0f, 0.0f);
    units[1]->configure(param, 0.5f, 0.05f);
    units[2]->configure(param, 1.0f, 0.1f);
    switchReverbOn(units[0]);
    if (mReverbQuality == 1) {
      setReverbWetAndMask(units[0], wet, EffectChainUnit::kAllButLfe);
      units[1]->mbOn = units[2]->mbOn = 0;
    } else if (mReverbQuality == 2 && mChannels != 6) {
      setReverbWetAndMask(units[0], wet, kMaskStereoLeft);
      switchReverbOn(units[1]);
      setReverbWetAndMask(units[1], wet, kMaskStereoRight);
      units[2]->mbOn = 0;
    } else if (mReverbQuality == 2) {
      // With six output channels the first two units take left and right alone, and the third
      // feeds both surrounds.
      setReverbWetAndMask(units[0], wet, kMaskLeft);
      switchReverbOn(units[1]);
      setReverbWetAndMask(units[1], wet, kMaskRight);
      switchReverbOn(units[2]);
      setReverbWetAndMask(units[2], wet, kMaskSurround);
    }
    for (ReverbUnit* unit : units) unit->update();
    return;
  }
  auto& zone = mpZoneReverbs[param.mSlot];
  if (mZoneRebuild[param.mSlot] != 0) {
    // The new unit is allocated before the old one is freed, so the heap briefly holds both. If
    // allocation fails the slot ends up empty, and the flag stays set so that the next call tries
    // again.
    zone.reset(new ReverbUnit);
    if (!zone) return;
    mZoneRebuild[param.mSlot] = 0;
  }
  if (!zone) return;
  // A zone unit writes to its own block and reads the bus of its slot, so it shares neither with
  // the main units.
  zone->setBuffer(zone->getOwnOutput());
  zone->setSourceBuffer(&mSendBuses[param.mSlot]);
  zone->configure(param, 0.0f, 0.0f);
  switchReverbOn(zone.get());
  setReverbWetAndMask(zone.get(), wet, EffectChainUnit::kAllButLfe);
  zone->update();
  // Must come last: it applies the new delay lengths and output gains. It also cuts off any reverb
  // still sounding in the zone.
  zone->reset();
}
