// The camera-bound lights: the camera light's direction and the camera point
// light's place, each from its own viewport's camera.
#include "game/view/light/uCameraLight.h"

#include <gtest/gtest.h>

#include "game/view/light/uPLCamera.h"
#include "render/camera/sCamera.h"
#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using lightunittest::tLookCamera;

class CameraLights : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    mpCameras = new sCamera;
    mViews[0].mCameraPos = ZeVector3(0, 0, 0);
    mViews[0].mTargetPos = ZeVector3(0, 0, 10);
    mViews[1].mCameraPos = ZeVector3(100, 50, 0);
    mViews[1].mTargetPos = ZeVector3(100, 50, -30);
    for (u32 n = 0; n < 2; ++n) mpCameras->setViewportCamera(n, &mViews[n]);
  }
  void TearDown() override {
    LightFixture::TearDown();
    delete mpCameras;
  }
  sCamera* mpCameras = nullptr;
  tLookCamera mViews[2];
};

TEST_F(CameraLights, CameraLightFollowsTheCameraOfItsViewportMask) {
  auto* light = make<uCameraLight>();
  EXPECT_EQ(light->mOfsDir, ZeVector3(0, 0, 1));
  struct Case {
    u32 mask;
    ZeVector3 dir;
  } cases[] = {{1, {0, 0, 1}}, {2, {0, 0, -1}}, {3, {0, 0, -1}}, {0xFD, {0, 0, 1}}};
  for (const Case& c : cases) {
    light->setTransView(c.mask);
    light->move();
    EXPECT_EQ(light->mDir, c.dir) << c.mask;
  }
  // No camera on its viewport: the direction stays.
  light->setTransView(2);
  mpCameras->setViewportCamera(1, nullptr);
  light->mDir = ZeVector3(1, 0, 0);
  light->move();
  EXPECT_EQ(light->mDir, ZeVector3(1, 0, 0));
}

TEST_F(CameraLights, CameraPointLightSitsInTheCamerasFrameAfterItMoved) {
  auto* light = make<uPLCamera>();
  EXPECT_EQ(light->getTransView(), 1u);
  mViews[0].mCameraPos = ZeVector3(10, 20, 30);
  mViews[0].mTargetPos = ZeVector3(10, 20, 80);  // looking along +z, up +y
  light->mPos = ZeVector3(0, 0, 100);
  light->move();  // the point light's own move first: mPos in the world
  EXPECT_EQ(light->mWorldPos, ZeVector3(0, 0, 100));
  light->moveLast();
  EXPECT_NEAR(light->mWorldPos.x, 10.0f, 1e-4f);
  EXPECT_NEAR(light->mWorldPos.y, 20.0f, 1e-4f);
  EXPECT_NEAR(light->mWorldPos.z, 130.0f, 1e-4f);
  // Side = forward x up: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
  light->mPos = ZeVector3(5, 7, 0);
  mViews[0].mCameraUp = ZeVector3(0, 3, 0);  // normalised first
  light->moveLast();
  EXPECT_NEAR(light->mWorldPos.x, 5.0f, 1e-4f);
  EXPECT_NEAR(light->mWorldPos.y, 27.0f, 1e-4f);
  EXPECT_NEAR(light->mWorldPos.z, 30.0f, 1e-4f);
}

}  // namespace
