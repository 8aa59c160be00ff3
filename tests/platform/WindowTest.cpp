// The window layer's display queries under the headless video drivers: a
// desktop or a mode of no size is never handed on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/window/Window.h"

TEST(WindowDisplay, HeadlessDriversTellASizeForTheDesktopAndEveryMode) {
  std::optional<std::string> previous;
  if (const char* driver = std::getenv("SDL_VIDEODRIVER")) previous = driver;
  for (const char* driver : {"offscreen", "dummy"}) {
    platform::window::shutdown();  // the next query starts video with this driver
    setenv("SDL_VIDEODRIVER", driver, 1);
    os::s32 width = 0, height = 0;
    platform::window::getScreenSize(&width, &height);
    EXPECT_GT(width, 0) << driver;
    EXPECT_GT(height, 0) << driver;
    platform::window::DisplayMode modes[16];
    const os::u32 n = platform::window::getDisplayModes(modes, 16);
    EXPECT_GE(n, 1u) << driver;
    for (os::u32 i = 0; i < n; ++i) {
      EXPECT_GT(modes[i].mWidth, 0) << driver;
      EXPECT_GT(modes[i].mHeight, 0) << driver;
    }
  }
  platform::window::shutdown();
  if (previous) setenv("SDL_VIDEODRIVER", previous->c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}
