// The SE voices' per-frame updates run as one job per voice on the main
// system's job threads.
#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

TEST(SoundJobs, OneJobPerSeVoiceThroughTheMainSystem) {
  os::ManualClock clock;
  os::ScopedClock clockScope(clock);
  std::unique_ptr<sMain> main(new sMain);
  audio::CaptureFactory factory;
  sSoundN::Setup setup;
  setup.mpFactory = &factory;
  setup.mbThreads = false;
  std::unique_ptr<SpySound> sound(new SpySound(setup));
  sound->setFrameRate(100.0f);
  cResource* request = makeResource();
  for (u32 n : {3u, 40u, 127u}) {
    sSoundN::SeVoice& voice = sound->getSeVoice(n);
    voice.holdResources(request, nullptr);
    voice.mBookingTimer = 1.0e6f;
    voice.start();
  }
  sound->move();
  EXPECT_EQ(sound->mUpdates.load(), 3u);  // only the voices that sound
  EXPECT_EQ(sound->mJobCountSeen.load(), 128u);
  EXPECT_EQ(main->getJobCount(), 0u);
  sound->setSeVoiceNum(64);
  sound->getSeVoice(3).holdResources(request, nullptr);
  sound->getSeVoice(3).mBookingTimer = 1.0e6f;
  sound->getSeVoice(3).start();
  sound->move();
  EXPECT_EQ(sound->mJobCountSeen.load(), 64u);
  sound.reset();
  EXPECT_EQ(request->mRefCount, 1);
  request->release();
}
