// The vehicle gun's belt constraint against a double computation on seeded
// joint matrices: the guide and belt joints, the swing's sign rules, and a
// model that lacks a joint.
#include "game/pawn/weapon/ConstraintJointToJointWp2e.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <cmath>
#include <cstring>
#include <random>

#include "game/pawn/sub/cSub.h"

namespace {

using Vec = Eigen::Vector3d;

Vec rowOf(const ZeMatrix& m, int r) { return {m[r].x, m[r].y, m[r].z}; }

// The point `o` away from `from` along the axes of the frame.
Vec offsetIn(const ZeMatrix& frame, const Vec& from, const Vec& o) {
  return from + o.x() * rowOf(frame, 0) + o.y() * rowOf(frame, 1) + o.z() * rowOf(frame, 2);
}

// A gun model with joints 0-2 and 5-8, numbered as their indices 0-6 hold.
class GunModel : public ::testing::Test {
protected:
  static constexpr u8 kNumbers[7] = {0, 1, 2, 5, 6, 7, 8};
  GunModel() {
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u8 i = 0; i < 7; ++i) {
      mJoints[i].mNo = kNumbers[i];
      mMap[kNumbers[i]] = i;
    }
    mGun.mJoint = mJoints;
    mGun.mJointNum = 7;
    mGun.mpJointNoMap = mMap;
  }
  ~GunModel() override {
    mGun.mJoint = nullptr;
    mGun.mJointNum = 0;
    mGun.mpJointNoMap = uModel::sNoJointMap;
  }
  uModel::Joint& joint(u8 no) { return mJoints[mMap[no]]; }
  // Seeded world matrices for A and C, and B's local swing about X.
  void seed(std::mt19937& rng, f32 swing) {
    std::uniform_real_distribution<f32> angle(-3.0f, 3.0f), place(-500.0f, 500.0f);
    for (u8 no : {u8(0), u8(2), u8(6)}) {
      const f32 ax = angle(rng), ay = angle(rng), az = angle(rng);
      const f32 px = place(rng), py = place(rng), pz = place(rng);
      cSub::matrixFromPosAngles(joint(no).mWorldMat, {px, py, pz}, {ax, ay, az});
    }
    joint(1).mQuat = {std::sin(swing * 0.5f), 0.0f, 0.0f, std::cos(swing * 0.5f)};
    joint(1).mTrans = {0, 0, 0};
  }
  uModel mGun;
  uModel::Joint mJoints[7];
  u8 mMap[256];
  ConstraintJointToJointWp2e mConstraint;
};

TEST_F(GunModel, GuideAndBeltMatchADoubleComputation) {
  std::mt19937 rng(2026);
  for (f32 swing : {-0.6f, -0.1f, 0.0f, 0.25f, 0.9f}) {
    SCOPED_TRACE(swing);
    seed(rng, swing);
    const ZeMatrix a = joint(0).mWorldMat, c = joint(2).mWorldMat;
    // The swing: the X angle of B's local matrix, whose row 2 holds -sin x in its Y.
    ZeMatrix local;
    joint(1).getLocalMat(&local);
    const double x = -std::asin(double(local[2].y));
    EXPECT_NEAR(x, swing, 1e-5);
    // Joint 6 from A and C.
    Vec o1(24.322, 11.152, -13.753);
    if (swing > 0.0f) {
      const double s = std::sin(x);
      o1 = Vec(24.322 + 10 * s, 11.152 + 23 * s, -13.753 - 10 * s);
    }
    const Vec p1 = offsetIn(a, rowOf(a, 3), o1);
    const Vec p2 = offsetIn(c, rowOf(c, 3), Vec(24.322, -34.381, -13.753));
    const Vec guide = 0.7 * p1 + 0.3 * p2;
    mConstraint.apply(&joint(6), &mGun);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(joint(6).mWorldMat[r][k], a[r][k]) << "axes of A";
    EXPECT_NEAR((rowOf(joint(6).mWorldMat, 3) - guide).norm(), 0.0, 1e-3);
    EXPECT_EQ(joint(6).mWorldMat[3].w, 1.0f);

    // Joint 7 from A and the new joint 6.
    const Vec b1 = offsetIn(a, rowOf(a, 3), Vec(50.352, 5.141, -44.654));
    const Vec b2 = offsetIn(a, rowOf(joint(6).mWorldMat, 3), Vec(26.03, -6.378, -30.0901));
    const Vec even = 0.8 * b1 + 0.2 * b2, toward = 0.2 * b1 + 0.8 * b2;
    const Vec belt(swing < 0.0f ? even.x() : toward.x(), even.y(), swing < 0.0f ? even.z() : toward.z());
    mConstraint.apply(&joint(7), &mGun);
    EXPECT_NEAR((rowOf(joint(7).mWorldMat, 3) - belt).norm(), 0.0, 1e-3);
    EXPECT_EQ(joint(7).mWorldMat[0].x, a[0].x);
  }
}

TEST_F(GunModel, ZeroSwingKeepsTheGuideUnswungButTheBeltLeansToIt) {
  std::mt19937 rng(7);
  seed(rng, 0.0f);
  const ZeMatrix a = joint(0).mWorldMat, c = joint(2).mWorldMat;
  const Vec p1 = offsetIn(a, rowOf(a, 3), Vec(24.322, 11.152, -13.753));
  const Vec p2 = offsetIn(c, rowOf(c, 3), Vec(24.322, -34.381, -13.753));
  mConstraint.apply(&joint(6), &mGun);
  EXPECT_NEAR((rowOf(joint(6).mWorldMat, 3) - (0.7 * p1 + 0.3 * p2)).norm(), 0.0, 1e-3);
  const Vec b1 = offsetIn(a, rowOf(a, 3), Vec(50.352, 5.141, -44.654));
  const Vec b2 = offsetIn(a, rowOf(joint(6).mWorldMat, 3), Vec(26.03, -6.378, -30.0901));
  mConstraint.apply(&joint(7), &mGun);
  EXPECT_NEAR(joint(7).mWorldMat[3].x, 0.2 * b1.x() + 0.8 * b2.x(), 1e-3);
  EXPECT_NEAR(joint(7).mWorldMat[3].y, 0.8 * b1.y() + 0.2 * b2.y(), 1e-3);
  EXPECT_NEAR(joint(7).mWorldMat[3].z, 0.2 * b1.z() + 0.8 * b2.z(), 1e-3);
}

TEST_F(GunModel, AMissingJointChangesNothing) {
  std::mt19937 rng(11);
  seed(rng, 0.3f);
  for (u8 missing : kNumbers) {
    SCOPED_TRACE(int(missing));
    const u8 index = mMap[missing];
    mMap[missing] = uModel::kNoJoint;
    uModel::Joint target;
    target.mNo = 6;
    target.mWorldMat[3] = {1, 2, 3, 1};
    mConstraint.apply(&target, &mGun);
    EXPECT_EQ(target.mWorldMat[3].x, 1.0f);
    EXPECT_EQ(target.mWorldMat[0].x, 1.0f);
    mMap[missing] = index;
  }
}

}  // namespace
