// The SDL sound output opens, plays and closes on the dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/audio/AudioDevice.h"

TEST(SdlAudioDevice, OpensPlaysAndClosesOnTheDummyDriver) {
  // The final 0 keeps a driver already chosen in the environment. This has to run before the
  // device is created, because SDL looks the variable up when its audio starts.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::unique_ptr<audio::Device> device(audio::getSdlFactory().createDevice());
  ASSERT_NE(device, nullptr);
  audio::Caps caps;
  ASSERT_TRUE(device->getCaps(&caps));
  // Masking lets the device report further caps beyond the required ones.
  EXPECT_EQ(caps.mFlags & audio::kCapsRequired, audio::kCapsRequired);
  EXPECT_TRUE(device->setPrimaryFormat(2));
  EXPECT_FALSE(device->createBuffer(3, 96000, false));  // neither stereo nor 5.1
  ASSERT_TRUE(device->createBuffer(2, 96000, false));
  EXPECT_FALSE(device->createBuffer(2, 96000, false));  // one buffer per device

  void* region = nullptr;
  ASSERT_TRUE(device->lock(9600, 960, &region));
  std::memset(region, 0x11, 960);
  EXPECT_TRUE(device->unlock(region, 960));
  // 95040 + 1920 = 96960, which is 960 bytes past the end.
  EXPECT_FALSE(device->lock(95040, 1920, &region));  // would wrap

  ASSERT_TRUE(device->play());
  os::u32 status = 0;
  ASSERT_TRUE(device->getStatus(&status));
  EXPECT_TRUE(status & audio::kStatusPlaying);
  // Starting far out of range exposes a call that returns true without writing the cursor.
  os::u32 cursor = 1u << 31;
  ASSERT_TRUE(device->getPlayCursor(&cursor));
  EXPECT_LT(cursor, 96000u);
  // A 16-bit stereo frame is 4 bytes, so the cursor must sit on a frame boundary.
  EXPECT_EQ(cursor % 4, 0u);
  ASSERT_TRUE(device->stop());
  ASSERT_TRUE(device->getStatus(&status));
  EXPECT_FALSE(status & audio::kStatusPlaying);
}
