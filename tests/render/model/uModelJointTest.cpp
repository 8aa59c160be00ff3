// Joint pass: waist easing, the base matrix by parent state, the solver
// dispatch of every joint type, the rotation-inverse joints, the blend toward
// the captured poses layer by layer, and the lowered first joint.
#include <cmath>
#include <vector>

#include "tests/render/model/uModelJointTestSupport.h"

namespace {

// Runs updateLocalMatrix() on a small joint chain and checks the joint fields it leaves or the
// solver calls it makes. While the fixture is active, a static probe on uModel appends each solver
// call, with the joint's number, type and base matrix, to a global list. The entries are copies,
// so they stay valid after the pass. Tests that make several passes either clear the list before
// each one or index into it. The pass writes its results back into the joints, so inputs are set
// again where a test repeats it.
struct JointPassCall {
  uModel::SolverCall mCall;
  u8 mNo;
  u8 mType;
  ZeMatrix mBase;
};
// Global because the probe is a plain function with no argument for the test's own data.
std::vector<JointPassCall> gJointPassCalls;

void recordJointPassCall(uModel*, const uModel::SolverCall& call, u8 n, u8 type, const ZeMatrix& base) {
  gJointPassCalls.push_back({call, n, type, base});
}

// A parent unit whose joint matrices the test chooses.
class JointPassParent : public uCoord {
public:
  const ZeMatrix& getJointMatrix(s32 no) override {
    mAskedNo = no;
    return mJointMat;
  }
  ZeMatrix mJointMat;
  // The start value lies outside the numbers the tests use, so a parent that was not asked can be
  // told from one asked for joint 4.
  s32 mAskedNo = -100;
};

void jointPassExpectNear(const ZeMatrix& a, const ZeMatrix& b, f32 eps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], eps) << r << "," << c;
}

}  // namespace

class ModelJointPass : public ::testing::Test {
protected:
  void SetUp() override {
    gJointPassCalls.clear();
    uModel::sSolverProbe = &recordJointPassCall;
    // A chain of five joints numbered 10-14, each the child of the one before.
    mHand.build({255, 0, 1, 2, 3}, {10, 11, 12, 13, 14});
  }
  // The probe is static, so leaving it set would keep recording for models in later tests that do
  // not use this fixture.
  void TearDown() override { uModel::sSolverProbe = nullptr; }
  uModel& unit() { return mHand.mUnit; }

  HandModel mHand;
};

TEST_F(ModelJointPass, WaistEasesTowardItsTargetFromBothSides) {
  // Target = ease(1 - normal.y) x factor - offset; the plane is flat, so
  // the target is -offset.
  unit().mWaistAdjustSpeed = 2.0f;
  // The target is 5 and a pass moves at most 2: 0 goes to 2, then 4, then stops at 5 instead of
  // passing on to 6.
  unit().mWaistOffset = -5.0f;
  for (const f32 expected : {2.0f, 4.0f, 5.0f, 5.0f}) {
    unit().updateLocalMatrix();
    EXPECT_EQ(unit().mWaistAdjust, expected);
  }
  // Now the target is -0.5, approached from 5: 3, then 1, then a step of 2 would reach -1, so the
  // value stops at -0.5.
  unit().mWaistOffset = 0.5f;
  for (const f32 expected : {3.0f, 1.0f, -0.5f, -0.5f}) {
    unit().updateLocalMatrix();
    EXPECT_EQ(unit().mWaistAdjust, expected);
  }
  // A tilted plane with normal y 0.5 and the nearly linear default curve.
  unit().mWaistOffset = 0.0f;
  // With normal y 0.5 the curve gets 1 - 0.5 and returns about 0.5, and the factor 4 makes that 2.
  // A speed of 100 covers the distance in one pass.
  unit().mWaistAdjustFactor = 4.0f;
  unit().mWaistAdjustSpeed = 100.0f;
  unit().mBasePlane = {std::sqrt(0.75f), 0.5f, 0.0f, 0.0f};
  unit().updateLocalMatrix();
  EXPECT_NEAR(unit().mWaistAdjust, 2.0f, 1e-3f);
}

TEST_F(ModelJointPass, DefaultsOnFlatGroundMoveNothingAndFirstJointIsLowered) {
  mHand.mJoints[0].mTrans = {1, 2, 3};
  // A type with a solver is needed only so that the probe records the base matrix.
  mHand.mJoints[0].mType = 5;
  unit().updateLocalMatrix();
  EXPECT_EQ(unit().mWaistAdjust, 0.0f);
  EXPECT_EQ(mHand.mJoints[0].mTrans, ZeVector3(1, 2, 3));
  ASSERT_EQ(gJointPassCalls.size(), 1u);
  jointPassExpectNear(gJointPassCalls[0].mBase, ZeMatrix::identity(), 0.0f);

  // The adjustment becomes +0.75 and is subtracted, so the first joint drops from y 2 to 1.25. The
  // base matrix drops by the same amount.
  unit().mWaistOffset = -0.75f;
  unit().updateLocalMatrix();
  EXPECT_EQ(mHand.mJoints[0].mTrans.y, 2.0f - 0.75f);
  EXPECT_EQ(mHand.mJoints[1].mTrans.y, 0.0f) << "only the first joint";
  // The list was not cleared, so entry 1 belongs to the second pass.
  EXPECT_EQ(gJointPassCalls[1].mBase[3].y, -0.75f);
}

TEST_F(ModelJointPass, WithoutModelOnlyTheLocalMatrixIsBuilt) {
  unit().mPos = {4, 5, 6};
  // The offset, the joint type and the translation would each leave a trace if the joint pass ran.
  // Finding them without effect shows that it stopped after the local matrix.
  unit().mWaistOffset = -3.0f;
  mHand.mJoints[0].mType = 3;
  mHand.mJoints[0].mTrans = {1, 2, 3};
  unit().mpModel = nullptr;
  unit().updateLocalMatrix();
  EXPECT_EQ(unit().mLocalMat[3], ZeVector4(4, 5, 6, 1));
  EXPECT_EQ(unit().mWaistAdjust, 0.0f);
  EXPECT_EQ(mHand.mJoints[0].mTrans, ZeVector3(1, 2, 3));
  EXPECT_TRUE(gJointPassCalls.empty());
  // A bound model without joints: the same.
  unit().mpModel = &mHand.mModel;
  mHand.mModel.mJointNum = 0;
  unit().updateLocalMatrix();
  EXPECT_EQ(unit().mWaistAdjust, 0.0f);
  EXPECT_TRUE(gJointPassCalls.empty());
}

TEST_F(ModelJointPass, BaseMatrixFollowsALiveParentOnly) {
  mHand.mJoints[0].mType = 3;
  unit().mPos = {1, 0, 0};
  unit().mWaistOffset = -0.5f;
  // Fast enough to reach the full 0.5 in the first pass, so every case below is lowered by the
  // same amount.
  unit().mWaistAdjustSpeed = 10.0f;
  JointPassParent parent;
  parent.mWorldMat = ZeMatrix::rotationY(0.5f);
  parent.mWorldMat[3] = {0, 10, 0, 1};
  parent.mJointMat = ZeMatrix::rotationZ(1.0f);
  parent.mJointMat[3] = {0, 0, 7, 1};
  ZeMatrix local = ZeMatrix::identity();
  local[3] = {1, 0, 0, 1};
  struct Case {
    u32 state;
    s32 parentNo;
    ZeMatrix expected;
  };
  // A parent in the initial state counts as live, just like an active one, but a killed parent is
  // ignored. Number -1 takes the parent's world matrix, and 4 asks for that joint's matrix.
  const Case cases[] = {
      {cUnit::kStateActive, -1, local * parent.mWorldMat},
      {cUnit::kStateInit, 4, local * parent.mJointMat},
      {cUnit::kStateKill, -1, local},
  };
  for (const Case& c : cases) {
    gJointPassCalls.clear();
    parent.setState(c.state);
    unit().setParent(&parent, c.parentNo);
    unit().updateLocalMatrix();
    ASSERT_EQ(gJointPassCalls.size(), 1u);
    ZeMatrix expected = c.expected;
    // The lowering is applied after the parent's transform, along world y. In the first case the
    // parent is at height 10 and its turn about y changes no height, so the base ends at 9.5.
    expected[3].y -= 0.5f;
    jointPassExpectNear(gJointPassCalls[0].mBase, expected, 1e-6f);
    if (c.parentNo >= 0) {
      EXPECT_EQ(parent.mAskedNo, c.parentNo);
    }
  }
}

TEST_F(ModelJointPass, EveryJointTypeReachesItsSolverWithItsSignsAndFlag) {
  struct Row {
    u8 first, last;
    uModel::Solver solver;
    // A sign of 0 in the table means that it is not compared, while the flag is checked in every
    // row.
    f32 a, b;
    bool flag;
  };
  using S = uModel::Solver;
  // Similar types differ in small ways that are easy to lose. Type 54 is type 7 with the flag set,
  // 21 and 22 are 5 and 6 without it, and 17 has the flag while 18 does not. The pair 55 and 56
  // starts with the negative sign, unlike the other pairs.
  const Row rows[] = {
      {3, 3, S::kSolverLegIk, 1, 0, false},
      {4, 4, S::kSolverLegIk, -1, 0, false},
      {5, 5, S::kSolverTargetLimb, 1, 0, true},
      {6, 6, S::kSolverTargetLimb, -1, 0, true},
      {7, 7, S::kSolverLegIkHinge, 1, 1, false},
      {8, 8, S::kSolverLegIkHinge, -1, 1, false},
      {9, 9, S::kSolverLegIkHinge, 1, -1, false},
      {10, 10, S::kSolverLegIkHinge, -1, -1, false},
      {11, 11, S::kSolverLegIkUpperHelper, 1, 0, false},
      {12, 12, S::kSolverLegIkUpperHelper, -1, 0, false},
      {13, 13, S::kSolverLegIkLowerHelper, 1, 0, false},
      {14, 14, S::kSolverLegIkLowerHelper, -1, 0, false},
      {15, 15, S::kSolverTwoBoneLimb, 1, 0, false},
      {16, 16, S::kSolverTwoBoneLimb, -1, 0, false},
      {17, 17, S::kSolverTargetLimbFixedReach, 1, 0, true},
      {18, 18, S::kSolverTargetLimbFixedReach, -1, 0, false},
      {21, 21, S::kSolverTargetLimb, 1, 0, false},
      {22, 22, S::kSolverTargetLimb, -1, 0, false},
      {36, 41, S::kSolverLegIkAxis, 0, 0, false},
      {42, 47, S::kSolverLegIkAxisAnkle, 0, 0, false},
      {48, 53, S::kSolverLegIkAxis, 0, 0, false},
      {54, 54, S::kSolverLegIkHinge, 1, 1, true},
      {55, 55, S::kSolverLimbIkAxisX, -1, 0, false},
      {56, 56, S::kSolverLimbIkAxisX, 1, 0, false},
  };
  // Covers every value a u8 type can hold, so types without a row must make no call at all. The
  // counter is wider than u8 because a u8 would wrap to 0 before reaching 256.
  for (u32 type = 0; type < 256; ++type) {
    SCOPED_TRACE(type);
    const Row* row = nullptr;
    for (const Row& r : rows)
      if (type >= r.first && type <= r.last) row = &r;
    gJointPassCalls.clear();
    mHand.mJoints[0].mType = u8(type);
    unit().updateLocalMatrix();
    if (!row) {
      EXPECT_TRUE(gJointPassCalls.empty());
      continue;
    }
    ASSERT_EQ(gJointPassCalls.size(), 1u);
    const JointPassCall& call = gJointPassCalls[0];
    EXPECT_EQ(call.mCall.mSolver, row->solver);
    // The number passed on is the joint's own number, 10, not its index 0.
    EXPECT_EQ(call.mNo, 10);
    EXPECT_EQ(call.mType, type);
    if (row->a != 0) {
      EXPECT_EQ(call.mCall.mSign[0], row->a);
    }
    if (row->b != 0) {
      EXPECT_EQ(call.mCall.mSign[1], row->b);
    }
    EXPECT_EQ(call.mCall.mFlag, row->flag);
  }
}

TEST_F(ModelJointPass, SolverIsSkippedWhenAChainJointIsMissing) {
  // Three joints numbered 254, 255 and 0: chains wrap modulo 256.
  mHand.build({255, 0, 1}, {254, 255, 0});
  for (const u8 type : {u8(5), u8(36), u8(55), u8(3), u8(42), u8(15)}) {
    gJointPassCalls.clear();
    mHand.mJoints[0].mType = type;
    unit().updateLocalMatrix();
    // From joint 254 a chain of three finds 255 and 0. A longer one would need number 1, which
    // this rig lacks, so its solver must not be called.
    const u32 expected = uModel::getSolverCall(type).mChain == 3 ? 1 : 0;
    EXPECT_EQ(gJointPassCalls.size(), expected) << int(type);
  }
}

TEST_F(ModelJointPass, RotationInverseJointsCancelTheParentRotation) {
  std::mt19937 random(1810);
  for (int i = 0; i < 40; ++i) {
    const ZeQuaternion p = jointTestQuat(random);
    const ZeQuaternion q = jointTestQuat(random);
    // Both rotations are set in each round because the pass overwrites the child's with the
    // result.
    mHand.mJoints[1].mQuat = p;
    mHand.mJoints[2].mQuat = q;
    mHand.mJoints[2].mAttr = uModel::Joint::kAttrRotInverse;
    unit().mRotInverseWeight = 1.0f;
    unit().updateLocalMatrix();
    const Eigen::Matrix3d expected = jointTestRotation(q) * jointTestRotation(p).inverse();
    const Eigen::Matrix3d got = jointTestRotation(mHand.mJoints[2].mQuat);
    EXPECT_LT((got - expected).cwiseAbs().maxCoeff(), 1e-5) << i;
    const ZeQuaternion& r = mHand.mJoints[2].mQuat;
    EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-5f);
    // r and -r are the same rotation, so the matrix comparison above cannot tell them apart. This
    // check fixes the sign.
    EXPECT_GE(r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w, 0.0f) << "the nearer of r and -r";
  }
  // Weight 0 only normalises.
  mHand.mJoints[2].mQuat = {0, 0, 0, 2};
  unit().mRotInverseWeight = 0.0f;
  unit().updateLocalMatrix();
  EXPECT_EQ(mHand.mJoints[2].mQuat.w, 1.0f);
  // A root joint keeps its rotation as it is; so does a joint whose blend
  // has no length.
  mHand.mJoints[0].mQuat = {0, 0, 0, 3};
  mHand.mJoints[0].mAttr = uModel::Joint::kAttrRotInverse;
  unit().mRotInverseWeight = 1.0f;
  unit().updateLocalMatrix();
  EXPECT_EQ(mHand.mJoints[0].mQuat.w, 3.0f);
}

TEST_F(ModelJointPass, InterpolationBlendsTowardCapturedPosesLayerByLayer) {
  uModel::Joint& j = mHand.mJoints[1];
  uModel::MotionJoint& m0 = mHand.mLayerJoints[0][1];
  uModel::MotionJoint& m1 = mHand.mLayerJoints[1][1];
  // The blend is written into the joint itself, so without a reset each pass would start from the
  // result of the one before.
  const auto reset = [&] {
    j.mQuat = {0, 0, 0, 1};
    j.mTrans = {0, 0, 0};
    j.mScale = {1, 1, 1};
  };
  // Layer 0 alone, a quarter of the way; the captured rotation is stored
  // with the far sign and is blended on the near side.
  m0.mInterTrans = {4, 8, -4};
  m0.mInterScale = {3, 1, 1};
  m0.mInterQuat = {0, 0, -0.6f, -0.8f};
  unit().mMotion[0].mInterCount = 5.0f;
  unit().mMotion[0].mInterRate = 0.25f;
  reset();
  unit().updateLocalMatrix();
  EXPECT_EQ(j.mTrans, ZeVector3(1, 2, -1));
  EXPECT_EQ(j.mScale, ZeVector3(1.5f, 1, 1));
  // The captured rotation is flipped to (0, 0, 0.6, 0.8). A quarter of it plus three quarters of
  // the identity gives z 0.15 and w 0.75 + 0.2 = 0.95, which is then normalised.
  const f32 len = std::sqrt(0.15f * 0.15f + 0.95f * 0.95f);
  EXPECT_NEAR(j.mQuat.z, 0.15f / len, 1e-6f);
  EXPECT_NEAR(j.mQuat.w, 0.95f / len, 1e-6f);

  // Layer 1 with full weights hides layer 0's captured pose.
  m1.mRotTrack.mWeight = m1.mTransTrack.mWeight = m1.mScaleTrack.mWeight = 1.0f;
  m1.mInterTrans = {0, -8, 0};
  m1.mInterScale = {1, 1, 1};
  m1.mInterQuat = {0, 0, 0, 1};
  unit().mMotion[1].mInterCount = 3.0f;
  unit().mMotion[1].mInterRate = 0.5f;
  reset();
  unit().updateLocalMatrix();
  EXPECT_EQ(j.mTrans, ZeVector3(0, -4, 0));
  EXPECT_EQ(j.mQuat.w, 1.0f);

  // Half a translation weight on layer 1 leaves layer 0 half its share.
  m1.mTransTrack.mWeight = 0.5f;
  reset();
  unit().updateLocalMatrix();
  // Layer 0: 0.5 x 0.25 toward (4, 8, -4); then layer 1: 0.5 x 0.5 toward (0, -8, 0).
  EXPECT_NEAR(j.mTrans.x, 0.5f - 0.25f * 0.5f, 1e-6f);
  // Layer 0 brings y to 1, and layer 1 moves it a quarter of the way from there to -8: 1 - 2.25 =
  // -1.25. The layers are applied in order, each starting from the previous result.
  EXPECT_NEAR(j.mTrans.y, 1.0f + 0.25f * (-8.0f - 1.0f), 1e-6f);

  // A layer that is not interpolating takes no part, whatever its rate.
  unit().mMotion[0].mInterCount = 0.0f;
  unit().mMotion[1].mInterCount = 0.0f;
  reset();
  unit().updateLocalMatrix();
  EXPECT_EQ(j.mTrans, ZeVector3(0, 0, 0));
  // Layers past mBlendNum neither.
  unit().mBlendNum = 1;
  unit().mMotion[1].mInterCount = 3.0f;
  reset();
  unit().updateLocalMatrix();
  EXPECT_EQ(j.mTrans, ZeVector3(0, 0, 0));
}
