// The joint pass's solver dispatch over every helper-joint type: each type
// of the table reaches its solver and poses a chain with a reachable goal;
// degenerate chains of every solver are never written with NaN or infinity.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/render/model/uModelSolverTestSupport.h"

namespace {

// How a solver kind reads its goal: a model-space pose on a chain joint, or
// a unit direction (mTrans) and a distance (mLength) from the chain's holder
// on the end joint.
enum DispatchGoal : u8 { kDispatchGoalPose, kDispatchGoalDirection };

struct DispatchKind {
  uModel::Solver solver;
  u32 chain;      // joints in the chain
  u32 goalJoint;  // chain index carrying the goal
  DispatchGoal goal;
  bool boneAlongX;  // bones along -side x (else down, slightly oblique)
};

const DispatchKind kDispatchKinds[] = {
    {uModel::kSolverLegIk, 4, 2, kDispatchGoalPose, false},
    {uModel::kSolverLimbIkAxisX, 3, 2, kDispatchGoalPose, true},
    {uModel::kSolverTwoBoneLimb, 4, 3, kDispatchGoalDirection, true},
    {uModel::kSolverTargetLimb, 3, 2, kDispatchGoalDirection, true},
    {uModel::kSolverTargetLimbFixedReach, 3, 2, kDispatchGoalDirection, true},
    {uModel::kSolverLegIkHinge, 3, 2, kDispatchGoalPose, false},
    {uModel::kSolverLegIkUpperHelper, 4, 3, kDispatchGoalPose, false},
    {uModel::kSolverLegIkLowerHelper, 4, 3, kDispatchGoalPose, false},
    {uModel::kSolverLegIkAxis, 3, 2, kDispatchGoalPose, false},
    {uModel::kSolverLegIkAxisAnkle, 4, 3, kDispatchGoalPose, false},
};

const DispatchKind* dispatchKind(uModel::Solver s) {
  for (const DispatchKind& k : kDispatchKinds)
    if (k.solver == s) return &k;
  return nullptr;
}

// What the probe saw during one joint pass.
struct DispatchSeen {
  u32 calls = 0;
  uModel::Solver solver = uModel::kSolverNone;
  u8 n = 0;
  u8 type = 0;
};
DispatchSeen gDispatchSeen;

void dispatchProbe(uModel*, const uModel::SolverCall& call, u8 n, u8 type, const ZeMatrix&) {
  ++gDispatchSeen.calls;
  gDispatchSeen.solver = call.mSolver;
  gDispatchSeen.n = n;
  gDispatchSeen.type = type;
}

// Installs the probe for one test and takes it away again.
class SolverDispatch : public ::testing::Test {
protected:
  void SetUp() override {
    gDispatchSeen = {};
    uModel::sSolverProbe = dispatchProbe;
  }
  void TearDown() override { uModel::sSolverProbe = nullptr; }
};

constexpr f32 kDispatchUpper = 0.45f;
constexpr f32 kDispatchLower = 0.4f;
constexpr f32 kDispatchHelperPart = 0.15f;

// The rig of a type: a holder joint at (0, 1, 0) and the chain under it,
// numbered from n; four-joint chains get a short extra bone where the
// kind keeps one (helper joint or foot). Hint (0, 0, 1) on the typed joint.
void buildDispatchRig(SolverRig* rig, u8 type, u8 n, const DispatchKind& k, f32 side) {
  const ZeVector3 holder(0.0f, 1.0f, 0.0f);
  const ZeVector3 down = ZeVector3(0.1f, -1.0f, 0.05f) * (1.0f / ZeVector3(0.1f, -1.0f, 0.05f).length());
  const ZeVector3 dir = k.boneAlongX ? ZeVector3(side > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f) : down;
  std::vector<ZeVector3> bones{{0.1f, -0.05f, 0.02f}};
  if (k.chain == 3) {
    bones.insert(bones.end(), {dir * kDispatchUpper, dir * kDispatchLower});
  } else if (k.solver == uModel::kSolverLegIk || k.solver == uModel::kSolverLegIkAxisAnkle) {
    bones.insert(bones.end(), {dir * kDispatchUpper, dir * kDispatchLower, {0.0f, -0.05f, 0.1f}});
  } else if (k.solver == uModel::kSolverLegIkUpperHelper) {
    bones.insert(bones.end(), {dir * kDispatchHelperPart, dir * (kDispatchUpper - kDispatchHelperPart),
                               dir * kDispatchLower});
  } else if (k.solver == uModel::kSolverLegIkLowerHelper) {
    bones.insert(bones.end(), {dir * kDispatchUpper, dir * kDispatchHelperPart,
                               dir * (kDispatchLower - kDispatchHelperPart)});
  } else {  // the chain-target limb: its third joint is off the bones
    bones.insert(bones.end(), {dir * kDispatchUpper, {0.3f, -0.2f, 0.1f}, dir * kDispatchLower});
  }
  buildSolverRig(rig, type, n, bones, &holder);
  rig->joint(0).mTrans = {0.0f, 0.0f, 1.0f};
}

// A reachable goal: 0.7 of the reach from the typed joint, forward and down.
void placeDispatchGoal(SolverRig& rig, const DispatchKind& k) {
  const f32 reach = (kDispatchUpper + kDispatchLower) * 0.7f;
  const ZeVector3 dir = ZeVector3(0.3f, -0.9f, 0.3f) * (1.0f / ZeVector3(0.3f, -0.9f, 0.3f).length());
  uModel::Joint& g = rig.joint(k.goalJoint);
  if (k.goal == kDispatchGoalDirection) {
    g.mTrans = dir;
    g.mLength = reach;
  } else {
    const ZeVector3 root = ZeVector3(0.0f, 1.0f, 0.0f) + rig.joint(0).mOffset;
    g.mTrans = root + dir * reach;
    g.mQuat = {0.0f, 0.0f, 0.0998334f, 0.9950042f};
  }
}

// Every type of the table, and no other, reaches exactly one solve of its
// kind, with the chain's first number; the solve changes the chain's pose.
TEST_F(SolverDispatch, EveryTableTypeReachesItsSolverAndPosesTheChain) {
  u32 covered = 0;
  for (u32 type = 0; type < 256; ++type) {
    const uModel::SolverCall call = uModel::getSolverCall(u8(type));
    if (call.mSolver == uModel::kSolverNone) {
      SolverRig rig;
      buildSolverRig(&rig, u8(type), 40, {{0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.4f, 0}, {0, -0.05f, 0.1f}});
      const auto before = solverSnapshot(rig.hand);
      gDispatchSeen = {};
      solverRunJointPass(rig);
      EXPECT_EQ(gDispatchSeen.calls, 0u) << type;
      const auto changes = solverChanges(before, solverSnapshot(rig.hand));
      for (u32 c : changes) EXPECT_EQ(c, 0u) << type;
      continue;
    }
    const DispatchKind* kind = dispatchKind(call.mSolver);
    ASSERT_NE(kind, nullptr) << "type " << type << " dispatches to a solver this test does not know";
    EXPECT_EQ(call.mChain, kind->chain) << type;
    ++covered;
    for (const u8 n : {u8(40), u8(254)}) {
      SolverRig rig;
      buildDispatchRig(&rig, u8(type), n, *kind, call.mSign[0]);
      placeDispatchGoal(rig, *kind);
      const auto before = solverSnapshot(rig.hand);
      gDispatchSeen = {};
      solverRunJointPass(rig);
      EXPECT_EQ(gDispatchSeen.calls, 1u) << type;
      EXPECT_EQ(gDispatchSeen.solver, call.mSolver) << type;
      EXPECT_EQ(gDispatchSeen.n, n) << type;
      EXPECT_EQ(gDispatchSeen.type, type);
      const auto changes = solverChanges(before, solverSnapshot(rig.hand));
      u32 posed = 0;
      for (u32 j = 0; j < kind->chain; ++j) posed |= changes[rig.first + j] & (kFieldQuat | kFieldTrans);
      EXPECT_NE(posed, 0u) << "type " << type << " n " << int(n) << " left its chain as it was";
      EXPECT_EQ(changes[0] & ~u32(kFieldWorld), 0u) << type;  // the holder is not the solver's
      EXPECT_TRUE(solverAllFinite(rig.hand)) << type;
    }
  }
  EXPECT_EQ(covered, 2u + 2u + 2u + 4u + 2u + 5u + 2u + 2u + 12u + 6u);
}

// A missing chain joint anywhere in the chain: the pass skips the solver.
TEST_F(SolverDispatch, MissingChainJointSkipsTheSolver) {
  for (const DispatchKind& k : kDispatchKinds) {
    u8 type = 0;
    for (u32 t = 0; t < 256 && !type; ++t)
      if (uModel::getSolverCall(u8(t)).mSolver == k.solver) type = u8(t);
    for (u32 missing = 1; missing < k.chain; ++missing) {
      SolverRig rig;
      buildDispatchRig(&rig, type, 250, k, uModel::getSolverCall(type).mSign[0]);
      placeDispatchGoal(rig, k);
      rig.hand.mMap[u8(250 + missing)] = 255;
      const auto before = solverSnapshot(rig.hand);
      gDispatchSeen = {};
      solverRunJointPass(rig);
      EXPECT_EQ(gDispatchSeen.calls, 0u) << int(type) << " missing " << missing;
      for (u32 c : solverChanges(before, solverSnapshot(rig.hand))) EXPECT_EQ(c, 0u) << int(type);
    }
  }
}

// Degenerate chains for every type of the table: zero or tiny bones, goals
// on the root or far beyond float range, zero or parallel hints, NaN and
// infinite goals, seeded in magnitude. A solver may leave a joint as it
// was (NaN input stays NaN) but never writes a value that is not finite.
TEST_F(SolverDispatch, DegenerateRigsNeverWriteNanOrInfinity) {
  enum Fault : u8 {
    kGoalAtRoot,
    kZeroUpper,
    kZeroLower,
    kTinyBones,
    kZeroHint,
    kHintAlongGoal,
    kNanGoal,
    kInfGoal,
    kHugeGoal,
    kZeroGoalRotation,
    kZeroDistance,
    kCount
  };
  std::mt19937 random(7719);
  std::uniform_real_distribution<f32> scale(-30.0f, 30.0f);
  u32 cases = 0;
  for (u32 type = 0; type < 256; ++type) {
    const uModel::SolverCall call = uModel::getSolverCall(u8(type));
    if (call.mSolver == uModel::kSolverNone) continue;
    const DispatchKind& k = *dispatchKind(call.mSolver);
    for (u8 f = 0; f < kCount; ++f) {
      const f32 magnitude = std::ldexp(1.0f, int(scale(random)));  // 2^-30 .. 2^30
      SolverRig rig;
      buildDispatchRig(&rig, u8(type), 100, k, call.mSign[0]);
      placeDispatchGoal(rig, k);
      uModel::Joint& goal = rig.joint(k.goalJoint);
      const ZeVector3 root = ZeVector3(0.0f, 1.0f, 0.0f) + rig.joint(0).mOffset;
      switch (f) {
        case kGoalAtRoot:
          if (k.goal == kDispatchGoalPose)
            goal.mTrans = root;
          else
            goal.mLength = 0.0f;
          break;
        case kZeroUpper:
          rig.joint(1).mOffset = {0, 0, 0};
          break;
        case kZeroLower:
          rig.joint(k.chain - 1).mOffset = {0, 0, 0};
          break;
        case kTinyBones:
          for (u32 j = 1; j < k.chain; ++j) rig.joint(j).mOffset = rig.joint(j).mOffset * 1e-9f;
          break;
        case kZeroHint:
          rig.joint(0).mTrans = {0, 0, 0};
          break;
        case kHintAlongGoal:
          rig.joint(0).mTrans =
              k.goal == kDispatchGoalPose ? (goal.mTrans - root) * magnitude : goal.mTrans * magnitude;
          break;
        case kNanGoal:
          goal.mTrans.y = std::numeric_limits<f32>::quiet_NaN();
          break;
        case kInfGoal:
          goal.mTrans.x = std::numeric_limits<f32>::infinity();
          break;
        case kHugeGoal:
          goal.mTrans = goal.mTrans * 3e37f;
          goal.mLength = 3e37f;
          break;
        case kZeroGoalRotation:
          goal.mQuat = {0, 0, 0, 0};
          break;
        case kZeroDistance:
          goal.mTrans = goal.mTrans * 0.0f;
          goal.mLength = magnitude;
          break;
      }
      const auto before = solverSnapshot(rig.hand);
      solverRunJointPass(rig);
      const auto after = solverSnapshot(rig.hand);
      for (size_t j = 0; j < after.size(); ++j) {
        const f32* was = &before[j].quat.x;
        const f32* now = &after[j].quat.x;
        for (int c = 0; c < 4; ++c)
          if (std::memcmp(&was[c], &now[c], sizeof(f32)) != 0) {
            EXPECT_TRUE(std::isfinite(now[c])) << "type " << type << " fault " << int(f) << " joint " << j;
          }
        const f32* wasT = &before[j].trans.x;
        const f32* nowT = &after[j].trans.x;
        for (int c = 0; c < 3; ++c)
          if (std::memcmp(&wasT[c], &nowT[c], sizeof(f32)) != 0) {
            EXPECT_TRUE(std::isfinite(nowT[c])) << "type " << type << " fault " << int(f) << " joint " << j;
          }
      }
      ++cases;
    }
  }
  EXPECT_EQ(cases, 39u * kCount);
}

}  // namespace
