// Solves per second of the two-bone leg (joint types 3, 4) and the limb
// with bones along x (types 55, 56), foot adjustment off, with a reachable
// and an out-of-reach goal, beside a hand-written analytic two-bone solve on
// Eigen that takes the same inputs (ancestor pose, base matrix, offsets,
// hint, goal) and produces the same local poses; and the heap allocations
// per solve, which must be none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <eigen3/Eigen/Dense>
#include <eigen3/Eigen/Geometry>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"

namespace {

// A root joint (an ancestor with its own pose) and the chain numbered 10,
// 11, ... under it; the unit borrows the joints and the number map.
struct SolverBenchRig {
  static constexpr u8 kFirstNo = 10;
  rModel mModel;
  std::vector<uModel::Joint> mJoints;
  u8 mMap[256];
  uModel mUnit;
  ZeMatrix mBase;
  // The animated pose every solve starts from (the animation rewrites it
  // every frame; the solvers overwrite it).
  std::vector<ZeQuaternion> mQuat;
  std::vector<ZeVector3> mTrans;
  bool mLeg = true;
  f32 mSide = 1.0f;
  u8 mType = 0;  // another solver's type (0: the leg or the limb along x)

  SolverBenchRig(bool leg, f32 side, bool reachable) : mLeg(leg), mSide(side) {
    for (u8& e : mMap) e = 255;
    const u32 chain = leg ? 4 : 3;
    mJoints = std::vector<uModel::Joint>(chain + 1);
    mJoints[0].mNo = 200;
    mMap[200] = 0;
    for (u32 k = 0; k < chain; ++k) {
      uModel::Joint& j = mJoints[k + 1];
      j.mParent = u8(k);
      j.mNo = u8(kFirstNo + k);
      mMap[kFirstNo + k] = u8(k + 1);
    }
    mJoints[0].mQuat = {0.0f, 0.0998334f, 0.0f, 0.9950042f};  // 11.5 degrees about y
    mJoints[0].mTrans = {0.0f, 1.0f, 0.0f};
    const f32 s = leg ? 0.0f : -side;
    const ZeVector3 bone = leg ? ZeVector3(0.0f, -0.45f, 0.0f) : ZeVector3(s * 0.45f, 0.0f, 0.0f);
    mJoints[1].mOffset = {0.1f, 0.0f, 0.05f};
    mJoints[1].mTrans = {0.1f, 0.0f, 1.0f};  // the hint
    mJoints[2].mOffset = bone;
    mJoints[3].mOffset = bone;
    if (leg) {
      mJoints[4].mOffset = {0.0f, -0.05f, 0.1f};
      mJoints[4].mQuat = {0.0499792f, 0.0f, 0.0f, 0.9987503f};
    }
    // The goal on joint n + 2, in model space.
    mJoints[3].mQuat = {0.0f, 0.0f, 0.0998334f, 0.9950042f};
    mJoints[3].mTrans = reachable ? ZeVector3(0.2f, 0.35f, 0.2f) : ZeVector3(0.3f, -0.9f, 0.1f);
    mBase = ZeMatrix::rotationY(0.7f);
    mBase[3] = {3.0f, 0.0f, -2.0f, 1.0f};
    mModel.mJointNum = u32(mJoints.size());
    mUnit.mpModel = &mModel;
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = u32(mJoints.size());
    mUnit.mpJointNoMap = mMap;
    mUnit.mFootAdjust = false;
    for (const uModel::Joint& j : mJoints) {
      mQuat.push_back(j.mQuat);
      mTrans.push_back(j.mTrans);
    }
  }
  // The chain of another solver's type under the same root: bones down and
  // a little aside, off every bend axis of the axis-typed legs (or
  // along -side x for the limb kinds that expect it), the helper or foot
  // bone of a four-joint chain, the hint (0, 0, 1), and the goal as the
  // kind reads it (a model-space pose on its end joint, or a direction and
  // a distance on it), at 0.7 or 2 times the reach.
  SolverBenchRig(u8 type, bool reachable) : mType(type) {
    const uModel::SolverCall call = uModel::getSolverCall(type);
    mSide = call.mSign[0];
    for (u8& e : mMap) e = 255;
    const u32 chain = call.mChain;
    mJoints = std::vector<uModel::Joint>(chain + 1);
    mJoints[0].mNo = 200;
    mMap[200] = 0;
    for (u32 k = 0; k < chain; ++k) {
      uModel::Joint& j = mJoints[k + 1];
      j.mParent = u8(k);
      j.mNo = u8(kFirstNo + k);
      mMap[kFirstNo + k] = u8(k + 1);
    }
    mJoints[0].mQuat = {0.0f, 0.0998334f, 0.0f, 0.9950042f};
    mJoints[0].mTrans = {0.0f, 1.0f, 0.0f};
    const bool alongX = call.mSolver == uModel::kSolverTwoBoneLimb ||
                        call.mSolver == uModel::kSolverTargetLimb ||
                        call.mSolver == uModel::kSolverTargetLimbFixedReach;
    const bool direction = alongX;
    const ZeVector3 dir =
        alongX ? ZeVector3(mSide > 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f)
               : ZeVector3(0.1f, -1.0f, 0.05f) * (1.0f / ZeVector3(0.1f, -1.0f, 0.05f).length());
    mJoints[1].mOffset = {0.1f, 0.0f, 0.05f};
    mJoints[1].mTrans = {0.0f, 0.0f, 1.0f};
    u32 end = 3;
    if (chain == 3) {
      mJoints[2].mOffset = dir * 0.45f;
      mJoints[3].mOffset = dir * 0.45f;
    } else if (call.mSolver == uModel::kSolverLegIkUpperHelper) {
      mJoints[2].mOffset = dir * 0.15f;
      mJoints[3].mOffset = dir * 0.3f;
      mJoints[4].mOffset = dir * 0.45f;
      end = 4;
    } else if (call.mSolver == uModel::kSolverLegIkLowerHelper) {
      mJoints[2].mOffset = dir * 0.45f;
      mJoints[3].mOffset = dir * 0.15f;
      mJoints[4].mOffset = dir * 0.3f;
      end = 4;
    } else if (call.mSolver == uModel::kSolverTwoBoneLimb) {
      mJoints[2].mOffset = dir * 0.45f;
      mJoints[3].mOffset = {0.3f, -0.2f, 0.1f};
      mJoints[4].mOffset = dir * 0.45f;
      end = 4;
    } else {  // the ankle chain: hip, knee, ankle, foot
      mJoints[2].mOffset = dir * 0.45f;
      mJoints[3].mOffset = dir * 0.45f;
      mJoints[4].mOffset = {0.0f, -0.05f, 0.1f};
      end = call.mSolver == uModel::kSolverLegIkAxisAnkle ? 4 : 3;
    }
    const f32 reach = 0.9f * (reachable ? 0.7f : 2.0f);
    const ZeVector3 down = ZeVector3(0.3f, -0.9f, 0.3f) * (1.0f / ZeVector3(0.3f, -0.9f, 0.3f).length());
    if (direction) {
      mJoints[end].mTrans = down;
      mJoints[end].mLength = reach;
    } else {
      const ZeVector3 rootPos = ZeVector3(0.0f, 1.0f, 0.0f) + mJoints[1].mOffset;
      mJoints[end].mTrans = rootPos + down * reach;
      mJoints[end].mQuat = {0.0f, 0.0f, 0.0998334f, 0.9950042f};
    }
    mBase = ZeMatrix::rotationY(0.7f);
    mBase[3] = {3.0f, 0.0f, -2.0f, 1.0f};
    mModel.mJointNum = u32(mJoints.size());
    mUnit.mpModel = &mModel;
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = u32(mJoints.size());
    mUnit.mpJointNoMap = mMap;
    mUnit.mFootAdjust = false;
    for (const uModel::Joint& j : mJoints) {
      mQuat.push_back(j.mQuat);
      mTrans.push_back(j.mTrans);
    }
  }
  ~SolverBenchRig() {
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
  }
  void restore() {
    for (size_t i = 0; i < mJoints.size(); ++i) {
      mJoints[i].mQuat = mQuat[i];
      mJoints[i].mTrans = mTrans[i];
    }
  }
  void solve() {
    if (mType) {
      solveType();
      return;
    }
    if (mLeg)
      mUnit.solveLegIk(mBase, kFirstNo, mSide);
    else
      mUnit.solveLimbIkAxisX(mBase, kFirstNo, mSide);
  }
  // The call the joint pass makes for the type.
  void solveType() {
    const uModel::SolverCall c = uModel::getSolverCall(mType);
    const u8 n = kFirstNo;
    switch (c.mSolver) {
      case uModel::kSolverLegIk:
        mUnit.solveLegIk(mBase, n, c.mSign[0]);
        break;
      case uModel::kSolverLimbIkAxisX:
        mUnit.solveLimbIkAxisX(mBase, n, c.mSign[0]);
        break;
      case uModel::kSolverTwoBoneLimb:
        mUnit.solveTwoBoneLimb(n, mBase, c.mSign[0]);
        break;
      case uModel::kSolverTargetLimb:
        mUnit.solveTargetLimb(n, mBase, c.mSign[0], c.mFlag);
        break;
      case uModel::kSolverTargetLimbFixedReach:
        mUnit.solveTargetLimbFixedReach(n, mBase, c.mSign[0], c.mFlag);
        break;
      case uModel::kSolverLegIkHinge:
        mUnit.solveLegIkHinge(n, mBase, c.mSign[0], c.mSign[1], c.mFlag);
        break;
      case uModel::kSolverLegIkUpperHelper:
        mUnit.solveLegIkUpperHelper(n, c.mSign[0], mBase);
        break;
      case uModel::kSolverLegIkLowerHelper:
        mUnit.solveLegIkLowerHelper(n, c.mSign[0], mBase);
        break;
      case uModel::kSolverLegIkAxis:
        mUnit.solveLegIkAxis(n, mBase, mType);
        break;
      case uModel::kSolverLegIkAxisAnkle:
        mUnit.solveLegIkAxisAnkle(n, mBase, mType);
        break;
      case uModel::kSolverNone:
        break;
    }
  }
  // True when the solve changed the chain's pose (the goal was taken).
  bool posed() const {
    for (size_t i = 1; i < mJoints.size(); ++i)
      if (std::memcmp(&mJoints[i].mQuat, &mQuat[i], sizeof(ZeQuaternion)) != 0) return true;
    return false;
  }
};

// ------------------------------------------------------------ the reference

using Iso = Eigen::Isometry3f;
using Vec = Eigen::Vector3f;

Iso eigenPose(const ZeQuaternion& q, const ZeVector3& t) {
  Iso m = Iso::Identity();
  m.linear() = Eigen::Quaternionf(q.w, q.x, q.y, q.z).toRotationMatrix();
  m.translation() = Vec(t.x, t.y, t.z);
  return m;
}

Iso eigenBase(const ZeMatrix& b) {
  Iso m = Iso::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.linear()(c, r) = b[r][c];  // row vectors: the transpose
  m.translation() = Vec(b[3].x, b[3].y, b[3].z);
  return m;
}

Vec eigenVec(const ZeVector3& v) { return {v.x, v.y, v.z}; }

// The same inputs as the solver reads, copied into Eigen types once.
struct EigenSolveInput {
  Iso base, root, footLocal;
  Vec upperOffset, hint, middleOffset, endOffset;
  ZeQuaternion goalQuat;
  ZeVector3 goalTrans;
  f32 side = 1.0f;
  bool leg = true;
};

struct EigenSolveOutput {
  Eigen::Quaternionf quat[4];
  Vec trans[4];
};

// Axes of the bent frame: the two columns a and b turned by t in their plane.
void eigenTurn(f32 t, const Vec& a, const Vec& b, Vec* outA, Vec* outB) {
  const f32 c = std::cos(t), s = std::sin(t);
  *outA = c * a + s * b;
  *outB = -s * a + c * b;
}

void eigenLocal(const Iso& parent, const Iso& world, Eigen::Quaternionf* q, Vec* t) {
  const Iso local = parent.inverse(Eigen::Isometry) * world;
  *q = Eigen::Quaternionf(local.linear());
  *t = local.translation();
}

void eigenSolve(const ZeQuaternion& rootQuat, const ZeVector3& rootTrans, const EigenSolveInput& in,
                EigenSolveOutput* out) {
  constexpr f32 kEps = 1.1920929e-7f;
  const Iso p = in.base * eigenPose(rootQuat, rootTrans);
  const Vec a = p * in.upperOffset;
  const Vec h = p.linear() * (in.leg ? Vec(in.side * in.hint) : in.hint);
  const Iso g = in.base * eigenPose(in.goalQuat, in.goalTrans);
  const Vec pole = a + h.cross(a - g.translation());
  const Iso goal = in.leg ? g * in.footLocal.inverse(Eigen::Isometry) : g;
  const Vec u = a - goal.translation();
  const f32 d = u.norm(), l1 = in.middleOffset.norm(), l2 = in.endOffset.norm();
  if (d < kEps || l1 < kEps || l2 < kEps) return;
  const bool reachable = l1 + l2 > d;
  const f32 c1 = std::clamp((l1 * l1 - l2 * l2 + d * d) / (2 * l1 * d), -1.0f, 1.0f);
  const f32 c2 = std::clamp((l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2), -1.0f, 1.0f);
  const f32 pi = 3.1415927f;
  f32 first = 0, second = 0;
  Vec v = in.leg ? Vec((-h).cross(u)) : Vec((a - pole).cross(u));
  Vec r = u.cross(v);
  if (v.norm() < kEps || r.norm() < kEps) return;
  const Vec un = u / d;
  v.normalize();
  r.normalize();
  Iso upperW = Iso::Identity(), middleW = Iso::Identity();
  if (in.leg) {
    if (reachable) {
      first = -f32(std::acos(double(c1)));
      second = pi - f32(std::acos(double(c2)));
    }
    Vec y, z;
    eigenTurn(first, un, v, &y, &z);
    upperW.linear() << r, y, z;
    upperW.translation() = a;
    eigenTurn(first + second, un, v, &y, &z);
    middleW.linear() << r, y, z;
  } else {
    const f32 s = in.side;
    first = s < 0 ? pi : 0.0f;
    if (reachable) {
      const f32 a1 = f32(std::acos(double(c1))), a2 = f32(std::acos(double(c2)));
      first = s > 0 ? -a1 : pi + a1;
      second = s > 0 ? pi - a2 : -(pi - a2);
    }
    Vec x, y;
    eigenTurn(first, un, s * v, &x, &y);
    upperW.linear() << x, y, s * r;
    upperW.translation() = a;
    eigenTurn(first + second, un, s * v, &x, &y);
    middleW.linear() << x, y, s * r;
  }
  middleW.translation() = upperW * in.middleOffset;
  Iso endW = goal;
  if (!reachable) endW.translation() = middleW * in.endOffset;
  eigenLocal(p, upperW, &out->quat[0], &out->trans[0]);
  eigenLocal(upperW, middleW, &out->quat[1], &out->trans[1]);
  eigenLocal(middleW, endW, &out->quat[2], &out->trans[2]);
  if (in.leg) {
    out->quat[3] = Eigen::Quaternionf(in.footLocal.linear());
    out->trans[3] = in.footLocal.translation();
  }
}

EigenSolveInput eigenInput(const SolverBenchRig& rig) {
  EigenSolveInput in;
  in.base = eigenBase(rig.mBase);
  in.upperOffset = eigenVec(rig.mJoints[1].mOffset);
  in.hint = eigenVec(rig.mTrans[1]);
  in.middleOffset = eigenVec(rig.mJoints[2].mOffset);
  in.endOffset = eigenVec(rig.mJoints[3].mOffset);
  in.goalQuat = rig.mQuat[3];
  in.goalTrans = rig.mTrans[3];
  in.side = rig.mSide;
  in.leg = rig.mLeg;
  in.footLocal = rig.mLeg ? eigenPose(rig.mQuat[4], rig.mJoints[4].mOffset) : Iso::Identity();
  return in;
}

// ------------------------------------------------------------------ cases

struct SolverBenchCase {
  const char* name;
  bool leg;
  f32 side;
  bool reachable;
};

constexpr SolverBenchCase kCases[] = {
    {"type3_reach", true, 1.0f, true},    {"type3_far", true, 1.0f, false},
    {"type4_reach", true, -1.0f, true},   {"type4_far", true, -1.0f, false},
    {"type55_reach", false, -1.0f, true}, {"type55_far", false, -1.0f, false},
    {"type56_reach", false, 1.0f, true},  {"type56_far", false, 1.0f, false},
};

[[noreturn]] void solverBenchFail(const std::string& what) {
  std::fprintf(stderr, "ModelSolverBench: %s\n", what.c_str());
  std::exit(1);
}

// Both sides give the same local poses before anything is timed.
void checkSameOutput(const SolverBenchCase& c) {
  SolverBenchRig rig(c.leg, c.side, c.reachable);
  rig.solve();
  EigenSolveOutput out;
  eigenSolve(rig.mQuat[0], rig.mTrans[0], eigenInput(rig), &out);
  const u32 chain = c.leg ? 4 : 3;
  for (u32 k = 0; k < chain; ++k) {
    const uModel::Joint& j = rig.mJoints[k + 1];
    const Eigen::Quaternionf q(j.mQuat.w, j.mQuat.x, j.mQuat.y, j.mQuat.z);
    const f32 dot = std::fabs(q.dot(out.quat[k]));
    const f32 dt = (eigenVec(j.mTrans) - out.trans[k]).norm();
    if (!(dot > 1.0f - 1e-5f) || !(dt < 1e-4f))
      solverBenchFail(std::string(c.name) + ": our pose of chain joint " + std::to_string(k) +
                      " differs from the Eigen solve");
  }
}

void BM_Solver(benchmark::State& state, SolverBenchCase c) {
  SolverBenchRig rig(c.leg, c.side, c.reachable);
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    rig.restore();
    rig.solve();
    benchmark::DoNotOptimize(rig.mJoints.data());
    benchmark::ClobberMemory();
  }
  state.counters["heap_allocs_per_solve"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

void BM_EigenTwoBone(benchmark::State& state, SolverBenchCase c) {
  SolverBenchRig rig(c.leg, c.side, c.reachable);
  const EigenSolveInput in = eigenInput(rig);
  EigenSolveOutput out;
  for (auto _ : state) {
    rig.restore();  // the same copy of the animated pose as ours
    eigenSolve(rig.mJoints[0].mQuat, rig.mJoints[0].mTrans, in, &out);
    benchmark::DoNotOptimize(&out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// Another solver's type on its chain, timed beside the same Eigen two-bone
// solve of the leg (shown for information: those solvers add their own
// rules to the two-bone solve, so the outputs differ).
void BM_SolverType(benchmark::State& state, u8 type, bool reachable) {
  SolverBenchRig rig(type, reachable);
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    rig.restore();
    rig.solve();
    benchmark::DoNotOptimize(rig.mJoints.data());
    benchmark::ClobberMemory();
  }
  state.counters["heap_allocs_per_solve"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  for (const SolverBenchCase& c : kCases) {
    checkSameOutput(c);
    benchmark::RegisterBenchmark((std::string("BM_Solver/") + c.name).c_str(), BM_Solver, c)->Repetitions(5);
    benchmark::RegisterBenchmark((std::string("BM_EigenTwoBone/") + c.name).c_str(), BM_EigenTwoBone, c)
        ->Repetitions(5);
  }
  std::vector<std::string> others;
  for (u32 type = 0; type < 256; ++type) {
    const uModel::SolverCall call = uModel::getSolverCall(u8(type));
    if (call.mSolver == uModel::kSolverNone || call.mSolver == uModel::kSolverLegIk ||
        call.mSolver == uModel::kSolverLimbIkAxisX)
      continue;
    for (const bool reachable : {true, false}) {
      SolverBenchRig probe(u8(type), reachable);
      probe.solve();
      if (!probe.posed()) solverBenchFail("type " + std::to_string(type) + " left its chain as animated");
      const std::string name = "BM_SolverType/type" + std::to_string(type) + (reachable ? "_reach" : "_far");
      benchmark::RegisterBenchmark(name.c_str(), BM_SolverType, u8(type), reachable)->Repetitions(5);
      others.push_back(name);
    }
  }
  benchmark::Initialize(&argc, argv);
  std::vector<BenchRatio> ratios;
  std::vector<BenchCounterLimit> limits;
  for (const std::string& name : others) {
    const bool reach = name.ends_with("_reach");
    ratios.push_back({name + "/repeats:5",
                      std::string("BM_EigenTwoBone/type3_") + (reach ? "reach" : "far") + "/repeats:5", 0.0,
                      name.substr(14) + ": solve vs the leg's Eigen two-bone solve (information)"});
    limits.push_back(
        {name + "/repeats:5", "heap_allocs_per_solve", 0, name.substr(14) + ": heap allocations per solve"});
  }
  for (const SolverBenchCase& c : kCases) {
    const std::string ours = std::string("BM_Solver/") + c.name + "/repeats:5";
    ratios.push_back({ours, std::string("BM_EigenTwoBone/") + c.name + "/repeats:5", 1.0 / 1.5,
                      std::string(c.name) + ": solve vs the analytic Eigen two-bone solve"});
    limits.push_back(
        {ours, "heap_allocs_per_solve", 0, std::string(c.name) + ": heap allocations per solve"});
    if (!c.reachable) {
      // The out-of-reach solve straightens the limb without the angles: it
      // must beat the reachable solve of the same type.
      const std::string reach = std::string("BM_Solver/") + c.name;
      ratios.push_back({ours, reach.substr(0, reach.size() - 3) + "reach/repeats:5", 1.0,
                        std::string(c.name) + ": out of reach vs reachable"});
    }
  }
  return runBenchmarksWithRatios(ratios, limits);
}
