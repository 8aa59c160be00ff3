// The mouse system: motion and wheel scaled by "MouseBaseSpeed" and
// truncated, buttons with edge words and repeat, the speed setting and the
// cursor requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/sApp.h"
#include "input/sMouse.h"

namespace mousetest {

TEST(MouseRead, ScalesMotionAndWheelBySpeedAndTruncates) {
  const s32 big = std::numeric_limits<s32>::max(), small = std::numeric_limits<s32>::min();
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
  device.mButtons[1] = 0x80;
  device.mButtons[7] = 0x80;
  mouse.update(&device, 2000);
  EXPECT_EQ(mouse.mOn, 0x82u);
  EXPECT_EQ(mouse.mTrg, 0x82u);
  EXPECT_EQ(mouse.mRep, 0x82u);
  device.mButtons[7] = 0;
  mouse.update(&device, 2016);
  EXPECT_EQ(mouse.mOn, 0x02u);
  EXPECT_EQ(mouse.mTrg, 0u);
  EXPECT_EQ(mouse.mRel, 0x80u);
  EXPECT_EQ(mouse.mChg, 0x80u);
  EXPECT_EQ(mouse.mRep, 0u);
  mouse.update(&device, 2500);
  EXPECT_EQ(mouse.mRep, 0x02u);
  mouse.update(&device, 2599);
  EXPECT_EQ(mouse.mRep, 0u);
  mouse.update(&device, 2600);
  EXPECT_EQ(mouse.mRep, 0x02u);
}

TEST(MouseMove, ReadsWhileActiveRegistersTheSpeedAndClipsOnlyWhenAsked) {
  sApp app(0);
  sMouse mouse;
  EXPECT_GE(app.findItem("MouseBaseSpeed", sApp::kGroupGame), 0);
  sMouse::DeviceState device;
  device.mX = 3;
  mouse.setDeviceState(&device);
  app.mbActive = false;
  mouse.move();
  EXPECT_EQ(mouse.mDx, 0);
  app.mbActive = true;
  mouse.move();
  EXPECT_EQ(mouse.mDx, 6);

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
    mouse.mbShowCursorRequest = !c.mClip;
    mouse.move();
    EXPECT_EQ(mouse.mbCursorClipped, c.mClipped) << c.mAppActive << c.mActive << c.mClip;
    EXPECT_EQ(mouse.mbCursorShown, !c.mClip);
  }
}

}  // namespace mousetest
