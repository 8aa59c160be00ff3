// A model unit with a skeleton set up by hand, for the tests of the joint
// pass, the world matrices, the shader parameters and the visibility tests:
// joints, number map, per-layer joint records and the model resource's joint
// tables are owned here and lent to the unit, so no binding is involved.
#pragma once

#include <gtest/gtest.h>

#include <eigen3/Eigen/Dense>
#include <random>
#include <vector>

#include "render/model/uModel.h"
#include "render/resource/rModel.h"

class HandModel {
public:
  HandModel() {
    for (u8& e : mMap) e = 255;
  }
  ~HandModel() { detach(); }
  HandModel(const HandModel&) = delete;
  HandModel& operator=(const HandModel&) = delete;

  // Joints with the given parent indices (255 = root) and numbers; every
  // layer gets its joint records; poses start at the identity.
  void build(const std::vector<u8>& parents, const std::vector<u8>& numbers) {
    detach();
    const u32 n = u32(parents.size());
    mJoints = std::vector<uModel::Joint>(n);
    for (u8& e : mMap) e = 255;
    for (u32 i = 0; i < n; ++i) {
      mJoints[i].mParent = parents[i];
      mJoints[i].mNo = numbers[i];
      mMap[numbers[i]] = u8(i);
    }
    mModel.mJointNum = n;
    mModel.mJointBase.assign(n, ZeMatrix::identity());
    for (auto& layer : mLayerJoints) layer = std::vector<uModel::MotionJoint>(n);
    attach();
  }
  void attach() {
    mUnit.mpModel = &mModel;
    mUnit.mJoint = mJoints.data();
    mUnit.mJointNum = u32(mJoints.size());
    mUnit.mpJointNoMap = mMap;
    for (u32 k = 0; k < uModel::kLayerMax; ++k) mUnit.mMotion[k].mpMotionJoint = mLayerJoints[k].data();
  }
  // Takes everything lent back so the unit's destructor frees nothing of it.
  void detach() {
    mUnit.mpModel = nullptr;
    mUnit.mJoint = nullptr;
    mUnit.mJointNum = 0;
    mUnit.mpJointNoMap = uModel::sNoJointMap;
    for (uModel::Motion& m : mUnit.mMotion) m.mpMotionJoint = nullptr;
    mUnit.mPaletteNum = 0;
    mUnit.mpDynamicVB[0] = mUnit.mpDynamicVB[1] = nullptr;
  }

  rModel mModel;
  std::vector<uModel::Joint> mJoints;
  u8 mMap[256];
  std::vector<uModel::MotionJoint> mLayerJoints[uModel::kLayerMax];
  uModel mUnit;
};

// Seeded unit quaternions, each component drawn into its own variable.
inline ZeQuaternion jointTestQuat(std::mt19937& random) {
  std::uniform_real_distribution<f32> d(-1.0f, 1.0f);
  const f32 x = d(random);
  const f32 y = d(random);
  const f32 z = d(random);
  const f32 w = d(random);
  const f32 len = std::sqrt(x * x + y * y + z * z + w * w);
  return {x / len, y / len, z / len, w / len};
}

// The row-vector rotation matrix of q (the transpose of Eigen's column form).
inline Eigen::Matrix3d jointTestRotation(const ZeQuaternion& q) {
  return Eigen::Quaterniond(q.w, q.x, q.y, q.z).normalized().toRotationMatrix().transpose();
}

inline Eigen::Matrix4d jointTestMatrix(const ZeMatrix& m) {
  Eigen::Matrix4d e;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) e(r, c) = m[r][c];
  return e;
}

// [R(q) | t] in the row-vector convention.
inline Eigen::Matrix4d jointTestLocal(const ZeQuaternion& q, const ZeVector3& t) {
  Eigen::Matrix4d e = Eigen::Matrix4d::Identity();
  e.topLeftCorner<3, 3>() = jointTestRotation(q);
  e(3, 0) = t.x;
  e(3, 1) = t.y;
  e(3, 2) = t.z;
  return e;
}
