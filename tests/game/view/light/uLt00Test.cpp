// The pulsing light: its placement defaults, the colour by the sine of its
// phase from the first frame, a steady colour for equal factors and the
// routine byte that stops it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/view/light/uLt00.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

class Lt00Test : public LightFixture {};

TEST_F(Lt00Test, PulsesFromTheFirstFrameBetweenItsFactors) {
  auto* light = make<uLt00>();
  EXPECT_TRUE(lighttest::near(light->mInfo.mDiffuseColor, {1, 1, 1, 1}, 0));
  EXPECT_EQ(light->mInfo.mIntensitySpeed, 30.0f);
  EXPECT_EQ(light->mInfo.mIntensityMin, 1.0f);
  EXPECT_EQ(light->mInfo.mIntensityMax, 2.0f);
  light->init();
  light->mInfo.mDiffuseColor = ZeVector4(0.5f, 0.25f, 1.0f, 1.0f);
  light->mColor.w = 0.75f;
  // Phase 30, 60, 90, ... degrees: k = 1 + (sin + 1) / 2.
  for (int frame = 1; frame <= 12; ++frame) {
    light->move();
    const f32 s = (std::sin(f32(frame) * 30.0f * 3.14159265f / 180.0f) + 1.0f) / 2.0f;
    const f32 k = 1.0f + s;
    EXPECT_NEAR(light->mColor.x, 0.5f * k, 1e-5f) << frame;
    EXPECT_NEAR(light->mColor.y, 0.25f * k, 1e-5f) << frame;
    EXPECT_NEAR(light->mColor.z, 1.0f * k, 1e-5f) << frame;
    EXPECT_EQ(light->mColor.w, 0.75f) << frame;
    EXPECT_EQ(light->mRno, 1u);
  }
  EXPECT_NEAR(light->mPhase, 360.0f, 1e-3f);
}

TEST_F(Lt00Test, EqualFactorsKeepTheColourAndOtherRoutinesStop) {
  auto* light = make<uLt00>();
  light->init();
  light->mInfo.mIntensityMin = light->mInfo.mIntensityMax = 1.5f;
  for (int frame = 0; frame < 5; ++frame) {
    light->move();
    EXPECT_FLOAT_EQ(light->mColor.x, 1.5f);
  }
  light->mRno = 2;
  light->mColor.x = 9.0f;
  const f32 phase = light->mPhase;
  light->move();
  EXPECT_EQ(light->mColor.x, 9.0f);
  EXPECT_EQ(light->mPhase, phase);
}

}  // namespace
