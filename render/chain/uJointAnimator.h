// Base of the units that move the joints of another model, their target:
// bound to the target it keeps one pose record per target joint, refreshed
// from the target each frame, and one output record per joint whose matrix
// it writes back into the target once a subclass has produced it. Calling
// order in a subclass's frame: check the target (rebind when it changed or
// died), capture, the subclass's own step on the output records, apply.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uModel;

class uJointAnimator : public cUnit {
  ZE_DTI_DECLARE(uJointAnimator)
public:
  struct alignas(16) Pose {
    ZeMatrix mWorldMat;
    ZeVector3 mScale{1, 1, 1};
    ZeQuaternion mQuat{0, 0, 0, 1};
    ZeVector3 mTrans{0, 0, 0};
  };

  uJointAnimator() = default;
  ~uJointAnimator() override;

  // Binds to a model or, with null, unbinds: every buffer is freed first;
  // then the pose and output records and both bind matrices per joint of the
  // model are made, and its joint map copied. False (and unbound) when the
  // buffers cannot be had.
  bool bind(uModel* target);
  // Fills the pose and output records from the target; the pose is valid
  // only when the target lives. The scale is the rows' lengths while a
  // motion layer of the target animates joint scale, else (1, 1, 1).
  void capture();
  // Writes every output matrix into the target's joints while the pose is valid.
  void apply();
  void move() override { capture(); }

  // The pose and output records of the joint a target-model joint number
  // names, or null.
  const Pose* getPose(u32 jointNo) const;
  Pose* getOutput(u32 jointNo);

  cUnitRef<uModel> mpTargetModel;
  uModel* mpPrevTargetModel = nullptr;  // the target at the last check (compared only)
  Pose* mpPose = nullptr;
  Pose* mpOutput = nullptr;
  u32 mJointNum = 0;
  u8 mJointMap[256];
  ZeMatrix* mpBindFirst = nullptr;   // per joint, the model resource's first joint matrix
  ZeMatrix* mpBindSecond = nullptr;  // and its second
  bool mbPoseValid = false;

  // A motion layer whose attribute has this bit animates joint scale.
  static constexpr u16 kLayerScale = 0x40;

private:
  void freeBuffers();
};
