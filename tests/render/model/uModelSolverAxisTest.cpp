// The leg solvers with a type-selected bend axis (types 36-53): seeded goals
// checked by forward kinematics in double precision, the stretched limb, the
// ankle carried by the foot goal, the type pairs that must agree, the foot
// adjustment's goal, and degenerate rigs left as animated.
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/render/model/uModelSolverTestSupport.h"

namespace {

// Solves seeded legs with solveLegIkAxis and solveLegIkAxisAnkle and rebuilds the joint chain in
// double precision to see where hip, knee and foot ended up. The last joint's local pose doubles
// as the goal in model space, so goal, target and bend side must be computed before the solver
// overwrites them. With an ankle, the solved point is not the foot goal but the place the ankle
// must take for the foot to reach it. The other tests compare type ranges with each other, replace
// the goal through a foot adjustment, and feed input that must leave the pose alone.
constexpr f32 kAxisThigh = 0.45f;
constexpr f32 kAxisShin = 0.4f;
const ZeVector3 kAxisFootOffset(0.0f, -0.05f, 0.12f);

// The bend axis of slot k and a bone direction across it.
Eigen::Vector3d axisTestBendAxis(u32 k) {
  // Odd slots take the negative axis: slot 0 is +z, slot 1 is -z, slot 3 is -y and slot 5 is -x.
  const double s = (k & 1) ? -1.0 : 1.0;
  return k < 2 ? Eigen::Vector3d(0, 0, s) : k < 4 ? Eigen::Vector3d(0, s, 0) : Eigen::Vector3d(s, 0, 0);
}
// Slots 2 and 3 bend about y, so their bones run along -z; the rest bend about z or x and can use
// -y. A bone along its own bend axis would leave no bend direction.
ZeVector3 axisTestBoneDir(u32 k) { return k >= 2 && k < 4 ? ZeVector3(0, 0, -1) : ZeVector3(0, -1, 0); }

// A random rotation and translation, so that a solver mixing up model space and world space misses
// the goal.
ZeMatrix axisTestBase(std::mt19937& random) {
  const Eigen::Matrix3d r = jointTestRotation(jointTestQuat(random));
  std::uniform_real_distribution<f32> d(-2.0f, 2.0f);
  const f32 x = d(random);
  const f32 y = d(random);
  const f32 z = d(random);
  ZeMatrix m;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) m[i][c] = f32(r(i, c));
  m[3] = {x, y, z, 1.0f};
  return m;
}

// A leg under a root joint: hip, knee and foot (ankle = false) or hip, knee,
// ankle and foot, the bones across the bend axis of slot k, the root and hip
// turned by seeded rotations.
void buildAxisRig(SolverRig* rig, u8 type, u8 n, u32 k, bool ankle, std::mt19937& random, bool hasRoot = true) {
  const ZeVector3 dir = axisTestBoneDir(k);
  const ZeVector3 root(0.2f, 1.1f, -0.3f);
  // Offsets of hip, knee and chain end. Thigh and shin share one direction, so the rest pose is a
  // straight limb.
  std::vector<ZeVector3> bones = {{0.1f, -0.05f, 0.02f}, dir * kAxisThigh, dir * kAxisShin};
  if (ankle) bones.push_back(kAxisFootOffset);
  buildSolverRig(rig, type, n, bones, hasRoot ? &root : nullptr);
  // The number of draws depends on hasRoot and ankle, so two rigs built from equal seeds match
  // only as far as their draws do.
  if (hasRoot) rig->root().mQuat = jointTestQuat(random);
  rig->joint(0).mQuat = jointTestQuat(random);
  if (ankle) rig->joint(2).mQuat = jointTestQuat(random);
}

// The goal pose of the chain's last joint, given in model space as its local
// pose: a point at the given distance range from the hip, a seeded rotation.
void setAxisGoal(SolverRig& rig, u32 last, const ZeMatrix& base, f32 minDist, f32 maxDist, std::mt19937& random) {
  // The hip in model space: its world position taken back through the base.
  const Eigen::Vector3d hipWorld = rigPos(rig, 0, base);
  const Eigen::Matrix4d baseInv = jointTestMatrix(base).inverse();
  // The distance range is meant from the hip, but the goal is stored in model space, so the hip is
  // moved there first. The base is rigid, so distances are the same in both spaces.
  const Eigen::Vector4d hm = Eigen::Vector4d(hipWorld.x(), hipWorld.y(), hipWorld.z(), 1.0).transpose() * baseInv;
  const ZeVector3 hipModel(f32(hm.x()), f32(hm.y()), f32(hm.z()));
  rig.joint(last).mTrans = solverTestGoal(random, hipModel, minDist, maxDist);
  rig.joint(last).mQuat = jointTestQuat(random);
}

// Reads the joint's current local pose as a pose directly under the base, skipping its parents. It
// gives the goal only until the solver has run.
Eigen::Matrix4d axisTestGoal(const uModel::Joint& j, const ZeMatrix& base) {
  return solverTestLocal(j.mQuat, j.mTrans) * jointTestMatrix(base);
}

// The side the knee must bend to: e = (bend axis x upper bone, turned by the
// hip's animated rotation in its parent frame) x (hip - goal).
Eigen::Vector3d axisTestBendSide(SolverRig& rig, u32 k, const ZeMatrix& base, const Eigen::Vector3d& target) {
  const Eigen::Vector3d u = solverTestVec(rig.joint(1).mOffset).normalized();
  // For slot 0 with the thigh along -y, z cross -y is +x. With a goal straight below the unturned
  // hip, hip - goal points along +y, and x cross y is +z: the knee moves toward the bend axis
  // itself.
  const Eigen::Vector3d h = axisTestBendAxis(k).cross(u);
  // Without a root joint the hip hangs directly under the base, so the base is its parent frame.
  const Eigen::Matrix4d parent = rig.hasRoot ? solverTestWorld(rig.hand, 0, base) : jointTestMatrix(base);
  const Eigen::Matrix3d hipRot = jointTestRotation(rig.joint(0).mQuat) * solverTestRot(parent);
  const Eigen::Vector3d hw = (h.transpose() * hipRot).transpose();
  return hw.cross(rigPos(rig, 0, base) - target).normalized();
}

// The largest difference of a single matrix element, which for small turns is about the angle in
// radians.
double axisTestRotError(const Eigen::Matrix4d& a, const Eigen::Matrix4d& b) {
  return (solverTestRot(a) - solverTestRot(b)).cwiseAbs().maxCoeff();
}

struct AxisSolve {
  bool ankle;
  u8 type;
};

// The type is passed on separately and must belong to the chosen solver's range.
void runAxisSolver(SolverRig& rig, const ZeMatrix& base, const AxisSolve& s) {
  if (s.ankle)
    rig.unit().solveLegIkAxisAnkle(rig.n, base, s.type);
  else
    rig.unit().solveLegIkAxis(rig.n, base, s.type);
}

}  // namespace

TEST(SolverLegIkAxis, ReachableGoalsAreMetWithTheKneeTowardTheAxis) {
  std::mt19937 random(2026);
  const double reach = kAxisThigh + kAxisShin;
  for (const bool ankle : {false, true}) {
    for (u32 type = ankle ? 42 : 36; type <= (ankle ? 47u : 53u); ++type) {
      if (!ankle && type >= 42 && type < 48) continue;  // the ankle solver's types
      // Both ranges without an ankle fold onto the same slots: 36 and 48 give 0, 41 and 53 give 5.
      const u32 k = ankle ? type - 42 : (type - 36) % 12;
      u32 checked = 0;
      for (u32 trial = 0; trial < 12; ++trial) {
        SolverRig rig;
        // The first trial numbers its joints from 254, so the u8 numbers wrap round: 254, 255, 0
        // and, with an ankle, 1.
        const u8 n = trial == 0 ? u8(254) : u8(20 + trial);
        // Every third hip is a root joint: its parent frame is the base.
        buildAxisRig(&rig, u8(type), n, k, ankle, random, trial % 3 != 2);
        const ZeMatrix base = axisTestBase(random);
        const u32 last = ankle ? 3 : 2;
        // Ankle goals sit the foot offset away from the foot goal, so the
        // foot goal is drawn nearer.
        setAxisGoal(rig, last, base, ankle ? 0.25f : 0.15f, ankle ? 0.7f : 0.82f, random);
        const Eigen::Matrix4d goal = axisTestGoal(rig.joint(last), base);
        // The ankle's animated rotation is taken relative to the foot goal, not to the shin.
        // Without an ankle the matrix stays uninitialised and is not read.
        const Eigen::Matrix3d ankleRot =
            ankle ? Eigen::Matrix3d(jointTestRotation(rig.joint(2).mQuat) * solverTestRot(goal)) : Eigen::Matrix3d();
        // The foot hangs at a fixed offset in the ankle's frame, so stepping back by the turned
        // offset gives the point the shin's end must reach.
        const Eigen::Vector3d target =
            ankle ? Eigen::Vector3d(solverTestPos(goal) - (solverTestVec(kAxisFootOffset).transpose() * ankleRot).transpose())
                  : solverTestPos(goal);
        const double dist = (target - rigPos(rig, 0, base)).norm();
        // Leaves out goals close to full stretch or full fold: with a reach of 0.85 and a bone
        // difference of 0.05, only distances between 0.0525 and 0.84575 are checked.
        if (dist >= reach * 0.995 || dist <= (kAxisThigh - kAxisShin) * 1.05) continue;
        // Taken before solving, as it depends on the hip's animated rotation, which the solver
        // replaces.
        const Eigen::Vector3d side = axisTestBendSide(rig, k, base, target);
        const Eigen::Vector3d hipBefore = rigPos(rig, 0, base);
        runAxisSolver(rig, base, {ankle, u8(type)});
        SCOPED_TRACE(testing::Message() << "type " << type << " trial " << trial);
        ++checked;

        const Eigen::Vector3d hip = rigPos(rig, 0, base), knee = rigPos(rig, 1, base), end = rigPos(rig, 2, base);
        EXPECT_LT((hip - hipBefore).norm(), 1e-5);
        EXPECT_LT((end - target).norm(), 1e-4 * reach);
        EXPECT_NEAR((knee - hip).norm(), kAxisThigh, 1e-5 * kAxisThigh);
        EXPECT_NEAR((end - knee).norm(), kAxisShin, 1e-5 * reach);
        // Near the upper limit of 0.84575 the knee still stands about 0.094 thigh lengths off the
        // hip-goal line, so 0.05 can be met there, while a knee bent the wrong way gives a
        // negative value.
        EXPECT_GT((knee - hip).dot(side), 0.05 * kAxisThigh) << "knee toward the bend axis";
        // The cross product of side and hip-goal line is the normal of the bend plane; the knee
        // may have no part along it.
        EXPECT_LT(std::fabs((knee - hip).dot(side.cross(hip - target).normalized())), 1e-4) << "in the bend plane";
        for (u32 j = 0; j <= last; ++j)
          EXPECT_LT(solverTestOrthoError(solverTestRot(solverTestWorld(rig.hand, rig.first + j, base))), 1e-5);
        const Eigen::Matrix4d footWorld = solverTestWorld(rig.hand, rig.first + last, base);
        EXPECT_LT((solverTestPos(footWorld) - solverTestPos(goal)).norm(), 1e-4 * reach);
        EXPECT_LT(axisTestRotError(footWorld, goal), 1e-4);
        // The checks above rebuild the foot from local poses; this one reads the stored world
        // matrix, so both records have to agree with the goal.
        EXPECT_LT((jointTestMatrix(rig.joint(last).mWorldMat) - goal).cwiseAbs().maxCoeff(), 1e-5);
        if (ankle) {
          const Eigen::Matrix4d ankleWorld = solverTestWorld(rig.hand, rig.first + 2, base);
          EXPECT_LT((solverTestRot(ankleWorld) - ankleRot).cwiseAbs().maxCoeff(), 1e-4);
          EXPECT_LT((jointTestMatrix(rig.joint(2).mWorldMat) - ankleWorld).cwiseAbs().maxCoeff(), 1e-4);
        } else {
          // A straight rest pose keeps the lower bone as the foot's offset.
          EXPECT_LT((solverTestVec(rig.joint(2).mTrans) - solverTestVec(rig.joint(2).mOffset)).norm(), 1e-4);
        }
      }
      // Skipped goals check nothing, so at least 8 of the 12 trials must get through or the test
      // would pass without proving much.
      EXPECT_GE(checked, 8u) << "type " << type;
    }
  }
}

TEST(SolverLegIkAxis, GoalsOutOfReachStraightenWithoutStretching) {
  std::mt19937 random(77);
  const double reach = kAxisThigh + kAxisShin;
  for (const bool ankle : {false, true}) {
    // Types 48 to 53 are left to the pair test below, which ties them to 36 to 41.
    for (u32 type = ankle ? 42 : 36; type <= (ankle ? 47u : 41u); ++type) {
      const u32 k = ankle ? type - 42 : type - 36;
      for (u32 trial = 0; trial < 6; ++trial) {
        SolverRig rig;
        buildAxisRig(&rig, u8(type), u8(100), k, ankle, random);
        const ZeMatrix base = axisTestBase(random);
        const u32 last = ankle ? 3 : 2;
        // Even at the nearest goal, 1.3, the ankle target is at least 1.3 - 0.13 = 1.17 from the
        // hip, well beyond the limb's 0.85.
        setAxisGoal(rig, last, base, 1.3f, 3.0f, random);
        const Eigen::Matrix4d goal = axisTestGoal(rig.joint(last), base);
        const Eigen::Matrix3d ankleRot =
            ankle ? Eigen::Matrix3d(jointTestRotation(rig.joint(2).mQuat) * solverTestRot(goal)) : Eigen::Matrix3d();
        const Eigen::Vector3d target =
            ankle ? Eigen::Vector3d(solverTestPos(goal) - (solverTestVec(kAxisFootOffset).transpose() * ankleRot).transpose())
                  : solverTestPos(goal);
        runAxisSolver(rig, base, {ankle, u8(type)});
        SCOPED_TRACE(testing::Message() << "type " << type << " trial " << trial);

        const Eigen::Vector3d hip = rigPos(rig, 0, base), knee = rigPos(rig, 1, base), end = rigPos(rig, 2, base);
        EXPECT_NEAR((end - hip).norm(), reach, 1e-5 * reach);
        EXPECT_NEAR((knee - hip).norm(), kAxisThigh, 1e-5 * kAxisThigh);
        EXPECT_LT(solverTestLineDistance(knee, hip, target), 1e-4);
        EXPECT_LT(solverTestLineDistance(end, hip, target), 1e-4);
        // The line distances would also accept a limb pointing directly away from the goal; the
        // positive dot product rules that out.
        EXPECT_GT((end - hip).dot(target - hip), 0.0);
        const Eigen::Matrix4d footWorld = solverTestWorld(rig.hand, rig.first + last, base);
        EXPECT_LT(axisTestRotError(footWorld, goal), 1e-4);
        if (ankle) {
          // The foot still ends on its goal: its translation spans the gap.
          EXPECT_LT((solverTestPos(footWorld) - solverTestPos(goal)).norm(), 1e-4 * reach);
          EXPECT_LT((jointTestMatrix(rig.joint(2).mWorldMat) - solverTestWorld(rig.hand, rig.first + 2, base))
                        .cwiseAbs()
                        .maxCoeff(),
                    1e-4);
        } else {
          // The foot cannot get to its goal here, so the stored matrix is compared with the
          // chain's own result instead.
          EXPECT_LT((jointTestMatrix(rig.joint(2).mWorldMat) - footWorld).cwiseAbs().maxCoeff(), 1e-4);
        }
      }
    }
  }
}

TEST(SolverLegIkAxis, SecondRangeAndAnkleTypesMatchTheFirstRange) {
  std::mt19937 random(5);
  for (u32 k = 0; k < 6; ++k) {
    const u32 seed = u32(random());
    // Two generators with one seed give both rigs the same rotations and goals.
    std::mt19937 r1(seed), r2(seed);
    SolverRig a, b;
    buildAxisRig(&a, u8(36 + k), 40, k, false, r1);
    buildAxisRig(&b, u8(48 + k), 40, k, false, r2);
    const ZeMatrix base = axisTestBase(r1);
    // The result is dropped on purpose: r2 must make the same draws as r1 or the goals below would
    // differ.
    axisTestBase(r2);
    // The range reaches past the limb's 0.85, so bent and stretched solutions are both compared.
    setAxisGoal(a, 2, base, 0.2f, 1.2f, r1);
    setAxisGoal(b, 2, base, 0.2f, 1.2f, r2);
    a.unit().solveLegIkAxis(a.n, base, u8(36 + k));
    b.unit().solveLegIkAxis(b.n, base, u8(48 + k));
    for (u32 j = 0; j < a.hand.mJoints.size(); ++j)
      EXPECT_EQ(solverChanged(solverSnapshot(a.hand)[j], solverSnapshot(b.hand)[j]) & ~kFieldOther, 0u) << k;

    // Types 42 + k: the hip and knee aim at the ankle goal as 36 + k aims at
    // a foot goal placed there.
    SolverRig c, d;
    std::mt19937 r3(seed + 1), r4(seed + 1);
    buildAxisRig(&c, u8(42 + k), 60, k, true, r3);
    buildAxisRig(&d, u8(36 + k), 60, k, false, r4);
    // Copies hip and root so that both chains start from the same pose, whatever each builder
    // drew.
    d.joint(0).mQuat = c.joint(0).mQuat;
    d.root().mQuat = c.root().mQuat;
    setAxisGoal(c, 3, base, 0.2f, 1.1f, random);
    const Eigen::Matrix4d goal = axisTestGoal(c.joint(3), base);
    Eigen::Matrix4d ankle = Eigen::Matrix4d::Identity();
    ankle.topLeftCorner<3, 3>() = jointTestRotation(c.joint(2).mQuat) * solverTestRot(goal);
    ankle.block<1, 3>(3, 0) = solverTestPos(goal).transpose() -
                              solverTestVec(kAxisFootOffset).transpose() * ankle.topLeftCorner<3, 3>();
    const Eigen::Matrix4d local = ankle * jointTestMatrix(base).inverse();
    // These matrices act on row vectors while Eigen's quaternion conversion expects the column
    // form, hence the transpose; without it the rotation would be inverted.
    const Eigen::Quaterniond q(Eigen::Matrix3d(local.topLeftCorner<3, 3>().transpose()));
    d.joint(2).mQuat = {f32(q.x()), f32(q.y()), f32(q.z()), f32(q.w())};
    d.joint(2).mTrans = ZeVector3(f32(local(3, 0)), f32(local(3, 1)), f32(local(3, 2)));
    c.unit().solveLegIkAxisAnkle(c.n, base, u8(42 + k));
    d.unit().solveLegIkAxis(d.n, base, u8(36 + k));
    // Only hip, knee and shin end are compared; joint 2 is the ankle in one rig and the foot in
    // the other, and both must have the same world pose.
    for (u32 j = 0; j < 3; ++j)
      EXPECT_LT((solverTestWorld(c.hand, c.first + j, base) - solverTestWorld(d.hand, d.first + j, base))
                    .cwiseAbs()
                    .maxCoeff(),
                1e-4)
          << "type " << 42 + k << " joint " << j;
  }
}

namespace {

// A unit whose foot adjustment puts the foot on a pose the test chooses.
class AxisGroundModel : public uModel {
public:
  bool adjustFoot(Joint* joint, const ZeVector3* start) override {
    mStart = *start;
    // The adjusted pose is handed back through the joint's world matrix, and that is where the
    // solver must take its goal from.
    joint->mWorldMat = mGround;
    return true;
  }
  ZeMatrix mGround;
  ZeVector3 mStart;
};

}  // namespace

TEST(SolverLegIkAxis, TheAdjustedFootIsTheGoal) {
  std::mt19937 random(11);
  for (const bool ankle : {false, true}) {
    SolverRig rig;
    buildAxisRig(&rig, ankle ? 42 : 36, 8, 0, ankle, random);
    const ZeMatrix base = axisTestBase(random);
    const u32 last = ankle ? 3 : 2;
    // Near enough to stay solvable after the change: at most 0.5 + 0.1 + 0.13 = 0.73 against a
    // reach of 0.85, and at least 0.3 - 0.1 - 0.13 = 0.07 against a bone difference of 0.05.
    setAxisGoal(rig, last, base, 0.3f, 0.5f, random);
    AxisGroundModel unit;
    // From here until solverTakeBack the solver has to be called on this unit, so that the
    // overridden adjustFoot is the one used.
    solverLend(rig.hand, unit);
    // The ground pose: the animated goal moved 0.1 along the base's y and
    // turned a little.
    ZeMatrix ground;
    rig.joint(last).getLocalMat(&ground);
    ground = ground * base;
    // The values are the sine and cosine of 0.1, half the angle, so this turns by 0.2 radians
    // about z.
    const Eigen::Matrix3d turn = jointTestRotation(ZeQuaternion{0.0f, 0.0f, 0.0998334f, 0.9950042f});
    const Eigen::Matrix3d turned = turn * jointTestMatrix(ground).topLeftCorner<3, 3>();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) ground[r][c] = f32(turned(r, c));
    // Added after the product with the base, so the 0.1 is in world coordinates.
    ground[3].y += 0.1f;
    unit.mGround = ground;
    const Eigen::Vector3d hip = rigPos(rig, 0, base);
    if (ankle)
      unit.solveLegIkAxisAnkle(rig.n, base, 42);
    else
      unit.solveLegIkAxis(rig.n, base, 36);
    solverTakeBack(unit);
    EXPECT_LT((solverTestVec(unit.mStart) - hip).norm(), 1e-5) << "asked from the hip";
    const Eigen::Matrix4d foot = solverTestWorld(rig.hand, rig.first + last, base);
    EXPECT_LT((foot - jointTestMatrix(ground)).cwiseAbs().maxCoeff(), 1e-4) << ankle;
    if (ankle) {
      // The ankle turned and moved with the adjusted goal.
      const Eigen::Matrix4d a = solverTestWorld(rig.hand, rig.first + 2, base);
      // The foot offset is turned by the solved ankle's own rotation, so this ties the ankle's
      // position to its orientation and the new goal.
      const Eigen::Vector3d expected =
          solverTestPos(jointTestMatrix(ground)) -
          (solverTestVec(kAxisFootOffset).transpose() * solverTestRot(a)).transpose();
      EXPECT_LT((solverTestPos(a) - expected).norm(), 1e-4);
    }
  }
}

TEST(SolverLegIkAxis, DegenerateRigsAreLeftAsAnimated) {
  const f32 nan = std::nanf("");
  const f32 inf = INFINITY;
  struct Case {
    const char* what;
    u8 type;
    ZeVector3 thigh, shin;  // knee and lower-bone offsets
    ZeVector3 goal;         // end goal translation (model space, base identity)
    f32 goalW;              // the goal quaternion's w (NaN case)
    bool unmapEnd;
  };
  const ZeVector3 hip(0.1f, 1.0f, 0.0f);
  // Two rows fail through a vanishing cross product. Type 38 bends about y, along the thigh
  // itself. In the hinge row the hip at x 0.1 and the goal at x 0.6 lie on the x axis, the
  // direction z cross -y gives, so no bend side remains.
  const Case cases[] = {
      {"upper bone of length 0", 36, {0, 0, 0}, {0, -0.4f, 0}, {0.1f, 0.5f, 0}, 1, false},
      {"lower bone of length 0", 36, {0, -0.4f, 0}, {0, 0, 0}, {0.1f, 0.5f, 0}, 1, false},
      {"goal on the hip", 36, {0, -0.4f, 0}, {0, -0.4f, 0}, hip, 1, false},
      {"bend axis along the bone", 38, {0, -0.4f, 0}, {0, -0.4f, 0}, {0.1f, 0.5f, 0.2f}, 1, false},
      {"hinge toward the goal", 36, {0, -0.4f, 0}, {0, -0.4f, 0}, {0.6f, 1.0f, 0}, 1, false},
      {"goal not a number", 36, {0, -0.4f, 0}, {0, -0.4f, 0}, {nan, 0.5f, 0}, 1, false},
      {"goal at infinity", 36, {0, -0.4f, 0}, {0, -0.4f, 0}, {0.1f, -inf, 0}, 1, false},
      {"goal rotation not a number", 36, {0, -0.4f, 0}, {0, -0.4f, 0}, {0.1f, 0.5f, 0}, nan, false},
      {"missing end joint", 36, {0, -0.4f, 0}, {0, -0.4f, 0}, {0.1f, 0.5f, 0}, 1, true},
  };
  for (const bool ankle : {false, true}) {
    for (const Case& c : cases) {
      SolverRig rig;
      // Adding 6 keeps the slot: 36 becomes 42 and 38 becomes 44, so each row has the same bend
      // axis in both solvers.
      const u8 type = u8(ankle ? c.type + 6 : c.type);
      std::vector<ZeVector3> bones = {hip, c.thigh, c.shin};
      if (ankle) bones.push_back(kAxisFootOffset);
      buildSolverRig(&rig, type, 250, bones);
      const u32 last = ankle ? 3 : 2;
      rig.joint(last).mTrans = c.goal;
      // Moves the foot goal by the foot offset, so that with unturned joints the ankle's target is
      // again c.goal and the row stays degenerate.
      if (ankle) rig.joint(last).mTrans = c.goal + kAxisFootOffset;
      rig.joint(last).mQuat.w = c.goalW;
      // 255 marks a number without a joint; the entry is 252 for the foot and 253 when an ankle
      // comes before it.
      if (c.unmapEnd) rig.hand.mMap[u8(250 + last)] = 255;
      const auto before = solverSnapshot(rig.hand);
      runAxisSolver(rig, ZeMatrix::identity(), {ankle, type});
      const auto changes = solverChanges(before, solverSnapshot(rig.hand));
      for (u32 j = 0; j < changes.size(); ++j)
        EXPECT_EQ(changes[j] & (kFieldQuat | kFieldTrans | kFieldAttr | kFieldOther), 0u)
            << c.what << " ankle " << ankle << " joint " << j;
      // Looks only at the components the table spoils. A new row with a bad value elsewhere, say
      // in goal.z, must be added here as well.
      const bool badInput = std::isnan(c.goal.x) || std::isinf(c.goal.y) || std::isnan(c.goalW);
      // With bad input the rig already holds the NaN or infinity from the goal, so a finiteness
      // check would fail even if nothing was written.
      if (!badInput) {
        EXPECT_TRUE(solverAllFinite(rig.hand)) << c.what;
      }
      if (c.unmapEnd || badInput) {
        for (u32 j = 0; j < changes.size(); ++j) EXPECT_EQ(changes[j], 0u) << c.what << " nothing written";
      }
    }
  }
}
