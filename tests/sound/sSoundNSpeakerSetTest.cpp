// Voices played through a speaker set: every channel pans from its own
// speaker as the listener sees it, weighted by the speaker's curve; channels
// beyond the set's speakers and sets of an unknown frame stay silent.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/unit/uCoord.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundDirectionalCurveXml.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundSpeakerSetXml.h"
#include "sound/sSoundN.h"
#include "tests/sound/SoundNTestSupport.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/PackageWriter.h"

namespace speakersettest {

// The angle index of a listener-space point, worked out in double.
s32 angleOf(f64 x, f64 z) {
  return s32(4096.0 - std::atan2(-x, -z) * (4096.0 / (2.0 * 3.14159265358979)) + 1024.0) & 4095;
}

class SoundSpeakerSetVoice : public ::testing::Test {
protected:
  void SetUp() override {
    mSet = new rSoundSpeakerSetXml;
    mSet->mSpeakerSetting = 2;
  }
  void TearDown() override {
    mpSound.reset();
    if (mpTable) mpTable->release();
    if (mpPackage) mpPackage->release();
    mSet->release();
    if (mpCurve) mpCurve->release();
  }
  // A package whose program 1 plays `samples` (interleaved) of `channels`.
  void makePackage(u32 channels, const std::vector<s16>& samples) {
    FwseDesc tone;
    tone.channels = channels;
    tone.samples = samples;
    if (mpPackage) mpPackage->release();
    mpPackage = new rSoundPackage;
    ASSERT_TRUE(soundntest::loadOneProgramPackage(*mpPackage, writeFwse(tone)));
  }
  // Starts request 1 of a new table over the package, through the set (or none).
  sSoundN::SeVoice& play(cResource* set, u8 volume = 127, u32 effectSend = 0,
                         const std::function<void(rSoundRequest&)>& damage = {}, const f32* at = nullptr,
                         sSoundN::Callback callback = nullptr, cUnit* unit = nullptr) {
    soundntest::remakeSound(mpSound, mFactory, audio::kSpeaker5Point1);
    if (mpTable) mpTable->release();
    mpTable = new rSoundRequestXml;
    auto* e = new rSoundRequestXml::ElementData;
    e->mRecord.mReqNo = 1;
    e->mRecord.mProgramNo = 1;
    e->mRecord.mVol = volume;
    e->mRecord.mEffectSend = effectSend;
    e->setPackage(mpPackage);
    e->setSpeakerSet(set);
    mpTable->mElementList.push(e);
    mpTable->mElementList.mAutoDelete = true;
    mpTable->build();
    if (damage) damage(*mpTable);
    if (unit)
      mpSound->postRequest(mpTable, 1, 5, unit, 0);
    else if (at)
      mpSound->postPlayAt(mpTable, 1, 5, at, callback);
    else
      mpSound->postPlay(mpTable, 1, 5, callback);
    mpSound->move();
    return mpSound->getSeVoice(0);
  }
  // The row a channel gets from a speaker at listener-space angle `angle`
  // with weight `weight` (no interior distance, full centre volume).
  std::vector<f32> rowAt(s32 angle, f32 scale) const {
    f32 g[6];
    mpSound->speakerGains(angle, g);
    sSoundN::gainBump(g, 1.0f, 127);
    std::vector<f32> row(g, g + 6);
    for (f32& x : row) x *= scale;
    return row;
  }
  void expectRow(const sSoundN::Voice& voice, u32 channel, const std::vector<f32>& expected, const char* what) {
    for (u32 j = 0; j < 6; ++j)
      EXPECT_NEAR(voice.mChannelGains[channel][j], expected[j], 1e-6f) << what << " row " << channel << " out " << j;
  }
  std::vector<s16> stereoTone() const { return makeTone(2, 1000.0, -12.0, 0.5); }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
  rSoundSpeakerSetXml* mSet = nullptr;
  rSoundDirectionalCurveXml* mpCurve = nullptr;
};

// Each channel pans from its own speaker; the mix record carries one row of
// six gains and one send per channel.
TEST_F(SoundSpeakerSetVoice, EachChannelPansFromItsOwnSpeaker) {
  makePackage(2, stereoTone());
  mSet->mSpeakerPosition[0] = ZeVector3(-1.0f, 0.0f, -2.0f);  // ahead, to the left
  mSet->mSpeakerPosition[1] = ZeVector3(2.0f, 0.0f, -1.0f);   // between front right and back right
  const sSoundN::SeVoice& voice = play(mSet, 64, 32);
  ASSERT_TRUE(voice.isLive());
  ASSERT_NE(voice.mpSpeakerSet, nullptr);
  const f32 vol = 64.0f / 127.0f;
  expectRow(voice, 0, rowAt(angleOf(-1, -2), vol), "left speaker");
  expectRow(voice, 1, rowAt(angleOf(2, -1), vol), "right speaker");
  EXPECT_GT(voice.mChannelGains[1][5], 0.0f);  // the second speaker reaches back right
  for (u32 c = 2; c < 6; ++c) expectRow(voice, c, std::vector<f32>(6, 0.0f), "no channel");
  const sSoundN::MixParam& param = mpSound->getMixParam(0);
  for (u32 c = 0; c < 2; ++c) {
    EXPECT_NEAR(voice.mChannelSends[c], 32.0f / 127.0f, 1e-6f);
    EXPECT_EQ(param.mSends[c], voice.mChannelSends[c]);
    for (u32 j = 0; j < 6; ++j) EXPECT_EQ(param.mGains[6 * c + j], voice.mChannelGains[c][j]);
  }
}

// Channels the set has no speaker for, sets with no speakers and sets placed
// in an unknown frame are silent on both paths.
TEST_F(SoundSpeakerSetVoice, ChannelsWithoutASpeakerStaySilent) {
  makePackage(2, stereoTone());
  struct Case {
    u32 setting, coordinate;
    bool left, right;  // which channels sound
  } cases[] = {{2, 0, true, true}, {1, 0, true, false}, {0, 0, false, false}, {4, 0, false, false},
               {2, 3, false, false}, {2, 1, true, true}};
  for (const Case& c : cases) {
    mSet->mSpeakerSetting = c.setting;
    mSet->mCoordinate = c.coordinate;
    mSet->mSpeakerPosition[0] = ZeVector3(-1.0f, 0.0f, -1.0f);
    mSet->mSpeakerPosition[1] = ZeVector3(1.0f, 0.0f, -3.0f);
    const sSoundN::SeVoice& voice = play(mSet, 127, 64);
    ASSERT_NE(voice.mpSpeakerSet, nullptr);
    const bool sounds[2] = {c.left, c.right};
    for (u32 ch = 0; ch < 2; ++ch) {
      f32 sum = 0.0f;
      for (f32 g : voice.mChannelGains[ch]) sum += g;
      EXPECT_EQ(sum > 0.0f, sounds[ch]) << c.setting << " " << c.coordinate << " channel " << ch;
      EXPECT_EQ(voice.mChannelSends[ch] > 0.0f, sounds[ch]) << c.setting << " " << c.coordinate;
      if (!sounds[ch]) {
        EXPECT_EQ(sum, 0.0f);
      }
    }
  }
}

// A set whose speaker count runs past the speakers of its tables (a damaged
// table) plays silent rather than reading past them.
TEST_F(SoundSpeakerSetVoice, ASetPastItsSpeakerTableIsSilent) {
  makePackage(2, stereoTone());
  mSet->mSpeakerPosition[0] = ZeVector3(-1.0f, 0.0f, -1.0f);
  const sSoundN::SeVoice& voice =
      play(mSet, 127, 64, [](rSoundRequest& table) { table.mSpeakers.m2.resize(1); });
  ASSERT_NE(voice.mpSpeakerSet, nullptr);
  for (u32 ch = 0; ch < 2; ++ch) {
    for (f32 g : voice.mChannelGains[ch]) EXPECT_EQ(g, 0.0f) << ch;
    EXPECT_EQ(voice.mChannelSends[ch], 0.0f);
  }
}

// A world-space speaker is seen from wherever the listener stands: ahead of
// it only the centre sounds, from beyond it only the rear pair.
TEST_F(SoundSpeakerSetVoice, AWorldSpeakerFollowsTheListener) {
  makePackage(1, makeTone(1, 1000.0, -12.0, 0.5));
  mSet->mSpeakerSetting = 1;
  mSet->mCoordinate = rSoundSpeakerSetXml::kWorldSpace;
  mSet->mSpeakerPosition[0] = ZeVector3(0.0f, 0.0f, -5.0f);
  sSoundN::SeVoice& voice = play(mSet);
  EXPECT_EQ(voice.mChannelGains[0][0], 0.0f);
  EXPECT_EQ(voice.mChannelGains[0][1], 0.0f);
  EXPECT_GT(voice.mChannelGains[0][2], 0.9f);
  EXPECT_EQ(voice.mChannelGains[0][4], 0.0f);
  EXPECT_NEAR(voice.mEmitterDistances[0], 5.0f, 1e-5f);

  const f32 beyond[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
  ASSERT_TRUE(mpSound->setListener(beyond, 0));
  mpSound->move();
  EXPECT_EQ(voice.mChannelGains[0][2], 0.0f);
  EXPECT_GT(voice.mChannelGains[0][4], 0.3f);
  EXPECT_NEAR(voice.mChannelGains[0][4], voice.mChannelGains[0][5], 1e-6f);
  // A one-channel voice raises its row's low-frequency entry too.
  EXPECT_EQ(voice.mChannelGains[0][3], 0.0f);  // no LFE send
}

// What a callback reads of the voice it runs for: the emitter back in the
// world for sets in the world or on the voice, and the set's point, moved
// with the voice for a set on the voice.
struct CallbackSeen {
  f32 mChannel[3] = {}, mSpeaker[3] = {}, mPast[3] = {1, 1, 1};
  u32 mCalls = 0;
};
CallbackSeen gSeen;
void readPositions(std::uintptr_t) {
  sSoundN* sound = sSoundN::get();
  sound->getCallbackChannelPosition(gSeen.mChannel, 0);
  sound->getCallbackSpeakerPosition(gSeen.mSpeaker, 0);
  sound->getCallbackSpeakerPosition(gSeen.mPast, 1);
  ++gSeen.mCalls;
}

TEST_F(SoundSpeakerSetVoice, TheCallbackReadsEmitterAndSpeakerPositions) {
  makePackage(1, makeTone(1, 1000.0, -12.0, 0.5));
  mSet->mSpeakerSetting = 1;
  mSet->mSpeakerPosition[0] = ZeVector3(3.0f, 0.0f, -5.0f);
  const f32 at[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const struct {
    u32 coordinate;
    f32 channel[3], speaker[3];
  } cases[] = {
      {rSoundSpeakerSetXml::kListenerSpace, {3, 0, -5}, {3, 0, -5}},
      {rSoundSpeakerSetXml::kWorldSpace, {3, 0, -5}, {3, 0, -5}},
      {rSoundSpeakerSetXml::kAttachSpace, {4, 2, -2}, {4, 2, -2}},
  };
  for (const auto& c : cases) {
    mSet->mCoordinate = c.coordinate;
    gSeen = CallbackSeen{};
    play(mSet, 127, 0, {}, at, &readPositions);
    const f32 listener[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    ASSERT_TRUE(mpSound->setListener(listener, 0));
    mpSound->move();  // the new emitters
    mpSound->move();  // the callback sees them
    ASSERT_GE(gSeen.mCalls, 3u);
    for (u32 k = 0; k < 3; ++k) {
      EXPECT_NEAR(gSeen.mChannel[k], c.channel[k], 1e-4f) << c.coordinate << " " << k;
      EXPECT_NEAR(gSeen.mSpeaker[k], c.speaker[k], 1e-6f) << c.coordinate << " " << k;
      EXPECT_EQ(gSeen.mPast[k], 0.0f);  // the set has one point
    }
  }
}

// A one-channel voice on a unit's joint takes the joint's position, and a
// set placed on the voice is carried by the joint's matrix.
TEST_F(SoundSpeakerSetVoice, AVoiceOnAJointFollowsIt) {
  makePackage(1, makeTone(1, 1000.0, -12.0, 0.5));
  uCoord unit;
  unit.mWorldMat = ZeMatrix::identity();
  unit.mWorldMat.m[3][0] = 5.0f;
  const sSoundN::SeVoice& plain = play(nullptr, 127, 0, {}, nullptr, nullptr, &unit);
  ASSERT_EQ(plain.mPositionMode, 2u);
  EXPECT_EQ(plain.mPosition[0], 5.0f);
  EXPECT_NEAR(plain.mDistances[0], 5.0f, 1e-6f);
  EXPECT_GT(plain.mGains[1], 0.3f);  // to the right
  EXPECT_EQ(plain.mGains[0], 0.0f);

  mSet->mSpeakerSetting = 1;
  mSet->mCoordinate = rSoundSpeakerSetXml::kAttachSpace;
  mSet->mSpeakerPosition[0] = ZeVector3(3.0f, 0.0f, -5.0f);
  const sSoundN::SeVoice& placed = play(mSet, 127, 0, {}, nullptr, nullptr, &unit);
  EXPECT_NEAR(placed.mEmitterPositions[0][0], 8.0f, 1e-5f);
  EXPECT_NEAR(placed.mEmitterPositions[0][2], -5.0f, 1e-5f);
  EXPECT_NEAR(placed.mEmitterDistances[0], std::sqrt(89.0f), 1e-5f);
}

// The speaker's directional curve weighs its channel by the angle between its
// facing and the way to the listener.
TEST_F(SoundSpeakerSetVoice, TheSpeakerCurveWeighsItsChannel) {
  makePackage(1, makeTone(1, 1000.0, -12.0, 0.5));
  mpCurve = new rSoundDirectionalCurveXml;
  mpCurve->mCurves[0].mZeroRadianValue = 1.0f;
  mpCurve->mCurves[0].mPiRadianValue = 0.25f;
  mSet->mSpeakerSetting = 1;
  mSet->mSpeakerPosition[0] = ZeVector3(-1.0f, 0.0f, -2.0f);
  mSet->setDirectionalCurve(0, mpCurve);
  const f32 toListener = f32(std::atan2(1.0, 2.0) * 180.0 / 3.14159265358979);  // yaw facing the listener
  const struct {
    f32 yaw, weight;
  } cases[] = {{toListener, 1.0f}, {toListener + 180.0f, 0.25f}, {toListener + 90.0f, 0.625f}};
  for (const auto& c : cases) {
    mSet->mSpeakerOrientation[0] = ZeVector3(0.0f, c.yaw, 0.0f);
    const sSoundN::SeVoice& voice = play(mSet);
    EXPECT_NEAR(voice.mEmitterPositions[0][3], c.weight, 1e-4f) << c.yaw;
    const std::vector<f32> row = rowAt(angleOf(-1, -2), c.weight);
    for (u32 j = 0; j < 6; ++j) EXPECT_NEAR(voice.mChannelGains[0][j], row[j], 1e-4f) << c.yaw << " " << j;
  }
}

// On the capture output: a stereo source whose right channel is silent,
// through speakers hard left and hard right, sounds on front left and back
// left alike; without the set the left channel reaches front left alone.
TEST_F(SoundSpeakerSetVoice, TheMixerRoutesEachChannelThroughItsRow) {
  std::vector<s16> samples = stereoTone();
  for (size_t i = 1; i < samples.size(); i += 2) samples[i] = 0;
  makePackage(2, samples);
  mSet->mSpeakerPosition[0] = ZeVector3(-1.0f, 0.0f, 0.0f);
  mSet->mSpeakerPosition[1] = ZeVector3(1.0f, 0.0f, 0.0f);
  for (cResource* set : {static_cast<cResource*>(mSet), static_cast<cResource*>(nullptr)}) {
    play(set, 64);
    for (u32 i = 0; i < 40; ++i) {
      mpSound->mixTick();
      mFactory.getDevice()->advance(6 * sSoundN::kBlockFrames * 2);
    }
    const std::vector<s16> all = mFactory.getDevice()->takeCapture();
    f64 energy[6] = {};
    for (size_t i = 0; i < all.size(); ++i) energy[i % 6] += f64(all[i]) * all[i];
    ASSERT_GT(energy[0], 0.0) << (set ? "set" : "plain");
    const f64 right = energy[1] + energy[5];
    EXPECT_LT(right, energy[0] * 1e-5) << (set ? "set" : "plain");
    if (set) {
      EXPECT_NEAR(10 * std::log10(energy[4] / energy[0]), 0.0, 0.1);
    } else {
      EXPECT_EQ(energy[4], 0.0);
    }
  }
}

}  // namespace speakersettest
