// The water units' test base: a screen fixture with the camera system and a
// camera on viewport 0 whose view the case places; the units a case made go
// with it.
#pragma once

#include <gtest/gtest.h>

#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "tests/render/filter/FilterTestSupport.h"

namespace watertest {

class tWaterCamera : public uCamera {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
  ZeMatrix mView;
};

inline void expectNear(const ZeVector4& got, const ZeVector4& want, f32 eps = 1e-5f) {
  EXPECT_TRUE(lighttest::near(got, want, eps)) << got << " want " << want;
}

class WaterFixture : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    mpCameras = new sCamera;
    mpCamera = new tWaterCamera;
    mpCameras->setViewportCamera(0, mpCamera);
  }
  void TearDown() override {
    for (cUnit* u : mOwned) delete u;
    mOwned.clear();
    mpCameras->setViewportCamera(0, nullptr);
    delete mpCamera;
    delete mpCameras;
    ScreenFixture::TearDown();
  }

  sCamera* mpCameras = nullptr;
  tWaterCamera* mpCamera = nullptr;
};

}  // namespace watertest
