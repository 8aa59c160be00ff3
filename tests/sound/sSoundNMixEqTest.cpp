// The equalisers in the mixer, measured on the capture output: equaliser
// records reach the category, send and master units; a voice's EQ number
// sends its main path through its category's unit, whose output joins the
// main mix; the master unit works on the whole mix; inactive units leave the
// output bit for bit as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundPackage.h"
#include "sound/rSoundRequest.h"
#include "sound/sSoundNDsp.h"
#include "tests/sound/SoundNTestSupport.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/FwseWriter.h"

namespace mixeqtest {

constexpr u32 kSkipBlocks = 30;  // the write lead and the filter's settling
constexpr u32 kBlocks = 70;

// An equaliser record: one peaking band (MidLow) at 1 kHz, Q 0.7071, `db`.
std::vector<u32> peakingRecord(u32 target, u32 bands, f32 db) {
  std::vector<u32> words(17, 0);
  words[0] = 1;
  words[1] = target;
  words[2] = bands;
  const f32 values[12] = {100, 0, 0.7071f, 1000, db, 0.7071f, 1000, 0, 0.7071f, 4000, 0, 0.7071f};
  std::memcpy(&words[5], values, sizeof(values));
  return words;
}

class SoundMixEq : public ::testing::Test {
protected:
  void SetUp() override {
    FwseDesc tone;
    tone.samples = makeTone(1, 1000.0, -12.0, 1.0);
    mpPackage = new rSoundPackage;
    ASSERT_TRUE(soundntest::loadOneProgramPackage(*mpPackage, writeFwse(tone)));
  }
  void TearDown() override {
    mpSound.reset();
    if (mpTable) mpTable->release();
    mpPackage->release();
  }
  void make() { soundntest::remakeSound(mpSound, mFactory, audio::kSpeaker5Point1); }
  // Plays request 1 at pan 48 (front left and centre) on category `eqNo`.
  void play(s16 eqNo, s16 bus = 0, s16 sendCategory = -1, u32 effectSend = 0, s16 pan = 48) {
    if (mpTable) mpTable->release();
    mpTable = new rSoundRequestXml;
    auto* e = new rSoundRequestXml::ElementData;
    e->mRecord.mReqNo = 1;
    e->mRecord.mProgramNo = 1;
    e->mRecord.mVol = 100;
    e->mRecord.mPan = pan;
    e->mRecord.mEqNo = eqNo;
    e->mRecord.mEffectNo = bus;
    e->mRecord.mEqEffectNo = sendCategory;
    e->mRecord.mEffectSend = effectSend;
    e->setPackage(mpPackage);
    mpTable->mElementList.push(e);
    mpTable->mElementList.mAutoDelete = true;
    mpTable->build();
    mpSound->postPlay(mpTable, 1, 5);
    mpSound->move();
  }
  // The six output channels of the measured blocks.
  std::vector<s16> capture() {
    for (u32 i = 0; i < kSkipBlocks + kBlocks; ++i) {
      mpSound->mixTick();
      mFactory.getDevice()->advance(6 * sSoundN::kBlockFrames * 2);
    }
    const std::vector<s16> all = mFactory.getDevice()->takeCapture();
    const size_t from = size_t(all.size()) - size_t(kBlocks) * sSoundN::kBlockFrames * 6;
    return std::vector<s16>(all.begin() + std::ptrdiff_t(from), all.end());
  }
  static f64 energy(const std::vector<s16>& frames, u32 channel) {
    f64 sum = 0;
    for (size_t i = channel; i < frames.size(); i += 6) sum += f64(frames[i]) * frames[i];
    return sum;
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  rSoundPackage* mpPackage = nullptr;
  rSoundRequestXml* mpTable = nullptr;
};

// A -12 dB peaking band at the tone's frequency cuts it by 12 dB wherever the
// unit sits on the voice's main path; every other arrangement leaves the
// output exactly as without equalisers.
TEST_F(SoundMixEq, TheMainPathRunsThroughTheVoicesCategoryAndTheMaster) {
  make();
  play(0);
  const std::vector<s16> dry = capture();
  ASSERT_GT(energy(dry, 0), 0.0);
  ASSERT_GT(energy(dry, 2), 0.0);

  struct Case {
    u32 target, bands;
    s16 eqNo;
    bool categoryEq;
    bool cut;
  } cases[] = {
      {0, 2, 0, true, true},     // the voice's category
      {3, 2, 3, true, true},     // the last category
      {8, 2, -1, true, true},    // the master, whatever the category
      {8, 2, 2, true, true},     // the master after a category unit that is off
      {0, 2, 1, true, false},    // another category's unit
      {0, 2, 0, false, false},   // "CategoryEQ" off bypasses it
      {0, 0, 0, true, false},    // no band switched on
      {9, 2, -1, true, false},   // no such unit
      {4, 2, 0, true, false},    // a send unit: not on the main path
  };
  for (const Case& c : cases) {
    make();
    if (!c.categoryEq) mpSound->setCategoryEQ(false);
    const std::vector<u32> record = peakingRecord(c.target, c.bands, -12.0f);
    mpSound->applyDspSetting(record.data());
    play(c.eqNo);
    const std::vector<s16> out = capture();
    if (!c.cut) {
      EXPECT_EQ(out, dry) << "target " << c.target << " eq " << c.eqNo;
      continue;
    }
    for (u32 ch : {0u, 2u})
      EXPECT_NEAR(10 * std::log10(energy(out, ch) / energy(dry, ch)), -12.0, 0.15)
          << "target " << c.target << " eq " << c.eqNo << " channel " << ch;
    EXPECT_EQ(energy(out, 1), 0.0);  // nothing reaches the right
  }
}

// Send units: the record sets row 0, the mixer gives that row's settings to
// every bus, and only the unit of the voice's (bus, send category) hears it.
TEST_F(SoundMixEq, TheSendPathRunsThroughTheBusAndCategoryUnit) {
  make();
  const std::vector<u32> record = peakingRecord(4 + 1, 2, -12.0f);
  mpSound->applyDspSetting(record.data());
  play(-1, 2, 1, 127);
  capture();
  auto heard = [](const sSoundN::MultiBandEQUnit* eq) {
    for (const auto& channel : eq->mState)
      for (const auto& band : channel)
        for (f32 x : band)
          if (x != 0.0f) return true;
    return false;
  };
  for (u32 x = 0; x < sSoundN::kSendBusNum; ++x)
    for (u32 y = 0; y < sSoundN::kEqCategoryNum; ++y) {
      const sSoundN::MultiBandEQUnit* eq = mpSound->getSendEq(x, y);
      ASSERT_NE(eq, nullptr);
      EXPECT_EQ(sSoundN::isEqActive(eq), y == 1) << x << " " << y;
      EXPECT_EQ(heard(eq), x == 2 && y == 1) << x << " " << y;
    }
  EXPECT_FALSE(heard(mpSound->getCategoryEq(1)));
}

// Through bus 0 the send unit shapes what the main reverb hears: a hard-left
// voice's right side is reverb only, and a deep cut at the tone quietens it.
TEST_F(SoundMixEq, ASendCutQuietensTheReverb) {
  f64 reverb[2] = {};
  for (u32 cut = 0; cut < 2; ++cut) {
    make();
    mpSound->setReverbQuality(1);
    if (cut) {
      const std::vector<u32> record = peakingRecord(4 + 0, 2, -24.0f);
      mpSound->applyDspSetting(record.data());
    }
    play(-1, 0, 0, 127, 32);
    const std::vector<s16> out = capture();
    reverb[cut] = energy(out, 1);
  }
  ASSERT_GT(reverb[0], 0.0);
  EXPECT_LT(10 * std::log10(reverb[1] / reverb[0]), -12.0);
}

}  // namespace mixeqtest
