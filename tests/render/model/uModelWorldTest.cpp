// World matrices: the matrix class of the cull word, joint matrices against
// an Eigen chain product, the parent's scale carried along the child's own
// axes, the joint-matrix query's fallbacks, the motion-blur wait, and the pose
// save carried across a change of skeleton.
#include <cmath>
#include <vector>

#include "tests/render/model/uModelJointTestSupport.h"

namespace {

class WorldTestConstraint : public uModel::Constraint {
public:
  void apply(uModel::Joint* joint, uModel* model) override {
    ++mCalls;
    mpModel = model;
    joint->mWorldMat[3].y += 100.0f;
  }
  u32 mCalls = 0;
  uModel* mpModel = nullptr;
};

// Rewrites another joint's world matrix (a parent's x row) when it runs.
class WorldParentConstraint : public uModel::Constraint {
public:
  void apply(uModel::Joint*, uModel* model) override { model->mJoint[mTarget].mWorldMat[0] = {3, 0, 0, 0}; }
  u32 mTarget = 0;
};

// The scaled composition in double: with L the lengths of the parent's first
// three rows and N those rows normalised, row k is s_k L_k R_k N and row 3
// is (L t) N plus the parent's row 3.
Eigen::Matrix4d worldScaledChild(const uModel::Joint& j, const Eigen::Matrix4d& parent) {
  Eigen::Matrix3d n;
  Eigen::Vector3d len;
  for (int k = 0; k < 3; ++k) {
    len(k) = parent.row(k).norm();
    n.row(k) = parent.row(k).head<3>() / len(k);
  }
  const Eigen::Matrix3d r = jointTestRotation(j.mQuat);
  const Eigen::Vector3d s(j.mScale.x, j.mScale.y, j.mScale.z), t(j.mTrans.x, j.mTrans.y, j.mTrans.z);
  Eigen::Matrix4d out = Eigen::Matrix4d::Zero();
  for (int k = 0; k < 3; ++k) out.block<1, 3>(k, 0) = s(k) * len(k) * r.row(k) * n;
  out.block<1, 3>(3, 0) = len.cwiseProduct(t).transpose() * n + parent.block<1, 3>(3, 0);
  out(3, 3) = 1;
  return out;
}

void worldExpectNear(const ZeMatrix& got, const Eigen::Matrix4d& expected, double eps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[r][c], expected(r, c), eps) << r << "," << c;
}

}  // namespace

class ModelWorldMatrix : public ::testing::Test {
protected:
  void SetUp() override {
    mHand.build({255, 0, 1, 1, 3}, {0, 1, 2, 3, 4});
    unit().setState(cUnit::kStateActive);
  }
  uModel& unit() { return mHand.mUnit; }
  void update() {
    unit().updateLocalMatrix();
    unit().updateWorldMatrix();
  }
  HandModel mHand;
};

TEST_F(ModelWorldMatrix, MatrixClassOfTheUnitKeepsTheCullLevel) {
  struct Case {
    ZeVector3 pos;
    ZeQuaternion quat;
    bool scaleTrack;
    bool joints;
    u32 cls;
  };
  const f32 h = std::sqrt(0.5f);
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0, 1}, false, true, 0},
      {{1, 0, 0}, {0, 0, 0, 1}, false, true, 0x400},
      {{0, 0, 0}, {0, h, 0, h}, false, true, 0x300},
      {{0, 0, 0}, {0, 0, 0, 1}, true, true, 0x300},
      {{1, 0, 0}, {0, 0, 0, 1}, true, true, 0x700},
      {{0, 0, 0}, {0, h, 0, h}, true, true, 0x300},
      {{1, 0, 0}, {0, 0, 0, 1}, true, false, 0x400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    if (!c.joints) {
      mHand.detach();
    } else {
      mHand.attach();
    }
    unit().mPos = c.pos;
    unit().mQuat = c.quat;
    unit().mMotion[2].mAttr = c.scaleTrack ? 0x0040 : 0;
    unit().mRenderInfo.mVFCullLevel = 0xFFFFF8F2u;
    update();
    EXPECT_EQ(unit().mRenderInfo.mVFCullLevel, 0xF2u | c.cls);
  }
  // A scaling unit is rotated or scaled.
  mHand.attach();
  unit().mPos = {0, 0, 0};
  unit().mQuat = {0, 0, 0, 1};
  unit().mMotion[2].mAttr = 0;
  unit().updateLocalMatrix();
  unit().mLocalMat[0].x = 2.0f;
  unit().updateWorldMatrix();
  EXPECT_EQ(unit().mRenderInfo.mVFCullLevel & 0x700u, 0x300u);
}

TEST_F(ModelWorldMatrix, JointMatricesEqualTheChainProductAndIgnoreScaleWithoutAScaleTrack) {
  std::mt19937 random(1811);
  std::uniform_real_distribution<f32> d(-2.0f, 2.0f);
  // Joint 4's parent (3) lies before it; all joints are in parent order.
  for (int round = 0; round < 10; ++round) {
    unit().mQuat = jointTestQuat(random);
    const f32 px = d(random);
    const f32 py = d(random);
    const f32 pz = d(random);
    unit().mPos = {px, py, pz};
    for (uModel::Joint& j : mHand.mJoints) {
      j.mQuat = jointTestQuat(random);
      const f32 x = d(random);
      const f32 y = d(random);
      const f32 z = d(random);
      j.mTrans = {x, y, z};
      j.mScale = {2, 2, 2};
    }
    update();
    std::vector<Eigen::Matrix4d> world(mHand.mJoints.size());
    const Eigen::Matrix4d unitWorld = jointTestLocal(unit().mQuat, unit().mPos);
    for (size_t i = 0; i < world.size(); ++i) {
      const uModel::Joint& j = mHand.mJoints[i];
      world[i] = jointTestLocal(j.mQuat, j.mTrans) * (j.mParent == 255 ? unitWorld : world[j.mParent]);
      SCOPED_TRACE(i);
      worldExpectNear(j.mWorldMat, world[i], 2e-5);
    }
  }
}

TEST_F(ModelWorldMatrix, ScaleModeStretchesAChildAlongItsOwnAxisWithoutShear) {
  mHand.build({255, 0}, {0, 1});
  unit().mMotion[0].mAttr = 0x0040;
  mHand.mJoints[0].mScale = {2, 1, 1};
  const f32 h = std::sqrt(0.5f);
  mHand.mJoints[1].mQuat = {0, 0, h, h};  // 90 degrees about z
  mHand.mJoints[1].mTrans = {1, 1, 0};
  update();
  const ZeMatrix& p = mHand.mJoints[0].mWorldMat;
  EXPECT_EQ(p[0], ZeVector4(2, 0, 0, 0));
  const ZeMatrix& c = mHand.mJoints[1].mWorldMat;
  // The child's x axis (the parent's y) has length 2, its y axis length 1,
  // and the two stay perpendicular.
  EXPECT_NEAR(c[0].x, 0.0f, 1e-6f);
  EXPECT_NEAR(c[0].y, 2.0f, 1e-6f);
  EXPECT_NEAR(c[1].x, -1.0f, 1e-6f);
  EXPECT_NEAR(c[1].y, 0.0f, 1e-6f);
  EXPECT_NEAR(c[0].x * c[1].x + c[0].y * c[1].y + c[0].z * c[1].z, 0.0f, 1e-6f);
  // The translation is stretched along the parent's x axis.
  EXPECT_NEAR(c[3].x, 2.0f, 1e-6f);
  EXPECT_NEAR(c[3].y, 1.0f, 1e-6f);
  EXPECT_EQ(c[3].w, 1.0f);
  // Without the scale track the scale plays no part.
  unit().mMotion[0].mAttr = 0;
  update();
  EXPECT_EQ(mHand.mJoints[0].mWorldMat[0], ZeVector4(1, 0, 0, 0));
}

TEST_F(ModelWorldMatrix, JointMatrixQueryFallsBackToTheUnitMatrix) {
  unit().mPos = {3, 0, 0};
  mHand.mJoints[2].mTrans = {0, 5, 0};
  update();
  EXPECT_EQ(&unit().getJointMatrix(2), &mHand.mJoints[2].mWorldMat);
  EXPECT_EQ(&unit().getJointMatrix(2 + 256), &mHand.mJoints[2].mWorldMat);
  EXPECT_EQ(&unit().getJointMatrix(-1), &unit().mWorldMat);
  EXPECT_EQ(&unit().getJointMatrix(77), &unit().mWorldMat);
  // A map entry past the joints is no joint either.
  mHand.mMap[78] = 200;
  EXPECT_EQ(&unit().getJointMatrix(78), &unit().mWorldMat);
}

TEST_F(ModelWorldMatrix, PreviousMatrixMotionBlurWaitAndConstraints) {
  unit().mPos = {1, 0, 0};
  update();
  unit().mPos = {2, 0, 0};
  unit().setDraw(true);
  unit().setVisible(true);
  unit().mRenderInfo.mMotionBlurWait = 0;
  update();
  EXPECT_EQ(unit().mPrevWorldMat[3].x, 1.0f);
  EXPECT_EQ(unit().mWorldMat[3].x, 2.0f);
  EXPECT_EQ(unit().mRenderInfo.mMotionBlurWait, 0);
  unit().setVisible(false);
  update();
  EXPECT_EQ(unit().mRenderInfo.mMotionBlurWait, 2);

  WorldTestConstraint constraint;
  mHand.mJoints[1].mpConstraint = &constraint;
  update();
  EXPECT_EQ(constraint.mCalls, 1u);
  EXPECT_EQ(constraint.mpModel, &unit());
  EXPECT_EQ(mHand.mJoints[1].mWorldMat[3].y, 100.0f);
  // Its child is built on the constrained matrix.
  EXPECT_EQ(mHand.mJoints[2].mWorldMat[3].y, 100.0f);
  mHand.mJoints[1].mpConstraint = nullptr;
}

// Siblings in scale mode are built on their parent's matrix as it stands
// when each is reached: a constraint of an earlier sibling that rewrites the
// parent counts, and a parent later in the array gives its matrix of the
// previous update.
TEST_F(ModelWorldMatrix, ScaleModeSiblingsFollowTheParentAsItStands) {
  mHand.build({255, 0, 0, 0, 5, 0}, {0, 1, 2, 3, 4, 5});
  unit().mMotion[0].mAttr = 0x0040;
  std::mt19937 random(4417);
  std::uniform_real_distribution<f32> d(0.5f, 2.0f);
  for (uModel::Joint& j : mHand.mJoints) {
    j.mQuat = jointTestQuat(random);
    const f32 x = d(random);
    const f32 y = d(random);
    const f32 z = d(random);
    j.mTrans = {x, y, z};
    const f32 sx = d(random);
    const f32 sy = d(random);
    const f32 sz = d(random);
    j.mScale = {sx, sy, sz};
  }
  WorldParentConstraint constraint;
  for (const bool constrained : {false, true}) {
    SCOPED_TRACE(constrained);
    mHand.mJoints[1].mpConstraint = constrained ? &constraint : nullptr;
    update();
    const Eigen::Matrix4d previous5 = jointTestMatrix(mHand.mJoints[5].mWorldMat);
    update();
    const Eigen::Matrix4d root = jointTestMatrix(mHand.mJoints[0].mWorldMat);
    if (constrained) {
      EXPECT_EQ(mHand.mJoints[0].mWorldMat[0], ZeVector4(3, 0, 0, 0));
    }
    for (u32 i : {2u, 3u, 5u}) {
      SCOPED_TRACE(i);
      worldExpectNear(mHand.mJoints[i].mWorldMat, worldScaledChild(mHand.mJoints[i], root), 1e-4);
    }
    worldExpectNear(mHand.mJoints[4].mWorldMat, worldScaledChild(mHand.mJoints[4], previous5), 1e-4);
  }
  mHand.mJoints[1].mpConstraint = nullptr;
}

class ModelPoseSave : public ModelWorldMatrix {
protected:
  void TearDown() override { unit().freePoseSave(); }
};

TEST_F(ModelPoseSave, AllocationRefusesNegativesAndASecondBufferAndClampsLayers) {
  EXPECT_EQ(unit().allocPoseSave(-1, 2), nullptr);
  EXPECT_EQ(unit().allocPoseSave(5, -1), nullptr);
  void* buffer = unit().allocPoseSave(5, 12);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 32, 0u);
  EXPECT_EQ(unit().mPoseSaveLayerNum, 8);
  EXPECT_EQ(unit().mPoseSaveJointNum, 5);
  EXPECT_EQ(unit().allocPoseSave(3, 1), nullptr);
  EXPECT_EQ(unit().mpPoseSave, buffer);
  unit().freePoseSave();
  EXPECT_EQ(unit().mpPoseSave, nullptr);
  unit().savePose();  // no buffer: nothing happens
  unit().restorePose();
}

TEST_F(ModelPoseSave, PoseCarriesAcrossASkeletonChangeByJointNumber) {
  // Old skeleton: numbers 0-4. Layer 0 and 1 have records, layer 2 none.
  for (u32 i = 0; i < 5; ++i) {
    mHand.mJoints[i].mQuat = {0, 0, 0, 1};
    mHand.mJoints[i].mTrans = {f32(i), 0, 0};
    mHand.mJoints[i].mScale = {1, 1, f32(i + 1)};
    mHand.mLayerJoints[0][i].mInterTrans = {0, f32(i), 0};
    mHand.mLayerJoints[1][i].mInterTrans = {0, 0, f32(i)};
  }
  unit().mMotion[2].mpMotionJoint = nullptr;
  unit().mMotion[1].mState = 0x0008;
  ASSERT_NE(unit().allocPoseSave(6, 3), nullptr);
  unit().savePose();
  EXPECT_EQ(unit().mMotion[0].mState, 0x0010);
  EXPECT_EQ(unit().mMotion[1].mState, 0x0008) << "capture pending: the root reference is not kept";
  EXPECT_EQ(unit().mMotion[2].mState, 0x0010);

  // New skeleton: numbers 4, 9, 1 in another order; 9 was never saved.
  mHand.build({255, 0, 0}, {4, 9, 1});
  mHand.mJoints[1].mTrans = {7, 7, 7};
  unit().mMotion[2].mpMotionJoint = nullptr;
  unit().restorePose();
  EXPECT_EQ(mHand.mJoints[0].mTrans, ZeVector3(4, 0, 0));
  EXPECT_EQ(mHand.mJoints[0].mScale, ZeVector3(1, 1, 5));
  EXPECT_EQ(mHand.mJoints[2].mTrans, ZeVector3(1, 0, 0));
  EXPECT_EQ(mHand.mJoints[1].mTrans, ZeVector3(7, 7, 7)) << "no record: the current pose stays";
  EXPECT_EQ(mHand.mLayerJoints[0][0].mInterTrans, ZeVector3(0, 4, 0));
  EXPECT_EQ(mHand.mLayerJoints[1][0].mInterTrans, ZeVector3(0, 0, 4));
  EXPECT_EQ(mHand.mLayerJoints[1][2].mInterTrans, ZeVector3(0, 0, 1));
  // Joints without a record capture their own current pose.
  EXPECT_EQ(mHand.mLayerJoints[0][1].mInterTrans, ZeVector3(7, 7, 7));
  EXPECT_EQ(mHand.mLayerJoints[1][1].mInterTrans, ZeVector3(7, 7, 7));
}
