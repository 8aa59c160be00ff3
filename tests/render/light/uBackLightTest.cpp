// The back light: the SH of a directional light along the camera's view,
// per viewport, and nothing without a camera.
#include <gtest/gtest.h>

#include <vector>

#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/light/uBackLight.h"
#include "render/light/uInfiniteLight.h"
#include "tests/render/light/LightTestSupport.h"

namespace backlighttest {

// A camera whose view matrix the test sets.
class tViewCamera : public uCamera {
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

class BackLight : public LightFixture {
protected:
  // The SH an infinite light with this direction and colour gives.
  std::vector<f32> infinite(const ZeVector3& dir, const ZeVector4& colour) {
    auto* sun = make<uInfiniteLight>();
    sun->mDir = dir;
    sun->mColor = colour;
    std::vector<f32> out(sLight::kShFloats, 0.0f);
    EXPECT_TRUE(sun->evaluateSH({0, 0, 0}, out.data()));
    destroy(sun);
    return out;
  }
  void expectSame(const std::vector<f32>& got, const std::vector<f32>& want, const char* what) {
    for (u32 b = 0; b < 36; b += 12)
      for (u32 k = 0; k < 9; ++k) EXPECT_NEAR(got[b + k], want[b + k], 1e-6f) << what << " " << b + k;
  }
  sCamera mCameras;
  tViewCamera mFront, mSide;
};

TEST_F(BackLight, FollowsTheViewportsCamera) {
  auto* l = make<uBackLight>();
  EXPECT_EQ(l->mAttr, 0x02);
  EXPECT_EQ(l->mLightKind, 0);
  l->mColor = {0.15f, 0.15f, 0.2f, 1};
  std::vector<f32> sample(sLight::kShFloats, -1.0f);
  EXPECT_FALSE(l->evaluateSH({0, 0, 0}, sample.data())) << "no camera in viewport 0";

  mCameras.setViewportCamera(0, &mFront);  // third column (0, 0, 1)
  ASSERT_TRUE(l->evaluateSH({123, 456, 789}, sample.data()));
  expectSame(sample, infinite({0, 0, -1}, l->mColor), "viewport 0");

  // Slot 16: viewport 1's camera looks along x (third column (1, 0, 0)).
  EXPECT_FALSE(l->evaluateSHForView({0, 0, 0}, sample.data(), 1)) << "none in viewport 1";
  mSide.mView = ZeMatrix::rotationY(1.5707964f);
  ASSERT_NEAR(mSide.mView.m[0][2], -1.0f, 1e-6f);
  mCameras.setViewportCamera(1, &mSide);
  ASSERT_TRUE(l->evaluateSHForView({0, 0, 0}, sample.data(), 1));
  expectSame(sample, infinite({1, 0, 0}, l->mColor), "viewport 1");
  EXPECT_FALSE(l->evaluateSHForView({0, 0, 0}, sample.data(), 8)) << "no viewport 8";
  ASSERT_TRUE(l->evaluateSH({0, 0, 0}, sample.data()));
  expectSame(sample, infinite({0, 0, -1}, l->mColor), "slot 13 stays on viewport 0");

  EXPECT_TRUE(l->intersectsBox(ZeAABB({1e6f, 1e6f, 1e6f}, {2e6f, 2e6f, 2e6f})));
  EXPECT_TRUE(l->containsPoint(ZeSphere({-1e6f, 0, 0}, 1)));
  mCameras.setViewportCamera(0, nullptr);
  mCameras.setViewportCamera(1, nullptr);
}

}  // namespace backlighttest
