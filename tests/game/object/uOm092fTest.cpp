// The dock's shell battery: where its six shells sit, a volley while its
// switch is on (one shell every 0.1 s, the recoil, the reload), no second
// volley while the switch stays on, and a missing switch looked for again.
#include "game/object/uOm092f.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/weapon/uWpShell.h"
#include "tests/game/object/s508/S508TestSupport.h"

class tBattery : public uOm092f {
  ZE_DTI_DECLARE(tBattery)
public:
  u32 getResourceCount() override { return 0; }
};
class tBatterySwitch : public uOmSwitch {
  ZE_DTI_DECLARE(tBatterySwitch)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tBattery, uOm092f, 0, 0x7F092F00u)
ZE_DTI_DEFINE(tBatterySwitch, uOmSwitch, 0, 0x7F08BC00u)

namespace {

using Om092f = uOm092f;

class ShellBattery : public s508test::World {
protected:
  tBattery& battery() {
    tBattery& b = make<tBattery>(ZeVector3(100, 0, 200), 0.0f, "battery");
    b.setMotionList(motions(2), 0);
    return b;
  }
  tBatterySwitch& batterySwitch() {
    tBatterySwitch& s = make<tBatterySwitch>(ZeVector3(0, 0, 0), 0.0f, "switch");
    s.mSetGroup = Om092f::kSwitchGroup;
    s.mSetNo = Om092f::kSwitchSetNo;
    return s;
  }
  static s32 held(const Om092f& b) {
    auto* fire = runningAs<Om092f::cActFire>(b);
    s32 n = 0;
    for (s32 i = 0; fire && i < Om092f::kShellNum; ++i)
      if (uWpShell* shell = fire->getShell(i)) n += shell->mHold;
    return n;
  }
};

TEST_F(ShellBattery, ShellsSitInTwoRowsOfThree) {
  struct Seat {
    s32 n;
    f32 x, z;
  };
  for (const Seat s : {Seat{0, -49.54f, 0}, Seat{2, 49.54f, 0}, Seat{4, 0, -48.59f}, Seat{5, 49.54f, -48.59f}}) {
    const ZeVector3 o = Om092f::shellOffset(s.n);
    EXPECT_NEAR(o.x, s.x, 1e-4f) << s.n;
    EXPECT_FLOAT_EQ(o.y, 72.885f) << s.n;
    EXPECT_NEAR(o.z, s.z, 1e-4f) << s.n;
  }
  EXPECT_EQ(Om092f::DTI.getId(), 0x06092F00u);
}

TEST_F(ShellBattery, OneVolleyPerSwitchOn) {
  sFps::get()->mDeltaSec = 1.0f / 16.0f;
  tBattery& b = battery();
  frame();
  auto* fire = runningAs<Om092f::cActFire>(b);
  ASSERT_NE(fire, nullptr);
  // No switch yet: ready, looking again each frame.
  frame();
  EXPECT_EQ(fire->mStep[0], Om092f::kStepReady);
  tBatterySwitch& sw = batterySwitch();
  frame();
  EXPECT_EQ(fire->getSwitch(), &sw);
  EXPECT_FLOAT_EQ(sw.mTimerStart, 30.0f);
  const s32 loaded = held(b);
  ASSERT_EQ(loaded, 6) << "six shells held, hidden";
  uWpShell* first = fire->getShell(0);
  EXPECT_FALSE(first->isDraw());
  EXPECT_EQ(first->mpParent.get(), nullptr);

  sw.mState = 1;
  frame();
  ASSERT_EQ(fire->mStep[0], Om092f::kStepFire);
  // At 1/16 s a frame the timer passes 0.1 every second frame.
  std::vector<s32> left;
  for (s32 i = 0; i < 12; ++i) {
    frame();
    left.push_back(6 - fire->mStep[1]);
  }
  EXPECT_EQ(left, (std::vector<s32>{6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0}));
  EXPECT_EQ(fire->mStep[0], Om092f::kStepRecoil);
  EXPECT_EQ(b.mMotion[0].mMotionNo, 1);
  endMotion(b);
  frame();
  EXPECT_EQ(fire->mStep[0], Om092f::kStepWaitOff);
  EXPECT_EQ(held(b), 6) << "reloaded";
  // Held on: no second volley.
  for (s32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(held(b), 6);
  sw.mState = 0;
  frame();
  EXPECT_EQ(b.mMotion[0].mMotionNo, 0);
  endMotion(b);
  frame();
  EXPECT_EQ(fire->mStep[0], Om092f::kStepReady);
}

}  // namespace
