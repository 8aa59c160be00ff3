// A model unit with a skeleton set by hand for the joint helpers' tests:
// joints with parents and numbers, seeded local poses and world matrices
// built in double precision, and the row-vector conversions to Eigen.
#pragma once

#include <Eigen/Geometry>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "render/model/uModel.h"

namespace jointtest {

using Mat4 = Eigen::Matrix4d;

inline Mat4 toEigen(const ZeMatrix& m) {
  Mat4 e;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) e(r, c) = m[r][c];
  return e;
}

inline ZeMatrix fromEigen(const Mat4& e) {
  ZeMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = f32(e(r, c));
  return m;
}

// Rotation rows within `tolerance`, the translation within `tolerance` of its size.
inline bool near(const ZeMatrix& a, const ZeMatrix& b, double tolerance) {
  const Mat4 ea = toEigen(a), eb = toEigen(b);
  const double rotation = (ea.topLeftCorner<3, 3>() - eb.topLeftCorner<3, 3>()).cwiseAbs().maxCoeff();
  const double size = std::max(1.0, eb.row(3).norm());
  return rotation <= tolerance && (ea.row(3) - eb.row(3)).norm() <= tolerance * size;
}

// The row-vector form of a rotation by `angle` about `axis` (Eigen's column form transposed).
inline Eigen::Matrix3d rowRotation(const Eigen::Vector3d& axis, double angle) {
  return Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix().transpose();
}

inline ZeQuaternion quatOf(const Eigen::Matrix3d& rowForm) {
  const Eigen::Quaterniond q(Eigen::Matrix3d(rowForm.transpose()));
  return {f32(q.x()), f32(q.y()), f32(q.z()), f32(q.w())};
}

inline Mat4 localOf(const uModel::Joint& joint) {
  const Eigen::Quaterniond q(joint.mQuat.w, joint.mQuat.x, joint.mQuat.y, joint.mQuat.z);
  Mat4 m = Mat4::Identity();
  m.topLeftCorner<3, 3>() = q.normalized().toRotationMatrix().transpose();
  m(3, 0) = joint.mTrans.x;
  m(3, 1) = joint.mTrans.y;
  m(3, 2) = joint.mTrans.z;
  return m;
}

class Skeleton {
public:
  Skeleton() { std::memset(mMap, 0xFF, sizeof(mMap)); }
  ~Skeleton() {
    mModel.mJoint = nullptr;  // the joints are the skeleton's
    mModel.mJointNum = 0;
    mModel.mpJointNoMap = uModel::sNoJointMap;
  }
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  // Joints with these parent indices (255: root); joint i has number numbers[i].
  void build(const std::vector<u8>& parents, const std::vector<u8>& numbers) {
    mJoints = std::vector<uModel::Joint>(parents.size());
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (size_t i = 0; i < parents.size(); ++i) {
      mJoints[i].mParent = parents[i];
      mJoints[i].mNo = numbers[i];
      mMap[numbers[i]] = u8(i);
    }
    mModel.mJoint = mJoints.data();
    mModel.mJointNum = u32(mJoints.size());
    mModel.mpJointNoMap = mMap;
  }
  // A chain-and-branch tree of n joints numbered i + 1, parents drawn among
  // the earlier joints, with seeded local poses and world matrices.
  void buildSeeded(u32 n, std::mt19937& random) {
    std::vector<u8> parents(n), numbers(n);
    for (u32 i = 0; i < n; ++i) {
      parents[i] = i == 0 ? 255 : u8(std::uniform_int_distribution<u32>(0, i - 1)(random));
      numbers[i] = u8(i + 1);
    }
    build(parents, numbers);
    std::uniform_real_distribution<double> angle(-3.1, 3.1), coord(-20.0, 20.0);
    for (uModel::Joint& joint : mJoints) {
      const double ax = angle(random);
      const double ay = angle(random);
      const double az = angle(random);
      const double turn = angle(random);
      joint.mQuat = quatOf(rowRotation(Eigen::Vector3d(ax, ay, az), turn));
      const double tx = coord(random);
      const double ty = coord(random);
      const double tz = coord(random);
      joint.mTrans = {f32(tx), f32(ty), f32(tz)};
    }
    poseWorld();
  }
  // World matrices from the local poses, parents first, in double.
  void poseWorld() {
    std::vector<Mat4> world(mJoints.size());
    for (size_t i = 0; i < mJoints.size(); ++i) {
      const u8 p = mJoints[i].mParent;
      world[i] = p < i ? Mat4(localOf(mJoints[i]) * world[p]) : localOf(mJoints[i]);
      mJoints[i].mWorldMat = fromEigen(world[i]);
    }
  }
  uModel::Joint& byNumber(u8 no) { return mJoints[mMap[no]]; }

  uModel mModel;
  std::vector<uModel::Joint> mJoints;
  u8 mMap[256];
};

}  // namespace jointtest
