// The flicker light: its properties, the pulse of its colour and the routine
// byte that freezes it.
#include "game/view/light/uFlickerLight.h"

#include <gtest/gtest.h>

#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using lightunittest::namesAfter;
using lightunittest::propertyCount;

class FlickerLight : public LightFixture {};

TEST_F(FlickerLight, PropertiesFollowThePointLightsAndInitRestartsThePulse) {
  uPointLight point;
  auto* light = make<uFlickerLight>();
  const std::vector<std::string> own = {"mDiffuseColor", "mIntensitySpeed", "mIntensityMin", "mIntensityMax"};
  EXPECT_EQ(namesAfter(light, propertyCount(&point)), own);
  EXPECT_EQ(light->mLightKind, uLight::kKindPoint);
  EXPECT_EQ(light->mDiffuseColor, ZeVector4(1, 1, 1, 1));
  EXPECT_EQ(light->mIntensitySpeed, 30.0f);
  light->mPhase = 90.0f;
  light->mRno = 0x1207;
  light->init();
  EXPECT_EQ(light->mPhase, 0.0f);
  EXPECT_EQ(light->mRno, 0x1200u);  // the routine byte alone
}

TEST_F(FlickerLight, ColourPulsesAlongTheSineAndKeepsItsAlpha) {
  struct Case {
    f32 speed, low, high;
    u32 moves;
    f32 intensity;
  } cases[] = {
      {30, 1, 2, 1, 1.75f},    // phase 30: t = 0.75
      {30, 1, 2, 3, 2.0f},     // phase 90: the crest
      {30, 1, 2, 9, 1.0f},     // phase 270: the trough
      {30, 1, 2, 12, 1.5f},    // a whole pulse in 12 updates
      {-30, 1, 2, 3, 1.0f},    // backwards: phase -90
      {0, 1, 2, 5, 1.5f},      // frozen at phase 0
      {360, 1, 2, 4, 1.5f},    // whole turns: sin 0
      {45, 3, 3, 7, 3.0f},     // min = max: constant
  };
  for (const Case& c : cases) {
    auto* light = make<uFlickerLight>();
    light->init();
    light->mIntensitySpeed = c.speed;
    light->mIntensityMin = c.low;
    light->mIntensityMax = c.high;
    light->mDiffuseColor = ZeVector4(0.5f, 1.0f, 0.25f, 0.125f);
    light->mColor.w = 0.75f;
    for (u32 i = 0; i < c.moves; ++i) light->move();
    EXPECT_NEAR(light->mColor.x, 0.5f * c.intensity, 1e-5f) << c.speed << " " << c.moves;
    EXPECT_NEAR(light->mColor.y, 1.0f * c.intensity, 1e-5f) << c.speed << " " << c.moves;
    EXPECT_NEAR(light->mColor.z, 0.25f * c.intensity, 1e-5f) << c.speed << " " << c.moves;
    EXPECT_EQ(light->mColor.w, 0.75f);
  }
}

TEST_F(FlickerLight, RoutineBytesBeyondOneFreezeTheColourButNotThePosition) {
  auto* light = make<uFlickerLight>();
  light->init();
  light->move();
  EXPECT_EQ(light->getMode(), 1u);
  const ZeVector4 held = light->mColor;
  light->mRno = 2;
  light->mPos = ZeVector3(10, 20, 30);
  for (int i = 0; i < 3; ++i) light->move();
  EXPECT_EQ(light->mColor, held);
  EXPECT_EQ(light->mPhase, 30.0f);
  EXPECT_EQ(light->mWorldPos, ZeVector3(10, 20, 30));  // the point light's move still runs
}

}  // namespace
