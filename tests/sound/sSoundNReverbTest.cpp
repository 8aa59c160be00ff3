// Reverb: lengths and gains from the parameters (evaluated in double), the
// clamps of an environment record, output gains, the delay, multi-tap and
// allpass units against per-sample references, the decay of an impulse, and
// how the sound system switches, configures and rebuilds its reverb units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "sound/sSoundNReverb.h"
#include "tests/sound/SoundTestSupport.h"

namespace reverbtest {

using Unit = sSoundN::ReverbUnit;
using BufferDesc = sSoundN::BufferDesc;
constexpr u32 kBlock = sSoundN::kBlockFrames;

struct UnitDelete {
  void operator()(Unit* unit) const { delete unit; }
};
using UnitPtr = std::unique_ptr<Unit, UnitDelete>;

// Times go in as seconds and come out in the units as milliseconds: 0.03 becomes 30. Slot 0
// addresses the main units, 1 to 3 the zone units.
sSoundN::ReverbParam record(f32 reflections, f32 reverbDelay, f32 decay, f32 size, f32 diffusion, f32 balance,
                            f32 damping, u32 step, f32 wet, u32 slot = 0) {
  sSoundN::ReverbParam r;
  r.mSlot = slot;
  r.mReflectionsDelay = reflections;
  r.mReverbDelay = reverbDelay;
  r.mDecayTime = decay;
  r.mSize = size;
  r.mDiffusion = diffusion;
  r.mBalance = balance;
  r.mDamping = damping;
  r.mSpreadStep = step;
  r.mWetLevel = wet;
  return r;
}

TEST(ReverbUnit, LengthsAndGainsFollowTheParametersInDouble) {
  UnitPtr unit(new Unit);
  ASSERT_TRUE(unit);
  unit->mSize = 50.0f;
  unit->mReflectionsDelay = 30.0f;
  unit->mReverbDelay = 10.0f;
  unit->mDecayTime = 1000.0f;
  unit->update();
  // All-float arithmetic would give 2,424, 2,712 and 2,064 for three of these.
  const u32 lines[4] = {2423, 2711, 3576, 4152};
  // A tap is the reflections delay, 30 ms or 1,440 frames, plus a part that grows with the size:
  // 47 frames for the first tap at size 50, and 28 at size 30.
  const u32 taps[4] = {1487, 2063, 3792, 4944};
  for (u32 k = 0; k < 4; ++k) {
    EXPECT_EQ(unit->mComb.mDelays[k], lines[k]) << k;
    EXPECT_EQ(unit->mEarly.mTapDelays[k], taps[k]) << k;
    // A line's gain loses 60 dB, a factor of 0.001, over the decay time of 48,000 frames. For
    // 2,423 frames that is 0.001 to the power 0.0505, about 0.7056.
    EXPECT_NEAR(unit->mComb.mGains[k], std::pow(0.001, lines[k] / 48000.0), 1e-6) << k;
  }
  EXPECT_NEAR(unit->mComb.mGains[0], 0.7056, 1e-4);
  EXPECT_EQ(unit->mPreDelay.mDelay, 1920u);  // (10 + 30) ms
  EXPECT_EQ(unit->mDiffusers[0].mDelay, 208u);
  EXPECT_EQ(unit->mDiffusers[1].mDelay, 240u);

  // Taps and gains change at once; line and pre-delay lengths at the next reset.
  unit->reset();
  unit->mSize = 30.0f;
  unit->update();
  EXPECT_EQ(unit->mEarly.mTapDelays[0], 1440u + 28u);
  // The write position starts one delay ahead at a reset, so it shows the length the line really
  // runs with: still 2,423 for size 50, although the size is now 30.
  EXPECT_EQ(unit->mComb.mWritePos[0], 2423u);
  EXPECT_EQ(unit->mPreDelay.mWritePos, 1920u);
  unit->mReverbDelay = 20.0f;
  unit->update();
  unit->reset();
  EXPECT_EQ(unit->mComb.mWritePos[0], 1454u);
  EXPECT_EQ(unit->mPreDelay.mWritePos, 2400u);
}

TEST(ReverbUnit, RecordsAreClampedAndSpreadByTheStep) {
  struct Case {
    const char* mName;
    sSoundN::ReverbParam mRecord;
    // Both are multiplied by the record's step and added: 5 x 0.5 puts 2.5 ms on the reflections
    // delay, and 5 x 0.05 puts 0.25 on the size.
    f32 mA, mB;
    f32 mReflections, mReverbDelay, mDecay, mSize, mDiffusion, mBalance, mDamping;
  };
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  // The reverb delay is cut at 100 ms but not at the lower end, so -1 s stays -1,000 ms. A NaN
  // ends at the lower limit of its field, which keeps it out of the lengths and gains computed
  // from it.
  const Case cases[] = {
      {"defaults", record(0.03f, 0.01f, 1.0f, 30.0f, 0.99f, 0.5f, 0.6f, 5, 1.0f), 0, 0,  //
       30.0f, 10.0f, 1000.0f, 30.0f, 0.99f, 0.5f, 0.6f},
      {"spread", record(0.03f, 0.01f, 1.0f, 30.0f, 0.99f, 0.5f, 0.6f, 5, 1.0f), 0.5f, 0.05f,  //
       32.5f, 10.0f, 1000.0f, 30.25f, 0.99f, 0.5f, 0.6f},
      {"upper limits", record(1.0f, 0.5f, 10.0f, 100.0f, 2.0f, 3.0f, 4.0f, 0, 1.0f), 0, 0,  //
       200.0f, 100.0f, 4000.0f, 60.0f, 0.99f, 1.0f, 1.0f},
      {"lower limits", record(0.001f, -1.0f, 0.01f, 1.0f, -1.0f, -1.0f, -1.0f, 0, 1.0f), 0, 0,  //
       5.0f, -1000.0f, 100.0f, 10.0f, 0.0f, 0.0f, 0.0f},
      {"not a number", record(nan, 0.01f, nan, nan, nan, nan, nan, 0, 1.0f), 0, 0,  //
       5.0f, 10.0f, 100.0f, 10.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    UnitPtr unit(new Unit);
    unit->configure(c.mRecord, c.mA, c.mB);
    EXPECT_FLOAT_EQ(unit->mReflectionsDelay, c.mReflections) << c.mName;
    EXPECT_FLOAT_EQ(unit->mReverbDelay, c.mReverbDelay) << c.mName;
    EXPECT_FLOAT_EQ(unit->mDecayTime, c.mDecay) << c.mName;
    EXPECT_FLOAT_EQ(unit->mSize, c.mSize) << c.mName;
    EXPECT_FLOAT_EQ(unit->mDiffusion, c.mDiffusion) << c.mName;
    EXPECT_FLOAT_EQ(unit->mBalance, c.mBalance) << c.mName;
    EXPECT_FLOAT_EQ(unit->mDamping, c.mDamping) << c.mName;
    EXPECT_EQ(unit->mMix.mTapGains[unit->mDryTap], 0.0f) << c.mName;
    unit->update();
    EXPECT_FLOAT_EQ(unit->mMix.mTapGains[1], c.mBalance * 0.25f) << c.mName;
    EXPECT_FLOAT_EQ(unit->mMix.mTapGains[2], 1.0f - c.mBalance) << c.mName;
    EXPECT_FLOAT_EQ(unit->mDiffusers[0].mCoefficient, c.mDiffusion) << c.mName;
    EXPECT_FLOAT_EQ(unit->mComb.mDamping, c.mDamping) << c.mName;
    // With the lower limits the sum is 5 - 1,000 ms, below zero. The delay is unsigned, so a
    // negative length must be caught before it is stored, and one frame is the least a delay may
    // have.
    EXPECT_GE(unit->mPreDelay.mDelay, 1u) << c.mName;
  }
}

TEST(ReverbUnit, ResetDerivesOutputGainsFromMaskAndWetLevel) {
  // The wet level is shared equally among the channels in the mask. 55 has bits 0, 1, 2, 4 and 5,
  // so each gets 1 / 5 = 0.2; 17 has bits 0 and 4, so each gets 0.5 / 2 = 0.25. With no bit among
  // the six there is nothing to divide by, and the gains must be 0.
  struct Case {
    u32 mMask;
    f32 mWet;
    f32 mGains[6];
  } cases[] = {
      {55, 1.0f, {0.2f, 0.2f, 0.2f, 0.0f, 0.2f, 0.2f}},
      {17, 0.5f, {0.25f, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f}},
      {0xC0, 1.0f, {}},  // no channel among bits 0..5
      {0, 1.0f, {}},
  };
  for (const Case& c : cases) {
    UnitPtr unit(new Unit);
    unit->mOutputMask = c.mMask;
    unit->setWetLevel(c.mWet);
    unit->reset();
    for (u32 j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(unit->mOutputGains[j], c.mGains[j]) << c.mMask << " " << j;
    EXPECT_FLOAT_EQ(unit->mMix.mMasterGain, c.mWet);
  }
}

// ------------------------------------------------------------------- units

// A unit graph for one test: a pass unit on a block the test fills.
struct Source {
  // mDesc points into mBlock and mPass is given mDesc's address, so a Source must stay where it
  // is: a copied descriptor would still name the first one's block.
  Source() {
    mDesc = {mBlock.data(), u32(mBlock.size() * sizeof(f32))};
    mPass.setBuffer(&mDesc);
  }
  std::vector<f32> mBlock = std::vector<f32>(kBlock, 0.0f);
  BufferDesc mDesc;
  sSoundN::PassUnit mPass;
};

TEST(ReverbUnits, DelayAndTapsPlaceAnImpulseAtTheirDelays) {
  // One ring serves all cases, so reset() must clear what the case before left. The longest delay,
  // 23,999, is one frame short of the ring. Descriptor sizes are in bytes, hence the 4.
  std::vector<f32> ring(24000), out(kBlock);
  BufferDesc ringDesc{ring.data(), u32(ring.size() * 4)}, outDesc{out.data(), kBlock * 4};
  struct Case {
    u32 mDelay;
    // An impulse at frame 0 returns at block x 240 + frame: 300 = 1 x 240 + 60 and 23,999 = 99 x
    // 240 + 239.
    u32 mBlock, mFrame;
  } cases[] = {{100, 0, 100}, {300, 1, 60}, {1, 0, 1}, {23999, 99, 239}};
  for (const Case& c : cases) {
    Source source;
    sSoundN::DelayUnit delay;
    delay.mpRing = &ringDesc;
    delay.mDelay = c.mDelay;
    delay.setInput(&source.mPass);
    delay.setBuffer(&outDesc);
    delay.reset();
    for (u32 b = 0; b <= c.mBlock; ++b) {
      source.mBlock[0] = b == 0 ? 1.0f : 0.0f;
      delay.begin();
      ASSERT_NE(sSoundN::DSPUnit::pull(&delay, kBlock), nullptr);
    }
    for (u32 i = 0; i < kBlock; ++i) EXPECT_EQ(out[i], i == c.mFrame ? 1.0f : 0.0f) << c.mDelay << " " << i;
  }

  Source source;
  sSoundN::MultiTapUnit taps;
  taps.mpRing = &ringDesc;
  taps.mTapDelays[0] = 10;
  taps.mTapDelays[1] = 250;
  taps.mTapGains[1] = 0.5f;
  taps.mTapGains[2] = taps.mTapGains[3] = 0.0f;
  taps.setInput(&source.mPass);
  taps.setBuffer(&outDesc);
  taps.reset();
  source.mBlock[0] = 1.0f;
  taps.begin();
  sSoundN::DSPUnit::pull(&taps, kBlock);
  EXPECT_EQ(out[10], 1.0f);
  // The second tap is longer than a block, so it sounds in the next one: 250 - 240 = frame 10
  // again, now at 0.5.
  source.mBlock[0] = 0.0f;
  taps.begin();
  sSoundN::DSPUnit::pull(&taps, kBlock);
  EXPECT_EQ(out[10], 0.5f);
  EXPECT_EQ(out[9] + out[11], 0.0f);
  taps.mTapGains[0] = taps.mTapGains[1] = 0.0f;  // no tap: zeros
  taps.begin();
  sSoundN::DSPUnit::pull(&taps, kBlock);
  for (f32 v : out) EXPECT_EQ(v, 0.0f);
}

// w[n] = x[n] + g w[n - D]; y[n] = (1 - g^2) w[n - D] - g x[n], one sample at a time.
TEST(ReverbUnits, FourFrameAllpassEqualsThePerSampleRecursion) {
  std::mt19937 rng(2114);
  std::uniform_real_distribution<f32> noise(-1.0f, 1.0f);
  // 208 and 240 are the delays of the reverb's two diffusers. 4 is the shortest that four frames
  // at a time can take, since the last of the four needs a value written before the group began.
  for (u32 delay : {208u, 240u, 4u}) {
    for (f32 g : {0.5f, 0.99f}) {
      Source source;
      std::vector<f32> ring(512, 0.0f);
      BufferDesc ringDesc{ring.data(), 512 * 4};
      sSoundN::AllPassUnit allpass;
      allpass.mpRing = &ringDesc;
      // The ring index wraps by a bitwise AND, so the ring length must be a power of two and the
      // mask one less.
      allpass.mMask = 511;
      allpass.setDelay(delay);
      allpass.mCoefficient = g;
      allpass.setInput(&source.mPass);
      allpass.setBuffer(&source.mDesc);  // in place, as in the reverb
      allpass.reset();
      std::vector<f32> w(20 * kBlock, 0.0f);
      for (u32 b = 0; b < 20; ++b) {
        std::vector<f32> x(kBlock);
        for (f32& v : x) {
          const f32 value = noise(rng);
          v = value;
        }
        source.mBlock = x;
        source.mDesc.mpData = source.mBlock.data();
        allpass.begin();
        ASSERT_NE(sSoundN::DSPUnit::pull(&allpass, kBlock), nullptr);
        for (u32 i = 0; i < kBlock; ++i) {
          const u32 n = b * kBlock + i;
          const f32 e = n >= delay ? w[n - delay] : 0.0f;
          w[n] = e * g + x[i];
          const f32 y = e * (1.0f - g * g) - x[i] * g;
          // The comparison is exact, so a change in the order of the unit's float operations can
          // fail it even where the sound stays the same.
          ASSERT_EQ(source.mBlock[i], y) << delay << " " << g << " " << n;
        }
      }
    }
  }
}

// With no damping in the loops the four lines lose 60 dB over the decay time;
// a diffuser of 0.9 or less adds little to the tail.
TEST(ReverbUnits, AnImpulseDecaysSixtyDecibelsWithinTheDecayTime) {
  struct Case {
    f32 mDecay;
    f32 mDiffusion;
  } cases[] = {{1.0f, 0.5f}, {1.0f, 0.9f}, {2.0f, 0.7f}, {0.5f, 0.0f}};
  for (const Case& c : cases) {
    Source source;
    std::vector<f32> out(kBlock);
    BufferDesc outDesc{out.data(), kBlock * 4};
    UnitPtr unit(new Unit);
    unit->setSourceBuffer(&source.mDesc);
    unit->setBuffer(&outDesc);
    // Balance 0 mutes the early taps, so only the decaying lines are measured.
    unit->configure(record(0.03f, 0.01f, c.mDecay, 50.0f, c.mDiffusion, 0.0f, 1.0f, 0, 1.0f), 0.0f, 0.0f);
    unit->update();
    unit->reset();
    const u32 blocks = u32(c.mDecay * 1.5f * 48000.0f) / kBlock;
    std::vector<f32> response;
    for (u32 b = 0; b < blocks; ++b) {
      source.mBlock[0] = b == 0 ? 1.0f : 0.0f;
      unit->begin();
      ASSERT_NE(sSoundN::DSPUnit::pull(unit.get(), kBlock), nullptr);
      response.insert(response.end(), out.begin(), out.end());
    }
    f32 peak = 0.0f;
    // 0.001 of the peak is -60 dB. The span from the first to the last sample above it is
    // measured, so the pre-delay does not count. onset starts past the end, so the first hit
    // replaces it.
    size_t onset = response.size(), last = 0;
    for (size_t n = 0; n < response.size(); ++n) peak = std::max(peak, std::fabs(response[n]));
    for (size_t n = 0; n < response.size(); ++n)
      if (std::fabs(response[n]) > peak * 0.001f) {
        onset = std::min(onset, n);
        last = n;
      }
    const f32 seconds = f32(last - onset) / 48000.0f;
    EXPECT_NEAR(seconds, c.mDecay, c.mDecay * 0.1f) << c.mDecay << " " << c.mDiffusion;
  }
}

TEST(ReverbUnits, MissingBuffersAndSwitchedOffUnitsGiveNothing) {
  UnitPtr unit(new Unit);
  std::vector<f32> out(kBlock);
  BufferDesc outDesc{out.data(), kBlock * 4};
  unit->setBuffer(&outDesc);
  unit->begin();
  EXPECT_EQ(sSoundN::DSPUnit::pull(unit.get(), kBlock), nullptr);  // no source bus
  Source source;
  unit->setSourceBuffer(&source.mDesc);
  unit->begin();
  EXPECT_NE(sSoundN::DSPUnit::pull(unit.get(), kBlock), nullptr);
  BufferDesc shortDesc{out.data(), 100 * 4};
  unit->setBuffer(&shortDesc);
  unit->begin();
  EXPECT_EQ(sSoundN::DSPUnit::pull(unit.get(), kBlock), nullptr);  // output too small
  unit->setBuffer(&outDesc);
  unit->mbOn = 0;
  unit->begin();
  EXPECT_EQ(sSoundN::DSPUnit::pull(unit.get(), kBlock), nullptr);
}

// ------------------------------------------------------------ sound system

using SoundReverb = soundtest::SoundFixture;

struct UnitState {
  u8 mOn;
  u32 mMask;
};

// The mask is compared only for units that are on, since a switched-off unit may hold an old one.
// An ASSERT here leaves this helper, not the calling test.
void expectMainUnits(sSoundN& sound, const UnitState (&states)[3], const char* name) {
  for (u32 n = 0; n < 3; ++n) {
    const Unit* unit = sound.getMainReverb(n);
    ASSERT_NE(unit, nullptr) << name;
    EXPECT_EQ(unit->mbOn, states[n].mOn) << name << " unit " << n;
    if (states[n].mOn) {
      EXPECT_EQ(unit->mOutputMask, states[n].mMask) << name << " unit " << n;
    }
  }
}

void apply(sSoundN& sound, const sSoundN::ReverbParam& r) {
  // The setting is passed as 14 raw words, so the record must be at least 56 bytes long. memcpy
  // makes the copy without breaking the aliasing rules.
  u32 words[14];
  std::memcpy(words, &r, sizeof(words));
  sound.applyDspSetting(words);
}

TEST_F(SoundReverb, QualitySwitchesTheMainUnitsAndPicksTheirChannels) {
  // HIGH on a stereo output: left and right pairs.
  expectMainUnits(*mpSound, {{1, 17}, {1, 34}, {0, 0}}, "high stereo");
  // Reset applied the default record first: wet level 1 over L and SL.
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(0)->mOutputGains[0], 0.5f);
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(0)->mOutputGains[4], 0.5f);
  // The units are configured with growing offsets of the spread step (5).
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(1)->mReflectionsDelay, 32.5f);
  // Unit n adds n x 0.5 x 5 ms to the reflections delay and n x 0.05 x 5 to the size, so unit 2
  // stands at 30 + 5 = 35 ms and 30 + 0.5 = 30.5.
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(2)->mReflectionsDelay, 35.0f);
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(2)->mSize, 30.5f);

  // The third argument is the reverb quality. 55 covers every channel but 3, so at low quality one
  // unit feeds all five.
  mpSound->reconfigure(128, 4, 1, true, true, true);
  expectMainUnits(*mpSound, {{1, 55}, {0, 0}, {0, 0}}, "low");
  mpSound->reconfigure(128, 4, 0, true, true, true);
  expectMainUnits(*mpSound, {{0, 0}, {0, 0}, {0, 0}}, "none");
  // Quality 3 configures the units and switches the first on; the others keep
  // their state and no wet level or mask is set.
  mpSound->reconfigure(128, 4, 2, true, true, true);
  // 9 is a mask that no quality sets here, so finding it again shows that quality 3 left it alone.
  // The 7 passed next is cut to 3.
  mpSound->getMainReverb(0)->mOutputMask = 9;
  mpSound->reconfigure(128, 4, 7, true, true, true);
  EXPECT_EQ(mpSound->mReverbQuality, 3u);
  expectMainUnits(*mpSound, {{1, 9}, {1, 34}, {0, 0}}, "quality 3");
  apply(*mpSound, record(0.1f, 0.01f, 1.0f, 40.0f, 0.5f, 0.5f, 0.5f, 0, 0.3f));
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(0)->mReflectionsDelay, 100.0f);
  EXPECT_FLOAT_EQ(mpSound->getMainReverb(0)->mWetLevel, 1.0f);

  // The speaker setup takes effect when the system is made, so make() has to follow. With six
  // channels, masks 1 and 2 give the front pair a unit each, and 48, bits 4 and 5, puts both
  // surrounds on the third.
  mFactory.mSetup.mSpeakerConfig = audio::kSpeaker5Point1;
  make();
  expectMainUnits(*mpSound, {{1, 1}, {1, 2}, {1, 48}}, "high six");
}

TEST_F(SoundReverb, RecordsSetWetLevelsAndSlotsAboveThreeAreIgnored) {
  apply(*mpSound, record(0.03f, 0.01f, 1.0f, 30.0f, 0.9f, 1.0f, 0.6f, 0, 3.0f));
  const Unit* first = mpSound->getMainReverb(0);
  EXPECT_FLOAT_EQ(first->mWetLevel, 1.0f);  // clamped
  EXPECT_FLOAT_EQ(first->mMix.mMasterGain, 1.0f);
  EXPECT_FLOAT_EQ(first->mMix.mTapGains[1], 0.25f);  // balance 1: early only
  EXPECT_FLOAT_EQ(first->mMix.mTapGains[2], 0.0f);
  apply(*mpSound, record(0.03f, 0.01f, 1.0f, 30.0f, 0.9f, 0.5f, 0.6f, 0, 0.4f));
  // The master gain follows a record at once, 0.4, while the output gains keep 1 / 2 = 0.5 from
  // the last reset. A reset now would give 0.4 / 2 = 0.2.
  EXPECT_FLOAT_EQ(first->mMix.mMasterGain, 0.4f);
  // Output gains follow only at a reset: the unit stayed on.
  EXPECT_FLOAT_EQ(first->mOutputGains[0], 0.5f);

  const sSoundN::ReverbParam before = mpSound->getEnvironment(0);
  apply(*mpSound, record(0.2f, 0.01f, 1.0f, 30.0f, 0.9f, 0.5f, 0.6f, 0, 0.4f, 4));
  EXPECT_EQ(mpSound->getEnvironment(0).mReflectionsDelay, before.mReflectionsDelay);
  for (u32 slot = 1; slot < 4; ++slot) EXPECT_EQ(mpSound->getZoneReverb(slot), nullptr);
  EXPECT_FLOAT_EQ(first->mReflectionsDelay, 30.0f);
}

TEST_F(SoundReverb, ZoneUnitsAreMadeOnTheFirstRecordAfterAReset) {
  EXPECT_EQ(mpSound->getZoneReverb(2), nullptr);
  apply(*mpSound, record(0.05f, 0.01f, 1.5f, 40.0f, 0.8f, 0.5f, 0.6f, 5, 0.5f, 2));
  Unit* zone = mpSound->getZoneReverb(2);
  ASSERT_NE(zone, nullptr);
  // 0 marks the zone as built. cleanup() sets it back to -1, and the next record for the slot then
  // makes a new unit.
  EXPECT_EQ(mpSound->mZoneRebuild[2], 0);
  EXPECT_EQ(zone->mOutputMask, 55u);
  EXPECT_FLOAT_EQ(zone->mReflectionsDelay, 50.0f);  // no spread offset
  // Reset after the wet level: it is in the output gains and the master gain.
  EXPECT_FLOAT_EQ(zone->mOutputGains[0], 0.1f);
  EXPECT_FLOAT_EQ(zone->mMix.mMasterGain, 0.5f);
  EXPECT_EQ(zone->mPreDelay.mWritePos, u32(60 * 48));  // the new lengths took effect
  apply(*mpSound, record(0.1f, 0.01f, 1.5f, 40.0f, 0.8f, 0.5f, 0.6f, 5, 0.5f, 2));
  EXPECT_EQ(mpSound->getZoneReverb(2), zone);
  EXPECT_FLOAT_EQ(zone->mReflectionsDelay, 100.0f);

  // The zone unit reads its send bus and writes its own block.
  std::fill(std::begin(zone->mOutputGains), std::end(zone->mOutputGains), 0.0f);
  zone->begin();
  EXPECT_EQ(sSoundN::DSPUnit::pull(zone, kBlock), zone->getOwnOutput());

  mpSound->cleanup();
  EXPECT_EQ(mpSound->getZoneReverb(2), nullptr);
  EXPECT_EQ(mpSound->mZoneRebuild[2], -1);
  apply(*mpSound, record(0.1f, 0.01f, 1.5f, 40.0f, 0.8f, 0.5f, 0.6f, 5, 0.5f, 2));
  EXPECT_NE(mpSound->getZoneReverb(2), nullptr);
}

}  // namespace reverbtest
