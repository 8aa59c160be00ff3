// Button maps of raw joysticks: presets by their events, the hat and axis
// tests, the conversion into the pad state with its thresholds, codes outside
// the table, and raw joysticks bound through a scripted layer.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "tests/input/InputTestRig.h"

namespace padmaptest {

using inputtest::Rig;
using Map = sPad::Map;
// Joystick input is checked at two depths. Some tests write a Map's raw state and call isPressed
// and axis directly; others plug a scripted joystick, let sPad open it, and read the pad's button
// word, triggers and sticks after a move. A map entry is a code: button 0 plus n, the hat, or an
// axis index times 4, with a flag for reversed. Presets are loaded by firing property events, as
// fireEvent does, and take effect on the next move.
constexpr u8 kB0 = Map::kCodeButton0, kPov = Map::kCodePov, kRev = Map::kCodeReversed;

// The ASSERT leaves only this function when the event is missing; the calling test goes on with
// the map as it was.
void fireEvent(ZeObject* object, const char* name) {
  ZePropertyList list;
  object->registerProperties(&list);
  ZeProperty* p = list.findByName(name);
  ASSERT_NE(p, nullptr) << name;
  p->invokeEvent();
}

TEST(PadMap, NewMapHoldsPS2PadAndEventsLoadEachPreset) {
  Map map;
  const s32 ps2[] = {kB0 + 2, kB0 + 1, kB0 + 3, kB0 + 0, kB0 + 15, kB0 + 13, kB0 + 12, kB0 + 14, kB0 + 9, kB0 + 8,
                     kB0 + 4, kB0 + 6, kB0 + 5, kB0 + 7, kB0 + 10, 4, 0, kB0 + 11, 8, 20};
  // The loop runs to kEntryNum, not to the size of ps2, so the list must grow along with the
  // number of entries.
  for (u32 i = 0; i < sPad::kEntryNum; ++i) EXPECT_EQ(map.mEntry[i], ps2[i]) << i;
  EXPECT_EQ(map.mTriggerType, 0u);
  struct Case {
    const char* mEvent;
    s32 mRup, mLup, mL2, mR2, mSelect, mAnalogRx, mAnalogRy;
    u32 mTriggerType;
  } cases[] = {
      {"PS2Pad2", kB0 + 0, kPov, kB0 + 4, kB0 + 5, kB0 + 9, 8, 20, 0},
      {"XboxPad", kB0 + 3, kPov, 8, 20, kB0 + 9, 12, 16, 1},
      {"X360Pad", kB0 + 3, kPov, 8, 8 | kRev, kB0 + 6, 12 | kRev, 16 | kRev, 1},
      {"Elecom", kB0 + 1, kPov, kB0 + 4, kB0 + 5, kB0 + 10, 8, 20, 0},
      {"PS2Pad", kB0 + 0, kB0 + 12, kB0 + 4, kB0 + 5, kB0 + 8, 20, 8, 0},
  };
  for (const Case& c : cases) {
    // The events run on one map in turn, so a preset must overwrite whatever the one before left,
    // including the trigger type.
    fireEvent(&map, c.mEvent);
    EXPECT_EQ(map.mEntry[Map::kRup], c.mRup) << c.mEvent;
    EXPECT_EQ(map.mEntry[Map::kLup], c.mLup) << c.mEvent;
    EXPECT_EQ(map.mEntry[Map::kL2], c.mL2) << c.mEvent;
    EXPECT_EQ(map.mEntry[Map::kR2], c.mR2) << c.mEvent;
    EXPECT_EQ(map.mEntry[Map::kSelect], c.mSelect) << c.mEvent;
    EXPECT_EQ(map.mEntry[Map::kAnalogRx], c.mAnalogRx) << c.mEvent;
    EXPECT_EQ(map.mEntry[Map::kAnalogRy], c.mAnalogRy) << c.mEvent;
    EXPECT_EQ(map.mTriggerType, c.mTriggerType) << c.mEvent;
  }
  // The entry properties read and write the codes.
  ZePropertyList list;
  map.registerProperties(&list);
  ZeProperty* rup = list.findByName("Rup");
  ASSERT_NE(rup, nullptr);
  EXPECT_EQ(rup->getU8(), kB0 + 0);
}

TEST(PadMap, HatDirectionsByDigitalTestAndAxisValue) {
  Map map;
  // The hat gives hundredths of a degree clockwise from up, or -1 when centred. The limits are
  // strict: 27000 is left alone, but 27001 is already up and left, and 8999 is still up and right.
  struct Case {
    s32 mPov;
    bool mUp, mRight, mDown, mLeft;
  } cases[] = {{-1, false, false, false, false},   {0, true, false, false, false},
               {4500, true, true, false, false},   {9000, false, true, false, false},
               {13500, false, true, true, false},  {18000, false, false, true, false},
               {27000, false, false, false, true}, {31500, true, false, false, true},
               {27001, true, false, false, true},  {8999, true, true, false, false}};
  for (const Case& c : cases) {
    map.mRaw.mPov[0] = c.mPov;
    EXPECT_EQ(map.isPressed(kPov, Map::kUp), c.mUp) << c.mPov;
    EXPECT_EQ(map.isPressed(kPov, Map::kRight), c.mRight) << c.mPov;
    EXPECT_EQ(map.isPressed(kPov, Map::kDown), c.mDown) << c.mPov;
    EXPECT_EQ(map.isPressed(kPov, Map::kLeft), c.mLeft) << c.mPov;
    // The reversed hat swaps up with down and right with left.
    EXPECT_EQ(map.isPressed(kPov | kRev, Map::kUp), c.mDown) << c.mPov;
    EXPECT_EQ(map.isPressed(kPov | kRev, Map::kLeft), c.mRight) << c.mPov;
    // Axis values: cos and sin of the angle times 32767, truncated.
    for (u32 part = 0; part < 4; ++part) {
      if (c.mPov < 0) {
        EXPECT_EQ(map.axis(kPov, part), 0);
        continue;
      }
      const f32 a = f32(c.mPov) * 0.00017453294f;
      // Odd parts use the sine and even ones the cosine, and parts 2 and 3 are negated, which
      // gives the opposite directions. The sum is done in f32, since the truncation below must
      // land on the same integer.
      const f32 v = (part & 1 ? std::sin(a) : std::cos(a)) * (part >= 2 ? -32767.0f : 32767.0f);
      EXPECT_EQ(map.axis(kPov, part), s32(v)) << c.mPov << " part " << part;
      EXPECT_EQ(map.axis(kPov | kRev, part), -s32(v));
    }
  }
  map.mRaw.mPov[0] = 9000;
  EXPECT_EQ(map.axis(kPov, Map::kRight), 32767);
  // In floating point the cosine of 90 degrees is not quite zero, but times 32767 it stays far
  // below 1 and truncates to 0.
  EXPECT_EQ(map.axis(kPov, Map::kUp), 0);
}

TEST(PadMap, CodesOutsideTheTableReadNotPressedAndZero) {
  Map map;
  // Everything is pressed or off centre, so a code that reached any real input by mistake would
  // show.
  for (u8& b : map.mRaw.mButtons) b = 0x80;
  for (s32& a : map.mRaw.mAxis) a = 1000;
  map.mRaw.mPov[0] = 0;
  // 0x50 and 0x2F lie just outside the 32 button codes, 2 falls between two axis codes, and 24
  // follows the last axis. 0x98 and 0xB0 are 24 and button 0 with the reversed flag.
  for (u32 code : {0x50u, 0x2Fu, 0x21u, 2u, 24u, 0x98u, 0xB0u, 0xFFu, 0x100u}) {
    EXPECT_FALSE(map.isPressed(code, Map::kUp)) << code;
    EXPECT_EQ(map.axis(code, Map::kUp), 0) << code;
  }
  EXPECT_TRUE(map.isPressed(0x4F, Map::kUp));  // button 31
  EXPECT_EQ(map.axis(20, Map::kUp), 1000);
  // 0x94 is axis code 20 with the reversed flag, which negates the value.
  EXPECT_EQ(map.axis(0x94, Map::kUp), -1000);
}

// A raw joystick bound to pad 0 through a scripted layer.
struct RawPad {
  Rig rig;
  // This is a pointer because sPad looks for joysticks in its constructor, so it can't be created
  // until the joystick is plugged in.
  sPad* pads = nullptr;
  explicit RawPad(const char* preset) {
    rig.input.plugJoystick(0, 77, "Test Stick", 0x12345678);
    pads = new sPad;
    if (preset) fireEvent(&pads->mPad[0].JoyPadMapping, preset);
  }
  // The destructor's body runs before the members are destroyed, so the pads go while the rig is
  // still there.
  ~RawPad() { delete pads; }
  sPad::Pad& pad() { return pads->mPad[0]; }
  platform::input::JoystickState& raw() { return rig.input.mJoysticks[0].mState; }
  void step() {
    // The timer moves on before the pads do, so each step is a later frame.
    rig.main.mTimer += 16;
    pads->move();
  }
};

TEST(PadMapConvert, HatButtonsAndSticksIntoThePadState) {
  RawPad p("PS2Pad2");
  ASSERT_EQ(p.pad().Kind, sPad::kKindDirect);
  EXPECT_EQ(p.pad().Socket_no, 0u);
  struct Case {
    s32 mPov;
    u32 mOn;
  } cases[] = {{13500, sPad::kLright | sPad::kLdown}, {27000, sPad::kLleft}, {-1, 0}, {0, sPad::kLup}};
  for (const Case& c : cases) {
    // The raw state is reset so that nothing from the case before remains.
    p.raw() = platform::input::JoystickState();
    p.raw().mPov[0] = c.mPov;
    p.step();
    EXPECT_EQ(p.pad().On, c.mOn) << c.mPov;
  }
  p.raw() = platform::input::JoystickState();
  p.raw().mButtons[2] = 0x21;  // Rdown: above 0x20
  p.raw().mButtons[1] = 0x20;  // Rright: not above
  p.raw().mButtons[4] = 0x80;  // L2 as a button: 255
  p.raw().mAxis[0] = 16384;    // X: Lx, stick right
  p.raw().mAxis[1] = -16384;   // Y up: Ly positive, stick up
  p.raw().mAxis[2] = 16383;    // Z: Rx, inside the dead zone
  p.step();
  // Button 1 at 0x20 is missing from the word, as is a right-stick direction for 16383, while
  // 16384 on the other axes is enough to set one.
  EXPECT_EQ(p.pad().On, u32(sPad::kRdown | sPad::kL2 | sPad::kLStickRight | sPad::kLStickUp));
  EXPECT_EQ(p.pad().Lz, 255);
  EXPECT_EQ(p.pad().Rz, 0);
  EXPECT_EQ(p.pad().Lx, 16384);
  EXPECT_EQ(p.pad().Ly, 16384);
  // The dead zone affects the direction bits alone; the stick's value is passed on unchanged.
  EXPECT_EQ(p.pad().Rx, 16383);
}

TEST(PadMapConvert, TriggerAxesOfTheXboxPresets) {
  // An axis running from -32767 to 32767 becomes 0 to 255, with its centre at 127. XboxPad reads
  // the triggers from two axes, whereas X360Pad reads both from Z in opposite directions.
  struct Case {
    const char* mPreset;
    s32 mZ, mRZ;
    u8 mLz, mRz;
    u32 mOn;
  } cases[] = {
      {"XboxPad", 32767, 0, 255, 127, sPad::kL2},
      {"XboxPad", 0, 0, 127, 127, 0},  // 127 is not above 128
      {"XboxPad", -32767, 32767, 0, 255, sPad::kR2},
      {"X360Pad", -32767, 0, 0, 255, sPad::kR2},  // "-Z": pulling right drives Z negative
      {"X360Pad", 32767, 0, 255, 0, sPad::kL2},
  };
  for (const Case& c : cases) {
    RawPad p(c.mPreset);
    // Axis 2 has code 8 and axis 5 has code 20, the codes the XboxPad preset gives to L2 and R2.
    p.raw().mAxis[2] = c.mZ;
    p.raw().mAxis[5] = c.mRZ;
    p.step();
    EXPECT_EQ(p.pad().Lz, c.mLz) << c.mPreset << " " << c.mZ;
    EXPECT_EQ(p.pad().Rz, c.mRz) << c.mPreset << " " << c.mZ;
    // The mask leaves the two trigger bits, so other inputs driven by these axes can't disturb the
    // comparison.
    EXPECT_EQ(p.pad().On & (sPad::kL2 | sPad::kR2), c.mOn) << c.mPreset << " " << c.mZ;
  }
}

TEST(PadMapConvert, AnalogButtonAndCrossThresholdsAreStrict) {
  RawPad p(nullptr);
  // Changes through this reference reach the bound pad's own map, so the next step already uses
  // them.
  Map& map = p.pad().JoyPadMapping;
  map.mEntry[Map::kSelect] = 0;     // X axis as a button: above Press_free (8)
  map.mEntry[Map::kLright] = 16;    // RY axis as the cross: above Analog_cross_free (86)
  map.mEntry[Map::kAnalogLx] = 24;  // nothing there: no stick
  // One step past the limit is enough: 9 passes where 8 does not, and 87 where 86 does not. At
  // -100 both stay off, so the sign counts and not just the distance from zero.
  struct Case {
    s32 mX, mRY;
    u32 mOn;
  } cases[] = {{8, 86, 0}, {9, 86, sPad::kSelect}, {8, 87, sPad::kLright}, {-100, -100, 0}};
  for (const Case& c : cases) {
    p.raw().mAxis[0] = c.mX;
    p.raw().mAxis[4] = c.mRY;
    p.step();
    EXPECT_EQ(p.pad().On, c.mOn) << c.mX << " " << c.mRY;
  }
}

TEST(PadMapDetect, PadKindDevicesAreSkippedAndLostOrUnpluggedDevicesDiffer) {
  Rig rig;
  // The last argument marks the device as pad kind. It comes first in the list, so pad 0 has to
  // pass over it to reach the plain stick.
  rig.input.plugJoystick(0, 10, "Pad Kind", 1, true);
  rig.input.plugJoystick(1, 11, "Plain Stick", 2, false);
  sPad pads;
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindDirect);
  EXPECT_EQ(rig.input.mOpen[0], 1);  // the plain stick
  EXPECT_EQ(pads.mPad[1].Kind, sPad::kKindNone);
  // A failed raw attempt leaves the automatic retries to pads of the XInput kind.
  EXPECT_EQ(pads.mPad[1].Input_attr, u32(sPad::kAttrXInput));

  rig.input.mJoysticks[1].mState.mButtons[0] = 0x80;
  rig.main.mTimer += 16;
  pads.move();
  // No preset is loaded here; the initial map already has button 0 on Rup.
  EXPECT_EQ(pads.mPad[0].On, u32(sPad::kRup));
  rig.input.mJoysticks[1].mPoll = platform::input::PollResult::kLost;
  // The button is let go in the raw state while the device is lost, so a pad that still read it
  // would drop Rup.
  rig.input.mJoysticks[1].mState.mButtons[0] = 0;
  rig.main.mTimer += 16;
  pads.move();
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindDirect);
  EXPECT_EQ(pads.mPad[0].On, u32(sPad::kRup));  // last state kept
  rig.input.mJoysticks[1].mPoll = platform::input::PollResult::kUnplugged;
  rig.main.mTimer += 16;
  pads.move();
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindNone);
  EXPECT_EQ(pads.mPad[0].On, 0u);
  // Unplugging, unlike losing, also closes the device, and -1 marks the slot as empty.
  EXPECT_EQ(rig.input.mOpen[0], -1);
}

}  // namespace padmaptest
