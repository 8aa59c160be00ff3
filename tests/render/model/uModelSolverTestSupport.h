// Rigs and forward kinematics for the tests of the helper-joint solvers: a
// chain of joints built on HandModel in a few lines, the joint world poses
// recomputed with Eigen in double precision from the written mQuat, mTrans
// and parents, snapshots to see which joints and fields a solver wrote, and
// seeded goal points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <eigen3/Eigen/Dense>
#include <random>
#include <vector>

#include "tests/render/model/uModelJointTestSupport.h"

// One chain joint of a rig: its bind offset from the parent (the bone) and,
// optionally, a starting pose.
struct SolverRigBone {
  ZeVector3 offset;
  ZeVector3 trans;
  ZeQuaternion quat;
};

// A rig: an optional root joint (array index 0, number rootNo) holding the
// chain, then the chain joints numbered n, n + 1, ... (modulo 256), each the
// child of the one before. The first chain joint carries the solver type.
struct SolverRig {
  HandModel hand;
  bool hasRoot = false;
  u32 first = 0;  // array index of the typed joint
  u8 n = 0;

  uModel& unit() { return hand.mUnit; }
  uModel::Joint& joint(u32 k) { return hand.mJoints[first + k]; }  // k-th chain joint
  uModel::Joint& root() { return hand.mJoints[0]; }
};

// Builds the rig: with rootPos given, a root joint at that translation
// (identity rotation) numbered rootNo, and the chain under it; otherwise the
// typed joint is a root. Bone k's offset is also its starting mTrans, so the
// animated pose is the bind pose unless the test sets it.
inline void buildSolverRig(SolverRig* rig, u8 type, u8 n, const std::vector<ZeVector3>& offsets,
                           const ZeVector3* rootPos = nullptr, u8 rootNo = 200) {
  std::vector<u8> parents, numbers;
  rig->hasRoot = rootPos != nullptr;
  if (rig->hasRoot) {
    parents.push_back(255);
    numbers.push_back(rootNo);
  }
  rig->first = u32(parents.size());
  rig->n = n;
  for (u32 k = 0; k < offsets.size(); ++k) {
    parents.push_back(k == 0 ? (rig->hasRoot ? u8(0) : u8(255)) : u8(rig->first + k - 1));
    numbers.push_back(u8(n + k));
  }
  rig->hand.build(parents, numbers);
  if (rig->hasRoot) rig->root().mTrans = *rootPos;
  for (u32 k = 0; k < offsets.size(); ++k) {
    uModel::Joint& j = rig->joint(k);
    j.mOffset = offsets[k];
    j.mTrans = offsets[k];
    j.mLength = offsets[k].length();
  }
  rig->joint(0).mType = type;
  rig->unit().mFootAdjust = false;
}

// A leg with bones along -y (hip, knee, ankle, foot): hip offset hipPos,
// thigh and shin of the given lengths, foot offset (0, -0.05, 0.1). The hip
// is a root joint unless rootPos gives it a parent.
inline void buildLegRig(SolverRig* rig, u8 type, u8 n, const ZeVector3& hipPos = {0.1f, 1.0f, 0.0f},
                        f32 thigh = 0.45f, f32 shin = 0.45f, const ZeVector3* rootPos = nullptr) {
  buildSolverRig(rig, type, n, {hipPos, {0, -thigh, 0}, {0, -shin, 0}, {0, -0.05f, 0.1f}}, rootPos);
}

// A three-joint limb with bones along x under a root at rootPos: upper joint
// offset (0.1, 0, 0), then two bones of the given lengths along -x (side +1)
// or +x (side -1).
inline void buildLimbAxisXRig(SolverRig* rig, u8 type, u8 n, f32 side, const ZeVector3& rootPos = {0, 1, 0},
                              f32 upper = 0.45f, f32 lower = 0.45f) {
  const f32 s = side > 0.0f ? -1.0f : 1.0f;
  buildSolverRig(rig, type, n, {{0.1f, 0, 0}, {s * upper, 0, 0}, {s * lower, 0, 0}}, &rootPos);
}

// Lends the rig's joints, number map and model to another unit (a test's
// own uModel subclass, e.g. one overriding adjustFoot or onLimbSolve), and
// takes them back so that unit's destructor frees nothing of them.
inline void solverLend(HandModel& h, uModel& unit) {
  unit.mpModel = &h.mModel;
  unit.mJoint = h.mJoints.data();
  unit.mJointNum = u32(h.mJoints.size());
  unit.mpJointNoMap = h.mMap;
  unit.mFootAdjust = h.mUnit.mFootAdjust;
}
inline void solverTakeBack(uModel& unit) {
  unit.mpModel = nullptr;
  unit.mJoint = nullptr;
  unit.mJointNum = 0;
  unit.mpJointNoMap = uModel::sNoJointMap;
}

// --- forward kinematics in double precision ---

// The engine's local matrix of q and t (row vectors), computed in double
// from the quaternion as written: not renormalised, so a solver that writes a
// quaternion of the wrong length shows it as a scaled bone.
inline Eigen::Matrix4d solverTestLocal(const ZeQuaternion& q, const ZeVector3& t) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  const double x2 = x + x, y2 = y + y, z2 = z + z;
  Eigen::Matrix4d m;
  m << 1.0 - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2, 0.0,  //
      x * y2 - w * z2, 1.0 - (x * x2 + z * z2), y * z2 + w * x2, 0.0,    //
      x * z2 + w * y2, y * z2 - w * x2, 1.0 - (x * x2 + y * y2), 0.0,    //
      t.x, t.y, t.z, 1.0;
  return m;
}

// World pose of joint index j: L(j) x L(parent) x ... x base.
inline Eigen::Matrix4d solverTestWorld(const HandModel& h, u32 j, const ZeMatrix& base = ZeMatrix::identity()) {
  Eigen::Matrix4d w = Eigen::Matrix4d::Identity();
  for (u32 index = j, steps = 0; index < h.mJoints.size() && steps < 256; ++steps) {
    const uModel::Joint& joint = h.mJoints[index];
    w = w * solverTestLocal(joint.mQuat, joint.mTrans);
    index = joint.mParent;
  }
  return w * jointTestMatrix(base);
}

inline Eigen::Vector3d solverTestPos(const Eigen::Matrix4d& w) { return w.block<1, 3>(3, 0).transpose(); }
inline Eigen::Matrix3d solverTestRot(const Eigen::Matrix4d& w) { return w.topLeftCorner<3, 3>(); }
inline Eigen::Vector3d solverTestVec(const ZeVector3& v) { return {v.x, v.y, v.z}; }
// Row r (an axis) of a world pose.
inline Eigen::Vector3d solverTestAxis(const Eigen::Matrix4d& w, int r) { return w.block<1, 3>(r, 0).transpose(); }

// The world position of a chain joint of the rig.
inline Eigen::Vector3d rigPos(SolverRig& rig, u32 k, const ZeMatrix& base = ZeMatrix::identity()) {
  return solverTestPos(solverTestWorld(rig.hand, rig.first + k, base));
}

// Largest deviation of R from a rotation (|R R^T - I| and |det R - 1|).
inline double solverTestOrthoError(const Eigen::Matrix3d& r) {
  const double e = (r * r.transpose() - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff();
  return std::max(e, std::fabs(r.determinant() - 1.0));
}

// Distance of point p from the line through a and b.
inline double solverTestLineDistance(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
  const Eigen::Vector3d d = (b - a).normalized();
  const Eigen::Vector3d v = p - a;
  return (v - d * v.dot(d)).norm();
}

// --- snapshots: which fields a solver wrote ---

struct SolverJointState {
  ZeQuaternion quat;
  ZeVector3 trans, offset, scale;
  ZeMatrix world;
  u8 attr, parent, type, no;
};

inline std::vector<SolverJointState> solverSnapshot(const HandModel& h) {
  std::vector<SolverJointState> s;
  for (const uModel::Joint& j : h.mJoints)
    s.push_back({j.mQuat, j.mTrans, j.mOffset, j.mScale, j.mWorldMat, j.mAttr, j.mParent, j.mType, j.mNo});
  return s;
}

// Bits of what changed in one joint between two snapshots.
enum SolverField : u32 {
  kFieldQuat = 1,
  kFieldTrans = 2,
  kFieldWorld = 4,
  kFieldAttr = 8,
  kFieldOther = 16,  // offset, scale, parent, type or number
};

inline bool solverSameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

inline u32 solverChanged(const SolverJointState& a, const SolverJointState& b) {
  u32 bits = 0;
  if (!solverSameBits(&a.quat, &b.quat, sizeof(ZeQuaternion))) bits |= kFieldQuat;
  if (!solverSameBits(&a.trans, &b.trans, 3 * sizeof(f32))) bits |= kFieldTrans;  // the spare w is not a pose
  if (!solverSameBits(&a.world, &b.world, sizeof(ZeMatrix))) bits |= kFieldWorld;
  if (a.attr != b.attr) bits |= kFieldAttr;
  if (!solverSameBits(&a.offset, &b.offset, sizeof(ZeVector3)) || !solverSameBits(&a.scale, &b.scale, sizeof(ZeVector3)) ||
      a.parent != b.parent || a.type != b.type || a.no != b.no)
    bits |= kFieldOther;
  return bits;
}

// Per joint (array order), the fields that differ between two snapshots.
inline std::vector<u32> solverChanges(const std::vector<SolverJointState>& before,
                                      const std::vector<SolverJointState>& after) {
  std::vector<u32> c(before.size(), 0);
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) c[i] = solverChanged(before[i], after[i]);
  return c;
}

// True when every written pose and world matrix of the rig is finite.
inline bool solverAllFinite(const HandModel& h) {
  for (const uModel::Joint& j : h.mJoints) {
    const f32 v[] = {j.mQuat.x, j.mQuat.y, j.mQuat.z, j.mQuat.w, j.mTrans.x, j.mTrans.y, j.mTrans.z};
    for (f32 x : v)
      if (!std::isfinite(x)) return false;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (!std::isfinite(j.mWorldMat[r][c])) return false;
  }
  return true;
}

// --- seeded goals ---

// A point at distance in [minDist, maxDist] from centre in a seeded
// direction; each value drawn into its own variable.
inline ZeVector3 solverTestGoal(std::mt19937& random, const ZeVector3& centre, f32 minDist, f32 maxDist) {
  std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<f32> span(minDist, maxDist);
  ZeVector3 d;
  f32 len = 0.0f;
  do {
    const f32 x = unit(random);
    const f32 y = unit(random);
    const f32 z = unit(random);
    d = ZeVector3(x, y, z);
    len = d.length();
  } while (len < 0.1f || len > 1.0f);
  const f32 r = span(random);
  return centre + d * (r / len);
}

// A seeded direction of unit length perpendicular-ish to nothing in
// particular (for hints); each component drawn into its own variable.
inline ZeVector3 solverTestDirection(std::mt19937& random) {
  std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
  ZeVector3 d;
  f32 len = 0.0f;
  do {
    const f32 x = unit(random);
    const f32 y = unit(random);
    const f32 z = unit(random);
    d = ZeVector3(x, y, z);
    len = d.length();
  } while (len < 0.1f || len > 1.0f);
  return d * (1.0f / len);
}

// Runs the joint pass's dispatch for the rig (the unit's own local matrix is
// the identity: position and angles zero), so a test reaches the solver as
// the game does.
inline void solverRunJointPass(SolverRig& rig) { rig.unit().updateLocalMatrix(); }
