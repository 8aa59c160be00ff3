// The pad system end to end on the SDL backend: a virtual controller and a
// virtual raw joystick with a hat drive pads 0 and 1 through the move, motor
// levels reach the controller's rumble, and detaching releases the pad.
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/sInput.h"
#include "tests/input/InputTestRig.h"

namespace padsdltest {

namespace pin = platform::input;
namespace vd = platform::input::virtualdevice;

// SDL's numbers of the virtual devices' inputs: controller button A is 0,
// a hat's right-down is 2 | 4.
constexpr u32 kSdlButtonA = 0;
constexpr u8 kSdlHatRightDown = 0x02 | 0x04;

TEST(PadSdl, VirtualControllerAndRawJoystickDrivePadsZeroAndOne) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_TRUE(vd::startSdl());
  pin::ScopedInput scope(pin::sdlBackend());
  sMain main;
  main.mTimer = 5000;
  main.mFps = 60.0f;
  const s32 controller = vd::attachController("GW End Pad");
  const s32 stick = vd::attachJoystick("GW End Stick", 0x0F0D, 0x00C1);
  ASSERT_GE(controller, 0);
  ASSERT_GE(stick, 0);
  {
    sPad pads;
    ASSERT_EQ(pads.mPad[0].Kind, sPad::kKindGamepad);
    ASSERT_EQ(pads.mPad[1].Kind, sPad::kKindDirect);
    pads.mPad[1].JoyPadMapping.loadPreset(sPad::Map::kPS2Pad2);  // directions from the hat

    vd::setButton(controller, kSdlButtonA, true);
    vd::setAxis(controller, 1, -20000);  // left stick up
    vd::setHat(stick, 0, kSdlHatRightDown);
    vd::setButton(stick, 2, true);
    pads.mPad[0].mVibTime = 60;
    pads.mPad[0].mTriggerVibLow = true;
    main.mTimer += 16;
    pads.move();
    EXPECT_EQ(pads.mPad[0].On, u32(sPad::kRdown | sPad::kLStickUp));
    EXPECT_EQ(pads.mPad[0].Ly, 20000);
    EXPECT_EQ(pads.mPad[1].On, u32(sPad::kLright | sPad::kLdown | sPad::kRdown));

    u16 low = 0, high = 0;
    u32 calls = 0;
    ASSERT_TRUE(vd::getRumble(controller, &low, &high, &calls));
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(low, 0);  // the low bank drives the right (high-frequency) motor
    EXPECT_EQ(high, pads.mPad[0].mLastRight);
    EXPECT_EQ(high, 0x7FFF);  // the first move has no elapsed time

    ASSERT_TRUE(vd::detach(controller));
    main.mTimer += 16;
    pads.move();
    EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindNone);
    EXPECT_EQ(pads.mPad[0].On, 0u);
    ASSERT_TRUE(vd::detach(stick));
    main.mTimer += 16;
    pads.move();
    EXPECT_EQ(pads.mPad[1].Kind, sPad::kKindNone);
  }
  pin::sdlBackend().update();
}

}  // namespace padsdltest
