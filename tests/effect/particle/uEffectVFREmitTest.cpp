// Birth start values: the fade envelope's draws, life-frame volume scaling
// and phases, and a fade curve's start value.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/uEffectVFR.h"
#include "tools/effect/EffectKit.h"

namespace effectemittest {

using Group = uEffectVFR::Group;
using Envelope = uEffectVFR::EnvelopeBlock;

constexpr u16 kEnvelopeAt = 64;

std::vector<u8> fadeRecord(const u16 pairs[6], u16 curveWord = 0, u16 last = 0xBEEF) {
  std::vector<u8> r(16, 0);
  std::memcpy(r.data(), pairs, 12);
  std::memcpy(r.data() + 12, &curveWord, 2);
  std::memcpy(r.data() + 14, &last, 2);
  return r;
}

TEST(EffectBirthStart, EnvelopeDrawsScalesAndPicksItsPhase) {
  const struct {
    u16 mPairs[6];
    u32 mVolume;
    u32 mHoldFlag;
    u16 mSteps[3];
    u8 mPhase;
    u16 mCounter;
    f32 mValue;
  } cases[] = {
      {{6, 0, 0, 0, 12, 0}, 1, 0, {3, 0, 6}, 0, 0, 0.0f},
      {{8, 0, 0, 0, 20, 0}, 0, 0, {2, 0, 5}, 0, 0, 0.0f},
      {{0, 0, 4, 0, 0, 0}, 2, 0x40000, {0, 4, 0}, 1, 4, 1.0f},
      {{0, 0, 0, 0, 0, 0}, 2, 0, {0, 0, 0}, 2, 1, 1.0f},
      {{0, 0, 0, 0, 7, 0}, 2, 0, {0, 0, 7}, 2, 7, 1.0f},
  };
  for (const auto& c : cases) {
    uEffectVFR unit;
    unit.setLifeFrameVolume(c.mVolume);
    Group group;
    group.mFlags = c.mHoldFlag;
    const std::vector<u8> fade = fadeRecord(c.mPairs);
    group.mpFadeBlock = fade.data();
    group.mFadeRoom = u32(fade.size());
    group.mBlockOffset[2] = kEnvelopeAt;
    std::vector<u8> record(128, 0);
    const u32 counter = unit.mDrawCounter;
    EXPECT_EQ(unit.initEnvelope(record.data(), group), c.mValue);
    EXPECT_EQ(unit.mDrawCounter, counter + 3) << "a range of 0 still draws";
    Envelope env;
    std::memcpy(&env, record.data() + kEnvelopeAt, sizeof env);
    EXPECT_EQ(env.mFadeIn, c.mSteps[0]);
    EXPECT_EQ(env.mHold, c.mSteps[1]);
    EXPECT_EQ(env.mFadeOut, c.mSteps[2]);
    EXPECT_EQ(env.mPhase, c.mPhase);
    EXPECT_EQ(env.mCounter, c.mCounter);
    EXPECT_EQ(env.mValue, c.mValue);
    EXPECT_EQ(env.mWord, 0xBEEF);
    EXPECT_EQ(env.mHoldByte & 1, c.mHoldFlag ? 1 : 0);
  }
}

TEST(EffectBirthStart, CurveStartIsNeverNegativeAndMarksARepeatedCurve) {
  uEffectVFR unit;
  Group group;
  group.mBlockOffset[2] = kEnvelopeAt;
  std::vector<u8> record(128, 0);
  EXPECT_EQ(unit.initCurveScale(group, record.data()), 0.0f) << "no curve";
  EXPECT_EQ(unit.mDrawCounter, 0u) << "and no draw";

  const struct {
    f32 mBase;
    bool mOnce;
    f32 mExpect;
    u16 mFlags;
  } cases[] = {{-2.0f, false, 0.0f, 0x400}, {0.75f, false, 0.75f, 0x400}, {0.75f, true, 0.75f, 0}};
  for (const auto& c : cases) {
    std::vector<u8> curve = effectkit::buildFloatCurve({{0, c.mBase, 0}}, 0, false);
    if (c.mOnce) curve[3] |= 0x80;
    group.mpFadeBlock = curve.data();
    group.mFadeRoom = u32(curve.size());
    std::fill(record.begin(), record.end(), 0);
    EXPECT_EQ(unit.initCurveScale(group, record.data()), c.mExpect) << c.mBase;
    f32 stored, position;
    std::memcpy(&stored, record.data() + kEnvelopeAt, 4);
    std::memcpy(&position, record.data() + kEnvelopeAt + 4, 4);
    EXPECT_EQ(stored, c.mExpect);
    EXPECT_GT(position, 0.0f);
    EXPECT_EQ(reinterpret_cast<uEffectVFR::ParticleHeader*>(record.data())->mFlags, c.mFlags) << c.mOnce;
  }
}

}  // namespace effectemittest
