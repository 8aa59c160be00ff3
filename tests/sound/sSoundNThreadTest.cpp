// The sound system with its mixer and streaming threads running.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/CaptureAudioDevice.h"
#include "sound/sSoundN.h"

TEST(SoundThreads, RunFromResetAndEndWithTheSystem) {
  audio::CaptureFactory factory;
  sSoundN::Setup setup;
  setup.mpFactory = &factory;
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<sSoundN> sound(new sSoundN(setup));
    sound->move();
    sound->reconfigure(64, 8, 1, true, true, true);  // threads pause and resume around it
    sound->move();
    factory.mSetup.mFail = i == 1 ? u32(audio::CaptureSetup::kFailStatus) : 0u;
    sound->move();
  }
  EXPECT_EQ(factory.getDevice(), nullptr);
}
