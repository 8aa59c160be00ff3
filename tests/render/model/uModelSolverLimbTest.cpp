// The limb solvers aimed at a chain target (types 15/16), at a target
// direction (5/6/21/22) and at lower-bone reach (17/18): seeded goals checked
// by forward kinematics in double precision, the stretched and folded limbs,
// the worked examples, the root hook, wrapping numbers, the fields each writes
// and the inputs that leave the chain as animated.
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "tests/render/model/uModelSolverTestSupport.h"

namespace {

struct LimbTestType {
  u8 type;
  f32 side;
  u32 joints;           // 4 for the chain-target limb, 3 otherwise
  bool fixedReach;      // target at the lower bone's length (17/18)
  bool endTakesMiddle;  // the end joint turns with the middle joint (18)
  bool hintInParent;    // hint read in the parent's frame, else the grandparent's
};

const LimbTestType kLimbTestTypes[] = {
    {15, 1.0f, 4, false, false, false}, {16, -1.0f, 4, false, false, false},
    {5, 1.0f, 3, false, false, false},  {6, -1.0f, 3, false, false, false},
    {21, 1.0f, 3, false, false, true},  {22, -1.0f, 3, false, false, true},
    {17, 1.0f, 3, true, false, true},   {18, -1.0f, 3, true, true, true},
};

const LimbTestType& limbTestType(u8 type) {
  for (const LimbTestType& t : kLimbTestTypes)
    if (t.type == type) return t;
  return kLimbTestTypes[0];
}

// Runs the solver the joint pass would run for the type, with its signs and
// flag taken from the dispatch table.
void limbTestSolve(uModel& unit, u8 type, u8 n, const ZeMatrix& base) {
  const uModel::SolverCall c = uModel::getSolverCall(type);
  switch (c.mSolver) {
    case uModel::kSolverTwoBoneLimb:
      unit.solveTwoBoneLimb(n, base, c.mSign[0]);
      break;
    case uModel::kSolverTargetLimb:
      unit.solveTargetLimb(n, base, c.mSign[0], c.mFlag);
      break;
    case uModel::kSolverTargetLimbFixedReach:
      unit.solveTargetLimbFixedReach(n, base, c.mSign[0], c.mFlag);
      break;
    default:
      ADD_FAILURE() << "type " << int(type) << " is not a limb solver";
  }
}

// A limb under a holder joint (index 0) at holderPos: the root joint's bind
// offset, then bones of lengths l1 and l2 along -side x. The four-joint limb's
// third joint gets an offset the solver must not use.
void buildLimbTestRig(SolverRig* rig, const LimbTestType& t, u8 n, f32 l1, f32 l2,
                      const ZeVector3& rootOffset, const ZeVector3& holderPos = {0.0f, 1.0f, 0.0f}) {
  const f32 a = -t.side;
  std::vector<ZeVector3> offsets = {rootOffset, {a * l1, 0.0f, 0.0f}};
  if (t.joints == 4) offsets.push_back({0.3f, -0.2f, 0.1f});
  offsets.push_back({a * l2, 0.0f, 0.0f});
  buildSolverRig(rig, t.type, n, offsets, &holderPos);
}

uModel::Joint& limbTestEnd(SolverRig& rig, const LimbTestType& t) { return rig.joint(t.joints - 1); }

ZeMatrix limbTestPose(const ZeQuaternion& q, const ZeVector3& t) {
  uModel::Joint j;
  j.mQuat = q;
  j.mTrans = t;
  ZeMatrix m;
  j.getLocalMat(&m);
  return m;
}

// A seeded rigid base matrix; each value drawn into its own variable.
ZeMatrix limbTestBase(std::mt19937& random) {
  std::uniform_real_distribution<f32> d(-2.0f, 2.0f);
  const ZeQuaternion q = jointTestQuat(random);
  const f32 x = d(random);
  const f32 y = d(random);
  const f32 z = d(random);
  return limbTestPose(q, {x, y, z});
}

Eigen::Vector3d limbTestPoint(const ZeVector3& p, const Eigen::Matrix4d& m) {
  const Eigen::RowVector4d r(p.x, p.y, p.z, 1.0);
  return (r * m).head<3>().transpose();
}

Eigen::Vector3d limbTestDir(const ZeVector3& v, const Eigen::Matrix3d& rot) {
  return (Eigen::RowVector3d(v.x, v.y, v.z) * rot).transpose();
}

// What the solver reads, in double precision, taken before it runs: the
// chain origin, the root, the hint point and the target.
struct LimbTestGeometry {
  Eigen::Vector3d origin, root, hint, target;
  Eigen::Matrix3d holderRot, baseRot;
  ZeQuaternion twist, targetQuat;
};

LimbTestGeometry limbTestGeometry(SolverRig& rig, const LimbTestType& t, const ZeMatrix& base) {
  LimbTestGeometry g;
  const Eigen::Matrix4d holder = solverTestWorld(rig.hand, 0, base);
  g.holderRot = solverTestRot(holder);
  g.baseRot = solverTestRot(jointTestMatrix(base));
  g.origin = solverTestPos(holder);
  const uModel::Joint& a = rig.joint(0);
  const uModel::Joint& c = limbTestEnd(rig, t);
  g.root = limbTestPoint(a.mOffset, holder);
  // The holder has no parent, so the grandparent frame is the base matrix.
  g.hint = g.root + limbTestDir(a.mTrans, t.hintInParent ? g.holderRot : g.baseRot);
  const double reach = t.fixedReach ? double(c.mOffset.length()) : double(c.mLength);
  g.target = g.origin + solverTestVec(c.mTrans) * reach;
  g.twist = a.mQuat;
  g.targetQuat = c.mQuat;
  return g;
}

// Aims the end joint at a world point from the chain origin, as motion
// evaluation leaves it: a unit direction and a distance.
void aimLimbTest(SolverRig& rig, const LimbTestType& t, const ZeMatrix& base, const Eigen::Vector3d& goal) {
  const Eigen::Vector3d v = goal - solverTestPos(solverTestWorld(rig.hand, 0, base));
  const Eigen::Vector3d u = v.normalized();
  uModel::Joint& c = limbTestEnd(rig, t);
  c.mTrans = ZeVector3(f32(u.x()), f32(u.y()), f32(u.z()));
  c.mLength = f32(v.norm());
}

// A frame with rows x, y and x cross y.
Eigen::Matrix3d limbTestFrame(const Eigen::Vector3d& x, const Eigen::Vector3d& y) {
  Eigen::Matrix3d f;
  f.row(0) = x.transpose();
  f.row(1) = y.transpose();
  f.row(2) = x.cross(y).transpose();
  return f;
}

void expectRotNear(const Eigen::Matrix3d& got, const Eigen::Matrix3d& want, const char* what) {
  EXPECT_LT((got - want).cwiseAbs().maxCoeff(), 2e-4) << what << "\n" << got << "\nwant\n" << want;
}

// The checks of a reachable goal: the end on the target within 1e-4 of the
// limb length, both bones kept, the middle joint on the -z side of the bend
// plane the hint selects, and every world rotation the one its solver gives.
void expectLimbReaches(SolverRig& rig, const LimbTestType& t, const ZeMatrix& base, const LimbTestGeometry& g,
                       f32 l1, f32 l2) {
  const u32 e = t.joints - 1;
  const Eigen::Vector3d pr = rigPos(rig, 0, base), pm = rigPos(rig, 1, base), pe = rigPos(rig, e, base);
  EXPECT_LT((pr - g.root).norm(), 1e-5) << "root";
  EXPECT_LT((pe - g.target).norm(), 1e-4 * (l1 + l2)) << "end on target";
  EXPECT_NEAR((pm - pr).norm(), l1, 1e-5 * l1) << "upper bone";
  EXPECT_NEAR((pe - pm).norm(), l2, 1e-5 * l2) << "lower bone";
  if (t.joints == 4) {
    EXPECT_LT((rigPos(rig, 2, base) - pm).norm(), 1e-5) << "J2 at J1";
  }

  const Eigen::Vector3d d = t.side * (g.root - g.target);
  const Eigen::Vector3d h = g.root - g.hint;
  const Eigen::Vector3d z = d.cross(h).normalized();
  const Eigen::Vector3d y = d.cross(h).cross(d).normalized();
  EXPECT_LT((pm - pr).dot(z), -1e-3 * l1) << "middle joint side";

  const Eigen::Matrix3d f1 = limbTestFrame((t.side * (pr - pm)).normalized(), y);
  const Eigen::Matrix3d f2 = limbTestFrame((t.side * (pm - pe)).normalized(), y);
  const Eigen::Matrix3d targetRot = jointTestRotation(g.targetQuat) * g.baseRot;
  auto rot = [&](u32 k) { return solverTestRot(solverTestWorld(rig.hand, rig.first + k, base)); };
  if (t.joints == 4) {
    expectRotNear(rot(0), jointTestRotation(g.twist) * f1, "J0");
    expectRotNear(rot(1), f1, "J1");
    expectRotNear(rot(2), f2, "J2");
    expectRotNear(rot(3), targetRot, "J3");
  } else {
    // Lower-bone reach twists the root by its own first solution.
    const Eigen::Matrix3d twist =
        t.fixedReach ? Eigen::Matrix3d(f1 * g.holderRot.transpose()) : jointTestRotation(g.twist);
    expectRotNear(rot(0), twist * f1, "root");
    expectRotNear(rot(1), f2, "middle");
    expectRotNear(rot(2), t.endTakesMiddle ? f2 : targetRot, "end");
  }
  const Eigen::Matrix4d endWorld = solverTestWorld(rig.hand, rig.first + e, base);
  EXPECT_LT((jointTestMatrix(limbTestEnd(rig, t).mWorldMat) - endWorld).cwiseAbs().maxCoeff(), 2e-4)
      << "end world matrix holds the end pose";
  for (u32 k = 0; k < t.joints; ++k) {
    const uModel::Joint& j = rig.joint(k);
    EXPECT_LT(solverTestOrthoError(solverTestLocal(j.mQuat, j.mTrans).topLeftCorner<3, 3>()), 1e-5) << k;
  }
}

// Fills a reachable seeded case: base, holder rotation, twist, hint, target
// rotation and a goal between |l1 - l2| and l1 + l2 (with margins) away from
// the root, the hint well off the root-target line.
struct LimbTestCase {
  ZeMatrix base;
  f32 l1 = 0.0f, l2 = 0.0f;
};

LimbTestCase seedLimbCase(SolverRig* rig, const LimbTestType& t, std::mt19937& random) {
  std::uniform_real_distribution<f32> length(0.3f, 0.8f);
  std::uniform_real_distribution<f32> offset(-0.5f, 0.5f);
  std::uniform_real_distribution<f32> garbage(0.0f, 9.0f);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    LimbTestCase c;
    c.l1 = length(random);
    c.l2 = length(random);
    const f32 ox = offset(random);
    const f32 oy = offset(random);
    const f32 oz = offset(random);
    buildLimbTestRig(rig, t, 10, c.l1, c.l2, {ox, oy, oz});
    rig->root().mQuat = jointTestQuat(random);
    c.base = limbTestBase(random);
    rig->joint(0).mQuat = jointTestQuat(random);
    rig->joint(0).mTrans = solverTestDirection(random) * 0.5f;
    uModel::Joint& end = limbTestEnd(*rig, t);
    end.mQuat = jointTestQuat(random);
    const f32 minReach = std::fabs(c.l1 - c.l2) + 0.05f;
    const f32 maxReach = c.l1 + c.l2 - 0.05f;
    if (t.fixedReach) {
      end.mTrans = solverTestDirection(random);
      end.mLength = garbage(random);  // never read at lower-bone reach
    } else {
      const Eigen::Vector3d root = limbTestGeometry(*rig, t, c.base).root;
      const ZeVector3 goal =
          solverTestGoal(random, ZeVector3(f32(root.x()), f32(root.y()), f32(root.z())), minReach, maxReach);
      aimLimbTest(*rig, t, c.base, solverTestVec(goal));
    }
    const LimbTestGeometry g = limbTestGeometry(*rig, t, c.base);
    const Eigen::Vector3d d = g.root - g.target, h = g.root - g.hint;
    const double dist = d.norm();
    if (dist < minReach || dist > maxReach || d.cross(h).norm() < 0.3 * dist * h.norm()) continue;
    return c;
  }
  ADD_FAILURE() << "no seeded case";
  return {};
}

// A unit whose root hook moves the root and the target, and records its call.
class LimbTestHookUnit : public uModel {
public:
  bool onLimbSolve(Joint* target, ZeVector3* rootPos) override {
    mTarget = target;
    mTargetWorld = target->mWorldMat;
    mRootIn = *rootPos;
    *rootPos += mRootMove;
    target->mWorldMat[3].x += mTargetMove.x;
    target->mWorldMat[3].y += mTargetMove.y;
    target->mWorldMat[3].z += mTargetMove.z;
    ++mCalls;
    return true;
  }
  ZeVector3 mRootMove, mTargetMove;
  Joint* mTarget = nullptr;
  ZeMatrix mTargetWorld;
  ZeVector3 mRootIn;
  int mCalls = 0;
};

// Lends a rig's joints to another unit for one scope.
class LimbTestLend {
public:
  LimbTestLend(SolverRig& rig, uModel& unit) : mUnit(unit) {
    unit.mpModel = &rig.hand.mModel;
    unit.mJoint = rig.hand.mJoints.data();
    unit.mJointNum = u32(rig.hand.mJoints.size());
    unit.mpJointNoMap = rig.hand.mMap;
  }
  ~LimbTestLend() {
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
  }
  LimbTestLend(const LimbTestLend&) = delete;
  LimbTestLend& operator=(const LimbTestLend&) = delete;

private:
  uModel& mUnit;
};

// A plain rig for the exact cases: identity holder at (0, 1, 0), identity base,
// the root at the chain origin plus rootOffset, hint along +y.
void buildPlainLimb(SolverRig* rig, const LimbTestType& t, f32 l1, f32 l2, const ZeVector3& rootOffset = {}) {
  buildLimbTestRig(rig, t, 10, l1, l2, rootOffset);
  rig->joint(0).mTrans = {0.0f, 1.0f, 0.0f};
}

}  // namespace

TEST(LimbSolver, SeededReachableGoalsAreMetWithBonesKept) {
  std::mt19937 random(19123);
  for (const LimbTestType& t : kLimbTestTypes) {
    for (int i = 0; i < 40; ++i) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " case " << i);
      SolverRig rig;
      const LimbTestCase c = seedLimbCase(&rig, t, random);
      const LimbTestGeometry g = limbTestGeometry(rig, t, c.base);
      limbTestSolve(rig.unit(), t.type, rig.n, c.base);
      expectLimbReaches(rig, t, c.base, g, c.l1, c.l2);
      ASSERT_TRUE(solverAllFinite(rig.hand));
    }
  }
}

TEST(LimbSolver, AtAndBeyondFullReachTheLimbStretchesAsEachSolverSays) {
  // Bones 1.0 and 0.5 toward -z from the root; reach 1.5 exactly, then 2.1.
  // The chain-target limb puts its end on the target (the lower bone
  // stretches); the target-direction limbs stay straight with the end at the
  // end of the lower bone.
  const f32 l1 = 1.0f, l2 = 0.5f;
  for (const LimbTestType& t : kLimbTestTypes) {
    for (const f32 reach : {1.5f, 2.1f}) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " reach " << reach);
      SolverRig rig;
      // Lower-bone reach aims at 0.5 along -z from the origin: the root sits
      // behind the origin so that the distance is the reach.
      buildPlainLimb(&rig, t, l1, l2, t.fixedReach ? ZeVector3(0, 0, reach - l2) : ZeVector3());
      uModel::Joint& end = limbTestEnd(rig, t);
      end.mTrans = {0.0f, 0.0f, -1.0f};
      end.mLength = reach;
      end.mQuat = {0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
      const ZeMatrix base;
      const LimbTestGeometry g = limbTestGeometry(rig, t, base);
      limbTestSolve(rig.unit(), t.type, rig.n, base);

      const Eigen::Vector3d u(0, 0, -1);
      const u32 e = t.joints - 1;
      const Eigen::Vector3d pr = rigPos(rig, 0), pm = rigPos(rig, 1), pe = rigPos(rig, e);
      EXPECT_LT((pr - g.root).norm(), 1e-6);
      EXPECT_LT((pm - (g.root + l1 * u)).norm(), 1e-5) << "middle on the line";
      const Eigen::Vector3d wantEnd = t.joints == 4 ? g.target : Eigen::Vector3d(g.root + (l1 + l2) * u);
      EXPECT_LT((pe - wantEnd).norm(), 1e-5) << "end";
      if (t.joints == 4) {
        EXPECT_LT((rigPos(rig, 2) - pm).norm(), 1e-6);
        EXPECT_NEAR((pe - pm).norm(), reach - l1, 1e-5) << "the lower bone stretches";
      } else {
        EXPECT_NEAR(end.mTrans.x, limbTestEnd(rig, t).mOffset.x, 1e-6);
        EXPECT_NEAR(end.mTrans.y, 0.0f, 1e-6);
        EXPECT_NEAR(end.mTrans.z, 0.0f, 1e-6);
      }
      const Eigen::Matrix4d endWorld = solverTestWorld(rig.hand, rig.first + e);
      const Eigen::Matrix3d wantRot = t.endTakesMiddle
                                          ? solverTestRot(solverTestWorld(rig.hand, rig.first + 1))
                                          : jointTestRotation(g.targetQuat);
      expectRotNear(solverTestRot(endWorld), wantRot, "end keeps its rotation");
      EXPECT_LT((jointTestMatrix(end.mWorldMat) - endWorld).cwiseAbs().maxCoeff(), 1e-5);
    }
  }
}

TEST(LimbSolver, GoalsNearerThanTheBoneDifferenceFold) {
  // The bend folds to a half turn; the upper bone points at the goal when it
  // is the longer one and away from it otherwise; the end still takes the goal.
  struct FoldCase {
    u8 type;
    f32 l1, l2;
    ZeVector3 rootOffset;
    f32 reach;  // origin to goal along -z
  };
  const FoldCase cases[] = {
      {15, 1.0f, 0.4f, {}, 0.3f}, {16, 0.4f, 1.0f, {}, 0.3f},
      {5, 1.0f, 0.4f, {}, 0.3f},  {6, 0.4f, 1.0f, {}, 0.3f},
      {21, 0.4f, 1.0f, {}, 0.3f}, {22, 1.0f, 0.4f, {}, 0.3f},
      {17, 1.0f, 0.4f, {}, 0.0f}, {18, 0.4f, 1.0f, {0, 0, -0.8f}, 0.0f},
  };
  for (const FoldCase& fc : cases) {
    const LimbTestType& t = limbTestType(fc.type);
    SCOPED_TRACE(testing::Message() << "type " << int(t.type));
    SolverRig rig;
    buildPlainLimb(&rig, t, fc.l1, fc.l2, fc.rootOffset);
    uModel::Joint& end = limbTestEnd(rig, t);
    end.mTrans = {0.0f, 0.0f, -1.0f};
    end.mLength = fc.reach;
    const LimbTestGeometry g = limbTestGeometry(rig, t, ZeMatrix());
    ASSERT_LT((g.root - g.target).norm(), std::fabs(fc.l1 - fc.l2));
    limbTestSolve(rig.unit(), t.type, rig.n, ZeMatrix());
    const Eigen::Vector3d toGoal = (g.target - g.root).normalized();
    const Eigen::Vector3d wantMiddle = g.root + (fc.l1 > fc.l2 ? 1.0 : -1.0) * fc.l1 * toGoal;
    EXPECT_LT((rigPos(rig, 1) - wantMiddle).norm(), 1e-5);
    EXPECT_LT((rigPos(rig, t.joints - 1) - g.target).norm(), 1e-5);
    EXPECT_TRUE(solverAllFinite(rig.hand));
  }
}

TEST(LimbSolver, ChainTargetWorkedExamplesAndMirror) {
  // L1 = 1.0, L2 = 0.9, the target 1.294 away from the root, then 2.585
  // (beyond reach); side -1 with bones along +x is the mirror image (x
  // negated) of side +1. Solved through the joint pass, base = identity.
  struct Example {
    f32 reach;
  };
  for (const Example ex : {Example{1.294f}, Example{2.585f}}) {
    Eigen::Vector3d middle[2], end[2];
    for (int k = 0; k < 2; ++k) {
      const LimbTestType& t = limbTestType(k == 0 ? 15 : 16);
      SCOPED_TRACE(testing::Message() << "reach " << ex.reach << " type " << int(t.type));
      SolverRig rig;
      const f32 m = t.side;  // mirror x for side -1
      buildLimbTestRig(&rig, t, 10, 1.0f, 0.9f, {0.2f * m, 0.1f, 0.0f});
      uModel::Joint& j0 = rig.joint(0);
      j0.mTrans = {0.3f * m, 0.8f, 0.2f};
      const ZeVector3 dir(0.6f * m, 0.0f, -0.8f);
      // The target is ex.reach from the root, which sits at the origin plus
      // the root offset.
      const Eigen::Vector3d root(0.2 * m, 1.1, 0.0);
      const Eigen::Vector3d target = root + solverTestVec(dir) * ex.reach;
      aimLimbTest(rig, t, ZeMatrix(), target);
      solverRunJointPass(rig);

      middle[k] = rigPos(rig, 1);
      end[k] = rigPos(rig, 3);
      EXPECT_NEAR((middle[k] - root).norm(), 1.0, 1e-5);
      EXPECT_LT((end[k] - target).norm(), 1e-5);
      EXPECT_LT((solverTestVec(j0.mTrans) - solverTestVec(j0.mOffset)).norm(), 1e-6)
          << "J0 stays at its bind offset";
      const uModel::Joint& j2 = rig.joint(2);
      EXPECT_LT(j2.mTrans.length(), 1e-6f) << "J2 sits on J1 whatever its offset";
      if (ex.reach < 1.9f) {
        EXPECT_NEAR((end[k] - middle[k]).norm(), 0.9, 1e-5);
        // J2's local rotation is the bend about the bend axis (local y).
        const f64 cosBend = (1.0 + 0.81 - f64(ex.reach) * ex.reach) / 1.8;
        const f64 bend = t.side * (std::numbers::pi - std::acos(cosBend));
        EXPECT_LT(std::fabs(j2.mQuat.x) + std::fabs(j2.mQuat.z), 1e-6);
        EXPECT_NEAR(2.0 * std::atan2(f64(j2.mQuat.y), f64(j2.mQuat.w)), bend, 1e-5);
      } else {
        EXPECT_LT(solverTestLineDistance(middle[k], root, target), 1e-5);
        EXPECT_NEAR((end[k] - middle[k]).norm(), ex.reach - 1.0, 1e-5) << "stretched";
      }
    }
    const Eigen::Vector3d mirror(-1, 1, 1);
    EXPECT_LT((middle[1] - middle[0].cwiseProduct(mirror)).norm(), 1e-5);
    EXPECT_LT((end[1] - end[0].cwiseProduct(mirror)).norm(), 1e-5);
  }
}

TEST(LimbSolver, LowerBoneReachIgnoresLengthAndAnimatedRootRotation) {
  // 17 and 18: the end joint's mLength and the root's animated mQuat change
  // nothing; type 18 with bones along +x leaves the end joint with the
  // identity and its bind offset; an identity first root rotation gives the
  // same second write.
  for (const u8 type : {17, 18}) {
    const LimbTestType& t = limbTestType(type);
    SCOPED_TRACE(int(type));
    std::vector<ZeQuaternion> quats;
    std::vector<ZeVector3> trans;
    const f32 lengths[] = {0.0f, 3.0f, 1000.0f};
    const ZeQuaternion rootQuats[] = {{}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    for (int v = 0; v < 3; ++v) {
      SolverRig rig;
      buildLimbTestRig(&rig, t, 10, 0.6f, 0.5f, {0.2f, -0.1f, 0.3f});
      rig.joint(0).mTrans = {0.1f, 0.9f, 0.2f};
      rig.joint(0).mQuat = rootQuats[v];
      uModel::Joint& end = limbTestEnd(rig, t);
      end.mTrans = {0.0f, -0.6f, -0.8f};
      end.mLength = lengths[v];
      end.mQuat = {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
      limbTestSolve(rig.unit(), type, rig.n, ZeMatrix());
      for (u32 k = 0; k < 3; ++k) {
        quats.push_back(rig.joint(k).mQuat);
        trans.push_back(rig.joint(k).mTrans);
      }
      if (type == 18) {
        EXPECT_NEAR(end.mQuat.w, 1.0f, 1e-6f);
        EXPECT_LT((solverTestVec(end.mTrans) - solverTestVec(end.mOffset)).norm(), 1e-5);
      }
    }
    for (size_t i = 3; i < quats.size(); ++i) {
      EXPECT_EQ(std::memcmp(&quats[i], &quats[i % 3], sizeof(ZeQuaternion)), 0) << i;
      EXPECT_EQ(trans[i], trans[i % 3]) << i;
    }
  }
  // A root whose first solution has no rotation repeats it in the second
  // write: hint along -y and the target along -x from a root at the origin
  // give the identity limb frame, and the folded limb (0.4 < 1.0 - 0.4) the
  // root angle 0.
  SolverRig rig;
  const LimbTestType& t = limbTestType(17);
  buildLimbTestRig(&rig, t, 10, 1.0f, 0.4f, {});
  rig.joint(0).mTrans = {0.0f, -1.0f, 0.0f};
  limbTestEnd(rig, t).mTrans = {-1.0f, 0.0f, 0.0f};
  limbTestSolve(rig.unit(), 17, rig.n, ZeMatrix());
  const ZeQuaternion q = rig.joint(0).mQuat;
  EXPECT_NEAR(q.w, 1.0f, 1e-6f);
  EXPECT_LT(std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z), 1e-6f);
}

TEST(LimbSolver, RootHookMovesTheRootNotTheHint) {
  // The hook gets the end joint with the target frame in its world matrix and
  // the root position; a moved root is solved from, the hint point stays
  // where it was, and the target-direction solvers read a moved target back.
  std::mt19937 random(4242);
  for (const u8 type : {15, 16, 5, 22, 17, 18}) {
    const LimbTestType& t = limbTestType(type);
    SCOPED_TRACE(int(type));
    SolverRig rig;
    const LimbTestCase c = seedLimbCase(&rig, t, random);
    LimbTestGeometry g = limbTestGeometry(rig, t, c.base);
    LimbTestHookUnit hook;
    // Small moves keep the goal within the seeded reach margins.
    hook.mRootMove = {0.01f, -0.015f, 0.012f};
    // The chain-target limb does not read the target back, so its world
    // matrix would keep the hook's change: it is left alone there.
    if (t.joints == 3) hook.mTargetMove = {0.005f, 0.01f, -0.008f};
    const Eigen::Vector3d rootIn = g.root;
    {
      LimbTestLend lend(rig, hook);
      limbTestSolve(hook, type, rig.n, c.base);
    }
    ASSERT_EQ(hook.mCalls, 1);
    EXPECT_EQ(hook.mTarget, &limbTestEnd(rig, t));
    EXPECT_LT((solverTestVec(hook.mRootIn) - rootIn).norm(), 1e-5);
    EXPECT_LT((solverTestPos(jointTestMatrix(hook.mTargetWorld)) - g.target).norm(), 1e-5);
    expectRotNear(solverTestRot(jointTestMatrix(hook.mTargetWorld)),
                  jointTestRotation(g.targetQuat) * g.baseRot, "target frame handed to the hook");

    g.root += solverTestVec(hook.mRootMove);
    g.target += solverTestVec(hook.mTargetMove);
    expectLimbReaches(rig, t, c.base, g, c.l1, c.l2);
    if (t.joints == 4) {
      EXPECT_FALSE(rig.joint(0).mTrans == rig.joint(0).mOffset);
    }
  }
}

TEST(LimbSolver, ChainNumbersWrapAt256) {
  // 254 uses 254, 255, 0 (and 1): the same solve as numbers 10 onward.
  for (const LimbTestType& t : kLimbTestTypes) {
    for (const u8 n : {u8(254), u8(255)}) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " n " << int(n));
      std::vector<f32> poses[2];
      for (int k = 0; k < 2; ++k) {
        std::mt19937 random(7);
        SolverRig rig;
        seedLimbCase(&rig, t, random);
        std::mt19937 baseRandom(8);
        const ZeMatrix base = limbTestBase(baseRandom);
        if (k == 1) {
          // Renumber the chain: the holder keeps number 200.
          for (u32 i = 0; i < t.joints; ++i) rig.hand.mMap[u8(10 + i)] = 255;
          for (u32 i = 0; i < t.joints; ++i) {
            rig.joint(i).mNo = u8(n + i);
            rig.hand.mMap[u8(n + i)] = u8(rig.first + i);
          }
          rig.n = n;
        }
        limbTestSolve(rig.unit(), t.type, rig.n, base);
        for (u32 i = 0; i < t.joints; ++i) {
          const uModel::Joint& j = rig.joint(i);
          poses[k].insert(poses[k].end(),
                          {j.mQuat.x, j.mQuat.y, j.mQuat.z, j.mQuat.w, j.mTrans.x, j.mTrans.y, j.mTrans.z});
        }
      }
      EXPECT_EQ(poses[0], poses[1]);
    }
  }
}

TEST(LimbSolver, WritesOnlyTheChainPosesAndTheEndWorldMatrix) {
  std::mt19937 random(99);
  for (const LimbTestType& t : kLimbTestTypes) {
    SCOPED_TRACE(int(t.type));
    SolverRig rig;
    const LimbTestCase c = seedLimbCase(&rig, t, random);
    rig.root().mWorldMat[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    const auto before = solverSnapshot(rig.hand);
    limbTestSolve(rig.unit(), t.type, rig.n, c.base);
    const auto changes = solverChanges(before, solverSnapshot(rig.hand));
    EXPECT_EQ(changes[0], 0u) << "holder joint";
    for (u32 k = 0; k < t.joints; ++k) {
      const u32 allowed = kFieldQuat | kFieldTrans | (k + 1 == t.joints ? u32(kFieldWorld) : 0u);
      EXPECT_EQ(changes[rig.first + k] & ~allowed, 0u) << "joint " << k;
    }
    EXPECT_NE(changes[rig.first + t.joints - 1] & kFieldWorld, 0u) << "the end world matrix holds the target";
  }
}

TEST(LimbSolver, BadInputLeavesTheChainAsAnimated) {
  // Missing chain joints, a holder-less root (chain-target and
  // target-direction limbs), bones and goal distances below 2^-23, a hint that
  // is zero or along the root-target line, and values that are not numbers:
  // nothing is written, the end's world matrix included.
  enum Fault {
    kMissing0,
    kMissing1,
    kMissing2,
    kMissingLast,
    kNoParent,
    kNoUpper,
    kTinyLower,
    kGoalOnRoot,
    kZeroHint,
    kParallelHint,
    kNanTarget,
    kNanHook
  };
  const Fault faults[] = {kMissing0,  kMissing1,   kMissing2, kMissingLast,  kNoParent,  kNoUpper,
                          kTinyLower, kGoalOnRoot, kZeroHint, kParallelHint, kNanTarget, kNanHook};
  for (const LimbTestType& t : kLimbTestTypes) {
    for (const Fault f : faults) {
      // Lower-bone reach defines a root without a parent (the base matrix).
      if (f == kNoParent && t.fixedReach) continue;
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " fault " << int(f));
      SolverRig rig;
      buildPlainLimb(&rig, t, 0.6f, 0.5f);
      uModel::Joint& end = limbTestEnd(rig, t);
      end.mTrans = {0.0f, 0.0f, -1.0f};
      end.mLength = 0.7f;
      switch (f) {
        case kMissing0:
          rig.hand.mMap[10] = 255;
          break;
        case kMissing1:
          rig.hand.mMap[11] = 255;
          break;
        case kMissing2:
          rig.hand.mMap[12] = 255;
          break;
        case kMissingLast:
          rig.hand.mMap[u8(10 + t.joints - 1)] = 255;
          break;
        case kNoParent:
          rig.joint(0).mParent = 255;
          break;
        case kNoUpper:
          rig.joint(1).mOffset = {};
          break;
        case kTinyLower:
          end.mOffset = {1e-8f, 0.0f, 0.0f};
          break;
        case kGoalOnRoot:
          // At lower-bone reach the root is put where the target falls.
          if (t.fixedReach) rig.joint(0).mOffset = {0.0f, 0.0f, -0.5f};
          end.mLength = 0.0f;
          break;
        case kZeroHint:
          rig.joint(0).mTrans = {};
          break;
        case kParallelHint:
          rig.joint(0).mTrans = {0.0f, 0.0f, 2.0f};
          break;
        case kNanTarget:
          end.mQuat.y = std::nanf("");
          break;
        case kNanHook:
          break;
      }
      const auto before = solverSnapshot(rig.hand);
      if (f == kNanHook) {
        LimbTestHookUnit hook;
        hook.mRootMove = {std::nanf(""), 0.0f, 0.0f};
        LimbTestLend lend(rig, hook);
        limbTestSolve(hook, t.type, rig.n, ZeMatrix());
      } else {
        limbTestSolve(rig.unit(), t.type, rig.n, ZeMatrix());
      }
      const auto changes = solverChanges(before, solverSnapshot(rig.hand));
      for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i], 0u) << "joint " << i;
      if (f != kNanTarget) {
        EXPECT_TRUE(solverAllFinite(rig.hand));
      }
    }
  }
  // Without a parent, lower-bone reach works in the base matrix.
  SolverRig rig;
  buildSolverRig(&rig, 17, 10, {{0.1f, 0.2f, 0.0f}, {-0.6f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}});
  rig.joint(0).mTrans = {0.0f, 1.0f, 0.0f};
  rig.joint(2).mTrans = {0.0f, 0.0f, -1.0f};
  std::mt19937 random(5);
  const ZeMatrix base = limbTestBase(random);
  limbTestSolve(rig.unit(), 17, rig.n, base);
  const Eigen::Matrix4d m = jointTestMatrix(base);
  EXPECT_LT((rigPos(rig, 0, base) - limbTestPoint({0.1f, 0.2f, 0.0f}, m)).norm(), 1e-5);
  const Eigen::Vector3d target = solverTestPos(m) + Eigen::Vector3d(0.0, 0.0, -0.5);
  EXPECT_LT((rigPos(rig, 2, base) - target).norm(), 1e-4);
}
