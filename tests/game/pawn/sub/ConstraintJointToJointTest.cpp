// Joint-to-joint constraint against Eigen: S·O·L·J with a target joint, S·L·T
// for the root; joint numbers modulo 256; missing joints and models change nothing.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cstring>
#include <random>

#include "game/pawn/sub/ConstraintJointToJoint.h"
#include "game/pawn/sub/cSub.h"

namespace ConstraintJointToJointTest {

// Checks the world matrix that a joint constraint writes by rebuilding the same product in double
// precision with Eigen. The fixture supplies a target model, an owner and the constrained joint; a
// test fills in a constraint, calls apply with joint and owner, then reads the joint's mWorldMat.
// Both sides use the row-vector layout, with the translation in row 3, so products read left to
// right in the order they act. The last test starts from a known matrix instead and expects apply
// to leave it alone.
Eigen::Matrix4d toEigen(const ZeMatrix& m) {
  Eigen::Matrix4d e;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) e(r, c) = m[r][c];
  return e;
}

// Row-vector matrix of (position, Euler XYZ angles), from Eigen's column rotations.
Eigen::Matrix4d eigenPosAngles(const ZeVector3& p, const ZeVector3& a) {
  // Eigen builds rotations for column vectors; the transpose turns each into its row-vector form.
  // With the vector on the left, the X turn acts first, then Y, then Z.
  const Eigen::Matrix3d r = Eigen::AngleAxisd(a.x, Eigen::Vector3d::UnitX()).toRotationMatrix().transpose() *
                            Eigen::AngleAxisd(a.y, Eigen::Vector3d::UnitY()).toRotationMatrix().transpose() *
                            Eigen::AngleAxisd(a.z, Eigen::Vector3d::UnitZ()).toRotationMatrix().transpose();
  Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
  m.topLeftCorner<3, 3>() = r;
  m(3, 0) = p.x;
  m(3, 1) = p.y;
  m(3, 2) = p.z;
  return m;
}

// A model with four joints numbered 1, 3, 7, 9 (indices 0-3) set by hand.
class JointModel : public ::testing::Test {
protected:
  JointModel() {
    // 0xFF marks a number that has no joint, so the entries not filled below, such as number 4,
    // lead nowhere.
    std::memset(mMap, 0xFF, sizeof(mMap));
    const u8 numbers[4] = {1, 3, 7, 9};
    for (u8 i = 0; i < 4; ++i) {
      mJoints[i].mNo = numbers[i];
      // The map leads from joint number to array index: mMap[7] is 2, so joint 7 is mJoints[2].
      mMap[numbers[i]] = i;
    }
    mTarget.mJoint = mJoints;
    mTarget.mJointNum = 4;
    mTarget.mpJointNoMap = mMap;
  }
  ~JointModel() override {
    // The arrays are declared after mTarget and are therefore gone before its destructor runs, so
    // the model has to let go of them here.
    mTarget.mJoint = nullptr;  // the joints are the fixture's
    mTarget.mJointNum = 0;
    mTarget.mpJointNoMap = uModel::sNoJointMap;
  }
  uModel mTarget, mOwner;
  uModel::Joint mJoints[4];
  uModel::Joint mJoint;  // the constrained joint
  u8 mMap[256];
};

TEST_F(JointModel, RootTargetIgnoresTheOffsets) {
  cSub::matrixFromPosAngles(mTarget.mWorldMat, {10, 20, 30}, {0.1f, 0.2f, 0.3f});
  // mJointNo keeps its default, which selects the root. The owner's scale and the joint's local
  // transform are untouched too, so the product comes down to the target's world matrix, with no
  // trace of the offsets.
  ConstraintJointToJoint c;
  c.mpModel = &mTarget;
  c.mPosOfs = {5, 5, 5};
  c.mAngOfs = {1, 1, 1};
  c.apply(&mJoint, &mOwner);
  EXPECT_TRUE(toEigen(mJoint.mWorldMat).isApprox(toEigen(mTarget.mWorldMat), 1e-6));
}

TEST_F(JointModel, TargetJointEqualsEigenOnSeededOffsetsAndScales) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<f32> angle(-3.0f, 3.0f), coord(-100.0f, 100.0f), scale(0.5f, 2.0f);
  for (int i = 0; i < 30; ++i) {
    // Declarators are evaluated from left to right, which fixes the order of the draws; as
    // arguments of one function call their order would be unspecified.
    const f32 ax = angle(gen), ay = angle(gen), az = angle(gen);
    const f32 px = coord(gen), py = coord(gen), pz = coord(gen);
    const f32 jx = angle(gen), jy = angle(gen), jz = angle(gen);
    const f32 tx = coord(gen), ty = coord(gen), tz = coord(gen);
    const f32 sx = scale(gen), sy = scale(gen), sz = scale(gen);
    const f32 qa = angle(gen);
    const f32 lx = coord(gen), ly = coord(gen), lz = coord(gen);
    cSub::matrixFromPosAngles(mJoints[1].mWorldMat, {tx, ty, tz}, {jx, jy, jz});
    mOwner.mScale = {sx, sy, sz};
    // Local: a turn about a tilted axis and a translation.
    const Eigen::Vector3d axis = Eigen::Vector3d(1, 2, 3).normalized();
    const Eigen::Quaterniond q(Eigen::AngleAxisd(qa, axis));
    mJoint.mQuat = {f32(q.x()), f32(q.y()), f32(q.z()), f32(q.w())};
    mJoint.mTrans = {lx, ly, lz};
    ConstraintJointToJoint c;
    c.mpModel = &mTarget;
    // Both numbers lead through the map to index 1, the joint whose world matrix was set above.
    c.mJointNo = 3 + 256 * (i % 2);  // 259 is joint 3 as well
    c.mPosOfs = {px, py, pz};
    c.mAngOfs = {ax, ay, az};
    c.apply(&mJoint, &mOwner);

    Eigen::Matrix4d s = Eigen::Matrix4d::Identity();
    s(0, 0) = sx;
    s(1, 1) = sy;
    s(2, 2) = sz;
    Eigen::Matrix4d l = Eigen::Matrix4d::Identity();
    l.topLeftCorner<3, 3>() = q.toRotationMatrix().transpose();
    l(3, 0) = lx;
    l(3, 1) = ly;
    l(3, 2) = lz;
    const Eigen::Matrix4d ref =
        s * eigenPosAngles({px, py, pz}, {ax, ay, az}) * l * toEigen(mJoints[1].mWorldMat);
    // isApprox measures relative to the size of the matrices, which leaves room for f32 rounding
    // against the double reference.
    EXPECT_TRUE(toEigen(mJoint.mWorldMat).isApprox(ref, 1e-4)) << i;
  }
}

TEST_F(JointModel, OffsetMovesAlongTheTargetJointsY) {
  // A quarter turn about Z takes (0, 10, 0) to (-10, 0, 0), so x goes from 1 to -9 while y stays
  // 2.
  cSub::matrixFromPosAngles(mJoints[2].mWorldMat, {1, 2, 3}, {0, 0, cSub::kPi / 2});  // Y axis along -X
  ConstraintJointToJoint c;
  c.mpModel = &mTarget;
  c.mJointNo = 7;
  c.mPosOfs = {0, 10, 0};
  c.apply(&mJoint, &mOwner);
  EXPECT_NEAR(mJoint.mWorldMat[3].x, 1 - 10, 1e-4f);
  EXPECT_NEAR(mJoint.mWorldMat[3].y, 2, 1e-4f);
}

TEST_F(JointModel, MissingJointOrModelLeavesTheMatrix) {
  ZeMatrix before;
  cSub::matrixFromPosAngles(before, {4, 4, 4}, {0.5f, 0, 0});
  ConstraintJointToJoint c;
  c.mJointNo = 3;
  mJoint.mWorldMat = before;
  c.apply(&mJoint, &mOwner);  // no model
  EXPECT_EQ(mJoint.mWorldMat[3], before[3]);
  c.mpModel = &mTarget;
  c.mJointNo = 4;  // no joint number 4
  c.apply(&mJoint, &mOwner);
  EXPECT_EQ(mJoint.mWorldMat[0], before[0]);
  {
    // The model dies at the end of this block and nothing resets mpModel by hand, so the reference
    // itself has to notice.
    uModel gone;
    c.mpModel = &gone;
  }
  c.mJointNo = -1;
  c.apply(&mJoint, &mOwner);  // the model was deleted: it reads as none
  EXPECT_EQ(mJoint.mWorldMat[3], before[3]);
}

}  // namespace ConstraintJointToJointTest
