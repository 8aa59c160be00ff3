// The pad record over scripted pads: the record, its clear, sticks and
// triggers, edges and repeats, the remap rows, the keyboard's action keys
// and the mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/player/cPad.h"
#include "tests/game/pawn/player/PadTestRig.h"

namespace padrecordtest {

// Tests built on this fixture begin with one enabled update already spent. A button held in the
// first enabled frame gives no press, so without that update a test's first Trg check would read
// 0. The rig is declared before the pad, so it is set up first and torn down last.
class PadRecord : public ::testing::Test {
protected:
  void SetUp() override {
    mPad.Enable = true;
    mPad.update();  // the first enabled frame
  }
  padtest::PadRig mRig;
  cPad mPad;
};

TEST(PadRecordClass, RecordAndGroups) {
  const ZeDTI* dti = &cPad::DTI;
  EXPECT_STREQ(dti->getName(), "cPad");
  EXPECT_EQ(dti->getParent(), &ZeObject::DTI);
  cPad pad;
  ZePropertyList list;
  pad.registerProperties(&list);
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "Pad"), nullptr);
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "Mouse"), nullptr);
  // "PortNo." stores the port without clearing the record.
  pad.On = 0x8;
  ZeProperty* port = list.findByName("PortNo.");
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->setU32(2));
  EXPECT_EQ(pad.mPortNo, 2u);
  EXPECT_EQ(pad.On, 0x8u);
  // Changing the port through setPadNo does clear the record, unlike the property write above.
  pad.setPadNo(1);
  EXPECT_EQ(pad.On, 0u);
}

TEST(PadRecordClass, ClearKeepsPositionModePortMapAndEnables) {
  cPad pad;
  pad.Enable = pad.EnableOld = true;
  pad.mPadMode = 2;
  pad.mPortNo = 3;
  pad.setButtonMap(1);
  pad.mMousePos[0] = 5;
  pad.On = pad.Trg = 1;
  pad.mStickPowL = 0.5f;
  pad.mRepCnt[3] = 4;
  pad.mMouseAxisZ = 1;
  pad.clear();
  EXPECT_EQ(pad.On | pad.Trg, 0u);
  EXPECT_EQ(pad.mStickPowL, 0.0f);
  EXPECT_EQ(pad.mRepCnt[3], 0.0f);
  EXPECT_EQ(pad.mMouseAxisZ, 0.0f);
  EXPECT_TRUE(pad.Enable && pad.EnableOld);
  EXPECT_EQ(pad.mPadMode, 2u);
  EXPECT_EQ(pad.mPortNo, 3u);
  EXPECT_EQ(pad.mMapNo, 1u);
  EXPECT_EQ(pad.mMousePos[0], 5);
}

TEST(PadRecordClass, SticksHaveARadialDeadZoneWithoutRescale) {
  struct Case {
    f32 x, y, dir, pow;
  } cases[] = {
      {0.25f, 0.2f, -51.34f, 0.3202f}, {-0.6f, 0.0f, 90.0f, 0.6f}, {0.2f, 0.2f, 0.0f, 0.0f},
      {0.0f, 0.3f, 0.0f, 0.0f},        {0.0f, 0.31f, 0.0f, 0.31f}, {1.0f, 1.0f, -45.0f, 1.0f},
      {0.0f, -2.0f, 180.0f, 1.0f},     {NAN, 0.5f, 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    // Both outputs start at 7, a value no case expects, so a path that leaves one unwritten fails.
    f32 dir = 7, pow = 7;
    // The dead zone tests the stick's length, not each axis: (0.25, 0.2) has length 0.3202 and
    // passes, while (0.2, 0.2) has 0.283 and reads zero. A length of exactly 0.3 is still dead.
    // The power is the raw length capped at 1, so 0.31 stays 0.31, and a NaN axis counts as 0.
    cPad::stickToAngle(c.x, c.y, dir, pow);
    EXPECT_NEAR(std::fabs(dir), std::fabs(c.dir), 0.01f) << c.x << " " << c.y;
    // Straight down is a half turn, where -180 and 180 are the same direction, so only the size is
    // compared there.
    if (c.dir != 180.0f) {
      EXPECT_NEAR(dir, c.dir, 0.01f);
    }
    EXPECT_NEAR(pow, c.pow, 1e-4f) << c.x << " " << c.y;
  }
}

TEST(PadRecordClass, TriggerBytes) {
  struct Case {
    u32 byte;
    f32 value;
  } cases[] = {{76, 0.0f}, {77, 0.302f}, {242, 0.949f}, {243, 0.95f}, {255, 0.95f}, {0, 0.0f}};
  // The value is byte / 255 with a floor and a cap: 76 gives 0.298 and reads 0, 77 gives 0.302 and
  // passes, 243 gives 0.953 and is held at 0.95.
  for (const Case& c : cases) EXPECT_NEAR(cPad::triggerValue(c.byte), c.value, 5e-4f) << c.byte;
}

TEST(PadRecordClass, RemapRows) {
  cPad pad;
  struct Case {
    u32 row, in, out;
  } cases[] = {
      {0, 0x8000, 0x8000},
      {0, 0x100, 0x100},
      {1, 0x100, 0x400},
      {1, 0x400, 0x800},
      {1, 0x800, 0x8100},
      {1, 0x8000, 0},
      {3, 0x100, 0x400},
      {3, 0x800, 0x8100},
      {2, 0x800, 0x800},
      {1, 0x1, 0x1},
      {1, 0x8, 0x8},
      {1, 0xF0, 0xF0},
      {1, 0xFF0000, 0xFF0000},
      {1, 0x2, 0x2},
      {1, 0x4, 0x4},
      // Rows past 3 select row 0; only the low byte counts.
      {5, 0x100, 0x100},
      {0x101, 0x100, 0x400},
  };
  for (const Case& c : cases) {
    pad.setButtonMap(c.row);
    // A row need not be one to one: in row 1, 0x800 gives both 0x8000 and 0x100, while 0x8000
    // gives nothing.
    EXPECT_EQ(pad.remapButtons(c.in), c.out) << c.row << " " << c.in;
  }
  pad.setButtonMap(0);
  pad.mButtonMap[0] = 16;  // an entry of 16 or more gives nothing
  EXPECT_EQ(pad.remapButtons(0x1000), 0u);
}

TEST_F(PadRecord, PortsModesAndTheFirstFrame) {
  mRig.pad(0, 0x4000, 0, 32767, 0, 0, 0, 255);
  mPad.mPadMode = cPad::kModeDirect;
  mPad.update();
  EXPECT_EQ(mPad.On, 0x4000u);
  EXPECT_EQ(mPad.Trg, 0x4000u);
  EXPECT_NEAR(mPad.mStickPowL, 1.0f, 1e-4f);
  EXPECT_NEAR(mPad.mTriggerR, 0.95f, 1e-6f);
  // Port 4 or more and mode 3 read the empty sample.
  for (u32 port : {4u, 9u}) {
    // The port is written directly because setPadNo would clear the record itself; this way the
    // zeros must come from the update.
    mPad.mPortNo = port;
    mPad.update();
    EXPECT_EQ(mPad.On, 0u) << port;
    EXPECT_EQ(mPad.mStickPowL, 0.0f);
  }
  mPad.mPortNo = 0;
  mPad.mPadMode = 3;
  mPad.update();
  EXPECT_EQ(mPad.On, 0u);
  // Re-enabled while held: no press on the first frame.
  mPad.mPadMode = cPad::kModeDirect;
  // One update has to run while disabled, or the pad never sees the change. The last enabled frame
  // had On at 0, so without this gap 0x4000 would count as a press.
  mPad.Enable = false;
  mPad.update();
  mPad.Enable = true;
  mPad.update();
  EXPECT_EQ(mPad.On, 0x4000u);
  EXPECT_EQ(mPad.Trg, 0u);
  // Trigger suppression: held buttons count as already held.
  mRig.pad(0, 0x4000 | 0x1000);
  // 0x1000 is new in this sample, so only the suppression keeps it out of Trg.
  mRig.mPads.setTrgSuppress();
  mPad.update();
  EXPECT_EQ(mPad.On, 0x5000u);
  EXPECT_EQ(mPad.Trg, 0u);
}

TEST_F(PadRecord, FedSamplesReadNonFiniteAsZeroAndClamp) {
  mPad.mPadMode = cPad::kModeFeed;
  mPad.mFeedOn = 0x20;
  // The order is left and right direction, left and right power, then left and right trigger. 400
  // clamps to 180 instead of wrapping to 40, and infinity becomes 0 instead of the upper limit.
  const f32 feed[cPad::kAnalogNum] = {NAN, 400.0f, INFINITY, 0.5f, -1.0f, 3.0f};
  for (u32 i = 0; i < cPad::kAnalogNum; ++i) mPad.mFeedStick[i] = feed[i];
  mPad.update();
  EXPECT_EQ(mPad.On, 0x20u);
  EXPECT_EQ(mPad.mStickDirL, 0.0f);
  EXPECT_EQ(mPad.mStickDirR, 180.0f);
  EXPECT_EQ(mPad.mStickPowL, 0.0f);
  EXPECT_EQ(mPad.mStickPowR, 0.5f);
  EXPECT_EQ(mPad.mTriggerL, 0.0f);
  EXPECT_NEAR(mPad.mTriggerR, 0.95f, 1e-6f);
}

TEST_F(PadRecord, HeldButtonsRepeatAndTimeTheirState) {
  mRig.setFrame(1.0f / 20.0f);  // a frame step of 1.5
  mRig.pad(0, 0x1);
  std::vector<u32> repeats;
  for (u32 frame = 1; frame <= 14; ++frame) {
    mPad.update();
    if (frame == 1) {
      EXPECT_EQ(mPad.Trg, 0x1u);
      EXPECT_EQ(mPad.mOnTime[0], 0.0f);  // a press zeroes the timers
      EXPECT_EQ(mPad.mTrgRep, 0x1u);
    }
    if (mPad.mRep & 0x1) repeats.push_back(frame);
  }
  // The press in frame 1 sets mTrgRep but not mRep. Frame 7 comes six steps of 1.5 later, 9 units
  // after the press; further repeats are three steps, 4.5 units, apart.
  EXPECT_EQ(repeats, (std::vector<u32>{7, 10, 13}));
  EXPECT_NEAR(mPad.mOnTime[0], 13 * 0.05f, 1e-4f);
  mRig.pad(0, 0);
  mPad.update();
  EXPECT_EQ(mPad.Rel, 0x1u);
  // The release frame zeroes both timers, so the off time first grows in the frame after it.
  EXPECT_EQ(mPad.mOnTime[0], 0.0f);
  EXPECT_EQ(mPad.mOffTime[0], 0.0f);
  EXPECT_EQ(mPad.mRepCnt[0], 0.0f);
  mPad.update();
  EXPECT_NEAR(mPad.mOffTime[0], 0.05f, 1e-6f);
}

TEST_F(PadRecord, ActionKeysJoinOnlyWithKeyboardAndMouse) {
  struct Pair {
    s32 option;
    u32 bit;
  } pairs[] = {{12, 0x800}, {13, 0x400}, {14, 0x8000}, {4, 0x4000},
               {21, 0x200}, {11, 0x100}, {22, 0x1000}, {16, 0x2000}};
  for (const Pair& p : pairs) {
    mRig.holdAction(p.option);
    mRig.mPads.mInputKind = sNoxPad::kInputPad;
    mPad.update();
    EXPECT_EQ(mPad.On, 0u) << p.option;
    mRig.keyboardMouse();
    mPad.update();
    EXPECT_EQ(mPad.On, p.bit) << p.option;
    // The key is let go so that the next pair's On holds a single bit.
    mRig.holdAction(p.option, false);
  }
  // Option word 41 names no key; key ids outside 1-100 are never held.
  mRig.holdAction(41);
  mRig.assign(12, 101);
  // Keyboard input is still selected from the loop's last pass, so the zero comes from the key
  // rules.
  mPad.update();
  EXPECT_EQ(mPad.On, 0u);
}

TEST_F(PadRecord, MouseOnlyWithKeyboardInputAndWithoutTheHold) {
  mRig.user().mMouseLevel = 4;
  mRig.mMouse.mDx = -6;
  mRig.mMouse.mDy = 0;
  mRig.mMouse.mWheel = 2;
  mRig.mMouse.mX = 100;
  mRig.keyboardMouse();
  mPad.update();
  // Level 4 scales motion by 0.5, so -6 becomes -3; the wheel is not scaled.
  EXPECT_FLOAT_EQ(mPad.mMouseAxisX, -3.0f);
  EXPECT_FLOAT_EQ(mPad.mMouseAxisY, 0.0f);
  EXPECT_FLOAT_EQ(mPad.mMouseAxisZ, 2.0f);
  EXPECT_FLOAT_EQ(mPad.mMousePow, 3.0f);
  EXPECT_NEAR(mPad.mMouseDir, 90.0f, 1e-4f);
  EXPECT_EQ(mPad.mMousePos[0], 100);
  // Motion up reads 0 degrees; level 10 is factor 1.0.
  mRig.user().mMouseLevel = 10;
  mRig.mMouse.mDx = 0;
  mRig.mMouse.mDy = -4;
  mPad.update();
  EXPECT_NEAR(mPad.mMouseDir, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(mPad.mMousePow, 4.0f);
  // The input hold, an inactive window or the pad: all zero.
  for (u32 rule = 0; rule < 3; ++rule) {
    // Each pass breaks one condition and restores the other two. The motion, wheel and position
    // set above remain in the rig, so each zero is due to that condition.
    mRig.mMain.mSystemFlag = rule == 0 ? 0x1000 : 0;
    mRig.setWindowActive(rule != 1);
    mRig.mPads.mInputKind = rule == 2 ? sNoxPad::kInputPad : sNoxPad::kInputKeyboardMouse;
    mPad.update();
    EXPECT_EQ(mPad.mMousePow, 0.0f) << rule;
    EXPECT_EQ(mPad.mMouseAxisZ, 0.0f) << rule;
    // The position is zeroed here too, although clear() keeps it.
    EXPECT_EQ(mPad.mMousePos[0], 0) << rule;
  }
}

}  // namespace padrecordtest
