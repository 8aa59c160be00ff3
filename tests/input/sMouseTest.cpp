// The mouse system: motion and wheel scaled by "MouseBaseSpeed" and
// truncated, buttons with edge words and repeat, the speed setting and the
// cursor requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/sApp.h"
#include "input/sInput.h"
#include "tests/input/InputTestRig.h"

namespace mousetest {

// sMouse is tested along two paths: update takes a device state and a time directly, while move
// gets its input from the rig's scripted layer and depends on the application's and the mouse's
// active flags. The coordinate conversions are static and work on plain Screen values, so their
// cases need no mouse at all. Edges and repeat depend on state kept between calls, which makes the
// sequence of updates matter. The last test runs each failing start in a child process, because
// such a start ends the process.
TEST(MouseRead, ScalesMotionAndWheelBySpeedAndTruncates) {
  const s32 big = std::numeric_limits<s32>::max(), small = std::numeric_limits<s32>::min();
  // Truncation is toward zero on both sides: 0.5 * 3 = 1.5 gives 1, and -1.5 gives -1. Products
  // beyond the s32 range stay at its limits instead of wrapping, and a speed that is not a number
  // gives 0.
  struct Case {
    f32 mSpeed;
    s32 mCounts, mRead;
  } cases[] = {{2.0f, 3, 6}, {2.0f, -3, -6},   {2.0f, 120, 240},     {0.5f, 3, 1},         {0.5f, -3, -1},
               {0.1f, 9, 0}, {8.0f, big, big}, {8.0f, small, small}, {std::nanf(""), 5, 0}};
  for (const Case& c : cases) {
    sMouse mouse;
    mouse.mBaseSpeed = c.mSpeed;
    sMouse::DeviceState device;
    device.mX = c.mCounts;
    device.mY = c.mCounts;
    device.mZ = c.mCounts;
    mouse.update(&device, 1000);
    EXPECT_EQ(mouse.mDx, c.mRead) << c.mSpeed << " x " << c.mCounts;
    EXPECT_EQ(mouse.mDy, c.mRead) << c.mSpeed << " x " << c.mCounts;
    EXPECT_EQ(mouse.mWheel, c.mRead) << c.mSpeed << " x " << c.mCounts;
    mouse.update(nullptr, 1016);  // nothing read: no motion
    EXPECT_EQ(mouse.mDx, 0);
    EXPECT_EQ(mouse.mWheel, 0);
  }
}

TEST(MouseRead, ButtonsGiveEdgesAndRepeat) {
  sMouse mouse;
  sMouse::DeviceState device;
  // Button n is bit n of the words, so buttons 1 and 7 give 0x02 + 0x80 = 0x82.
  device.mButtons[1] = 0x80;
  device.mButtons[7] = 0x80;
  mouse.update(&device, 2000);
  EXPECT_EQ(mouse.mOn, 0x82u);
  EXPECT_EQ(mouse.mTrg, 0x82u);
  EXPECT_EQ(mouse.mRep, 0x82u);
  device.mButtons[7] = 0;
  // Button 1 stays down, so only bit 7 appears in the release and change words.
  mouse.update(&device, 2016);
  EXPECT_EQ(mouse.mOn, 0x02u);
  EXPECT_EQ(mouse.mTrg, 0u);
  EXPECT_EQ(mouse.mRel, 0x80u);
  EXPECT_EQ(mouse.mChg, 0x80u);
  EXPECT_EQ(mouse.mRep, 0u);
  // The press was at 2000, and this test sets no repeat times: repeat comes after 500, then again
  // 100 later. 2599 is one tick too early.
  mouse.update(&device, 2500);
  EXPECT_EQ(mouse.mRep, 0x02u);
  mouse.update(&device, 2599);
  EXPECT_EQ(mouse.mRep, 0u);
  mouse.update(&device, 2600);
  EXPECT_EQ(mouse.mRep, 0x02u);
}

TEST(MouseMove, ReadsWhileActiveRegistersTheSpeedAndClipsOnlyWhenAsked) {
  inputtest::Rig rig;
  sApp app(0);
  sMouse mouse;
  // The mouse registers its speed setting when it is constructed, so the application must exist
  // before it.
  EXPECT_GE(app.findItem("MouseBaseSpeed", sApp::kGroupGame), 0);
  rig.input.mMouse.mDx = 3;
  app.mbActive = false;
  mouse.move();
  EXPECT_EQ(mouse.mDx, 0);
  app.mbActive = true;
  mouse.move();
  EXPECT_EQ(mouse.mDx, 0);  // motion made while inactive is dropped
  rig.input.mMouse.mDx = 3;
  mouse.move();
  // The test sets no speed, so the factor of 2 is the one the mouse starts with: 3 * 2 = 6.
  EXPECT_EQ(mouse.mDx, 6);
  mouse.move();  // the motion was taken
  EXPECT_EQ(mouse.mDx, 0);

  struct Case {
    bool mAppActive, mActive, mClip, mClipped;
  } cases[] = {{true, true, true, true},
               {false, true, true, false},
               {true, false, true, false},
               {true, true, false, false}};
  for (const Case& c : cases) {
    app.mbActive = c.mAppActive;
    mouse.mActive = c.mActive;
    mouse.mbClipRequest = c.mClip;
    // The show request is the opposite of the clip request, which lets the loop tell the two rules
    // apart: clipping also needs both active flags, while showing follows its request regardless.
    mouse.mbShowCursorRequest = !c.mClip;
    mouse.move();
    EXPECT_EQ(mouse.mbCursorClipped, c.mClipped) << c.mAppActive << c.mActive << c.mClip;
    EXPECT_EQ(mouse.mbCursorShown, !c.mClip);
    // The layer's own flags are checked too, so the state must have reached the device side and
    // not just the mouse's fields.
    EXPECT_EQ(rig.input.mbCursorClipped, c.mClipped);
    EXPECT_EQ(rig.input.mbCursorShown, !c.mClip);
  }
}

TEST(MouseScreen, MapsClientToVirtualAndBack) {
  // The half-size output spans 320 to 960, so client x 640 maps to (640 - 320) * 1280 / 640 = 640.
  // In the full-screen case, 480 first becomes 480 * 1920 / 960 = 960 in the back buffer and then
  // 960 * 1280 / 1920 = 640.
  struct Case {
    sMouse::Screen mScreen;
    s32 mClientX, mClientY, mVirtualX, mVirtualY;
  } cases[] = {
      // Windowed, output rectangle 0..1280 x 0..720 of a 1280 x 720 screen: identity.
      {{{0, 0, 1280, 720}, {1280, 720}, {1280, 720}, {1280, 720}, false}, 640, 360, 640, 360},
      // Windowed, a letterboxed output of half size.
      {{{320, 180, 960, 540}, {1280, 720}, {640, 360}, {1280, 720}, false}, 640, 360, 640, 360},
      {{{320, 180, 960, 540}, {1280, 720}, {640, 360}, {1280, 720}, false}, 320, 180, 0, 0},
      // Full screen: the client area scales to the back buffer first.
      {{{0, 0, 1920, 1080}, {1280, 720}, {1920, 1080}, {960, 540}, true}, 480, 270, 640, 360},
      // A zero-size output rectangle leaves the position unscaled.
      {{{0, 0, 0, 720}, {1280, 720}, {1920, 1080}, {1280, 720}, false}, 700, 500, 700, 500},
      // So does a full-screen client area of no size (the output still maps).
      {{{0, 0, 1280, 720}, {1280, 720}, {1920, 1080}, {0, 0}, true}, 100, 200, 100, 200},
  };
  for (const Case& c : cases) {
    s32 x = c.mClientX, y = c.mClientY;
    sMouse::clientToVirtual(c.mScreen, &x, &y);
    EXPECT_EQ(x, c.mVirtualX) << c.mClientX;
    EXPECT_EQ(y, c.mVirtualY) << c.mClientY;
    sMouse::virtualToClient(c.mScreen, &x, &y);
    // Both conversions change x and y in place, so the inverse starts from the virtual position.
    // The round trip isn't compared when the client area has no size.
    if (c.mScreen.mClient.mWidth > 0) {
      EXPECT_EQ(x, c.mClientX);
      EXPECT_EQ(y, c.mClientY);
    }
  }
  // A virtual screen of no size never divides.
  sMouse::Screen none{{0, 0, 100, 100}, {0, 0}, {0, 0}, {0, 0}, true};
  s32 x = 50, y = 60;
  sMouse::virtualToClient(none, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
}

TEST(MouseScreen, MoveReadsTheCursorAndSetCursorPositionWarpsThroughTheInverse) {
  inputtest::Rig rig;
  sApp app(0);
  app.mbActive = true;
  sMouse mouse;
  const sMouse::Screen screen{{320, 180, 960, 540}, {1280, 720}, {640, 360}, {1280, 720}, false};
  sMouse::setScreenOverride(&screen);
  rig.input.mCursorX = 960;
  rig.input.mCursorY = 540;
  mouse.move();
  // The output rectangle is half the virtual size: (960 - 320) * 2 = 1280 and (540 - 180) * 2 =
  // 720.
  EXPECT_EQ(mouse.mX, 1280);
  EXPECT_EQ(mouse.mY, 720);
  mouse.setCursorPosition(640, 360);
  EXPECT_EQ(rig.input.mWarpCalls, 1u);
  // The way back is 640 / 2 + 320 = 640 and 360 / 2 + 180 = 360.
  EXPECT_EQ(rig.input.mWarpX, 640);
  EXPECT_EQ(rig.input.mWarpY, 360);
  // The new virtual position is there at once, without another move.
  EXPECT_EQ(mouse.mX, 640);
  // The override is set through a static function and isn't tied to this mouse, so it is cleared
  // before the local screen goes away.
  sMouse::setScreenOverride(nullptr);
}

TEST(MouseWheel, LayerNotchesOf120ScaleLikeMotion) {
  inputtest::Rig rig;
  sApp app(0);
  app.mbActive = true;
  sMouse mouse;
  rig.input.mMouse.mWheel = -platform::input::kWheelNotch;
  rig.input.mMouse.mButtons[2] = 0x80;
  mouse.move();
  // One notch backwards is -120, and the starting speed of 2 makes it -240.
  EXPECT_EQ(mouse.mWheel, -240);
  EXPECT_EQ(mouse.mOn, 0x04u);
}

TEST(InputStartDeathTest, ALayerThatCannotStartEndsWithErr01) {
  // In this style the child runs the test binary afresh instead of continuing from a fork, which
  // matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child process, so setting the failing layer there doesn't affect
  // later tests in the parent.
  EXPECT_EXIT(
      {
        platform::input::ScriptedInput failing;
        failing.mbFailStart = true;
        platform::input::set(&failing);
        sKeyboard keyboard;
      },
      ::testing::ExitedWithCode(1), "ERR01 : Failed to create DirectInput device.");
  EXPECT_EXIT(
      {
        platform::input::ScriptedInput failing;
        failing.mbFailStart = true;
        platform::input::set(&failing);
        sMouse mouse;
      },
      ::testing::ExitedWithCode(1), "ERR01");
}

}  // namespace mousetest
