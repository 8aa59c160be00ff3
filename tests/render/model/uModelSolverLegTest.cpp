// The two-bone solvers whose goal the foot ground adjustment may move: the
// leg with bones along -y (types 3, 4) and the limb with bones along x
// (types 55, 56), checked by forward kinematics recomputed in double.
#include <gtest/gtest.h>

#include "render/model/uModelSolverInternal.h"
#include "tests/render/model/uModelSolverTestSupport.h"

namespace {

// A unit whose foot adjustment is scripted: it records what the solver
// passed and may move the goal to a given pose.
class LegSolverGroundModel : public uModel {
public:
  // The goal arrives in the joint's world matrix and leaves the same way: a move is reported by
  // overwriting mWorldMat and returning true. The incoming matrix is copied to mGoalSeen first, so
  // a test can still compare the goal from before the move.
  bool adjustFoot(Joint* joint, const ZeVector3* start) override {
    ++mCalls;
    mJointSeen = joint;
    mStartSeen = *start;
    mGoalSeen = joint->mWorldMat;
    if (mMove) joint->mWorldMat = mMoved;
    return mMove;
  }
  u32 mCalls = 0;
  Joint* mJointSeen = nullptr;
  ZeVector3 mStartSeen;
  ZeMatrix mGoalSeen;
  bool mMove = false;
  ZeMatrix mMoved;
};

// Goes through Joint::getLocalMat, so a test pose gets the same matrix layout as the model's own
// joints.
ZeMatrix legTestPose(const ZeQuaternion& q, const ZeVector3& t) {
  uModel::Joint j;
  j.mQuat = q;
  j.mTrans = t;
  ZeMatrix m;
  j.getLocalMat(&m);
  return m;
}

Eigen::Matrix4d legTestEigen(const ZeMatrix& m) { return jointTestMatrix(m); }

// A seeded rigid matrix: rotation and a translation within +-2.
ZeMatrix legTestRigid(std::mt19937& random) {
  // The rotation is drawn first, then x, y and z. With a fixed seed this order decides each later
  // value, so changing it gives every seeded test that uses it different cases.
  const ZeQuaternion q = jointTestQuat(random);
  std::uniform_real_distribution<f32> d(-2.0f, 2.0f);
  const f32 x = d(random);
  const f32 y = d(random);
  const f32 z = d(random);
  return legTestPose(q, {x, y, z});
}

// The comparison is a strict less-than on the distance, so a NaN in either point fails the check
// instead of slipping through.
void expectNear3(const Eigen::Vector3d& got, const Eigen::Vector3d& want, double tol, const char* what) {
  EXPECT_LT((got - want).norm(), tol)
      << what << ": got (" << got.transpose() << ") want (" << want.transpose() << ")";
}

// ---------------------------------------------------------------- leg (3, 4)

struct LegExample {
  // Passed to the solver and also used to choose the rig: +1 builds type 3, -1 builds type 4.
  f32 side;
  ZeVector3 goal;
  Eigen::Vector3d knee, ankle, foot;
};

TEST(SolverLegIk, WorkedExamples) {
  const LegExample cases[] = {
      {1.0f, {0.1f, 0.2f, 0.1f}, {0.3487, 0.625, 0}, {0.1, 0.25, 0}, {0.1, 0.2, 0.1}},
      {-1.0f, {0.1f, 0.2f, 0.1f}, {-0.1487, 0.625, 0}, {0.1, 0.25, 0}, {0.1, 0.2, 0.1}},
  };
  for (const LegExample& c : cases) {
    SolverRig rig;
    buildLegRig(&rig, c.side > 0 ? 3 : 4, 20);
    // The upper joint's animated translation is the bend hint, not a position; the hip stays at
    // its offset.
    rig.joint(0).mTrans = {0, 0, 1};
    // The goal pose is stored on the ankle joint, chain index 2, although it is the foot, index 3,
    // that has to land on it.
    rig.joint(2).mTrans = c.goal;
    rig.unit().solveLegIk(ZeMatrix::identity(), 20, c.side);
    expectNear3(rigPos(rig, 0), {0.1, 1, 0}, 1e-6, "hip");
    // Looser than the other positions because the expected knee is written to four decimals only.
    expectNear3(rigPos(rig, 1), c.knee, 1e-4, "knee");
    expectNear3(rigPos(rig, 2), c.ankle, 1e-6, "ankle");
    expectNear3(rigPos(rig, 3), c.foot, 1e-6, "foot");
    // The leg's bones run along -y: the hip's and the knee's y axes point
    // back up their bones.
    const Eigen::Vector3d hip = rigPos(rig, 0), knee = rigPos(rig, 1), ankle = rigPos(rig, 2);
    // Dividing by the 0.45 bone length makes the difference a unit vector, so this also fails if a
    // bone changes length.
    expectNear3(solverTestAxis(solverTestWorld(rig.hand, rig.first), 1), (hip - knee) / 0.45, 1e-5, "hip y");
    expectNear3(solverTestAxis(solverTestWorld(rig.hand, rig.first + 1), 1), (knee - ankle) / 0.45, 1e-5,
                "knee y");
  }
}

// The ankle goal lies about 1.453 from the hip and the two bones reach 0.9, so both sides must
// give the same straight leg, ending short of the goal. The goal's rotation still has to reach the
// foot.
TEST(SolverLegIk, UnreachableGoalStraightensWithoutStretching) {
  for (const f32 side : {1.0f, -1.0f}) {
    SolverRig rig;
    buildLegRig(&rig, 3, 20);
    rig.joint(0).mTrans = {0, 0, 1};
    const ZeQuaternion turn{0.0f, 0.38268343f, 0.0f, 0.92387953f};  // 45 degrees about y
    rig.joint(2).mQuat = turn;
    rig.joint(2).mTrans = {0.1f, -0.5f, 0.0f};
    rig.unit().solveLegIk(ZeMatrix::identity(), 20, side);
    const Eigen::Vector3d hip = rigPos(rig, 0), knee = rigPos(rig, 1), ankle = rigPos(rig, 2);
    // The ankle goal seen through the foot's pose: (0.1, -0.45, -0.1) turned.
    const Eigen::Matrix4d footLocal = solverTestLocal(rig.joint(3).mQuat, rig.joint(3).mTrans);
    // Matrices here act on row vectors, so the foot's world pose is its local pose times the
    // ankle's. Multiplying the goal by the inverse of the foot's local pose on the left therefore
    // gives the ankle pose that goes with it.
    const Eigen::Vector3d ankleGoal =
        solverTestPos(footLocal.inverse() * legTestEigen(legTestPose(turn, {0.1f, -0.5f, 0.0f})));
    EXPECT_NEAR((knee - hip).norm(), 0.45, 1e-5);
    EXPECT_NEAR((ankle - hip).norm(), 0.9, 1e-5);
    EXPECT_LT(solverTestLineDistance(knee, hip, ankleGoal), 1e-5);
    EXPECT_LT(solverTestLineDistance(ankle, hip, ankleGoal), 1e-5);
    // A line through the hip runs both ways; the positive dot product rules out a leg stretched
    // away from the goal.
    EXPECT_GT((ankle - hip).dot(ankleGoal - hip), 0.0);
    // The foot keeps the goal's rotation.
    const Eigen::Matrix3d footRot = solverTestRot(solverTestWorld(rig.hand, rig.first + 3));
    EXPECT_LT((footRot - jointTestRotation(turn)).cwiseAbs().maxCoeff(), 1e-5);
  }
  // The straight-leg example on its own numbers.
  SolverRig rig;
  buildLegRig(&rig, 3, 20);
  rig.joint(0).mTrans = {0, 0, 1};
  rig.joint(2).mTrans = {0.1f, -0.5f, 0.0f};
  rig.unit().solveLegIk(ZeMatrix::identity(), 20, 1.0f);
  // Without a turn the ankle goal is (0.1, -0.45, -0.1). Less the hip at (0.1, 1, 0) that leaves
  // (0, -1.45, -0.1), along which the knee lies at 0.45 and the ankle at 0.9.
  const Eigen::Vector3d dir = Eigen::Vector3d(0, -1.45, -0.1).normalized();
  expectNear3(rigPos(rig, 1), Eigen::Vector3d(0.1, 1, 0) + 0.45 * dir, 1e-5, "knee");
  expectNear3(rigPos(rig, 2), Eigen::Vector3d(0.1, 1, 0) + 0.9 * dir, 1e-5, "ankle");
}

// Seeded goals under seeded ancestors and base matrices, for both sides and
// a chain whose numbers wrap (254, 255, 0, 1).
TEST(SolverLegIk, SeededGoalsMetWithLengthsKeptAndKneeOnTheSelectedSide) {
  std::mt19937 random(1903);
  const u8 numbers[] = {40, 254};
  for (int i = 0; i < 200; ++i) {
    // Side changes every round and the chain number every second one, so four rounds cover all
    // pairs. Every fifth round is out of reach, and as 4 and 5 share no factor each pair also
    // meets far goals.
    const f32 side = (i & 1) ? -1.0f : 1.0f;
    const u8 n = numbers[(i >> 1) & 1];
    std::uniform_real_distribution<f32> lengths(0.2f, 0.6f);
    const f32 thigh = lengths(random);
    const f32 shin = lengths(random);
    const ZeVector3 rootPos{0.0f, 1.0f, 0.0f};
    SolverRig rig;
    buildLegRig(&rig, side > 0 ? 3 : 4, n, {0.1f, 0.0f, 0.05f}, thigh, shin, &rootPos);
    rig.root().mQuat = jointTestQuat(random);
    rig.joint(3).mQuat = jointTestQuat(random);
    rig.joint(0).mTrans = solverTestDirection(random);
    const ZeMatrix base = legTestRigid(random);
    const bool far = i % 5 == 4;
    const f32 reach = thigh + shin;
    // The 0.02 margin here and the 0.98 factor below keep near goals off the fully folded and
    // fully straight poses, where the knee has no clear side to check.
    const f32 nearest = std::fabs(thigh - shin) + 0.02f;
    // A goal for the ankle around the hip in model space, then the goal pose
    // on the ankle joint that puts the ankle there.
    const Eigen::Matrix4d parentW = solverTestWorld(rig.hand, 0, ZeMatrix::identity());
    // The hip is its offset, with 1 appended as a row vector, carried through the root's matrix.
    // The base matrix is left out because animated goals are given in model space.
    const Eigen::Vector3d hipModel =
        (Eigen::RowVector4d(0.1, 0.0, 0.05, 1.0) * parentW).head<3>().transpose();
    const ZeVector3 hipM{f32(hipModel.x()), f32(hipModel.y()), f32(hipModel.z())};
    const ZeVector3 ankleM = far ? solverTestGoal(random, hipM, reach * 1.05f, reach * 2.0f)
                                 : solverTestGoal(random, hipM, nearest, reach * 0.98f);
    const ZeQuaternion goalQ = jointTestQuat(random);
    // The foot's local pose is applied to an ankle pose chosen at a known distance from the hip.
    // Choosing the foot goal directly would let the foot offset push a near goal out of reach.
    const Eigen::Matrix4d footL = solverTestLocal(rig.joint(3).mQuat, rig.joint(3).mOffset);
    const Eigen::Matrix4d goalModel = footL * solverTestLocal(goalQ, ankleM);  // the foot's model pose
    ZeQuaternion footGoalQ;
    {
      // Eigen builds quaternions from matrices that act on column vectors, so the row-vector
      // rotation is transposed first; otherwise the goal would get the inverse rotation.
      const Eigen::Matrix3d r = goalModel.topLeftCorner<3, 3>().transpose();
      const Eigen::Quaterniond q(r);
      footGoalQ = {f32(q.x()), f32(q.y()), f32(q.z()), f32(q.w())};
    }
    rig.joint(2).mQuat = footGoalQ;
    rig.joint(2).mTrans = {f32(goalModel(3, 0)), f32(goalModel(3, 1)), f32(goalModel(3, 2))};
    // Rebuilt from the floats stored on the joint, so it carries the same rounding as the solver's
    // input. It has to be read before the solve, which writes the ankle's local pose into these
    // fields.
    const Eigen::Matrix4d goalWorld =
        solverTestLocal(rig.joint(2).mQuat, rig.joint(2).mTrans) * legTestEigen(base);
    // The hint is a direction in the parent's frame, so only the rotation part takes it to world
    // space. The sign of side is folded in, which lets one check serve both knees.
    const Eigen::Vector3d hintWorld = side * solverTestVec(rig.joint(0).mTrans).transpose() *
                                      (parentW * legTestEigen(base)).topLeftCorner<3, 3>();

    rig.unit().solveLegIk(base, n, side);
    // Stops the whole test at the first non-finite pose, since the distances below would mean
    // nothing.
    ASSERT_TRUE(solverAllFinite(rig.hand)) << i;

    const Eigen::Vector3d hip = rigPos(rig, 0, base), knee = rigPos(rig, 1, base),
                          ankle = rigPos(rig, 2, base);
    const Eigen::Matrix4d footW = solverTestWorld(rig.hand, rig.first + 3, base);
    const double tol = 1e-4 * reach;
    // Bone lengths must hold for far goals too, hence before the split on far, with a tolerance
    // relative to each bone.
    EXPECT_NEAR((knee - hip).norm(), thigh, 1e-5 * thigh) << i;
    EXPECT_NEAR((ankle - knee).norm(), shin, 1e-5 * shin) << i;
    EXPECT_LT((solverTestRot(footW) - solverTestRot(goalWorld)).cwiseAbs().maxCoeff(), 1e-4) << i;
    for (u32 k = 0; k < 4; ++k)
      EXPECT_LT(solverTestOrthoError(solverTestRot(solverTestWorld(rig.hand, rig.first + k, base))), 1e-5)
          << i;
    // Runs from the ankle goal back to the hip; hip - u is therefore the ankle goal again, as the
    // far branch uses it.
    const Eigen::Vector3d u = hip - (footL.inverse() * goalWorld).block<1, 3>(3, 0).transpose();
    if (!far) {
      EXPECT_LT((solverTestPos(footW) - solverTestPos(goalWorld)).norm(), tol) << i;
      // The knee bends towards u x hint.
      EXPECT_GT((knee - hip).dot(u.cross(hintWorld).normalized()), 0.0) << i;
    } else {
      // Out of reach the foot can't land on the goal, so only direction and full extension of the
      // leg are checked.
      EXPECT_LT(solverTestLineDistance(ankle, hip, hip - u), tol) << i;
      EXPECT_NEAR((ankle - hip).norm(), reach, tol) << i;
    }
  }
}

// Nearer than |l1 - l2| the knee folds fully back along the hip-goal line
// and the ankle still takes the goal.
TEST(SolverLegIk, GoalInsideTheShortBoneFoldsTheKnee) {
  // Bones of 0.5 and 0.3 can bring the ankle no nearer than 0.2 to the hip, and the goal asks for
  // 0.1.
  SolverRig rig;
  buildLegRig(&rig, 3, 20, {0.1f, 1.0f, 0.0f}, 0.5f, 0.3f);
  rig.joint(0).mTrans = {0, 0, 1};
  rig.joint(2).mTrans = {0.1f, 0.85f, 0.1f};  // ankle goal 0.1 below the hip
  rig.unit().solveLegIk(ZeMatrix::identity(), 20, 1.0f);
  // The thigh keeps its 0.5 and points straight at the goal, from y = 1 to 0.5. Knee to ankle then
  // measures 0.4 instead of 0.3: in this case the goal wins over the shin's length.
  expectNear3(rigPos(rig, 1), {0.1, 0.5, 0}, 1e-5, "knee");
  expectNear3(rigPos(rig, 2), {0.1, 0.9, 0}, 1e-6, "ankle");
  EXPECT_TRUE(solverAllFinite(rig.hand));
}

// With a knee offset that isn't along -y, the knee must keep that offset as its local translation,
// unrotated and unscaled, while the ankle still reaches its goal.
TEST(SolverLegIk, KneeOffsetOffTheBoneAxisTakenInTheHipFrame) {
  SolverRig rig;
  buildLegRig(&rig, 3, 20);
  rig.joint(1).mOffset = {0.05f, -0.44f, 0.02f};
  rig.joint(0).mTrans = {0, 0, 1};
  rig.joint(2).mTrans = {0.1f, 0.2f, 0.1f};
  rig.unit().solveLegIk(ZeMatrix::identity(), 20, 1.0f);
  expectNear3(rigPos(rig, 2), {0.1, 0.25, 0}, 1e-6, "ankle");
  const ZeVector3 knee = rig.joint(1).mTrans;
  EXPECT_NEAR(knee.x, 0.05f, 1e-6f);
  EXPECT_NEAR(knee.y, -0.44f, 1e-6f);
  EXPECT_NEAR(knee.z, 0.02f, 1e-6f);
  const ZeVector3 ankleT = rig.joint(2).mTrans;
  // The bind offset is (0, -0.45, 0). The ankle's local translation takes up the difference
  // between the tilted thigh and the y axis, so it gains an x or z part.
  EXPECT_GT(std::fabs(ankleT.x) + std::fabs(ankleT.z), 1e-3f);  // no longer the bind offset
}

// The goal the foot adjustment moves and turns is the one the foot lands on;
// the adjustment is asked with the foot joint and the hip's world position.
TEST(SolverLegIk, FootLandsOnTheGroundMovedGoal) {
  SolverRig rig;
  buildLegRig(&rig, 3, 20);
  rig.joint(0).mTrans = {0, 0, 1};
  rig.joint(2).mTrans = {0.1f, 0.2f, 0.1f};
  LegSolverGroundModel unit;
  // The scripted unit works on the rig's own joints between this call and solverTakeBack, which is
  // why the joint address it records can be compared with rig.joint(3).
  solverLend(rig.hand, unit);
  const ZeQuaternion tilt{0.0871557f, 0.0f, 0.0f, 0.9961947f};  // 10 degrees about x
  unit.mMove = true;
  // Given in world space: the base shifts everything by 2 along z, so 2.12 is 0.12 in the model,
  // against 0.1 for the animated goal.
  unit.mMoved = legTestPose(tilt, {0.15f, 0.3f, 2.12f});
  ZeMatrix base = ZeMatrix::identity();
  base[3] = {0.0f, 0.0f, 2.0f, 1.0f};
  unit.solveLegIk(base, 20, 1.0f);
  solverTakeBack(unit);
  EXPECT_EQ(unit.mCalls, 1u);
  EXPECT_EQ(unit.mJointSeen, &rig.joint(3));
  EXPECT_NEAR(unit.mStartSeen.z, 2.0f, 1e-6f);
  EXPECT_NEAR(unit.mStartSeen.y, 1.0f, 1e-6f);
  EXPECT_NEAR(unit.mGoalSeen[3].z, 2.1f, 1e-6f);  // the animated goal, in world space
  const Eigen::Matrix4d foot = solverTestWorld(rig.hand, rig.first + 3, base);
  expectNear3(solverTestPos(foot), {0.15, 0.3, 2.12}, 1e-5, "foot");
  EXPECT_LT((solverTestRot(foot) - jointTestRotation(tilt)).cwiseAbs().maxCoeff(), 1e-5);
}

// ------------------------------------------------------ limb along x (55, 56)

TEST(SolverLimbIkAxisX, WorkedExamplesBothSides) {
  // Indexed by side, then by joint; only the upper and middle joints are kept, as the end joint
  // takes the goal's rotation on both sides.
  Eigen::Matrix3d rot[2][2];
  for (int s = 0; s < 2; ++s) {
    const f32 side = s == 0 ? 1.0f : -1.0f;
    SolverRig rig;
    buildLimbAxisXRig(&rig, side > 0 ? 56 : 55, 30, side);
    rig.joint(0).mTrans = {0, 0, 1};
    rig.joint(2).mTrans = {0.1f, 0.2f, 0.1f};
    rig.unit().solveLimbIkAxisX(ZeMatrix::identity(), 30, side);
    // Root to goal is (0, -0.8, 0.1), length 0.8062. The middle joint lies sqrt(0.45² - 0.4031²) =
    // 0.2 off the midpoint (0.1, 0.6, 0.05), towards the part of the hint square to that line, (0,
    // 0.124, 0.992): y = 0.6 + 0.0248 and z = 0.05 + 0.1985. Both sides share this position.
    expectNear3(rigPos(rig, 1), {0.1, 0.6248, 0.2485}, 1e-4, "middle");
    expectNear3(rigPos(rig, 2), {0.1, 0.2, 0.1}, 1e-6, "end");
    EXPECT_LT((solverTestRot(solverTestWorld(rig.hand, rig.first + 2)) - Eigen::Matrix3d::Identity()).norm(),
              1e-5);
    for (int k = 0; k < 2; ++k) rot[s][k] = solverTestRot(solverTestWorld(rig.hand, rig.first + k));
  }
  // Side -1 is side +1 with the x and z axes reversed.
  const Eigen::Vector3d flip(-1, 1, -1);
  // Rows of a rotation are the joint's axes, so scaling rows by (-1, 1, -1) from the left reverses
  // x and z and keeps y.
  for (int k = 0; k < 2; ++k)
    EXPECT_LT((rot[1][k] - flip.asDiagonal() * rot[0][k]).cwiseAbs().maxCoeff(), 1e-5) << k;
}

// The goal is 1.8 straight below the root and the limb reaches 0.9, so the joints end up at y =
// 0.55 and 0.1. The end joint must still take the goal's 45 degree turn.
TEST(SolverLimbIkAxisX, UnreachableGoalStraightensTheLimb) {
  for (const f32 side : {1.0f, -1.0f}) {
    SolverRig rig;
    buildLimbAxisXRig(&rig, side > 0 ? 56 : 55, 30, side);
    rig.joint(0).mTrans = {0, 0, 1};
    const ZeQuaternion turn{0.0f, 0.38268343f, 0.0f, 0.92387953f};
    rig.joint(2).mQuat = turn;
    rig.joint(2).mTrans = {0.1f, -0.8f, 0.0f};
    rig.unit().solveLimbIkAxisX(ZeMatrix::identity(), 30, side);
    expectNear3(rigPos(rig, 1), {0.1, 0.55, 0}, 1e-5, "middle");
    expectNear3(rigPos(rig, 2), {0.1, 0.1, 0}, 1e-5, "end");
    const Eigen::Matrix3d endRot = solverTestRot(solverTestWorld(rig.hand, rig.first + 2));
    EXPECT_LT((endRot - jointTestRotation(turn)).cwiseAbs().maxCoeff(), 1e-5);
  }
}

TEST(SolverLimbIkAxisX, HintAlongXBendsTowardsX) {
  SolverRig rig;
  buildLimbAxisXRig(&rig, 56, 30, 1.0f);
  // The line from root to goal, (0, -0.8, 0.1), is at right angles to x, so the whole hint counts
  // towards the bend.
  rig.joint(0).mTrans = {1, 0, 0};
  rig.joint(2).mTrans = {0.1f, 0.2f, 0.1f};
  rig.unit().solveLimbIkAxisX(ZeMatrix::identity(), 30, 1.0f);
  const Eigen::Vector3d middle = rigPos(rig, 1);
  EXPECT_GT(middle.x(), 0.1 + 0.2);
  expectNear3(rigPos(rig, 2), {0.1, 0.2, 0.1}, 1e-6, "end");
}

// The bend plane comes from the pole point of the animated goal: a sideways
// ground move changes the limb's line but not the pole.
TEST(SolverLimbIkAxisX, PolePointTakenBeforeTheGroundMove) {
  SolverRig rig;
  buildLimbAxisXRig(&rig, 56, 30, 1.0f);
  rig.joint(0).mTrans = {0, 0, 1};
  rig.joint(2).mTrans = {0.1f, 0.2f, 0.1f};
  LegSolverGroundModel unit;
  solverLend(rig.hand, unit);
  unit.mMove = true;
  unit.mMoved = legTestPose({}, {0.3f, 0.2f, 0.1f});
  unit.solveLimbIkAxisX(ZeMatrix::identity(), 30, 1.0f);
  solverTakeBack(unit);
  // The limb has no foot below its end joint, so the end joint itself is handed to the adjustment;
  // the leg hands over index 3.
  EXPECT_EQ(unit.mJointSeen, &rig.joint(2));
  const Eigen::Vector3d a(0.1, 1, 0), g0(0.1, 0.2, 0.1), t(0.3, 0.2, 0.1), h(0, 0, 1);
  // For the animated goal a - g0 is (0, 0.8, -0.1), which puts the pole at (-0.8, 0, 0) from a.
  // The moved goal would put it at (-0.8, -0.2, 0), a different bend plane.
  const Eigen::Vector3d pole = a + h.cross(a - g0);
  const Eigen::Vector3d u = a - t;
  const Eigen::Vector3d normal = u.cross((a - pole).cross(u)).normalized();  // r = u x v
  const Eigen::Vector3d middle = rigPos(rig, 1);
  expectNear3(rigPos(rig, 2), t, 1e-6, "end");
  EXPECT_LT(std::fabs((middle - a).dot(normal)), 1e-5);
  // With the pole of the moved goal the middle joint would leave this plane.
  const Eigen::Vector3d poleMoved = a + h.cross(a - t);
  const Eigen::Vector3d normalMoved = u.cross((a - poleMoved).cross(u)).normalized();
  // Shows that the two planes are far enough apart for the check above to tell them apart; without
  // it a solver using the moved pole might pass as well.
  EXPECT_GT(std::fabs((middle - a).dot(normalMoved)), 1e-3);
}

TEST(SolverLimbIkAxisX, SeededGoalsMetOnTheHintSide) {
  std::mt19937 random(5613);
  // Chain number 255 wraps to 0 and 1 for the middle and end joints.
  const u8 numbers[] = {90, 255};
  for (int i = 0; i < 200; ++i) {
    const f32 side = (i & 1) ? -1.0f : 1.0f;
    const u8 n = numbers[(i >> 1) & 1];
    std::uniform_real_distribution<f32> lengths(0.2f, 0.6f);
    const f32 upper = lengths(random);
    const f32 lower = lengths(random);
    SolverRig rig;
    buildLimbAxisXRig(&rig, side > 0 ? 56 : 55, n, side, {0, 1, 0}, upper, lower);
    rig.root().mQuat = jointTestQuat(random);
    rig.joint(0).mTrans = solverTestDirection(random);
    const ZeMatrix base = legTestRigid(random);
    const bool far = i % 5 == 4;
    const f32 reach = upper + lower;
    const Eigen::Matrix4d parentW = solverTestWorld(rig.hand, 0, ZeMatrix::identity());
    const Eigen::Vector3d aModel = (Eigen::RowVector4d(0.1, 0, 0, 1) * parentW).head<3>().transpose();
    const ZeVector3 aM{f32(aModel.x()), f32(aModel.y()), f32(aModel.z())};
    // The distance is set for the end joint directly, because it lands on the goal itself and no
    // foot offset has to be added.
    rig.joint(2).mTrans = far ? solverTestGoal(random, aM, reach * 1.05f, reach * 2.0f)
                              : solverTestGoal(random, aM, std::fabs(upper - lower) + 0.02f, reach * 0.98f);
    rig.joint(2).mQuat = jointTestQuat(random);
    const Eigen::Matrix4d goal =
        solverTestLocal(rig.joint(2).mQuat, rig.joint(2).mTrans) * legTestEigen(base);
    // Not multiplied by side, unlike the leg's hint: both limb types bend towards the hint, and
    // side only says which way the bones run along x.
    const Eigen::Vector3d hint =
        solverTestVec(rig.joint(0).mTrans).transpose() * (parentW * legTestEigen(base)).topLeftCorner<3, 3>();

    rig.unit().solveLimbIkAxisX(base, n, side);
    ASSERT_TRUE(solverAllFinite(rig.hand)) << i;

    const Eigen::Matrix4d upperW = solverTestWorld(rig.hand, rig.first, base);
    const Eigen::Matrix4d middleW = solverTestWorld(rig.hand, rig.first + 1, base);
    const Eigen::Matrix4d endW = solverTestWorld(rig.hand, rig.first + 2, base);
    const Eigen::Vector3d a = solverTestPos(upperW), m = solverTestPos(middleW), e = solverTestPos(endW);
    const double tol = 1e-4 * reach;
    EXPECT_NEAR((m - a).norm(), upper, 1e-5 * upper) << i;
    EXPECT_NEAR((e - m).norm(), lower, 1e-5 * lower) << i;
    EXPECT_LT((solverTestRot(endW) - solverTestRot(goal)).cwiseAbs().maxCoeff(), 1e-4) << i;
    // Bones along -x for side +1, +x for side -1.
    expectNear3(side * solverTestAxis(upperW, 0), (a - m) / upper, 1e-4, "upper x");
    expectNear3(side * solverTestAxis(middleW, 0), (m - e) / lower, 1e-4, "middle x");
    const Eigen::Vector3d u = a - solverTestPos(goal);
    if (!far) {
      EXPECT_LT((e - solverTestPos(goal)).norm(), tol) << i;
      // The hint's part along the goal line can't bend the limb, so it is subtracted; the middle
      // joint must lie on the side of what remains.
      EXPECT_GT((m - a).dot(hint - u * (hint.dot(u) / u.squaredNorm())), 0.0) << i;
    } else {
      EXPECT_LT(solverTestLineDistance(e, a, solverTestPos(goal)), tol) << i;
      EXPECT_NEAR((e - a).norm(), reach, tol) << i;
    }
  }
}

// ------------------------------------------------------- shared solver maths

TEST(SolverMaths, QuaternionFromTwoDirectionsTurnsOneOntoTheOther) {
  // Neither direction needs unit length, as the cases with lengths 2, 5 and 3 require.
  struct Case {
    ZeVector3 from, to;
  };
  // Besides ordinary pairs these are equal, exactly opposite and nearly opposite directions. There
  // the cross product is zero or tiny and gives no usable turning axis by itself.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 2}, {0, 0, 5}},        {{1, 0, 0}, {-3, 0, 0}},
      {{0, 1, 0}, {0, -1, 0}}, {{0.2f, -1, 0.3f}, {1, 1, 1}}, {{0, 0, 1}, {0.001f, 0, -1}},
  };
  for (const Case& c : cases) {
    ZeQuaternion q;
    ASSERT_TRUE(msolve::quatFromTo(c.from, c.to, &q));
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    const Eigen::Vector3d turned =
        (solverTestVec(c.from).normalized().transpose() * solverTestLocal(q, {}).topLeftCorner<3, 3>())
            .transpose();
    expectNear3(turned, solverTestVec(c.to).normalized(), 1e-5, "turned");
  }
  // Four distinct values that are no unit quaternion, so a write by a refused call would show.
  ZeQuaternion untouched{1, 2, 3, 4};
  EXPECT_FALSE(msolve::quatFromTo({0, 0, 0}, {1, 0, 0}, &untouched));
  // A length of 1e-8 is refused just like zero: the guard is a threshold, not a test for exactly
  // zero.
  EXPECT_FALSE(msolve::quatFromTo({1, 0, 0}, {0, 1e-8f, 0}, &untouched));
  EXPECT_EQ(untouched.w, 4.0f);
}

TEST(SolverMaths, GuardsAndRigidFrames) {
  // unitVec starts with length 5, so normalizing must report 5 and leave z at 4 / 5 = 0.8.
  ZeVector3 shortVec(1e-8f, 0, 0), nanVec(std::nanf(""), 0, 0), unitVec(0, 3, 4);
  f32 len = -1.0f;
  EXPECT_FALSE(msolve::normalizeSafe(&shortVec, &len));
  EXPECT_EQ(shortVec.x, 1e-8f);  // left as it was
  EXPECT_FALSE(msolve::normalizeSafe(&nanVec));
  EXPECT_TRUE(msolve::normalizeSafe(&unitVec, &len));
  EXPECT_FLOAT_EQ(len, 5.0f);
  EXPECT_FLOAT_EQ(unitVec.z, 0.8f);
  // A triangle that cannot close gives a straight or folded angle.
  EXPECT_EQ(msolve::lawOfCosines(1.0f, 1.0f, 3.0f), -1.0f);
  // Sides 1, 0.2 and 0.1 give (1 + 0.04 - 0.01) / 0.4 = 2.575, clamped to 1; sides 1, 1 and 3
  // above give -3.5, clamped to -1. Without the clamp acos would return NaN.
  EXPECT_EQ(msolve::lawOfCosines(1.0f, 0.2f, 0.1f), 1.0f);
  EXPECT_NEAR(msolve::acosClamped(msolve::lawOfCosines(1.0f, 1.0f, std::sqrt(2.0f))), 1.5707964f, 1e-6f);
  // w x p^-r against Eigen's inverse of p.
  std::mt19937 random(77);
  for (int i = 0; i < 20; ++i) {
    const ZeMatrix w = legTestRigid(random);
    const ZeMatrix p = legTestRigid(random);
    const Eigen::Matrix4d want = legTestEigen(w) * legTestEigen(p).inverse();
    EXPECT_LT((legTestEigen(msolve::timesRigidInverse(w, p)) - want).cwiseAbs().maxCoeff(), 1e-5) << i;
    EXPECT_LT((legTestEigen(msolve::rigidInverse(p)) - legTestEigen(p).inverse()).cwiseAbs().maxCoeff(), 1e-5)
        << i;
  }
}

// A parent chain that loops ends after the joint cap instead of hanging.
TEST(SolverMaths, ParentFrameWalkEndsOnALoop) {
  SolverRig rig;
  const ZeVector3 rootPos{0, 1, 0};
  buildLegRig(&rig, 3, 20, {0.1f, 0, 0}, 0.45f, 0.45f, &rootPos);
  // Index 0 is the root, so each step up the chain lands on the root again and adds its y of 1.
  // The expected 255 is thus the number of steps taken before the walk gives up.
  rig.root().mParent = 0;  // its own parent
  const ZeMatrix p = msolve::parentFrame(rig.unit(), rig.joint(0), ZeMatrix::identity());
  EXPECT_TRUE(msolve::isFinite(p));
  EXPECT_NEAR(p[3].y, 255.0f, 1e-3f);  // the root's translation, once per step
}

// ---------------------------------------------------- writes and bad input

// Each solver writes the chain's local poses and the goal joint's world
// matrix (scratch for the foot adjustment), nothing else: the root and a
// joint numbered past the chain keep every field.
TEST(SolverLegIkWrites, OnlyTheListedFields) {
  struct Case {
    u8 type;
    u32 chain;
    u32 goalJoint;  // chain index whose world matrix is the scratch
  };
  const Case cases[] = {{3, 4, 3}, {4, 4, 3}, {55, 3, 2}, {56, 3, 2}};
  for (const Case& c : cases) {
    SolverRig rig;
    const ZeVector3 rootPos{0, 1, 0};
    // Types 3 and 56 are side +1, types 4 and 55 side -1. Here it only sets the direction of the
    // limb's bones along x.
    const f32 side = (c.type == 3 || c.type == 56) ? 1.0f : -1.0f;
    std::vector<ZeVector3> bones =
        c.chain == 4 ? std::vector<ZeVector3>{{0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {0, -0.05f, 0.1f}}
                     : std::vector<ZeVector3>{{0.1f, 0, 0}, {-side * 0.45f, 0, 0}, {-side * 0.45f, 0, 0}};
    bones.push_back({0.0f, -0.1f, 0.0f});  // one joint past the chain
    buildSolverRig(&rig, c.type, 60, bones, &rootPos);
    rig.joint(0).mTrans = {0, 0, 1};
    rig.joint(2).mTrans = {0.1f, 0.3f, 0.1f};
    // Set before the snapshot, so it doesn't count as a change made by the solver.
    for (uModel::Joint& j : rig.hand.mJoints) j.mAttr = 0x2;
    const auto before = solverSnapshot(rig.hand);
    // Runs the pass on the rig instead of calling a solver by name, so neither solver nor side is
    // passed: the joint type has to lead to them.
    solverRunJointPass(rig);
    const auto changes = solverChanges(before, solverSnapshot(rig.hand));
    EXPECT_EQ(changes[0], 0u) << int(c.type);
    for (u32 k = 0; k < c.chain; ++k) {
      const u32 allowed = kFieldQuat | kFieldTrans | (k == c.goalJoint ? kFieldWorld : 0u);
      EXPECT_EQ(changes[rig.first + k] & ~allowed, 0u) << int(c.type) << " joint " << k;
      if (k < 2) {
        // Guards against a pass that did nothing, which would meet the "nothing else changed"
        // checks with ease.
        EXPECT_NE(changes[rig.first + k] & kFieldQuat, 0u) << int(c.type) << " joint " << k;
      }
    }
    EXPECT_EQ(changes[rig.first + c.chain], 0u) << int(c.type);
  }
}

// Chains the numbers cannot pose are left as animated (local poses
// untouched) and nothing becomes NaN or infinite.
TEST(SolverLegIkWrites, DegenerateChainsLeftAsAnimated) {
  // Each fault is put on an otherwise solvable rig, one at a time, for all four types.
  enum Fault {
    kGoalAtRoot,
    kZeroUpper,
    kZeroLower,
    kHintAlongLine,
    kZeroHint,
    kNanGoal,
    kHugeGoal,
    kNotParented,
    kMissing
  };
  const Fault faults[] = {kGoalAtRoot, kZeroUpper, kZeroLower,   kHintAlongLine, kZeroHint,
                          kNanGoal,    kHugeGoal,  kNotParented, kMissing};
  for (const u8 type : {3, 4, 55, 56}) {
    const bool leg = type <= 4;
    const f32 side = (type == 3 || type == 56) ? 1.0f : -1.0f;
    for (const Fault f : faults) {
      SolverRig rig;
      if (leg)
        buildLegRig(&rig, type, 70);
      else
        buildLimbAxisXRig(&rig, type, 70, side);
      // Taken before the hint and goal are written, so the goal can be placed relative to the
      // upper joint.
      const Eigen::Vector3d a = rigPos(rig, 0);
      rig.joint(0).mTrans = {0, 0, 1};
      // A goal straight below the upper joint: the hint is perpendicular.
      const ZeVector3 below{f32(a.x()), f32(a.y()) - 0.6f, f32(a.z())};
      rig.joint(2).mTrans = below;
      if (leg) rig.joint(3).mOffset = {0, 0, 0};  // the foot adds nothing to the goal
      switch (f) {
        case kGoalAtRoot:
          // Relies on the foot offset zeroed above: only then does the leg's ankle goal fall
          // exactly on the hip, leaving no direction to aim along.
          rig.joint(2).mTrans = {f32(a.x()), f32(a.y()), f32(a.z())};
          break;
        case kZeroUpper:
          rig.joint(1).mOffset = {0, 0, 0};
          break;
        case kZeroLower:
          // Tiny but not zero, so a solver that only compares the length with 0 would go on and
          // divide by it.
          rig.joint(2).mOffset = {1e-9f, 0, 0};
          break;
        case kHintAlongLine:
          // Parallel to the vertical goal line, so hint and line span no plane to bend in, though
          // the hint has a sound length.
          rig.joint(0).mTrans = {0, 2, 0};
          break;
        case kZeroHint:
          rig.joint(0).mTrans = {0, 0, 0};
          break;
        case kNanGoal:
          rig.joint(2).mTrans.y = std::nanf("");
          break;
        case kHugeGoal:
          // Finite as a float, but its square overflows to infinity, so a finite check on the
          // input alone doesn't catch it.
          rig.joint(2).mTrans.y = 3e38f;
          rig.joint(2).mQuat = {3e38f, 0, 0, 1};
          break;
        case kNotParented:
          // Hangs the third joint on the root instead of the second, so the numbers still exist
          // but no longer form a chain.
          rig.joint(2).mParent = 0;
          break;
        case kMissing:
          // Takes the last number of the chain, 73 for the leg or 72 for the limb, away from its
          // joint.
          rig.hand.mMap[u8(70 + (leg ? 3 : 2))] = 255;
          break;
      }
      // Taken after the fault is in place, so the test's own edits aren't reported as changes.
      const auto before = solverSnapshot(rig.hand);
      if (leg)
        rig.unit().solveLegIk(ZeMatrix::identity(), 70, side);
      else
        rig.unit().solveLimbIkAxisX(ZeMatrix::identity(), 70, side);
      const auto changes = solverChanges(before, solverSnapshot(rig.hand));
      // The world matrix is masked out because a solver may have used it as scratch for the goal
      // before giving up.
      for (size_t j = 0; j < changes.size(); ++j)
        EXPECT_EQ(changes[j] & ~u32(kFieldWorld), 0u) << int(type) << " fault " << int(f) << " joint " << j;
      // Only rotations are looked at: with the NaN goal the animated translation holds a NaN by
      // design and must stay as it is.
      for (const uModel::Joint& j : rig.hand.mJoints) {
        const f32 v[] = {j.mQuat.x, j.mQuat.y, j.mQuat.z, j.mQuat.w};
        for (f32 x : v) EXPECT_FALSE(std::isnan(x)) << int(type) << " fault " << int(f);
      }
    }
  }
}

}  // namespace
