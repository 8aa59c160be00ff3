// Joints for a model without a model resource: numbered joints at world
// positions (identity axes), so that effects placed on a unit's nearest joint
// find one. The rig takes its joints back when it goes: a unit that outlives
// it is left with none.
#pragma once

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "render/model/uModel.h"

namespace effecttest {

class JointRig {
public:
  JointRig() = default;
  JointRig(uModel* model, const std::vector<std::pair<u8, ZeVector3>>& joints) { attach(model, joints); }
  JointRig(const JointRig&) = delete;
  JointRig& operator=(const JointRig&) = delete;
  ~JointRig() { detach(); }

  void attach(uModel* model, const std::vector<std::pair<u8, ZeVector3>>& joints) {
    detach();
    mpModel = model;
    mJoints.assign(joints.size(), uModel::Joint());
    std::fill(std::begin(mMap), std::end(mMap), u8(0xFF));
    for (u32 i = 0; i < joints.size(); ++i) {
      mJoints[i].mNo = joints[i].first;
      mJoints[i].mWorldMat.m[3] = ZeVector4(joints[i].second.x, joints[i].second.y, joints[i].second.z, 1);
      mMap[joints[i].first] = u8(i);
    }
    model->mJoint = mJoints.data();
    model->mJointNum = u32(mJoints.size());
    model->mpJointNoMap = mMap;
  }
  void detach() {
    if (!mpModel) return;
    mpModel->mJoint = nullptr;
    mpModel->mJointNum = 0;
    mpModel->mpJointNoMap = uModel::sNoJointMap;
    mpModel = nullptr;
  }
  uModel::Joint& joint(u32 i) { return mJoints[i]; }

private:
  uModel* mpModel = nullptr;
  std::vector<uModel::Joint> mJoints;
  u8 mMap[256] = {};
};

}  // namespace effecttest
