// The specular light: its lean from its own direction toward the view, by the
// rate and within the per-axis limit, and the half-turn case.
#include "game/view/light/uSpecLight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/camera/sCamera.h"
#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

constexpr f32 kSpecTestPi = 3.14159265f;

ZeVector3 dirOf(f32 yawDegrees) {
  const f32 r = yawDegrees * kSpecTestPi / 180.0f;
  return ZeVector3(std::sin(r), 0, std::cos(r));
}
f32 degreesBetween(const ZeVector3& a, const ZeVector3& b) {
  const f32 c = a.dot(b) / (a.length() * b.length());
  return std::acos(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c)) * 180.0f / kSpecTestPi;
}

class SpecLight : public LightFixture {};

TEST_F(SpecLight, PropertiesAfterTheInfiniteLights) {
  uInfiniteLight base;
  auto* light = make<uSpecLight>();
  EXPECT_EQ(lightunittest::namesAfter(light, lightunittest::propertyCount(&base)),
            (std::vector<std::string>{"mLightDir", "mViewDir", "mViewRate", "mViewMask"}));
}

TEST_F(SpecLight, LeansTowardTheViewByRateWithinTheMask) {
  struct Case {
    f32 lightYaw, viewYaw, rate, mask;
    f32 expectYaw;
  } cases[] = {
      {20, 80, 0, 180, 20},     // rate 0 keeps the light's direction
      {20, 80, 1, 180, 80},     // rate 1, a wide mask: the view
      {20, 80, 0.5f, 180, 50},  // half way along the arc
      {20, 80, 1, 10, 30},      // a 10-degree turn about y at most
      {0, 0, 1, 0, 0},          // defaults: nothing to turn
  };
  for (const Case& c : cases) {
    auto* light = make<uSpecLight>();
    light->mLightDir = dirOf(c.lightYaw);
    light->mViewDir = dirOf(c.viewYaw);
    light->mViewRate = c.rate;
    light->mViewMask = c.mask;
    light->lean();
    EXPECT_NEAR(degreesBetween(light->mDir, dirOf(c.expectYaw)), 0.0f, 0.05f)
        << c.lightYaw << " " << c.viewYaw << " " << c.rate << " " << c.mask;
    EXPECT_NEAR(light->mDir.length(), 1.0f, 1e-5f);
  }
}

TEST_F(SpecLight, MaskLimitsEachAxisOfATiltedTurn) {
  auto* light = make<uSpecLight>();
  light->mLightDir = ZeVector3(0, 0, 1);
  light->mViewDir = ZeVector3(0.6f, 0.6f, 0.5291503f);  // turned about x and y alike
  light->mViewRate = 1;
  light->mViewMask = 10;
  light->lean();
  // Both of the turn's axes held to sin(5 degrees): 2 asin(sqrt(2) sin 5)
  // = 14.16 degrees in all, toward +x and +y.
  EXPECT_NEAR(degreesBetween(light->mDir, light->mLightDir), 14.16f, 0.02f);
  EXPECT_NEAR(light->mDir.x, light->mDir.y, 1e-5f);
  EXPECT_GT(light->mDir.x, 0.0f);
}

TEST_F(SpecLight, ViewOppositeToZTakesTheHalfTurnWithoutDividingByZero) {
  auto* light = make<uSpecLight>();
  light->mLightDir = ZeVector3(0, 0, -1);
  light->mViewDir = ZeVector3(0, 0, -1);
  light->mViewRate = 0.5f;
  light->mViewMask = 180;
  light->lean();
  EXPECT_NEAR(light->mDir.z, -1.0f, 1e-6f);
  EXPECT_FALSE(std::isnan(light->mDir.x));
}

TEST_F(SpecLight, MoveTakesTheViewFromItsViewportCamera) {
  sCamera cameras;
  lightunittest::tLookCamera view;
  view.mCameraPos = ZeVector3(0, 0, 0);
  view.mTargetPos = ZeVector3(0, 0, -50);
  cameras.setViewportCamera(0, &view);
  auto* light = make<uSpecLight>();
  light->setTransView(1);  // viewport 0's camera
  light->mViewRate = 1;
  light->mViewMask = 180;
  light->mLightDir = dirOf(90);
  light->move();
  EXPECT_EQ(light->mViewDir, ZeVector3(0, 0, -1));
  EXPECT_NEAR(light->mDir.z, -1.0f, 1e-5f);
}

}  // namespace
