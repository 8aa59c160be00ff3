// Leg solvers with a hinge hint or pole point (types 7-10, 54) and with a
// helper joint on the upper or lower bone (types 11-14): seeded goals checked
// by forward kinematics recomputed in double precision, the straight and
// folded limits, the sign and mirror rules, the correctives of the helper
// joints, the ground adjustment's moved goal, what each solver writes, and
// the degenerate chains that stay as animated.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/render/model/uModelSolverTestSupport.h"

namespace {

using HelperIkVec = Eigen::Vector3d;
using HelperIkMat = Eigen::Matrix4d;

// Bone lengths of the rigs (upper bone, lower bone; the helper legs split one
// of them into helper and main joint offsets).
constexpr f32 kHelperIkUpper = 0.45f;
constexpr f32 kHelperIkLower = 0.4f;
constexpr f32 kHelperIkHelperPart = 0.15f;  // helper joint's share of its bone
// Reach tolerance: 1e-4 of the limb length; bones kept to 1e-5 relative.
constexpr double kHelperIkReachTol = 1e-4 * (kHelperIkUpper + kHelperIkLower);
constexpr double kHelperIkBoneTol = 1e-5;
constexpr double kHelperIkPi = 3.14159265358979323846;

enum HelperIkKind { kHelperIkHinge, kHelperIkPole, kHelperIkUpperHelper, kHelperIkLowerHelper };

// The signs and kind of a joint type, as the dispatch table gives them.
struct HelperIkType {
  u8 type;
  HelperIkKind kind;
  f32 hintSign;  // l of the hinge leg, the side sign of the helper legs
  f32 bendSign;  // a of the hinge leg, +1 for the others
};
constexpr HelperIkType kHelperIkTypes[] = {
    {7, kHelperIkHinge, 1, 1},         {8, kHelperIkHinge, -1, 1},       {9, kHelperIkHinge, 1, -1},
    {10, kHelperIkHinge, -1, -1},      {54, kHelperIkPole, 1, 1},        {11, kHelperIkUpperHelper, 1, 1},
    {12, kHelperIkUpperHelper, -1, 1}, {13, kHelperIkLowerHelper, 1, 1}, {14, kHelperIkLowerHelper, -1, 1},
};

bool helperIkFourJoints(HelperIkKind kind) {
  return kind == kHelperIkUpperHelper || kind == kHelperIkLowerHelper;
}

// The rig of a kind: a parent joint (number 200, turned and placed) holding
// the typed root at rootOffset; bones along -y; one more joint after the
// chain that no solver may touch. Chain index k of the bones:
// hinge: root, middle, end; upper helper: hip, helper, knee, foot;
// lower helper: hip, knee, helper, foot.
void buildHelperIkRig(SolverRig* rig, HelperIkKind kind, u8 type, u8 n, f32 upper = kHelperIkUpper,
                      f32 lower = kHelperIkLower) {
  const ZeVector3 parentPos(0.2f, 1.1f, -0.1f);
  const ZeVector3 rootOffset(0.1f, -0.05f, 0.02f);
  std::vector<ZeVector3> bones{rootOffset};
  switch (kind) {
    case kHelperIkHinge:
    case kHelperIkPole:
      bones.insert(bones.end(), {{0, -upper, 0}, {0, -lower, 0}});
      break;
    case kHelperIkUpperHelper:
      bones.insert(bones.end(),
                   {{0, -kHelperIkHelperPart, 0}, {0, -(upper - kHelperIkHelperPart), 0}, {0, -lower, 0}});
      break;
    case kHelperIkLowerHelper:
      bones.insert(bones.end(),
                   {{0, -upper, 0}, {0, -kHelperIkHelperPart, 0}, {0, -(lower - kHelperIkHelperPart), 0}});
      break;
  }
  bones.push_back({0, -0.05f, 0.1f});  // a toe after the chain
  buildSolverRig(rig, type, n, bones, &parentPos);
  rig->root().mQuat = {0.0f, 0.19866933f, 0.0f, 0.98006658f};  // 0.4 rad about y
}

u32 helperIkEnd(HelperIkKind kind) { return helperIkFourJoints(kind) ? 3 : 2; }

// The rigid base matrix of the direct calls: turned and moved.
ZeMatrix helperIkBase() {
  ZeMatrix m;
  ZeMatrix::makeEulerRotation(m, {0.3f, -0.7f, 0.2f}, {1.5f, -0.25f, 2.0f});
  return m;
}

HelperIkVec helperIkPoint(const ZeVector3& p, const HelperIkMat& m) {
  const Eigen::RowVector4d v(p.x, p.y, p.z, 1.0);
  return (v * m).head<3>().transpose();
}
HelperIkVec helperIkDir(const ZeVector3& p, const HelperIkMat& m) {
  const Eigen::RowVector3d v(p.x, p.y, p.z);
  return (v * m.topLeftCorner<3, 3>()).transpose();
}

// What a test knows before the solve, in double precision: parent matrix,
// root point, the animated goal and the hint direction in world space.
struct HelperIkSetUp {
  HelperIkMat parent, goal;
  HelperIkVec root, goalPos, hint;
  HelperIkVec pole;  // the pole point (type 54)
};

HelperIkSetUp helperIkSetUp(SolverRig& rig, const HelperIkType& t, const ZeMatrix& base) {
  HelperIkSetUp s;
  const HelperIkMat b = jointTestMatrix(base);
  s.parent = solverTestLocal(rig.root().mQuat, rig.root().mTrans) * b;
  s.root = helperIkPoint(rig.joint(0).mOffset, s.parent);
  const uModel::Joint& end = rig.joint(helperIkEnd(t.kind));
  s.goal = solverTestLocal(end.mQuat, end.mTrans) * b;
  s.goalPos = solverTestPos(s.goal);
  const ZeVector3 hintValue = rig.joint(0).mTrans * t.hintSign;
  if (t.kind == kHelperIkPole) {
    // The hinge points from the line toward the pole point.
    s.pole = helperIkPoint(hintValue, s.parent);
    const HelperIkVec toPole = s.pole - s.root;
    const HelperIkVec line = (s.root - s.goalPos).normalized();
    s.hint = toPole - line * line.dot(toPole);
  } else {
    s.hint = helperIkDir(hintValue, s.parent);
  }
  return s;
}

// Puts the goal (a world point, the given rotation) on the end joint as a
// model-space pose, and the hint or pole point (world) on the root joint.
void helperIkPlace(SolverRig& rig, const HelperIkType& t, const ZeMatrix& base, const HelperIkVec& goalWorld,
                   const ZeQuaternion& goalQuat, const HelperIkVec& hintWorld) {
  const HelperIkMat toModel = jointTestMatrix(base).inverse();
  const HelperIkVec g =
      (Eigen::RowVector4d(goalWorld.x(), goalWorld.y(), goalWorld.z(), 1.0) * toModel).head<3>();
  uModel::Joint& end = rig.joint(helperIkEnd(t.kind));
  end.mTrans = ZeVector3(f32(g.x()), f32(g.y()), f32(g.z()));
  end.mQuat = goalQuat;
  // Hints are taken in the parent matrix: direction or (pole) point.
  const HelperIkMat parent = solverTestLocal(rig.root().mQuat, rig.root().mTrans) * jointTestMatrix(base);
  const HelperIkMat toParent = parent.inverse();
  HelperIkVec h;
  if (t.kind == kHelperIkPole)
    h = (Eigen::RowVector4d(hintWorld.x(), hintWorld.y(), hintWorld.z(), 1.0) * toParent).head<3>();
  else
    h = (hintWorld.transpose() * toParent.topLeftCorner<3, 3>()).transpose();
  h *= t.hintSign;
  rig.joint(0).mTrans = ZeVector3(f32(h.x()), f32(h.y()), f32(h.z()));
}

void helperIkSolve(SolverRig& rig, const HelperIkType& t, const ZeMatrix& base) {
  uModel& u = rig.unit();
  switch (t.kind) {
    case kHelperIkHinge:
      u.solveLegIkHinge(rig.n, base, t.hintSign, t.bendSign, false);
      break;
    case kHelperIkPole:
      u.solveLegIkHinge(rig.n, base, t.hintSign, t.bendSign, true);
      break;
    case kHelperIkUpperHelper:
      u.solveLegIkUpperHelper(rig.n, t.hintSign, base);
      break;
    case kHelperIkLowerHelper:
      u.solveLegIkLowerHelper(rig.n, t.hintSign, base);
      break;
  }
}

// World pose of chain joint k after the solve.
HelperIkMat helperIkWorld(SolverRig& rig, u32 k, const ZeMatrix& base) {
  return solverTestWorld(rig.hand, rig.first + k, base);
}

// The joint at the bend: middle joint of the hinge leg, knee of the others.
u32 helperIkBendJoint(HelperIkKind kind) { return kind == kHelperIkUpperHelper ? 2 : 1; }

// The side the bend joint must take: the hinge leg toward a * (d x hint)
// with d from goal to root (for the pole point, toward the pole); the helper
// legs toward (-hint) x d.
HelperIkVec helperIkSide(const HelperIkSetUp& s, const HelperIkType& t) {
  const HelperIkVec d = s.root - s.goalPos;
  if (t.kind == kHelperIkPole) return s.hint;
  if (t.kind == kHelperIkHinge) return t.bendSign * d.cross(s.hint);
  return (-s.hint).cross(d);
}

// q turns by angle about x: its rotation is Rx(angle) (rows (1, 0, 0),
// (0, c, s), (0, -s, c), the transpose of Eigen's column form).
void helperIkExpectAboutX(const ZeQuaternion& q, double angle, double tol) {
  const Eigen::Matrix3d rx = Eigen::AngleAxisd(-angle, Eigen::Vector3d::UnitX()).toRotationMatrix();
  EXPECT_LT((jointTestRotation(q) - rx).cwiseAbs().maxCoeff(), tol) << "angle " << angle;
}

void helperIkExpectVec(const ZeVector3& v, const ZeVector3& expected, double tol) {
  EXPECT_NEAR(v.x, expected.x, tol);
  EXPECT_NEAR(v.y, expected.y, tol);
  EXPECT_NEAR(v.z, expected.z, tol);
}

// Knee angle the Parts' law of cosines gives (pi - the inner angle).
double helperIkKneeAngle(double a, double b, double d) {
  return kHelperIkPi - std::acos(std::clamp((a * a + b * b - d * d) / (2 * a * b), -1.0, 1.0));
}

// A seeded reachable goal and hint around a rig, placed on it.
void helperIkSeed(SolverRig& rig, const HelperIkType& t, const ZeMatrix& base, std::mt19937& random,
                  double* dist) {
  const HelperIkSetUp before = helperIkSetUp(rig, t, base);
  const f32 lo = std::fabs(kHelperIkUpper - kHelperIkLower) + 0.03f;
  const f32 hi = kHelperIkUpper + kHelperIkLower - 0.03f;
  const ZeVector3 r(f32(before.root.x()), f32(before.root.y()), f32(before.root.z()));
  const ZeVector3 g = solverTestGoal(random, r, lo, hi);
  HelperIkVec goal(g.x, g.y, g.z);
  HelperIkVec hint;
  do {
    const ZeVector3 dir = solverTestDirection(random);
    hint = HelperIkVec(dir.x, dir.y, dir.z);
  } while (hint.cross((before.root - goal).normalized()).norm() < 0.2);
  if (t.kind == kHelperIkPole) hint = before.root + 0.6 * hint;  // a pole point
  const ZeQuaternion q = jointTestQuat(random);
  helperIkPlace(rig, t, base, goal, q, hint);
  *dist = (before.root - goal).norm();
}

// A unit whose ground adjustment moves and turns the goal by fixed amounts
// and records how it was called.
class HelperIkGroundUnit : public uModel {
public:
  bool adjustFoot(Joint* joint, const ZeVector3* start) override {
    ++mCalls;
    mJointSeen = joint;
    mStart = *start;
    ZeMatrix turned = ZeMatrix::rotationY(0.5f) * joint->mWorldMat;
    turned[3] = {turned[3].x + mShift.x, turned[3].y + mShift.y, turned[3].z + mShift.z, 1.0f};
    joint->mWorldMat = turned;
    return true;
  }
  ZeVector3 mShift{0.05f, 0.08f, -0.04f};
  s32 mCalls = 0;
  Joint* mJointSeen = nullptr;
  ZeVector3 mStart;
};

// Lends a rig's joints to a HelperIkGroundUnit for the length of a test.
struct HelperIkLentUnit {
  explicit HelperIkLentUnit(HandModel& h) {
    unit.mJoint = h.mJoints.data();
    unit.mJointNum = u32(h.mJoints.size());
    unit.mpJointNoMap = h.mMap;
    unit.mFootAdjust = false;
  }
  ~HelperIkLentUnit() {
    unit.mJoint = nullptr;
    unit.mJointNum = 0;
    unit.mpJointNoMap = uModel::sNoJointMap;
  }
  HelperIkGroundUnit unit;
};

}  // namespace

// Every type, seeded goals in reach under a turned and moved base: the end
// reaches the goal with its rotation, bones keep their lengths, the rotations
// stay rotations and the bend joint lies on the side the signs select.
TEST(ModelHelperLegSolver, SeededReachableGoalsAreMetOnTheSelectedSide) {
  const ZeMatrix base = helperIkBase();
  for (const HelperIkType& t : kHelperIkTypes) {
    std::mt19937 random(1900u + t.type);
    for (int i = 0; i < 150; ++i) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " case " << i);
      SolverRig rig;
      buildHelperIkRig(&rig, t.kind, t.type, 30);
      double dist = 0.0;
      helperIkSeed(rig, t, base, random, &dist);
      const HelperIkSetUp s = helperIkSetUp(rig, t, base);
      helperIkSolve(rig, t, base);
      ASSERT_TRUE(solverAllFinite(rig.hand));

      const u32 endK = helperIkEnd(t.kind);
      const HelperIkMat end = helperIkWorld(rig, endK, base);
      EXPECT_LT((solverTestPos(end) - s.goalPos).norm(), kHelperIkReachTol);
      EXPECT_LT((solverTestRot(end) - solverTestRot(s.goal)).cwiseAbs().maxCoeff(), 1e-4);
      // The root stays at its point; the upper-leg helper's hip corrective
      // turns the hip's whole local matrix, translation included.
      const HelperIkVec hip = solverTestPos(helperIkWorld(rig, 0, base));
      if (t.kind != kHelperIkUpperHelper) {
        EXPECT_LT((hip - s.root).norm(), 1e-5);
      }
      for (u32 k = 0; k <= endK; ++k)
        EXPECT_LT(solverTestOrthoError(solverTestRot(helperIkWorld(rig, k, base))), 1e-5);

      const u32 bendK = helperIkBendJoint(t.kind);
      const HelperIkVec bendPos = solverTestPos(helperIkWorld(rig, bendK, base));
      EXPECT_NEAR((bendPos - s.root).norm(), kHelperIkUpper, kHelperIkBoneTol * kHelperIkUpper);
      EXPECT_GT((bendPos - s.root).dot(helperIkSide(s, t).normalized()), 1e-3);
      const HelperIkVec footPos = solverTestPos(end);
      if (t.kind == kHelperIkLowerHelper) {
        // The helper slides: the foot keeps its offset from the helper.
        const HelperIkVec helperPos = solverTestPos(helperIkWorld(rig, 2, base));
        const double foot = kHelperIkLower - kHelperIkHelperPart;
        EXPECT_NEAR((footPos - helperPos).norm(), foot, kHelperIkBoneTol * foot);
      } else {
        EXPECT_NEAR((footPos - bendPos).norm(), kHelperIkLower, kHelperIkBoneTol * kHelperIkLower);
      }
    }
  }
}

// The hinge leg's worked example: with bones along -y, B and C carry their
// offsets as translations, B turns about x alone, A's hint is consumed.
TEST(ModelHelperLegSolver, HingeLegWritesOffsetsAndTurnsAboutX) {
  const ZeMatrix base = helperIkBase();
  std::mt19937 random(77);
  for (const HelperIkType& t : kHelperIkTypes) {
    if (helperIkFourJoints(t.kind)) continue;
    SCOPED_TRACE(int(t.type));
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 5);
    double dist = 0.0;
    helperIkSeed(rig, t, base, random, &dist);
    helperIkSolve(rig, t, base);
    helperIkExpectVec(rig.joint(0).mTrans, rig.joint(0).mOffset, 1e-5);
    helperIkExpectVec(rig.joint(1).mTrans, rig.joint(1).mOffset, 1e-5);
    helperIkExpectVec(rig.joint(2).mTrans, rig.joint(2).mOffset, 1e-5);
    const double middle = t.bendSign * helperIkKneeAngle(kHelperIkUpper, kHelperIkLower, dist);
    helperIkExpectAboutX(rig.joint(1).mQuat, middle, 1e-5);
  }
}

// Types 7/8 and 9/10 bend to opposite sides; 7/10 and 8/9 give the same
// positions with frames a half turn apart about y.
TEST(ModelHelperLegSolver, HingeMirrorPairs) {
  const ZeMatrix base = helperIkBase();
  const HelperIkVec hint(0.3, 0.2, 0.9);
  auto solveType = [&](u8 type, SolverRig* rig) {
    const HelperIkType& t = *std::find_if(std::begin(kHelperIkTypes), std::end(kHelperIkTypes),
                                          [type](const HelperIkType& x) { return x.type == type; });
    buildHelperIkRig(rig, t.kind, t.type, 40);
    const HelperIkVec goal = helperIkSetUp(*rig, t, base).root + HelperIkVec(0.05, -0.6, 0.1);
    // The same animated input for all four: the hint as the root's mTrans.
    helperIkPlace(*rig, {7, kHelperIkHinge, 1, 1}, base, goal, {0, 0, 0, 1}, hint);
    helperIkSolve(*rig, t, base);
  };
  SolverRig r7, r8, r9, r10;
  solveType(7, &r7);
  solveType(8, &r8);
  solveType(9, &r9);
  solveType(10, &r10);
  const HelperIkVec root = solverTestPos(helperIkWorld(r7, 0, base));
  const HelperIkVec end = solverTestPos(helperIkWorld(r7, 2, base));
  auto offLine = [&](SolverRig& r) {
    const HelperIkVec m = solverTestPos(helperIkWorld(r, 1, base));
    const HelperIkVec line = (end - root).normalized();
    return HelperIkVec((m - root) - line * line.dot(m - root));
  };
  EXPECT_GT(offLine(r7).norm(), 0.05);
  EXPECT_LT((offLine(r7) + offLine(r8)).norm(), 1e-5);
  EXPECT_LT((offLine(r9) + offLine(r10)).norm(), 1e-5);
  const Eigen::Matrix3d halfTurnY = Eigen::Vector3d(-1, 1, -1).asDiagonal();
  for (auto [a, b] : {std::pair{&r7, &r10}, std::pair{&r8, &r9}}) {
    for (u32 k = 0; k < 3; ++k) {
      const HelperIkMat wa = helperIkWorld(*a, k, base), wb = helperIkWorld(*b, k, base);
      EXPECT_LT((solverTestPos(wa) - solverTestPos(wb)).norm(), 1e-5) << k;
      if (k < 2) {
        EXPECT_LT((halfTurnY * solverTestRot(wa) - solverTestRot(wb)).cwiseAbs().maxCoeff(), 1e-5) << k;
      }
    }
  }
}

// Goals at and beyond full reach straighten the limb without stretching:
// the end sits at the end of the straight chain toward the goal with the
// goal's rotation, and its world matrix holds that pose.
TEST(ModelHelperLegSolver, AtOrBeyondReachTheLegHangsStraight) {
  const ZeMatrix base;
  // Powers of two so that the full reach is met exactly: bones 0.5 and 0.25.
  for (const HelperIkType& t : kHelperIkTypes) {
    for (const f32 beyond : {0.0f, 0.25f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " beyond " << beyond);
      SolverRig rig;
      buildHelperIkRig(&rig, t.kind, t.type, 60, 0.5f, 0.25f);
      rig.root().mQuat = {0, 0, 0, 1};
      rig.root().mTrans = {0, 2, 0};
      rig.joint(0).mOffset = {0, 0, 0};
      // The helper legs' split bones (0.15 + 0.35, 0.15 + 0.1) add up to
      // 0.5 and 0.25 exactly in floats, so beyond 0 is exactly full reach.
      const f32 goalY = 2.0f - 0.75f - beyond;
      helperIkPlace(rig, t, base, HelperIkVec(0, goalY, 0), {0.0f, 0.0f, 0.38941833f, 0.92106099f},
                    HelperIkVec(1, 0, 0));
      if (t.kind == kHelperIkPole) rig.joint(0).mTrans = {0.0f, -0.5f, 1.0f};  // pole beside the line
      const HelperIkSetUp s = helperIkSetUp(rig, t, base);
      helperIkSolve(rig, t, base);
      ASSERT_TRUE(solverAllFinite(rig.hand));
      const u32 endK = helperIkEnd(t.kind);
      const HelperIkMat end = helperIkWorld(rig, endK, base);
      EXPECT_LT((solverTestPos(end) - HelperIkVec(0, 2.0 - 0.75, 0)).norm(), 1e-6);
      EXPECT_LT((solverTestRot(end) - solverTestRot(s.goal)).cwiseAbs().maxCoeff(), 1e-6);
      EXPECT_LT((jointTestMatrix(rig.joint(endK).mWorldMat) - end).cwiseAbs().maxCoeff(), 1e-6);
      for (u32 k = 1; k < endK; ++k) {
        const ZeQuaternion& q = rig.joint(k).mQuat;
        EXPECT_NEAR(std::fabs(q.w), 1.0, 1e-6) << "joint " << k << " bent";
        helperIkExpectVec(rig.joint(k).mTrans, rig.joint(k).mOffset, 1e-6);
      }
      helperIkExpectVec(rig.joint(0).mTrans, rig.joint(0).mOffset, 1e-6);
    }
  }
}

// Goals nearer than |l1 - l2| fold: the bend is a half turn, the root angle
// 0 when the upper bone is longer and a half turn when it is shorter; the
// end still takes the goal through its local translation.
TEST(ModelHelperLegSolver, NearGoalsFoldTheLeg) {
  const ZeMatrix base;
  struct Case {
    f32 upper, lower;
  };
  for (const HelperIkType& t : kHelperIkTypes) {
    for (const Case c : {Case{0.5f, 0.25f}, Case{0.25f, 0.5f}}) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << " upper " << c.upper);
      SolverRig rig;
      buildHelperIkRig(&rig, t.kind, t.type, 80, c.upper, c.lower);
      rig.root().mQuat = {0, 0, 0, 1};
      rig.root().mTrans = {0, 2, 0};
      rig.joint(0).mOffset = {0, 0, 0};
      helperIkPlace(rig, t, base, HelperIkVec(0, 1.9, 0), {0, 0, 0, 1}, HelperIkVec(0, 0, 1));
      if (t.kind == kHelperIkPole) rig.joint(0).mTrans = {0.0f, -0.05f, 1.0f};
      helperIkSolve(rig, t, base);
      ASSERT_TRUE(solverAllFinite(rig.hand));
      const u32 bendK = helperIkBendJoint(t.kind);
      // The bend joint goes toward the goal (root angle 0) or away from it.
      const HelperIkVec bendPos = solverTestPos(helperIkWorld(rig, bendK, base));
      const double expectedY = c.upper > c.lower ? 2.0 - c.upper : 2.0 + c.upper;
      EXPECT_LT((bendPos - HelperIkVec(0, expectedY, 0)).norm(), 1e-5);
      if (t.kind == kHelperIkHinge || t.kind == kHelperIkPole)
        helperIkExpectAboutX(rig.joint(1).mQuat, t.bendSign * kHelperIkPi, 1e-6);
      EXPECT_LT(
          (solverTestPos(helperIkWorld(rig, helperIkEnd(t.kind), base)) - HelperIkVec(0, 1.9, 0)).norm(),
          1e-5);
    }
  }
}

// Side -1 of the helper legs is side +1 with the hip's hint negated, and
// only the hint's direction counts.
TEST(ModelHelperLegSolver, HelperLegSideIsTheNegatedHint) {
  const ZeMatrix base = helperIkBase();
  for (const HelperIkType& t : kHelperIkTypes) {
    if (!helperIkFourJoints(t.kind) || t.hintSign > 0) continue;
    SCOPED_TRACE(int(t.type));
    std::mt19937 random(5);
    SolverRig minus, plus, scaled;
    buildHelperIkRig(&minus, t.kind, t.type, 12);
    double dist = 0.0;
    helperIkSeed(minus, t, base, random, &dist);
    const HelperIkType positive{u8(t.type - 1), t.kind, 1, 1};
    for (SolverRig* r : {&plus, &scaled}) {
      buildHelperIkRig(r, t.kind, positive.type, 12);
      for (u32 k = 0; k < 4; ++k) {
        r->joint(k).mQuat = minus.joint(k).mQuat;
        r->joint(k).mTrans = minus.joint(k).mTrans;
      }
    }
    plus.joint(0).mTrans = -minus.joint(0).mTrans;
    scaled.joint(0).mTrans = minus.joint(0).mTrans * -3.5f;
    helperIkSolve(minus, t, base);
    helperIkSolve(plus, positive, base);
    helperIkSolve(scaled, positive, base);
    for (u32 k = 0; k < 4; ++k) {
      EXPECT_EQ(0, std::memcmp(&minus.joint(k).mQuat, &plus.joint(k).mQuat, sizeof(ZeQuaternion))) << k;
      EXPECT_TRUE(minus.joint(k).mTrans == plus.joint(k).mTrans) << k;
      EXPECT_LT((helperIkWorld(minus, k, base) - helperIkWorld(scaled, k, base)).cwiseAbs().maxCoeff(), 1e-5)
          << k;
    }
  }
}

// The upper-leg helper: the hip's local matrix carries -0.2 x the knee angle
// about the parent's x axis (translation included), the helper bends 0.35 x
// the knee angle about its own x at its offset, and a straight leg gets
// neither.
TEST(ModelHelperLegSolver, UpperHelperCorrectivesFollowTheKneeAngle) {
  const ZeMatrix base = helperIkBase();
  const HelperIkType t{11, kHelperIkUpperHelper, 1, 1};
  std::mt19937 random(11);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 90);
    double dist = 0.0;
    helperIkSeed(rig, t, base, random, &dist);
    const HelperIkSetUp s = helperIkSetUp(rig, t, base);
    helperIkSolve(rig, t, base);
    const double knee = helperIkKneeAngle(kHelperIkUpper, kHelperIkLower, dist);
    helperIkExpectAboutX(rig.joint(1).mQuat, 0.35 * knee, 2e-5);
    helperIkExpectVec(rig.joint(1).mTrans, rig.joint(1).mOffset, 1e-6);
    // The hip's translation is its offset turned about the parent's x.
    const double c = -0.2 * knee;
    const ZeVector3 off = rig.joint(0).mOffset;
    helperIkExpectVec(rig.joint(0).mTrans,
                      ZeVector3(off.x, f32(off.y * std::cos(c) - off.z * std::sin(c)),
                                f32(off.y * std::sin(c) + off.z * std::cos(c))),
                      2e-6);
    // Without the corrective the hip frame is the thigh frame: x the hinge
    // axis (perpendicular to the hip-goal line), -y toward the knee.
    const Eigen::Matrix3d undo = Eigen::AngleAxisd(c, Eigen::Vector3d::UnitX()).toRotationMatrix();  // Rx(-c)
    const Eigen::Matrix3d thigh = jointTestRotation(rig.joint(0).mQuat) * undo * solverTestRot(s.parent);
    const HelperIkVec kneePos = solverTestPos(helperIkWorld(rig, 2, base));
    EXPECT_LT((HelperIkVec(thigh.row(1)) - (s.root - kneePos) / kHelperIkUpper).norm(), 2e-5);
    EXPECT_NEAR(HelperIkVec(thigh.row(0)).dot((s.root - s.goalPos).normalized()), 0.0, 1e-5);
    EXPECT_GT(HelperIkVec(thigh.row(0)).dot(-s.hint), 0.0);
  }
}

// The lower-leg helper: up to 50 degrees the knee takes the whole angle and
// the helper sits on the lower-leg line at its offset; above, 70 percent of
// the excess moves to the helper, which bends 95 percent of it, and the
// foot still reaches the goal with its offset as local translation.
TEST(ModelHelperLegSolver, LowerHelperSplitsTheKneeAboveFiftyDegrees) {
  const ZeMatrix base = helperIkBase();
  const HelperIkType t{13, kHelperIkLowerHelper, 1, 1};
  std::mt19937 random(13);
  int split = 0, whole = 0;
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 100);
    double dist = 0.0;
    helperIkSeed(rig, t, base, random, &dist);
    const HelperIkSetUp s = helperIkSetUp(rig, t, base);
    helperIkSolve(rig, t, base);
    const double knee = helperIkKneeAngle(kHelperIkUpper, kHelperIkLower, dist);
    const double limit = 0.8726646;
    const double excess = knee > limit ? knee - limit : 0.0;
    if (std::fabs(knee - limit) < 1e-4) continue;  // too near the limit for float angles
    (excess > 0 ? split : whole)++;
    helperIkExpectAboutX(rig.joint(1).mQuat, knee - 0.7 * excess, 2e-5);
    helperIkExpectVec(rig.joint(1).mTrans, rig.joint(1).mOffset, 1e-6);
    helperIkExpectAboutX(rig.joint(2).mQuat, 0.95 * excess, 2e-5);
    helperIkExpectVec(rig.joint(3).mTrans, rig.joint(3).mOffset, 2e-6);
    EXPECT_LT((solverTestPos(helperIkWorld(rig, 3, base)) - s.goalPos).norm(), kHelperIkReachTol);
    if (excess == 0.0) helperIkExpectVec(rig.joint(2).mTrans, rig.joint(2).mOffset, 2e-6);
  }
  EXPECT_GT(split, 5);
  EXPECT_GT(whole, 5);
}

// A goal the ground adjustment moves and turns is the goal: the end joint
// ends on it with the turned rotation; the adjustment is asked once, with
// the end joint and the root point.
TEST(ModelHelperLegSolver, GroundAdjustedGoalIsTheGoal) {
  const ZeMatrix base = helperIkBase();
  for (const HelperIkType& t : kHelperIkTypes) {
    SCOPED_TRACE(int(t.type));
    std::mt19937 random(3u + t.type);
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 70);
    HelperIkLentUnit lent(rig.hand);
    HelperIkGroundUnit& u = lent.unit;
    // A seeded goal that stays in reach once moved.
    HelperIkSetUp s;
    double moved = 0.0;
    do {
      double dist = 0.0;
      helperIkSeed(rig, t, base, random, &dist);
      s = helperIkSetUp(rig, t, base);
      moved = (s.root - s.goalPos - solverTestVec(u.mShift)).norm();
    } while (moved < 0.1 || moved > 0.8);
    switch (t.kind) {
      case kHelperIkHinge:
      case kHelperIkPole:
        u.solveLegIkHinge(rig.n, base, t.hintSign, t.bendSign, t.kind == kHelperIkPole);
        break;
      case kHelperIkUpperHelper:
        u.solveLegIkUpperHelper(rig.n, t.hintSign, base);
        break;
      case kHelperIkLowerHelper:
        u.solveLegIkLowerHelper(rig.n, t.hintSign, base);
        break;
    }
    const u32 endK = helperIkEnd(t.kind);
    EXPECT_EQ(u.mCalls, 1);
    EXPECT_EQ(u.mJointSeen, &rig.joint(endK));
    EXPECT_LT((solverTestVec(u.mStart) - s.root).norm(), 1e-5);
    const Eigen::Matrix3d turnY = Eigen::AngleAxisd(-0.5, Eigen::Vector3d::UnitY()).toRotationMatrix();
    const HelperIkMat end = helperIkWorld(rig, endK, base);
    EXPECT_LT((solverTestPos(end) - (s.goalPos + solverTestVec(u.mShift))).norm(), kHelperIkReachTol);
    // The bend joint stays in the plane of the moved line and the hinge: the
    // hint, or for the pole point d0 x (e - r) with d0 from the animated goal.
    const HelperIkVec d = s.root - solverTestPos(end);
    HelperIkVec h = s.hint;
    if (t.kind == kHelperIkPole) h = (s.root - s.goalPos).cross(s.pole - s.root);
    const HelperIkVec hinge = (h - d * (d.dot(h) / d.squaredNorm())).normalized();
    const HelperIkVec bendPos = solverTestPos(helperIkWorld(rig, helperIkBendJoint(t.kind), base));
    EXPECT_NEAR((bendPos - s.root).dot(hinge), 0.0, 1e-5);
    EXPECT_LT((solverTestRot(end) - turnY * solverTestRot(s.goal)).cwiseAbs().maxCoeff(), 1e-4);
  }
}

// The pole point is taken against the animated goal: a ground move along
// the pole direction does not turn the bend plane away from the pole.
TEST(ModelHelperLegSolver, PolePointBendsTowardThePole) {
  const ZeMatrix base;
  const HelperIkType t{54, kHelperIkPole, 1, 1};
  for (const HelperIkVec& pole :
       {HelperIkVec(0.4, 0.9, 1.0), HelperIkVec(-0.8, 0.7, 0.3), HelperIkVec(0.2, 1.6, -1.0)}) {
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 20);
    const HelperIkSetUp before = helperIkSetUp(rig, t, base);
    const HelperIkVec goal = before.root + HelperIkVec(0.1, -0.6, 0.05);
    helperIkPlace(rig, t, base, goal, {0, 0, 0, 1}, pole);
    const HelperIkSetUp s = helperIkSetUp(rig, t, base);
    helperIkSolve(rig, t, base);
    const HelperIkVec mid = solverTestPos(helperIkWorld(rig, 1, base));
    EXPECT_GT((mid - s.root).dot(s.hint.normalized()), 0.05);
    // In the plane of the line and the pole.
    const HelperIkVec normal = (s.root - goal).cross(pole - s.root).normalized();
    EXPECT_NEAR((mid - s.root).dot(normal), 0.0, 1e-5);
  }
}

// Chains numbered from 254 wrap to 255, 0 and 1, with the same result as
// the same rig numbered elsewhere.
TEST(ModelHelperLegSolver, JointNumbersWrap) {
  const ZeMatrix base = helperIkBase();
  for (const HelperIkType& t : kHelperIkTypes) {
    SCOPED_TRACE(int(t.type));
    SolverRig wrapped, plain;
    buildHelperIkRig(&wrapped, t.kind, t.type, 254);
    buildHelperIkRig(&plain, t.kind, t.type, 17);
    std::mt19937 a(9), b(9);
    double dist = 0.0;
    helperIkSeed(wrapped, t, base, a, &dist);
    helperIkSeed(plain, t, base, b, &dist);
    helperIkSolve(wrapped, t, base);
    helperIkSolve(plain, t, base);
    for (u32 k = 0; k <= helperIkEnd(t.kind); ++k) {
      EXPECT_EQ(0, std::memcmp(&wrapped.joint(k).mQuat, &plain.joint(k).mQuat, sizeof(ZeQuaternion))) << k;
      EXPECT_TRUE(wrapped.joint(k).mTrans == plain.joint(k).mTrans) << k;
    }
    EXPECT_NE(wrapped.joint(1).mQuat.w, 1.0f) << "not solved";
  }
}

// Each solver writes the local poses of its chain and the end joint's world
// matrix, nothing else: not the parent, not the joint after the chain, no
// scale, offset, type or flag.
TEST(ModelHelperLegSolver, WritesOnlyItsChain) {
  const ZeMatrix base = helperIkBase();
  for (const HelperIkType& t : kHelperIkTypes) {
    SCOPED_TRACE(int(t.type));
    std::mt19937 random(21);
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 150);
    double dist = 0.0;
    helperIkSeed(rig, t, base, random, &dist);
    for (uModel::Joint& j : rig.hand.mJoints) {
      j.mScale = {1.5f, 0.5f, 2.0f};
      j.mWorldMat[3] = {7, 7, 7, 1};
    }
    const std::vector<SolverJointState> before = solverSnapshot(rig.hand);
    helperIkSolve(rig, t, base);
    const std::vector<u32> changed = solverChanges(before, solverSnapshot(rig.hand));
    const u32 endK = helperIkEnd(t.kind);
    EXPECT_EQ(changed[0], 0u) << "parent";
    for (u32 k = 0; k <= endK; ++k) {
      const u32 allowed = kFieldQuat | kFieldTrans | (k == endK ? kFieldWorld : 0u);
      EXPECT_EQ(changed[rig.first + k] & ~allowed, 0u) << k;
      EXPECT_NE(changed[rig.first + k] & kFieldQuat, 0u) << k;
    }
    EXPECT_EQ(changed[rig.first + endK + 1], 0u) << "joint after the chain";
  }
}

// The joint pass reaches these solvers for their types with their signs.
TEST(ModelHelperLegSolver, JointPassRunsEachTypeWithItsSigns) {
  for (const HelperIkType& t : kHelperIkTypes) {
    SCOPED_TRACE(int(t.type));
    std::mt19937 random(31u + t.type);
    SolverRig rig;
    buildHelperIkRig(&rig, t.kind, t.type, 44);
    double dist = 0.0;
    const ZeMatrix base;
    helperIkSeed(rig, t, base, random, &dist);
    const HelperIkSetUp s = helperIkSetUp(rig, t, base);
    solverRunJointPass(rig);
    EXPECT_LT((solverTestPos(helperIkWorld(rig, helperIkEnd(t.kind), base)) - s.goalPos).norm(),
              kHelperIkReachTol);
    const HelperIkVec bendPos = solverTestPos(helperIkWorld(rig, helperIkBendJoint(t.kind), base));
    EXPECT_GT((bendPos - s.root).dot(helperIkSide(s, t).normalized()), 1e-3);
  }
}

// Chains that cannot be solved stay as animated and nothing becomes NaN or
// infinite: goal on the root, bones or goal distance below 2^-23, a zero
// hint, a hint along the root-goal line, a pole point on that line.
TEST(ModelHelperLegSolver, DegenerateChainsStayAsAnimated) {
  enum Fault { kGoalOnRoot, kGoalTooNear, kZeroUpper, kTinyLower, kZeroHint, kParallelHint, kMissingJoint };
  const char* const names[] = {"goal on root", "goal too near", "zero upper",   "tiny lower",
                               "zero hint",    "parallel hint", "missing joint"};
  for (const HelperIkType& t : kHelperIkTypes) {
    for (const Fault f :
         {kGoalOnRoot, kGoalTooNear, kZeroUpper, kTinyLower, kZeroHint, kParallelHint, kMissingJoint}) {
      SCOPED_TRACE(testing::Message() << "type " << int(t.type) << ", " << names[f]);
      SolverRig rig;
      buildHelperIkRig(&rig, t.kind, t.type, 120);
      rig.root().mQuat = {0, 0, 0, 1};
      rig.root().mTrans = {0, 2, 0};
      rig.joint(0).mOffset = {0, 0, 0};
      const ZeMatrix base;
      const u32 endK = helperIkEnd(t.kind);
      uModel::Joint& end = rig.joint(endK);
      end.mTrans = {0.0f, 1.5f, 0.0f};
      end.mQuat = {0.0f, 0.6f, 0.0f, 0.8f};
      // A hint across the line (a pole point beside it for type 54).
      rig.joint(0).mTrans =
          t.kind == kHelperIkPole ? ZeVector3(0.0f, -0.2f, 1.0f) : ZeVector3(0.0f, 0.0f, 1.0f);
      switch (f) {
        case kGoalOnRoot:
          end.mTrans = {0.0f, 2.0f, 0.0f};
          break;
        case kGoalTooNear:
          end.mTrans = {0.0f, 2.0f, 5e-8f};
          break;
        case kZeroUpper:
          for (u32 k = 1; k <= helperIkBendJoint(t.kind); ++k) rig.joint(k).mOffset = {0, 0, 0};
          break;
        case kTinyLower:
          for (u32 k = helperIkBendJoint(t.kind) + 1; k <= endK; ++k) rig.joint(k).mOffset = {0, -3e-8f, 0};
          break;
        case kZeroHint:
          rig.joint(0).mTrans = {0, 0, 0};
          break;
        case kParallelHint:
          // Along the line; for the pole point, a point on the line.
          rig.joint(0).mTrans =
              t.kind == kHelperIkPole ? ZeVector3(0.0f, -0.3f, 0.0f) : ZeVector3(0.0f, 0.7f, 0.0f);
          break;
        case kMissingJoint:
          rig.hand.mMap[u8(rig.n + endK)] = 255;
          break;
      }
      const std::vector<SolverJointState> before = solverSnapshot(rig.hand);
      helperIkSolve(rig, t, base);
      EXPECT_TRUE(solverAllFinite(rig.hand));
      const std::vector<u32> changed = solverChanges(before, solverSnapshot(rig.hand));
      for (u32 i = 0; i < changed.size(); ++i)
        EXPECT_EQ(changed[i] & (kFieldQuat | kFieldTrans), 0u) << "joint " << i;
    }
  }
}
