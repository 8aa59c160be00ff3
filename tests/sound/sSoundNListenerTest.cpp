// Listeners and panning: angle indices, the pairwise speaker gains, the
// interior spread, the gain bump, the doppler shift and several listeners.
#include <cmath>
#include <numeric>

#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

using SoundListener = SoundFixture;

namespace {
// These index the six gains in the interleaved order of a 5.1 block.
enum : u32 { FL, FR, FC, LFE, BL, BR };
// The LFE is left out because panning does not feed it, and including it would hide a loss among
// the five main speakers.
f32 mainSum(const f32* g) { return g[FL] + g[FR] + g[FC] + g[BL] + g[BR]; }
// The translation sits in elements 12 to 14 and the rotation is the identity, so a listener placed
// with this faces -z.
void translation(f32 m[16], f32 x, f32 y, f32 z) {
  const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::copy(identity, identity + 16, m);
  m[12] = x;
  m[13] = y;
  m[14] = z;
}
}  // namespace

TEST_F(SoundListener, PairwiseGainsAtTheArcBoundaries) {
  // Default layout: LF 512, RF 1536, RR 2560, LR 3584.
  struct Case {
    // A full turn is 4096 steps: 0 is left, 1024 ahead, 2048 right and 3072 behind. Gains fall
    // linearly between two neighbouring speakers, so 513 is 1/512 of the way from front left to
    // centre. The arc from 3584 to 512 crosses zero and is 1024 wide, which gives 3585 its 1/1024.
    s32 mAngle;
    f32 mGains[6];
  } cases[] = {
      {1024, {0, 0, 1, 0, 0, 0}},
      {512, {1, 0, 0, 0, 0, 0}},
      {768, {0.5f, 0, 0.5f, 0, 0, 0}},
      {1536, {0, 1, 0, 0, 0, 0}},
      {1280, {0, 0.5f, 0.5f, 0, 0, 0}},
      {2048, {0, 0.5f, 0, 0, 0, 0.5f}},
      {2560, {0, 0, 0, 0, 0, 1}},
      {3072, {0, 0, 0, 0, 0.5f, 0.5f}},
      {3584, {0, 0, 0, 0, 1, 0}},
      {0, {0.5f, 0, 0, 0, 0.5f, 0}},
      {513, {1 - 1.0f / 512, 0, 1.0f / 512, 0, 0, 0}},
      {3585, {1.0f / 1024, 0, 0, 0, 1 - 1.0f / 1024, 0}},
  };
  for (const Case& c : cases) {
    f32 g[6];
    mpSound->speakerGains(c.mAngle, g);
    for (u32 i = 0; i < 6; ++i) EXPECT_NEAR(g[i], c.mGains[i], 1e-6f) << c.mAngle << " channel " << i;
  }
}

TEST_F(SoundListener, AnglesInListenerSpace) {
  f32 m[16];
  translation(m, 5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(mpSound->setListener(m, 0));
  // The inverse takes world positions into listener space. With the listener at x = 5, a source at
  // x = 4 lands at -1, to the left. Directions that cannot be found, such as straight up or a NaN,
  // fall back to ahead.
  const f32* inverse = mpSound->getListenerInverse(0);
  struct Case {
    f32 mPosition[3];
    s32 mAngle;
  } cases[] = {
      {{5, 0, -3}, 1024},  // straight ahead is -z
      {{4, 0, 0}, 0},      // left
      {{6, 0, 0}, 2048},   // right
      {{5, 0, 2}, 3072},   // behind
      {{5, 7, 0}, 1024},   // above: no horizontal direction
      {{std::nanf(""), 0, 0}, 1024},
  };
  for (const Case& c : cases) EXPECT_EQ(sSoundN::angleOf(inverse, c.mPosition), c.mAngle) << c.mPosition[0];
}

TEST_F(SoundListener, ASourceAtTheListenerSpreadsOverAllFiveSpeakers) {
  for (s32 angle : {1024, 0, 1800, 3000}) {
    f32 g[6];
    mpSound->speakerGains(angle, g);
    // The second argument is the position within the interior, 0 at the listener and 1 at its
    // edge.
    mpSound->interiorSpread(g, 0.0f, angle);
    // 1.475 before the final move of energy from the front to the back.
    const f64 kept = 1.475 * (1.0 - 3.0 * (0.2 - 0.5 * 0.33333) + 2.0 * 0.05);
    EXPECT_NEAR(mainSum(g), kept, 1e-5) << angle;
    for (u32 c : {FL, FR, FC, BL, BR}) EXPECT_GT(g[c], 0.0f) << angle << " " << c;
    EXPECT_EQ(g[LFE], 0.0f);
  }
  f32 ahead[6];
  mpSound->speakerGains(1024, ahead);
  mpSound->interiorSpread(ahead, 0.0f, 1024);
  EXPECT_NEAR(ahead[FL], ahead[FR], 1e-6f);
  EXPECT_NEAR(ahead[BL], ahead[BR], 1e-6f);
  // Five equal shares of 1.475 are 0.295; the centre then gives up its part and ends near 0.2458.
  EXPECT_NEAR(ahead[FC], 0.295f - 1.475f * (0.2f - 0.5f * 0.33333f), 1e-6f);
  // At the interior's edge nothing changes.
  f32 edge[6], plain[6];
  mpSound->speakerGains(700, edge);
  mpSound->speakerGains(700, plain);
  mpSound->interiorSpread(edge, 1.0f, 700);
  for (u32 c = 0; c < 6; ++c) EXPECT_NEAR(edge[c], plain[c], 1e-6f) << c;
}

TEST_F(SoundListener, GainBumpKeepsItsTableIndexInRange) {
  // The interior spread may leave gains below 0 or above 1.
  f32 g[6] = {-0.3f, 1.7f, 0.5f, 1.0f, 0.25f, 0.0f};
  sSoundN::gainBump(g, 1.0f, 127);
  // The table index is the gain times 127, cut to an integer: 0.5 gives 63.5 and so entry 63, 0.25
  // gives 31.75 and so entry 31. Table values are rounded to six decimals, hence the rounding
  // here.
  const f64 half = std::round(0.105 * std::sin(M_PI * 63 / 128.0) * 1e6) / 1e6;     // entry 63
  const f64 quarter = std::round(0.105 * std::sin(M_PI * 31 / 128.0) * 1e6) / 1e6;  // entry 31
  EXPECT_NEAR(g[FL], -0.3f + 0.0, 1e-7);                                            // entry 0
  EXPECT_NEAR(g[FR], 1.7f, 1e-7);                                                   // entry 127 is 0
  // The centre receives 0.82 of the bump the other speakers get, about 0.086 on top of 0.5.
  EXPECT_NEAR(g[FC], 0.5 + half * 0.82, 1e-6);
  EXPECT_NEAR(g[LFE], 1.0f, 1e-7);
  EXPECT_NEAR(g[BL], 0.25 + quarter, 1e-6);
  f32 nan[6] = {std::nanf(""), 0, 0, 0, 0, 0};
  sSoundN::gainBump(nan, 0.5f, 64);  // no out-of-range read
  EXPECT_TRUE(std::isnan(nan[FL]));
}

TEST_F(SoundListener, DopplerLowersARecedingSource) {
  sSoundN::SeVoice& voice = se(0);
  voice.mDopplerScaler = 1.0f;
  voice.mPositionMode = 1;
  voice.mPosition[2] = -1000.0f;
  // This first update records the starting position, so the first case measures its own move and
  // not the jump to z = -1000.
  mpSound->updateVoice3D(voice);
  // Half the speed of sound, over one 10 ms frame.
  const f32 step = 0.5f * 340029.0f / 100.0f;
  struct Case {
    f32 mMove;
    f32 mMaster;
    f32 mScaler;
    // The shift is 1200 * log2(c / (c + v)), with v positive when receding, times both scalers,
    // then cut toward zero. At half the speed of sound that is -701.96, stored as -701. A master
    // scaler of 0.5 halves the cents, not the speed.
    s32 mCents;
  } cases[] = {
      {-step, 1.0f, 1.0f, s32(1200.0 * std::log2(1.0 / 1.5))},  // -701
      {step, 1.0f, 1.0f, s32(1200.0 * std::log2(1.0 / 0.5))},   // approaching: +1200
      {-step, 0.5f, 1.0f, s32(600.0 * std::log2(1.0 / 1.5))},
      {-step, 1.0f, 0.0f, 0},
      {-40.0f * step, 1.0f, 1.0f, s32(1200.0 * std::log2(1.0 / 21.0))},
      {40.0f * step, 1.0f, 1.0f, s32(1200.0 * std::log2(10.0))},  // floored at a tenth of the speed of sound
  };
  for (const Case& c : cases) {
    mpSound->setDopplerMasterScaler(c.mMaster);
    voice.mDopplerScaler = c.mScaler;
    // Moves add up from case to case. The source stays on the -z side throughout, so a negative
    // move always recedes and a positive one always approaches, even the large last one.
    voice.mPosition[2] += c.mMove;
    mpSound->updateVoice3D(voice);
    EXPECT_EQ(voice.mDopplerShift, c.mCents) << c.mMove << " " << c.mMaster << " " << c.mScaler;
  }
}

TEST_F(SoundListener, TwoListenersOnOppositeSidesSoundAsLoudAsOne) {
  f32 m[16];
  translation(m, -10.0f, 0.0f, 0.0f);
  ASSERT_TRUE(mpSound->setListener(m, 0));
  translation(m, 10.0f, 0.0f, 0.0f);
  ASSERT_TRUE(mpSound->setListener(m, 1));
  sSoundN::SeVoice& voice = se(0);
  voice.mChannelCount = 1;
  voice.mPositionMode = 1;
  voice.mVolume = 127;
  voice.mCenterVolume = 127;
  voice.mListenerMask = 1;
  // The 3D update must come before the gains, which use the directions it finds for the listeners
  // in the mask.
  mpSound->updateVoice3D(voice);
  mpSound->updateVoiceGains(voice, 1.0f);
  const f32 one = mainSum(voice.mGains);
  EXPECT_GT(voice.mGains[FR], 0.0f);  // the source is to listener 0's right
  EXPECT_EQ(voice.mGains[FL], 0.0f);
  // An empty mask selects the active listener, and an index that names no listener must fall back
  // to listener 0 without reading out of range.
  mpSound->mActiveListeningIndex = 40;  // written through the property as is
  voice.mListenerMask = 0;
  mpSound->updateVoice3D(voice);
  mpSound->updateVoiceGains(voice, 1.0f);
  EXPECT_NEAR(mainSum(voice.mGains), one, 1e-6f);  // heard by listener 0
  EXPECT_GT(voice.mGains[FR], 0.0f);
  // Mask 3 selects both listeners. One hears the source on its right and the other on its left, so
  // the sides balance while the total stays that of one listener.
  voice.mListenerMask = 3;
  mpSound->updateVoice3D(voice);
  mpSound->updateVoiceGains(voice, 1.0f);
  EXPECT_NEAR(mainSum(voice.mGains), one, 1e-6f);
  EXPECT_NEAR(voice.mGains[FL], voice.mGains[FR], 1e-6f);
}

TEST_F(SoundListener, GainsByChannelCountVolumeAndNonFiniteResults) {
  sSoundN::SeVoice& voice = se(0);
  voice.mVolume = 127;
  voice.mEffectSend = 64;
  voice.mLfeSend = 127;
  mpSound->setMasterVolume(sSoundN::kCategorySe, 64);
  // Voice volume 127 counts as 1, so what remains is the 0.5 passed in times the master's 64/127,
  // about 0.252.
  const f32 vol = 0.5f * 64.0f / 127.0f;
  voice.mChannelCount = 2;
  mpSound->updateVoiceGains(voice, 0.5f);
  EXPECT_FLOAT_EQ(voice.mGains[FL], vol);
  EXPECT_FLOAT_EQ(voice.mGains[FR], vol);
  EXPECT_EQ(voice.mGains[FC], 0.0f);
  EXPECT_FLOAT_EQ(voice.mGains[LFE], vol);
  // The send is taken after the volume, so turning the voice down lowers its effect level too.
  EXPECT_FLOAT_EQ(voice.mEffectSendGain, vol * 64.0f / 127.0f);
  voice.mChannelCount = 6;
  mpSound->updateVoiceGains(voice, 0.5f);
  for (u32 c : {FL, FR, FC, BL, BR}) EXPECT_FLOAT_EQ(voice.mGains[c], vol);
  voice.mChannelCount = 4;  // no layout: silent
  mpSound->updateVoiceGains(voice, 0.5f);
  EXPECT_EQ(mainSum(voice.mGains) + voice.mGains[LFE] + voice.mEffectSendGain, 0.0f);

  voice.mChannelCount = 1;
  voice.mPositionMode = 0;
  voice.mPan = 64;  // straight ahead
  voice.mCenterVolume = 127;
  mpSound->updateVoiceGains(voice, 1.0f);
  const f32 full = 64.0f / 127.0f;
  EXPECT_NEAR(voice.mGains[FC], full, 1e-6);  // the bump of a full gain is entry 127: 0
  EXPECT_EQ(voice.mGains[FL], 0.0f);
  voice.mCenterVolume = 0;  // the centre moves half to each front speaker, then bumps
  mpSound->updateVoiceGains(voice, 1.0f);
  const f64 half = std::round(0.105 * std::sin(M_PI * 63 / 128.0) * 1e6) / 1e6;
  // About 0.504 * (0.5 + 0.105) = 0.305 for each front speaker.
  EXPECT_NEAR(voice.mGains[FL], full * (0.5 + half), 1e-6);
  EXPECT_EQ(voice.mGains[FC], 0.0f);
  EXPECT_NEAR(voice.mGains[FL], voice.mGains[FR], 1e-7f);

  // With the centre volume back at full, silence below can come only from the NaN.
  voice.mCenterVolume = 127;
  voice.mListenerVolumes[0] = std::nanf("");
  mpSound->updateVoiceGains(voice, 1.0f);
  // One non-finite listener volume silences all six gains and the send, so a NaN does not spread
  // into the mix.
  for (u32 c = 0; c < 6; ++c) EXPECT_EQ(voice.mGains[c], 0.0f) << c;
  EXPECT_EQ(voice.mEffectSendGain, 0.0f);
}
