// SE voices in the mixer, measured on the capture output: a -6 dBFS 1 kHz
// mono FWSE tone played at a pan and volume gives each output channel the RMS
// of the tone times the gain worked out here in double from the panning rules
// (pairwise speaker gains, centre volume, gain bump, stereo fold-down).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "sound/sSoundN.h"
#include "tests/sound/SoundNTestSupport.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/FwseWriter.h"

namespace semixtest {

constexpr u32 kPreRollBlocks = 10;  // the write cursor starts 50 ms ahead
constexpr u32 kFirstBlock = 10, kBlocks = 60;

// Output gains of an unpositioned mono voice at `pan` and `volume` with the
// default speakers (front 45 degrees, rear 135 degrees) and centre volume 127.
std::vector<f64> expectedGains(s32 pan, s32 volume, u32 channels) {
  const f64 lf = 512, rf = 1536, lr = 3584, rr = 2560;
  const f64 a = pan * 16;
  f64 g[6] = {};  // FL FR FC LFE BL BR
  if (a > lf && a <= 1024) {
    const f64 t = (a - lf) / (1024 - lf);
    g[2] = t, g[0] = 1 - t;
  } else if (a > 1024 && a <= rf) {
    const f64 t = (a - 1024) / (rf - 1024);
    g[1] = t, g[2] = 1 - t;
  } else if (a > rf && a <= rr) {
    const f64 t = (a - rf) / (rr - rf);
    g[5] = t, g[1] = 1 - t;
  } else if (a > rr && a <= lr) {
    const f64 t = (a - rr) / (lr - rr);
    g[4] = t, g[5] = 1 - t;
  } else {
    const f64 l = f64((s32(lf) - 1024) & 4095), x = f64((s32(a) - 1024) & 4095);
    const f64 t = (x - l) / (f64((s32(lr) - 1024) & 4095) - l);
    g[4] = t, g[0] = 1 - t;
  }
  auto bump = [](f64 gain) {
    const s32 i = s32(gain * 127);
    if (i >= 127 || i < 0) return 0.0;
    return std::round(0.105 * std::sin(std::numbers::pi * i / 128) * 1e6) / 1e6;
  };
  const f64 k = g[2] == 0 ? 1.0 : 0.82;  // centre volume 127
  f64 b[6];
  for (u32 c = 0; c < 6; ++c) b[c] = g[c] + bump(g[c]) * (c < 3 ? k : 1.0);
  const f64 vol = volume / 127.0;
  for (f64& x : b) x *= vol;
  b[3] = 0;  // no LFE send
  if (channels == 6) return {b, b + 6};
  return {b[0] + 0.7 * b[2] + 0.87 * b[4] + 0.49 * b[5], b[1] + 0.7 * b[2] + 0.49 * b[4] + 0.87 * b[5]};
}

class SoundSeMix : public ::testing::Test {
protected:
  void SetUp() override {
    FwseDesc tone;
    tone.samples = makeTone(1, 1000.0, -6.0, 0.5);
    mFwse = writeFwse(tone);
    mpPackage = new rSoundPackage;
    ASSERT_TRUE(soundntest::loadOneProgramPackage(*mpPackage, mFwse));
  }
  void TearDown() override {
    mpSound.reset();
    if (mpTable) mpTable->release();
    mpPackage->release();
  }
  void make(u32 speakers) {
    soundntest::remakeSound(mpSound, mFactory, speakers);
    if (mpTable) mpTable->release();
    mpTable = new rSoundRequestXml;
  }
  rSoundRequest::Request& add(u16 number) {
    auto* e = new rSoundRequestXml::ElementData;
    e->mRecord.mReqNo = number;
    e->mRecord.mProgramNo = 1;
    e->mRecord.mSplitNo = 0;
    e->setPackage(mpPackage);
    mpTable->mElementList.push(e);
    mpTable->mElementList.mAutoDelete = true;
    return e->mRecord;
  }
  void pump(u32 blocks) {
    const u32 block = mpSound->getChannels() * sSoundN::kBlockFrames * 2;
    for (u32 i = 0; i < blocks; ++i) {
      mpSound->mixTick();
      mFactory.getDevice()->advance(block);
    }
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  std::vector<u8> mFwse;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
};

TEST_F(SoundSeMix, AMonoToneReachesEachChannelAtItsPanGain) {
  // The tone as the engine decodes it, over the frames measured.
  const std::vector<s32> decoded = decodeFwseData(mFwse);
  f64 sum = 0;
  const u32 first = kFirstBlock * sSoundN::kBlockFrames, count = kBlocks * sSoundN::kBlockFrames;
  ASSERT_GE(decoded.size(), first + count);
  for (u32 i = first; i < first + count; ++i) {
    const f64 x = decoded[i] / (15.0 * 32768.0);
    sum += x * x;
  }
  const f64 toneRms = std::sqrt(sum / count);
  ASSERT_NEAR(20 * std::log10(toneRms * std::sqrt(2.0)), -6.0, 0.2);

  for (u32 speakers : {u32(audio::kSpeakerStereo), u32(audio::kSpeaker5Point1)}) {
    for (s32 pan : {32, 48, 64, 96}) {
      for (s32 volume : {127, 64, 16}) {
        make(speakers);
        rSoundRequest::Request& e = add(1);
        e.mPan = s16(pan);
        e.mVol = u8(volume);
        mpTable->build();
        mpSound->postPlay(mpTable, 1, 5);
        mpSound->move();
        ASSERT_TRUE(mpSound->getSeVoice(0).isLive());
        pump(kPreRollBlocks + kFirstBlock + kBlocks);
        const std::vector<s16> all = mFactory.getDevice()->takeCapture();
        const u32 channels = mpSound->getChannels();
        const size_t from = size_t(kPreRollBlocks + kFirstBlock) * sSoundN::kBlockFrames * channels;
        ASSERT_EQ(all.size(), from + size_t(count) * channels);
        const std::vector<f64> gains = expectedGains(pan, volume, channels);
        for (u32 c = 0; c < channels; ++c) {
          f64 s = 0;
          bool silent = true;
          for (u32 i = 0; i < count; ++i) {
            const f64 x = all[from + size_t(i) * channels + c];
            s += x * x;
            silent = silent && x == 0;
          }
          const f64 rms = std::sqrt(s / count) / 32767.0;
          if (gains[c] == 0) {
            EXPECT_TRUE(silent) << speakers << " pan " << pan << " vol " << volume << " ch " << c;
          } else {
            EXPECT_NEAR(20 * std::log10(rms / (toneRms * gains[c])), 0.0, 0.1)
                << speakers << " pan " << pan << " vol " << volume << " ch " << c;
          }
        }
      }
    }
  }
}

// A hard-left tone with a full effect send on six speakers: the dry path
// reaches front left only, so sound on the right comes from the reverb units
// pulled by the mixer, and stays exactly silent with the reverb switched off.
TEST_F(SoundSeMix, TheEffectSendReachesTheMixThroughTheReverb) {
  for (u32 quality : {0u, 1u}) {
    make(audio::kSpeaker5Point1);
    mpSound->setReverbQuality(quality);
    rSoundRequest::Request& e = add(1);
    e.mPan = 32;
    e.mEffectSend = 127;
    mpTable->build();
    mpSound->postPlay(mpTable, 1, 5);
    mpSound->move();
    pump(kPreRollBlocks + 40);
    const std::vector<s16> all = mFactory.getDevice()->takeCapture();
    f64 right = 0;
    for (size_t i = 1; i < all.size(); i += 6) right += f64(all[i]) * all[i];
    if (quality == 0)
      EXPECT_EQ(right, 0.0);
    else
      EXPECT_GT(right, 0.0);
  }
}

}  // namespace semixtest
