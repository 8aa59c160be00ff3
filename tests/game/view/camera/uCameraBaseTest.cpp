// The camera base: its first values and property groups, its matrices, and
// the view volume against a closed-form one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/view/camera/uCameraBase.h"

namespace camerabasetest {

// The base's record makes no camera; a concrete one of no other work.
class tCamera : public uCameraBase {};

TEST(CameraBase, StartsWithItsValuesAimsOnThePoseAndMakesNoInstance) {
  tCamera camera;
  EXPECT_EQ(camera.mNearPlane, 16.0f);
  EXPECT_EQ(camera.mControlPad, -1);
  EXPECT_EQ(camera.mControlSpeed, ZeVector3(1, 1, 1));
  EXPECT_EQ(camera.mParentNo, -1);
  EXPECT_EQ(camera.mTargetNo, -1);
  EXPECT_TRUE(camera.mbAdjust);
  EXPECT_FALSE(camera.mbInitial || camera.mbFinal);
  EXPECT_EQ(camera.mCameraAim, camera.mCameraPos);
  EXPECT_EQ(camera.mTargetAim, camera.mTargetPos);
  EXPECT_EQ(camera.mUpAim, camera.mCameraUp);
  EXPECT_EQ(camera.mFovAim, camera.mFov);
  EXPECT_EQ(uCameraBase::DTI.newInstance(), nullptr);
  camera.reset();
  EXPECT_TRUE(camera.mbInitial);
  camera.update(0.0f);
  EXPECT_FALSE(camera.mbInitial);
}

TEST(CameraBase, RegistersItsThreeGroupsEachClosedByAnEmptyNamedEnd) {
  tCamera camera;
  ZePropertyList list;
  camera.registerProperties(&list);
  std::vector<std::string> seen;
  bool afterEngine = false;
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* p = list.getAt(i);
    const std::string name = p->mpName ? p->mpName : "";
    if (p->mType == ZeProperty::kGroup && name == "Coord") afterEngine = true;
    if (!afterEngine) continue;
    seen.push_back(p->mType == ZeProperty::kGroupEnd ? "|" + name + "|" : name);
  }
  const std::vector<std::string> want = {
      "Coord", "mpParent", "mParentNo", "mpTarget", "mTargetNo", "||", "Control", "mControlPad", "mControlSpeed", "||",
      "Etc", "mCameraAim", "mUpAim", "mTargetAim", "mFovAim", "mRefreshFlag", "mInterFlag", "mInterSec", "mTracking",
      "mbInitial", "mbAdjust", "mbFinal", "||"};
  EXPECT_EQ(seen, want);
}

TEST(CameraBase, TheProjectionTakesTheFieldOfViewInDegrees) {
  tCamera camera;
  camera.mFov = 45.0f;
  camera.mAspect = 16.0f / 9.0f;
  ZeMatrix ours, want;
  camera.getProjectionMatrix(&ours);
  ZeMatrix::makePerspective(want, camera.mNearPlane, camera.mFarPlane, 45.0f * 0.01745329f, camera.mAspect);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(ours.m[r], want.m[r]) << r;
}

// A camera at the origin looking along +z, 90 degrees square, near 1: its
// side planes are x = +-z and y = +-z, so a sphere's distance outside the
// right plane is (x - z) / sqrt(2).
struct Square : ::testing::Test {
  void SetUp() override {
    camera.mCameraPos = ZeVector3(0, 0, 0);
    camera.mTargetPos = ZeVector3(0, 0, 100);
    camera.mCameraUp = ZeVector3(0, 1, 0);
    camera.mFov = 90.0f;
    camera.mAspect = 1.0f;
    camera.mNearPlane = 1.0f;
    camera.mFarPlane = 1000.0f;
    camera.updateFrustum();
  }
  tCamera camera;
};

TEST_F(Square, SpheresOutsideOnePlaneAreHiddenAndTouchingOnesSeen) {
  const f32 root2 = std::sqrt(2.0f);
  struct Case {
    ZeVector3 c;
    f32 r;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, 500}, 1, true},          {{0, 0, -10}, 5, false},        {{0, 0, -10}, 11.5f, true},
      {{0, 0, 1200}, 150, false},      {{0, 0, 1200}, 250, true},      {{300, 0, 100}, 100, false},
      {{300, 0, 100}, 150, true},      {{0, -300, 100}, 100, false},   {{0, 300, 100}, 142, true},
      {{-300, 0, 100}, 200 / root2 - 1, false}, {{-300, 0, 100}, 200 / root2 + 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(camera.isSphereVisible(ZeSphere(c.c, c.r)), c.seen) << c.c.x << " " << c.c.y << " " << c.c.z << " r " << c.r;
}

TEST_F(Square, ASphereTouchingAPlaneFromOutsideCountsAsVisible) {
  // Exactly -r = n.c + d for one plane: on the edge, still seen; a hair
  // further out, hidden.
  for (u32 n = 0; n < uCameraBase::kPlaneNum; ++n) {
    const ZePlane& plane = camera.getFrustumPlane(n);
    const ZeVector3 inside(0, 0, 10);
    const f32 r = 2.0f;
    // A centre r outside the plane along its normal, from a point on it.
    const ZeVector3 onPlane = inside - plane.n * plane.distance(inside);
    const ZeVector3 centre = onPlane - plane.n * r;
    const f32 gap = -(plane.n.dot(centre) + plane.e);
    EXPECT_TRUE(camera.isSphereVisible(ZeSphere(centre, gap))) << n;
    EXPECT_FALSE(camera.isSphereVisible(ZeSphere(centre, gap * 0.999f))) << n;
  }
}

// A view matrix of zeros: the view-projection's determinant is exactly 0.
class tFlatCamera : public uCameraBase {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    for (ZeVector4& row : out->m) row = ZeVector4(0, 0, 0, 0);
    return out;
  }
};

TEST(CameraBase, ASingularViewProjectionGivesTheClipVolumesPlanes) {
  tFlatCamera camera;
  camera.updateFrustum();
  const ZePlane want[uCameraBase::kPlaneNum] = {
      {{0, 0, 1}, 0}, {{0, 0, -1}, 1}, {{1, 0, 0}, 1}, {{-1, 0, 0}, 1}, {{0, -1, 0}, 1}, {{0, 1, 0}, 1},
  };
  for (u32 n = 0; n < uCameraBase::kPlaneNum; ++n) {
    const ZePlane& p = camera.getFrustumPlane(n);
    EXPECT_NEAR(p.n.x, want[n].n.x, 1e-6f) << n;
    EXPECT_NEAR(p.n.y, want[n].n.y, 1e-6f) << n;
    EXPECT_NEAR(p.n.z, want[n].n.z, 1e-6f) << n;
    EXPECT_NEAR(p.e, want[n].e, 1e-6f) << n;
  }
}

}  // namespace camerabasetest
