// The item light: its group and properties, the turn by game time with its
// wrap at both ends, and the frame-state bit that holds it.
#include "game/view/light/uItemLight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "tests/game/view/light/LightUnitTestSupport.h"

namespace {

// The game's shared state alone, with no main system: its frame-state word
// is all the item light reads of it.
class tFrameState : public cNoxMainState {
public:
  tFrameState() : cNoxMainState(nullptr) {}
};

class ItemLight : public ::testing::Test {
protected:
  tFrameState mState;
  sFps mFps;
  uItemLight* make() {
    auto* light = new uItemLight;
    light->setState(cUnit::kStateActive);
    mLights.emplace_back(light);
    return light;
  }
  void TearDown() override {
    for (uItemLight* l : mLights) delete l;
  }
  std::vector<uItemLight*> mLights;
};

TEST_F(ItemLight, GroupAndPropertiesAfterTheInfiniteLights) {
  uInfiniteLight base;
  uItemLight* light = make();
  EXPECT_EQ(light->mGroup, 2048u);
  EXPECT_EQ(lightunittest::namesAfter(light, lightunittest::propertyCount(&base)),
            (std::vector<std::string>{"DirY", "Speed"}));
}

TEST_F(ItemLight, TurnsBySpeedTimesGameSecondsAndWrapsAtBothEnds) {
  struct Case {
    f32 speed, delta;
    u32 steps;
    f32 yaw;
  } cases[] = {
      {200, 0.5f, 1, 100},    // 200 degrees a second
      {200, 0.5f, 2, -160},   // 200 wraps to -160
      {200, 0.5f, 9, 180},    // 900 = 2.5 turns: 180 is not above 180
      {-200, 0.5f, 2, 160},   // backwards: -200 wraps to 160
      {-200, 0.5f, 36, 0},    // 18 turns back and still a small angle
  };
  sFps* fps = &mFps;
  for (const Case& c : cases) {
    uItemLight* light = make();
    light->mSpeed = c.speed;
    fps->mDeltaSec = c.delta;
    for (u32 i = 0; i < c.steps; ++i) light->move();
    EXPECT_NEAR(light->mYaw, c.yaw, 1e-3f) << c.speed << " x " << c.steps;
    // (cos DirY cos yaw, sin DirY, cos DirY sin yaw), DirY 30.
    const f32 y = c.yaw * 3.14159265f / 180.0f, e = 30.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(light->mDir.x, std::cos(e) * std::cos(y), 1e-4f);
    EXPECT_NEAR(light->mDir.y, 0.5f, 1e-6f);
    EXPECT_NEAR(light->mDir.z, std::cos(e) * std::sin(y), 1e-4f);
  }
}

TEST_F(ItemLight, FrameStateBitElevenHoldsTheTurn) {
  uItemLight* light = make();
  mFps.mDeltaSec = 0.25f;
  light->mDir = ZeVector3(0, 0, 1);
  mState.mFrameState = uItemLight::kFrameStateHold;
  light->move();
  EXPECT_EQ(light->mYaw, 0.0f);
  EXPECT_EQ(light->mDir, ZeVector3(0, 0, 1));  // not even the direction
  mState.mFrameState = ~uItemLight::kFrameStateHold;
  light->move();
  EXPECT_EQ(light->mYaw, 50.0f);
}

}  // namespace
